/*
 * Checks the option menu's row and text providers, and the console commands that step the options,
 * against settings prepared in memory. The OptionLinks fixture points the global console, profile
 * manager, renderer and render interface at objects of its own and builds a small tree of display
 * modes for the video rows to walk. RowsOf and TextOf run a provider into a temporary list and
 * copy out what it appended, so a test compares plain values. OptionCommands adds the interface's
 * commands to the same setup, and its tests send command lines through the console. Providers and
 * commands meet in shared globals, mainly g_VideoOptions, g_GameState and the console variables,
 * so the order of lines within a test matters.
 */
#include "interface/menudata/OptionLinks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/render/probe/RenderItemDesc.h"
#include "engine/shader/water/PipelinePertRR.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/profile/ProfileManager.h"
#include "interface/InterfaceConsole.h"
#include "interface/InterfaceModule.h"
#include "interface/menudata/OptionCommands.h"
#include "interface/menudata/RenderOptions.h"
#include "support/LogCapture.h"

namespace {

// Holds its own copy of the text, so a row can outlive the list it was read from. The defaulted
// comparison lets EXPECT_EQ compare whole vectors of rows.
struct tRow
{
    std::string text;
    int disabled;
    bool operator==(const tRow&) const = default;
};

// Gives the provider an empty list and copies each row it appends. The provider's return value
// goes to result when the caller passes a pointer.
std::vector<tRow> RowsOf(tRowsLink provider, int* result = nullptr)
{
    cList<tMenuListRow> rows(4, 4);
    const int answer = provider(&rows);
    if (result)
        *result = answer;
    std::vector<tRow> out;
    for (int i = 0; i < rows.GetCount(); ++i)
        out.push_back({ rows.GetAt(i)->m_pszText, rows.GetAt(i)->m_nDisabled });
    // Comes after the copy loop, because the loop reads the texts through the rows being cleared
    // here.
    ClearMenuRows(&rows);
    return out;
}

// For providers expected to give one row. Any other count comes back as a text such as "(0 rows)",
// so a failed comparison shows the count and rows[0] is not read from an empty vector.
std::string TextOf(tRowsLink provider)
{
    const std::vector<tRow> rows = RowsOf(provider);
    return rows.size() == 1 ? rows[0].text : "(" + std::to_string(rows.size()) + " rows)";
}

// Adds a child that carries a value and returns it by fetching the last child, which relies on Add
// appending at the end.
cRenderItemDesc* Valued(cRenderItemDesc* parent, int32_t value, const char* name)
{
    parent->Add(value, name);
    return parent->Get(parent->GetChildCount() - 1);
}

// A colour depth with its resolutions, depth-buffer and texture depths.
void AddDepth(cRenderItemDesc* mode, int32_t bits, std::vector<std::pair<uint32_t, uint32_t>> sizes,
              std::vector<int32_t> zbuffers, std::vector<int32_t> textures)
{
    cRenderItemDesc* depth = Valued(mode, bits, (std::to_string(bits) + " Bits").c_str());
    // The three lists hang under the colour depth and not under the mode, so the choices can
    // differ by depth: card A in full screen has depth buffers of 16 at 16 bits, but 16 and 24 at
    // 32 bits.
    cRenderItemDesc* list = depth->Add("Resolutions");
    for (const auto& [w, h] : sizes) {
        const uint32_t value[3] = { w, h, 60 };
        list->Add(value, (std::to_string(w) + " x " + std::to_string(h)).c_str());
    }
    cRenderItemDesc* z = depth->Add("ZbufferBpp");
    for (int32_t b : zbuffers)
        z->Add(b, std::to_string(b).c_str());
    cRenderItemDesc* t = depth->Add("TextureBpp");
    for (int32_t b : textures)
        t->Add(b, std::to_string(b).c_str());
}

// The options' variables on a fresh console, and probed hardware of two cards: the
// first full screen at 16 and 32 bits and windowed at 32, the second full screen only.
class OptionLinks : public ::testing::Test
{
protected:
    // The globals outlive a test while the fixture is built anew for each one, so the constructor
    // starts by zeroing what an earlier test may have left.
    OptionLinks()
    {
        ZeroGameState();
        ZeroGameSettings();
        g_VideoOptions = {};
        g_pConsole = new cConsole;
        g_pProfileManager = new cProfileManager;
        // Every variable starts at 0. The names input_mouse_speed, rWaterReflect and rWaterRefract
        // are left out on purpose of the tests that add them, one of which first checks the row
        // without its variable.
        for (const char* name : { "rViewOffsetX", "rViewOffsetY", "rViewScaleX", "rViewScaleY", "snd_gain",
                                  "snd_gainClass1", "snd_gainClass2", "snd_gainClass3", "snd_gainClass4",
                                  "snd_gainClass5", "r_gamma", "r_brightness", "r_contrast", "r_windowed", "r_adapter",
                                  "r_width", "r_height", "r_displaybpp", "r_texturebpp", "r_zbufferbpp" })
            g_pConsole->AddVar(name, CVAR_FLOAT, "0");
        // The display size set below, 1280 x 720, is in none of the resolution lists, so a test
        // can tell a fallback to the display from a listed size.
        m_pPreviousRender = g_pRender;
        g_pRender = &m_Render;
        m_Render.m_nDisplayWidth = 1280;
        m_Render.m_nDisplayHeight = 720;
        m_pPreviousInterface = g_pRenderInterface;
        g_pRenderInterface = &m_Interface;
        // Frees the description the interface already holds before its pointer is overwritten,
        // which would otherwise leak it.
        delete m_Interface.m_pDesc;
        m_Interface.m_pDesc = new cRenderItemDesc;
        // The levels of the tree are API, adapter, mode, colour depth and then the three lists. A
        // mode's value is 0 for full screen and 1 for windowed, matching m_nWindowed.
        cRenderItemDesc* api = Valued(m_Interface.m_pDesc, 1, "DirectX");
        cRenderItemDesc* first = api->Add("Card A");
        AddDepth(Valued(first, 0, "FullScreen"), 16, { { 640, 480 }, { 800, 600 } }, { 16 }, { 16 });
        // Get(0) is the full screen mode added one line earlier, so the 16-bit and 32-bit depths
        // end up under the same mode.
        AddDepth(first->Get(0), 32, { { 640, 480 }, { 800, 600 }, { 1024, 768 } }, { 16, 24 }, { 16, 32 });
        AddDepth(Valued(first, 1, "Windowed"), 32, { { 640, 480 }, { 1024, 768 } }, { 24 }, { 32 });
        // The second card gets no windowed mode, which VideoRowsWalkTheProbedTree uses to ask for
        // a mode that does not exist.
        cRenderItemDesc* second = api->Add("Card B");
        AddDepth(Valued(second, 0, "FullScreen"), 32, { { 1920, 1080 } }, { 24 }, { 32 });
    }
    // The body runs before the members are destroyed, so the globals stop pointing at m_Render and
    // m_Interface while both still exist.
    ~OptionLinks() override
    {
        g_pRenderInterface = m_pPreviousInterface;
        g_pRender = m_pPreviousRender;
        delete g_pProfileManager;
        g_pProfileManager = nullptr;
        delete g_pConsole;
        g_pConsole = nullptr;
        ZeroGameState();
        ZeroGameSettings();
        g_VideoOptions = {};
    }

