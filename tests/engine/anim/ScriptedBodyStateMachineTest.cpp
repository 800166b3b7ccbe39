// The scripted body-state machine: its exports, a part bound to a compiled
// script class, forwarded states, the animation wait and the saved data.

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimControl.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/system/Random.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ObjRecord.h"
#include "support/BsmScripts.h"
#include "support/PartFixtures.h"

using test::cPartsInstance;
using test::NewBoneAnim;
using test::tPartRig;

namespace {

// The second class inherits Evaluate and the empty Walk state from the first, and adds an Update
// that asks for a wait whenever it runs. The wait is given in thousandths of the animation status,
// so 500 means 0.5.
const char* kTestBsm = R"(class cTestBsm extends cScriptedBodyStateMachine
{
    void Evaluate()
    {
        if (TestBodyCmd(BODYCMD_FORWARD))
            SetAnim("walk");
    }
    state Walk
    {
    }
}

class cWaitBsm extends cTestBsm
{
    void Update(float dt)
    {
        WaitForAnimFix(500);
    }
}
)";

// A control that writes none of its outputs and returns 0, so the tests can play animations
// without any key data. Destroy deletes the object, which therefore has to come from new.
class cStill : public cAnimControl
{
public:
    void Destroy() override { delete this; }
    uint16_t Transform(float, tVect3*, tQuaternion*, tVect3*, cBoneStatic*) override { return 0; }
};

// One part "body" with "idle" and "walk" of 1 s each and the given "bsm".
struct tBsmRig
{
    // Declared before the model so that it is destroyed after it: the instance is built from this
    // rig's definition.
    tPartRig rig{ { "root" }, { -1 } };
    std::unique_ptr<cPartsInstance> model;

    explicit tBsmRig(const char* bsm)
    {
        cModelPart* part = rig.AddPart("body", "root");
        // The parameter and the animations go onto the definition's part first, and the instance
        // is created from the finished definition at the end.
        part->SetParam("bsm", bsm);
        rig.Gather();
        // The order sets the indices the tests check: "idle" is animation 0 and "walk" is 1.
        for (const char* name : { "idle", "walk" }) {
            cModelAnimBone* anim = NewBoneAnim(name, 1.0f, part->m_wBoneCount);
            for (uint16_t i = 0; i < part->m_wBoneCount; i++) {
                auto* control = new cStill;
                control->m_pOwner = anim;
                anim->SetControl(i, control);
            }
            part->AddAnim(anim);
        }
        model = std::make_unique<cPartsInstance>(&rig.def);
    }
    // The instance's part, not the definition's one that the constructor filled in.
    cModelPart* Part() { return model->GetPart(0); }
    // Meaningful only after the part's Init, which binds the machine. A null pointer stays null
    // through the cast, so callers can test the result.
    cScriptedBodyStateMachine* Machine() { return static_cast<cScriptedBodyStateMachine*>(Part()->m_pstmBody); }
};

// Compiles the two script classes before each test. A failed ASSERT in SetUp keeps the test body
// from running, so the tests can take the classes as present.
class ScriptedBsm : public test::cBsmScriptTest
{
protected:
    void SetUp() override { ASSERT_TRUE(LoadSource(kTestBsm)) << m_Log.Get(); }
    // Sends a command with only its main word set; the other fields keep their defaults.
    static void Send(cModelPart* part, uint32_t word)
    {
        tBodyCommand command;
        command.m_dwCommand = word;
        part->SetCommand(&command);
    }
};

std::vector<uint8_t> Bytes(cByteStream& stream)
{
    return std::vector<uint8_t>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

} // namespace

