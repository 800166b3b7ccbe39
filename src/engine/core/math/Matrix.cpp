/*
 * Builds, multiplies and inverts row-major matrices for row vectors, and takes angles back out of
 * them. The 4x4 rotation builders form a 3x3 matrix first and pass it to SetRotation44, which adds
 * the zero translation and the last column. Products and inverses collect their result in a local
 * array before writing, which is what lets an output be one of the inputs. The 3x3 products are
 * reached through two function slots, one of which Mat33ToEulerDeg uses itself.
 */
#include "engine/core/math/Matrix.h"

#include <cmath>

namespace
{
void Mat33MulPlain(const float* a, const float* b, float* out)
{
    float r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    Mat33Copy(out, r);
}

void VecMulMat33Plain(const tVect3* v, const float* m, tVect3* out)
{
    // The in-place VecMulMat33 passes v as out too, so all three components are read before the
    // first write.
    const float x = v->x, y = v->y, z = v->z;
    out->x = x * m[0] + y * m[3] + z * m[6];
    out->y = x * m[1] + y * m[4] + z * m[7];
    out->z = x * m[2] + y * m[5] + z * m[8];
}

// Writes a 3x3 rotation into the rotation rows of a 4x4 matrix, with no translation.
void SetRotation44(float* m, const float* r)
{
    for (int i = 0; i < 3; ++i) {
        m[4 * i] = r[3 * i];
        m[4 * i + 1] = r[3 * i + 1];
        m[4 * i + 2] = r[3 * i + 2];
        m[4 * i + 3] = 0.0f;
    }
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}
} // namespace

// Both slots are initialised with constant addresses, so they can be called even from constructors
// of static objects in other files.
void (*g_pfnMat33Mul)(const float* a, const float* b, float* out) = Mat33MulPlain;
void (*g_pfnVecMulMat33)(const tVect3* v, const float* m, tVect3* out) = VecMulMat33Plain;

void Mat33FromSinCos3(float* m, float sy, float cy, float sp, float cp, float sr, float cr)
{
    // Ry * Rx has rows (cy, sy sp, -sy cp), (0, cp, sp), (sy, -cy sp, cy cp);
    // times Rz each row (a, b, c) becomes (a cr - b sr, a sr + b cr, c).
    const float a0 = cy, b0 = sy * sp, c0 = -sy * cp;
    const float a1 = 0.0f, b1 = cp, c1 = sp;
    const float a2 = sy, b2 = -cy * sp, c2 = cy * cp;
    // With yaw and pitch 0 the rows (a, b, c) are those of the identity, and what remains is Rz:
    // (cr, sr, 0), (-sr, cr, 0), (0, 0, 1).
    m[0] = a0 * cr - b0 * sr; m[1] = a0 * sr + b0 * cr; m[2] = c0;
    m[3] = a1 * cr - b1 * sr; m[4] = a1 * sr + b1 * cr; m[5] = c1;
    m[6] = a2 * cr - b2 * sr; m[7] = a2 * sr + b2 * cr; m[8] = c2;
}

// The pitch pair comes before the yaw pair here, the reverse of Mat33FromSinCos3 and MatRotYX. All
// are plain floats, so the compiler does not notice a swap.
void Mat33FromSinCos2(float* m, float sp, float cp, float sy, float cy)
{
    m[0] = cy;      m[1] = 0.0f; m[2] = -sy;
    m[3] = sp * sy; m[4] = cp;   m[5] = sp * cy;
    m[6] = cp * sy; m[7] = -sp;  m[8] = cp * cy;
}

void Mat33ToEulerDeg(const float* m, float* roll, float* pitch, float* yaw)
{
    // Roll does not touch row 2 of M, which is (cos p sin y, -sin p, cos p cos y) for pitch p and
    // yaw y. So h / l is cos p, and dividing by l takes out a uniform scale.
    const float h = std::sqrt(m[6] * m[6] + m[8] * m[8]);
    const float l = std::sqrt(m[6] * m[6] + m[7] * m[7] + m[8] * m[8]);
    // At a pitch of +-90 degrees row 2 has no x or z part, and yaw and roll turn about the same
    // axis. Yaw then stays 0 and roll carries the whole turn.
    float sy = 0.0f, cy = 1.0f;
    if (h != 0.0f) {
        sy = -m[6] / h;
        cy = m[8] / h;
    }
    // sy and sp hold the sines of the negated angles, which makes B the inverse of the pitch and
    // yaw; this is why both are negated again in the results.
    const float sp = m[7] / l, cp = h / l;
    // B = Ry * Rx of the yaw and pitch found; row 1 of M times B leaves the roll.
    const float b[9] = { cy, sp * sy, -cp * sy, 0.0f, cp, sp, sy, -sp * cy, cp * cy };
    const tVect3 row1(m[3], m[4], m[5]);
    tVect3 r;
    // With pitch and yaw undone, r is row 1 of Rz, (-sin roll, cos roll, 0) up to scale, hence the
    // -r.x in the first atan2.
    g_pfnVecMulMat33(&row1, b, &r);
    const float toDeg = 57.295776f;
    *roll = std::atan2(-r.x, r.y) * toDeg;
    *pitch = std::atan2(-sp, cp) * toDeg;
    *yaw = std::atan2(-sy, cy) * toDeg;
}

