#pragma once
// How far a terrain ray's or segment's answer may stray from the descent's: the
// same hit within 1e-4 m, its fraction along the segment within 1e-6 (and the
// rounding of the points it is read from) and its
// normal within 1e-5 a component; another triangle only for a graze within 1e-4 m
// of a cell's edge or diagonal; a miss for a miss, but for segments that end
// within 1e-4 m of the ground.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/math/RayHit.h"
#include "engine/terrain/Terrain.h"

namespace test {

inline constexpr double kHitMetres = 1e-4, kHitFraction = 1e-6, kHitNormal = 1e-5;

// Whether p lies within kHitMetres of the ground straight below or above it.
inline bool NearGround(const cTerrain& t, const tVect3& p)
{
    float y = 0.0f;
    return t.GetHeight(&y, p.x, p.z) && std::fabs(double(p.y) - double(y)) < kHitMetres;
}

// The world distance from p to the nearest edge or diagonal of its cell.
inline double EdgeDistance(const cTerrain& t, const tVect3& p)
{
    const double gx = (double(p.x) - t.m_vOrigin.x) / t.m_vCellSize.x;
    const double gz = (double(p.z) - t.m_vOrigin.z) / t.m_vCellSize.z;
    const double fx = gx - std::floor(gx), fz = gz - std::floor(gz);
    const double cx = t.m_vCellSize.x, cz = t.m_vCellSize.z;
    double d = std::min({ fx * cx, (1.0 - fx) * cx, fz * cz, (1.0 - fz) * cz });
    // Both diagonals, whichever the cell's parity takes: a graze there is between its triangles.
    const double len = std::sqrt(cx * cx + cz * cz);
    d = std::min(d, std::fabs(fx * cx * cz - fz * cz * cx) / len);
    d = std::min(d, std::fabs((1.0 - fx) * cx * cz - fz * cz * cx) / len);
    return d;
}

// The segment's crossing, in double, of the plane of the triangle under h (the cell split of the
// height queries); false off the grid.
inline bool ExactCrossing(const cTerrain& t, const tVect3& s, const tVect3& e, const tVect3& h, double out[3])
{
    const double gx = (double(h.x) - t.m_vOrigin.x) / t.m_vCellSize.x;
    const double gz = (double(h.z) - t.m_vOrigin.z) / t.m_vCellSize.z;
    const int ix = int(std::floor(gx)), iz = int(std::floor(gz));
    const double tx = gx - ix, tz = gz - iz;
    static constexpr int kTris[4][3] = { { 0, 2, 3 }, { 3, 1, 0 }, { 1, 0, 2 }, { 2, 3, 1 } };
    const int* tri = ((ix + iz) & 1) == 0 ? kTris[tz < tx ? 1 : 0] : kTris[1.0 - tz < tx ? 3 : 2];
    double c[3][3];
    for (int i = 0; i < 3; ++i) {
        const int vx = ix + (tri[i] & 1), vz = iz + (tri[i] >> 1), height = t.GetVertexHeight(vx, vz);
        if (height < 0)
            return false;
        c[i][0] = t.m_vOrigin.x + double(vx) * t.m_vCellSize.x;
        c[i][1] = t.m_vOrigin.y + double(height) * t.m_vCellSize.y;
        c[i][2] = t.m_vOrigin.z + double(vz) * t.m_vCellSize.z;
    }
    const double u[3] = { c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2] };
    const double v[3] = { c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2] };
    const double n[3] = { u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
    const double d[3] = { double(e.x) - s.x, double(e.y) - s.y, double(e.z) - s.z };
    const double across = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
    if (across == 0.0)
        return false;
    const double f = (n[0] * (c[0][0] - s.x) + n[1] * (c[0][1] - s.y) + n[2] * (c[0][2] - s.z)) / across;
    for (int k = 0; k < 3; ++k)
        out[k] = double(s[k]) + d[k] * f;
    return true;
}

inline double Fraction(const tVect3& s, const tVect3& e, const tVect3& h)
{
    const double dx = double(e.x) - s.x, dy = double(e.y) - s.y, dz = double(e.z) - s.z;
    const double len2 = dx * dx + dy * dy + dz * dz;
    return len2 > 0.0 ? ((double(h.x) - s.x) * dx + (double(h.y) - s.y) * dy + (double(h.z) - s.z) * dz) / len2 : 0.0;
}

// "" when the ray's answer got, hit matches want, wantHit within the tolerances, else why not.
inline std::string RayWithin(const cTerrain& t, const tVect3& s, const tVect3& e, int got, const tRayHit& hit, int want,
                             const tRayHit& wantHit)
{
    std::ostringstream why;
    if (got != want) {
        if (NearGround(t, s) || NearGround(t, e))
            return "";
        why << (want ? "a hit became a miss" : "a miss became a hit");
        return why.str();
    }
    if (!want)
        return "";
    const tVect3& a = hit.m_vPoint;
    const tVect3& b = wantHit.m_vPoint;
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    const double off = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double fraction = std::fabs(Fraction(s, e, a) - Fraction(s, e, b));
    // The record holds no fraction: it is read back from the points, whose rounding (a few units in
    // the last place of a float at their distance from the origin) it may not be held to on a short segment.
    const double reach = std::max({ std::fabs(double(b.x)), std::fabs(double(b.y)), std::fabs(double(b.z)), 1.0 });
    const double dx0 = double(e.x) - s.x, dy0 = double(e.y) - s.y, dz0 = double(e.z) - s.z;
    const double length = std::sqrt(dx0 * dx0 + dy0 * dy0 + dz0 * dz0);
    const double rounding = length > 0.0 ? 8.0 * reach * 0x1p-24 / length : 0.0;
    double normal = 0.0;
    for (int k = 0; k < 3; ++k)
        normal = std::max(normal, std::fabs(double(hit.m_vNormal[k]) - wantHit.m_vNormal[k]));
    const bool graze = EdgeDistance(t, b) < kHitMetres;
    if (off <= kHitMetres && fraction <= kHitFraction + rounding && (normal <= kHitNormal || graze))
        return "";
    // A ray nearly along the ground, where the descent's own point strays further from the crossing
    // than the walk's: the same triangle, and the walk's point held to the exact crossing instead.
    double exact[3];
    if (normal <= kHitNormal && ExactCrossing(t, s, e, a, exact)) {
        auto from = [&](const tVect3& p) {
            const double x = p.x - exact[0], y = p.y - exact[1], z = p.z - exact[2];
            return std::sqrt(x * x + y * y + z * z);
        };
        if (from(a) <= kHitMetres && from(a) < from(b))
            return "";
    }
    why.precision(9);
    why << "hit (" << a.x << ", " << a.y << ", " << a.z << ") normal (" << hit.m_vNormal.x << ", " << hit.m_vNormal.y
        << ", " << hit.m_vNormal.z << ") against (" << b.x << ", " << b.y << ", " << b.z << ") normal ("
        << wantHit.m_vNormal.x << ", " << wantHit.m_vNormal.y << ", " << wantHit.m_vNormal.z << "): " << off
        << " m off, fraction " << fraction << " off";
    return why.str();
}

// "" when the segment's clearance got matches want, but for segments ending at the ground.
inline std::string SegmentWithin(const cTerrain& t, const tVect3& s, const tVect3& e, int got, int want)
{
    if (got == want || NearGround(t, s) || NearGround(t, e))
        return "";
    return want ? "a clear segment became blocked" : "a blocked segment became clear";
}

} // namespace test
