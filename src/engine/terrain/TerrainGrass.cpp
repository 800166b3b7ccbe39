/*
 * Keeps a square grid of grass blades around the camera, split into eight by eight blocks that
 * each have their own arrays and particle tank. World cells wrap onto stored cells by modulo, so a
 * moving camera regenerates only what entered the grid while the rest stays in place. Init must
 * have read the mask, sized the blocks and found a shader before Draw shows anything. Draw then
 * moves the grid through Update, culls groups of four blocks and then single blocks, sways the
 * near ones, and uploads and draws the visible ones in sorted order. The dirty and moved flags of
 * a block carry the work still owed from one step to the next.
 */
#include "engine/terrain/TerrainGrass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/RLEMatrixData.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/render/front/RenderParticleTank.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/Terrain.h"
#include "platform/system/CrtRand.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Offsets of a blade within its cell, picked by five random bits; they all lie between 0 and 1, so
// a blade stays in its own cell.
constexpr float kJitter[32] = { 0.983f, 0.873f, 0.231f, 0.769f, 0.023f, 0.349f, 0.298f, 0.923f,
                                0.337f, 0.261f, 0.898f, 0.907f, 0.3f,   0.908f, 0.3f,   0.98f,
                                0.982f, 0.875f, 0.3f,   0.987f, 0.982f, 0.98f,  0.123f, 0.231f,
                                0.743f, 0.123f, 0.745f, 0.435f, 0.129f, 0.435f, 0.129f, 0.857f };
// The four images of the 2 x 2 grass texture.
constexpr float kImageRect[4][4] = { { 0.0f, 0.0f, 0.5f, 0.5f },
                                     { 0.5f, 0.0f, 1.0f, 0.5f },
                                     { 0.0f, 0.5f, 0.5f, 1.0f },
                                     { 0.5f, 0.5f, 1.0f, 1.0f } };
// Starting bound of an empty box, turned round for the upper side, so that the first position
// replaces both.
constexpr float kEmptyBound = 9999999.0f;

float ReadF32(const uint8_t* at)
{
    // Copied rather than cast, because the fields of a byte block need not be aligned for a float.
    float v;
    memcpy(&v, at, 4);
    return v;
}

int32_t ReadI32(const uint8_t* at)
{
    int32_t v;
    memcpy(&v, at, 4);
    return v;
}

template <class T>
void Put(std::string& body, T value)
{
    // Appends the value's bytes as they lie in memory, which is how ReadF32 and ReadI32 take them
    // back.
    body.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Below 0 or past the last cell clamps to the border; compared before truncating, so
// that no far value is converted.
int ClampCell(float at, int count)
{
    // With 8 cells, 7.9 gives 7, 8.0 gives 7 and -3 gives 0; a NaN fails both comparisons and
    // gives 0.
    return at >= float(count) ? count - 1 : at > 0.0f ? int(at) : 0;
}

// A cell index that leaves an int room for the grid around it, or false.
bool CellOf(float at, int* cell)
{
    // Written as a negated range so that a NaN is refused too. Within 2^30 on either side, the
    // difference of two cells also fits an int.
    if (!(at > -1073741824.0f && at < 1073741824.0f))
        return false;
    *cell = int(at);
    return true;
}

// Takes three consecutive floats, so a corner of another box can be passed by the address of its
// x.
void Widen(tAABB& box, const float* p)
{
    for (int k = 0; k < 3; ++k) {
        box.min[k] = std::min(box.min[k], p[k]);
        box.max[k] = std::max(box.max[k], p[k]);
    }
}

// The box's corner lying most (or least) along the normal.
tVect3 Corner(const tAABB& box, const tVect3& n, bool most)
{
    tVect3 c;
    // For the normal (1, -1, 0) the corner lying most along it is max x, min y, max z.
    for (int k = 0; k < 3; ++k)
        c[k] = (n[k] >= 0.0f) == most ? box.max[k] : box.min[k];
    return c;
}

// -1 outside a plane, 1 inside all, 0 across.
int Classify(const tAABB& box, const cRenderCamera& camera)
{
    // The planes face outward. If even the corner lying least along a normal is not behind the
    // plane, the whole box is outside, touching included.
    int inside = 1;
    for (const tRenderPlane& plane : camera.m_aFrustum) {
        if (VecDot(plane.m_vNormal, Corner(box, plane.m_vNormal, false)) - plane.m_fDist >= 0.0f)
            return -1;
        // A box across this plane may still be wholly outside a later one, so the loop goes on.
        if (VecDot(plane.m_vNormal, Corner(box, plane.m_vNormal, true)) - plane.m_fDist > 0.0f)
            inside = 0;
    }
    return inside;
}

} // namespace

