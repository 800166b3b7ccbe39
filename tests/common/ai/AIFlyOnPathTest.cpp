// Flying a chain of way points: loops between a first and a last node, the chain's
// end, waits, angle modes and the saved record.

#include <gtest/gtest.h>
#include <vector>

#include "common/ai/AIBrain.h"
#include "common/ai/tasks/AIFlyPath.h"
#include "common/ai/tasks/AITaskFlyOnPath.h"
#include "common/objects/ObjScriptedEntity.h"
#include "common/objects/ObjWayPoint.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/object/ObjManager.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// N1 (0, 0, 0) -> N2 (4, 0, 0) -> N3 (4, 0, 4), each at speed 4, and a flyer whose
// brain holds one path task.
struct tChain
{
    // N3 gets no target key, so the chain ends there. The manager is declared before the brain and
    // so outlives it; the raw pointers to nodes, flyer and task are kept for the tests to inspect.
    tChain()
    {
        const float at[3][3] = { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 0, 4 } };
        const char* names[3][2] = { { "n1", "n2" }, { "n2", "n3" }, { "n3", "" } };
        for (int i = 0; i < 3; i++) {
            auto* node = static_cast<cObjWayPoint*>(cObjManager::CreateEntity("info_way_point", 0));
            manager.AddEntity(node);
            node->HandleKey("target_name", names[i][0]);
            if (*names[i][1])
                node->HandleKey("target", names[i][1]);
            node->HandleKey("speed", "4");
            const tVect3 p(at[i][0], at[i][1], at[i][2]);
            node->SetPos(&p);
            nodes.push_back(node);
        }
        flyer = static_cast<cObjScriptedEntity*>(cObjManager::CreateEntity("obj_scripted_entity", 0));
        manager.AddEntity(flyer);
        flyer->HandleKey("target_name", "bird");
        brain.Init(flyer);
        task = static_cast<cAITask_FlyOnPath*>(CreateInstanceByName<cAITask>("Task_FlyOnPath"));
        brain.AddTask(task);
    }
    // Runs before the members are destroyed, so the brain gets its null owner while the manager
    // and the flyer still exist.
    ~tChain() { brain.Init(nullptr); }
    // Runs until the task leaves the active list or the time is up; the updates taken.
    int Run(float seconds, float dt = 0.05f)
    {
        int n = 0;
        // The n == 0 test lets the first update through whatever the active list holds; after it
        // the loop ends as soon as the task has left the list. A generous time limit therefore
        // costs nothing.
        for (float t = 0; t < seconds && (n == 0 || brain.m_ActiveTasks.GetCount() == 1); t += dt, n++) {
            brain.UpdateTasks(dt);
            // Being on N1 with no previous node is also the state at the start of the flight. The
            // loop count tells the two apart: it is 2 on the first pass and 1 after the jump back.
            // The flag stays set once it is true.
            if (task->m_pCurrent == nodes[0] && task->m_pPrevious == nullptr && n > 2 && !backOnFirst)
                backOnFirst = task->m_nLoops == 1;
        }
        return n;
    }

    cObjManager manager;
    std::vector<cObjWayPoint*> nodes;
    cObjScriptedEntity* flyer = nullptr;
    cAIBrain brain;
    cAITask_FlyOnPath* task = nullptr;
    bool backOnFirst = false;
};

} // namespace

