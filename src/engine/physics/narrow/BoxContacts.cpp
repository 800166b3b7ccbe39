// Two oriented boxes by their separating axes, with one contact along the axis of least
// overlap, and the points of a face resting on a face.

#include "engine/physics/narrow/PairTests.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float TIE = 0.01f;          // overlaps this close keep the earlier axis; this small separate
constexpr float EMPTY = 9999999.0f;
constexpr float LARGEST = 3.4028235e38f;
constexpr float RESTING_GAP = 0.001f;   // a face resting on a face meets while the gap stays below this
constexpr float POINT_LEVEL = 0.001f;   // points this close to the deepest share the contact point
constexpr int FACE_CLIP_POINTS = BOX_PAIR_POINTS;  // a quad clipped by four sides

// The squared length of each crossed edge axis Ai x Bj from two direction cosines
// (row, column, row, column), by index 3i + j.
constexpr int EDGE_LENGTH_FROM[9][4] = {
    { 0, 1, 0, 2 }, { 1, 1, 2, 1 }, { 1, 2, 2, 2 }, { 0, 0, 2, 0 }, { 0, 1, 2, 1 },
    { 0, 2, 2, 2 }, { 0, 0, 1, 0 }, { 0, 1, 1, 1 }, { 0, 2, 1, 2 },
};

// What the test works with: both frames, the offset and the direction cosines.
struct tBoxPair
{
    const tVect3* A;
    const tVect3* B;
    const tVect3& a;  // half sizes
    const tVect3& b;
    const tVect3& cA;
    const tVect3& cB;
    tVect3 T;
    float R[3][3], absR[3][3], tA[3], tB[3];

    tBoxPair(const tOOBB* boxA, const tOOBB* boxB)
        : A(&boxA->m_vAxisX), B(&boxB->m_vAxisX), a(boxA->m_vExtents), b(boxB->m_vExtents), cA(boxA->m_vPosition),
          cB(boxB->m_vPosition), T(VecDiff(cB, cA))
    {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                R[i][j] = VecDot(A[i], B[j]);
                absR[i][j] = std::fabs(R[i][j]);
            }
            tA[i] = VecDot(T, A[i]);
            tB[i] = VecDot(T, B[i]);
        }
    }

    // The edge axis Ai x Bj: its radii on both boxes and the projection of the offset.
    void EdgeRadii(int i, int j, float* rA, float* rB, float* d) const
    {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        *rA = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
        *rB = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
        *d = tA[i2] * R[i1][j] - tA[i1] * R[i2][j];
    }

    // The contact of a face axis (0 to 5): the corner of the other box reaching deepest.
    void FaceContact(int axis, tColisionData* contact) const
    {
        if (axis < 3) {
            const int k = axis;
            const float side = tA[k] <= 0.0f ? 1.0f : -1.0f;
            tVect3 p = cB;
            for (int j = 0; j < 3; ++j)
                p = VecSum(p, VecTimes(B[j], side * (R[k][j] > 0.0f ? 1.0f : -1.0f) * b[j]));
            contact->m_vPoint = p;
            contact->m_vNormal = VecTimes(A[k], -side);
        } else {
            const int j = axis - 3;
            const float side = tB[j] <= 0.0f ? -1.0f : 1.0f;
            tVect3 p = cA;
            for (int i = 0; i < 3; ++i)
                p = VecSum(p, VecTimes(A[i], side * (R[i][j] > 0.0f ? 1.0f : -1.0f) * a[i]));
            contact->m_vPoint = p;
            contact->m_vNormal = VecTimes(B[j], side);
        }
    }

    // The contact of an edge axis (6 to 14) between the closest points of the facing edges;
    // false when they cross beyond the edges' ends or the normal is not plausible.
    bool EdgeContact(int axis, tColisionData* contact) const
    {
        const int i = (axis - 6) / 3, j = (axis - 6) % 3;
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        float rA, rB, d;
        EdgeRadii(i, j, &rA, &rB, &d);
        // The edge of A on its side facing B, and that of B facing A.
        const float sA1 = -R[i2][j] > 0.0f ? 1.0f : -1.0f, sA2 = R[i1][j] > 0.0f ? 1.0f : -1.0f;
        const float faceA = d * rA > 0.0f ? 1.0f : -1.0f;
        const tVect3 pA = VecSum(VecDiff(cA, VecTimes(A[i], a[i])),
                              VecTimes(VecSum(VecTimes(A[i1], sA1 * a[i1]), VecTimes(A[i2], sA2 * a[i2])), faceA));
        const tVect3 dA = VecTimes(A[i], 2.0f * a[i]);
        const float sB1 = R[i][j2] < 0.0f ? 1.0f : -1.0f, sB2 = -R[i][j1] < 0.0f ? 1.0f : -1.0f;
        const float faceB = d * rB >= 0.0f ? 1.0f : -1.0f;
        const tVect3 pB = VecSum(VecDiff(cB, VecTimes(B[j], b[j])),
                              VecTimes(VecSum(VecTimes(B[j1], sB1 * b[j1]), VecTimes(B[j2], sB2 * b[j2])), faceB));
        const tVect3 dB = VecTimes(B[j], 2.0f * b[j]);
        float t, u;
        ClosestSegmentParams(&t, &u, &pA, &dA, &pB, &dB);
        if (!(t >= 0.01f && t <= 0.99f && u >= 0.01f && u <= 0.99f))
            return false;
        const tVect3 point = VecSum(pA, VecTimes(dA, t));
        tVect3 normal = VecDiff(VecSum(pB, VecTimes(dB, u)), point);
        VecNormalize(&normal);
        if (VecDot(normal, T) < 0.0f)
            normal = VecTimes(normal, -1.0f);
        // Compared with the two other axes of each box, in order.
        const tVect3 &a1 = A[i == 0 ? 1 : 0], &a2 = A[i == 2 ? 1 : 2];
        const tVect3 &b1 = B[j == 0 ? 1 : 0], &b2 = B[j == 2 ? 1 : 2];
        if (EdgeNormalRejected(&normal, &a1, &a2, &b1, &b2))
            return false;
        contact->m_vPoint = point;
        contact->m_vNormal = normal;
        return true;
    }
};

