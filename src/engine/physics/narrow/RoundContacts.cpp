// A sphere against a box and an upright cylinder, and two upright cylinders.

#include "engine/physics/narrow/PairTests.h"

#include <cmath>

#include "engine/core/math/PointRelBox.h"

namespace {

constexpr float CONTACT_DEPTH = 0.001f;

// The corner of the box an edge or corner region of a sphere test measures from, by the
// region's outcode (the box's corner order: 0 +X+Y+Z, 1 +X+Y-Z, 2 +X-Y+Z, 3 +X-Y-Z,
// 4 -X+Y+Z, 5 -X+Y-Z, 6 -X-Y-Z, 7 -X-Y+Z); -1 for the inside and the faces.
int RegionCorner(int code)
{
    switch (code) {
    case 5: case 17: case 20: case 21: return 0;
    case 33: case 36: case 37: return 1;
    case 9: case 25: return 2;
    case 41: return 3;
    case 6: case 22: return 4;
    case 34: case 38: return 5;
    case 40: case 42: return 6;
    case 10: case 18: case 24: case 26: return 7;
    default: return -1;
    }
}

} // namespace

int SphereVsBox(const tSphere* sphere, tOOBB* box, tColisionData* contact, int refresh)
{
    if (refresh)
        TransformBox(box);
    contact->m_fDepth = -1.0f;
    const tVect3* axes = &box->m_vAxisX;
    const tVect3& S = sphere->m_vCentre;
    const float r = sphere->m_fRadius;
    // The centre in the box frame, as World2Local gives it, without the call.
    const tVect3 d = VecDiff(S, box->m_vPosition);
    const tVect3 l(VecDot(d, axes[0]), VecDot(d, axes[1]), VecDot(d, axes[2]));
    const int code = PointRelBox(&l, box);
    const tVect3& h = box->m_vExtents;
    // Per axis of the region its side and how far outside the face the centre lies.
    int inRegion[3], count = 0;
    float sign[3] = { 0, 0, 0 }, gap[3] = { 0, 0, 0 };
    for (int i = 0; i < 3; ++i) {
        const int bits = (code >> (2 * i)) & 3;
        if (!bits)
            continue;
        sign[i] = bits == 1 ? 1.0f : -1.0f;
        gap[i] = sign[i] * l[i] - h[i];
        // A face, edge or corner region needs every gap of its axes below the radius.
        if (gap[i] >= r)
            return 0;
        inRegion[count++] = i;
    }
    tVect3 normal = g_vZero;  // from the box towards the sphere, until the end
    if (count == 0) {
        int best = 0;
        for (int i = 1; i < 3; ++i)
            if (h[i] - std::fabs(l[i]) < h[best] - std::fabs(l[best]))
                best = i;
        const float s = l[best] < 0.0f ? -1.0f : 1.0f;
        contact->m_fDepth = (h[best] - std::fabs(l[best])) + r;
        VecScaleTo(&normal, &axes[best], s);
        contact->m_vPoint = tVect3(S.x - r * normal.x, S.y - r * normal.y, S.z - r * normal.z);
    } else if (count == 1) {
        const int i = inRegion[0];
        if (gap[i] < r) {
            VecScaleTo(&normal, &axes[i], sign[i]);
            contact->m_fDepth = r - gap[i];
            tVect3 deepest = l;
            deepest[i] -= sign[i] * r;
            Local2World(&deepest, &box->m_vPosition, axes, &contact->m_vPoint);
        }
    } else {
        float gap2 = 0.0f;
        for (int n = 0; n < count; ++n)
            gap2 += gap[inRegion[n]] * gap[inRegion[n]];
        if (gap2 < r * r) {
            contact->m_fDepth = r - std::sqrt(gap2);
            const float weight = count == 2 ? 0.5f : 0.33333334f;
            for (int n = 0; n < count; ++n) {
                const int i = inRegion[n];
                normal.x += sign[i] * axes[i].x;
                normal.y += sign[i] * axes[i].y;
                normal.z += sign[i] * axes[i].z;
            }
            VecScale(&normal, weight);
            VecNormalize(&normal);
            // Offsets along the world axes paired with the box axes: exact for a box on the
            // world axes, near the edge or corner otherwise.
            const float f = (count == 2 ? 0.70710677f : 0.57735026f) * contact->m_fDepth;
            // Every edge and corner region names its corner; an outcode that named none
            // would read outside the box's eight.
            const int cornerIndex = RegionCorner(code);
            const tVect3& corner = box->m_avCorners[cornerIndex < 0 ? 0 : cornerIndex];
            tVect3 point = count == 2 ? S : corner;
            for (int n = 0; n < count; ++n) {
                const int i = inRegion[n];
                point[i] = corner[i] - sign[i] * f;
            }
            contact->m_vPoint = point;
        }
    }
    VectNegate(&contact->m_vNormal, &normal);
    return contact->m_fDepth > CONTACT_DEPTH;
}

