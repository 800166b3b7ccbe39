#pragma once
// The engine's own export table bound for a test's scope, so that the game module
// reaches the test's game manager. The table from before comes back at the end:
// left bound, it sends a later test's calls to a game manager that is gone.

#include "engine/app/EngineExport.h"
#include "engine/modules/ModuleTables.h"

namespace test {

// Declare it ahead of the world that makes the game manager: the world's end still
// calls the game module, and the module the engine.
class cEngineBinding
{
public:
    cEngineBinding() : m_Previous(g_EngineTable) {}
    ~cEngineBinding() { g_EngineTable = m_Previous; }
    cEngineBinding(const cEngineBinding&) = delete;
    cEngineBinding& operator=(const cEngineBinding&) = delete;

    // Once the game manager exists.
    void Bind() { EngineExport(&m_Exports); }

private:
    tEngineExports m_Previous;
    tEngineExports m_Exports = {};
};

} // namespace test
