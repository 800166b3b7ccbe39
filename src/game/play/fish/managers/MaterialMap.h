#pragma once
// The bottom material map: for each place of a lake or river map, what its bottom is
// made of (sand, mud, rocks, vegetation, structure, rapids and the like).
//
// - One grid a level, read from "typemap/<map>.mat" when the game enters the level
//   and freed when it leaves; no file, or one refused, leaves the level without a map.
// - The grid is stretched over the level's terrain extent: its columns divide the
//   terrain's x range evenly and its rows the z range.
// - Every lookup without a map, outside the extent or outside the grid answers
//   MOD_MATERIAL_DEFAULT; no lookup allocates or fails.
// - A file is read only when its whole block fits: 56 + D bytes, at least one
//   column and row, 1 to 32 bits a value or an index, values of 1, 2 or 4 bytes,
//   every line offset, packet and palette index inside the data, and every cell a
//   material id of the table below.
// - Nothing of it is saved with a game.

#include <cstdint>
#include <string>

#include "game/base/core/BaseManager.h"

class cFile;
class cRLEMatrixData;

enum eBottomMaterial : uint8_t
{
    MOD_MATERIAL_DEFAULT = 0,
    MOD_MATERIAL_COLL = 1,     // the boat may not enter it
    MOD_MATERIAL_SAND = 2,
    MOD_MATERIAL_MUD = 3,
    MOD_MATERIAL_ROCKS = 4,
    MOD_MATERIAL_VEGET = 5,
    MOD_MATERIAL_STRUCT = 6,
    MOD_MATERIAL_RAPIDS = 7,
    MOD_MATERIAL_RUN = 8,
    MOD_MATERIAL_POOL = 9,
    MOD_MATERIAL_COUNT = 10,
};

// The script constant's name of a material id; "" for any other value.
const char* GetMaterialName(int id);
// The debug colour (ARGB) of a material id; opaque white for any other value.
uint32_t GetMaterialColour(int id);

class cMaterialMap : public cBaseManager
{
public:
    // The file's signature, "QMAT" as it lies in the file, and the one version read.
    static constexpr uint32_t SIGNATURE = 0x54414D51u;
    static constexpr uint32_t VERSION = 1;
    // Signature and version, then the grid block's 48-byte header and its data.
    static constexpr int FILE_HEADER_SIZE = 8;
    static constexpr int BLOCK_HEADER_SIZE = 48;
    // The debug drawing samples every 5 units.
    static constexpr float DRAW_STEP = 5.0f;

    ~cMaterialMap() override;
    void Draw() override;
    void EnterGame() override { LoadMaterialMap(); }
    void LeaveGame() override { DeleteMaterialMap(); }

    // The current level's map, replacing any loaded one.
    void LoadMaterialMap();
    // Harmless when none is loaded.
    void DeleteMaterialMap();
    // Reads the grid block at the file's position (after the 8-byte header) and stretches
    // it over the rectangle; false, and no map, when the block does not load.
    // A cell whose low byte names no material refuses the grid; why then says which.
    bool LoadGrid(cFile* file, float minX, float minZ, float maxX, float maxZ, std::string* why = nullptr);
    // 1 when the file may be read as a material map: its signature and version, and a
    // grid block that fits the file, its run-length values 1, 2 or 4 bytes. Leaves the
    // file right after the 8-byte header. On a refusal of a field, why names it.
    static int ValidateFile(cFile* file, std::string* why = nullptr);

    // The material id at the world position; the height is not asked.
    uint8_t GetMaterial(float x, float z) const;
    // 1 when (x, z) lies in the x/z rectangle of the level's terrain, bounds included.
    static int IsInMap(float x, float z);
    bool HasMap() const { return m_pGrid != nullptr; }

    cRLEMatrixData* m_pGrid = nullptr;   // owned; null without a map

private:
    // The x/z rectangle the grid was stretched over: min x, min z, max x, max z.
    float m_afExtent[4] = {};
};

// The one instance, from the game module's start to its end; null outside.
extern cMaterialMap* g_pMaterialMap;
