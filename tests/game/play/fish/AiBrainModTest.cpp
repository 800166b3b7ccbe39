/*
 * Drives a fish's brain by hand, without a kit or server: a stand-alone fish carries a recording
 * model, and the tests call the brain's methods and read its public lists, flags and stack.
 * Requests and flags set between updates take effect in the next Update, which changes state,
 * hands out signals, runs the active task and sends body commands, so most tests set something,
 * update once and then look. Tasks move between an idle pool and an active list that share the
 * objects of the full task list. Tests that need tasks or senses call Init themselves; the signal
 * and stack tests do without it.
 */
#include "game/play/fish/brain/AiBrainMod.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "engine/anim/BodyCommand.h"
#include "engine/model/Model.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/FishBodyCmd.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/senses/AiSenseMod.h"
#include "game/play/fish/tasks/AiTasks.h"
#include "support/fish/FishRig.h"

namespace {

// A model that keeps every body command word it is sent.
class cCommandModel : public cModel
{
public:
    uint32_t SetCommand(tBodyCommand* command) override
    {
        // Words are kept in the order they are sent, so a test can compare the whole vector and
        // catch an extra, missing or swapped command. Tests clear the vector first to leave out
        // what earlier updates sent.
        m_Words.push_back(command->m_dwCommand);
        return 0;
    }
    std::vector<uint32_t> m_Words;
};

// A task that keeps the parameters it is handed.
class cParamTask : public test::cRecordingTask
{
public:
    using cRecordingTask::cRecordingTask;
    bool SetTaskParam(int32_t id, const tAiTaskParam& value) override
    {
        // Only records the value and reports success, so what arrives here is exactly what the
        // stack handed over. The base's handling of the parameter is not run.
        m_Params.push_back({ id, value });
        return true;
    }
    void Begin() override
    {
        // The qualified call runs cAiTaskMod's own begin, so the brain still sees a normally begun
        // task while the begins are counted.
        cAiTaskMod::Begin();
        ++m_nBegins;
    }
    struct tParam
    {
        int32_t m_nId;
        tAiTaskParam m_Value;
    };
    std::vector<tParam> m_Params;
    int m_nBegins = 0;
};

// Holds one fish with a fresh brain and a global AI manager of its own for each test. The brain is
// attached but not initialised.
class FishBrain : public ::testing::Test
{
protected:
    // The manager and the model are in place before the brain is attached, so both can be reached
    // from the first brain call on. Init is left to the tests, because the stack tests rely on
    // starting without tasks.
    FishBrain()
    {
        g_pAiManager = new cAiManager;
        m_Fish.m_pModel = &m_Model;
        m_Fish.AdoptBrain(new cAiBrainMod);
        brain = m_Fish.GetBrain();
    }
    // The brain goes first, while the manager and the model still exist. The model pointer is
    // cleared because m_Model is a member of the fixture and does not belong to the fish.
    ~FishBrain() override
    {
        m_Fish.AdoptBrain(nullptr);
        m_Fish.m_pModel = nullptr;
        delete g_pAiManager;
        g_pAiManager = nullptr;
    }
    // The brain's task of that type replaced by one that keeps its parameters.
    cParamTask* Swap(int type)
    {
        auto* task = new cParamTask(type);
        task->m_pBrain = brain;
        cAiTaskMod* old = brain->GetTask(type);
        // The full list and the idle pool hold the same pointer, so both entries must be replaced
        // before the old task is deleted, or one would dangle. The active list is not searched:
        // call this after Init and only for a task that is idle.
        for (cList<cAiTaskMod*>* list : { &brain->m_AllTasks, &brain->m_IdleTasks })
            for (int i = 0; i < list->GetCount(); ++i)
                if (*list->GetAt(i) == old)
                    list->SetAt(task, i);
        delete old;
        return task;
    }

