/*
 * Steers a player's boat one client command or one Update at a time and reads its fields back
 * after each step. The fixture spawns a player, takes the boat that comes with the spawn and gives
 * it a body if it has none. Commands carry the buttons and two inputs, while Update turns a change
 * of position into speed and direction and lets the next hit be reported. Order matters within a
 * test, since the held key, the last speed and the reported hit carry over.
 */
#include "game/boat/ObjBaseBoat.h"

#include <gtest/gtest.h>

#include "engine/physics/object/PhysicsObject.h"
#include "game/fx/BoatFxs.h"
#include "support/angler/AnglerKit.h"

namespace {

class Boat : public ::testing::Test
{
protected:
    Boat()
    {
        m_Kit.SpawnPlayer();
        // This can be null, and a constructor cannot hold a fatal assertion, so each test asserts
        // the pointer first.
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
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, cObjBaseBoat::BUTTON_TOGGLE_POS);
    EXPECT_EQ(angler->m_byPlace, cObjPlayer::PLACE_DRIVING);
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, 0);
    // The command with no buttons counted as letting go, so the first of these moves the angler
    // from driving to fishing.
    for (int i = 0; i < 3; i++)
        test::cAnglerKit::MOD_SvClientCommand(m_pBoat, cObjBaseBoat::BUTTON_TOGGLE_POS);
    EXPECT_EQ(angler->m_byPlace, cObjPlayer::PLACE_FISHING);
    EXPECT_EQ(m_pBoat->m_dwBoatFlags & cObjBaseBoat::BOAT_FISHING, cObjBaseBoat::BOAT_FISHING);
}

TEST_F(Boat, ThrottleAndSteeringFollowTheModeAndTheBlock)
{
    ASSERT_NE(m_pBoat, nullptr);
    const uint32_t drive = cObjBaseBoat::BUTTON_FORWARD | cObjBaseBoat::BUTTON_TURN_RIGHT;
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, drive, 1.0f, 0.5f);
    EXPECT_EQ(m_pBoat->m_fMoveInput, 1.0f);
    EXPECT_EQ(m_pBoat->m_fSteerInput, 0.5f);

    m_pBoat->m_byBlockCommand = 1;
    m_pBoat->MoveForward();
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, drive, 1.0f, 0.5f);
    EXPECT_EQ(m_pBoat->m_fMoveInput, 0.0f);
    EXPECT_EQ(m_pBoat->m_fSteerInput, 0.0f);
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, 0);
    EXPECT_EQ(m_pBoat->m_nMoveCommand, 0) << "a blocked boat still stays";
    m_pBoat->m_byBlockCommand = 0;

    // In fishing mode the same buttons give zero inputs, and Update does not bring them back.
    m_pBoat->PrepareFishing();
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, drive, 1.0f, 0.5f);
    m_pBoat->Update(0.02f);
    EXPECT_EQ(m_pBoat->m_fMoveInput, 0.0f);
    EXPECT_EQ(m_pBoat->m_fSteerInput, 0.0f);
}

TEST_F(Boat, MeasuresSpeedAndTravelDirectionFromItsMotion)
{
    ASSERT_NE(m_pBoat, nullptr);
    m_pBoat->m_vAngles = g_vZero;
    m_pBoat->Update(0.1f);
    EXPECT_EQ(m_pBoat->m_fSpeed, 0.0f);
    EXPECT_EQ(m_pBoat->m_nTravelDir, 0);

    // The third row of the model's rotation serves as its forward axis; y is dropped so that the
    // steps stay level.
    const tVect3 forward = [&] {
        float rot[9];
        m_pBoat->m_pModel->GetRot(rot);
        return tVect3(rot[6], 0.0f, rot[8]);
    }();
    // The rows depend on their order: the last moves the boat in zero time, where distance over
    // time has no value, so the speed left by the astern row must stand. Its dir is not compared.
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
    cObjBaseBoat::OnCollision(m_pBoat, nullptr);
    // Both hits fall between two updates, so this one is dropped and the kind stays that of the
    // null object. After Update the same call counts and gives kind 1.
    cObjBaseBoat::OnCollision(m_pBoat, m_pBoat);
    EXPECT_EQ(m_pBoat->m_pFxs->m_nHits, 1);
    EXPECT_EQ(m_pBoat->m_pFxs->m_nLastHitKind, 0) << "the level is the terrain";
    m_pBoat->Update(0.02f);
    cObjBaseBoat::OnCollision(m_pBoat, m_pBoat);
    EXPECT_EQ(m_pBoat->m_pFxs->m_nHits, 2);
    EXPECT_EQ(m_pBoat->m_pFxs->m_nLastHitKind, 1);
}

TEST_F(Boat, PlacesNeedTheModelsTags)
{
    ASSERT_NE(m_pBoat, nullptr);
    EXPECT_NE(m_pBoat->GetSitTagIndex(), -1);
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
    bare.Update(0.1f);
    // Moving between the two updates gives the second one a step of 1 in 0.1 s to measure.
    bare.m_vPos = tVect3(-1.0f, 0.0f, 0.0f);
    bare.Update(0.1f);
    EXPECT_NE(bare.m_nTravelDir, 0);
}
