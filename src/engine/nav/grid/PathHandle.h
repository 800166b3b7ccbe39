#pragma once
// One request to the grid finder and its answer: start and goal, the nodes
// found for them, the balizes of the route and the node path of the current
// stretch. The route is answered a stretch at a time.

#include <cstdint>
#include <vector>

#include "engine/nav/PathFinderInterface.h"

class cPathGrid;

// What the grid's full request and its continuation work on.
struct tPathRequest
{
    tVect3 m_vStart;
    tVect3 m_vGoal;
    int32_t m_nStartLeaf;
    int32_t m_nGoalLeaf;
    int32_t m_nStartNode;
    int32_t m_nGoalNode;
    std::vector<int32_t> m_Primary;  // balize indices, start side first
    std::vector<int32_t> m_Path;     // node indices of the current stretch
    int32_t m_nPrimary;
    int32_t m_nPath;
    int32_t m_nSegment;  // the primary path's balize at which the current path ends
    uint8_t m_bFlags;
    float m_fWidth;
    float m_fHeight;  // negative: the three parameters are unset
    float m_fStep;
};

// Request flags.
enum ePathRequestFlag : uint8_t
{
    PATHREQ_PRIMARY_ONLY = 1,
    PATHREQ_NO_STRAIGHTEN = 2,
    PATHREQ_ON_GROUND = 4,
};

class cPathHandle : public cPathSolInterface
{
public:
    cPathHandle(cPathGrid* grid, int ownBlocker);
    ~cPathHandle() override = default;

    void Draw() override;
    int Reset() override;
    int Empty() override;
    int Completed() override { return 1; }
    int ContinueSolution() override;
    int GetNodeCount() override { return m_Request.m_nPath; }
    tVect3* GetNode(tVect3* out, int index) override;

    int32_t m_nOwnerBlocker;
    tPathRequest m_Request;
    cPathGrid* m_pGrid;
};
