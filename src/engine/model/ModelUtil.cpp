// Shared model functions.

#include "engine/model/ModelUtil.h"

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/TriangleHit.h"

const tQuaternion g_qModelIdentity = g_qIdentity;
const uint32_t g_aModelAllBones[2] = { 0xFFFFFFFFu, 0xFFFFFFFFu };

namespace {

// Null until SetModelLineDrawer is called; the box functions draw nothing until then.
tModelLineDrawer s_pfnDrawLine = nullptr;

// Copies n characters and a terminator, so n must be below size: the 7 letters of "Default" need 8
// bytes. When they do not fit, out becomes empty instead of cut short. The ranges may overlap.
bool Copy(char* out, size_t size, const char* text, size_t n)
{
    if (n >= size) {
        if (size)
            out[0] = 0;
        return false;
    }
    memmove(out, text, n);
    out[n] = 0;
    return true;
}

tVect3 Sub(const tVect3& a, const tVect3& b)
{
    return { a.x - b.x, a.y - b.y, a.z - b.z };
}

tVect3 Cross(const tVect3& a, const tVect3& b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

float Dot(const tVect3& a, const tVect3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The determinant of the matrix with rows a, b and c; swapping two of them flips the sign.
float Det3(const tVect3& a, const tVect3& b, const tVect3& c)
{
    return Dot(a, Cross(b, c));
}

} // namespace

void NormalizeAABB(tAABB* box)
{
    float* lo[3] = { &box->min.x, &box->min.y, &box->min.z };
    float* hi[3] = { &box->max.x, &box->max.y, &box->max.z };
    // Each axis is put in order by itself, so a box turned round on x alone keeps its y and z.
    for (int k = 0; k < 3; k++)
        if (*lo[k] > *hi[k]) {
            const float t = *lo[k];
            *lo[k] = *hi[k];
            *hi[k] = t;
        }
}

// The order matters to DrawBox: corners 0 to 3 go round the face at maximum y, and corner k + 4
// lies under corner k at minimum y.
void AABB2OOBB(const tAABB* box, tBoxCorners* oobb)
{
    const tVect3& a = box->min;
    const tVect3& b = box->max;
    oobb->p[0] = { b.x, b.y, b.z };
    oobb->p[1] = { a.x, b.y, b.z };
    oobb->p[2] = { a.x, b.y, a.z };
    oobb->p[3] = { b.x, b.y, a.z };
    oobb->p[4] = { b.x, a.y, b.z };
    oobb->p[5] = { a.x, a.y, b.z };
    oobb->p[6] = { a.x, a.y, a.z };
    oobb->p[7] = { b.x, a.y, a.z };
}

void AABB2OOBB(const tAABB* box, tBoxCorners* oobb, const float* matrix)
{
    AABB2OOBB(box, oobb);
    for (tVect3& p : oobb->p)
        VecMulMat43InPlace(&p, matrix);
}

void OOBB2AABB(const tBoxCorners* oobb, tAABB* box)
{
    // Starting from a real corner needs no made-up extreme values. For a turned box the result
    // encloses the corners and is usually larger than the box itself.
    box->min = box->max = oobb->p[0];
    for (int i = 1; i < 8; i++) {
        const tVect3& p = oobb->p[i];
        box->min = { fminf(box->min.x, p.x), fminf(box->min.y, p.y), fminf(box->min.z, p.z) };
        box->max = { fmaxf(box->max.x, p.x), fmaxf(box->max.y, p.y), fmaxf(box->max.z, p.z) };
    }
}

void SetModelLineDrawer(tModelLineDrawer drawer)
{
    s_pfnDrawLine = drawer;
}

void DrawBox(const tBoxCorners* oobb, uint32_t colour)
{
    if (!s_pfnDrawLine)
        return;
    // Each turn draws one edge of the upper face, one of the lower and the upright between them,
    // twelve lines in all. At k = 3, m wraps to 0 and closes both faces.
    for (int k = 0; k < 4; k++) {
        const int m = (k + 1) % 4;
        s_pfnDrawLine(&oobb->p[k], &oobb->p[m], colour);
        s_pfnDrawLine(&oobb->p[k + 4], &oobb->p[m + 4], colour);
        s_pfnDrawLine(&oobb->p[k], &oobb->p[k + 4], colour);
    }
}

void DrawBox(const tAABB* box, uint32_t colour)
{
    tAABB copy = *box;
    NormalizeAABB(&copy);
    tBoxCorners oobb;
    AABB2OOBB(&copy, &oobb);
    DrawBox(&oobb, colour);
}

void DrawBox(const tAABB* box, const float* matrix, uint32_t colour)
{
    // The caller's box stays as it is. Ordering comes before the matrix, while minimum and maximum
    // still lie along the box's own axes.
    tAABB copy = *box;
    NormalizeAABB(&copy);
    tBoxCorners oobb;
    AABB2OOBB(&copy, &oobb, matrix);
    DrawBox(&oobb, colour);
}

// Works in place and needs room for up to two more characters. "Tank.model" becomes
// "./tank.model", "Units\Tank.model" becomes "/units/tank.model", and "tank" becomes "/tank". An
// empty path becomes "/". Only ASCII letters are folded.
bool NormalizeModelPath(char* path, size_t size)
{
    const size_t n = strlen(path);
    if (n >= size)
        return false;
    for (size_t i = 0; i < n; i++) {
        if (path[i] >= 'A' && path[i] <= 'Z')
            path[i] = char(path[i] - 'A' + 'a');
        else if (path[i] == '\\')
            path[i] = '/';
    }
    if (path[0] == '.' || path[0] == '/')
        return true;
    // A bare file name, with a dot and no slash, is marked as relative; other names without a
    // leading dot or slash are taken from the root.
    const size_t add = (!strchr(path, '/') && strchr(path, '.')) ? 2 : 1;
    if (n + add >= size)
        return false;
    memmove(path + add, path, n + 1);
    path[0] = add == 2 ? '.' : '/';
    if (add == 2)
        path[1] = '/';
    return true;
}

bool GetAbsoluteModelPath(char* out, size_t outSize, const char* base, const char* name)
{
    // The name is worked on in a copy, so writing out cannot disturb it. Failures of this function
    // leave out empty, provided it has room for a terminator.
    char work[MODEL_PATH_SIZE];
    if (!Copy(work, sizeof work, name, strlen(name)) || !NormalizeModelPath(work, sizeof work))
        return Copy(out, outSize, "", 0) && false;
    // A name from the root ignores the base and returns without the folding done below.
    if (work[0] != '.')
        return Copy(out, outSize, work, strlen(work));
    // Base and out may be the same buffer; the base is then already in place.
    if (out != base && !Copy(out, outSize, base, strlen(base)))
        return false;
    size_t n = strlen(out);
    // A base that does not end in a slash names a file, and its last part is dropped:
    // "/units/tank.model" leaves "/units/". A base without any slash becomes "/".
    if (n == 0 || (out[n - 1] != '/' && out[n - 1] != '\\')) {
        size_t i = n;
        while (i > 0 && out[i] != '/' && out[i] != '\\')
            i--;
        if (i + 2 > outSize)
            return Copy(out, outSize, "", 0) && false;
        out[i] = '/';
        out[i + 1] = 0;
        n = i + 1;
    }
    const size_t w = strlen(work);
    if (n + w >= outSize)
        return Copy(out, outSize, "", 0) && false;
    memcpy(out + n, work, w + 1);
    // Run on the joined path because the base may still hold capitals or backslashes.
    if (!NormalizeModelPath(out, outSize))
        return Copy(out, outSize, "", 0) && false;
    // Folds the path in place. The index stays put or steps back after a removal, so text that
    // moves up is looked at again. "/units/./tank.skin" becomes "/units/tank.skin": at index 6 two
    // characters go, and the second slash takes the first one's place.
    size_t i = 0;
    while (out[i]) {
        if (strncmp(out + i, "/./", 3) == 0) {
            memmove(out + i, out + i + 2, strlen(out + i + 2) + 1);
        } else if (strncmp(out + i, "//", 2) == 0) {
            memmove(out + i, out + i + 1, strlen(out + i + 1) + 1);
        } else if (i > 0 && strncmp(out + i, "/../", 4) == 0) {
            // Finds the start of the folder before "/../" and removes both. In
            // "/units/../maps/a.model", i is 6 and j stops at 1, then steps to 0, leaving
            // "/maps/a.model".
            size_t j = i;
            while (j > 0 && out[j - 1] != '/')
                j--;
            if (j == 0) {
                // No directory before it to climb out of: left as it stands.
                i++;
                continue;
            }
            j--;
            memmove(out + j, out + i + 3, strlen(out + i + 3) + 1);
            i = j;
        } else if (i > 0 && out[i] == ':') {
            memmove(out + i - 1, out + i + 1, strlen(out + i + 1) + 1);
            i = i - 1;
        } else {
            i++;
        }
    }
    return true;
}

// Splits in one pass: text goes to model until "$" sends it to skin, and a comma drops what
// follows until the next "$". "Units\Tank.skin$Red,walk" gives "/units/tank.skin" and "Red", whose
// case is kept. A null or empty name succeeds with both parts empty, without the "Default" that
// other names get.
bool SplitModelName(const char* name, char* model, size_t modelSize, char* skin, size_t skinSize)
{
    if (!modelSize || !skinSize)
        return false;
    model[0] = skin[0] = 0;
    if (!name || !*name)
        return true;
    char* target = model;
    size_t size = modelSize, at = 0;
    bool fits = true;
    for (const char* c = name; *c; c++) {
        if (*c == '$' || *c == ',') {
            if (target)
                target[at] = 0;
            target = *c == '$' ? skin : nullptr;
            size = skinSize;
            // Writing starts over at each separator, so with two "$" parts the later one replaces
            // the earlier.
            at = 0;
        } else if (target) {
            // One byte is held back for the terminator. A part that is too long does not stop the
            // scan, but both results are emptied after it.
            if (at + 1 >= size) {
                fits = false;
                continue;
            }
            target[at++] = *c;
        }
    }
    if (target)
        target[at] = 0;
    if (!fits) {
        model[0] = skin[0] = 0;
        return false;
    }
    if (!skin[0]) {
        if (!Copy(skin, skinSize, "Default", 7))
            return false;
    }
    if (!NormalizeModelPath(model, modelSize)) {
        model[0] = 0;
        return false;
    }
    return true;
}

// Takes a part from the comma list behind the model name, with index 0 just after the first comma.
// For "tank.model,walk.anim,run.anim" index 1 passes two commas and gives "./run.anim". A list
// that ends too early gives 0 and an empty out; a negative index passes no comma and reads the
// first part.
int SplitModelAnimPak(const char* name, int index, char* out, size_t outSize)
{
    if (!outSize)
        return 0;
    out[0] = 0;
    if (!name)
        return 0;
    const char* c = name;
    while (index >= 0) {
        if (!*c)
            return 0;
        if (*c++ == ',')
            index--;
    }
    const size_t n = strcspn(c, "$,");
    if (!Copy(out, outSize, c, n) || !NormalizeModelPath(out, outSize)) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

uint32_t GetModelFileType(const char* name)
{
    char work[MODEL_PATH_SIZE];
    // Null is treated as an empty name, which ends as an unknown extension. Normalising first
    // makes the search below blind to case.
    if (!Copy(work, sizeof work, name ? name : "", name ? strlen(name) : 0) || !NormalizeModelPath(work, sizeof work))
        error_exit_in("GetModelFileType", CH_MESHMAN, "Model file name too long: %.64s...\n", name);
    // Found anywhere in the path, and tested first: "a.model.skin" counts as a model.
    if (strstr(work, ".model"))
        return 0x464D5651u; // "QVMF"
    if (strstr(work, ".skin"))
        return 0x46535651u; // "QVSF"
    Printf(CH_MESHMAN, "Unknown file extension: %s\n", work);
    error_exit_in("GetModelFileType", CH_MESHMAN, "Unknown file extension: %s\n", work);
}

int RayHitTriangle(const tVect3* p0, const tVect3* p1, const tVect3* k0, const tVect3* k1, const tVect3* k2,
                   tVect3* hit, tVect3* normal)
{
    return HitTriangle(*p0, *p1, *k0, *k1, *k2, hit, normal);
}

int RayHitTriangle(const tVect3* p0, const tVect3* p1, const tVect3* k0, const tVect3* k1, const tVect3* k2)
{
    return BlockedByTriangle(*p0, *p1, *k0, *k1, *k2) ? 1 : 0;
}

namespace {

// One pass of the clip: the part of the polygon on the inner side of the edge plane
// through q with normal m. The clipping positions are the records' own, or run beside
// them (srcPos, dstPos), a cut position interpolated like the record's.
uint16_t ClipPass(const tClipVertex* src, const tVect3* srcPos, uint16_t srcCount, tClipVertex* dst, tVect3* dstPos,
                  const tVect3& q, const tVect3& m)
{
    const auto position = [&](uint16_t j) -> const tVect3& { return srcPos ? srcPos[j] : src[j].pos; };
    const auto lerp = [](const tVect3& a, const tVect3& b, float t) {
        return tVect3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    };
    uint16_t count = 0;
    // Starting from the last vertex makes the closing edge the first one tested. The count must be
    // at least 1, which ClipPoly sees to.
    uint16_t prev = srcCount - 1;
    float dp = Dot(Sub(position(prev), q), m);
    for (uint16_t j = 0; j < srcCount; j++) {
        const tClipVertex& cur = src[j];
        const float dc = Dot(Sub(position(j), q), m);
        // Each vertex gives at most two: a polygon that is not convex stops at the buffer's end.
        if (dp * dc < 0 && count < MODEL_CLIP_MAX) {
            // The signs differ here, so the divisor is never 0. With distances 2 and -1, t is 2/3
            // of the way from the previous vertex. The carried block is copied from that vertex;
            // only the position and the two interp values are blended.
            const float t = dp / (dp - dc);
            const tClipVertex& from = src[prev];
            if (dstPos)
                dstPos[count] = lerp(position(prev), position(j), t);
            tClipVertex& c = dst[count++];
            c.pos = lerp(from.pos, cur.pos, t);
            memcpy(c.carried, from.carried, sizeof c.carried);
            for (int a = 0; a < 2; a++)
                c.interp[a] = from.interp[a] + (cur.interp[a] - from.interp[a]) * t;
        }
        // A vertex exactly on the plane is kept, and the strict test above makes no cut there, so
        // it is not doubled. A cut is stored before its vertex, which keeps the order round the
        // polygon.
        if (dc >= 0 && count < MODEL_CLIP_MAX) {
            if (dstPos)
                dstPos[count] = position(j);
            dst[count++] = cur;
        }
        prev = j;
        dp = dc;
    }
    return count;
}

// The passes of both clips; inPositions null takes the records' own positions.
int ClipPoly(uint16_t clipCount, const tVect3* clip, uint16_t inCount, const tClipVertex* in,
             const tVect3* inPositions, uint16_t* outCount, tClipVertex* out)
{
    *outCount = 0;
    // Each pass adds at most one vertex to a convex polygon: a call whose result could pass
    // the buffers is refused, as is one without a polygon or a clip polygon.
    if (inCount == 0 || clipCount < 3 || inCount + clipCount > MODEL_CLIP_MAX)
        return 0;
    // Passes read one buffer and write the other, alternating between inner and out; the two
    // position rows alternate in step. With an odd clip count the first pass writes straight into
    // out, so in and out must not overlap.
    tClipVertex inner[MODEL_CLIP_MAX];
    tVect3 positions[2][MODEL_CLIP_MAX];
    tVect3 n = Cross(Sub(clip[1], clip[0]), Sub(clip[2], clip[0]));
    const float len = sqrtf(Dot(n, n));
    // If the first three clip corners lie on a line, the normal stays zero, each distance comes
    // out as 0 and nothing is cut.
    if (len != 0)
        n = { n.x / len, n.y / len, n.z / len };
    const tClipVertex* src = in;
    const tVect3* srcPos = inPositions;
    uint16_t srcCount = inCount;
    // The last pass writes into out.
    tClipVertex* dst = (clipCount % 2) ? out : inner;
    for (uint16_t i = 0; i < clipCount; i++) {
        const tVect3& q = clip[i == 0 ? clipCount - 1 : i - 1];
        // Points to the inner side for either winding, because the normal turns over with it. Its
        // length does not matter: ClipPass uses only signs and ratios of the distances.
        const tVect3 m = Cross(Sub(q, clip[i]), n);
        tVect3* dstPos = inPositions ? positions[i % 2] : nullptr;
        const uint16_t count = ClipPass(src, srcPos, srcCount, dst, dstPos, q, m);
        *outCount = count;
        // Fewer than three vertices enclose nothing. The count of this pass, 0 to 2, has been
        // stored already, so callers should go by the return value.
        if (count < 3)
            return 0;
        src = dst;
        srcPos = dstPos;
        srcCount = count;
        dst = (dst == out) ? inner : out;
    }
    return 1;
}

} // namespace

int ModelClipPoly2(uint16_t clipCount, const tVect3* clip, uint16_t inCount, const tClipVertex* in,
                   uint16_t* outCount, tClipVertex* out)
{
    return ClipPoly(clipCount, clip, inCount, in, nullptr, outCount, out);
}

// Cuts are decided on inPositions, which needs one entry for each input vertex, while the records'
// own positions are blended by the same t. The cut clipping positions are not handed back.
int ModelClipPoly1(uint16_t clipCount, const tVect3* clip, uint16_t inCount, const tClipVertex* in,
                   const tVect3* inPositions, uint16_t* outCount, tClipVertex* out)
{
    return ClipPoly(clipCount, clip, inCount, in, inPositions, outCount, out);
}

// Shortens the segment plane by plane and returns its start inside the box, which is p0 itself
// when that was inside. On a miss out is not written.
int ClipSegmentToAABB(tVect3 p0, tVect3 p1, const tAABB* box, tVect3* out)
{
    // The planes in the order min x, min y, min z, max x, max y, max z; distances outside are positive.
    for (int plane = 0; plane < 6; plane++) {
        const int k = plane % 3;
        const bool isMin = plane < 3;
        const float d0 = isMin ? box->min[k] - p0[k] : p0[k] - box->max[k];
        const float d1 = isMin ? box->min[k] - p1[k] : p1[k] - box->max[k];
        if (d0 * d1 < 0.0f) {
            // A negative distance means the start is inside, so the end is pulled in; otherwise
            // the start moves. For a minimum of x = 0 and a segment from -2 to 6, the distances
            // are 2 and -6, t is 0.25 and the start moves to 0.
            if (d0 < 0.0f) {
                const float t = d1 / (d1 - d0);
                p1 = tVect3(p1.x + (p0.x - p1.x) * t, p1.y + (p0.y - p1.y) * t, p1.z + (p0.z - p1.z) * t);
            } else {
                const float t = d0 / (d0 - d1);
                p0 = tVect3(p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t, p0.z + (p1.z - p0.z) * t);
            }
        } else if (d0 > 0.0f) {
            // No crossing and a start outside: the segment misses. A start exactly on a plane
            // passes, but an end that only touches it from outside does not.
            return 0;
        }
    }
    *out = p0;
    return 1;
}

int ModelComputeBarycentric(const float* frame, float det, const tVect3* p, tVect3* out)
{
    // Cramer's rule: the weights that rebuild p from the three rows of frame, each found by
    // putting p in place of one row. The determinant det must be that of frame and not 0, which is
    // left to the caller.
    const tVect3 r0 = { frame[0], frame[1], frame[2] }, r1 = { frame[3], frame[4], frame[5] },
                 r2 = { frame[6], frame[7], frame[8] };
    *out = { Det3(*p, r1, r2) / det, Det3(r0, *p, r2) / det, Det3(r0, r1, *p) / det };
    return 1;
}

int ModelMorphPoint(const float* from, const float* to, const tVect3* p, tVect3* out)
{
    const float D = Mat33Determinant(from);
    // Rows that are nearly in one plane give no usable weights; out is then left alone.
    if (fabsf(D) < 1e-07f)
        return 0;
    tVect3 w;
    // The weights of p in the rows of from are applied to the rows of to. With from the identity
    // and to twice the identity, (1, 2, 3) becomes (2, 4, 6).
    ModelComputeBarycentric(from, D, p, &w);
    *out = { w.x * to[0] + w.y * to[3] + w.z * to[6], w.x * to[1] + w.y * to[4] + w.z * to[7],
             w.x * to[2] + w.y * to[5] + w.z * to[8] };
    return 1;
}

void ModelMatInv(float* out, const float* in)
{
    MatInverse(out, in);
}

void ModelMatInv33(float* out, const float* in)
{
    const float m11 = in[0], m12 = in[1], m13 = in[2], m21 = in[3], m22 = in[4], m23 = in[5], m31 = in[6],
                m32 = in[7], m33 = in[8];
    const float D = Mat33Determinant(in);
    // The cofactors, already transposed, are gathered before anything is written, so out may be
    // the same array as in. For a diagonal of 2, 4, 5 the determinant is 40 and the first entry 20
    // / 40 = 0.5. The matrix must be invertible, as the division is not guarded.
    const float r[9] = { m22 * m33 - m23 * m32, m13 * m32 - m12 * m33, m12 * m23 - m13 * m22,
                         m23 * m31 - m21 * m33, m11 * m33 - m13 * m31, m13 * m21 - m11 * m23,
                         m21 * m32 - m22 * m31, m12 * m31 - m11 * m32, m11 * m22 - m12 * m21 };
    for (int i = 0; i < 9; i++)
        out[i] = r[i] / D;
}
