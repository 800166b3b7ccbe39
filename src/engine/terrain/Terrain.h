#pragma once
// The level's height-field terrain, in its two kinds.
//  - A grid of m_nBlocksX x m_nBlocksZ block slots; a present block holds
//    n x n 16-bit heights (n = 2^L + 1), shared edges stored by both blocks.
//    World = origin + (gx * cell.x, h * cell.y, gz * cell.z); cell (cx, cz) is
//    split by the diagonal the parity of cx + cz chooses.
//  - Load and LoadDirMap check every count against the bytes of the chunk and
//    every index against what it indexes, and answer 0 for what they refuse;
//    a record's pointer slots, root index and shader index are run-time fields,
//    saved as 0, 0 and -1, so that a loaded terrain saves to the bytes it read;
//    a blended terrain's extra block (layers, slots, caustics, records) is kept
//    as read and saved so.
//  - AfterLoad builds the quadtree of every block: height codes, error codes,
//    holes; SetPvsLevel and SetPvs keep the visibility bits the level hands over.
//  - The height, normal, ray and segment queries work on the full-resolution
//    grid; only the ray and segment queries respect holes.
//  - Each frame Update refines the mesh for the camera (restricted: neighbours
//    share their edge vertices) and copies it into the node cache; Flush hands
//    the frustum in grid units to the renderer, which walks the cache.
//  - A box prepared for many short segments (the level's hit cache) marks the
//    cells that can be hit and caches the triangles of the cells segments reach;
//    more than 128 cells hand every segment to RayHit. CollDataInBound adds the
//    full-resolution triangles whose planes cross a bound; GetPolysInBox hands
//    back what was drawn.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/render/front/RenderRecords.h"

class cFile;
class cCollDatas;
struct tRayHit;

// A cell of the prepared box: its corners and, filled as segments reach them, its two
// triangles' planes and unit normals.
struct tTerrainQueryCell
{
    tVect3 m_aCorner[4];       // world; corner k at grid (x + (k & 1), z + (k >> 1))
    tVect3 m_aPlaneNormal[2];  // (u - v) x (v - w), not unit
    tVect3 m_aNormal[2];
    float m_aPlaneDist[2];     // plane normal . u
    uint32_t m_dwFlags;        // bit t: plane t valid; bit t + 2: unit normal t valid
};

// The triangles a box query hands back; the caller owns both arrays.
struct tPolyList
{
    int32_t m_nVerts;
    int32_t m_nMaxVerts;
    int32_t m_nIndices;
    int32_t m_nMaxIndices;
    tVect3* m_pVerts;
    uint16_t* m_pIndices;
};

// A drawn node of the frame's mesh: sixteen 16-bit words.
struct tTerrainCacheNode
{
    uint16_t m_wCodes;        // min code in the low byte, max code in the high byte
    uint16_t m_wFlags;        // the node's flags with 0x8000 (drawable); 0x4000: back faces tested
    uint16_t m_awChild[4];    // cache index of child ci, 65535 for none
    uint16_t m_wMask;         // bit 7 + k: pattern vertex k drawn; >> 8 the border configuration
    uint16_t m_awHeight[9];   // stored heights of the drawn pattern vertices
};
static_assert(sizeof(tTerrainCacheNode) == 32, "a cache entry is sixteen words");

// A culling plane in grid units (x and z per cell, y per height code); inside: n . p < m_fDist.
struct tTerrainPlane
{
    tVect3 m_vNormal;
    float m_fDist;
    int32_t m_aNear[3];   // box component indices of the corner with the smallest n . p
    int32_t m_aFar[3];
};

// A block record: 72 bytes in the level file.
struct tTerrainBlock
{
    static constexpr int FILE_SIZE = 72;
    static constexpr int NAME_SIZE = 40;