// Names are compared as whole ordered lists, so adding, dropping or moving an export fails here.
// Of the functions, only the two waits may be marked latent.
TEST_F(ScriptedBsm, ExportsTwentyFunctionsRandomAndTheCommandConstants)
{
    const cClassReplicator* record = cClassManager::GetReplicator(cClassManager::FindReplicator("cScriptedBodyStateMachine"));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->m_pExport, nullptr);
    EXPECT_STREQ(record->m_pExport->m_pParentName, "cBodyStateMachine");
    EXPECT_EQ(record->m_pExport->m_iSize, static_cast<int32_t>(sizeof(cScriptedBodyStateMachine)));
    std::vector<std::string> functions, latent;
    for (const cExportKey* key : record->m_pExport->m_Functions) {
        functions.push_back(key->m_pName);
        if (key->m_bLatent)
            latent.push_back(key->m_pName);
    }
    EXPECT_EQ(functions, (std::vector<std::string>{
                             "TestBodyCmd", "TestBodyCmdOr", "TestExtBodyCmd", "TestExtBodyCmdOr", "StopAnim", "SetAnim",
                             "SetAnimOnPart", "SetAnimBlend", "CopyAnimFromPart", "SetSpeedFromAnim", "SetAnimSmooth",
                             "SetAnimSpeedFactor", "GetAnimStatus", "GetAnimElapsedTime", "SetAnimStatus",
                             "SetAnimElapsedTime", "GetAnimLength", "GetPartIndex", "WaitForAnim", "WaitForAnimFix" }));
    EXPECT_EQ(latent, (std::vector<std::string>{ "WaitForAnim", "WaitForAnimFix" }));
    const cClassReplicator* base = cClassManager::GetReplicator(cClassManager::FindReplicator("cBodyStateMachine"));
    EXPECT_STREQ(base->m_pExport->m_pParentName, "cBaseClass");
    EXPECT_TRUE(base->m_pExport->m_Functions.empty());

    // Collects the constants in registration order by their 8-character prefix.
    std::vector<std::pair<std::string, int32_t>> constants;
    for (const cExportKey* key : cExportLists::GetStaticVars())
        if (std::strncmp(key->m_pName, "BODYCMD_", 8) == 0)
            constants.emplace_back(key->m_pName, key->GetConstant());
    // Asserted first because the checks below index up to 19.
    ASSERT_EQ(constants.size(), 20u);
    // The order is not that of the values: 0x400 comes at index 9, before 0x200 at index 10.
    EXPECT_EQ(constants[9], std::make_pair(std::string("BODYCMD_SECFIRE"), 0x400));
    EXPECT_EQ(constants[10], std::make_pair(std::string("BODYCMD_RELOAD"), 0x200));
    EXPECT_EQ(constants[11], std::make_pair(std::string("BODYCMD_ONGROUND"), 0x80000));
    EXPECT_EQ(constants[19], std::make_pair(std::string("BODYCMD_CANRELOAD"), 0x2000000));
    // The bit 0x40000 must stay without a constant, though its neighbour 0x80000 has one.
    for (const auto& [name, value] : constants)
        EXPECT_NE(value, 0x40000) << name;
    // Each match adds 1, so a second registration of Random would fail as surely as a missing one.
    int randoms = 0;
    for (const cExportKey* key : cExportLists::GetStaticFncs())
        randoms += std::strcmp(key->m_pName, "Random") == 0;
    EXPECT_EQ(randoms, 1);
    EXPECT_NE(m_ExportFile.find("BODYCMD_FORWARD"), std::string::npos);

    // Seeding fixes the sequence: the first draw after seed 0 is 38, and scaling it by
    // 3.0518509e-5 gives about 0.00116.
    SetRandomSeed(0);
    EXPECT_FLOAT_EQ(ScrRandom(), 38 * 3.0518509e-5f);
}

// A part whose "bsm" names the compiled class plays "walk" after one FORWARD.
TEST_F(ScriptedBsm, APartBoundToAScriptClassPlaysWhatItsEvaluateSets)
{
    tBsmRig bsm("cTestBsm");
    EXPECT_EQ(bsm.Part()->Init(), 1) << m_Log.Get();
    cScriptedBodyStateMachine* machine = bsm.Machine();
    ASSERT_NE(machine, nullptr);
    EXPECT_STREQ(machine->GetClassType(), "ScriptedBodyStateMachine");
    // The machine and its script half are separate objects. The half holds the part, the command
    // the script tests and the wait; the machine keeps the Evaluate handle and the evaluated flag.
    cScriptedBodyStateMachine* half = machine->GetScriptHalf();
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->m_pPart, bsm.Part());
    EXPECT_NE(machine->m_hEvaluate, nullptr);
    EXPECT_STREQ(machine->GetCurrentState(), "Default State");
    // 0x8 is the bit that the script's BODYCMD_FORWARD test answers to. No Update comes between
    // this and the checks, so sending the command itself runs Evaluate, which sets "walk", index
    // 1.
    Send(bsm.Part(), 0x8);
    EXPECT_EQ(bsm.Part()->m_nCurAnim, 1) << m_Log.Get();
    EXPECT_EQ(half->TestBodyCmd(0x8), 1);
    EXPECT_EQ(machine->m_bEvaluated, 1);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();

    // The id is read now because resetting the model destroys the machine that holds it.
    const int32_t id = machine->m_nObjectId;
    bsm.model.reset();
    EXPECT_EQ(m_pManager->GetRecord(id), nullptr) << "the machine removes its script object";
}

