// Bushes of a level of the level builder: plant models named by tree types, bent by
// a box pushed through them and swinging back along their curves.

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/MemFile.h"
#include "engine/core/math/OOBB.h"
#include "engine/model/ModelStatic.h"
#include "engine/object/ObjEntity.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LogCapture.h"
#include "support/PlantLevel.h"

namespace {

constexpr float kSwayFactor = 8.714597e-5f;

class BspBushesTest : public ::testing::Test
{
protected:
    // One leaf of 512 units holding one reed (model name 0) and one stone (model name 1),
    // each 10 wide and 40 high standing on y = 0.
    BspBushesTest()
    {
        // Cleared before the level is loaded and kept null for the whole test; the destructor puts
        // the old manager back.
        m_pShaders = g_pShaderManager;
        g_pShaderManager = nullptr;
        test::LoadPlantLevel(m_Level, { "models/reed", "models/stone" }, { { 0, 100.0f }, { 1, 200.0f } }, m_Instances);
    }
    ~BspBushesTest() override
    {
        // The instances belong to m_Instances. The level merely borrows them, so its pointers are
        // cut before it is destroyed.
        for (tBspStaticModel& model : m_Level.m_StaticModels)
            model.m_pInstance = nullptr;
        g_pShaderManager = m_pShaders;
    }
    // The name is in capitals while the level's is in small letters, so each test that plants also
    // relies on matching without regard to case. A duration of 0 asks for the default.
    void Plant(bool water, float duration = 0.0f)
    {
        const tBspTreeType types[] = { { "MODELS/REED", 0, 10.0f, 30.0f, water ? 1 : 0, duration } };
        m_Level.SetTreeTypes(types, 1, 0, 3);
    }
    // An entity whose bounds are the box, linked into the level.
    cObjEntity* Pusher(const tVect3& centre, const tVect3& half)
    {
        // Held by pointer, so an entity the level has linked keeps its address when the vector
        // grows.
        m_Entities.push_back(std::make_unique<cObjEntity>());
        cObjEntity* e = m_Entities.back().get();
        e->m_vPos = centre;
        e->m_AABB = tAABB(centre.x - half.x, centre.y - half.y, centre.z - half.z, centre.x + half.x,
                          centre.y + half.y, centre.z + half.z);
        // Linked after the bounds are set, since they decide where in the level the entity goes.
        m_Level.UpdateEntity(e);
        return e;
    }
    // The box is passed apart from the entity's bounds, so a test can let the two differ. The
    // centre is written after MakeBox and before TransformBox, which has to see it.
    void Push(cObjEntity* e, const tVect3& centre, const tVect3& half)
    {
        tOOBB box;
        MakeBox(half.x, half.y, half.z, &box);
        box.m_vPosition = centre;
        TransformBox(&box);
        m_Level.TouchBushes(e, box, nullptr, 0.0f);
    }

