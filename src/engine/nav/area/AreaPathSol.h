#pragma once
// One asker's request to the area path finder, kept across searches: its start
// and goal, its place in the finder's request queue, its state and, once
// searched, the path as points with the way each point was reached.
// States: 8 queued, 16 being searched, 1 finished with a path, 3 finished
// without one; bit 0 set means finished.

#include <cstdint>
#include <vector>

#include "engine/nav/PathFinderInterface.h"
#include "engine/nav/area/AreaRecords.h"

class cAreaPathFinder;

class cAreaPathSol : public cPathSolInterface
{
public:
    enum eState : int32_t
    {
        STATE_FOUND = 1,
        STATE_NONE = 3,
        STATE_QUEUED = 8,
        STATE_SEARCHING = 16,
    };

    explicit cAreaPathSol(int ownBlocker);
    ~cAreaPathSol() override;
    cAreaPathSol(const cAreaPathSol&) = delete;
    cAreaPathSol& operator=(const cAreaPathSol&) = delete;

    void Draw() override;
    void Update() override { Completed(); }
    // Out of the finder's queue, no points, state 3.
    int Reset() override;
    int Empty() override { return m_nCount == 0; }
    int Completed() override { return m_nState & 1; }
    int GetNodeCount() override { return m_nCount; }
    tVect3* GetNode(tVect3* out, int index) override;
    int GetLinkType(int index) override;
    int CheckBlockers() override { return 1; }
    float GetLength() override;
    int Reached() const { return m_nState == STATE_FOUND && m_nReached; }

    int32_t m_nOwnBlocker;
    cAreaPathSol* m_pNext = nullptr;
    // The finder whose queue holds the request; null when none does.
    cAreaPathFinder* m_pQueuedIn = nullptr;
    tAreaInfo m_Start{};
    tAreaInfo m_Goal{};
    tVect3 m_vStart = tVect3(0, 0, 0);
    tVect3 m_vGoal = tVect3(0, 0, 0);
    int32_t m_nState = STATE_NONE;
    int32_t m_nReached = 0;
    std::vector<tVect3> m_Points;
    std::vector<uint8_t> m_Kinds;  // 1 walked, 2 through a link
    int32_t m_nCount = 0;
};