// A failed creation must make Init return 0 and leave the part without a machine, not with a
// half-made one.
TEST_F(ScriptedBsm, AClassThatCannotBeMadeIsReportedTwice)
{
    tBsmRig bsm("NoSuchClass");
    EXPECT_EQ(bsm.Part()->Init(), 0);
    EXPECT_EQ(bsm.Part()->m_pstmBody, nullptr);
    EXPECT_TRUE(m_Log.Has("Could not create scripted body state machine with class NoSuchClass\n"))
        << m_Log.Get();
    EXPECT_TRUE(m_Log.Has("Could not create scripted body state machine: NoSuchClass\n")) << m_Log.Get();

    // Without a script object every forwarded operation does nothing.
    cScriptedBodyStateMachine machine;
    EXPECT_EQ(machine.GotoState("Walk"), 0);
    EXPECT_STREQ(machine.GetCurrentState(), "");
    machine.Begin();
    machine.Update(0.1f);
    tBodyCommand forward;
    forward.m_dwCommand = 0x8;
    // The command is still accepted with 1; the evaluated flag staying 0 shows that no script ran.
    EXPECT_EQ(machine.SetCommand(&forward), 1);
    EXPECT_EQ(machine.m_bEvaluated, 0);
}

// GotoState returns 1 for a change and also when the state is already current. The scripts declare
// no "Run", so that request returns 0 and must leave Walk in place.
TEST_F(ScriptedBsm, StatesGoThroughTheClassManager)
{
    tBsmRig bsm("cTestBsm");
    ASSERT_EQ(bsm.Part()->Init(), 1) << m_Log.Get();
    cScriptedBodyStateMachine* machine = bsm.Machine();
    EXPECT_EQ(machine->GotoState("Default State"), 1) << "the current state, not begun again";
    EXPECT_STREQ(machine->GetCurrentState(), "Default State");
    EXPECT_EQ(machine->GotoState("Walk"), 1);
    EXPECT_STREQ(machine->GetCurrentState(), "Walk");
    EXPECT_EQ(machine->GotoState("Walk"), 1);
    EXPECT_EQ(machine->GotoState("Run"), 0);
    EXPECT_STREQ(machine->GetCurrentState(), "Walk");
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
}

// Follows one wait from start to end. The updates pass a time of 0, so the animation moves only
// where the test sets its elapsed time. "idle" lasts 1 s, which makes seconds and status the same
// number: 0.4 s is status 0.4.
TEST_F(ScriptedBsm, TheAnimationWaitHoldsEvaluateUntilTheStatusIsReached)
{
    tBsmRig bsm("cWaitBsm");
    cModelPart* part = bsm.Part();
    ASSERT_EQ(part->Init(), 1) << m_Log.Get();
    cScriptedBodyStateMachine* machine = bsm.Machine();
    cScriptedBodyStateMachine* half = machine->GetScriptHalf();
    ASSERT_NE(half, nullptr);
    part->SetAnim("idle");
    part->Update(0.0f);   // the script's Update starts the wait
    ASSERT_EQ(half->m_bLatent, 1) << m_Log.Get();
    EXPECT_EQ(half->m_cLatentKind, cScriptedBodyStateMachine::LATENT_ANIM);
    // 500 thousandths is 0.5, which a float holds exactly, so plain equality is enough.
    EXPECT_EQ(half->m_fWaitStatus, 0.5f);
    EXPECT_EQ(machine->GotoState("Walk"), 0) << "no state change while the script waits";

    part->SetAnimElapsedTime(0.4f);
    // A command that arrives during the wait is stored but not acted on. It is not sent again
    // below, so the later change to "walk" comes from this one.
    Send(part, 0x8);
    EXPECT_EQ(half->TestBodyCmd(0x8), 1) << "the native half sees the command";
    EXPECT_EQ(machine->m_bEvaluated, 0) << "Evaluate did not run";
    part->Update(0.0f);
    EXPECT_EQ(half->m_bLatent, 1) << "0.4 keeps the wait";
    EXPECT_EQ(part->m_nCurAnim, 0);

    // Exactly the awaited status: the wait ends on reaching it, not only on passing it.
    part->SetAnimElapsedTime(0.5f);
    // This update only clears the wait. The script's own Update does not run in it, or the wait
    // would already be set again.
    part->Update(0.0f);
    EXPECT_EQ(half->m_bLatent, 0) << "0.5 ends it";
    EXPECT_EQ(part->m_nCurAnim, 0) << "Evaluate runs only the frame after";
    // With the wait gone, one update runs both script functions: Evaluate finds the stored command
    // and sets "walk", then Update asks for the next wait.
    part->Update(0.0f);
    EXPECT_EQ(part->m_nCurAnim, 1) << m_Log.Get();
    EXPECT_EQ(machine->m_bEvaluated, 1);
    EXPECT_EQ(half->m_bLatent, 1) << "waiting again, on walk";

    // With no animation the status is 1e8: the next update ends any wait.
    part->StopAnimation(0);
    part->Update(0.0f);
    EXPECT_EQ(half->m_bLatent, 0);
    // The wait is started directly on the half and no update follows, so only LatentKill can have
    // cleared it.
    half->WaitForAnim(2.0f);
    machine->LatentKill();
    EXPECT_EQ(half->m_bLatent, 0) << "killed through the machine";
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
}