    int32_t m_nX;               // block column
    int32_t m_nZ;               // block row
    uint16_t* m_pHeights;       // n * n heights in the terrain's pool
    uint8_t* m_pHoleBits;       // one bit per cell, or null
    uint32_t* m_pHoleList;      // m_wHoles entries, or null
    uint16_t m_wHoles;
    uint16_t m_wRoot;           // node-cache index of the root this frame
    int32_t m_nShader;          // -1 until shaders are loaded
    char m_szShader[NAME_SIZE]; // colour-mapped: the shader's name; blended: its shader slots
    uint32_t m_dwLayers;        // blended: bit i when layer i covers the block
};

// A quadtree node: 8 bytes.
struct tTerrainNode
{
    uint8_t m_nMinCode;   // height code of the lowest height under the node
    uint8_t m_nMaxCode;   // height code of the highest, plus one
    uint16_t m_wFlags;
    uint8_t m_nMaxErr;    // largest error code of the node and its subtree
    uint8_t m_nErrCentre;
    uint8_t m_nErrRight;
    uint8_t m_nErrBottom;
};
static_assert(sizeof(tTerrainNode) == 8, "a node is eight bytes");

enum eTerrainNodeFlags : uint16_t
{
    TNODE_ACTIVE = 0x0001,
    TNODE_TOP = 0x0002,
    TNODE_LEFT = 0x0004,
    TNODE_RIGHT = 0x0008,
    TNODE_BOTTOM = 0x0010,
    TNODE_CHILD0 = 0x0020,   // child ci refined: TNODE_CHILD0 << ci
    TNODE_MARKED = 0x0200,
    TNODE_HOLE = 0x0400,
    TNODE_FRONT = 0x0800,
    TNODE_BELOW_WATER = 0x1000,
    TNODE_ABOVE_WATER = 0x2000,
    TNODE_PERSISTENT = 0xF400,   // kept when the level-of-detail flags are cleared
};

// How much directional light reaches the ground: 2 bits a cell, tiles of 16 x 16 cells.
struct tTerrainDirMap
{
    static constexpr int HEADER_SIZE = 28;
    static constexpr int RECORD_SIZE = 64;
    static constexpr uint16_t MAX_RECORD = 16383;   // above: a uniform tile of value entry >> 14

    float m_fCellX = 0.0f;
    float m_fCellZ = 0.0f;
    int32_t m_nTilesX = 0;
    int32_t m_nTilesZ = 0;
    int32_t m_nRecords = 0;
    std::vector<uint16_t> m_Tiles;     // m_nTilesX * m_nTilesZ, row-major by z
    std::vector<uint32_t> m_Records;   // 16 rows per record, column k in bits 2k, 2k + 1
};

class cTerrain
{
public:
    enum eKind
    {
        KIND_BASE = 0,
        KIND_COLORMAP = 1,
        KIND_BLEND = 2,
    };
    static constexpr uint16_t EMPTY_SLOT = 65535;
    static constexpr int MAX_LEVELS = 15;      // hole entries hold the level in 4 bits
    // A cell's size along each axis (a height step's along y), as the block stores it: far
    // enough from the float limits that reciprocals and whole-grid extents stay finite.
    static constexpr float MIN_CELL_SIZE = 1e-12f;
    static constexpr float MAX_CELL_SIZE = 1e12f;
    static constexpr int MAX_PVS_DEPTH = 14;   // 16 visibility offsets: levels 0 .. D + 1
    static constexpr int CACHE_SIZE = 4096;
    // A renderer's batch; it is drawn early when a node might not fit.
    static constexpr int BATCH_VERTICES = 4096;
    static constexpr int BATCH_INDICES = 8192;
    // The most indices one node draws (eight triangles); the index pool ends in as many zeros.
    static constexpr int NODE_INDICES = 24;

    cTerrain();
    virtual ~cTerrain();
    cTerrain(const cTerrain&) = delete;
    cTerrain& operator=(const cTerrain&) = delete;

