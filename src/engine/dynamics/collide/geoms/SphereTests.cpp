// The sphere's and the cylinder's pair tests: every one comes down to spheres
// meeting, about the nearest points of a centre, a segment or a box.

#include "engine/dynamics/collide/geoms/SphereTests.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/dynamics/collide/geoms/CollGeom.h"
#include "engine/dynamics/joints/JointRows.h"
#include "engine/dynamics/joints/PhysContactGeom.h"

using physjoint::Dot;

namespace {

// The parameter t is a distance when a is of unit length, and may be negative.
void Along(const float* p, const float* a, float t, float* out)
{
    for (int k = 0; k < 3; k++)
        out[k] = p[k] + a[k] * t;
}

void WriteContact(tPhysContactGeom* c, const float* pos, const float* normal, float depth)
{
    for (int k = 0; k < 3; k++) {
        c->m_vPos[k] = pos[k];
        c->m_vNormal[k] = normal[k];
    }
    c->m_fDepth = depth;
}

void Negate(tPhysContactGeom* c)
{
    for (float& f : c->m_vNormal)
        f = -f;
}

// The unit direction of v by its largest component; (1, 0, 0) for the zero vector.
void NormalizeByLargest(const float* v, float* out)
{
    // Dividing by the largest component first keeps the squares from overflowing or vanishing for
    // very long or very short vectors. For (0, -3, 4) the ratios are 0 and -0.75, f is 0.8 and the
    // result is (0, -0.6, 0.8).
    const float m[3] = { std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2]) };
    int big = 0;
    if (m[1] > m[0])
        big = 1;
    if (m[2] > std::max(m[0], m[1]))
        big = 2;
    if (m[big] <= 0.0f) {
        out[0] = 1.0f, out[1] = out[2] = 0.0f;
        return;
    }
    const int i = (big + 1) % 3, j = (big + 2) % 3;
    const float u = v[i] / m[big], w = v[j] / m[big];
    const float f = 1.0f / std::sqrt(1.0f + u * u + w * w);
    out[i] = u * f;
    out[j] = w * f;
    out[big] = v[big] < 0.0f ? -f : f;
}

// A cylinder reduced to what the tests need: centre p, world axis a, half the segment's length h
// and radius r. The segment runs from p - h a to p + h a. The cast is unchecked, so the geometry
// passed in must be a cylinder.
struct tCylinder
{
    float p[3];
    float a[3];
    float h;
    float r;

    explicit tCylinder(cCollGeom* geom)
    {
        auto* cyl = static_cast<cCollCylinder*>(geom);
        std::memcpy(p, cyl->m_pPos, sizeof(p));
        cyl->GetAxis(a);
        h = 0.5f * cyl->m_fLength;
        r = cyl->m_fRadius;
    }
};

// The sphere pair at x along cylinder 1 and t + x along cylinder 2.
int32_t ParallelContact(const tCylinder& c1, const tCylinder& c2, const float* a2, float t, float x,
                        tPhysContactGeom* out)
{
    float q1[3], q2[3];
    Along(c1.p, c1.a, x, q1);
    Along(c2.p, a2, t + x, q2);
    return TestSphereVsSphere(q1, c1.r, q2, c2.r, out);
}

int32_t ParallelCylinders(const tCylinder& c1, const tCylinder& c2, float k, tPhysContactGeom* contact,
                          int32_t stride, int32_t capacity, uint32_t* count)
{
    // The second axis is flipped when it opposes the first, so that one parameter x can run along
    // both cylinders in the same sense.
    float a2[3] = { c2.a[0], c2.a[1], c2.a[2] };
    if (k < 0.0f)
        for (float& f : a2)
            f = -f;
    const float w[3] = { c1.p[0] - c2.p[0], c1.p[1] - c2.p[1], c1.p[2] - c2.p[2] };
    const float t = Dot(c1.a, w);
    // The range of x that lies on both segments. With half lengths 2 and 3 and t = 4, x runs from
    // -2 to -1, which is 2 to 3 along the second cylinder.
    const float lo = std::max(-c2.h - t, -c1.h);
    const float hi = std::min(c2.h - t, c1.h);
    if (hi < lo)
        return 0;
    // Two contacts, one at each end of the shared range, hold a resting cylinder better than one.
    // The axes may be slightly out of parallel, so one end can touch while the other misses; the
    // count is then still unset and the middle contact below overwrites the first record.
    if (capacity >= 2 && hi > lo) {
        if (ParallelContact(c1, c2, a2, t, lo, contact)
            && ParallelContact(c1, c2, a2, t, hi, ContactAt(contact, stride, 1))) {
            SetContactCount(count, 2);
            return 1;
        }
    }
    if (!ParallelContact(c1, c2, a2, t, 0.5f * (lo + hi), contact))
        return 0;
    SetContactCount(count, 1);
    return 1;
}

