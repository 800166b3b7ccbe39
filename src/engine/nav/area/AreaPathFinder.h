#pragma once
// The level's area path finder (the level file's CHUNK_NEWPATHGRID, "PathGen 3.2").
//  - The ground plan is cut into square cells, grouped into areas of side x side
//    cells, on layers that may lie above one another; a cell is named by its
//    column (x), row (z) and layer, and its id is CellIndex.
//  - Every usable cell has a height (cell units above the bounds' minimum); the
//    eight moves out of it are allowed unless an edge exception forbids one or
//    leads it to another layer; links join any two cells.
//  - Load refuses a payload that breaks the format's invariants; nothing read
//    is trusted to index anything before it is checked.
//  - Requests are queued by FindSolution and searched in Update, a node budget
//    per call, best first toward the goal, around blockers and deflectors.
// Main thread only.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/containers/List.h"
#include "engine/nav/PathFinderInterface.h"
#include "engine/nav/area/AreaRecords.h"
#include "engine/nav/area/NodePQueue.h"

class cAreaPathSol;

class cAreaPathFinder : public cPathFinderInterface
{
public:
    static constexpr int POOL_SIZE = 6010;
    static constexpr int POOL_COMPACT = 6000;  // records in use when a pop compacts the pool
    static constexpr int OPEN_LIMIT = 299;
    static constexpr int DEFAULT_BUDGET = 1500;
    static constexpr int MAX_SIDE = 256;
    static constexpr int MAX_CELLS = 65536;    // along either axis
    static constexpr int MAX_AREAS = 32767;
    // Scan radii in cells.
    static constexpr int RADIUS_START = 4;
    static constexpr int RADIUS_GOAL = 20;
    static constexpr int RADIUS_VALID = 100;

    cAreaPathFinder();
    ~cAreaPathFinder() override;
    cAreaPathFinder(const cAreaPathFinder&) = delete;
    cAreaPathFinder& operator=(const cAreaPathFinder&) = delete;

    // The data and its chunk (AreaPathFinder.cpp).
    int Load(cFile* file) override;
    void Save(FILE* stream) override;
    // The payload as Save writes it.
    std::string SaveBytes() const;
    // Takes lists filled elsewhere (the level tools' generator) as Load would have read them; 0 with
    // the reason when they break the format's invariants, and the finder is left empty.
    int Attach(std::string* why);
    void Reset();
    void BuildMarkers();
    // No cell closed or queued: the last search's marks are cleared.
    bool MarksClear() const;
    // The area index of a usable cell, -1 otherwise; refreshes the cached area when it changes.
    int CheckMask(int column, int row, int layer, int* local, int* cell);
    // The height of the cell CheckMask last accepted at the local index.
    float LookupHeight(int local) const { return BlockHeight(m_Lookup.m_fBase, m_Lookup.m_fRange, m_Lookup.m_pBlock[local]); }
    // A height byte of an area whose band starts at base and spans range, in cell units.
    static float BlockHeight(float base, float range, uint8_t height) { return base + float(height) * range / 254.0f; }
    int AreaIndex(int areaX, int areaZ, int layer) const { return layer * m_nAreasPerLayer + areaZ * m_nAreasX + areaX; }
    int CellIndex(int column, int row, int layer) const { return layer * m_nCellsPerLayer + row * m_nCellsX + column; }
    void CellCoords(int cell, int* column, int* row, int* layer) const;
    int LoadPoints(void* points) override { return 1; }
    int GetType() override { return KIND_AREA; }
    bool Empty() const { return m_nLayers < 1 || m_pSlots == nullptr; }
    // The first edge exception of the area's run at the local index, null when none; the cell's
    // exceptions follow it, in list order, while below end and of the same local index.
    const tAreaEdge* CellEdges(int area, int local, const tAreaEdge** end) const
    {
        const tAreaCells& a = m_AreaCells[size_t(area)];
        const int j = a.m_pEdgeFirst ? a.m_pEdgeFirst[local] : 0;
        *end = a.m_pEdgeEnd;
        return j == 0 ? nullptr : a.m_pEdgeRun + j - 1;
    }

