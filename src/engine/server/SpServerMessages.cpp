// The message streams between the server and its local client.
// Stand-in until the message queues land: a message can be written, but ending
// it delivers nothing, and a drain only empties both queues.

#include "engine/core/debug/DebugSystem.h"
#include "engine/server/SpServer.h"

void cSpServer::StartMessage(int size)
{
    guard(cSpServer::StartMessage);
    if (size > 0)
        m_SvStmOut.SetMaxSize(size);
    m_SvStmOut.Empty();
    unguard;
}

void cSpServer::EndMessage(int client, int flags, int reliable) {}

void cSpServer::ClStartMessage(int size)
{
    guard(cSpServer::ClStartMessage);
    if (size > 0)
        m_ClStmOut.SetMaxSize(size);
    m_ClStmOut.Empty();
    unguard;
}

void cSpServer::ClEndMessage(int flags) {}

void cSpServer::CheckAndParseClientMessage(int client)
{
    guard(cSpServer::CheckAndParseClientMessage);
    if (client != 0)
        return;
    m_SvStmIn.Empty();
    m_ClStmIn.Empty();
    unguard;
}

// Stand-in until user commands land: no command is built.
void cSpServer::ClSendCommandsToServer(float dt) {}
