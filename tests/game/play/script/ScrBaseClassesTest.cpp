/*
 * Exercises the script base classes for game objects and menus, partly by direct calls and partly
 * through compiled sample scripts. The fixture registers the native classes, exports them, writes
 * a small script project to a temporary directory and points the global managers at its own menus
 * and profile. Load has to succeed before a script object is created; after that Member reaches a
 * script variable by name and Object the native object behind it. Menu actions are judged by what
 * they leave behind: messages sent, pages opened, settings, profile data or slot files.
 */
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleSlot.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/FileManager.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/ScrArena.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/MapName.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/script/ScrBaseMenuClass.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/script/ScrBaseGameClass.h"
#include "support/MenuPages.h"
#include "support/Raises.h"
#include "support/RecordingMenus.h"
#include "support/script/ProbeClass.h"
#include "support/script/ScriptFixture.h"

namespace {

// T sets m_iSet only after its wait, which shows the update that resumed it. cMainMenu notes the
// page of each event and answers with m_iAnswer, so a test can switch between allowing and
// refusing. The tests look these variables up by name as strings, so a rename has to be made in
// both places.
const char* kScripts = R"(class T extends cScrBaseGameClass
{
    int m_iSet;
    int m_iFrames;
    void Init() latent
    {
        WaitFrame(m_iFrames);
        m_iSet = 1;
    }
}

class cMainMenu extends cScrBaseMenuClass
{
    int m_iAnswer;
    int m_iStarts;
    string m_sPage;
    string m_sFocus;
    void OnStart()
    {
        m_iStarts += 1;
    }
    int OnOpen(string page)
    {
        m_sPage = page;
        return m_iAnswer;
    }
    int OnClose(string page)
    {
        m_sPage = page;
        return m_iAnswer;
    }
    int OnCancel(string page)
    {
        m_sPage = page;
        return m_iAnswer;
    }
    int OnSysKey(int key)
    {
        if (key == 103)
            return 0;
        return key;
    }
    void OnFocus(string page)
    {
        m_sFocus = page;
    }
    void OnStartTitle()
    {
        MenuExec("local TitleSeen");
    }
}

class cTestMenu extends cScrBaseMenuClass
{
    int m_iFoo;
    void Foo()
    {
        m_iFoo += 1;
    }
}
)";

// The game's script classes as the test's registry, their export file written as the
// program writes it on "-exp", and the sample classes compiled against it.
class cGameClasses : public test::cScriptClassesAside
{
public:
    // A parent is registered before its child, because AddClass takes the parent's replicator. The
    // export comes last, so that the file lists all three classes.
    cGameClasses()
    {
        cClassReplicator* entity = AddClass("cScrEntity", int32_t(sizeof(cScrEntity)),
                                            []() -> cBaseClass* { return new cScrEntity; });
        cClassReplicator* game = AddClass("cScrBaseGameClass", int32_t(sizeof(cScrBaseGameClass)),
                                          []() -> cBaseClass* { return new cScrBaseGameClass; }, entity);
        AddClass("cScrBaseMenuClass", int32_t(sizeof(cScrBaseMenuClass)),
                 []() -> cBaseClass* { return new cScrBaseMenuClass; }, game);
        m_ExportFile = test::ExportClassesInto(m_Home.Path());
    }

    test::cTempDir m_Home;
    std::string m_ExportFile;
};

// The console takes a plain function pointer, so the count has to live outside the fixture, which
// sets it back to 0 for each test.
int s_nUpdateMenu = 0;
void UpdateMenu() { ++s_nUpdateMenu; }

