/*
 * Keeps the corners and face planes of an oriented box in step with its position, axes and half
 * extents, and answers point and ray queries against it. MakeBox and the transforms end in Build,
 * which recomputes eight corners and six planes from the frame. The queries use neither:
 * World2Local projects the point or ray onto the axes, which leaves plain comparisons with the
 * half extents. That projection undoes Local2World only while the axes are unit length and
 * perpendicular. The remaining functions make and turn single planes.
 */
#include "engine/core/math/OOBB.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace {

// N is the row length, 3 or 4. Just the upper 3x3 part is read, so the translation row of a 4x4
// matrix does not reach an axis or a normal.
template <int N>
tVect3 Times(const tVect3& v, const float m[][N])
{
    return tVect3(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                  v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]);
}

tVect3 Scaled(const tVect3& v, float s)
{
    return tVect3(v.x * s, v.y * s, v.z * s);
}

tVect3 Negated(const tVect3& v)
{
    return tVect3(-v.x, -v.y, -v.z);
}

// Corners and planes of a box on the given axes.
void Build(tOOBB* box, const tVect3& ax, const tVect3& ay, const tVect3& az)
{
    const tVect3 X = Scaled(ax, box->m_vExtents.x);
    const tVect3 Y = Scaled(ay, box->m_vExtents.y);
    const tVect3 Z = Scaled(az, box->m_vExtents.z);
    // The MakePlane calls below depend on this order: corner 0 lies on all three positive faces,
    // corner 4 on -x, corner 3 on -y and corner 1 on -z. Corners 6 and 7 are swapped against the
    // counting pattern of the others.
    static const float signs[8][3] = { { 1, 1, 1 },   { 1, 1, -1 },   { 1, -1, 1 },  { 1, -1, -1 },
                                       { -1, 1, 1 },  { -1, 1, -1 },  { -1, -1, -1 }, { -1, -1, 1 } };
    const tVect3& p = box->m_vPosition;
    for (int i = 0; i < 8; ++i) {
        const float* s = signs[i];
        box->m_avCorners[i] = tVect3(p.x + s[0] * X.x + s[1] * Y.x + s[2] * Z.x, p.y + s[0] * X.y + s[1] * Y.y + s[2] * Z.y,
                                     p.z + s[0] * X.z + s[1] * Y.z + s[2] * Z.z);
    }
    // The normals point outwards, so a point inside has normal . p <= dist for all six. A box at
    // the origin with half extent 2 in x gets dist 2 for both x faces.
    MakePlane(ax, box->m_avCorners[0], &box->m_aPlanes[0]);
    MakePlane(Negated(ax), box->m_avCorners[4], &box->m_aPlanes[1]);
    MakePlane(ay, box->m_avCorners[0], &box->m_aPlanes[2]);
    MakePlane(Negated(ay), box->m_avCorners[3], &box->m_aPlanes[3]);
    MakePlane(az, box->m_avCorners[0], &box->m_aPlanes[4]);
    MakePlane(Negated(az), box->m_avCorners[1], &box->m_aPlanes[5]);
}

void UnitUnlessZero(tVect3* n)
{
    const float length = VecLength(n);
    // A zero vector is left alone, as dividing by its length would fill it with NaNs.
    if (length != 0.0f)
        VecScale(n, 1.0f / length);
}

} // namespace

void MakeBox(float x, float y, float z, tOOBB* box)
{
    box->m_vAxisX = g_vAxisX;
    box->m_vAxisY = g_vAxisY;
    box->m_vAxisZ = g_vAxisZ;
    box->m_vPosition = g_vZero;
    box->m_vExtents = tVect3(x, y, z);
    // Half the diagonal, so a sphere of this radius reaches the corners: extents 1, 2, 2 give 3.
    // It depends on the extents alone, so the transforms need not touch it.
    box->m_fRadius = VecLength(&box->m_vExtents);
    TransformBox(box);
}

void TransformBox(tOOBB* box)
{
    Build(box, box->m_vAxisX, box->m_vAxisY, box->m_vAxisZ);
}

void TransformBox(tOOBB* box, const float m33[3][3])
{
    box->m_vAxisX = Times(box->m_vAxisX, m33);
    box->m_vAxisY = Times(box->m_vAxisY, m33);
    box->m_vAxisZ = Times(box->m_vAxisZ, m33);
    TransformBox(box);
}

void TransformBox(tOOBB* box, const float m44[4][4])
{
    box->m_vAxisX = Times(box->m_vAxisX, m44);
    box->m_vAxisY = Times(box->m_vAxisY, m44);
    box->m_vAxisZ = Times(box->m_vAxisZ, m44);
    // The position is shifted but not rotated, so the box turns about its own centre: at (10, 0,
    // 0), a quarter turn with no translation leaves it there.
    box->m_vPosition = tVect3(box->m_vPosition.x + m44[3][0], box->m_vPosition.y + m44[3][1], box->m_vPosition.z + m44[3][2]);
    TransformBox(box);
}

