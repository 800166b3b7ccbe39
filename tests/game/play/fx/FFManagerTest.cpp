/*
 * Drives the rumble manager against an input device that records the calls it receives. A request
 * only stores an effect; a later Update hands it to the device, counts its time down and stops it,
 * after which one more Update is needed before a new request is taken. The fixture puts the
 * recorder in g_pInput, switches vibration on and puts the old input back at the end.
 */
#include "game/play/fx/FFManager.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "game/base/data/GameState.h"
#include "support/RecordingInput.h"

namespace {

using test::cRecordingInput;

// The device records its parameter block as 32-bit words, so floats are compared by their bits.
// Copying the bytes avoids reading a float through an integer pointer, which the language does not
// allow.
uint32_t Bits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

class FFManager : public ::testing::Test
{
protected:
    FFManager()
    {
        m_pKept = g_pInput;
        g_pInput = &m_Input;
        // Requests are ignored while this is 0.
        g_GameState.m_byVibration = 1;
    }
    ~FFManager() override { g_pInput = m_pKept; }
    // Runs updates of dt until the effect is no longer running; the seconds it ran.
    float RunOut(float dt)
    {
        float ran = 0.0f;
        // The step limit keeps a dt of 0, or an effect that never ends, from hanging the test.
        for (int i = 0; i < 10000 && m_FF.m_byState == cFFManager::FF_RUNNING; ++i) {
            m_FF.Update(dt);
            ran += dt;
        }
        return ran;
    }

    cRecordingInput m_Input;
    cInputSystem* m_pKept = nullptr;
    cFFManager m_FF;
};

TEST_F(FFManager, OneNamedFunctionAtATimeGoesOnceToTheDeviceAfterTheActiveOne)
{
    m_FF.PlayFunction("hitwater", 0.112852f);
    // Ignored, because the first effect is still active; the second update below must not send
    // that one again either.
    m_FF.PlayFunction("hitcol", 0.232284f);
    m_FF.Update(0.01f);
    m_FF.Update(0.01f);
    EXPECT_EQ(m_Input.m_Calls, std::vector<std::string>{ "play 1 hitwater" });
    RunOut(0.01f);
    EXPECT_EQ(m_Input.m_Calls.back(), "stop 1");
    m_FF.PlayFunction("hitcol", 0.2f);
    EXPECT_EQ(m_FF.m_byState, cFFManager::FF_STOPPED) << "an effect that ended blocks the rest of the frame";
    // This update clears the stopped state, so the next request is accepted.
    m_FF.Update(0.01f);
    m_FF.PlayFunction("hitcol", 0.2f);
    m_FF.Update(0.01f);
    EXPECT_EQ(m_Input.m_Calls.back(), "play 1 hitcol") << "the next frame plays it";
}

TEST_F(FFManager, EffectsLastAtMostThreeSecondsCountedFromTheUpdateAfterSending)
{
    // With steps of 0.5, the duration of 5.0 is cut to 3.0 and ends after six updates. The
    // duration of 0 has already ended in the sending update, so RunOut adds nothing.
    const struct { float duration; float ran; } cases[] = { { 5.0f, 3.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f } };
    for (const auto& c : cases) {
        m_FF.PlayFunction("fishmove", c.duration);
        m_FF.Update(0.5f); // sends: no time counted yet
        const float ran = RunOut(0.5f);
        EXPECT_FLOAT_EQ(ran, c.ran) << c.duration;
        m_FF.Update(0.0f);
    }
    // A duration of 0 stops in its first update, before anything is handed over.
    m_Input.m_Calls.clear();
    m_FF.PlayFunction("fishmove", 0.0f);
    m_FF.Update(0.1f);
    EXPECT_EQ(m_Input.m_Calls, std::vector<std::string>{ "stop 1" });
}

TEST_F(FFManager, TheLureRumbleChangesTheMaskedMotorAndSendsBothEveryUpdate)
{
    m_FF.SetCurrentLureProps(0.2f, 3, 2.0f, 0);
    m_FF.Update(0.1f);
    // Mask 3 set both motors to 0.2; mask 1 changes only the first, to 0.4. The block must then
    // carry 0.4 in word 1, the old 0.2 in word 2 and zeros elsewhere.
    m_FF.SetCurrentLureProps(0.4f, 1, 2.0f, 0);
    m_FF.SetCurrentLureProps(0.9f, 3, 2.0f, 1); // keep-running: ignored
    EXPECT_FLOAT_EQ(m_FF.m_fTimeLeft, 2.0f) << "the time is unchanged";
    m_FF.Update(0.1f);
    ASSERT_EQ(m_Input.m_Blocks.size(), 2u);
    const std::vector<uint32_t>& block = m_Input.m_Blocks.back();
    for (size_t i = 0; i < 20; ++i) {
        const uint32_t expected = i == 1 ? Bits(0.4f) : i == 2 ? Bits(0.2f) : 0u;
        EXPECT_EQ(block[i], expected) << "word " << i;
    }
    m_FF.StopFF();
    EXPECT_EQ(m_Input.m_Blocks.back(), std::vector<uint32_t>(20, 0u)) << "the motors go off";
    EXPECT_EQ(m_Input.m_Calls.back(), "params 1");

    // A named function already on the device that turns into the rumble stops there
    // first, or it would play over the motors; one not yet sent is never sent.
    for (const bool sent : { true, false }) {
        // Leaves the stopped state after StopFF, or the request below would be ignored.
        m_FF.Update(0.0f);
        m_Input.m_Calls.clear();
        m_FF.PlayFunction("tension", 1.0f);
        if (sent)
            m_FF.Update(0.1f);
        m_FF.SetCurrentLureProps(0.3f, 3, 3.0f, 0);
        m_FF.Update(0.1f);
        const std::vector<std::string> want = sent ? std::vector<std::string>{ "play 1 tension", "stop 1", "params 1" }
                                                   : std::vector<std::string>{ "params 1" };
        EXPECT_EQ(m_Input.m_Calls, want) << sent;
        m_FF.Reset();
    }
}

TEST_F(FFManager, VibrationOffIgnoresNewEffectsButStillStopsARunningOne)
{
    m_FF.SetCurrentLureProps(0.3f, 3, 2.0f, 0);
    g_GameState.m_byVibration = 0;
    m_FF.StopFF(0);
    EXPECT_EQ(m_FF.m_byState, cFFManager::FF_IDLE);
    // No update ran before the stop, so the one block recorded is the zeroed one.
    EXPECT_EQ(m_Input.m_Blocks.size(), 1u) << "zeroed at once";
    m_FF.PlayFunction("hitwater", 0.1f);
    m_FF.SetCurrentLureProps(0.4f, 1, 2.0f, 0);
    m_FF.Update(0.1f);
    EXPECT_EQ(m_FF.m_byState, cFFManager::FF_IDLE);
    EXPECT_EQ(m_Input.m_Calls.size(), 1u);
}

TEST_F(FFManager, AMapLoadsTheLureScriptAndItsEndStopsAndUnloads)
{
    m_FF.EnterGame();
    m_FF.PlayFunction("tension", 1.0f);
    m_FF.Update(0.1f);
    m_FF.LeaveGame();
    EXPECT_EQ(m_Input.m_Calls,
              (std::vector<std::string>{ "load scripts/lure.ff", "play 1 tension", "stop 1", "unload" }));
    // No update follows the stop, so the state has not yet gone back to idle.
    EXPECT_EQ(m_FF.m_byState, cFFManager::FF_STOPPED);
}

} // namespace
