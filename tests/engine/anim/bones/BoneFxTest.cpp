// Effect bones: one running effect per instance, switched by visibility,
// updated at drawing time on request, their bound and their record.

#include "engine/anim/bones/BoneFx.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/anim/AnimControl.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelFile.h"
#include "support/LogCapture.h"
#include "support/RecordingFX.h"

namespace {

// Runs effect bones against a recording effect manager that stands in for the global one during
// each test. The definition bone made in SetUp carries the effect name, and Instance() clones it;
// the tests then drive the clone and read the recorded calls. TearDown destroys the clones, then
// the definition, and only then puts the previous manager back, so whatever a bone releases on the
// way out still reaches the recorder.
class BoneFxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevious = g_fxManager;
        g_fxManager = &m_FX;
        m_pDef = static_cast<cBoneFx*>(cBoneFx::CreateModel());
        m_pDef->SetName("smoke");
        m_pDef->SetParam("fxname", "fx_smoke");
        m_pDef->m_pSkeleton = &m_Skeleton;
        m_pDef->m_byIndex = 0;
    }
    void TearDown() override
    {
        for (cBoneStatic* bone : m_Clones)
            bone->Destroy();
        m_pDef->Destroy();
        g_fxManager = m_pPrevious;
    }
    cBoneFx* Instance()
    {
        // The list owns the clone until TearDown; a test that destroys one itself must take it off
        // the list first, or it would be destroyed twice.
        m_Clones.push_back(m_pDef->Clone(&m_Skeleton, false));
        return static_cast<cBoneFx*>(m_Clones.back());
    }

    test::cRecordingFXManager m_FX;
    cFXManager* m_pPrevious = nullptr;
    cBoneSkeleton m_Skeleton;
    cBoneFx* m_pDef = nullptr;
    std::vector<cBoneStatic*> m_Clones;
    cAnimControl m_Control;
};

TEST_F(BoneFxTest, EachCloneRunsItsOwnEffectOwnedByTheBone)
{
    const tVect3 at(1, 2, 3);
    m_pDef->SetPosRel(&at);
    cBoneFx* bone = Instance();
    // All three calls come from cloning alone, before any Update, and in this order.
    EXPECT_EQ(m_FX.m_Calls, (std::vector<std::string>{ "LoadFX fx_smoke", "CreateFX fx_smoke", "Init" }));
    ASSERT_NE(bone->m_pFX, nullptr);
    EXPECT_EQ(bone->m_pFX->carrier, bone);
    EXPECT_FLOAT_EQ(bone->m_pFX->pos.y, 2.0f);
    // The definition only describes the effect: cloning leaves it without one of its own.
    EXPECT_EQ(m_pDef->m_pFX, nullptr);

    cBoneStatic* first = m_Clones.back();
    m_Clones.pop_back();
    first->Destroy();
    // The count returns to 0 with the clone gone, so the definition holds no reference either.
    EXPECT_EQ(m_FX.m_nReferences, 0);
    EXPECT_EQ(m_FX.m_Calls.back(), "UnloadFX fx_smoke");
}

TEST_F(BoneFxTest, VisibilityPlaysAndStopsTheEffectOnlyUnderAnimation)
{
    cBoneFx* bone = Instance();
    auto* fx = m_FX.m_Created.back();
    bone->Update(0.1f);
    // With no animation controller the visible bone is not played: its one command, 4, leaves the
    // effect stopped.
    EXPECT_EQ(fx->m_Commands, std::vector<int>{ 4 });
    EXPECT_EQ(fx->state, FXSTATE_STOPPED);

    bone->m_pAnimControl = &m_Control;
    bone->Update(0.1f);
    bone->m_wFlags &= ~cBoneStatic::FLAG_VISIBLE;
    bone->Update(0.1f);
    bone->Update(0.1f);
    // Commands go out only on a change: 1 when the controller arrives, 2 at the first hidden
    // update, nothing at the second. The effect still advances in all four updates.
    EXPECT_EQ(fx->m_Commands, (std::vector<int>{ 4, 1, 2 }));
    EXPECT_FALSE(bone->m_wFlags & cBoneFx::FLAG_FX_ON);
    EXPECT_EQ(fx->m_Updates.size(), 4u);
    // Attached by hand, so detached by hand before TearDown destroys the bone.
    bone->m_pAnimControl = nullptr;
}