// The order of the bases matters: the classes and their export file must exist before the script
// fixture is built, and they are destroyed after it.
class ScrBaseClasses : public cGameClasses, public test::cScriptTest
{
protected:
    ScrBaseClasses()
    {
        test::WriteFile(m_Home / "t.scr", kScripts);
        // The project file names the script to compile; Load opens the project and not the script
        // itself.
        test::WriteFile(m_Home / "t.spj", "t.scr\n");
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        ZeroGameData();
        ZeroGameSettings();
        g_pConsole = new cConsole;
        g_pConsole->AddStaticFunc("updatemenu", &UpdateMenu);
        s_nUpdateMenu = 0;
        g_pMenuManager = &m_Menus;
        g_pProfileManager = &m_Profile;
        m_Menus.SetSaveDirectory((m_Home.Path() / "Saves").c_str());
    }
    ~ScrBaseClasses() override
    {
        // The menus and the profile are members that die after this body, so the globals are
        // cleared while both still exist.
        g_pMenuManager = nullptr;
        g_pProfileManager = nullptr;
        delete g_pConsole;
        g_pConsole = nullptr;
        // Released here because the base that holds them is destroyed only after this body and the
        // members, when the file manager and the menus are already gone.
        m_pVm.reset();
        m_pManager.reset();
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    // The scripts are compiled at this point, so tests that call only native methods leave it out.
    bool Load() { return m_pVm->SmartLoadPrj("t.spj", kPrjGameFlags) == 1; }
    int32_t* Member(int32_t id, const char* cls, const char* name)
    {
        // The handle is owned here and freed on return, while the returned pointer leads into the
        // object's own storage and is good only as long as the object lives. An unknown name gives
        // null, so callers that write through the result at once depend on the exact spelling.
        std::unique_ptr<tVarHandle> handle(m_pVm->GetVarHandle(m_pVm->GetClassID(cls), name));
        return handle ? m_pManager->GetValue(id, handle.get()) : nullptr;
    }
    // Gives null when the object is of another class.
    template <typename C>
    C* Object(int32_t id) { return dynamic_cast<C*>(m_pManager->FindObject(id)); }

    test::cSentMenus m_Menus;
    cProfileManager m_Profile;
};

} // namespace

// The frame wait resumes at the (n+1)-th update; a negative count waits like 0.
TEST_F(ScrBaseClasses, AFrameWaitResumesAfterItsCount)
{
    ASSERT_TRUE(Load()) << m_Log.Get();
    // WaitFrame(2) lets updates 1 and 2 pass and resumes in the third; 0 and -5 both resume in the
    // first.
    const struct { int32_t frames; int resumesAt; } cases[] = { { 2, 3 }, { 0, 1 }, { -5, 1 } };
    for (const auto& c : cases) {
        const int32_t id = m_pManager->CreateInstance("T", 1);
        ASSERT_GE(id, 0) << m_Log.Get();
        *Member(id, "T", "m_iSet") = 0;
        *Member(id, "T", "m_iFrames") = c.frames;
        // Init runs up to its WaitFrame and is suspended there, so m_iSet stays 0 until an update
        // resumes it.
        m_pManager->ExecuteOne(id, cBaseClass::BASE_INIT);
        int setAt = 0;
        // Five updates are more than the longest case needs. If the script never resumes, setAt
        // stays 0 and the check below fails.
        for (int update = 1; update <= 5 && !setAt; update++) {
            m_pManager->UpdateOne(id, 0.25f);
            if (*Member(id, "T", "m_iSet") == 1)
                setAt = update;
        }
        EXPECT_EQ(setAt, c.resumesAt) << "WaitFrame(" << c.frames << ")";
        // A finished wait must also leave the counting state.
        EXPECT_FALSE(Object<cScrBaseGameClass>(id)->m_bCounting);
        EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
        m_pManager->RemoveObject(id);
    }
}

// A wait ended by LatentKill leaves its count behind; the next wait counts from 0.
TEST_F(ScrBaseClasses, EveryFrameWaitCountsFromZero)
{
    cScrBaseGameClass object;
    // Two of the three frames are counted before the wait is killed. If that count were kept,
    // WaitFrame(1) would be over at its first update, and the first LatentCare check would read 1
    // instead of 0.
    object.WaitFrame(3);
    object.CoreUpdate(0.5f);
    object.CoreUpdate(0.5f);
    object.LatentKill();
    object.WaitFrame(1);
    object.CoreUpdate(0.5f);
    EXPECT_EQ(object.LatentCare(), 0);
    object.CoreUpdate(0.5f);
    EXPECT_EQ(object.LatentCare(), 1);
    // Four updates of 0.5 give 2.0: killing the wait does not reset the life time.
    EXPECT_FLOAT_EQ(object.m_lifeTime, 2.0f);
    EXPECT_EQ(object.m_bLatent, 0);
}

TEST_F(ScrBaseClasses, TheGettersReadTheGameSettings)
{
    // The numbers expected below are what a script sees: rain is 1 and a tournament is 2.
    g_GameSettings.m_byWeather = MAP_WEATHER_RAIN;
    g_GameSettings.m_byTimeOfDay = 2;
    g_GameSettings.m_byDifficulty = 1;
    g_GameSettings.m_byGameType = GAME_TYPE_TOURNAMENT;
    EXPECT_EQ(cScrBaseGameClass::GetWeather(), 1);
    EXPECT_EQ(cScrBaseGameClass::GetTime(), 2);
    EXPECT_EQ(cScrBaseGameClass::GetDifficulty(), 1);
    EXPECT_EQ(cScrBaseGameClass::GetGameType(), 2);
    SetMapName("lk1");
    SetLastMapName("tt");
    EXPECT_STREQ(cScrBaseGameClass::GetMap(), "lk1");
    EXPECT_STREQ(cScrBaseGameClass::GetLastMap(), "tt");
}

