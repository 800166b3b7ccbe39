/*
 * Checks the HUD from creation through update and drawing to its removal, by calling its hooks and
 * reading back what they left in global state. The fixture puts a recording renderer, a sound
 * manager and a pipeline manager in place first, and takes the HUD down before it withdraws them.
 * Tests of the widgets use the real manager and look into its groups. Tests of call order put
 * recording objects into the global pointers before MOD_CreateHud, then compare the shared
 * InterfaceCalls log, which they clear just before the step that counts.
 */
#include "interface/hud/HudHooks.h"

#include <gtest/gtest.h>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/objects/ObjBaseEntity.h"
#include "engine/core/console/Console.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/server/ClientRecord.h"
#include "engine/world/GlobalFog.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameState.h"
#include "game/base/module/MapName.h"
#include "game/play/angler/ObjHelpPad.h"
#include "interface/InterfaceModule.h"
#include "interface/hud/HudItems.h"
#include "interface/hud/HudManager.h"
#include "interface/hud/HudText.h"
#include "interface/hud/PostEffects.h"
#include "interface/menu/MenuHooks.h"
#include "support/InterfaceFakes.h"
#include "support/RecordingRender.h"
#include "support/RecordingSound.h"

namespace {

using test::InterfaceCalls;
using test::NoteCall;

// A recording renderer whose bars draw (the 2D shaders set).
class cHudRender : public test::cRecordingRender
{
public:
    // ScreenBars compares with this 640 by 480 size, so the two have to change together.
    cHudRender() : test::cRecordingRender(640, 480) { cRender::SetTriangleShader(2); }
    ~cHudRender() override { cRender::SetTriangleShader(-1); }
};

// The HUD on map "t1" with a game map loaded, a recording renderer and sound manager.
class HudHooks : public ::testing::Test
{
protected:
    HudHooks() : m_Render(&m_Renderer)
    {
        InterfaceCalls().clear();
        ZeroGameState();
        // This comes after ZeroGameState, which would wipe the flag again.
        g_GameState.m_dwFlags = GAME_STATE_MAP_LOADED;
        SetMapName("t1");
        g_HudState = tHudState{};
        g_MenuHooks = tMenuHookState{};
        g_pSndManager = &m_Sound;
        m_pPreviousPipelines = g_pRenderPipelineManager;
        g_pRenderPipelineManager = &m_Pipelines;
    }
    ~HudHooks() override
    {
        // The HUD goes first, while the pipeline manager it took its depth of field from is still
        // the global one, since it hands that reference back on the way out.
        MOD_DestroyHud();
        g_pRenderPipelineManager = m_pPreviousPipelines;
        g_pSndManager = nullptr;
        g_pLevel = nullptr;
        // Tests put their own functions into the engine table and the constructor does not reset
        // it, so they are dropped here.
        g_EngineTable = tEngineExports{};
        g_MenuHooks = tMenuHookState{};
        ZeroGameState();
        SetMapName(nullptr);
    }

    // The class names of a group's widgets, in order; empty without the group.
    static std::vector<std::string> Widgets(const char* group)
    {
        std::vector<std::string> names;
        if (tHudGroup* found = g_pHudManager ? g_pHudManager->GetGroup(group) : nullptr)
            for (int i = 0; i < found->m_pItems->GetCount(); ++i) {
                const cHudItem* item = *found->m_pItems->GetAt(i);
                // With GCC and Clang the type name starts with its length, as in "11cTensionBar";
                // cutting at the first 'c' leaves "cTensionBar". This relies on class names that
                // begin with that letter.
                const std::string name = typeid(*item).name();
                names.push_back(name.substr(name.find('c')));   // the mangled length goes
            }
        return names;
    }
    static const cHudItem* LastItem(const char* group)
    {
        // Needs an open HUD and a group with at least one item, as neither is checked.
        const tHudGroup* found = g_pHudManager->GetGroup(group);
        return *found->m_pItems->GetAt(found->m_pItems->GetCount() - 1);
    }
    // The colours of the full-screen bars drawn and flushed so far.
    std::vector<uint32_t> ScreenBars()
    {
        // Bars still waiting in a batch are flushed first so that they count. Earlier quads stay
        // in the list, so a test that draws repeatedly has to clear the batches in between.
        m_Renderer.Flush();
        std::vector<uint32_t> colours;
        for (const test::tDrawn2D& quad : m_Renderer.Quads2D())
            if (quad.m_aRect[0] == 0.0f && quad.m_aRect[1] == 0.0f && quad.m_aRect[2] == 640.0f
                && quad.m_aRect[3] == 480.0f)
                colours.push_back(quad.m_dwColour);
        return colours;
    }