cTerrainGrass* CreateTerrainGrass()
{
    return new cTerrainGrass;
}

void DeleteTerrainGrass(cTerrainGrass*& grass)
{
    // Deleting null does nothing, and the caller's pointer is cleared so that it can't be used
    // again.
    delete grass;
    grass = nullptr;
}

cTerrainGrass::cTerrainGrass() : m_pMask(new cRLEMatrixData)
{
    // -1 marks a block without a tank; the destructor relies on it.
    for (int32_t& tank : m_anTank)
        tank = -1;
    // One full sine turn over 256 entries, swinging between -0.125 and 0.375, so a lookup can wrap
    // with & 255.
    for (int k = 0; k < 256; ++k)
        m_afSway[k] = 0.125f + 0.25f * std::sin(6.2831853f * float(k) / 256.0f);
    // Each of the 16 groups covers two by two neighbouring blocks: group 5 holds blocks 18, 19, 26
    // and 27.
    for (int gz = 0; gz < 4; ++gz)
        for (int gx = 0; gx < 4; ++gx)
            for (int r = 0; r < 2; ++r)
                for (int q = 0; q < 2; ++q)
                    m_aanGroupBlocks[gz * 4 + gx][r * 2 + q] = (2 * gz + r) * 8 + (2 * gx + q);
}

cTerrainGrass::~cTerrainGrass()
{
    // The managers are checked because they may already be gone when the grass is deleted.
    if (m_nShader != -1 && g_pShaderManager)
        g_pShaderManager->DeleteShader(m_nShader);
    for (int32_t tank : m_anTank)
        if (tank != -1 && g_pRender)
            g_pRender->DeleteParticleTank(tank);
    delete m_pMask;
}

// Works out mask cells per world unit. SetMap and Init both call it, since the terrain and the
// mask may arrive in either order. A mask 512 wide over 512 cells of file size 100 gives 512 /
// 51200 * 100 = 1.
void cTerrainGrass::UpdateMaskScale()
{
    if (!m_pTerrain)
        return;
    const float cellsX = float(m_pTerrain->m_nBlocksX << m_pTerrain->m_nLevels);
    const float cellsZ = float(m_pTerrain->m_nBlocksZ << m_pTerrain->m_nLevels);
    // The terrain still has the size of the level file, 100 times the world's.
    m_fMaskScaleX = float(m_nMaskWidth) / (cellsX * m_pTerrain->m_vCellSize.x) * 100.0f;
    m_fMaskScaleZ = float(m_nMaskHeight) / (cellsZ * m_pTerrain->m_vCellSize.z) * 100.0f;
}

void cTerrainGrass::SetMap(cTerrain* terrain)
{
    m_pTerrain = terrain;
    UpdateMaskScale();
}

int cTerrainGrass::Load(cFile* file, int init)
{
    guard(cTerrainGrass::Load);
    uint8_t block[BLOCK_SIZE];
    if (!file || file->Read(block, BLOCK_SIZE) != BLOCK_SIZE) {
        Printf(CH_SYSTEM, "Terrain grass: the grass block is shorter than %d bytes\n", BLOCK_SIZE);
        return 0;
    }
    const float version = ReadF32(block);
    if (version != VERSION) {
        Printf(CH_SYSTEM, "Invalid grass version ! File version %f build version %f\n", double(version),
               double(VERSION));
        return 0;
    }
    // Both names are used as C strings later on, so each must have its terminator within its own
    // field.
    if (!memchr(block + 4, 0, NAME_SIZE) || !memchr(block + 4 + NAME_SIZE, 0, NAME_SIZE)) {
        Printf(CH_SYSTEM, "Terrain grass: a name of the grass block has no end\n");
        return 0;
    }
    memcpy(m_szShader, block + 4, NAME_SIZE);
    memcpy(m_szMaskFile, block + 4 + NAME_SIZE, NAME_SIZE);
    m_fSize = ReadF32(block + 516);
    m_nCells = ReadI32(block + 520);
    m_fBladeWidth = ReadF32(block + 524);
    m_fBladeHeight = ReadF32(block + 528);
    if (m_nCells < MIN_CELLS || m_nCells > MAX_CELLS) {
        Printf(CH_SYSTEM, "Terrain grass: %d cells refused (%d to %d)\n", m_nCells, MIN_CELLS, MAX_CELLS);
        return 0;
    }
    // The grid's cell divides camera positions; the blades stand within the grid.
    const char* name = file->GetName();
    const char* sep = *name ? ": " : "";
    // The negated test also refuses a NaN, which fails every comparison.
    if (!(m_fSize >= MIN_SIZE && m_fSize <= MAX_SIZE)) {
        Printf(CH_SYSTEM, "Terrain grass: %s%sa size of %g refused (%g to %g)\n", name, sep, double(m_fSize),
               double(MIN_SIZE), double(MAX_SIZE));
        return 0;
    }
    for (const auto& [what, value] : { std::pair{ "width", m_fBladeWidth }, std::pair{ "height", m_fBladeHeight } })
        if (!(value > 0.0f && value <= m_fSize)) {
            Printf(CH_SYSTEM, "Terrain grass: %s%sa blade %s of %g refused (above 0 up to the size %g)\n", name, sep,
                   what, double(value), double(m_fSize));
            return 0;
        }
    if (!init)
        return 1;
    const float blade[2] = { m_fBladeWidth, m_fBladeHeight };
    char shader[NAME_SIZE], mask[NAME_SIZE];
    // Init prints its arguments into the members, so it is given copies; source and destination
    // must not overlap.
    memcpy(shader, m_szShader, NAME_SIZE);
    memcpy(mask, m_szMaskFile, NAME_SIZE);
    return Init(shader, mask, m_fSize, m_nCells, blade);
    unguard;
}

