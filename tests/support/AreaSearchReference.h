#pragma once
// The area finder's requests as it answered them before its search was made
// fast, in their plain form: the start and goal placed, the best-first search
// over a pool of nodes with its capped binary heap, the budget per Update, the
// path thinned and straightened. It keeps a pool, queue and marks of its own and
// reads the finder's data only through its public look-ups, so the finder's
// search can be judged against it on the same data.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Vector.h"

class cAreaPathFinder;
class cPathSolInterface;

namespace test {

struct tAreaAnswer
{
    int m_nQueued = 0;
    std::vector<int> m_Taken;  // nodes taken off the queue in each Update
    int m_nState = 0;
    int m_nReached = 0;
    std::vector<tVect3> m_Points;
    std::vector<uint8_t> m_Kinds;
};

// The finder's own answer: FindSolution, then Update until the request is done.
tAreaAnswer AskFinder(cAreaPathFinder& finder, cPathSolInterface* solution, const tVect3& from, const tVect3& to);

class cAreaSearchReference
{
public:
    // The budget per Update is the finder's.
    explicit cAreaSearchReference(cAreaPathFinder& finder);
    tAreaAnswer Ask(const tVect3& from, const tVect3& to, int ownBlocker = -1);

private:
    struct tNode
    {
        int m_nCell;
        int m_nX;
        int m_nZ;
        int m_nLayer;
        int m_nArea;
        int m_nLocal;
        float m_fKey;
        float m_fHeight;
        int m_nParent;  // -1 for none
        int m_nDepth;
        uint8_t m_bMask;
        uint8_t m_bKind;
    };
    // The queue: a binary min-heap of pool indices at positions 1 .. count.
    void EnQ(int node);
    int DeQ();
    void Delete(int position);
    void SiftUp(int position, int node);
    int SiftDown(int position, float key);
    float Key(int position) const { return m_Pool[size_t(m_Heap[size_t(position)])].m_fKey; }
    int Count() const { return int(m_Heap.size()) - 1; }

    void StartNew(int startX, int startZ, int startLayer);
    // True when the search has ended: the goal taken or the queue empty.
    bool MainLoop();
    void Compact();
    void AddNeighbors(int index);
    void AddCandidate(int from, int column, int row, int layer, uint8_t kind, uint8_t mask);
    void Save(int current, tAreaAnswer* answer);
    bool Straighten(std::vector<int>& path);

    cAreaPathFinder& m_Finder;
    std::vector<tNode> m_Pool;
    std::vector<int> m_Heap;
    std::vector<uint8_t> m_Closed;  // per cell id
    std::vector<uint8_t> m_Open;
    int m_nUsed = 0;      // pool records in use
    int m_nCurrent = -1;  // the last node taken, -1 for none
    int m_nTaken = 0;
    int m_nGoalCell = -1;
    int m_nGoalX = 0;
    int m_nGoalZ = 0;
    float m_fGoalHeight = 0.0f;
};

// Empty when the answer is the reference's within the tolerance, else what differs:
// the same queuing, state and reach; every Update but the last takes one node more
// than the budget, the last at most that; the same points and kinds, or a path of
// the same ends whose length lies within 1e-3 of the reference's.
std::string JudgeAnswer(const tAreaAnswer& reference, const tAreaAnswer& answer, int budget);
float PathLength(const std::vector<tVect3>& points);
bool SamePoints(const std::vector<tVect3>& a, const std::vector<tVect3>& b);

}  // namespace test