    cHudRender m_Renderer;
    // Declared after m_Renderer, which it is given: the members are built in this order and
    // destroyed in reverse, so the renderer outlives its scope.
    test::cRenderScope m_Render;
    test::cRecordingSndManager m_Sound;
    cRenderPipelineManager m_Pipelines;
    cRenderPipelineManager* m_pPreviousPipelines = nullptr;
};

TEST_F(HudHooks, CreatingTheHudTwiceMakesNoSecondManagerTextOrEffect)
{
    MOD_CreateHud();
    ASSERT_EQ(MOD_IsHudOpened(), 1);
    const void* const made[] = { g_pHudManager, g_pHudText, g_pLensFlare, g_pMotionBlur };
    for (const void* pointer : made)
        EXPECT_NE(pointer, nullptr);
    EXPECT_TRUE(DOFExists());
    EXPECT_EQ(m_Pipelines.GetIndex("RenderDOF"), 0) << "the depth of field is the renderer's pipeline";
    // Both switches are set by hand as markers. If the second MOD_CreateHud built the HUD anew, it
    // would clear them, as it does after the MOD_DestroyHud further down.
    g_HudState.m_bDOFActive = g_HudState.m_bMotionBlurAllowed = 1;
    MOD_CreateHud();
    const void* const again[] = { g_pHudManager, g_pHudText, g_pLensFlare, g_pMotionBlur };
    // The first objects are still alive here, so a second set could not share their addresses;
    // equal pointers show that nothing was made again.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(again[i], made[i]) << i;
    EXPECT_EQ(g_HudState.m_bDOFActive, 1) << "an open HUD is left as it is";
    EXPECT_EQ(g_pHudManager->GetGroupCount(), 3);
    MOD_DestroyHud();
    EXPECT_EQ(MOD_IsHudOpened(), 0);
    const void* const gone[] = { g_pHudManager, g_pHudText, g_pLensFlare, g_pMotionBlur, g_HudState.m_pFishFight };
    for (const void* pointer : gone)
        EXPECT_EQ(pointer, nullptr);
    EXPECT_FALSE(DOFExists());
    EXPECT_EQ(m_Pipelines.GetNumInstances(), 0) << "its reference went back with the HUD";
    MOD_CreateHud();
    EXPECT_EQ(g_HudState.m_bDOFActive, 0) << "a new HUD clears the switches";
    EXPECT_EQ(g_HudState.m_bMotionBlurAllowed, 0);
}

TEST_F(HudHooks, TheWidgetSetFollowsTheMap)
{
    // These seven lead the "hud" group on each map tried, then come the map's own widgets, and
    // cFishFight closes it. For "t1" that makes nine, with cCompass the eighth.
    const std::vector<std::string> before = { "cRodInclination", "cTensionBar", "cLineInfo", "cHookBar",
                                              "cActionInfo", "cLureDistance", "cReleaseBar" };
    // "TT" expects the same widgets as "tt", so the map name has to be compared without regard to
    // case.
    const struct { const char* map; uint32_t flags; std::vector<std::string> middle; } cases[] = {
        { "t1", GAME_STATE_MAP_LOADED, { "cCompass" } },
        { "tt", GAME_STATE_MAP_LOADED, { "cHelpPad", "cModCinematic" } },
        { "TT", GAME_STATE_MAP_LOADED, { "cHelpPad", "cModCinematic" } },
    };
    for (const auto& c : cases) {
        SetMapName(c.map);
        g_GameState.m_dwFlags = c.flags;
        MOD_CreateHud();
        std::vector<std::string> hud = before;
        hud.insert(hud.end(), c.middle.begin(), c.middle.end());
        hud.push_back("cFishFight");
        EXPECT_EQ(Widgets("hud"), hud) << c.map;
        EXPECT_EQ(Widgets("cdt"), std::vector<std::string>{ "cCountdownTimer" }) << c.map;
        EXPECT_EQ(Widgets("lure"), std::vector<std::string>{ "cLureItem" }) << c.map;
        for (const char* group : { "hud", "cdt", "lure" })
            EXPECT_EQ(g_pHudManager->GetGroup(group)->m_bVisible, 1) << c.map << " " << group;
        EXPECT_EQ(g_HudState.m_pFishFight, LastItem("hud")) << c.map;
        // An open HUD is left as it is by MOD_CreateHud, so without this the next map would still
        // show the widgets of the previous one.
        MOD_DestroyHud();
    }
}

// The server's entities as the tutorial's bay leaves them: its map places a help pad, which
// the tutorial's commands reach as the first of its kind.
static std::vector<cObjEntity*> s_Entities;

TEST_F(HudHooks, OnTheTutorialMapTheHudDrawsThePadTheCommandsReach)
{
    cObjBaseEntity other;
    cObjHelpPad placed;
    // The plain entity takes index 0 and the pad index 1, so the expected 1 shows a search by kind
    // and not just the first entity taken.
    s_Entities = { &other, &placed };
    // The table holds plain function pointers, which a lambda with captures cannot become; the
    // entities are therefore reached through a static list.
    g_EngineTable.EngSvGetEntityCount = [] { return int(s_Entities.size()); };
    g_EngineTable.EngSvGet = [](int index) { return s_Entities[size_t(index)]; };
    // Adds the entity and returns its index. A HUD that made a pad of its own would raise the list
    // to three, which the size check below would catch.
    g_EngineTable.EngSvAddEntity = [](cObjEntity* entity) { return s_Entities.push_back(entity), int(s_Entities.size()) - 1; };
    SetMapName("tt");
    MOD_CreateHud();
    const cHelpPad* pad = nullptr;
    for (int i = 0; i < g_pHudManager->GetGroup("hud")->m_pItems->GetCount(); ++i)
        if (!pad)
            pad = dynamic_cast<const cHelpPad*>(*g_pHudManager->GetGroup("hud")->m_pItems->GetAt(i));
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->m_nEntity, 1) << "the map's pad, which SetPadParams reaches";
    EXPECT_EQ(s_Entities.size(), 2u) << "no second pad that nothing drives";
    // A demonstration fades the HUD out; the pad, which tells of it, stays.
    HUD_ShowItems(0, -1);
    EXPECT_EQ(pad->m_byFadeState, HUD_SHOWING);
    EXPECT_EQ((*g_pHudManager->GetGroup("hud")->m_pItems->GetAt(0))->m_byFadeState, HUD_HIDING);
    // Done here and not left to the fixture, because the entities are locals of this test and are
    // gone before its destructor runs.
    MOD_DestroyHud();
    s_Entities.clear();
}

