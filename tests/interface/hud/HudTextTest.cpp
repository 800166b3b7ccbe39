/*
 * Runs cHudText, a queue of timed text boxes, against recording fakes for the renderer, shader
 * manager and sound manager. The fixture puts the fakes into the globals before a test builds its
 * queue, because the queue loads sounds and shaders while it is constructed. Most tests push texts
 * and advance them with Frame, so position, colour and timing are read from what reached the
 * renderer. Entry states and voice ids are read from the queue itself, and sound calls from the
 * fake's lists. The globals outlive a test, so the fixture resets them before and after.
 */
#include "interface/hud/HudText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/base/data/GameState.h"
#include "interface/menu/MenuHooks.h"
#include "support/HudDraws.h"
#include "support/LogCapture.h"
#include "support/RecordingSound.h"

namespace {

constexpr int kWinHit = 1, kDropScreen = 2, kVoice = 7;

// The queue's sounds: "win_hit", "DropScreen" and the voice "guide_hi" load (the
// first only while it exists); sources are their prototype + 100 and are noted
// when played; a voice plays while the test says so.
class cTextSounds : public test::cRecordingSndManager
{
public:
    int LoadSound(const char* name) override
    {
        const std::string n = name;
        // A name outside these three gives -1, the failed load that the queue has to log and then
        // do without.
        return n == "win_hit" ? (m_bWinHit ? kWinHit : -1) : n == "DropScreen" ? kDropScreen : n == "guide_hi" ? kVoice : -1;
    }
    void ReleaseSound(int proto) override { m_Released.push_back(proto); }
    int NewSource(int proto) override { return proto + 100; }
    // The comma operator notes the prototype first and then yields true, so every start is
    // reported as a success.
    bool Play(int source) override { return m_Played.push_back(source - 100), true; }
    void DeleteSource(int source) override { m_Deleted.push_back(source - 100); }
    // Only the voice can be reported as running; the two effects count as finished as soon as they
    // start.
    bool IsPlaying(int source) override { return m_bVoicePlaying && source == kVoice + 100; }

    bool m_bWinHit = true;
    bool m_bVoicePlaying = false;
    std::vector<int> m_Played;
    std::vector<int> m_Released;
    std::vector<int> m_Deleted;
};

class HudText : public ::testing::Test
{
protected:
    // The members are already built when this body runs, so the globals can point at them. The
    // triangle shader is set to a known id so that Frame can pick out the plain background bars by
    // it.
    HudText() : m_Scope(&m_Render)
    {
        cRender::SetTriangleShader(test::kBarShader);
        m_pShaders = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
        g_pSndManager = &m_Sound;
        ZeroGameState();
        g_MenuHooks = tMenuHookState{};
    }
    // Runs after the test body's own queue is gone, so that queue still releases its sounds and
    // shaders through the fakes.
    ~HudText() override
    {
        g_pSndManager = nullptr;
        g_pShaderManager = m_pShaders;
        cRender::SetTriangleShader(-1);
        ZeroGameState();
        g_MenuHooks = tMenuHookState{};
    }

    // One drawn frame after an update of dt; the background bars it drew.
    std::vector<test::tDrawn2D> Frame(cHudText& text, float dt)
    {
        // A new entry is drawn at elapsed 0 in its first frame even though dt was passed; the step
        // shows only in the next frame's picture.
        text.Update(dt);
        text.Draw();
        return test::HudSprites(m_Render, test::kBarShader);
    }

    // Declared before m_Scope, which takes its address. Members are destroyed in reverse order, so
    // the scope ends while its renderer still exists.
    test::cRecordingRender m_Render{ 640, 480 };
    test::cRenderScope m_Scope;
    test::cHudShaders m_Shaders;
    cShaderManager* m_pShaders = nullptr;
    cTextSounds m_Sound;
};

} // namespace

