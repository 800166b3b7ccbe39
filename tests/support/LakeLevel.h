#pragma once
// The sample lake's shape built through the level builder, as the map loader leaves it:
// at a hundredth of the level units, air above y = 0 and water below it, 160 m across.
// For the tests and benchmarks that float things on it.

#include <functional>
#include <string>

#include "engine/core/io/MemFile.h"
#include "engine/world/bsp/BspTree.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace test {

// Reads the lake into the level; false, with the reason, when it cannot be built or read.
// The extra step adds to the lake, in level units, before it is written.
inline bool LoadLake(cBspTree& level, std::string& why, const std::function<void(cBspTree&)>& extra = {})
{
    cBspTree built;
    tools::cLevelBuilder b(built);
    const int shader = b.Shader("LakeWater");
    const int water = b.Plane(tVect3(0.0f, 1.0f, 0.0f), 0.0f);
    b.Node(water, -1, -2, tAABB(-8000, -500, -8000, 8000, 2000, 8000));
    b.Leaf(tAABB(-8000, 0, -8000, 8000, 2000, 8000), 0);
    const tVect3 corners[4] = { tVect3(-8000, 0, -8000), tVect3(8000, 0, -8000), tVect3(8000, 0, 8000),
                                tVect3(-8000, 0, 8000) };
    b.Quad(shader, water, corners);
    b.Leaf(tAABB(-8000, -500, -8000, 8000, 0, 8000), 1);
    b.PlainVis({ 0x03, 0x03 });
    if (extra)
        extra(built);
    if (!b.Finish(why))
        return false;
    const std::string bytes = tools::SaveLevel(built, why);
    if (bytes.empty())
        return false;
    if (!tools::ReadLevel(level, bytes)) {
        why = "the lake could not be read back";
        return false;
    }
    level.Scale(0.01f);
    return true;
}

} // namespace test
