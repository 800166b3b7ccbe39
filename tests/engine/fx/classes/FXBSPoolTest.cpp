// The pushed pieces and the pool on the ground.

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/math/RayHit.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXBS.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/classes/FXPool.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/terrain/DecalManager.h"
#include "engine/terrain/LightEngine.h"
#include "support/LevelFixture.h"
#include "support/RecordingRender.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// Adds nothing to cModel: the pieces in these tests need only a position.
class cBareModel : public cModel
{
};

// Takes back the pieces it is handed, counting them.
class cCountingModels : public cModelManager
{
public:
    // Frees the pieces that the tests made with new and clears the caller's pointer. The release
    // argument plays no part.
    void RemoveModel(cModel** model, int release) override
    {
        delete *model;
        *model = nullptr;
        // A call with a null model would be counted as well. The count of 3 after four entries
        // therefore shows that the empty entry is never handed in.
        ++m_nRemoved;
    }
    int m_nRemoved = 0;
};

class FXBSTest : public ::testing::Test
{
protected:
    // The global manager is swapped for the counting one and put back at the end. The fixed seed
    // makes the random spins repeat from run to run.
    FXBSTest() : m_pSaved(g_pModelManager) { g_pModelManager = &m_Models; SetRandomSeed(0); }
    ~FXBSTest() override
    {
        // Must come before the global is restored, as Destroy hands the pieces to whichever
        // manager is current. In a test that has called Destroy itself this is a second call.
        m_BS.Destroy();
        g_pModelManager = m_pSaved;
    }
    // Pieces at the points, plus one empty entry at the end.
    void Pieces(const std::vector<tVect3>& at)
    {
        std::vector<cModel*> models;
        for (const tVect3& p : at) {
            cModel* model = new cBareModel;
            model->SetPos(&p);
            models.push_back(model);
        }
        models.push_back(nullptr);
        // The count includes the empty entry, so n points give n + 1 particles. The pointer array
        // ends with this function; the models live on in the effect.
        m_BS.SetParticles(int32_t(models.size()), models.data());
    }

    cCountingModels m_Models;
    cModelManager* m_pSaved;
    cFXBS m_BS;
};

} // namespace

TEST_F(FXBSTest, APushLeavesEverySpinZeroOrNegative)
{
    // With a push radius of 1, the first piece lies inside at 0.5, the second outside at 3, and
    // the third exactly on the effect, where no direction can be found.
    Pieces({ tVect3(0.5f, 0.0f, 0.0f), tVect3(3.0f, 0.0f, 0.0f), g_vZero });
    ASSERT_EQ(m_BS.count, 4);
    EXPECT_EQ(m_BS.particles[3].bounces, 0) << "an empty entry does not move";
    EXPECT_EQ(m_BS.particles[0].bounces, 10);
    m_BS.Push(0, 10.0f, 1.0f);
    EXPECT_EQ(m_BS.pushForce, 10.0f);
    EXPECT_GT(m_BS.particles[0].vel.x, 0.0f) << "pushed away from the effect";
    EXPECT_EQ(m_BS.particles[2].vel.x, 0.0f) << "on the effect: no direction";
    for (int32_t i = 0; i < 3; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            const float w = m_BS.particles[i].spin[axis];
            EXPECT_LE(w, 0.0f) << i;
            // The piece beyond the radius turns more slowly: its limits are -20 and 20 * 0.125 =
            // 2.5 below zero. The others turn at -12.5 or faster. An axis may also have no spin,
            // so 0 is let through.
            if (i == 1 && w != 0.0f) {
                EXPECT_GE(w, -20.0f);
                EXPECT_LE(w, -2.5f);
            } else if (w != 0.0f) {
                EXPECT_LE(w, -100.0f * 0.125f);
            }
        }
    // A radius of 0 pushes nothing.
    const tVect3 before = m_BS.particles[0].vel;
    m_BS.Push(0, 10.0f, 0.0f);
    EXPECT_EQ(m_BS.particles[0].vel.x, before.x);
    m_BS.Destroy();
    EXPECT_EQ(m_Models.m_nRemoved, 3);
}

