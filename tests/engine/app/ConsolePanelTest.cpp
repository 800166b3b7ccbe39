#include "engine/app/ConsolePanel.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputNull.h"
#include "engine/render/Font.h"
#include "engine/shader/ShaderManager.h"
#include "support/ConsoleLog.h"
#include "support/GlyphFont.h"
#include "support/RecordingRender.h"

namespace {

// Pixels read back from camera space agree to a thousandth.
void ExpectRect(const float* rect, std::vector<float> expected)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(rect[i], expected[i], 1e-3f) << i;
}

// A console with its drawn view on a 640 by 480 recording renderer and an input system without
// devices, as the application sets them up, with a font of 6 by 8 pixel cells on disk. Keys arrive as a
// keyboard reports them: a press and a release each.
class ConsolePanelTest : public ::testing::Test
{
protected:
    ConsolePanelTest() : m_Render(640, 480), m_RenderScope(&m_Render)
    {
        m_Home.Put("Fonts/fontsmall.fnt", test::GridFont(6, 8));
        m_pfnPrevious = cConsole::GetViewFactory();
        cConsole::SetViewFactory(&cConsolePanel::Create);
        g_pConsole = &m_Console;
        m_Input.Init(nullptr, nullptr);
        g_pInput = &m_Input;
        cRender::SetTriangleShader(kTriangleShader);
        m_pView = static_cast<cConsolePanel*>(m_Console.PreallocView());
        m_Console.CreateView(0, 0, 640, 320);
    }
    ~ConsolePanelTest() override
    {
        m_Input.m_aKeyState[cConsoleView::kConsoleKey] = 0;
        m_pView->Update(); // lets go of the console key's latch for the next test
        g_pInput = nullptr;
        m_Input.Done();
        g_pConsole = nullptr;
        cConsole::SetViewFactory(m_pfnPrevious);
        cRender::SetTriangleShader(-1);
    }

    void ConsoleKey()
    {
        m_Input.m_aKeyState[cConsoleView::kConsoleKey] = 1;
        m_pView->Update();
        m_Input.m_aKeyState[cConsoleView::kConsoleKey] = 0;
        m_pView->Update();
    }
    // Presses and releases the keys of "text", or the named key for "{Name}"; the panel takes
    // the keys up to each release in a frame of its own.
    void Keys(const std::vector<std::string>& keys)
    {
        static const struct { const char* name; int code; } named[] = {
            { "{Back}", 0x0E },  { "{Tab}", 0x0F },  { "{Enter}", 0x1C },  { "{Grave}", 0x29 },
            { "{Home}", 0xC7 },  { "{Up}", 0xC8 },   { "{PgUp}", 0xC9 },   { "{Left}", 0xCB },
            { "{Right}", 0xCD }, { "{End}", 0xCF },  { "{Down}", 0xD0 },   { "{PgDn}", 0xD1 },
            { "{Del}", 0xD3 },   { "{F1}", 0x3B },
        };
        for (const std::string& key : keys) {
            bool found = false;
            for (const auto& n : named)
                if (key == n.name) {
                    Stroke(n.code);
                    found = true;
                }
            if (!found)
                for (const char c : key)
                    TypeChar(c);
        }
    }
    void Stroke(int code)
    {
        m_Input.PutKey(code, KEYEVENT_PRESS);
        m_Input.PutKey(code, KEYEVENT_RELEASE);
        m_pView->Update();
    }
    void TypeChar(char c)
    {
        for (int shifted = 0; shifted < 2; ++shifted)
            for (int code = 0; code < 256; ++code)
                if (m_Input.Scan2ASCII(code, shifted) == c) {
                    if (shifted)
                        m_Input.PutKey(KEY_LSHIFT, KEYEVENT_PRESS);
                    Stroke(code);
                    if (shifted) {
                        m_Input.PutKey(KEY_LSHIFT, KEYEVENT_RELEASE);
                        m_pView->Update();
                    }
                    return;
                }
        FAIL() << "no key types '" << c << "'";
    }
    // The texts of one frame of the panel; its background and glyphs land in m_Quads.
    std::vector<test::tGlyphRun> Drawn()
    {
        m_Render.Reset();
        m_pView->Draw();
        m_Quads = m_Render.Quads2D();
        return test::GlyphRuns(m_Quads, *m_pView->GetFont());
    }

