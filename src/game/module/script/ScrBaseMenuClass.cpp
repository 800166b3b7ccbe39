/*
 * Registers the functions and constants that menu scripts can use, and carries out the calls.
 * ScrExport puts the member functions into the class's table, then exports two static functions
 * and the constants. A called function mostly hands its work to the menu or profile manager, or
 * works on the game settings and data directly. Either manager may be null, so the pointer is
 * tested before it is used and a default answer is given without it. The two option calls share
 * one lookup for switches and one for console variables, so reading and writing accept the same
 * names for both.
 */
#include "game/module/script/ScrBaseMenuClass.h"

#include <cstring>
#include <strings.h>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleVar.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"

IMPLEMENT_SCRIPT_CLASS(cScrBaseMenuClass, "cScrBaseMenuClass", &cScrBaseGameClass::s_Replicator)

namespace {

// ScrExport walks this table, so a new row is enough to give scripts another constant. The process
// codes use the SAVE_CODE values of the game itself, which keeps scripts in step when those
// change.
const struct { const char* name; int32_t value; } kConstants[] = {
    { "GAME_TYPE_NONE", GAME_TYPE_NONE },     { "GAME_TYPE_FREE", GAME_TYPE_FREE },
    { "GAME_TYPE_TOURNAMENT", GAME_TYPE_TOURNAMENT },
    { "MENU_MESSAGE_START", 108 },            { "MENU_MESSAGE_CANCEL", 103 },
    { "MENU_MESSAGE_SELECT", 109 },           { "MENU_MESSAGE_NONE", 0 },
    { "MENU_MESSAGE_RETURN", 100 },           { "ITEM_COMMAND_PRIM", 0 },
    { "CARD_DELETE_PROCESS", SAVE_CODE_DELETING }, { "CARD_LOAD_PROCESS", SAVE_CODE_LOADING },
    { "CARD_FORMAT_PROCESS", SAVE_CODE_FORMATTING }, { "CARD_SAVE_PROCESS", SAVE_CODE_SAVING },
    { "CARD_TOO_MANY_SAVES", 3001 },
};

// The option switches by name.
uint8_t* Switch(const char* name)
{
    // Returns the address of the byte inside g_GameSettings, so GetMenuOption can read and
    // SetMenuOption can write through the same lookup; null when the name is no switch.
    tGameSettings& s = g_GameSettings;
    const struct { const char* name; uint8_t* value; } switches[] = {
        { "guide", &s.m_byGuide }, { "arcade", &s.m_byArcade }, { "dof", &s.m_byDof },
        { "rays", &s.m_byRays },   { "dirt", &s.m_byDirt },     { "advsky", &s.m_byAdvancedSky },
    };
    for (const auto& entry : switches)
        if (strcasecmp(name, entry.name) == 0)
            return entry.value;
    return nullptr;
}

// The water's console variables, by their own name; null for any other name or when
// the console has no such variable.
cConsoleVar* WaterVar(const char* name)
{
    // The name is checked before the console is asked, so scripts cannot reach other console
    // variables through the option calls.
    if (strcasecmp(name, "rWaterReflect") != 0 && strcasecmp(name, "rWaterRefract") != 0)
        return nullptr;
    return g_pConsole ? g_pConsole->FindVar(name) : nullptr;
}

} // namespace

