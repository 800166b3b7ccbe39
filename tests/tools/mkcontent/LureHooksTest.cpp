// The sample lure of the tree the fixture generated, on the server side over a
// floor: its definition reads its physics skeleton, an instance hands its hook
// bones to the chain, and the hooks swing while the lure moves and its eyes are
// pinned to the body.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/anim/Bone.h"
#include "engine/anim/DynaControlLink.h"
#include "engine/anim/DynaSkeletonComplex.h"
#include "engine/core/math/Matrix.h"
#include "engine/dynamics/FloorRoom.h"
#include "engine/dynamics/PhysBridge.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelMesh.h"
#include "engine/model/ModelUtil.h"
#include "engine/physics/pointmass/PhysMov.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "support/BridgeScope.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

// An unset TOLVAR_CONTENT gives an empty path, which each test asserts on first, so a missing
// variable fails with its own message and not as an unreadable model.
fs::path Tree()
{
    const char* root = std::getenv("TOLVAR_CONTENT");
    return root ? fs::path(root) : fs::path();
}

// Runs each test with the BSP side set to 1 and puts the former side back afterwards, because the
// side is shared state that outlives the fixture. The bridge the tests step belongs to m_Scope.
class LureHooks : public test::cFloorRoomTest
{
protected:
    LureHooks() : m_nSide(GetBspSide()) { SetBspSide(1); }
    ~LureHooks() override { SetBspSide(m_nSide); }

    int m_nSide;
    test::tBridgeScope<> m_Scope;
    // Has to stay below m_Scope: members are initialised in the order they are declared, and this
    // reference binds to one inside it.
    cPhysBridge& m_Bridge = m_Scope.m_Bridge;
};

tVect3 WorldPos(cBoneStatic* bone)
{
    tVect3 at;
    bone->GetPos(&at);
    return at;
}

} // namespace