TEST_F(HudHooks, OnTheMenuMapTheManagerHoldsNoGroup)
{
    SetMapName("menu");
    g_GameState.m_dwFlags = 0;
    MOD_CreateHud();
    ASSERT_NE(g_pHudManager, nullptr);
    EXPECT_EQ(g_pHudManager->GetGroupCount(), 0);
    EXPECT_EQ(g_HudState.m_pFishFight, nullptr);
    // Neither the timer's nor the lure's group exists here, so both calls have to cope with
    // finding none.
    g_pHudManager->OnTimeEvent(10.0f, 5.0f, 1);   // no countdown to reach
    g_pHudManager->PulsateLure();
}

TEST_F(HudHooks, TheTimeAndLureMessagesReachTheirWidgets)
{
    MOD_CreateHud();
    g_pHudManager->OnTimeEvent(30.0f, 4.0f, 1);
    g_pHudManager->PulsateLure();
    const auto* timer = dynamic_cast<cCountdownTimer*>(*g_pHudManager->GetGroup("cdt")->m_pItems->GetAt(0));
    const auto* lure = dynamic_cast<cLureItem*>(*g_pHudManager->GetGroup("lure")->m_pItems->GetAt(0));
    ASSERT_TRUE(timer && lure);
    EXPECT_EQ(timer->m_fTimeLeft, 30.0f);
    EXPECT_EQ(timer->m_fShowTime, 4.0f);
    EXPECT_EQ(timer->m_dwFlags, cCountdownTimer::ZOOM_IN | cCountdownTimer::TICKING);
    EXPECT_EQ(lure->m_nPulsing, 1);
}