TEST_F(BoneFxTest, ADrawTimeBoneAdvancesOnlyWhenDrawn)
{
    cBoneFx* bone = Instance();
    bone->m_wFlags |= cBoneFx::FLAG_DRAW_TIME;
    auto* fx = m_FX.m_Created.back();
    bone->Update(0.25f);
    bone->Update(0.5f);
    EXPECT_TRUE(fx->m_Updates.empty());
    bone->Draw();
    // Only the latest step is kept: after 0.25 and 0.5 the draw advances the effect once by 0.5,
    // not by the sum 0.75.
    EXPECT_EQ(fx->m_Updates, std::vector<float>{ 0.5f });
    EXPECT_EQ(fx->m_nDraws, 1);
    EXPECT_TRUE(bone->m_wFlags & cBoneFx::FLAG_DRAW_TIME);
}

TEST_F(BoneFxTest, BoundIsTheEffectsUnlessFlat)
{
    cBoneFx* bone = Instance();
    auto* fx = m_FX.m_Created.back();
    struct tCase
    {
        tVect3 lo, hi;
        bool own;
    };
    // One flat axis still leaves the effect's box in use; two or three flat axes give the bone's
    // small box. The third case is 2 wide in x as well, so a result of 0.02 proves the
    // replacement.
    const std::vector<tCase> cases = {
        { tVect3(-1, -1, -1), tVect3(1, 1, 1), true },
        { tVect3(-1, 0, -1), tVect3(1, 0, 1), true },
        { tVect3(-1, 0, 0), tVect3(1, 0, 0), false },
        { g_vZero, g_vZero, false },
    };
    for (const tCase& c : cases) {
        fx->boxMin = c.lo;
        fx->boxMax = c.hi;
        tAABB box;
        bone->GetBound(&box);
        EXPECT_FLOAT_EQ(box.max.x - box.min.x, c.own ? 2.0f : 0.02f);
    }
}

TEST_F(BoneFxTest, NamesRoundTripAndANinthIsRefused)
{
    test::cLogCapture log;
    // Names bone0 to bone7 fill the list; bone8 is the ninth and is refused with a log line.
    for (int i = 0; i < 9; i++)
        m_pDef->SetParam("fxcolider", ("bone" + std::to_string(i)).c_str());
    m_pDef->SetParam("fxgenerator", "hull");
    m_pDef->SetParam("fxmagnetic", "mast");
    EXPECT_EQ(m_pDef->m_aColliders.GetCount(), 8);
    EXPECT_TRUE(log.Has("Too many fxcolider names in bone smoke"));
    // The generator and magnet names were added after the collider list was full, so a count of 1
    // shows that they do not draw on its limit.
    EXPECT_EQ(log.Count("Too many"), 1);

    cModelFileSaveMem save;
    ASSERT_TRUE(m_pDef->Save(&save));
    cModelFileLoadMem load(save.GetData(), save.GetSize());
    EXPECT_EQ(ReadModelTypeId(&load), 0x8DD1);
    auto* read = static_cast<cBoneFx*>(cBoneFx::CreateModel());
    read->Load(&load);
    // Load must consume exactly what Save wrote after the type id.
    EXPECT_EQ(load.GetRemaining(), 0u);
    EXPECT_STREQ(read->m_pszFxName, "fx_smoke");
    EXPECT_EQ(read->m_aColliders.GetCount(), 8);
    EXPECT_STREQ(read->m_aColliders[7], "bone7");
    EXPECT_STREQ(read->m_aGenerators[0], "hull");
    EXPECT_STREQ(read->m_aMagnets[0], "mast");
    // This bone never entered m_Clones, so TearDown would not destroy it.
    read->Destroy();

    // Without a name no effect is asked for.
    m_pDef->SetParam("fxname", "");
    m_FX.m_Calls.clear();
    Instance();
    EXPECT_TRUE(m_FX.m_Calls.empty());
}

} // namespace
