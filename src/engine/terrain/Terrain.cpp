/*
 * Reads a terrain of square height blocks from a file, writes it back in the same layout, and
 * derives the run-time tables that drawing and lighting need. Load checks the counts against the
 * bytes left before it allocates, then points the blocks into shared height and hole arrays;
 * AfterLoad depends on those pointers and sizes, so it must follow a successful Load. The
 * direction map is loaded separately but is sampled relative to the terrain's origin. The detail
 * factor is shared by all terrains, and a change to it or to the scale raises a common recompute
 * flag. The triangle lists depend on no loaded data and are built once in the constructor.
 */
#include "engine/terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/TerrainChunkIn.h"

float cTerrain::s_fMipMapKBias = 0.0f;
float cTerrain::s_fLodFactor = 1.0f / 240.0f;
int cTerrain::s_bLodRecompute = 1;
const uint8_t* cTerrain::s_pLastPvsRow = nullptr;
float g_fBlendTerrainLod = 1.0f;

namespace {

// Bytes go out lowest first whatever the host's order, to match the little-endian reads in Load.
void Put16(std::string& out, uint32_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutF32(std::string& out, float f)
{
    uint32_t u;
    // Copying the bits keeps the float exact, so a saved value reads back unchanged.
    memcpy(&u, &f, 4);
    Put32(out, u);
}

tVect3 Reciprocals(const tVect3& v)
{
    // No component may be 0; for a loaded cell size PlacementHolds has made sure of that.
    return tVect3(1.0f / v.x, 1.0f / v.y, 1.0f / v.z);
}

// The false it returns becomes 0 in the loaders, so they can log and fail in one statement.
bool Refuse(const char* what)
{
    Printf(CH_SYSTEM, "terrain: %s\n", what);
    return false;
}

// Positions are divided by the cells into grid indices: every cell a size within the
// range, the origin finite. One line names the file, the field and its value.
bool PlacementHolds(const cFile* file, const tVect3& origin, const tVect3& cell)
{
    const char* name = file->GetName();
    const char* sep = *name ? ": " : "";
    static constexpr char kAxis[3] = { 'x', 'y', 'z' };
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(origin[k])) {
            Printf(CH_SYSTEM, "terrain: %s%sthe origin's %c of %g is refused (a finite position)\n", name, sep, kAxis[k],
                   double(origin[k]));
            return false;
        }
        // The test is written as a negation so that a NaN, which fails both comparisons, is
        // refused too.
        if (!(cell[k] >= cTerrain::MIN_CELL_SIZE && cell[k] <= cTerrain::MAX_CELL_SIZE)) {
            Printf(CH_SYSTEM, "terrain: %s%sthe cell size %c of %g is refused (%g to %g)\n", name, sep, kAxis[k],
                   double(cell[k]), double(cTerrain::MIN_CELL_SIZE), double(cTerrain::MAX_CELL_SIZE));
            return false;
        }
    }
    return true;
}

// A border configuration is invalid when an edge holds exactly one of its three vertices.
bool ValidConfig(int cfg)
{
    // The eight bits run round the border of a node, corners even and midpoints odd. 0x55, all
    // four corners, puts two vertices on every edge and is valid; 0x01 leaves corner 0 alone on
    // two edges and is not. An edge with no vertices at all is allowed.
    static constexpr int kEdges[4][3] = { { 0, 1, 2 }, { 2, 3, 4 }, { 4, 5, 6 }, { 6, 7, 0 } };
    for (const auto& edge : kEdges) {
        int present = 0;
        for (int j : edge)
            present += (cfg >> j) & 1;
        if (present == 1)
            return false;
    }
    return true;
}

// A corner may skip an absent midpoint; a midpoint leads only to the next corner.
bool MayFollow(int a, int b)
{
    // Corner 2 may lead to 3 or straight to 4, midpoint 3 only to 4. The remainder closes the
    // ring, so 6 and 7 may both lead to 0.
    return b == (a + 1) % 8 || (a % 2 == 0 && b == (a + 2) % 8);
}

} // namespace

