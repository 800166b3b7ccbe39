// The game's sound definitions from the generated tree, heard: the sound
// manager on the device driver, the device a loopback one, the lake's water
// placed beside the listener.

#include "tools/mkcontent/SoundScripts.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/lua/LuaApi.h"
#include "engine/sound/EnvironmentZone.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "engine/sound/Sound.h"
#include "support/FakeClock.h"
#include "support/HeadlessAudio.h"
#include "support/LoopbackAudio.h"

namespace {

// An arbitrary non-null value that points at no object. The fixture only hands it to Init, so
// nothing here may dereference it.
void* const kWindow = reinterpret_cast<void*>(uintptr_t(0x1000));
constexpr int kLeft = 0;
constexpr int kRight = 1;

// Takes a ratio of amplitudes, not of energies: 2 gives 6.02 dB and 10 gives 20 dB. A zero
// denominator makes the ratio infinite, which passes a lower bound, so callers check first that
// something was heard.
double Decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// Brings up a real sound manager on the loopback device for each test and puts it, a console and a
// file manager into the engine's globals. TearDown takes them out again, so a test must delete its
// own listeners and release its sounds before it ends.
class SoundScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* root = std::getenv("TOLVAR_CONTENT");
        ASSERT_NE(root, nullptr) << "TOLVAR_CONTENT names no tree";
        test::UseHeadlessAudio();
        // Set before the manager is made and removed again in TearDown, because the variable
        // belongs to the whole process and would otherwise reach later tests.
        setenv("TOLVAR_AUDIO", "loopback", 1);
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((std::filesystem::path(root) / "Tolvar").c_str(), 0);
        m_pPreviousConsole = g_pConsole;
        g_pConsole = &m_Console;
        m_Console.PreallocView();
        m_pPrevious = g_pSndManagerImpl;
        m_pManager = new cSndManager;
        g_pSndManagerImpl = m_pManager;
        m_pManager->Init(kWindow);
    }
    void TearDown() override
    {
        // The manager goes first, while the console and the file manager it was brought up with
        // are still in place. The console pointer must be put back here too, since m_Console dies
        // with the fixture.
        delete m_pManager;
        g_pSndManagerImpl = m_pPrevious;
        g_pConsole = m_pPreviousConsole;
        delete g_pFileManager;
        g_pFileManager = nullptr;
        unsetenv("TOLVAR_AUDIO");
    }

    // Refresh passes over the seconds given, then the next frames the device mixes.
    test::tMix Hear(float seconds, int frames)
    {
        // Each pass moves the fake clock by 50 ms, so half a second is about ten passes and no
        // real waiting.
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            m_Clock.Advance(50);
            m_pManager->Refresh3d(0);
        }
        auto* driver = dynamic_cast<cSndDrvDS*>(m_pManager->m_pDriver);
        // An EXPECT because ASSERT can't return from a function that has a result. Without the
        // driver the caller gets an empty mix.
        EXPECT_NE(driver, nullptr);
        return driver ? test::RenderPaced(*driver->GetDevice(), frames) : test::tMix{};
    }

    // The energy of both channels of the mix between two times after its start, in seconds.
    static double Energy(const test::tMix& mix, double from, double to)
    {
        // Frames are interleaved left and right, hence the factor 2 on both ends. At a rate of
        // 1000, 0.1 to 0.3 s would cover the indices 200 to 599; the end is held to the size of
        // the mix. The result is a sum, not a mean, so only windows of equal length compare.
        const size_t rate = platform::audio::Device::kLoopbackRate;
        double sum = 0.0;
        for (size_t i = size_t(from * rate) * 2; i < std::min(mix.m_Frames.size(), size_t(to * rate) * 2); ++i)
            sum += double(mix.m_Frames[i]) * mix.m_Frames[i];
        return sum;
    }
    // A click beside the listener, started in the next pass: the energy of 100 to 300 ms after it.
    double ClickTail()
    {
        auto* driver = dynamic_cast<cSndDrvDS*>(m_pManager->m_pDriver);
        test::RenderPaced(*driver->GetDevice(), 3 * platform::audio::Device::kLoopbackRate);  // what rang before dies
        // The test must have loaded its click into m_nClick before the first call.
        const int source = m_pManager->NewSource(m_nClick);
        m_pManager->Set_tVect3(source, SNDPROP_POSITION, tVect3(1.0f, 0.0f, 0.0f));
        // Nothing here deletes the source; it is marked disposable instead.
        m_pManager->Set_float(source, SNDPROP_DISPOSABLE, 1.0f);
        m_pManager->Play(source);
        // Exactly one pass of 50 ms per click. The morph test counts this step into its half
        // second.
        m_Clock.Advance(50);
        m_pManager->Refresh3d(0);
        // Half a second is mixed so that the window up to 0.3 s is fully covered. The first 100 ms
        // are left out to measure what rings on rather than the click's start.
        return Energy(test::RenderPaced(*driver->GetDevice(), platform::audio::Device::kLoopbackRate / 2, 256), 0.1,
                      0.3);
    }

    // A member, so the fake time is already in force when SetUp makes the manager and still is
    // when TearDown deletes it.
    test::cFakeSleepScope m_Clock;
    // The click's prototype as LoadSound returned it, or -1 until a test has loaded one.
    int m_nClick = -1;
    cConsole m_Console;
    cConsole* m_pPreviousConsole = nullptr;
    cSndManager* m_pManager = nullptr;
    cSndManager* m_pPrevious = nullptr;
};