void MatFromDirRoll(const tVect3* dir, float* m, float rollDeg)
{
    const float length = VecLength(dir);
    if (length == 0.0f) {
        Mat33Copy(m, g_mIdentity33);
        return;
    }
    const float kx = dir->x / length, ky = dir->y / length, kz = dir->z / length;
    const float angle = rollDeg * DEG2RAD;
    const float c = FCos(angle), s = FSin(angle), t = 1.0f - c;
    // Transposed axis-angle matrix: c I + s K + t k k^T, K = (0 kz -ky)(-kz 0 kx)(ky -kx 0).
    m[0] = c + t * kx * kx;      m[1] = s * kz + t * kx * ky; m[2] = -s * ky + t * kx * kz;
    // Check with the axis (0, 0, 1) and 90 degrees: c = 0 and s = t = 1 give row 0 = (0, 1, 0) and
    // row 1 = (-1, 0, 0), so x turns into y and y into -x.
    m[3] = -s * kz + t * ky * kx; m[4] = c + t * ky * ky;     m[5] = s * kx + t * ky * kz;
    m[6] = s * ky + t * kz * kx;  m[7] = -s * kx + t * kz * ky; m[8] = c + t * kz * kz;
}

void MatRotYXZ(float* m, float sy, float cy, float sp, float cp, float sr, float cr)
{
    float r[9];
    Mat33FromSinCos3(r, sy, cy, sp, cp, sr, cr);
    SetRotation44(m, r);
}

void MatRotYX(float* m, float sy, float cy, float sp, float cp)
{
    // Ry * Rx
    const float r[9] = { cy, sy * sp, -sy * cp, 0.0f, cp, sp, sy, -cy * sp, cy * cp };
    SetRotation44(m, r);
}

void Matrix4FromSinCos(float* m, float sp, float cp, float sy, float cy)
{
    float r[9];
    Mat33FromSinCos2(r, sp, cp, sy, cy);
    SetRotation44(m, r);
}

void MatMulMat43(const float* a, const float* b, float* out)
{
    float r[16];
    for (int i = 0; i < 4; ++i) {
        const float x = a[4 * i], y = a[4 * i + 1], z = a[4 * i + 2];
        for (int j = 0; j < 3; ++j)
            r[4 * i + j] = x * b[j] + y * b[4 + j] + z * b[8 + j];
        r[4 * i + 3] = 0.0f;
    }
    // The loop took row 3 as a direction, giving trans(a) * rot(b), so b's own translation is
    // still to be added. The fourth column of a and b is not read; a matrix that uses it needs
    // MatMulMat44.
    r[12] += b[12];
    r[13] += b[13];
    r[14] += b[14];
    r[15] = 1.0f;
    for (int i = 0; i < 16; ++i)
        out[i] = r[i];
}

void MatMulMat44(const float* a, const float* b, float* out)
{
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[4 * i + j] =
                a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] + a[4 * i + 3] * b[12 + j];
    for (int i = 0; i < 16; ++i)
        out[i] = r[i];
}

float* MatInverse(float* out, const float* m)
{
    // Cofactors through the 2x2 minors of the upper and lower row pairs, in double.
    double a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = m[i];
    // s0 to s5 are the 2x2 determinants of rows 0 and 1, c0 to c5 those of rows 2 and 3, both over
    // the column pairs 01, 02, 03, 12, 13, 23. The determinant joins each s with the c of the two
    // columns left over, such as s0 (01) with c5 (23).
    const double s0 = a[0] * a[5] - a[4] * a[1];
    const double s1 = a[0] * a[6] - a[4] * a[2];
    const double s2 = a[0] * a[7] - a[4] * a[3];
    const double s3 = a[1] * a[6] - a[5] * a[2];
    const double s4 = a[1] * a[7] - a[5] * a[3];
    const double s5 = a[2] * a[7] - a[6] * a[3];
    const double c5 = a[10] * a[15] - a[14] * a[11];
    const double c4 = a[9] * a[15] - a[13] * a[11];
    const double c3 = a[9] * a[14] - a[13] * a[10];
    const double c2 = a[8] * a[15] - a[12] * a[11];
    const double c1 = a[8] * a[14] - a[12] * a[10];
    const double c0 = a[8] * a[13] - a[12] * a[9];
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only a determinant of exactly 0 or one that is not finite is refused; a uniform 3x3 scale of
    // 0.01, about 1e-6, is still inverted. The same pointer comes back either way, so it does not
    // tell whether out was written.
    if (det == 0.0 || !std::isfinite(det))
        return out;
    const double k = 1.0 / det;
    double r[16];
    r[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * k;
    r[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k;
    r[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * k;
    r[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k;
    r[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * k;
    r[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * k;
    r[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k;
    r[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * k;
    r[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * k;
    r[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k;
    r[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * k;
    r[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k;
    r[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * k;
    r[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * k;
    r[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k;
    r[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * k;
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<float>(r[i]);
    return out;
}

float* Mat33Inverse(float* out, const float* m)
{
    const float det = Mat33Determinant(m);
    // The cofactors are already in transposed places: r[1] is the cofactor of m[3]. For a diagonal
    // of 2, 4, 5 the determinant is 40 and r[0] is 20, giving 0.5.
    const float r[9] = { m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                         m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                         m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3] };
    for (int i = 0; i < 9; ++i)
        out[i] = r[i] / det;
    return out;
}

void Mat33Orthonormalize(float* m)
{
    tVect3 c0(m[0], m[3], m[6]);
    tVect3 c1(m[1], m[4], m[7]);
    tVect3 c2;
    VecNormalize(&c0);
    // The old third column is not read, so a mirrored matrix comes out as a plain rotation.
    // Columns (1, 0, 0) and (1, 1, 0) give (0, 0, 1) here, and the second then becomes (0, 1, 0).
    VecCross(&c2, &c0, &c1);
    VecNormalize(&c2);
    VecCross(&c1, &c2, &c0);
    VecNormalize(&c1);
    m[0] = c0.x; m[3] = c0.y; m[6] = c0.z;
    m[1] = c1.x; m[4] = c1.y; m[7] = c1.z;
    m[2] = c2.x; m[5] = c2.y; m[8] = c2.z;
}