    // Kept for every terrain, present and to come: the game's console sets it before any terrain exists.
    static void SetMipMapKBias(float bias) { s_fMipMapKBias = bias; }
    static float GetMipMapKBias() { return s_fMipMapKBias; }
    // The level-of-detail factor, 1 / view distance (1/240 at start), and the flag that distances are stale.
    static void SetLodFactor(float factor);
    static float GetLodFactor() { return s_fLodFactor; }
    static int GetLodRecompute() { return s_bLodRecompute; }
    // The integer scale of this terrain's level-of-detail arithmetic, set by its AfterLoad from
    // its cell size: its own, so that a terrain loaded later leaves this one's mesh as it was.
    int GetScaleShift() const { return m_nScaleShift; }
    float GetScaleFactor() const { return m_fScaleFactor; }

    virtual int GetType() const { return KIND_BASE; }
    virtual int GetNumShaders() const { return 0; }
    virtual int GetBlockShader(int block) const { return -1; }
    virtual void ReloadShaders() {}
    // The kind's data after the hole lists; 1 when read.
    virtual int LoadExtra(cFile* file) { return 1; }
    virtual void SaveExtra(std::string& body) const {}
    virtual void LoadShaders() {}
    virtual void FreeShaders() {}
    // Draws the frame's cache; the six planes in the camera's frustum order.
    virtual void RenderBlocks(const tTerrainPlane* planes) {}

    // Reads the terrain chunk (the file holds the chunk's body alone); 0, with the reason
    // logged, for a body whose counts, sizes or indexes do not hold.
    int Load(cFile* file, int flag = 0, int unused = 0);
    // Appends the chunk's body.
    void Save(std::string& body) const;
    // Reads the direction-map chunk; 0 (and no map) for a body that does not hold.
    int LoadDirMap(cFile* file);
    void SaveDirMap(std::string& body) const;
    int HasDirMap() const { return m_pDirMap != nullptr; }
    // Block records, and vertices on a block's side: the size of a leaf's terrain visibility row.
    int GetBlockCount() const { return m_nBlocks; }
    int GetBlockSide() const { return m_nBlockVerts; }

    // Finishes the terrain once the whole level file is read.
    void AfterLoad(int loadShaders);
    void Scale(float factor);
    // 0 (none) .. 1 (full) directional light at world (x, z); 1 without a map or outside it.
    float GetDirMapFactor(float x, float z) const;
    void MakeIndexTable();

    // The quadtree.
    void AllocBlockMaps();
    void MakeBlockMaps();
    // The block's node height ranges from its heights, the bounds the ray queries prune by.
    void MakeHeightCodes(int block);
    // The lowest and highest height codes over every block, after the blocks' codes change.
    void BoundHeights();
    // The ray walk's height bounds of the grid's cells x0 .. x1 - 1 by z0 .. z1 - 1 and of the groups above them.
    void MakeRayBounds(int x0, int z0, int x1, int z1);
    void MakeRayQuad(int x0, int z0, int x1, int z1);
    void ComputeMaxError(int block, int level, int x, int z, float* maxSq) const;
    float GetMaxError() const;
    uint8_t ComputeNodeErrors(int block, int level, int x, int z);
    void MarkHole(int block, int level, int x, int z);
    void AddHole(int block, int level, int x, int z) { MarkHole(block, level, x, z); }
    void ClearNodeFlags(int block, int level, int x, int z);
    void ClearAllNodeFlags();
    tTerrainNode& Node(int block, int level, int x, int z)
    {
        return m_Nodes[size_t(block) * size_t(m_nNodesPerBlock) + size_t(m_aLevelOffset[level]) + (size_t(z) << level) + size_t(x)];
    }
    const tTerrainNode& Node(int block, int level, int x, int z) const
    {
        return const_cast<cTerrain*>(this)->Node(block, level, x, z);
    }
    // The error code of a squared error: the largest i with m_aErrorSq[i] <= e.
    uint8_t ErrorCode(float errorSq) const;