TEST(AIFlyOnPath, TwoLoopsBetweenFirstAndLastStopWithResultZero)
{
    tChain chain;
    chain.brain.StartTask("Task_FlyOnPath");
    // Parameters go in after StartTask but before the first update, because Begin runs inside that
    // update and reads them.
    chain.task->SetParam("first", "n1");
    // The node was named "n3", so this also needs a name lookup that ignores case.
    chain.task->SetParam("last", "N3");
    chain.task->SetParam("loops", "2");
    // One update covers 4 * 0.05 = 0.2 units. The distance is checked against the returned count
    // because the summed float time may not meet 0.2 after exactly four steps.
    const int updates = chain.Run(0.2f);
    EXPECT_NEAR(chain.flyer->m_vPos.x, 0.2f * float(updates), 0.05f) << "from N1 along +x at speed 4";
    EXPECT_EQ(chain.flyer->m_vPos.z, 0.0f);
    EXPECT_NEAR(chain.flyer->m_vAngles.y, 90.0f, 1.0f) << "looking along the path";
    // Two passes of 8 units at speed 4 take about 4 s, so 10 s leaves ample room.
    chain.Run(10.0f);
    EXPECT_TRUE(chain.backOnFirst) << "placed back on N1 after the first pass";
    EXPECT_EQ(chain.brain.m_ActiveTasks.GetCount(), 0);
    EXPECT_EQ(chain.task->m_nResult, 0);
    // The tolerance is a little over one update's 0.2 units, as the update that uses up a segment
    // writes no position for it.
    EXPECT_NEAR(chain.flyer->m_vPos.x, 4.0f, 0.25f);
    EXPECT_NEAR(chain.flyer->m_vPos.z, 4.0f, 0.25f) << "stopped on reaching N3";
    EXPECT_EQ(chain.task->m_nLoops, 1) << "End clears the parameters";
    EXPECT_EQ(chain.task->m_pFirst, nullptr);
}

TEST(AIFlyOnPath, WithoutALastNodeTheChainsEndStopsWithResultOne)
{
    tChain chain;
    chain.brain.StartTask("Task_FlyOnPath");
    chain.task->SetParam("first", "n1");
    chain.Run(10.0f);
    EXPECT_EQ(chain.brain.m_ActiveTasks.GetCount(), 0);
    // Result 1 means the path ran out of nodes; reaching the node given as last gives 0, as in the
    // test above.
    EXPECT_EQ(chain.task->m_nResult, 1);

    tChain none;
    none.brain.StartTask("Task_FlyOnPath");
    none.Run(1.0f);
    EXPECT_EQ(none.task->m_nResult, 1) << "no first node";

    tChain zero;
    zero.brain.StartTask("Task_FlyOnPath");
    // Zero loops is a finished flight, not a failed one: the result is 0 even though no first node
    // is set, which by itself would give 1.
    zero.task->SetParam("loops", "0");
    zero.brain.UpdateTasks(0.05f);
    EXPECT_EQ(zero.brain.m_ActiveTasks.GetCount(), 0) << "loops 0 stops at Begin";
    EXPECT_EQ(zero.task->m_nResult, 0);
}

TEST(AIFlyOnPath, AWaitHoldsTheFlyerAndKeepHoldsItsAngles)
{
    tChain chain;
    chain.nodes[1]->HandleKey("wait", "2");
    chain.brain.StartTask("Task_FlyOnPath");
    chain.task->SetParam("first", "n1");
    chain.task->SetParam("angle", "keep");
    // The leg to N2 takes 1 s, so this stops about 0.1 s into the 2 s wait. The next run ends near
    // 2.6 s, still before the wait is over at 3 s, and the last one near 3.6 s, some 2.4 units
    // along the leg to N3.
    chain.Run(1.1f);
    EXPECT_EQ(chain.task->m_pCurrent, chain.nodes[1]) << "at N2 after 1 s of 4 units at speed 4";
    const tVect3 held = chain.flyer->m_vPos;
    chain.Run(1.5f);
    // Compared exactly: a wait must leave the position untouched, not rewrite it with a nearly
    // equal one.
    EXPECT_EQ(chain.flyer->m_vPos.x, held.x) << "still waiting";
    EXPECT_EQ(chain.flyer->m_vPos.z, held.z);
    chain.Run(1.0f);
    EXPECT_GT(chain.flyer->m_vPos.z, held.z + 0.5f) << "on toward N3";
    EXPECT_EQ(chain.flyer->m_vAngles.y, 0.0f) << "keep: never turned";
}

