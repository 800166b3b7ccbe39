// The AI's registry, the brain's task lists and record, and the senses.

#include "common/ai/AIBrain.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/ai/brains/AIBrainCharacter.h"
#include "common/ai/brains/AIBrainHuman.h"
#include "common/ai/senses/AISenses.h"
#include "common/ai/tasks/AITaskFly.h"
#include "common/ai/tasks/AITaskStrafe.h"
#include "common/objects/ObjCharacter.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/object/ObjManager.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// The names of the noting tasks in the order the brain asked them whether they were completed. It
// grows over several updates and is cleared only when a new tThreeTasks is built.
std::vector<std::string> g_Visits;

// A task that notes its calls and completes when told to.
class cNotingTask : public cAITask
{
public:
    explicit cNotingTask(const char* name) : m_Name(name) {}
    void Begin() override
    {
        cAITask::Begin();
        // The base Begin runs first and its state is then overwritten, so to the brain this looks
        // like a task that was begun but did not get going.
        if (m_bStayFinished)
            m_nState = STATE_FINISHED;
    }
    void End() override
    {
        // Without the base End the state is not changed here, which leaves a task running after it
        // was told to end.
        if (!m_bStayRunning)
            cAITask::End();
    }
    bool IsCompleted() override
    {
        // The visit is noted here and not in Update, so a task that completes and is never updated
        // still shows up in the order.
        g_Visits.push_back(m_Name);
        return m_bComplete;
    }
    void Update(float) override { m_nUpdates++; }

    std::string m_Name;
    bool m_bComplete = false;
    bool m_bStayRunning = false;
    bool m_bStayFinished = false;
    int m_nUpdates = 0;
};

// Makes a task class with a replicator of its own under the given name. The brain finds tasks by
// that name, so three tasks of one class could not be told apart; the parent replicator makes each
// of them a kind of AITask as well.
#define NOTING_TASK(CLASS, NAME)                                                          \
    class CLASS : public cNotingTask                                                      \
    {                                                                                     \
    public:                                                                               \
        static cModelReplicator s_Replicator;                                             \
        CLASS() : cNotingTask(NAME) {}                                                    \
        const cModelReplicator* GetReplicator() const override { return &s_Replicator; } \
    };                                                                                    \
    cModelReplicator CLASS::s_Replicator(NAME, nullptr, &cAITask::s_Replicator);
NOTING_TASK(cTask1, "TestTask1")
NOTING_TASK(cTask2, "TestTask2")
NOTING_TASK(cTask3, "TestTask3")

struct tThreeTasks
{
    // The body runs after all members have their initial values, so the array is already filled
    // although it is declared below. The tasks are added in the order 1, 2, 3, which is the order
    // GetTaskIndex is checked against.
    tThreeTasks()
    {
        for (cNotingTask* task : tasks)
            brain.AddTask(task);
        g_Visits.clear();
    }
    cAIBrain brain;
    cNotingTask* t1 = new cTask1;
    cNotingTask* t2 = new cTask2;
    cNotingTask* t3 = new cTask3;
    cNotingTask* tasks[3] = { t1, t2, t3 };
};

// Copies a list into a vector, so that one comparison checks its members, their number and their
// order.
std::vector<cAITask*> Listed(const cList<cAITask*>& list)
{
    std::vector<cAITask*> out;
    for (int i = 0; i < list.GetCount(); i++)
        out.push_back(*list.GetAt(i));
    return out;
}

} // namespace

