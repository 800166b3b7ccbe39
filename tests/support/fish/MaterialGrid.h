#pragma once
// A material map file loaded straight into a material map over a rectangle, with
// no level and no file manager: the test's own grid.

#include <string>

#include "engine/core/io/MemFile.h"
#include "game/play/fish/managers/MaterialMap.h"

namespace test {

// The file as the writer made it (signature and version first); false when it is refused.
inline bool LoadMaterialGrid(cMaterialMap& map, const std::string& file, float minX, float minZ, float maxX,
                             float maxZ)
{
    cMemFile memory;
    if (!memory.Open(file.data(), int64_t(file.size())) || !cMaterialMap::ValidateFile(&memory))
        return false;
    return map.LoadGrid(&memory, minX, minZ, maxX, maxZ);
}

} // namespace test
