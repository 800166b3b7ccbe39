#include "engine/render/RenderInterface.h"

#include <algorithm>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/render/Render.h"

namespace {

int32_t s_nWidth = 640;
int32_t s_nHeight = 480;
int32_t s_bWindowed = 1;
int32_t s_nApi = 1;
cConsole* s_pConsole = nullptr;
void (*s_pfnSetWindowSize)(int width, int height) = nullptr;

const char* const kVarNames[] = { "r_width", "r_height", "r_windowed", "r_api", "r_apply" };

} // namespace

std::vector<const tRenderManager*>& RenderManagers()
{
    static std::vector<const tRenderManager*> managers;
    return managers;
}

void RegisterRenderManager(const tRenderManager* manager)
{
    auto& managers = RenderManagers();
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

// Stand-in until the renderer lands: whatever "r_api" asks, the null back end is made.
int cRenderInterface::CreateRender(void* window)
{
    guard(cRenderInterface::CreateRender);
    DestroyRender();
    g_pRender = new cRender(s_nWidth, s_nHeight);
    return 1;
    unguard;
}

void cRenderInterface::DestroyRender()
{
    guard(cRenderInterface::DestroyRender);
    if (g_pRender) {
        const cRenderLock lock;
        delete g_pRender;
        g_pRender = nullptr;
    }
    unguard;
}

void cRenderInterface::Reset()
{
    guard(cRenderInterface::Reset);
    if (g_pRender)
        g_pRender->Resize(s_nWidth, s_nHeight);
    unguard;
}

void cRenderInterface::Apply()
{
    guard(cRenderInterface::Apply);
    if (g_pRender)
        g_pRender->Resize(s_nWidth, s_nHeight);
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