// Covers the saved layout, then loading it back through the manager's map from saved ids to new
// ones, and last the cases where no object is found.
TEST_F(ScriptedBsm, SavedDataIsTheObjectIdAndTheWaitStatus)
{
    // Objects 0 to 6 first, so that the machine's is 7.
    for (int i = 0; i < 7; i++)
        ASSERT_EQ(m_pManager->CreateInstance("cTestBsm", 1), i);
    tBsmRig bsm("cTestBsm");
    ASSERT_EQ(bsm.Part()->Init(), 1) << m_Log.Get();
    cScriptedBodyStateMachine* machine = bsm.Machine();
    ASSERT_EQ(machine->m_nObjectId, 7);
    // Gives the wait status a known value to find in the stream: 0.5f is 0x3F000000.
    machine->GetScriptHalf()->WaitForAnimFix(500);
    cByteStream stream;
    machine->GameSave(&stream);
    // Four bytes of object id, then four of wait status, both with the low byte first: 7 and 0.5f.
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{ 0x07, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F }));

    // Reloaded: saved id 7 is object 2 now.
    // The manager owns its map, as after a load.
    auto* map = static_cast<int32_t*>(cDebugSystem::SafeMalloc(8 * sizeof(int32_t)));
    // Index is the saved id, value the id after reloading, and -1 marks an object that did not
    // come back. Here only 7 has a successor.
    for (int i = 0; i < 8; i++)
        map[i] = i == 7 ? 2 : -1;
    m_pManager->m_pIDMap = map;
    m_pManager->m_nIDMapSize = 8;
    // Only lends its part to the machines below; its Init is not called. It is declared before
    // them and so outlives them.
    tBsmRig other("");
    cScriptedBodyStateMachine loaded;
    loaded.m_pPart = other.Part();
    // Saving left the position at the end, so loading has to start from the front again.
    stream.Rewind();
    EXPECT_EQ(loaded.GameLoad(&stream), 1);
    EXPECT_EQ(loaded.m_bGameLoaded, 1);
    // The saved 7 went through the map to 2, and the part and wait status below were set on that
    // object's half.
    EXPECT_EQ(loaded.m_nObjectId, 2);
    ASSERT_NE(loaded.GetScriptHalf(), nullptr);
    EXPECT_EQ(loaded.GetScriptHalf()->m_pPart, other.Part());
    EXPECT_EQ(loaded.GetScriptHalf()->m_fWaitStatus, 0.5f);
    EXPECT_NE(loaded.m_hEvaluate, nullptr);
    // A machine removes the script object whose id it holds when it is destroyed, so the id is
    // cleared first.
    loaded.m_nObjectId = -1;   // object 2 stays with the manager

    // An id the reloaded objects do not know: no object gets the part, no handle,
    // and the wait status is read and dropped.
    const struct { std::vector<uint8_t> bytes; int consumed; } cases[] = {
        { { 0x05, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F, 0xAB }, 8 },
        { { 0x09, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F, 0xAB }, 8 },
        { { 0xFF, 0xFF, 0xFF, 0xFF, 0xAB }, 4 },
    };
    // Id 5 lies inside the map but maps to -1, and id 9 lies beyond its 8 entries; both still have
    // a wait status to read past, 8 bytes in all. A saved -1 has none after it, so only 4 bytes
    // are read. The trailing 0xAB shows a read that goes too far.
    for (const auto& c : cases) {
        cByteStream input;
        input.InternalWrite(int(c.bytes.size()), c.bytes.data());
        input.Rewind();
        cScriptedBodyStateMachine machineOfCase;
        machineOfCase.m_pPart = other.Part();
        EXPECT_EQ(machineOfCase.GameLoad(&input), 1);
        EXPECT_EQ(machineOfCase.m_nObjectId, -1) << c.consumed;
        EXPECT_EQ(machineOfCase.m_hEvaluate, nullptr) << c.consumed;
        EXPECT_EQ(input.GetPos(), c.consumed);
    }
    cStream refusing;   // reads nothing: no object
    cScriptedBodyStateMachine unread;
    // A failed read of the id counts as having no object: loading still returns 1 and marks the
    // machine as loaded.
    EXPECT_EQ(unread.GameLoad(&refusing), 1);
    EXPECT_EQ(unread.m_nObjectId, -1);
    EXPECT_EQ(unread.m_bGameLoaded, 1);

    // Without an object the save is the id -1 alone, with no wait status, which matches the 4
    // bytes that loading takes for that id.
    cScriptedBodyStateMachine none;
    cByteStream empty;
    none.GameSave(&empty);
    EXPECT_EQ(Bytes(empty), (std::vector<uint8_t>{ 0xFF, 0xFF, 0xFF, 0xFF }));
}
