// The native body-state machine: commands and their status bits, evaluation,
// states, the animation operations on its part, and its registrations.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/anim/AnimControl.h"
#include "engine/anim/ScriptedBodyStateMachine.h"
#include "engine/model/ModelReplicator.h"
#include "engine/script/classes/ClassManager.h"
#include "support/LogCapture.h"
#include "support/PartFixtures.h"

using test::cPartsInstance;
using test::NewBoneAnim;
using test::tPartRig;

namespace {

// Shared by the states of a test and left over from one test to the next, so it has to be cleared
// before a sequence is compared.
std::vector<std::string> s_Calls;

// Notes its hooks by name.
class cNotingState : public cBodyState
{
public:
    using cBodyState::cBodyState;
    void Begin() override { s_Calls.push_back(std::string("Begin ") + GetName()); }
    void End() override { s_Calls.push_back(std::string("End ") + GetName()); }
    void Evaluate() override { s_Calls.push_back(std::string("Evaluate ") + GetName()); }
};

// Returns an empty mask and writes nothing, so bones stay as they are and the tests see just the
// part's choice of animation and its clock.
class cStill : public cAnimControl
{
public:
    // The controls are created with new in tTwoParts, so destroying one through this hook has to
    // free it.
    void Destroy() override { delete this; }
    uint16_t Transform(float, tVect3*, tQuaternion*, tVect3*, cBoneStatic*) override { return 0; }
};

// Two parts on one bone each with "idle" (1 s) and "walk" (2 s, moving 3 m/s at speed 2).
struct tTwoParts
{
    // The numbers are parent indices: "arm" hangs on bone 0, and -1 marks the root. The rig comes
    // first among the members and so is destroyed last, after the model built on its definition
    // and the machine that points into that model.
    tPartRig rig{ { "root", "arm" }, { -1, 0 } };
    std::unique_ptr<cPartsInstance> model;
    cBodyStateMachine machine;

    tTwoParts()
    {
        rig.AddPart("body", "root");
        rig.AddPart("arm", "arm");
        rig.Gather();
        for (uint16_t p = 0; p < 2; p++) {
            cModelPart* part = rig.def.GetPart(p);
            // Both parts get the same animations in the same order, so index 0 is "idle" and 1 is
            // "walk" on either. The tests rely on that when they check m_nCurAnim.
            for (const auto& [name, length] : { std::pair{ "idle", 1.0f }, std::pair{ "walk", 2.0f } }) {
                cModelAnimBone* anim = NewBoneAnim(name, length, part->m_wBoneCount);
                // The animation has one control per bone of the part, each set to point back at
                // its owner.
                for (uint16_t i = 0; i < part->m_wBoneCount; i++) {
                    auto* control = new cStill;
                    control->m_pOwner = anim;
                    anim->SetControl(i, control);
                }
                if (std::string(name) == "walk") {
                    anim->m_vVelocity = tVect3(3, 0, 0);
                    anim->m_fSpeed = 2.0f;
                }
                part->AddAnim(anim);
            }
        }
        model = std::make_unique<cPartsInstance>(&rig.def);
        machine.m_pPart = model->GetPart(0);
    }
    cModelPart* Part(int i) { return model->GetPart(i); }
};

// Leaves the extended command word at its default, so a test sees the effect of the plain word and
// the movement alone.
tBodyCommand Command(uint32_t word, tVect3 delta = g_vZero)
{
    tBodyCommand command;
    command.m_dwCommand = word;
    command.m_vCommand = delta;
    return command;
}

} // namespace

TEST(BodyStateMachine, CommandsAreTakenWhenTheyBringSomethingNew)
{
    cBodyStateMachine machine;
    EXPECT_EQ(machine.m_bEvaluated, 1);
    // The flag starts at 1, so the null call is what clears it.
    EXPECT_EQ(machine.SetCommand(nullptr), 0);
    EXPECT_EQ(machine.m_bEvaluated, 0) << "a missing record clears the flag";

    // The limit applies to the squared length of the movement: 0.004 squared is 0.000016 and
    // passes. A movement that is taken is added to the one already held, giving 0.008, while a
    // refused one leaves the sum at 0.003.
    const struct { float dx; int second; float sum; } cases[] = {
        { 0.003f, 0, 0.003f },   // 0.000009 is below 0.00001
        { 0.004f, 1, 0.008f },
    };
    for (const auto& c : cases) {
        cBodyStateMachine fresh;
        // The first command is taken even with the tiny movement, because its word differs from
        // the initial one. The second is copied before either call, since SetCommand writes into
        // the record it is given.
        tBodyCommand first = Command(0x8, tVect3(c.dx, 0, 0)), second = first;
        EXPECT_EQ(fresh.SetCommand(&first), 1) << c.dx;
        EXPECT_EQ(fresh.SetCommand(&second), c.second) << c.dx;
        EXPECT_FLOAT_EQ(fresh.m_CurCmd.m_vCommand.x, c.sum) << c.dx;
        // A refused command still leaves the flag set, unlike a missing one.
        EXPECT_EQ(fresh.m_bEvaluated, 1) << c.dx;
    }

    // The status bits replace the high half, also in the caller's record.
    cBodyStateMachine status;
    // The high half 0x1234 gives way to the status 0x0008, making 0x00080008. The replacement
    // comes before the comparison, so a command that differs only in its high half brings nothing
    // new.
    status.m_dwStatus = 0x80000;
    tBodyCommand record = Command(0x12340008);
    EXPECT_EQ(status.SetCommand(&record), 1);
    EXPECT_EQ(record.m_dwCommand, 0x00080008u);
    EXPECT_EQ(status.m_CurCmd.m_dwCommand, 0x00080008u);
    tBodyCommand sameButHigh = Command(0x56780008);
    EXPECT_EQ(status.SetCommand(&sameButHigh), 0) << "only the high bits differed";
}