cTerrain::cTerrain()
    : m_nWaterPass(0), m_fWaterLevel(0.0f), m_bLodFrozen(0), m_fAnimTime(0.0f), m_bLeafBounded(0), m_dwDrawFlags(0),
      m_vOrigin(0.0f, 0.0f, 0.0f), m_vCellSize(0.0f, 0.0f, 0.0f), m_vInvCellSize(0.0f, 0.0f, 0.0f), m_nBlocksX(0),
      m_nBlocksZ(0), m_nBlockVerts(0), m_nLevels(0), m_nBlocks(0), m_bLodDirty(1), m_pDirMap(nullptr),
      m_nQueryX0(0), m_nQueryX1(0), m_nQueryZ0(0), m_nQueryZ1(0), m_bQueryPrepared(0), m_bQueryEmpty(0),
      m_nNodesPerBlock(0), m_nPvsDepth(-1), m_fFarBias(0.0f),
      m_vCamBoxMin(0.0f, 0.0f, 0.0f), m_vCamBoxMax(0.0f, 0.0f, 0.0f), m_Bound(), m_fInvBlockCells(0.0f),
      m_NodeCache(CACHE_SIZE), m_nCacheNodes(0), m_nCacheSize(CACHE_SIZE), m_nDrawBlocks(0), m_Box()
{
    ResetLodHistory();
    MakeIndexTable();
}

cTerrain::~cTerrain()
{
    // The terrain owns its direction map.
    delete m_pDirMap;
}

void cTerrain::SetLodFactor(float factor)
{
    // The factor is static, so the flag makes the new value count for terrains already loaded.
    s_fLodFactor = factor;
    s_bLodRecompute = 1;
}

void SetTerrainQuality(int level)
{
    static constexpr float kDistances[5] = { 120.0f, 180.0f, 240.0f, 360.0f, 480.0f };
    // The level is clamped before it indexes the table, and it is stored even when the factor
    // below stays as it is. Going from 240 to 360 changes the factor by about 0.0014, which is
    // enough to pass the threshold.
    g_nTerrainQuality = level < 0 ? 0 : level > 4 ? 4 : level;
    const float f = 1.0f / kDistances[g_nTerrainQuality];
    // 1/360 and 1/480 lie closer than the threshold: switching between them changes nothing.
    if (std::fabs(f - cTerrain::GetLodFactor()) > 0.001f)
        cTerrain::SetLodFactor(f);
}