// The selected index names the tournament record; one outside the table names none.
TEST_F(ScrBaseClasses, TheActiveTournamentIsTheSelectedRecord)
{
    g_GameData.m_byTours = 2;
    g_GameData.m_aTours[0].m_wId = 11;
    g_GameData.m_aTours[1].m_wId = 12;
    // The selection is an index into the table, not an id: index 1 is the second record, whose id
    // is 12.
    g_GameSettings.m_bySelectedTour = 1;
    EXPECT_EQ(cScrBaseGameClass::GetActiveTour(), 12);
    EXPECT_TRUE(cScrBaseGameClass::ActiveTour(12));
    EXPECT_FALSE(cScrBaseGameClass::ActiveTour(11));
    // "None", stored as 255 by SelectCurrTournament while no tournament is open.
    g_GameData.m_aTours[0].m_byFlags = g_GameData.m_aTours[1].m_byFlags = LOCK_MAP_FLAG;
    cScrBaseMenuClass menu;
    // With both tournaments locked, none can be chosen. Index 255 lies past the two records, so
    // the active id becomes -1.
    menu.SelectCurrTournament();
    EXPECT_EQ(g_GameSettings.m_bySelectedTour, 255);
    EXPECT_EQ(g_GameSettings.m_byCurrentTour, 255);
    EXPECT_EQ(cScrBaseGameClass::GetActiveTour(), -1);
    // The answer -1 for no tournament must not match a question about id -1.
    EXPECT_FALSE(cScrBaseGameClass::ActiveTour(-1));
    // The open tournament with the largest id.
    g_GameData.m_aTours[0].m_byFlags = g_GameData.m_aTours[1].m_byFlags = SHOW_MAP_FLAG;
    // Both are open now; id 12 is greater than 11, so its index 1 is stored as selected and as
    // current.
    menu.SelectCurrTournament();
    EXPECT_EQ(g_GameSettings.m_bySelectedTour, 1);
    EXPECT_EQ(g_GameSettings.m_byCurrentTour, 1);
}

TEST_F(ScrBaseClasses, TheMenuTextKeepsAtMost383Characters)
{
    // 383 characters and the terminator fill a buffer of 384 exactly.
    const std::string fits(383, 'a');
    cScrBaseGameClass::SetMenuText(fits.c_str());
    EXPECT_EQ(std::string(m_Menus.GetMenuText()), fits);
    const std::string longer(384, 'b');
    // One character more raises an error and leaves the earlier text in place; the text is not cut
    // to fit.
    EXPECT_TRUE(test::RaisesError([&] { cScrBaseGameClass::SetMenuText(longer.c_str()); }));
    EXPECT_TRUE(m_Log.Has("maxLength = 384")) << m_Log.Get();
    EXPECT_EQ(std::string(m_Menus.GetMenuText()), fits);
}

// "scr " in any case runs a method of the menu script object; "updatemenu" follows,
// queued by MenuExec and at once by MenuRealExec.
TEST_F(ScrBaseClasses, MenuCommandsAreRoutedThenTheMenuUpdates)
{
    ASSERT_TRUE(Load()) << m_Log.Get();
    const int32_t id = m_pManager->CreateInstance("cTestMenu", 1);
    ASSERT_GE(id, 0);
    *Member(id, "cTestMenu", "m_iFoo") = 0;
    // Commands starting with "scr " are sent to the object with this id, so it has to be set
    // before the first one.
    m_Menus.SetMenuScriptObject(id);
    cScrBaseMenuClass* menu = Object<cScrBaseMenuClass>(id);
    // The script method runs at once even through MenuExec. Only the menu update waits in the
    // console queue, so its count stays 0 until the console is updated.
    menu->MenuExec("SCR Foo");
    EXPECT_EQ(*Member(id, "cTestMenu", "m_iFoo"), 1);
    EXPECT_EQ(s_nUpdateMenu, 0);
    g_pConsole->Update();
    EXPECT_EQ(s_nUpdateMenu, 1);
    menu->MenuRealExec("scr Foo");
    EXPECT_EQ(*Member(id, "cTestMenu", "m_iFoo"), 2);
    EXPECT_EQ(s_nUpdateMenu, 2);
    // The command below changes a static that outlives this test, so its value is kept and put
    // back.
    const int escapeTest = cObjPlayer::s_bEscapeTest;
    menu->MenuRealExec("local BlockEscape");
    cObjPlayer::s_bEscapeTest = escapeTest;  // the command flipped the angler's escape test
    EXPECT_EQ(m_Menus.GetSentMessages().back(), "local BlockEscape");
    EXPECT_EQ(s_nUpdateMenu, 3);
    // The command calls the function once itself and the update that follows calls it again, which
    // takes the count from 3 to 5.
    menu->MenuRealExec("updatemenu");
    EXPECT_EQ(s_nUpdateMenu, 5);
    // An empty or null command does nothing at all: not even the menu update follows.
    menu->MenuExec("");
    menu->MenuRealExec(nullptr);
    g_pConsole->Update();
    EXPECT_EQ(s_nUpdateMenu, 5);
}

