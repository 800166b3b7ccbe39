/*
 * Runs menu scripts through a real menu manager and checks the pages, flags, fonts and named menus
 * they leave behind. Each test writes its script into the temporary home directory and installs it
 * by file name; scripts that fail must leave the manager without a current menu.
 */
#include <gtest/gtest.h>
#include <string>

#include "engine/core/io/FileManager.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/MenuPage.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace {

// The flag calls act on the page created last, so the reset after "dlg" leaves "main" alone.
// "SaveMenu" gets no flag call and therefore shows the flags a new page starts with.
constexpr const char* kScript = R"(
function LoadMenus()
    CreateMenu("main")
    SetFlag(MENU_PAGE_FULLSCREEN + MENU_PAGE_SUPORT_MOVIES)
    ResetFlag(MENU_PAGE_SUPORT_MOVIES)
    CreateMenu("dlg")
    ResetFlag(MENU_PAGE_FULLSCREEN)
    CreateMenu("SaveMenu")
    RegisterFont(FONT_MOD, "fonts/missing.fnt")
    RegisterFont(FONT_MOD, "fonts/again.fnt")
end
)";

class MenuScripts : public ::testing::Test
{
protected:
    MenuScripts()
    {
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        InstallMenuHost();
        g_pMenuManager = &m_Menus;
    }
    // Clears the globals before m_Menus and m_Home are destroyed.
    ~MenuScripts() override
    {
        g_pMenuManager = nullptr;
        SetMenuHost(nullptr);
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    const cMenuPage* Page(const char* name) { return static_cast<const cMenuPage*>(m_Menus.GetMenu(name)); }

    test::cTempDir m_Home;
    cMenuManager m_Menus;
};

} // namespace

TEST_F(MenuScripts, TheScriptBuildsThePagesAndTheStackDrawsThem)
{
    test::WriteFile(m_Home / "menu.lua", kScript);
    m_Menus.InstallMenu("menu.lua");
    // The script creates three pages, but only the first one ends up on the stack.
    ASSERT_EQ(m_Menus.GetPages(), std::vector<std::string>{ "main" });
    EXPECT_EQ(Page("main")->GetFlags(), uint32_t(MENU_PAGE_FULLSCREEN));
    EXPECT_EQ(Page("dlg")->GetFlags(), 0u);
    EXPECT_EQ(Page("SaveMenu")->GetFlags(), uint32_t(MENU_PAGE_FULLSCREEN)) << "pages start full-screen";
    // Indices follow creation from 0: main 0, dlg 1, SaveMenu 2. The lookup ignores case.
    EXPECT_EQ(m_Menus.GetMenuIndex("savemenu"), 2);
    EXPECT_EQ(m_Menus.GetNamedMenu(cMenuManager::MENU_SAVE), 2);
    EXPECT_EQ(m_Menus.GetFontCount(), 1) << "an id registers once";
    m_Menus.PushMenu("dlg");
    m_Menus.Draw();
    m_Menus.Update(0.5f);
    // After the push dlg is on top without the full-screen flag, and main below it is still drawn.
    EXPECT_EQ(Page("main")->GetDraws(), 1);
    EXPECT_EQ(Page("dlg")->GetDraws(), 1);
    EXPECT_EQ(Page("dlg")->GetUpdates(), 1);
    EXPECT_EQ(Page("main")->GetMessages(), (std::vector<std::string>{ "200", "204" }));
}

TEST_F(MenuScripts, ASyntaxErrorLeavesNoMenuAndOneLineNamingTheFile)
{
    test::cLogCapture log;
    // The call lacks its closing parenthesis, so Lua rejects the whole chunk and CreateMenu never
    // runs.
    test::WriteFile(m_Home / "broken.lua", "function LoadMenus()\n CreateMenu(\"main\"\n");
    m_Menus.InstallMenu("broken.lua");
    EXPECT_EQ(m_Menus.GetCurrentMenu(), -1);
    EXPECT_EQ(m_Menus.GetPrecachedMenuCount(), 0);
    EXPECT_TRUE(m_Menus.GetPages().empty());
    for (int i = 0; i < cMenuManager::MENU_NAMED_COUNT; ++i)
        EXPECT_EQ(m_Menus.GetNamedMenu(i), -1);
    // Counting line feeds counts log lines.
    EXPECT_EQ(log.Count("\n"), 1) << log.Get();
    EXPECT_TRUE(log.Has("script 'broken.lua' failed")) << log.Get();

    // A script without LoadMenus fails the same way.
    test::WriteFile(m_Home / "empty.lua", "x = 1\n");
    m_Menus.InstallMenu("empty.lua");
    EXPECT_EQ(m_Menus.GetCurrentMenu(), -1);
}