int cTerrain::Load(cFile* file, int flag, int unused)
{
    guard(cTerrain::Load);
    if (!file)
        return 0;
    cTerrainChunkIn in(file);
    int32_t blocksX = 0, blocksZ = 0, verts = 0, levels = 0, blocks = 0;
    tVect3 origin, cell;
    // The reads stop at the first that fails. Their order is the file's layout and must match
    // Save.
    if (!(in.I32(blocksX) && in.I32(blocksZ) && in.I32(verts) && in.I32(levels) && in.F32(origin.x)
          && in.F32(origin.y) && in.F32(origin.z) && in.F32(cell.x) && in.F32(cell.y) && in.F32(cell.z)
          && in.I32(blocks)))
        return Refuse("the block's header is cut short");
    // Four levels need 17 vertices a side. The range of levels is tested first, so the shift is
    // never done with a count it cannot take.
    if (levels < 1 || levels > MAX_LEVELS || verts != (1 << levels) + 1) {
        Printf(CH_SYSTEM, "terrain: %d levels with %d vertices a side (2^L + 1, 1 <= L <= 15)\n", levels, verts);
        return 0;
    }
    if (blocksX < 0 || blocksZ < 0 || blocks < 0) {
        Printf(CH_SYSTEM, "terrain: %d x %d slots of %d blocks\n", blocksX, blocksZ, blocks);
        return 0;
    }
    if (!PlacementHolds(file, origin, cell))
        return 0;
    // The products are taken in 64 bits, since two large 32-bit counts would overflow. Each part
    // is then tested by itself before the sum of all three is compared with the bytes left.
    const int64_t slots = int64_t(blocksX) * int64_t(blocksZ);
    const int64_t blockHeights = int64_t(verts) * int64_t(verts);
    // Records, map and heights must all be there before anything is allocated.
    if (!in.Fits(blocks, tTerrainBlock::FILE_SIZE) || !in.Fits(slots, 2)
        || !in.Fits(blocks, 2 * blockHeights)
        || int64_t(blocks) * tTerrainBlock::FILE_SIZE + slots * 2 + int64_t(blocks) * 2 * blockHeights > in.Left()) {
        Printf(CH_SYSTEM, "terrain: %d blocks of %d x %d heights on %d x %d slots exceed the %lld bytes left\n", blocks,
               verts, verts, blocksX, blocksZ, static_cast<long long>(in.Left()));
        return 0;
    }
    // Up to here the header lived in locals, so a refusal above leaves the terrain as it was.
    m_nBlocksX = blocksX;
    m_nBlocksZ = blocksZ;
    m_nBlockVerts = verts;
    m_nLevels = levels;
    m_vOrigin = origin;
    m_vCellSize = cell;
    m_nBlocks = blocks;

    m_Blocks.assign(size_t(blocks), tTerrainBlock{});
    int64_t holes = 0;
    for (int32_t i = 0; i < blocks; ++i) {
        unsigned char raw[tTerrainBlock::FILE_SIZE];
        if (!in.Bytes(raw, sizeof raw))
            return Refuse("a block record is cut short");
        tTerrainBlock& b = m_Blocks[size_t(i)];
        // Only the slot, hole count, shader name and layers are taken from the record. The bytes
        // between them belong to run-time fields, which get their starting values here instead.
        b.m_nX = int32_t(GetLe32(raw));
        b.m_nZ = int32_t(GetLe32(raw + 4));
        b.m_wHoles = GetLe16(raw + 20);
        b.m_wRoot = 0;
        b.m_nShader = -1;
        memcpy(b.m_szShader, raw + 28, sizeof b.m_szShader);
        b.m_dwLayers = GetLe32(raw + 68);
        if (b.m_nX < 0 || b.m_nX >= blocksX || b.m_nZ < 0 || b.m_nZ >= blocksZ) {
            Printf(CH_SYSTEM, "terrain: block %d at slot (%d, %d) lies outside the %d x %d grid\n", i, b.m_nX, b.m_nZ,
                   blocksX, blocksZ);
            return 0;
        }
        // The hole lists come last in the file with no count of their own; this sum over the
        // records gives their length.
        holes += b.m_wHoles;
    }
    m_BlockMap.assign(size_t(slots), EMPTY_SLOT);
    if (!in.U16s(m_BlockMap.data(), slots))
        return Refuse("the block map is cut short");
    // An entry is either empty or the index of a block, so later lookups can use it on m_Blocks
    // without another check.
    for (int64_t s = 0; s < slots; ++s)
        if (m_BlockMap[size_t(s)] != EMPTY_SLOT && m_BlockMap[size_t(s)] >= blocks) {
            Printf(CH_SYSTEM, "terrain: block map entry %u at slot %lld names no block of %d\n",
                   unsigned(m_BlockMap[size_t(s)]), static_cast<long long>(s), blocks);
            return 0;
        }
    m_Heights.assign(size_t(int64_t(blocks) * blockHeights), 0);
    if (!in.U16s(m_Heights.data(), int64_t(m_Heights.size())))
        return Refuse("the heights are cut short");
    // This could not be part of the earlier size test, because the number of holes is known only
    // after the records are read.
    if (!in.Fits(holes, 4)) {
        Printf(CH_SYSTEM, "terrain: %lld hole entries exceed the %lld bytes left\n", static_cast<long long>(holes),
               static_cast<long long>(in.Left()));
        return 0;
    }
    m_HoleLists.assign(size_t(holes), 0);
    if (!in.U32s(m_HoleLists.data(), holes))
        return Refuse("the hole lists are cut short");
    for (int64_t h = 0; h < holes; ++h) {
        const uint32_t entry = m_HoleLists[size_t(h)];
        // An entry packs the level in 4 bits and x and z in 14 bits each. 0x2000C001 is node (3,
        // 1) on level 2, which has 4 nodes a side; the same x on level 1 would be refused.
        const int level = int(entry >> 28), x = int((entry >> 14) & 0x3FFF), z = int(entry & 0x3FFF);
        if (level > levels || x >= (1 << level) || z >= (1 << level)) {
            Printf(CH_SYSTEM, "terrain: hole entry %08x names node (%d, %d) on level %d of %d\n", entry, x, z, level,
                   levels);
            return 0;
        }
    }
    // The pointers are set only now that both arrays have their final size, since growing a vector
    // could move its storage. Hole lists lie back to back in block order: counts of 2, 0 and 3
    // start at 0, nowhere and 2.
    size_t holeAt = 0;
    for (int32_t i = 0; i < blocks; ++i) {
        tTerrainBlock& b = m_Blocks[size_t(i)];
        b.m_pHeights = m_Heights.data() + size_t(i) * size_t(blockHeights);
        b.m_pHoleBits = nullptr;
        b.m_pHoleList = nullptr;
        if (b.m_wHoles) {
            b.m_pHoleList = m_HoleLists.data() + holeAt;
            holeAt += b.m_wHoles;
        }
    }
    // Heights are even: bit 0 is not part of the height.
    for (uint16_t& h : m_Heights)
        h &= 0xFFFE;
    if (!LoadExtra(file))
        return Refuse("the kind's extra data does not hold");
    m_vInvCellSize = Reciprocals(m_vCellSize);
    // The box spans cells, not vertices: four blocks of 17 vertices are 64 cells wide. Its top is
    // the largest 16-bit height, not the highest one present.
    m_Box.min = m_vOrigin;
    m_Box.max = tVect3(m_vOrigin.x + float(m_nBlocksX) * float(verts - 1) * m_vCellSize.x,
                       m_vOrigin.y + 65535.0f * m_vCellSize.y,
                       m_vOrigin.z + float(m_nBlocksZ) * float(verts - 1) * m_vCellSize.z);
    return 1;
    unguard;
}

