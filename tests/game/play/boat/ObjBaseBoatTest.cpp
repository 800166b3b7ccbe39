/*
 * Puts the boat through client commands, updates and direct field writes, then reads back its own
 * fields, the angler's place, the sounds played and the noise it made. The fixture spawns a player
 * and borrows the boat that comes with the spawn, so its tests begin with the angler at the wheel.
 * Animation tests swap in a model built by tBoatAnims and rely on it to hand the boat's own model
 * back when it goes out of scope. The last test uses no fixture: it constructs a boat over memory
 * filled beforehand.
 */
#include "game/play/boat/ObjBaseBoat.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/base/data/GameState.h"
#include "game/play/boat/BoatFxs.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "support/PartFixtures.h"
#include "support/angler/AnglerKit.h"

namespace {

// The kit is a member and so lives as long as the test; m_pBoat is only borrowed from it. A fatal
// assertion cannot be used in a constructor, so a missing boat stays null here and each test
// asserts on it first.
class Boat : public ::testing::Test
{
protected:
    Boat()
    {
        // The boat is looked up after the spawn, since it is the spawned player's boat that the
        // lookup is to find.
        m_Kit.SpawnPlayer();
        m_pBoat = test::cAnglerKit::Boat();
        // The commands need a body; the boat's own comes with its life on the water.
        if (m_pBoat && !m_pBoat->m_pPhysObj)
            m_pBoat->m_pPhysObj = new cPhysicsObject();
    }

    test::cAnglerKit m_Kit;
    cObjBaseBoat* m_pBoat = nullptr;
};

} // namespace

TEST_F(Boat, AHeldPlaceKeyChangesThePlaceOnce)
{
    ASSERT_NE(m_pBoat, nullptr);
    cObjPlayer* angler = test::cAnglerKit::Angler();
    ASSERT_EQ(angler->m_byPlace, cObjPlayer::PLACE_DRIVING);
    // The join's PrepareDriving marks the key as held: it must be let go first.
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, BUTTON_TOGGLE_POS);
    // The key already counts as held, so this command is no new press.
    EXPECT_EQ(angler->m_byPlace, cObjPlayer::PLACE_DRIVING);
    // A command without the key releases it. Of the three commands that follow, the first is the
    // press and the other two only hold it.
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, 0);
    for (int i = 0; i < 3; i++)
        test::cAnglerKit::MOD_SvClientCommand(m_pBoat, BUTTON_TOGGLE_POS);
    EXPECT_EQ(angler->m_byPlace, cObjPlayer::PLACE_FISHING);
    EXPECT_EQ(m_pBoat->m_dwBoatFlags & cObjBaseBoat::BOAT_FISHING, cObjBaseBoat::BOAT_FISHING);
}

// The place key goes both ways: the boat's command takes the angler to the fishing place,
// the angler's own takes him back to the wheel, and a key still held moves him once.
TEST_F(Boat, ThePlaceKeyTakesTheAnglerToTheFishingPlaceAndBackToTheWheel)
{
    ASSERT_NE(m_pBoat, nullptr);
    cObjPlayer* angler = test::cAnglerKit::Angler();
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, 0);
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, BUTTON_TOGGLE_POS);
    ASSERT_EQ(angler->m_byPlace, cObjPlayer::PLACE_FISHING);
    // The angler has not yet been sent a command of his own, yet the key must count as held for
    // him too: it is the same physical key the boat has just seen go down.
    test::cAnglerKit::MOD_SvClientCommand(angler, BUTTON_TOGGLE_POS);
    EXPECT_EQ(angler->m_byPlace, cObjPlayer::PLACE_FISHING) << "the key held from the boat moved him again";
    test::cAnglerKit::MOD_SvClientCommand(angler, 0);
    test::cAnglerKit::MOD_SvClientCommand(angler, BUTTON_TOGGLE_POS);
    EXPECT_EQ(angler->m_byPlace, cObjPlayer::PLACE_DRIVING);
    EXPECT_EQ(m_pBoat->m_dwBoatFlags & cObjBaseBoat::BOAT_FISHING, 0u);
    // The same handover in the other direction: the press that moved the angler to the wheel must
    // not count again for the boat.
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, BUTTON_TOGGLE_POS);
    EXPECT_EQ(angler->m_byPlace, cObjPlayer::PLACE_DRIVING) << "the key held from the angler moved him again";
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, 0);
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, BUTTON_TOGGLE_POS);
    EXPECT_EQ(angler->m_byPlace, cObjPlayer::PLACE_FISHING);
}