// The duplicate check ignores case and looks across places: the second push names place 1 and is
// still refused because place 0 holds the text.
TEST_F(HudText, TheQueueKeepsOneCopyOfATextAndTenAPlace)
{
    cHudText text;
    EXPECT_TRUE(text.PushText("Cast near the reeds", 0xFFFFFFFFu, 0, 2.0f, 5, 0));
    EXPECT_FALSE(text.PushText("CAST NEAR THE reeds", 0xFFFFFFFFu, 1, 2.0f, 5, 0)) << "the same text in other case";
    EXPECT_EQ(text.GetCount(), 1);
    // Eleven hints go to place 2 and ten stay. The limit counts per place, so place 3 still
    // accepts a text afterwards.
    for (int i = 1; i < 12; ++i)
        text.PushText(("hint " + std::to_string(i)).c_str(), 0, 2, 1.0f, 5, 0);
    EXPECT_EQ(text.GetTextInQueue(2), 10) << "the eleventh of a place is dropped";
    EXPECT_TRUE(text.PushText("elsewhere", 0, 3, 1.0f, 5, 0));
    EXPECT_TRUE(text.PushText("out of range", 0, 7, 1.0f, 5, 0));
    EXPECT_EQ(text.GetEntry(text.GetCount() - 1).m_byPosition, 0) << "a place outside 0 to 3 is the first";
    EXPECT_FALSE(text.IsTextInQueue(nullptr));
    EXPECT_FALSE(text.IsTextInQueue(""));

    text.PushText("", 0, 0, 1.0f, 5, 0);
    EXPECT_EQ(text.GetCount(), 0) << "an empty text clears every place";
}

// Length picks the width: up to 40 characters give 290, 41 to 75 give 420, and 76 gives 550. Bit
// 0x0040 alone gives the navy box and 0x0080 alone the red one, while both or neither give black.
// In these cases the kept rounding bit is 0x0800 when bit 0x0001 is set and 0x0400 otherwise, so
// 0x0081 becomes 0x0881.
TEST_F(HudText, AnEntryTakesItsBoxSizeColourAndRoundedEndFromItsTextAndFlags)
{
    const struct { size_t length; uint16_t flags; float width; uint32_t box; uint16_t kept; } cases[] = {
        { 40, 0x0040 | 0x0800, 290.0f, 0x202060u, 0x0440 }, // the caller's rounding bits are replaced
        { 41, 0x0081, 420.0f, 0x800000u, 0x0881 },
        { 75, 0x00C0, 420.0f, 0u, 0x04C0 },
        { 76, 0x0301, 550.0f, 0u, 0x0B01 },
    };
    for (const auto& c : cases) {
        cHudText text;
        ASSERT_TRUE(text.PushText(std::string(c.length, 'x').c_str(), 0x00FF0000u, 0, 2.0f, 5, c.flags));
        const tHudTextEntry& entry = text.GetEntry(0);
        EXPECT_EQ(cHudText::BoxWidth(entry.m_bySize), c.width) << c.length;
        EXPECT_EQ(entry.m_dwBoxColour, c.box) << c.length;
        EXPECT_EQ(entry.m_wFlags, c.kept) << c.length;
        EXPECT_EQ(entry.m_byState, cHudText::STATE_NEW);
    }
}

TEST_F(HudText, AMessageLastsAtLeastItsReadingTimeAndADroppedOneChangesNothing)
{
    cHudText text;
    const std::string thirty(30, 'a');
    text.PushMessage(thirty.c_str(), "guide_hi", 0, 0, 2.0f, 5, 0);
    text.PushMessage(std::string(30, 'b').c_str(), "guide_hi", 0, 1, 5.0f, 5, 0);
    ASSERT_EQ(text.GetCount(), 2);
    EXPECT_FLOAT_EQ(text.GetEntry(0).m_fDuration, 3.6f);
    EXPECT_FLOAT_EQ(text.GetEntry(1).m_fDuration, 5.0f);
    EXPECT_STREQ(text.GetEntry(0).m_pszVoice, "guide_hi");
    EXPECT_EQ(text.GetEntry(0).m_wFlags & cHudText::VOICE, cHudText::VOICE);

    // The same text again, with another voice and 9 s. The refused push must not touch the entry
    // already queued, so its duration and voice are checked once more.
    text.PushMessage(thirty.c_str(), "other", 0, 0, 9.0f, 5, 0);
    EXPECT_EQ(text.GetCount(), 2);
    EXPECT_FLOAT_EQ(text.GetEntry(0).m_fDuration, 3.6f);
    EXPECT_STREQ(text.GetEntry(0).m_pszVoice, "guide_hi");
}

