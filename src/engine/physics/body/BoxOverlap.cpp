/*
 * Tests two oriented boxes by searching their difference A - B for the origin, which lies in it
 * exactly when the boxes share a point. BoxOverlap adds one corner of the difference per pass, and
 * tGjk reduces the kept corners to the subset nearest the origin, until a separating direction or
 * an overlap is found. The weights of that subset also give the matching point on each box.
 * BoxContact then derives a normal and a depth from the point on A.
 */
#include "engine/physics/body/BoxOverlap.h"

#include <cmath>

namespace {

constexpr int MAX_ITERATIONS = 100;
// Compared with a squared length, so it stands for a distance of 1e-7; the next limit is squared
// too and stands for 1e-5.
constexpr float CLOSE_ENOUGH = 1e-14f;
constexpr float ROUNDING_LENGTH_SQ = 1e-10f;

float Dot(const tVect3& a, const tVect3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Projects on the axes without subtracting the centre, so it suits directions. A point must first
// be made relative to the centre, as BoxDepthAlongNormal does.
tVect3 ToLocal(const tOOBB& box, const tVect3& v)
{
    return tVect3(Dot(v, box.m_vAxisX), Dot(v, box.m_vAxisY), Dot(v, box.m_vAxisZ));
}

tVect3 ToWorld(const tOOBB& box, const tVect3& l)
{
    const tVect3& a0 = box.m_vAxisX;
    const tVect3& a1 = box.m_vAxisY;
    const tVect3& a2 = box.m_vAxisZ;
    return tVect3(box.m_vPosition.x + l.x * a0.x + l.y * a1.x + l.z * a2.x,
                  box.m_vPosition.y + l.x * a0.y + l.y * a1.y + l.z * a2.y,
                  box.m_vPosition.z + l.x * a0.z + l.y * a1.z + l.z * a2.z);
}

// The corner farthest along u, in the box's axes.
tVect3 Support(const tOOBB& box, const tVect3& u)
{
    const tVect3 l = ToLocal(box, u);
    const tVect3& h = box.m_vExtents;
    // Zero counts as positive, so a direction along a face, or no direction at all, still yields a
    // definite corner.
    return tVect3(l.x >= 0.0f ? h.x : -h.x, l.y >= 0.0f ? h.y : -h.y, l.z >= 0.0f ? h.z : -h.z);
}

// The simplex of the difference A - B and its sub-simplex determinants.
struct tGjk
{
    // The masks hold one bit per slot: 5 means slots 0 and 2. m_nBits marks the points kept from
    // the last pass, m_nAllBits those and the newest one. For each slot, m_aY is the difference
    // point, and m_aP and m_aQ are its corners on A and B in each box's own axes.
    unsigned m_nBits = 0;
    unsigned m_nAllBits = 0;
    int m_nLast = 0;
    unsigned m_nLastBit = 0;
    tVect3 m_aY[4]{};
    tVect3 m_aP[4]{};
    tVect3 m_aQ[4]{};
    float m_aDot[4][4]{};
    // The first index is a subset mask, the second a slot in it; the entry is that point's weight
    // before division by the sum.
    float m_aDet[16][4]{};

    // Computes the subsets that contain the newest point. Subsets of older points keep their
    // values from earlier passes, which the formulas below read, so slots in m_nBits must not be
    // overwritten between calls.
    void ComputeDet()
    {
        float(&dp)[4][4] = m_aDot;
        float(&det)[16][4] = m_aDet;
        const int last = m_nLast;
        for (int i = 0; i < 4; ++i)
            if (m_nBits & (1u << i))
                dp[i][last] = dp[last][i] = Dot(m_aY[i], m_aY[last]);
        dp[last][last] = Dot(m_aY[last], m_aY[last]);
        det[m_nLastBit][last] = 1.0f;
        for (int j = 0; j < 4; ++j) {
            const unsigned sj = 1u << j;
            if (!(m_nBits & sj))
                continue;
            const unsigned s2 = sj | m_nLastBit;
            // With the points -1 (j) and 2 (last) on one axis, the weights are 4 + 2 = 6 and 1 + 2
            // = 3, and (6 * -1 + 3 * 2) / 9 = 0: the origin lies between them.
            det[s2][j] = dp[last][last] - dp[last][j];
            det[s2][last] = dp[j][j] - dp[j][last];
            for (int k = 0; k < j; ++k) {
                const unsigned sk = 1u << k;
                if (!(m_nBits & sk))
                    continue;
                const unsigned s3 = sk | s2;
                det[s3][k] = det[s2][j] * (dp[j][j] - dp[j][k]) + det[s2][last] * (dp[last][j] - dp[last][k]);
                det[s3][j] = det[sk | m_nLastBit][k] * (dp[k][k] - dp[k][j]) +
                             det[sk | m_nLastBit][last] * (dp[last][k] - dp[last][j]);
                det[s3][last] = det[sk | sj][k] * (dp[k][k] - dp[k][last]) + det[sk | sj][j] * (dp[j][k] - dp[j][last]);
            }
        }
        // The four-point weights are built from the four triangles, so they come after the loop
        // that fills the three new ones.
        if (m_nAllBits == 15) {
            det[15][0] = det[14][1] * (dp[1][1] - dp[1][0]) + det[14][2] * (dp[2][1] - dp[2][0]) +
                         det[14][3] * (dp[3][1] - dp[3][0]);
            det[15][1] = det[13][0] * (dp[0][0] - dp[0][1]) + det[13][2] * (dp[2][0] - dp[2][1]) +
                         det[13][3] * (dp[3][0] - dp[3][1]);
            det[15][2] = det[11][0] * (dp[0][0] - dp[0][2]) + det[11][1] * (dp[1][0] - dp[1][2]) +
                         det[11][3] * (dp[3][0] - dp[3][2]);
            det[15][3] = det[7][0] * (dp[0][0] - dp[0][3]) + det[7][1] * (dp[1][0] - dp[1][3]) +
                         det[7][2] * (dp[2][0] - dp[2][3]);
        }
    }

    // Accepts a subset as nearest the origin when each of its points has a positive weight and no
    // other current point would gain one by joining it.
    bool Valid(unsigned s) const
    {
        for (int i = 0; i < 4; ++i) {
            const unsigned bit = 1u << i;
            if (!(m_nAllBits & bit))
                continue;
            if (s & bit) {
                if (m_aDet[s][i] <= 0.0f)
                    return false;
            } else if (m_aDet[s | bit][i] > 0.0f) {
                return false;
            }
        }
        return true;
    }

    // The weighted sum of the points of the subset, by its determinants.
    tVect3 Weighted(unsigned s, const tVect3* points) const
    {
        // The subsets passed in have gone through Valid, so their weights are above zero and the
        // sum can be divided by.
        float sum = 0.0f;
        tVect3 v(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < 4; ++i)
            if (s & (1u << i)) {
                sum += m_aDet[s][i];
                v.x += m_aDet[s][i] * points[i].x;
                v.y += m_aDet[s][i] * points[i].y;
                v.z += m_aDet[s][i] * points[i].z;
            }
        return tVect3(v.x / sum, v.y / sum, v.z / sum);
    }

    bool Closest(tVect3* v)
    {
        ComputeDet();
        // Counts down through the masks and skips those that are not part of m_nBits: for 5 it
        // tries 5, 4 and 1, each joined with the newest point. That point alone is tried last.
        for (unsigned s = m_nBits; s; --s)
            if ((s & m_nBits) == s && Valid(s | m_nLastBit)) {
                m_nBits = s | m_nLastBit;
                *v = Weighted(m_nBits, m_aY);
                return true;
            }
        if (Valid(m_nLastBit)) {
            m_nBits = m_nLastBit;
            *v = m_aY[m_nLast];
            return true;
        }
        // Neither m_nBits nor v has changed here, and BoxOverlap relies on that.
        return false;
    }
};

tGjk& Gjk()
{
    static thread_local tGjk s_Gjk;
    return s_Gjk;
}

} // namespace

int BoxOverlap(const tOOBB& a, const tOOBB& b, tVect3* pointA, tVect3* pointB)
{
    tGjk& g = Gjk();
    g.m_nBits = 0;
    g.m_nAllBits = 0;
    tVect3 v(b.m_vPosition.x - a.m_vPosition.x, b.m_vPosition.y - a.m_vPosition.y, b.m_vPosition.z - a.m_vPosition.z);
    int iterations = 0;
    for (;;) {
        g.m_nLast = 0;
        // Finds the lowest free slot: with mask 5 it is slot 1. There is one, because the loop
        // ends as soon as four points are kept.
        while (g.m_nBits & (1u << g.m_nLast))
            ++g.m_nLast;
        g.m_nLastBit = 1u << g.m_nLast;
        g.m_aP[g.m_nLast] = Support(a, tVect3(-v.x, -v.y, -v.z));
        g.m_aQ[g.m_nLast] = Support(b, v);
        const tVect3 wa = ToWorld(a, g.m_aP[g.m_nLast]);
        const tVect3 wb = ToWorld(b, g.m_aQ[g.m_nLast]);
        const tVect3 w(wa.x - wb.x, wa.y - wb.y, wa.z - wb.z);
        // w is the point of A - B least far along v. If even that lies on the positive side, the
        // whole difference does and the origin is outside. Boxes that just touch give 0 and go on.
        if (Dot(v, w) > 0.0f)
            return 0;
        g.m_aY[g.m_nLast] = w;
        g.m_nAllBits = g.m_nBits | g.m_nLastBit;
        ++iterations;
        // A flat simplex around the origin has no valid sub-simplex left once v is
        // down to rounding: that is an overlap, not a failure.
        const float lastLengthSq = Dot(v, v);
        if (!g.Closest(&v)) {
            if (lastLengthSq >= ROUNDING_LENGTH_SQ)
                return 0;
            // The points below then come from the subset of the previous pass, whose corners and
            // weights are still in place.
            break;
        }
        // Each of these stops counts as an overlap: too many passes, the origin enclosed by four
        // points, or v shrunk to nothing.
        if (iterations > MAX_ITERATIONS || g.m_nBits == 15 || Dot(v, v) < CLOSE_ENOUGH)
            break;
    }
    *pointA = ToWorld(a, g.Weighted(g.m_nBits, g.m_aP));
    *pointB = ToWorld(b, g.Weighted(g.m_nBits, g.m_aQ));
    return 1;
}

void ComputeNormal(const tOOBB& box, const tVect3& u, tVect3* normal)
{
    tVect3 l = ToLocal(box, u);
    const tVect3& h = box.m_vExtents;
    // Measures the offset in shares of each half extent, so long and short sides compare fairly;
    // no extent may be zero.
    l = tVect3(l.x / h.x, l.y / h.y, l.z / h.z);
    if (VecLengthSq(&l) > 0.0f)
        VecNormalize(&l);
    // Small components are dropped to snap to a region. Shares of (1, 0.2, 0) become about (0.98,
    // 0.2, 0) and end as the face normal (1, 0, 0), while (1, 1, 0) keeps both and gives an edge.
    // The largest component of a unit vector is at least 0.577, so one remains.
    for (int k = 0; k < 3; ++k)
        if (std::fabs(l[k]) < 0.5f)
            l[k] = 0.0f;
    if (VecLengthSq(&l) > 0.0f)
        VecNormalize(&l);
    const tVect3& a0 = box.m_vAxisX;
    const tVect3& a1 = box.m_vAxisY;
    const tVect3& a2 = box.m_vAxisZ;
    *normal = tVect3(l.x * a0.x + l.y * a1.x + l.z * a2.x, l.x * a0.y + l.y * a1.y + l.z * a2.y,
                     l.x * a0.z + l.y * a1.z + l.z * a2.z);
}

float BoxDepthAlongNormal(const tOOBB& box, const tVect3& point, const tVect3& normal)
{
    const tVect3 offset(point.x - box.m_vPosition.x, point.y - box.m_vPosition.y, point.z - box.m_vPosition.z);
    const tVect3 l = ToLocal(box, offset);
    const tVect3 n = ToLocal(box, normal);
    float sum = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float corner = l[k] >= 0.0f ? box.m_vExtents[k] : -box.m_vExtents[k];
        // For half extents of 1, a point at (0.9, 0, 0) and the normal (1, 0, 0), the depth is (1
        // - 0.9) * 1 = 0.1; the other axes add nothing.
        sum += (corner - l[k]) * n[k];
    }
    return std::fabs(sum);
}

int BoxContact(const tOOBB& a, const tOOBB& b, tColisionData* contact)
{
    tVect3 pointA;
    tVect3 pointB;
    if (!BoxOverlap(a, b, &pointA, &pointB))
        return 0;
    // The point on A is taken in A's frame, about its centre, in every step.
    const tVect3 offset(pointA.x - a.m_vPosition.x, pointA.y - a.m_vPosition.y, pointA.z - a.m_vPosition.z);
    // The normal comes from A's shape alone, so swapping the two boxes can change the contact.
    ComputeNormal(a, offset, &contact->m_vNormal);
    contact->m_fDepth = BoxDepthAlongNormal(a, pointA, contact->m_vNormal);
    contact->m_vPoint = pointA;
    return 1;
}