void TransformBoxRel(tOOBB* box, const float m33[3][3])
{
    TransformBox(box, m33);
}

void TransformBoxRel(tOOBB* box, const float m44[4][4])
{
    TransformBox(box, m44);
}

// Replaces the axes with the rows of the matrix instead of multiplying onto them, so repeated
// calls do not add up. The position stays.
void TransformBoxAbs(tOOBB* box, const float m33[3][3])
{
    box->m_vAxisX = tVect3(m33[0][0], m33[0][1], m33[0][2]);
    box->m_vAxisY = tVect3(m33[1][0], m33[1][1], m33[1][2]);
    box->m_vAxisZ = tVect3(m33[2][0], m33[2][1], m33[2][2]);
    TransformBox(box);
}

// The turned axes go to Build but are not stored. Corners and planes show the turned box, while
// PointInBox and RayInBox, which read the stored axes, still answer for the old one.
void TransformBoxWMAxis(tOOBB* box, const float m33[3][3])
{
    Build(box, Times(box->m_vAxisX, m33), Times(box->m_vAxisY, m33), Times(box->m_vAxisZ, m33));
}

void MakePlane(const tVect3& p0, const tVect3& p1, const tVect3& p2, tPlane* plane)
{
    tVect3 a, b;
    VecSub(&a, &p1, &p0);
    VecSub(&b, &p2, &p0);
    // The order of the points sets the side: (0, 0, 0), (1, 0, 0), (0, 1, 0) give the normal (0,
    // 0, 1), and swapping the last two flips it. Points on one line give a zero normal and dist 0.
    VecCross(&plane->normal, &a, &b);
    UnitUnlessZero(&plane->normal);
    plane->dist = VecDot(&plane->normal, &p0);
}

// line holds an origin in its first three floats and a direction in the next three; the plane
// contains both the line and the point. A point on the line leaves the normal zero.
void MakePlane(const float* line, const tVect3& point, tPlane* plane)
{
    const tVect3 origin(line[0], line[1], line[2]);
    const tVect3 dir(line[3], line[4], line[5]);
    tVect3 a;
    VecSub(&a, &point, &origin);
    VecCross(&plane->normal, &a, &dir);
    UnitUnlessZero(&plane->normal);
    plane->dist = VecDot(&plane->normal, &point);
}

// The normal is taken as it is, so it must already have unit length for dist to be a distance.
// Just normal and dist are written.
tVect3 MakePlane(const tVect3& normal, const tVect3& point, tPlane* plane)
{
    plane->normal = normal;
    plane->dist = VecDot(&normal, &point);
    return normal;
}

// dist is kept, which fits a rotation about the origin: it turns a plane without changing its
// distance from there.
void PlaneTransform(tPlane* plane, const float m33[3][3])
{
    plane->normal = Times(plane->normal, m33);
}

void Local2World(const tVect3* point, const tVect3* origin, const tVect3* axes, tVect3* out)
{
    // Null axes leave out as it was. The direction version also reports this by returning null.
    if (!axes)
        return;
    const tVect3 &a = axes[0], &b = axes[1], &c = axes[2];
    *out = tVect3(origin->x + point->x * a.x + point->y * b.x + point->z * c.x,
                  origin->y + point->x * a.y + point->y * b.y + point->z * c.y,
                  origin->z + point->x * a.z + point->y * b.z + point->z * c.z);
}

tVect3* Local2World(const tVect3* dir, const tVect3* axes, tVect3* out)
{
    if (!axes)
        return nullptr;
    const tVect3 &a = axes[0], &b = axes[1], &c = axes[2];
    *out = tVect3(dir->x * a.x + dir->y * b.x + dir->z * c.x, dir->x * a.y + dir->y * b.y + dir->z * c.y,
                  dir->x * a.z + dir->y * b.z + dir->z * c.z);
    return out;
}

void World2Local(const tVect3* point, const tVect3* origin, const tVect3* axes, tVect3* out)
{
    if (!axes)
        return;
    const tVect3 d(point->x - origin->x, point->y - origin->y, point->z - origin->z);
    // One dot product per axis is the transpose of what Local2World does, which equals its inverse
    // for unit, perpendicular axes.
    World2Local(&d, axes, out);
}

void World2Local(const tVect3* dir, const tVect3* axes, tVect3* out)
{
    if (!axes)
        return;
    const tVect3 d = *dir;
    *out = tVect3(VecDot(&d, &axes[0]), VecDot(&d, &axes[1]), VecDot(&d, &axes[2]));
}

