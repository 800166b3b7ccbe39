#pragma once
// Game and interface modules for the engine's tests: every slot of both tables
// is filled, and each call is recorded by its entry's name (the entries both
// tables have are told apart by "Game " or "Interface " before it). The menus are flags
// the test sets; a test module answers as the game would with no map.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/modules/ModuleTables.h"
#include "engine/server/SpServer.h"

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
    // What the game answers, where a test scripts it; empty hooks answer as the game with no map.
    std::function<void(int client, uint8_t id, cByteStream* stream)> m_SvParse;
    std::function<int(int id, cByteStream* stream)> m_ClParse;
    std::function<void(tUserCmd* command, float step)> m_Input;
    std::function<cObjEntity*(int client)> m_CreatePlayer;
    // Run as the game enters a started map (a loaded game's included).
    std::function<void()> m_SetGameRules;
    std::function<void(tVect3* position, tVect3* angles, int team, const tVect3* previous, cObjEntity* entity)>
        m_FindSpawn;
    // Each command the game was handed, with the player entity (null for an observer's).
    std::vector<std::pair<cObjEntity*, tUserCmd>> m_Commands;
    const tVect3* m_pObserverPos = nullptr; // as the last observer command was handed it
    std::vector<std::pair<int, std::string>> m_ConfigChanges; // "(null)" for a null text
    std::vector<cObjEntity*> m_ClientUpdates;             // the player entity of each client update
    std::vector<std::string> m_LoadingScreens;            // "on:<name>" or "off", in call order
    int m_bMainMenu = 1;
    int m_bGameMenu = 0;
    int m_bToggle = 0;
    int m_bHud = 0;
};

// The modules in use, null outside their scope.
cTestModules* TestModules();

} // namespace test
