#include "engine/app/GameApp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "engine/app/EngineExport.h"
#include "engine/app/GameAppState.h"
#include "engine/app/LoadingScreen.h"
#include "engine/app/Main.h"
#include "engine/app/TestBatch.h"
#include "engine/app/WorldLoad.h"
#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleLineEdit.h"
#include "engine/core/console/ConsoleModule.h"
#include "engine/core/console/ConsoleView.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/system/CmdLine.h"
#include "engine/core/system/Random.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaApi.h"
#include "engine/model/ModelManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "engine/server/GameManagerSp.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/system/Clock.h"
#include "platform/system/Memory.h"
#include "platform/window/ConsoleKeys.h"

int g_nAppListener = -1;
int32_t rFromServer = 0;
int32_t rDrawLevel = 1;
int32_t rDrawPath = 0;
tFrameStats g_FrameStats;

namespace {

// The line typed at a dedicated server's text console.
cConsoleLineEdit s_ConsoleLine;

// The device's counts at the last statistics line.
platform::gfx::tGfxCounters s_DeviceCounts;

// The developer keys act once when they go down.
struct tDevKey
{
    int m_nCode;
    void (*m_pfnAction)();
};
void SearchProblemsKey()
{
    cDebugSystem::SearchProblems(205);
}
void PrintMemoryKey()
{
    cDebugSystem::PrintMemoryState(0);
}
void DumpMemoryKey()
{
    cDebugSystem::DumpMemoryState("MemDump_on_F10_");
}
void ToggleTerrainKey()
{
    g_bLevelDrawTerrain = !g_bLevelDrawTerrain;
}
void ToggleSkyKey()
{
    g_bLevelDrawSky = !g_bLevelDrawSky;
}
void ToggleGrassKey()
{
    g_bDrawTerrainGrass = !g_bDrawTerrainGrass;
}
const tDevKey kDevKeys[] = {
    { KEY_F7, SearchProblemsKey },      { KEY_F9, PrintMemoryKey },   { KEY_F10, DumpMemoryKey },
    { KEY_NUMPAD9, lua_dumpstates },    { KEY_NUMPAD4, ToggleTerrainKey }, { KEY_NUMPAD5, ToggleSkyKey },
    { KEY_NUMPAD6, ToggleGrassKey },
};
int32_t s_abDevKeyLatch[sizeof(kDevKeys) / sizeof(kDevKeys[0])];

int IsKeyDown(int code)
{
    return g_pInput && code >= 0 && code < KEY_COUNT ? g_pInput->m_aKeyState[code] : 0;
}

// The characters waiting at a dedicated server's text console, through the line editor:
// Enter queues the line as one command and prints it above the edit line. Standard input
// is read only while the console's queue has room: what is left waits there for the next
// frame, in order, however much was piped in at once. At a terminal the line being typed
// stays whole at the bottom, under what is printed.
void ReadTextConsole()
{
    const bool terminal = platform::ConsoleIsTerminal();
    // The prompt shows from the first frame on.
    static bool s_bPrompted = false;
    bool changed = terminal && !s_bPrompted;
    s_bPrompted = s_bPrompted || terminal;
    while ((!g_pConsole || g_pConsole->HasQueueRoom()) && platform::ConsoleKeyHit()) {
        const int c = platform::ConsoleGetKey();
        if (c < 0)
            break;
        switch (s_ConsoleLine.Key(c)) {
        case cConsoleLineEdit::KEY_ENTERED:
            Printf(CH_NONE, "%s\n", s_ConsoleLine.GetEntered().c_str());
            if (g_pConsole)
                g_pConsole->Exec(s_ConsoleLine.GetEntered().c_str(), 0);
            changed = true;
            break;
        case cConsoleLineEdit::KEY_CHANGED:
            changed = true;
            break;
        case cConsoleLineEdit::KEY_NONE:
            break;
        }
    }
    if (terminal && changed)
        SetTerminalEditLine(("> " + s_ConsoleLine.GetLine()).c_str());
}

// A value from outside becomes one argument of a console line only when nothing in it
// could end the command and start another (';', a line end) or change how the line
// splits (a quote).
bool IsPlainArgument(const char* value)
{
    return !strpbrk(value, ";'\"\r\n");
}

// Queues "command value" for the first console update, or refuses the option's value
// with one log line (its line ends shown as \r and \n).
void QueueOptionCommand(const char* option, const char* command, const char* value)
{
    if (!IsPlainArgument(value)) {
        std::string shown;
        for (const char* c = value; *c; ++c)
            shown += *c == '\n' ? std::string("\\n") : *c == '\r' ? std::string("\\r") : std::string(1, *c);
        Printf(CH_APP, "%s '%s' refused: a ';', quote or line end may not be part of it\n", option, shown.c_str());
        return;
    }
    g_pConsole->Exec(StaticPrintf("%s %s", command, value), 0);
}

} // namespace

