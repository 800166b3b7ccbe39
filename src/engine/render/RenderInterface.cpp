/*
 * Keeps the render managers sorted by order, ties the renderer's settings to console variables,
 * and creates, resets and destroys the renderer held in g_pRender. The console variables are
 * registered with the addresses of integers here, and ConsoleConfig copies these into a fresh
 * configuration for CreateRender and Reset, so a changed value reaches the renderer only through
 * one of those two. CreateRender also stores the window, because Reset initialises the same
 * renderer object again and takes no window of its own.
 */
#include "engine/render/RenderInterface.h"

#include <algorithm>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/render/null/RenderNULL.h"

namespace {

// These four initial values repeat the default strings passed to AddVar in RegisterConsole; keep
// both in step.
int32_t s_nWidth = 640;
int32_t s_nHeight = 480;
int32_t s_bWindowed = 1;
int32_t s_nApi = 1;
cConsole* s_pConsole = nullptr;
void (*s_pfnSetWindowSize)(int width, int height) = nullptr;
void* s_pWindow = nullptr;

// UnregisterConsole removes slots by these names, so a variable or function added in
// RegisterConsole needs its name here too.
const char* const kVarNames[] = { "r_width", "r_height", "r_windowed", "r_api", "r_apply" };

} // namespace

// The list is a function-local static, built on the first call. Registrations that run during
// static initialisation therefore find it constructed, whichever source file is initialised first.
std::vector<const tRenderManager*>& RenderManagers()
{
    static std::vector<const tRenderManager*> managers;
    return managers;
}

void RegisterRenderManager(const tRenderManager* manager)
{
    auto& managers = RenderManagers();
    // upper_bound finds the place after equal orders, so managers with the same order keep their
    // registration sequence: adding order 10 to 5, 10, 20 puts it between the old 10 and 20.
    const auto place = std::upper_bound(managers.begin(), managers.end(), manager,
                                        [](const tRenderManager* a, const tRenderManager* b) { return a->m_nOrder < b->m_nOrder; });
    managers.insert(place, manager);
}

void DoneRenderInterface()
{
    guard(DoneRenderInterface);
    const auto& managers = RenderManagers();
    for (auto manager = managers.rbegin(); manager != managers.rend(); ++manager)
        (*manager)->m_pfnDone();
    unguard;
}

