// The box's pair tests: box against box by separating axes and face clipping,
// box against plane by its deepest corner and its neighbours.

#include "engine/dynamics/collide/geoms/BoxTests.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/dynamics/collide/geoms/CollGeom.h"
#include "engine/dynamics/joints/JointRows.h"
#include "engine/dynamics/joints/PhysContactGeom.h"

using physjoint::Dot;

namespace {

constexpr float PI = 3.1415927f;
constexpr float TWO_PI = 6.2831855f;

// Column i of a rotation of three rows of four.
void Column(const float* R, int i, float* out)
{
    out[0] = R[i];
    out[1] = R[4 + i];
    out[2] = R[8 + i];
}

// The component of v along column i, which takes a world vector into the axes of the rotated box.
float ColumnDot(const float* R, int i, const float* v)
{
    return R[i] * v[0] + R[4 + i] * v[1] + R[8 + i] * v[2];
}

// For two rotations this is the cosine of the angle between axis i of the first and axis j of the
// second.
float ColumnsDot(const float* Ra, int i, const float* Rb, int j)
{
    return Ra[i] * Rb[j] + Ra[4 + i] * Rb[4 + j] + Ra[8 + i] * Rb[8 + j];
}

void WriteContact(tPhysContactGeom* c, const float* pos, const float* normal, float depth)
{
    for (int k = 0; k < 3; k++) {
        c->m_vPos[k] = pos[k];
        c->m_vNormal[k] = normal[k];
    }
    c->m_fDepth = depth;
}

} // namespace

// Solves for the two parameters at which the connecting segment is perpendicular to both lines.
// With pa at the origin, ua = (1, 0, 0), pb = (2, 3, 1) and ub = (0, 1, 0), q is 0, e1 is 2 and e2
// is -3, so alpha = 2 and beta = -3 give the points (2, 0, 0) and (2, 0, 1).
void ClosestPointsOnLines(const float* pa, const float* ua, const float* pb, const float* ub, float* alpha,
                          float* beta)
{
    const float p[3] = { pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2] };
    const float q = Dot(ua, ub);
    const float e1 = Dot(ua, p);
    const float e2 = -Dot(ub, p);
    float den = 1.0f - q * q;
    // For unit directions q * q reaches 1 when the lines are parallel, and the division below
    // would have no finite result.
    if (den <= 0.0f) {
        *alpha = *beta = 0.0f;
        return;
    }
    den = 1.0f / den;
    *alpha = (e1 + q * e2) * den;
    *beta = (q * e1 + e2) * den;
}

// Clips against one rectangle side at a time, the output of each pass being the input of the next.
// The points of q must run round the outline, since each is joined to the one after it and the
// last to the first. A convex quadrilateral gains at most one point per side, 4 + 4 = 8, which is
// what the buffers and ret hold.
int32_t IntersectRectQuad(const float h[2], const float q[8], float ret[16])
{
    float buffer[2][16];
    std::memcpy(buffer[0], q, 8 * sizeof(float));
    float* in = buffer[0];
    float* out = buffer[1];
    int32_t nq = 4, nr = 0;
    for (int dir = 0; dir <= 1; dir++) {
        for (int sign = -1; sign <= 1; sign += 2) {
            nr = 0;
            for (int32_t i = 0; i < nq; i++) {
                const float* p = in + 2 * i;
                const float* next = in + 2 * ((i + 1) % nq);
                // sign folds both sides into one comparison: -1 keeps x > -h[0], 1 keeps x < h[0].
                // A point exactly on the side counts as outside.
                const bool inside = float(sign) * p[dir] < h[dir];
                if (inside) {
                    out[2 * nr] = p[0];
                    out[2 * nr + 1] = p[1];
                    if (++nr == 8)
                        goto done;
                }
                // The segment to the next point crosses the side, so its crossing point is added.
                // The two ends differ in this coordinate, so the division has a non-zero divisor.
                // With h[0] = 1, a segment from (0, 0) to (2, 1) gives (1, 0.5).
                if (inside != (float(sign) * next[dir] < h[dir])) {
                    const float edge = float(sign) * h[dir];
                    out[2 * nr + 1 - dir] =
                        p[1 - dir] + (next[1 - dir] - p[1 - dir]) / (next[dir] - p[dir]) * (edge - p[dir]);
                    out[2 * nr + dir] = edge;
                    if (++nr == 8)
                        goto done;
                }
            }
            // After the swap in holds the newest polygon, which is why the normal end copies from
            // in, while the jump to done, taken before the swap, copies from out.
            std::swap(in, out);
            nq = nr;
        }
    }
    std::memcpy(ret, in, size_t(nq) * 2 * sizeof(float));
    return nq;
done:
    std::memcpy(ret, out, 16 * sizeof(float));
    return 8;
}