TEST_F(Boat, ThrottleAndSteeringFollowTheModeAndTheBlock)
{
    ASSERT_NE(m_pBoat, nullptr);
    const uint32_t drive = BUTTON_FORWARD | BUTTON_TURN_RIGHT;
    // The last two arguments are the throttle and the steering, and they arrive unchanged while
    // the angler drives.
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, drive, 1.0f, 0.5f);
    EXPECT_EQ(m_pBoat->m_fMoveInput, 1.0f);
    EXPECT_EQ(m_pBoat->m_fSteerInput, 0.5f);

    m_pBoat->m_byBlockCommand = 1;
    // Gives the boat a move command first, so that the zeros below show the block at work and not
    // a boat that never had one.
    m_pBoat->MoveForward();
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, drive, 1.0f, 0.5f);
    EXPECT_EQ(m_pBoat->m_fMoveInput, 0.0f);
    EXPECT_EQ(m_pBoat->m_fSteerInput, 0.0f);
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, 0);
    EXPECT_EQ(m_pBoat->m_nMoveCommand, 0) << "a blocked boat still stays";
    // Lifted before the fishing part, so that the zeros there come from the fishing place alone.
    m_pBoat->m_byBlockCommand = 0;

    m_pBoat->PrepareFishing();
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, drive, 1.0f, 0.5f);
    m_pBoat->Update(0.02f);
    EXPECT_EQ(m_pBoat->m_fMoveInput, 0.0f);
    EXPECT_EQ(m_pBoat->m_fSteerInput, 0.0f);
}

TEST_F(Boat, MeasuresSpeedAndTravelDirectionFromItsMotion)
{
    ASSERT_NE(m_pBoat, nullptr);
    // A command-blocked boat measures its displacement, whatever its body says.
    m_pBoat->m_byBlockCommand = 1;
    m_pBoat->m_vAngles = g_vZero;
    // Nothing has moved yet: this update fixes the position from which the next one measures.
    m_pBoat->Update(0.1f);
    EXPECT_EQ(m_pBoat->m_fSpeed, 0.0f);
    EXPECT_EQ(m_pBoat->m_nTravelDir, 0);

    // The third row of the model's rotation is the boat's length axis. Its height is dropped so
    // that the steps below stay level.
    const tVect3 forward = [&] {
        float rot[9];
        m_pBoat->m_pModel->GetRot(rot);
        return tVect3(rot[6], 0.0f, rot[8]);
    }();
    // Each row moves the boat one unit along its length. The row without time has no speed to work
    // out, as a distance over zero seconds has none, so the last measured speed must stand; its
    // direction is not compared.
    const struct { const char* what; float step; float time; int dir; bool keeps; } cases[] = {
        { "ahead", 1.0f, 0.1f, 1, false },
        { "astern", -1.0f, 0.1f, -1, false },
        { "no time", 1.0f, 0.0f, -1, true },
    };
    for (const auto& c : cases) {
        const float before = m_pBoat->m_fSpeed;
        m_pBoat->m_vPos = VecSum(m_pBoat->m_vPos, VecTimes(forward, c.step));
        m_pBoat->Update(c.time);
        if (c.keeps) {
            EXPECT_EQ(m_pBoat->m_fSpeed, before) << c.what;
        } else {
            EXPECT_GT(m_pBoat->m_fSpeed, 0.0f) << c.what;
            EXPECT_EQ(m_pBoat->m_nTravelDir, c.dir) << c.what;
        }
        EXPECT_EQ(m_pBoat->m_vVelocity.y, 0.0f) << c.what;
    }
}

TEST_F(Boat, ReportsOneHitPerUpdate)
{
    ASSERT_NE(m_pBoat, nullptr);
    ASSERT_NE(m_pBoat->m_pFxs, nullptr);
    test::cFxSounds& sounds = m_Kit.m_Sounds.Sounds();
    // Two collisions with no update between them, one without another entity, count as a single
    // hit.
    cObjBaseBoat::OnCollision(m_pBoat, nullptr);
    cObjBaseBoat::OnCollision(m_pBoat, m_pBoat);
    EXPECT_EQ(sounds.Plays("crash_medium"), 1);
    m_pBoat->Update(0.02f);
    cObjBaseBoat::OnCollision(m_pBoat, m_pBoat);
    EXPECT_TRUE(m_pBoat->m_pFxs->m_byContact & cBoatFxs::CONTACT_NOW) << "reported again after the update";
    EXPECT_EQ(sounds.Plays("crash_medium"), 1) << "a lasting contact crashes once";
    // The first of these updates still follows the collision just reported; the second follows a
    // step without any. After that a collision is a new crash.
    m_pBoat->Update(0.2f);
    m_pBoat->Update(0.2f);
    cObjBaseBoat::OnCollision(m_pBoat, m_pBoat);
    EXPECT_EQ(sounds.Plays("crash_medium"), 2) << "after an update without contact";
}

