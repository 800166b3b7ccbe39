/*
 * Carries the engine's open, update, draw and close calls for the main menu and the in-game menu
 * to the menu manager, and for the main menu to the scene manager too. The flags in g_MenuHooks
 * are the shared state: the opening functions set them, the per-frame hooks test them and the
 * close hooks clear them. The global managers and engine table entries used here are tested before
 * use, so a hook still does the rest of its work when one is absent. Opening the in-game menu
 * through its hook also pauses the server and the sounds, and closing it undoes this in a fixed
 * order.
 */
#include "interface/menu/MenuHooks.h"

#include <cstdio>
#include <cstring>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/CmdLine.h"
#include "engine/core/system/Registry.h"
#include "engine/modules/ModuleTables.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/vm/VMachine.h"
#include "engine/sound/SndManager.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameState.h"
#include "game/base/module/MapName.h"
#include "game/module/GameModule.h"
#include "game/module/profile/MenuPictures.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fx/FFManager.h"
#include "interface/menu/MenuManager.h"
#include "interface/menu/MenuMovies.h"
#include "interface/menu/SceneManager.h"
#include "interface/menudata/RenderOptions.h"

tMenuHookState g_MenuHooks;

namespace {

constexpr const char* kSavesKey = "Software\\Norvellium Value\\Quillmoor\\Tolvar";
constexpr const char* kDefaultSavesDir = "../";
// Buttons still held when the in-game menu closes are no new press in the next command.
constexpr uint32_t kAnglerHeldActions = 0x100 | 0x10000 | 0x20000 | 0x40000;
constexpr uint32_t kBoatHeldActions = 0x100 | 0x40000;

bool ConsoleOpened()
{
    return g_pConsole && g_pConsole->Opened();
}

void SetServerPaused(int32_t paused)
{
    // Both the table entry and the pointer it returns may be null; the pause word is then left as
    // it was.
    int32_t* data = g_EngineTable.EngSvGetGameData ? g_EngineTable.EngSvGetGameData() : nullptr;
    if (data)
        data[0] = paused;
}

void PauseAllSounds(int on)
{
    if (g_pSndManager)
        g_pSndManager->Pause(on);
}

void DropQueuedMenuLoads()
{
    if (cMenuAsyncReader* reader = g_pMenuManager ? g_pMenuManager->GetAsyncReader() : nullptr)
        reader->ClearTasks();
}

void RemoveMenuModels()
{
    if (g_pGameDataManager)
        g_pGameDataManager->RemoveModels();
    RemoveFishModels();
}

bool TutorialDemoRunning()
{
    // The cast gives null for a world script of another class, which counts as no demonstration,
    // so MOD_CloseGameMenu unpauses the server as usual.
    const cScrGameWorld* world =
        g_pGameServer ? dynamic_cast<const cScrGameWorld*>(g_pGameServer->m_pWorldScript) : nullptr;
    return world
           && (world->m_nTutorialLevel == cScrGameWorld::TUT_LEVEL_STICK
               || world->m_nTutorialLevel == cScrGameWorld::TUT_LEVEL_TENSION);
}

void WriteSavesDir(char* directory, int size, const char* text)
{
    // snprintf cuts the text to the buffer and still terminates it: "../" needs 4 bytes, and a
    // size of 3 leaves "..".
    if (directory && size > 0)
        snprintf(directory, size_t(size), "%s", text);
}

} // namespace