// The box travels 300 pixels, from -290 to 10, in a slide of 0.3 s, which is 125 pixels per frame
// of 0.125 s. With a duration of 1 s the way out mirrors the way in: at 0.75 s there are 0.25 s
// left, which puts it back at -40.
TEST_F(HudText, ABoxSlidesInStaysAndSlidesOutThenTheNextOfItsPlaceShows)
{
    cHudText text;
    text.PushText("first", 0xFFFFFFFFu, 0, 1.0f, 5, cHudText::BOX_NAVY);
    text.PushText("second", 0xFFFFFFFFu, 0, 1.0f, 5, 0);
    text.PushText("right", 0xFFFFFFFFu, 3, 1.0f, 5, cHudText::SLIDE_RIGHT);
    // Width of a rounded end. The background bar covers only the part between the ends, so each
    // checked edge lies this far inside the box.
    const float k = 50.3144f;
    // Elapsed 0, 0.125, 0.25, ... before each frame's step; at 0 and at the end the boxes lie off the
    // screen, in full view 10 pixels clear of the left edge.
    const float expectedX[] = { -290.0f, -165.0f, -40.0f, 10.0f, 10.0f, 10.0f, -40.0f, -165.0f, -290.0f };
    for (int frame = 0; frame < 9; ++frame) {
        const std::vector<test::tDrawn2D> bars = Frame(text, 0.125f);
        if (frame == 0 || frame == 8) {
            EXPECT_TRUE(bars.empty()) << frame;
            continue;
        }
        // In frame 1 the box is at -165, so the bar's right side is at -165 + 290 - 50.3144 =
        // 74.6856. Its left side would be off the screen and is clipped, which is why the left is
        // checked only in frame 3.
        ASSERT_EQ(bars.size(), 2u) << "one background for each place, frame " << frame;
        // The drawn bars are clipped to the screen: the background's right side shows where it is.
        EXPECT_NEAR(bars[0].m_aRect[2], expectedX[frame] + 290.0f - k, 0.01f) << "left of the rounded right end, " << frame;
        EXPECT_NEAR(bars[0].m_aRect[1], 140.0f + 1.12298f, 0.01f);
        // The box colour in the low three bytes, with a fixed alpha of 0xC5 above it.
        EXPECT_EQ(bars[0].m_dwColour, 0xC5202060u);
        if (frame == 3) {
            EXPECT_NEAR(bars[0].m_aRect[0], 10.0f + k, 0.01f) << "right of the rounded left end";
            // In full view the right-sliding box stands 10 pixels clear of the right edge, rounded at both ends.
            EXPECT_NEAR(bars[1].m_aRect[0], 640.0f - 10.0f - 290.0f + k, 0.01f);
            EXPECT_NEAR(bars[1].m_aRect[2], 640.0f - 10.0f - k, 0.01f);
            EXPECT_NEAR(bars[1].m_aRect[1], 140.0f + 105.0f + 1.12298f, 0.01f);
        }
    }
    // Past its duration a box goes at once and the next of its place starts to slide in.
    Frame(text, 0.125f);
    // The box on the right had the same duration and is gone as well, which leaves only "second".
    ASSERT_EQ(text.GetCount(), 1);
    EXPECT_STREQ(text.GetEntry(0).m_pszText, "second");
    const std::vector<test::tDrawn2D> bars = Frame(text, 0.125f);
    ASSERT_EQ(bars.size(), 1u);
    // The frame before has already stepped "second" by 0.125 s, so it is drawn one step into its
    // slide.
    EXPECT_NEAR(bars[0].m_aRect[2], -165.0f + 290.0f - k, 0.01f);
    EXPECT_EQ(bars[0].m_dwColour, 0xC5000000u);
}

TEST_F(HudText, AHeldTextStaysUntilTheQueueIsClearedAndBlocksItsPlace)
{
    cHudText text;
    text.PushText("held", 0, 2, 0.5f, 5, cHudText::HOLD);
    text.PushText("waits", 0, 2, 0.5f, 5, 0);
    // Forty frames make 5 s, ten times the duration of 0.5 s, so an entry that could expire would
    // be long gone.
    for (int frame = 0; frame < 40; ++frame)
        Frame(text, 0.125f);
    ASSERT_EQ(text.GetCount(), 2);
    EXPECT_EQ(text.GetEntry(0).m_byState, cHudText::STATE_SHOWING);
    EXPECT_EQ(text.GetEntry(1).m_byState, cHudText::STATE_NEW) << "never drawn nor aged";
    EXPECT_EQ(text.GetEntry(1).m_fElapsed, 0.0f);
    text.ClearText();
    EXPECT_EQ(text.GetCount(), 0);
}