// The menu script object hears the menus start and its pages open, close, be cancelled and
// gain focus, and may refuse the first three and swallow keys.
TEST_F(ScrBaseClasses, TheMenuScriptObjectMayVetoPagesAndKeys)
{
    ASSERT_TRUE(Load()) << m_Log.Get();
    test::cTestMenuHost host;
    host.SetScript("main.lua", "main,dlg");
    // Taken before the menu script object exists, to show at the end whether page names passed to
    // the script were left behind.
    const int32_t blocks = cScrArena::Get().GetBlockCount();
    // With false the object is of class cMainMenu from the sample script; with true, used at the
    // end, a class is asked for that the project does not contain.
    m_Menus.CreateScriptInterface(false);
    const int32_t id = m_Menus.GetMenuScriptObject();
    ASSERT_GE(id, 0);
    // A script string variable holds an address in the arena, and 0 stands for no string, so it is
    // read as empty instead of being looked up.
    auto text = [&](const char* name) {
        const int32_t* word = Member(id, "cMainMenu", name);
        return word && *word ? std::string(cScrArena::Get().CStr(tScrAddr(*word))) : std::string();
    };
    *Member(id, "cMainMenu", "m_iAnswer") = 1;
    *Member(id, "cMainMenu", "m_iStarts") = 0;
    // Installing starts the menus, which runs OnStart once, and then opens the first page; the
    // answer of 1 set above is what lets that page open.
    m_Menus.InstallMenu("main.lua");
    EXPECT_EQ(*Member(id, "cMainMenu", "m_iStarts"), 1);
    EXPECT_EQ(m_Menus.GetPages(), std::vector<std::string>{ "main" });
    EXPECT_EQ(text("m_sPage"), "main");
    EXPECT_EQ(text("m_sFocus"), "main");

    *Member(id, "cMainMenu", "m_iAnswer") = 0;
    m_Menus.PushMenu("dlg");
    EXPECT_EQ(text("m_sPage"), "dlg") << "the page name reaches the script";
    // The script still answers 0, so going back and cancelling are refused just as opening was,
    // and the page stack does not move.
    m_Menus.BackMenu();
    m_Menus.CancelMenu();
    EXPECT_EQ(m_Menus.GetPages(), std::vector<std::string>{ "main" }) << "every change refused";
    // Without a page name the script is not asked: it would answer 0 here, yet the result is 1.
    EXPECT_EQ(m_Menus.ScrExecOnOpen(""), 1);
    EXPECT_EQ(m_Menus.ScrExecOnClose(nullptr), 1);
    // A script result of 0 swallows the key; another key comes back unchanged.
    EXPECT_EQ(m_Menus.ScrExecSysKey(103), 0) << "the cancel key swallowed";
    EXPECT_EQ(m_Menus.ScrExecSysKey(104), 104);

    *Member(id, "cMainMenu", "m_iAnswer") = 1;
    m_Menus.PushMenu("dlg");
    // Closing the dialog uncovers the main page, which is told again that it has the focus.
    m_Menus.BackMenu();
    EXPECT_EQ(m_Menus.GetPages(), std::vector<std::string>{ "main" });
    EXPECT_EQ(text("m_sFocus"), "main");

    // Without the object every event allows and keys pass.
    m_Menus.DestroyScriptInterface();
    EXPECT_EQ(m_Menus.GetMenuScriptObject(), -1);
    // Destroying the interface removes the script object itself as well as the stored id.
    EXPECT_EQ(m_pManager->GetRecord(id), nullptr);
    m_Menus.PushMenu("dlg");
    EXPECT_EQ(m_Menus.GetPages(), (std::vector<std::string>{ "main", "dlg" }));
    EXPECT_EQ(m_Menus.ScrExecSysKey(103), 103);
    // A class the scripts do not have leaves no object.
    m_Menus.CreateScriptInterface(true);
    EXPECT_EQ(m_Menus.GetMenuScriptObject(), -1);
    m_Menus.CloseMainMenu();
    EXPECT_LE(cScrArena::Get().GetBlockCount(), blocks) << "the page names were freed";
}