// The axes pass and the contact pass: an overlap of `separate` or less on any axis
// separates. Gives the axis of the contact and the least overlap met on any axis.
int AxisContact(const tBoxPair& p, float separate, tColisionData* contact, int* axis, float* least)
{
    float overlap[15];
    for (float& o : overlap)
        o = EMPTY;
    contact->m_fDepth = LARGEST;
    float lowest = LARGEST;  // a local: the record's depth could alias it
    int best = -1;
    const auto offer = [&](int index, float value) {
        overlap[index] = value;
        lowest = std::min(lowest, value);
        if (value < contact->m_fDepth - TIE) {
            contact->m_fDepth = value;
            best = index;
        }
    };
    for (int k = 0; k < 3; ++k) {
        const float o = p.a[k] + p.b.x * p.absR[k][0] + p.b.y * p.absR[k][1] + p.b.z * p.absR[k][2] - std::fabs(p.tA[k]);
        if (o <= separate)
            return 0;
        offer(k, o);
    }
    for (int j = 0; j < 3; ++j) {
        const float o = p.b[j] + p.a.x * p.absR[0][j] + p.a.y * p.absR[1][j] + p.a.z * p.absR[2][j] - std::fabs(p.tB[j]);
        if (o <= separate)
            return 0;
        offer(3 + j, o);
    }
    int tested = 6;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int* from = EDGE_LENGTH_FROM[3 * i + j];
            const float c1 = p.R[from[0]][from[1]], c2 = p.R[from[2]][from[3]];
            const float length2 = c1 * c1 + c2 * c2;
            if (length2 <= TIE)
                continue;  // nearly parallel edges are not tested
            float rA, rB, d;
            p.EdgeRadii(i, j, &rA, &rB, &d);
            const float o = (rA + rB - std::fabs(d)) / std::sqrt(length2);
            if (o <= separate)
                return 0;
            ++tested;
            offer(6 + 3 * i + j, o);
        }
    *least = lowest;
    while (tested > 0) {
        *axis = best;
        if (best < 6) {
            p.FaceContact(best, contact);
            return 1;
        }
        if (p.EdgeContact(best, contact))
            return 1;
        // Dropped: the next-best axis over the whole table.
        if (--tested <= 0)
            break;
        overlap[best] = EMPTY;
        best = 0;
        contact->m_fDepth = overlap[0];
        for (int index = 1; index < 15; ++index)
            if (overlap[index] < contact->m_fDepth - TIE) {
                contact->m_fDepth = overlap[index];
                best = index;
            }
        if (contact->m_fDepth == EMPTY)
            return 0;
    }
    return 0;
}

