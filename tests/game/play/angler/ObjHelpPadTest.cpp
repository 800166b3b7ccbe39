// The tutorial pad's hints: which texts show in which slot for how long, which
// calls a running hint refuses, and the player's own keys in the texts.

#include "game/play/angler/ObjHelpPad.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/module/client/ClientInput.h"
#include "support/ObjectFakes.h"

namespace {

// Keeps the texts each frame shows, by slot.
class cShownPad : public cObjHelpPad
{
public:
    void DrawTextA(const float* rect, const char* text, float size, uint32_t colour, int slot, int show) override
    {
        const bool free = !m_abSlotUsed[slot];
        cObjHelpPad::DrawTextA(rect, text, size, colour, slot, show);
        if (free && show && text && text[0])
            m_Shown.push_back(std::to_string(slot) + ":" + text);
    }
    // One frame of the tick and the draw; the texts it showed.
    std::vector<std::string> Frame(float dt)
    {
        m_Shown.clear();
        Update(dt);
        Draw();
        return m_Shown;
    }
    std::vector<std::string> m_Shown;
};

class HelpPad : public ::testing::Test
{
protected:
    HelpPad()
    {
        m_Input.Init(nullptr, nullptr);
        g_pInput = &m_Input;
        m_nForward = GetKey("forward")->m_anKeys[0];
        m_Pad.Spawn();
        m_Pad.SetVisible(1);
    }
    ~HelpPad() override
    {
        GetKey("forward")->m_anKeys[0] = m_nForward;
        g_pInput = nullptr;
    }
    test::cFakeModelManager m_Models;
    cInputSystem m_Input;
    int m_nForward = -1;
    cShownPad m_Pad;
};

using tShown = std::vector<std::string>;

TEST_F(HelpPad, ARunningHintRefusesAllButANegativeDurationOrOff)
{
    m_Pad.SetPadParams(6, cObjHelpPad::MODE_HOLD, 3.0f, 0);
    EXPECT_EQ(m_Pad.Frame(0.5f), tShown{ "0:Hold left mouse button" });
    m_Pad.SetPadParams(6, cObjHelpPad::MODE_DO, 3.0f, 0);
    EXPECT_EQ(m_Pad.Frame(0.5f), tShown{ "0:Hold left mouse button" }) << "refused while it runs";
    m_Pad.SetPadParams(6, cObjHelpPad::MODE_DO, -3.0f, 0);
    m_Pad.m_fTextClock = 0.0f;
    EXPECT_EQ(m_Pad.Frame(0.5f), tShown{ "0:Click left mouse button" }) << "a negative duration replaces it";
    m_Pad.SetPadParams(6, cObjHelpPad::MODE_OFF, 0.0f, 0);
    EXPECT_EQ(m_Pad.Frame(0.5f), tShown{});

    m_Pad.SetPadParams(6, cObjHelpPad::MODE_HOLD, 3.0f, 0);
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(m_Pad.Frame(0.5f), tShown{ "0:Hold left mouse button" }) << frame;
    EXPECT_EQ(m_Pad.Frame(0.5f), tShown{ "0:Hold left mouse button" }) << "the draw that sees its time up ends it";
    EXPECT_EQ(m_Pad.Frame(0.5f), tShown{});
    EXPECT_EQ(m_Pad.m_aElements[4].m_nMode, cObjHelpPad::MODE_OFF);
}

TEST_F(HelpPad, KeyHintsNameThePlayersOwnKeys)
{
    GetKey("forward")->m_anKeys[0] = 17;
    m_Pad.m_fTextClock = 0.0f;
    m_Pad.SetPadParams(0, cObjHelpPad::MODE_DO, 5.0f, 0);
    const tShown shown = m_Pad.Frame(0.1f);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "1:Press W");

    // An unbound key appends nothing.
    GetKey("forward")->m_anKeys[0] = -1;
    char text[cObjHelpPad::TEXT_SIZE] = "Press ";
    m_Pad.FindTextA(7, text);
    EXPECT_STREQ(text, "Press ");
    m_Pad.FindTextA(2, text);
    EXPECT_STREQ(text, "Press ") << "no key for the mouse buttons";
    // A full text takes no more than it holds.
    GetKey("forward")->m_anKeys[0] = 17;
    std::string full(cObjHelpPad::TEXT_SIZE - 1, 'x');
    char long_text[cObjHelpPad::TEXT_SIZE];
    full.copy(long_text, full.size());
    long_text[full.size()] = '\0';
    m_Pad.FindTextA(7, long_text);
    EXPECT_EQ(std::string(long_text), full);
}