// Needs 1 <= m <= n <= 8: the work arrays hold eight entries, and each of the m picks uses up one
// point. For three or more points the order must follow the outline, as the area sum depends on
// it.
void CullCollisionPoints(int32_t n, const float* p, int32_t m, int32_t i0, int32_t* iret)
{
    float cx, cy;
    if (n == 1) {
        cx = p[0];
        cy = p[1];
    } else if (n == 2) {
        cx = 0.5f * (p[0] + p[2]);
        cy = 0.5f * (p[1] + p[3]);
    } else {
        float a = 0.0f, sx = 0.0f, sy = 0.0f;
        for (int32_t i = 0; i < n - 1; i++) {
            // The cross product of two neighbours is twice the signed area of their triangle with
            // the origin, and weights that triangle's share of the centroid. The unit square from
            // (0, 0) sums to a = 2 and sx = sy = 3, so f = 1/6 and the centre is (0.5, 0.5).
            const float qi = p[2 * i] * p[2 * i + 3] - p[2 * i + 2] * p[2 * i + 1];
            a += qi;
            sx += qi * (p[2 * i] + p[2 * i + 2]);
            sy += qi * (p[2 * i + 1] + p[2 * i + 3]);
        }
        const float* last = p + 2 * (n - 1);
        const float q = last[0] * p[1] - p[0] * last[1];
        if (std::fabs(a + q) > 1e-7f) {
            const float f = 1.0f / (3.0f * (a + q));
            cx = f * (sx + q * (last[0] + p[0]));
            cy = f * (sy + q * (last[1] + p[1]));
        } else {
            // Points on one line enclose nothing: their mean stands for the centre.
            cx = cy = 0.0f;
            for (int32_t i = 0; i < n; i++) {
                cx += p[2 * i];
                cy += p[2 * i + 1];
            }
            cx /= float(n);
            cy /= float(n);
        }
    }
    float angle[8];
    bool avail[8];
    for (int32_t i = 0; i < n; i++) {
        angle[i] = std::atan2(p[2 * i + 1] - cy, p[2 * i] - cx);
        avail[i] = true;
    }
    avail[i0] = false;
    iret[0] = i0;
    for (int32_t j = 1; j < m; j++) {
        // The ideal directions are m equal steps round the circle, starting at point i0. One
        // subtraction brings the target back into the range of atan2: with m = 4 and a start of
        // 3.0, the first target 4.571 becomes -1.712.
        float target = float(j) * (TWO_PI / float(m)) + angle[i0];
        if (target > PI)
            target -= TWO_PI;
        float best = 1e9f;
        int32_t chosen = -1;
        for (int32_t i = 0; i < n; i++) {
            if (!avail[i])
                continue;
            float diff = std::fabs(angle[i] - target);
            // Takes the shorter way round the circle: angles 3.0 and -3.0 differ by 6.0 directly
            // but by only 0.283 across the seam.
            if (diff > PI)
                diff = TWO_PI - diff;
            // The check on chosen takes the first free point even if its difference compares as
            // not smaller, as a NaN does, so avail is not indexed with -1 below.
            if (diff < best || chosen < 0) {
                if (diff < best)
                    best = diff;
                chosen = i;
            }
        }
        iret[j] = chosen;
        avail[chosen] = false;
    }
}

