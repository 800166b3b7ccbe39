// The terrain's answers on the lake of its query benchmark: the heights of its
// 4,096 probes against a reference kept bit for bit (data/QueryLakeAnswers.hex;
// TOLVAR_WRITE_REFERENCE=path writes a new one); the hits and clearances of its
// 4,096 short and 4,096 long segments and of 10,000 random ones against the
// quadtree's plain descent, within the stated tolerances; and the random ones
// over the lake against a test of every triangle.

#include "engine/terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math/RayHit.h"
#include "support/AnswerDigests.h"
#include "support/TerrainReferenceWalk.h"
#include "support/TerrainTolerance.h"
#include "tools/levelbuilder/QueryLake.h"

TEST(QueryLake, TheProbesAnswerAsTheReferenceBitForBit)
{
    cColormapTerrain terrain;
    std::string why;
    ASSERT_TRUE(tools::LoadQueryLake(terrain, why)) << why;
    const tools::tQueryLakeQueries queries = tools::QueryLakeQueries(4096);
    test::cDigests digests;
    for (const tVect3& p : queries.m_Probes) {
        float y = 0.0f;
        tVect3 normal;
        digests.Add(terrain.GetHeight(&y, p.x, p.z));
        digests.Add(y);
        digests.Add(terrain.GetHeightAndNormal(&y, p.x, p.z, &normal));
        digests.Add(y);
        digests.Add(normal);
        digests.EndAnswer();
    }
    const char* reference = TOLVAR_SOURCE_DIR "/tests/engine/terrain/data/QueryLakeAnswers.hex";
    EXPECT_EQ(test::ReferenceMismatch(digests, reference), "");
}

namespace {

using tools::tQueryLake;

// The lake's crossings found by testing every triangle, in double, in world units: the first along
// the segment (downward only for rays, either way for segments), each found both with the
// tolerances turned against it (sure) and for it (possible).
struct tBruteCrossing
{
    bool m_bSure = false, m_bPossible = false;
    double m_fSureT = 2.0, m_fPossibleT = 2.0;
};

class cLakeTriangles
{
public:
    explicit cLakeTriangles(const cTerrain& terrain)
    {
        for (int gz = 0; gz <= tQueryLake::CELLS; ++gz)
            for (int gx = 0; gx <= tQueryLake::CELLS; ++gx)
                m_Heights.push_back(tQueryLake::BOTTOM + double(terrain.GetVertexHeight(gx, gz)) * tQueryLake::STEP);
    }