// One cylinder held at the end s, the other's point nearest to that end; true when
// it lies on the other's segment, else the other is held at the end it passed.
bool SlideAlong(const tCylinder& held, int s, const tCylinder& other, float* onHeld, float* onOther, int* otherEnd)
{
    // The other's point is the foot of the perpendicular from the held end. On false, onOther lies
    // off the segment and must not be used; the caller's next pass recomputes it.
    Along(held.p, held.a, float(s) * held.h, onHeld);
    const float w[3] = { onHeld[0] - other.p[0], onHeld[1] - other.p[1], onHeld[2] - other.p[2] };
    const float t = Dot(other.a, w);
    Along(other.p, other.a, t, onOther);
    if (t >= -other.h && t <= other.h)
        return true;
    *otherEnd = t < -other.h ? -1 : 1;
    return false;
}

} // namespace

int32_t TestSphereVsSphere(const float* p1, float r1, const float* p2, float r2, tPhysContactGeom* contact)
{
    const float v[3] = { p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2] };
    const float d = std::sqrt(Dot(v, v));
    // Spheres that just touch count as a hit of depth zero.
    if (d > r1 + r2)
        return 0;
    // Coincident centres give no direction, so the x axis stands in and the division below is
    // avoided.
    if (d <= 0.0f) {
        const float x[3] = { 1.0f, 0.0f, 0.0f };
        WriteContact(contact, p1, x, r1 + r2);
        return 1;
    }
    const float n[3] = { v[0] / d, v[1] / d, v[2] / d };
    float pos[3];
    // Halfway between the two surfaces along the line of centres. With radii 2 and 1 and centres
    // at x = 2.5 and x = 0, the surfaces lie at 0.5 and 1, the contact at 0.75 and the depth is
    // 0.5.
    Along(p1, n, 0.5f * (r2 - r1 - d), pos);
    WriteContact(contact, pos, n, r1 + r2 - d);
    return 1;
}

