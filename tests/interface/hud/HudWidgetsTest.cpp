/*
 * Feeds the HUD's widgets with hand-made client records and checks their fades, positions, texts
 * and sounds. A test writes words into a record and calls Update, which sets values and targets;
 * UpdateOpacity then moves the fade and Draw sends quads to the recording renderer and text to the
 * recording font. cHudManager does these steps for items in groups, while most tests drive a
 * single widget by hand. The fixture connects the fakes to the engine's globals, and tests that
 * bring their own server put the previous one back.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/modules/ModuleTables.h"
#include "engine/server/ClientRecord.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/FontMod.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/GameModule.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/host/GameRecord.h"
#include "interface/hud/HudItems.h"
#include "interface/hud/HudManager.h"
#include "interface/hud/ScreenModules.h"
#include "interface/hud/ScreenModules.h"
#include "interface/menu/MenuHooks.h"
#include "support/HudDraws.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"
#include "support/RecordingSound.h"

namespace {

using test::kBarShader;
using test::kHudSh1;
using test::kHudSh2;
using test::kMenuSh;

// A font that keeps its prints: where, what, and the colour it had.
class cPrintFont : public cFontMod
{
public:
    struct tPrint
    {
        float m_fX, m_fY;
        std::string m_Text;
        uint32_t m_dwColour;
        float m_fScaleY;
    };
    // Notes the colour and scale the font has at this moment, since the caller changes them
    // between prints. The list is mutable because this method is const.
    void Print(float x, float y, const char* text) const override
    {
        m_Prints.push_back({ x, y, text, m_dwColor, m_fScaleY });
    }
    // Keeps only the top left corner of the rectangle, and goes into the same list, so tests find
    // a text whichever way it was printed.
    void PrintSplitLines(const float* rect, int align, const char* text, int wrap) override
    {
        m_Prints.push_back({ rect[0], rect[1], text, m_dwColor, m_fScaleY });
    }
    mutable std::vector<tPrint> m_Prints;
};

// Clock sounds: only the alarm loads; every source started is noted by its prototype.
class cClockSounds : public test::cRecordingSndManager
{
public:
    int LoadSound(const char* name) override { return std::string(name) == "clock_alarm" ? 4 : (m_bTick ? 5 : -1); }
    // Notes the request and then returns -1, so there is no source to play; the tests judge by the
    // request alone.
    int NewSource(int proto) override
    {
        m_Started.push_back(proto);
        return -1;
    }
    // While false the tick fails to load, so every clock built here logs it and works without it.
    bool m_bTick = false;
    std::vector<int> m_Started;
};

// Kept at namespace scope so that the lambda in the fixture can return it without a capture. Word
// 0 is the pause flag for the clock.
int32_t s_aGameData[9];
// The server's messages to the client, counted as the engine ends them.
int s_nSentMessages = 0;

class HudWidgets : public ::testing::Test
{
protected:
    // All globals are set before a test builds a widget, since widgets load shaders and sounds in
    // their constructors. The font is registered with the menu manager as well as set as the
    // current one.
    HudWidgets() : m_Scope(&m_Render)
    {
        cRender::SetTriangleShader(kBarShader);
        m_pShaders = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
        g_pSndManager = &m_Sound;
        g_pMenuManager = &m_Menus;
        m_Menus.RegisterFont(&m_Font);
        g_pFontMod = &m_Font;
        ZeroGameState();
        g_MenuHooks = tMenuHookState{};
        for (int32_t& word : s_aGameData)
            word = 0;
        g_EngineTable.EngSvGetGameData = [] { return s_aGameData; };
    }
    ~HudWidgets() override
    {
        // Clearing the table also drops the pointer to a test's local stream, which no longer
        // exists by now.
        g_EngineTable = tEngineExports{};
        g_pFontMod = nullptr;
        g_pMenuManager = nullptr;
        g_pSndManager = nullptr;
        g_pShaderManager = m_pShaders;
        cRender::SetTriangleShader(-1);
    }

    // A record of the angler fishing, everything shown.
    static tClientData Angler()
    {
        tClientData data = {};
        GameRecord(&data)[REC_COMPASS_HIDDEN] = 1;
        return data;
    }
    // Returns a reference into the record, so a test can change one word between two updates and
    // leave the others alone.
    static int32_t& Word(tClientData& data, int word) { return GameRecord(&data)[word]; }

    std::vector<test::tDrawn2D> Sprites(int shader) { return test::HudSprites(m_Render, shader); }

    test::cRecordingRender m_Render{ 640, 480 };
    test::cRenderScope m_Scope;
    test::cHudShaders m_Shaders;
    cShaderManager* m_pShaders = nullptr;
    cClockSounds m_Sound;
    cMenuManager m_Menus;
    cPrintFont m_Font;
};

// ---- the item base and the manager ----

TEST_F(HudWidgets, AnItemFadesInAndOutOverItsFadeTime)
{
    cHudItem item;
    EXPECT_EQ(item.m_byTarget, HUD_SHOWING);
    EXPECT_EQ(item.m_byFadeState, HUD_SHOWING);
    item.UpdateOpacity(0.5f);
    EXPECT_EQ(item.m_dwOpacity, 127u << 24);
    item.UpdateOpacity(0.5f);
    EXPECT_EQ(item.m_dwOpacity, 0xFF000000u);
    EXPECT_EQ(item.m_byFadeState, HUD_SHOWN);
    EXPECT_EQ(item.m_byTarget, HUD_SHOWN);

    // With a fade time of 0.5 s, a step of 0.25 s is again half way, so the fade-out also reaches
    // 0x7F.
    item.m_fFadeTime = 0.5f;
    item.Hide();
    item.UpdateOpacity(0.25f);
    EXPECT_EQ(item.m_dwOpacity, 0x7F000000u);
    item.Hide();   // a second hide keeps the running fade
    EXPECT_FLOAT_EQ(item.m_fFadeTimer, 0.25f);
    item.UpdateOpacity(0.25f);
    EXPECT_EQ(item.m_dwOpacity, 0u);
    EXPECT_EQ(item.m_byFadeState, HUD_HIDDEN);
    EXPECT_EQ(item.m_byTarget, HUD_HIDDEN);

    item.ShowAtOnce();
    // Showing at once changes the state but not the opacity; an update is still needed, and a step
    // of zero is enough.
    item.UpdateOpacity(0.0f);
    EXPECT_EQ(item.m_dwOpacity, 0xFF000000u) << "shown at once, full on the next update";
    item.HideAtOnce();
    item.UpdateOpacity(0.0f);
    EXPECT_EQ(item.m_byFadeState, HUD_HIDDEN);
    item.UpdateOpacity(-3.0f);
    EXPECT_EQ(item.m_dwOpacity, 0u) << "a settled fade does not move";
}

// Reversing keeps the alpha, not the timer's share. From 0.4 × 255 = 102, hiding for 0.1 s takes
// off 25.5 and gives about 76; showing for 0.1 s adds the same again and gives about 101. The
// tolerance of 1 covers the cut fractions.
TEST_F(HudWidgets, AFadeTurnedBackGoesOnFromTheAlphaItReached)
{
    cHudItem item;
    item.UpdateOpacity(0.4f);
    ASSERT_EQ(item.Alpha(), 102u);
    item.Hide();
    item.UpdateOpacity(0.1f);
    EXPECT_NEAR(double(item.Alpha()), 76.0, 1.0) << "a hide during the fade-in falls from 102, not from 255";
    item.Show();
    item.UpdateOpacity(0.1f);
    EXPECT_NEAR(double(item.Alpha()), 101.0, 1.0) << "a show during the fade-out climbs from 76, not from 0";
}

TEST_F(HudWidgets, WidgetsHiddenByTheirFirstUpdateAreNeverDrawn)
{
    // The boat at the start of a map: no tension to show and no lure chosen.
    cHudManager hud;
    hud.BeginGroup("hud");
    auto* bar = new cTensionBar;
    hud.AddItemToGroup(bar);
    hud.BeginGroup("lure");
    auto* lure = new cLureItem;
    hud.AddItemToGroup(lure);
    // The zeroed record lets both widgets decide to hide. As a new item starts out fading in, they
    // have to become hidden in that same update, or the first tick would show a flicker.
    const tClientData boat = {};
    for (int tick = 0; tick < 3; ++tick) {
        hud.Update(boat, 0.02f);
        hud.Draw();
        EXPECT_TRUE(m_Render.Quads2D().empty()) << "tick " << tick;
        // Both pointers are cast to the base type because a braced list in a range loop needs
        // elements of one type.
        for (const cHudItem* item : { static_cast<const cHudItem*>(bar), static_cast<const cHudItem*>(lure) }) {
            EXPECT_EQ(item->Alpha(), 0u) << "tick " << tick;
            EXPECT_EQ(item->m_byFadeState, HUD_HIDDEN) << "tick " << tick;
        }
    }
}

// An item that draws a white sprite of its own shader.
class cSpriteItem : public cHudItem
{
public:
    void Draw() override
    {
        static const float rect[4] = { 10, 10, 20, 20 }, uv[4] = { 0, 0, 1, 1 };
        DrawSpriteMod(rect, uv, kHudSh1, ItemColour());
    }
};

TEST_F(HudWidgets, TheManagerDrawsItemsUntilTheirHidingFadeEnds)
{
    cHudManager hud;
    cSpriteItem* loose = new cSpriteItem;
    // No group has been begun, so the manager does not take the item and the test has to delete it
    // itself. Items that joined a group are not deleted here.
    hud.AddItemToGroup(loose);
    EXPECT_EQ(hud.GetGroupCount(), 0) << "no group, nothing added";
    delete loose;
    hud.BeginGroup("hud");
    auto* item = new cSpriteItem;
    item->m_fFadeTime = 0.5f;
    hud.AddItemToGroup(item);
    // A second group of the same name is still created, which makes indices 0 and 1 valid and 2
    // out of range. Lookup by name is case-sensitive and finds the first.
    hud.BeginGroup("hud");
    EXPECT_EQ(hud.GetGroup("hud"), hud.GetGroup(0)) << "the first of two names";
    EXPECT_EQ(hud.GetGroup("HUD"), nullptr);
    EXPECT_EQ(hud.GetGroup(2), nullptr);
    EXPECT_EQ(hud.GetGroup(-1), nullptr);
    EXPECT_EQ(hud.GetGroup(0)->m_bVisible, 1);

    const tClientData data = {};
    // Half a second completes the fade-in. The hide then needs two steps of 0.25 s: the item is
    // drawn at alpha 0x7F after the first and no longer after the second.
    hud.Update(data, 0.5f);
    item->Hide();
    hud.Update(data, 0.25f);
    hud.Draw();
    std::vector<test::tDrawn2D> drawn = Sprites(kHudSh1);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].m_dwColour, 0x7FFFFFFFu);
    // Empties the recording, so the next check sees only the draw that follows.
    m_Render.m_Batches.clear();
    hud.Update(data, 0.25f);
    hud.Draw();
    EXPECT_TRUE(Sprites(kHudSh1).empty()) << "hidden after the fade time";

    item->Show();
    // The option and the menu stop only the drawing. The fade still runs, and a quarter of a
    // second brings the alpha to 127.
    g_GameState.m_byHud = 1;
    hud.Update(data, 0.25f);
    hud.Draw();
    EXPECT_EQ(item->Alpha(), 127u) << "with the HUD option off the fade goes on";
    EXPECT_TRUE(Sprites(kHudSh1).empty()) << "but nothing draws";
    g_GameState.m_byHud = 0;
    g_MenuHooks.m_bGameMenu = 1;
    hud.Draw();
    EXPECT_TRUE(Sprites(kHudSh1).empty()) << "nor with the game menu open";
    g_MenuHooks.m_bGameMenu = 0;

    hud.GetGroup(0)->m_bVisible = 0;
    // Had the group been updated, 0.1 s more would have raised the alpha from 127 to about 178.
    hud.Update(data, 0.1f);
    EXPECT_EQ(item->Alpha(), 127u) << "a hidden group is frozen";
    hud.Draw();
    EXPECT_TRUE(Sprites(kHudSh1).empty());
}

// The manager passes the time on only if a group "cdt" exists and holds exactly one item. Without
// the group, or with two clocks in it, the call has no effect.
TEST_F(HudWidgets, TheTimerMessageReachesOnlyALoneClock)
{
    cHudManager hud;
    hud.OnTimeEvent(10.0f, 5.0f, 1);   // no "cdt"
    hud.BeginGroup("cdt");
    auto* clock = new cCountdownTimer;
    hud.AddItemToGroup(clock);
    hud.AddItemToGroup(new cCountdownTimer);
    hud.OnTimeEvent(10.0f, 5.0f, 1);
    EXPECT_EQ(clock->m_fTimeLeft, 0.0f) << "two items in the group";
    cHudManager lone;
    lone.BeginGroup("cdt");
    auto* only = new cCountdownTimer;
    lone.AddItemToGroup(only);
    lone.OnTimeEvent(10.0f, 5.0f, 0);
    EXPECT_EQ(only->m_fTimeLeft, 10.0f);
    EXPECT_EQ(only->m_dwFlags, cCountdownTimer::ZOOM_IN);
}

// The inner scope destroys the three widgets, so each of the five loads must have been matched by
// a release when the counts are read.
TEST_F(HudWidgets, WidgetsReleaseTheShadersTheyLoaded)
{
    {
        cTensionBar tension;
        cReleaseBar release;
        cFishFight fight;
    }
    EXPECT_EQ(m_Shaders.m_nLoads, 5);
    EXPECT_EQ(m_Shaders.m_nReleases, 5);
}

// ---- tackle ----

TEST_F(HudWidgets, TheTensionBarSmoothsTowardsTheLineAndVanishesPastItsMaximum)
{
    cTensionBar bar;
    // The three segments divide the stretch from 195 to 475.054 into equal parts of about 93.351,
    // each starting where the one before ends.
    const float expected[4][4] = { { 110.0f, 55.0f, 215.0f, 78.4957f },      // frame
                                   { 195.0f, 61.0f, 288.351f, 72.0f },       // segments
                                   { 288.351f, 61.0f, 381.703f, 72.0f },
                                   { 381.703f, 61.0f, 475.054f, 72.0f } };
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(bar.m_afFrame[k], expected[0][k], 2e-3f) << k;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(bar.m_afSegment[i][k], expected[1 + i][k], 2e-3f) << i << " " << k;
    EXPECT_NEAR(bar.m_afMarker[0], 186.315f, 2e-3f);
    EXPECT_NEAR(bar.m_afMarker[3], 74.7185f, 2e-3f);

    tClientData data = Angler();
    Word(data, REC_LINE_TENSION) = 15000;
    bar.Update(data, 0.01f);
    EXPECT_NEAR(bar.m_fTension, 7.5f, 1e-4f) << "5 % of the gap to 150";
    bar.Update(data, 0.2f);
    EXPECT_FLOAT_EQ(bar.m_fTension, 150.0f) << "a long tick jumps to the target";
    // Brings the item to full opacity, so the empty drawing below comes from the tension of 150
    // and not from the fade.
    bar.UpdateOpacity(1.0f);
    bar.Draw();
    EXPECT_TRUE(m_Render.Quads2D().empty()) << "past the maximum";

    Word(data, REC_LINE_TENSION) = 5000;
    bar.Update(data, 1.0f);
    bar.Draw();
    const std::vector<test::tDrawn2D> marker = Sprites(kHudSh1);
    ASSERT_EQ(marker.size(), 2u);
    // The marker follows the frame in the list. A tension of 50 moves it half of the 280.054
    // pixels the segments cover, from 186.315 to about 326.342.
    EXPECT_NEAR(marker[1].m_aRect[0], 186.315f + (475.054f - 195.0f) * 0.5f, 0.01f);

    // This flag hides the bar although the line still has tension; the tick of zero shows that the
    // record alone sets the target.
    Word(data, REC_STATE_FLAGS) = 0x0008;
    bar.Update(data, 0.0f);
    EXPECT_EQ(bar.m_byTarget, HUD_HIDING);
}

// The angle runs from 90 at progress 0 down to -90 at 50 and back up again, 3.6 degrees per step:
// at 25 it is 90 - 90 = 0, and at 75 it is 0 on the way back.
TEST_F(HudWidgets, TheHookDialSwingsAndSendsItsMessageOncePerWindow)
{
    cGameServer* previous = g_pGameServer;
    cGameServer server;
    g_pGameServer = &server;
    server.BeginMessage("shook");
    server.AddMessage("sh01", "Set the hook!");
    g_GameSettings.m_byGuide = 1;
    cByteStream out;
    // The engine's message calls are replaced by lambdas without captures, so the count of ended
    // messages lives in a namespace-scope variable and is set to zero here.
    g_EngineTable.m_pSvStmOut = &out;
    g_EngineTable.EngSvStartMessage = [](int) {};
    g_EngineTable.EngSvEndMessage = [](int, int) { ++s_nSentMessages; };
    s_nSentMessages = 0;
    cHookBar hook;
    tClientData data = Angler();
    const struct { int progress; float angle; } cases[] = { { 25, 0.0f }, { 50, -90.0f }, { 75, 0.0f }, { 0, 90.0f } };
    for (const auto& c : cases) {
        Word(data, REC_HOOK_WINDOW) = c.progress;
        hook.Update(data, 0.01f);
        EXPECT_NEAR(hook.m_fAngle, c.angle, 1e-3f) << c.progress;
    }
    // Four updates ran but only the first sent anything. The widget stays armed for the rest of
    // the window, even when progress is back at 0.
    EXPECT_EQ(s_nSentMessages, 2) << "the guide's text cleared, then the line";
    // Closing the window disarms the widget; without that the next window would stay silent.
    Word(data, REC_STATE_FLAGS) = 0x0400;
    hook.Update(data, 0.01f);
    EXPECT_EQ(hook.m_bArmed, 0) << "the window closed";
    Word(data, REC_STATE_FLAGS) = 0;
    hook.Update(data, 0.01f);
    EXPECT_EQ(s_nSentMessages, 4) << "a new window sends it again";
    Word(data, REC_HOOK_WINDOW) = -200;
    hook.Update(data, 0.01f);
    EXPECT_EQ(hook.m_byFadeState, HUD_HIDING);
    // Hiding at once sets the timer to the end of the fade while the state still reads as hiding;
    // the next opacity update would settle it.
    EXPECT_EQ(hook.m_fFadeTimer, hook.m_fFadeTime) << "hidden at once";
    // The guide setting and the server pointer are global, and the server is a local of this test,
    // so both are put back.
    g_GameSettings.m_byGuide = 0;
    g_pGameServer = previous;
}

// GlowRect computes the rectangle and also changes the glow's state, so the order of the calls
// matters. The test sets the time directly instead of letting it run.
TEST_F(HudWidgets, TheHookGlowFlashesThenBreathes)
{
    cHookBar hook;
    float rect[4];
    uint32_t colour = 0;
    hook.m_bFlash = 1;
    hook.m_fGlowTime = 0.0f;
    hook.GlowRect(rect, &colour);
    // At the start of the flash the glow reaches 50 pixels beyond the dial, on the left as well as
    // at the bottom.
    EXPECT_FLOAT_EQ(rect[0], 275.0f - 50.0f);
    EXPECT_FLOAT_EQ(rect[3], 130.336f + 50.0f);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    hook.m_fGlowTime = 0.5f;
    hook.GlowRect(rect, &colour);
    EXPECT_EQ(hook.m_bFlash, 0) << "the flash ran out";
    hook.m_fGlowTime = 0.3f;
    hook.GlowRect(rect, &colour);
    // At 0.3 s the breathing has turned round. Its margin is 10 pixels on the left, but the bottom
    // edge does not move as it did in the flash.
    EXPECT_EQ(hook.m_cGlowDir, -1);
    EXPECT_FLOAT_EQ(rect[0], 275.0f - 10.0f);
    EXPECT_FLOAT_EQ(rect[3], 130.336f) << "the bottom stays";
    EXPECT_EQ(colour >> 24, 255u);
}

// The record's 5000 hundredths are 50 m. Each update covers a fifth of the remaining gap whatever
// the tick, so the first gives 10 and 200 updates settle on 50.
TEST_F(HudWidgets, TheLureDistanceSettlesAndItsIconStopsAt26Metres)
{
    cLureDistance distance;
    tClientData data = Angler();
    Word(data, REC_LURE_DISTANCE) = 5000;
    distance.Update(data, 0.0f);
    EXPECT_FLOAT_EQ(distance.m_fDistance, 10.0f) << "a fifth of the way per update";
    for (int i = 0; i < 200; ++i)
        distance.Update(data, 0.0f);
    // At 50 m the lure is beyond the 26 m at which the icon stops, so this offset is the end of
    // its travel.
    EXPECT_NEAR(distance.IconOffset(), 181.62f, 0.01f);
    distance.UpdateOpacity(1.0f);
    distance.Draw();
    ASSERT_FALSE(m_Font.m_Prints.empty());
    // The label does not stop at 26 m: 50 m times 3.28084 is 164.04, shown without the fraction.
    EXPECT_EQ(m_Font.m_Prints.back().m_Text, "164 FT");
    const std::vector<test::tDrawn2D> sprites = Sprites(kHudSh1);
    ASSERT_FALSE(sprites.empty());
    EXPECT_NEAR(sprites.back().m_aRect[0], 228.458f + 181.62f, 0.01f);

    Word(data, REC_STATE_FLAGS) = 0x0800;
    distance.Update(data, 0.0f);
    EXPECT_EQ(distance.m_fFadeTime, 0.5f);
    EXPECT_EQ(distance.m_byTarget, HUD_HIDING);
}

// Depth is stored in centimetres: 3048 is 30.48 m, or 100 feet. A depth of -20 still prints as 0,
// while -50 drops the text and one sprite. Drag steps 0 and 6 lie outside the scale, so its three
// sprites are missing and one sprite remains.
TEST_F(HudWidgets, TheLineInfoShowsDepthInFeetAndTheDragStep)
{
    cLineInfo info;
    tClientData data = Angler();
    const struct { int depth, drag; const char* text; size_t sprites; } cases[] = {
        { -20, 3, "0 FT", 4 },   // the plate, two scale halves and one marker
        { -50, 3, nullptr, 3 },  // above the water: no depth
        { 3048, 0, "100 FT", 1 },
        { 3048, 6, "100 FT", 1 },
    };
    for (const auto& c : cases) {
        // Prints of the case before have to go, since each case expects one print or none.
        m_Font.m_Prints.clear();
        Word(data, REC_LURE_DEPTH) = c.depth;
        Word(data, REC_DRAG) = c.drag;
        info.Update(data, 1.0f);
        info.Draw();
        EXPECT_EQ(Sprites(kHudSh1).size(), c.sprites) << c.depth << " " << c.drag;
        if (!c.text) {
            EXPECT_TRUE(m_Font.m_Prints.empty()) << c.depth;
            continue;
        }
        ASSERT_EQ(m_Font.m_Prints.size(), 1u) << c.depth;
        EXPECT_EQ(m_Font.m_Prints[0].m_Text, c.text);
        EXPECT_FLOAT_EQ(m_Font.m_Prints[0].m_fX, 125.0f);
        EXPECT_FLOAT_EQ(m_Font.m_Prints[0].m_fY, 427.712f);
        // The mask removes the alpha byte, so only the colour itself is compared.
        EXPECT_EQ(m_Font.m_Prints[0].m_dwColour & 0xFFFFFFu, cHudItem::kLabelRgb) << "in the labels' colour";
    }
}

TEST_F(HudWidgets, TheReleaseBarIsOpaqueAndFillsWithTheReleaseValue)
{
    cReleaseBar release;
    tClientData data = Angler();
    Word(data, REC_HAND_LIFT) = 50;
    // The fade is never advanced in this test, so a widget that used its alpha could not draw at
    // full opacity.
    release.Update(data, 0.0f);
    release.Draw();
    const std::vector<test::tDrawn2D> halves = Sprites(kMenuSh);
    // Drawn a second time because the first draw's quads were already taken by the Sprites call
    // above; the bar count of one below depends on that.
    release.Draw();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0].m_dwColour, 0xFFFFFFFFu) << "the fade's alpha is not used";
    const std::vector<test::tDrawn2D> bar = Sprites(kBarShader);
    ASSERT_EQ(bar.size(), 1u);
    // A lift of 50 fills 159 pixels from the left edge at 182, so the bar ends at 341.
    EXPECT_FLOAT_EQ(bar[0].m_aRect[2], 182.0f + 159.0f);
    Word(data, REC_HAND_LIFT) = 0;
    release.Update(data, 0.0f);
    release.Draw();
    EXPECT_TRUE(Sprites(kBarShader).empty()) << "an empty bar is an inverted rectangle";
    Word(data, REC_STATE_FLAGS) = 0x8000;
    release.Update(data, 0.0f);
    EXPECT_EQ(release.m_fFadeTimer, release.m_fFadeTime);
}

// The colour moves one step per call, independent of any tick, and m_nPulsing holds the direction,
// with 0 for no pulsing.
TEST_F(HudWidgets, TheLureFillSwingsBetweenOrangeAndRed)
{
    cLureItem lure;
    lure.Pulsate();
    EXPECT_EQ(lure.StepFillColour(), 0xFFF44802u) << "halfway to red";
    int turns = 0;
    for (int i = 0; i < 40; ++i) {
        const int before = lure.m_nPulsing;
        lure.StepFillColour();
        // Adds one whenever the call changed the direction. Two turns within 40 steps prove that
        // the colour swings back from both ends.
        turns += lure.m_nPulsing != before;
    }
    EXPECT_GE(turns, 2) << "a step that changes nothing turns it back";
    tClientData data = Angler();
    Word(data, REC_STATE_FLAGS) = 0x4000;
    lure.Update(data, 0.1f);
    EXPECT_EQ(lure.m_nPulsing, 0) << "a lure out of the water stops pulsing";
}

// ---- game state ----

TEST_F(HudWidgets, TheClockPrintsMinutesAndSecondsAndFreezesInAPause)
{
    char text[16];
    // Fractions are cut, so 125.9 s is 2 minutes and 5 seconds, and negative times print as zero.
    // The huge value is held at 2147483647 seconds, the largest 32-bit int, which is 35791394
    // minutes and 7 seconds; converting the float without that limit would be undefined.
    const struct { float seconds; const char* text; } cases[] = {
        { 125.9f, "2:05" }, { 0.0f, "0:00" }, { -3.0f, "0:00" }, { 3e12f, "35791394:07" },
    };
    for (const auto& c : cases) {
        cCountdownTimer::FormatTime(c.seconds, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.seconds;
    }
    cCountdownTimer clock;
    // The arguments are the time left, how long to show it, and whether the alarm sounds.
    clock.SetParams(125.9f, 10.0f, 1);
    EXPECT_EQ(m_Sound.m_Started, std::vector<int>{ 4 }) << "the alarm plays once";
    const tClientData data = {};
    // Sets the pause. Time left, zoom timer and fade must all stay where they are although a full
    // second is passed in.
    s_aGameData[0] = 1;
    clock.Update(data, 1.0f);
    clock.UpdateOpacity(1.0f);
    EXPECT_EQ(clock.m_fTimeLeft, 125.9f);
    EXPECT_EQ(clock.m_fAnimTimer, 0.5f);
    EXPECT_EQ(clock.m_dwOpacity, 0u) << "the fade waits too";
    s_aGameData[0] = 0;
    clock.UpdateOpacity(0.0f);
    EXPECT_EQ(clock.Alpha(), 255u) << "full at once after SetParams";
    clock.Draw();
    ASSERT_EQ(m_Font.m_Prints.size(), 1u);
    EXPECT_EQ(m_Font.m_Prints[0].m_Text, "2:05");
    // Eleven seconds exceed the show time of 10, so the clock fades out although the tournament
    // still has time left.
    clock.Update(data, 11.0f);
    EXPECT_EQ(clock.m_fFadeTime, 1.5f);
    EXPECT_EQ(clock.m_byTarget, HUD_HIDING) << "its show time ran out";

    // A clock shown for the whole tournament stays up through a warning's short show time.
    cCountdownTimer whole;
    whole.SetParams(720.0f, 720.0f, 0);
    whole.Update(data, 420.0f);
    // The first call still has 300 s of show time to run. The warning's 5 s must not shorten it,
    // so after 10 s the clock is at 290 and still up.
    whole.SetParams(300.0f, 5.0f, 0);
    whole.Update(data, 10.0f);
    EXPECT_EQ(whole.m_fTimeLeft, 290.0f);
    EXPECT_NE(whole.m_byTarget, HUD_HIDING) << "the warning hid the clock";
    whole.Update(data, 291.0f);
    EXPECT_EQ(whole.m_byTarget, HUD_HIDING) << "the clock outlived its tournament";
}

// The alarm loads and the tick does not, so the log names only the tick.
TEST_F(HudWidgets, AMissingClockSoundIsLoggedAndNeverPlayed)
{
    test::cLogCapture log;
    cCountdownTimer clock;
    EXPECT_TRUE(log.Has("Unable to load clock_tick sound!!!"));
    EXPECT_FALSE(log.Has("clock_alarm"));
    EXPECT_EQ(clock.m_nTick, -1);
    clock.SetParams(10.0f, 5.0f, 1);
    // Moves the zoom to the point where the tick is due. A missing sound must not even ask for a
    // source, as the fake would have noted prototype -1.
    clock.m_fAnimTimer = 1.5f;
    clock.Draw();   // the zoom ends where the tick would play
    EXPECT_EQ(m_Sound.m_Started, std::vector<int>{ 4 });
}

TEST_F(HudWidgets, TheFishFightShowsItsFourMessagesAndIgnoresOthers)
{
    test::cLogCapture log;
    cFishFight fight;
    // An unknown number is logged and leaves the widget without a message, so Draw has nothing to
    // show.
    fight.SetMessage(7);
    fight.Draw();
    EXPECT_TRUE(m_Render.Quads2D().empty());
    EXPECT_TRUE(log.Has("no message 7"));
    fight.SetMessage(2);
    EXPECT_EQ(fight.m_byFadeState, HUD_SHOWING);
    fight.Draw();
    ASSERT_EQ(m_Font.m_Prints.size(), 1u);
    EXPECT_EQ(m_Font.m_Prints[0].m_Text, "REEL IN");
    const std::vector<test::tDrawn2D> sprites = Sprites(kHudSh1);
    ASSERT_EQ(sprites.size(), 4u) << "three frame pieces and the arrow";
    EXPECT_FLOAT_EQ(sprites[3].m_aRect[1], 397.0f) << "below the frame";
    const tClientData data = {};
    fight.Update(data, 1.4f);
    EXPECT_EQ(fight.m_fAlpha, 1.0f);
    // After 1.4 s, 0.6 s of the 2 s are left and the text is still opaque. This tick reaches the
    // last 0.5 s and takes off 0.1 / 0.5 = 0.2.
    fight.Update(data, 0.1f);
    EXPECT_NEAR(fight.m_fAlpha, 0.8f, 1e-5f) << "the last half second fades";
    // A new message in the middle of the fade starts afresh, with full alpha and the full 2 s.
    fight.SetMessage(1);
    EXPECT_EQ(fight.m_fAlpha, 1.0f);
    EXPECT_EQ(fight.m_fTimeLeft, 2.0f);
}

// The flag is a separate object that may be null, so Draw must manage without it. The zeroed
// record leaves the compass visible, unlike the one from Angler.
TEST_F(HudWidgets, TheCompassWithoutItsFlagStillDrawsDialAndNeedle)
{
    cCompass compass;
    EXPECT_EQ(compass.m_pFlag, nullptr);
    tClientData data = {};
    Word(data, REC_HEADING) = 90;
    compass.Update(data, 0.5f);
    EXPECT_EQ(compass.m_fHeading, 90.0f);
    compass.UpdateOpacity(0.5f);
    compass.Draw();
    EXPECT_EQ(Sprites(kHudSh1).size(), 2u);
    Word(data, REC_COMPASS_HIDDEN) = 1;
    compass.Update(data, 0.0f);
    EXPECT_EQ(compass.m_fFadeTime, 0.25f);
    EXPECT_EQ(compass.m_byTarget, HUD_HIDING);
}

// The steps share one widget, so each sees the change from the step before. An activity of 4 draws
// nothing at all, even though it is a change as well.
TEST_F(HudWidgets, TheActionIconShowsForFiveSecondsAfterAChange)
{
    cActionInfo action;
    tClientData data = Angler();
    const struct { int activity, cast; float dt; size_t sprites; } steps[] = {
        { 1, 2, 0.5f, 2 },   // ready to cast: the activity and the cast type
        { 1, 0, 0.5f, 1 },   // no cast type: the icon alone
        { 4, 0, 0.5f, 0 },   // seated: nothing
    };
    for (const auto& s : steps) {
        Word(data, REC_ACTION_STATE) = s.activity;
        Word(data, REC_CHOSEN_CAST) = s.cast;
        action.Update(data, s.dt);
        action.UpdateOpacity(s.dt);
        action.Draw();
        EXPECT_EQ(Sprites(kHudSh1).size(), s.sprites) << s.activity << " " << s.cast;
    }
    Word(data, REC_ACTION_STATE) = 2;
    // The change is taken in with a tick of zero, so the whole 5.1 s of the later update count
    // after it and pass the limit of 5 s.
    action.Update(data, 0.0f);
    action.UpdateOpacity(0.5f);
    EXPECT_EQ(action.m_byFadeState, HUD_SHOWN);
    action.Update(data, 5.1f);
    EXPECT_EQ(action.m_byFadeState, HUD_HIDING) << "5 s after the change";
}

// ---- cinematic bars ----

TEST_F(HudWidgets, CinematicBarsFollowTheWorldScriptsState)
{
    cGameServer* previous = g_pGameServer;
    cGameServer server;
    g_pGameServer = &server;
    cScrGameWorld script;
    cScrGameWorld* world = &script;
    server.m_pWorldScript = world;
    cModCinematic bars;
    const tClientData data = {};
    world->m_nTutorialLevel = 10;
    int updates = 0;
    // The script's timer is moved by hand along with the ticks. The limit of 100 ends the loop if
    // the bars never reach full size, and the count below then fails.
    for (; bars.m_fBarSize < cModCinematic::FULL && updates < 100; ++updates) {
        world->m_fLevelTimer = 0.01f * float(updates);
        bars.Update(data, 0.01f);
    }
    EXPECT_EQ(updates, 25);
    bars.UpdateOpacity(0.0f);
    for (const auto& size : { std::pair{ 640, 480 }, std::pair{ 1280, 720 } }) {
        test::cRecordingRender render(size.first, size.second);
        // Each size gets its own renderer for one pass; when the scope ends, drawing goes to the
        // fixture's renderer again.
        test::cRenderScope scope(&render);
        bars.Draw();
        const std::vector<test::tDrawn2D> quads = render.Quads2D();
        ASSERT_EQ(quads.size(), 2u);
        const float h = float(size.second);
        // Sizes are given for a height of 480 and scaled: at 720 the top bar is 50 × 1.5 = 75 high
        // and the bottom one starts at 720 - 85.5 = 634.5.
        EXPECT_NEAR(quads[0].m_aRect[3], 50.0f * h / 480.0f, 1e-3f);
        EXPECT_NEAR(quads[1].m_aRect[1], h - 57.0f * h / 480.0f, 1e-3f);
        EXPECT_EQ(quads[0].m_dwColour, 0xFF000000u);
    }
    // A timer far beyond the opening leaves the size at its limit.
    world->m_fLevelTimer = 5.0f;
    bars.Update(data, 0.01f);
    EXPECT_EQ(bars.m_fBarSize, cModCinematic::FULL);
    world->m_nTutorialLevel = 3;
    bars.Update(data, 0.01f);
    EXPECT_EQ(bars.m_fBarSize, 0.0f) << "leaving the state takes them away at once";
    EXPECT_EQ(bars.m_byFadeState, HUD_HIDING);
    // The top bar is 7 shorter than the size, as 50 is to 57, so a size of 5 would end it at -2
    // and only the bottom bar remains.
    bars.m_fBarSize = 5.0f;
    bars.Draw();
    EXPECT_EQ(Sprites(kBarShader).size(), 1u) << "below 7 the top bar is inverted";
    // The script was declared after the server and is destroyed before it, so the pointer is
    // cleared while both still exist.
    server.m_pWorldScript = nullptr;
    g_pGameServer = previous;
}

} // namespace
