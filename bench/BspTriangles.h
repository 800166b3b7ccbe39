/*
 * Turns the planes that bound a convex solid into a flat triangle list. SolidTriangles asks
 * FacePolygon for the outline of each plane's face, splits it into a fan and narrows to float only
 * there, so the clipping keeps double precision. Nothing is shared between calls, and a plane that
 * bounds no area adds no triangles.
 */
#pragma once
// The faces of a level's convex solids as triangles, for the ray benchmarks' peers: each
// face a large square on its plane cut by every other plane of the solid (normals out).

#include <array>
#include <cmath>
#include <vector>

#include "engine/world/bsp/BspRecords.h"

namespace bench {

// The polygon of the face on planes[face], in double precision.
inline std::vector<std::array<double, 3>> FacePolygon(const std::vector<tBspPlane>& planes, size_t face)
{
    const tBspPlane& p = planes[face];
    const double n[3] = { p.m_vNormal.x, p.m_vNormal.y, p.m_vNormal.z };
    const int major = std::fabs(n[0]) > std::fabs(n[1]) ? (std::fabs(n[0]) > std::fabs(n[2]) ? 0 : 2)
                                                        : (std::fabs(n[1]) > std::fabs(n[2]) ? 1 : 2);
    double up[3] = { 0, 0, 0 };
    // Starts from an axis that is not the unit normal's largest, so the projection below cannot
    // shrink it to zero: (0, 1, 0) takes x, (0, 0, 1) takes y.
    up[major == 1 ? 0 : 1] = 1;
    const double dot = up[0] * n[0] + up[1] * n[1] + up[2] * n[2];
    for (int k = 0; k < 3; ++k)
        up[k] -= dot * n[k];
    const double ul = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
    for (double& c : up)
        c /= ul;
    const double right[3] = { up[1] * n[2] - up[2] * n[1], up[2] * n[0] - up[0] * n[2], up[0] * n[1] - up[1] * n[0] };
    const double big = 1e4;
    std::vector<std::array<double, 3>> poly;
    for (int c = 0; c < 4; ++c) {
        // The corners run clockwise seen from the side the normal points to, and clipping keeps
        // that order.
        const double su = (c == 0 || c == 3) ? -big : big, sr = c < 2 ? -big : big;
        poly.push_back({ n[0] * p.m_fDist + up[0] * su + right[0] * sr, n[1] * p.m_fDist + up[1] * su + right[1] * sr,
                         n[2] * p.m_fDist + up[2] * su + right[2] * sr });
    }
    for (size_t other = 0; other < planes.size() && !poly.empty(); ++other) {
        if (other == face)
            continue;
        const tBspPlane& q = planes[other];
        auto dist = [&](const std::array<double, 3>& v) {
            return v[0] * q.m_vNormal.x + v[1] * q.m_vNormal.y + v[2] * q.m_vNormal.z - q.m_fDist;
        };
        std::vector<std::array<double, 3>> kept;
        for (size_t i = 0; i < poly.size(); ++i) {
            const std::array<double, 3>& a = poly[i];
            const std::array<double, 3>& b = poly[(i + 1) % poly.size()];
            const double da = dist(a), db = dist(b);
            if (da <= 0)
                kept.push_back(a);
            // Strict signs on both ends: a corner on the plane is kept above and must not be added
            // twice. With da = -1 and db = 3, t is 0.25, a quarter of the way from a to b.
            if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
                const double t = da / (da - db);
                kept.push_back({ a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t });
            }
        }
        poly.swap(kept);
    }
    return poly;
}

// Every face of the solid as a fan of triangles, nine floats each.
inline std::vector<std::array<float, 9>> SolidTriangles(const std::vector<tBspPlane>& planes)
{
    std::vector<std::array<float, 9>> out;
    for (size_t face = 0; face < planes.size(); ++face) {
        const auto poly = FacePolygon(planes, face);
        // Fewer than three corners give nothing, n corners give n - 2 triangles: a cube's six
        // squares make twelve.
        for (size_t i = 2; i < poly.size(); ++i) {
            const std::array<double, 3>* corners[3] = { &poly[0], &poly[i - 1], &poly[i] };
            std::array<float, 9> tri;
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k)
                    tri[size_t(c * 3 + k)] = float((*corners[c])[size_t(k)]);
            out.push_back(tri);
        }
    }
    return out;
}

} // namespace bench