// The title event runs the first time the main menu opens after each Init, whatever
// object the opening made.
TEST_F(ScrBaseClasses, TheTitleEventRunsOncePerInit)
{
    ASSERT_TRUE(Load()) << m_Log.Get();
    test::cTestMenuHost host;
    host.SetScript("main.lua", "main");
    // Counted through the messages sent, because each opening makes a new script object and a
    // counter inside it would be lost.
    auto titles = [&] {
        const auto& sent = m_Menus.GetSentMessages();
        return std::count(sent.begin(), sent.end(), "local TitleSeen");
    };
    // Three openings follow each Init but only the first runs the title event, so the total is 1
    // after the first round and 2 after the second.
    for (int init = 1; init <= 2; ++init) {
        m_Menus.Init();
        for (int opening = 0; opening < 3; ++opening) {
            m_Menus.OpenMainMenu("main.lua");
            ASSERT_GE(m_Menus.GetMenuScriptObject(), 0);
            EXPECT_EQ(m_Menus.GetPages(), std::vector<std::string>{ "main" });
            m_Menus.CloseMainMenu();
        }
        EXPECT_EQ(titles(), init) << "after Init " << init;
    }
}

TEST_F(ScrBaseClasses, OptionsAreReadAndSetByNameInAnyCase)
{
    // Options that are not game settings are looked up among the console variables, so one is
    // registered here. Its neighbour rWaterRefract is not, and reads as 0 like an unknown or empty
    // name.
    cConsoleVar* reflect = g_pConsole->AddVar("rWaterReflect", CVAR_INT, "0");
    ASSERT_NE(reflect, nullptr);
    cScrBaseMenuClass menu;
    g_GameSettings.m_byAdvancedSky = 1;
    EXPECT_EQ(menu.GetMenuOption("ADVSKY"), 1);
    EXPECT_EQ(menu.GetMenuOption("platform"), 2);
    EXPECT_EQ(menu.GetMenuOption("nosuch"), 0);
    EXPECT_EQ(menu.GetMenuOption(""), 0);
    EXPECT_EQ(menu.GetMenuOption("rWaterRefract"), 0);
    // The setting is a single byte, too small for 257, and ends up as 1.
    menu.SetMenuOption("guide", 257);
    EXPECT_EQ(g_GameSettings.m_byGuide, 1);
    menu.SetMenuOption("Dirt", 0);
    EXPECT_EQ(g_GameSettings.m_byDirt, 0);
    menu.SetMenuOption("rWaterReflect", 1);
    EXPECT_FLOAT_EQ(reflect->GetNumber(), 1.0f);
    EXPECT_EQ(menu.GetMenuOption("rwaterreflect"), 1);
    // The platform can be read but not set: the call is ignored and the value stays 2.
    menu.SetMenuOption("platform", 7);
    EXPECT_EQ(menu.GetMenuOption("platform"), 2);
    // Types 1 and 2 are taken over; values outside the range, such as 3 and -1, fall back to 0.
    const struct { int32_t type; uint8_t expected; } types[] = { { 3, 0 }, { -1, 0 }, { 2, 2 }, { 1, 1 } };
    for (const auto& t : types) {
        menu.EnterGameType(t.type);
        EXPECT_EQ(g_GameSettings.m_byGameType, t.expected) << t.type;
    }
}