    // Set and Get use the result of FindVar unchecked, so the variable must already be on the
    // console.
    void Set(const char* name, float value) { g_pConsole->FindVar(name)->SetNumber(value); }
    float Get(const char* name) { return g_pConsole->FindVar(name)->GetNumber(); }
    // Expects the console to answer 1 for the line, and prints the line when it does not.
    void Run(const char* line) { EXPECT_EQ(g_pConsole->RealExec(line), 1) << line; }

    // Members are built in declaration order before the constructor body, so the log capture is in
    // place when the console is created.
    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    cRenderNULL m_Render;
    cRender* m_pPreviousRender = nullptr;
    cRenderInterface m_Interface;
    cRenderInterface* m_pPreviousInterface = nullptr;
};

} // namespace

// The size variables hold a factor that is shown times 100: 5.0 would be 500% and is held at 400%,
// 0.1 would be 10% and is held at 50%. Offsets, volumes and picture settings hold percents
// already. Fractions are dropped and not rounded, as 55.9 shows "55 %" and 1.9 shows "1 %".
TEST_F(OptionLinks, PercentRowsClampACopyOfTheirVariable)
{
    const struct
    {
        const char* var;
        float value;
        tRowsLink provider;
        const char* text;
    } cases[] = {
        { "rViewScaleX", 1.0f, GetVideoHorizSize, "100%" },   { "rViewScaleX", 5.0f, GetVideoHorizSize, "400%" },
        { "rViewScaleY", 0.1f, GetVideoVertSize, "50%" },     { "rViewOffsetY", -150.0f, GetVideoVertOffset, "-100%" },
        { "rViewOffsetX", 42.4f, GetVideoHorizOffset, "42%" }, { "snd_gain", 120.0f, GetMasterVolume, "100%" },
        { "snd_gainClass3", 30.0f, GetEnvironment, "30%" },    { "snd_gainClass1", -5.0f, GetSoundEffects, "0%" },
        { "snd_gainClass2", 70.0f, GetMusic, "70%" },          { "snd_gainClass5", 60.0f, GetGuideVolume, "60%" },
        { "r_gamma", 1.9f, GetVideoGamma, "1 %" },             { "r_gamma", 250.0f, GetVideoGamma, "250 %" },
        { "r_brightness", 150.0f, GetVideoBrightness, "100 %" }, { "r_contrast", 55.9f, GetVideoContrast, "55 %" },
    };
    for (const auto& c : cases) {
        Set(c.var, c.value);
        EXPECT_EQ(TextOf(c.provider), c.text) << c.var << " " << c.value;
        EXPECT_FLOAT_EQ(Get(c.var), c.value) << "the variable keeps its value";
    }
    EXPECT_EQ(RowsOf(GetVideoHorizSize)[0].disabled, 0);
    g_pConsole->RemoveSlot("snd_gain");
    EXPECT_TRUE(RowsOf(GetMasterVolume).empty()) << "no variable, no row";
}