TEST_F(HudText, TextsRestWhileTheHudOptionIsOffOrTheGameMenuIsOpen)
{
    cHudText text;
    text.PushText("resting", 0, 0, 1.0f, 5, 0x10);
    // The option is stored inverted: 1 turns the HUD off and 0 turns it on.
    g_GameState.m_byHud = 1;
    EXPECT_TRUE(Frame(text, 0.5f).empty());
    g_GameState.m_byHud = 0;
    g_MenuHooks.m_bGameMenu = 1;
    EXPECT_TRUE(Frame(text, 0.5f).empty());
    EXPECT_EQ(text.GetEntry(0).m_fElapsed, 0.0f);
    EXPECT_TRUE(m_Sound.m_Played.empty()) << "the sound waits for the first drawn frame";
}

TEST_F(HudText, ANewTextPlaysItsSoundOnceAndItsVoiceHoldsTheBoxInView)
{
    cHudText text;
    // With both sound bits set, 0x30, only DropScreen plays.
    const struct { uint16_t flags; int sound; } sounds[] = { { 0x10, kWinHit }, { 0x20, kDropScreen }, { 0x30, kDropScreen } };
    for (const auto& s : sounds) {
        m_Sound.m_Played.clear();
        text.PushText("sounding", 0, 0, 0.5f, 5, s.flags);
        Frame(text, 0.25f);
        Frame(text, 0.25f);
        EXPECT_EQ(m_Sound.m_Played, std::vector<int>{ s.sound }) << s.flags;
        // Without this the next push of the same text would be refused as a duplicate and no sound
        // would follow.
        text.ClearText();
    }

    m_Sound.m_Played.clear();
    text.PushMessage("Nice fish!", "guide_hi", 0, 0, 2.0f, -1, 0);
    Frame(text, 0.25f);
    EXPECT_EQ(m_Sound.m_Played, std::vector<int>{ kVoice });
    EXPECT_EQ(text.GetEntry(0).m_pszVoice, nullptr) << "the voice is played once";
    EXPECT_EQ(text.m_nVoiceSource, kVoice + 100);
    // While the voice plays the text is held a slide time before its end.
    m_Sound.m_bVoicePlaying = true;
    // Five more seconds pass, well beyond the message's 2.2 s, yet elapsed stops at 1.9 while the
    // voice runs.
    for (int frame = 0; frame < 20; ++frame)
        Frame(text, 0.25f);
    ASSERT_EQ(text.GetCount(), 1);
    EXPECT_FLOAT_EQ(text.GetEntry(0).m_fElapsed, 2.2f - 0.3f);
    m_Sound.m_bVoicePlaying = false;
    // From 1.9 the frames lead to 2.15 and then 2.4, which is past 2.2, so three frames are enough
    // for the entry to go.
    for (int frame = 0; frame < 3; ++frame)
        Frame(text, 0.25f);
    EXPECT_EQ(text.GetCount(), 0) << "the slide-out follows the voice";

    // An empty text silences the voice as it clears the queue.
    text.PushMessage("Again", "guide_hi", 0, 0, 2.0f, -1, 0);
    Frame(text, 0.25f);
    // Forgets earlier deletions, so the list holds only what the clearing push deletes.
    m_Sound.m_Deleted.clear();
    // A null text counts as an empty one: it clears the queue, deletes the voice's source and sets
    // both voice ids back to -1.
    text.PushText(nullptr, 0, 0, 0.0f, 0, 0);
    EXPECT_EQ(m_Sound.m_Deleted, std::vector<int>{ kVoice });
    EXPECT_EQ(text.m_nVoiceSource, -1);
    EXPECT_EQ(text.m_nVoiceSound, -1);
}

TEST_F(HudText, AMissingSoundIsLoggedAndTheShadersAndSoundsAreReleased)
{
    test::cLogCapture log;
    // Has to be set before the queue is built, because the constructor does the loading and
    // logging.
    m_Sound.m_bWinHit = false;
    {
        // The inner scope ends the queue's life, so the release counts below are taken after its
        // destructor. The failed sound's -1 is not among the released prototypes.
        cHudText text;
        EXPECT_TRUE(log.Has("Unable to load <<win_hit>> Sound in HUD_TEXT\n"));
        EXPECT_FALSE(log.Has("<<DropScreen>>"));
        EXPECT_EQ(m_Shaders.m_nLoads, 2);
        text.PushText("boxed with an icon", 0, 0, 1.0f, 2, 0);
        Frame(text, 0.5f);
    }
    EXPECT_EQ(m_Shaders.m_nReleases, 2);
    EXPECT_EQ(m_Sound.m_Released, (std::vector<int>{ kDropScreen, kDropScreen }));
}
