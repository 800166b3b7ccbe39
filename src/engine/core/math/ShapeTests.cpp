#include "engine/core/math/ShapeTests.h"

#include <cmath>

namespace {

constexpr float PARALLEL = 0.001f;

tVect3 Along(const tVect3& o, const tVect3& dir, float t)
{
    return tVect3(o.x + t * dir.x, o.y + t * dir.y, o.z + t * dir.z);
}

float HorizontalDistSq(const tVect3& p, const tVect3& m)
{
    const float dx = p.x - m.x, dz = p.z - m.z;
    return dx * dx + dz * dz;
}

// What a cylinder test needs of the ray: the points at the two cap heights and where the
// ray's horizontal line meets the circle of the side. A side point's height comes from its
// parameter along the horizontal direction, so a ray without an x component keeps it.
struct tCylinderRay
{
    const tVect3& o;
    const tVect3& dir;
    const tVect3& m;
    float r, h;

    float tTop() const { return (m.y + h - o.y) / dir.y; }
    float tBottom() const { return (m.y - h - o.y) / dir.y; }
    bool InDisc(const tVect3& p) const { return HorizontalDistSq(p, m) < r * r; }

    // The two side points, nearer one first along the horizontal line; false when the line
    // misses the circle or has no horizontal direction.
    bool SidePoints(const tVect3& top, const tVect3& bottom, tVect3 side[2]) const
    {
        float ux = bottom.x - top.x, uz = bottom.z - top.z;
        const float length = std::sqrt(ux * ux + uz * uz);
        const float dh = dir.x * dir.x + dir.z * dir.z;
        if (length == 0.0f || dh == 0.0f)
            return false;
        ux /= length;
        uz /= length;
        const float along = (m.x - top.x) * ux + (m.z - top.z) * uz;
        const tVect3 f(top.x + along * ux, 0.0f, top.z + along * uz);
        const float e2 = HorizontalDistSq(f, m);
        if (!(e2 < r * r))
            return false;
        const float chord = std::sqrt(r * r - e2);
        for (int i = 0; i < 2; ++i) {
            const float s = i == 0 ? -chord : chord;
            const float x = f.x + s * ux, z = f.z + s * uz;
            const float t = ((x - o.x) * dir.x + (z - o.z) * dir.z) / dh;
            side[i] = tVect3(x, o.y + t * dir.y, z);
        }
        return true;
    }

    // A nearly level ray: the parameter of its closest horizontal approach to the axis.
    float tLevel() const { return (m.x - o.x) * dir.x + (m.z - o.z) * dir.z; }
};

} // namespace

int PointInCylinder(const tVect3* point, const tCylinder* cyl)
{
    const float r = cyl->m_fRadius;
    return std::fabs(point->y - cyl->m_vCentre.y) <= cyl->m_fHalfLength &&
           HorizontalDistSq(*point, cyl->m_vCentre) <= r * r;
}

int PlaneVsSegment(const tPlane* plane, const tSegment* seg, tVect3* out)
{
    tVect3 u;
    VecSub(&u, &seg->m_vEnd, &seg->m_vStart);
    const float length = VecLength(&u);
    if (length != 0.0f)
        VecScale(&u, 1.0f / length);
    const float s = VecDot(&plane->normal, &u);
    if (-PARALLEL < s && s < PARALLEL)
        return 0;
    const float t = (plane->dist - VecDot(&plane->normal, &seg->m_vStart)) / s;
    if (t < 0.0f)
        return 0;
    *out = Along(seg->m_vStart, u, t);
    return t <= length;
}

int PlaneVsRay(const tPlane* plane, const tRay* ray, tVect3* out)
{
    const float s = VecDot(&plane->normal, &ray->m_vDir);
    if (-PARALLEL < s && s < PARALLEL)
        return 0;
    const float t = (plane->dist - VecDot(&plane->normal, &ray->m_vOrigin)) / s;
    *out = Along(ray->m_vOrigin, ray->m_vDir, t);
    return 1;
}