    cCommandModel m_Model;
    cObjBaseFish m_Fish;
    cAiBrainMod* brain;
};

TEST_F(FishBrain, InitMakesEveryTaskIdleAndBothSensesAndTheFirstUpdateStartsTheRoutine)
{
    EXPECT_EQ(brain->m_pFish, &m_Fish);
    brain->Init();
    // The full list is ordered by type, so the index of a task equals its type; the loop below
    // depends on that.
    ASSERT_EQ(brain->m_AllTasks.GetCount(), 15);
    EXPECT_EQ(brain->m_IdleTasks.GetCount(), 15);
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 0);
    for (int type = 0; type < 15; ++type) {
        EXPECT_EQ((*brain->m_AllTasks.GetAt(type))->GetType(), type);
        EXPECT_EQ((*brain->m_AllTasks.GetAt(type))->m_pBrain, brain);
    }
    ASSERT_EQ(brain->m_Senses.GetCount(), 2);
    EXPECT_EQ((*brain->m_Senses.GetAt(0))->GetType(), cAiSenseMod::SENSE_SIGHT);
    EXPECT_EQ((*brain->m_Senses.GetAt(1))->GetType(), cAiSenseMod::SENSE_HEAR);
    EXPECT_EQ((*brain->m_Senses.GetAt(1))->GetBrain(), brain);

    EXPECT_EQ(brain->m_nState, AISTATE_INVALID);
    // A flag is planted before the first update to show that entering a state from the invalid one
    // wipes it.
    brain->m_nFlags = AIFLAG_FLIP_ANGLE;
    brain->Update(0.1f);
    EXPECT_EQ(brain->m_nState, AISTATE_DAILYROUTINE);
    EXPECT_EQ(brain->m_nFlags, 0u) << "leaving the frozen state clears the flags";
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 1) << "a routine task runs at once";
    // The 0.1 s of the update that enters the state is not counted. Time runs from the next
    // update, which brings it to 0.25.
    EXPECT_FLOAT_EQ(brain->m_fStateTime, 0.0f);
    brain->Update(0.25f);
    EXPECT_FLOAT_EQ(brain->m_fStateTime, 0.25f);
    EXPECT_FLOAT_EQ(brain->m_fLastDt, 0.25f);
}

TEST_F(FishBrain, ReleaseLetsTheLureGo)
{
    brain->Init();
    // The fish's slot, 7, equals the fish id in the lure's row, which is how the release
    // recognises the claim as its own. The row itself stays in the manager's list and only its
    // fish id goes to -1.
    m_Fish.m_State.m_nSlot = 7;
    g_pAiManager->m_Lures.Insert({ 30, 7, 0, 0, 0.0f });
    brain->Release();
    EXPECT_EQ(brain->m_AllTasks.GetCount(), 0);
    EXPECT_EQ(brain->m_IdleTasks.GetCount(), 0);
    EXPECT_EQ(brain->m_Senses.GetCount(), 0);
    EXPECT_EQ(g_pAiManager->m_Lures.GetAt(0)->m_nFishId, -1) << "the claim is freed";
    m_Fish.m_State.m_nSlot = -1;
}

TEST_F(FishBrain, BitsOfOneFrameGoOutAsOneCommandThenTheReset)
{
    brain->Init();
    brain->Update(0.1f);
    // The first update has started a routine task, whose commands must not mix with those checked
    // below.
    m_Model.m_Words.clear();
    brain->m_nBodyCmd = FISH_BODYCMD_ATTACK;
    brain->m_nBodyCmd |= FISH_BODYCMD_PREATTACK;
    brain->Update(0.1f);
    // Both bits travel in the one word 0x82, followed by 0x10000 as a second word. Sending also
    // empties m_nBodyCmd, so the next update has nothing left to send.
    EXPECT_EQ(m_Model.m_Words, (std::vector<uint32_t>{ 0x82, 0x10000 }));
    EXPECT_EQ(brain->m_nBodyCmd, 0u);
    m_Model.m_Words.clear();
    brain->Update(0.1f);
    EXPECT_TRUE(m_Model.m_Words.empty()) << "nothing to send";
}

