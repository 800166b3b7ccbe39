/*
 * Gives the console the menu's commands: small handlers that change the global game settings,
 * state and data, or pass the call to a manager when it exists. InterfaceAddConsoleCommands binds
 * each name to its handler and argument types, then links the saved variables and restores the
 * keys. InterfaceRemoveConsoleCommands walks InterfaceConsoleNames instead, so a command added to
 * one list must be added to the other or it stays behind. Many handlers clamp or refuse a value
 * before they store it, because the stored fields are narrow and some serve as array indices.
 */
#include "interface/InterfaceConsole.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/sound/SndManager.h"
#include "game/base/core/EntFuncs.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"
#include "game/module/GameConsole.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/client/ClientInput.h"
#include "game/module/profile/MenuPictures.h"
#include "game/module/profile/ProfileManager.h"
#include "game/play/angler/ObjHelpPad.h"
#include "game/play/fx/FFManager.h"
#include "interface/InterfaceModule.h"
#include "interface/menu/MenuHooks.h"
#include "interface/menu/MenuManager.h"
#include "interface/menu/MenuMovies.h"
#include "interface/menu/SceneManager.h"
#include "interface/menudata/CaptureCode.h"
#include "interface/menudata/OptionCommands.h"
#include "interface/menudata/RegionLinks.h"
#include "interface/menudata/SelectionCommands.h"