TEST_F(ScrBaseClasses, CareerQuestionsGoToTheProfile)
{
    cScrBaseMenuClass menu;
    // A single record still counts as empty; the answer changes with the second.
    m_Profile.m_Livewell.Add(tCaptureRecord{});
    EXPECT_TRUE(menu.IsLivewellEmpty());
    m_Profile.m_Livewell.Add(tCaptureRecord{});
    EXPECT_FALSE(menu.IsLivewellEmpty());
    // One award of kind 2 alone does not count, while one of kind 1 does, and so do two of kind 2.
    const struct { std::vector<uint32_t> awards; int expected; } awards[] = {
        { {}, 0 }, { { 2 }, 0 }, { { 1 }, 1 }, { { 2, 2 }, 1 },
    };
    for (const auto& a : awards) {
        // The list is emptied for each case, or the awards of earlier rows would add up.
        m_Profile.m_Awards.Reset();
        for (uint32_t kind : a.awards)
            m_Profile.m_Awards.Add({ kind, 0, nullptr, nullptr, nullptr, 0 });
        EXPECT_EQ(cScrBaseMenuClass::HasAwards(), a.expected) << a.awards.size();
    }
    m_Profile.m_Awards.Reset();
    EXPECT_EQ(cScrBaseMenuClass::HasTerminateLastTournament(), 0);
    EXPECT_FALSE(menu.TournamentsPlayed());
    m_Profile.TerminateTournament(12, 2, 40.0f, 0, 60.0f, 10.0f);
    // The ended tournament is also named as the one of the last session before the scores list is
    // made; only then is the question asked.
    m_Profile.m_nLastSessionTour = 12;
    m_Profile.GenerateScoresList();
    EXPECT_EQ(cScrBaseMenuClass::HasTerminateLastTournament(), 1);
    // Leaving the game clears the notice about the last tournament, but the tournament still
    // counts as played.
    m_Profile.LeaveGame();
    EXPECT_EQ(cScrBaseMenuClass::HasTerminateLastTournament(), 0);
    EXPECT_TRUE(menu.TournamentsPlayed());
    // Rod and lure have separate flags, so setting one must not answer for the other.
    m_Profile.m_abyAwardFlags[AWARD_FLAG_NEW_ROD] = 1;
    EXPECT_TRUE(menu.NewRodUnlocked());
    EXPECT_FALSE(menu.NewLureUnlocked());
}

// Save, load and delete through a slot; a slot that cannot be written fails and says so.
std::vector<std::string> s_Opened;
// Takes the place of the console command that opens a menu page and notes the page name. The
// console needs a plain function, so the names are gathered in a list outside the fixture, which
// the test clears itself.
void NoteMainMenu(const char* page) { s_Opened.push_back(page); }

// The slot checks open the page of their flow, or nothing on an empty slot.
TEST_F(ScrBaseClasses, TheSlotChecksOpenTheirPagesAndMarkAnOverwrite)
{
    cScrBaseMenuClass menu;
    g_pConsole->AddStaticFunc("mainmenu", &NoteMainMenu, 7);
    s_Opened.clear();
    m_Menus.SetSaveSlot(1);
    // Slot 1 has no file yet, so loading and deleting have nothing to work on, whereas saving may
    // go ahead and opens its page.
    m_Menus.InitLoad(0);
    m_Menus.InitDelete();
    EXPECT_TRUE(s_Opened.empty()) << "an empty slot opens neither";
    m_Menus.InitSave();
    EXPECT_EQ(s_Opened, (std::vector<std::string>{ "SaveMenu" }));
    // The same code gives a different text later in this test, once the slot check has marked an
    // overwrite.
    m_Menus.SetSaveMessage(306);
    EXPECT_STREQ(m_Menus.GetMenuText(), "Saving...");
    // Fills the slot, so the second half sees it as occupied.
    ASSERT_TRUE(menu.SaveGame());

    s_Opened.clear();
    m_Menus.InitSave();
    EXPECT_STREQ(m_Menus.GetMenuText(), "Overwrite save file?");
    m_Menus.SetSaveMessage(306);
    EXPECT_STREQ(m_Menus.GetMenuText(), "Overwriting data...");
    // The argument selects the page: 1 opens LoadMenu2 when the slot is occupied.
    m_Menus.InitLoad(1);
    m_Menus.InitDelete();
    EXPECT_EQ(s_Opened, (std::vector<std::string>{ "OverwriteMenu", "LoadMenu2", "DeleteMenu" }));
    m_Menus.SetSaveMessage(306);
    EXPECT_STREQ(m_Menus.GetMenuText(), "Saving...") << "the next check ends the overwrite";
}