cGameApp::cGameApp()
    : m_nLastFrameMs(0), m_nFrameMs(0), m_nFrameDeltaMs(0), m_fGameTime(0.0f), m_fFrameTime(0.0f),
      m_fTickTime(0.0f), m_pGunFov(nullptr), m_pCamFov(nullptr), m_pCamThirdPerson(nullptr), m_pCamDistance(nullptr),
      m_pCamAngle(nullptr), m_pCamAngleUp(nullptr), m_pShowStats(nullptr), m_pShowGameStats(nullptr),
      m_pShowRenderStats(nullptr), m_pShowPosition(nullptr), m_pShowMemoryStats(nullptr), m_pShowNetStats(nullptr),
      m_pShowNetGraph(nullptr), m_pFrameTime(nullptr), m_pShowSound(nullptr), m_pShowBorder(nullptr),
      m_pConShowStats(nullptr), m_bQuitLoop(0)
{
    guard(cGameApp::cGameApp);
    m_Clock.Reset();
    m_nLastFrameMs = int32_t(m_Clock.TimeMs());
    rDrawBSPBound = 0;
    g_FrameStats = tFrameStats{};
    ResetFrameDrawing();
    memset(s_abDevKeyLatch, 0, sizeof(s_abDevKeyLatch));
    s_ConsoleLine = cConsoleLineEdit();
    const uint32_t seed = platform::GetTickCount();
    srand(seed);
    SetRandomSeed(seed);
    g_pGameManager = new cGameManagerSp;
    unguard;
}

cGameApp::~cGameApp() {}

const char* cGameApp::GetWindowName()
{
    const char* title = g_AppDescriptor.m_pszTitle;
    return title && title[0] ? title : "Engine";
}

const char* cGameApp::GetClassNameA()
{
    return "ENGINE_CLASS";
}

int cGameApp::OnDestroy()
{
    cFrameWork::OnDestroy();
    return 0;
}

void cGameApp::InitSoundManager()
{
    guard(cGameApp::InitSoundManager);
    cFrameWork::InitSoundManager();
    if (g_pSndManager)
        g_nAppListener = g_pSndManager->NewListener();
    unguard;
}

namespace {

// Binds a module: its entry, given the engine's table, hands out the module's table,
// whose words the engine copies. A module that was not handed over, or that hands out
// no table, is refused, and so is a table of another major version than binds: its
// entries may sit in other slots.
template <class T, class E>
void BindModule(T& copy, E getExports, const char* module, const char* kind, uint32_t binds)
{
    if (!getExports)
        error_exit_in("BindModule", CH_APP, "'%s' is not part of the program\n", module);
    tEngineExports engine;
    EngineExport(&engine);
    const T* table = getExports(&engine);
    if (!table)
        error_exit_in("BindModule", CH_APP, "'%s' handed out no table\n", module);
    const uint32_t version = table->m_dwVersion;
    if (!ModuleVersionBinds(version, binds))
        error_exit_in("BindModule", CH_APP, "'%s' %s version %d.%d refused: the engine binds version %d.x\n",
                      module, kind, ModuleMajorVersion(version), ModuleMinorVersion(version),
                      ModuleMajorVersion(binds));
    copy = *table;
    Printf(CH_APP, "'%s' %s version %d.%d\n", module, kind, ModuleMajorVersion(version), ModuleMinorVersion(version));
}

} // namespace

void cGameApp::InitGameDll()
{
    guard(cGameApp::InitGameDll);
    BindModule(g_GameTable, g_AppDescriptor.m_Modules.m_pfnGetGameExports, "GameDll", "game", kGameModuleVersion);
    unguard;
}

void cGameApp::InitInterfaceDll()
{
    guard(cGameApp::InitInterfaceDll);
    BindModule(g_InterfaceTable, g_AppDescriptor.m_Modules.m_pfnGetInterfaceExports, "InterfaceDll", "interface",
               kInterfaceModuleVersion);
    unguard;
}

void cGameApp::DoneGameDll()
{
    guard(cGameApp::DoneGameDll);
    g_GameTable.DoneGameDll();
    g_GameTable = tGameModuleTable{};
    unguard;
}

