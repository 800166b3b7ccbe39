// The angler's own part classes: the torso refuses a turn too far from its
// place's heading, the legs play without the engine's turning logic.

#include "game/play/angler/PartHumanMods.h"

#include <gtest/gtest.h>

#include "engine/anim/BodyStateMachine.h"
#include "support/ObjectFakes.h"
#include "support/angler/AnglerKit.h"

// Folding shifts by a full circle, then drops the sign: -190 becomes 170, 190 becomes -170 and
// then 170, and -135 becomes 135. The result is a size from 0 to 180 with no direction, so both
// ends of the half circle give 180.
TEST(PartHumanMods, TurnsFoldIntoHalfACircle)
{
    const struct
    {
        float d, folded;
    } cases[] = { { -190.0f, 170.0f }, { 190.0f, 170.0f }, { -135.0f, 135.0f }, { 90.0f, 90.0f }, { 0.0f, 0.0f },
                  { 180.0f, 180.0f }, { -180.0f, 180.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(FoldTurn(c.d), c.folded) << c.d;
}

// The limit applies to the folded difference between the place's heading and the requested yaw.
// 135 itself is still accepted on either side, and 190 is refused because it folds to 170. A
// refusal replaces only the yaw, with the one the torso already holds.
TEST(PartHumanMods, TheTorsoTurnsNoFurtherThan135DegreesFromItsPlace)
{
    test::cAnglerKit kit;
    kit.SpawnPlayer();
    cObjPlayer* angler = test::cAnglerKit::Angler();
    test::cFakeModel model;
    // The torso finds its angler through the model's saved owner, so this must be set before any
    // angle is validated.
    model.SetSavedOwner(angler);
    cPartHumanTorsoMod torso;
    torso.m_pModel = &model;
    const float r = angler->GetRotRefAngle().y, a = angler->GetNormAngle().y;
    const tVect3 current(0.0f, 12.0f, 0.0f);
    // The qualified call runs the base class version, which stores 12 as the current yaw without
    // the mod's limit.
    torso.cPartHumanTorso::SetRotAngles(current);
    // The requested yaw whose difference from the place's heading is d.
    const struct
    {
        float d;
        bool accepted;
    } cases[] = { { 135.0f, true }, { -135.0f, true }, { 135.01f, false }, { 190.0f, false }, { -190.0f, false },
                  { 20.0f, true } };
    for (const auto& c : cases) {
        // Solving r - a - yaw = d for the yaw makes each case independent of how the spawned
        // angler happens to stand.
        const tVect3 requested(5.0f, r - a - c.d, 7.0f);
        tVect3 result;
        torso.ValidateAngle(requested, &result);
        EXPECT_FLOAT_EQ(result.y, c.accepted ? requested.y : 12.0f) << c.d;
        EXPECT_EQ(result.x, 5.0f) << "the pitch still applies";
        EXPECT_EQ(result.z, 7.0f) << "the roll still applies";
    }
    torso.SetRotAngles(tVect3(0.0f, r - a - 150.0f, 0.0f));
    tVect3 angles;
    torso.GetRotAngles(&angles);
    EXPECT_FLOAT_EQ(angles.y, 12.0f) << "a refused turn keeps the torso";

    // Without an angler owner the angles pass unchanged.
    model.SetSavedOwner(test::cAnglerKit::Boat());
    tVect3 result;
    torso.ValidateAngle(tVect3(1.0f, 300.0f, 2.0f), &result);
    EXPECT_EQ(result.y, 300.0f);
    // The model is a local object lent to the torso, so it is detached before the torso is
    // destroyed.
    torso.m_pModel = nullptr;
}

TEST(PartHumanMods, TheLegsPlayWithoutTheEngineLegsLogic)
{
    cPartHumanLegs engine;
    cPartHumanLegsMod game;
    cModelPart torso;
    cBodyStateMachine torsoMachine;
    torso.m_pstmBody = &torsoMachine;
    // The cast gives both list entries the same pointer type, which the braced list needs to be
    // deduced.
    for (cPartHumanLegs* legs : { &engine, static_cast<cPartHumanLegs*>(&game) }) {
        cBodyStateMachine machine;
        legs->m_pTorso = &torso;
        legs->m_pstmBody = &machine;
        legs->m_dwFollow = 0;
        // A command that is not zero makes clearing visible: x ends at 0 if the legs cleared it
        // and stays 1 if not.
        machine.m_CurCmd.m_vCommand = tVect3(1, 2, 3);
        legs->Update(0.1f);
        // Only the engine's legs clear the command they walk by.
        EXPECT_EQ(machine.m_CurCmd.m_vCommand.x, legs == &engine ? 0.0f : 1.0f) << legs->GetClassType();
        // The machine dies at the end of each pass while the legs live on, so the borrowed
        // pointers are dropped here.
        legs->m_pstmBody = nullptr;
        legs->m_pTorso = nullptr;
    }
    torso.m_pstmBody = nullptr;
    EXPECT_STREQ(game.GetClassType(), "HumanLegsC");
    EXPECT_TRUE(game.IsKindOf("HumanLegs"));
}