void ClosestLineBoxPoints(const float* q1, const float* q2, const float* boxPos, const float* R,
                          const float* sides, float* onSegment, float* onBox)
{
    // Finds the parameter t in 0 to 1 at which the segment comes nearest to the box. The squared
    // distance is convex in t and its slope is linear between the places where the segment enters
    // or leaves one of the box's slabs, so the search walks those places until the slope stops
    // being negative.
    const float d[3] = { q1[0] - boxPos[0], q1[1] - boxPos[1], q1[2] - boxPos[2] };
    const float v[3] = { q2[0] - q1[0], q2[1] - q1[1], q2[2] - q1[2] };
    float s[3], vb[3], sign[3], h[3], v2[3], anchor[3];
    int region[3];
    for (int i = 0; i < 3; i++) {
        s[i] = R[i] * d[0] + R[4 + i] * d[1] + R[8 + i] * d[2];
        vb[i] = R[i] * v[0] + R[4 + i] * v[1] + R[8 + i] * v[2];
        sign[i] = 1.0f;
        // Mirroring an axis makes the segment run upward on it, so its region can only go from -1
        // (below the slab) through 0 (within) to 1 (above). The sign is kept to undo this at the
        // end.
        if (vb[i] < 0.0f) {
            s[i] = -s[i];
            vb[i] = -vb[i];
            sign[i] = -1.0f;
        }
        h[i] = 0.5f * sides[i];
        v2[i] = vb[i] * vb[i];
        // No motion along this axis: it adds nothing to the slope, and an anchor of 2 lies beyond
        // the segment, so it is never picked as the next stop.
        if (vb[i] <= 0.0f) {
            region[i] = 0;
            anchor[i] = 2.0f;
        } else if (s[i] < -h[i]) {
            region[i] = -1;
            anchor[i] = (-h[i] - s[i]) / vb[i];
        } else {
            region[i] = s[i] > h[i] ? 1 : 0;
            anchor[i] = (h[i] - s[i]) / vb[i];
        }
    }
    // Half the slope of the squared distance at t = 0. If it is not negative, the segment starts
    // at its nearest point and t stays 0.
    float dd = 0.0f;
    for (int i = 0; i < 3; i++)
        if (region[i] != 0)
            dd -= v2[i] * anchor[i];
    float t = 0.0f;
    if (dd < 0.0f) {
        bool found = false;
        while (t < 1.0f) {
            float nt = 1.0f;
            for (float a : anchor)
                if (a > t && a < nt)
                    nt = a;
            float ndd = 0.0f;
            for (int i = 0; i < 3; i++)
                if (region[i] != 0)
                    ndd += v2[i] * (nt - anchor[i]);
            // The slope changes sign within this piece, so its zero follows by linear
            // interpolation; dd is negative and ndd is not, so the divisor is positive. On one
            // axis with h = 1, s = -3 and vb = 4, the anchor is 0.5, dd is -8, ndd is 0 and t
            // becomes 0.5, where the segment enters the box.
            if (ndd >= 0.0f) {
                t -= dd * (nt - t) / (ndd - dd);
                found = true;
                break;
            }
            for (int i = 0; i < 3; i++) {
                // Exact comparison works because nt was copied from an anchor. After this step the
                // anchor is the exit from the slab, which serves both regions 0 and 1.
                if (anchor[i] == nt) {
                    region[i]++;
                    anchor[i] = (h[i] - s[i]) / vb[i];
                }
            }
            t = nt;
            dd = ndd;
        }
        // The segment is still approaching at its far end, so that end is the nearest.
        if (!found)
            t = 1.0f;
    }
    Along(q1, v, t, onSegment);
    float local[3];
    for (int i = 0; i < 3; i++)
        local[i] = std::clamp((s[i] + t * vb[i]) * sign[i], -h[i], h[i]);
    for (int k = 0; k < 3; k++)
        onBox[k] = boxPos[k] + R[k * 4] * local[0] + R[k * 4 + 1] * local[1] + R[k * 4 + 2] * local[2];
}

int32_t cCollSphere::TestSpherePlane(cCollGeom* sphere, cCollGeom* plane, tPhysContactGeom* contact, int32_t,
                                     uint32_t* count)
{
    const auto* sph = static_cast<cCollSphere*>(sphere);
    const float* n = static_cast<cCollPlane*>(plane)->m_Plane;
    const float* p = sph->m_pPos;
    const float r = sph->m_fRadius;
    // The gap between the sphere's lowest point along the normal and the plane. With the centre
    // 0.75 above and radius 1 it is -0.25, giving a depth of 0.25 and a contact 0.25 behind the
    // plane, on the sphere itself.
    const float s = Dot(n, p) + n[3] - r;
    if (s > 0.0f)
        return 0;
    float pos[3];
    Along(p, n, -r, pos);
    WriteContact(contact, pos, n, -s);
    SetContactCount(count, 1);
    return 1;
}

int32_t cCollSphere::TestSphereSphere(cCollGeom* first, cCollGeom* second, tPhysContactGeom* contact, int32_t,
                                      uint32_t* count)
{
    const auto* s1 = static_cast<cCollSphere*>(first);
    const auto* s2 = static_cast<cCollSphere*>(second);
    // The count reads 1 even on a miss, so callers must go by the return value.
    SetContactCount(count, 1);
    return TestSphereVsSphere(s1->m_pPos, s1->m_fRadius, s2->m_pPos, s2->m_fRadius, contact);
}