void cTerrain::Save(std::string& body) const
{
    // The fields must keep the order in which Load reads them. Heights are written with bit 0
    // clear, as Load left them.
    Put32(body, uint32_t(m_nBlocksX));
    Put32(body, uint32_t(m_nBlocksZ));
    Put32(body, uint32_t(m_nBlockVerts));
    Put32(body, uint32_t(m_nLevels));
    for (const tVect3* v : { &m_vOrigin, &m_vCellSize }) {
        PutF32(body, v->x);
        PutF32(body, v->y);
        PutF32(body, v->z);
    }
    Put32(body, uint32_t(m_nBlocks));
    // The run-time slots are saved as a fresh load leaves them: no pointers, root 0, shader -1.
    for (const tTerrainBlock& b : m_Blocks) {
        Put32(body, uint32_t(b.m_nX));
        Put32(body, uint32_t(b.m_nZ));
        Put32(body, 0);
        Put32(body, 0);
        Put32(body, 0);
        Put16(body, b.m_wHoles);
        Put16(body, 0);
        Put32(body, 0xFFFFFFFFu);
        body.append(b.m_szShader, sizeof b.m_szShader);
        Put32(body, b.m_dwLayers);
    }
    for (uint16_t entry : m_BlockMap)
        Put16(body, entry);
    for (uint16_t h : m_Heights)
        Put16(body, h);
    // The lists follow in block order, because Load hands them out by running through the blocks'
    // counts.
    for (const tTerrainBlock& b : m_Blocks)
        for (int i = 0; i < b.m_wHoles; ++i)
            Put32(body, b.m_pHoleList[i]);
    SaveExtra(body);
}