    // Holes are passed over but for a vertical segment, which asks the height under it.
    void Cross(const tVect3& s, const tVect3& e, bool downwardOnly, bool vertical, tBruteCrossing& out) const
    {
        constexpr double kEps = 1e-4;   // metres: far above the float rounding of the walk, far below a cell
        auto cellOf = [](double w) { return int(std::floor((w + tQueryLake::HALF) / tQueryLake::CELL)); };
        const int last = tQueryLake::CELLS - 1;
        const int x0 = std::max(0, cellOf(std::min(s.x, e.x)) - 1), x1 = std::min(last, cellOf(std::max(s.x, e.x)) + 1);
        const int z0 = std::max(0, cellOf(std::min(s.z, e.z)) - 1), z1 = std::min(last, cellOf(std::max(s.z, e.z)) + 1);
        static constexpr int kTris[4][3] = { { 0, 2, 3 }, { 3, 1, 0 }, { 1, 0, 2 }, { 2, 3, 1 } };
        for (int cz = z0; cz <= z1; ++cz)
            for (int cx = x0; cx <= x1; ++cx) {
                if (!vertical && cx == tQueryLake::HOLE_X && cz == tQueryLake::HOLE_Z)
                    continue;
                double c[4][3];
                for (int k = 0; k < 4; ++k) {
                    const int gx = cx + (k & 1), gz = cz + (k >> 1);
                    c[k][0] = -tQueryLake::HALF + gx * double(tQueryLake::CELL);
                    c[k][1] = m_Heights[size_t(gz * (tQueryLake::CELLS + 1) + gx)];
                    c[k][2] = -tQueryLake::HALF + gz * double(tQueryLake::CELL);
                }
                const int parity = (cx + cz) & 1;
                for (int t = 2 * parity; t < 2 * parity + 2; ++t)
                    Triangle(c[kTris[t][0]], c[kTris[t][1]], c[kTris[t][2]], s, e, downwardOnly, kEps, out);
            }
    }

private:
    static void Triangle(const double* a, const double* b, const double* c, const tVect3& s, const tVect3& e,
                         bool downwardOnly, double eps, tBruteCrossing& out)
    {
        // The plane as y = a.y + gx (x - a.x) + gz (z - a.z); g is the height above it.
        const double ux = b[0] - a[0], uz = b[2] - a[2], vx = c[0] - a[0], vz = c[2] - a[2];
        const double det = ux * vz - uz * vx;
        const double gx = ((b[1] - a[1]) * vz - (c[1] - a[1]) * uz) / det;
        const double gz = ((c[1] - a[1]) * ux - (b[1] - a[1]) * vx) / det;
        auto above = [&](double x, double y, double z) { return y - (a[1] + gx * (x - a[0]) + gz * (z - a[2])); };
        const double gs = above(s.x, s.y, s.z), ge = above(e.x, e.y, e.z);
        // The least distance inside the triangle's three edges of (x, z), negative outside.
        auto inside = [&](double x, double z) {
            const double* p[3] = { a, b, c };
            double least = 1e30;
            for (int i = 0; i < 3; ++i) {
                const double* p0 = p[i];
                const double* p1 = p[(i + 1) % 3];
                const double ex = p1[0] - p0[0], ez = p1[2] - p0[2];
                const double side = ((x - p0[0]) * ez - (z - p0[2]) * ex) * (det > 0 ? -1.0 : 1.0);
                least = std::min(least, side / std::sqrt(ex * ex + ez * ez));
            }
            return least;
        };
        const bool down = gs > 0.0 && ge <= 0.0, up = gs < 0.0 && ge >= 0.0;
        const bool sureSides =
            downwardOnly ? gs > eps && ge < -eps : (gs > eps && ge < -eps) || (gs < -eps && ge > eps);
        const bool nearSides = downwardOnly ? gs > -eps && ge < eps
                                            : std::min(gs, ge) < eps && std::max(gs, ge) > -eps;
        if (!nearSides)
            return;
        if (std::fabs(gs - ge) < 2.0 * eps) {
            // Along the plane, within the margin: possible anywhere over the triangle.
            out.m_bPossible = true;
            out.m_fPossibleT = std::min(out.m_fPossibleT, 0.0);
            return;
        }
        const double t = gs / (gs - ge);
        const double in = inside(s.x + (e.x - s.x) * t, s.z + (e.z - s.z) * t);
        if (sureSides && (down || up) && in > eps) {
            out.m_bSure = true;
            out.m_fSureT = std::min(out.m_fSureT, t);
        }
        if (in > -eps) {
            out.m_bPossible = true;
            out.m_fPossibleT = std::min(out.m_fPossibleT, std::clamp(t, 0.0, 1.0));
        }
    }

    std::vector<double> m_Heights;
};

} // namespace

namespace {

// 10,000 random segments over the whole lake and past its shores, of every kind a walk finds hard:
// short and steep, across the map, grazing the ground, vertical, over the cut-out cell.
std::vector<std::pair<tVect3, tVect3>> RandomLakeSegments()
{
    using tools::tQueryLake;
    std::mt19937 random(165);
    std::uniform_real_distribution<float> across(-tQueryLake::HALF - 6.0f, tQueryLake::HALF + 6.0f),
        height(-4.0f, 4.0f), step(-3.0f, 3.0f), ground(-3.2f, 2.2f), tiny(5e-5f, 1e-4f), cell(0.0f, tQueryLake::CELL);
    const float holeX = -tQueryLake::HALF + float(tQueryLake::HOLE_X) * tQueryLake::CELL;
    const float holeZ = -tQueryLake::HALF + float(tQueryLake::HOLE_Z) * tQueryLake::CELL;
    std::vector<std::pair<tVect3, tVect3>> segments;
    for (int i = 0; i < 10000; ++i) {
        tVect3 s(across(random), height(random), across(random)), e;
        switch (i % 5) {
        case 0:   // short and steep
            e = tVect3(s.x + step(random), s.y + step(random), s.z + step(random));
            break;
        case 1:   // across the map
            e = tVect3(across(random), height(random), across(random));
            break;
        case 2:   // across the map at the ground's heights, grazing it
            s.y = ground(random);
            e = tVect3(across(random), s.y + 0.01f * step(random), across(random));
            break;
        case 3:   // vertical, or nearly so but walked as a slanted one
            e = s;
            e.y = height(random);
            if (i % 2) {
                e.x += random() % 2 ? tiny(random) : -tiny(random);
                e.z += random() % 2 ? tiny(random) : -tiny(random);
            }
            break;
        default:   // through and beside the cut-out cell
            s = tVect3(holeX + cell(random) - 1.0f, height(random), holeZ + cell(random) - 1.0f);
            e = tVect3(s.x + 0.3f * step(random), height(random), s.z + 0.3f * step(random));
            break;
        }
        segments.emplace_back(s, e);
    }
    return segments;
}

} // namespace