TEST_F(Boat, PlacesNeedTheModelsTags)
{
    ASSERT_NE(m_pBoat, nullptr);
    EXPECT_NE(m_pBoat->GetSitTagIndex(), -1);
    // Takes the name from one of the fake model's tags; with another kind of model the cast gives
    // null and nothing is changed.
    if (auto* model = dynamic_cast<test::cFakeModel*>(m_pBoat->m_pModel))
        model->m_TagNames[2].clear();
    for (int place : { PLAYER_FISHING, PLAYER_DRIVING, PLAYER_SITTING })
        EXPECT_EQ(g_pGameServer->ChangePlayerPos(0, place, 1), 0) << place;

    // A boat without its skin has no places and takes its heading from its angles.
    cObjBoat bare;
    EXPECT_EQ(bare.GetFisherTagIndex(), -1);
    EXPECT_EQ(bare.GetDriverTagIndex(), -1);
    EXPECT_EQ(bare.GetSitTagIndex(), -1);
    bare.m_vAngles = tVect3(0.0f, 90.0f, 0.0f);
    // Sets the starting position for the displacement. At 90 degrees about the y axis the boat
    // lies along x, so the step to x = -1 runs along its length; on a heading of +z it would be
    // purely sideways and give no direction.
    bare.Update(0.1f);
    bare.m_vPos = tVect3(-1.0f, 0.0f, 0.0f);
    bare.Update(0.1f);
    EXPECT_NE(bare.m_nTravelDir, 0);
}

namespace {

// The boat's one part with its "left&right" (2 s) and "turn" (1 s), lent to the boat.
struct tBoatAnims
{
    // Remembers the boat's own model and puts the built one in its place.
    explicit tBoatAnims(cObjBaseBoat* boat) : m_pBoat(boat), m_pOwn(boat->m_pModel)
    {
        rig.AddPart("boat", "boat");
        rig.Gather();
        cModelPart* part = rig.def.GetPart(0);
        // The lengths differ so that the middle of each shows which animation is in play: 1.0 s
        // for "left&right" and 0.5 s for "turn".
        for (const auto& [name, length] : { std::pair{ "left&right", 2.0f }, std::pair{ "turn", 1.0f } }) {
            part->AddAnim(test::NewStillAnim(name, length, part->m_wBoneCount));
        }
        model = std::make_unique<test::cPartsInstance>(&rig.def);
        boat->m_pModel = model.get();
    }
    // Must run while the boat still exists, and before the built model is freed, or the boat would
    // keep a dangling pointer.
    ~tBoatAnims() { m_pBoat->m_pModel = m_pOwn; }
    cModelPart* Part() { return model->GetPart(0); }
    // An index below 0 means that no animation is chosen; the name is then empty.
    std::string Anim() { return Part()->m_nCurAnim >= 0 ? Part()->GetAnim(Part()->m_nCurAnim)->GetName() : ""; }

    // Declared before the model, which is built on rig.def: members are destroyed in reverse
    // order, so the model goes first.
    test::tPartRig rig{ { "boat" }, { -1 } };
    std::unique_ptr<test::cPartsInstance> model;
    cObjBaseBoat* m_pBoat;
    cModel* m_pOwn;
};

} // namespace

TEST_F(Boat, TheStateRecordCarriesTheGameClassBytes)
{
    ASSERT_NE(m_pBoat, nullptr);
    EXPECT_EQ(m_pBoat->m_State.m_abyCustom[0], 16);
    EXPECT_EQ(test::cAnglerKit::Angler()->m_State.m_abyCustom[0], 17);
    EXPECT_EQ(test::cAnglerKit::Guide()->m_State.m_abyCustom[0], 17) << "the guide is an angler";
}