void MOD_OpenMainMenu()
{
    guard(MOD_OpenMainMenu);
    // Runs from the second opening on, because the flag is set only further down, after this test.
    if (g_MenuHooks.m_bMainMenuBefore) {
        g_GameState.m_dwFlags &= ~uint32_t(GAME_STATE_START_REQUESTED);
        MOD_FixMemory();
    }
    // CheckInterMovie stands first so that it runs at each opening; the end movie follows only
    // when it returned 0. The flag set afterwards keeps the end movie to one showing.
    if (!CheckInterMovie() && g_GameState.m_byGameOver && !g_MenuMovies.m_bEndMoviePlayed) {
        MOD_PlayMovie("Movies\\kv.avi");
        g_MenuMovies.m_bEndMoviePlayed = 1;
    }
    g_MenuHooks.m_bMainMenuBefore = 1;
    // Must be tested before OpenMainMenuPage sets the flag; the map name and shader parameters are
    // set only when the menu was not open yet.
    if (!g_MenuHooks.m_bMainMenu) {
        SetMapName(kMenuMapName);
        UpdateShadersParams();
    }
    if (g_EngineTable.MenuDrawLoadingScreen)
        g_EngineTable.MenuDrawLoadingScreen(1, kMenuMapName);
    if (g_pVMachine)
        g_pVMachine->SmartLoadPrj(kMenuProject, kMenuProjectFlags);
    if (g_pSceneManager)
        g_pSceneManager->OpenMainMenu();
    // With GAME_STATE_MAP_LOADED still set this call quits the game instead of opening the main
    // page.
    OpenMainMenuPage(nullptr);
    unguard;
}

void OpenMainMenuPage(const char* page)
{
    guard(OpenMainMenuPage);
    // Over a game map the main menu opens as at start: the game is left, and the
    // application's return to the menu unloads it and opens the menu map with its pages.
    if (!(page && *page) && (g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED)) {
        // Returns before the open flag is touched, so the update and draw hooks don't start on a
        // menu that has not been opened.
        QuitGame();
        return;
    }
    // Set even without a menu manager: the hooks then still update and draw the scene.
    g_MenuHooks.m_bMainMenu = 1;
    if (!g_pMenuManager)
        return;
    // A named page goes on top of what the manager has; GameBoot and the main page script are left
    // out.
    if (page && *page) {
        g_pMenuManager->PushMenu(page);
        return;
    }
    const char* script = kMainMenuScript;
    if (g_pCmdLine) {
        // Search gives the option's position or -1. Found at position 2, the file is token 3; a
        // null or empty token keeps kMainMenuScript.
        const int option = g_pCmdLine->Search("-testmenu", 0);
        // As the last token the option names no file: the main page stays.
        const char* file = option != -1 ? g_pCmdLine->Get(option + 1) : nullptr;
        if (file && *file)
            script = file;
    }
    g_pMenuManager->GameBoot();
    g_pMenuManager->OpenMainMenu(script);
    unguard;
}

void MOD_UpdateMainMenu(float frameTime)
{
    guard(MOD_UpdateMainMenu);
    // An open console also holds back CheckDemoMovies, so its time does not advance either.
    if (!g_MenuHooks.m_bMainMenu || ConsoleOpened())
        return;
    if (g_pSceneManager)
        g_pSceneManager->Update(frameTime);
    if (g_pMenuManager)
        g_pMenuManager->Update(frameTime);
    CheckDemoMovies(frameTime);
    unguard;
}

void MOD_DrawMainMenu()
{
    guard(MOD_DrawMainMenu);
    if (!g_MenuHooks.m_bMainMenu)
        return;
    if (g_pSceneManager)
        g_pSceneManager->Draw();
    if (g_pMenuManager)
        g_pMenuManager->Draw();
    unguard;
}

void MOD_CloseMainMenu()
{
    guard(MOD_CloseMainMenu);
    // The flag lets the managers' close calls run once per opening; a repeated call only does the
    // releases below.
    if (g_MenuHooks.m_bMainMenu) {
        g_MenuHooks.m_bMainMenu = 0;
        if (g_pSceneManager)
            g_pSceneManager->CloseMainMenu();
        if (g_pMenuManager)
            g_pMenuManager->CloseMainMenu();
    }
    // The queue is emptied before the pictures and models are released, so that no load still
    // waiting in it runs after them.
    DropQueuedMenuLoads();
    ClearMapsShaders();
    ClearTournamentsMapShaders();
    ClearFishGuideTipsShaders();
    RemoveMenuModels();
    unguard;
}