TEST(QueryLake, RaysAndSegmentsAgreeWithEveryTriangle)
{
    cColormapTerrain terrain;
    std::string why;
    ASSERT_TRUE(tools::LoadQueryLake(terrain, why)) << why;
    const cLakeTriangles triangles(terrain);
    int hits = 0, blocked = 0, unsure = 0;
    const std::vector<std::pair<tVect3, tVect3>> segments = RandomLakeSegments();
    for (int i = 0; i < int(segments.size()); ++i) {
        const auto& [s, e] = segments[size_t(i)];
        // A vertical segment is blocked only on its way down, and through a hole too.
        const bool vertical = s.x == e.x && s.z == e.z;
        tBruteCrossing ray, segment;
        triangles.Cross(s, e, true, vertical, ray);
        triangles.Cross(s, e, vertical, vertical, segment);
        unsure += (ray.m_bSure != ray.m_bPossible) + (segment.m_bSure != segment.m_bPossible);
        tRayHit hit{};
        const int r = terrain.RayHit(&s, &e, &hit);
        if (ray.m_bSure) {
            ASSERT_EQ(r, 1) << "ray " << i;
        }
        if (!ray.m_bPossible) {
            ASSERT_EQ(r, 0) << "ray " << i;
        }
        if (r) {
            // The hit lies on the segment, no nearer than any possible crossing and no farther than the first sure one.
            const double dx = e.x - s.x, dy = e.y - s.y, dz = e.z - s.z, len2 = dx * dx + dy * dy + dz * dz;
            const double hx = hit.m_vPoint.x - s.x, hy = hit.m_vPoint.y - s.y, hz = hit.m_vPoint.z - s.z;
            const double t = (hx * dx + hy * dy + hz * dz) / len2, slack = 1e-3 / std::sqrt(len2);
            const double off = std::sqrt(std::max(0.0, hx * hx + hy * hy + hz * hz - t * t * len2));
            EXPECT_LT(off, 1e-3) << "ray " << i;
            EXPECT_GE(t, ray.m_fPossibleT - slack) << "ray " << i;
            EXPECT_LE(t, std::min(ray.m_fSureT, 1.0) + slack) << "ray " << i;
            EXPECT_GT(hit.m_vNormal.y, 0.0f) << "ray " << i;
            ++hits;
        }
        const int clear = terrain.Point2Point(&s, &e);
        if (segment.m_bSure) {
            ASSERT_EQ(clear, 0) << "segment " << i;
        }
        if (!segment.m_bPossible) {
            ASSERT_EQ(clear, 1) << "segment " << i;
        }
        blocked += 1 - clear;
    }
    // Both answers of both queries, and few cases the tolerances leave open.
    EXPECT_GT(hits, 2000);
    EXPECT_LT(hits, 8000);
    EXPECT_GT(blocked, hits);
    EXPECT_LT(unsure, 200);
}

TEST(QueryLake, RaysAndSegmentsAnswerAsTheDescentWithinTolerance)
{
    // The benchmark's short and long segments and the random ones, each asked of the walk and of
    // the quadtree's plain descent: the same answers within the stated tolerances.
    cColormapTerrain terrain;
    std::string why;
    ASSERT_TRUE(tools::LoadQueryLake(terrain, why)) << why;
    const test::ref::cWalk descent(terrain);
    const tools::tQueryLakeQueries queries = tools::QueryLakeQueries(4096);
    const std::vector<std::pair<tVect3, tVect3>> random = RandomLakeSegments();
    const struct
    {
        const char* m_pName;
        const std::vector<std::pair<tVect3, tVect3>>* m_pSet;
        int m_nLeastHits;
    } sets[] = { { "short", &queries.m_Short, 1000 }, { "long", &queries.m_Long, 3000 }, { "random", &random, 2000 } };
    for (const auto& set : sets) {
        int hits = 0;
        for (size_t i = 0; i < set.m_pSet->size(); ++i) {
            const auto& [s, e] = (*set.m_pSet)[i];
            tRayHit got{}, want{};
            const int r = terrain.RayHit(&s, &e, &got), w = descent.RayHit(&s, &e, &want);
            ASSERT_EQ(test::RayWithin(terrain, s, e, r, got, w, want), "") << set.m_pName << " ray " << i;
            ASSERT_EQ(got.m_anReserved[0], want.m_anReserved[0]) << set.m_pName << " ray " << i;
            ASSERT_EQ(got.m_anReserved[1], want.m_anReserved[1]) << set.m_pName << " ray " << i;
            hits += w;
            const int clear = terrain.Point2Point(&s, &e);
            ASSERT_EQ(test::SegmentWithin(terrain, s, e, clear, descent.Point2Point(&s, &e)), "")
                << set.m_pName << " segment " << i;
        }
        EXPECT_GT(hits, set.m_nLeastHits) << set.m_pName;
    }
}

