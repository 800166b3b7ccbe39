// The local client's user command on its way to the server. It does not travel
// through the message queues: the client leaves it in the one pending slot and
// the server takes it in the same tick, before the world update.

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "engine/server/SpServer.h"

tPendingCommand g_PendingCommand;

void cSpServer::ClSendCommandsToServer(float dt)
{
    guard(cSpServer::ClSendCommandsToServer);
    tUserCmd command = {};
    const bool consoleOpen = g_pConsole && g_pConsole->Opened();
    if (!g_InterfaceTable.MOD_IsGameMenuOpened() && !consoleOpen)
        g_GameTable.ClGetClientInput(&command, dt);
    if (m_anGameData[0] == 0)
        SendInput(&command);
    unguard;
}

void cSpServer::SendInput(const tUserCmd* command)
{
    g_PendingCommand.m_Cmd = *command;
    g_PendingCommand.m_bPending = 1;
}

void cSpServer::ParseClientCommand(int client)
{
    guard(cSpServer::ParseClientCommand);
    if (client != 0)
        return;
    m_Client.m_LastCmd = g_PendingCommand.m_Cmd;
    g_PendingCommand.m_bPending = 0;
    tClientData& data = m_Client.m_Data;
    if (data.m_nMode == MODE_OBSERVER)
        SvClientObserverCommand(&m_Client.m_vObserverPos, &m_Client.m_vObserverAngles, &m_Client.m_LastCmd);
    else if (data.m_nMode == MODE_PLAYER && data.m_nPlayerEntity != -1)
        SvClientCommand(GetEntity(data.m_nPlayerEntity), &m_Client.m_LastCmd);
    // Not spawned: the command is taken and dropped.
    unguard;
}