TEST(AIFlyOnPath, ParametersAndTheirErrors)
{
    tChain chain;
    test::cLogCapture log;
    EXPECT_TRUE(test::RaisesError([&] { chain.task->SetParam("first", "n9"); }));
    EXPECT_TRUE(log.Has("First node n9 on path for entity bird doesn't exist!")) << log.Get();
    EXPECT_TRUE(test::RaisesError([&] { chain.task->SetParam("angle", "spin"); }));
    EXPECT_TRUE(log.Has("Invalid value to \"angle\": spin"));
    EXPECT_EQ(chain.task->m_nAngleMode, cAITask_FlyOnPath::ANGLE_PER_NODE);
    // The two messages above would otherwise still be in the log and fail the empty check below.
    log.Clear();
    chain.task->SetParam("foo", "1");
    EXPECT_EQ(log.Get(), "") << "other names are ignored";
    // Unlike an unknown first node, an unknown last one raises no error here. It leaves the
    // pointer null, the same state as a flight without a last node.
    chain.task->SetParam("last", "nowhere");
    EXPECT_EQ(chain.task->m_pLast, nullptr);
}

TEST(AIFlyOnPath, ASavedFlightLoadsOnTheSameLegWithItsLoopsByte)
{
    tChain chain;
    chain.brain.StartTask("Task_FlyOnPath");
    chain.task->SetParam("first", "n1");
    // The record keeps the loop count in one byte, so 300 comes back as 300 - 256 = 44.
    chain.task->SetParam("loops", "300");
    chain.Run(0.5f);
    ASSERT_NE(chain.task->m_pPath, nullptr);
    const int leg = chain.task->m_pPath->m_nCurrent;
    // A sample index above 0 makes the later comparison meaningful: neither a fresh path's -1 nor
    // a restarted leg's 0 could pass for it.
    ASSERT_GT(leg, 0);
    cByteStream stream;
    // The reference list is shared state behind free functions. It needs the manager's entities
    // first, and must be built before saving so that pointers can be written as references.
    SetReferenceEntityList(&chain.manager);
    BuildReferenceList();
    ASSERT_TRUE(chain.task->GameSave(&stream));
    ClearReferenceList();
    stream.Rewind();
    cAITask_FlyOnPath loaded;
    BuildReferenceList();
    ASSERT_TRUE(loaded.GameLoad(&stream));
    // Loaded entity pointers become usable only here. The relink needs the list just built, so it
    // comes before the clear, and the pointer checks come after it.
    RelinkEntityReferences();
    ClearReferenceList();
    SetReferenceEntityList(nullptr);
    EXPECT_EQ(loaded.m_nLoops, 44);
    EXPECT_EQ(loaded.m_pCurrent, chain.nodes[0]);
    EXPECT_EQ(loaded.m_pFirst, chain.nodes[0]);
    ASSERT_NE(loaded.m_pPath, nullptr);
    EXPECT_EQ(loaded.m_pPath->m_nCurrent, leg);
    EXPECT_FLOAT_EQ(loaded.m_pPath->m_fElapsed, chain.task->m_pPath->m_fElapsed);
    EXPECT_EQ(loaded.m_pPath->m_nCount, 256);
    // This task was never given to a brain, so the test itself empties the entity slots that the
    // relink filled, using AISetEntity as for other entity slots.
    for (cObjEntity** slot : { &loaded.m_pCurrent, &loaded.m_pFirst })
        AISetEntity(slot, nullptr);

    // A negative count wraps in the byte too: -2 is read back as 256 - 2 = 254, a positive number
    // of loops.
    chain.task->m_nLoops = -2;
    cByteStream again;
    ASSERT_TRUE(chain.task->GameSave(&again));
    again.Rewind();
    cAITask_FlyOnPath other;
    ASSERT_TRUE(other.GameLoad(&again));
    // Only the loop count is read from this second load, so no relink is done; the clear keeps its
    // entries from reaching later users of the shared list.
    ClearReferenceList();
    EXPECT_EQ(other.m_nLoops, 254);
}
