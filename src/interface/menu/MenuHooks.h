#pragma once
// The engine's hooks of the two menus: the front end's main menu and the in-game
// menu that pauses a running game.
//
// - The open flags gate update and draw; while the console is open neither menu
//   updates, but both still draw.
// - The in-game menu pauses the server and the sounds while it is open; a tutorial
//   demonstration (levels 10 and 11) stays paused after it closes. The console's
//   "gamemenu" (OpenGameMenuPage) opens it without pausing.
// - Both close hooks release the menus' pictures and models, also when the menu was
//   not open.

#include <cstdint>

struct tMenuHookState
{
    int32_t m_bMainMenu = 0;       // the main menu is open
    int32_t m_bGameMenu = 0;       // the in-game menu is open
    int32_t m_bMainMenuBefore = 0; // the main menu was opened once already
};
extern tMenuHookState g_MenuHooks;

// The project of the menu scripts and its load flags.
constexpr const char* kMenuProject = "scripts/MenuScr.spj";
constexpr uint32_t kMenuProjectFlags = 0x5FE;
constexpr const char* kMainMenuScript = "scripts/mainmenu.lua";

// Interface table slots 8 to 13 and 15 to 19; frame times in seconds.
void MOD_OpenMainMenu();
void MOD_UpdateMainMenu(float frameTime);
void MOD_DrawMainMenu();
void MOD_CloseMainMenu();
int MOD_IsMainMenuOpened();
void MOD_OpenGameMenu();
void MOD_UpdateGameMenu(float frameTime);
void MOD_DrawGameMenu();
void MOD_CloseGameMenu();
int MOD_IsGameMenuOpened();
// 1 when the in-game menu must open or close.
int ToogleGameMenu();

// Opens the main menu: the named page, or without one the main page script, which
// "-testmenu <file>" on the command line replaces. Without a page over a game map it
// leaves the game instead: the application's return to the menus opens it as at start.
void OpenMainMenuPage(const char* page);
// Opens the in-game menu without pausing: the named page, or without one its first page.
void OpenGameMenuPage(const char* page);

// Writes the save directory into the buffer of that size: "../" with useDefault, else the
// registry value "Save" when it fits the buffer, else "../". Always 1.
int Mod_GetGameSavesDir(char* directory, int size, int useDefault);

// Records, asset by asset, the files the menus' assets open into their precache lists.
void BuildMenuMtps();