TEST(BodyStateMachine, TestsReadTheCurrentWords)
{
    cBodyStateMachine machine;
    // The plain word has 0x8, 0x10 and 0x80000 set, the extended one 0x2 and 0x4. Mask 0x28 shares
    // one of its two bits with the plain word, so "any" holds and "all" does not. An empty mask
    // passes "all" and fails "any".
    machine.m_CurCmd.m_dwCommand = 0x80018;
    machine.m_CurCmd.m_dwExtCommand = 0x6;
    const struct { int32_t mask; int all, any, extAll, extAny; } cases[] = {
        { 0, 1, 0, 1, 0 },
        { 0x8, 1, 1, 0, 0 },
        { 0x18, 1, 1, 0, 0 },
        { 0x28, 0, 1, 0, 0 },
        { 0x80000, 1, 1, 0, 0 },   // status bits are in the word
        { 0x6, 0, 0, 1, 1 },
        { 0x3, 0, 0, 0, 1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(machine.TestBodyCmd(c.mask), c.all) << c.mask;
        EXPECT_EQ(machine.TestBodyCmdOr(c.mask), c.any) << c.mask;
        EXPECT_EQ(machine.TestExtBodyCmd(c.mask), c.extAll) << c.mask;
        EXPECT_EQ(machine.TestExtBodyCmdOr(c.mask), c.extAny) << c.mask;
    }
}

TEST(BodyStateMachine, StatesSwitchEndAndBeginAndEvaluateChanges)
{
    s_Calls.clear();
    cBodyStateMachine machine;
    // Before a state has been entered the name is an empty string, not null, so callers can
    // compare it directly.
    EXPECT_STREQ(machine.GetCurrentState(), "");
    auto* idle = new cNotingState("Idle");
    auto* walk = new cNotingState("Walk");
    machine.AddState(idle);
    machine.AddState(walk);
    machine.AddState(new cNotingState("Walk"));   // names may repeat; the first is found
    // A failed switch neither ends nor begins anything: the recorded calls below start with "Begin
    // Idle".
    EXPECT_EQ(machine.GotoState("Nope"), 0);
    EXPECT_EQ(machine.GotoState("walk"), 0) << "names compare exactly";
    EXPECT_EQ(machine.GotoState("Idle"), 1);
    EXPECT_EQ(machine.m_pPrevState, nullptr);
    EXPECT_EQ(machine.GotoState("Walk"), 1);
    EXPECT_EQ(machine.m_pPrevState, idle);
    EXPECT_EQ(machine.GotoState("Walk"), 1);
    EXPECT_EQ(machine.m_pPrevState, walk) << "the current state is left and entered again";
    EXPECT_STREQ(machine.GetCurrentState(), "Walk");
    // Runs Begin on the current state without ending it first, which accounts for the last "Begin
    // Walk" in the list.
    machine.Begin();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{ "Begin Idle", "End Idle", "Begin Walk", "End Walk", "Begin Walk",
                                                  "Begin Walk" }));

    s_Calls.clear();
    // Evaluate runs when a word changes: 0 to 0x8, then 0x8 to 0. The turn in between is taken for
    // its movement alone, so it reaches the sum, which stays 1, but not the state.
    tBodyCommand forward = Command(0x8), turn = Command(0x8, tVect3(1, 0, 0)), none = Command(0);
    machine.SetCommand(&forward);
    machine.SetCommand(&turn);   // taken, but the words did not change
    machine.SetCommand(&none);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{ "Evaluate Walk", "Evaluate Walk" }));
    EXPECT_FLOAT_EQ(machine.m_CurCmd.m_vCommand.x, 1.0f);
}

TEST(BodyStateMachine, StateNamesLongerThanTheirBufferAreRefused)
{
    test::cLogCapture log;
    cBodyState fits("FifteenCharsAbc");
    EXPECT_STREQ(fits.GetName(), "FifteenCharsAbc");
    // A name that is too long is dropped whole, not cut, so two long names cannot end up as the
    // same shortened one. The log shows the first 15 characters.
    cBodyState tooLong("SixteenCharsAbcd");
    EXPECT_STREQ(tooLong.GetName(), "");
    EXPECT_TRUE(log.Has("Body state name 'SixteenCharsAbc...' is longer than 15 characters")) << log.Get();
    // A null name counts as an empty one.
    cBodyState none(nullptr);
    EXPECT_STREQ(none.GetName(), "");
}

