/*
 * Loads the level's bottom grid from its file, answers which material lies at a world position and
 * can draw the answers as coloured points. LoadMaterialMap opens the file and passes it through
 * ValidateFile, which checks the header and leaves the position at the grid block, and then
 * LoadGrid, which reads the block and checks the cells. Both steps rely on that position, so their
 * order matters. The grid and its extent are set together, and GetMaterial reads the extent only
 * while a grid exists. The terrain box supplies the extent.
 */
#include "game/play/fish/managers/MaterialMap.h"

#include <cstdio>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/RLEMatrixData.h"
#include "engine/render/front/Render.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/LevelState.h"
#include "game/base/core/ModChannels.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/base/module/MapName.h"

cMaterialMap* g_pMaterialMap = nullptr;

namespace {

// Indexed directly by material id, so the rows must follow the order of eBottomMaterial. An id
// added there without a row here would get a null name and colour 0.
const struct { const char* name; uint32_t colour; } kMaterials[MOD_MATERIAL_COUNT] = {
    { "MOD_MATERIAL_DEFAULT", 0xFF823E7Au }, { "MOD_MATERIAL_COLL", 0xFFFFFFFFu },
    { "MOD_MATERIAL_SAND", 0xFFFFBA00u },    { "MOD_MATERIAL_MUD", 0xFF000000u },
    { "MOD_MATERIAL_ROCKS", 0xFF808080u },   { "MOD_MATERIAL_VEGET", 0xFF00FF00u },
    { "MOD_MATERIAL_STRUCT", 0xFFFF0000u },  { "MOD_MATERIAL_RAPIDS", 0xFFFF00FFu },
    { "MOD_MATERIAL_RUN", 0xFF0000FFu },     { "MOD_MATERIAL_POOL", 0xFF000080u },
};

// The level's height-field terrain, or null.
const cTerrain* LevelTerrain()
{
    return g_pLevel ? BspTerrain(*g_pLevel) : nullptr;
}

// The words of the grid block's header, by their place after the 8-byte file header.
enum eBlockWord
{
    WORD_COLUMNS = 1,
    WORD_ROWS = 2,
    WORD_VALUE_BITS = 3,
    WORD_VALUE_BYTES = 4,
    WORD_INDEX_BITS = 6,
    WORD_DATA_SIZE = 7,
    WORD_FLAGS = 8,
};

bool BitsInRange(uint32_t bits)
{
    return bits >= 1 && bits <= 32;
}

} // namespace

const char* GetMaterialName(int id)
{
    return id >= 0 && id < MOD_MATERIAL_COUNT ? kMaterials[id].name : "";
}

uint32_t GetMaterialColour(int id)
{
    return id >= 0 && id < MOD_MATERIAL_COUNT ? kMaterials[id].colour : 0xFFFFFFFFu;
}

cMaterialMap::~cMaterialMap()
{
    DeleteMaterialMap();
}

void cMaterialMap::DeleteMaterialMap()
{
    // Deleting null does nothing, so repeated calls are harmless; LoadMaterialMap and LoadGrid
    // both begin with this.
    delete m_pGrid;
    m_pGrid = nullptr;
}

int cMaterialMap::ValidateFile(cFile* file, std::string* why)
{
    guard(cMaterialMap::ValidateFile);
    if (!file)
        return 0;
    const int64_t size = file->GetSize();
    unsigned char header[FILE_HEADER_SIZE + BLOCK_HEADER_SIZE];
    // The whole header must be there, not only the signature and the version.
    if (size < int64_t(sizeof header) || file->Read(header, sizeof header) != int64_t(sizeof header)) {
        // The position after the file header is restored on this refusal too.
        file->Seek(FILE_HEADER_SIZE, 0);
        return 0;
    }
    // The read went to byte 56; the grid block is loaded from byte 8, so the file is set back.
    file->Seek(FILE_HEADER_SIZE, 0);
    if (GetLe32(header) != SIGNATURE || GetLe32(header + 4) != VERSION)
        return 0;
    // Words are 4 bytes each: WORD_DATA_SIZE, number 7, lies at file byte 8 + 4 * 7 = 36.
    const auto word = [&header](int index) { return GetLe32(header + FILE_HEADER_SIZE + 4 * index); };
    const uint32_t flags = word(WORD_FLAGS);
    // Index bits count only with bit 0 clear and bit 2 set: flags of 4 pass this test, 5 and 1 do
    // not.
    const bool indexed = !(flags & 1) && (flags & 4);
    if (word(WORD_COLUMNS) < 1 || word(WORD_ROWS) < 1 || !BitsInRange(word(WORD_VALUE_BITS))
        || (indexed && !BitsInRange(word(WORD_INDEX_BITS))))
        return 0;
    // The writers give every grid its value size, also a packed one that reads none.
    const uint32_t valueBytes = word(WORD_VALUE_BYTES);
    if (valueBytes != 1 && valueBytes != 2 && valueBytes != 4) {
        if (why)
            *why = "its value bytes of " + std::to_string(valueBytes) + " are not 1, 2 or 4";
        return 0;
    }
    // Added in 64 bits, so a huge data size cannot wrap round and seem to fit. A size of 100 needs
    // 156 bytes; extra bytes at the end are accepted.
    return int64_t(sizeof header) + int64_t(word(WORD_DATA_SIZE)) <= size ? 1 : 0;
    unguard;
}

