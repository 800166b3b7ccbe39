// The debug shapes of the immediate drawing: points, rays, boxes, cylinders,
// circles, cones, spheres, planes and darts, made of its lines and triangles.

#include <cmath>

#include "engine/core/math/Matrix.h"
#include "engine/render/front/Render.h"

namespace {

constexpr float PI2 = 6.2831853f;
// A cube corner at this distance along each axis lies exactly 1 from the centre, which puts all
// eight corners on the unit sphere.
constexpr float INV_SQRT3 = 0.5773503f;
constexpr int CIRCLE_SEGMENTS = 16;
constexpr int CONE_SIDE_LINES = 8;
// Each level halves a triangle, so the 12 starting faces become 12 * 8 = 96 triangles. One more
// level doubles that.
constexpr int SPHERE_DEPTH = 3;

tVect3 Sum(const tVect3& a, const tVect3& b, float s)
{
    return tVect3(a.x + b.x * s, a.y + b.y * s, a.z + b.z * s);
}

// Signs of the three scaled axes at the box corners c0 to c7.
constexpr float s_aCornerSigns[8][3] = {
    { 1, 1, 1 }, { 1, 1, -1 }, { 1, -1, -1 }, { 1, -1, 1 }, { -1, 1, 1 }, { -1, 1, -1 }, { -1, -1, -1 }, { -1, -1, 1 },
};
constexpr int s_aBoxFaces[12][3] = {
    { 0, 1, 2 }, { 0, 2, 3 }, { 4, 5, 6 }, { 4, 6, 7 }, { 0, 4, 7 }, { 0, 7, 3 },
    { 1, 5, 6 }, { 1, 6, 2 }, { 0, 4, 5 }, { 0, 5, 1 }, { 3, 7, 6 }, { 3, 6, 2 },
};
// Three edges leave each of the corners 0, 5, 2 and 7. No two of these are neighbours, so the
// twelve edges come up once each.
constexpr int s_aBoxEdges[12][2] = {
    { 0, 1 }, { 0, 3 }, { 0, 4 }, { 5, 1 }, { 5, 6 }, { 5, 4 }, { 2, 1 }, { 2, 3 }, { 2, 6 }, { 7, 6 }, { 7, 3 }, { 7, 4 },
};
// The first and last corner of each entry span a face diagonal, the edge that DrawSR halves first.
// Both halves of a face then split at the same midpoint; another order would leave them not
// meeting.
constexpr int s_aSphereFaces[12][3] = {
    { 1, 5, 6 }, { 6, 2, 1 }, { 0, 4, 5 }, { 5, 1, 0 }, { 0, 1, 2 }, { 2, 3, 0 },
    { 7, 4, 0 }, { 0, 3, 7 }, { 7, 3, 2 }, { 2, 6, 7 }, { 5, 4, 7 }, { 7, 6, 5 },
};

// The corners c0 to c7 of a box around the centre with the three scaled axes.
void BoxCorners(const tVect3& centre, const tVect3& a1, const tVect3& a2, const tVect3& a3, tVect3* corners)
{
    for (int i = 0; i < 8; ++i)
        corners[i] = Sum(Sum(Sum(centre, a1, s_aCornerSigns[i][0]), a2, s_aCornerSigns[i][1]), a3,
                         s_aCornerSigns[i][2]);
}

// Two axes of the plane perpendicular to the normal; X and Y for a zero normal.
void PlaneAxes(tVect3 n, tVect3* e1, tVect3* e2)
{
    VecNormalize(&n);
    const float lxz = std::sqrt(n.x * n.x + n.z * n.z);
    const float l = std::sqrt(lxz * lxz + n.y * n.y);
    if (l == 0.0f) {
        *e1 = g_vAxisX;
        *e2 = g_vAxisY;
        return;
    }
    // Sine and cosine of the normal's heading and pitch. A vertical normal has no heading and
    // takes 0 and 1, which avoids a division by zero: (0, 1, 0) gives e1 = (1, 0, 0) and e2 = (0,
    // 0, -1).
    const float sy = lxz != 0.0f ? n.x / lxz : 0.0f;
    const float cy = lxz != 0.0f ? n.z / lxz : 1.0f;
    const float sp = -n.y / l, cp = lxz / l;
    *e1 = tVect3(cy, 0.0f, -sy);
    *e2 = tVect3(sp * sy, cp, sp * cy);
}

// Angle 0 lies on e2 and the angle grows towards e1.
tVect3 OnCircle(const tVect3& centre, const tVect3& e1, const tVect3& e2, float radius, float angle)
{
    return Sum(Sum(centre, e1, radius * std::sin(angle)), e2, radius * std::cos(angle));
}

// The midpoint of a and b pushed out onto the sphere.
tVect3 SphereMidpoint(const tVect3& centre, const tVect3& a, const tVect3& b, float radius)
{
    const tVect3 m((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    tVect3 d;
    VecSub(&d, &m, &centre);
    const float length = VecLength(&d);
    // Scales the offset from the centre to the radius: on a unit sphere the middle of (1, 0, 0)
    // and (0, 1, 0) is 0.707 away and moves to (0.707, 0.707, 0). Opposite points meet in the
    // centre, which has no direction, and it is returned as it is.
    return length != 0.0f ? Sum(centre, d, radius / length) : m;
}

} // namespace

// A cross of three lines along the world axes, each two units long at whatever distance from the
// camera.
void cRender::DrawPoint(const tVect3* point, uint32_t colour)
{
    const cRenderLock lock;
    for (const tVect3* axis : { &g_vAxisX, &g_vAxisY, &g_vAxisZ }) {
        const tVect3 a = Sum(*point, *axis, -1.0f), b = Sum(*point, *axis, 1.0f);
        DrawLine3D(&a, &b, colour);
    }
}

void cRender::DrawRay(const tRay* ray, uint32_t colour, float length)
{
    if (!g_pRender)
        return;
    // The line runs as far behind the origin as ahead of it, and length counts in multiples of
    // m_vDir, not in units, unless that vector has length 1.
    const tVect3 a = Sum(ray->m_vOrigin, ray->m_vDir, length), b = Sum(ray->m_vOrigin, ray->m_vDir, -length);
    g_pRender->DrawLine3D(&a, &b, colour);
}

void cRender::DrawSeg(const tSegment* segment, uint32_t colour)
{
    if (g_pRender)
        g_pRender->DrawLine3D(&segment->m_vStart, &segment->m_vEnd, colour);
}

void cRender::DrawBox(const tOOBB* box, uint32_t colour)
{
    tVect3 a1, a2, a3, c[8];
    // The extents are half sizes: a corner lies one full extent from the centre along each axis.
    VecScaleTo(&a1, &box->m_vAxisX, box->m_vExtents.x);
    VecScaleTo(&a2, &box->m_vAxisY, box->m_vExtents.y);
    VecScaleTo(&a3, &box->m_vAxisZ, box->m_vExtents.z);
    BoxCorners(box->m_vPosition, a1, a2, a3, c);
    const uint32_t fill = FillColour(colour);
    const cRenderLock lock;
    for (const auto& f : s_aBoxFaces)
        DrawTriangle3D(&c[f[0]], &c[f[1]], &c[f[2]], fill);
    for (const auto& e : s_aBoxEdges)
        DrawLine3D(&c[e[0]], &c[e[1]], colour);
}

void cRender::DrawBox(const tAABB* box, uint32_t colour)
{
    // Corner k takes the maximum x with bit 0, y with bit 1, z with bit 2; an edge joins two
    // corners one bit apart.
    tVect3 c[8];
    for (int k = 0; k < 8; ++k)
        c[k] = tVect3((k & 1) ? box->max.x : box->min.x, (k & 2) ? box->max.y : box->min.y,
                      (k & 4) ? box->max.z : box->min.z);
    const cRenderLock lock;
    // An edge is drawn from the corner whose bit is clear, so each of the twelve is drawn once:
    // corner 1 gives the edges to 3 and 5, and corner 7 gives none.
    for (int k = 0; k < 8; ++k)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(k & bit))
                DrawLine3D(&c[k], &c[k | bit], colour);
}

// The axis of the cylinder is the world's y.
void cRender::DrawCylinder(const tCylinder* cylinder, int sides, uint32_t colour)
{
    if (sides <= 0)
        return;
    const tVect3& p = cylinder->m_vCentre;
    const float r = cylinder->m_fRadius, h = cylinder->m_fHalfLength;
    // A point on the rim, dy above the centre. Step k = sides comes round to step 0, so the last
    // side closes the shape.
    const auto rim = [&](int k, float dy) {
        const float a = float(k) * PI2 / float(sides);
        return tVect3(p.x + r * std::cos(a), p.y + dy, p.z + r * std::sin(a));
    };
    const tVect3 bottomCentre(p.x, p.y - h, p.z), topCentre(p.x, p.y + h, p.z);
    const uint32_t fill = FillColour(colour);
    const cRenderLock lock;
    for (int k = 1; k <= sides; ++k) {
        const tVect3 b = rim(k, -h), t = rim(k, h), b0 = rim(k - 1, -h), t0 = rim(k - 1, h);
        // Two triangles for the wall and one for each cap, as fans about the cap centres.
        DrawTriangle3D(&b, &t, &t0, fill);
        DrawTriangle3D(&b, &t0, &b0, fill);
        DrawTriangle3D(&b, &bottomCentre, &b0, fill);
        DrawTriangle3D(&t, &topCentre, &t0, fill);
    }
    // A loop of its own, because ReserveColour flushes whenever triangles and lines change over;
    // drawing both per side would cut the batch twice for every side.
    for (int k = 1; k <= sides; ++k) {
        const tVect3 b = rim(k, -h), t = rim(k, h), b0 = rim(k - 1, -h), t0 = rim(k - 1, h);
        DrawLine3D(&b, &t, colour);
        DrawLine3D(&b, &b0, colour);
        DrawLine3D(&t, &t0, colour);
    }
}

void cRender::DrawCircle3D(tVect3 centre, tVect3 normal, float radius, uint32_t colour)
{
    tVect3 e1, e2;
    PlaneAxes(normal, &e1, &e2);
    const cRenderLock lock;
    tVect3 previous = OnCircle(centre, e1, e2, radius, 0.0f);
    for (int k = 1; k <= CIRCLE_SEGMENTS; ++k) {
        // The angle of the last step is a full turn, which closes the ring.
        const tVect3 next = OnCircle(centre, e1, e2, radius, float(k) * PI2 / float(CIRCLE_SEGMENTS));
        DrawLine3D(&previous, &next, colour);
        previous = next;
    }
}

void cRender::DrawCone3D(tVect3 apex, tVect3 base, float innerRadius, float outerRadius, uint32_t colour)
{
    tVect3 axis;
    VecSub(&axis, &base, &apex);
    const cRenderLock lock;
    DrawLine3D(&apex, &base, colour);
    DrawCircle3D(base, axis, innerRadius, colour);
    DrawCircle3D(base, axis, outerRadius, colour);
    tVect3 e1, e2;
    // The same axes as DrawCircle3D finds for this axis, so the 8 side lines meet every second
    // point of the 16-segment outer ring. When apex and base coincide, PlaneAxes falls back to X
    // and Y.
    PlaneAxes(axis, &e1, &e2);
    for (int k = 0; k < CONE_SIDE_LINES; ++k) {
        const tVect3 rim = OnCircle(base, e1, e2, outerRadius, float(k) * PI2 / float(CONE_SIDE_LINES));
        DrawLine3D(&apex, &rim, colour);
    }
}

void cRender::DrawSphere(const tSphere* sphere, uint32_t colour)
{
    const tVect3& centre = sphere->m_vCentre;
    const float r = sphere->m_fRadius;
    // The corner of the bounding box nearest to the inside of each frustum plane.
    for (const tRenderPlane& plane : m_Camera.m_aFrustum) {
        // A negative normal component takes the maximum and another the minimum, so p has the
        // smallest normal . p of the box. If even that is not inside, the sphere is skipped:
        // normal (1, 0, 0) at distance 10 with centre x 12 and radius 1 gives 11 - 10 = 1. This
        // relies on m_wSigns matching the normals.
        const tVect3 p((plane.m_wSigns & 1) ? centre.x + r : centre.x - r,
                       (plane.m_wSigns & 2) ? centre.y + r : centre.y - r,
                       (plane.m_wSigns & 4) ? centre.z + r : centre.z - r);
        if (VecDot(&plane.m_vNormal, &p) - plane.m_fDist >= 0.0f)
            return;
    }
    const float h = r * INV_SQRT3;
    tVect3 c[8];
    BoxCorners(centre, tVect3(h, 0.0f, 0.0f), tVect3(0.0f, h, 0.0f), tVect3(0.0f, 0.0f, h), c);
    const uint32_t fill = FillColour(colour);
    const cRenderLock lock;
    for (const auto& f : s_aSphereFaces)
        DrawSR(&centre, &c[f[0]], &c[f[1]], &c[f[2]], r, 0, fill, 0);
    for (const auto& f : s_aSphereFaces)
        DrawSR(&centre, &c[f[0]], &c[f[1]], &c[f[2]], r, 0, colour, 1);
}

// Splits a triangle in two at each level and draws at the last one, filled or as three lines.
// Edges shared by two triangles are drawn twice.
void cRender::DrawSR(const tVect3* centre, const tVect3* p1, const tVect3* p2, const tVect3* p3, float radius,
                     int depth, uint32_t colour, int edgesOnly)
{
    if (depth >= SPHERE_DEPTH) {
        if (!edgesOnly) {
            DrawTriangle3D(p1, p2, p3, colour);
            return;
        }
        DrawLine3D(p1, p2, colour);
        DrawLine3D(p1, p3, colour);
        DrawLine3D(p3, p2, colour);
        return;
    }
    const tVect3 m = SphereMidpoint(*centre, *p1, *p3, radius);
    // Each child is ordered so that an edge not yet split lies between its first and last point
    // and is halved next. Keeping the order p1, p2, p3 would cut the same side again and give
    // slivers.
    DrawSR(centre, p2, &m, p1, radius, depth + 1, colour, edgesOnly);
    DrawSR(centre, p3, &m, p2, radius, depth + 1, colour, edgesOnly);
}

// The same subdivision in local space. The points stay on a round sphere here, and the world
// matrix stretches them when they are drawn.
void cRender::DrawSR(const float* world, const tVect3* centre, const tVect3* p1, const tVect3* p2, const tVect3* p3,
                     float radius, int depth, uint32_t colour, int edgesOnly)
{
    if (depth >= SPHERE_DEPTH) {
        if (!edgesOnly) {
            DrawTriangle3DWorld(world, p1, p2, p3, colour);
            return;
        }
        DrawLine3DWorld(world, p1, p2, colour);
        DrawLine3DWorld(world, p1, p3, colour);
        DrawLine3DWorld(world, p3, p2, colour);
        return;
    }
    const tVect3 m = SphereMidpoint(*centre, *p1, *p3, radius);
    DrawSR(world, centre, p2, &m, p1, radius, depth + 1, colour, edgesOnly);
    DrawSR(world, centre, p3, &m, p2, radius, depth + 1, colour, edgesOnly);
}

// Starts from the unit sphere about the origin, so the matrix supplies the place, the axes and the
// radii. No frustum test is made, unlike in DrawSphere.
void cRender::DrawElipsoid(const float* world, uint32_t colour)
{
    tVect3 c[8];
    BoxCorners(g_vZero, tVect3(INV_SQRT3, 0.0f, 0.0f), tVect3(0.0f, INV_SQRT3, 0.0f), tVect3(0.0f, 0.0f, INV_SQRT3), c);
    const uint32_t fill = FillColour(colour);
    const cRenderLock lock;
    for (const auto& f : s_aSphereFaces)
        DrawSR(world, &g_vZero, &c[f[0]], &c[f[1]], &c[f[2]], 1.0f, 0, fill, 0);
    for (const auto& f : s_aSphereFaces)
        DrawSR(world, &g_vZero, &c[f[0]], &c[f[1]], &c[f[2]], 1.0f, 0, colour, 1);
}

void cRender::DrawPlane(const tPlane* plane, uint32_t colour, float halfSize)
{
    const tVect3& n = plane->normal;
    const tVect3* reference = &g_vAxisX;
    // The reference must not be near parallel to the normal, or the cross product would almost
    // vanish. X serves until the normal is within about 8 degrees of it, then Y takes over.
    if (std::fabs(VecDot(&n, &g_vAxisX)) >= 0.99f)
        reference = std::fabs(VecDot(&n, &g_vAxisY)) >= 0.99f ? &g_vAxisZ : &g_vAxisY;
    tVect3 u, v;
    VecCross(&u, reference, &n);
    VecNormalize(&u);
    VecCross(&v, &n, &u);
    tVect3 centre;
    // This point lies on the plane when the normal has unit length, which the 0.99 test counts on
    // too.
    VecScaleTo(&centre, &n, plane->dist);
    const tVect3 c[4] = { Sum(Sum(centre, u, halfSize), v, halfSize), Sum(Sum(centre, u, -halfSize), v, halfSize),
                          Sum(Sum(centre, u, -halfSize), v, -halfSize), Sum(Sum(centre, u, halfSize), v, -halfSize) };
    const uint32_t fill = FillColour(colour);
    const cRenderLock lock;
    DrawTriangle3D(&c[0], &c[1], &c[2], fill);
    DrawTriangle3D(&c[0], &c[2], &c[3], fill);
    // These lines are the diagonals of the square, not its outline.
    DrawLine3D(&c[0], &c[2], colour);
    DrawLine3D(&c[1], &c[3], colour);
}

// The dart is laid out along +z with its barbs a fifth of the length behind the tip, then turned
// and moved. Only the heading of the direction matters; its length has no effect.
void cRender::DrawDart(const tVect3* origin, const tVect3* direction, uint32_t colour, float length)
{
    const float L = length;
    const tVect3 local[5] = { { 0.0f, 0.0f, L },
                              { -0.1f * L, 0.0f, 0.8f * L },
                              { 0.0f, 0.1f * L, 0.8f * L },
                              { 0.1f * L, 0.0f, 0.8f * L },
                              { 0.0f, -0.1f * L, 0.8f * L } };
    const tVect3& d = *direction;
    const float lxz = std::sqrt(d.x * d.x + d.z * d.z);
    const float l = VecLength(&d);
    float turn[16];
    for (int i = 0; i < 16; ++i)
        turn[i] = g_mIdentity44[i];
    // A zero direction keeps the identity and so points along +z. A vertical one has no heading
    // and takes 0 and 1, which avoids dividing by zero.
    if (l != 0.0f) {
        float rotation[16];
        MatRotYX(rotation, lxz != 0.0f ? -d.x / lxz : 0.0f, lxz != 0.0f ? d.z / lxz : 1.0f, d.y / l, lxz / l);
        MatInverse(turn, rotation);
    }
    // The position goes in after the inversion, which writes the whole matrix and would have wiped
    // it out.
    turn[12] = origin->x;
    turn[13] = origin->y;
    turn[14] = origin->z;
    tVect3 p[5];
    for (int i = 0; i < 5; ++i)
        VecMulMat43(&local[i], turn, &p[i]);
    const cRenderLock lock;
    DrawLine3D(origin, &p[0], colour);
    for (int i = 1; i < 5; ++i)
        DrawLine3D(&p[0], &p[i], colour);
}