    static constexpr int kTriangleShader = 3;
    std::vector<test::tDrawn2D> m_Quads;

    cConsole::tViewFactory m_pfnPrevious;
    cConsole m_Console;
    cInputNull m_Input;
    test::cFontHome m_Home;
    test::cRecordingRender m_Render;
    test::cRenderScope m_RenderScope;
    cConsolePanel* m_pView;
};

} // namespace

TEST_F(ConsolePanelTest, ConsoleKeyTogglesOnceAndGivesBackTheInputMode)
{
    EXPECT_EQ(m_pView->GetLineHeight(), 12.0f); // cells scaled to 12 by 12 pixels
    EXPECT_EQ(m_Input.GetMode(), 0);
    // Held for three frames; the state is set again each frame, as a change of mode lets go of it.
    for (int i = 0; i < 3; ++i) {
        m_Input.m_aKeyState[cConsoleView::kConsoleKey] = 1;
        m_pView->Update();
    }
    EXPECT_EQ(m_pView->IsOpen(), 1);
    EXPECT_EQ(m_Input.GetMode(), 1);
    m_Input.m_aKeyState[cConsoleView::kConsoleKey] = 0;
    m_pView->Update();
    EXPECT_EQ(m_pView->IsOpen(), 1);

    // Keys waiting when the panel closes are dropped, not typed.
    m_Input.PutKey(0x1E, KEYEVENT_PRESS);
    for (int i = 0; i < 2; ++i) {
        m_Input.m_aKeyState[cConsoleView::kConsoleKey] = 1;
        m_pView->Update();
    }
    EXPECT_EQ(m_pView->IsOpen(), 0);
    EXPECT_EQ(m_Input.GetMode(), 0);
    EXPECT_EQ(m_Input.KeyHit(), 0);
    EXPECT_STREQ(m_pView->GetInputLine(), "");

    // Opening drops what waits, too.
    m_Input.SetMode(1);
    m_Input.PutKey(0x1E, KEYEVENT_PRESS);
    EXPECT_EQ(m_pView->Open(), 0);
    EXPECT_EQ(m_pView->Open(), 1);
    EXPECT_EQ(m_Input.KeyHit(), 0);
    EXPECT_EQ(m_pView->Close(), 1);
    EXPECT_EQ(m_pView->Close(), 0);
}

TEST_F(ConsolePanelTest, EditingKeys)
{
    const struct { std::vector<std::string> keys; const char* line; int cursor; } cases[] = {
        { { "abc", "{Left}", "{Left}", "X" }, "aXbc", 2 },
        { { "abc", "{Home}", "{Del}" }, "bc", 0 },
        { { "abc", "{Del}" }, "abc", 3 },
        { { "abc", "{Back}" }, "ab", 2 },
        { { "abc", "{Home}", "{Back}", "{Left}" }, "abc", 0 },
        { { "abc", "{Home}", "{Right}", "{Right}", "{Right}", "{Right}" }, "abc", 3 },
        { { "abc", "{Home}", "{End}" }, "abc", 3 },
        { { " ", "a", " ", "b" }, "a b", 3 },      // a space does not start a line
        { { "ab", "{Home}", " " }, " ab", 1 },
        { { "Shift%_" }, "Shift%_", 7 },
        { { "a", "{Grave}", "{F1}", "b" }, "ab", 2 }, // neither the console key nor a key without character
    };
    ConsoleKey();
    for (const auto& c : cases) {
        Keys(c.keys);
        EXPECT_STREQ(m_pView->GetInputLine(), c.line) << c.keys[0];
        EXPECT_EQ(m_pView->GetCursor(), c.cursor) << c.line;
        m_pView->CommandClear();
        Keys({ "{Home}" });
    }

    Keys({ std::string(300, 'w') });
    EXPECT_EQ(std::string(m_pView->GetInputLine()), std::string(255, 'w'));
}

TEST_F(ConsolePanelTest, AReleaseEndsTheFramesKeys)
{
    ConsoleKey();
    m_Input.PutKey(0x1E, KEYEVENT_PRESS);
    m_Input.PutKey(0x1E, KEYEVENT_RELEASE);
    m_Input.PutKey(0x30, KEYEVENT_DOUBLECLICK); // a double press types like a press
    m_pView->Update();
    EXPECT_STREQ(m_pView->GetInputLine(), "a");
    m_pView->Update();
    EXPECT_STREQ(m_pView->GetInputLine(), "ab");
}

