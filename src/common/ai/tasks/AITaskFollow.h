#pragma once
// Keeping near a target: running beyond the run range, walking inside it and
// standing to face the target inside the walk range; along the level finder's
// path when there is one, straight otherwise. Go-to ends on arrival or when the
// path runs out; go-to-facing also picks the movement mode that keeps the body
// turned toward a second entity.

#include <cstdint>

#include "common/ai/AITask.h"

class cObjEntity;
class cPathSolInterface;

class cAITask_Follow : public cAITask
{
public:
    // Movement modes.
    static constexpr uint16_t MODE_FORWARD = 0;
    static constexpr uint16_t MODE_RETREAT = 1;
    static constexpr uint16_t MODE_STRAFE_LEFT = 2;
    static constexpr uint16_t MODE_STRAFE_RIGHT = 3;

    DECLARE_MODEL_CLASS()

    cAITask_Follow() = default;
    ~cAITask_Follow() override;
    void Begin() override;
    void End() override;
    // The target died.
    bool IsCompleted() override;
    void Update(float dt) override;
    void Draw(tVect3* point) override;
    DECLARE_AI_TASK_STATE()
    // The brain's switch is on and the search of the solution has ended.
    virtual bool UsePathFinding();
    virtual bool IsTargetVisible();

    void FindSolution();
    // (0, course yaw, 0) toward the current node, or the target without a path.
    tVect3* GetDesiredRotation(tVect3* out);
    // The course offset and command bit of a mode.
    static float ModeOffset(uint16_t mode);
    static uint32_t ModeCommand(uint16_t mode);

    float m_fWalkRangeSq = 9.0f;
    float m_fRunRangeSq = 25.0f;
    uint16_t m_wMode = MODE_FORWARD;
    uint16_t m_wOptions = 0;
    cPathSolInterface* m_pSolution = nullptr;   // owned; made by the level's finder
    int32_t m_nNode = 0;
    tVect3 m_vGoal = tVect3(0.0f, 0.0f, 0.0f);
    cObjEntity* m_pTarget = nullptr;            // counted

protected:
    // The node at the index of the solution.
    tVect3 Node(int index);
    void Replan(const tVect3& ownerPos, const tVect3& targetPos);
    void DestroySolution();
};

class cAITask_GoTo : public cAITask_Follow
{
public:
    DECLARE_MODEL_CLASS()

    // Arrived within the walk range (result 0), or the search or the path gave out (result -1).
    bool IsCompleted() override;
};

class cAITask_GoToFacing : public cAITask_GoTo
{
public:
    DECLARE_MODEL_CLASS()

    ~cAITask_GoToFacing() override;
    void SetParam(const char* name, const char* value) override;
    void Update(float dt) override;
    // The mode for w, the facing yaw less the course yaw.
    static uint16_t ModeFor(float w);

    cObjEntity* m_pFacing = nullptr;   // counted; not saved
};

// Hiding at a hint node: the nearest "take cover" node the threat cannot see (type
// bit 0 set) or the nearest "food" node, chosen at Begin and walked to as a go-to
// target; chosen again, nearer the threat's distance, when no path reaches it. Threat
// and type are not saved.
class cAITask_Hide : public cAITask_GoTo
{
public:
    DECLARE_MODEL_CLASS()

    static constexpr float BEGIN_BOUND_SQ = 20.0f;

    cAITask_Hide();
    ~cAITask_Hide() override;
    // No node beyond the bound: Stop(1).
    void Begin() override;
    void SetParam(const char* name, const char* value) override;
    void Update(float dt) override;

    cObjEntity* m_pThreat = nullptr;   // counted; not saved
    int32_t m_nType = 0;               // not saved

private:
    // The node of the type beyond the squared-distance bound; it becomes the target.
    cObjEntity* ChooseNode(float boundSq);
};