    // Visibility: D = L - splitLevel levels below the blocks. 0, and every node visible, for a
    // split level outside L - 14 .. L or below 0.
    int SetPvsLevel(int splitLevel);
    // The finest level's bits of the camera's leaf, laid out as the level's row; null: all visible.
    void SetPvs(const uint8_t* row);
    void UpdatePvsLevels(uint8_t* buffer);
    // Bytes of one row the level hands over; 0 without visibility levels.
    int64_t GetPvsRowBytes() const;
    // Whether node (level, x, z) of a block may be seen; nodes deeper than D always may.
    int IsPvsVisible(int block, int level, int x, int z) const;
    // The camera leaf's box grown by 0.01, or without limit for null.
    void SetBound(const tAABB* box);
    void SetBound(const tAABB& box) { SetBound(&box); }
    // The level of detail for the render front end's camera at the position.
    void Update(const tVect3* position);
    void Update(const tVect3& position) { Update(&position); }
    // Hands the camera's frustum in grid units to RenderBlocks when some block is drawn.
    void Flush();
    void SetFarBias(float bias) { m_fFarBias = bias; }

    // The level of detail: a full rebuild when the camera leaves its box or something forces
    // one, otherwise refinement for a new view direction only; then the cache is rebuilt.
    void UpdateLod(const tVect3& position, const tVect3& forward, float fovDegrees, float fogEnd);
    void ComputeLodDistances();
    // Refines the block's nodes for the frame's camera, the root's view-plane test first.
    void RefineBlock(int block);
    // The restricted mesh from the refinement's midpoints and marks: each midpoint mirrored on
    // the neighbour that shares it, each marked node's parent refined towards it with the two
    // midpoints that border it, until nothing changes.
    void CloseMarks();
    // Refines the parent towards its marked child ci: the child bit and the two midpoints that border it.
    void MarkParent(tTerrainNode& parent, int ci);
    void BuildCache();
    // The entry's index, 65535 for none.
    uint16_t BuildCacheNode(int block, int level, int x, int z);
    // 1 when the cache grew by up to 2048 entries.
    int ReallocNodes();
    // The mesh's wireframe over the entry's subtree; the entry's flags & 0x81E0.
    uint16_t DrawLodLines(int entry, int x0, int z0, int level, int x, int z, const tTerrainPlane* planes,
                          uint32_t planeMask);
    // Draws the wireframe of every drawn block when the draw flags ask for it (0x10).
    void DrawAllLodLines(const tTerrainPlane* planes);
    // The filter of the nodes the water pass draws.
    uint32_t WaterPassFilter() const;
    const tTerrainCacheNode* GetCache() const { return m_NodeCache.data(); }
    // The process-wide view-direction history.
    static int GetLodHistoryCount();
    static const tVect3& GetLodHistory(int index);
    static void ResetLodHistory();
    // The camera box in grid units: min x, min height, min z, max x, max height, max z.
    static const float* GetLodCamBox();

    // Flags every node reaching below (0x1000) or above (0x2000) the water height y.
    void MarkWaterLevel(float y);
    // The ground the level's water surface covers, in world units (x and z of the box);
    // null covers none. While m_bHideCoveredBed is set, nodes wholly below the water
    // inside it are not drawn: an opaque surface over them hides them.
    void SetCoveredBed(const tAABB* water);
    // Whether the grid square (grid units) lies wholly inside the covered ground.
    bool InCoveredBed(int x, int z, int size) const;
    // Marks the cells of the world box that segments inside it may hit; a box of more than
    // 128 cells is not prepared, and its segments take RayHit.
    void PrepareBoxQuery(const tAABB& box);
    // RayHit for a segment inside the prepared box: 1 with the hit point, unit normal and the
    // world as the hit object when it enters the ground from above.
    int RayHitInBox(const tVect3* start, const tVect3* end, tRayHit* hit);
    // Appends the full-resolution triangles whose planes pass through the inside of the
    // bound, ending quietly when the store is full.
    void CollDataInBound(const tAABB& bound, cCollDatas* store);
    // The triangles the last level-of-detail update drew inside the world box, clipped to it
    // when asked; a full list ends the collection. 1 also for an empty or full list.
    int GetPolysInBox(const tAABB& box, tPolyList* out, int clip) const;
    // The same, clipped to the first 32 of the planes.
    int GetPolysInBoxDir(const tAABB& box, const tPlane* planes, int planeCount, tPolyList* out, int clip) const;