// Moves the lure along x by hand and lets only the hooks' free ends answer to the physics. Each
// tick pins the eyes to the body, steps the bridge, updates the model and then reads the bones, so
// that eye and hook are compared at the same moment.
TEST_F(LureHooks, SwingWhileTheLureMoves)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    const std::string bytes = test::ReadFile(Tree() / "Tolvar/Objects/Items/Lure/f/f.model");
    ASSERT_FALSE(bytes.empty());
    cModelDef def;
    def.SetName("Objects/Items/Lure/f/f.model");
    cModelFileLoadMem file(bytes.data(), uint32_t(bytes.size()));
    // Clearing the log here makes the search for "skipped" see this load's messages alone.
    m_Log.Clear();
    ASSERT_TRUE(def.Load(&file));
    EXPECT_EQ(m_Log.Get().find("skipped"), std::string::npos) << m_Log.Get();
    ASSERT_NE(def.m_pDynaSkel, nullptr);
    auto* model = static_cast<cModelMesh*>(def.CreateInstance(0));
    ASSERT_NE(model, nullptr);
    auto* skeleton = static_cast<cDynaSkeletonComplex*>(model->m_pDynaSkeleton);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(skeleton->GetCollModel(), nullptr) << "the server side collides";
    ASSERT_EQ(skeleton->m_wControlCount, 2);
    ASSERT_EQ(skeleton->GetPosCount(), 4);

    // Height and z stay at these values through the whole run, so the motion is along x alone and
    // d.x below measures how far a hook lags or leads.
    const tVect3 start(0, 2, 0);
    model->SetPos(&start);
    cBoneStatic* center = model->m_pSkeleton->GetBone("mass_center");
    skeleton->PhysActivate(1, 1);
    EXPECT_EQ(m_Bridge.GetPairCount(), 1);
    // Each eye is pinned where it sits in the frame of "mass_center"; each hook hangs free.
    struct tHook
    {
        cDynaControlLink* control;
        tVect3 offset;
        std::vector<tVect3> path;
        // The starting values lie outside the reach of a link about 0.02 long, so the first tick
        // replaces both.
        float least = 1.0f, most = -1.0f;  // the hook's reach from its eye along the motion
    };
    std::vector<tHook> hooks;
    // The matrix is brought up to date after SetPos before it is inverted. The inverse takes each
    // eye from world space into the bone's frame, and the bone's later matrices carry that offset
    // back out to where the eye belongs.
    center->MakeTMCurrent();
    float inverse[16];
    ModelMatInv(inverse, center->GetTM());
    for (int i = 0; i < skeleton->m_wControlCount; i++) {
        auto* control = static_cast<cDynaControlLink*>(skeleton->GetControlAt(i));
        ASSERT_TRUE(control->IsActive()) << i;
        // Zero mass marks the eye's end as the pinned one, the same value the other test expects
        // InitHooks to give a fixed end.
        static_cast<cPhysMov*>(control->GetParticleId(0))->SetMass(0.0f);
        tVect3 eye, offset;
        control->GetPos(&eye, 0);
        VecMulMat43(&eye, inverse, &offset);
        hooks.push_back({ control, offset, {} });
    }
    for (int tick = 0; tick < 10; tick++) {
        // The lure goes from x 0.05 at tick 0 to 0.5 at tick 9, that is 0.05 per step of 0.03 s.
        const tVect3 at(0.05f * float(tick + 1), 2, 0);
        model->SetPos(&at);
        center->MakeTMCurrent();
        for (tHook& hook : hooks) {
            tVect3 pinned;
            VecMulMat43(&hook.offset, center->GetTM(), &pinned);
            hook.control->SetPos(0, &pinned);
            hook.control->SetPos(0, &pinned);
        }
        m_Bridge.Update(0.03f);
        model->Update(0.03f);
        for (tHook& hook : hooks) {
            cBoneStatic* free = hook.control->m_pBone2;
            hook.path.push_back(WorldPos(free));
            // Taken from the eye to the hook: as the lure moves towards +x, a negative d.x is a
            // hook trailing its eye.
            tVect3 eye = WorldPos(hook.control->m_pBone), d;
            VecSub(&d, &hook.path.back(), &eye);
            EXPECT_NEAR(VecLength(&d), 0.02f, 0.002f) << "the hook hangs at its link's length, tick " << tick;
            hook.least = std::min(hook.least, d.x);
            hook.most = std::max(hook.most, d.x);
        }
    }
    for (const tHook& hook : hooks) {
        tVect3 d;
        VecSub(&d, &hook.path.back(), &hook.path.front());
        EXPECT_GT(VecLength(&d), 0.1f) << hook.control->GetName() << " follows the lure";
        // The last two of the ten ticks; a shorter loop above would make these indices run past
        // the path.
        VecSub(&d, &hook.path[9], &hook.path[8]);
        EXPECT_GT(VecLength(&d), 0.0f) << hook.control->GetName() << " still moves";
        EXPECT_LT(hook.least, 0.0f) << hook.control->GetName() << " swings behind its eye";
        EXPECT_GT(hook.most, 0.0f) << hook.control->GetName() << " and ahead of it";
    }
    skeleton->PhysDeactivate(1);
    EXPECT_EQ(m_Bridge.GetPairCount(), 0);
    def.RemoveInstance(model);
}

