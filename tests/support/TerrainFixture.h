#pragma once
// Terrains for the terrain's tests, written through the format writer and read
// by the terrain's own loader, then finished as the level finishes them.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/io/MemFile.h"
#include "engine/terrain/Terrain.h"
#include "tools/writers/TerrainWriter.h"

namespace test {

// The block read by Load; null when Load refuses it.
inline std::unique_ptr<cTerrain> LoadTerrain(const std::string& bytes)
{
    auto terrain = std::make_unique<cColormapTerrain>();
    cMemFile file;
    file.Open(bytes.data(), int64_t(bytes.size()));
    if (!terrain->Load(&file, 0, 0))
        return nullptr;
    return terrain;
}

// Loaded and finished: every level visible, quadtree built.
inline std::unique_ptr<cTerrain> FinishedTerrain(const tools::tTerrainPlan& plan)
{
    std::unique_ptr<cTerrain> terrain = LoadTerrain(tools::TerrainBlock(plan));
    if (terrain) {
        terrain->SetPvsLevel(terrain->m_nLevels);
        terrain->SetPvs(nullptr);
        terrain->AfterLoad(0);
    }
    return terrain;
}

// A blended terrain's chunk: the block of the plan and the extra block the terrain writes.
inline std::string BlendChunk(const tools::tTerrainPlan& plan, const cBlendTerrain& extra)
{
    std::string bytes = tools::TerrainBlock(plan);
    extra.SaveExtra(bytes);
    return bytes;
}

// Two layer records, a base name, slots, caustics on layer 1 and one extra record, each
// record's bytes a pattern of its own.
inline void FillBlendExtra(cBlendTerrain& t, const char* base, int platform = 2)
{
    t.m_dwExtra1 = 0x11;
    t.m_nLayers = 2;
    t.m_pLayers.resize(2 * cBlendTerrain::LAYER_RECORD_SIZE);
    for (size_t i = 0; i < t.m_pLayers.size(); ++i)
        t.m_pLayers[i] = uint8_t(i * 7);
    snprintf(t.m_szShaderBase, sizeof t.m_szShaderBase, "%s", base);
    snprintf(t.m_szExtraName1, sizeof t.m_szExtraName1, "layers");
    t.m_nCausticSlot = 4;
    t.m_nColorMapSlot = 5;
    t.m_nFirstCausticLayer = 1;
    t.m_nCausticLayers = 1;
    t.m_nPlatform = platform;
    t.m_nExtraRecords = 1;
    t.m_pExtraRecords.assign(cBlendTerrain::EXTRA_RECORD_SIZE, 0x5A);
    t.m_dwCausticFlags = 3;
}

// The blended terrain read by Load; null when Load refuses it.
inline std::unique_ptr<cBlendTerrain> LoadBlendTerrain(const std::string& bytes)
{
    auto terrain = std::make_unique<cBlendTerrain>();
    cMemFile file;
    file.Open(bytes.data(), int64_t(bytes.size()));
    if (!terrain->Load(&file, 0, 0))
        return nullptr;
    return terrain;
}

inline int LoadDirMap(cTerrain& terrain, const std::string& bytes)
{
    cMemFile file;
    file.Open(bytes.data(), int64_t(bytes.size()));
    return terrain.LoadDirMap(&file);
}

} // namespace test
