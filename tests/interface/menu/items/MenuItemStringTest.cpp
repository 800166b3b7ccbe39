/*
 * Checks how cMenuItemString gets its text: directly, from a linked text message, or through
 * UpdateLink, which takes the value for the id given to Link and puts it through the item's
 * format. FormatTakes guards that last step by turning down formats that do not match the value.
 * The menu message test also needs a manager in g_pMenuManager, which it installs and removes
 * itself.
 */
#include "interface/menu/items/MenuItemString.h"

#include <gtest/gtest.h>

#include "engine/core/debug/DebugSystem.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menudata/MenuLinks.h"
#include "support/LogCapture.h"

TEST(MenuItemString, StartsCentredWhiteAndCarriesTheStringBit)
{
    cMenuItemString item;
    EXPECT_EQ(item.GetTypeBits(), 3u);
    EXPECT_EQ(item.GetStringAlign(), 15u);
    EXPECT_EQ(item.GetColorString(), 0xFFFFFFFFu);
    EXPECT_EQ(item.GetScale(), 1.0f);
    EXPECT_EQ(item.GetString(), nullptr);
}

// The text comes in as the first message pointer. An empty text is stored as none, so GetString
// and the argument for 's' turn to nullptr, not to an empty string.
TEST(MenuItemString, LinkedTextMessageSetsAndClearsTheText)
{
    cMenuItemString item;
    char hello[] = "hello", empty[] = "";
    EXPECT_EQ(item.ProcessMessage(MENU_MESSAGE_LINKED_TEXT, hello, nullptr), 1);
    EXPECT_STREQ(item.GetString(), "hello");
    char* copy = item.GetCommandArgument('s');
    EXPECT_STREQ(copy, "hello");
    EXPECT_NE(copy, item.GetString());
    // The argument is an allocation of its own that belongs to the caller, so it is freed here.
    cDebugSystem::SafeFree(copy);
    EXPECT_EQ(item.GetCommandArgument('n'), nullptr);
    EXPECT_EQ(item.ProcessMessage(MENU_MESSAGE_LINKED_TEXT, empty, nullptr), 1);
    EXPECT_EQ(item.GetString(), nullptr);
    EXPECT_EQ(item.GetCommandArgument('s'), nullptr);
}

// With a format set, a null value is treated as an empty string. In the last row %% gives one
// percent sign and %-3s pads nothing to three spaces.
TEST(MenuItemString, ANullLinkedTextShowsTheFormatAroundNothing)
{
    const struct { const char* format; const char* shown; } cases[] = {
        { "[%s]", "[]" }, { nullptr, nullptr }, { "none", "none" }, { "%%%-3s|", "%   |" },
    };
    for (const auto& c : cases) {
        cMenuItemString item;
        // The earlier text gives the null-format row its meaning: the update has to remove it.
        item.SetString("old");
        item.SetFormat(c.format);
        item.Link(7);
        item.UpdateLink();
        EXPECT_EQ(item.GetLinkKind(), LINK_KIND_TEXT);
        if (c.shown)
            EXPECT_STREQ(item.GetString(), c.shown) << c.format;
        else
            EXPECT_EQ(item.GetString(), nullptr);
    }
}

// At most one conversion may appear, and it must fit the value, since a printf-style format with a
// wrong or extra conversion reads arguments that were not passed. "%*d" fails because the star
// takes an int of its own for the width; "100%%" passes with no conversion at all.
TEST(MenuItemString, FormatsMustTakeOneValueOfTheLinksType)
{
    const struct { const char* format; bool integer; bool takes; } cases[] = {
        { "[%s]", false, true },  { "%-12.3s", false, true }, { "100%%", false, true }, { "%s %s", false, false },
        { "%d", false, false },   { "%n", false, false },     { "%", false, false },    { "%ls", false, false },
        { "%05d", true, true },   { "%s", true, false },      { "%x%d", true, false },  { "%*d", true, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(cMenuItemString::FormatTakes(c.format, c.integer), c.takes) << c.format;

    test::cLogCapture log;
    cMenuItemString item;
    item.SetFormat("%s %s");
    item.Link(7);
    item.UpdateLink();
    EXPECT_EQ(item.GetString(), nullptr) << "the plain value: none";
    EXPECT_TRUE(log.Has("format '%s %s'")) << log.Get();
}

// Link stores the id in either case but leaves the kind alone for an id outside the table: after
// 14, the id becomes 4 while the kind stays LINK_KIND_NEW_TEXT.
TEST(MenuItemString, AnIdOutsideTheTableKeepsTheLinkKind)
{
    cMenuItemString item;
    item.Link(14);
    EXPECT_EQ(item.GetLinkKind(), LINK_KIND_NEW_TEXT);
    item.Link(4);
    EXPECT_EQ(item.GetLinkKind(), LINK_KIND_NEW_TEXT);
    EXPECT_EQ(item.GetLinkId(), 4);
    item.Link(7);
    EXPECT_EQ(item.GetLinkKind(), LINK_KIND_TEXT);
    item.Link(87);
    EXPECT_EQ(item.GetLinkKind(), LINK_KIND_MESSAGE) << "the menu message";
}

// UpdateLink asks the manager anew on each call, so the text follows SetSaveMessage from 313 to
// 410. The global is cleared before the local manager is destroyed.
TEST(MenuItemString, TheMenuMessageShowsWhatTheLastSaveStepLeft)
{
    cMenuManager menus;
    g_pMenuManager = &menus;
    cMenuItemString item;
    item.Link(LINK_MENU_MESSAGE);
    EXPECT_EQ(item.GetLinkKind(), LINK_KIND_MESSAGE);
    menus.SetSaveMessage(313);
    item.UpdateLink();
    EXPECT_STREQ(item.GetString(), "Save successful!");
    menus.SetSaveMessage(410);
    item.UpdateLink();
    EXPECT_STREQ(item.GetString(), "Load failed! Data may be corrupt.");
    g_pMenuManager = nullptr;
    item.UpdateLink();
    EXPECT_EQ(item.GetString(), nullptr) << "no manager, no message";
}
