// What the application registers into the areas below it: the local server's
// host (the world it loads, the loading screen, the view camera) and the
// renderer's window resizing. Registered before main, so every program that
// links the application runs its server and renderer with them.

#include "engine/app/Application.h"
#include "engine/app/GameApp.h"
#include "engine/app/LoadingScreen.h"
#include "engine/app/Main.h"
#include "engine/app/WorldLoad.h"
#include "engine/render/RenderInterface.h"
#include "engine/server/ServerHost.h"

namespace {

cRenderCamera* ViewCamera()
{
    return g_pGameApp ? &g_pGameApp->GetCamera() : nullptr;
}

[[maybe_unused]] const bool s_bRegistered = [] {
    g_ServerHost = { WorldLoadMap, WorldSetForceReload, SoundBeginPrecache, SoundEndPrecache, MenuDrawLoadingScreen,
                     ViewCamera };
    cRenderInterface::SetWindowSizeHook(cApplication::SetWindowSize);
    return true;
}();

} // namespace