int cTerrain::LoadDirMap(cFile* file)
{
    guard(cTerrain::LoadDirMap);
    // The old map goes first, so after a failed load there is none and GetDirMapFactor answers 1.
    delete m_pDirMap;
    m_pDirMap = nullptr;
    if (!file)
        return 0;
    cTerrainChunkIn in(file);
    // The map stays local until every check has passed, so each failing path below has to delete
    // it.
    auto* map = new tTerrainDirMap;
    // These two words are read to keep the position right and then dropped; SaveDirMap writes
    // zeros in their place.
    uint32_t slots[2];
    if (!(in.F32(map->m_fCellX) && in.F32(map->m_fCellZ) && in.I32(map->m_nTilesX) && in.I32(map->m_nTilesZ)
          && in.I32(map->m_nRecords) && in.U32(slots[0]) && in.U32(slots[1]))) {
        delete map;
        return Refuse("the dir map's header is cut short");
    }
    // Positions are divided by the cells into tile indices.
    if (!(map->m_fCellX > 0.0f) || !(map->m_fCellZ > 0.0f) || !std::isfinite(map->m_fCellX)
        || !std::isfinite(map->m_fCellZ)) {
        delete map;
        return Refuse("the dir map's cells are not finite sizes above 0");
    }
    const int64_t tiles = int64_t(map->m_nTilesX) * int64_t(map->m_nTilesZ);
    if (map->m_nTilesX < 0 || map->m_nTilesZ < 0 || map->m_nRecords < 0 || !in.Fits(map->m_nTilesX, 2)
        || !in.Fits(tiles, 2) || !in.Fits(map->m_nRecords, tTerrainDirMap::RECORD_SIZE)
        || tiles * 2 + int64_t(map->m_nRecords) * tTerrainDirMap::RECORD_SIZE > in.Left()) {
        Printf(CH_SYSTEM, "terrain: a dir map of %d x %d tiles and %d records exceeds the %lld bytes left\n",
               map->m_nTilesX, map->m_nTilesZ, map->m_nRecords, static_cast<long long>(in.Left()));
        delete map;
        return 0;
    }
    map->m_Tiles.assign(size_t(tiles), 0);
    // A record is 16 words, one for each row of a tile, with 2 bits for each of the row's 16
    // cells.
    map->m_Records.assign(size_t(map->m_nRecords) * 16, 0);
    if (!in.U16s(map->m_Tiles.data(), tiles) || !in.U32s(map->m_Records.data(), int64_t(map->m_Records.size()))) {
        delete map;
        return Refuse("the dir map is cut short");
    }
    for (int64_t t = 0; t < tiles; ++t) {
        const uint16_t entry = map->m_Tiles[size_t(t)];
        // An entry up to MAX_RECORD is a record index and must exist, because the sampling indexes
        // m_Records with it unchecked.
        if (entry <= tTerrainDirMap::MAX_RECORD && entry >= map->m_nRecords) {
            Printf(CH_SYSTEM, "terrain: dir map tile %lld names record %u of %d\n", static_cast<long long>(t),
                   unsigned(entry), map->m_nRecords);
            delete map;
            return 0;
        }
        // A uniform tile keeps its value in the top two bits alone; other bits set there are
        // a record index past any the map can hold.
        if (entry > tTerrainDirMap::MAX_RECORD && (entry & tTerrainDirMap::MAX_RECORD) != 0) {
            const char* name = file->GetName();
            Printf(CH_SYSTEM, "terrain: %s%sdir map tile %lld of 0x%04x is refused: no record of %d, no uniform tile\n",
                   name, *name ? ": " : "", static_cast<long long>(t), unsigned(entry), map->m_nRecords);
            delete map;
            return 0;
        }
    }
    m_pDirMap = map;
    return 1;
    unguard;
}