void cGameApp::DoneInterfaceDll()
{
    guard(cGameApp::DoneInterfaceDll);
    g_InterfaceTable.DoneInterfaceDll();
    g_InterfaceTable = tInterfaceModuleTable{};
    unguard;
}

int cGameApp::s_Log2Console(const char* text)
{
    if (g_pConsole && g_pConsole->GetView())
        return g_pConsole->GetView()->Print("%s", text);
    return 0;
}

void cGameApp::InitApp()
{
    guard(cGameApp::InitApp);
    if (g_pConsole)
        g_pConsole->CreateView(0, 0, 640, 320);
    cDebugSystem::m_pfnPrintHook = s_Log2Console;
    if (g_pInput)
        g_pInput->SetMode(0);
    rDrawTris = 0;

    InitGameDll();
    InitInterfaceDll();
    tEngineExports engine;
    EngineExport(&engine);
    if (g_AppDescriptor.m_Modules.m_pfnAddCommonConsoleVars)
        g_AppDescriptor.m_Modules.m_pfnAddCommonConsoleVars(&engine);
    g_GameTable.InitGameDll();
    g_InterfaceTable.InitInterfaceDll();
    g_InterfaceTable.TestFunction();
    g_GameTable.TestFunction();
    TestBatchModeSetup();

    if (g_pConsole) {
        uint32_t mode = g_pConsole->GetMode() & ~uint32_t(CONSOLE_DEVELOPER | CONSOLE_CHEATS);
        if (CmdHasOption("-developper"))
            mode |= CONSOLE_DEVELOPER;
        if (CmdHasOption("-cheats"))
            mode |= CONSOLE_CHEATS;
        g_pConsole->SetMode(mode);
    }
    cRender::SetScreenShotCallback(ScreenShootCallBack);
    if (g_pConsole) {
        // They run at the first console update.
        if (const char* map = CmdOptionValue("-spmap"))
            QueueOptionCommand("-spmap", "spmap", map);
        if (const char* map = CmdOptionValue("-map"))
            QueueOptionCommand("-map", "map", map);
        if (const char* address = CmdOptionValue("-join"))
            QueueOptionCommand("-join", "cl_join", address);
    }
    if (g_bDedicated)
        g_bRunInBackground = 1;
    unguard;
}

int cGameApp::MainLoop()
{
    guard(cGameApp::MainLoop);
    m_nFrameMs = int32_t(m_Clock.TimeMs());
    m_nFrameDeltaMs = m_nFrameMs - m_nLastFrameMs;
    HostFrame(float(m_nFrameDeltaMs));
    m_nLastFrameMs = m_nFrameMs;
    if (g_bDedicated)
        platform::SleepMs(1);
    if (m_bQuitLoop || m_bQuit || IsKeyDown(KEY_F11)) {
        m_bQuitLoop = 1;
        return 0;
    }
    return 1;
    unguard;
}

void cGameApp::UpdateTime(float frameDeltaMs)
{
    guard(cGameApp::UpdateTime);
    // The skipped interval must not reach the next frame.
    if (frameDeltaMs > 1000.0f) {
        frameDeltaMs = 1000.0f;
        m_nFrameMs = int32_t(m_Clock.TimeMs());
    } else if (frameDeltaMs < 0.0f) {
        frameDeltaMs = 10.0f;
        m_nFrameMs = int32_t(m_Clock.TimeMs());
    }
    m_fFrameTime = frameTime * frameDeltaMs * 0.001f;
    m_fGameTime += m_fFrameTime;
    unguard;
}

