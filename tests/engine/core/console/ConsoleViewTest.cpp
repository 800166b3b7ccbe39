/*
 * Checks what the console view stores: lines, of which it keeps 255, and a command history, of
 * which it keeps 256, both dropping the oldest entry first. It also checks paging after Init and
 * the packing of words into lines of limited width. The views work without Init, and the line
 * texts are read through test::ViewLines.
 */
#include "engine/core/console/ConsoleView.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/render/Font.h"
#include "support/ConsoleLog.h"
#include "support/RecordingRender.h"

TEST(ConsoleView, StoresLinesAndDropsTheOldest)
{
    cConsoleView view;
    EXPECT_EQ(view.PrintMsg(1, nullptr), 0);
    EXPECT_EQ(view.PrintMsg(1, ""), 0);
    EXPECT_EQ(view.GetLineCount(), 0);
    // The result is the number of characters, here 5 with the line feed.
    EXPECT_EQ(view.PrintMsg(0xFF123456, "100%\n"), 5);
    EXPECT_EQ(view.GetFirstLine()->m_dwColour, 0xFF123456u);
    EXPECT_STREQ(view.GetFirstLine()->m_pText, "100%\n"); // stored as it is
    // With "100%" already stored these make 256 lines, one too many, so "100%" is the line that
    // goes.
    for (int i = 1; i <= 255; ++i)
        view.Print("line %d", i);
    EXPECT_EQ(view.GetLineCount(), 255);
    const std::vector<std::string> lines = test::ViewLines(&view);
    ASSERT_EQ(lines.size(), 255u);
    EXPECT_EQ(lines.front(), "line 1");
    EXPECT_EQ(lines.back(), "line 255");
}

TEST(ConsoleView, InitKeepsEarlierLinesAndShowsTheNewest)
{
    cConsoleView view;
    view.Print("before init");
    view.Init("Fonts/fontsmall.fnt", -1, 0, 0, 640, 320);
    EXPECT_EQ(view.GetLineCount(), 2);
    EXPECT_EQ(test::ViewLines(&view), (std::vector<std::string>{ "before init", "Console ready..." }));
    EXPECT_EQ(view.GetPageLines(), 25);
    for (int i = 0; i < 40; ++i)
        view.Print("%d", i);
    // Two lines were there before the 40 numbers, so 42 are stored and the last page starts at
    // index 17, which holds the text "15".
    EXPECT_EQ(view.GetScrollPos(), 42 - 25);
    EXPECT_STREQ(view.GetFirstDisplayedLine()->m_pText, "15");
}

TEST(ConsoleView, HistoryKeepsTheNewest256)
{
    cConsoleView view;
    for (int i = 0; i < 258; ++i)
        view.Add2History(std::to_string(i).c_str());
    EXPECT_EQ(view.GetHistoryCount(), 256);
    EXPECT_EQ(view.GetHistoryPos(), 256);
    EXPECT_STREQ(view.GetHistory(0), "2");
    EXPECT_STREQ(view.GetHistory(255), "257");
    view.Print("x");
    // Clear empties the history as well as the lines.
    view.Clear();
    EXPECT_EQ(view.GetLineCount(), 0);
    EXPECT_EQ(view.GetFirstLine(), nullptr);
    EXPECT_EQ(view.GetHistoryCount(), 0);
}

TEST(ConsoleView, PacksWordsIntoLines)
{
    cConsoleView view;
    char line[11] = "";
    // " alpha" and " beta" need 11 characters together, one more than the 10 allowed, so each new
    // word pushes the line before it to the view. The last word stays in the buffer and is not
    // displayed.
    for (const char* word : { " alpha", " beta", " gamma", " a-very-long-word" })
        view.AddStr2Str2Display(line, word, 10);
    EXPECT_EQ(test::ViewLines(&view), (std::vector<std::string>{ " alpha", " beta", " gamma" }));
    EXPECT_STREQ(line, " a-very-lo"); // a word wider than the line is cut to it
    EXPECT_EQ(view.GetFirstLine()->m_dwColour, cConsoleView::kGreen);
}