    test::cLogCapture m_Log;
    cShaderManager* m_pShaders;
    // Declared ahead of m_Level, as the entities are, so both outlive the level that points at
    // them.
    std::vector<std::unique_ptr<cModelStatic>> m_Instances;
    std::vector<std::unique_ptr<cObjEntity>> m_Entities;
    cBspTree m_Level;
};

TEST_F(BspBushesTest, TreeTypesConfigureTheirModelNames)
{
    // The stone's level 5 lies outside the range 0 to 3 given below, and the reed is listed twice
    // to show which entry counts.
    const tBspTreeType types[] = {
        { "models/stone", 5, 60.0f, -5.0f, 0, 2.5f },
        { "models/reed", 1, 60.0f, -5.0f, 1, 0.0f },
        { "models/reed", 2, 10.0f, 10.0f, 0, 0.0f },
    };
    m_Level.SetTreeTypes(types, 3, 0, 3);
    const tBspModelName& reed = m_Level.m_ModelNames[0];
    const tBspModelName& stone = m_Level.m_ModelNames[1];
    EXPECT_EQ(reed.m_nTreeLevel, 1) << "the first matching entry";
    // The sway of 60 is cut to 45 before the factor is applied, and the bend limit of -5 is raised
    // to 0.
    EXPECT_FLOAT_EQ(reed.m_fSway, 45.0f * kSwayFactor);
    EXPECT_FLOAT_EQ(reed.m_fMaxBend, 0.0f);
    EXPECT_FLOAT_EQ(reed.m_fBendTime, 1200.0f) << "a water plant's default";
    EXPECT_EQ(reed.m_dwFlags & 0x103u, 0x101u);
    // Durations are given in seconds and kept in milliseconds.
    EXPECT_FLOAT_EQ(stone.m_fBendTime, 2500.0f);
    EXPECT_EQ(stone.m_dwFlags & 0x3u, 0x2u) << "a level above the range does not bend";
    // Only the reed becomes a bush, though both models have a matching entry.
    ASSERT_EQ(m_Level.m_Bushes.size(), 1u);
    EXPECT_EQ(m_Level.m_StaticModels[0].m_wBush, 0);
    EXPECT_TRUE(m_Level.m_StaticModels[0].m_dwFlags & BSP_MODEL_BUSH);
    EXPECT_FALSE(m_Level.m_StaticModels[1].m_dwFlags & BSP_MODEL_BUSH);
    EXPECT_TRUE(m_Level.m_Leafs[0].m_wFlags & 0x4);
    const tBspBush& bush = m_Level.m_Bushes[0];
    EXPECT_EQ(bush.m_dwFlags, tBspBush::WATER_PLANT);
    EXPECT_EQ(bush.m_nBendSlot, tBspBush::NO_BEND);
    // The touch box is half as wide as the model but just as high: the reed at x = 100 spans 95 to
    // 105, its touch box starts at 97.5.
    EXPECT_FLOAT_EQ(bush.m_TouchBox.min.x, 97.5f);
    EXPECT_FLOAT_EQ(bush.m_TouchBox.max.y, 40.0f);
    EXPECT_FLOAT_EQ(bush.m_avRest[1].y, 1.0f);
}

TEST_F(BspBushesTest, HalfWayABendIsItsCurveAtTheMiddle)
{
    // Both curves start from angle 1. Half way a land plant is at (1 - 0.5)^2 = 0.25, a water
    // plant at (1 - sin 45°)^2, about 0.086, so it swings back faster at first.
    const struct
    {
        bool water;
        float half;
    } cases[] = { { false, 0.25f }, { true, std::pow(1.0f - std::sin(float(M_PI) / 4.0f), 2.0f) } };
    for (const auto& c : cases) {
        Plant(c.water, 1.0f);
        tBspBush& bush = m_Level.m_Bushes[0];
        // The bend is set up by hand instead of by a push, so that its starting angle and time are
        // known exactly.
        bush.m_dwFlags |= tBspBush::BENDING;
        bush.m_nBendSlot = 0;
        // Last touched in an earlier frame, so the update lets the bush swing back instead of
        // treating it as still held.
        bush.m_nLastTouchFrame = m_Level.m_nBushFrame - 1;
        m_Level.m_aBends[0] = { 0, 0, 1.0f, tVect3(0, 0, 1) };
        m_Level.m_nBends = 1;
        // The clock is set and not advanced, so the second case can go back from 1.0 to 0.5.
        m_Level.SetTime(0.5f);
        m_Level.UpdateBushes();
        EXPECT_NEAR(bush.m_fBendAngle, c.half, 1e-4f) << c.water;
        // Past its duration the bend ends and the bush stands again.
        m_Level.SetTime(1.0f);
        m_Level.UpdateBushes();
        EXPECT_EQ(m_Level.m_nBends, 0);
        EXPECT_EQ(bush.m_dwFlags & tBspBush::BENT, 0u);
        EXPECT_EQ(bush.m_nBendSlot, tBspBush::NO_BEND);
    }
}

TEST_F(BspBushesTest, ABoxOnTheStalkBendsTheReedAwayAndItStandsAgain)
{
    Plant(false);
    m_Level.UpdateBushes();
    // Touching the touch box beside the stalk, but not the stalk, bends nothing.
    const tVect3 half(3, 3, 3);
    // The entity's bounds span z from 101.5 to 107.5, while the box pushed spans 107.9 to 109.9
    // and stays clear of the stalk.
    cObjEntity* beside = Pusher(tVect3(100, 30, 104.5f), half);
    Push(beside, tVect3(102.4f, 30, 108.9f), tVect3(1, 1, 1));
    EXPECT_EQ(m_Level.m_nBends, 0);

    // The box spans x from 94 to 100 and so reaches the stalk at 100. Its centre lies to the west,
    // hence the push along +x below.
    cObjEntity* boat = Pusher(tVect3(97, 20, 100), half);
    Push(boat, tVect3(97, 20, 100), half);
    ASSERT_EQ(m_Level.m_nBends, 1);
    const tBspBush& bush = m_Level.m_Bushes[0];
    EXPECT_EQ(bush.m_dwFlags & tBspBush::BENT, tBspBush::BENDING);
    EXPECT_GT(bush.m_fBendAngle, 0.0f);
    // Plant's limit of 30 degrees in radians, about 0.524.
    EXPECT_LE(bush.m_fBendAngle, 30.0f * 0.017453292f);
    EXPECT_NEAR(m_Level.m_aBends[0].m_vPush.x, 1.0f, 1e-4f) << "pushed away from the boat";
    int32_t touched[32], count = 0;
    m_Level.GetTouchedBushes(touched, &count, 32);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(touched[0], 0);

    // The frame after it swings back, and after its second it stands.
    m_Level.UpdateBushes();
    // The count still holds 1 from the call before, so GetTouchedBushes has to set it, not add to
    // it.
    m_Level.GetTouchedBushes(touched, &count, 32);
    EXPECT_EQ(count, 0);
    // Longer than the default duration of a land plant, which Plant(false) asks for.
    m_Level.AdvanceTime(1.5f);
    m_Level.UpdateBushes();
    EXPECT_EQ(m_Level.m_nBends, 0);
    EXPECT_EQ(bush.m_fBendAngle, 0.0f);
}

TEST_F(BspBushesTest, NoBendStartsBeyondTheLimit)
{
    Plant(false);
    m_Level.UpdateBushes();
    // The table is filled by hand. The push below is the one that bends the reed in the test
    // before, so here the full table alone can stop it.
    m_Level.m_nBends = cBspTree::MAX_BENDS;
    for (tBspBushBend& bend : m_Level.m_aBends)
        bend = { 0, 0, 0.0f, tVect3(0, 0, 1) };
    const tVect3 half(3, 3, 3);
    Push(Pusher(tVect3(97, 20, 100), half), tVect3(97, 20, 100), half);
    EXPECT_EQ(m_Level.m_nBends, cBspTree::MAX_BENDS);
    EXPECT_EQ(m_Level.m_Bushes[0].m_dwFlags & tBspBush::BENT, 0u);
}

// The flush turns a bent bush's up row about its bend axis for its draw, puts the rest
// row back, and leaves a still bush alone without wind.
TEST_F(BspBushesTest, TheFlushLeansABentBushAndKeepsItsRestRow)
{
    Plant(false);
    // A view made by hand with the reed as its single visible model, so SwayBushes can run without
    // a camera or a walk through the tree.
    tBspView& view = m_Level.GetView(0);
    view.m_Models.assign(2, tBspVisModel{});
    view.m_Models[0] = { 0, uint16_t(BSP_MODEL_BUSH), 0, 0 };
    view.m_nModels = 1;
    tBspBush& bush = m_Level.m_Bushes[0];
    cModelStatic& reed = *m_Level.m_StaticModels[0].m_pInstance;
    // A mark no turned up row could hold, since its parts stay within -1 and 1; any write to the
    // row would show.
    reed.m_TM[4] = reed.m_TM[5] = reed.m_TM[6] = 9.0f;
    m_Level.m_bHasWind = 0;
    m_Level.SwayBushes(view);
    EXPECT_EQ(reed.m_TM[5], 9.0f) << "a still bush without wind is not touched";

    const float angle = float(M_PI) / 6.0f;
    bush.m_dwFlags |= tBspBush::BENDING;
    bush.m_vBendAxis = tVect3(0, 0, 1);
    bush.m_fBendAngle = angle;
    m_Level.SwayBushes(view);
    // Turning the up row (0, 1, 0) by 30 degrees about z gives (-0.5, 0.866, 0).
    EXPECT_NEAR(reed.m_TM[4], -std::sin(angle), 1e-5f);
    EXPECT_NEAR(reed.m_TM[5], std::cos(angle), 1e-5f);
    // Were the lean written into the rest row, the next flush would turn it by another 30 degrees.
    EXPECT_FLOAT_EQ(bush.m_avRest[1].y, 1.0f);

    // A sway speed factor of 0 leaves the wind's sway at rest.
    bush.m_dwFlags &= ~tBspBush::BENT;
    m_Level.m_ModelNames[0].m_fSway = 45.0f * kSwayFactor;
    m_Level.m_bHasWind = 1;
    m_Level.m_vWindDir = tVect3(1, 0, 0);
    m_Level.SetBushSpdMul(0.0f, 0.0f);
    m_Level.SetTime(3.0f);
    m_Level.SwayBushes(view);
    // The row still held -0.5 from the bend, so 0 shows that it is worked out afresh from the rest
    // row.
    EXPECT_FLOAT_EQ(reed.m_TM[4], 0.0f);
    m_Level.SetBushSpdMul(1.0f, 1.0f);
    m_Level.SwayBushes(view);
    // Only the direction is checked: the wind blows along +x, so the top must move to positive x.
    EXPECT_GT(reed.m_TM[4], 0.0f) << "the gust leans it down wind";
}

} // namespace
