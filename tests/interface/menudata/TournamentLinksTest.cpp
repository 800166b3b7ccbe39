/*
 * Checks the texts and lists of the tournament, free fishing, tips and saved career menus. The
 * formatters are called directly with a buffer and its size, while the getters read g_GameData,
 * g_GameSettings and g_pMenuManager, which the tests fill first. The fixture supplies four
 * tournaments of mixed visibility, and tips are added as needed. For the career list a real menu
 * manager saves into a temporary directory and the rows are read back from there; the final test
 * lists slots from a directory named by an environment variable.
 */
#include "interface/menudata/TournamentLinks.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileFixture.h"
#include "support/Files.h"
#include "support/GameDataWorld.h"
#include "support/LinkAnswers.h"

namespace {

using test::Taken;

std::vector<std::string> RowsOf(tRowsLink provider, int* result) { return test::RowTexts(provider, result, true); }

// Calendar times read in UTC for the length of a test.
class UtcZone
{
public:
    UtcZone()
    {
        // The value is copied into m_Saved before setenv runs, because that call may invalidate
        // the pointer getenv returned.
        const char* zone = getenv("TZ");
        m_bHad = zone != nullptr;
        if (zone)
            m_Saved = zone;
        setenv("TZ", "UTC", 1);
        // The C library takes over a changed TZ reliably once tzset is called, so the destructor
        // calls it again after restoring the variable.
        tzset();
    }
    ~UtcZone()
    {
        if (m_bHad)
            setenv("TZ", m_Saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Keeps an unset TZ apart from an empty one: the first has to be removed again, the second set
    // back to an empty string.
    bool m_bHad = false;
    std::string m_Saved;
};

class TournamentLinks : public test::cProfileTest
{
protected:
    TournamentLinks()
    {
        // The ids differ from the indices on purpose of the checks: index 2 has id 7 and index 3
        // has id 5, so a getter that confused the two would give a wrong answer. Indices 0 and 3
        // are open, 1 is hidden and 2 is locked.
        const struct { uint16_t id; const char* name; uint8_t flags; } tours[] = {
            { 3, "Spring Open", SHOW_MAP_FLAG }, { 9, "Hidden Cup", HIDE_MAP_FLAG }, { 7, "Bass Classic", LOCK_MAP_FLAG },
            { 5, "Autumn Trail", SHOW_MAP_FLAG },
        };
        for (const auto& t : tours) {
            tTourStruct& tour = g_GameData.m_aTours[g_GameData.m_byTours++];
            tour.m_wId = t.id;
            tour.m_pszName = GetStringCopy(t.name);
            tour.m_byFlags = t.flags;
            tour.m_nShader = -1;
        }
    }

    // The list is created with the first tip, so a test that adds none runs without a list. Tips
    // of all kinds share it, and each gets its own picture number, 40 plus its index, because the
    // count is read before the tip is added.
    static void AddTip(uint8_t kind, const char* name, const char* file)
    {
        if (!g_GameData.m_pTips)
            g_GameData.m_pTips = new cList<tTipStruct>(4, 4);
        tTipStruct tip = {};
        tip.m_byKind = kind;
        tip.m_pszName = GetStringCopy(name);
        tip.m_pszFileName = file ? GetStringCopy(file) : nullptr;
        tip.m_nShader = 40 + g_GameData.m_pTips->GetCount();
        g_GameData.m_pTips->Add(tip);
    }

    // Built before the constructor's body adds the tournaments to the global data. Its log is
    // searched for the message about a file name that is too long.
    test::cGameDataWorld m_World;
};

} // namespace

TEST(TournamentTexts, TimesAndPlacesReadAsTheMenusShowThem)
{
    char text[TOUR_PLACE_TEXT_SIZE];
    // A time limit counts in fifths of an hour: 11 is 2 hours and 1 left over, which is 12
    // minutes.
    for (const auto& c : std::vector<std::pair<int, const char*>>{ { 10, "2:00 hours" }, { 11, "2:12 hours" }, { 0, "0:00 hours" } }) {
        FormatTimeLimit(text, TOUR_TIME_TEXT_SIZE, c.first);
        EXPECT_STREQ(text, c.second) << c.first;
    }
    // Start times are minutes since midnight: 810 is 13 * 60 + 30, so 1:30 pm. Noon, 720, reads as
    // hour 0 and not 12.
    for (const auto& c : std::vector<std::pair<int, const char*>>{ { 390, "6:30 am" }, { 810, "1:30 pm" }, { 720, "0:00 pm" } }) {
        FormatStartTime(text, sizeof text, c.first);
        EXPECT_STREQ(text, c.second) << c.first;
    }
    // Remaining time is in seconds and rounded to minutes. 3599.9 rounds to 60 minutes, which has
    // to read 1:00 and not 0:60.
    FormatRemainingTime(text, sizeof text, 3599.9f);
    EXPECT_STREQ(text, "1:00 hours") << "the minutes carry into the hours";
    FormatRemainingTime(text, sizeof text, 5400.0f);
    EXPECT_STREQ(text, "1:30 hours");
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22 and 23 follow their
    // last digit.
    const struct { int place; const char* text; } places[] = {
        { 2, "2nd" },   { 3, "3rd" },   { 4, "4th" },   { 11, "11th" }, { 12, "12th" },
        { 13, "13th" }, { 21, "21st" }, { 22, "22nd" }, { 23, "23rd" },
    };
    for (const auto& c : places) {
        FormatPlace(text, sizeof text, c.place);
        EXPECT_STREQ(text, c.text) << c.place;
    }
    // The 16-byte time-limit buffer cuts a limit too large for it.
    FormatTimeLimit(text, TOUR_TIME_TEXT_SIZE, 6000000);
    EXPECT_EQ(strlen(text), size_t(TOUR_TIME_TEXT_SIZE - 1));
}

TEST(SaveRows, ShowNameDateAndTwelveHourTime)
{
    UtcZone utc;
    char text[SAVE_ROW_TEXT_SIZE];
    // This is five minutes past midnight UTC on 7 March 2024, and the next value is half past
    // noon. Both hours read 12 here, unlike in the start times above. Without the fixed zone the
    // hour and even the day would depend on the machine.
    FormatSaveRow(text, sizeof text, "Al", 0, 1709769900u);
    EXPECT_STREQ(text, " Al - 3-7-2024 12:05 am");
    FormatSaveRow(text, sizeof text, "Al", 0, 1709814600u);
    EXPECT_STREQ(text, " Al - 3-7-2024 12:30 pm");
    FormatSaveRow(text, sizeof text, "Al", 0, 1709769900u + 13 * 3600);
    EXPECT_STREQ(text, " Al - 3-7-2024 1:05 pm");
    // The value 255 marks an empty slot and wins over the name and time passed with it.
    FormatSaveRow(text, sizeof text, "Al", 255, 1709769900u);
    EXPECT_STREQ(text, " Empty");
}

TEST_F(TournamentLinks, TheListSkipsHiddenTournamentsButCountsThem)
{
    g_GameSettings.m_byCurrentTour = 2;
    int result = 0;
    EXPECT_EQ(RowsOf(GetTournaments, &result),
              (std::vector<std::string>{ "Spring Open", "Bass Classic (locked)", "Autumn Trail" }));
    // The result is the tournament's index, not its row: Bass Classic is the second row shown but
    // has index 2, because the hidden one before it still counts.
    EXPECT_EQ(result, 2);
    EXPECT_STREQ(GetTournamentName(), "Bass Classic");
    EXPECT_EQ(Taken(GetTournamentPlace()), "Locked");
    EXPECT_EQ(GetTournamentTrophy(), 0);
    // The file is named after the tournament's id, 7, and not its index, 2.
    EXPECT_EQ(Taken(GetTournamentFile()), "scripts/Load_des/info_7.txt");
    EXPECT_EQ(GetTournamentImageMap(), &g_GameData.m_aTours[2].m_nShader);

    g_GameSettings.m_byCurrentTour = 0;
    EXPECT_EQ(Taken(GetTournamentPlace()), "(null)") << "never played";
    // Records place 12 for id 3, the tournament at index 0. The later first place replaces it as
    // the best, and the trophy appears only then.
    m_Profile.TerminateTournament(3, 12, 1.0f, 0, 2.0f, 0.0f);
    EXPECT_EQ(Taken(GetTournamentPlace()), "Best: 12th");
    EXPECT_EQ(GetTournamentTrophy(), 0);
    m_Profile.TerminateTournament(3, 1, 3.0f, 0, 2.0f, 0.0f);
    EXPECT_EQ(Taken(GetTournamentPlace()), "Best: 1st, trophy won") << "a first place says it won the trophy";
    EXPECT_EQ(GetTournamentTrophy(), 1);

    // An index from a damaged save names no tournament.
    g_GameSettings.m_byCurrentTour = 200;
    EXPECT_EQ(GetTournamentName(), nullptr);
    EXPECT_EQ(Taken(GetTournamentTimeLimit()), "(null)");
    EXPECT_EQ(Taken(GetTournamentFile()), "(null)");
    EXPECT_EQ(GetTournamentImageMap(), nullptr);
}

TEST_F(TournamentLinks, TheLastTournamentIsTheOpenOneOfLargestId)
{
    EXPECT_EQ(GetLastTournament(), 3) << "id 5 beats id 3; hidden and locked ones do not count";
    g_GameData.m_aTours[0].m_wId = 5;
    EXPECT_EQ(GetLastTournament(), 0) << "equal ids: the lower index";
    // Locks the two tournaments that were open, so none of the four qualifies any more.
    g_GameData.m_aTours[0].m_byFlags = g_GameData.m_aTours[3].m_byFlags = LOCK_MAP_FLAG;
    // The slots past the count are zero: open, as their bytes read, but no tournaments.
    EXPECT_EQ(GetLastTournament(), -1);
}

TEST_F(TournamentLinks, FileNamesAreBuiltUnderTheirFoldersAndBounded)
{
    g_GameData.m_byMaps = 2;
    strcpy(g_GameData.m_aMaps[0].m_szCode, "AB");
    g_GameData.m_aMaps[0].m_bySubregions = 2;
    strcpy(g_GameData.m_aMaps[1].m_szCode, "CD");
    g_GameData.m_aMaps[1].m_bySubregions = 1;
    // Sub-regions are numbered from 1 in the file name, so index 1 of map AB gives "AB2". Map CD
    // has a single sub-region and its file name carries no number.
    g_GameData.m_byCurrentSubmap = 1;
    EXPECT_EQ(Taken(GetFreeFishingFile()), "scripts/Load_des/Loading_AB2.txt");
    g_GameData.m_byCurrentMap = 1;
    g_GameData.m_byCurrentSubmap = 0;
    EXPECT_EQ(Taken(GetFreeFishingFile()), "scripts/Load_des/Loading_CD.txt");
    g_GameData.m_byCurrentMap = 9;
    EXPECT_EQ(Taken(GetFreeFishingFile()), "(null)");

    EXPECT_EQ(Taken(GetRegionsTipsFile()), "(null)") << "no tips";
    AddTip(PRO_TIPS, "Read the water", "water.txt");
    AddTip(TACKLE_TIPS, "Light line", "line.txt");
    AddTip(REGIONS_TIPS, "North", nullptr);
    // Folder and name together make 21 + 60 = 81 characters, more than the 63 the path may have.
    AddTip(TACKLE_TIPS, "Heavy rods", std::string(60, 'r').c_str());
    // There is one current tip per kind, but its value is an index into the shared list of tips,
    // not a position among the tips of that kind.
    g_GameData.m_acCurTip[PRO_TIPS] = 0;
    g_GameData.m_acCurTip[TACKLE_TIPS] = 1;
    g_GameData.m_acCurTip[REGIONS_TIPS] = 2;
    EXPECT_EQ(Taken(GetProTipsFile()), "scripts/Guide/ProTips/water.txt");
    EXPECT_EQ(Taken(GetTackleTipsFile()), "scripts/Guide/Tackle/line.txt");
    EXPECT_EQ(Taken(GetRegionsTipsFile()), "(null)") << "a tip without a file";
    g_GameData.m_acCurTip[GAME_FISHES_TIPS] = 0;
    EXPECT_EQ(Taken(GetFishDescription()), "(null)") << "the current species tip is a pro tip";
    g_GameData.m_acCurTip[TACKLE_TIPS] = 3;
    EXPECT_EQ(Taken(GetTackleTipsFile()), "(null)") << "a name longer than its buffer is not opened";
    EXPECT_TRUE(m_World.m_Log.Has("longer than 63 characters"));
}

TEST_F(TournamentLinks, TipListsSelectTheCurrentTipAmongTheirRows)
{
    int result = 0;
    EXPECT_TRUE(RowsOf(GetTackleTips, &result).empty());
    EXPECT_EQ(result, -2);
    EXPECT_EQ(GetCurrentTackleImage(), nullptr);
    AddTip(PRO_TIPS, "Read the water", nullptr);
    AddTip(TACKLE_TIPS, "Light line", nullptr);
    AddTip(GAME_FISHES_TIPS, "LMB", "lmb.txt");
    AddTip(TACKLE_TIPS, "Heavy rods", nullptr);
    AddTip(GAME_FISHES_TIPS, "NOFISH", nullptr);
    // Tip 3 is the second tackle tip, so the row to select is 1: the list index is translated into
    // a row among the tips of the kind.
    g_GameData.m_acCurTip[TACKLE_TIPS] = 3;
    EXPECT_EQ(RowsOf(GetTackleTips, &result), (std::vector<std::string>{ "Light line", "Heavy rods" }));
    EXPECT_EQ(result, 1);
    g_GameData.m_acCurTip[TACKLE_TIPS] = 0;
    RowsOf(GetTackleTips, &result);
    EXPECT_EQ(result, -2) << "the current tackle tip is a pro tip";
    EXPECT_EQ(RowsOf(GetProTips, &result), (std::vector<std::string>{ "Read the water" }));
    // Index 90 is past the five tips. The getter moves it to the last one, 4, stores that, and
    // returns the address of that tip's picture number even though the tip is of another kind.
    g_GameData.m_acCurTip[TACKLE_TIPS] = 90;
    EXPECT_EQ(GetCurrentTackleImage(), &g_GameData.m_pTips->GetAt(4)->m_nShader);
    EXPECT_EQ(g_GameData.m_acCurTip[TACKLE_TIPS], 4);

    RowsOf(GetFishes, &result);
    EXPECT_EQ(result, -2);
    g_GameData.m_pFishes = new cList<tFishStruct>(2, 2);
    tFishStruct bass = {};
    // A fish tip is matched to its species by this short name, "LMB". The row then shows the
    // second name, while the current fish getter shows the display name.
    strcpy(bass.m_szName, "LMB");
    strcpy(bass.m_szName2, "Largemouth");
    strcpy(bass.m_szDisplayName, "Largemouth Bass");
    g_GameData.m_pFishes->Add(bass);
    EXPECT_EQ(RowsOf(GetFishes, &result), (std::vector<std::string>{ "Largemouth" })) << "a tip of no species is left out";
    g_GameData.m_acCurTip[GAME_FISHES_TIPS] = 2;
    EXPECT_EQ(Taken(GetFishDescription()), "scripts/Guide/Fish/lmb.txt");
    g_GameData.m_cCurrentFish = 0;
    EXPECT_STREQ(GetCurrMenuFishName(), "Largemouth Bass");
    g_GameData.m_cCurrentFish = 5;
    EXPECT_EQ(GetCurrMenuFishName(), nullptr);
    EXPECT_EQ(GetCurrFishModel(), nullptr);
}

// Two careers saved by the menu manager into slots 0 and 2, as "SetPlayerName",
// "SetSaveSlot" and "local SaveGame" do.
TEST_F(TournamentLinks, SavedCareersAreListedBySlot)
{
    test::cTempDir home;
    cMenuManager menus;
    menus.SetSaveDirectory((home.Path() / "Saves").c_str());
    // The getters reach the manager through this global. It points at a local object here, so it
    // is cleared at the end of the test.
    g_pMenuManager = &menus;
    int result = 0;
    std::vector<std::string> rows = RowsOf(GetSavedList, &result);
    // The list has eight rows even when nothing has been saved, and the rows stand for the slots
    // in order.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], " Empty");
    EXPECT_STREQ(SaveOverwriteOption(), "SAVE");

    for (const auto& career : std::vector<std::pair<int, const char*>>{ { 0, "Al" }, { 2, "Bo" } }) {
        m_Profile.ResetProfile(1);
        // The name is set after the profile reset and before SaveGame, which writes to the slot
        // chosen just above it; the name then shows in that slot's row.
        strcpy(g_GameState.m_szPlayerName, career.second);
        menus.SetSaveSlot(career.first);
        ASSERT_TRUE(menus.SaveGame());
    }
    rows = RowsOf(GetSavedList, &result);
    EXPECT_EQ(result, -2);
    ASSERT_EQ(rows.size(), 8u);
    // The rows carry the moment of saving, which the test cannot know, so the pattern checks the
    // shape of date and time. The six-character prefix then checks which name is in which slot.
    const std::regex saved(" (Al|Bo) - \\d{1,2}-\\d{1,2}-\\d{4} \\d{1,2}:\\d\\d (am|pm)");
    EXPECT_TRUE(std::regex_match(rows[0], saved)) << rows[0];
    EXPECT_EQ(rows[0].substr(0, 6), " Al - ");
    EXPECT_EQ(rows[1], " Empty");
    EXPECT_TRUE(std::regex_match(rows[2], saved)) << rows[2];
    EXPECT_EQ(rows[2].substr(0, 6), " Bo - ");
    EXPECT_STREQ(SaveOverwriteOption(), "OVERWRITE") << "slot 2 is current and holds a career";
    menus.SetSaveSlot(1);
    EXPECT_STREQ(SaveOverwriteOption(), "SAVE");
    menus.SetSaveSlot(40);
    EXPECT_STREQ(SaveOverwriteOption(), "SAVE") << "a slot outside the list is empty";

    // GetMenuText gives the manager's own writable text, and GetMenuMessage shows what was put
    // there.
    strcpy(menus.GetMenuText(), "Saving...");
    EXPECT_STREQ(GetMenuMessage(), "Saving...");
    EXPECT_STREQ(GetSavedFilesStatus(), "");
    g_pMenuManager = nullptr;
}

// The slot files the program itself wrote (the career start-up case names their
// directory): Al in slot 0, Bo in slot 2.
TEST(ProgramSlots, AreListedWithTheirNames)
{
    const char* directory = getenv("TOLVAR_SAVED_SLOTS");
    // Without the variable there is no directory to read, so the test is skipped rather than
    // failed.
    if (!directory)
        GTEST_SKIP() << "run by the career start-up case";
    test::cProfileScope scope;
    cMenuManager menus;
    menus.SetSaveDirectory(directory);
    g_pMenuManager = &menus;
    cList<tMenuListRow> rows(8, 8);
    GetSavedList(&rows);
    // The texts are copied out before ClearMenuRows, since the rows must not be used after it.
    std::vector<std::string> texts;
    for (int i = 0; i < rows.GetCount(); ++i)
        texts.push_back(rows.GetAt(i)->m_pszText);
    ClearMenuRows(&rows);
    g_pMenuManager = nullptr;
    // The count is checked before the rows are indexed, and only after the rows and the global
    // pointer have been cleared, so a failure leaves neither behind.
    ASSERT_EQ(texts.size(), 8u);
    const std::regex saved(" (Al|Bo) - \\d{1,2}-\\d{1,2}-\\d{4} \\d{1,2}:\\d\\d (am|pm)");
    EXPECT_TRUE(std::regex_match(texts[0], saved) && texts[0].substr(0, 6) == " Al - ") << texts[0];
    EXPECT_EQ(texts[1], " Empty");
    EXPECT_TRUE(std::regex_match(texts[2], saved) && texts[2].substr(0, 6) == " Bo - ") << texts[2];
    for (size_t i = 3; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], " Empty") << i;
}
