// The lure: its lure item and default skin, the water entry and its notice, the
// force channels of its floating body, a fish's bite and release, where its effects
// play, and its drawing and box.

#include "game/play/tackle/ObjFishingBait.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/RodItem.h"
#include "game/base/net/GameMessages.h"
#include "game/module/client/GameClient.h"
#include "game/module/server/GameServer.h"
#include "game/play/angler/ObjGuide.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/angler/PlayerFxs.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/tackle/BSMBait.h"
#include "game/play/tackle/LureFxs.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "game/play/tackle/TackleAngler.h"
#include "support/DrawnLines.h"
#include "support/FxSounds.h"
#include "support/GameDataWorld.h"
#include "support/ObjectFakes.h"
#include "support/PartFixtures.h"
#include "support/RecordingFX.h"
#include "support/VectorExpect.h"
#include "support/angler/AnglerKit.h"
#include "support/angler/ClientMessages.h"
#include "support/fish/FishRig.h"

namespace {

TEST(LureItem, TheVariantGivesTheModelAndTheLengthAndAnyOtherIndexTheDefaultSkin)
{
    test::cGameDataWorld data;
    test::cFakeModelManager models;
    // The rod is here to give an index that exists but belongs to another type of item.
    auto* rod = static_cast<cRodItem*>(AddGameItem(ITEM_TYPE_ROD));
    rod->AddModel(3, 6, 0);
    auto* lure = static_cast<cBaitItem*>(AddGameItem(ITEM_TYPE_BAIT));
    CopyString(&lure->m_pszBaseName, "f");
    lure->AddBaitDim("s", 1.0f);
    lure->AddBaitDim("l", 2.0f);
    lure->AddBaitAspect("S");
    lure->m_fBaseLen = 0.1f;

    {
        cObjFishingBait bait;
        EXPECT_EQ(bait.GetLureLen(), 0.05f) << "no lure item taken";
        // The first index is the size \"s\" and the next one \"l\", whose scale is 2. The length
        // is then the base length times the scale: 0.1 x 2 = 0.2.
        const int large = lure->GetFirstIndex() + 1;
        EXPECT_EQ(bait.UseLureGameItem(large), large);
        EXPECT_FLOAT_EQ(bait.m_fScale, 2.0f);
        EXPECT_FLOAT_EQ(bait.GetLureLen(), 0.2f);
        ASSERT_NE(bait.m_pszModelName, nullptr);
        EXPECT_STREQ(bait.m_pszModelName, "Objects/Items/Lure/f/f_S.skin");
    }
    // A rod's index, an unknown one and a negative one are refused alike with -2. The scale and
    // the length keep their defaults, and Spawn fills in the default skin because no name was set.
    for (int refused : { rod->GetFirstIndex(), 999, -5 }) {
        cObjFishingBait bait;
        EXPECT_EQ(bait.UseLureGameItem(refused), -2) << refused;
        EXPECT_EQ(bait.m_fScale, 1.0f) << refused;
        EXPECT_EQ(bait.GetLureLen(), 0.05f) << refused;
        bait.Spawn();
        ASSERT_NE(bait.m_pszModelName, nullptr) << refused;
        EXPECT_STREQ(bait.m_pszModelName, cObjFishingBait::DEFAULT_SKIN) << refused;
        ASSERT_NE(bait.m_pFxs, nullptr);
        EXPECT_EQ(static_cast<cObjEntity*>(bait.m_pFxs->m_pLure), &bait);
    }
}

TEST(LureItem, SpawnHandsTheStoredSoundAndEffectsToTheEffectsSet)
{
    test::cFakeModelManager models;
    test::cFxSoundsScope sounds;
    test::cRecordingFXManager effects;
    cFXManager* const keptFx = g_fxManager;
    g_fxManager = &effects;
    cObjFishingBait bait;
    // Before Spawn there is no effects set yet, so the lure stores the names itself. Spawn makes
    // the set, loads the names into it and clears the stored copies, as the null checks below
    // show.
    bait.LoadSound("reel");
    bait.LoadFX(0, "splash", "plop", 1, 1);
    bait.Spawn();
    ASSERT_NE(bait.m_pFxs, nullptr);
    EXPECT_TRUE(bait.m_pFxs->HasSound());
    EXPECT_EQ(sounds.Sounds().Sources("reel"), 1);
    EXPECT_NE(std::find(effects.m_Calls.begin(), effects.m_Calls.end(), "CreateFX splash"), effects.m_Calls.end());
    EXPECT_NE(bait.m_pFxs->m_aCustom[0].m_pFx, nullptr);
    EXPECT_GE(bait.m_pFxs->m_aCustom[0].m_nProto, 0) << "plop";
    EXPECT_EQ(bait.m_szSound, nullptr);
    EXPECT_EQ(bait.m_aFxDefs[0].m_szFx, nullptr);
    EXPECT_EQ(bait.m_aFxDefs[0].m_nFxPos, 1) << "position and flag stay";
    EXPECT_EQ(bait.m_nHooks, 0) << "a skin without a particle skeleton has no hooks";
    EXPECT_EQ(bait.m_pBackBone, nullptr);
    // Neither call may rely on hooks or a skeleton, as this skin has none.
    bait.ActivatePhysicsControl(1);
    bait.UpdateHooks();

    // Without a level's terrain there is no ground to hit: the object reaction plays.
    ASSERT_EQ(g_pLevel, nullptr);
    bait.m_fSpeed = 1.0f;
    cObjFishingBait::OnCollision(&bait, nullptr);
    auto* debris = static_cast<test::cRecordingFX*>(bait.m_pFxs->m_aSlots[cLureFxs::SLOT_DEBRIS].m_pFx);
    auto* mud = static_cast<test::cRecordingFX*>(bait.m_pFxs->m_aSlots[cLureFxs::SLOT_MUD].m_pFx);
    ASSERT_NE(debris, nullptr);
    ASSERT_NE(mud, nullptr);
    // Exactly one play command went to the debris and none to the mud, so the hit took the object
    // branch.
    EXPECT_EQ(debris->m_Commands, std::vector<int>{ FXCMD_PLAY });
    EXPECT_TRUE(mud->m_Commands.empty());
    // The set is deleted while g_fxManager still points at the recording manager that made its
    // effects. Clearing the pointer keeps the deleted set from being reached when the lure ends.
    delete bait.m_pFxs;
    bait.m_pFxs = nullptr;
    g_fxManager = keptFx;
}

TEST(LureEffects, AKindPlaysAtItsBoneUnlessItIsAboveWaterOnlyUnderWaterOrItsBoneIsMissing)
{
    test::cFakeModelManager models;
    cObjFishingBait bait;
    bait.Spawn();
    // The bones lie at different depths, so the z of a result tells which bone it came from: 1 is
    // the front, 2 the centre.
    test::cFakeBone front, centre;
    front.m_vPos = tVect3(0, 0, 1);
    centre.m_vPos = tVect3(0, 0, 2);
    bait.m_pLineBone = &front;
    bait.m_pCenterBone = &centre;
    // The last two arguments are the bone to play at and whether the effect is for above the water
    // only.
    bait.LoadFX(cBSMBait::FXTOPWATER, "splash", "plop", cBSMBait::FXPOS_FRONT, 1);
    bait.LoadFX(cBSMBait::FXUNDERWATER, "bubbles", nullptr, cBSMBait::FXPOS_CENTER, 0);
    // A camera in the water silences the top-water kind alone. Kinds 2 and -1 are out of range;
    // for a refused kind the position passed in stays as it was, hence z 0.
    const struct { int kind; int32_t cameraInWater; bool plays; float z; } cases[] = {
        { cBSMBait::FXTOPWATER, 0, true, 1.0f },
        { cBSMBait::FXTOPWATER, 1, false, 0.0f },
        { cBSMBait::FXUNDERWATER, 0, true, 2.0f },
        { cBSMBait::FXUNDERWATER, 1, true, 2.0f },
        { 2, 0, false, 0.0f },
        { -1, 0, false, 0.0f },
    };
    for (const auto& c : cases) {
        g_bCameraInWater = c.cameraInWater;
        tVect3 at = g_vZero;
        EXPECT_EQ(bait.GetFxPos(c.kind, &at), c.plays) << c.kind << " " << c.cameraInWater;
        EXPECT_EQ(at.z, c.z) << c.kind << " " << c.cameraInWater;
        // Called for the refused kinds too; all that is asked of it here is that it returns.
        bait.PlayFX(c.kind);
    }
    // Put back before the next checks, or the top-water kind would fail because of the camera and
    // not because of the missing bone.
    g_bCameraInWater = 0;

    // The back of a lure without hooks, and a lure without its front bone.
    bait.LoadFX(cBSMBait::FXUNDERWATER, nullptr, nullptr, cBSMBait::FXPOS_BACK, 0);
    tVect3 at;
    EXPECT_FALSE(bait.GetFxPos(cBSMBait::FXUNDERWATER, &at));
    bait.m_pLineBone = nullptr;
    EXPECT_FALSE(bait.GetFxPos(cBSMBait::FXTOPWATER, &at));
    bait.PlayFX(cBSMBait::FXTOPWATER);

    // Other kinds and empty names change nothing.
    bait.LoadFX(2, "x", "y", cBSMBait::FXPOS_CENTER, 1);
    bait.LoadFX(-1, "x", "y", cBSMBait::FXPOS_CENTER, 1);
    // The entries still hold the earlier loads: the front bone with its flag for the top-water
    // kind, and the back for the under-water kind, whose second load changed the position though
    // its names were null.
    EXPECT_EQ(bait.m_aFxDefs[1].m_nFxPos, cBSMBait::FXPOS_FRONT);
    EXPECT_EQ(bait.m_aFxDefs[1].m_bAboveWaterOnly, 1);
    EXPECT_EQ(bait.m_aFxDefs[0].m_nFxPos, cBSMBait::FXPOS_BACK);
    bait.LoadSound("run");
    bait.LoadSound("");
    bait.LoadSound(nullptr);
    // An empty or null name does not wipe the one already stored.
    ASSERT_NE(bait.m_szSound, nullptr);
    EXPECT_STREQ(bait.m_szSound, "run");
}

TEST(LureEffects, TheRunningSoundPlaysWithTheSpeedOnlyWhileReeledOrPulled)
{
    test::cFakeModelManager models;
    test::cFxSoundsScope sounds;
    cObjFishingBait bait;
    bait.LoadSound("reel");
    bait.Spawn();
    ASSERT_TRUE(bait.m_pFxs->HasSound());
    cBSMBait machine;
    bait.SetBehaviour(&machine);
    // Set by hand: the first update plays the sound with this speed before measuring a new one, so
    // the parameter is 0.4 x 40 = 16.
    bait.m_fSpeed = 0.4f;
    // Played in every reeled or pulled update; a stop only ends a playing sound.
    const struct { int32_t state; int plays, stops; } cases[] = {
        { cBSMBait::CS_REEL, 1, 0 }, { cBSMBait::CS_PULL, 2, 0 }, { cBSMBait::CS_IDLE, 2, 1 }, { cBSMBait::CS_BITE, 2, 1 },
    };
    bait.m_vPos = bait.m_vPrevPos = g_vZero;
    // The expected counts run on from case to case. Idle ends the sound once, and the bite state
    // after it finds nothing playing, so the stops remain at 1.
    for (const auto& c : cases) {
        machine.currentState = c.state;
        bait.Update(0.01f);
        EXPECT_EQ(sounds.Sounds().Plays("reel"), c.plays) << c.state;
        EXPECT_EQ(sounds.Sounds().Stops("reel"), c.stops) << c.state;
        if (c.state == cBSMBait::CS_REEL) {
            const auto* source = sounds.Sounds().GetSource(bait.m_pFxs->m_nSoundSource);
            ASSERT_NE(source, nullptr);
            EXPECT_FLOAT_EQ(source->m_fParam1, 0.4f * 40.0f) << "the speed before this update's";
        }
    }
    // The machine is declared after the lure and so destroyed before it; the lure must let go of
    // it first.
    bait.SetBehaviour(nullptr);
    delete bait.m_pFxs;
    bait.m_pFxs = nullptr;
}

// A machine standing in one named state.
class cStandingMachine : public cBodyStateMachine
{
public:
    // Takes any name as a state and reports success, so a test can also set m_State directly.
    int GotoState(const char* name) override
    {
        m_State = name;
        return 1;
    }
    // The pointer leads into m_State and is good only until the name changes.
    const char* GetCurrentState() const override { return m_State.c_str(); }
    std::string m_State = "Active";
};

TEST(LureSpeed, WithoutABodyItIsTheStepOverTheTimeAndNoneWithoutAStepToMeasure)
{
    test::cFakeModelManager models;
    cObjFishingBait bait;
    bait.Spawn();
    ASSERT_EQ(bait.m_pPhysObj, nullptr);
    // The item's state is its model's first part's machine.
    test::tPartRig rig({ "lure" }, { -1 });
    rig.AddPart("body", "lure");
    rig.Gather();
    // The lure's own model is kept aside and put back at the end, because the one used meanwhile
    // belongs to the rig.
    cModel* const spawned = bait.m_pModel;
    cModel* model = rig.def.CreateInstance(0);
    ASSERT_NE(model, nullptr);
    cStandingMachine machine;
    // The lure reads its state from this machine, so the loop can change the state by writing a
    // name.
    model->GetPart(0)->m_pstmBody = &machine;
    bait.m_pModel = model;
    // A position never set before the first update: no step to measure, not one from garbage.
    const struct { const char* state; tVect3 pos; float dt, speed; } cases[] = {
        { "Active", tVect3(40, 0, 0), 0.1f, 0.0f },      // first update
        { "Active", tVect3(40, 0, 0.5f), 0.1f, 5.0f },
        { "Active", tVect3(40, 0, 0.6f), 0.0f, 0.0f },   // no time: no speed, not the last one
        { "Active", tVect3(40, 0, 0.8f), 0.1f, 2.0f },   // from the position of the timeless update
        { "Inactive", tVect3(0, 0, 0), 0.1f, 2.0f },     // held: unmeasured
        { "Activate", tVect3(1, 0, 0), 0.1f, 0.0f },     // the holder's move is no step
        { "Activate", tVect3(1, 0, 0.3f), 0.1f, 3.0f },
    };
    // The step from z 0 to 0.5 in 0.1 s gives 5. The fourth case gives (0.8 - 0.6) / 0.1 = 2; had
    // the update without time not kept its position, the step from 0.5 would give 3. The move from
    // x 0 to 1 on leaving the inactive state would read as 10 if it were measured.
    for (const auto& c : cases) {
        machine.m_State = c.state;
        bait.m_vPos = c.pos;
        bait.Update(c.dt);
        EXPECT_NEAR(bait.GetSpeed(), c.speed, 1e-4f) << c.state << " z " << c.pos.z;
    }
    // The order matters: the machine leaves the part, the lure gets its own model back, and only
    // then does the rig remove its instance, which nothing uses any more.
    model->GetPart(0)->m_pstmBody = nullptr;
    bait.m_pModel = spawned;
    rig.def.RemoveInstance(model);
}

TEST(LureEffects, TheBoxIsTheHalfSizeWidenedByAMillimetreAroundThePosition)
{
    cObjFishingBait bait;
    bait.m_vPos = tVect3(1.0f, 2.0f, 3.0f);
    // Each side is the half size plus 0.001, so on x the box runs from 1 - 0.011 = 0.989 to 1.011.
    bait.m_vHalfSize = tVect3(0.01f, 0.02f, 0.03f);
    bait.UpdateAABB();
    EXPECT_FLOAT_EQ(bait.m_AABB.min.x, 0.989f);
    EXPECT_FLOAT_EQ(bait.m_AABB.min.y, 1.979f);
    EXPECT_FLOAT_EQ(bait.m_AABB.min.z, 2.969f);
    EXPECT_FLOAT_EQ(bait.m_AABB.max.x, 1.011f);
    EXPECT_FLOAT_EQ(bait.m_AABB.max.y, 2.021f);
    EXPECT_FLOAT_EQ(bait.m_AABB.max.z, 3.031f);

    // The half size itself comes from the model's box at the spawn, not from this box.
    test::cFakeModelManager models;
    cObjFishingBait spawned;
    spawned.Spawn();
    // Had the half size been read back from the widened box, it would now be 1.001 instead of 1.
    spawned.UpdateAABB();
    EXPECT_FLOAT_EQ(spawned.m_vHalfSize.x, 1.0f);
    EXPECT_FLOAT_EQ(spawned.m_vHalfSize.y, 2.0f);
    EXPECT_FLOAT_EQ(spawned.m_vHalfSize.z, 3.0f);
}

// A release build's heap hands the lure memory that may hold anything, not-a-number too:
// its box before the spawn and the move a cast is thrown along start from defined values.
TEST(LureTrack, ALureMadeOverNotANumberBoxesItsPlaceAndTakesItsFirstMove)
{
    alignas(cObjFishingBait) unsigned char bytes[sizeof(cObjFishingBait)];
    // Four bytes of 0xFF make a float that is not a number, so a member the constructor leaves out
    // would spoil the results below.
    std::fill(std::begin(bytes), std::end(bytes), 0xFF);
    // Without parentheses after the type, a member that has no initialiser keeps the bytes already
    // there. With them the memory might be zeroed first, which would hide it.
    auto* bait = new (bytes) cObjFishingBait;
    bait->m_vPos = tVect3(1.0f, 2.0f, 3.0f);
    // As the server places a new entity, before its spawn.
    bait->UpdateAABB();
    for (int axis = 0; axis < 3; ++axis) {
        // The half size is zero before the spawn, which leaves just the margin of 0.001 on either
        // side.
        EXPECT_NEAR(bait->m_AABB.min[axis], bait->m_vPos[axis] - 0.001f, 1e-6f) << axis;
        EXPECT_NEAR(bait->m_AABB.max[axis], bait->m_vPos[axis] + 0.001f, 1e-6f) << axis;
    }
    bait->CheckPhysics();
    // The previous position starts at the origin, so the first move equals the position itself,
    // compared without tolerance.
    test::ExpectNear(bait->m_vTrackMove, tVect3(1.0f, 2.0f, 3.0f), "the first move, from the origin", 0.0f);
    bait->m_vPos = tVect3(1.0f, 2.0f, 3.2f);
    bait->CheckPhysics();
    test::ExpectNear(bait->m_vTrackMove, tVect3(0.0f, 0.0f, 0.2f), "the next", 1e-6f);
    // The lure lives in a local buffer: its destructor is called by hand and it must not be
    // deleted.
    bait->~cObjFishingBait();
}

// Client 0's angler with a rod and a lure in a joined game, the water at 0.
class Lure : public ::testing::Test
{
protected:
    Lure()
    {
        m_Kit.SpawnPlayer();
        // Made only if there is none yet. m_pOwnAi remembers that, so the destructor deletes a
        // manager of its own and leaves another's alone.
        if (!g_pAiManager)
            g_pAiManager = m_pOwnAi = new cAiManager;
        Angler()->UseRod(7, 0);
        Angler()->UseBait(9, 0);
        m_fWater = g_fWaterLevel;
        g_fWaterLevel = 0.0f;
        // The y of 0.02 is the half height at which a launched lure counts as in the water; the
        // entry test depends on it.
        Bait()->m_vHalfSize = tVect3(0.01f, 0.02f, 0.03f);
        // Drops what the set-up itself sent, so that tests start with no messages heard.
        m_Heard.Clear();
    }
    ~Lure() override
    {
        // A fish in these tests is a local of the test body and gone by now, so the pointer is
        // cleared before the lure is touched again.
        Bait()->m_pBiteFish = nullptr;
        Bait()->CreatePhysObject(false);
        g_fWaterLevel = m_fWater;
        if (m_pOwnAi) {
            delete m_pOwnAi;
            g_pAiManager = nullptr;
        }
    }
    static cObjPlayer* Angler() { return test::cAnglerKit::Angler(); }
    static cObjFishingBait* Bait() { return Angler()->GetPlayerBait(); }
    static cObjFishingRod* Rod() { return Angler()->GetPlayerRod(); }
    // One update of the lure at that height.
    static void UpdateAt(float y, float dt = 1.0f / 60.0f)
    {
        // The height is set before each update, so a test decides how deep the lure is whatever
        // its body did in the update before.
        Bait()->m_vPos.y = y;
        Bait()->Update(dt);
    }
    std::vector<int32_t> Bites()
    {
        // Listen takes in the waiting messages first. The values then gather from call to call
        // until m_Heard is cleared.
        test::cGameWorld::Server().Listen();
        std::vector<int32_t> values;
        for (const tMsgFishBite& m : m_Heard.Of<tMsgFishBite>())
            values.push_back(m.m_nValue);
        return values;
    }
    // The lure in the water with a body, facing +Z.
    void Launch()
    {
        // The launch state comes first because the stay state does not look at the water at all.
        // One update at height 0 is then enough to enter it.
        Bait()->SetLureState(LURESTATE_LAUNCH);
        UpdateAt(0.0f);
        ASSERT_EQ(Bait()->m_nLureState, LURESTATE_WATER);
        ASSERT_NE(Bait()->m_pPhysObj, nullptr);
        ASSERT_NE(Bait()->m_pModel, nullptr);
        const float identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
        // A fixed rotation gives a known heading. Clearing the valid flag makes the lure work its
        // heading out again instead of using the one from before.
        Bait()->m_pModel->SetRot(identity);
        Bait()->m_bHeadingValid = 0;
        // Called for its Listen, not its result: messages still on their way are taken in here and
        // thrown away by the next line.
        Bites();
        m_Heard.Clear();
    }