TEST(BodyStateMachine, AnimationOperationsActOnThePart)
{
    tTwoParts parts;
    cBodyStateMachine& machine = parts.machine;
    cModelPart* part = parts.Part(0);
    // With no animation set there is no length to measure against: the length reads 0 and the
    // status a huge 1e8, not a fraction.
    EXPECT_EQ(machine.GetAnimLength(), 0.0f);
    EXPECT_EQ(machine.GetAnimStatus(), 1e8f);
    EXPECT_EQ(machine.GetPartIndex(), 0);

    EXPECT_EQ(machine.SetAnim("idle"), 1);
    // The blend time is given in milliseconds and held in seconds: 250 becomes 0.25.
    EXPECT_EQ(machine.SetAnimBlend("walk", 250), 1);
    EXPECT_EQ(part->m_nCurAnim, 1);
    EXPECT_FLOAT_EQ(part->m_fBlendDuration, 0.25f);
    EXPECT_EQ(machine.GetAnimLength(), 2.0f);
    // The status is the elapsed share of the length. A quarter of the 2 s walk is 0.5 s, and 1.5 s
    // reads back as 0.75.
    machine.SetAnimStatus(0.25f);
    EXPECT_FLOAT_EQ(machine.GetAnimElapsedTime(), 0.5f);
    machine.SetAnimElapsedTime(1.5f);
    EXPECT_FLOAT_EQ(machine.GetAnimStatus(), 0.75f);

    // The other part, by index; an index of no part does nothing.
    EXPECT_EQ(machine.SetAnimOnPart(1, "walk"), 1);
    EXPECT_EQ(parts.Part(1)->m_nCurAnim, 1);
    // There are two parts, so index 2 is the first one past the end.
    EXPECT_EQ(machine.SetAnimOnPart(2, "walk"), 0);
    parts.Part(1)->SetAnimElapsedTime(0.5f);
    // Switches part 0 away from "walk" first, so that the copy has something to change. The copy
    // brings over the clock as well as the animation.
    machine.SetAnim("idle");
    machine.CopyAnimFromPart(1);
    EXPECT_EQ(part->m_nCurAnim, 1);
    EXPECT_FLOAT_EQ(part->m_fClock, 0.5f);
    machine.CopyAnimFromPart(7);
    EXPECT_EQ(part->m_nCurAnim, 1);

    machine.StopAnim();
    EXPECT_EQ(part->m_nCurAnim, -1);
    // The speed is the animation's velocity times its speed factor, 3 * 2 = 6, and it is set
    // without starting the animation.
    machine.SetSpeedFromAnim("walk");
    EXPECT_EQ(part->m_nCurAnim, -1) << "the speed only";
    EXPECT_FLOAT_EQ(part->m_vTargetVelocity.x, 6.0f);
    machine.SetAnimSpeedFactor(0.5f);
    EXPECT_FLOAT_EQ(part->m_fSpeed, 0.5f);
    EXPECT_EQ(machine.SetAnimBlend("nosuch", 100), 0);
    EXPECT_EQ(machine.SetAnim("nosuch"), 0);
}

TEST(BodyStateMachine, RegisteredInBothRegistries)
{
    // The two registries use different names for the same classes: this one goes without the
    // leading c, the class manager with it. A class has to be found in both, with matching
    // parents.
    const cModelReplicator* plain = cModelReplicator::Find("BodyStateMachine");
    const cModelReplicator* scripted = cModelReplicator::Find("ScriptedBodyStateMachine");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(scripted, nullptr);
    EXPECT_EQ(plain->GetParent(), nullptr);
    EXPECT_EQ(scripted->GetParent(), plain);
    EXPECT_EQ(scripted->GetTypeId(), 0x2B6E);
    const struct { const char* name; const char* base; } classes[] = {
        { "cBodyStateMachine", "cBaseClass" },
        { "cScriptedBodyStateMachine", "cBodyStateMachine" },
    };
    for (const auto& c : classes) {
        const int32_t index = cClassManager::FindReplicator(c.name);
        // A negative index means not found, so the test must stop here before the record is looked
        // up and followed to its base.
        ASSERT_GE(index, 0) << c.name;
        const cClassReplicator* record = cClassManager::GetReplicator(index);
        ASSERT_NE(record->m_pBase, nullptr) << c.name;
        EXPECT_STREQ(record->m_pBase->m_szName, c.base) << c.name;
        EXPECT_EQ(record->m_nModule, GetModuleId()) << c.name;
    }
    cBodyStateMachine machine;
    cScriptedBodyStateMachine scriptedMachine;
    EXPECT_STREQ(machine.GetClassType(), "BodyStateMachine");
    EXPECT_TRUE(scriptedMachine.IsKindOf("BodyStateMachine"));
    EXPECT_STREQ(scriptedMachine.GetReplicator()->m_szName, "cScriptedBodyStateMachine");
    // Loading accepts a null argument and still marks the machine as loaded.
    EXPECT_EQ(machine.GameLoad(nullptr), 1);
    EXPECT_EQ(machine.m_bGameLoaded, 1);
}
