#pragma once
// Flying a chain of way points one segment at a time: each node shapes the segment
// that leaves it, sets the speed, whether the flyer looks along the path and how long
// it waits there, and names the next node by its target. The chain runs a number of
// times between a first and a last node, or until it ends. The flyer is placed, not
// steered: its position and angles are set directly.
//
// - The parameters hold for one run: End clears them.
// - The task ends only through Stop: 0 when the loops are used up at the last node,
//   1 when the chain ends.

#include "common/ai/AITask.h"

class cAIFlyPath;
class cObjEntity;
class cObjWayPoint;

class cAITask_FlyOnPath : public cAITask
{
public:
    DECLARE_MODEL_CLASS()

    static constexpr int ANGLE_PER_NODE = -1;
    static constexpr int ANGLE_FOLLOW = 0;
    static constexpr int ANGLE_KEEP = 1;
    static constexpr uint8_t FLAG_PATH = 4;

    cAITask_FlyOnPath() = default;
    ~cAITask_FlyOnPath() override;
    void Begin() override;
    void End() override;
    bool IsCompleted() override { return false; }
    void Update(float dt) override;
    // SetParam: "first", "last", "angle" and "loops"; other names are ignored.
    DECLARE_AI_TASK_STATE()
    // On to the next node, its segment generated and the time left flown on it.
    virtual void ChangeNode(float dt);

    cObjEntity* m_pPrevious = nullptr;   // counted, all four
    cObjEntity* m_pCurrent = nullptr;
    cObjEntity* m_pFirst = nullptr;
    cObjEntity* m_pLast = nullptr;
    cAIFlyPath* m_pPath = nullptr;       // owned
    int32_t m_nLoops = 1;                // negative: for ever
    int32_t m_nAngleMode = ANGLE_PER_NODE;
    float m_fWait = 0.0f;

private:
    // The way point of that name, as the flyer finds it; null for none.
    cObjWayPoint* Node(const char* name);
    cObjWayPoint* NextOf(cObjEntity* node);
};