// Looks for the axis, among six face normals and nine edge cross products, on which the boxes
// overlap least; a gap on one of them ends the test with 0. An edge axis gives one contact, a face
// axis up to eight by clipping the other box's facing side. The normals written point from the
// second box towards the first, and the result is the number of contacts. *count brings the
// capacity in and is left alone when the result is 0.
int32_t cCollBox::TestBoxBox(cCollGeom* g1, cCollGeom* g2, tPhysContactGeom* contact, int32_t stride,
                             uint32_t* count)
{
    auto* box1 = static_cast<cCollBox*>(g1);
    auto* box2 = static_cast<cCollBox*>(g2);
    const float* p1 = box1->m_pPos;
    const float* p2 = box2->m_pPos;
    const float* R1 = box1->m_pRot;
    const float* R2 = box2->m_pRot;
    const float A[3] = { 0.5f * box1->m_vSides[0], 0.5f * box1->m_vSides[1], 0.5f * box1->m_vSides[2] };
    const float B[3] = { 0.5f * box2->m_vSides[0], 0.5f * box2->m_vSides[1], 0.5f * box2->m_vSides[2] };
    const float d[3] = { p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2] };
    float pp[3], R[3][3], Q[3][3];
    for (int i = 0; i < 3; i++) {
        pp[i] = ColumnDot(R1, i, d);
        for (int j = 0; j < 3; j++) {
            // R holds the second box's axes in the first box's frame and Q their absolute values,
            // so the projected half sizes below need no further sign handling.
            R[i][j] = ColumnsDot(R1, i, R2, j);
            Q[i][j] = std::fabs(R[i][j]);
        }
    }

    float best = -9999999.0f;
    int32_t code = 0;
    float normal[3] = {};
    bool invert = false;
    // The face axes: the first box's three, then the second's.
    for (int axis = 0; axis < 6; axis++) {
        const int i = axis % 3;
        const bool own = axis < 3;
        const float t = own ? pp[i] : ColumnDot(R2, i, d);
        const float reach = own ? A[i] + B[0] * Q[i][0] + B[1] * Q[i][1] + B[2] * Q[i][2]
                                : A[0] * Q[0][i] + A[1] * Q[1][i] + A[2] * Q[2][i] + B[i];
        // Distance of the centres along the axis less both projected half sizes: positive is a
        // gap, negative an overlap, and zero still counts as contact. Unit cubes 0.9 apart along x
        // give -0.1 on x and -1 on y and z, so x wins with depth 0.1. On a tie the earlier axis
        // stays.
        const float s = std::fabs(t) - reach;
        if (s > 0.0f)
            return 0;
        if (s > best) {
            best = s;
            code = 1 + axis;
            Column(own ? R1 : R2, i, normal);
            // A flipped axis makes N point from the first box to the second.
            invert = t < 0.0f;
        }
    }
    for (int i = 0; i < 3; i++) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; j++) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float t = pp[i2] * R[i1][j] - pp[i1] * R[i2][j];
            float s = std::fabs(t) - (A[i1] * Q[i2][j] + A[i2] * Q[i1][j] + B[j1] * Q[i][j2] + B[j2] * Q[i][j1]);
            if (s > 0.0f)
                return 0;
            // e_i x column j of R, in the first box's frame.
            float n[3] = {};
            n[i1] = -R[i2][j];
            n[i2] = R[i1][j];
            const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // Parallel edges have a zero cross product and define no axis. The gap check above can
            // run before the division, as scaling by l does not change the sign of s.
            if (l > 0.0f) {
                s /= l;
                // As s is not positive here, the factor makes an edge axis win only by a clear
                // margin, which favours faces and their several contacts. Against a best of -0.1,
                // s = -0.097 becomes -0.102 and loses, while -0.09 becomes -0.0945 and wins.
                if (1.05f * s > best) {
                    best = s;
                    // Packs both edge indices into one number: i = 1 and j = 2 give 12, from which
                    // (12 - 7) / 3 and (12 - 7) % 3 return 1 and 2.
                    code = 7 + 3 * i + j;
                    for (int k = 0; k < 3; k++)
                        normal[k] = (R1[k * 4] * n[0] + R1[k * 4 + 1] * n[1] + R1[k * 4 + 2] * n[2]) / l;
                    invert = t < 0.0f;
                }
            }
        }
    }
    // No axis compared greater than the starting value, as happens when the input holds NaN.
    if (code == 0)
        return 0;
    float N[3];
    for (int k = 0; k < 3; k++)
        N[k] = invert ? -normal[k] : normal[k];
    const float minusN[3] = { -N[0], -N[1], -N[2] };
    const float depth = -best;

    if (code > 6) {
        float pa[3], pb[3];
        for (int k = 0; k < 3; k++) {
            pa[k] = p1[k];
            pb[k] = p2[k];
        }
        for (int j = 0; j < 3; j++) {
            // Moves pa to the corner of the first box furthest along N and pb to that of the
            // second furthest against it. Along the touching edge itself either sign will do,
            // since the whole line through the corner is searched next.
            const float sa = ColumnDot(R1, j, N) > 0.0f ? 1.0f : -1.0f;
            const float sb = ColumnDot(R2, j, N) > 0.0f ? -1.0f : 1.0f;
            for (int k = 0; k < 3; k++) {
                pa[k] += sa * A[j] * R1[k * 4 + j];
                pb[k] += sb * B[j] * R2[k * 4 + j];
            }
        }
        float ua[3], ub[3];
        Column(R1, (code - 7) / 3, ua);
        Column(R2, (code - 7) % 3, ub);
        float alpha, beta;
        ClosestPointsOnLines(pa, ua, pb, ub, &alpha, &beta);
        float pos[3];
        for (int k = 0; k < 3; k++)
            pos[k] = 0.5f * (pa[k] + alpha * ua[k] + pb[k] + beta * ub[k]);
        WriteContact(contact, pos, minusN, depth);
        SetContactCount(count, 1);
        return 1;
    }

    // The reference face belongs to the box whose face axis separates least.
    const bool first = code <= 3;
    // From here a is the box with the reference face and b the one being clipped. N2 points out of
    // the reference face towards b, and positions are relative to the centre of a until the
    // contacts are written.
    const float* Ra = first ? R1 : R2;
    const float* Rb = first ? R2 : R1;
    const float* pa = first ? p1 : p2;
    const float* pb = first ? p2 : p1;
    const float* Sa = first ? A : B;
    const float* Sb = first ? B : A;
    float N2[3];
    for (int k = 0; k < 3; k++)
        N2[k] = first ? N[k] : -N[k];

    float nr[3], anr[3];
    for (int k = 0; k < 3; k++) {
        nr[k] = ColumnDot(Rb, k, N2);
        anr[k] = std::fabs(nr[k]);
    }
    int lanr;
    // The axis of b most nearly parallel to N2 carries the face that meets the reference face; j1
    // and j2 are the two axes spanning it.
    if (anr[1] > anr[0])
        lanr = anr[1] > anr[2] ? 1 : 2;
    else
        lanr = anr[0] > anr[2] ? 0 : 2;
    const int j1 = lanr == 0 ? 1 : 0;
    const int j2 = lanr == 2 ? 1 : 2;

    float fc[3];
    // Picks the side of b that faces a: an axis running along N2 points away from a, so its
    // negative side is taken. For the cubes 0.9 apart, fc is 0.9 - 0.5 = 0.4 along x.
    const float faceSign = nr[lanr] >= 0.0f ? -1.0f : 1.0f;
    for (int k = 0; k < 3; k++)
        fc[k] = pb[k] - pa[k] + faceSign * Sb[lanr] * Rb[k * 4 + lanr];

    // Codes 1 to 3 and 4 to 6 both become axis 0 to 2 of the reference box; code1 and code2 span
    // its face.
    const int codeN = first ? code - 1 : code - 4;
    const int code1 = codeN == 0 ? 1 : 0;
    const int code2 = codeN == 2 ? 1 : 2;

    const float c1 = ColumnDot(Ra, code1, fc);
    const float c2 = ColumnDot(Ra, code2, fc);
    const float m11 = ColumnsDot(Ra, code1, Rb, j1);
    const float m12 = ColumnsDot(Ra, code1, Rb, j2);
    const float m21 = ColumnsDot(Ra, code2, Rb, j1);
    const float m22 = ColumnsDot(Ra, code2, Rb, j2);
    const float k1 = m11 * Sb[j1], k2 = m21 * Sb[j1], k3 = m12 * Sb[j2], k4 = m22 * Sb[j2];
    // The corners of b's face in the plane of the reference face, listed round the outline as
    // IntersectRectQuad needs them.
    const float quad[8] = { c1 - k1 - k3, c2 - k2 - k4, c1 - k1 + k3, c2 - k2 + k4,
                            c1 + k1 + k3, c2 + k2 + k4, c1 + k1 - k3, c2 + k2 - k4 };
    const float rect[2] = { Sa[code1], Sa[code2] };
    float ret[16];
    const int32_t n = IntersectRectQuad(rect, quad, ret);
    if (n < 1)
        return 0;

    // Inverts the 2x2 projection, so that a clipped point can be carried back onto b's face as a1
    // and a2 along its two axes.
    const float det = 1.0f / (m11 * m22 - m12 * m21);
    float points[8][3], depths[8];
    int32_t cnum = 0;
    for (int32_t j = 0; j < n; j++) {
        const float x = ret[2 * j] - c1, y = ret[2 * j + 1] - c2;
        const float a1 = det * (m22 * x - m12 * y);
        const float a2 = det * (m11 * y - m21 * x);
        float* point = points[cnum];
        for (int k = 0; k < 3; k++)
            point[k] = fc[k] + a1 * Rb[k * 4 + j1] + a2 * Rb[k * 4 + j2];
        // How far the point lies below the reference face: 0.5 - 0.4 = 0.1 for the cubes above.
        // Points in front of the face are dropped by letting the next one overwrite them; ret is
        // packed along with points, so one index serves both, and cnum never passes j.
        depths[cnum] = Sa[codeN] - Dot(N2, point);
        if (depths[cnum] >= 0.0f) {
            ret[2 * cnum] = ret[2 * j];
            ret[2 * cnum + 1] = ret[2 * j + 1];
            cnum++;
        }
    }
    if (cnum < 1)
        return 0;

    int32_t maxc = ContactCapacity(*count);
    if (maxc > cnum)
        maxc = cnum;
    // At least one contact is written whatever the capacity says.
    if (maxc < 1)
        maxc = 1;
    int32_t order[8];
    if (cnum <= maxc) {
        for (int32_t j = 0; j < cnum; j++)
            order[j] = j;
    } else {
        int32_t deepest = 0;
        for (int32_t j = 1; j < cnum; j++)
            if (depths[j] > depths[deepest])
                deepest = j;
        // Starting from the deepest point keeps it among the contacts, whichever others are left
        // out.
        CullCollisionPoints(cnum, ret, maxc, deepest, order);
    }
    for (int32_t j = 0; j < maxc; j++) {
        const float* point = points[order[j]];
        const float pos[3] = { pa[0] + point[0], pa[1] + point[1], pa[2] + point[2] };
        WriteContact(ContactAt(contact, stride, j), pos, minusN, depths[order[j]]);
    }
    SetContactCount(count, maxc);
    return maxc;
}