TEST_F(Boat, ThePlaceChoosesTheScrubbedAnimation)
{
    ASSERT_NE(m_pBoat, nullptr);
    tBoatAnims anims(m_pBoat);
    m_pBoat->ResetAnims("left&right");
    EXPECT_EQ(anims.Anim(), "left&right");
    EXPECT_FLOAT_EQ(anims.Part()->m_fClock, 1.0f) << "at its middle";
    // At speed 0 the clock moves only when it is set, which is what lets steering scrub the
    // animation.
    EXPECT_EQ(anims.Part()->m_fSpeed, 0.0f);

    m_pBoat->PrepareFishing();
    EXPECT_EQ(anims.Anim(), "turn");
    EXPECT_EQ(anims.Part()->m_fSpeed, 0.0f);
    EXPECT_FLOAT_EQ(anims.Part()->m_fClock, 0.5f);
    // The turn position is a share of the length: 0.75 of 1 s is 0.75 s.
    m_pBoat->m_fTurnPos = 0.75f;
    m_pBoat->UpdatePlayerPos();
    EXPECT_FLOAT_EQ(anims.Part()->m_fClock, 0.75f);

    g_GameState.m_dwFlags |= GAME_STATE_FISHING;
    m_pBoat->PrepareDriving();
    EXPECT_EQ(anims.Anim(), "left&right");
    EXPECT_EQ(g_GameState.m_dwFlags & GAME_STATE_FISHING, 0u) << "the shared place flag says driving";

    // A camera animation ends with the angler's; without an angler it stays on.
    const struct { int client; uint8_t cameraAfter; const char* anim; } cases[] = { { 5, 1, "left&right" },
                                                                                    { 0, 0, "turn" } };
    // The order counts: client 5 has no angler, so "left&right" from PrepareDriving stays on;
    // client 0 then switches to "turn".
    for (const auto& c : cases) {
        const int client = m_pBoat->m_nClientId;
        m_pBoat->m_nClientId = c.client;
        m_pBoat->m_byCameraAnim = 1;
        m_pBoat->ResetAnims("turn");
        EXPECT_EQ(m_pBoat->m_byCameraAnim, c.cameraAfter) << c.client;
        EXPECT_EQ(anims.Anim(), c.anim) << c.client;
        m_pBoat->m_nClientId = client;
    }

    // Without a model every animation call does nothing.
    m_pBoat->m_pModel = nullptr;
    m_pBoat->ResetAnims("turn");
    m_pBoat->PrepareFishing();
    m_pBoat->UpdatePlayerPos();
}

TEST_F(Boat, OnlyTheThrottleForwardMakesNoise)
{
    ASSERT_NE(m_pBoat, nullptr);
    cAiManager ai;
    // Clears both global pointers on the way out, even if the test leaves early.
    struct tLend
    {
        ~tLend()
        {
            g_pAiManager = nullptr;
            g_pSpawnManager = nullptr;
        }
    } lend;
    g_pAiManager = &ai;
    const struct { float move; bool fishing; int noises; float time = 0.01f; } cases[] = {
        { 1.0f, false, 1 }, { 0.0f, false, 0 }, { -1.0f, false, 0 }, { 1.0f, true, 0 }, { 1.0f, false, 0, 0.0f } };
    // A point beside the boat: a spread noise reaches it.
    cSpawnManager spawns;
    tSpawnPoint point{};
    point.m_vPos = m_pBoat->m_vPos;
    spawns.m_SpawnPoints.Insert(point);
    g_pSpawnManager = &spawns;
    for (const auto& c : cases) {
        // Both timers start from zero, so a positive value afterwards can only come from this
        // case.
        ai.m_fNoiseTimer = 0.0f;
        spawns.m_SpawnPoints.GetAt(0)->m_fNoiseTime = 0.0f;
        if (c.fishing)
            m_pBoat->m_dwBoatFlags |= cObjBaseBoat::BOAT_FISHING;
        else
            m_pBoat->m_dwBoatFlags &= ~cObjBaseBoat::BOAT_FISHING;
        m_pBoat->m_fMoveInput = c.move;
        m_pBoat->Update(c.time);
        EXPECT_EQ(ai.m_fNoiseTimer > 0.0f, c.noises == 1) << c.move << " " << c.fishing;
        if (c.noises) {
            EXPECT_FLOAT_EQ(ai.m_fLastNoise, 0.0033f);
            EXPECT_FLOAT_EQ(spawns.m_SpawnPoints.GetAt(0)->m_fNoise, 0.0033f);
        }
    }
    // The spawn manager is declared after lend and is destroyed before it, so the pointer is
    // cleared here while the object still lives.
    g_pSpawnManager = nullptr;
}