    // Blockers and deflectors (AreaBlockers.cpp).
    int AddBlocker(const tAABB* box) override;
    void RemoveBlocker(int id) override;
    void UpdateBlocker(int id, const tAABB* box) override;
    virtual void DisableBlocker(int id);
    virtual void EnableBlocker(int id);
    int AddDeflector(const tVect3* centre, float radius, float strength) override;
    void RemoveDeflector(int id) override;
    void EnableDeflector(int id, int enable) override;
    void UpdateDeflector(int id, const tVect3* centre, float radius, float strength) override;
    void UnBlockAll() override;
    void BuildAreaBlockers(int area);
    int CellBlocked(int column, int row) const;
    void BuildAreaDeflectors(int area);
    // World positions to cells, clamped in float before the conversion.
    int ColumnOf(float x) const;
    int RowOf(float z) const;
    int HeightOf(float y) const;
    int BandOf(float y) const;

    // Nearest cells, walk checks and walk distances (AreaQueries.cpp).
    int GetAreaInfo(tVect3* position, tAreaInfo* info, int radius);
    int GetAreaInfo(tVect3* position, tAreaInfo* info, const tVect3* toward, int radius);
    tVect3* GetValidPos(tVect3* out, const tVect3* position, int ownBlocker) override;
    float CheckSegment(int column0, int row0, int column1, int row1, int layer);
    float WalkDist(const tVect3* position, const tVect3* offset, int ownBlocker) override;
    void* SetPosCache(const tVect3* position, int ownBlocker) override;
    float WalkDistCache(const tVect3* offset) override;
    // A cell's point in the world.
    tVect3 CellPoint(int column, int row, float height) const;

    // Requests and the search (AreaSearch.cpp).
    cPathSolInterface* CreateSolution(int ownBlocker) override;
    void DestroySolution(cPathSolInterface** solution) override;
    int FindSolution(const tVect3* from, const tVect3* to, cPathSolInterface* solution) override;
    void Update() override;
    virtual void MaxFrameNodes(int budget) { m_nBudget = budget; }
    void AbortSearch(cAreaPathSol* solution);
    // The key of a candidate before deflectors: squared distance to the goal in cells, height included.
    static float SearchKey(float goalHeight, float height, int goalX, int goalZ, int x, int z);
    // What the deflectors listed for the area last expanded multiply a candidate's key by.
    float DeflectorFactor(int column, int row, float height) const;

    // Debug drawing (AreaDraw.cpp).
    void Draw(const tAABB* area, tVect3 eye, int mode) override;

    // The generation parameters: height tolerance, a kept word, agent height, a kept word.
    float m_fTolerance = 0.0f;
    uint32_t m_dwParam2 = 0;
    float m_fAgentHeight = 0.0f;
    uint32_t m_dwParam4 = 0;
    tAABB m_Bounds = tAABB(0, 0, 0, 0, 0, 0);
    float m_fCellSize = 0.0f;
    int m_nSide = 0;
    int m_nAreasX = 0;
    int m_nAreasZ = 0;
    int m_nAreasPerLayer = 0;
    int m_nLayers = 0;
    int m_nCellsX = 0;
    int m_nRows = 0;
    int m_nCellsPerLayer = 0;
    float m_fHeight = 0.0f;  // the level's height in cell units
    cList<tAreaRecord>* m_pAreas;
    cList<uint8_t>* m_pBytes;  // carried unread
    cList<tAreaEdge>* m_pEdges;
    cList<tAreaLink>* m_pLinks;
    std::vector<uint8_t> m_Blocks;  // side x side bytes per area not of state -1
    int m_nMaskBytes = 0;           // per area slot

    // Search state.
    cNodePQueue<tAreaNode>* m_pOpen;
    tAreaNode* m_pPool;
    int m_nPoolUsed = 0;
    int m_nTaken = 0;  // nodes taken off the queue in this Update
    tAreaNode* m_pCurrent = nullptr;
    int m_nGoalCell = -1;
    int m_nGoalX = 0;
    int m_nGoalZ = 0;
    float m_fGoalHeight = 0.0f;
    int m_nBudget = DEFAULT_BUDGET;