    // The ground height at world (x, z): 1 and *outY, or 0 outside the grid or over an empty slot.
    int GetHeight(float* outY, float x, float z) const;
    int GetHeightAndNormal(float* outY, float x, float z, tVect3* outNormal) const;
    int GetNormal(tVect3* outNormal, float x, float z) const;
    // The stored height of a global vertex; -1 for a vertex no block stores.
    int GetVertexHeight(int gx, int gz) const;
    // Writes the vertex in every present block that stores it.
    void SetVertexHeight(int gx, int gz, int height);
    // 1 when the segment enters the ground from above, with the hit's point and normal.
    virtual int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit);
    // 1 when the segment stays clear of the ground, 0 when it crosses or touches it.
    virtual int Point2Point(const tVect3* p1, const tVect3* p2);
    // Clips p..q to 0 <= x <= w, 0 <= z <= h (x and z in the first and third component); 0 when nothing is left.
    static int ClipSegment2D(tVect3& p, tVect3& q, float w, float h);
    // A ray's or segment's walk over the grid's cells, internal to the queries.
    struct tSegmentWalk;

    // Set by the level.
    int32_t m_nWaterPass;        // 0 all nodes; 1 those below the water; 2 those above
    float m_fWaterLevel;         // in height steps
    uint32_t m_bLodFrozen;       // the second reflection switch: no update while set
    float m_fAnimTime;           // seconds, the level's clock
    uint32_t m_bLeafBounded;     // 1 while bounded by a level leaf
    uint32_t m_dwDrawFlags;      // the level's draw-mode word
    uint32_t m_bHideCoveredBed = 0; // the frame's main pass: the water hides its bed

    tVect3 m_vOrigin;
    tVect3 m_vCellSize;
    tVect3 m_vInvCellSize;
    int32_t m_nBlocksX;
    int32_t m_nBlocksZ;
    int32_t m_nBlockVerts;
    int32_t m_nLevels;
    int32_t m_nBlocks;
    std::vector<tTerrainBlock> m_Blocks;
    std::vector<uint16_t> m_BlockMap;   // record index per slot, row-major by z, or EMPTY_SLOT
    uint32_t m_bLodDirty;
    tTerrainDirMap* m_pDirMap;

    // The prepared box: cells x0 .. x1 - 1 by z0 .. z1 - 1. Cell i has the marks 2i (record
    // filled) and 2i + 1 (may be hit).
    int32_t m_nQueryX0;
    int32_t m_nQueryX1;
    int32_t m_nQueryZ0;
    int32_t m_nQueryZ1;
    uint32_t m_bQueryPrepared;  // at most 128 cells, and the marks hold
    uint32_t m_bQueryEmpty;     // no cell can be hit
    std::array<uint32_t, 8> m_aQueryCellMarks{};
    std::array<tTerrainQueryCell, 128> m_aQueryCells{};

    std::vector<uint32_t> m_HoleLists;
    std::vector<uint8_t> m_HoleBits;
    std::vector<uint16_t> m_Heights;
    std::array<int32_t, 256> m_aLodDist2{};
    int m_nScaleShift = 0;
    float m_fScaleFactor = 1.0f;
    std::array<int32_t, 256> m_aLodDist2Far{};
    std::array<float, 256> m_aErrorSq{};
    struct tIndexRange
    {
        uint32_t m_nFirst;
        uint32_t m_nTriangles;
    };
    std::vector<uint16_t> m_IndexPool;
    std::array<tIndexRange, 256> m_aIndexTable{};
    // Per border configuration, bit i when the fan holds the triangle from the centre over
    // border vertices i and i + 1 (the last to the first), as the index table lists them.
    std::array<uint8_t, 256> m_aFanLanes{};
    std::vector<tTerrainNode> m_Nodes;
    int32_t m_nNodesPerBlock;
    // Per block, bit v when its level v may hold level-of-detail flags: the closure passes over the rest.
    std::vector<uint16_t> m_LodLevels;
    // The ray and segment walk's height bounds over the whole grid: on level 0 one record a cell, on
    // level m one a group of 4^m x 4^m cells (2m <= L, so that groups keep within blocks). A record
    // holds the lowest and the highest corner height under it in height steps; a hole, an empty slot
    // or a group of nothing else holds bounds that no height lies within. Each level's rows are
    // framed by two such records on every side, which the walk may read.
    struct tRayBound
    {
        float m_fLo, m_fHi;
    };
    std::vector<tRayBound> m_RayBounds;
    int32_t m_nRayLevels = 0;
    std::array<int32_t, 4> m_aRayOffset{};   // a level's first record, its frame's corner
    std::array<int32_t, 4> m_aRayRow{};      // a level's records a row, the frame's included
    // A walk's view of a level: the record of the group its frame numbers (0, 0) and the steps to the
    // next along its major and minor axes; by direction (the x and z flips, then the z-major bit) and level.
    struct tRayFrame
    {
        int32_t m_nBase, m_nStepMajor, m_nStepMinor;
    };
    std::array<tRayFrame, 32> m_aRayFrames{};
    // The least minimum and the greatest maximum code of the blocks' roots: the ray and segment
    // walks keep to the part of a segment between them.
    int32_t m_nLowestCode = 0, m_nHighestCode = 255;
    // Every border vertex two present blocks share has the same height in both: the ground is
    // one surface over the present, whole blocks.
    bool m_bWholeSeams = false;
    // Every slot holds a block; the squares the hole entries cut out, in block units, when they are
    // at most HOLE_SQUARES (m_bFewHoles): a segment over the grid passing none of them is over ground.
    struct tHoleSquare
    {
        float m_fX, m_fZ, m_fSide;
    };
    static constexpr size_t HOLE_SQUARES = 8;
    bool m_bEverySlot = false, m_bFewHoles = false;
    std::vector<tHoleSquare> m_HoleSquares;
    std::array<int32_t, 16> m_aLevelOffset{};
    std::array<uint8_t*, 16> m_apPvsLevel{};
    std::vector<uint8_t> m_PvsBits;
    int32_t m_nPvsDepth;
    std::array<int64_t, 16> m_aPvsOffset{};
    std::array<int32_t, 16> m_aPvsShift{};
    float m_fFarBias;
    tVect3 m_vCamBoxMin;
    tVect3 m_vCamBoxMax;
    tAABB m_Bound;
    float m_fInvBlockCells;
    std::vector<tTerrainCacheNode> m_NodeCache;
    int32_t m_nCacheNodes;
    int32_t m_nCacheSize;
    uint32_t m_nDrawBlocks;
    std::vector<uint16_t> m_DrawBlocks;
    tAABB m_Box;
    // The covered ground in grid units: min x, min z, max x, max z; empty when max < min.
    float m_afCoveredBed[4] = { 0.0f, 0.0f, -1.0f, -1.0f };