TEST(AIRegistry, NamesKindsAndFamilies)
{
    EXPECT_EQ(cModelReplicator::Find("AIBrain")->GetTypeId(), 0x5B70);
    EXPECT_EQ(cModelReplicator::Find("Brain_Human")->GetTypeId(), 0x1599);
    for (const char* name : { "Task_Follow", "Task_GoTo", "Task_GoToFacing", "Task_Hide", "Task_Strafe", "Task_LookAt",
                              "Task_FireAt", "Task_Idle", "Task_FlyTo" }) {
        cAITask* task = CreateInstanceByName<cAITask>(name);
        ASSERT_NE(task, nullptr) << name;
        EXPECT_STREQ(task->GetClassType(), name);
        const std::string kind = name;
        // Go-to, go-to-facing and hide are kinds of the follow task; a search for Task_Follow by
        // kind would therefore match them too.
        const bool follows = kind == "Task_Follow" || kind == "Task_GoTo" || kind == "Task_GoToFacing" ||
                             kind == "Task_Hide";
        EXPECT_EQ(task->IsKindOf("Task_Follow"), follows) << name;
        EXPECT_TRUE(task->IsKindOf("AITask"));
        EXPECT_EQ(task->IsKindOf("Task_LookAt"), kind == "Task_LookAt") << name << ": fire-at is no look-at kind";
        EXPECT_EQ(task->m_nState, cAITask::STATE_FINISHED) << "a new task counts as finished";
        task->Destroy();
    }
    EXPECT_EQ(CreateInstanceByName<cAITask>("Task_Nothing"), nullptr);
    EXPECT_EQ(CreateBrain("AIBrainCharacter"), nullptr) << "the character brain has no entry of its own";

    test::cLogCapture log;
    // The variable is set for this one call and removed right after it, so that no other assertion
    // runs under it.
    setenv("TOLVAR_ASSERT_ANSWER", "yes", 1);
    // The name exists but belongs to a brain. Unlike the unknown name above, which just gives
    // null, this also has to leave the failed kind check in the log.
    EXPECT_EQ(CreateInstanceByName<cAITask>("Brain_Human"), nullptr);
    unsetenv("TOLVAR_ASSERT_ANSWER");
    EXPECT_TRUE(log.Has("pRepl->IsKindOf(MODEL_REPLICATOR(TYPE))")) << log.Get();
}

TEST(AIBrain, StartsStopsAndRunsTasksInTheActiveListsOrder)
{
    tThreeTasks three;
    cAIBrain& brain = three.brain;
    EXPECT_EQ(brain.StartTask("TestTask1"), three.t1);
    brain.StartTask("TestTask2");
    brain.StartTask("TestTask3");
    // The count of 3 below confirms it: four successful calls, three active tasks.
    EXPECT_EQ(brain.StartTask("TestTask1"), three.t1) << "a running task is found, not started twice";
    EXPECT_EQ(brain.StartTask("TestTask9"), nullptr);
    EXPECT_EQ(brain.m_ActiveTasks.GetCount(), 3);
    EXPECT_EQ(brain.m_InactiveTasks.GetCount(), 0);

    three.t1->m_bComplete = true;
    brain.UpdateTasks(0.1f);
    // The tasks were started as 1, 2, 3 but are visited as 1, 3, 2, so the active list is not in
    // starting order. The first task also leaves the list during this pass, and the two behind it
    // must still be visited once each.
    EXPECT_EQ(g_Visits, (std::vector<std::string>{ "TestTask1", "TestTask3", "TestTask2" }));
    EXPECT_EQ(Listed(brain.m_ActiveTasks), (std::vector<cAITask*>{ three.t3, three.t2 }));
    EXPECT_EQ(Listed(brain.m_InactiveTasks), (std::vector<cAITask*>{ three.t1 }));
    EXPECT_EQ(three.t1->m_nUpdates, 0) << "completed at its first update, never updated";
    EXPECT_EQ(three.t1->m_nState, cAITask::STATE_FINISHED);
    EXPECT_EQ(three.t2->m_nUpdates, 1);

    // The task's own m_bComplete is still true; the answer is false because only active tasks are
    // looked at.
    EXPECT_FALSE(brain.IsTaskCompleted("TestTask1")) << "no longer active";
    // Every task is an AITask, so asking for the base kind gives the first of the active list,
    // which is now the third task.
    EXPECT_EQ(brain.IsTaskActive("AITask"), three.t3);
    brain.StopTask("TestTask3");
    EXPECT_EQ(Listed(brain.m_ActiveTasks), (std::vector<cAITask*>{ three.t2 }));
    EXPECT_EQ(three.t3->m_nState, cAITask::STATE_FINISHED);
    three.t3->Stop(-1);   // not active: left alone
    // The result is stored even though the task was not active and stays in the inactive list.
    EXPECT_EQ(three.t3->m_nResult, -1);
    EXPECT_EQ(brain.m_InactiveTasks.GetCount(), 2);
    // Stopping the task directly, not through the brain, must move it between the brain's lists
    // all the same.
    three.t2->Stop(5);
    EXPECT_EQ(brain.m_ActiveTasks.GetCount(), 0);
    EXPECT_EQ(brain.m_InactiveTasks.GetCount(), 3);

    cAIBrain other;
    EXPECT_EQ(other.GetTaskIndex(three.t1), -1);
    // The index counts in the order the tasks were added, from 0, and does not change when a task
    // is started or stopped.
    EXPECT_EQ(brain.GetTaskIndex(three.t3), 2);
}