    // Marks: a slot per area not of state -1.
    uint16_t* m_pSlots = nullptr;
    uint8_t* m_pClosedMarks = nullptr;
    int m_nMarkBytes = 0;

    cList<tAreaBlocker>* m_pBlockers;
    cList<uint16_t>* m_pAreaBlockers;
    int m_nBlockerArea = -1;
    cList<tAreaDeflector>* m_pDeflectors;
    cList<uint16_t>* m_pAreaDeflectors;
    int m_nDeflectorArea = -1;

    cAreaPathSol* m_pQueue = nullptr;
    tAreaLookup m_Lookup{};

private:
    void ForgetLookup() { m_Lookup.m_nLayer = m_Lookup.m_nArea = -1; }
    // The area's height band in cell units.
    void AreaBand(const tAreaRecord& area, float* base, float* range) const;
    // Per area, what the search's cell look-ups read; built by Attach from the records and the blocks.
    struct tAreaCells
    {
        const uint8_t* m_pBlock;  // null for an area of state -1
        const float* m_pHeights;  // the height of each byte in the area's band
        // Per cell, 1 + the place in the area's run of its first edge exception, 0 for none;
        // null when the area has none.
        const uint16_t* m_pEdgeFirst;
        const tAreaEdge* m_pEdgeRun;
        const tAreaEdge* m_pEdgeEnd;
        float m_fBase;
        float m_fRange;
        int32_t m_nMarkBase;      // the area's first bit in the marks
        int32_t m_nFirstX;
        int32_t m_nFirstZ;
        bool m_bFull;
    };
    void BuildAreaCells();
    // CheckMask's answer from flat tables, the lookup record left as it is: the area of a
    // usable cell with the cell's index in it, -1 otherwise.
    int UsableCell(int column, int row, int layer, int* local) const
    {
        const int area = CellArea(column, row, layer, local);
        if (area < 0)
            return -1;
        const tAreaCells& a = m_AreaCells[size_t(area)];
        return a.m_bFull || a.m_pBlock[*local] != 255 ? area : -1;
    }
    // The area of a cell on the grid in an area not of state -1, usable or not, with the cell's
    // index in it; -1 otherwise.
    int CellArea(int column, int row, int layer, int* local) const
    {
        if (unsigned(column) >= unsigned(m_nCellsX) || unsigned(row) >= unsigned(m_nRows)
            || unsigned(layer) >= unsigned(m_nLayers))
            return -1;
        const int area = AreaIndex(m_ColumnArea[size_t(column)], m_RowArea[size_t(row)], layer);
        const tAreaCells& a = m_AreaCells[size_t(area)];
        if (!a.m_pBlock)
            return -1;
        *local = (row - a.m_nFirstZ) * m_nSide + (column - a.m_nFirstX);
        return area;
    }
    float CellHeight(int area, int local) const
    {
        const tAreaCells& a = m_AreaCells[size_t(area)];
        return a.m_pHeights[a.m_pBlock[local]];
    }
    std::vector<tAreaCells> m_AreaCells;
    // A bit per cell, laid out as the marks: set for the unusable cells of areas not full (two
    // bytes beyond the last, so that any three bits of a row are read in one 16-bit load).
    std::vector<uint8_t> m_Unusable;
    // The same layout, set for a cell unusable, closed or queued: what refuses a candidate, in
    // one read. A cell is queued when it is refused and neither unusable nor closed.
    std::vector<uint8_t> m_Refused;
    // 256 heights per height band in use, shared by the areas of one band: a search's cells
    // read their heights here instead of dividing.
    std::vector<float> m_BandHeights;
    int m_anLocalStep[8] = {};  // a step in each direction inside an area, in local indices
    int m_anCellStep[8] = {};   // the same step in cell ids
    std::vector<uint16_t> m_ColumnArea;  // a column's area column
    std::vector<uint16_t> m_RowArea;
    void MarkBlockersStale() { m_nBlockerArea = -1; }
    void MarkDeflectorsStale() { m_nDeflectorArea = -1; }
    // The areas of every layer within the cell rectangle whose height band meets low .. high.
    int CollectAreas(int firstX, int firstZ, int lastX, int lastZ, int low, int high, uint16_t* areas, int limit) const;
    // Rebuilds the blocker list when it belongs to another area.
    void BlockersFor(int area)
    {
        if (area != m_nBlockerArea)
            BuildAreaBlockers(area);
    }
    // The moves of a cell: directions forbidden on its layer, and the layer each switching direction leads to.
    struct tMoves
    {
        uint8_t m_bForbidden;
        uint8_t m_bSwitching;
        int m_anLayer[8];
    };
    tMoves MovesOf(int area, int local, int layer) const;
    bool TestMark(const uint8_t* marks, int bit) const { return (marks[bit >> 3] >> (bit & 7)) & 1; }
    void SetMark(uint8_t* marks, int bit) { marks[bit >> 3] |= uint8_t(1u << (bit & 7)); }
    void ClearMarks();
    // The mark bytes a search may have set: only they are cleared.
    void NoteMark(int bit)
    {
        m_nMarkLow = std::min(m_nMarkLow, bit >> 3);
        m_nMarkHigh = std::max(m_nMarkHigh, bit >> 3);
    }
    int m_nMarkLow = INT32_MAX;
    int m_nMarkHigh = -1;
    // The length of the straight walk from the cell along the offset, in world units.
    float Walked(int column, int row, int layer, const tVect3* offset);