protected:
    // The node-drawing walk over a cache entry with a renderer's sink (TerrainWalk.h).
    template <class Sink>
    uint16_t WalkNode(Sink& sink, int entry, int x0, int z0, int level, int x, int z, const tTerrainPlane* planes,
                      uint32_t planeMask, uint32_t filterMask);
    // For each planes' bit: 0 when the box lies outside the plane; clears the bits of the
    // planes it lies wholly inside when asked.
    static bool CullBox(const float* box, const tTerrainPlane* planes, uint32_t& planeMask, bool clearInside);

private:
    void CollectPolysInBox(const tAABB& box, tPolyList* out) const;
    // box: block-local cells x0, code c0, z0, x1, c1, z1.
    void GetPolysInNode(tPolyList* out, const int* box, int bx, int bz, int entry, int d, int nx, int nz) const;
    // The record of a slot, or null for an empty slot or one outside the grid.
    const tTerrainBlock* BlockAt(int column, int row) const;
    int HeightPlane(float* outY, float x, float z, tVect3* outNormal) const;
    int RayHitBlock(int column, int row, const tSegmentWalk& walk, tRayHit* hit) const;
    // The hit record of a crossing at point (grid units) with the unscaled normal, its unit
    // length to the last bit as the descent takes it when exact.
    void FinishRayHit(const tVect3& point, const tVect3& normal, bool exact, tRayHit* hit) const;
    tVect3 WorldPoint(const tVect3& grid) const
    {
        return tVect3(grid.x * m_vCellSize.x + m_vOrigin.x, grid.y * m_vCellSize.y + m_vOrigin.y,
                      grid.z * m_vCellSize.z + m_vOrigin.z);
    }
    // A cell of the prepared box against the world segment; fills its record on first use.
    int RayHitInCell(int x, int z, const tVect3& start, const tVect3& end, tRayHit* hit);
    int Point2PointBlock(int column, int row, const tSegmentWalk& walk) const;
    void NodeErrors(int block, int level, int x, int z, float* errors) const;
    // Each node of the block's finest level with the lowest and highest of its 3 x 3 stored heights.
    template <class F>
    void ForEachFinestNode(int block, F f)
    {
        const int L = m_nLevels, n = m_nBlockVerts;
        const uint16_t* heights = m_Blocks[size_t(block)].m_pHeights;
        const int side = 1 << (L - 1);
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x) {
                uint16_t lo = 65535, hi = 0;
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i) {
                        const uint16_t h = heights[(2 * z + j) * n + 2 * x + i];
                        lo = std::min(lo, h);
                        hi = std::max(hi, h);
                    }
                f(Node(block, L - 1, x, z), lo, hi);
            }
    }