namespace {

// The foot q of the sphere's centre on the line, and its squared distance from the centre.
float SphereGap(const tRay* ray, const tSphere* sphere, tVect3* q)
{
    tVect3 d;
    VecSub(&d, &sphere->m_vCentre, &ray->m_vOrigin);
    *q = Along(ray->m_vOrigin, ray->m_vDir, VecDot(&d, &ray->m_vDir));
    tVect3 e;
    VecSub(&e, q, &sphere->m_vCentre);
    return VecLengthSq(&e);
}

} // namespace

int RayInSphere(const tRay* ray, const tSphere* sphere)
{
    tVect3 q;
    return SphereGap(ray, sphere, &q) < sphere->m_fRadius * sphere->m_fRadius;
}

int RayInSphere(const tRay* ray, const tSphere* sphere, tVect3* out)
{
    tVect3 q;
    const float e2 = SphereGap(ray, sphere, &q);
    const float r2 = sphere->m_fRadius * sphere->m_fRadius;
    if (e2 > r2)
        return 0;
    *out = Along(q, ray->m_vDir, -std::sqrt(r2 - e2));
    return 1;
}

int RayInCylinder(const tRay* ray, const tCylinder* cyl)
{
    const tCylinderRay c{ ray->m_vOrigin, ray->m_vDir, cyl->m_vCentre, cyl->m_fRadius, cyl->m_fHalfLength };
    if (std::fabs(c.dir.y) < PARALLEL) {
        const float t = c.tLevel();
        // Within the height on both sides: a level line under the bottom misses.
        return c.InDisc(Along(c.o, c.dir, t)) && std::fabs(c.o.y + t * c.dir.y - c.m.y) < c.h;
    }
    const tVect3 top = Along(c.o, c.dir, c.tTop()), bottom = Along(c.o, c.dir, c.tBottom());
    if (c.InDisc(top) || c.InDisc(bottom))
        return 1;
    tVect3 side[2];
    if (!c.SidePoints(top, bottom, side))
        return 0;
    return std::fabs(side[0].y - c.m.y) < c.h || std::fabs(side[1].y - c.m.y) < c.h;
}

int RayInCylinder(const tRay* ray, const tCylinder* cyl, tVect3* out)
{
    const tCylinderRay c{ ray->m_vOrigin, ray->m_vDir, cyl->m_vCentre, cyl->m_fRadius, cyl->m_fHalfLength };
    if (std::fabs(c.dir.y) < PARALLEL) {
        const float t = c.tLevel();
        const tVect3 f = Along(c.o, c.dir, t);
        const float e2 = HorizontalDistSq(f, c.m);
        if (!(e2 < c.r * c.r) || !(std::fabs(c.o.y + t * c.dir.y - c.m.y) < c.h))
            return 0;
        const float back = std::sqrt(c.r * c.r - e2);
        *out = tVect3(f.x - back * c.dir.x, c.o.y, f.z - back * c.dir.z);
        return 1;
    }
    const float tTop = c.tTop(), tBottom = c.tBottom();
    const tVect3 top = Along(c.o, c.dir, tTop), bottom = Along(c.o, c.dir, tBottom);
    bool taken = false;
    float best = 0.0f;
    const auto offer = [&](const tVect3& p, float t) {
        if (taken && !(best > std::fabs(t)))
            return;
        taken = true;
        best = std::fabs(t);
        *out = p;
    };
    if (c.InDisc(top))
        offer(top, tTop);
    if (c.InDisc(bottom))
        offer(bottom, tBottom);
    tVect3 side[2];
    if (c.SidePoints(top, bottom, side))
        for (const tVect3& p : side)
            if (std::fabs(p.y - c.m.y) < c.h) {
                tVect3 d;
                VecSub(&d, &p, &c.o);
                offer(p, VecDot(&d, &c.dir));
            }
    return taken;
}
