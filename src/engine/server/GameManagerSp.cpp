#include "engine/server/GameManagerSp.h"

#include <cstdio>
#include <cstring>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/server/GameSteps.h"
#include "engine/server/ServerHost.h"

cGameManagerBase* g_pGameManager = nullptr;
float frameTime = 1.0f;
int32_t cam_thirdPerson = 0;

cGameManagerSp::cGameManagerSp()
{
    guard(cGameManagerSp::cGameManagerSp);
    g_pSpServer = new cSpServer;
    unguard;
}

cGameManagerSp::~cGameManagerSp()
{
    guard(cGameManagerSp::~cGameManagerSp);
    delete g_pSpServer;
    g_pSpServer = nullptr;
    unguard;
}

const char* cGameManagerSp::GetError()
{
    guard(cGameManagerSp::GetError);
    static char s_szError[256];
    const int code = g_pSpServer->GetError();
    if (code == cSpServer::ERROR_NONE)
        return nullptr;
    snprintf(s_szError, sizeof(s_szError), "SERVER ERROR: '%s'", cSpServer::GetErrorMessage(code));
    // Set directly: a console line would quote the text, and its own quotes would end it early.
    if (cConsoleSlot* lastError = g_pConsole ? g_pConsole->FindSlot("lastError") : nullptr)
        if (lastError->GetSlotType() == SLOT_VARIABLE)
            lastError->SetString(s_szError);
    g_pSpServer->SetError(cSpServer::ERROR_NONE);
    return s_szError;
    unguard;
}

int cGameManagerSp::HasError()
{
    return g_pSpServer->GetError() != cSpServer::ERROR_NONE ? 1 : 0;
}

int cGameManagerSp::StopGame()
{
    guard(cGameManagerSp::StopGame);
    g_pSpServer->DisconnectClient(0);
    const int stopped = g_pSpServer->StopServer();
    // What the server sent last, the session's results among it, reaches the client once
    // its game is unloaded for good, rather than the next game it joins.
    g_pSpServer->DrainClientQueue();
    return stopped;
    unguard;
}

int cGameManagerSp::Update(float frameSeconds, cTickHost* host)
{
    guard(cGameManagerSp::Update);
    host->AddTickTime(frameSeconds);
    // Dividing by the time scale counts real time: the scale changes the step, not the rate.
    const float rate = g_pSpServer->GetTickRate();
    if (rate >= 1.0f && host->GetTickTime() / frameTime < 1.0f / rate)
        return 0;
    host->UpdateInput();
    host->UpdateFPS();
    // A tick longer than one step runs as steps of the 100-a-second tick, each its input and
    // world update, the time short of a whole step carried to the next tick: stepped once, a
    // slow frame's long step threw casts short and flew birds past their posts.
    float step = 0.0f;
    const int steps = cGameSteps::Take(host->GetTickTime(), &m_fStepCarry, &step);
    for (int k = 0; k < steps; ++k) {
        // What ends or restarts the game, or fails it, ends the tick.
        if (k > 0 && (g_pSpServer->GetRestartFlag() || HasError()))
            break;
        if (steps > 1)
            host->ShareTickInput(k, steps);
        if (g_pSpServer->ClGetState() == CLIENT_INGAME)
            g_pSpServer->ClSendCommandsToServer(step);
        const int state = g_pSpServer->GetState();
        if (state == cSpServer::Server_Listening || state == cSpServer::Server_GameStarted)
            g_pSpServer->Update(step);
    }
    if (steps > 1)
        host->ShareTickInput(steps, steps);
    return 1;
    unguard;
}

void cGameManagerSp::CheckRestart()
{
    guard(cGameManagerSp::CheckRestart);
    if (g_pSpServer->GetRestartFlag())
        g_pSpServer->RestartGame();
    unguard;
}

int cGameManagerSp::GetConnectionStatus()
{
    return g_pSpServer->ClIsConnected();
}

int cGameManagerSp::CheckConnection(int wasConnected)
{
    guard(cGameManagerSp::CheckConnection);
    const int state = ClGetState();
    if (state == CLIENT_NOTJOINED && !g_InterfaceTable.MOD_IsMainMenuOpened())
        return 0;
    if (wasConnected && state != CLIENT_INGAME)
        return 0;
    return 1;
    unguard;
}

int cGameManagerSp::GameStarted()
{
    guard(cGameManagerSp::GameStarted);
    const tClientData* data = ClGetClientData();
    return ClGetState() == CLIENT_INGAME && data->m_nMode != 0
           && (data->m_nMode == 1 || data->m_nViewEntity != -1 || data->m_nPlayerEntity != -1)
           && !g_pSpServer->GetRestartFlag();
    unguard;
}

int cGameManagerSp::ViewFromClient()
{
    const tClientData* data = g_pSpServer->GetClientData(0);
    return data->m_nPlayerEntity == data->m_nViewEntity && data->m_nPlayerEntity != -1 ? 1 : 0;
}

int cGameManagerSp::ClGetJoinedClientStats(int index, tClientStats* out)
{
    guard(cGameManagerSp::ClGetJoinedClientStats);
    if (index != 0 || !out)
        return 0;
    memcpy(out, g_pSpServer->GetClientStats(0), sizeof(tClientStats));
    return 1;
    unguard;
}