TEST_F(ConsolePanelTest, EnterQueuesTheLineAsARestrictedCommand)
{
    test::cConsoleLog log;
    m_Console.AddVar("cam_fov", CVAR_FLOAT, "90");
    m_Console.AddVar(SLOT_DEVELOPER, "dev_level", CVAR_INT, "0");
    ConsoleKey();
    const int lines = m_pView->GetLineCount();

    Keys({ "{Enter}" }); // an empty line sends nothing
    EXPECT_EQ(m_pView->GetLineCount(), lines);
    EXPECT_EQ(m_pView->GetHistoryCount(), 0);

    Keys({ "cam_fov 60", "{Enter}", "dev_level 3", "{Enter}", "say 100%s", "{Enter}" });
    EXPECT_STREQ(m_pView->GetInputLine(), "");
    EXPECT_EQ(m_pView->GetCursor(), 0);
    EXPECT_EQ(m_Console.FindSlot("cam_fov")->GetNumber(), 90.0); // queued, not yet run
    m_Console.Update();
    EXPECT_EQ(m_Console.FindSlot("cam_fov")->GetNumber(), 60.0);
    EXPECT_EQ(m_Console.FindSlot("dev_level")->GetNumber(), 0.0); // hidden from a typed line

    std::vector<std::string> echoed = test::ViewLines(m_pView);
    echoed.erase(echoed.begin(), echoed.begin() + lines);
    EXPECT_EQ(echoed[0], "cam_fov 60");
    EXPECT_EQ(std::count(echoed.begin(), echoed.end(), "say 100%s"), 1); // echoed as typed
    EXPECT_EQ(m_pView->GetHistoryCount(), 3);
    EXPECT_STREQ(m_pView->GetHistory(2), "say 100%s");

    // A line longer than a queue entry is refused whole, and says so.
    log.Clear();
    Keys({ "cam_fov 70" + std::string(130, ' '), "{Enter}" });
    m_Console.Update();
    EXPECT_TRUE(log.Has("command buffer overflow\n"));
    EXPECT_EQ(m_Console.FindSlot("cam_fov")->GetNumber(), 60.0);
}

TEST_F(ConsolePanelTest, TabCompletesVisibleNames)
{
    m_Console.AddVar("cam_fov", CVAR_FLOAT);
    m_Console.AddVar(SLOT_HIDDEN, "cam_secret", CVAR_INT);
    m_Console.AddVar("cl_name", CVAR_STRING);
    m_Console.AddVar(SLOT_DEVELOPER, "cam_dev", CVAR_INT);
    m_Console.AddVar("cam_dist", CVAR_FLOAT);
    const struct { std::vector<std::string> keys; const char* line; } cases[] = {
        { { "{Tab}" }, "" },
        { { "cam", "{Tab}" }, "cam_fov" },
        { { "cam", "{Tab}", "{Tab}" }, "cam_dist" },
        { { "cam", "{Tab}", "{Tab}", "{Tab}" }, "cam_fov" },
        { { "cl", "{Tab}", "{Tab}" }, "cl_name" },      // no other match: the line stays
        { { "zz", "{Tab}" }, "zz" },
        { { "cam", "{Tab}", "x", "{Tab}" }, "cam_dist" }, // typing keeps the root
        { { "cam", "{Tab}", "{Back}", "{Tab}" }, "cam_fov" }, // deleting starts again from "cam_fo"
        { { "cam", "{Tab}", "{Home}", "{Enter}", "c", "{Tab}" }, "cam_fov" },
    };
    ConsoleKey();
    for (const auto& c : cases) {
        Keys(c.keys);
        EXPECT_STREQ(m_pView->GetInputLine(), c.line) << c.keys[0] << " " << c.keys.size() << " keys";
        EXPECT_EQ(m_pView->GetCursor(), int(strlen(c.line))) << c.line;
        Keys({ "{Home}", "{Enter}" });
    }
}