TEST_F(HudHooks, AnUpdateCopiesTheRenderersFogIntoTheLevelAndTheGlobalFog)
{
    cBspTree level;
    g_pLevel = &level;
    m_Renderer.EnableFog(0xFF336699u, 12.5f, 480.0f);
    // No HUD has been created and the client is null, so the fog has to be copied without either.
    // It lands in three places: the level, the global fog and g_HudState.
    MOD_UpdateHud(nullptr, 0.1f);
    for (const tBspFog* fog : { &level.m_Fog, &g_GlobalFog }) {
        EXPECT_EQ(fog->m_dwColour, 0xFF336699u);
        EXPECT_EQ(fog->m_fStart, 12.5f);
        EXPECT_EQ(fog->m_fEnd, 480.0f);
        EXPECT_EQ(fog->m_dwEnabled, 1u);
    }
    EXPECT_EQ(g_HudState.m_dwFogColour, 0xFF336699u);
    EXPECT_EQ(g_HudState.m_fFogStart, 12.5f);
    EXPECT_EQ(g_HudState.m_fFogEnd, 480.0f);
}

TEST_F(HudHooks, WithTheGameMenuOpenTheHudRestsButAFadeAdvancesAndDraws)
{
    // The recorders go in before MOD_CreateHud, which keeps a manager and text it finds. The test
    // does not delete them; they go with the HUD.
    g_pHudManager = new test::cRecordingHudManager;
    g_pHudText = new test::cRecordingHudText;
    MOD_CreateHud();
    ASSERT_EQ(g_Fade.m_byState, FADE_OUT) << "a new HUD comes back from black";
    g_MenuHooks.m_bGameMenu = 1;
    InterfaceCalls().clear();
    MOD_UpdateHud(nullptr, 0.25f);
    MOD_DrawHud();
    // The message is only evaluated when the check fails, that is when the log has an entry, so
    // front() is not called on an empty list.
    EXPECT_TRUE(InterfaceCalls().empty()) << InterfaceCalls().front();
    EXPECT_FLOAT_EQ(g_Fade.m_fProgress, 0.25f);
    // At progress 0.25 the black is 0.75 opaque: 0.75 * 255 = 191.25, cut to 191 in the top byte,
    // with the colour bytes zero.
    EXPECT_EQ(ScreenBars(), std::vector<uint32_t>{ 191u << 24 }) << "three quarters black";
    EXPECT_TRUE(m_Sound.m_EnvParams1.empty());

    // With the menu closed the same hook reaches the manager, the text and the sound environment,
    // each once and with the full step.
    g_MenuHooks.m_bGameMenu = 0;
    tClientData client = {};
    MOD_UpdateHud(&client, 0.5f);
    EXPECT_EQ(InterfaceCalls(), (std::vector<std::string>{ "hud Update 0.500000", "text Update 0.500000" }));
    EXPECT_EQ(m_Sound.m_EnvParams1, std::vector<float>{ 10.0f });
}

