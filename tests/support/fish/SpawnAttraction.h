#pragma once
// A spawn manager whose default bottom attracts the first ten species fully, for
// the fish tests that place and route fish without a level's spawn script.

#include "game/play/fish/managers/SpawnManager.h"

namespace test {

inline void AttractEverySpecies(cSpawnManager& spawn, uint8_t material = 0)
{
    tSpawnMaterial table{};
    table.m_nMaterialId = material;
    table.m_nRowCount = tSpawnMaterial::MAX_ROWS;
    for (int i = 0; i < tSpawnMaterial::MAX_ROWS; ++i)
        table.m_Rows[i] = { int8_t(i), 1, 100, 100, 1.0f };
    spawn.m_Materials.push_back(table);
}

} // namespace test