int32_t cCollSphere::TestSphereBox(cCollGeom* sphere, cCollGeom* box, tPhysContactGeom* contact, int32_t,
                                   uint32_t* count)
{
    const auto* sph = static_cast<cCollSphere*>(sphere);
    const auto* b = static_cast<cCollBox*>(box);
    const float* p = sph->m_pPos;
    const float* pb = b->m_pPos;
    const float r = sph->m_fRadius;
    const float d[3] = { p[0] - pb[0], p[1] - pb[1], p[2] - pb[2] };
    float t[3];
    bool outside = false;
    for (int i = 0; i < 3; i++) {
        const float l = 0.5f * b->m_vSides[i];
        const float along = b->Axis(i, 0) * d[0] + b->Axis(i, 1) * d[1] + b->Axis(i, 2) * d[2];
        // Clamping returns a coordinate within the sides unchanged, so any difference means that
        // the centre lies outside the box.
        t[i] = std::clamp(along, -l, l);
        outside |= t[i] != along;
    }
    if (!outside) {
        // With the centre inside there is no nearest surface point to take a normal from, so the
        // axis with the largest offset is used, the lowest one on a tie. For a side of 4, an
        // offset of 1.5 and radius 1 the depth is 2 - 1.5 + 1 = 1.5, the way out through that
        // face.
        int axis = 0;
        for (int i = 1; i < 3; i++)
            if (std::fabs(t[i]) > std::fabs(t[axis]))
                axis = i;
        const float sigma = t[axis] > 0.0f ? 1.0f : -1.0f;
        const float n[3] = { -sigma * b->Axis(axis, 0), -sigma * b->Axis(axis, 1), -sigma * b->Axis(axis, 2) };
        WriteContact(contact, p, n, 0.5f * b->m_vSides[axis] - std::fabs(t[axis]) + r);
        SetContactCount(count, 1);
        return 1;
    }
    float q[3], v[3];
    for (int k = 0; k < 3; k++) {
        q[k] = b->Axis(0, k) * t[0] + b->Axis(1, k) * t[1] + b->Axis(2, k) * t[2];
        v[k] = d[k] - q[k];
    }
    const float depth = r - std::sqrt(Dot(v, v));
    if (depth < 0.0f)
        return 0;
    const float away[3] = { -v[0], -v[1], -v[2] };
    float n[3], pos[3];
    // A centre barely outside leaves a very short vector here; scaling by its largest component
    // keeps the direction usable.
    NormalizeByLargest(away, n);
    for (int k = 0; k < 3; k++)
        pos[k] = pb[k] + q[k];
    WriteContact(contact, pos, n, depth);
    SetContactCount(count, 1);
    return 1;
}

int32_t cCollCylinder::TestCylPlane(cCollGeom* cylinder, cCollGeom* plane, tPhysContactGeom* contact,
                                    int32_t stride, uint32_t* count)
{
    const tCylinder c(cylinder);
    const float* n = static_cast<cCollPlane*>(plane)->m_Plane;
    // Read before the count is overwritten with 1 below.
    const int32_t capacity = ContactCapacity(*count);
    // Chooses the end that lies farther down against the normal, which is the deeper one.
    const float sigma = Dot(c.a, n) > 0.0f ? -1.0f : 1.0f;
    float e[3], pos[3];
    Along(c.p, c.a, c.h * sigma, e);
    const float depth = c.r - n[3] - Dot(n, e);
    // Beyond 2r the sphere at this end is wholly behind the plane and no contact is made; the
    // count is left untouched then.
    if (depth < 0.0f || depth > 2.0f * c.r)
        return 0;
    Along(e, n, -c.r, pos);
    WriteContact(contact, pos, n, depth);
    SetContactCount(count, 1);
    if (capacity < 2)
        return 1;
    // The shallower end adds a second contact, so a cylinder lying along the plane is held at both
    // ends.
    Along(c.p, c.a, -c.h * sigma, e);
    const float other = c.r - n[3] - Dot(n, e);
    if (other >= 0.0f && other < 2.0f * c.r) {
        Along(e, n, -c.r, pos);
        WriteContact(ContactAt(contact, stride, 1), pos, n, other);
        SetContactCount(count, 2);
    }
    return 1;
}

int32_t cCollCylinder::TestCylSph(cCollGeom* cylinder, cCollGeom* sphere, tPhysContactGeom* contact, int32_t,
                                  uint32_t* count)
{
    const tCylinder c(cylinder);
    const auto* sph = static_cast<cCollSphere*>(sphere);
    const float* s = sph->m_pPos;
    const float w[3] = { s[0] - c.p[0], s[1] - c.p[1], s[2] - c.p[2] };
    float q[3];
    // The segment's point nearest to the sphere's centre, taken as a sphere of the cylinder's
    // radius. With h = 2 a projection of 5 is clamped to 2, the end. Passing the sphere first
    // makes the normal point toward it.
    Along(c.p, c.a, std::clamp(Dot(c.a, w), -c.h, c.h), q);
    SetContactCount(count, 1);
    return TestSphereVsSphere(s, sph->m_fRadius, q, c.r, contact);
}