TEST_F(Boat, AMovingBodyGivesTheSpeedAndTheDirection)
{
    ASSERT_NE(m_pBoat, nullptr);
    ASSERT_NE(m_pBoat->m_pPhysObj, nullptr);
    float rot[9];
    m_pBoat->m_pModel->GetRot(rot);
    const tVect3 forward(rot[6], 0.0f, rot[8]);
    m_pBoat->m_pPhysObj->m_pBody->m_dwFlags |= PHYS_ACTIVE;
    // Three units a second astern and two upwards. With the height counted, the speed would be the
    // root of 13, about 3.6, and not 3.
    m_pBoat->m_pPhysObj->m_pBody->m_vLinearSpeed = VecSum(VecTimes(forward, -3.0f), tVect3(0.0f, 2.0f, 0.0f));
    m_pBoat->Update(0.01f);
    EXPECT_NEAR(m_pBoat->m_fSpeed, 3.0f, 1e-5f) << "the height does not count";
    EXPECT_EQ(m_pBoat->m_vVelocity.y, 0.0f);
    EXPECT_EQ(m_pBoat->m_nTravelDir, -1);
}

TEST_F(Boat, TheSteeringScrubsTheDrivingAnimation)
{
    ASSERT_NE(m_pBoat, nullptr);
    tBoatAnims anims(m_pBoat);
    m_pBoat->ResetAnims("left&right");
    // The steering range -1 to 1 maps onto the 2 s of the animation: 0.5 gives (0.5 + 1) / 2 * 2 =
    // 1.5 s. Values beyond the range, such as 3, stop at its ends.
    const struct { float steer; float clock; } cases[] = { { -1.0f, 0.0f }, { 0.0f, 1.0f }, { 0.5f, 1.5f },
                                                           { 3.0f, 2.0f }, { -3.0f, 0.0f } };
    for (const auto& c : cases) {
        m_pBoat->m_fSteerInput = c.steer;
        m_pBoat->UpdateAnims();
        EXPECT_FLOAT_EQ(anims.Part()->m_fClock, c.clock) << c.steer;
    }
    m_pBoat->PrepareFishing();
    m_pBoat->m_fTurnPos = 0.25f;
    m_pBoat->UpdateAnims();
    EXPECT_FLOAT_EQ(anims.Part()->m_fClock, 0.25f) << "fishing follows the turn position";

    // A camera animation runs until its end, then the turn animation stands at its middle.
    m_pBoat->SetCameraAnim("");
    m_pBoat->SetCameraAnim("missing");
    EXPECT_EQ(m_pBoat->m_byCameraAnim, 0);
    m_pBoat->SetCameraAnim("left&right");
    EXPECT_EQ(m_pBoat->m_byCameraAnim, 1);
    EXPECT_EQ(anims.Part()->m_fClock, 0.0f);
    m_pBoat->UpdateAnims();
    EXPECT_EQ(m_pBoat->m_byCameraAnim, 1);
    // 2.5 s lies past the 2 s length, so the next update finds the camera animation finished.
    anims.Part()->SetAnimElapsedTime(2.5f);
    m_pBoat->UpdateAnims();
    EXPECT_EQ(m_pBoat->m_byCameraAnim, 0);
    EXPECT_EQ(anims.Anim(), "turn");
    EXPECT_FLOAT_EQ(anims.Part()->m_fClock, 0.5f);
}

// A release build's heap hands a new boat memory that may hold anything, not-a-number too.
// Its effects read the velocity in the first update before it is measured, and a resting
// body's speed is smoothed from the last velocity and position: both start defined.
TEST(BoatMemory, ABoatMadeOverNotANumberStartsStillAndMeasuresItsFirstMove)
{
    // The extra alignment bytes leave std::align room to move the start forward. A float whose
    // bytes are all 0xFF is not-a-number, so a field the constructor leaves unset shows up in the
    // checks below.
    std::vector<unsigned char> bytes(sizeof(cObjBoat) + alignof(cObjBoat), 0xFF);
    void* at = bytes.data();
    size_t room = bytes.size();
    auto* boat = new (std::align(alignof(cObjBoat), sizeof(cObjBoat), at, room)) cObjBoat;
    for (const tVect3* v : { &boat->m_vVelocity, &boat->m_vForcePoint, &boat->m_vLastMoveForce,
                             &boat->m_vLastSideForce, &boat->m_vLastValidPos })
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ((*v)[axis], 0.0f) << axis;
    // Out of the water and without a body, the speed comes from the displacement.
    boat->m_vPos = g_vZero;
    boat->Update(0.1f);
    EXPECT_EQ(boat->m_fSpeed, 0.0f) << "from the origin to the origin";
    boat->m_vPos = tVect3(0.0f, 0.0f, 1.0f);
    boat->Update(0.1f);
    EXPECT_TRUE(std::isfinite(boat->m_fSpeed));
    EXPECT_GT(boat->m_fSpeed, 0.0f);
    // A boat made by placement new needs its destructor called by hand; the vector frees only the
    // bytes.
    boat->~cObjBoat();
}