public:
    // The same cell bounds as a tree of 4 x 4 children a node over a square of 4^D cells a side (the
    // grid padded with bounds nothing passes): a node holds its children's lowest and highest
    // heights, child i + 4 j at (i, j), level d's 16^d nodes after the levels above it. Empty when
    // the grid is too large for it; a long ray then walks the rows.
    struct tRayQuad
    {
        float m_afLo[16], m_afHi[16];
    };
    std::vector<tRayQuad> m_RayQuad;
    int32_t m_nRayQuadDepth = 0;

private:
    static float s_fMipMapKBias;
    static float s_fLodFactor;
    static int s_bLodRecompute;
    // The row last handed to SetPvs by any terrain.
    static const uint8_t* s_pLastPvsRow;
};

// Sets the level-of-detail quality 0 .. 4 (view distances 120, 180, 240, 360, 480).
void SetTerrainQuality(int level);

// The blended terrain's level-of-detail value, which its block level of detail is
// divided by; 1.0 at start, set by the game when a map is entered.
extern float g_fBlendTerrainLod;

// The shaders and the drawing of a terrain kind that batches its nodes' triangles.
#define DECLARE_TERRAIN_BATCHES()                                                                       \
    void LoadShaders() override;                                                                        \
    void FreeShaders() override;                                                                        \
    void RenderBlocks(const tTerrainPlane* planes) override;                                            \
    void FlushMesh();                                                                                   \
    uint16_t RenderNode(int entry, int x0, int z0, int level, int x, int z, const tTerrainPlane* planes, \
                        uint32_t planeMask, uint32_t filterMask);

// Chunk 40: a shader per block, named in its record; batches through the front end's DrawMesh.
class cColormapTerrain : public cTerrain
{
public:
    cColormapTerrain();
    ~cColormapTerrain() override;

    int GetType() const override { return KIND_COLORMAP; }
    int GetNumShaders() const override { return m_nBlocks; }
    int GetBlockShader(int block) const override
    {
        return block >= 0 && block < m_nBlocks ? m_Blocks[size_t(block)].m_nShader : -1;
    }
    void ReloadShaders() override { LoadShaders(); }
    // A block whose shader cannot be loaded takes "DefaultTerrainShader".
    DECLARE_TERRAIN_BATCHES()

