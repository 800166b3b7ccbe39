// The terrain's answers on the lake of its query benchmark: the heights of its
// 4,096 probes and the hits and clearances of its 4,096 short and 4,096 long
// segments, against a reference kept bit for bit (data/QueryLakeAnswers.hex;
// TOLVAR_WRITE_REFERENCE=path writes a new one), so that a faster walk is
// seen to answer as the quadtree's did.

#include "engine/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/math/RayHit.h"
#include "support/AnswerDigests.h"
#include "tools/levelbuilder/QueryLake.h"

TEST(QueryLake, TheQueriesAnswerAsTheReferenceBitForBit)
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
    int hits = 0;
    for (const auto* set : { &queries.m_Short, &queries.m_Long })
        for (const auto& [s, e] : *set) {
            tRayHit hit{};
            const int result = terrain.RayHit(&s, &e, &hit);
            hits += result == 1;
            digests.Add(result);
            if (result == 1) {
                digests.Add(hit.m_vPoint);
                digests.Add(hit.m_vNormal);
            }
            digests.Add(terrain.Point2Point(&s, &e));
            digests.EndAnswer();
        }
    // Most segments meet the ground, so that the reference holds hit points.
    EXPECT_GT(hits, 4096);
    const char* reference = TOLVAR_SOURCE_DIR "/tests/engine/terrain/data/QueryLakeAnswers.hex";
    EXPECT_EQ(test::ReferenceMismatch(digests, reference), "");
}
