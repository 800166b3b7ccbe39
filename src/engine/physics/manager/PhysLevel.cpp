#include "engine/physics/manager/PhysLevel.h"

namespace {

// Constructed on first use: the table registers from a static initialiser of another area.
const tPhysLevel*& Level()
{
    static const tPhysLevel* s_pLevel = nullptr;
    return s_pLevel;
}

} // namespace

void RegisterPhysLevel(const tPhysLevel* level)
{
    Level() = level;
}

const tPhysLevel* GetPhysLevel()
{
    return Level();
}