// Field order and widths must match the offsets Load reads: version at 0, the names from 4, then
// size, cells, blade width and height from 516 on.
void cTerrainGrass::Save(std::string& body) const
{
    Put(body, VERSION);
    body.append(m_szShader, NAME_SIZE);
    body.append(m_szMaskFile, NAME_SIZE);
    Put(body, m_fSize);
    Put(body, m_nCells);
    Put(body, m_fBladeWidth);
    Put(body, m_fBladeHeight);
}

// Expects the file just past the version: four image heights, then the packed mask. A mask that
// fails to load leaves both dimensions 0, by which Init recognises the failure.
void cTerrainGrass::LoadGrassMap(cFile* file)
{
    guard(cTerrainGrass::LoadGrassMap);
    uint8_t heights[16] = {};
    if (file->Read(heights, sizeof heights) != int64_t(sizeof heights))
        memset(heights, 0, sizeof heights);
    for (int k = 0; k < 4; ++k)
        m_afImageHeight[k] = ReadF32(heights + 4 * k);
    m_pMask->Load(file);
    m_nMaskWidth = m_pMask->IsLoaded() ? int32_t(m_pMask->GetWidth()) : 0;
    m_nMaskHeight = m_pMask->IsLoaded() ? int32_t(m_pMask->GetHeight()) : 0;
    // A height of 0, also after a short read, falls back to the default blade height, which Init
    // therefore sets before it calls this.
    for (float& height : m_afImageHeight)
        if (height == 0.0f)
            height = m_fBladeHeight;
    unguard;
}