// One box of the pair by its axes, centre and half sizes.
struct tBoxFrame
{
    const tVect3* axes;
    const tVect3& centre;
    const tVect3& half;
};

// The face of the incident box turned most against the reference face (face k of the
// reference box, its outward normal given), clipped to the reference face's sides: its
// corners and crossings within the reference box or less than the resting gap before its
// face, each with its depth behind the face. At most eight.
int ClipIncidentFace(const tBoxFrame& ref, int k, const tVect3& outward, const tBoxFrame& inc, tVect3* points,
                     float* depths)
{
    const tVect3* const incAxes = inc.axes;
    const tVect3* const refAxes = ref.axes;
    int m = 0;
    float most = -1.0f;
    for (int i = 0; i < 3; ++i) {
        const float c = std::fabs(VecDot(incAxes[i], outward));
        if (c > most) {
            most = c;
            m = i;
        }
    }
    const float facing = VecDot(incAxes[m], outward) > 0.0f ? -1.0f : 1.0f;
    const tVect3 centre = VecSum(inc.centre, VecTimes(incAxes[m], facing * inc.half[m]));
    const tVect3 u = VecTimes(incAxes[(m + 1) % 3], inc.half[(m + 1) % 3]);
    const tVect3 w = VecTimes(incAxes[(m + 2) % 3], inc.half[(m + 2) % 3]);
    tVect3 polygon[2][FACE_CLIP_POINTS];
    int count = 4;
    polygon[0][0] = VecSum(VecSum(centre, u), w);
    polygon[0][1] = VecDiff(VecSum(centre, u), w);
    polygon[0][2] = VecDiff(VecDiff(centre, u), w);
    polygon[0][3] = VecSum(VecDiff(centre, u), w);
    int from = 0;
    for (int side = 0; side < 4 && count > 0; ++side) {
        const int axis = (k + 1 + side / 2) % 3;
        const float sign = side % 2 ? -1.0f : 1.0f;
        const tVect3 n = VecTimes(refAxes[axis], sign);
        const float limit = VecDot(n, ref.centre) + ref.half[axis];
        const tVect3* in = polygon[from];
        tVect3* out = polygon[1 - from];
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const tVect3& p = in[i];
            const tVect3& q = in[(i + 1) % count];
            const float dp = limit - VecDot(n, p), dq = limit - VecDot(n, q);
            if (dp >= 0.0f && kept < FACE_CLIP_POINTS)
                out[kept++] = p;
            if ((dp >= 0.0f) != (dq >= 0.0f) && kept < FACE_CLIP_POINTS)
                out[kept++] = VecSum(p, VecTimes(VecDiff(q, p), dp / (dp - dq)));
        }
        count = kept;
        from = 1 - from;
    }
    const float plane = VecDot(outward, ref.centre) + ref.half[k];
    int found = 0;
    for (int i = 0; i < count; ++i) {
        const float depth = plane - VecDot(outward, polygon[from][i]);
        if (depth > -RESTING_GAP && depth <= 2.0f * ref.half[k]) {
            points[found] = polygon[from][i];
            depths[found++] = depth;
        }
    }
    return found;
}

} // namespace

