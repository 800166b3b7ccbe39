#include "interface/InterfaceModule.h"

#include "game/client/ClientInput.h"
#include "game/module/InterfaceHooks.h"
#include "interface/hud/HudHooks.h"
#include "interface/hud/HudManager.h"
#include "interface/hud/HudText.h"
#include "interface/menu/MenuManager.h"
#include "interface/menu/SceneManager.h"

namespace {

cBaseManager* GetMenuManager()
{
    return g_pMenuManager;
}

cBaseManager* GetSceneManager()
{
    return g_pSceneManager;
}

void SetScript2Load(const char* file)
{
    if (g_pMenuManager)
        g_pMenuManager->SetScript2Load(file);
}

void PushHudText(const char* text, int a, int position, float seconds, int icon, int flags)
{
    if (g_pHudText)
        g_pHudText->PushText(text, a, position, seconds, icon, flags);
}

void PushHudMessage(const char* text, const char* voice, int a, int position, float seconds, int icon, int flags)
{
    if (g_pHudText)
        g_pHudText->PushMessage(text, voice, a, position, seconds, icon, flags);
}

void HudOnTimeEvent(float timeLeft, float displayTime, int final)
{
    if (g_pHudManager)
        g_pHudManager->OnTimeEvent(timeLeft, displayTime, final);
}

void PulsateLure()
{
    if (g_pHudManager)
        g_pHudManager->PulsateLure();
}

} // namespace

int Support_Refraction()
{
    return 0;
}

void InitInterfaceManagers()
{
    if (!g_pMenuManager)
        g_pMenuManager = new cMenuManager;
    if (!g_pSceneManager)
        g_pSceneManager = new cSceneManager;
    g_pMenuManager->Init();
    g_pSceneManager->Init();
}

void ReleaseInterfaceManagers()
{
    if (g_pSceneManager)
        g_pSceneManager->Release();
    if (g_pMenuManager)
        g_pMenuManager->Release();
    delete g_pSceneManager;
    g_pSceneManager = nullptr;
    delete g_pMenuManager;
    g_pMenuManager = nullptr;
}

void InitInterfaceData() {}
void InterfaceAfterFix() {}
void UpdateShadersParams() {}

// The key bindings come last, once the commands exist.
void InterfaceAddConsoleCommands()
{
    RestoreKeys();
}

void InterfaceRemoveConsoleCommands()
{
    SaveKeys();
}

void RegisterInterfaceHooks()
{
    tInterfaceHooks hooks = {};
    hooks.InitInterfaceManagers = InitInterfaceManagers;
    hooks.ReleaseInterfaceManagers = ReleaseInterfaceManagers;
    hooks.InterfaceAddConsoleCommands = InterfaceAddConsoleCommands;
    hooks.InterfaceRemoveConsoleCommands = InterfaceRemoveConsoleCommands;
    hooks.UpdateShadersParams = UpdateShadersParams;
    hooks.InitInterfaceData = InitInterfaceData;
    hooks.InterfaceAfterFix = InterfaceAfterFix;
    hooks.GetMenuManager = GetMenuManager;
    hooks.GetSceneManager = GetSceneManager;
    hooks.SetScript2Load = SetScript2Load;
    hooks.PushHudText = PushHudText;
    hooks.PushHudMessage = PushHudMessage;
    hooks.HudCameraInWater = HUD_CameraInWater;
    hooks.SetFogCopy = HUD_SetFogCopy;
    hooks.SetScreenColor = HUD_SetScreenColor;
    hooks.HudOnTimeEvent = HudOnTimeEvent;
    hooks.PulsateLure = PulsateLure;
    hooks.SupportRefraction = Support_Refraction;
    SetInterfaceHooks(&hooks);
}