int cTerrainGrass::Init(const char* shader, const char* maskFile, float size, int cells, const float* bladeSize)
{
    guard(cTerrainGrass::Init);
    snprintf(m_szShader, sizeof m_szShader, "%s", shader ? shader : "");
    snprintf(m_szMaskFile, sizeof m_szMaskFile, "%s", maskFile ? maskFile : "");
    if (cells < MIN_CELLS || cells > MAX_CELLS) {
        Printf(CH_SYSTEM, "Terrain grass: %d cells refused (%d to %d)\n", cells, MIN_CELLS, MAX_CELLS);
        return 0;
    }
    m_fSize = size;
    // Rounded down to a multiple of 8, so that eight blocks fill a side exactly: 50 cells become
    // 48, with half 24 and 6 cells to a block side.
    m_nCells = cells & ~7;
    m_nHalfCells = m_nCells / 2;
    m_nBlockCells = m_nCells / 8;
    m_fBladeWidth = bladeSize ? bladeSize[0] : 0.0f;
    m_fBladeHeight = bladeSize ? bladeSize[1] : 0.0f;
    cFile* file = g_pFileManager ? g_pFileManager->Open(m_szMaskFile, FILE_MODE_READ) : nullptr;
    if (!file) {
        Printf(CH_SYSTEM, "Terrain grass mask file %s couldn't be loaded\n", m_szMaskFile);
        return 0;
    }
    uint8_t version[2] = {};
    file->Read(version, 2);
    const uint16_t read = uint16_t(version[0] | version[1] << 8);
    if (read != MASK_VERSION) {
        Printf(CH_SYSTEM, "Invalid grass file version '%s'. File Version: %d.%d. Current Version %d.%d\n",
               m_szMaskFile, read >> 8, read & 0xFF, MASK_VERSION >> 8, MASK_VERSION & 0xFF);
        g_pFileManager->Close(&file);
        return 0;
    }
    LoadGrassMap(file);
    g_pFileManager->Close(&file);
    if (m_nMaskWidth <= 0 || m_nMaskHeight <= 0) {
        Printf(CH_SYSTEM, "Terrain grass mask file %s holds no cells\n", m_szMaskFile);
        return 0;
    }
    UpdateMaskScale();
    if (g_pShaderManager) {
        g_pShaderManager->BeginShadersLoad();
        m_nShader = g_pShaderManager->LoadShader(m_szShader);
        // The default shader stands in when the named one can't be loaded; only if both fail does
        // Init give up.
        if (m_nShader == -1)
            m_nShader = g_pShaderManager->LoadShader("DefaultFXShader");
        g_pShaderManager->EndShadersLoad();
    }
    if (m_nShader == -1) {
        Printf(CH_SYSTEM, "Terrain grass didn't find any suitable shader\n");
        return 0;
    }
    const int blades = m_nBlockCells * m_nBlockCells;
    for (int b = 0; b < BLOCKS; ++b) {
        tGrassBlock& block = m_aBlocks[b];
        block.m_Positions.assign(size_t(blades) * 3, 0.0f);
        block.m_Sizes.assign(size_t(blades) * 2, 0.0f);
        for (int i = 0; i < blades; ++i) {
            block.m_Sizes[size_t(2 * i)] = m_fBladeWidth;
            block.m_Sizes[size_t(2 * i + 1)] = m_fBladeHeight;
        }
        block.m_Colours.assign(size_t(blades), 0xFFFFFFFF);
        block.m_Rotations.assign(size_t(blades), 0.0f);
        block.m_Rects.assign(size_t(blades) * 4, 0.0f);
        // Sets the far corner of each image rectangle to 1, so the whole texture shows until
        // Generate picks an image.
        for (int i = 0; i < blades; ++i)
            block.m_Rects[size_t(4 * i + 2)] = block.m_Rects[size_t(4 * i + 3)] = 1.0f;
        block.m_bDirty = block.m_bMoved = true;
        if (!g_pRender)
            continue;
        m_anTank[b] = g_pRender->CreateParticleTank(blades);
        m_apTank[b] = g_pRender->GetParticleTank(m_anTank[b]);
        if (m_apTank[b]) {
            m_apTank[b]->SetDrawingParticleCount(blades);
            // A blade of the default height stands on its position.
            const float centre[2] = { 0.0f, m_fBladeHeight / 2.0f };
            m_apTank[b]->SetCenter(centre);
        }
    }
    return 1;
    unguard;
}

// Maps a world cell to its stored column or row. Cells m_nCells apart share one slot, so an
// entering cell takes the place of the one that left.
int cTerrainGrass::StoreOf(int w) const
{
    // Floored, also far left of the origin.
    const int s = w % m_nCells;
    // The remainder of a negative number is negative or 0 in C++: with 48 cells, -1 must become
    // 47.
    return s < 0 ? s + m_nCells : s;
}

// The inverse of StoreOf: the one world cell in the grid centred on c that is stored at s. With 48
// cells and c = 30 the grid starts at 6, so s = 2 gives 6 + 44 = 50.
int cTerrainGrass::WorldOf(int s, int c) const
{
    const int first = c - m_nHalfCells;
    return first + StoreOf(s - StoreOf(first));
}

// With 48 cells and 6 to a block side, world cell (50, 15) is stored at (2, 15): block 2 * 8 + 0 =
// 16, blade 3 * 6 + 2 = 20.
int cTerrainGrass::BladeOf(int wx, int wz, int* block) const
{
    const int s = StoreOf(wx), t = StoreOf(wz), B = m_nBlockCells;
    *block = (t / B) * 8 + s / B;
    return (t % B) * B + s % B;
}

// The low four bits of the answer name the images allowed there, the high four the blade height.
// Positions off the mask take its border cell; the mask must not be empty.
int cTerrainGrass::MaskAt(float x, float z) const
{
    const tVect3 origin = m_pTerrain ? m_pTerrain->m_vOrigin : tVect3(0, 0, 0);
    const int u = ClampCell((x - origin.x) * m_fMaskScaleX, m_nMaskWidth);
    const int v = ClampCell((z - origin.z) * m_fMaskScaleZ, m_nMaskHeight);
    return int(m_pMask->GetData(uint32_t(u), uint32_t(v)));
}