int BoxVsBox(const tOOBB* boxA, const tOOBB* boxB, tColisionData* contact)
{
    const tBoxPair p(boxA, boxB);
    int axis;
    float least;
    return AxisContact(p, TIE, contact, &axis, &least);
}

int BoxVsBoxPoints(const tOOBB* boxA, const tOOBB* boxB, tColisionData* contact)
{
    const tBoxPair p(boxA, boxB);
    contact->m_nPointCount = 0;
    int axis = -1;
    float least;
    if (!AxisContact(p, -RESTING_GAP, contact, &axis, &least))
        return 0;
    // Closer than the plain test meets: only a face resting on a face, and no deeper than it
    // overlaps.
    if (least <= TIE && axis >= 6)
        return 0;
    contact->m_fDepth = std::max(contact->m_fDepth, 0.0f);
    if (axis >= 6)
        return 1;
    const bool onA = axis < 3;
    const int k = onA ? axis : axis - 3;
    const tVect3 outward = onA ? contact->m_vNormal : VecTimes(contact->m_vNormal, -1.0f);
    tVect3 points[FACE_CLIP_POINTS];
    float depths[FACE_CLIP_POINTS];
    const tBoxFrame a{ p.A, p.cA, p.a }, b{ p.B, p.cB, p.b };
    const int found = onA ? ClipIncidentFace(a, k, outward, b, points, depths)
                          : ClipIncidentFace(b, k, outward, a, points, depths);
    if (found == 0)
        return 1;  // the corner alone reaches in: it stays the contact
    float deepest = depths[0];
    for (int i = 1; i < found; ++i)
        deepest = std::max(deepest, depths[i]);
    tVect3 sum = g_vZero;
    int level = 0;
    for (int i = 0; i < found; ++i) {
        contact->m_aPoints[i] = points[i];
        if (deepest - depths[i] < POINT_LEVEL) {
            sum = VecSum(sum, points[i]);
            ++level;
        }
    }
    contact->m_nPointCount = static_cast<uint8_t>(found);
    contact->m_vPoint = VecTimes(sum, 1.0f / static_cast<float>(level));
    return 1;
}

int BoxVsBox(const tOOBB* a, const tOOBB* b, const tVect3* refA, const tVect3* refB, tColisionData* contact,
             uint32_t flags)
{
    return BoxVsBox(a, b, contact);
}

int ClosestSegmentParams(float* t, float* u, const tVect3* p1, const tVect3* d1, const tVect3* p2, const tVect3* d2)
{
    // Turned by the half-turn that carries d1 onto the x axis.
    const tVect3 w = VecDiff(*p2, *p1);
    const float l = VecLength(d1);
    tVect3 q(d1->x + l, d1->y, d1->z);
    VecScale(&q, 0.5f);
    if (!VecNormalize(&q))
        q = tVect3(0.0f, l == d1->x ? 1.0f : -1.0f, 0.0f);
    float H[3][3];
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s)
            H[r][s] = 2.0f * q[r] * q[s] - (r == s ? 1.0f : 0.0f);
    tVect3 V, U;
    for (int r = 0; r < 3; ++r) {
        V[r] = H[r][0] * d2->x + H[r][1] * d2->y + H[r][2] * d2->z;
        U[r] = H[r][0] * w.x + H[r][1] * w.y + H[r][2] * w.z;
    }
    *u = -(U.y * V.y + U.z * V.z) / (V.y * V.y + V.z * V.z);
    *t = (U.x + *u * V.x) / l;
    return 1;
}

int EdgeNormalRejected(const tVect3* n, const tVect3* a, const tVect3* a2, const tVect3* b, const tVect3* b2)
{
    const tVect3* first[2] = { a, a2 };
    const tVect3* second[2] = { b, b2 };
    for (const tVect3* x : first)
        for (const tVect3* y : second)
            if (std::fabs(VecDot(n, x)) > 0.7f && std::fabs(VecDot(n, y)) > 0.7f)
                return 0;
    return 1;
}