// A step is worth 0.1 and the result is held between 0.5 and 1.5. The steps build on each other:
// 1.0 less 0.3 is 0.7, less 0.9 would be -0.2 and stops at 0.5, and 0.9 more gives 1.4.
TEST_F(OptionLinks, MouseSpeedReadsHundredthsAndAMissingVariableHalf)
{
    EXPECT_EQ(TextOf(GetMouseSpeed), "50 %");
    g_pConsole->AddVar("input_mouse_speed", CVAR_FLOAT, "1");
    EXPECT_EQ(TextOf(GetMouseSpeed), "100 %");
    const struct { const char* line; float speed; } steps[] = {
        { "SelectMouseSpeed -3", 0.7f }, { "SelectMouseSpeed -9", 0.5f }, { "SelectMouseSpeed 9", 1.4f },
    };
    for (const auto& s : steps) {
        // The line serves as a label here. Skipping 17 characters passes "SelectMouseSpeed " and
        // leaves the number, and the function is called directly because this fixture registers no
        // commands.
        SelectMouseSpeed(std::stoi(s.line + 17));
        // Compared with a tolerance, since tenths have no exact float value and the steps add up
        // small errors.
        EXPECT_NEAR(OptionValue("input_mouse_speed"), s.speed, 1e-6f) << s.line;
    }
    EXPECT_EQ(TextOf(GetMouseSpeed), "140 %");
    // One step from 1.45 would give 1.55 and stops at 1.5. The second step checks that the value
    // then stays at the limit.
    Set("input_mouse_speed", 1.45f);
    SelectMouseSpeed(1);
    EXPECT_FLOAT_EQ(Get("input_mouse_speed"), 1.5f);
    SelectMouseSpeed(1);
    EXPECT_FLOAT_EQ(Get("input_mouse_speed"), 1.5f);
}