TEST(AIBrain, WithoutTargetTimeoutOrBoneTheSmallFlightTasksCompleteAtOnce)
{
    cAIBrain brain;
    for (const char* name : { "Task_Hide", "Task_Idle", "Task_FlyTo", "Task_FlyLookAt", "Task_FlyModelCamera" }) {
        brain.AddTask(CreateInstanceByName<cAITask>(name));
        // StartTask must succeed first: otherwise the empty active list below would also be true
        // of a task that never started.
        ASSERT_NE(brain.StartTask(name), nullptr) << name;
        brain.UpdateTasks(0.1f);
        EXPECT_EQ(brain.m_ActiveTasks.GetCount(), 0) << name;
    }
}

TEST(AIBrain, TheFlyerHoldsItsFourFlightTasksAndNoIdle)
{
    cAIBrain* flyer = CreateBrain("Brain_Flyer");
    ASSERT_NE(flyer, nullptr);
    // There is no owner here, so filling the task list must not need one.
    flyer->Init(nullptr);
    ASSERT_EQ(flyer->m_Tasks.GetCount(), 4);
    const char* order[] = { "Task_FlyTo", "Task_FlyOnPath", "Task_FlyModelCamera", "Task_FlyLookAt" };
    for (int i = 0; i < 4; i++)
        EXPECT_STREQ((*flyer->m_Tasks.GetAt(i))->GetClassType(), order[i]);
    EXPECT_EQ(flyer->FindTask("AITask"), *flyer->m_Tasks.GetAt(0)) << "the first of the list: fly to";
    EXPECT_EQ(flyer->StartTask("Task_Idle"), nullptr);
    // The result is compared with the task at index 1 itself, so starting must use the task the
    // brain holds and not make another.
    EXPECT_EQ(flyer->StartTask("Task_FlyOnPath"), *flyer->m_Tasks.GetAt(1));
    flyer->Destroy();
}

// First a task whose Begin leaves it finished: it stays in the active list, is not updated, and is
// begun again at the next update. Then a task whose End leaves it running, which the brain must
// report as an error and not pass over.
TEST(AIBrain, ATaskThatDoesNotBeginIsTriedAgainAndAnEndLeftRunningRaises)
{
    tThreeTasks three;
    cAIBrain& brain = three.brain;
    three.t1->m_bStayFinished = true;
    brain.StartTask("TestTask1");
    brain.StartTask("TestTask2");
    brain.UpdateTasks(0.1f);
    EXPECT_EQ(three.t2->m_nUpdates, 1) << "the task after it still runs";
    EXPECT_EQ(brain.m_ActiveTasks.GetCount(), 2);
    three.t1->m_bStayFinished = false;
    brain.UpdateTasks(0.1f);
    // One update after two passes: the first pass, in which the task did not begin, gave it none.
    EXPECT_EQ(three.t1->m_nUpdates, 1);

    test::cLogCapture log;
    three.t2->m_bComplete = true;
    // Completed and still running after End is the one combination that raises; the log must name
    // the task.
    three.t2->m_bStayRunning = true;
    EXPECT_TRUE(test::RaisesError([&] { brain.UpdateTasks(0.1f); }));
    EXPECT_TRUE(log.Has("Invalid task TestTask2 End function")) << log.Get();
}

