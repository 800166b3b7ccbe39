/*
 * Gives scripts access to the player's profile: tournament results, the livewell, unlocks and the
 * end of the game. ScrExport registers the functions as static, so a call needs no script object,
 * and many names lead straight to cProfileManager. The functions defined here cover values read
 * from the profile manager's members, with a default when there is no manager, and the flag that
 * ends the game.
 */
#include "game/module/script/ScrProfileClass.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "game/base/data/GameState.h"
#include "game/module/profile/ProfileManager.h"

IMPLEMENT_SCRIPT_CLASS(cScrProfileClass, "cScrProfileClass", &cScrBaseGameClass::s_Replicator)

cExportInf* cScrProfileClass::ScrExport()
{
    guard(cScrProfileClass::ScrExport);
    using namespace ScrType;
    using cThis = cScrProfileClass;
    using cProfile = cProfileManager;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cScrBaseGameClass");
    // The functions are exported without the table, which is only created and returned. The lambda
    // therefore captures nothing, unlike its counterpart in the menu class.
    const auto fn = [](const tNativeSig& native, cExportKey* record) { s_ExportStaticFunction(native, record, 0); };
    fn(ScrNative<&cThis::GetPlayedTournaments>(), cExportKey::ExportFnc("GetPlayedTournaments", 0, tInt, -1, -1));
    // GetTourPlace and GetTourScore take a position in the list of records, while
    // GetTournamentPlace and GetTournamentScore take a tournament id. Passing one for the other
    // gives a wrong or missing result without an error.
    fn(ScrNative<&cProfile::GetTourPlace>(), cExportKey::ExportFnc("GetTourPlace", 0, tInt, -1, tInt, -1));
    fn(ScrNative<&cProfile::GetTourScore>(), cExportKey::ExportFnc("GetTourScore", 0, tFloat, -1, tInt, -1));
    fn(ScrNative<&cProfile::GetTournamentPlace>(), cExportKey::ExportFnc("GetTournamentPlace", 0, tInt, -1, tInt, -1));
    fn(ScrNative<&cProfile::GetTournamentScore>(),
       cExportKey::ExportFnc("GetTournamentScore", 0, tFloat, -1, tInt, -1));
    fn(ScrNative<&cThis::GetLwCount>(), cExportKey::ExportFnc("GetLwCount", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::GetLwWeight>(), cExportKey::ExportFnc("GetLwWeight", 0, tFloat, -1, -1));
    fn(ScrNative<&cProfile::GetLwFishName>(), cExportKey::ExportFnc("GetLwFishName", 0, tString, -1, tInt, -1));
    fn(ScrNative<&cProfile::GetLwFishWeight>(), cExportKey::ExportFnc("GetLwFishWeight", 0, tFloat, -1, tInt, -1));
    fn(ScrNative<&cProfile::GetLwFishLen>(), cExportKey::ExportFnc("GetLwFishLen", 0, tFloat, -1, tInt, -1));
    fn(ScrNative<&cProfile::GetLwFishTropy>(), cExportKey::ExportFnc("GetLwFishTropy", 0, tBool, -1, tInt, -1));
    fn(ScrNative<&cProfile::GetLwFishLure>(), cExportKey::ExportFnc("GetLwFishLure", 0, tString, -1, tInt, -1));
    fn(ScrNative<&cProfile::RemoveLwFish>(), cExportKey::ExportFnc("RemoveLwFish", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cProfile::GetLwTopLen>(), cExportKey::ExportFnc("GetLwTopLen", 0, tInt, -1, tInt, -1));
    // Scripts know a function by the quoted name only, and here it differs from the C++ name, as
    // it does for GetFishNr, GetTrophyNr, LogItem and LogDesc. The C++ side can be renamed freely;
    // the quoted text cannot without changing the scripts.
    fn(ScrNative<&cProfile::GetLwCatchTim>(), cExportKey::ExportFnc("GetLwCatchTime", 0, tInt, -1, tInt, -1));
    fn(ScrNative<&cProfile::GetTotalFish>(), cExportKey::ExportFnc("GetFishNr", 0, tInt, -1, tString, -1));
    fn(ScrNative<&cProfile::GetTotalTrophies>(), cExportKey::ExportFnc("GetTrophyNr", 0, tInt, -1, tString, -1));
    fn(ScrNative<&cProfile::LogUnlockItem>(), cExportKey::ExportFnc("LogItem", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cProfile::LogTour>(), cExportKey::ExportFnc("LogTour", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::GetLastTournament>(), cExportKey::ExportFnc("GetLastTournament", 0, tInt, -1, -1));
    fn(ScrNative<&cThis::GetNoLineBrakesCount>(), cExportKey::ExportFnc("GetNoLineBrakesCount", 0, tInt, -1, -1));
    fn(ScrNative<&cProfile::UnlockTour>(), cExportKey::ExportFnc("UnlockTour", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cProfile::UnlockMap>(), cExportKey::ExportFnc("UnlockMap", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cProfile::UnlockItem>(), cExportKey::ExportFnc("UnlockItem", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cProfile::LockAllItems>(), cExportKey::ExportFnc("LockAllItems", 0, tVoid, -1, -1));
    fn(ScrNative<&cProfile::LockAllTours>(), cExportKey::ExportFnc("LockAllTours", 0, tVoid, -1, -1));
    fn(ScrNative<&cProfile::SetUnlockDesc>(), cExportKey::ExportFnc("LogDesc", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::GameOver>(), cExportKey::ExportFnc("GameOver", 0, tVoid, -1, -1));
    return table;
    unguard;
}

void cScrProfileClass::DestroyClass()
{
    guard(cScrProfileClass::DestroyClass);
    // Needs an object made with new, and nothing may use it afterwards.
    delete this;
    unguard;
}

// The number of records, which is also the limit for GetTourPlace and GetTourScore: with 3
// records, the positions 0 to 2 are valid and 3 gives -1.
int32_t cScrProfileClass::GetPlayedTournaments()
{
    return g_pProfileManager ? g_pProfileManager->m_PlayedTours.GetCount() : 0;
}

int32_t cScrProfileClass::GetLwCount()
{
    return g_pProfileManager ? g_pProfileManager->GetLivewellCount() : 0;
}

float cScrProfileClass::GetLwWeight()
{
    // Reads the weight the manager keeps; nothing is added up here.
    return g_pProfileManager ? g_pProfileManager->m_fLivewellWeight : 0.0f;
}

// Returns the session's tournament, or -1 without a manager. It differs from
// cProfileManager::GetLastTournament, which looks up the newest career record in the tournament
// table.
int32_t cScrProfileClass::GetLastTournament()
{
    return g_pProfileManager ? g_pProfileManager->m_nLastSessionTour : -1;
}

int32_t cScrProfileClass::GetNoLineBrakesCount()
{
    // No pointer test is needed, because the static function called makes its own and gives 0
    // without a manager.
    return cProfileManager::GetNoLineBrakesCount();
}

void cScrProfileClass::GameOver()
{
    // Only raises the flag in the game state. The call returns to the script at once, and the game
    // ends when other code reacts to the flag.
    g_GameState.m_byGameOver = 1;
}