TEST_F(ConsolePanelTest, UpAndDownRecallTheHistory)
{
    ConsoleKey();
    Keys({ "{Up}" });
    EXPECT_STREQ(m_pView->GetInputLine(), "");
    Keys({ "x", "{Up}" });
    EXPECT_STREQ(m_pView->GetInputLine(), "x"); // nothing to recall
    Keys({ "{Back}", "one", "{Enter}", "two", "{Enter}", "three", "{Enter}" });
    const struct { const char* key; const char* line; } steps[] = {
        { "{Up}", "three" }, { "{Up}", "two" }, { "{Down}", "three" }, { "{Down}", "" },
        { "{Down}", "" },    { "{Up}", "three" }, { "{Up}", "two" },   { "{Up}", "one" },
        { "{Up}", "one" },   { "{Down}", "two" },
    };
    for (const auto& s : steps) {
        Keys({ s.key });
        EXPECT_STREQ(m_pView->GetInputLine(), s.line) << s.key;
        EXPECT_EQ(m_pView->GetCursor(), int(strlen(s.line))) << s.line;
    }
}

TEST_F(ConsolePanelTest, PagesThroughTheStoredLines)
{
    ConsoleKey();
    // 25 lines fit the 320-pixel panel; "Console ready..." and 59 more make 60.
    for (int i = 1; i < 60; ++i)
        m_pView->Print("%d", i);
    const struct { const char* key; int scroll; const char* first; } steps[] = {
        { "{PgUp}", 10, "10" }, { "{PgUp}", 0, "Console ready..." }, { "{PgDn}", 25, "25" },
        { "{PgDn}", 35, "35" }, { "{PgDn}", 35, "35" },              { "{PgUp}", 10, "10" },
    };
    EXPECT_EQ(m_pView->GetScrollPos(), 35);
    for (const auto& s : steps) {
        Keys({ s.key });
        EXPECT_EQ(m_pView->GetScrollPos(), s.scroll) << s.key;
        EXPECT_STREQ(m_pView->GetFirstDisplayedLine()->m_pText, s.first) << s.key;
    }
    m_pView->Print("new"); // a new line shows the newest again
    EXPECT_EQ(m_pView->GetScrollPos(), 36);

    m_pView->Clear();
    m_pView->Print("only");
    Keys({ "{PgUp}" });
    EXPECT_STREQ(m_pView->GetFirstDisplayedLine()->m_pText, "only");
    Keys({ "{PgDn}" });
    EXPECT_EQ(m_pView->GetScrollPos(), 0);
    EXPECT_STREQ(m_pView->GetFirstDisplayedLine()->m_pText, "only");
}

TEST_F(ConsolePanelTest, DrawsTheUpperHalfWithTheInputLineLowest)
{
    EXPECT_TRUE(Drawn().empty()); // closed
    EXPECT_TRUE(m_Quads.empty());
    ConsoleKey();
    m_pView->Printc(0xFFFF0000, "an error");
    Keys({ "ab", "{Left}" });
    // 240-pixel panel with 12-pixel lines; a character advances (6 + 2) * 2 pixels, a space
    // (3 + 2) * 2.
    const std::vector<test::tGlyphRun> runs = Drawn();
    ASSERT_FALSE(m_Quads.empty());
    ExpectRect(m_Quads[0].m_aRect, { 0, 0, 640, 240 });
    EXPECT_EQ(m_Quads[0].m_dwColour, 0x7F422600u);
    EXPECT_EQ(m_Quads[0].m_nShader, kTriangleShader) << "a bar";
    const struct { const char* text; float x, y; uint32_t colour; } texts[] = {
        { "> ab", 0, 228, 0xFFFFFFFF },
        { "_", 42, 228, 0xFFFFFFFF }, // under the b
        { "Console ready...", 10, 204, 0xFF00FF00 },
        { "an error", 10, 216, 0xFFFF0000 },
    };
    ASSERT_EQ(runs.size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        const test::tGlyphRun& run = runs[i];
        EXPECT_EQ(run.text, texts[i].text);
        EXPECT_NEAR(run.x, texts[i].x, 1e-3f) << texts[i].text;
        EXPECT_NEAR(run.y, texts[i].y, 1e-3f) << texts[i].text;
        EXPECT_EQ(run.colour, texts[i].colour) << texts[i].text;
    }
    ExpectRect(m_Quads[1].m_aRect, { 0, 228, 12, 240 }); // the '>' in a 12 by 12 cell
    EXPECT_EQ(m_pView->GetPageLines(), 19);
}