// Saves a brain with two active tasks and loads the record into a second one. The size, the task
// order and the active flags are checked exactly, since the record is read back in the same
// sequence it was written.
TEST(AIBrain, AFreshHumanBrainSavesItsRecordAndLoadsItBack)
{
    cObjCharacter owner;
    cAIBrain_Human brain;
    brain.Init(&owner);
    ASSERT_EQ(brain.m_Tasks.GetCount(), 7);
    EXPECT_EQ(brain.m_Senses.GetCount(), 1);
    cAITask* goTo = brain.StartTask("Task_GoTo");
    ASSERT_NE(goTo, nullptr);
    cAITask* idle = brain.StartTask("Task_Idle");
    ASSERT_NE(idle, nullptr) << "a human idles as well";
    idle->SetParam("timeout", "2.5");
    brain.m_fIdleTimer = 3.0f;

    cByteStream stream;
    ASSERT_TRUE(brain.GameSave(&stream));
    // A change in this number means that the saved record has changed its layout.
    EXPECT_EQ(stream.GetSize(), 187) << "the idle task: its name, its active flag and its time";

    cAIBrain_Human loaded;
    // The loaded brain is not given Init, which would add the seven tasks and the sense itself;
    // here the tasks have to come from the record.
    loaded.InitLoadEntity(&owner);
    stream.Rewind();
    ASSERT_TRUE(loaded.GameLoad(&stream));
    // References between entities are resolved in a second step after the load, and the list they
    // waited in is emptied so that nothing carries over to another test.
    RelinkEntityReferences();
    ClearReferenceList();
    // The load must stop exactly where the save did, or whatever follows in a saved game would be
    // read from the wrong place.
    EXPECT_EQ(stream.GetPos(), 187);
    ASSERT_EQ(loaded.m_Tasks.GetCount(), 7);
    EXPECT_EQ(loaded.m_Senses.GetCount(), 0) << "a loaded brain has no senses";
    EXPECT_EQ(loaded.GetTaskIndex(loaded.FindTask("Task_LookAt")), 3);
    const char* order[] = { "Task_Follow",     "Task_Strafe", "Task_GoTo", "Task_LookAt", "Task_FireAt",
                            "Task_GoToFacing", "Task_Idle" };
    for (int i = 0; i < 7; i++)
        EXPECT_STREQ((*loaded.m_Tasks.GetAt(i))->GetClassType(), order[i]);
    // Only the go-to itself comes back active, not the follow task it is a kind of.
    ASSERT_EQ(loaded.m_ActiveTasks.GetCount(), 2);
    EXPECT_STREQ((*loaded.m_ActiveTasks.GetAt(0))->GetClassType(), "Task_GoTo");
    // Seven tasks less the two active ones.
    EXPECT_EQ(loaded.m_InactiveTasks.GetCount(), 5);
    // The idle goes on with the time it had left.
    auto* idled = static_cast<cAITask_Idle*>(loaded.IsTaskActive("Task_Idle"));
    ASSERT_NE(idled, nullptr);
    EXPECT_EQ(idled->m_fTimeout, 2.5f);
    EXPECT_EQ(loaded.m_fIdleTimer, 3.0f);
    EXPECT_EQ(loaded.m_fIdleLimit, 20.0f);
}