TEST_F(FishBrain, AFrozenBrainStopsItsTasksAndRunsNothingUntilUnfrozen)
{
    brain->Init();
    brain->Update(0.1f);
    // The recording task takes the place of the running routine task, so its update count shows
    // whether the brain runs its active list.
    test::cRecordingTask* task = test::cRecordingTask::Give(brain, TASK_HIDE);
    brain->Update(0.1f);
    EXPECT_EQ(task->m_nUpdates, 1);
    m_Model.m_Words.clear();

    brain->Freeze();
    brain->Update(0.1f);
    EXPECT_EQ(brain->m_nState, AISTATE_INVALID);
    // The freeze sends 0x20000 ahead of the usual reset word, and the order matters to this
    // comparison.
    EXPECT_EQ(m_Model.m_Words, (std::vector<uint32_t>{ 0x20000, 0x10000 }));
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 0);
    EXPECT_TRUE(task->IsFinished());
    brain->m_ActiveTasks.Add(task); // even a task left running is not updated
    // A command set while frozen has to stay unsent, just as the task added by hand has to stay at
    // one update. If either were processed, the count would rise or the word list would fill.
    brain->m_nBodyCmd = FISH_BODYCMD_IDLE;
    m_Model.m_Words.clear();
    brain->Update(0.1f);
    brain->Update(0.1f);
    EXPECT_EQ(task->m_nUpdates, 1);
    EXPECT_TRUE(m_Model.m_Words.empty());
    // The task was put on the active list by hand although stopping it had already returned it to
    // the idle pool. The list is emptied so that the same task is not in both when the brain runs
    // again.
    brain->m_ActiveTasks.Reset();

    // Flags gathered while frozen do not survive: the first update after the unfreeze enters the
    // routine with none set.
    brain->m_nFlags = AIFLAG_ROUTINE_CHANGED | AIFLAG_FLIP_ANGLE;
    brain->Unfreeze();
    brain->Update(0.1f);
    EXPECT_EQ(brain->m_nState, AISTATE_DAILYROUTINE);
    EXPECT_EQ(brain->m_nFlags, 0u);
}

TEST_F(FishBrain, TheLastRequestOfAFrameCountsAndAStateChangeClearsTheStack)
{
    brain->Init();
    brain->Update(0.1f);
    // Three requests fall into one frame. RunOff asks for the escape and Hold then replaces it
    // with the catch; the pushed task is lost because the state change empties the stack.
    brain->PushTask(TASK_EAT);
    brain->RunOff();
    brain->Hold();
    brain->Update(0.1f);
    EXPECT_EQ(brain->m_nState, AISTATE_CATCH);
    EXPECT_EQ(brain->m_nStackTop, -1);
    EXPECT_EQ(brain->m_nNextState, AISTATE_DAILYROUTINE) << "without an angler the catch falls back";
    // This overwrites the pending fall-back to the routine before it takes effect, so the next
    // update goes to the escape instead.
    brain->MustSpit();
    brain->Update(0.1f);
    EXPECT_EQ(brain->m_nState, AISTATE_ESCAPE);
}

TEST_F(FishBrain, CollisionsRaiseASignalOnlyOnceTheirCountDownRunsOut)
{
    brain->Init();
    brain->Update(0.5f);
    // Expected result for three colliding frames of 0.5 s: the first only counts down, the second
    // runs the delay out and raises the signal, and the third has to count again.
    const bool raised[] = { false, true, false };
    for (int frame = 0; frame < 3; ++frame) {
        // Both flags are set afresh because an update consumes them. AIFLAG_COLLIDED is cleared
        // each time, while AIFLAG_COLLISION_PENDING survives only a frame that raised the signal.
        brain->m_nFlags |= AIFLAG_COLLIDED | AIFLAG_COLLISION_PENDING;
        brain->Update(0.5f);
        int next = -1;
        EXPECT_EQ(brain->GetSignal(AISIGNAL_COLLISION, 0, &next) != nullptr, raised[frame]) << "frame " << frame + 1;
        EXPECT_EQ((brain->m_nFlags & AIFLAG_COLLISION_PENDING) != 0, raised[frame]) << "frame " << frame + 1;
        EXPECT_EQ(brain->m_nFlags & AIFLAG_COLLIDED, 0u);
    }
    EXPECT_FLOAT_EQ(brain->m_fCollisionDelay, 0.5f);
    brain->Update(0.5f);
    EXPECT_FLOAT_EQ(brain->m_fCollisionDelay, 0.5f) << "a frame without a collision leaves it";
    EXPECT_EQ(brain->GetSignal(AISIGNAL_COLLISION, 0, nullptr), nullptr) << "signals last one update";
}