void cTerrain::SaveDirMap(std::string& body) const
{
    // Without a map nothing is written, not even an empty header.
    if (!m_pDirMap)
        return;
    PutF32(body, m_pDirMap->m_fCellX);
    PutF32(body, m_pDirMap->m_fCellZ);
    Put32(body, uint32_t(m_pDirMap->m_nTilesX));
    Put32(body, uint32_t(m_pDirMap->m_nTilesZ));
    Put32(body, uint32_t(m_pDirMap->m_nRecords));
    Put32(body, 0);
    Put32(body, 0);
    for (uint16_t entry : m_pDirMap->m_Tiles)
        Put16(body, entry);
    for (uint32_t row : m_pDirMap->m_Records)
        Put32(body, row);
}

void cTerrain::AfterLoad(int loadShaders)
{
    guard(cTerrain::AfterLoad);
    // Halving stops within the float exponent's range, also for an infinite cell.
    float w = m_vCellSize.x;
    int k = 0;
    // A cell of 40 is halved to 20 and then 10, which gives a shift of 2 and a scale factor of 4.
    while (w > 13.0f && k < 128) {
        w *= 0.5f;
        ++k;
    }
    m_nScaleShift = k;
    m_fScaleFactor = std::ldexp(1.0f, k);
    SetBound(nullptr);
    // Whole bytes per block, also for a block of four cells.
    const size_t cells = size_t(1) << (2 * m_nLevels);
    // A block has 4 to the power of its levels cells, one bit each: 256 cells take 32 bytes, and 4
    // cells round up to 1.
    const size_t holeBytes = (cells + 7) / 8;
    size_t holed = 0;
    for (const tTerrainBlock& b : m_Blocks)
        holed += b.m_pHoleList ? 1 : 0;
    // The holed blocks are counted first so that the buffer is complete before pointers into it
    // are handed out. Blocks without holes keep a null pointer and take no room.
    m_HoleBits.assign(holed * holeBytes, 0);
    size_t at = 0;
    for (tTerrainBlock& b : m_Blocks)
        if (b.m_pHoleList) {
            b.m_pHoleBits = m_HoleBits.data() + at;
            at += holeBytes;
        }
    m_DrawBlocks.assign(size_t(m_nBlocks), 0);
    m_nDrawBlocks = 0;
    AllocBlockMaps();
    MakeBlockMaps();
    if (loadShaders)
        LoadShaders();
    // The test avoids a division by 0 for a terrain with fewer than two vertices a side.
    m_fInvBlockCells = m_nBlockVerts > 1 ? 1.0f / float(m_nBlockVerts - 1) : 0.0f;
    unguard;
}

// Scales placement, box and direction map together, so a scaled position still finds the same
// tile. The factor must not be 0, since the inverse cell size is computed again from the result.
void cTerrain::Scale(float factor)
{
    for (tVect3* v : { &m_vCellSize, &m_vOrigin, &m_Box.min, &m_Box.max }) {
        v->x *= factor;
        v->y *= factor;
        v->z *= factor;
    }
    if (m_pDirMap) {
        m_pDirMap->m_fCellX *= factor;
        m_pDirMap->m_fCellZ *= factor;
    }
    m_vInvCellSize = Reciprocals(m_vCellSize);
    // The errors are squared lengths, so they grow with the square: a factor of 2 multiplies them
    // by 4.
    for (float& e : m_aErrorSq)
        e *= factor * factor;
    s_bLodRecompute = 1;
}