// Builds the script table for this class, with cScrBaseGameClass named as its parent. A function
// that is not registered here cannot be called by its name through this table, whatever the header
// declares.
cExportInf* cScrBaseMenuClass::ScrExport()
{
    guard(cScrBaseMenuClass::ScrExport);
    using namespace ScrType;
    using cThis = cScrBaseMenuClass;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cScrBaseGameClass");
    const auto fn = [table](const tNativeSig& native, cExportKey* record) { s_ExportFunction(table, native, record); };
    // The list of types starts with the result and a -1, followed by the parameters and a closing
    // -1. SetMenuOption below reads as an int result, then a string and an int parameter. A change
    // to a C++ signature needs the same change here.
    fn(ScrNative<&cThis::MenuExec>(), cExportKey::ExportFnc("MenuExec", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::MenuRealExec>(), cExportKey::ExportFnc("MenuRealExec", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::EnterGameType>(), cExportKey::ExportFnc("EnterGameType", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::GetTopMenu>(), cExportKey::ExportFnc("GetTopMenu", 0, tString, -1, -1));
    fn(ScrNative<&cThis::SaveGame>(), cExportKey::ExportFnc("SaveGame", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::LoadGame>(), cExportKey::ExportFnc("LoadGame", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::DeleteGame>(), cExportKey::ExportFnc("DeleteGame", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::FormatCard>(), cExportKey::ExportFnc("FormatCard", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::BlockInput>(), cExportKey::ExportFnc("BlockInput", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::SetSaveMessage>(), cExportKey::ExportFnc("SetSaveMessage", 0, tVoid, -1, tInt, -1));
    // This function has an empty body, as have GoDashboard, GoXLive and PostScores. They stay
    // registered so that scripts naming them still find them.
    fn(ScrNative<&cThis::ForceUpdateCard>(), cExportKey::ExportFnc("ForceUpdateCard", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::LoadSavedProfiles>(), cExportKey::ExportFnc("LoadSavedProfiles", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::HasScores>(), cExportKey::ExportFnc("HasScores", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::HasSavedScores>(), cExportKey::ExportFnc("HasSavedScores", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::FadeIn>(), cExportKey::ExportFnc("FadeIn", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::FadeOut>(), cExportKey::ExportFnc("FadeOut", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::StopMusic>(), cExportKey::ExportFnc("StopMusic", 0, tVoid, -1, tBool, -1));
    fn(ScrNative<&cThis::SetDialog>(), cExportKey::ExportFnc("SetDialog", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::ClearDialogs>(), cExportKey::ExportFnc("ClearDialogs", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::SelectCurrTournament>(), cExportKey::ExportFnc("SelectCurrTournament", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::IsLivewellEmpty>(), cExportKey::ExportFnc("IsLivewellEmpty", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::TournamentsPlayed>(), cExportKey::ExportFnc("TournamentsPlayed", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::NewTournamentUnlocked>(), cExportKey::ExportFnc("NewTournamentUnlocked", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::NewRodUnlocked>(), cExportKey::ExportFnc("NewRodUnlocked", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::NewLureUnlocked>(), cExportKey::ExportFnc("NewLureUnlocked", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::TournamentLocked>(), cExportKey::ExportFnc("TournamentLocked", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::ErrorSound>(), cExportKey::ExportFnc("ErrorSound", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::GetMenuOption>(), cExportKey::ExportFnc("GetMenuOption", 0, tInt, -1, tString, -1));
    fn(ScrNative<&cThis::SetMenuOption>(), cExportKey::ExportFnc("SetMenuOption", 0, tInt, -1, tString, tInt, -1));
    fn(ScrNative<&cThis::GoDashboard>(), cExportKey::ExportFnc("GoDashboard", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::GoXLive>(), cExportKey::ExportFnc("GoXLive", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::CheckSpace>(), cExportKey::ExportFnc("CheckSpace", 0, tBool, -1, -1));
    fn(ScrNative<&cThis::PostScores>(), cExportKey::ExportFnc("PostScores", 0, tVoid, -1, -1));
    fn(ScrNative<&cThis::HasFilesOverload>(), cExportKey::ExportFnc("HasFilesOverload", 0, tBool, -1, tInt, -1));
    // The two static functions need no menu object, so they are exported without the class's
    // table.
    s_ExportStaticFunction(ScrNative<&cThis::HasTerminateLastTournament>(),
                           cExportKey::ExportFnc("HasTerminateLastTournament", 0, tInt, -1, -1), 0);
    s_ExportStaticFunction(ScrNative<&cThis::HasAwards>(), cExportKey::ExportFnc("HasAwards", 0, tInt, -1, -1), 0);
    for (const auto& constant : kConstants)
        s_ExportConstantInt(constant.name, constant.value, 0);
    return table;
    unguard;
}

void cScrBaseMenuClass::DestroyClass()
{
    guard(cScrBaseMenuClass::DestroyClass);
    // The object frees itself, so it must have been made with new, and no member may be used after
    // this line.
    delete this;
    unguard;
}

// A null or empty command is dropped here and never reaches the manager; MenuRealExec does the
// same.
void cScrBaseMenuClass::MenuExec(const char* command)
{
    guard(cScrBaseMenuClass::MenuExec);
    if (g_pMenuManager && command && *command)
        g_pMenuManager->MenuExec(command, true);
    unguard;
}

void cScrBaseMenuClass::MenuRealExec(const char* command)
{
    guard(cScrBaseMenuClass::MenuRealExec);
    if (g_pMenuManager && command && *command)
        g_pMenuManager->MenuRealExec(command, true);
    unguard;
}

void cScrBaseMenuClass::EnterGameType(int32_t type)
{
    // The range is tested on the full int, before it is cut to a byte: 256 would otherwise be
    // stored as 0, a valid type.
    if (type >= GAME_TYPE_NONE && type <= GAME_TYPE_TOURNAMENT)
        g_GameSettings.m_byGameType = uint8_t(type);
}

// Returns the name held by the page on top, or null when there is no manager or no open page.
const char* cScrBaseMenuClass::GetTopMenu()
{
    guard(cScrBaseMenuClass::GetTopMenu);
    const cMenuPageBase* page = g_pMenuManager ? g_pMenuManager->GetTopMenu2() : nullptr;
    return page ? page->GetName() : nullptr;
    unguard;
}

bool cScrBaseMenuClass::SaveGame()
{
    guard(cScrBaseMenuClass::SaveGame);
    // False can mean a missing manager as well as a refused save, and the result alone does not
    // tell them apart. Load, delete and format answer in the same way.
    return g_pMenuManager && g_pMenuManager->SaveGame();
    unguard;
}

bool cScrBaseMenuClass::LoadGame()
{
    guard(cScrBaseMenuClass::LoadGame);
    return g_pMenuManager && g_pMenuManager->LoadGame();
    unguard;
}

bool cScrBaseMenuClass::DeleteGame()
{
    guard(cScrBaseMenuClass::DeleteGame);
    return g_pMenuManager && g_pMenuManager->DeleteGame();
    unguard;
}

bool cScrBaseMenuClass::FormatCard()
{
    guard(cScrBaseMenuClass::FormatCard);
    return g_pMenuManager && g_pMenuManager->FormatCard();
    unguard;
}

void cScrBaseMenuClass::BlockInput(bool blocked)
{
    if (g_pMenuManager)
        g_pMenuManager->SetInputBlock(blocked);
}

void cScrBaseMenuClass::SetSaveMessage(int32_t code)
{
    guard(cScrBaseMenuClass::SetSaveMessage);
    if (g_pMenuManager)
        g_pMenuManager->SetSaveMessage(code);
    unguard;
}

void cScrBaseMenuClass::LoadSavedProfiles()
{
    guard(cScrBaseMenuClass::LoadSavedProfiles);
    // Only starts the refill of the profile manager's list; nothing comes back to the script.
    if (g_pProfileManager)
        g_pProfileManager->FillSavedProfiles();
    unguard;
}

bool cScrBaseMenuClass::HasScores()
{
    guard(cScrBaseMenuClass::HasScores);
    return g_pProfileManager && g_pProfileManager->HasScores();
    unguard;
}

bool cScrBaseMenuClass::HasSavedScores()
{
    guard(cScrBaseMenuClass::HasSavedScores);
    return g_pProfileManager && g_pProfileManager->HasSavedScores();
    unguard;
}

void cScrBaseMenuClass::FadeIn(const char* command)
{
    guard(cScrBaseMenuClass::FadeIn);
    // The command goes to the manager as it came, null and empty included, unlike in MenuExec.
    if (g_pMenuManager)
        g_pMenuManager->FadeIn(command);
    unguard;
}

void cScrBaseMenuClass::FadeOut(const char* command)
{
    guard(cScrBaseMenuClass::FadeOut);
    if (g_pMenuManager)
        g_pMenuManager->FadeOut(command);
    unguard;
}

void cScrBaseMenuClass::StopMusic(bool forget)
{
    guard(cScrBaseMenuClass::StopMusic);
    if (!g_pMenuManager)
        return;
    // Exactly one of the two manager calls is made, so ClearMusic has to stop the music by itself
    // when forget is set.
    if (forget)
        g_pMenuManager->ClearMusic();
    else
        g_pMenuManager->StopMusic();
    unguard;
}

void cScrBaseMenuClass::SetDialog(const char* name)
{
    guard(cScrBaseMenuClass::SetDialog);
    // An empty name leaves the dialogs as they are.
    if (g_pMenuManager && name && *name)
        g_pMenuManager->SetDialog(name);
    unguard;
}

void cScrBaseMenuClass::ClearDialogs()
{
    guard(cScrBaseMenuClass::ClearDialogs);
    if (g_pMenuManager)
        g_pMenuManager->ClearDialogs();
    unguard;
}

void cScrBaseMenuClass::SelectCurrTournament()
{
    guard(cScrBaseMenuClass::SelectCurrTournament);
    // "None" (-1) is stored as 255, outside every table, so no tournament reads as selected.
    const int last = GetLastTournament();
    // Both settings change together. TournamentLocked reads the current one afterwards, so a
    // script should call this before it asks about the lock.
    g_GameSettings.m_byCurrentTour = g_GameSettings.m_bySelectedTour = uint8_t(last);
    unguard;
}

bool cScrBaseMenuClass::IsLivewellEmpty()
{
    guard(cScrBaseMenuClass::IsLivewellEmpty);
    // Without a profile manager there is nothing to show, so the answer is empty.
    return !g_pProfileManager || g_pProfileManager->GetLivewellCount() <= 1;
    unguard;
}

bool cScrBaseMenuClass::TournamentsPlayed()
{
    guard(cScrBaseMenuClass::TournamentsPlayed);
    // The total is a sum of places, and TerminateTournament records none below 1, so a single
    // record already makes it positive.
    return g_pProfileManager && g_pProfileManager->GetCurrPlayerTotalScore() > 0;
    unguard;
}

bool cScrBaseMenuClass::NewTournamentUnlocked()
{
    // The flag is only read here, so asking again gives the same answer until other code changes
    // it. The rod and lure questions work alike.
    return g_pProfileManager && g_pProfileManager->m_abyAwardFlags[AWARD_FLAG_NEW_TOURNAMENT];
}

bool cScrBaseMenuClass::TournamentLocked()
{
    const int index = g_GameSettings.m_byCurrentTour;
    // Both limits are tested before the table is read, because the stored index may stand for no
    // tournament. The flags are compared as a whole value: a lock flag combined with other bits
    // would not count as locked.
    return index < g_GameData.m_byTours && index < MAX_TOURNAMENTS && g_GameData.m_aTours[index].m_byFlags == LOCK_MAP_FLAG;
}

void cScrBaseMenuClass::ErrorSound()
{
    // Only leaves a request with the manager; no sound is played by this call.
    if (g_pMenuManager)
        g_pMenuManager->SetPendingErrorSound();
}

bool cScrBaseMenuClass::NewRodUnlocked()
{
    return g_pProfileManager && g_pProfileManager->m_abyAwardFlags[AWARD_FLAG_NEW_ROD];
}

bool cScrBaseMenuClass::NewLureUnlocked()
{
    return g_pProfileManager && g_pProfileManager->m_abyAwardFlags[AWARD_FLAG_NEW_LURE];
}

// Looks the name up among the switches, then as "platform", then among the water variables. The
// answer 0 can therefore mean a switch that is off, an unknown name or a missing console variable.
int32_t cScrBaseMenuClass::GetMenuOption(const char* name)
{
    guard(cScrBaseMenuClass::GetMenuOption);
    if (!name || !*name)
        return 0;
    if (const uint8_t* value = Switch(name))
        return *value;
    if (strcasecmp(name, "platform") == 0)
        return kPlatformPc;
    if (cConsoleVar* var = WaterVar(name))
        return int32_t(var->GetNumber());
    return 0;
    unguard;
}

// Returns 0 in every case, so a script has to read the option back to see whether it changed.
// "platform" is in neither lookup used here, which makes it read-only.
int32_t cScrBaseMenuClass::SetMenuOption(const char* name, int32_t value)
{
    guard(cScrBaseMenuClass::SetMenuOption);
    if (!name || !*name)
        return 0;
    if (uint8_t* option = Switch(name))
        *option = uint8_t(value);
    else if (cConsoleVar* var = WaterVar(name))
        var->SetNumber(float(value));
    return 0;
    unguard;
}

bool cScrBaseMenuClass::CheckSpace()
{
    guard(cScrBaseMenuClass::CheckSpace);
    // Unlike the other questions to the menu manager, this one answers true without a manager, so
    // a missing manager does not read as a lack of space.
    return !g_pMenuManager || g_pMenuManager->CheckSpaceOnTitleScreen() != 0;
    unguard;
}

int32_t cScrBaseMenuClass::HasTerminateLastTournament()
{
    // The ranking list exists once GenerateScoresList has built it for the last tournament.
    return g_pProfileManager && g_pProfileManager->HasTerminateLastTournament() ? 1 : 0;
}

int32_t cScrBaseMenuClass::HasAwards()
{
    guard(cScrBaseMenuClass::HasAwards);
    // The pointer is not tested here; the call is static and needs no profile object at this
    // point.
    return cProfileManager::HasAwards();
    unguard;
}