TEST_F(OptionLinks, OnOffRowsAndTheirOutOfRangeValues)
{
    // In these bytes 0 shows the first text and 1 the second, so a stored 0 means "ON". The value
    // 2 has no text and must give no row at all.
    const struct
    {
        uint8_t* value;
        tRowsLink provider;
        const char* on;     // what 0 shows, then 1
        const char* off;
    } cases[] = {
        { &g_pProfileManager->m_byInvertAxes, GetInvertAxes, "ON", "OFF" },
        { &g_GameState.m_byHud, GetHud, "ON", "OFF" },
        { &g_GameState.m_byBiteIndicator, GetBiteIndicator, "ON", "OFF" },
        { &g_GameState.m_byTensionIndicator, GetTensionIndicator, "ON", "OFF" },
        { &g_GameState.m_byLineLengthIndicator, GetLineLengthIndicator, "ON", "OFF" },
        { &g_GameState.m_byCastIndicator, GetCastIndicator, "ON", "OFF" },
        { &g_GameState.m_byControlType, GetControlType, "BOAT", "FISH" },
    };
    for (const auto& c : cases) {
        *c.value = 0;
        EXPECT_EQ(TextOf(c.provider), c.on);
        *c.value = 1;
        EXPECT_EQ(TextOf(c.provider), c.off);
        *c.value = 2;
        EXPECT_TRUE(RowsOf(c.provider).empty()) << c.on << " " << c.off;
    }
    // Vibration, the guide and the mode switches show "ON" for any non-zero value.
    g_GameState.m_byVibration = 7;
    // 7 and 3 are used for the "ON" cases because a comparison with 1 would fail on them. Nothing
    // here sets a value for the guide, so its "OFF" comes from the state the fixture starts with.
    g_GameSettings.m_byDof = 0;
    g_GameSettings.m_byAdvancedSky = 3;
    EXPECT_EQ(TextOf(GetVibration), "ON");
    EXPECT_EQ(TextOf(GetGuide), "OFF");
    EXPECT_EQ(TextOf(GetDofState), "OFF");
    EXPECT_EQ(TextOf(GetAdvSkyState), "ON");
    // The water rows without water support: a disabled "OFF" whatever the variable holds.
    g_pConsole->AddVar("rWaterReflect", CVAR_INT, "1");
    // The parentheses around the vector keep the macro from splitting its argument at the commas
    // inside the braces.
    EXPECT_EQ(RowsOf(GetReflectState), (std::vector<tRow>{ { "OFF", 1 } }));
    EXPECT_EQ(RowsOf(GetRefractState), (std::vector<tRow>{ { "OFF", 1 } }));
}

// Each water row asks the water pipeline for its own flag: a supported one follows its variable.
TEST_F(OptionLinks, EachWaterRowFollowsItsOwnSupportFlag)
{
    // Both variables stay 1 through the whole test, so a difference between the two rows can come
    // from the support flags alone.
    g_pConsole->AddVar("rWaterReflect", CVAR_INT, "1");
    g_pConsole->AddVar("rWaterRefract", CVAR_INT, "1");
    // The flags are crossed, with one supported while the other is not. A row that asked for the
    // wrong flag would fail in both cases.
    const struct { int32_t reflection, refraction; tRow reflect, refract; } cases[] = {
        { 1, 0, { "ON", 0 }, { "OFF", 1 } },
        { 0, 1, { "OFF", 1 }, { "ON", 0 } },
    };
    // The object is not passed to anything, yet the support checks below read its flags, so it has
    // to exist for the whole loop.
    cPipelinePertRR water;
    for (const auto& c : cases) {
        water.m_bReflectionSupported = c.reflection;
        water.m_bRefractionSupported = c.refraction;
        EXPECT_EQ(Support_Reflection(), c.reflection);
        EXPECT_EQ(Support_Refraction(), c.refraction);
        EXPECT_EQ(RowsOf(GetReflectState), std::vector<tRow>{ c.reflect }) << c.reflection << c.refraction;
        EXPECT_EQ(RowsOf(GetRefractState), std::vector<tRow>{ c.refract }) << c.reflection << c.refraction;
    }
}

TEST_F(OptionLinks, ControlsFollowTheSchemeAndTheSensitivityListSelects)
{
    // The control type picks which scheme is shown, 0 the boat's and 1 the fishing one. The text
    // counts from one, so boat scheme 1 reads "SET 2" and fishing scheme 0 reads "SET 1".
    g_GameState.m_byControlType = 0;
    g_pProfileManager->m_cBoatScheme = 1;
    g_pProfileManager->m_cFishingScheme = 0;
    EXPECT_EQ(TextOf(GetControlSchemes), "SET 2");
    g_GameState.m_byControlType = 1;
    EXPECT_EQ(TextOf(GetControlSchemes), "SET 1");
    EXPECT_STREQ(GetCastText1(), "Pull and hold the left \ntrigger.");
    // The control type stays 1 from here while the fishing scheme goes from 0 to 1 and 2, so the
    // changes in the cast texts come from the scheme.
    g_pProfileManager->m_cFishingScheme = 1;
    EXPECT_STREQ(GetCastText3(), "Release the left thumbstick when the rod is in the desired position.");
    g_pProfileManager->m_cFishingScheme = 2;
    EXPECT_STREQ(GetCastText1(), "Press and hold ###0 ");
    EXPECT_STREQ(GetCastText3(), "Release ###0 when the rod is in the desired position.");
    g_GameState.m_byControlType = 4;
    EXPECT_TRUE(RowsOf(GetControlSchemes).empty());

    // The order of the calls matters, because both providers write the value back with different
    // upper limits. The row list brings 9 down to 3 and returns it; GetSensitivityInfo then finds
    // 3 and leaves 2.
    g_GameState.m_byStickSensitivity = 9;
    int selected = 0;
    EXPECT_EQ(RowsOf(GetStickSensitivity, &selected),
              (std::vector<tRow>{ { "CONSTANT", 0 }, { "SLOW", 0 }, { "FAST", 0 } }));
    EXPECT_EQ(selected, 3) << "clamped in place to 3";
    EXPECT_STREQ(GetSensitivityInfo(), "Fast rod movement, used for quick and jerky lure control");
    EXPECT_EQ(g_GameState.m_byStickSensitivity, 2);
    // Unlike the percent rows on console variables, this provider stores the clamped value, so 250
    // is shown as 100% and also becomes 100.
    g_GameState.m_byStickAcceleration = 250;
    EXPECT_EQ(TextOf(GetStickAcceleration), "100%");
    EXPECT_EQ(g_GameState.m_byStickAcceleration, 100);
}