    std::vector<tRenderVertexColor> m_pVerts;
    std::vector<uint16_t> m_pIndices;
    int32_t m_nIndexCount;
    int32_t m_nVertCount;
    int32_t m_nCurShader;
    float m_mWorld[16];
};

// Chunk 41: up to eight blended layers, caustics, a colour map and fog through the
// blended-terrain pipeline; the chunk carries an extra block of layer data.
class cBlendTerrain : public cTerrain
{
public:
    static constexpr int LAYER_RECORD_SIZE = 276;
    static constexpr int EXTRA_RECORD_SIZE = 132;
    static constexpr int MAX_LAYERS = 8;
    static constexpr int NAME_SIZE = 128;

    cBlendTerrain();
    ~cBlendTerrain() override;

    int GetType() const override { return KIND_BLEND; }
    // 0, with the reason, for a layer count outside 0..8, records past the chunk or an unterminated base name.
    int LoadExtra(cFile* file) override;
    void SaveExtra(std::string& body) const override;
    DECLARE_TERRAIN_BATCHES()
    // The shader name of the block at (row, column).
    std::string BlockShaderName(int row, int column) const;

    uint32_t m_dwExtra1;
    int32_t m_nLayers;
    std::vector<uint8_t> m_pLayers;            // m_nLayers records
    char m_szExtraName1[NAME_SIZE];
    char m_szShaderBase[NAME_SIZE];
    int32_t m_nCausticSlot;
    int32_t m_nColorMapSlot;
    int32_t m_nFirstCausticLayer;
    int32_t m_nCausticLayers;
    int32_t m_nPlatform;
    uint32_t m_dwExtra11;
    uint32_t m_dwExtra12;
    int32_t m_nExtraRecords;
    uint32_t m_dwExtra14;
    char m_szExtraName15[NAME_SIZE];
    uint32_t m_dwCausticFlags;
    uint32_t m_adwExtra17[3];
    std::vector<uint8_t> m_pExtraRecords;      // m_nExtraRecords records

    float* m_pLockedVerts;
    uint16_t* m_pLockedIndices;
    int32_t m_nIndexCount;
    int32_t m_nVertCount;
    uint32_t m_nCurLayerMask;
    int32_t m_nCurShader;
    int32_t m_nCurBlock;
    float m_mWorld[16];

    // Where a layer's mask is not 0, read from its file when the shaders load: a summed-area
    // table of such texels, (side + 1)^2 corners. A side of 0 (no plain square TGA of the
    // texture's own size) leaves the layer's passes over the whole batch.
    struct tLayerCover
    {
        int32_t m_nSide = 0;
        std::vector<uint16_t> m_Sums;
    };
    std::vector<tLayerCover> m_LayerCovers;   // block * MAX_LAYERS + layer
    // The added passes of a layer with a cover draw only the nodes whose pixels may sample a
    // texel of the mask that is not 0, at any mip level those pixels may reach.
    uint32_t m_bLayerCells = 1;
    // The batch's layers drawn over triangles of their own, and those triangles' indices.
    uint32_t m_nCurLayerLists = 0;
    std::array<std::vector<uint16_t>, MAX_LAYERS> m_LayerIndices;
    // The frame's eye (world) and the pixels a unit of view angle spans (0: no bound, all drawn).
    tVect3 m_vLayerEye;
    float m_fLayerFocal = 0.0f;

    // The layers of the current block whose masks the node's triangles may sample not at 0:
    // vertices in grid units, the triangles' local indices; every listed layer when unbounded.
    uint32_t NodeLayers(const float* px, const float* py, const float* pz, const uint16_t* list, int indices) const;

private:
    void Lock();
    void Unlock();
    void LoadLayerCovers();
};

// The console variable "drawCaustics": 1 at start, switched by the game.
extern int32_t g_nDrawCaustics;