TEST_F(FishBrain, SignalsAreFoundByKindFromAnIndex)
{
    // The signals land at indices 0 (sight), 1 (collision) and 2 (sight), so a search for sight
    // has to step over the collision. The brain needs no Init to keep signals.
    cAiSenseMod_Sight sight;
    cObjBaseFish lure;
    lure.m_State.m_nSlot = 5;
    brain->AddSenseSignal(&sight, &lure, AISIGNAL_SIGHT);
    brain->AddSenseSignal(nullptr, nullptr, AISIGNAL_COLLISION);
    brain->AddSenseSignal(&sight, nullptr, AISIGNAL_SIGHT);
    // GetSignal stores the index after its find in next: a find at 0 gives 1, and a search from 1
    // finds index 2 and gives 3. A miss returns null and stores 0. The start index is passed by
    // value, so next can serve as both start and result.
    int next = -1;
    tAiSignal* first = brain->GetSignal(AISIGNAL_SIGHT, 0, &next);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nSourceId, 5);
    EXPECT_EQ(first->m_pSense, &sight);
    EXPECT_EQ(next, 1);
    tAiSignal* second = brain->GetSignal(AISIGNAL_SIGHT, next, &next);
    ASSERT_NE(second, nullptr);
    // A signal raised without a source object carries -1 as its source id.
    EXPECT_EQ(second->m_nSourceId, -1);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(brain->GetSignal(AISIGNAL_SIGHT, next, &next), nullptr);
    EXPECT_EQ(next, 0);
    next = -1;
    // A start index past the end of the list is a plain miss and is not read.
    EXPECT_EQ(brain->GetSignal(AISIGNAL_HEAR, 9, &next), nullptr);
    EXPECT_EQ(next, 0);
    lure.m_State.m_nSlot = -1;
}

TEST_F(FishBrain, OneTaskRunsAtATimeAndStoppedTasksGoBackIdle)
{
    brain->Init();
    // StartTask only moves the task from the idle pool to the active list. Its running bit comes
    // with Begin, which BeginTask does in the same call.
    cAiTaskMod* walk = brain->StartTask(TASK_GOTO);
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(walk->IsRunning()) << "started, not begun";
    walk->Begin();
    // Beginning another type stops the go-to task and returns it to the pool, leaving 15 - 1 = 14
    // idle tasks. Its running bit stays set, so use the active list, not IsRunning, to tell
    // whether a task is current.
    EXPECT_EQ(brain->BeginTask(TASK_EAT), 1);
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 1);
    EXPECT_EQ(brain->GetTask(TASK_EAT, brain->m_ActiveTasks)->IsRunning(), true);
    EXPECT_TRUE(walk->IsFinished());
    EXPECT_TRUE(walk->IsRunning()) << "a stopped task keeps its running bit";
    EXPECT_EQ(brain->m_IdleTasks.GetCount(), 14);

    cAiTaskMod* eat = brain->GetTask(TASK_EAT, brain->m_ActiveTasks);
    EXPECT_EQ(brain->StartTask(TASK_EAT), eat) << "a running type starts again";
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 1);

    // Aborting sets a flag and leaves the lists alone; StopTask is what moves the task back.
    // Stopping a type that is not active changes nothing.
    brain->TerminateAllTasks();
    EXPECT_EQ(eat->m_nFlags & cAiTaskMod::ABORTED, cAiTaskMod::ABORTED);
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 1) << "aborting only marks";
    brain->StopTask(TASK_GOTO);
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 1) << "not running";
    brain->StopTask(TASK_EAT);
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 0);
    EXPECT_EQ(brain->m_IdleTasks.GetCount(), 15);

    for (int i = 0; i < brain->m_IdleTasks.GetCount(); ++i) // the go-to task missing from the pool
        if (*brain->m_IdleTasks.GetAt(i) == walk)
            brain->m_IdleTasks.Remove(i);
    // StartTask draws from the idle pool, so a task missing there cannot be started even though
    // the full list still holds it. The caller gets null, or 0 from BeginTask.
    EXPECT_EQ(brain->StartTask(TASK_GOTO), nullptr);
    EXPECT_EQ(brain->BeginTask(TASK_GOTO), 0);
}