TEST_F(OptionLinks, VideoRowsWalkTheProbedTree)
{
    tVideoOptions& video = g_VideoOptions;
    // The initialiser goes by position: windowed, adapter, width, height, the display and texture
    // depths (equal here), and the depth buffer last.
    video = { 0, 1, 800, 600, 32, 32, 24 };
    EXPECT_EQ(TextOf(GetVideoAdapter), "Card B");
    video.m_nAdapter = 5;
    EXPECT_EQ(TextOf(GetVideoAdapter), "Card A");
    EXPECT_EQ(video.m_nAdapter, 0) << "an adapter the tree does not hold becomes the first";
    // The adapter corrected to 0 stays in the working values, so this row finds 800 x 600 in card
    // A's list. Card B offers 1920 x 1080 alone.
    EXPECT_EQ(TextOf(GetVideoResolution), "800 x 600");
    video.m_nWidth = 1000;
    EXPECT_EQ(TextOf(GetVideoResolution), "1280 x 720") << "a size not offered becomes the display's";
    EXPECT_EQ(TextOf(GetVideoColorBpp), "32 BIT");
    EXPECT_EQ(TextOf(GetVideoTextureDepth), "32 BIT");
    EXPECT_EQ(TextOf(GetVideoDepthBpp), "24 BIT");
    EXPECT_EQ(TextOf(GetVideoWindowed), "OFF");
    // The search uses the 16-bit list, 640 x 480 and 800 x 600, although the working colour depth
    // is 32. 1024 x 768 is listed under 32 bits and is therefore not found.
    EXPECT_EQ(GetResIndex(1024, 768), -1) << "the first colour depth's sizes";
    EXPECT_EQ(GetResIndex(800, 600), 1);

    // Windowed: depths the mode does not offer move to its first.
    video = { 1, 0, 640, 480, 16, 16, 16 };
    EXPECT_EQ(TextOf(GetVideoColorBpp), "32 BIT");
    EXPECT_EQ(TextOf(GetVideoDepthBpp), "24 BIT");
    // No texture row has been asked for since the values were set to 16, so the rows above must
    // have moved the texture depth too.
    EXPECT_EQ(video.m_nTextureBpp, 32);
    EXPECT_EQ(TextOf(GetVideoWindowed), "ON");

    // A mode the adapter does not have, then no tree: no rows, nothing read past it.
    Set("r_adapter", 1);
    EXPECT_EQ(GetResItem(), nullptr);
    EXPECT_TRUE(RowsOf(GetVideoColorBpp).empty());
    EXPECT_TRUE(RowsOf(GetVideoDepthBpp).empty());
    g_pRenderInterface = nullptr;
    EXPECT_TRUE(RowsOf(GetVideoAdapter).empty());
    EXPECT_EQ(GetResIndex(640, 480), -1);
}