bool cMaterialMap::LoadGrid(cFile* file, float minX, float minZ, float maxX, float maxZ, std::string* why)
{
    guard(cMaterialMap::LoadGrid);
    // The old map goes first, so a failed load leaves no map rather than the previous one.
    DeleteMaterialMap();
    m_pGrid = new cRLEMatrixData;
    m_pGrid->Load(file);
    if (!m_pGrid->IsLoaded()) {
        DeleteMaterialMap();
        return false;
    }
    // A lookup answers the cell's low byte: each must be a material the spawn tables and the
    // boat know.
    for (uint32_t row = 0; row < m_pGrid->GetHeight(); ++row)
        for (uint32_t column = 0; column < m_pGrid->GetWidth(); ++column)
            if (const uint32_t value = m_pGrid->GetData(column, row) & 0xFF; value >= MOD_MATERIAL_COUNT) {
                if (why)
                    *why = "cell (" + std::to_string(column) + ", " + std::to_string(row) + ") holds material "
                           + std::to_string(value) + ", not one of 0 to " + std::to_string(MOD_MATERIAL_COUNT - 1);
                DeleteMaterialMap();
                return false;
            }
    // The rectangle is set only once the cells have passed the check above.
    m_pGrid->SetBounds(minX, minZ, maxX, maxZ);
    m_afExtent[0] = minX;
    m_afExtent[1] = minZ;
    m_afExtent[2] = maxX;
    m_afExtent[3] = maxZ;
    return true;
    unguard;
}

void cMaterialMap::LoadMaterialMap()
{
    guard(cMaterialMap::LoadMaterialMap);
    DeleteMaterialMap();
    if (!g_pFileManager)
        return;
    char name[64];
    snprintf(name, sizeof name, "typemap/%s.mat", GetMapName());
    cFile* file = g_pFileManager->Open(name, FILE_MODE_READ);
    // A missing file is not reported; only one that is there and refused gets a line in the log.
    if (!file)
        return;
    // A level without a height-field terrain has nothing to stretch the grid over: no map.
    const cTerrain* terrain = LevelTerrain();
    if (terrain) {
        const tAABB& box = terrain->m_Box;
        // A file that is there but refused leaves the bottom unknown: the line says which.
        std::string why;
        // LoadGrid runs only on a validated file. Refusals that leave why empty are reported as
        // damage.
        if (!ValidateFile(file, &why) || !LoadGrid(file, box.min.x, box.min.z, box.max.x, box.max.z, &why))
            Printf(CH_MOD_MANAGERS, "bottom material map '%s' refused: %s; the level has none\n", name,
                   why.empty() ? "it is damaged" : why.c_str());
    }
    // Reached with or without a terrain, and after a refusal as well as a successful load.
    g_pFileManager->Close(&file);
    unguard;
}

uint8_t cMaterialMap::GetMaterial(float x, float z) const
{
    if (!m_pGrid)
        return MOD_MATERIAL_DEFAULT;
    const float minX = m_afExtent[0], minZ = m_afExtent[1], maxX = m_afExtent[2], maxZ = m_afExtent[3];
    // Written so that NaN lands outside.
    if (!(x >= minX && x <= maxX && z >= minZ && z <= maxZ))
        return MOD_MATERIAL_DEFAULT;
    // An extent of 0 to 100 over 50 columns gives cells 2 wide, so x = 7 falls at 3.5 and is cut
    // to column 3.
    const float cellX = (maxX - minX) / float(m_pGrid->GetWidth());
    const float cellZ = (maxZ - minZ) / float(m_pGrid->GetHeight());
    // An extent without width or depth would make the divisions below divide by zero.
    if (!(cellX > 0.0f) || !(cellZ > 0.0f))
        return MOD_MATERIAL_DEFAULT;
    // On the maximum bound the quotient reaches the count: GetData answers 0 there.
    const uint32_t column = uint32_t((x - minX) / cellX);
    const uint32_t row = uint32_t((z - minZ) / cellZ);
    return uint8_t(m_pGrid->GetData(column, row) & 0xFF);
}

int cMaterialMap::IsInMap(float x, float z)
{
    // Asks the terrain and not the grid, so the answer can be 1 in a level without a material map.
    const cTerrain* terrain = LevelTerrain();
    if (!terrain)
        return 0;
    const tAABB& box = terrain->m_Box;
    return x >= box.min.x && x <= box.max.x && z >= box.min.z && z <= box.max.z ? 1 : 0;
}

void cMaterialMap::Draw()
{
    guard(cMaterialMap::Draw);
    const cTerrain* terrain = LevelTerrain();
    if (!g_byDrawTypemap || !g_pRender || !terrain)
        return;
    static const float kUv[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    const tAABB& box = terrain->m_Box;
    // Sampling starts on the minimum and stops before the maximum: 0 to 12 gives 0, 5 and 10.
    for (float z = box.min.z; z < box.max.z; z += DRAW_STEP)
        for (float x = box.min.x; x < box.max.x; x += DRAW_STEP) {
            float height = 20.0f;
            if (!terrain->GetHeight(&height, x, z))
                continue;
            // Raised one unit above the terrain height at that place.
            const tVect3 at(x, height + 1.0f, z);
            // Without a loaded map the points still appear, in the default material's colour.
            g_pRender->DrawPointSprite(&at, 3.0f, 0.0f, GetMaterialColour(GetMaterial(x, z)), kUv, 0);
        }
    unguard;
}
