/*
 * Checks the angler's scripted body machine from two sides: the functions and constants it
 * registers for scripts, and what those functions do when C++ calls them directly. Each behaviour
 * test first gives a cExtHumanBSM an owner, either through tOwnedMachine or by pointing it at a
 * part of a model whose saved owner is the angler. The machine keeps its results in that angler's
 * fields or reads them from there, so the tests set one side and look at the other. An owner other
 * than the angler gets neutral answers.
 */
#include "game/play/angler/ExtHumanBSM.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/anim/AnimControl.h"
#include "engine/anim/ModelPart.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "game/base/data/GameSettings.h"
#include "support/ObjectFakes.h"
#include "support/PartFixtures.h"
#include "support/angler/AnglerKit.h"
#include "support/script/ClassExport.h"
#include "support/script/MachineClasses.h"

namespace {

class ExtHuman : public ::testing::Test
{
protected:
    ExtHuman() { m_Kit.SpawnPlayer(); }
    // The arcade option is a global that outlives the fixture, so it is put back to 0 for the
    // tests that run afterwards.
    ~ExtHuman() override { g_GameSettings.m_byArcade = 0; }

    test::cAnglerKit m_Kit;
};

// Registration alone is enough here, so no player is spawned. The function names are compared as
// an ordered list: adding, removing or moving an export has to be matched below.
TEST(ExtHumanClass, ExportsItsFunctionsInOrderAndTheCommandConstants)
{
    test::cMachineClasses<cExtHumanBSM> classes("cExtHumanBSM");
    const test::tClassExport exported = test::ClassExport("cExtHumanBSM");
    ASSERT_TRUE(exported.found);
    EXPECT_EQ(exported.parent, "cScriptedBodyStateMachine");
    EXPECT_TRUE(exported.latent.empty());
    EXPECT_EQ(exported.functions,
              (std::vector<std::string>{ "GetParentAnimTime", "GetHandMove", "GetHandSideMove", "BeginCasting",
                                         "EndCasting", "Launch", "Brake", "GetHandSpeed", "GetCurrentAnim", "ReelLine",
                                         "ReelOff", "Reset", "IsReelComplete", "SetLaunchParams", "SetActionType",
                                         "CatchFish", "HoldFish", "HoldInHand", "BlockTurn", "ChCast", "IsFighting",
                                         "AddInLivewell", "SyncParts", "GetInBoat", "GetArcadeThrow", "PrepareCast",
                                         "CanLaunch", "GetArcadeSpeed", "SetCustomAnim", "SetTurning",
                                         "SetPlayerOpt" }));
    std::vector<std::pair<std::string, int32_t>> constants;
    // The walk covers the whole static list and the filter picks out the constants under test, in
    // list order. A further constant starting with AS_ would pass the filter and fail the
    // comparison until it is added.
    for (const cExportKey* key : cExportLists::GetStaticVars())
        if (std::string name = key->m_pName; name.starts_with("AS_") || name == "BODYCMD_CCAST4" ||
                                               name == "BODYCMD_CATCH_FISH" || name == "BODYCMD_CHOLD")
            constants.emplace_back(name, key->GetConstant());
    EXPECT_EQ(constants, (std::vector<std::pair<std::string, int32_t>>{ { "BODYCMD_CCAST4", 2 },
                                                                        { "BODYCMD_CATCH_FISH", 64 },
                                                                        { "BODYCMD_CHOLD", 512 },
                                                                        { "AS_DRIVING", 0 },
                                                                        { "AS_CASTING", 1 },
                                                                        { "AS_REELING", 2 },
                                                                        { "AS_FISHING", 3 } }));
}

TEST_F(ExtHuman, ExportsWorkOnTheOwningAnglerOnly)
{
    cObjPlayer* angler = test::cAnglerKit::Angler();
    test::tOwnedMachine<cExtHumanBSM> owned(angler);
    cExtHumanBSM& bsm = owned.machine;
    // Different values with opposite signs show that the two getters are not swapped. Both are
    // exact in binary, so plain equality works.
    angler->m_HandMove.m_fPos = 0.25f;
    angler->m_HandSideMove.m_fPos = -0.5f;
    EXPECT_EQ(bsm.GetHandMove(), 0.25f);
    EXPECT_EQ(bsm.GetHandSideMove(), -0.5f);
    bsm.SetLaunchParams(10.0f, 20.0f, 30.0f);
    EXPECT_EQ(angler->m_fLaunchSpeedFactor, 30.0f);
    // Only the low byte arrives in the state: 0x103 is 259, and 259 - 256 = 3.
    bsm.SetActionType(0x103);
    EXPECT_EQ(angler->m_byFishingState, 3);
    bsm.SetPlayerOpt(0, 9);
    EXPECT_EQ(angler->m_HandMove.m_fTarget, -1.0f);
    bsm.PrepareCast(1);
    EXPECT_EQ(angler->m_byHandMoveActive, 1);
    bsm.PrepareCast(0);
    EXPECT_EQ(angler->m_byHandMoveActive, 0);
    EXPECT_EQ(bsm.GetParentAnimTime(), 0.0f) << "no parent";

    // The arcade throw: -2 with the option off whatever the side, else the side plus 2.
    const struct
    {
        uint8_t arcade;
        int8_t side;
        int32_t result;
    } throws[] = { { 0, 1, -2 }, { 0, -1, -2 }, { 1, 1, 3 }, { 1, -1, 1 }, { 1, 0, 2 } };
    // With the option on, sides -1, 0 and 1 answer 1, 2 and 3, which stay clear of both -2 for the
    // option off and -1 for an owner that is not the angler.
    for (const auto& c : throws) {
        g_GameSettings.m_byArcade = c.arcade;
        angler->m_nArcadeSide = c.side;
        EXPECT_EQ(bsm.GetArcadeThrow(), c.result) << int(c.arcade) << " " << int(c.side);
    }

    // Another entity's model naming the machine drives nothing.
    test::tOwnedMachine<cExtHumanBSM> foreign(test::cAnglerKit::Boat());
    EXPECT_EQ(foreign.machine.GetHandMove(), 0.0f);
    EXPECT_EQ(foreign.machine.GetArcadeThrow(), -1);
    EXPECT_EQ(foreign.machine.Launch(), 0);
    // An empty string and not null, so a caller can compare the name without a check.
    EXPECT_STREQ(foreign.machine.GetCurrentAnim(), "");
    EXPECT_EQ(foreign.machine.SetCustomAnim("capture"), -1);
}

// A control that moves nothing: Transform writes none of its outputs and returns 0. Destroy
// deletes the object itself, so instances have to come from new.
class cStill : public cAnimControl
{
public:
    void Destroy() override { delete this; }
    uint16_t Transform(float, tVect3*, tQuaternion*, tVect3*, cBoneStatic*) override { return 0; }
};

TEST_F(ExtHuman, ACustomAnimationAnswersTheNumberAfterItsName)
{
    // One part with a bone, its animations named as below, owned by the angler.
    const std::string longName(40, 'x');
    test::tPartRig rig{ { "root" }, { -1 } };
    cModelPart* defPart = rig.AddPart("body", "root");
    rig.Gather();
    // One name holds printf directives, which must be matched as plain characters, and one is 40
    // characters long and must come back uncut. None ends in a number, so a successful start
    // answers 0.
    for (const std::string& name : { std::string("capture"), std::string("c%s%n"), longName }) {
        cModelAnimBone* anim = test::NewBoneAnim(name.c_str(), 1.0f, defPart->m_wBoneCount);
        for (uint16_t i = 0; i < defPart->m_wBoneCount; i++) {
            auto* control = new cStill;
            control->m_pOwner = anim;
            anim->SetControl(i, control);
        }
        defPart->AddAnim(anim);
    }
    test::cPartsInstance model(&rig.def);
    model.SetSavedOwner(test::cAnglerKit::Angler());
    // Built by hand and joined to the model by its part pointer; the saved owner set above makes
    // the angler its owner.
    cExtHumanBSM machine;
    machine.m_pPart = model.GetPart(0);

    const struct
    {
        std::string name;
        int32_t result;
    } cases[] = { { "capture", 0 }, { "c%s%n", 0 }, { longName, 0 }, { "missing", -1 } };
    for (const auto& c : cases) {
        EXPECT_EQ(machine.SetCustomAnim(c.name.c_str()), c.result) << c.name;
        // A started animation must also be the current one under its full name. The missing name
        // answers -1 and is not asked for further.
        if (c.result != -1) {
            EXPECT_STREQ(machine.GetCurrentAnim(), c.name.c_str());
        }
    }
}

} // namespace