TEST_F(HudHooks, AFadeEndsOneUpdateAfterItsWaitAndRunsItsLine)
{
    initFadeSupport();
    // Two half-second steps bring the fade to its end. The step of zero changes nothing, so it is
    // time and not the number of updates that ends the wait; the state then passes through
    // FADE_CMD_RUN for one update before it is 0.
    const struct { float step; uint8_t state; } steps[] = {
        { 0.5f, FADE_OUT }, { 0.5f, FADE_OUT | FADE_END }, { 0.0f, FADE_OUT | FADE_END }, { 0.1f, FADE_OUT | FADE_END | FADE_CMD_RUN },
        { 0.1f, 0 },
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        UpdateFade(steps[i].step);
        EXPECT_EQ(g_Fade.m_byState, steps[i].state) << "step " << i;
    }
}

TEST_F(HudHooks, TheScreenTintDrawsOnlyWhenItIsNotZero)
{
    // The second tint has a zero top byte and is still expected to draw: the whole value is
    // compared with zero, not its alpha alone.
    const uint32_t tints[] = { 0u, 0x00FF0000u, 0x80000000u };
    for (const uint32_t tint : tints) {
        m_Renderer.m_Batches.clear();
        HUD_SetScreenColor(tint);
        MOD_DrawScreenSprite();
        const std::vector<uint32_t> expected = tint ? std::vector<uint32_t>{ tint } : std::vector<uint32_t>{};
        EXPECT_EQ(ScreenBars(), expected) << std::hex << tint;
    }
}

TEST_F(HudHooks, TheLateLayersDrawInTheirOrder)
{
    g_pHudManager = new test::cRecordingHudManager;
    g_pHudText = new test::cRecordingHudText;
    g_pLensFlare = new test::cRecordingLensFlare;
    test::cRecordingTimeController timeController;
    test::cRecordingAiManager ai;
    test::cRecordingMaterialMap typemap;
    g_pAiManager = &ai;
    g_pMaterialMap = &typemap;
    // Notes the arguments as text. "first person 1 1 -1.000000" means both pointers null,
    // attachments 1 and a zNear of -1, which std::to_string writes with six decimals.
    g_EngineTable.EngClDraw1stPersonModel = [](const tVect3* position, const tVect3* angles, int attachments,
                                               float zNear) {
        NoteCall("first person " + std::to_string(position == nullptr && angles == nullptr) + " "
                 + std::to_string(attachments) + " " + std::to_string(zNear));
    };
    MOD_CreateHud();
    g_HudState.m_bDOFActive = 1;
    InterfaceCalls().clear();
    MOD_DrawHud();
    EXPECT_EQ(InterfaceCalls(),
              (std::vector<std::string>{ "time DrawLast", "flare Draw 1", "flare Draw 0",
                                         "first person 1 1 -1.000000", "hud Draw", "text Draw", "ai Draw",
                                         "typemap Draw" }));
    MOD_DestroyHud();
    InterfaceCalls().clear();
    MOD_DrawHud();
    EXPECT_EQ(InterfaceCalls(), (std::vector<std::string>{ "time DrawLast", "first person 1 1 -1.000000", "ai Draw",
                                                           "typemap Draw" }))
        << "without a HUD only what is not the HUD's draws";
    // The AI manager and the material map are locals of this test, so the globals have to let go
    // of them before it returns.
    g_pAiManager = nullptr;
    g_pMaterialMap = nullptr;
}

TEST_F(HudHooks, TheCameraAtTheWaterReachesTheLensFlare)
{
    HUD_CameraInWater(0);   // no lens flare: nothing to tell
    g_pLensFlare = new test::cRecordingLensFlare;
    MOD_CreateHud();
    HUD_CameraInWater(0);
    HUD_CameraInWater(1);
    EXPECT_EQ(InterfaceCalls(), (std::vector<std::string>{ "flare CameraInWater 0", "flare CameraInWater 1" }));
}

} // namespace

