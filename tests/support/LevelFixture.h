#pragma once
// What the level's query tests share: a level file read as the map loader reads it,
// and the scope they run in (the level's channel, no shader manager, the server's side).

#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/MemFile.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace test {

// The chunks of the bytes, then the after-load pass; false when the file is refused.
using tools::ReadLevel;

// For its lifetime: the level's channel logs, no shader manager is current and the
// server's side of the links is selected; all put back at its end.
class cLevelQueryScope
{
public:
    cLevelQueryScope() : m_pShaders(g_pShaderManager)
    {
        cDebugSystem::AddChannel(CH_BSP, "BSP");
        g_pShaderManager = nullptr;
        SetBspSide(1);
    }
    ~cLevelQueryScope()
    {
        SetBspSide(0);
        g_pShaderManager = m_pShaders;
    }
    cLevelQueryScope(const cLevelQueryScope&) = delete;
    cLevelQueryScope& operator=(const cLevelQueryScope&) = delete;

private:
    cShaderManager* m_pShaders;
};

} // namespace test