// Builds the record of a single task by hand, once with a name that no class has and once with one
// of 40 characters. Both loads must return false and leave no half-read task in the brain.
TEST(AIBrain, ADamagedTaskNameRefusesTheLoad)
{
    const std::string tooLong(40, 'T');
    for (const std::string& name : { std::string("Task_Nothing"), tooLong }) {
        cByteStream stream;
        const uint8_t head[2] = { 1, 1 };
        stream.InternalWrite(2, head);
        // One byte more than the length, so the closing zero is written too: 13 bytes for
        // Task_Nothing and 41 for the long name.
        stream.InternalWrite(int(name.size()) + 1, name.c_str());
        const uint8_t active = 0;
        stream.InternalWrite(1, &active);
        stream.Rewind();
        cAIBrain brain;
        EXPECT_FALSE(brain.GameLoad(&stream)) << name;
        EXPECT_EQ(brain.m_Tasks.GetCount(), 0);
    }
}

// The strafe task serves as a sign of life. Its state is set to finished by hand before an update,
// and if it is running afterwards the brain has worked through its tasks.
TEST(AIBrain, TheHumanBrainRunsItsTasksOnlyWhileAwake)
{
    cObjCharacter owner;
    cAIBrain_Human brain;
    brain.Init(&owner);
    cAITask* strafe = brain.StartTask("Task_Strafe");
    static_cast<cAITask_Strafe*>(strafe)->SetParams(100.0f, 0);
    brain.Update(0.1f);
    EXPECT_EQ(strafe->m_nState, cAITask::STATE_FINISHED) << "asleep from construction";
    // The limit of 0.25 lies between two steps of 0.1: the timer passes 0.1 and 0.2 while awake
    // and is over the limit at 0.3.
    brain.ForceActivate(0.25f);
    brain.Update(0.1f);
    EXPECT_EQ(strafe->m_nState, cAITask::STATE_RUNNING);
    strafe->m_nState = cAITask::STATE_FINISHED;
    brain.Update(0.1f);
    EXPECT_EQ(strafe->m_nState, cAITask::STATE_RUNNING) << "timer 0.2";
    strafe->m_nState = cAITask::STATE_FINISHED;
    brain.Update(0.1f);
    EXPECT_EQ(strafe->m_nState, cAITask::STATE_FINISHED) << "timer 0.3: asleep again";
    brain.ForceActivate(-1.0f);
    // 300 steps of 0.1 add up to 30, far past the limit of 0.25 that sent the brain to sleep
    // before.
    for (int i = 0; i < 300; i++)
        brain.Update(0.1f);
    EXPECT_EQ(strafe->m_nState, cAITask::STATE_RUNNING) << "a negative limit: always awake";
}

// Each bit of the flags stands for one registry: 3 is bits 0 and 1 and joins the first two, 2 is
// bit 1 alone and leaves the first again. A registry exists only while it has a member, so a null
// entry shows that the last one has left.
TEST(AIBrain, TheCharacterBrainJoinsRegistriesByItsFlags)
{
    cObjCharacter owner;
    {
        // The inner block ends the brain before the last check, while the owner it registered is
        // still alive.
        cAIBrainCharacter brain;
        brain.Init(&owner);
        brain.SetParam("flags", "3");
        ASSERT_NE(g_apCharacterRegistries[0], nullptr);
        ASSERT_NE(g_apCharacterRegistries[1], nullptr);
        EXPECT_EQ(g_apCharacterRegistries[2], nullptr);
        brain.SetParam("flag", "2");
        EXPECT_EQ(g_apCharacterRegistries[0], nullptr) << "its only member left";
        EXPECT_EQ(*g_apCharacterRegistries[1]->GetAt(0), &owner);
        brain.SetParam("alertness", "0.5");
        EXPECT_EQ(brain.m_fAlert, 0.5f);
        // The shorter name fl is not taken as the flags, so they stay at 2, while flag was
        // accepted above.
        brain.SetParam("fl", "7");
        EXPECT_EQ(brain.m_dwRegistryFlags, 2u);
        AIRegistryDelete(2, &owner);   // absent registry: nothing
    }
    EXPECT_EQ(g_apCharacterRegistries[1], nullptr) << "the destructor leaves its registries";
}