int SphereVsCylinder(const tSphere* sphere, const tCylinder* cyl, tColisionData* contact)
{
    contact->m_fDepth = -1.0f;
    const tVect3& S = sphere->m_vCentre;
    const tVect3& m = cyl->m_vCentre;
    const float r = sphere->m_fRadius, R = cyl->m_fRadius;
    const float top = m.y + cyl->m_fHalfLength, bottom = m.y - cyl->m_fHalfLength;
    int cls = S.y > top ? 1 : (S.y < bottom ? 2 : 0);
    const float dx = S.x - m.x, dz = S.z - m.z, q = dx * dx + dz * dz, e = std::sqrt(q);
    if (q > R * R)
        cls += 4;
    tVect3 u(-dx, 0.0f, -dz);  // from the sphere's centre towards the axis
    VecNormalize(&u);
    const auto cap = [&](float sideY, float normalY, float depth) {
        contact->m_vPoint = tVect3(S.x, sideY, S.z);
        contact->m_vNormal = tVect3(0.0f, normalY, 0.0f);
        contact->m_fDepth = depth;
    };
    const auto rim = [&](float rimY, float gapY, float normalY) {
        const float w = e - R;
        if (!(gapY * gapY + w * w < r * r))
            return;
        const float depth = r - std::sqrt(gapY * gapY + w * w);
        // The rim normal mixes the centre's offset with the radius: not the exact direction.
        tVect3 n(-dx, normalY, -dz);
        VecNormalize(&n);
        const float kx = e != 0.0f ? dx / e : dx, kz = e != 0.0f ? dz / e : dz;
        contact->m_vPoint = tVect3(m.x + R * kx - depth * n.x, rimY - depth * n.y, m.z + R * kz - depth * n.z);
        contact->m_vNormal = n;
        contact->m_fDepth = depth;
    };
    switch (cls) {
    case 0: {
        const float dTop = (top - S.y) + r, dBottom = (S.y - bottom) + r, dSide = (R - e) + r;
        // The least, ties keeping the top, then the bottom.
        int way = 0;
        float least = dTop;
        if (dBottom < least) {
            way = 1;
            least = dBottom;
        }
        if (dSide < least)
            way = 2;
        if (way == 0) {
            cap(S.y - r, -1.0f, top - (S.y - r));
        } else if (way == 1) {
            cap(S.y + r, 1.0f, (S.y + r) - bottom);
        } else {
            contact->m_vNormal = u;
            contact->m_fDepth = dSide;
            contact->m_vPoint = tVect3(S.x + r * u.x, S.y + r * u.y, S.z + r * u.z);
        }
        break;
    }
    case 1:
        if (S.y - top < r)
            cap(S.y - r, -1.0f, r - (S.y - top));
        break;
    case 2:
        if (bottom - S.y < r)
            cap(S.y + r, 1.0f, r - (bottom - S.y));
        break;
    case 4:
        if (e < r + R) {
            const float depth = (r - e) + R;
            contact->m_vNormal = u;
            contact->m_fDepth = depth;
            contact->m_vPoint = tVect3(m.x - (R - depth) * u.x, S.y, m.z - (R - depth) * u.z);
        }
        break;
    case 5:
        rim(top, S.y - top, -R);
        break;
    case 6:
        rim(bottom, bottom - S.y, R);
        break;
    default:
        break;
    }
    return contact->m_fDepth > CONTACT_DEPTH;
}

int CylinderVsCylinder(const tCylinder* a, const tCylinder* b, tColisionData* contact)
{
    const tVect3 &mA = a->m_vCentre, &mB = b->m_vCentre;
    const float dy = std::fabs(mA.y - mB.y), Hs = a->m_fHalfLength + b->m_fHalfLength;
    if (dy > Hs)
        return 0;
    const float dx = mB.x - mA.x, dz = mB.z - mA.z, e = std::sqrt(dx * dx + dz * dz);
    const float Rs = a->m_fRadius + b->m_fRadius;
    if (e > Rs)
        return 0;
    const float v = Hs - dy;
    contact->m_fDepth = Rs - e;
    if (Rs - e < v && e > CONTACT_DEPTH) {
        tVect3 n(dx, 0.0f, dz);
        VecNormalize(&n);
        contact->m_vNormal = n;
        contact->m_vPoint = tVect3(mB.x - b->m_fRadius * n.x, (mA.y + mB.y) * 0.5f, mB.z - b->m_fRadius * n.z);
    } else {
        // A cap, midway between the centres: B's bottom when A lies below, else B's top.
        const bool below = mA.y < mB.y;
        contact->m_vNormal = tVect3(0.0f, below ? 1.0f : -1.0f, 0.0f);
        contact->m_vPoint = tVect3(mB.x - 0.5f * dx, below ? mB.y - b->m_fHalfLength : mB.y + b->m_fHalfLength,
                                   mB.z - 0.5f * dz);
        contact->m_fDepth = v;
    }
    return contact->m_fDepth > CONTACT_DEPTH;
}
