#pragma once
// Terrains for the terrain's tests, written through the format writer and read
// by the terrain's own loader, then finished as the level finishes them.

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

inline int LoadDirMap(cTerrain& terrain, const std::string& bytes)
{
    cMemFile file;
    file.Open(bytes.data(), int64_t(bytes.size()));
    return terrain.LoadDirMap(&file);
}

} // namespace test
