/*
 * Checks the functions a profile script can call, first as names in the class export file and then
 * by compiling and running a script that uses them. cProfileClasses registers the class chain and
 * writes the export file; ScrProfileClass adds the script project, a file manager and the global
 * managers. The script acts on g_GameData, g_GameState and m_Profile, so the test sets up the game
 * data first and reads the outcome from all three.
 */
#include "game/module/script/ScrProfileClass.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/FileManager.h"
#include "engine/script/ScriptSystem.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameState.h"
#include "game/module/profile/ProfileManager.h"
#include "game/play/script/ScrBaseGameClass.h"
#include "support/Files.h"
#include "support/script/ProbeClass.h"
#include "support/script/ScriptFixture.h"

namespace {

// LogDesc comes before the unlocks, so that their awards carry its text. GameOver runs only if
// both queries answer as for an empty career, which lets one flag report on two getters.
const char* kScripts = R"(class cScrProfile extends cScrProfileClass
{
    void OnUnlock()
    {
        LogDesc("x");
        UnlockTour(3);
        UnlockTour(4);
        UnlockMap("LK");
        if (GetTournamentPlace(9) == 65535 && GetLwTopLen(0) == -1)
            GameOver();
    }
}
)";

// The order counts: the test walks the export file from one name to the next.
const char* const kExported[] = {
    "GetPlayedTournaments", "GetTourPlace",   "GetTourScore",    "GetTournamentPlace", "GetTournamentScore",
    "GetLwCount",           "GetLwWeight",    "GetLwFishName",   "GetLwFishWeight",    "GetLwFishLen",
    "GetLwFishTropy",       "GetLwFishLure",  "RemoveLwFish",    "GetLwTopLen",        "GetLwCatchTime",
    "GetFishNr",            "GetTrophyNr",    "LogItem",         "LogTour",            "GetLastTournament",
    "GetNoLineBrakesCount", "UnlockTour",     "UnlockMap",       "UnlockItem",         "LockAllItems",
    "LockAllTours",         "LogDesc",        "GameOver",
};

// The profile scripts' classes as the test's registry and their export file.
class cProfileClasses : public test::cScriptClassesAside
{
public:
    cProfileClasses()
    {
        // Parents are added before their children, because AddClass hands back the entry that the
        // next class names as its base. The export comes after the last class, so that it holds
        // them all.
        cClassReplicator* entity = AddClass("cScrEntity", int32_t(sizeof(cScrEntity)),
                                            []() -> cBaseClass* { return new cScrEntity; });
        cClassReplicator* game = AddClass("cScrBaseGameClass", int32_t(sizeof(cScrBaseGameClass)),
                                          []() -> cBaseClass* { return new cScrBaseGameClass; }, entity);
        AddClass("cScrProfileClass", int32_t(sizeof(cScrProfileClass)),
                 []() -> cBaseClass* { return new cScrProfileClass; }, game);
        m_ExportFile = test::ExportClassesInto(m_Home.Path());
    }

    test::cTempDir m_Home;
    std::string m_ExportFile;
};

// The order of the bases matters: the registry and the directory are built before the script
// fixture and destroyed after it.
class ScrProfileClass : public cProfileClasses, public test::cScriptTest
{
protected:
    ScrProfileClass()
    {
        test::WriteFile(m_Home / "p.scr", kScripts);
        test::WriteFile(m_Home / "p.spj", "p.scr\n");
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        ZeroGameData();
        ZeroGameState();
        g_pGameDataManager = new cGameDataManager;
        g_pProfileManager = &m_Profile;
    }
    ~ScrProfileClass() override
    {
        // The global pointers are cleared before the objects behind them go. m_pVm is released
        // before m_pManager, and the file manager goes last.
        g_pClassManager = nullptr;
        g_pProfileManager = nullptr;
        delete g_pGameDataManager;
        g_pGameDataManager = nullptr;
        ZeroGameData();
        m_pVm.reset();
        m_pManager.reset();
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }

    cProfileManager m_Profile;
};

TEST_F(ScrProfileClass, TheExportFileListsTheFunctionsInOrder)
{
    ASSERT_NE(m_ExportFile.find("cScrProfileClass"), std::string::npos);
    size_t at = 0;
    for (const char* name : kExported) {
        // Each search starts at the previous hit, so a name that stands only before it counts as
        // missing.
        const size_t next = m_ExportFile.find(name, at);
        ASSERT_NE(next, std::string::npos) << name << " missing or out of order";
        at = next;
    }
}

// A compiled "cScrProfile" unlocks through its class; its awards copy the description.
TEST_F(ScrProfileClass, AProfileScriptUnlocksWithAwards)
{
    ASSERT_EQ(m_pVm->SmartLoadPrj("p.spj", kPrjGameFlags), 1);
    g_pClassManager = m_pManager.get();
    // Tournament 3 is locked and 4 has no flag, so only 3 gives an award. The map is stored as
    // "lk" while the script asks for "LK": the codes match in any letter case, and the map gives
    // the second award.
    g_GameData.m_byTours = 2;
    g_GameData.m_aTours[0].m_wId = 3;
    g_GameData.m_aTours[0].m_byFlags = LOCK_MAP_FLAG;
    g_GameData.m_aTours[1].m_wId = 4;
    g_GameData.m_byMaps = 1;
    strcpy(g_GameData.m_aMaps[0].m_szCode, "lk");
    g_GameData.m_aMaps[0].m_byFlags = HIDE_MAP_FLAG;

    cProfileManager::RunScript("OnUnlock", "cScrProfile");
    ASSERT_EQ(m_Profile.m_Awards.GetCount(), 2) << "the available tournament gives none";
    for (int i = 0; i < 2; ++i)
        EXPECT_STREQ(m_Profile.m_Awards.GetAt(i)->m_pszDescription, "x") << i;
    EXPECT_EQ(m_Profile.m_Awards.GetAt(0)->m_dwKind, uint32_t(AWARD_TOURNAMENT));
    EXPECT_EQ(m_Profile.m_Awards.GetAt(1)->m_dwKind, uint32_t(AWARD_REGION));
    EXPECT_EQ(g_GameData.m_aMaps[0].m_byFlags, SHOW_MAP_FLAG);
    EXPECT_EQ(g_GameState.m_byGameOver, 1) << "the queries answered as for an empty career";
    EXPECT_EQ(m_pVm->GetRunFailed(), 0);
    cProfileManager::ClearAwards();
}

} // namespace