TEST_F(OptionLinks, TheResolutionRowCarriesTheCommandThatChangesTheWindowToIt)
{
    g_VideoOptions = { 0, 0, 640, 480, 32, 32, 16 };
    // Runs the provider afresh on each call and copies the command before the rows are cleared. It
    // gives an empty text unless there is exactly one row and that row has a command.
    const auto command = [] {
        cList<tMenuListRow> rows(4, 4);
        GetVideoResolution(&rows);
        const std::string text = rows.GetCount() == 1 && rows.GetAt(0)->m_pszCommand ? rows.GetAt(0)->m_pszCommand : "";
        ClearMenuRows(&rows);
        return text;
    };
    EXPECT_EQ(command(), "AppResolution 640 480");
    // The argument is a step and not an index: one step on from 640 x 480 is 800 x 600.
    SelectVideoResolution(1);
    EXPECT_EQ(command(), "AppResolution 800 600");
    g_VideoOptions.m_nWidth = 1000;
    EXPECT_EQ(command(), "AppResolution 1280 720") << "a size not offered becomes the display's";
}

TEST_F(OptionLinks, TheOptionLinksBindThroughTheTable)
{
    uint8_t kind = 0;
    tLinkProvider provider = nullptr;
    ASSERT_TRUE(BindMenuLink(LINK_FAMILY_LIST, LINK_VIDEO_RES, kind, provider));
    EXPECT_EQ(kind, LINK_KIND_ROWS);
    // The table keeps providers under one common function type, and the kind tells which type to
    // cast back to. Calling through any other type would be undefined behaviour.
    EXPECT_EQ(reinterpret_cast<tRowsLink>(provider), GetVideoResolution);
    // The options page's two rows as its list widgets will show them.
    g_VideoOptions = { 0, 0, 640, 480, 32, 32, 16 };
    EXPECT_EQ(RowsOf(reinterpret_cast<tRowsLink>(provider)), (std::vector<tRow>{ { "640 x 480", 0 } }));
    ASSERT_TRUE(BindMenuLink(LINK_FAMILY_LIST, LINK_SND_VOLUME, kind, provider));
    Set("snd_gain", 80);
    EXPECT_EQ(RowsOf(reinterpret_cast<tRowsLink>(provider)), (std::vector<tRow>{ { "80%", 0 } }));
    ASSERT_TRUE(BindMenuLink(LINK_FAMILY_STRING, LINK_CAST2, kind, provider));
    EXPECT_EQ(kind, LINK_KIND_TEXT);
    EXPECT_STREQ(reinterpret_cast<tTextLink>(provider)(), "Move the rod to put momentum on the lure");
    // Both loops include their last id and need the ids between the two names to be consecutive,
    // with a provider for each of them.
    for (uint8_t id = LINK_VIDEO_HORIZ_OFFSET; id <= LINK_GP_CAST_INDICATOR; ++id)
        EXPECT_NE(FindMenuLink(LINK_FAMILY_LIST, id), nullptr) << int(id);
    for (uint8_t id = LINK_VIDEO_RES; id <= LINK_MOUSE_SPEED; ++id)
        EXPECT_NE(FindMenuLink(LINK_FAMILY_LIST, id), nullptr) << int(id);
}

namespace {

class OptionCommands : public OptionLinks
{
protected:
    // The base constructor has already created the console that the commands are added to. On the
    // way out this class's destructor runs first, so the commands are removed before the console
    // is deleted.
    OptionCommands() { InterfaceAddConsoleCommands(); }
    ~OptionCommands() override { InterfaceRemoveConsoleCommands(); }
};

} // namespace