TEST(QueryLake, TheToleranceCatchesAHitMovedAMillimetre)
{
    // The descent's own hits pass; moved 1e-3 m along the segment or across it, turned, lost or
    // found where there is none, each fails.
    cColormapTerrain terrain;
    std::string why;
    ASSERT_TRUE(tools::LoadQueryLake(terrain, why)) << why;
    const test::ref::cWalk descent(terrain);
    const tools::tQueryLakeQueries queries = tools::QueryLakeQueries(256);
    int checked = 0;
    for (const auto& [s, e] : queries.m_Long) {
        tRayHit want{};
        if (!descent.RayHit(&s, &e, &want) || test::NearGround(terrain, s) || test::NearGround(terrain, e))
            continue;
        ++checked;
        EXPECT_EQ(test::RayWithin(terrain, s, e, 1, want, 1, want), "");
        const float dx = e.x - s.x, dy = e.y - s.y, dz = e.z - s.z, length = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float along = 1e-3f / length;
        tRayHit moved = want, across = want, turned = want;
        moved.m_vPoint = tVect3(want.m_vPoint.x + dx * along, want.m_vPoint.y + dy * along,
                                want.m_vPoint.z + dz * along);
        across.m_vPoint.y += 1e-3f;
        turned.m_vNormal.x += 1e-4f;
        EXPECT_NE(test::RayWithin(terrain, s, e, 1, moved, 1, want), "");
        EXPECT_NE(test::RayWithin(terrain, s, e, 1, across, 1, want), "");
        if (test::EdgeDistance(terrain, want.m_vPoint) > test::kHitMetres) {
            EXPECT_NE(test::RayWithin(terrain, s, e, 1, turned, 1, want), "");
        }
        EXPECT_NE(test::RayWithin(terrain, s, e, 0, moved, 1, want), "");
        EXPECT_NE(test::RayWithin(terrain, s, e, 1, moved, 0, want), "");
        EXPECT_NE(test::SegmentWithin(terrain, s, e, 1, 0), "");
    }
    EXPECT_GT(checked, 100);
}

TEST(QueryLake, TheBoxQueryAnswersAsTheRayTest)
{
    // 500 boxes over the lake, from one cell to more than the cache holds, some reaching below
    // or above all the ground under them, each prepared once and asked 20 segments inside it:
    // the hit cache finds what the full ray test finds, at the same point with the same normal.
    cColormapTerrain terrain;
    std::string why;
    ASSERT_TRUE(tools::LoadQueryLake(terrain, why)) << why;
    std::mt19937 random(179);
    std::uniform_real_distribution<float> across(-tQueryLake::HALF - 4.0f, tQueryLake::HALF - 2.0f),
        side(0.5f, 20.0f * tQueryLake::CELL), low(-4.0f, 0.5f), tall(2.0f, 6.0f), unit(0.0f, 1.0f);
    int hits = 0, prepared = 0;
    for (int b = 0; b < 500; ++b) {
        const float x0 = across(random), y0 = low(random), z0 = across(random);
        const float w = side(random), h = tall(random), d = side(random);
        const tAABB box(x0, y0, z0, x0 + w, y0 + h, z0 + d);
        terrain.PrepareBoxQuery(box);
        prepared += terrain.m_bQueryPrepared;
        // From the box's upper part to its lower part, so that most segments reach the ground.
        auto inside = [&](float from, float to) {
            const float x = x0 + w * unit(random);
            const float y = y0 + h * (from + (to - from) * unit(random));
            const float z = z0 + d * unit(random);
            return tVect3(x, y, z);
        };
        for (int i = 0; i < 20; ++i) {
            const tVect3 s = inside(0.5f, 1.0f), e = inside(0.0f, 0.6f);
            tRayHit full{}, cached{};
            const int want = terrain.RayHit(&s, &e, &full);
            ASSERT_EQ(terrain.RayHitInBox(&s, &e, &cached), want) << "box " << b << ", segment " << i;
            if (!want)
                continue;
            ++hits;
            EXPECT_EQ(cached.m_nStaticModel, -1) << "the world was hit";
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(cached.m_vPoint[k], full.m_vPoint[k], 2e-3f) << "box " << b << ", segment " << i;
                EXPECT_NEAR(cached.m_vNormal[k], full.m_vNormal[k], 1e-4f) << "box " << b << ", segment " << i;
            }
        }
    }
    // Both paths, and both answers.
    EXPECT_GT(prepared, 100);
    EXPECT_LT(prepared, 400);
    EXPECT_GT(hits, 2000);
    EXPECT_LT(hits, 8500);
}
