#pragma once
// The level's grid path finder (the level file's chunks 11 and 14): a graph of
// walkable nodes grouped into clusters, with balizes joining neighbouring
// clusters into a coarse graph for long routes, and the nodes of each BSP leaf
// kept together so that a point finds its nodes through the leaf it lies in.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/containers/EmptyHeap.h"
#include "engine/core/containers/List.h"
#include "engine/core/containers/Queue.h"
#include "engine/nav/PathFinderInterface.h"
#include "engine/nav/grid/BufList.h"
#include "engine/nav/grid/CloseList.h"
#include "engine/nav/grid/PathQueue.h"
#include "engine/nav/grid/SearchRecord.h"

class cPathHandle;
struct tPathRequest;

// A moving obstacle's box and the nodes it blocks.
class cBlocker
{
public:
    static constexpr int MAX_NODES = 50;
    cBlocker() : m_nNodes(0), m_Box(0, 0, 0, 0, 0, 0), m_Requested(0, 0, 0, 0, 0, 0), m_pNodes(new int32_t[MAX_NODES]()) {}
    virtual ~cBlocker() { delete[] m_pNodes; }
    cBlocker(const cBlocker&) = delete;
    cBlocker& operator=(const cBlocker&) = delete;

    int32_t m_nNodes;
    tAABB m_Box;        // widened to cell boundaries
    tAABB m_Requested;  // as last given by the owner
    int32_t* m_pNodes;
};

// The parameters AdjustPath straightens with: half width, height above the ground, step.
struct tPathParams
{
    float m_fWidth;
    float m_fHeight;
    float m_fStep;
};

class cPathGrid : public cPathFinderInterface
{
public:
    static constexpr int MAX_RECORDS = 15000;
    static constexpr int MAX_PATH = 50000;
    static constexpr int SEARCHES_PER_TICK = 3;
    static constexpr int MAX_BLOCKER_LEAFS = 128;
    static constexpr uint32_t MASK = 0x107ABD;

    cPathGrid();
    ~cPathGrid() override;
    cPathGrid(const cPathGrid&) = delete;
    cPathGrid& operator=(const cPathGrid&) = delete;

    // Grid searches started in this game tick, by every grid; the server's tick sets it to 0.
    static int32_t s_nSearchCount;
    static void NewTick() { s_nSearchCount = 0; }

    // The file (PathGrid.cpp).
    void Reset();
    int Load(cFile* file) override;
    void Save(FILE* stream) override;
    int SaveExtra(FILE* stream) override;
    int LoadExtra(cFile* file) override;
    int Load(const char* name);
    void Save(const char* name);
    // Rewrites a file of the older layout in the current one.
    int Convert(const char* name);
    void Scale(float factor) override;
    void SetBSP(cPathLevel* level) override { m_pLevel = level; }
    int GetType() override { return KIND_GRID; }
    void Update() override {}
    // Takes arrays made elsewhere (the level tools' generator) as Load would have read them.
    void Attach();

    // The searches (PathGridSearch.cpp).
    void ResetLists();
    int GetPrimaryPath(int start, int goal, std::vector<int32_t>& path, int* count);
    int GetFullPath(int start, int goal, std::vector<int32_t>& path, int* count, int* reached, int offset);
    int AdjustPath(const int32_t* path, int32_t* out, int count, int* outCount, const tPathParams* params);
    int GetBotNod(int node, float limit, int* balize);
    float GetHeuristic(int a, int b) const;
    float GetHeuristic3D(int a, int b) const { return GetHeuristic(a, b); }
    float GetHeuristic2D(int a, int b) const;

    // Blockers, valid positions and drawing (PathGridBlockers.cpp).
    int AddBlocker(const tAABB* box) override;
    void RemoveBlocker(int id) override;
    void UpdateBlocker(int id, const tAABB* box) override { UpdateBlocker(id, box, 0); }
    virtual void UpdateBlocker(int id, const tAABB* box, int flag);
    void UnBlockAll() override;
    void BlockNodes(const int32_t* nodes, int n);
    void BlockNode(int node) { BlockNodes(&node, 1); }
    void UnBlockNodes(const int32_t* nodes, int n);
    void UnBlockNode(int node) { UnBlockNodes(&node, 1); }
    void ReleaseEntity(cBlocker* blocker);
    void UpdateEntity(cBlocker* blocker);
    tVect3* GetValidPos(tVect3* out, const tVect3* position, int ownBlocker) override;
    int SupplyNode(const tVect3& point, tVect3* out, float minimum);
    void Draw(const tAABB* area, tVect3 eye, int mode) override { DrawGrid(eye); }
    void DrawGrid(const tVect3& eye);
    // The blocker of the id; null for an id outside the list or a removed one.
    cBlocker* GetBlocker(int id) const;

