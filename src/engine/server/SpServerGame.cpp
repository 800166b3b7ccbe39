// The game on the server: its flags and clocks, the world update and the restart.

#include "engine/core/debug/DebugSystem.h"
#include "engine/server/SpServer.h"

void cSpServer::InitGameStates()
{
    m_bRestart = 0;
    m_bMapChange = 0;
    m_fGameClock = 0.0f;
    m_fTickTime = 0.0f;
    m_nUpdateCount = 0;
    for (int32_t& word : m_anGameData)
        word = 0;
}

// Stand-in until the world update lands: the update is only counted.
void cSpServer::UpdateGame(float dt)
{
    ++m_nUpdateCount;
}

// Stand-in until map loading lands: there is no map to load again, so the request is dropped.
void cSpServer::RestartGame()
{
    m_bRestart = 0;
}
