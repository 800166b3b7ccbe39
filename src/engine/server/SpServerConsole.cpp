// The server's console variables and the registration of its commands.

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/server/SpServer.h"

int32_t cfLobby = 0;

namespace {

const char* const kVariables[] = { "sv_multiplayer", "sv_fps", "cfLobby" };

} // namespace

// A server command as the console sees it. The handler runs inside its own
// catch: an error raised by a map load or a saved game must not end the run
// through the outermost handler while the server is still listening.
class cSpServer::cCommand
{
public:
    cCommand(cSpServer* server, const char* name, void (cSpServer::*text)(const char*), void (cSpServer::*plain)())
        : m_pServer(server), m_pszName(name), m_pfnText(text), m_pfnPlain(plain)
    {
    }

    void RunText(const char* argument)
    {
        Run([&] { (m_pServer->*m_pfnText)(argument); });
    }
    void RunPlain()
    {
        Run([&] { (m_pServer->*m_pfnPlain)(); });
    }
    const char* GetName() const { return m_pszName; }

private:
    template <class F>
    void Run(F body)
    {
        try {
            body();
        } catch (...) {
            // The error is logged with its back trace; it must not stand as the current error.
            cDebugSystem::EnableMsgStorage(0);
            Printf(CH_SERVER, "command '%s' failed; the server stays in %s\n", m_pszName,
                   GetStateDesc(m_pServer->GetState()));
        }
    }

    cSpServer* m_pServer;
    const char* m_pszName;
    void (cSpServer::*m_pfnText)(const char*);
    void (cSpServer::*m_pfnPlain)();
};

void cSpServer::RegisterConsole()
{
    guard(cSpServer::RegisterConsole);
    m_pConsole = g_pConsole;
    if (!m_pConsole)
        return;
    m_pSvMultiplayer = m_pConsole->AddVar(SLOT_READONLY, "sv_multiplayer", CVAR_INT, "0", nullptr, "0", "1");
    m_pSvFps = m_pConsole->AddVar("sv_fps", CVAR_INT, "100", nullptr, "2");
    // Its notification of the server options comes with the command that rebuilds them.
    m_pCfLobby = m_pConsole->AddVar(SLOT_READONLY, "cfLobby", CVAR_INT, "0", &cfLobby, "0", "1");
    unguard;
}

void cSpServer::DoneConsole()
{
    guard(cSpServer::DoneConsole);
    if (m_pConsole && m_pConsole == g_pConsole) {
        for (const char* name : kVariables)
            m_pConsole->RemoveSlot(name);
        for (cCommand* command : m_Commands)
            m_pConsole->RemoveSlot(command->GetName());
    }
    for (cCommand* command : m_Commands)
        delete command;
    m_Commands.clear();
    m_pSvMultiplayer = m_pSvFps = m_pCfLobby = nullptr;
    m_pConsole = nullptr;
    unguard;
}

void cSpServer::AddCommand(const char* name, void (cSpServer::*handler)(const char*))
{
    guard(cSpServer::AddCommand);
    if (!m_pConsole)
        return;
    cCommand* command = new cCommand(this, name, handler, nullptr);
    m_Commands.push_back(command);
    m_pConsole->AddMemberFunc(name, command, &cCommand::RunText, CVAR_STRING);
    unguard;
}

void cSpServer::AddCommand(const char* name, void (cSpServer::*handler)())
{
    guard(cSpServer::AddCommand);
    if (!m_pConsole)
        return;
    cCommand* command = new cCommand(this, name, nullptr, handler);
    m_Commands.push_back(command);
    m_pConsole->AddMemberFunc(name, command, &cCommand::RunPlain);
    unguard;
}

float cSpServer::GetTickRate() const
{
    return m_pSvFps ? m_pSvFps->GetNumber() : 100.0f;
}

const char* cSpServer::GetStateDesc(int state)
{
    switch (state) {
    case Server_NotStarted:
        return "Server_NotStarted";
    case Server_Listening:
        return "Server_Listening";
    case Server_GameStarting:
        return "Server_GameStarting";
    case Server_GameStarted:
        return "Server_GameStarted";
    default:
        return "UnknownServerState";
    }
}