bool cTerrainGrass::OnGrass(float x, float z) const
{
    return m_nMaskWidth > 0 && m_nMaskHeight > 0 && (MaskAt(x, z) & 0x0F) != 0;
}

// Grows the blade of one world cell in its stored place. With counted set, the blade replaced is
// first taken off the block's count; this must be off when the count has just been reset, or
// blades would be deducted that were never added.
void cTerrainGrass::Generate(int b, int place, int wx, int wz, bool counted)
{
    tGrassBlock& block = m_aBlocks[b];
    float* size = &block.m_Sizes[size_t(2 * place)];
    if (counted && size[0] != 0.0f)
        --m_anBlockBlades[b];
    const float cell = CellSize();
    // Each draw moves the shared state on, so a cell that is left and entered again may grow its
    // blade elsewhere; the mask keeps the shift below 32.
    m_nRandom = (m_nRandom << ((m_nRandom - 1) & 31)) + m_nRandom + 1;
    const float x = (float(wx) + kJitter[m_nRandom & 31]) * cell;
    m_nRandom = (m_nRandom << ((m_nRandom - 1) & 31)) + m_nRandom + 1;
    const float z = (float(wz) + kJitter[m_nRandom & 31]) * cell;
    const int m = MaskAt(x, z);
    float y = 0.0f;
    if (!m_pTerrain || !m_pTerrain->GetHeight(&y, x, z))
        y = 0.0f;
    float* p = &block.m_Positions[size_t(3 * place)];
    p[0] = x, p[1] = y, p[2] = z;
    block.m_bDirty = block.m_bMoved = true;
    if (!(m & 0x0F)) {
        // Width 0 marks a bare cell, which the next counted call reads to know that nothing is to
        // be deducted. Its position is still set, because the block's bound runs over every place.
        size[0] = size[1] = 0.0f;
        return;
    }
    int allowed[4], n = 0;
    for (int k = 0; k < 4; ++k)
        if (m & (1 << k))
            allowed[n++] = k;
    // At least one of the low bits is set here, so n is not 0.
    const int image = allowed[platform::Rand() % n];
    size[0] = m_fBladeWidth;
    // The high four bits scale the height in fifteenths: mask value 0x63 allows images 0 and 1 at
    // 6 / 15 = 0.4 of the image's height.
    size[1] = float(m >> 4) * m_afImageHeight[image] * 0.06666667f;
    memcpy(&block.m_Rects[size_t(4 * place)], kImageRect[image], sizeof kImageRect[image]);
    ++m_anBlockBlades[b];
}

// Regrows every blade of one block for the grid centred on (cx, cz), also those whose world cell
// did not change.
void cTerrainGrass::RenewBlock(int bx, int bz, int cx, int cz)
{
    const int B = m_nBlockCells;
    for (int j = 0; j < B; ++j)
        for (int i = 0; i < B; ++i)
            Generate(bz * 8 + bx, j * B + i, WorldOf(bx * B + i, cx), WorldOf(bz * B + j, cz), true);
}

void cTerrainGrass::UpdateFull(int cx, int cz)
{
    const int B = m_nBlockCells;
    for (int bz = 0; bz < 8; ++bz)
        for (int bx = 0; bx < 8; ++bx) {
            // The count restarts at 0, hence the uncounted calls below.
            m_anBlockBlades[bz * 8 + bx] = 0;
            for (int j = 0; j < B; ++j)
                for (int i = 0; i < B; ++i)
                    Generate(bz * 8 + bx, j * B + i, WorldOf(bx * B + i, cx), WorldOf(bz * B + j, cz), false);
        }
}

// Handles a move of exactly one cell; m_nCellX must still hold the old cell. From 30 to 31 with 48
// cells, world column 54 enters and is stored at 6, where column 6 was.
void cTerrainGrass::UpdateMoveOneCellX(int cx, int cz)
{
    const int w = cx < m_nCellX ? cx - m_nHalfCells : cx + m_nHalfCells - 1;
    const int s = StoreOf(w), B = m_nBlockCells;
    for (int bz = 0; bz < 8; ++bz)
        for (int j = 0; j < B; ++j)
            Generate(bz * 8 + s / B, j * B + s % B, w, WorldOf(bz * B + j, cz), true);
}