// The listener sits at the origin looking along +z with +y up, and the water lies at +2 on x,
// which must come out on the right. The same loop is then measured again with its gain class
// turned down.
TEST_F(SoundScripts, TheLakeIsHeardOnItsSideAndFollowsItsGainClass)
{
    cSndManager& m = *m_pManager;
    ASSERT_NE(dynamic_cast<cSndDrvDS*>(m.m_pDriver), nullptr) << "the device driver on the loopback device";
    ASSERT_TRUE(m.LoadScript("sound/tolvar.snd"));
    const int proto = m.LoadSound("lake_ambience");
    ASSERT_GE(proto, 0);
    const int listener = m.NewListener();
    m.Set_tVect3(listener, SNDPROP_FRONT, tVect3(0.0f, 0.0f, 1.0f));
    m.Set_tVect3(listener, SNDPROP_TOP, tVect3(0.0f, 1.0f, 0.0f));
    m.Set_tVect3(listener, SNDPROP_POSITION, tVect3(0.0f, 0.0f, 0.0f));
    const int source = m.NewSource(proto);
    ASSERT_GE(source, 0);
    m.Set_tVect3(source, SNDPROP_POSITION, tVect3(2.0f, 0.0f, 0.0f));
    m.Play(source);

    // A whole turn of the looping stream: its loudness is the same from any point on.
    const int loop = int(std::lround(m.m_sound[proto]->m_samples[0]->m_fLength * 44100.0f));
    ASSERT_GT(loop, 0);
    // Both mixes last one whole loop, so they hold the same material although they start at
    // different points of it.
    const test::tMix full = Hear(0.5f, loop);
    // Rules out silence before the ratios below are taken.
    ASSERT_GT(full.Rms(kRight), 0.001);
    // 20 dB means the right channel has at least ten times the amplitude of the left.
    EXPECT_GE(Decibels(full.Rms(kRight) / full.Rms(kLeft)), 20.0) << "right " << full.Rms(kRight) << ", left "
                                                                  << full.Rms(kLeft);

    // The class is chosen first and the gain set after it, so the 50 lands on the class the water
    // belongs to.
    m.Set_global(cSndManager::GLOBAL_GAIN_CLASS, float(m.m_sound[proto]->GetGainClass()));
    m.Set_global(cSndManager::GLOBAL_CLASS_GAIN, 50.0f);
    const test::tMix half = Hear(0.5f, loop);
    // Half the amplitude is 20 * log10(2) = 6.02 dB down. The tolerance allows ratios from about
    // 1.89 to 2.12.
    EXPECT_NEAR(Decibels(full.Rms(kRight) / half.Rms(kRight)), 6.02, 0.5);

    m.DeleteSource(source);
    m.DeleteListener(listener);
    m.ReleaseSound(proto);
}