TEST_F(FXBSTest, PiecesFallAndFadeOverTheLastSeconds)
{
    Pieces({ tVect3(0.0f, 10.0f, 0.0f) });
    // Equal limits leave the random lifetime only one value, 2 seconds, so the times below can be
    // worked out.
    m_BS.lifeMin = m_BS.lifeMax = 2.0f;
    m_BS.fadeTime = 1.0f;
    m_BS.Init();
    ASSERT_EQ(m_BS.Update(0.5f), 0);
    EXPECT_LT(m_BS.particles[0].vel.y, 0.0f);
    EXPECT_EQ(m_BS.particles[0].color >> 24, 255u);
    m_BS.Update(1.0f);
    // 0.5 of the fade second is left.
    EXPECT_NEAR(float(m_BS.particles[0].color >> 24), 127.0f, 1.0f);
    // The age is now 2.5, past the life of 2, and Update returns 1 to report the end. Draw returns
    // 1 as well from then on.
    EXPECT_EQ(m_BS.Update(1.0f), 1);
    EXPECT_EQ(m_BS.Draw(), 1);
}

TEST(FXBSBareTest, WithoutASetItNeitherRunsNorDraws)
{
    cFXBS bs;
    bs.Init();
    EXPECT_EQ(bs.Update(0.1f), -1);
    EXPECT_EQ(bs.Draw(), -1);
}

namespace {

// The box rooms, with a pool above the floor of room 0.
class FXPoolTest : public ::testing::Test
{
protected:
    // The checks here are EXPECT because ASSERT returns from its function, which a constructor
    // doesn't allow. The manager needs the level as its world, and the pool finds it through the
    // global g_fxManager.
    FXPoolTest() : m_Render(640, 480), m_RenderScope(&m_Render)
    {
        EXPECT_TRUE(test::ReadLevel(m_Level, tools::BoxRoomsLevel()));
        m_Manager.world = &m_Level;
        g_fxManager = &m_Manager;
        cRenderCamera camera;
        camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
        m_Render.SetCamera(&camera);
        tRayHit hit;
        // A ray straight down finds the real floor height, so the pool can be placed 1 unit above
        // it without relying on the level's numbers.
        EXPECT_EQ(FXRayHit(tVect3(60.0f, 100.0f, 60.0f), tVect3(0.0f, -1.0f, 0.0f), 1000.0f, &hit, 0x147E3F), 1);
        m_fFloor = hit.m_vPoint.y;
        m_Pool.pos = tVect3(60.0f, m_fFloor + 1.0f, 60.0f);
        m_Pool.lifeMin = m_Pool.lifeMax = 10.0f;
        m_Pool.sizeMin = m_Pool.sizeMax = 2.0f;
        SetRandomSeed(0);
    }
    // The global points to a member of this fixture and would dangle once the fixture is gone.
    ~FXPoolTest() override { g_fxManager = nullptr; }
    // Init with a shader the split accepts.
    void Start()
    {
        // A failing ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(m_Pool.Init(), 0);
        m_Pool.shader = 3;
    }
    // Flushes first, so that queued drawing reaches the recorded batches. It adds up all batches
    // since the last Reset, so a test that wants one draw must reset before it.
    int32_t Triangles()
    {
        m_Render.Flush();
        int32_t n = 0;
        for (const test::tBatch& batch : m_Render.m_Batches)
            n += batch.m_nPrimCount;
        return n;
    }

    test::cLevelQueryScope m_Scope;
    test::cRecordingRender m_Render;
    // Declared after the renderer whose address it takes, so it is built later and destroyed
    // earlier.
    test::cRenderScope m_RenderScope;
    cBspTree m_Level;
    cFXManager m_Manager;
    cFXPool m_Pool;
    float m_fFloor = 0.0f;
};

} // namespace

TEST_F(FXPoolTest, GrowFractionZeroLaysTheFullSizeAtOnceAndFadeZeroNeverFades)
{
    m_Pool.growFraction = 0.0f;
    m_Pool.fadeFraction = 0.0f;
    Start();
    ASSERT_EQ(m_Pool.Update(0.1f), 0);
    EXPECT_EQ(m_Pool.size, 2.0f);
    ASSERT_GT(m_Pool.polyCount, 0);
    // A square of side 2 spans from 2 to about 2.83 depending on its random turn. The wide
    // tolerance accepts roughly 0.82 to 4.84.
    EXPECT_NEAR(m_Pool.boxMax.x - m_Pool.boxMin.x, 2.0f * std::sqrt(2.0f), 2.01f);
    EXPECT_EQ(m_Pool.Draw(), 0);
    EXPECT_GT(Triangles(), 0);
    // The age is 9.1 of 10 seconds, where a fading pool would be almost gone.
    m_Pool.Update(9.0f);
    EXPECT_EQ(m_Pool.verts[0].m_dwColour, 0xFFFFFFFFu);
}