void cGameApp::HostFrame(float frameDeltaMs)
{
    guard(cGameApp::HostFrame);
    // What the last frame grew the heap by is made resident now, not when a busy frame
    // first reaches it.
    platform::KeepHeapReserve();
    UpdateTime(frameDeltaMs);
    const int status = g_pGameManager->GetConnectionStatus();
    if (g_pGameManager->IsServer())
        rFromServer = 1;

    const float gameStart = m_Clock.Time();
    if (!g_pGameManager->Update(m_fFrameTime, this))
        return;
    TestBatchModeRun();
    g_FrameStats.m_fGame += m_Clock.Time() - gameStart;

    if (!g_bDedicated) {
        const int mainMenu = g_InterfaceTable.MOD_IsMainMenuOpened();
        const int gameMenu = g_InterfaceTable.MOD_IsGameMenuOpened();
        if (mainMenu)
            g_InterfaceTable.MOD_UpdateMainMenu(m_fTickTime);
        if (gameMenu)
            g_InterfaceTable.MOD_UpdateGameMenu(m_fTickTime);
        if (!mainMenu && !gameMenu && g_pInput && g_pInput->GetMode() != 1)
            g_pInput->SetMode(1);

        if (!IsKeyDown(KEY_NODRAW))
            DrawFrame();

        const float soundStart = m_Clock.Time();
        BspLogin(BSP_USER_SOUND);
        if (g_pSndManager && !IsLoadingScreen()) {
            g_pSndManager->Set_tVect3(g_nAppListener, SNDPROP_POSITION, m_Camera.GetPosition());
            g_pSndManager->Set_tVect3(g_nAppListener, SNDPROP_FRONT, m_Camera.GetForward());
            g_pSndManager->Set_tVect3(g_nAppListener, SNDPROP_TOP, m_Camera.GetUp());
            g_pSndManager->Refresh3d(0);
        }
        BspLogout(BSP_USER_SOUND);
        g_FrameStats.m_fSound += m_Clock.Time() - soundStart;
    } else if (g_pSndManager) {
        // Without a listener the sounds still run their procedures: a played sound ends and
        // its fire-and-forget source goes.
        g_pSndManager->Refresh3d(0);
    }

    g_pGameManager->CheckRestart();
    if (!g_bDedicated) {
        if (const char* error = g_pGameManager->GetError())
            Return2Menu(error);
        if (!g_pGameManager->CheckConnection(status))
            Return2Menu(nullptr);
    } else if (status && !g_pGameManager->CheckConnection(status)) {
        // No front end to go back to: the game stops as on the way there, and what the
        // server sent last, the session's results among it, reaches the client now.
        StopGame();
    }

    ++g_FrameStats.m_nFrame;
    g_FrameStats.m_fSecond += m_fTickTime;
    g_FrameStats.m_fTotal += m_fTickTime;
    if (g_FrameStats.m_fSecond >= 1.0f) {
        // The terminal shows it only when asked: once a second it would cut through what is typed.
        auto print = m_pConShowStats && m_pConShowStats->GetNumber() != 0.0f ? Printf : LogPrintf;
        // The device's work as an average frame of the second.
        const platform::gfx::tGfxCounters device = platform::gfx::GfxCounters();
        const auto perFrame = [](uint64_t now, uint64_t& before) {
            const uint64_t frames = uint64_t(std::max(g_FrameStats.m_nFramesInSecond, 1));
            const int average = int((now - before) / frames);
            before = now;
            return average;
        };
        const int draws = perFrame(device.m_qwDraws, s_DeviceCounts.m_qwDraws);
        const int states = perFrame(device.m_qwStates, s_DeviceCounts.m_qwStates);
        const int flushes = perFrame(device.m_qwFlushes, s_DeviceCounts.m_qwFlushes);
        print(CH_SYSTEM,
              "fn=%d, fps=%d; tris=%8d, rend(%1.3f) game(%1.3f) wait(%1.3f) sound(%1.3f) input(%1.3f) time=%f"
              " draws=%d states=%d flushes=%d\n",
              g_FrameStats.m_nFrame, g_FrameStats.m_nFramesInSecond, g_FrameStats.m_nTriangles,
              g_FrameStats.m_fDraw, g_FrameStats.m_fGame, g_FrameStats.m_fWait, g_FrameStats.m_fSound,
              g_FrameStats.m_fInput, g_FrameStats.m_fTotal, draws, states, flushes);
        g_FrameStats.m_nFramesInSecond = 0;
        g_FrameStats.m_nTriangles = 0;
        g_FrameStats.m_fDraw = g_FrameStats.m_fGame = g_FrameStats.m_fWait = 0.0f;
        g_FrameStats.m_fSound = g_FrameStats.m_fInput = 0.0f;
        g_FrameStats.m_fSecond = 0.0f;
    } else {
        ++g_FrameStats.m_nFramesInSecond;
    }
    m_fTickTime = 0.0f;
    unguard;
}

void cGameApp::CheckDevKeys()
{
    for (size_t i = 0; i < sizeof(kDevKeys) / sizeof(kDevKeys[0]); ++i) {
        if (!IsKeyDown(kDevKeys[i].m_nCode)) {
            s_abDevKeyLatch[i] = 0;
        } else if (!s_abDevKeyLatch[i]) {
            s_abDevKeyLatch[i] = 1;
            kDevKeys[i].m_pfnAction();
        }
    }
}

