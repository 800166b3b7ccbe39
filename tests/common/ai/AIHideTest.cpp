// The hide task's choice of hint node at Begin, and its error.

#include <gtest/gtest.h>
#include <string>

#include "common/ai/AIBrain.h"
#include "common/ai/tasks/AITaskFollow.h"
#include "common/objects/ObjHintNode.h"
#include "common/objects/ObjScriptedEntity.h"
#include "engine/object/ObjManager.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// The threat sees only points with x above 5.
bool SeesEast(cObjEntity*, const tVect3&, cObjEntity*, const tVect3& point)
{
    return point.x > 5.0f;
}

// The brain, its owner and a threat named "wolf" at x 20, with the hint nodes' sight check
// replaced by SeesEast. The check is a static pointer of cObjHintNode, so the destructor has to
// put LevelSight back, or later tests in the same run would still use this one.
class AIHide : public ::testing::Test
{
protected:
    AIHide()
    {
        cObjHintNode::s_pfnSight = SeesEast;
        m_pOwner = Make<cObjScriptedEntity>("obj_scripted_entity");
        m_pThreat = Make<cObjScriptedEntity>("obj_scripted_entity");
        m_pThreat->HandleKey("target_name", "wolf");
        const tVect3 far(20.0f, 0.0f, 0.0f);
        m_pThreat->SetPos(&far);
        m_Brain.Init(m_pOwner);
        m_pTask = static_cast<cAITask_Hide*>(CreateInstanceByName<cAITask>("Task_Hide"));
        m_Brain.AddTask(m_pTask);
    }
    ~AIHide() override
    {
        // The destructor body runs before the members are destroyed, so the brain lets go of its
        // owner while m_Manager still holds that entity.
        m_Brain.Init(nullptr);
        cObjHintNode::s_pfnSight = cObjHintNode::LevelSight;
    }
    template <typename T>
    T* Make(const char* levelName)
    {
        auto* entity = static_cast<T*>(cObjManager::CreateEntity(levelName, 0));
        m_Manager.AddEntity(entity);
        return entity;
    }
    cObjHintNode* Node(uint32_t flags, float x)
    {
        auto* node = Make<cObjHintNode>("info_hintnode");
        node->HandleKey("flags", std::to_string(flags).c_str());
        const tVect3 at(x, 0.0f, 0.0f);
        node->SetPos(&at);
        node->Spawn();
        return node;
    }
    void Start(const char* type)
    {
        // StartTask does not run Begin; the first update does. Parameters set between the two are
        // therefore in time for the choice of node.
        m_Brain.StartTask("Task_Hide");
        m_pTask->SetParam("type", type);
        m_pTask->SetParam("hidefrom", "wolf");
        m_Brain.UpdateTasks(0.1f);
    }

    cObjManager m_Manager;
    cAIBrain m_Brain;
    cObjScriptedEntity* m_pOwner = nullptr;
    cObjScriptedEntity* m_pThreat = nullptr;
    cAITask_Hide* m_pTask = nullptr;
};

} // namespace

TEST_F(AIHide, TheOnlyCoverNodeWithinTheBoundStopsAtBeginWithResultOne)
{
    // At x 4 the node is out of the threat's view, but its squared distance from the owner at the
    // origin is 16, short of the bound of 20.
    Node(cObjHintNode::HINT_COVER, 4.0f);
    Start("1");
    EXPECT_EQ(m_Brain.m_ActiveTasks.GetCount(), 0) << "16 is not above 20";
    EXPECT_EQ(m_pTask->m_nResult, 1);
}

TEST_F(AIHide, CoverIsTheNearestNodeTheThreatCannotSeeAndFoodAnyNearest)
{
    Node(cObjHintNode::HINT_COVER, 5.5f);   // beyond the bound but in view
    // The squared distances are 30.25, 49 and 36. The cover node at 5.5 is nearer but in view, so
    // this one at -7 has to win.
    cObjHintNode* hidden = Node(cObjHintNode::HINT_COVER, -7.0f);
    cObjHintNode* food = Node(cObjHintNode::HINT_FOOD, 6.0f);
    Start("1");
    EXPECT_EQ(m_pTask->m_pTarget, hidden);
    EXPECT_EQ(m_Brain.m_ActiveTasks.GetCount(), 1);
    EXPECT_EQ(m_pTask->m_fWalkRangeSq, 1.0f);
    EXPECT_EQ(m_pTask->m_fRunRangeSq, 2.25f);
    // Ends the first run, which is still active, so that the next Start goes through Begin again
    // with the other type.
    m_Brain.StopAllTasks();
    Start("0");
    EXPECT_EQ(m_pTask->m_pTarget, food) << "food in plain view of the threat";
}

TEST_F(AIHide, AThreatNobodyNamesRaises)
{
    test::cLogCapture log;
    // The name is looked up as soon as the parameter is set, so the error comes without starting
    // the task.
    EXPECT_TRUE(test::RaisesError([&] { m_pTask->SetParam("hidefrom", "bear"); }));
    EXPECT_TRUE(log.Has("Invalid hidefrom for Task_Hide : bear")) << log.Get();
    EXPECT_EQ(m_pTask->m_pThreat, nullptr);
}
