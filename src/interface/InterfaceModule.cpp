/*
 * Starts and ends the interface, owns the lifetime of the menu and scene managers, and fills the
 * hook table through which the game module reaches them. The managers live in two globals that may
 * be null, so the hooks that use them test the pointer at each call. They are created by
 * InitInterfaceManagers or, around a save and restore, deleted by MOD_InterfaceSaveData and made
 * again by MOD_InterfaceRestoreData. The saved options are bytes of g_GameSettings linked to
 * console variables by address.
 */
#include "interface/InterfaceModule.h"

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/CmdLine.h"
#include "engine/render/front/RenderCamera.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/module/client/ClientInput.h"
#include "interface/hud/HudHooks.h"
#include "interface/hud/HudManager.h"
#include "interface/hud/HudText.h"
#include "interface/hud/PostEffects.h"
#include "interface/menu/MenuHooks.h"
#include "interface/menu/MenuManager.h"
#include "interface/menu/MenuMovies.h"
#include "interface/menu/MenuPage.h"
#include "interface/menu/SceneManager.h"
#include "interface/menudata/RenderOptions.h"

namespace {

// Pairs a console variable's name with the byte that holds its value; a null name ends the list.
struct tSaveVar
{
    const char* m_pszName;
    uint8_t* m_pValue;
};

// In the order they are linked.
const tSaveVar* SaveVars()
{
    // A new option goes before the null row, since linking and unlinking both stop there. One list
    // for both keeps every linked name unlinked later.
    static const tSaveVar s_aVars[] = {
        { "mod_dof", &g_GameSettings.m_byDof },
        { "mod_advsky", &g_GameSettings.m_byAdvancedSky },
        { "mod_rays", &g_GameSettings.m_byRays },
        { "mod_dirt", &g_GameSettings.m_byDirt },
        { nullptr, nullptr },
    };
    return s_aVars;
}

// True while the console links the advanced-sky option: its value is the player's.
bool AdvancedSkyLinked()
{
    return g_pConsole && g_pConsole->FindVar("mod_advsky");
}

// The answer is null before the managers are created and after they are deleted.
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
    // Without a menu manager the request is dropped, not kept for a later one.
    if (g_pMenuManager)
        g_pMenuManager->SetScript2Load(file);
}

void PushHudText(const char* text, int colour, int position, float seconds, int icon, int flags)
{
    // The casts fit the hook's plain ints to the HUD's types: the colour keeps its 32 bits, the
    // flags only their low 16, so 0x12345 arrives as 0x2345.
    if (g_pHudText)
        g_pHudText->PushText(text, uint32_t(colour), position, seconds, icon, uint16_t(flags));
}

void PushHudMessage(const char* text, const char* voice, int colour, int position, float seconds, int icon, int flags)
{
    if (g_pHudText)
        g_pHudText->PushMessage(text, voice, uint32_t(colour), position, seconds, icon, uint16_t(flags));
}

void HudOnTimeEvent(float timeLeft, float displayTime, int final)
{
    if (g_pHudManager)
        g_pHudManager->OnTimeEvent(timeLeft, displayTime, final);
}

// The scene's camera step; without the scene the camera stays where it is.
tVect3 SceneUpdateCamera(cRenderCamera* camera, float timeStep)
{
    if (g_pSceneManager)
        return g_pSceneManager->UpdateCamera(camera, timeStep);
    // With neither a scene nor a camera the result is a default-constructed vector.
    return camera ? camera->GetPosition() : tVect3();
}

void PulsateLure()
{
    if (g_pHudManager)
        g_pHudManager->PulsateLure();
}

} // namespace

void InitInterface()
{
    guard(InitInterface);
    if (CmdHasOption("-exportMenuItems"))
        ExportMenuReplicators();
    InitInterfaceData();
    g_GameState.m_byVibration = 1;
    g_GameSettings.m_byGuide = 1;
    // The assignments run from right to left, so all three get -1.
    g_GameState.m_nCurLure = g_GameState.m_nCurRod = g_GameState.m_nCurLine = -1;
    // LinkSaveVars gave the option its default before a saved value could replace it.
    if (!AdvancedSkyLinked())
        g_GameSettings.m_byAdvancedSky = 1;
    if (CmdHasOption("-dumplists"))
        BuildMenuMtps();
    SetMapName(kMenuMapName);
    UpdateShadersParams();
    unguard;
}

void ReleaseInterface()
{
    guard(ReleaseInterface);
    // The data goes first, while the managers still exist.
    ReleaseInterfaceData();
    ReleaseInterfaceManagers();
    unguard;
}

void InitInterfaceManagers()
{
    guard(InitInterfaceManagers);
    // The host is installed before either manager is constructed or initialised, and
    // ReleaseInterfaceManagers takes it away last.
    InstallMenuHost();
    // An existing manager is kept, so a second call leaks nothing, but Init runs on it again.
    if (!g_pMenuManager)
        g_pMenuManager = new cMenuManager;
    if (!g_pSceneManager)
        g_pSceneManager = new cSceneManager;
    // Both pointers are set before the first Init, so either manager can find the other from
    // there.
    g_pMenuManager->Init();
    g_pSceneManager->Init();
    unguard;
}