void InitRenderInterface()
{
    guard(InitRenderInterface);
    for (const tRenderManager* manager : RenderManagers())
        manager->m_pfnInit();
    // Static storage keeps the record's address valid after this function returns.
    static tShutdownRecord record = { DoneRenderInterface, "DoneRenderInterface", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}

void cRenderInterface::RegisterConsole(cConsole* console)
{
    guard(cRenderInterface::RegisterConsole);
    if (!console)
        return;
    s_pConsole = console;
    console->AddVar(SLOT_SAVE, "r_width", CVAR_INT, "640", &s_nWidth, "320", "4096");
    console->AddVar(SLOT_SAVE, "r_height", CVAR_INT, "480", &s_nHeight, "200", "4096");
    console->AddVar(SLOT_SAVE, "r_windowed", CVAR_INT, "1", &s_bWindowed, "0", "1");
    console->AddVar("r_api", CVAR_INT, "1", &s_nApi, "0", "1");
    console->AddStaticFunc("r_apply", &cRenderInterface::Apply);
    unguard;
}

void cRenderInterface::UnregisterConsole()
{
    guard(cRenderInterface::UnregisterConsole);
    // The console may have gone first; only the one the variables were given to is asked.
    if (s_pConsole && s_pConsole == g_pConsole)
        for (const char* name : kVarNames)
            s_pConsole->RemoveSlot(name);
    s_pConsole = nullptr;
    unguard;
}

namespace {

// The configuration from the console variables. Until the video configuration lands,
// gamma, brightness and contrast stay neutral.
tRenderConfig ConsoleConfig()
{
    tRenderConfig config = {};
    config.m_nApi = s_nApi;
    config.m_nWidth = s_nWidth;
    config.m_nHeight = s_nHeight;
    config.m_bWindowed = s_bWindowed;
    config.m_nGamma = config.m_nBrightness = config.m_nContrast = 50;
    return config;
}

} // namespace

// Stand-in until the Direct3D back end lands: whatever "r_api" asks, the null back end is made.
int cRenderInterface::CreateRender(void* window)
{
    guard(cRenderInterface::CreateRender);
    // The old renderer goes before the new one is made, so a failed creation leaves no renderer at
    // all.
    DestroyRender();
    s_pWindow = window;
    const tRenderConfig config = ConsoleConfig();
    cRender* render = new cRenderNULL;
    if (!render->Init(window, &config)) {
        delete render;
        Printf(CH_IRENDER, "Could not create render.\n");
        return 0;
    }
    // Published only after Init succeeded; other code never sees a renderer from here that failed
    // to start.
    g_pRender = render;
    return 1;
    unguard;
}

void cRenderInterface::DestroyRender()
{
    guard(cRenderInterface::DestroyRender);
    if (g_pRender) {
        // The lock's scope ends after the pointer is cleared, so closing, deleting and clearing
        // happen under one lock.
        const cRenderLock lock;
        g_pRender->Close();
        delete g_pRender;
        g_pRender = nullptr;
    }
    unguard;
}

// Until the video configuration lands the one back end is re-initialised in place: the
// object stays, its device objects go through the precache protocol.
void cRenderInterface::Reset()
{
    guard(cRenderInterface::Reset);
    if (!g_pRender)
        return;
    const cRenderLock lock;
    const auto& managers = RenderManagers();
    // Runs parallel to the manager list; an entry that stays null marks a manager without device
    // objects, which the restore loop skips.
    std::vector<void*> blocks(managers.size(), nullptr);
    for (size_t i = 0; i < managers.size(); ++i) {
        const tRenderManager* manager = managers[i];
        if (!manager->m_pfnPrecacheSize)
            continue;
        const int size = manager->m_pfnPrecacheSize();
        // A size of 0, as a manager with no object reports, still asks for one byte, so its entry
        // does not look like a skipped manager.
        blocks[i] = cDebugSystem::SafeMalloc(size_t(size > 0 ? size : 1));
        // The state must be saved before the release, which drops the objects it describes.
        manager->m_pfnPrecache(blocks[i]);
        manager->m_pfnRelease();
    }

    const int size = g_pRender->GetPrecacheSize();
    void* block = cDebugSystem::SafeMalloc(size_t(size > 0 ? size : 1));
    g_pRender->Precache(block);
    g_pRender->Close();
    const tRenderConfig config = ConsoleConfig();
    if (g_pRender->Init(s_pWindow, &config))
        g_pRender->Restore(block);
    else
        Printf(CH_IRENDER, "Could not create render.\n");
    cDebugSystem::SafeFree(block);

    // Counts down with the test before the decrement: for three managers i is 2, 1, 0, and the
    // unsigned index never wraps inside the body.
    for (size_t i = managers.size(); i-- > 0;) {
        if (!blocks[i])
            continue;
        managers[i]->m_pfnRestore(blocks[i]);
        cDebugSystem::SafeFree(blocks[i]);
    }
    unguard;
}

void cRenderInterface::Apply()
{
    guard(cRenderInterface::Apply);
    // The renderer is reset to the new size first, then the window follows through the hook, if
    // one is set.
    Reset();
    if (s_pfnSetWindowSize)
        s_pfnSetWindowSize(s_nWidth, s_nHeight);
    unguard;
}

cRenderInterface::tWindowSizeHook cRenderInterface::SetWindowSizeHook(tWindowSizeHook hook)
{
    const tWindowSizeHook previous = s_pfnSetWindowSize;
    s_pfnSetWindowSize = hook;
    return previous;
}
