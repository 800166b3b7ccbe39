// The driver interface's defaults and the null driver, called through the
// interface as the sound manager calls them.

#include "engine/sound/SndDrv.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/console/Console.h"
#include "engine/sound/SndDrvNull.h"
#include "engine/sound/SndProperty.h"

namespace {

// A driver that overrides nothing.
class cBareDriver : public cSndDrv
{
};

// One driver's answers, gathered so that both drivers get the same calls and differ only in the
// values expected. Some fields are sums over several calls: set and get over five each, loadPreset
// over two.
struct tAnswers
{
    int init, extensions, newSound, newStreaming;
    float length;
    int play, stop, state, refresh, set, get, loadPreset, loadScript, saveScript;
};

// Takes the interface by reference, so each call is dispatched virtually and lands in the default
// wherever the driver overrides nothing. Handles such as 0 and 7 are used without any sound having
// been made.
tAnswers Ask(cSndDrv& driver)
{
    tAnswers a;
    a.init = driver.Init(nullptr);
    a.extensions = driver.AreExtensionsAvailable();
    a.newSound = driver.NewSound("x.wav", 120, 1, 0);
    a.newStreaming = driver.NewStreamingSound("x.wav", 1, 0);
    // The plain 0 selects the overload that takes a number and returns the sample's length; the
    // one for a pack file is called further down with a cast null.
    a.length = driver.PrecacheSample("x.wav", 0);
    a.play = driver.Play(0, 1);
    a.stop = driver.Stop(0);
    a.state = driver.SoundState(7);
    a.refresh = driver.RefreshSound(0.05f);
    const tVect3 v(1.0f, 2.0f, 3.0f);
    // Five setters, one of each shape. With answers of 1 or 0, a sum of 5 says that all succeeded
    // and 0 that none did.
    a.set = driver.Set3(SNDPROP_EAXLISTENER, &v, 12) + driver.SetDV3(SNDPROP_POSITION, &v)
            + driver.SetDF(SNDPROP_MEMORYLIMIT, 1024.0f) + driver.SetIDV3(0, SNDPROP_VELOCITY, &v)
            + driver.Set(0, SNDPROP_VOLUME, -6.0f);
    // Marker values: a getter may report success but must not write, and any write would show as a
    // change in one of these three.
    tVect3 out(9.0f, 9.0f, 9.0f);
    float f = 3.25f;
    char block[4] = { 'k', 'e', 'e', 'p' };
    a.get = driver.Get3(SNDPROP_EAXLISTENER, block, 4) + driver.Get(SNDPROP_FRONT, &out)
            + driver.Get(SNDPROP_VOLUME, &f) + driver.Get(0, SNDPROP_POSITION, &out) + driver.Get(0, SNDPROP_LENGTH, &f);
    // These checks sit here and not in the tests, so they hold for both drivers.
    EXPECT_EQ(f, 3.25f) << "a Get leaves its output untouched";
    EXPECT_EQ(out.x, 9.0f);
    EXPECT_EQ(std::string(block, 4), "keep");
    const tEaxListenerProperties preset = {};
    a.loadPreset = driver.LoadEnvironment("x") + driver.LoadEnvironment("y", &preset);
    a.loadScript = driver.LoadEnvironmentScript("x.lua");
    a.saveScript = driver.SaveEnvironmentScript("x.lua");
    // Operations without an answer.
    driver.UseExtensions(1, 1);
    driver.PrecacheSample("x.wav", static_cast<cFile*>(nullptr));
    driver.ReleaseSample("x.wav");
    driver.BeginPrecache();
    driver.EndPrecache();
    driver.ReleaseSound(0);
    driver.ReleaseAllSounds();
    driver.DeleteEnvironment(0);
    return a;
}

} // namespace

TEST(SndDrvNull, EveryCallSucceedsWithoutSound)
{
    cSndDrvNull null;
    const tAnswers a = Ask(null);
    EXPECT_EQ(a.init, 1);
    EXPECT_EQ(a.extensions, 0);
    EXPECT_EQ(a.newSound, 0) << "every handle is 0";
    EXPECT_EQ(a.newStreaming, 0);
    EXPECT_EQ(a.length, 0.5f) << "every sample lasts half a second";
    EXPECT_EQ(a.play, 1);
    EXPECT_EQ(a.stop, 1);
    EXPECT_EQ(a.state, 0) << "nothing is ever playing";
    EXPECT_EQ(a.refresh, 1);
    // Five calls that each answer 1.
    EXPECT_EQ(a.set, 5);
    EXPECT_EQ(a.get, 5);
    EXPECT_EQ(a.loadPreset, 0) << "environment look-ups give handle 0";
    EXPECT_EQ(a.loadScript, 1);
    EXPECT_EQ(a.saveScript, 0) << "saving environments fails";
}

TEST(SndDrv, DefaultsAnswerNotSupported)
{
    cBareDriver bare;
    const tAnswers a = Ask(bare);
    EXPECT_EQ(a.init, 0) << "a driver that overrides nothing never opens";
    EXPECT_EQ(a.extensions, 0);
    EXPECT_EQ(a.newSound, 0);
    EXPECT_EQ(a.newStreaming, 0);
    EXPECT_EQ(a.length, 0.0f);
    // The answers are summed because the default for each is 0.
    EXPECT_EQ(a.play + a.stop + a.state + a.refresh, 0);
    EXPECT_EQ(a.set, 0);
    EXPECT_EQ(a.get, 0);
    EXPECT_EQ(a.loadPreset + a.loadScript + a.saveScript, 0);
}

TEST(SndDrvNull, RegistersNoConsoleSlots)
{
    cConsole console;
    // The global console is swapped for a local one and put back at the end, before the local one
    // is destroyed.
    cConsole* const previous = g_pConsole;
    g_pConsole = &console;
    const int before = console.GetSlotCount();
    {
        // The driver lives in a scope of its own, so its destructor also runs while the test's
        // console is still the global one.
        cSndDrvNull null;
        null.Init(nullptr);
        EXPECT_EQ(console.GetSlotCount(), before);
        // This is the slot that the device driver brings along, as the manager's tests show; the
        // null driver must not.
        EXPECT_EQ(console.FindSlot("snd_apiReport"), nullptr);
    }
    g_pConsole = previous;
}