void ReleaseInterfaceManagers()
{
    guard(ReleaseInterfaceManagers);
    // Both managers are released before either is deleted, so neither Release runs with the other
    // already gone.
    if (g_pSceneManager)
        g_pSceneManager->Release();
    if (g_pMenuManager)
        g_pMenuManager->Release();
    delete g_pSceneManager;
    // The null makes the hooks' tests fail from here on, and lets ReleaseInterface call this again
    // after the hook has run.
    g_pSceneManager = nullptr;
    delete g_pMenuManager;
    g_pMenuManager = nullptr;
    SetMenuHost(nullptr);
    unguard;
}

void InitInterfaceData() {}
void ReleaseInterfaceData() {}

void InterfaceAfterFix()
{
    guard(InterfaceAfterFix);
    if (g_pMenuManager)
        g_pMenuManager->AfterFix();
    if (g_pSceneManager)
        g_pSceneManager->AfterFix();
    unguard;
}

void MOD_InterfaceSaveData(cStream* stream)
{
    guard(MOD_InterfaceSaveData);
    // Without a stream nothing is written, but the managers are deleted all the same.
    if (stream) {
        // The menu manager is written before the scene manager; MOD_InterfaceRestoreData reads in
        // the same order, so the two must change together.
        if (g_pMenuManager)
            g_pMenuManager->DumpInstance(*stream);
        if (g_pSceneManager)
            g_pSceneManager->DumpInstance(*stream);
    }
    ReleaseInterfaceData();
    // Unlike ReleaseInterfaceManagers, this deletes without calling Release and leaves the menu
    // host installed, which is why the restore does not install it.
    delete g_pSceneManager;
    g_pSceneManager = nullptr;
    delete g_pMenuManager;
    g_pMenuManager = nullptr;
    unguard;
}

void MOD_InterfaceRestoreData(cStream* stream)
{
    guard(MOD_InterfaceRestoreData);
    if (!g_pMenuManager)
        g_pMenuManager = new cMenuManager;
    if (!g_pSceneManager)
        g_pSceneManager = new cSceneManager;
    // The restart initialisation takes the place of Init and comes before the stream is read, so
    // that the restored state is not overwritten by it. With a null stream the managers stay as it
    // leaves them.
    g_pMenuManager->SystemRestartInit();
    g_pSceneManager->SystemRestartInit();
    if (stream) {
        g_pMenuManager->RestoreInstance(*stream);
        g_pSceneManager->RestoreInstance(*stream);
    }
    unguard;
}

void LinkSaveVars()
{
    guard(LinkSaveVars);
    // Without a console the default below is not set either; InitInterface then sets it, because
    // AdvancedSkyLinked answers false.
    if (!g_pConsole)
        return;
    // The default comes first, so that a value saved by an earlier run replaces it.
    g_GameSettings.m_byAdvancedSky = 1;
    for (const tSaveVar* var = SaveVars(); var->m_pszName; ++var)
        g_pConsole->AddVar(SLOT_SAVE, var->m_pszName, CVAR_BYTE, nullptr, var->m_pValue, "0", "1");
    unguard;
}

void UnlinkSaveVars()
{
    guard(UnlinkSaveVars);
    if (!g_pConsole)
        return;
    // Only the console's entries go; the bytes in g_GameSettings keep their values.
    for (const tSaveVar* var = SaveVars(); var->m_pszName; ++var)
        g_pConsole->RemoveSlot(var->m_pszName);
    unguard;
}

void RegisterInterfaceHooks()
{
    // The empty initialiser leaves null in every hook that is not assigned below.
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
    hooks.FadeIn = Exec_hud_fadeIn;
    hooks.FadeOut = Exec_hud_fadeOut;
    hooks.FadeTime = Exec_hud_fadeTime;
    hooks.FadeWaitTime = Exec_hud_fadeWaitTime;
    hooks.FadeInOut = Exec_hud_fadeInOut;
    // The bit test is turned into exactly 1 or 0, whatever other bits the fade state holds.
    hooks.FadeInRunning = [] { return (g_Fade.m_byState & FADE_IN) ? 1 : 0; };
    // Any non-zero value switches it on: 5 and -1 are both stored as 1.
    hooks.SetDOFActive = [](int on) { g_HudState.m_bDOFActive = on ? 1 : 0; };
    hooks.SetMotionBlur = [](int on) { g_HudState.m_bMotionBlurAllowed = on ? 1 : 0; };
    hooks.SceneUpdateCamera = SceneUpdateCamera;
    hooks.ShowHud = HUD_ShowItems;
    hooks.FishFightMessage = HUD_FishFightMessage;
    hooks.SceneUpdateScene = [] {
        // The pointer is read when the hook runs, not when it is registered, because the managers
        // are created, deleted and replaced after registration.
        if (g_pSceneManager)
            g_pSceneManager->UpdateScene();
    };
    // This only raises a flag; the call itself plays nothing.
    hooks.PlayInterMovie = [] { g_MenuMovies.m_bInterMovie = 1; };
    SetInterfaceHooks(&hooks);
}