int32_t cCollCylinder::TestCylBox(cCollGeom* cylinder, cCollGeom* box, tPhysContactGeom* contact, int32_t,
                                  uint32_t* count)
{
    const tCylinder c(cylinder);
    const auto* b = static_cast<cCollBox*>(box);
    float q1[3], q2[3], ps[3], pb[3];
    Along(c.p, c.a, c.h, q1);
    Along(c.p, c.a, -c.h, q2);
    SetContactCount(count, 1);
    ClosestLineBoxPoints(q1, q2, b->m_pPos, b->m_pRot, b->m_vSides, ps, pb);
    // The box's nearest point acts as a sphere of zero radius, so the depth never exceeds the
    // cylinder's radius. The normal comes out toward the cylinder and is then turned around.
    if (!TestSphereVsSphere(ps, c.r, pb, 0.0f, contact))
        return 0;
    Negate(contact);
    return 1;
}

int32_t cCollCylinder::TestCylCyl(cCollGeom* first, cCollGeom* second, tPhysContactGeom* contact, int32_t stride,
                                  uint32_t* count)
{
    const tCylinder c1(first), c2(second);
    const int32_t capacity = ContactCapacity(*count);
    SetContactCount(count, 0);
    // State of each segment's point: 0 while it is free to slide, -1 or 1 while held at that end.
    // Each pass places the points for the current state, then holds or frees an end or finishes.
    int s1 = 0, s2 = 0;
    float p1[3], p2[3];
    for (int pass = 0; pass <= 8; pass++) {
        bool final = false;
        if (s1 == 0 && s2 == 0) {
            const float k = Dot(c1.a, c2.a);
            const float den = 1.0f - k * k;
            // den is the squared sine of the angle between the axes; below this the divisions
            // would blow up, and nearly parallel axes deserve two contacts anyway.
            if (den < 0.0001f)
                return ParallelCylinders(c1, c2, k, contact, stride, capacity, count);
            const float w[3] = { c1.p[0] - c2.p[0], c1.p[1] - c2.p[1], c1.p[2] - c2.p[2] };
            const float wa1 = Dot(w, c1.a), wa2 = Dot(w, c2.a);
            // Nearest points of the two endless lines. For axes x and y, centres (0, 0, 1) and (3,
            // 0, 0), t1 is 3 and t2 is 0; with a half length of 2 the first is then held at its
            // end 1.
            const float t1 = (k * wa2 - wa1) / den;
            const float t2 = (wa2 - k * wa1) / den;
            Along(c1.p, c1.a, t1, p1);
            Along(c2.p, c2.a, t2, p2);
            if (t1 < -c1.h || t1 > c1.h)
                s1 = t1 < -c1.h ? -1 : 1;
            else if (t2 < -c2.h || t2 > c2.h)
                s2 = t2 < -c2.h ? -1 : 1;
            else
                final = true;
        } else if (s2 == 0) {
            final = SlideAlong(c1, s1, c2, p1, p2, &s2);
        } else if (s1 == 0) {
            final = SlideAlong(c2, s2, c1, p2, p1, &s1);
        } else {
            Along(c1.p, c1.a, float(s1) * c1.h, p1);
            Along(c2.p, c2.a, float(s2) * c2.h, p2);
            final = true;
        }
        if (!final)
            continue;
        const float g[3] = { p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2] };
        // Signs tell whether moving a point along its axis would lengthen the gap. If the gap
        // grows toward the held end, sliding back inward shortens it, so that end is freed and
        // another pass runs.
        const float g1 = Dot(g, c1.a), g2 = -Dot(g, c2.a);
        if (s1 != 0 && g1 * float(s1) > 0.0f) {
            s1 = 0;
            continue;
        }
        if (s2 != 0 && g2 * float(s2) > 0.0f) {
            s2 = 0;
            continue;
        }
        if (!TestSphereVsSphere(p1, c1.r, p2, c2.r, contact))
            return 0;
        SetContactCount(count, 1);
        return 1;
    }
    // The limit on passes stops a state that keeps holding and freeing ends; the count is still
    // zero here.
    return 0;
}
