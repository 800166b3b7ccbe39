// The server's console: its variables, the registration of its commands, and
// the commands that start, change, restart and stop maps.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/server/ServerHost.h"
#include "engine/server/SpServer.h"

int32_t cfLobby = 0;

namespace {

const char* const kVariables[] = { "sv_port",     "sv_password",  "sv_multiplayer", "sv_fps",
                                   "cfVersion",   "cfServerName", "cfMapName",      "cfMaxClients",
                                   "cfNumClients", "cfNeedPassword", "cfLobby" };
const char* const kClientVariables[] = { "cl_playerName", "cl_password" };
constexpr int DEFAULT_PORT = 27318;
constexpr int OPTIONS_BUFFER = 1024;
constexpr int MAP_NAME_LENGTH = 255;

// Variables listed in the server options; each change rebuilds them at once.
constexpr uint32_t SERVER_INFO = SLOT_NOTIFY;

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
    AddCommand("spmap", &cSpServer::ConSpMap);
    AddCommand("menumap", &cSpServer::ConMenuMap, SLOT_HIDDEN);
    AddCommand("sv_changeMap", &cSpServer::ConChangeMap);
    AddCommand("sv_restart", &cSpServer::ConRestart);
    AddCommand("sv_stop", &cSpServer::ConStop);
    AddCommand("sv_options", &cSpServer::ConDumpOptions);
    AddCommand("sv_save", &cSpServer::ConSaveGame);
    AddCommand("sv_load", &cSpServer::ConLoadGame);

    char port[16];
    snprintf(port, sizeof(port), "%d", DEFAULT_PORT);
    m_pConsole->AddVar(SLOT_READONLY, "sv_port", CVAR_INT, port, nullptr, "1000", "32768");
    m_pConsole->AddVar("sv_password", CVAR_STRING, "");
    m_pSvMultiplayer = m_pConsole->AddVar(SLOT_READONLY, "sv_multiplayer", CVAR_INT, "0", nullptr, "0", "1");
    m_pSvFps = m_pConsole->AddVar("sv_fps", CVAR_INT, "100", nullptr, "2");
    m_pConsole->AddVar(SERVER_INFO | SLOT_READONLY, "cfVersion", CVAR_STRING, SAVE_VERSION);
    m_pConsole->AddVar(SERVER_INFO, "cfServerName", CVAR_STRING, "DefaultServer");
    m_pCfMapName = m_pConsole->AddVar(SERVER_INFO | SLOT_READONLY, "cfMapName", CVAR_STRING, "");
    m_pCfMaxClients = m_pConsole->AddVar(SERVER_INFO, "cfMaxClients", CVAR_INT, "1", nullptr, "1", "32");
    m_pConsole->AddVar(SERVER_INFO | SLOT_READONLY, "cfNumClients", CVAR_INT, nullptr, &m_nJoinedClients);
    m_pConsole->AddVar(SERVER_INFO, "cfNeedPassword", CVAR_INT, "0");
    m_pCfLobby = m_pConsole->AddVar(SERVER_INFO | SLOT_READONLY, "cfLobby", CVAR_INT, "0", &cfLobby, "0", "1");
    AddCommand("sv_varchaged", &cSpServer::ConOnSvConfig, SLOT_HIDDEN);
    ClRegisterConsole();
    unguard;
}

void cSpServer::ClRegisterConsole()
{
    guard(cSpServer::ClRegisterConsole);
    if (!m_pConsole)
        return;
    AddCommand("cl_disconnect", &cSpServer::ClDisconnect);
    m_pConsole->AddVar("cl_playerName", CVAR_STRING, "Default");
    m_pConsole->AddVar("cl_password", CVAR_STRING, "");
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
    ClDoneConsole();
    m_pSvMultiplayer = m_pSvFps = m_pCfMapName = m_pCfMaxClients = m_pCfLobby = nullptr;
    m_pConsole = nullptr;
    unguard;
}

// Its command went with the server's: the commands are kept in one list.
void cSpServer::ClDoneConsole()
{
    guard(cSpServer::ClDoneConsole);
    if (m_pConsole && m_pConsole == g_pConsole)
        for (const char* name : kClientVariables)
            m_pConsole->RemoveSlot(name);
    unguard;
}

void cSpServer::AddCommand(const char* name, void (cSpServer::*handler)(const char*), uint32_t flags)
{
    guard(cSpServer::AddCommand);
    if (!m_pConsole || m_pConsole->FindSlot(name))
        return;
    cCommand* command = new cCommand(this, name, handler, nullptr);
    m_Commands.push_back(command);
    m_pConsole->AddMemberFuncf(int(flags), name, command, &cCommand::RunText, CVAR_STRING);
    unguard;
}