    // The search steps.
    void StartNew();
    int MainLoop();
    tAreaNode* PopNode();
    int PushNode(tAreaNode* node);
    // PushNode for a node known to be neither closed nor queued.
    void Enqueue(tAreaNode* node);
    int NodeAvailable(int column, int row, int layer, tAreaNode* node);
    // NodeAvailable but the height, for a cell of the area at the local index: -1 when it is unusable or closed.
    int NodeInArea(int area, int local, int column, int row, int layer, tAreaNode* node);
    void AddNeighbors(tAreaNode* node);
    void AddCandidate(const tAreaNode* from, int column, int row, int layer, uint8_t kind, uint8_t mask);
    // Keys, links and queues the candidate made in the pool's next record; every caller has found
    // its cell neither closed nor queued.
    void QueueCandidate(const tAreaNode* from, tAreaNode* node, uint8_t kind, uint8_t mask);
    // Makes the candidate of a cell of the area at the local index in the pool's next record and
    // queues it, unless the cell is unusable, closed or queued; the pool must have a free record.
    void QueueCell(const tAreaNode* from, int area, int local, int column, int row, int layer, uint8_t kind, uint8_t mask);
    void CompactPool();
    int SaveSolution();
    int ImprovePath(std::vector<const tAreaNode*>& path);
    void EndSearch(cAreaPathSol* solution);
    std::vector<tAreaNode> m_Scratch;  // the kept path while the pool compacts
    std::vector<const tAreaNode*> m_Path;  // the found path while it is thinned
    // Per path point, the neighbours between which a straight walk was found short: the walk
    // checks nothing a search changes, so the same pair is not walked again.
    std::vector<std::pair<const tAreaNode*, const tAreaNode*>> m_Short;
    // Per area with edge exceptions, side x side entries (tAreaCells::m_pEdgeFirst); the areas'
    // offsets into it, -1 for none.
    void BuildEdgeTable();
    std::vector<uint16_t> m_EdgeTable;
    std::vector<int64_t> m_EdgeTableAt;
    // CheckSegment's walk found whole, answered without walking when the rectangle of its ends
    // holds only usable cells without edge exceptions and meets no active blocker: every cell
    // the walk steps on lies in it. Per layer, (columns + 1) x (rows + 1) counts of the cells that are
    // not such, summed from the grid's corner; none on a grid too large to keep them.
    bool WalkWhole(int column0, int row0, int column1, int row1, int layer);
    void BuildCrookedSums();
    int CrookedIn(int firstX, int firstZ, int lastX, int lastZ, int layer) const;
    bool BlockerMeets(int firstX, int firstZ, int lastX, int lastZ) const;
    static constexpr size_t MAX_SUMS = size_t(1) << 20;
    std::vector<int32_t> m_CrookedSums;
};