TEST_F(FXPoolTest, ThePoolGrowsWithTheRootOfItsAgeAndFadesToTheEnd)
{
    Start();
    m_Pool.Update(0.0f);
    m_Pool.Update(2.5f);
    // At age 2.5 of 10 the root of 0.25 is 0.5, so the size is half of 2, which is 1.
    EXPECT_NEAR(m_Pool.size, std::sqrt(0.25f) * 2.0f, 1e-5f);
    // The age becomes 7.5, and 0.25 * 255 = 63.75 is cut to an alpha of 63.
    m_Pool.Update(5.0f);
    // A quarter of the life is left: a quarter of each channel.
    EXPECT_EQ(m_Pool.verts[0].m_dwColour >> 24, uint32_t(255.0f / 255.0f * 0.25f * 255.0f));
}

TEST_F(FXPoolTest, AmbientLightingColoursThePoolOpaque)
{
    cLightEngine engine;
    cLightEngine* saved = g_pLightEngine;
    g_pLightEngine = &engine;
    engine.m_dwAmbient = 0x00204060;
    m_Pool.lighting = 1;
    Start();
    // The colour is already there after Start, before any Update, so the light engine must be in
    // place first. The ambient value has a zero top byte, and the pool sets it to FF.
    EXPECT_EQ(m_Pool.color, 0xFF204060u);
    // Restored before the local engine goes out of scope.
    g_pLightEngine = saved;
}

TEST_F(FXPoolTest, NoGroundBelowDrawsNothing)
{
    m_Pool.pos = tVect3(60.0f, m_fFloor + 400.0f, 60.0f);
    Start();
    // Init has succeeded even this far above the floor; the missing ground shows only in the empty
    // polygon list and in Draw.
    m_Pool.Update(0.1f);
    EXPECT_EQ(m_Pool.polyCount, 0);
    EXPECT_EQ(m_Pool.Draw(), -1);
}

TEST_F(FXPoolTest, ALongPolygonIsDrawnInSeveralFans)
{
    Start();
    m_Pool.Update(0.1f);
    ASSERT_NE(m_Pool.polys, nullptr);
    const int32_t n = 40;
    m_Pool.polyCount = 1;
    // Replaces the computed polygons with one of 40 corners starting at vertex 0, a circle at the
    // height of the ground.
    m_Pool.polys[0] = { 0, 0, 0, n };
    for (int32_t i = 0; i < n; ++i) {
        const float a = 6.2831855f * float(i) / float(n);
        m_Pool.verts[i] = { tVect3(60.0f + std::cos(a), m_Pool.ground.m_vPoint.y, 60.0f + std::sin(a)), 0xFFFFFFFF,
                            0.0f, 0.0f };
    }
    m_Render.Reset();
    EXPECT_EQ(m_Pool.Draw(), 0);
    // A polygon of 40 corners has 38 triangles however it is split. The sum holds only if
    // neighbouring fans share their first corner and an edge, with no gap or overlap.
    EXPECT_EQ(Triangles(), n - 2);
    // Split mode 1 keeps only polygons flat at the ground's height.
    m_Pool.verts[5].m_vPos.y += 0.5f;
    m_Pool.splitMode = 1;
    m_Render.Reset();
    m_Pool.Draw();
    EXPECT_EQ(Triangles(), 0);
}

TEST(FXPoolBareTest, WithoutALevelInitAllocatesNothing)
{
    cFXPool pool;
    EXPECT_EQ(pool.Init(), -1);
    EXPECT_EQ(pool.polys, nullptr);
    // Update still returns 0 after the failed Init, so a caller learns of the failure only from
    // Init and Draw.
    EXPECT_EQ(pool.Update(0.1f), 0);
    EXPECT_EQ(pool.Draw(), -1);
}