TEST_F(OptionCommands, VideoStepsStayWithinTheProbedListsAndApplyWritesTheModeVariables)
{
    tVideoOptions& video = g_VideoOptions;
    video = { 0, 0, 640, 480, 32, 32, 16 };
    // The first number of a line picks the option and the second is the step. The lines run in
    // order on one state, and a step past the end of a list stops there: 5 more from 800 stays at
    // 800, and -9 returns to the first size. The last row reads the texture depth after a
    // depth-buffer line, since by then it must be 32, the one texture depth windowed mode offers.
    const struct { const char* line; const int32_t* value; int32_t expected; } steps[] = {
        { "SelectVideoOpt 0 1", &video.m_nWidth, 800 },
        { "SelectVideoOpt 0 5", &video.m_nWidth, 800 },      // the first depth's two sizes
        { "SelectVideoOpt 0 -9", &video.m_nHeight, 480 },
        { "SelectVideoOpt 2 5", &video.m_nAdapter, 1 },
        { "SelectVideoOpt 2 -5", &video.m_nAdapter, 0 },
        { "SelectVideoOpt 6 -1", &video.m_nTextureBpp, 16 },
        { "SelectVideoOpt 6 1", &video.m_nTextureBpp, 16 },  // the 16-bit depth offers only 16
        { "SelectVideoOpt 7 -1", &video.m_nDisplayBpp, 16 },
        { "SelectVideoOpt 7 1", &video.m_nDisplayBpp, 32 },
        { "SelectVideoOpt 8 1", &video.m_nZBufferBpp, 16 },  // texture 16: depth buffers of 16 only
        { "SelectVideoOpt 3 0", &video.m_nWindowed, 1 },
        { "SelectVideoOpt 8 1", &video.m_nZBufferBpp, 16 },  // windowed: 24 only, 16 not listed
        { "SelectVideoOpt 8 0", &video.m_nTextureBpp, 32 },
    };
    for (const auto& s : steps) {
        Run(s.line);
        EXPECT_EQ(*s.value, s.expected) << s.line;
    }
    // A window of a size the windowed list (640 x 480, 1024 x 768) lacks steps to the
    // listed sizes on the step's side, and stays when there are none.
    ASSERT_EQ(video.m_nWindowed, 1);
    // From 1000 x 600 a step of 1 goes up to 1024 and -1 goes down to 640, where -5 also stops.
    // From 600 x 400 a step of 2 counts 640 x 480 as the first size and lands on 1024 x 768. A
    // step of 0 changes nothing.
    const struct { int width, height, step, expectedWidth; } windows[] = {
        { 1000, 600, 1, 1024 }, { 1000, 600, 0, 1000 }, { 1000, 600, -1, 640 }, { 1000, 600, -5, 640 },
        { 1280, 1024, 1, 1280 }, { 1280, 1024, -1, 1024 }, { 600, 400, -1, 600 }, { 600, 400, 2, 1024 },
    };
    for (const auto& w : windows) {
        // Width and height are set again for every case, because the command writes the size it
        // chose into these same fields.
        video.m_nWidth = w.width;
        video.m_nHeight = w.height;
        Run(("SelectVideoOpt 0 " + std::to_string(w.step)).c_str());
        EXPECT_EQ(video.m_nWidth, w.expectedWidth) << w.width << "x" << w.height << " by " << w.step;
    }

    video = { 1, 0, 1024, 768, 32, 32, 24 };
    // Option 10 copies the working mode into the console variables. Except for r_adapter, each
    // expected value differs from the 0 its variable starts with, so a match shows that it was
    // written.
    Run("SelectVideoOpt 10 0");
    const struct { const char* var; float value; } applied[] = {
        { "r_windowed", 1 }, { "r_adapter", 0 }, { "r_width", 1024 }, { "r_height", 768 },
        { "r_displaybpp", 32 }, { "r_texturebpp", 32 }, { "r_zbufferbpp", 24 },
    };
    for (const auto& a : applied)
        EXPECT_FLOAT_EQ(Get(a.var), a.value) << a.var;

    Set("r_gamma", 95);
    Run("SelectVideoOpt 1 1");
    EXPECT_FLOAT_EQ(Get("r_gamma"), 100);
    // Brightness is still 0 from the fixture, so two steps down must leave it at that limit.
    Run("SelectVideoOpt 4 -2");
    EXPECT_FLOAT_EQ(Get("r_brightness"), 0);

    // Without a probed tree nothing moves, not even the console steps.
    g_pRenderInterface = nullptr;
    Run("SelectVideoOpt 1 -1");
    Run("SelectVideoOpt 3 0");
    EXPECT_FLOAT_EQ(Get("r_gamma"), 100);
    EXPECT_EQ(video.m_nWindowed, 1);
}