TEST_F(ScrBaseClasses, SavesGoThroughTheSlotAndTheirMessages)
{
    cScrBaseMenuClass menu;
    tCaptureRecord bass{};
    // The species marks the record, so it can be recognised after the round trip through the file.
    bass.m_nSpecies = 3;
    m_Profile.m_Livewell.Add(bass);
    m_Profile.AddScore(bass);
    m_Menus.SetSaveSlot(2);
    EXPECT_TRUE(menu.SaveGame());
    // The value -1 asks for the message of the last operation's own result and not for a given
    // code.
    menu.SetSaveMessage(-1);
    EXPECT_STREQ(m_Menus.GetMenuText(), "Save successful!");
    EXPECT_TRUE(std::filesystem::exists(m_Home.Path() / "Saves" / "QX_2"));
    EXPECT_EQ(m_Profile.m_bySavedProfile, 1);
    // Asking also takes the saved mark down: it is 1 before the call and 0 after it.
    EXPECT_TRUE(menu.HasSavedScores());
    EXPECT_EQ(m_Profile.m_bySavedProfile, 0);
    // Memory is emptied first, so whatever is found after the load must have come from the file.
    m_Profile.m_Livewell.Reset();
    m_Profile.m_FishScores.Reset();
    EXPECT_TRUE(menu.LoadGame());
    ASSERT_EQ(m_Profile.GetLivewellCount(), 1);
    EXPECT_EQ(m_Profile.m_Livewell.GetAt(0)->m_nSpecies, 3);
    EXPECT_TRUE(menu.HasScores());
    // While saving over an occupied slot the codes read as overwrites.
    m_Menus.SetOverwrite(true);
    // The last result is a load, which has no overwrite wording, so its text stays the same; code
    // 313 does change.
    menu.SetSaveMessage(-1);
    EXPECT_STREQ(m_Menus.GetMenuText(), "Load successful!");
    menu.SetSaveMessage(313);
    EXPECT_STREQ(m_Menus.GetMenuText(), "Overwrite successful!");
    m_Menus.SetOverwrite(false);
    EXPECT_TRUE(menu.DeleteGame());
    // The first call removed the file, so the second has nothing to delete and fails, which is the
    // result shown next.
    EXPECT_FALSE(menu.DeleteGame());
    menu.SetSaveMessage(-1);
    EXPECT_STREQ(m_Menus.GetMenuText(), "Delete failed!");
    EXPECT_FALSE(menu.LoadGame());
    EXPECT_EQ(m_Menus.GetSaveStatus(), SAVE_CODE_LOAD_FAILED);
    EXPECT_FALSE(menu.FormatCard());
    EXPECT_EQ(m_Menus.GetSaveStatus(), SAVE_CODE_FORMAT_FAILED);
    // A code without a message clears the text, so no earlier message stays on show.
    menu.SetSaveMessage(4242);
    EXPECT_STREQ(m_Menus.GetMenuText(), "");

    // The save directory is a file: nothing can be written under it.
    test::WriteFile(m_Home / "blocked", "x");
    m_Menus.SetSaveDirectory((m_Home.Path() / "blocked").c_str());
    EXPECT_FALSE(menu.SaveGame());
    menu.SetSaveMessage(-1);
    EXPECT_STREQ(m_Menus.GetMenuText(), "Save failed!");
}

// A slot file is a save container: the profile's chunks 0 to 7, the blank chunk after them.
TEST_F(ScrBaseClasses, ASlotHoldsTheProfileSealedInTheContainer)
{
    cScrBaseMenuClass menu;
    tCaptureRecord bass{};
    bass.m_nSpecies = 3;
    m_Profile.AddScore(bass);
    m_Menus.SetSaveSlot(1);
    ASSERT_TRUE(menu.SaveGame());
    std::string bytes = test::ReadFile(m_Home / "Saves/QX_1");
    // One byte for the count and nine headers of 8 bytes, for chunks 0 to 7 and the blank one,
    // come before the rest: 1 + 72 + 4 + 10410 = 10487 bytes.
    ASSERT_EQ(bytes.size(), 1u + 9 * 8 + 4 + 10410) << "the bodies padded to their fixed total";
    cByteStream file(8192);
    file.InternalWrite(int(bytes.size()), bytes.data());
    // Reads the container back without touching the profile, so the chunks can be inspected on
    // their own.
    m_Menus.LoadChuncks(file);
    EXPECT_TRUE(m_Menus.VerifyChunck(cMenuManager::kProfileChunk, cMenuManager::kProfileChunkVersion));
    EXPECT_TRUE(m_Menus.VerifyChunck(cMenuManager::kBlankChunk, cMenuManager::kBlankChunkVersion));
    // The livewell body follows the count, nine headers and the bodies of chunks 0 and 1.
    const size_t livewell = 1 + 9 * 8 + size_t(m_Menus.GetChunckStream(0)->GetSize() + m_Menus.GetChunckStream(1)->GetSize());
    // Frees the chunk streams, so the sizes that locate the livewell had to be read before this.
    m_Menus.FreeChuncks();

    // A flipped bit in the livewell's body: that part is kept, the rest loads.
    bytes[livewell + 1] ^= 0x04;
    test::WriteFile(m_Home / "Saves/QX_1", bytes);
    // The save was made with an empty livewell, so a count of 1 after loading can only be this
    // record, left alone because its chunk was damaged. The scores are emptied, so theirs must
    // come from the file.
    m_Profile.m_Livewell.Add(bass);
    m_Profile.m_FishScores.Reset();
    EXPECT_TRUE(menu.LoadGame());
    EXPECT_EQ(m_Profile.GetLivewellCount(), 1);
    EXPECT_EQ(m_Profile.m_FishScores.GetCount(), 1);
    EXPECT_EQ(m_Menus.GetChunck(cMenuManager::kProfileChunk), -1) << "the chunks are freed after a load";
}

