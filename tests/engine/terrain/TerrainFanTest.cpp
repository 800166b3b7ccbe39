// A node's back-face test in the walk into batches: the fan's triangles tested
// four at a time answer as the triangles of the index table tested one by one,
// and the table's fan lanes name exactly its triangles.

#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainWalk.h"

// The one-by-one test rounds as the terrain area does.
#include "support/NoFusedMultiplyAdd.h"

namespace {

// Some triangle of the list, over the drawn vertices p, has part of the box strictly in front.
bool FacesOneByOne(const uint16_t* tris, uint32_t triangles, const float (*p)[3], const float* cam)
{
    for (uint32_t t = 0; t < triangles; ++t) {
        const float* a = p[tris[3 * t]];
        const float* b = p[tris[3 * t + 1]];
        const float* c = p[tris[3 * t + 2]];
        const float u[3] = { a[0] - b[0], a[1] - b[1], a[2] - b[2] };
        const float w[3] = { b[0] - c[0], b[1] - c[1], b[2] - c[2] };
        const float m[3] = { u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0] };
        float far = 0.0f;
        for (int axis = 0; axis < 3; ++axis)
            far += m[axis] * cam[std::signbit(m[axis]) ? axis : axis + 3];
        if (m[0] * a[0] + m[1] * a[1] + m[2] * a[2] < far)
            return true;
    }
    return false;
}

TEST(TerrainFan, TheLanesNameTheIndexTablesTriangles)
{
    const cColormapTerrain t;
    for (int config = 0; config < 256; ++config) {
        const auto& range = t.m_aIndexTable[size_t(config)];
        const int border = __builtin_popcount(unsigned(config));
        unsigned lanes = 0;
        for (uint32_t i = 0; i < range.m_nTriangles; ++i) {
            const uint16_t* tri = &t.m_IndexPool[range.m_nFirst + 3 * i];
            ASSERT_EQ(tri[0], 0) << config;
            ASSERT_GE(tri[2], 1) << config;
            ASSERT_EQ(tri[1], tri[2] % border + 1) << config;
            lanes |= 1u << (tri[2] - 1);
        }
        EXPECT_EQ(t.m_aFanLanes[size_t(config)], lanes) << config;
    }
}

// Every valid configuration over random vertices and camera boxes: heights flat and steep,
// nodes small and far out on a large grid, boxes about the node, far off, flat, and with a
// minimum above the maximum (a camera outside the ground's bound).
TEST(TerrainFan, FacesTheCameraBoxAsItsTrianglesDoOneByOne)
{
    const cColormapTerrain t;
    std::mt19937 random(208);
    std::uniform_int_distribution<int> height(0, 65535), corner(0, 1 << 20), side(0, 15), kind(0, 4);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int faces = 0, tested = 0;
    for (int round = 0; round < 400; ++round)
        for (int config = 0; config < 256; ++config) {
            const auto& range = t.m_aIndexTable[size_t(config)];
            if (range.m_nTriangles == 0)
                continue;
            const int shift = side(random), x0 = corner(random), z0 = corner(random);
            const int flat = kind(random) == 0 ? height(random) : -1;
            float p[9][3];
            alignas(16) float px[12] = {}, py[12] = {}, pz[12] = {};
            const unsigned drawn = 1u | unsigned(config) << 1;
            int count = 0;
            for (int k = 0; k < 9; ++k) {
                if (!((drawn >> k) & 1))
                    continue;
                p[count][0] = px[count] = float(x0 + (kTerrainPattern[k][0] << shift));
                p[count][1] = py[count] = float(flat >= 0 ? flat : height(random));
                p[count][2] = pz[count] = float(z0 + (kTerrainPattern[k][1] << shift));
                ++count;
            }
            px[count] = px[1];
            py[count] = py[1];
            pz[count] = pz[1];
            const float reach = float(2 << shift);
            const float centre[3] = { p[0][0], 32768.0f, p[0][2] };
            float cam[6];
            const int box = kind(random);
            for (int a = 0; a < 3; ++a) {
                const float scale = a == 1 ? 40000.0f : (box == 1 ? 50.0f * reach : reach);
                const float lo = centre[a] + unit(random) * scale, hi = centre[a] + unit(random) * scale;
                cam[a] = box == 2 ? std::max(lo, hi) : std::min(lo, hi);
                cam[a + 3] = box == 2 ? std::min(lo, hi) : std::max(lo, hi);
                if (box == 3 && a == 1)
                    cam[a] = cam[a + 3];
            }
            const bool want = FacesOneByOne(&t.m_IndexPool[range.m_nFirst], range.m_nTriangles, p, cam);
            ASSERT_EQ(TerrainFanFaces(px, py, pz, t.m_aFanLanes[size_t(config)], cam), want)
                << "configuration " << config << " in round " << round;
            faces += want;
            ++tested;
        }
    // Both answers, each often.
    EXPECT_GT(faces, tested / 10);
    EXPECT_LT(faces, tested - tested / 10);
}

} // namespace
