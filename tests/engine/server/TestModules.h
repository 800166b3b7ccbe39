#pragma once
// Game and interface modules for the engine's tests: every slot of both tables
// is filled, and each call is recorded by its entry's name (the entries both
// tables have are told apart by "Game " or "Interface " before it). The menus are flags
// the test sets; a test module answers as the game would with no map.

#include <string>
#include <utility>
#include <vector>

#include "engine/server/ModuleTables.h"

namespace test {

class cTestModules
{
public:
    // Binds both tables into the engine's copies; the destructor clears them.
    cTestModules();
    ~cTestModules();
    cTestModules(const cTestModules&) = delete;
    cTestModules& operator=(const cTestModules&) = delete;

    // The tables as a module's getter hands them out.
    static tGameModuleTable GameTable();
    static tInterfaceModuleTable InterfaceTable();

    int Count(const std::string& entry) const;
    // The recorded entries among names, in call order.
    std::vector<std::string> CallsOf(const std::vector<std::string>& names) const;

    std::vector<std::string> m_Calls;
    std::vector<float> m_Steps;            // of the rules, menu and HUD updates, in call order
    const void* m_pHudData = nullptr;      // the client data of the last HUD update
    std::vector<std::pair<std::string, int>> m_Chat; // text and value of each chat message
    int m_bMainMenu = 1;
    int m_bGameMenu = 0;
    int m_bToggle = 0;
    int m_bHud = 0;
};

// The modules in use, null outside their scope.
cTestModules* TestModules();

} // namespace test