    test::cAnglerKit m_Kit;
    test::cClientMessages m_Heard;
    cAiManager* m_pOwnAi = nullptr;
    float m_fWater = 0.0f;
};

// The cast's speed is the lure's last recorded move over the time it took: divided by one
// tick, a move gathered over four short ticks threw four times as fast.
TEST_F(Lure, TheLaunchSpeedIsTheLuresSpeedAtAnyTick)
{
    constexpr float kSpeed = 3.0f;
    for (float dt : { 0.005f, 0.0083f, 0.01f, 0.0125f, 0.05f }) {
        // This place, taken up by CheckPhysics, is where the recorded moves begin.
        Bait()->m_vPos = tVect3(0.0f, 2.0f, 0.0f);
        Bait()->CheckPhysics();
        // With ticks of 0.005 the lure steps 0.015 at a time. Four steps recorded as one move make
        // 0.06 in 0.02 s, which is 3 again; the result may differ from it by five percent.
        for (float t = 0.0f; t < 0.3f; t += dt) {
            Bait()->Update(dt);
            Bait()->m_vPos.z += kSpeed * dt;
            Bait()->CheckPhysics();
        }
        EXPECT_NEAR(Angler()->GetLaunchSpeed(), kSpeed, 0.05f * kSpeed) << dt;
    }
}

TEST_F(Lure, ALaunchedLureEntersTheWaterAtItsHalfHeightAndTellsTheAnglerOnce)
{
    ASSERT_NE(Bait(), nullptr);
    ASSERT_NE(Rod(), nullptr);
    UpdateAt(-1.0f);
    EXPECT_EQ(Bait()->m_nLureState, LURESTATE_STAY) << "no water test in the stay state";
    Bait()->SetLureState(LURESTATE_LAUNCH);
    // 0.03 is above the half height of 0.02, so the lure is still in the air and unknown to the AI
    // manager. The update at 0.02 itself counts as the entry.
    UpdateAt(0.03f);
    EXPECT_EQ(Bait()->m_nLureState, LURESTATE_LAUNCH);
    EXPECT_EQ(g_pAiManager->GetLure(Bait()->GetSlot()), -1);
    // The braking is seen through the stops of this sound, counted from here since the set-up may
    // have stopped it already.
    const int breaks = m_Kit.m_Sounds.Sounds().Stops("line_loose");
    UpdateAt(0.02f);
    EXPECT_EQ(Bait()->m_nLureState, LURESTATE_WATER);
    EXPECT_NE(g_pAiManager->GetLure(Bait()->GetSlot()), -1) << "the AI manager holds the lure";
    EXPECT_EQ(m_Kit.m_Sounds.Sounds().Stops("line_loose"), breaks + 1) << "the angler brakes once";
    ASSERT_NE(Bait()->m_pPhysObj, nullptr);
    EXPECT_FLOAT_EQ(Bait()->m_pPhysObj->m_pPosition->y, 0.0f) << "the body starts at the surface";

    // The notice comes after 2.0 s in the water, once.
    Angler()->m_byFishingState = cObjPlayer::AS_CASTING;
    // 114 updates of 1/60 s make 1.9 s. Seven more bring it to about 2.02 s, just past the notice.
    for (int i = 0; i < 114; ++i)
        UpdateAt(-0.1f);
    EXPECT_EQ(Angler()->m_byFishingState, cObjPlayer::AS_CASTING) << "1.9 s";
    for (int i = 0; i < 7; ++i)
        UpdateAt(-0.1f);
    EXPECT_EQ(Angler()->m_byFishingState, cObjPlayer::AS_REELING);
    EXPECT_EQ(m_Kit.m_Sounds.Sounds().Stops("line_loose"), breaks + 1);
    // Put back to casting by hand, so that a second notice would show as another change to
    // reeling.
    Angler()->m_byFishingState = cObjPlayer::AS_CASTING;
    for (int i = 0; i < 200; ++i)
        UpdateAt(-0.1f);
    EXPECT_EQ(Angler()->m_byFishingState, cObjPlayer::AS_CASTING) << "told once";
}

TEST_F(Lure, AResetInsideTheTwoSecondsCancelsTheNotice)
{
    Launch();
    Angler()->m_byFishingState = cObjPlayer::AS_CASTING;
    for (int i = 0; i < 114; ++i)
        UpdateAt(-0.1f);
    Bait()->SetLureState(LURESTATE_STAY);
    EXPECT_EQ(Bait()->m_pPhysObj, nullptr);
    EXPECT_EQ(g_pAiManager->GetLure(Bait()->GetSlot()), -1);
    // Together with the 114 before, this would be 2.9 s, well past the notice if the reset had
    // left its timer running.
    for (int i = 0; i < 60; ++i)
        UpdateAt(-0.1f);
    EXPECT_EQ(Angler()->m_byFishingState, cObjPlayer::AS_CASTING);
    EXPECT_EQ(Bites(), std::vector<int32_t>({ 0 })) << "the reset sends the release";
}

TEST_F(Lure, TheIdleForceIsBlendedInAppliedAndFadesAboveTheWater)
{
    Launch();
    cObjFishingBait& bait = *Bait();
    bait.m_vPos.y = -0.5f;
    // SetForce is called here without an Update before it, so the time step is set by hand.
    bait.m_fDeltaTime = 1.0f / 60.0f;
    bait.SetForce(cObjFishingBait::FORCE_IDLE, 0.0f, 0.0f, 1.0f);
    // 1.0 x 0.8 plus the last applied force, still 0, x 0.2.
    EXPECT_FLOAT_EQ(bait.m_aForces[0].m_vForce.z, 0.8f) << "blended by 0.2 toward the last applied";
    const cPhysObj& body = *bait.m_pPhysObj->m_pBody;
    const int forces = body.m_nInstForces;
    bait.ApplyForce(1.0f / 60.0f);
    const tVect3& applied = bait.m_aForces[0].m_vApplied;
    EXPECT_FLOAT_EQ(applied.x, 0.0f);
    EXPECT_FLOAT_EQ(applied.y, 0.0f);
    // Applying blends once more, this time by a tenth: 0.8 x 0.9 plus the old 0 x 0.1 is 0.72.
    EXPECT_FLOAT_EQ(applied.z, 0.72f);
    ASSERT_EQ(body.m_nInstForces, forces + 1);
    EXPECT_NEAR(body.m_aInstForces[forces].m_vForce.z, 0.072f, 1e-6f)
        << "the centre force 0.72, of which the facade passes a tenth";
    // Applying uses up the mask, so a force has to be set again for each step.
    EXPECT_EQ(bait.m_nForceMask, 0);

    // Above the water the force stores nothing; the channel fades toward zero.
    bait.m_vPos.y = 0.1f;
    // The bit is set even though no force is stored, so the mask alone does not tell that a
    // channel carries a force.
    bait.SetForce(cObjFishingBait::FORCE_IDLE, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(bait.m_aForces[0].m_vForce.z, 0.0f);
    EXPECT_EQ(bait.m_nForceMask, cObjFishingBait::FORCE_IDLE);
    bait.ApplyForce(1.0f / 60.0f);
    // A tenth of the former 0.72 remains, blended with a stored force of 0.
    EXPECT_NEAR(bait.m_aForces[0].m_vApplied.z, 0.072f, 1e-7f);

    // A mask of two bits stores nothing and keeps both.
    bait.SetForce(3, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(bait.m_nForceMask, 3);
    EXPECT_EQ(bait.m_aForces[0].m_vForce.z, 0.0f);
    EXPECT_EQ(bait.m_aForces[1].m_vForce.z, 0.0f);
}

TEST_F(Lure, ForcesFollowTheHeadingAndTurnTheLure)
{
    Launch();
    cObjFishingBait& bait = *Bait();
    bait.m_vPos.y = -0.5f;
    // A quarter turn: the lure's +Z is the world's +X.
    const float yaw90[9] = { 0, 0, -1, 0, 1, 0, 1, 0, 0 };
    bait.m_pModel->SetRot(yaw90);
    bait.m_bHeadingValid = 0;
    // Given along the lure's own +Z and stored in the world's frame, the force ends up on x, with
    // the same blend to 0.8.
    bait.SetForce(cObjFishingBait::FORCE_DIVE, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(bait.m_aForces[1].m_vForce.x, 0.8f, 1e-5f);
    EXPECT_NEAR(bait.m_aForces[1].m_vForce.z, 0.0f, 1e-5f);
    // The swim force is scaled by the forward speed: none at rest.
    bait.SetForce(cObjFishingBait::FORCE_SWIM, 0.0f, 0.0f, 5.0f);
    EXPECT_EQ(bait.m_aForces[2].m_vForce.x, 0.0f);

    // Without a body nothing is stored at all.
    bait.CreatePhysObject(false);
    bait.SetForce(cObjFishingBait::FORCE_DIVE, 0.0f, 0.0f, 1.0f);
    // Both bits were already set by the calls made while there was a body, and nothing has applied
    // them since.
    EXPECT_EQ(bait.m_nForceMask, cObjFishingBait::FORCE_DIVE | cObjFishingBait::FORCE_SWIM);
}

TEST_F(Lure, TheTurnTargetMovesByTheForceBeyondItsThreshold)
{
    // Total force per step -> blend of the desired direction toward it.
    const struct { float force; float blend; } cases[] = { { 0.1f, 0.0f }, { 0.3f, 0.2f }, { 0.5f, 0.4f }, { 2.0f, 0.4f } };
    for (const auto& c : cases) {
        Launch();
        cObjFishingBait& bait = *Bait();
        bait.m_vPos.y = -0.5f;
        bait.m_vDesiredDir = g_vAxisZ;
        bait.m_vDir = g_vAxisZ;
        // The line channel, in the world frame: its applied force is the stored one blended by 0.1.
        bait.m_aForces[3].m_vApplied = tVect3(c.force, 0.0f, 0.0f);
        // The force set equals the one last applied, so blending the two changes nothing and the
        // total is exactly the case's force.
        bait.SetForce(cObjFishingBait::FORCE_LINE, c.force, 0.0f, 0.0f);
        bait.ApplyForce(1.0f / 60.0f);
        // d = (1, 0, 0): the desired direction is z + (x - z) t, normalised.
        const float t = c.blend;
        // For a blend of 0.4 the length is the root of 0.16 + 0.36, about 0.721, so x is about
        // 0.555 and z about 0.832.
        const float len = std::sqrt(t * t + (1 - t) * (1 - t));
        EXPECT_NEAR(bait.m_vDesiredDir.x, t / len, 1e-5f) << c.force;
        EXPECT_NEAR(bait.m_vDesiredDir.z, (1 - t) / len, 1e-5f) << c.force;
        // Ends the body, so the next case launches with a new one.
        Bait()->SetLureState(LURESTATE_STAY);
    }
}

// The lure keeps its parent's cast to the angler: a new parent, or another class made
// in the parent's place, is cast again, and a parent that only claims the angler's class
// byte is none.
TEST_F(Lure, ItsAnglerFollowsItsParentAndThatParentsClass)
{
    cObjFishingBait* bait = Bait();
    cObjEntity* const holder = bait->m_pParent;
    ASSERT_EQ(holder, Angler());
    EXPECT_EQ(bait->Angler(), static_cast<cTackleAngler*>(Angler()));
    EXPECT_EQ(bait->Angler(), static_cast<cTackleAngler*>(Angler())) << "asked again";

    // Borrowed without a count: the parents below live in this test's storage.
    alignas(cObjPlayer) unsigned char bytes[std::max(sizeof(cObjPlayer), sizeof(test::cCountedEntity))];
    auto* counted = new (bytes) test::cCountedEntity;
    counted->m_State.m_abyCustom[0] = cTackleAngler::ANGLER_GAME_CLASS;
    bait->m_pParent = counted;
    // The byte alone is not trusted: the cast to the angler has to succeed as well.
    EXPECT_EQ(bait->Angler(), nullptr) << "the class byte of an entity that is no angler";
    counted->~cCountedEntity();
    auto* player = new (bytes) cObjPlayer;
    player->m_State.m_abyCustom[0] = cTackleAngler::ANGLER_GAME_CLASS;
    // The same address as before is the point: a cast remembered by the parent's pointer alone
    // would still give the null of the previous parent.
    ASSERT_EQ(static_cast<cObjEntity*>(player), counted);
    EXPECT_EQ(bait->Angler(), static_cast<cTackleAngler*>(player)) << "an angler made in its place";
    player->m_State.m_abyCustom[0] = 0;
    EXPECT_EQ(bait->Angler(), nullptr) << "its class byte cleared";
    // The real parent goes back before the local one is destroyed, so the lure never holds a dead
    // parent.
    bait->m_pParent = holder;
    player->~cObjPlayer();

    // From here on the parent changes through SetParent. The guide counts as an angler as well as
    // the player does, and no parent means no angler.
    bait->SetParent(test::cAnglerKit::Guide());
    EXPECT_EQ(bait->Angler(), static_cast<cTackleAngler*>(test::cAnglerKit::Guide()));
    bait->SetParent(nullptr);
    EXPECT_EQ(bait->Angler(), nullptr);
    bait->SetParent(holder);
    EXPECT_EQ(bait->Angler(), static_cast<cTackleAngler*>(Angler()));
}

TEST_F(Lure, AFishTakesTheLureAtItsHookTagAndLetsItGoAtTheSurface)
{
    test::cFishSpecies species{ { { "lbass", { 18.0f, 0.5f, -0.15f, 0.02f } } } };
    cObjBaseFish fish;
    fish.AdoptBrain(new cAiBrainMod);
    test::cFakeModel fishModel;
    fishModel.m_TagNames = { "spine", "hooked" };
    // The tags run parallel to their names, so \"hooked\" is tag 1, the number the lure keeps
    // while it is bitten.
    fishModel.m_Tags.resize(2);
    fishModel.m_Tags[1].m_vPos = tVect3(1.0f, -0.5f, 2.0f);
    fish.m_pModel = &fishModel;

    Launch();
    Bait()->Bite(&fish);
    EXPECT_EQ(Bait()->m_nLureState, LURESTATE_BITE);
    EXPECT_EQ(Bait()->m_nHookTag, 1);
    EXPECT_EQ(Bait()->m_pPhysObj, nullptr) << "the body is taken out";
    EXPECT_EQ(Bites(), std::vector<int32_t>({ 1 }));
    // The lure is carried to the tag's place, x 1 and z 2, whatever position it had.
    UpdateAt(-0.3f);
    EXPECT_FLOAT_EQ(Bait()->m_vPos.x, 1.0f);
    EXPECT_FLOAT_EQ(Bait()->m_vPos.z, 2.0f);

    m_Heard.Clear();
    Bait()->m_vPos = tVect3(3.0f, -0.4f, 4.0f);
    Bait()->Bite(nullptr);
    EXPECT_EQ(Bait()->m_nLureState, LURESTATE_WATER);
    EXPECT_EQ(Bait()->m_nHookTag, -1);
    ASSERT_NE(Bait()->m_pPhysObj, nullptr) << "a new body";
    EXPECT_FLOAT_EQ(Bait()->m_pPhysObj->m_pPosition->x, 3.0f);
    // The lure was let go at -0.4, but its new body starts at the surface, with x and z kept.
    EXPECT_FLOAT_EQ(Bait()->m_pPhysObj->m_pPosition->y, 0.0f);
    EXPECT_FLOAT_EQ(Bait()->m_pPhysObj->m_pPosition->z, 4.0f);
    EXPECT_EQ(Bites(), std::vector<int32_t>({ 0 }));
    // The fish and its model are locals of this test. Both pointers are cleared so that neither
    // the lure nor the fish reaches for one already destroyed.
    Bait()->m_pBiteFish = nullptr;
    fish.m_pModel = nullptr;
}

TEST_F(Lure, TheStayStateLetsTheFishRunOff)
{
    cObjBaseFish fish;
    fish.AdoptBrain(new cAiBrainMod);
    // Set directly instead of through Bite, so the stay state alone has to account for what
    // happens to the fish.
    Bait()->m_pBiteFish = &fish;
    Bait()->SetLureState(LURESTATE_STAY);
    EXPECT_EQ(Bait()->m_pBiteFish, nullptr);
    EXPECT_EQ(fish.GetBrain()->m_nNextState, AISTATE_ESCAPE) << "the fish runs off";
}

TEST_F(Lure, TheLureDrawsOutsideTheSecondaryPassesAndItsHudFormAlways)
{
    auto* model = dynamic_cast<test::cFakeModel*>(Bait()->m_pModel);
    ASSERT_NE(model, nullptr);
    Bait()->SetVisible(1);
    const size_t draws = model->m_Draws.size();
    Bait()->Draw();
    EXPECT_EQ(model->m_Draws.size(), draws + 1);
    // A global that outlives the test, which is why the last line sets it back to 0.
    g_dwBspPassFlagsB = 0x10;
    Bait()->Draw();
    EXPECT_EQ(model->m_Draws.size(), draws + 1) << "not in a secondary pass";
    Bait()->HUD_Draw();
    EXPECT_EQ(model->m_Draws.size(), draws + 2) << "the HUD's view draws it all the same";
    g_dwBspPassFlagsB = 0;
}

TEST_F(Lure, ALureWithABodyDrawsItsSevenDebugDartsAndOneWithoutNone)
{
    Launch();
    // Each channel gets a force of its own length, none of them zero.
    for (int channel = 0; channel < cObjFishingBait::CHANNELS; ++channel)
        Bait()->m_aForces[channel].m_vApplied = tVect3(0.0f, float(channel + 1), 0.0f);
    const std::map<uint32_t, int> darts = test::LinesByColour([] { Bait()->DrawDebug(); });
    // Five lines a dart; the idle force's colour has an alpha of 15.
    const std::map<uint32_t, int> expected = { { 0xFFFFFFFFu, 5 }, { 0xFF00FFFFu, 5 }, { 0xFFFFFF00u, 5 },
                                               { 0x0FFF0000u, 5 }, { 0xFF00FF00u, 5 }, { 0xFF0000FFu, 5 },
                                               { 0xFFFF00FFu, 5 } };
    // Seven colours of five lines each, compared as a whole, so an extra colour fails as surely as
    // a missing one.
    EXPECT_EQ(darts, expected);

    // With the body gone nothing is drawn, though the channels still hold the forces set above.
    Bait()->CreatePhysObject(false);
    EXPECT_TRUE(test::LinesByColour([] { Bait()->DrawDebug(); }).empty());
}

} // namespace
