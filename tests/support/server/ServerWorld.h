#pragma once
// The local server's world for its tests: a console for its variables, the
// recording modules and the game manager with its server.

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/server/GameManagerSp.h"
#include "engine/server/SpServer.h"
#include "support/LogCapture.h"
#include "support/server/TestModules.h"

namespace test {

class cServerWorld
{
public:
    cServerWorld()
    {
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        cDebugSystem::AddChannel(CH_SERVER, "SERVER");
        cDebugSystem::AddChannel(CH_APP, "APP");
        g_pConsole = new cConsole;
        g_pGameManager = new cGameManagerSp;
    }
    ~cServerWorld()
    {
        delete g_pGameManager;
        g_pGameManager = nullptr;
        delete g_pConsole;
        g_pConsole = nullptr;
    }
    cServerWorld(const cServerWorld&) = delete;
    cServerWorld& operator=(const cServerWorld&) = delete;

    static cSpServer& Server() { return *g_pSpServer; }

    // The local client in a started game.
    static void JoinStartedGame()
    {
        Server().StartListen(1, "", 0);
        Server().SetState(cSpServer::Server_GameStarted);
        Server().ClJoin();
    }

    cLogCapture m_Log;
    cTestModules m_Modules;
};

} // namespace test
