/*
 * Starts and stops the input system with InputInit and InputDone and checks what that leaves in
 * g_pInput, the running system, and in the console behind g_pConsole. The fixture lends its own
 * console for the length of one test. Variables are set before the start, after it or not at all,
 * and mouse movement and keys read back from g_pInput show whether the values took effect.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/console/Console.h"
#include "engine/input/InputNull.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

namespace {

// The console that the input system registers its variables with.
class InputTest : public ::testing::Test
{
protected:
    InputTest() { g_pConsole = &m_Console; }
    ~InputTest() override
    {
        // InputDone has to run while g_pConsole still points at m_Console, because stopping takes
        // the input variables out of it. Tests that have already stopped the system come through
        // here too, so a second stop has to be harmless.
        InputDone();
        g_pConsole = nullptr;
    }

    test::cFakeClockScope m_Clock;
    test::cLogCapture m_Log;
    cConsole m_Console;
};

const struct
{
    const char* name;
    const char* type;
    float value;
} kVars[] = {
    { "input_use", "int", 1.0f },
    { "input_mouse_swapbuttons", "int", 0.0f },
    { "input_mouse_swapyaxis", "int", 0.0f },
    { "input_mouse_speed", "float", 1.0f },
    { "input_mouse_acc", "float", 1.1f },
    { "input_joy_tresh", "float", 0.18f },
    { "input_mouse_doubleclick", "float", 0.25f },
    { "input_kb_wait", "float", 0.25f },
    { "input_kb_repeat", "float", 0.03f },
};

} // namespace

TEST_F(InputTest, WithoutAWindowOrWithInputOffTheNullSystemAnswers)
{
    const struct { void* window; const char* use; } cases[] = {
        { nullptr, "1" }, // a dedicated server
        { this, "0" },
    };
    for (const auto& c : cases) {
        // The value has to be in the console before InputInit, which reads it to choose the
        // system.
        m_Console.RealExec((std::string("addvar input_use int; input_use = ") + c.use).c_str());
        InputInit(c.window, nullptr, 1);
        EXPECT_EQ(m_Console.FindSlot("input_use")->GetNumber(), float(c.use[0] - '0'));
        // The cast gives null for a system of another class, and the assert then ends the test
        // before input is used.
        cInputNull* const input = dynamic_cast<cInputNull*>(g_pInput);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->GetMode(), 1);
        EXPECT_EQ(input->Acquire(), 1);
        EXPECT_EQ(input->UnAcquire(), 1);
        // Nothing plays on the null input system.
        EXPECT_EQ(input->LoadFFScript("scripts/lure.ff"), 0);
        EXPECT_EQ(input->FFPlay(1, "reel"), 0);
        EXPECT_EQ(input->FFPlay(1), 0);
        EXPECT_EQ(input->GetDeviceName(1), nullptr);
        EXPECT_STREQ(input->GetKeyName(326), "Joy2-B1");
        EXPECT_FLOAT_EQ(input->GetTime(), 0.0f); // the input time starts with Init
        InputDone();
        EXPECT_EQ(g_pInput, nullptr);
    }
}

TEST_F(InputTest, TheVariablesAreSavedAndGoWithTheSystem)
{
    InputInit(nullptr, nullptr, 0);
    for (const auto& v : kVars) {
        cConsoleSlot* const slot = m_Console.FindSlot(v.name);
        ASSERT_NE(slot, nullptr) << v.name;
        // The static_cast below is unchecked, so the slot type has to be settled first.
        ASSERT_EQ(slot->GetSlotType(), SLOT_VARIABLE) << v.name;
        char type[8] = "";
        static_cast<cConsoleVar*>(slot)->GetTypeName(type);
        EXPECT_STREQ(type, v.type) << v.name;
        EXPECT_TRUE(slot->HasFlags(SLOT_SAVE)) << v.name;
        EXPECT_FLOAT_EQ(slot->GetNumber(), v.value) << v.name;
    }
    InputDone();
    for (const auto& v : kVars)
        EXPECT_EQ(m_Console.FindSlot(v.name), nullptr) << v.name;
}

TEST_F(InputTest, ConfiguredValuesWinAndTheVariablesDriveTheSystem)
{
    // As the console configuration declares them before the input system starts.
    m_Console.RealExec("addvar input_mouse_speed float; input_mouse_speed = 2");
    m_Console.RealExec("addvar input_use int; input_use = 0");
    InputInit(this, nullptr, 1);
    ASSERT_NE(g_pInput, nullptr);
    EXPECT_FLOAT_EQ(m_Console.FindSlot("input_mouse_speed")->GetNumber(), 2.0f);
    EXPECT_FLOAT_EQ(m_Console.FindSlot("input_use")->GetNumber(), 0.0f);
    // Speed applies before acceleration: 10 * 2 = 20, then 20^1.1. The fraction is cut off;
    // rounding would give 27.
    g_pInput->m_aMouseMove[0] = 10;
    g_pInput->Update();
    EXPECT_EQ(g_pInput->m_aMouseMove[0], 26); // 20^1.1 = 26.9

    // Set later, they reach the system at once.
    m_Console.RealExec("input_mouse_swapbuttons 1");
    EXPECT_EQ(g_pInput->AreButtonsSwapped(), 1);
    g_pInput->PutKey(KEY_MOUSE1, KEYEVENT_PRESS);
    int key = 0;
    int state = 0;
    ASSERT_EQ(g_pInput->GetKey(&key, &state), 1);
    EXPECT_EQ(key, KEY_MOUSE2);

    // A second start replaces the system and keeps what the console holds.
    InputInit(nullptr, nullptr, 0);
    // The defaults are 0 here and 1 for input_use, so these two checks tell kept values from fresh
    // ones.
    EXPECT_EQ(g_pInput->AreButtonsSwapped(), 1);
    EXPECT_FLOAT_EQ(m_Console.FindSlot("input_use")->GetNumber(), 0.0f);
}

TEST_F(InputTest, WithoutAConsoleTheDefaultsHold)
{
    g_pConsole = nullptr;
    InputInit(nullptr, nullptr, 0);
    ASSERT_NE(g_pInput, nullptr);
    EXPECT_EQ(g_pInput->AreButtonsSwapped(), 0);
    g_pInput->m_aMouseMove[0] = 10;
    g_pInput->Update();
    // With the default speed 1 and acceleration 1.1, 10^1.1 = 12.59 is cut to 12.
    EXPECT_EQ(g_pInput->m_aMouseMove[0], 12);
    InputDone();
    EXPECT_EQ(g_pInput, nullptr);
}
