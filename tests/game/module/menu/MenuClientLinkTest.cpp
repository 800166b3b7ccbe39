/*
 * Checks the table of function pointers through which the menus reach the game client. The first
 * case uses the table the program installs; the second swaps in a recording table, then none at
 * all, and reads s_Calls to see what ran.
 */
#include "game/module/menu/MenuClientLink.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/module/client/ClientInput.h"
#include "game/module/menu/MenuManager.h"

namespace {

std::vector<std::string> s_Calls;

// The program's link comes back after each case.
class MenuClientLink : public ::testing::Test
{
protected:
    ~MenuClientLink() override { SetMenuClientLink(&m_Kept); }
    // Copied before the case body runs, so the destructor can put the same entries back whatever
    // the case installed.
    const tMenuClientLink m_Kept = GetMenuClientLink();
};

} // namespace

TEST_F(MenuClientLink, TheProgramLinksTheMenusToTheClient)
{
    const tMenuClientLink& link = GetMenuClientLink();
    EXPECT_TRUE(link.SendAddInLivewell && link.SendGuideOn && link.HoldClientKeys && link.ResetClientKeys);

    // No game client: the messages go nowhere, the keys are still held.
    cMenuManager menus;
    g_ClientInput = {};
    menus.SendAddInLivewell("lbass", 1000.0f, 0);
    menus.SendGuideOn(1);
    HoldClientKeys();
    EXPECT_EQ(g_ClientInput.m_bKeyLatch, 1);
    g_ClientInput = {};
}

TEST_F(MenuClientLink, EachCallRunsItsEntryOrNothing)
{
    // The entries are positional: the guide and reset slots are null, so SendGuideOn and ResetKeys
    // below must pass without leaving a record.
    const tMenuClientLink recording = {
        [](const char* species, float weight, uint8_t ask) {
            s_Calls.push_back(std::string(species) + " " + std::to_string(int(weight)) + " " + std::to_string(ask));
        },
        nullptr,
        [] { s_Calls.push_back("hold"); },
        nullptr,
    };
    s_Calls.clear();
    SetMenuClientLink(&recording);
    cMenuManager menus;
    menus.SendAddInLivewell("lbass", 4000.0f, 1);
    menus.SendGuideOn(1);
    menus.MenuLocalExec("ResetKeys");
    HoldClientKeys();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{ "lbass 4000 1", "hold" }));

    SetMenuClientLink(nullptr);
    menus.SendAddInLivewell("lbass", 4000.0f, 1);
    HoldClientKeys();
    ResetClientKeys();
    EXPECT_EQ(s_Calls.size(), 2u) << "without a link nothing runs";
}