TEST_F(OptionCommands, RestorePutsBackTheOptionsButNotTheVideoMode)
{
    g_pConsole->AddVar("input_mouse_speed", CVAR_FLOAT, "1");
    Set("r_width", 640);
    Set("r_height", 480);
    Set("r_gamma", 40);
    Set("snd_gainClass5", 20);
    g_pProfileManager->m_byUnderwaterCamera = 1;
    Run("BackupGameOptions");
    // The backup also fills the working video values: r_width holds 640, yet the working width
    // comes out as 1280.
    EXPECT_EQ(g_VideoOptions.m_nWidth, 1280) << "the display's size, kept though the list does not offer it";
    // Puts the width back on a listed size before the resolution step in the lines below.
    g_VideoOptions.m_nWidth = 640;
    for (const char* line : { "SelectVideoOpt 3 0", "SelectVideoOpt 0 1", "SelectVideoOpt 1 2", "UpdateSoundVar 5 3",
                              "UpdateSoundVar 4 1", "SelectVideoOpt 9 2", "SetGuide 3", "SelectStickSensitivity -1" })
        Run(line);
    // The commands have turned this from 1 to 0, so the 1 expected after the restore can come from
    // the backup alone.
    EXPECT_EQ(g_pProfileManager->m_byUnderwaterCamera, 0);
    EXPECT_FLOAT_EQ(Get("snd_gainClass4"), 10);
    Run("RestoreGameOptions");
    EXPECT_FLOAT_EQ(Get("r_gamma"), 40);
    EXPECT_FLOAT_EQ(Get("snd_gainClass5"), 20);
    EXPECT_FLOAT_EQ(Get("input_mouse_speed"), 1);
    EXPECT_EQ(g_pProfileManager->m_byUnderwaterCamera, 1);
    // The step of -1 from 0 had wrapped the sensitivity round to 2.
    EXPECT_EQ(g_GameState.m_byStickSensitivity, 0);
    EXPECT_FLOAT_EQ(Get("snd_gainClass4"), 10) << "class 4 is not backed up";
    // None of the lines above applies the mode with option 10, so the variables still hold what
    // they had before the backup. A restore that wrote the working mode would show up here, since
    // that is windowed by now.
    EXPECT_FLOAT_EQ(Get("r_windowed"), 0);
    EXPECT_FLOAT_EQ(Get("r_width"), 640);
    EXPECT_FLOAT_EQ(Get("r_height"), 480);
    EXPECT_EQ(g_VideoOptions.m_nWindowed, 1) << "the working values stay as stepped";
    EXPECT_TRUE(m_Log.Has("Sound class 4\n"));
}

TEST_F(OptionCommands, GameOptionStepsKeepTheirBounds)
{
    // Each lambda captures nothing and so converts to a plain function pointer, which reads the
    // value after the command has run. The cases build on each other. Sensitivity wraps, from 0
    // down to 2 and then up to 0, while the scheme is held: 1 plus 3 gives 2, where wrapping round
    // three schemes would give 1. The fishing scheme stays 0 because the control type is 0.
    // Acceleration moves by 10 a step, so 12 steps stop at 100.
    const struct { const char* line; float (*read)(); float expected; } cases[] = {
        { "UpdateYOffset -10", [] { return OptionValue("rViewOffsetY"); }, -50 },
        { "UpdateXOffset -20", [] { return OptionValue("rViewOffsetX"); }, -100 },
        { "SelectStickSensitivity -1", [] { return float(g_GameState.m_byStickSensitivity); }, 2 },
        { "SelectStickSensitivity 1", [] { return float(g_GameState.m_byStickSensitivity); }, 0 },
        { "SelectControlSchemes 1", [] { return float(g_pProfileManager->m_cBoatScheme); }, 1 },
        { "SelectControlSchemes 3", [] { return float(g_pProfileManager->m_cBoatScheme); }, 2 },
        { "SelectControlSchemes 1", [] { return float(g_pProfileManager->m_cFishingScheme); }, 0 },
        { "SelectStickAcceleration 12", [] { return float(g_GameState.m_byStickAcceleration); }, 100 },
    };
    for (const auto& c : cases) {
        Run(c.line);
        EXPECT_FLOAT_EQ(c.read(), c.expected) << c.line;
    }
    // Taking 10 from 200 first would give 190 and then 100, so the 90 shows the order of the two
    // operations.
    g_GameState.m_byStickAcceleration = 200;
    Run("SelectStickAcceleration -1");
    EXPECT_EQ(g_GameState.m_byStickAcceleration, 90) << "held within 0 to 100 before the step";
    // Only 0 and 1 swap: a control type or indicator outside them stays.
    g_GameState.m_byControlType = 3;
    g_GameState.m_byHud = 5;
    Run("SelectControlType");
    Run("SelectHud");
    // With control type 3 neither scheme is selected, so both keep the values the cases above
    // left, 0 for fishing and 2 for the boat.
    Run("SelectControlSchemes 1");
    EXPECT_EQ(g_GameState.m_byControlType, 3);
    EXPECT_EQ(g_GameState.m_byHud, 5);
    EXPECT_EQ(g_pProfileManager->m_cFishingScheme, 0);
    EXPECT_EQ(g_pProfileManager->m_cBoatScheme, 2);
}