    // Requests (PathGridRequest.cpp).
    cPathSolInterface* CreateSolution(int ownBlocker) override;
    void DestroySolution(cPathSolInterface** solution) override;
    int FindSolution(const tVect3* from, const tVect3* to, cPathSolInterface* solution) override;
    virtual int FindSolution(tPathRequest* request, int blockerA, int blockerB, uint8_t flags);
    virtual int ContinueSolution(tPathRequest* request, int blockerA, int blockerB, uint8_t flags);
    // The free node nearest the point in the leaf, else across its portals; -1 none.
    int NearestNode(int leaf, const tVect3& point, bool freeOnly) const;

    // The graph (counts are -1 after Reset).
    int32_t m_nNodes = -1;
    std::vector<tGridNode> m_Nodes;
    int32_t m_nLinks = -1;
    std::vector<int32_t> m_Links;
    int32_t m_nClusters = -1;
    std::vector<int32_t> m_ClusterFirst;
    std::vector<int32_t> m_ClusterSize;
    int32_t m_nBalizes = -1;
    std::vector<tBalize> m_Balizes;
    int32_t m_nAdj = -1;
    std::vector<int32_t> m_Adj;
    int32_t m_nClusterBalizes = -1;
    std::vector<int32_t> m_ClusterBalizes;
    int32_t m_nLeafs = -1;
    std::vector<int32_t> m_LeafFirst;
    std::vector<int32_t> m_LeafSize;
    // Two clusters with different bytes are apart; absent without chunk 14.
    bool m_bComponents = false;
    std::vector<uint8_t> m_Components;
    std::vector<int32_t> m_BlockCounts;

    cPathLevel* m_pLevel = nullptr;
    float m_fSpacing = 60.0f;
    float m_fHalfSpacing = 30.0f;

    // The search machinery.
    cPathQueue* m_pOpen;
    cPPathQueue* m_apBalizeOpen[2];
    cCloseList* m_pClosed;
    cPCloseList* m_apBalizeClosed[2];
    cBufList* m_pRecords;
    tSearchRecord* m_pCurrent = nullptr;
    std::vector<int32_t> m_Work;
    struct tClusterPair
    {
        int32_t m_nStart;
        int32_t m_nGoal;
    };
    cQueue<tClusterPair>* m_pFailures;

    // The blockers; a removed one leaves a null entry and its id in the pool.
    cList<cBlocker*>* m_pBlockers;
    cEmptyHeap* m_pFreeIds;
    int32_t m_anLeafBuffer[MAX_BLOCKER_LEAFS];

private:
    // One search over an open queue and its closed list (PathGridSearch.cpp).
    enum eSearchResult
    {
        SEARCH_FAILED,
        SEARCH_DONE,
        SEARCH_PARTIAL,
    };
    struct tSearch;
    template <typename Expand>
    eSearchResult RunSearch(tSearch& search, Expand expand);
    void Offer(tSearch& search, int element, double cost, double key);
    const tSearchRecord* ClosedEntry(const tSearch& search, const tGridNode& node, int element) const;
    const tSearchRecord* OpenEntry(const tSearch& search, const tGridNode& node, int element) const;
    // The nodes from the record back to the start, start first, into the work buffer; 0 past the limit.
    int Rebuild(const tSearchRecord* record, int first, int* count);
    // The node a balize stands on, or the node itself in a node search.
    tGridNode& ElementNode(const tSearch& search, int element);
    bool ShortcutClear(int a, int b, const tPathParams& params);
    const char* CheckGraph() const;
    void HandOut();
    // A second stretch onto the path: to the next balize, or to the goal when none is left; 0 when none is found.
    int AppendStretch(tPathRequest* request);
    // The path straightened in place; 0 when no path is left.
    int Straighten(tPathRequest* request);
};