// Measures the same click dry, under the dock, on open water and half way through a morph, and
// compares the energies of the tails.
TEST_F(SoundScripts, UnderTheDockAClickRingsAndAMorphGlidesBetweenThePresets)
{
    cSndManager& m = *m_pManager;
    auto* driver = dynamic_cast<cSndDrvDS*>(m.m_pDriver);
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(m.LoadScript("sound/tolvar.snd"));
    // Defines the sound as a Lua function at run time, so LoadSound can find it by name
    // afterwards. The four backslashes become two in the Lua source and one in the file name.
    ASSERT_EQ(lua_dostring(m.m_pLuaState, "function test_click() BeginSound() BeginSample() "
                                          "WaveName('sound\\\\tick.wav') MinDistance(1) MaxDistance(100) EndSample() "
                                          "BeginPlayProcedure() Play(0) WaitEnd(0) SetStopped() EndPlayProcedure() "
                                          "EndSound() end"),
              0);
    m_nClick = m.LoadSound("test_click");
    ASSERT_GE(m_nClick, 0);
    const int listener = m.NewListener();
    m.Set_tVect3(listener, SNDPROP_FRONT, tVect3(0.0f, 0.0f, 1.0f));
    m.Set_tVect3(listener, SNDPROP_TOP, tVect3(0.0f, 1.0f, 0.0f));
    m.Set_tVect3(listener, SNDPROP_POSITION, tVect3(0.0f, 0.0f, 0.0f));
    cEnvironmentZone dock(0), open(0);
    dock.m_nPreset = driver->LoadEnvironment("under_dock");
    open.m_nPreset = driver->LoadEnvironment("open_water");
    ASSERT_GE(dock.m_nPreset, 0) << "sound/reverb.env holds the preset";
    ASSERT_GE(open.m_nPreset, 0);

    // The zone is entered before UseExtensions is called, which gives the measurement without
    // reverb.
    dock.In();
    const double dry = ClickTail();
    driver->UseExtensions(1, 0);
    // The zone was entered under the old setting, so it is left and entered again to bring its
    // preset in under the new one.
    dock.Out(1);
    dock.In();
    const double docked = ClickTail();
    // The tails are energies, so a factor of 10 is 10 dB.
    EXPECT_GE(docked, 10.0 * dry) << "under the dock " << docked << ", without reverb " << dry;
    // Two silent tails would satisfy the check above, as 0 >= 10 * 0.
    EXPECT_GT(docked, 0.0);

    open.In();
    const double opened = ClickTail();
    EXPECT_LT(opened, docked);
    // From the dock to open water over a second of clock: half way, half way between.
    dock.Out(1);
    // Done while the second switch is still 0, so the dock's preset is fully in place before the
    // morph starts from it.
    dock.In();
    driver->UseExtensions(1, 1);
    // This zone is still entered from the measurement above; leaving and entering it again starts
    // the morph.
    open.Out(1);
    open.In();
    ASSERT_TRUE(driver->IsMorphing());
    // Nine passes make 450 ms, and the pass inside ClickTail brings the clock to 500 ms of the
    // one-second morph.
    for (int pass = 0; pass < 9; ++pass) {
        m_Clock.Advance(50);
        m.Refresh3d(0);
    }
    const double between = ClickTail();
    EXPECT_GT(between, opened);
    EXPECT_LT(between, docked);
    EXPECT_TRUE(driver->IsMorphing()) << "the click's pass is the morph's half second";

    m.DeleteListener(listener);
    m.ReleaseSound(m_nClick);
}

TEST_F(SoundScripts, UnderTheBridgeAClickRingsMoreThanOnTheBanks)
{
    cSndManager& m = *m_pManager;
    auto* driver = dynamic_cast<cSndDrvDS*>(m.m_pDriver);
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(m.LoadScript("sound/tolvar.snd"));
    ASSERT_EQ(lua_dostring(m.m_pLuaState, "function test_click() BeginSound() BeginSample() "
                                          "WaveName('sound\\\\tick.wav') MinDistance(1) MaxDistance(100) EndSample() "
                                          "BeginPlayProcedure() Play(0) WaitEnd(0) SetStopped() EndPlayProcedure() "
                                          "EndSound() end"),
              0);
    m_nClick = m.LoadSound("test_click");
    ASSERT_GE(m_nClick, 0);
    const int listener = m.NewListener();
    m.Set_tVect3(listener, SNDPROP_FRONT, tVect3(0.0f, 0.0f, 1.0f));
    m.Set_tVect3(listener, SNDPROP_TOP, tVect3(0.0f, 1.0f, 0.0f));
    m.Set_tVect3(listener, SNDPROP_POSITION, tVect3(0.0f, 0.0f, 0.0f));
    cEnvironmentZone bridge(0), banks(0);
    bridge.m_nPreset = driver->LoadEnvironment("under_bridge");
    banks.m_nPreset = driver->LoadEnvironment("river_bank");
    ASSERT_GE(bridge.m_nPreset, 0) << "sound/reverb.env holds the preset";
    ASSERT_GE(banks.m_nPreset, 0);

    // Switched on before any zone is entered and with the second argument 0, so each preset
    // applies without a glide.
    driver->UseExtensions(1, 0);
    banks.In();
    const double open = ClickTail();
    // Entered while the banks' zone is still entered, as a place within a place; the inner preset
    // is the one heard.
    bridge.In();
    const double under = ClickTail();
    // Four times the energy is about 6 dB.
    EXPECT_GE(under, 4.0 * open) << "under the bridge " << under << ", on the banks " << open;
    // Out again, the banks' reverb is back.
    bridge.Out(1);
    banks.Out(1);
    banks.In();
    // A fifth either way in energy is within 1 dB.
    EXPECT_NEAR(ClickTail(), open, open * 0.2);

    m.DeleteListener(listener);
    m.ReleaseSound(m_nClick);
}