// Takes the plane as n . x + n[3] = 0. The result is 1 on contact however many were written; the
// number, at most three, goes out through SetContactCount.
int32_t cCollBox::TestBoxPlane(cCollGeom* g1, cCollGeom* g2, tPhysContactGeom* contact, int32_t stride,
                               uint32_t* count)
{
    auto* box = static_cast<cCollBox*>(g1);
    const float* n = static_cast<cCollPlane*>(g2)->m_Plane;
    const float* p = box->m_pPos;
    const float* R = box->m_pRot;
    const float* s = box->m_vSides;
    float A[3], Bk[3];
    for (int k = 0; k < 3; k++) {
        A[k] = s[k] * ColumnDot(R, k, n);
        Bk[k] = std::fabs(A[k]);
    }
    // Half the box's extent along the normal, less the height of the centre over the plane. A unit
    // cube with its centre at height 0.4 gives 0.5 - 0.4 = 0.1.
    float depth = 0.5f * (Bk[0] + Bk[1] + Bk[2]) - Dot(n, p) - n[3];
    if (depth < 0.0f)
        return 0;
    int32_t maxc = ContactCapacity(*count);
    if (maxc < 1)
        maxc = 1;
    if (maxc > 3)
        maxc = 3;

    float corner[3] = { p[0], p[1], p[2] };
    for (int k = 0; k < 3; k++) {
        // Each axis is followed against the normal by half a side, which ends at the deepest
        // corner.
        const float sign = A[k] > 0.0f ? -0.5f : 0.5f;
        for (int c = 0; c < 3; c++)
            corner[c] += sign * s[k] * R[c * 4 + k];
    }
    WriteContact(contact, corner, n, depth);
    SetContactCount(count, 1);
    if (maxc == 1)
        return 1;

    // The edges from the deepest corner, the flattest against the plane first.
    int first, second;
    // A cube flat on a plane with normal y has Bk = (0, 1, 0), so first is 0 and second 2. Neither
    // takes anything off the depth, and with room for three, all three contacts get the same one.
    if (Bk[1] <= Bk[0] && Bk[1] <= Bk[2])
        first = 1;
    else if (Bk[0] < Bk[1] && Bk[0] <= Bk[2])
        first = 0;
    else
        first = 2;
    if (first == 1)
        second = Bk[2] <= Bk[0] ? 2 : 0;
    else if (first == 0)
        second = Bk[1] < Bk[2] ? 1 : 2;
    else
        second = Bk[1] <= Bk[0] ? 1 : 0;

    int32_t written = 1;
    for (int axis : { first, second }) {
        depth -= Bk[axis];
        if (depth < 0.0f)
            break;
        // The opposite of the sign that led to the corner, so a full side leads back across the
        // box to the other end of that edge.
        const float sign = A[axis] > 0.0f ? 1.0f : -1.0f;
        float pos[3];
        for (int c = 0; c < 3; c++)
            pos[c] = corner[c] + sign * s[axis] * R[c * 4 + axis];
        WriteContact(ContactAt(contact, stride, written), pos, n, depth);
        written++;
        SetContactCount(count, written);
        if (written == maxc)
            break;
    }
    return 1;
}