TEST_F(FishBrain, AnEndedTaskReportsAndTheStackStartsTheNext)
{
    brain->Init();
    brain->Update(0.1f);
    brain->BeginTask(TASK_GOTO);
    // The pushed task waits on the stack while the go-to runs. Ending the go-to only sets the
    // completed flag and empties the active list; the following update pops and begins the next
    // task and clears the flag.
    brain->PushNewTask(TASK_EAT);
    brain->EndCurrentTask();
    EXPECT_EQ(brain->m_nFlags & AIFLAG_TASK_COMPLETED, AIFLAG_TASK_COMPLETED);
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 0);
    brain->Update(0.1f);
    cAiTaskMod* eat = brain->GetTask(TASK_EAT, brain->m_ActiveTasks);
    ASSERT_NE(eat, nullptr);
    EXPECT_TRUE(eat->IsRunning());
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 1);
    EXPECT_EQ(brain->m_nStackTop, -1);
    EXPECT_EQ(brain->m_nFlags & AIFLAG_TASK_COMPLETED, 0u);

    // The catch task makes no report and stays active until the next stop.
    brain->BeginTask(TASK_CATCH);
    brain->GetTask(TASK_CATCH, brain->m_ActiveTasks)->End();
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 1);
    EXPECT_EQ(brain->m_nFlags & AIFLAG_TASK_COMPLETED, 0u);
}

TEST_F(FishBrain, StackedParametersReachTheTaskByKind)
{
    brain->Init();
    cParamTask* turn = Swap(TASK_TURN);
    // The float is cut towards zero, so 2.9 becomes 2 and -2.9 becomes -2. 3e10 does not fit an
    // int32_t and is held at INT32_MAX, since a plain cast out of range is undefined in C++.
    const struct { float value; int32_t expected; } ints[] = { { 2.9f, 2 }, { -2.9f, -2 }, { 3e10f, INT32_MAX } };
    for (const auto& c : ints) {
        turn->m_Params.clear();
        brain->PushNewTask(TASK_TURN, 5, tAiTaskParam::Int(c.value));
        EXPECT_EQ(brain->ExecStack(), 1);
        ASSERT_EQ(turn->m_Params.size(), 1u);
        EXPECT_EQ(turn->m_Params[0].m_nId, 5);
        EXPECT_EQ(turn->m_Params[0].m_Value.m_nKind, AIPARAM_INT);
        EXPECT_EQ(turn->m_Params[0].m_Value.m_nValue, c.expected) << c.value;
    }
    turn->m_Params.clear();
    // One stack entry has room for two parameters: one from the push and one from PushParam. They
    // reach the task in that order, each under its own id.
    brain->PushNewTask(TASK_TURN, 3, tAiTaskParam::Vector(tVect3(1.0f, 2.0f, 3.0f)));
    brain->PushParam(5, tAiTaskParam::Word(0xDEADBEEF));
    brain->PushParam(0, tAiTaskParam::Word(1)); // a third is ignored
    tAiTaskParam odd = tAiTaskParam::Word(7);
    odd.m_nKind = 9;
    EXPECT_EQ(brain->m_aTaskStack[0].m_nParamCount, 2);
    const int begins = turn->m_nBegins;
    EXPECT_EQ(brain->ExecStack(), 1);
    EXPECT_EQ(turn->m_nBegins, begins + 1);
    ASSERT_EQ(turn->m_Params.size(), 2u);
    EXPECT_EQ(turn->m_Params[0].m_Value.m_vValue.z, 3.0f);
    EXPECT_EQ(turn->m_Params[1].m_Value.m_dwValue, 0xDEADBEEFu);

    // A parameter of an unknown kind is kept off the task.
    turn->m_Params.clear();
    // The unknown kind 9 drops the parameter but not the entry: the task is still begun and
    // ExecStack returns 1. It returns 0 only when there is nothing to pop.
    brain->PushNewTask(TASK_TURN, 2, odd);
    EXPECT_EQ(brain->ExecStack(), 1);
    EXPECT_TRUE(turn->m_Params.empty());
    EXPECT_EQ(brain->ExecStack(), 0) << "empty";
}