// The same for a row; its cells are taken around the new cx, so it also fits a camera that moved
// in both directions.
void cTerrainGrass::UpdateMoveOneCellZ(int cx, int cz)
{
    const int w = cz < m_nCellZ ? cz - m_nHalfCells : cz + m_nHalfCells - 1;
    const int t = StoreOf(w), B = m_nBlockCells;
    for (int bx = 0; bx < 8; ++bx)
        for (int i = 0; i < B; ++i)
            Generate((t / B) * 8 + bx, (t % B) * B + i, WorldOf(bx * B + i, cx), w, true);
}

int cTerrainGrass::MovedBlockLines(int c, int old, int (&lines)[8]) const
{
    // The range reaches one line past those that entered; its block is renewed with them.
    const int from = c - old < 1 ? c - m_nHalfCells - 1 : old + m_nHalfCells - 1;
    const int to = c - old < 1 ? old - m_nHalfCells - 1 : c + m_nHalfCells - 1;
    int n = 0;
    // Eight found lines are the whole grid, so the search can end there; this also bounds the
    // writes to the array.
    for (int w = from; w <= to && n < 8; ++w) {
        const int line = StoreOf(w) / m_nBlockCells;
        if (std::find(lines, lines + n, line) == lines + n)
            lines[n++] = line;
    }
    return n;
}

// Renews whole block columns, which costs more blades than entered but needs no split within a
// block.
void cTerrainGrass::UpdateMoveX(int cx, int cz)
{
    int columns[8];
    const int n = MovedBlockLines(cx, m_nCellX, columns);
    for (int bz = 0; bz < 8; ++bz)
        for (int k = 0; k < n; ++k)
            RenewBlock(columns[k], bz, cx, cz);
}

void cTerrainGrass::UpdateMoveZ(int cx, int cz)
{
    int rows[8];
    const int n = MovedBlockLines(cz, m_nCellZ, rows);
    for (int k = 0; k < n; ++k)
        for (int bx = 0; bx < 8; ++bx)
            RenewBlock(bx, rows[k], cx, cz);
}

namespace {

// A row of fades: each blade the smaller of its column's colour and the row's. The
// colours keep their alpha below 128, so they compare as signed words.
void FadeRow(uint32_t* colours, const uint32_t* columns, uint32_t row, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i r = _mm_set1_epi32(int32_t(row));
    // Four colours at a time; the plain loop below takes the rest, or the whole row without SSE2.
    // A row of 6 is done as 4 + 2.
    for (; i + 4 <= n; i += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + i));
        // SSE2 has no minimum for 32-bit integers, so a comparison mask picks the row's colour
        // where the column's is larger.
        const __m128i farther = _mm_cmpgt_epi32(c, r);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + i),
                         _mm_or_si128(_mm_and_si128(farther, r), _mm_andnot_si128(farther, c)));
    }
#endif
    for (; i < n; ++i)
        colours[i] = std::min(columns[i], row);
}

} // namespace

