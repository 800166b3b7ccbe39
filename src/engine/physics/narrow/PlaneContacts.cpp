// Two spheres, a box on a plane and a cylinder on a plane.

#include "engine/physics/narrow/PairTests.h"

#include <cmath>

namespace {

// The two round-shape tests use this as the least depth that counts as a contact. BoxVsPlane uses
// it only as the tolerance for calling corners equally deep, so changing it affects both.
constexpr float CONTACT_DEPTH = 0.001f;

} // namespace

int SphereVsSphere(const tSphere* a, const tSphere* b, tColisionData* contact)
{
    tVect3 d;
    VecSub(&d, &b->m_vCentre, &a->m_vCentre);
    const float q = VecLengthSq(&d);
    const float R = a->m_fRadius + b->m_fRadius;
    if (q >= R * R)
        return 0;
    VecNormalize(&d);
    contact->m_vNormal = d;
    // The point of B's surface that faces A's centre.
    VecScaleTo(&contact->m_vPoint, &d, -b->m_fRadius);
    VectAddTo(&contact->m_vPoint, &b->m_vCentre);
    const float rA = a->m_fRadius;
    // B's centre inside A: the depth is how far B reaches past A's surface, negative
    // while B lies wholly inside.
    contact->m_fDepth = q >= rA * rA ? R - std::sqrt(q) : std::sqrt(q) + b->m_fRadius - rA;
    // With radii 2 and 1, centres 2.5 apart give 3 - 2.5 = 0.5 and centres 1.5 apart give 1.5 + 1
    // - 2 = 0.5. At 0.5 apart the depth is -0.5, so the result is 0 although the record has been
    // written.
    return contact->m_fDepth > CONTACT_DEPTH;
}

int BoxVsPlane(tOOBB* box, const tPlane* plane, tColisionData* contact, int refresh)
{
    if (refresh)
        TransformBox(box);
    contact->m_fDepth = 0.0f;
    for (int k = 0; k < 8; ++k)
        contact->m_aPoints[k] = g_vZero;
    float penetration[8];
    int count = 0;
    int result = 0;
    for (int k = 0; k < 8; ++k) {
        // The -1 marks a corner that is not behind the plane. It can't come within the tolerance
        // of a positive depth, so the second loop skips it.
        penetration[k] = -1.0f;
        const tVect3& corner = box->m_avCorners[k];
        // Positive behind the plane: a floor at dist 2 and a corner at height 1.5 give 0.5.
        const float p = plane->dist - VecDot(&plane->normal, &corner);
        if (p > 0.0f) {
            contact->m_aPoints[count++] = corner;
            penetration[k] = p;
            result = 1;
            if (p > contact->m_fDepth)
                contact->m_fDepth = p;
        }
    }
    contact->m_dwEdgeFlag = 0;
    contact->m_dwFaceFlag = 0;
    if (!result)
        return 0;
    contact->m_nPointCount = static_cast<uint8_t>(count);
    tVect3 sum = g_vZero;
    int deepest = 0;
    // This needs a second pass because the greatest depth is known only after all eight corners.
    // The deepest corner matches itself, so the divisor below is at least 1.
    for (int k = 0; k < 8; ++k)
        if (std::fabs(penetration[k] - contact->m_fDepth) < CONTACT_DEPTH) {
            VectAddTo(&sum, &box->m_avCorners[k]);
            ++deepest;
        }
    VecScaleTo(&contact->m_vPoint, &sum, 1.0f / static_cast<float>(deepest));
    // Depths of 0.2, 0.2, 0.1 and 0.1 set the edge flag and put the point midway between the first
    // two corners. A single deepest corner sets neither flag.
    contact->m_dwEdgeFlag = deepest == 2;
    contact->m_dwFaceFlag = deepest == 3 || deepest == 4;
    contact->m_vNormal = plane->normal;
    return 1;
}

int CylinderVsPlane(const tCylinder* cyl, const tPlane* plane, tColisionData* contact)
{
    const tVect3& m = cyl->m_vCentre;
    const tVect3& n = plane->normal;
    const float r = cyl->m_fRadius, h = cyl->m_fHalfLength, d = plane->dist;
    // Here the normal has almost no horizontal part to pick a rim point by, so the centre of the
    // cap is used.
    if (std::fabs(n.x) < 0.001f && std::fabs(n.z) < 0.001f) {
        // A level plane at the height it holds: d for a floor, -d for a ceiling, whose
        // normal points down. A floor meets the bottom, a ceiling the top.
        if (n.y > 0.0f) {
            if (m.y - d >= h)
                return 0;
            contact->m_vPoint = tVect3(m.x, m.y - h, m.z);
            contact->m_fDepth = std::fabs(d - (m.y - h));
        } else {
            const float level = -d;
            if (level - m.y >= h)
                return 0;
            contact->m_vPoint = tVect3(m.x, m.y + h, m.z);
            contact->m_fDepth = std::fabs((m.y + h) - level);
        }
        contact->m_vNormal = n;
        return contact->m_fDepth > CONTACT_DEPTH;
    }
    // The horizontal direction against the normal leads to the rim points farthest behind the
    // plane.
    tVect3 u(-n.x, 0.0f, -n.z);
    VecNormalize(&u);
    const tVect3 top(m.x + r * u.x, m.y + h, m.z + r * u.z);
    const tVect3 bottom(m.x + r * u.x, m.y - h, m.z + r * u.z);
    const float pT = d - VecDot(&n, &top), pB = d - VecDot(&n, &bottom);
    if (pT <= CONTACT_DEPTH && pB <= CONTACT_DEPTH)
        return 0;
    // The depths differ by 2 * h * n.y, so a normal leaning up picks the bottom and one leaning
    // down the top. An upright wall gives equal depths and a point at the centre's height.
    if (pT > pB) {
        contact->m_vPoint = top;
        contact->m_fDepth = pT;
    } else if (pT < pB) {
        contact->m_vPoint = bottom;
        contact->m_fDepth = pB;
    } else {
        contact->m_vPoint = tVect3((top.x + bottom.x) * 0.5f, (top.y + bottom.y) * 0.5f, (top.z + bottom.z) * 0.5f);
        contact->m_fDepth = pB;
    }
    contact->m_vNormal = n;
    return contact->m_fDepth > CONTACT_DEPTH;
}
