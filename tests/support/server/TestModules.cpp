/*
 * Fills the game and interface module tables with lambdas that stand in for real modules and note
 * each call on the current cTestModules object. The lambdas capture nothing, so they reach that
 * object through one file-level pointer, which the constructor sets and the destructor clears. A
 * slot usually records its entry name first, then stores its arguments, runs the hook a test has
 * set, or changes a menu or HUD flag. Tests read the results back from the object's public lists,
 * directly or through Count and CallsOf. As the pointer is single, one object should live at a
 * time.
 */
#include "support/server/TestModules.h"

#include <algorithm>

#include "engine/core/debug/DebugSystem.h"

namespace test {

namespace {

// Null while no object is alive. A slot called then, say from a table taken straight from
// GameTable(), records nothing and gives its fallback answer.
cTestModules* s_pModules = nullptr;

// Appends without a lock, so a slot that runs on another thread must not come through here.
void Record(const char* entry)
{
    if (s_pModules)
        s_pModules->m_Calls.push_back(entry);
}

// m_Steps holds only calls that carry a step, so its indexes don't line up with m_Calls: a client
// connect followed by a rules update of 0.5 leaves two entries there but a single 0.5 here.
void RecordStep(const char* entry, float step)
{
    Record(entry);
    if (s_pModules)
        s_pModules->m_Steps.push_back(step);
}

// The flag is picked by pointer to member, so one reader serves the menus, the HUD and the toggle;
// with no object it reads as 0.
int Flag(int cTestModules::*flag)
{
    return s_pModules ? s_pModules->*flag : 0;
}

void SetFlag(int cTestModules::*flag, int value)
{
    if (s_pModules)
        s_pModules->*flag = value;
}

} // namespace

cTestModules::cTestModules()
{
    // Set before the tables are bound, so a slot reached through them already has an object to
    // write to.
    s_pModules = this;
    g_GameTable = GameTable();
    g_InterfaceTable = InterfaceTable();
}

cTestModules::~cTestModules()
{
    // The engine's copies are replaced while the object is still reachable, and only then is the
    // pointer dropped.
    g_GameTable = tGameModuleTable{};
    g_InterfaceTable = tInterfaceModuleTable{};
    s_pModules = nullptr;
}

cTestModules* TestModules()
{
    return s_pModules;
}

// Compares whole names: "Game TestFunction" is not counted when asked for "TestFunction".
int cTestModules::Count(const std::string& entry) const
{
    return int(std::count(m_Calls.begin(), m_Calls.end(), entry));
}

// The order and the repeats come from m_Calls, not from names: calls A, B, A, C filtered by { B, A
// } give A, B, A. An empty names gives an empty list.
std::vector<std::string> cTestModules::CallsOf(const std::vector<std::string>& names) const
{
    std::vector<std::string> calls;
    for (const std::string& call : m_Calls)
        if (std::find(names.begin(), names.end(), call) != names.end())
            calls.push_back(call);
    return calls;
}

tGameModuleTable cTestModules::GameTable()
{
    tGameModuleTable t{};
    t.m_dwVersion = kGameModuleVersion;
    t.InitGameDll = [] { Record("InitGameDll"); return 1; };
    t.DoneGameDll = [] { Record("DoneGameDll"); };
    // The call inside is to the free function GetModuleId, not to this slot, so it doesn't
    // recurse.
    t.GetModuleId = [] { Record("Game GetModuleId"); return GetModuleId(); };
    t.TestFunction = [] { Record("Game TestFunction"); };
    t.MOD_GetCustomExport = []() -> void* { Record("Game MOD_GetCustomExport"); return nullptr; };
    t.MOD_SvGameInit = [] { Record("MOD_SvGameInit"); };
    t.MOD_SvGameEnd = [] { Record("MOD_SvGameEnd"); };
    t.MOD_SvGameRestart = [] { Record("MOD_SvGameRestart"); };
    // The entry is recorded before the hook runs, so whatever the hook itself causes to be
    // recorded comes after it in m_Calls.
    t.MOD_SvSetGameRules = [] {
        Record("MOD_SvSetGameRules");
        if (s_pModules && s_pModules->m_SetGameRules)
            s_pModules->m_SetGameRules();
    };
    t.MOD_SvUpdateGameRules = [](float step) { RecordStep("MOD_SvUpdateGameRules", step); };
    t.MOD_SvUpdatePaused = [](float step) { RecordStep("MOD_SvUpdatePaused", step); };
    t.MOD_SvClearGameRules = [] { Record("MOD_SvClearGameRules"); };
    t.MOD_SvClientConnect = [](int) { Record("MOD_SvClientConnect"); };
    t.MOD_SvClientDisconnect = [](int) { Record("MOD_SvClientDisconnect"); };
    t.MOD_SvClientJoinGame = [](int) { Record("MOD_SvClientJoinGame"); };
    // The command is copied, so a test sees it as it was at the call even if the caller reuses its
    // buffer. The player is kept as a bare pointer.
    t.MOD_SvClientCommand = [](cObjEntity* player, const tUserCmd* command) {
        Record("MOD_SvClientCommand");
        if (s_pModules)
            s_pModules->m_Commands.emplace_back(player, *command);
    };
    // Shares m_Commands with the player commands, where the null entity tells the two apart. Only
    // the position's address is kept, so reading through it later needs the caller's vector to be
    // still alive.
    t.MOD_SvClientObserverCommand = [](tVect3* position, tVect3*, const tUserCmd* command) {
        Record("MOD_SvClientObserverCommand");
        if (s_pModules) {
            s_pModules->m_Commands.emplace_back(nullptr, *command);
            s_pModules->m_pObserverPos = position;
        }
    };
    t.MOD_SvClientUpdate = [](cObjEntity* player) {
        Record("MOD_SvClientUpdate");
        if (s_pModules)
            s_pModules->m_ClientUpdates.push_back(player);
    };
    // The same answer for any client number, which a test can rely on as a fixed value.
    t.MOD_SvGetBestTeamForClient = [](int) { Record("MOD_SvGetBestTeamForClient"); return 3; };
    // Without a hook, position and angles stay as the caller left them.
    t.MOD_FindSpawnPoint = [](tVect3* position, tVect3* angles, int team, const tVect3* previous, cObjEntity* entity) {
        Record("MOD_FindSpawnPoint");
        if (s_pModules && s_pModules->m_FindSpawn)
            s_pModules->m_FindSpawn(position, angles, team, previous, entity);
    };
    // Null unless a test sets m_CreatePlayer; the entity the hook returns is passed on and not
    // kept here.
    t.MOD_SvCreatePlayerEntity = [](int client) -> cObjEntity* {
        Record("MOD_SvCreatePlayerEntity");
        return s_pModules && s_pModules->m_CreatePlayer ? s_pModules->m_CreatePlayer(client) : nullptr;
    };
    t.MOD_SvSpawnPlayerEntity = [](cObjEntity*, int, int) { Record("MOD_SvSpawnPlayerEntity"); };
    t.MOD_SvCreateBotEntity = [](intptr_t) -> cObjEntity* { Record("MOD_SvCreateBotEntity"); return nullptr; };
    t.MOD_SvSpawnBotEntity = [](intptr_t, intptr_t) { Record("MOD_SvSpawnBotEntity"); };
    // With no hook the stream is left unread.
    t.MOD_SvParseMessage = [](int client, uint8_t id, cByteStream* stream) {
        Record("MOD_SvParseMessage");
        if (s_pModules && s_pModules->m_SvParse)
            s_pModules->m_SvParse(client, id, stream);
    };
    t.MOD_SvPrecacheData = [](const char*) { Record("MOD_SvPrecacheData"); };
    t.MOD_SvSetPrecacheName = [](char*) { Record("MOD_SvSetPrecacheName"); };
    t.MOD_ClUpdateNonClientCamera = [](cObjEntity*, cCamera*, float) { Record("MOD_ClUpdateNonClientCamera"); };
    t.MOD_ClUpdateObserverCamera = [](cCamera*, float) { Record("MOD_ClUpdateObserverCamera"); };
    t.MOD_ClUpdateClientCamera = [](cObjEntity*, cCamera*, float) { Record("MOD_ClUpdateClientCamera"); };
    t.ClGetClientInput = [](tUserCmd* command, float step) {
        Record("ClGetClientInput");
        if (s_pModules && s_pModules->m_Input)
            s_pModules->m_Input(command, step);
    };
    // Answers 1 when no hook is set, so a test that wants another result must script m_ClParse.
    t.MOD_ClParseMessage = [](int id, cByteStream* stream) {
        Record("MOD_ClParseMessage");
        return s_pModules && s_pModules->m_ClParse ? s_pModules->m_ClParse(id, stream) : 1;
    };
    // A std::string can't be built from a null pointer, hence the replacement text.
    t.MOD_ClConfigStringChanged = [](int index, const char* text) {
        Record("MOD_ClConfigStringChanged");
        if (s_pModules)
            s_pModules->m_ConfigChanges.emplace_back(index, text ? text : "(null)");
    };
    t.MOD_ClGameLoaded = [] { Record("MOD_ClGameLoaded"); };
    t.MOD_ClGameUnload = [] { Record("MOD_ClGameUnload"); };
    t.MOD_SvObjectsDeleted = [] { Record("MOD_SvObjectsDeleted"); };
    t.MOD_SvSaveGame = [](cStream*) { Record("MOD_SvSaveGame"); };
    t.MOD_SvLoadGame = [](cStream*) { Record("MOD_SvLoadGame"); };
    t.MOD_SvClientEnteredGame = [](int, cObjEntity*) { Record("MOD_SvClientEnteredGame"); };
    t.MOD_GameSaveData = [](cStream*) { Record("MOD_GameSaveData"); };
    t.MOD_GameRestoreData = [](cStream*) { Record("MOD_GameRestoreData"); };
    // Writes to none of its output parameters, so the caller keeps the values it put there.
    t.GetBatchModeParametersMod = [](const char* const**, int*, int*, const char**, int*, float*, int*,
                                     tBatchLevelCallback*) { Record("GetBatchModeParametersMod"); };
    return t;
}

tInterfaceModuleTable cTestModules::InterfaceTable()
{
    tInterfaceModuleTable t{};
    t.m_dwVersion = kInterfaceModuleVersion;
    t.InitInterfaceDll = [] { Record("InitInterfaceDll"); };
    t.DoneInterfaceDll = [] { Record("DoneInterfaceDll"); };
    t.GetModuleId = [] { Record("Interface GetModuleId"); return GetModuleId(); };
    t.TestFunction = [] { Record("Interface TestFunction"); };
    t.MOD_GetCustomExport = []() -> void* { Record("Interface MOD_GetCustomExport"); return nullptr; };
    // A null name while on gives "on:" alone; when off, the name is ignored.
    t.MOD_LoadingScreen = [](int on, const char* name) {
        Record("MOD_LoadingScreen");
        if (s_pModules)
            s_pModules->m_LoadingScreens.push_back(on ? std::string("on:") + (name ? name : "") : "off");
    };
    // Called on the loading-screen thread: it records nothing.
    t.MOD_DrawLoadingScreen = [] {};
    // Opening and closing change the flag that MOD_IsMainMenuOpened reads, so the engine sees the
    // effect of its own calls. The flag starts at 1, so the main menu counts as open before this
    // is ever called.
    t.MOD_OpenMainMenu = [] { Record("MOD_OpenMainMenu"); SetFlag(&cTestModules::m_bMainMenu, 1); };
    t.MOD_UpdateMainMenu = [](float step) { RecordStep("MOD_UpdateMainMenu", step); };
    t.MOD_DrawMainMenu = [] { Record("MOD_DrawMainMenu"); };
    t.MOD_CloseMainMenu = [] { Record("MOD_CloseMainMenu"); SetFlag(&cTestModules::m_bMainMenu, 0); };
    // The queries leave no record, so however often the engine polls them m_Calls keeps only the
    // other calls.
    t.MOD_IsMainMenuOpened = [] { return Flag(&cTestModules::m_bMainMenu); };
    t.MOD_OpenGameMenu = [] { Record("MOD_OpenGameMenu"); SetFlag(&cTestModules::m_bGameMenu, 1); };
    t.MOD_UpdateGameMenu = [](float step) { RecordStep("MOD_UpdateGameMenu", step); };
    t.MOD_DrawGameMenu = [] { Record("MOD_DrawGameMenu"); };
    t.MOD_CloseGameMenu = [] { Record("MOD_CloseGameMenu"); SetFlag(&cTestModules::m_bGameMenu, 0); };
    t.MOD_IsGameMenuOpened = [] { return Flag(&cTestModules::m_bGameMenu); };
    // Changes no flag itself: it returns m_bToggle, which stays as the test left it.
    t.ToogleGameMenu = [] { return Flag(&cTestModules::m_bToggle); };
    t.MOD_CreateHud = [] { Record("MOD_CreateHud"); SetFlag(&cTestModules::m_bHud, 1); };
    // Keeps the address of the client data, not a copy, so a test can check which data was handed
    // over.
    t.MOD_UpdateHud = [](tClientData* data, float step) {
        RecordStep("MOD_UpdateHud", step);
        if (s_pModules)
            s_pModules->m_pHudData = data;
    };
    t.MOD_DrawHud = [] { Record("MOD_DrawHud"); };
    t.MOD_DestroyHud = [] { Record("MOD_DestroyHud"); SetFlag(&cTestModules::m_bHud, 0); };
    t.MOD_IsHudOpened = [] { return Flag(&cTestModules::m_bHud); };
    // The text is copied into a std::string and, unlike a config string's, has no replacement for
    // null, so it must not be null.
    t.MOD_ChatMessage = [](const char* text, int value) {
        Record("MOD_ChatMessage");
        if (s_pModules)
            s_pModules->m_Chat.emplace_back(text, value);
    };
    t.MOD_InterfaceSaveData = [](cStream*) { Record("MOD_InterfaceSaveData"); };
    t.MOD_InterfaceRestoreData = [](cStream*) { Record("MOD_InterfaceRestoreData"); };
    return t;
}

} // namespace test