TEST_F(FishBrain, TheStackPushesAtTheTopAndTheBaseAndPopsTheTopFirst)
{
    EXPECT_EQ(brain->PopTask(), nullptr);
    EXPECT_EQ(brain->m_nStackTop, -1);
    // m_nStackTop is the index of the top entry and -1 when empty. A base push moves the entries
    // up by one: EAT at 0 goes to 1 and TURN takes 0.
    brain->PushBase(TASK_EAT);
    EXPECT_EQ(brain->m_nStackTop, 0) << "on an empty stack a base push is a push";
    brain->PushBase(TASK_TURN);
    EXPECT_EQ(brain->m_nStackTop, 1);
    EXPECT_EQ(brain->m_aTaskStack[0].m_nType, TASK_TURN);
    EXPECT_EQ(brain->m_aTaskStack[1].m_nType, TASK_EAT);
    brain->PushTask(TASK_REST);
    const int8_t order[] = { TASK_REST, TASK_EAT, TASK_TURN };
    for (int8_t type : order) {
        tAiStackEntry* entry = brain->PopTask();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_nType, type);
    }
    EXPECT_EQ(brain->PopTask(), nullptr);

    // Full: a push overwrites the top, a base push drops it.
    for (int8_t type : { TASK_GOTO, TASK_EAT, TASK_REST, TASK_WONDER, TASK_HIDE })
        brain->PushTask(type);
    // The stack holds four entries. The fifth push lands on index 3 again, so HIDE replaces WONDER
    // and the three below are untouched.
    EXPECT_EQ(brain->m_nStackTop, 3);
    EXPECT_EQ(brain->m_aTaskStack[3].m_nType, TASK_HIDE);
    // All entries shift up to make room at 0, which pushes HIDE out and leaves TURN, GOTO, EAT,
    // REST.
    brain->PushBase(TASK_TURN);
    EXPECT_EQ(brain->m_nStackTop, 3);
    const int8_t full[] = { TASK_TURN, TASK_GOTO, TASK_EAT, TASK_REST };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(brain->m_aTaskStack[i].m_nType, full[i]) << i;
    brain->ClearTaskStack();
    brain->PushParam(0, tAiTaskParam::Word(1));
    EXPECT_EQ(brain->m_nStackTop, -1) << "no entry to take it";
}

TEST_F(FishBrain, TheRoutineRestartWinsOverTheStack)
{
    brain->Init();
    brain->PushTask(TASK_REST);
    // The completed flag alone would let the stack run REST. With the restart flag beside it the
    // routine chooses the task, REST stays queued at index 0, and both flags are used up.
    brain->m_nFlags |= AIFLAG_RESTART_ROUTINE | AIFLAG_TASK_COMPLETED;
    brain->UpdateTaskStack();
    ASSERT_EQ(brain->m_ActiveTasks.GetCount(), 1);
    EXPECT_EQ((*brain->m_ActiveTasks.GetAt(0))->GetType(), TASK_EAT) << "no routine, no place: it eats where it is";
    EXPECT_EQ(brain->m_nStackTop, 0);
    EXPECT_EQ(brain->m_nFlags & (AIFLAG_RESTART_ROUTINE | AIFLAG_TASK_COMPLETED), 0u);
}

} // namespace