void cTerrainGrass::UpdateColorAndBound(int cx, int cz)
{
    const int B = m_nBlockCells;
    // A blade's fade hangs on the farther of its column's and its row's ring distance
    // from the camera's cell: one colour per stored column and row, so that the walk
    // over every blade divides nothing.
    const auto fade = [this](int d) { return uint32_t(255 - (d * 256) / (m_nHalfCells + 1)) >> 1 << 24 | 0x00FFFFFF; };
    // Init refuses more than MAX_CELLS, so the stored lines fit these arrays.
    uint32_t columnFade[MAX_CELLS], rowFade[MAX_CELLS];
    // The distance is at most half the grid, which keeps the fade from going below 0. With 48
    // cells, distance 0 gives alpha 127 and distance 24 gives (255 - 245) >> 1 = 5.
    for (int s = 0; s < m_nCells; ++s) {
        columnFade[s] = fade(std::abs(WorldOf(s, cx) - cx));
        rowFade[s] = fade(std::abs(WorldOf(s, cz) - cz));
    }
    for (int bz = 0; bz < 8; ++bz)
        for (int bx = 0; bx < 8; ++bx) {
            const int b = bz * 8 + bx;
            tGrassBlock& block = m_aBlocks[b];
            // Positions are scanned again only after Generate has touched the block; a new fade
            // alone leaves the bound as it is.
            if (block.m_bMoved) {
                float lo[3] = { kEmptyBound, kEmptyBound, kEmptyBound };
                float hi[3] = { -kEmptyBound, -kEmptyBound, -kEmptyBound };
                const float* p = block.m_Positions.data();
                for (int i = 0; i < B * B; ++i, p += 3)
                    for (int k = 0; k < 3; ++k) {
                        lo[k] = std::min(lo[k], p[k]);
                        hi[k] = std::max(hi[k], p[k]);
                    }
                block.m_Bound = tAABB(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
                block.m_bMoved = false;
            }
            // Copied afresh each time, because the box is widened below and the margins would
            // otherwise add up.
            m_aBlockBox[b] = block.m_Bound;
            // The fade falls with the distance, so the farther of the two is the smaller colour.
            const uint32_t* columns = columnFade + bx * B;
            for (int j = 0; j < B; ++j)
                FadeRow(&block.m_Colours[size_t(j * B)], columns, rowFade[bz * B + j], B);
            block.m_bDirty = true;
        }
    // Blades stand up from their positions, so the top rises by a blade height while the bottom
    // stays.
    for (tAABB& box : m_aBlockBox) {
        box.min.x -= m_fBladeWidth / 2.0f;
        box.max.x += m_fBladeWidth / 2.0f;
        box.max.y += m_fBladeHeight;
    }
    // Runs after the widening, so the group boxes include the margins of their blocks.
    for (int g = 0; g < GROUPS; ++g) {
        tAABB& group = m_aGroupBox[g];
        group = m_aBlockBox[m_aanGroupBlocks[g][0]];
        for (int k = 1; k < 4; ++k) {
            Widen(group, &m_aBlockBox[m_aanGroupBlocks[g][k]].min.x);
            Widen(group, &m_aBlockBox[m_aanGroupBlocks[g][k]].max.x);
        }
    }
}

// Turns the blades of one block. Its phase advances only on these calls, so a block that is hidden
// or far away pauses and later resumes where it was.
void cTerrainGrass::UpdateDynamicParameters(int blockRow, int blockColumn, int cx, int cz, float dt)
{
    const int b = blockRow * 8 + blockColumn, B = m_nBlockCells;
    m_afPhase[b] += dt;
    // At 62.5 entries per unit of time, the 256 entries of the table take 4.096 units.
    const int t = int(m_afPhase[b] * 62.5f);
    tGrassBlock& block = m_aBlocks[b];
    for (int j = 0; j < B; ++j) {
        // The wave runs over world cells, so it passes block borders unbroken: one cell further
        // shifts it by 16 entries, and it repeats after 16 cells.
        const int wz = WorldOf(blockRow * B + j, cz);
        for (int i = 0; i < B; ++i)
            block.m_Rotations[size_t(j * B + i)] = m_afSway[((WorldOf(blockColumn * B + i, cx) + wz) * 16 + t) & 255];
    }
    block.m_bDirty = true;
}

void cTerrainGrass::Update(const tVect3& camera)
{
    const float cell = CellSize();
    int cx = 0, cz = 0;
    // Returning before the flag is looked at keeps a pending full update for a later call.
    if (!CellOf(camera.x / cell, &cx) || !CellOf(camera.z / cell, &cz))
        return;
    if (m_bFullUpdate) {
        m_bFullUpdate = 0;
        UpdateFull(cx, cz);
    } else {
        // Beyond the grid's own width nothing of it can be kept; from two cells on whole blocks
        // are renewed, and a single step regrows one column.
        if (cx != m_nCellX) {
            const int dx = std::abs(cx - m_nCellX);
            if (dx > m_nCells)
                UpdateFull(cx, cz);
            else if (dx >= 2)
                UpdateMoveX(cx, cz);
            else
                UpdateMoveOneCellX(cx, cz);
        }
        // A diagonal step grows the cell at the corner twice; the second call deducts the first
        // one's blade, so the count stays right.
        if (cz != m_nCellZ) {
            const int dz = std::abs(cz - m_nCellZ);
            if (dz > m_nCells)
                UpdateFull(cx, cz);
            else if (dz >= 2)
                UpdateMoveZ(cx, cz);
            else
                UpdateMoveOneCellZ(cx, cz);
        }
    }
    // Fades and boxes hang on the camera's cell, so movement within a cell costs nothing here.
    if (cx != m_nCellX || cz != m_nCellZ)
        UpdateColorAndBound(cx, cz);
    // Stored last, since the move steps and the test above compare against the old cell.
    m_nCellX = cx;
    m_nCellZ = cz;
}

// Copies the block's arrays into its tank if something changed since the last copy.
void cTerrainGrass::Upload(int b)
{
    tGrassBlock& block = m_aBlocks[b];
    cRenderParticleTank* tank = m_apTank[b];
    if (!block.m_bDirty || !tank)
        return;
    // The order must be that of the render streams, as s also picks the element size and the
    // stream to lock.
    const void* sources[RENDER_STREAM_COUNT] = { block.m_Positions.data(), block.m_Sizes.data(),
                                                 block.m_Colours.data(), block.m_Rotations.data(),
                                                 block.m_Rects.data() };
    const int blades = m_nBlockCells * m_nBlockCells;
    for (int s = 0; s < RENDER_STREAM_COUNT; ++s) {
        tRenderStream out{ nullptr, 0 };
        if (!tank->Lock(s, &out) || !out.m_pData)
            continue;
        const size_t bytes = size_t(g_anRenderStreamSize[s]);
        const auto* from = static_cast<const uint8_t*>(sources[s]);
        auto* to = static_cast<uint8_t*>(out.m_pData);
        // A tightly packed stream is copied in one go; otherwise each element is placed at the
        // stream's own stride.
        if (out.m_nStride == int32_t(bytes))
            memcpy(to, from, bytes * size_t(blades));
        else
            for (int i = 0; i < blades; ++i)
                memcpy(to + size_t(i) * size_t(out.m_nStride), from + size_t(i) * bytes, bytes);
        tank->Unlock();
    }
    block.m_bDirty = false;
}

void cTerrainGrass::Draw()
{
    guard(cTerrainGrass::Draw);
    // The time is taken over before the early returns, so the sway does not leap after a stretch
    // without drawing.
    const float dt = m_fTime - m_fDrawTime;
    m_fDrawTime = m_fTime;
    if (!g_bDrawTerrainGrass || !g_pRender || !m_pTerrain || m_nCells < MIN_CELLS || m_nShader == -1)
        return;
    const cRenderCamera& camera = g_pRender->GetCamera();
    const tVect3 eye = camera.GetPosition();
    // Only over the terrain's grid; compared before truncating, so no far eye is converted.
    const float tx = (eye.x - m_pTerrain->m_vOrigin.x) / m_pTerrain->m_vCellSize.x;
    const float tz = (eye.z - m_pTerrain->m_vOrigin.z) / m_pTerrain->m_vCellSize.z;
    // Allows one cell of margin around the terrain; the negated test also turns away a NaN.
    if (!(tx > -1.0f && tx < float((m_pTerrain->m_nBlocksX << m_pTerrain->m_nLevels) + 1) && tz > -1.0f
          && tz < float((m_pTerrain->m_nBlocksZ << m_pTerrain->m_nLevels) + 1)))
        return;
    // Must come before the culling, which reads the boxes and blade counts that it renews.
    Update(eye);
    m_Sort.Reset();
    const tVect3 forward = camera.GetForward();
    const tVect3& farNormal = camera.m_aFrustum[RENDER_PLANE_FAR].m_vNormal;
    for (int g = 0; g < GROUPS; ++g) {
        // A group outside the view saves the tests of its four blocks, and one wholly inside needs
        // none; only a group across a plane has its blocks tested singly.
        const int group = Classify(m_aGroupBox[g], camera);
        if (group < 0)
            continue;
        for (int b : m_aanGroupBlocks[g]) {
            if (!m_anBlockBlades[b] || (group == 0 && Classify(m_aBlockBox[b], camera) < 0))
                continue;
            const tAABB& box = m_aBlockBox[b];
            const tVect3 centre = VecTimes(VecSum(box.min, box.max), 0.5f);
            // Only blocks whose centre lies less than a quarter of the grid's size ahead along the
            // view are swayed; this includes those behind the eye.
            if (VecDot(VecDiff(centre, eye), forward) < m_fSize * 0.25f)
                UpdateDynamicParameters(b / 8, b % 8, m_nCellX, m_nCellZ, dt);
            // The sort key is the squared distance from the eye to the box corner lying farthest
            // along the far plane's normal.
            const tVect3 corner = VecDiff(Corner(box, farNormal, true), eye);
            m_Sort.Add(uint32_t(b), VecLengthSq(&corner));
        }
    }
    // The range is inclusive, so an empty list would pass -1 as its end.
    if (m_Sort.GetCount() > 1)
        m_Sort.Sort(0, m_Sort.GetCount() - 1);
    for (int k = 0; k < m_Sort.GetCount(); ++k) {
        const int b = int(m_Sort.GetAt(k).m_Item);
        // Only blocks about to be drawn are uploaded; a hidden one stays dirty, and its changes
        // are copied once when it comes into view.
        Upload(b);
        if (m_apTank[b])
            m_apTank[b]->Draw(m_nShader);
    }
    unguard;
}
