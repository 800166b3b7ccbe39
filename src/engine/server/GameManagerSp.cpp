#include "engine/server/GameManagerSp.h"

#include <cstdio>

#include "engine/core/app/GameApp.h"
#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/server/ModuleTables.h"

cGameManagerSp* g_pGameManager = nullptr;
float frameTime = 1.0f;
int32_t cam_thirdPerson = 0;

cGameManagerSp::cGameManagerSp() : m_pSvFps(nullptr)
{
    if (g_pConsole)
        m_pSvFps = g_pConsole->AddVar("sv_fps", CVAR_INT, "100", nullptr, "2");
}

cGameManagerSp::~cGameManagerSp()
{
    if (m_pSvFps && g_pConsole && g_pConsole->FindSlot("sv_fps") == m_pSvFps)
        g_pConsole->RemoveSlot("sv_fps");
}

const char* cGameManagerSp::GetError()
{
    guard(cGameManagerSp::GetError);
    static char s_szError[256];
    if (m_Error.empty())
        return nullptr;
    snprintf(s_szError, sizeof(s_szError), "SERVER ERROR: '%s'", m_Error.c_str());
    if (g_pConsole)
        g_pConsole->Exec(StaticPrintf("lastError '%s'", s_szError), 0);
    m_Error.clear();
    return s_szError;
    unguard;
}

int cGameManagerSp::StopGame()
{
    guard(cGameManagerSp::StopGame);
    m_nClientState = CLIENT_NOTJOINED;
    m_nServerState = SERVER_NOTSTARTED;
    return 1;
    unguard;
}

int cGameManagerSp::Update(float frameSeconds, cGameApp* app)
{
    guard(cGameManagerSp::Update);
    app->AddTickTime(frameSeconds);
    const float rate = m_pSvFps ? m_pSvFps->GetNumber() : 100.0f;
    if (rate >= 1.0f && app->GetTickTime() / frameTime < 1.0f / rate)
        return 0;
    app->UpdateInput();
    app->UpdateFPS();
    const float step = app->GetTickTime();
    if (m_nClientState == CLIENT_INGAME) {
        ++m_nCommandsSent;
        m_fLastStep = step;
    }
    if (m_nServerState == SERVER_LISTENING || m_nServerState == SERVER_GAMESTARTED) {
        ++m_nServerUpdates;
        m_fLastStep = step;
    }
    return 1;
    unguard;
}

void cGameManagerSp::CheckRestart()
{
    guard(cGameManagerSp::CheckRestart);
    if (m_bRestart)
        m_bRestart = 0;
    unguard;
}

int cGameManagerSp::GetConnectionStatus()
{
    return ClGetState() == CLIENT_INGAME ? 1 : 0;
}

int cGameManagerSp::CheckConnection(int wasConnected)
{
    guard(cGameManagerSp::CheckConnection);
    const int state = ClGetState();
    if (state == CLIENT_NOTJOINED && !g_InterfaceTable.MOD_IsMainMenuOpened())
        return 0;
    if (wasConnected && state != CLIENT_INGAME && state != 0)
        return 0;
    if (state == 1)
        return 0;
    return 1;
    unguard;
}

int cGameManagerSp::GameStarted()
{
    const tClientData& data = m_ClientData;
    return ClGetState() == CLIENT_INGAME && data.m_nMode != 0
           && (data.m_nMode == 1 || data.m_nPlayerEntity != -1 || data.m_nCameraEntity != -1) && !m_bRestart;
}

int cGameManagerSp::ViewFromClient()
{
    return m_ClientData.m_nPlayerEntity == m_ClientData.m_nCameraEntity && m_ClientData.m_nPlayerEntity != -1;
}