// A guide's line as the driver reads it: its samples, or none.
std::vector<int16_t> LineSamples(const char* name)
{
    void* block = nullptr;
    tWaveFormat* format = nullptr;
    const int size = cSndDrvDS::LoadWave(name, &block, &format);
    std::vector<int16_t> samples;
    // The size is in bytes, two to a sample. Any format but 16-bit mono leaves the vector empty,
    // which the callers assert against.
    if (size > 0 && block && format && format->m_nChannels == 1 && format->m_wBitsPerSample == 16)
        samples.assign(static_cast<const int16_t*>(block), static_cast<const int16_t*>(block) + size / 2);
    // The samples have been copied out by now, so both blocks can be released.
    cDebugSystem::SafeFree(block);
    cDebugSystem::SafeFree(format);
    return samples;
}

// The level of the loudest second of a 22,050 Hz line, and of the whole line, in dB of full scale.
double LoudestSecond(const std::vector<int16_t>& samples)
{
    // One second at the rate the lines are expected to have; the rate itself is not looked at
    // here.
    const size_t second = 22050;
    double best = 0.0, sum = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        // A running sum: each sample's square comes in and the one a second older goes out. The
        // squares are whole numbers and a second of them stays far below 2^53, so the double holds
        // the sum exactly and doesn't drift.
        sum += double(samples[i]) * samples[i];
        if (i >= second)
            sum -= double(samples[i - second]) * samples[i - second];
        best = std::max(best, sum);
    }
    // The sum is divided by a full second even when the line is shorter, so half a second of
    // steady sound reads 3 dB lower. The added 1e-12 keeps the logarithm finite and gives -120 dB
    // for silence or an empty line.
    return 10.0 * std::log10(best / double(second) / (32768.0 * 32768.0) + 1e-12);
}

TEST_F(SoundScripts, TheGuideCallsTheBiteOutOverASecondLouderThanHisSpokenLinesUnclipped)
{
    const std::vector<int16_t> bite = LineSamples("sound\\voice\\bite01.wav");
    ASSERT_FALSE(bite.empty());
    // At least 26,460 samples, or 1.2 s.
    EXPECT_GE(bite.size(), size_t(22050 * 12 / 10)) << "a second's level is not diluted by silence";
    // Kept as int because the magnitude of -32768 doesn't fit in 16 bits.
    int peak = 0;
    for (const int16_t s : bite)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, 32767) << "the call clips";
    EXPECT_GT(peak, 32767 * 8 / 10);
    const double called = LoudestSecond(bite);
    for (const char* line : { "sound\\voice\\near01.wav", "sound\\voice\\catch01.wav", "sound\\voice\\strike1.wav" }) {
        const std::vector<int16_t> spoken = LineSamples(line);
        ASSERT_FALSE(spoken.empty()) << line;
        // 6 dB is about twice the amplitude.
        EXPECT_GE(called, LoudestSecond(spoken) + 6.0) << line;
    }
    // Its syllables are heard apart: the quietest tenth of a second inside the call is
    // a gap, well under the call's loudest.
    double quietest = 1e30, loudest = 0.0;
    // Windows of 40 ms move on by 20 ms, at 22,050 Hz. The first starts 100 ms in and the last
    // ends at least 160 ms before the end, so silence around the call is not taken for a gap in
    // it.
    for (size_t at = 2205; at + 2205 * 2 <= bite.size(); at += 441) {
        double sum = 0.0;
        for (size_t i = at; i < at + 882; ++i)
            sum += double(bite[i]) * bite[i];
        quietest = std::min(quietest, sum);
        loudest = std::max(loudest, sum);
    }
    // The quietest window must lie more than 6 dB below the loudest.
    EXPECT_LT(quietest * 4.0, loudest);
}

} // namespace