TEST_F(HudHooks, ShowHudFadesTheHudGroupButItsLastItemAtOnce)
{
    MOD_CreateHud();
    const tHudGroup* hud = g_pHudManager->GetGroup("hud");
    const int count = hud->m_pItems->GetCount();
    const cHudItem* last = *hud->m_pItems->GetAt(count - 1);
    // Remembered before the call, because the check is that the last item keeps its state,
    // whatever that was.
    const uint8_t lastState = last->m_byFadeState;
    // The second argument names the one item to treat the other way: item 1 shows while the rest
    // of the loop's items hide. With -1 there is no such exception.
    HUD_ShowItems(0, 1);
    for (int i = 0; i < count - 1; ++i) {
        const cHudItem* item = *hud->m_pItems->GetAt(i);
        EXPECT_EQ(item->m_byFadeState, i == 1 ? HUD_SHOWING : HUD_HIDING) << i;
    }
    EXPECT_EQ(last->m_byFadeState, lastState) << "the last item is left alone";
    EXPECT_EQ((*hud->m_pItems->GetAt(0))->m_fFadeTimer, (*hud->m_pItems->GetAt(0))->m_fFadeTime) << "at once";
    HUD_ShowItems(1, -1);
    for (int i = 0; i < count - 1; ++i)
        EXPECT_EQ((*hud->m_pItems->GetAt(i))->m_byFadeState, HUD_SHOWING) << i;
    MOD_DestroyHud();
    HUD_ShowItems(0, -1);   // no HUD: nothing to reach
}

TEST_F(HudHooks, MotionBlurDrawsOnlyWithBothSwitchesOnAndTheGameMenuClosed)
{
    MOD_CreateHud();
    // The first case meets all three conditions and each of the others breaks exactly one, so a
    // failure points to the condition that was ignored.
    const struct { uint8_t blur, allowed, gameMenu; int drawn; } cases[] = {
        { 1, 1, 0, 1 }, { 0, 1, 0, 0 }, { 1, 0, 0, 0 }, { 1, 1, 1, 0 },
    };
    for (const auto& c : cases) {
        g_HudState.m_bMotionBlur = c.blur;
        g_HudState.m_bMotionBlurAllowed = c.allowed;
        g_MenuHooks.m_bGameMenu = c.gameMenu;
        EXPECT_EQ(DrawMotionBlur(), c.drawn) << int(c.blur) << int(c.allowed) << int(c.gameMenu);
    }
    // The last case left both switches on, so with the menu closed again only the deleted module
    // can account for the 0.
    g_MenuHooks.m_bGameMenu = 0;
    DeleteMotionBlur();
    EXPECT_EQ(DrawMotionBlur(), 0) << "without the module";
}

// As typed on the console: the game menu's commands take the HUD away and give it back.
TEST_F(HudHooks, TheConsolesGameMenuCommandsHideAndShowTheHud)
{
    g_pConsole = new cConsole;
    InterfaceAddConsoleCommands();
    g_pHudManager = new test::cRecordingHudManager;
    g_pHudText = new test::cRecordingHudText;
    MOD_CreateHud();
    // The null line draws once before any command, as the baseline. An empty call list also stands
    // for an open menu, from which the MOD_IsGameMenuOpened check takes its expected value.
    const struct { const char* line; std::vector<std::string> calls; } steps[] = {
        { nullptr, { "hud Draw", "text Draw" } },
        { "gamemenu main", {} },
        { "closegamemenu", { "hud Draw", "text Draw" } },
    };
    for (const auto& step : steps) {
        if (step.line) {
            EXPECT_EQ(g_pConsole->RealExec(step.line), 1) << step.line;
        }
        // Cleared after the command has run, so that the log holds the calls of the draw alone.
        InterfaceCalls().clear();
        MOD_DrawHud();
        EXPECT_EQ(InterfaceCalls(), step.calls) << (step.line ? step.line : "before");
        EXPECT_EQ(MOD_IsGameMenuOpened(), step.calls.empty() ? 1 : 0);
    }
    // The commands are removed while the console they were added to still exists.
    InterfaceRemoveConsoleCommands();
    delete g_pConsole;
    g_pConsole = nullptr;
}