void cGameApp::ShareTickInput(int step, int steps)
{
    if (!g_pInput || steps < 1 || step < 0 || step > steps)
        return;
    // A key a step pressed and a later one let go (a replay's) is seen before the next tick.
    if (step > 0 && (!g_pConsole || !g_pConsole->Opened()))
        CheckDevKeys();
    if (step > 0 && g_pInput->m_aKeyState[KEY_PRINTSCREEN])
        m_bPrintScreenInTick = true;
    constexpr int kAxes = int(sizeof(m_anTickMouse) / sizeof(m_anTickMouse[0]));
    for (int axis = 0; axis < kAxes; ++axis) {
        if (step == 0)
            m_anTickMouse[axis] = g_pInput->m_aMouseMove[axis];
        const int64_t whole = m_anTickMouse[axis];
        // Shares cut at the whole counts of the running sum: the last step ends at the whole.
        g_pInput->m_aMouseMove[axis] = step == steps ? int32_t(whole)
                                                     : int32_t(whole * (step + 1) / steps - whole * step / steps);
    }
}

void cGameApp::UpdateInput()
{
    guard(cGameApp::UpdateInput);
    const float start = m_Clock.Time();
    if (g_pInput) {
        g_pInput->Refresh();
        if (g_bDedicated)
            ReadTextConsole();
    }
    if (g_pConsole)
        g_pConsole->Update();

    if (!g_pConsole || !g_pConsole->Opened()) {
        if (!g_InterfaceTable.MOD_IsMainMenuOpened() && g_InterfaceTable.ToogleGameMenu()) {
            if (!g_InterfaceTable.MOD_IsGameMenuOpened()) {
                if (g_pGameManager->ClGetState() == cGameManagerSp::CLIENT_INGAME)
                    g_InterfaceTable.MOD_OpenGameMenu();
            } else {
                g_InterfaceTable.MOD_CloseGameMenu();
            }
        }
        CheckDevKeys();
    }
    g_FrameStats.m_fInput += m_Clock.Time() - start;
    unguard;
}

void cGameApp::OpenMainMenu(const char* error)
{
    guard(cGameApp::OpenMainMenu);
    if (g_InterfaceTable.MOD_IsMainMenuOpened())
        return;
    if (g_pSndManager)
        g_pSndManager->Stop(0);
    WorldUnLoadMap(1);
    g_InterfaceTable.MOD_OpenMainMenu();
    if (error)
        Printf(CH_APP, "ERROR : %s\n", error);
    if (g_pInput)
        g_pInput->SetMode(1);
    unguard;
}

void cGameApp::Return2Menu(const char* error)
{
    guard(cGameApp::Return2Menu);
    g_InterfaceTable.MOD_DestroyHud();
    g_InterfaceTable.MOD_CloseGameMenu();
    if (!g_InterfaceTable.MOD_IsGameMenuOpened()) {
        StopGame();
        OpenMainMenu(error);
    }
    unguard;
}

void cGameApp::StopGame()
{
    guard(cGameApp::StopGame);
    if (g_pSndManager)
        g_pSndManager->Stop(0);
    g_pGameManager->StopRecording();
    g_pGameManager->StopGame();
    WorldUnLoadMap(1);
    unguard;
}

int cGameApp::GameStarted()
{
    return g_pGameManager->GameStarted();
}

int cGameApp::ViewFromClient()
{
    return g_pGameManager->ViewFromClient();
}

void cGameApp::Done()
{
    guard(cGameApp::Done);
    MenuDrawLoadingScreen(0, nullptr);
    if (!g_bDedicated && g_pFileManager)
        cConsole::Save(g_pFileManager->GetFullPath("Cfg\\console.cfg"));
    g_InterfaceTable.MOD_DestroyHud();
    g_InterfaceTable.MOD_CloseGameMenu();
    g_InterfaceTable.MOD_CloseMainMenu();

    StopGame();
    WorldUnLoadMap(1);
    if (g_pModelManager)
        g_pModelManager->ClearCache();
    // The typed history goes with the application, so that nothing it holds outlives the
    // counters: swapped out, since a string assigned an empty one keeps its block.
    {
        cConsoleLineEdit released;
        std::swap(s_ConsoleLine, released);
    }
    delete g_pGameManager;
    g_pGameManager = nullptr;
    if (g_nAppListener != -1) {
        if (g_pSndManager)
            g_pSndManager->DeleteListener(g_nAppListener);
        g_nAppListener = -1;
    }
    DoneInterfaceDll();
    DoneGameDll();

    if (g_pConsole)
        g_pConsole->DestroyView();
    DoneConsole();
    cDebugSystem::m_pfnPrintHook = DefaultPrintHook;
    cFrameWork::Done();
    unguard;
}