float cTerrain::GetDirMapFactor(float x, float z) const
{
    const tTerrainDirMap* map = m_pDirMap;
    if (!map)
        return 1.0f;
    const float fx = (x - m_vOrigin.x) / map->m_fCellX;
    const float fz = (z - m_vOrigin.z) / map->m_fCellZ;
    // A tile is 16 cells a side.
    const int64_t cellsX = int64_t(map->m_nTilesX) * 16, cellsZ = int64_t(map->m_nTilesZ) * 16;
    // Compared before truncating, so that no far or undefined value is converted.
    if (!(fx > -1.0f && fx < float(cellsX) && fz > -1.0f && fz < float(cellsZ)))
        return 1.0f;
    const int64_t ix = int64_t(fx), iz = int64_t(fz);
    // For very large maps the cell count may round up when turned into a float, so the limit is
    // tested again on the integers.
    if (ix >= cellsX || iz >= cellsZ)
        return 1.0f;
    // The last cell has no neighbour beyond it and uses itself instead.
    const int64_t ix1 = std::min(ix + 1, cellsX - 1), iz1 = std::min(iz + 1, cellsZ - 1);
    auto value = [&](int64_t cx, int64_t cz) -> float {
        // The upper bits of a cell index pick the tile and the low four the cell in it: cell 37 is
        // cell 5 of tile 2, stored in bits 10 and 11 of its row. A uniform tile gives the same
        // value for all its cells.
        const uint16_t entry = map->m_Tiles[size_t((cz >> 4) * map->m_nTilesX + (cx >> 4))];
        if (entry > tTerrainDirMap::MAX_RECORD)
            return float(entry >> 14);
        return float((map->m_Records[size_t(entry) * 16 + size_t(cz & 15)] >> (2 * (cx & 15))) & 3);
    };
    const float s00 = value(ix, iz), s10 = value(ix1, iz), s01 = value(ix, iz1), s11 = value(ix1, iz1);
    // Between -1 and 0 the fraction would reach outside the cell: clamped to it.
    const float tx = std::clamp(fx - float(ix), 0.0f, 1.0f), tz = std::clamp(fz - float(iz), 0.0f, 1.0f);
    const float a = s00 + (s10 - s00) * tx, b = s01 + (s11 - s01) * tx;
    // The samples run from 0 to 3, so the factor reaches 0.999 at most inside the map. Halfway
    // between a 0 and a 3 it is about 0.5.
    return (a + (b - a) * tz) * 0.333f;
}

// Builds a triangle fan for each of the 256 sets of border vertices. Index 0 is the centre, and
// the vertices present are numbered from 1 in ring order, so 0x55 uses 1 to 4 and makes four
// triangles, the first being 0, 2, 1.
void cTerrain::MakeIndexTable()
{
    m_IndexPool.clear();
    for (int cfg = 0; cfg < 256; ++cfg) {
        tIndexRange& range = m_aIndexTable[size_t(cfg)];
        range.m_nFirst = uint32_t(m_IndexPool.size());
        // Invalid sets keep a range of no triangles, so a lookup needs no special case.
        range.m_nTriangles = 0;
        m_aFanLanes[size_t(cfg)] = 0;
        if (!ValidConfig(cfg))
            continue;
        int list[8], m = 0;
        for (int j = 0; j < 8; ++j)
            if (cfg & (1 << j))
                list[m++] = j;
        for (int i = 0; i < m; ++i) {
            const int next = (i + 1) % m;
            // Where the ring has a gap the fan skips a triangle. 0x8F holds 0, 1, 2, 3 and 7; the
            // step from 3 to 7 is left out, which leaves four triangles and the lane bits 0x17.
            if (!MayFollow(list[i], list[next]))
                continue;
            m_IndexPool.push_back(0);
            m_IndexPool.push_back(uint16_t(next + 1));
            m_IndexPool.push_back(uint16_t(i + 1));
            ++range.m_nTriangles;
            m_aFanLanes[size_t(cfg)] = uint8_t(m_aFanLanes[size_t(cfg)] | (1u << i));
        }
    }
    // A renderer may copy a whole node's room of indices from any list.
    m_IndexPool.resize(m_IndexPool.size() + NODE_INDICES, 0);
}