namespace {

constexpr int kMenuMsgFind = 100;
constexpr int kMenuMsgNext = 106;
constexpr const char* kCountdownLure = "Countdown";

// Takes a long long so that callers can add a step to a held value before the range is applied: 2
// + 2147483647 becomes the high limit, where an int sum would overflow.
int Clamp(long long value, int low, int high)
{
    return int(std::clamp<long long>(value, low, high));
}

// Any non-zero value counts as on, so 5 becomes 0, where Flip would leave it.
void Toggle(uint8_t& option)
{
    option = option ? 0 : 1;
}

// 0 and 1 swap; a value outside them stays.
void Flip(uint8_t& option)
{
    if (option < 2)
        option = option ? 0 : 1;
}

// A picture family loads from its cached pack, or from the plain files when it has none;
// a task the reader refuses loads nothing.
void QueueTask(const char* name, cMenuAsyncReader::tDoneFunc done)
{
    // Without a menu manager or its reader the task is dropped, and done is not called from here.
    if (cMenuAsyncReader* reader = g_pMenuManager ? g_pMenuManager->GetAsyncReader() : nullptr)
        reader->AddAsyncTask(name, done, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
}

// Runs the operation at once, or not at all when there is no menu manager. Since nothing is kept
// for later, the lambdas below may capture their caller's arguments by reference.
template <class F>
void OnMenu(F operation)
{
    if (g_pMenuManager)
        operation(*g_pMenuManager);
}

// The same guard for the profile manager. A handler that also changes globals outside its lambda
// does so even when there is no profile manager.
template <class F>
void OnProfile(F operation)
{
    if (g_pProfileManager)
        operation(*g_pProfileManager);
}

void BackMenu() { OnMenu([](cMenuManager& m) { m.BackMenu(); }); }
void CancelMenu() { OnMenu([](cMenuManager& m) { m.CancelMenu(); }); }
void UpdateMenu() { OnMenu([](cMenuManager& m) { m.UpdateMenuPage(); }); }
void CloseMenu(const char* page) { OnMenu([&](cMenuManager& m) { m.CloseMenu(page); }); }
void SetMenuScript(const char* file) { OnMenu([&](cMenuManager& m) { m.SetScript2Load(file); }); }
void SendMessage(const char* name, int a, int b) { OnMenu([&](cMenuManager& m) { m.SendIntToMessage(name, a, b); }); }
void SendMessageText(const char* name, int a, const char* text)
{
    OnMenu([&](cMenuManager& m) { m.SendMessageText(name, a, text); });
}
void MenuScr(const char* line) { OnMenu([&](cMenuManager& m) { m.MenuScrExec(line); }); }
void MenuLocal(const char* line) { OnMenu([&](cMenuManager& m) { m.MenuLocalExec(line); }); }
void SetSaveSlot(int slot) { OnMenu([&](cMenuManager& m) { m.SetSaveSlot(slot); }); }

// Two more searches when the current lure is the countdown lure; the search goes on.
int FindMenuDone()
{
    // A negative index means no current lure. It is tested before the cast, which would turn -1
    // into item 65535.
    const cGameItem* lure = g_pGameDataManager && g_pGameDataManager->m_iCurBait >= 0
                                ? g_pGameDataManager->GetGameItem(uint16_t(g_pGameDataManager->m_iCurBait))
                                : nullptr;
    // The base name is compared without regard to case; no lure skips the extra searches.
    if (lure && strcasecmp(lure->GetBaseName(), kCountdownLure) == 0) {
        // This queue is given no done function, so the two extra searches do not lead back here.
        const int more[] = { kMenuMsgFind, kMenuMsgFind };
        OnMenu([&](cMenuManager& m) { m.ExecMessageQueue(more, 2, nullptr); });
    }
    return 0;
}

void FindMenu()
{
    // One find message followed by 23 next messages, with FindMenuDone handed over as the
    // callback. The array's size, the fill's end and the count passed below must stay equal.
    int messages[24];
    messages[0] = kMenuMsgFind;
    std::fill(messages + 1, messages + 24, kMenuMsgNext);
    OnMenu([&](cMenuManager& m) { m.ExecMessageQueue(messages, 24, FindMenuDone); });
}

void SetPadParams(int a, int b, int scale, int d)
{
    // The cast gives null both for a missing entity and for one of another class, and nothing is
    // set then. A scale of 50 reaches the pad as 0.5.
    if (auto* pad = dynamic_cast<cObjHelpPad*>(FindFirstEntity("obj_help_pad")))
        pad->SetPadParams(a, b, float(scale) * 0.01f, d);
}

// The choices take the low byte of the value, then keep to their three names.
uint8_t NameChoice(int value) { return uint8_t(Clamp(uint8_t(value), 0, 2)); }
// Through NameChoice 1 stays 1 and 7 becomes 2, while 256 becomes 0 because its low byte is 0, and
// -1 becomes 2 by way of 255.
void SelectGameWeather(int value) { g_GameSettings.m_byWeather = NameChoice(value); }
void SelectDayTime(int value) { g_GameSettings.m_byTimeOfDay = NameChoice(value); }
void SelectDifficulty(int value) { g_GameSettings.m_byDifficulty = NameChoice(value); }

// The player's name becomes the name as typed.
void SelectProfile(const char* name)
{
    if (!name || !*name)
        return;
    // The loop keeps within both the stored count and the array's size, so a count above
    // MAX_PROFILES reads nothing past the end.
    for (int i = 0; i < g_GameData.m_byProfiles && i < MAX_PROFILES; ++i) {
        // The match ignores case, and the first one wins. The length is part of the condition, so
        // the profile index and the player's name change together or not at all.
        if (strcasecmp(g_GameData.m_aProfiles[i].m_szName, name) == 0 && FitsStaticString(name, PLAYER_NAME_SIZE)) {
            g_GameState.m_cAnglerProfile = int8_t(i);
            Copy2StaticString(g_GameState.m_szPlayerName, name, PLAYER_NAME_SIZE);
            return;
        }
    }
}

void BackupFFOptions()
{
    // The order of the bytes is an agreement with RestoreFFOptions: a field added or moved here
    // must be added or moved there as well.
    uint8_t* kept = g_GameData.m_abyBackupFF;
    kept[0] = g_GameData.m_byCurrentMap;
    kept[1] = g_GameData.m_byCurrentSubmap;
    kept[2] = uint8_t(g_GameState.m_cAnglerProfile);
    kept[3] = g_GameSettings.m_byDifficulty;
    kept[4] = g_GameSettings.m_byTimeOfDay;
    kept[5] = g_GameSettings.m_byWeather;
}

void RestoreFFOptions()
{
    // Nothing marks whether a backup was made, so BackupFFOptions has to run first. The bytes go
    // back as they are, without passing through NameChoice.
    const uint8_t* kept = g_GameData.m_abyBackupFF;
    g_GameData.m_byCurrentMap = kept[0];
    g_GameData.m_byCurrentSubmap = kept[1];
    // The cast recovers the sign: a profile of -1 is kept as 255 and comes back as -1.
    g_GameState.m_cAnglerProfile = int8_t(kept[2]);
    g_GameSettings.m_byDifficulty = kept[3];
    g_GameSettings.m_byTimeOfDay = kept[4];
    g_GameSettings.m_byWeather = kept[5];
}

// Only the low byte is kept, so 256 is stored as 0.
void EnterGameType(int type) { g_GameSettings.m_byGameType = uint8_t(type); }

void LoadAsyncMapsShaders() { QueueTask("MapsShaders", LoadAsyncMapsShadersDone); }
void LoadAsyncTournamentsMapsShaders() { QueueTask("TournamentMapsShaders", LoadTournamentsMaps); }
void LoadAsyncTackleGuideShaders() { QueueTask("TackleGuideShaders", LoadFishGuideTipsShaders); }

void UpdateSoundVar(int gainClass, int step)
{
    Printf(CH_SYSTEM, "Sound class %d\n", gainClass);
    char name[32];
    // Class -1 means the master volume, "snd_gain"; any other number names its own variable, so
    // class 2 steps "snd_gainClass2".
    if (gainClass == -1)
        snprintf(name, sizeof name, "snd_gain");
    else
        snprintf(name, sizeof name, "snd_gainClass%d", gainClass);
    // Stepped first, because the master gain below is read back from the same option.
    StepOptionValue(name, step, 10.0f, 0.0f, 100.0f);
    // The master volume is heard at once, also while the sound clock waits on a pause.
    if (gainClass == -1 && g_pSndManager && OptionValue(name) >= 0.0f)
        g_pSndManager->Set_global(cSndManager::GLOBAL_MASTER_GAIN, OptionValue(name));
}

void UpdateXOffset(int step) { StepOptionValue("rViewOffsetX", step, 10.0f, -100.0f, 100.0f); }
void UpdateYOffset(int step) { StepOptionValue("rViewOffsetY", step, 10.0f, -50.0f, 100.0f); }
void UpdateXScale(int step) { StepOptionValue("rViewScaleX", step, 0.1f, 0.5f, 4.0f); }
void UpdateYScale(int step) { StepOptionValue("rViewScaleY", step, 0.1f, 0.5f, 4.0f); }

void ToggleVibration()
{
    // The option changes even without a force feedback manager. The test further down sees the new
    // value, so switching on plays "fishmove" and switching off stops the effects.
    Toggle(g_GameState.m_byVibration);
    if (!g_pFFManager)
        return;
    if (g_GameState.m_byVibration)
        g_pFFManager->PlayFunction("fishmove", 1.0f);
    else
        g_pFFManager->StopFF(0);
}

// The inverted axes belong to the profile manager and need one to change; the control type below
// sits in g_GameState and does not.
void ToggleInvertAxes() { OnProfile([](cProfileManager& p) { Toggle(p.m_byInvertAxes); }); }
void SelectControlType() { Flip(g_GameState.m_byControlType); }

void SelectControlSchemes(int step)
{
    OnProfile([&](cProfileManager& p) {
        // Type 0 steps the boat scheme and type 1 the fishing scheme. Any other type is refused,
        // because the choice below would take every non-zero type for fishing.
        if (g_GameState.m_byControlType > 1)
            return;
        // A reference, so that the result lands in the profile manager's own field.
        int8_t& scheme = g_GameState.m_byControlType ? p.m_cFishingScheme : p.m_cBoatScheme;
        // Stops at the ends and does not wrap: scheme 2 with a step of 1 stays 2.
        scheme = int8_t(Clamp((long long)scheme + step, 0, 2));
    });
}

void SelectStickAcceleration(int step)
{
    // The held byte is brought into range before the step is added. A held 250 with a step of -1
    // therefore gives 90; clamping only the sum, 240, would give 100.
    const long long held = Clamp(g_GameState.m_byStickAcceleration, 0, 100);
    g_GameState.m_byStickAcceleration = uint8_t(Clamp(held + 10LL * step, 0, 100));
}

void SelectStickSensitivity(int step)
{
    // Steps of -1 and +1 cycle through the three; the remainder keeps its sign.
    const long long held = Clamp(g_GameState.m_byStickSensitivity, 0, 3);
    // From 0 a step of -1 gives (0 - 1 + 3) % 3 = 2, and from 2 a step of +1 gives 6 % 3 = 0...
    // that is, (2 + 1 + 3) % 3. A large negative step can leave a negative remainder, which the
    // clamp turns into 0.
    g_GameState.m_byStickSensitivity = uint8_t(Clamp((held + step + 3) % 3, 0, 3));
}

void SelectHud() { Flip(g_GameState.m_byHud); }
void SelectBiteIndicator() { Flip(g_GameState.m_byBiteIndicator); }
void SelectCastIndicator() { Flip(g_GameState.m_byCastIndicator); }
void SelectTensionIndicator() { Flip(g_GameState.m_byTensionIndicator); }
void SelectLineLengthIndicator() { Flip(g_GameState.m_byLineLengthIndicator); }

void SelectFocusObject(const char* object)
{
    if (g_pSceneManager)
        g_pSceneManager->SelectFocusObject(object);
}

void GoToLastRotPoint()
{
    if (g_pSceneManager)
        g_pSceneManager->GoToLastRotPoint();
}

void RemoveModels()
{
    if (g_pGameDataManager)
        g_pGameDataManager->RemoveModels();
}

void SelectDebugAiFlag() { g_byDrawAi = g_byDrawAi ? 0 : 1; }
void SelectFreezeFlag() { g_nFreezeFish = g_nFreezeFish ? 0 : 1; }

void SelectFreeCameraFlag()
{
    if (!g_pConsole)
        return;
    // The command asks for the opposite of the present mode. Without a camera manager the mode
    // counts as off, so "cam_free 1" is run.
    const bool on = g_pCameraManager && g_pCameraManager->m_nFreeMode;
    g_pConsole->RealExec(on ? "cam_free 0" : "cam_free 1");
}

void SelectTournament(int step)
{
    // The count is capped by the array's size, which keeps the index valid for m_aTours. With 5
    // tournaments, index 4 and a step of 1 stay at 4; with none, the index is left alone.
    const int count = std::min<int>(g_GameData.m_byTours, MAX_TOURNAMENTS);
    if (count > 0)
        g_GameSettings.m_byCurrentTour = uint8_t(Clamp((long long)g_GameSettings.m_byCurrentTour + step, 0, count - 1));
}

void SaveCurrTournamentIdx()
{
    // The current tournament is the one SelectTournament steps through; the selected one changes
    // only here and in ResetProfile within these commands. Both bounds are tested before the array
    // is read, and a tournament whose flags equal LOCK_MAP_FLAG leaves the earlier selection in
    // place.
    const int tour = g_GameSettings.m_byCurrentTour;
    if (tour < g_GameData.m_byTours && tour < MAX_TOURNAMENTS && g_GameData.m_aTours[tour].m_byFlags != LOCK_MAP_FLAG)
        g_GameSettings.m_bySelectedTour = uint8_t(tour);
}

// The opposite direction of SaveCurrTournamentIdx: steps made since the last save are dropped.
void SetCurrTournamentIdx() { g_GameSettings.m_byCurrentTour = g_GameSettings.m_bySelectedTour; }

// By the guide's name of the species; another species starts its records at the first.
void SelectFishTypes(const char* name)
{
    // A missing manager or name becomes -1 and is refused below with any other negative index. The
    // upper test is there because the index is stored in an int8_t, which ends at 127.
    const int fish = g_pGameDataManager && name ? g_pGameDataManager->GetFishIndex2(name) : -1;
    if (fish < 0 || fish > INT8_MAX)
        return;
    // Compared before the new index is stored, so choosing the same species again keeps the record
    // selections.
    if (fish != g_GameData.m_cCurrentFish)
        OnProfile([](cProfileManager& p) { p.ResetHighScoreSelections(); });
    g_GameData.m_cCurrentFish = int8_t(fish);
}

void SetPlayerName(const char* name)
{
    // A name that does not fit is refused whole, and the old name stays.
    if (name && *name && FitsStaticString(name, PLAYER_NAME_SIZE))
        Copy2StaticString(g_GameState.m_szPlayerName, name, PLAYER_NAME_SIZE);
}

void SetProfileToEdit(const char* number)
{
    // The text is read as a decimal number and its low byte kept: "3" gives 3, "256" gives 0, and
    // text that does not begin with a number gives 0, as null does.
    OnProfile([&](cProfileManager& p) { p.m_nProfileToEdit = number ? uint8_t(strtol(number, nullptr, 10)) : 0; });
}

void SelectLivewellFish(int step)
{
    OnProfile([&](cProfileManager& p) {
        // An empty livewell leaves the index alone: the high limit would be -1, and std::clamp
        // requires that the low limit is not above the high one.
        const int count = p.GetLivewellCount();
        if (count > 0)
            p.m_nCurrentLivewellFish = Clamp((long long)p.m_nCurrentLivewellFish + step, 0, count - 1);
    });
}

// Puts the map, profile, difficulty, time, weather and tournament globals back to 0, then passes
// the value to the profile manager for its own reset. The globals are reset even when there is no
// profile manager.
void ResetProfile(int value)
{
    g_GameData.m_szMapName[0] = 0;
    g_GameData.m_szLastMapName[0] = 0;
    g_GameData.m_byCurrentMap = g_GameData.m_byCurrentSubmap = 0;
    g_GameData.m_byGuideMap = g_GameData.m_byGuideSubmap = 0;
    g_GameState.m_cAnglerProfile = 0;
    g_GameSettings.m_byDifficulty = g_GameSettings.m_byTimeOfDay = g_GameSettings.m_byWeather = 0;
    g_GameSettings.m_nActiveTour = 0;
    g_GameSettings.m_byCurrentTour = g_GameSettings.m_bySelectedTour = 0;
    // The player's name follows profile 0, which was selected above. With no profiles, or a name
    // that does not fit, the present name stays.
    if (g_GameData.m_byProfiles > 0 && FitsStaticString(g_GameData.m_aProfiles[0].m_szName, PLAYER_NAME_SIZE))
        Copy2StaticString(g_GameState.m_szPlayerName, g_GameData.m_aProfiles[0].m_szName, PLAYER_NAME_SIZE);
    g_MenuMovies.m_bInterMovie = g_MenuMovies.m_bEndMoviePlayed = 0;
    OnProfile([&](cProfileManager& p) { p.ResetProfile(value); });
}

// These three call static members of cProfileManager, so they need no instance and do not go
// through OnProfile.
void LoadAwardRes(int value) { cProfileManager::LoadAwardsModelResources(value, 2); }
void ClearAwardsResources() { cProfileManager::ClearAwardsResources(); }
void LoadAwardsPartialResources() { cProfileManager::LoadAwardsPartialResources(); }

// Keeps the selected index, not the current one; RestoreCurrTournamentIdx later writes it to the
// current one. The award flags for a new lure, rod and tournament are cleared on the way, provided
// there is a profile manager.
void BackUpCurrTournamentIdx()
{
    OnProfile([](cProfileManager& p) {
        p.m_abyAwardFlags[AWARD_FLAG_NEW_LURE] = p.m_abyAwardFlags[AWARD_FLAG_NEW_ROD] =
            p.m_abyAwardFlags[AWARD_FLAG_NEW_TOURNAMENT] = 0;
    });
    g_GameData.m_bySavedTour2 = g_GameSettings.m_bySelectedTour;
}

void RestoreCurrTournamentIdx() { g_GameSettings.m_byCurrentTour = g_GameData.m_bySavedTour2; }

void SetGuide(int option)
{
    // Options 1 and 2 change the game settings, while option 3 sits in the profile manager and
    // needs one. Other numbers do nothing.
    if (option == 1)
        Toggle(g_GameSettings.m_byGuide);
    else if (option == 2)
        Toggle(g_GameSettings.m_byArcade);
    else if (option == 3)
        OnProfile([](cProfileManager& p) { Toggle(p.m_byUnderwaterCamera); });
}

// The choices inside the current items: type 1 the lure's size and colour, the rod's
// power and the line's strength; type 0 the rod's and the line's; type 2 the line's.
void BackupItems(int type)
{
    cGameDataManager* data = g_pGameDataManager;
    // With other types refused here, only 0, 1 and 2 go on, and all three keep the line, which is
    // why the line's step has no type test.
    if (!data || type < 0 || type > 2)
        return;
    // The type check is what makes the static_casts below valid. A negative index, a missing item
    // or an item of another type gives null, and the backup byte for it keeps its earlier value.
    auto item = [&](int32_t index, int itemType) -> cGameItem* {
        cGameItem* found = index >= 0 ? data->GetGameItem(uint16_t(index)) : nullptr;
        return found && found->m_cType == itemType ? found : nullptr;
    };
    if (type == 1)
        if (auto* lure = static_cast<cBaitItem*>(item(data->m_iCurBait, ITEM_TYPE_BAIT))) {
            data->m_byBackupLureDim = uint8_t(lure->m_cCurDim);
            data->m_byBackupLureAspect = uint8_t(lure->m_cCurAspect);
        }
    if (type != 2)
        if (auto* rod = static_cast<cRodItem*>(item(data->m_iCurRod, ITEM_TYPE_ROD)))
            data->m_byBackupRodModel = uint8_t(rod->m_cCurModel);
    if (auto* line = static_cast<cLineItem*>(item(data->m_iCurLine, ITEM_TYPE_LINE)))
        data->m_byBackupLineType = uint8_t(line->m_cCurType);
}

void CloseMainMenuCommand() { MOD_CloseMainMenu(); }
void CloseGameMenuCommand() { MOD_CloseGameMenu(); }

} // namespace

void DecodeHighScoreFishCode(const char* code)
{
    tCaptureCodeFields fields;
    DecodeCaptureCode(code, &fields);
}

const char* const* InterfaceConsoleNames()
{
    // The null at the end stops the removal loop and must stay last. Each name has to be spelled
    // as it is in InterfaceAddConsoleCommands.
    static const char* const s_aNames[] = {
        "mainmenu", "gamemenu", "closemainmenu", "closegamemenu", "backmenu", "cancelmenu", "updatemenu",
        "closemenu", "SetMenuScript", "FindMenu", "SetPadParams", "SendMessage", "SelectRegion", "SelectSubRegion",
        "SimulateSelectSubRegion", "SelectGameWeather", "SelectDayTime", "SelectProfile", "SelectDifficulty",
        "BackupFFOptions", "RestoreFFOptions", "EnterGameType", "LoadAsyncMapsShaders", "ClearMapsShaders",
        "UpdateSoundVar", "UpdateXOffset", "UpdateYOffset", "UpdateXScale", "UpdateYScale", "ToggleVibration",
        "ToggleInvertAxes", "SelectControlType", "SelectControlSchemes", "SelectStickAcceleration",
        "SelectStickSensitivity", "SelectHud", "SelectBiteIndicator", "SelectCastIndicator",
        "SelectTensionIndicator", "SelectLineLengthIndicator", "BackupGameOptions", "RestoreGameOptions",
        "LoadControlShaders", "ClearControlShaders", "SelectFocusObject", "RemoveModels", "GoToLastRotPoint",
        "SelectDebugAiFlag", "SelectFreeCameraFlag", "SelectFreezeFlag", "SelectTournament",
        "SaveCurrTournamentIdx", "SetCurrTournamentIdx", "LoadAsyncTournamentsMapsShaders",
        "ClearTournamentsMapShaders", "SelectFishTypes", "RemoveAllFishModels", "SelectFishGuideRegion",
        "SelectFishGuideSubRegion", "SetPlayerName", "SetProfileToEdit", "SelectLivewellFish", "ResetProfile",
        "SelectHighScoreFishCapture", "LoadAwardRes", "ClearAwardsResources", "LoadAwardsPartialResources",
        "SelectFishGuideTips", "DecodeHighScoreFishCode", "PlayMovie", "scr", "local", "SetSaveSlot",
        "LoadAsyncTackleGuideShaders", "ClearFishGuideTipsShaders", "SelectLargeCaptureOption",
        "SelectLargeCaptureIdx", "SelectCurrentHSIdx", "BackUpCurrTournamentIdx", "RestoreCurrTournamentIdx",
        "SetGuide", "LoadGuideDialogs", "BackupItems", "SendMessageText", "SelectVideoOpt", nullptr,
    };
    return s_aNames;
}

// The key bindings come last, once the commands exist.
void InterfaceAddConsoleCommands()
{
    guard(InterfaceAddConsoleCommands);
    // Without a console no command is added, but the saved variables and the keys are still
    // handled below.
    if (cConsole* c = g_pConsole) {
        // After each handler comes one type per parameter, in the handler's order: SendMessage
        // takes a text and two numbers and is given S, I, I. A handler whose parameters change
        // needs its types changed here.
        const int S = CVAR_STRING;
        const int I = CVAR_INT;
        c->AddStaticFuncf(0, "mainmenu", OpenMainMenuPage, S);
        c->AddStaticFuncf(0, "gamemenu", OpenGameMenuPage, S);
        c->AddStaticFuncf(0, "closemainmenu", CloseMainMenuCommand);
        c->AddStaticFuncf(0, "closegamemenu", CloseGameMenuCommand);
        c->AddStaticFuncf(0, "backmenu", BackMenu);
        c->AddStaticFuncf(0, "cancelmenu", CancelMenu);
        c->AddStaticFuncf(0, "updatemenu", UpdateMenu);
        c->AddStaticFuncf(0, "closemenu", CloseMenu, S);
        c->AddStaticFuncf(0, "SetMenuScript", SetMenuScript, S);
        c->AddStaticFuncf(0, "FindMenu", FindMenu);
        c->AddStaticFuncf(0, "SetPadParams", SetPadParams, I, I, I, I);
        c->AddStaticFuncf(0, "SendMessage", SendMessage, S, I, I);
        c->AddStaticFuncf(0, "SelectRegion", SelectRegion, S);
        c->AddStaticFuncf(0, "SelectSubRegion", SelectSubRegion, S);
        c->AddStaticFuncf(0, "SimulateSelectSubRegion", SimulateSelectSubRegion, I);
        c->AddStaticFuncf(0, "SelectGameWeather", SelectGameWeather, I);
        c->AddStaticFuncf(0, "SelectDayTime", SelectDayTime, I);
        c->AddStaticFuncf(0, "SelectProfile", SelectProfile, S);
        c->AddStaticFuncf(0, "SelectDifficulty", SelectDifficulty, I);
        c->AddStaticFuncf(0, "BackupFFOptions", BackupFFOptions);
        c->AddStaticFuncf(0, "RestoreFFOptions", RestoreFFOptions);
        c->AddStaticFuncf(0, "EnterGameType", EnterGameType, I);
        c->AddStaticFuncf(0, "LoadAsyncMapsShaders", LoadAsyncMapsShaders);
        c->AddStaticFuncf(0, "ClearMapsShaders", ClearMapsShaders);
        c->AddStaticFuncf(0, "UpdateSoundVar", UpdateSoundVar, I, I);
        c->AddStaticFuncf(0, "UpdateXOffset", UpdateXOffset, I);
        c->AddStaticFuncf(0, "UpdateYOffset", UpdateYOffset, I);
        c->AddStaticFuncf(0, "UpdateXScale", UpdateXScale, I);
        c->AddStaticFuncf(0, "UpdateYScale", UpdateYScale, I);
        c->AddStaticFuncf(0, "ToggleVibration", ToggleVibration);
        c->AddStaticFuncf(0, "ToggleInvertAxes", ToggleInvertAxes);
        c->AddStaticFuncf(0, "SelectControlType", SelectControlType);
        c->AddStaticFuncf(0, "SelectControlSchemes", SelectControlSchemes, I);
        c->AddStaticFuncf(0, "SelectStickAcceleration", SelectStickAcceleration, I);
        c->AddStaticFuncf(0, "SelectStickSensitivity", SelectStickSensitivity, I);
        c->AddStaticFuncf(0, "SelectHud", SelectHud);
        c->AddStaticFuncf(0, "SelectBiteIndicator", SelectBiteIndicator);
        c->AddStaticFuncf(0, "SelectCastIndicator", SelectCastIndicator);
        c->AddStaticFuncf(0, "SelectTensionIndicator", SelectTensionIndicator);
        c->AddStaticFuncf(0, "SelectLineLengthIndicator", SelectLineLengthIndicator);
        c->AddStaticFuncf(0, "BackupGameOptions", BackupGameOptions);
        c->AddStaticFuncf(0, "RestoreGameOptions", RestoreGameOptions);
        // The control shaders share the map shaders' functions, so "ClearControlShaders" and
        // "ClearMapsShaders" run the same code.
        c->AddStaticFuncf(0, "LoadControlShaders", LoadMapShaders);
        c->AddStaticFuncf(0, "ClearControlShaders", ClearMapsShaders);
        // The only command registered with SLOT_DEVELOPER; the others pass 0.
        c->AddStaticFuncf(SLOT_DEVELOPER, "SelectFocusObject", SelectFocusObject, S);
        c->AddStaticFuncf(0, "RemoveModels", RemoveModels);
        c->AddStaticFuncf(0, "GoToLastRotPoint", GoToLastRotPoint);
        c->AddStaticFuncf(0, "SelectDebugAiFlag", SelectDebugAiFlag);
        c->AddStaticFuncf(0, "SelectFreeCameraFlag", SelectFreeCameraFlag);
        c->AddStaticFuncf(0, "SelectFreezeFlag", SelectFreezeFlag);
        c->AddStaticFuncf(0, "SelectTournament", SelectTournament, I);
        c->AddStaticFuncf(0, "SaveCurrTournamentIdx", SaveCurrTournamentIdx);
        c->AddStaticFuncf(0, "SetCurrTournamentIdx", SetCurrTournamentIdx);
        c->AddStaticFuncf(0, "LoadAsyncTournamentsMapsShaders", LoadAsyncTournamentsMapsShaders);
        c->AddStaticFuncf(0, "ClearTournamentsMapShaders", ClearTournamentsMapShaders);
        c->AddStaticFuncf(0, "SelectFishTypes", SelectFishTypes, S);
        c->AddStaticFuncf(0, "RemoveAllFishModels", RemoveFishModels);
        c->AddStaticFuncf(0, "SelectFishGuideRegion", SelectFishGuideRegion, S);
        c->AddStaticFuncf(0, "SelectFishGuideSubRegion", SelectFishGuideSubRegion, I);
        c->AddStaticFuncf(0, "SetPlayerName", SetPlayerName, S);
        c->AddStaticFuncf(0, "SetProfileToEdit", SetProfileToEdit, S);
        c->AddStaticFuncf(0, "SelectLivewellFish", SelectLivewellFish, I);
        c->AddStaticFuncf(0, "ResetProfile", ResetProfile, I);
        c->AddStaticFuncf(0, "SelectHighScoreFishCapture", SelectHighScoreFishCapture, I);
        c->AddStaticFuncf(0, "LoadAwardRes", LoadAwardRes, I);
        c->AddStaticFuncf(0, "ClearAwardsResources", ClearAwardsResources);
        c->AddStaticFuncf(0, "LoadAwardsPartialResources", LoadAwardsPartialResources);
        c->AddStaticFuncf(0, "SelectFishGuideTips", SelectFishGuideTips, S);
        c->AddStaticFuncf(0, "DecodeHighScoreFishCode", DecodeHighScoreFishCode, S);
        c->AddStaticFuncf(0, "PlayMovie", MOD_PlayMovie, S);
        // Both hand their text to the menu manager, "scr" to MenuScrExec and "local" to
        // MenuLocalExec.
        c->AddStaticFuncf(0, "scr", MenuScr, S);
        c->AddStaticFuncf(0, "local", MenuLocal, S);
        c->AddStaticFuncf(0, "SetSaveSlot", SetSaveSlot, I);
        c->AddStaticFuncf(0, "LoadAsyncTackleGuideShaders", LoadAsyncTackleGuideShaders);
        c->AddStaticFuncf(0, "ClearFishGuideTipsShaders", ClearFishGuideTipsShaders);
        c->AddStaticFuncf(0, "SelectLargeCaptureOption", SelectLargeCaptureOption, I);
        c->AddStaticFuncf(0, "SelectLargeCaptureIdx", SelectLargeCaptureIdx, I, I);
        c->AddStaticFuncf(0, "SelectCurrentHSIdx", SelectCurrentHSIdx, I);
        c->AddStaticFuncf(0, "BackUpCurrTournamentIdx", BackUpCurrTournamentIdx);
        c->AddStaticFuncf(0, "RestoreCurrTournamentIdx", RestoreCurrTournamentIdx);
        c->AddStaticFuncf(0, "SetGuide", SetGuide, I);
        c->AddStaticFuncf(0, "LoadGuideDialogs", LoadGuideDialogs, I);
        c->AddStaticFuncf(0, "BackupItems", BackupItems, I);
        c->AddStaticFuncf(0, "SendMessageText", SendMessageText, S, I, S);
        c->AddStaticFuncf(0, "SelectVideoOpt", SelectVideoOpt, I, I);
    }
    LinkSaveVars();
    RestoreKeys();
    unguard;
}

void InterfaceRemoveConsoleCommands()
{
    guard(InterfaceRemoveConsoleCommands);
    // Slots are removed by name alone, so the handlers are not needed here.
    if (g_pConsole)
        for (const char* const* name = InterfaceConsoleNames(); *name; ++name)
            g_pConsole->RemoveSlot(*name);
    // Done with or without a console, matching the two calls that end InterfaceAddConsoleCommands.
    UnlinkSaveVars();
    SaveKeys();
    unguard;
}