void Local2World(const tVect3* point, const tVect3* origin, const tVect3* axes, uint8_t k, tVect3* out)
{
    if (!axes)
        return;
    if (k > 2) {
        *out = *origin;
        return;
    }
    // k names the axis that point->x runs along, and the others follow in a cycle: with k = 1, x,
    // y and z run along axes 1, 2 and 0.
    const tVect3 &a = axes[k], &b = axes[(k + 1) % 3], &c = axes[(k + 2) % 3];
    *out = tVect3(origin->x + point->x * a.x + point->y * b.x + point->z * c.x,
                  origin->y + point->x * a.y + point->y * b.y + point->z * c.y,
                  origin->z + point->x * a.z + point->y * b.z + point->z * c.z);
}

void World2Local(const tVect3* point, const tVect3* origin, const tVect3* axes, uint8_t k, tVect3* out)
{
    // A k above 2 leaves out unchanged here, while Local2World answers it with the origin.
    if (!axes || k > 2)
        return;
    tVect3 l;
    World2Local(point, origin, axes, &l);
    *out = tVect3(l[k], l[(k + 1) % 3], l[(k + 2) % 3]);
}

int PointInBox(const tVect3* point, const tOOBB* box)
{
    tVect3 l;
    World2Local(point, &box->m_vPosition, &box->m_vAxisX, &l);
    const tVect3& h = box->m_vExtents;
    // Points exactly on a face count as inside.
    return std::fabs(l.x) <= h.x && std::fabs(l.y) <= h.y && std::fabs(l.z) <= h.z;
}

namespace {

// The ray in the box frame, and each face its line meets (axes x, y, z, each +h then -h),
// handed to visit(axis, face, t, pj, pk) until it answers true.
template <typename Visit>
void ForEachFaceMet(const tRay* ray, const tOOBB* box, bool unitDir, Visit visit)
{
    const tVect3* axes = &box->m_vAxisX;
    tVect3 o, v;
    World2Local(&ray->m_vOrigin, &box->m_vPosition, axes, &o);
    World2Local(&ray->m_vDir, axes, &v);
    // With a unit direction t is a length along the ray, and the 0.001 limit below no longer
    // depends on how long the caller's direction is.
    if (unitDir)
        UnitUnlessZero(&v);
    const tVect3& h = box->m_vExtents;
    for (int i = 0; i < 3; ++i) {
        // A ray this close to parallel to the two faces is skipped, so the division below never
        // has a divisor near 0. The negated form also skips a NaN.
        if (!(std::fabs(v[i]) > 0.001f))
            continue;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        for (const float face : { h[i], -h[i] }) {
            const float t = (face - o[i]) / v[i];
            const float pj = o[j] + t * v[j], pk = o[k] + t * v[k];
            if (std::fabs(pj) > h[j] || std::fabs(pk) > h[k])
                continue;
            if (visit(i, face, t, pj, pk))
                return;
        }
    }
}

} // namespace

int RayInBox(const tRay* ray, const tOOBB* box)
{
    int result = 0;
    // The assignment yields true, so the walk ends at the first face met.
    ForEachFaceMet(ray, box, false, [&](int, float, float, float, float) { return (result = 1) != 0; });
    return result;
}

int RayInBox(const tRay* ray, const tOOBB* box, tVect3* out)
{
    float best = 9999999.0f;
    float local[3] = { 0, 0, 0 };
    int result = 0;
    const float hx = box->m_vExtents.x;
    ForEachFaceMet(ray, box, true, [&](int i, float face, float t, float pj, float pk) {
        // The first face tried needs no comparison: nothing is taken yet.
        if (!(i == 0 && face == hx) && !(t < best))
            return false;
        // The smallest t wins, and returning false lets the later faces compete. With half extents
        // 1, origin (-5, 0, 0) and direction (1, 0, 0), the +x face gives 6 and the -x face then
        // replaces it with 4.
        best = t;
        local[i] = face;
        local[(i + 1) % 3] = pj;
        local[(i + 2) % 3] = pk;
        result = 1;
        return false;
    });
    // out is written only on a hit; on a miss it keeps its old value.
    if (result) {
        const tVect3 p(local[0], local[1], local[2]);
        Local2World(&p, &box->m_vPosition, &box->m_vAxisX, out);
    }
    return result;
}

// The queries pass &m_vAxisX as the axes array, so a member placed between the axes would be read
// as one; this stops the build instead.
static_assert(offsetof(tOOBB, m_vAxisY) == offsetof(tOOBB, m_vAxisX) + sizeof(tVect3) &&
                  offsetof(tOOBB, m_vAxisZ) == offsetof(tOOBB, m_vAxisY) + sizeof(tVect3),
              "the box's axes are read as an array of three");