TEST_F(ConsolePanelTest, AFullPanelShowsThePageFromTheTop)
{
    ConsoleKey();
    m_Render.SetViewPort(0, 0, 800, 601, 1); // half of 601 is 300
    m_Render.SetClippingRect(nullptr);       // as the device's Init after a resize
    for (int i = 1; i <= 300; ++i)
        m_pView->Print("line %d", i);
    EXPECT_EQ(m_pView->GetLineCount(), 255);
    std::vector<test::tGlyphRun> runs = Drawn();
    ExpectRect(m_Quads[0].m_aRect, { 0, 0, 800, 300 });
    // (300 - 12) / 12 = 24 lines from the top, the newest lowest, also on the first frame at
    // a height other than the one the lines were stored for.
    ASSERT_EQ(runs.size(), 1u + 24u);
    EXPECT_EQ(runs[0].text, "> _");
    EXPECT_EQ(runs[1].text, "line 277");
    EXPECT_NEAR(runs[1].y, 0.0f, 1e-3f);
    EXPECT_EQ(runs.back().text, "line 300");
    EXPECT_NEAR(runs.back().y, 23 * 12.0f, 1e-3f);

    Keys({ "{PgUp}" });
    runs = Drawn();
    EXPECT_EQ(runs[1].text, "line 253");
    EXPECT_EQ(runs.back().text, "line 276");
}

TEST(ConsolePanel, ABackgroundShaderDrawsASprite)
{
    test::cRecordingRender render(320, 200);
    const test::cRenderScope scope(&render);
    cConsolePanel view;
    view.Init("Fonts/fontsmall.fnt", 7, 0, 0, 640, 320);
    view.Open();
    view.Draw();
    const std::vector<test::tDrawn2D> quads = render.Quads2D();
    ASSERT_EQ(quads.size(), 1u);
    const test::tDrawn2D& sprite = quads[0];
    ExpectRect(sprite.m_aRect, { 0, 0, 320, 100 });
    EXPECT_EQ(std::vector<float>(sprite.m_aMapping, sprite.m_aMapping + 4), (std::vector<float>{ 0, 0, 1, 1 }));
    EXPECT_EQ(sprite.m_nShader, 7);
    EXPECT_EQ(sprite.m_dwColour, 0xFF82660Fu);
}

namespace {

// Hands out index 5 for every name; records each load with the batch depth it came in, and
// each release.
class cCountingShaders : public cShaderManager
{
public:
    int LoadShader(const char* name) override
    {
        m_Loads.push_back(std::string(name) + " " + std::to_string(GetBatchDepth()));
        return 5;
    }
    void DeleteShader(int index) override { m_Released.push_back(index); }

    std::vector<std::string> m_Loads;
    std::vector<int> m_Released;
};

} // namespace

TEST(ConsolePanel, LoadsItsShaderInABatchAndReleasesItWhenItGoes)
{
    const cConsole::tViewFactory previous = cConsole::GetViewFactory();
    cCountingShaders shaders;
    g_pShaderManager = &shaders;
    const struct
    {
        const char* name;
        cConsole::tViewFactory factory;
        std::vector<std::string> loads;
        int shader;
    } cases[] = {
        { "panel", &cConsolePanel::Create, { "ConsoleShader 1" }, 5 },
        { "plain view", nullptr, {}, -1 }, // asks the shader manager nothing
    };
    for (const auto& c : cases) {
        shaders.m_Loads.clear();
        shaders.m_Released.clear();
        cConsole::SetViewFactory(c.factory);
        {
            cConsole console;
            console.CreateView(0, 0, 640, 320);
            EXPECT_EQ(console.GetView()->GetShader(), c.shader) << c.name;
            EXPECT_EQ(shaders.m_Loads, c.loads) << c.name;
            EXPECT_EQ(shaders.GetBatchDepth(), 0) << c.name;
            EXPECT_TRUE(shaders.m_Released.empty()) << c.name;
        }
        EXPECT_EQ(shaders.m_Released, c.shader == -1 ? std::vector<int>{} : std::vector<int>{ c.shader }) << c.name;
    }
    cConsole::SetViewFactory(previous);
    g_pShaderManager = nullptr;
}