void cSpServer::AddCommand(const char* name, void (cSpServer::*handler)(), uint32_t flags)
{
    guard(cSpServer::AddCommand);
    if (!m_pConsole || m_pConsole->FindSlot(name))
        return;
    cCommand* command = new cCommand(this, name, nullptr, handler);
    m_Commands.push_back(command);
    m_pConsole->AddMemberFuncf(int(flags), name, command, &cCommand::RunPlain);
    unguard;
}

int cSpServer::GetListenPort() const
{
    guard(cSpServer::GetListenPort);
    cConsoleSlot* port = g_pConsole ? g_pConsole->FindSlot("sv_port") : nullptr;
    if (!port || port->GetSlotType() != SLOT_VARIABLE)
        return DEFAULT_PORT;
    return int(port->GetNumber());
    unguard;
}

int cSpServer::MapExists(const char* map)
{
    guard(cSpServer::MapExists);
    if (!map || !map[0] || !g_pFileManager)
        return 0;
    char path[MAP_NAME_LENGTH + 16];
    const int length = snprintf(path, sizeof(path), "Bsp\\%s.bsp", map);
    return length > 0 && size_t(length) < sizeof(path) && g_pFileManager->FileExists(path) ? 1 : 0;
    unguard;
}

// A map command of a map that is not there says so.
static int MapFound(const char* command, const char* map)
{
    if (cSpServer::MapExists(map))
        return 1;
    const char* name = map ? map : "";
    Printf(CH_SERVER, "%s: map '%s' not found (no file 'Bsp\\%s.bsp')\n", command, name, name);
    return 0;
}

void cSpServer::ConSpMap(const char* map)
{
    guard(cSpServer::ConSpMap);
    if (!MapFound("spmap", map))
        return;
    if (g_pConsole) {
        g_pConsole->Exec("closemainmenu", 0);
        g_pConsole->Exec("closegamemenu", 0);
    }
    ConMenuMap(map);
    unguard;
}

// The menus stay as they are.
void cSpServer::ConMenuMap(const char* map)
{
    guard(cSpServer::ConMenuMap);
    if (!MapFound("menumap", map))
        return;
    // A copy: the console may reuse the text of its argument while the map starts.
    const std::string name = map;
    ServerShowLoadingScreen(1, name.c_str());
    StopServer();
    // The server's stop ended the game's map and restarted its scripts: a level kept
    // loaded would skip the map's precache, and the game would start without them.
    ServerUnloadWorld();
    if (m_pCfMaxClients)
        m_pCfMaxClients->Scan("1");
    StartListen(1, "", 0);
    // A failure is the recorded error, which the game manager reports.
    StartGame(name.c_str(), 0);
    unguard;
}

void cSpServer::ConChangeMap(const char* map)
{
    guard(cSpServer::ConChangeMap);
    if (m_nState != Server_GameStarted) {
        Printf(CH_SERVER, "sv_changeMap: no game is running\n");
        return;
    }
    if (!MapFound("sv_changeMap", map))
        return;
    ServerShowLoadingScreen(1, map);
    m_bMapChange = 1;
    snprintf(m_szNextMap, sizeof(m_szNextMap), "%s", map);
    if (g_pConsole)
        g_pConsole->Exec("sv_restart", 0);
    unguard;
}

// The game manager restarts after the frame, however often this ran in it.
void cSpServer::ConRestart()
{
    guard(cSpServer::ConRestart);
    if (m_nState != Server_GameStarted && !(cfLobby && m_nState == Server_Listening))
        return;
    const char* map = m_pCfMapName ? m_pCfMapName->GetString() : nullptr;
    ServerShowLoadingScreen(1, map ? map : "");
    m_bRestart = 1;
    unguard;
}

void cSpServer::ConStop()
{
    guard(cSpServer::ConStop);
    StopServer();
    unguard;
}

void cSpServer::ConDumpOptions()
{
    guard(cSpServer::ConDumpOptions);
    char options[OPTIONS_BUFFER];
    GetSvOptionsString(options, sizeof(options));
    unguard;
}

void cSpServer::ConOnSvConfig()
{
    guard(cSpServer::ConOnSvConfig);
    char options[OPTIONS_BUFFER] = {};
    GetSvOptionsString(options, sizeof(options));
    SetConfigString(CONFIG_OPTIONS, options);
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