TEST(AISense, TheSightFieldOfViewAndRange)
{
    cAISense_Sight sight;
    sight.SetFOV(120.0f, 50.0f);
    // The angle is the full width of the view, so the limit is its half: the cosine of 60 degrees
    // is 0.5. The range is kept squared, 50 times 50, and can be compared without a square root.
    EXPECT_NEAR(sight.m_fCosLimit, 0.5f, 1e-6f);
    EXPECT_EQ(sight.m_fRangeSq, 2500.0f);
    const tVect3 eye(0.0f, 0.0f, 0.0f);
    const tVect3 view(0.0f, 0.0f, 1.0f);
    // Gives a point at that angle from the view direction, which is +z, in the level plane of the
    // eye.
    auto at = [](float degrees, float distance) {
        const float r = degrees * 0.017453292f;
        return tVect3(std::sin(r) * distance, 0.0f, std::cos(r) * distance);
    };
    // The range includes its end: exactly 50 is still seen, 50.01 is not.
    EXPECT_TRUE(sight.InView(eye, view, at(0.0f, 50.0f)));
    EXPECT_FALSE(sight.InView(eye, view, at(0.0f, 50.01f)));
    // One degree to either side of the 60 degree half angle, well inside the range, so only the
    // angle decides.
    EXPECT_TRUE(sight.InView(eye, view, at(59.0f, 10.0f)));
    EXPECT_FALSE(sight.InView(eye, view, at(61.0f, 10.0f)));
}

TEST(AISense, SightSensesAreStaggeredAndCheckAtTheirRate)
{
    // The start phase is shared by all sight senses and moves on with each one made, so it is
    // reset here, or the result would depend on the tests before.
    cAISense_Sight::s_fStartPhase = 0.0f;
    std::vector<float> phases;
    for (int i = 0; i < 21; i++)
        phases.push_back(cAISense_Sight().m_fPhase);
    EXPECT_NEAR(phases[1] - phases[0], 0.05f, 1e-6f);
    // Twenty steps of 0.05 make 1.0, which wraps to 0; so the 21st sense starts level with the
    // first.
    EXPECT_NEAR(phases[20], 0.0f, 1e-5f) << "wrapped past 1.0";

    // Owner and another seen entity in one manager, without a level.
    cObjManager manager;
    auto* owner = new cObjCharacter;
    auto* other = new cObjCharacter;
    manager.AddEntity(owner);
    manager.AddEntity(other);
    other->m_vPos = tVect3(0.0f, 0.0f, 5.0f);
    other->m_AABB = tAABB(-0.5f, 0.0f, 4.5f, 0.5f, 2.0f, 5.5f);   // its eyes are the box's centre
    owner->m_AABB = tAABB(-0.5f, 0.0f, -0.5f, 0.5f, 2.0f, 0.5f);
    cAIBrain brain;
    brain.Init(owner);
    auto* sight = new cAISense_Sight;
    sight->SetFOV(120.0f, 50.0f);
    // Half a step of 0.1, which keeps the sums away from the wrap at 1.0, where rounding could
    // move a check by a tick.
    sight->m_fPhase = 0.05f;
    brain.AddSense(sight);
    std::vector<int> checks;
    for (int tick = 0; tick < 21; tick++) {
        // Cleared at each tick, so a signal found afterwards was given in this tick.
        brain.m_SenseSignals.clear();
        brain.UpdateSenses(0.1f);
        if (!brain.m_SenseSignals.empty())
            checks.push_back(tick);
    }
    // Ten ticks of 0.1 lie between two checks, so the sense looks once per 1.0 of time.
    EXPECT_EQ(checks, (std::vector<int>{ 0, 10, 20 }));
    brain.m_SenseSignals.clear();
    // With the phase at 0 the sense checks at once, even in an update that lets no time pass.
    sight->m_fPhase = 0.0f;
    brain.UpdateSenses(0.0f);
    ASSERT_EQ(brain.m_SenseSignals.size(), 1u) << "never the owner itself";
    EXPECT_EQ(brain.m_SenseSignals[0].second, other);
    // Detaches the brain while the owner still exists, before the locals are destroyed.
    brain.Init(nullptr);
}