// The reel's right button has an action of its own, so that the strike and the landing
// name the button rather than the mouse; past the last action nothing shows.
TEST_F(HelpPad, EachMouseActionNamesItsButton)
{
    const struct { int action, mode; tShown shown; } cases[] = {
        { 6, cObjHelpPad::MODE_HOLD, { "0:Hold left mouse button" } },
        { cObjHelpPad::ACTION_RIGHT_BUTTON, cObjHelpPad::MODE_HOLD, { "0:Hold right mouse button" } },
        { cObjHelpPad::ACTION_RIGHT_BUTTON, cObjHelpPad::MODE_DO, { "0:Click right mouse button" } },
        { 8, cObjHelpPad::MODE_DO, { "1:Move mouse" } },
        { cObjHelpPad::ACTIONS, cObjHelpPad::MODE_HOLD, {} },
    };
    for (const auto& c : cases) {
        m_Pad.SetPadParams(-1, 0, 0.0f, 0);
        m_Pad.m_fTextClock = 0.0f;
        m_Pad.SetPadParams(c.action, c.mode, 5.0f, 0);
        EXPECT_EQ(m_Pad.Frame(0.1f), c.shown) << "action " << c.action << ", mode " << c.mode;
    }
    // The right button and the stick together: one text in each slot.
    m_Pad.SetPadParams(-1, 0, 0.0f, 0);
    m_Pad.SetPadParams(cObjHelpPad::ACTION_RIGHT_BUTTON, cObjHelpPad::MODE_HOLD, 5.0f, 0);
    m_Pad.SetPadParams(8, cObjHelpPad::MODE_DO, 5.0f, 0);
    EXPECT_EQ(m_Pad.Frame(0.1f), (tShown{ "1:Move mouse", "0:Hold right mouse button" }));
}

TEST_F(HelpPad, TextsBlinkAndSlotsHoldOneTextAFrame)
{
    // Not a stick: the part blinks, the text stands for as long as the hint runs.
    m_Pad.m_fTextClock = 0.0f;
    m_Pad.SetPadParams(6, cObjHelpPad::MODE_DO, 20.0f, 0);
    for (int frame = 0; frame < 12; ++frame)
        EXPECT_EQ(m_Pad.Frame(0.5f), tShown{ "0:Click left mouse button" }) << frame;
    // A stick's text does not blink either, in the lower slot.
    m_Pad.SetPadParams(6, cObjHelpPad::MODE_OFF, 0.0f, 0);
    m_Pad.SetPadParams(7, cObjHelpPad::MODE_DO, 5.0f, 1);
    const tShown shown = m_Pad.Frame(0.5f);
    EXPECT_EQ(shown, tShown{ "1:Move mouse" });

    // With the model hidden the upper slot stays empty; the demonstration shows even so.
    m_Pad.SetPadParams(-1, 0, 0.0f, 0);
    m_Pad.SetVisible(0);
    m_Pad.SetPadParams(7, cObjHelpPad::MODE_DEMO, 5.0f, 0);
    EXPECT_EQ(m_Pad.Frame(0.1f), (tShown{ "0:Press F2 to enter tutorial menu", "1:Press ENTER \nto skip",
                                          "1:Demonstration" }));
    m_Pad.SetPadParams(-1, 0, 0.0f, 0);
    m_Pad.SetPadParams(12, cObjHelpPad::MODE_NEXT_LEVEL, 5.0f, 0);
    EXPECT_EQ(m_Pad.Frame(0.1f), tShown{ "1:Press ENTER\nfor next level" });
    m_Pad.SetPadParams(-1, 0, 0.0f, 0);
    m_Pad.SetPadParams(6, cObjHelpPad::MODE_HOLD, 5.0f, 0);
    m_Pad.SetPadParams(9, cObjHelpPad::MODE_DO, 5.0f, 0);
    EXPECT_EQ(m_Pad.Frame(0.1f), tShown{}) << "hidden, the model not shown: no upper text, no button hints";
    m_Pad.SetPadParams(99, cObjHelpPad::MODE_HOLD, 5.0f, 0);
}

} // namespace