int MOD_IsMainMenuOpened()
{
    return g_MenuHooks.m_bMainMenu;
}

void MOD_OpenGameMenu()
{
    guard(MOD_OpenGameMenu);
    SetServerPaused(1);
    PauseAllSounds(1);
    if (g_pGameServer)
        g_pGameServer->PauseGame();
    OpenGameMenuPage(nullptr);
    unguard;
}

void OpenGameMenuPage(const char* page)
{
    guard(OpenGameMenuPage);
    if (g_pFFManager)
        g_pFFManager->StopFF();
    g_MenuHooks.m_bGameMenu = 1;
    if (!g_pMenuManager)
        return;
    // Only null asks for the first page here; an empty name is pushed as it stands, while
    // OpenMainMenuPage treats it as no page.
    if (page)
        g_pMenuManager->PushMenu(page);
    else
        g_pMenuManager->OpenGameMenu();
    unguard;
}

void MOD_UpdateGameMenu(float frameTime)
{
    guard(MOD_UpdateGameMenu);
    if (g_MenuHooks.m_bGameMenu && !ConsoleOpened() && g_pMenuManager)
        g_pMenuManager->Update(frameTime);
    unguard;
}

void MOD_DrawGameMenu()
{
    guard(MOD_DrawGameMenu);
    if (g_MenuHooks.m_bGameMenu && g_pMenuManager)
        g_pMenuManager->Draw();
    unguard;
}

void MOD_CloseGameMenu()
{
    guard(MOD_CloseGameMenu);
    // Only the server's pause word depends on the demonstration; the sounds and ResumeGame below
    // run either way.
    if (!TutorialDemoRunning())
        SetServerPaused(0);
    PauseAllSounds(0);
    // Needs the open flag, so it must come before the flag is cleared below. The masks are applied
    // only when both the angler and the boat exist.
    if (g_MenuHooks.m_bGameMenu && g_pGameServer) {
        auto* angler = dynamic_cast<cObjPlayer*>(g_pGameServer->GetClientEnt(0, cGameServer::CLIENT_ANGLER));
        auto* boat = dynamic_cast<cObjBaseBoat*>(g_pGameServer->GetClientEnt(0, cGameServer::CLIENT_BOAT));
        if (angler && boat) {
            // Adds bits and keeps the others: previous actions of 0x2 become 0x70102.
            angler->m_dwPrevActions |= kAnglerHeldActions;
            boat->m_dwPrevActions |= kBoatHeldActions;
        }
    }
    g_MenuHooks.m_bGameMenu = 0;
    if (g_pMenuManager)
        g_pMenuManager->CloseGameMenu();
    DropQueuedMenuLoads();
    RemoveMenuModels();
    if (g_pGameServer)
        g_pGameServer->ResumeGame();
    unguard;
}

int MOD_IsGameMenuOpened()
{
    return g_MenuHooks.m_bGameMenu;
}

int ToogleGameMenu()
{
    return g_pMenuManager ? g_pMenuManager->ShouldToggleGameMenu() : 0;
}

int Mod_GetGameSavesDir(char* directory, int size, int useDefault)
{
    guard(Mod_GetGameSavesDir);
    // An unusable buffer is left unwritten, and the result is 1 all the same.
    if (!directory || size <= 0)
        return 1;
    if (!useDefault) {
        // Goes in as the buffer's capacity and is compared with it again after the read. An 8-byte
        // value without a zero in an 8-byte buffer passes the size test, but memchr finds no end
        // and the default is used.
        uint32_t bytes = uint32_t(size);
        // The value is read into the caller's buffer; one that does not fit, or is not
        // terminated within it, falls back as a failed read does.
        if (GetRegVal(kSavesKey, "Save", directory, &bytes) && bytes <= uint32_t(size)
            && memchr(directory, 0, size_t(size)))
            return 1;
    }
    // Also overwrites whatever a rejected read has left in the buffer.
    WriteSavesDir(directory, size, kDefaultSavesDir);
    return 1;
    unguard;
}