// Loads the definition once and gives each pass an instance of its own, on which InitHooks must
// tell eye from hook by the bones and not by their order in the link.
TEST_F(LureHooks, TheLureBuildsAHookForEachLinkedPairAndPinsItsEyes)
{
    ASSERT_FALSE(Tree().empty()) << "TOLVAR_CONTENT names no tree";
    const std::string bytes = test::ReadFile(Tree() / "Tolvar/Objects/Items/Lure/f/f.model");
    cModelDef def;
    def.SetName("Objects/Items/Lure/f/f.model");
    cModelFileLoadMem file(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(def.Load(&file));
    // swap: the first link stored hook-first.
    for (bool swap : { false, true }) {
        auto* model = static_cast<cModelMesh*>(def.CreateInstance(0));
        ASSERT_NE(model, nullptr);
        auto* skeleton = static_cast<cDynaSkeletonComplex*>(model->m_pDynaSkeleton);
        ASSERT_NE(skeleton, nullptr);
        auto* first = static_cast<cDynaControlLink*>(skeleton->GetControlAt(0));
        // Only the bone pointers change places, the particles stay. The eye's end is therefore
        // particle 0 in the first pass and particle 1 in the second.
        if (swap)
            std::swap(first->m_pBone, first->m_pBone2);
        cObjFishingBait lure;
        lure.m_pModel = model;
        lure.m_pCenterBone = model->FindBone("mass_center");
        lure.m_pCenterBone1 = model->FindBone("mass_center1");
        lure.InitHooks();
        ASSERT_EQ(lure.m_nHooks, 2) << swap;
        EXPECT_STREQ(lure.m_aHooks[0].m_pEyeBone->GetName(), "hook01");
        EXPECT_EQ(lure.m_aHooks[0].m_pFixedEnd, first->GetParticleId(swap ? 1 : 0)) << "the eye end is pinned";
        EXPECT_EQ(lure.m_aHooks[0].m_pFreeEnd, first->GetParticleId(swap ? 0 : 1)) << "the hook end hangs";
        EXPECT_EQ(lure.m_aHooks[0].m_pRefBone, lure.m_pCenterBone1);
        EXPECT_STREQ(lure.m_aHooks[1].m_pRefBone->GetName(), "tail") << "the second hook rides on the tail";
        ASSERT_NE(lure.m_pBackBone, nullptr);
        EXPECT_STREQ(lure.m_pBackBone->GetName(), "hook02");
        EXPECT_EQ(lure.m_aHooks[1].m_pFixedEnd->GetMass(), 0.0f);
        EXPECT_EQ(lure.m_aHooks[1].m_pFreeEnd->GetMass(), 0.001f);
        EXPECT_EQ(lure.m_aHooks[1].m_pFreeEnd->GetDamping(), 0.5f);

        // Once active, each eye sits at its attach point after the lure moved.
        lure.ActivatePhysicsControl(1);
        EXPECT_NE(skeleton->m_bPhysActive, 0u);
        const tVect3 at(1.0f, 2.0f, 3.0f);
        model->SetPos(&at);
        lure.UpdateHooks();
        // Positions are checked for the link as loaded; the swapped pass covers the choice of ends
        // and the switching on and off.
        for (int i = 0; i < 2 && !swap; ++i) {
            const tLureHook& hook = lure.m_aHooks[i];
            hook.m_pRefBone->MakeTMCurrent();
            tVect3 expected, pinned;
            VecMulMat43(&hook.m_vOffset, hook.m_pRefBone->GetTM(), &expected);
            hook.m_pFixedEnd->GetPosition(&pinned);
            EXPECT_NEAR(pinned.x, expected.x, 1e-5f) << i;
            EXPECT_NEAR(pinned.y, expected.y, 1e-5f) << i;
            EXPECT_NEAR(pinned.z, expected.z, 1e-5f) << i;
            // Shows that the eye really went along to x 1: the comparisons above would also hold
            // if bone and particle had both stayed behind.
            EXPECT_NEAR(pinned.x, 1.0f, 0.1f) << i << ": carried with the lure";
        }
        lure.ActivatePhysicsControl(0);
        EXPECT_EQ(skeleton->m_bPhysActive, 0u);
        // Undoes the exchange so that the instance is released with its link as it was created.
        if (swap)
            std::swap(first->m_pBone, first->m_pBone2);
        // The lure lives until the end of the pass, longer than the instance removed next, so it
        // must let go of the model first.
        lure.m_pModel = nullptr;
        def.RemoveInstance(model);
    }
}