// A slot file that is not a profile body loads as damaged data; an empty one too.
TEST_F(ScrBaseClasses, ADamagedSlotIsRefused)
{
    cScrBaseMenuClass menu;
    std::filesystem::create_directories(m_Home.Path() / "Saves");
    // A record in memory that a refused load must leave untouched.
    m_Profile.m_Livewell.Add(tCaptureRecord{});
    // Both files exist, so the message reports damaged data and not just a failed load as it would
    // for a missing slot.
    for (const std::string& bytes : { std::string("TPRF\x01\x02", 6), std::string() }) {
        test::WriteFile(m_Home.Path() / "Saves" / "QX_0", bytes);
        EXPECT_FALSE(menu.LoadGame());
        menu.SetSaveMessage(-1);
        EXPECT_STREQ(m_Menus.GetMenuText(), "Load failed! Data may be corrupt.");
        EXPECT_EQ(m_Profile.GetLivewellCount(), 1);
    }
}

TEST_F(ScrBaseClasses, FadesMusicDialogsAndTheTopPage)
{
    cScrBaseMenuClass menu;
    // With no menu installed there is no top page, and the answer is null instead of an empty
    // name.
    EXPECT_EQ(menu.GetTopMenu(), nullptr);
    test::cTestMenuHost host;
    host.SetScript("scripts/test.lua", "main*,options");
    m_Menus.InstallMenu("scripts/test.lua");
    // The star in the page list is not part of the page's name.
    EXPECT_STREQ(menu.GetTopMenu(), "main");
    m_Menus.PushMenu("options");
    EXPECT_STREQ(menu.GetTopMenu(), "options");
    menu.FadeOut("local UnblockInput");
    EXPECT_FLOAT_EQ(m_Menus.GetFadeTime(), 2.0f);
    EXPECT_EQ(m_Menus.GetFadeMode(), 2);
    m_Menus.SetMusic("menu");
    menu.StopMusic(false);
    EXPECT_FALSE(m_Menus.IsMusicPlaying());
    EXPECT_EQ(m_Menus.GetTrackCount(), 1) << "stopping keeps the playlist";
    menu.StopMusic(true);
    EXPECT_EQ(m_Menus.GetTrackCount(), 0);
    menu.SetDialog("tip1");
    // An empty name leaves the current dialog in place, and the same name in capitals does not
    // replace the spelling already stored. ClearDialogs is what removes it.
    menu.SetDialog("");
    EXPECT_EQ(m_Menus.GetDialog(), "tip1");
    menu.SetDialog("TIP1");
    EXPECT_EQ(m_Menus.GetDialog(), "tip1");
    menu.ClearDialogs();
    EXPECT_EQ(m_Menus.GetDialog(), "");
    menu.BlockInput(true);
    EXPECT_TRUE(m_Menus.IsInputBlocked());
    // Entering the game lifts a block that a menu left behind.
    m_Menus.EnterGame();
    EXPECT_FALSE(m_Menus.IsInputBlocked());
    EXPECT_TRUE(menu.CheckSpace());
}

// The export file names both classes with their parents and the constants.
TEST_F(ScrBaseClasses, TheExportFileHoldsBothClasses)
{
    // The export was made when the fixture registered its classes, so no script has to be loaded
    // for this check.
    for (const char* text : { "cScrBaseGameClass", "cScrEntity", "cScrBaseMenuClass", "MAP_WEATHER_RAIN",
                              "__PLATFORM", "CARD_TOO_MANY_SAVES", "WaitFrame", "HasAwards" })
        EXPECT_NE(m_ExportFile.find(text), std::string::npos) << text;
}
