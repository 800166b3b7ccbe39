// The sound manager: its driver in the order the drivers expect (a probe of
// the device, then the driver snd_useSound asks for, the null one whenever the
// device does not open), its console slots, gains, suspend and resume, and its
// interface's neutral answers.

#include "engine/sound/SndManager.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndDrvEAX.h"
#include "engine/sound/SndDrvNull.h"
#include "engine/sound/SndProperty.h"
#include "platform/audio/Device.h"
#include "support/FakeClock.h"
#include "support/SoundLog.h"

namespace {

// No real window, only a value that is not null: a null window is how the manager knows a run
// without sound output, such as a dedicated server.
void* const kWindow = reinterpret_cast<void*>(uintptr_t(0x1000));

// What the device drivers the manager made were asked; kept past their deletion.
struct tDriverLog
{
    // Counts every driver the factory makes, the one for the probe included, so a normal start
    // counts 2.
    int m_nMade = 0;
    std::vector<float> m_Volumes;   // master volumes, dB
    std::vector<std::string> m_Calls;
};
// Global because the factory is a plain function that carries no state, and because the manager
// deletes its drivers before a test reads what they were asked. SetUp empties it.
tDriverLog g_Drivers;

// It offers EAX, as a driver whose environments have effect will.
class cLoggedDriver : public cSndDrvDS
{
public:
    using cSndDrvDS::PrecacheSample;
    int AreExtensionsAvailable() override { return 1; }
    // Records the value and then passes it on, so the real driver still holds the volume and a
    // later Get returns it.
    int SetDF(int id, float value) override
    {
        if (id == SNDPROP_VOLUME)
            g_Drivers.m_Volumes.push_back(value);
        if (id == SNDPROP_MEMORYLIMIT)
            g_Drivers.m_Calls.push_back("limit " + std::to_string(int(value)));
        return cSndDrvDS::SetDF(id, value);
    }
    // The three precache calls are only recorded and do not reach the real driver, so the sample
    // names in the tests need no files.
    void BeginPrecache() override { g_Drivers.m_Calls.push_back("begin"); }
    void PrecacheSample(const char* name, cFile* pack) override { g_Drivers.m_Calls.push_back(name); }
    void EndPrecache() override { g_Drivers.m_Calls.push_back("end"); }
};

cSndDrv* MakeLoggedDriver()
{
    ++g_Drivers.m_nMade;
    auto* driver = new cLoggedDriver;
    // Tests compare this global with the manager's driver and expect it to be null once the device
    // driver is deleted, so a driver made here has to be entered in it too.
    g_pCurrentSndDrv = driver;
    return driver;
}

// Gives each test a console and a driver log of its own and puts the logging driver in place of
// the device's. Tests that want the real driver set the factory back to null first. Managers are
// locals of the tests, so they are gone, and their slots with them, before TearDown takes the
// console away.
class SndManager : public test::cSoundTest
{
protected:
    void SetUp() override
    {
        cSoundTest::SetUp();
        m_pPrevious = g_pConsole;
        // Must be in place before a manager starts, since the manager registers its slots with the
        // global console.
        g_pConsole = &m_Console;
        g_Drivers = tDriverLog{};
        SetSndDeviceFactory(MakeLoggedDriver);
    }
    void TearDown() override
    {
        // Null stands for the built-in choice of driver, so neither the logging driver nor a
        // test's font hooks reach the next test.
        SetSndDeviceFactory(nullptr);
        SetSndFontHooks(nullptr);
        g_pConsole = m_pPrevious;
        cSoundTest::TearDown();
    }
    // Reads through the slot without a check, so the variable must exist: call it only while a
    // manager lives or after the test has added the variable.
    float Var(const char* name) { return m_Console.FindSlot(name)->GetNumber(); }

    // Time here moves by sleeps and by Advance() instead of by waiting, so a fade of half a second
    // can be measured exactly with FakeNow().
    test::cFakeSleepScope m_Clock;
    cConsole m_Console;
    cConsole* m_pPrevious = nullptr;
};

} // namespace

TEST_F(SndManager, TakesTheDeviceDriverWhenItOpens)
{
    // The built-in driver is wanted here, because the log lines counted below are its own.
    SetSndDeviceFactory(nullptr);
    cSndManager manager;
    EXPECT_TRUE(manager.Init(kWindow));
    EXPECT_NE(dynamic_cast<cSndDrvDS*>(manager.m_pDriver), nullptr);
    EXPECT_EQ(manager.m_isSound, 1);
    EXPECT_EQ(manager.m_isEAX, 1) << "the driver offers EFX reverb as EAX";
    EXPECT_EQ(manager.m_useSound, 1);
    EXPECT_EQ(Count("OpenAL device '"), 2) << "the probe, then the driver";
    // EAX is offered but was not asked for, and the line appears only when both hold;
    // FollowsItsConsoleVariables has the other case.
    EXPECT_EQ(Count("Using EAX"), 0);
    EXPECT_EQ(g_pCurrentSndDrv, manager.m_pDriver);
    EXPECT_NE(m_Console.FindSlot("snd_apiReport"), nullptr);
    EXPECT_EQ(Var("snd_issound"), 1.0f);
    EXPECT_EQ(Var("snd_useSound"), 1.0f);
}

TEST_F(SndManager, FallsBackToTheNullDriver)
{
    SetSndDeviceFactory(nullptr);
    // Two ways to end without a device: no window is given, or the window is there and the
    // environment turns the output off.
    const struct { const char* what; void* window; const char* audio; } cases[] = {
        { "no window, as a dedicated server", nullptr, nullptr },
        { "no output", kWindow, "none" },
    };
    for (const auto& c : cases) {
        if (c.audio)
            setenv("TOLVAR_AUDIO", c.audio, 1);
        {
            cSndManager manager;
            manager.Init(c.window);
            EXPECT_NE(dynamic_cast<cSndDrvNull*>(manager.m_pDriver), nullptr) << c.what;
            EXPECT_EQ(Var("snd_issound"), 0.0f) << c.what;
            EXPECT_EQ(Var("snd_useSound"), 1.0f) << c.what << ": the player's choice outlives a run without a device";
            // The manager's own field says what is in force, the console variable what the player
            // asked for. They differ here on purpose, as only the variable is saved.
            EXPECT_EQ(manager.m_useSound, 0) << c.what;
            EXPECT_EQ(m_Console.FindSlot("snd_apiReport"), nullptr) << c.what << ": the device driver is gone";
            EXPECT_EQ(g_pCurrentSndDrv, nullptr) << c.what;
        }
        // Checked outside the scope, once the manager is destroyed.
        EXPECT_EQ(m_Console.FindSlot("snd_issound"), nullptr) << c.what << ": the manager takes its slots along";
        // The environment belongs to the whole process, so it is put back before the next row or
        // test; where the row did not set it, this does nothing.
        unsetenv("TOLVAR_AUDIO");
    }
}

TEST_F(SndManager, FollowsItsConsoleVariables)
{
    SetSndDeviceFactory(nullptr);
    // Added before the manager exists, as a configuration would, so that Init starts from these
    // values instead of its defaults.
    m_Console.AddVar("snd_useSound", CVAR_INT, "0");
    m_Console.AddVar("snd_useEAX", CVAR_INT, "1");
    cSndManager manager;
    manager.Init(kWindow);
    EXPECT_NE(dynamic_cast<cSndDrvNull*>(manager.m_pDriver), nullptr) << "sound is switched off";
    EXPECT_EQ(manager.m_isSound, 1) << "the probe still found the device";

    // The second argument is force. It is not needed here, since going from off to on is a change
    // in itself.
    manager.UseSound(1, 0);
    EXPECT_NE(dynamic_cast<cSndDrvDS*>(manager.m_pDriver), nullptr);
    EXPECT_EQ(Count("Using EAX"), 1) << "EAX asked for and offered";
    EXPECT_EQ(manager.m_useEAX, 1);
    EXPECT_EQ(Var("snd_useSound"), 1.0f);
    // Kept to see by its address that the next call makes no new driver.
    const cSndDrv* driver = manager.m_pDriver;
    manager.UseSound(1, 0);
    EXPECT_EQ(manager.m_pDriver, driver) << "nothing changes without force";

    setenv("TOLVAR_AUDIO", "none", 1);
    // Force is needed: sound is already on, and without it the call would return with the open
    // driver still in place, as above.
    manager.UseSound(1, 1);
    EXPECT_NE(dynamic_cast<cSndDrvNull*>(manager.m_pDriver), nullptr);
    EXPECT_EQ(manager.m_useSound, 0);
    EXPECT_EQ(Var("snd_useSound"), 1.0f) << "a device that did not open leaves the choice as asked";
    unsetenv("TOLVAR_AUDIO");
    // Applies without force. The variable asks for 1 while the manager has 0 in force, and that
    // difference is enough to try the device again.
    m_Console.RealExec("snd_apply");
    EXPECT_NE(dynamic_cast<cSndDrvDS*>(manager.m_pDriver), nullptr) << "the device is asked again";
}

// What a run without a device saves is what the next run, with one, starts from.
TEST_F(SndManager, TheNextRunWithADevicePlays)
{
    SetSndDeviceFactory(nullptr);
    m_Console.AddVar("snd_useSound", CVAR_INT, "1");
    setenv("TOLVAR_AUDIO", "none", 1);
    float saved = -1.0f;
    {
        cSndManager manager;
        manager.Init(kWindow);
        ASSERT_NE(dynamic_cast<cSndDrvNull*>(manager.m_pDriver), nullptr);
        // Read while the first manager still lives, because its slots go with it at the end of the
        // scope.
        saved = Var("snd_useSound");
    }
    unsetenv("TOLVAR_AUDIO");
    // The second run starts with just this value. A saved 0 would keep sound off for good after
    // one run without a device.
    m_Console.AddVar("snd_useSound", CVAR_INT, std::to_string(int(saved)).c_str());
    cSndManager manager;
    manager.Init(kWindow);
    EXPECT_NE(dynamic_cast<cSndDrvDS*>(manager.m_pDriver), nullptr);
    EXPECT_EQ(manager.m_useSound, 1);
}

// A refused device, as on a dedicated server, is not even made: the log tells of no
// failure, nor of sound closing.
TEST_F(SndManager, ARefusedDeviceIsNeverAsked)
{
    // Must come before InitSound: the refusal is looked at when the manager would otherwise probe
    // the device.
    RefuseSoundDevice();
    InitSound(kWindow);
    ASSERT_NE(g_pSndManager, nullptr);
    EXPECT_NE(dynamic_cast<cSndDrvNull*>(g_pSndManagerImpl->m_pDriver), nullptr);
    // Asking again through the console does not get round the refusal either.
    m_Console.RealExec("snd_useSound 1; snd_apply");
    EXPECT_NE(dynamic_cast<cSndDrvNull*>(g_pSndManagerImpl->m_pDriver), nullptr);
    DoneSound();
    // The refusal holds for the process and would silence the tests that follow, so it is lifted,
    // but only after the manager is gone.
    platform::audio::Device::RefuseOutput(false);
    // Not even the probe was made.
    EXPECT_EQ(g_Drivers.m_nMade, 0);
    EXPECT_EQ(Count("[DS      ]"), 0) << Log();
    EXPECT_EQ(Count("Closing sound"), 0) << Log();
    EXPECT_EQ(Count("Sound closed successfully"), 0) << Log();
    EXPECT_EQ(Count("Initializing sound..."), 1) << Log();
}

TEST_F(SndManager, ConvertsGains)
{
    // Gain is a percentage: 20 * log10(50 / 100) = -6.0206 dB and 20 * log10(10 / 100) = -20. The
    // range is closed at both ends: 0 and below give -100 dB, where the logarithm has no value,
    // and above 100 gives 0.
    const struct { float gain; float decibels; } toDB[] = {
        { 50.0f, -6.0206f }, { 0.0f, -100.0f }, { -3.0f, -100.0f }, { 100.0f, 0.0f }, { 250.0f, 0.0f }, { 10.0f, -20.0f },
    };
    for (const auto& c : toDB)
        EXPECT_NEAR(cSndDrvEAX::Gain2DB(c.gain), c.decibels, 1e-4f) << c.gain;
    // The way back, 100 * 10^(dB / 20): -20 gives 100 * 0.1 = 10. Above 0 dB it stays at 100, and
    // from -100 dB down it is 0.
    const struct { float decibels; float gain; } toGain[] = {
        { 0.5f, 100.0f }, { 0.0f, 100.0f }, { -100.0f, 0.0f }, { -140.0f, 0.0f }, { -20.0f, 10.0f }, { -6.0206f, 50.0f },
    };
    for (const auto& c : toGain)
        EXPECT_NEAR(cSndDrvEAX::DB2Gain(c.decibels), c.gain, 1e-3f) << c.decibels;

    cSndManager manager;
    manager.Init(kWindow);
    // The table holds hundredths of a decibel by whole gain, cut to integers: 50 is -6.0206 dB, or
    // -602.
    EXPECT_EQ(manager.m_mbTable[50], -602);
    EXPECT_EQ(manager.m_mbTable[0], -10000);
    EXPECT_EQ(manager.m_mbTable[100], 0);
    EXPECT_EQ(manager.m_mbTable[10], -2000);
}

TEST_F(SndManager, TheInterfaceAnswersItsNeutralDefaults)
{
    cSndManagerBase base;
    float f = 7.0f;
    tVect3 v(1.0f, 2.0f, 3.0f);
    char buffer[8] = "x";
    // The calls are made while the table is being built, in the order of the rows. Calls that
    // would answer with a handle or an id give -1, because 0 is a valid one; the others give 0.
    const struct { const char* slot; int answer; int neutral; } cases[] = {
        { "Init", base.Init(kWindow), 0 },
        { "Refresh3d", base.Refresh3d(1), 0 },
        { "InitScriptSystem", base.InitScriptSystem(), 0 },
        { "LoadScript(file)", base.LoadScript(nullptr, "a.snd", 1), 0 },
        { "LoadScript(name)", base.LoadScript("a.snd"), 0 },
        { "LoadEnvironmentScript", base.LoadEnvironmentScript("a.lua"), 0 },
        { "SaveEnvironmentScript", base.SaveEnvironmentScript("a.lua"), 0 },
        { "LoadSound", base.LoadSound("reel"), -1 },
        { "NewSource", base.NewSource(0), -1 },
        { "FindSource", base.FindSource(0), -1 },
        { "CheckLoaded", base.CheckLoaded(0), 0 },
        { "NewListener", base.NewListener(), -1 },
        { "Play", base.Play(0), 0 },
        { "Stop(fade)", base.Stop(0.5f), 0 },
        { "Stop(handle)", base.Stop(0, 1), 0 },
        { "IsPlaying", base.IsPlaying(0), 0 },
        { "Pause", base.Pause(1), 0 },
        { "Set", base.Set(1, buffer, 1), 0 },
        { "Set_global", base.Set_global(9, 50.0f), 0 },
        { "Set_tVect3", base.Set_tVect3(0, 22, v), 0 },
        { "Set_float", base.Set_float(0, 5, 1.0f), 0 },
        { "GetData", base.GetData(32, buffer, 8), 0 },
        { "Get", base.Get(2, &f), 0 },
        { "Get_tVect3", base.Get_tVect3(0, 22, &v), 0 },
        { "Get_float", base.Get_float(0, 18, &f), 0 },
        { "GetByID", base.GetByID(3), -1 },
        { "SourceHasId", base.SourceHasId(0, 3), 0 },
        { "SourceSetId", base.SourceSetId(0, 3), 0 },
        { "SourceGetId", base.SourceGetId(0), -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, c.neutral) << c.slot;
    // The operations without a result change nothing they are given.
    base.UnloadScripts();
    base.ReleaseSound(0);
    base.DeleteSource(0);
    base.DeleteListener(0);
    base.FadeOut(0.5f);
    base.FadeIn(0.5f);
    base.SetEnvParam1(1.0f);
    base.SetEnvParam2(1.0f);
    base.SetBSP(nullptr);
    base.ResetListeners();
    base.SetMemoryLimitBytes(1);
    base.BeginPrecache();
    base.PrecacheSample("a.wav", nullptr);
    base.EndPrecache();
    base.DebugDraw(nullptr, v);
    base.Suspend();
    base.Resume();
    // Several getters above were handed these two, so they show that none of them wrote.
    EXPECT_EQ(f, 7.0f);
    EXPECT_STREQ(buffer, "x");

    cSndManager manager;
    // The manager itself answers 1 here although it writes nothing, so a caller cannot take the 1
    // as proof that the output was filled.
    EXPECT_EQ(manager.Get_tVect3(0, 22, &v), 1);
    EXPECT_TRUE(v.x == 1.0f && v.y == 2.0f && v.z == 3.0f) << "the output is left as it was";
    EXPECT_EQ(manager.Get(9, &f), 1);
    EXPECT_EQ(f, 7.0f) << "the master gain is read from snd_gain";
}

TEST_F(SndManager, ConfiguredValuesSurviveRegistration)
{
    // As console.cfg writes them, read before the manager starts.
    const struct { const char* what; const char* audio; const char* config; int gain; float gainClass3; float gainClass5; } cases[] = {
        { "float classes", "none", "addvar snd_gainClass3 float; snd_gainClass3 = 40", 50, 40.0f, 100.0f },
        { "a class saved as an integer", "none", "addvar snd_gainClass5 int; snd_gainClass5 = 70", 50, 100.0f, 70.0f },
        { "snd_gain without a device", "none", "addvar snd_gain int; snd_gain = 30", 30, 100.0f, 100.0f },
        { "the device's volume overwrites snd_gain", nullptr, "addvar snd_gain int; snd_gain = 30", 100, 100.0f, 100.0f },
    };
    for (const auto& c : cases) {
        if (c.audio)
            setenv("TOLVAR_AUDIO", c.audio, 1);
        m_Console.RealExec(c.config);
        {
            // The scope ends the manager and its slots within the row, so no value of one row is
            // found by the next.
            cSndManager manager;
            manager.Init(kWindow);
            EXPECT_EQ(manager.m_gain, c.gain) << c.what;
            EXPECT_EQ(manager.m_gainClass[3], c.gainClass3) << c.what;
            EXPECT_EQ(manager.m_gainClass[5], c.gainClass5) << c.what;
            EXPECT_EQ(Var("snd_gainClass5"), c.gainClass5) << c.what;
            // Registration has to add its flags to a variable that already exists, or a configured
            // gain would not be saved again.
            EXPECT_TRUE(m_Console.FindSlot("snd_gain")->HasFlags(SLOT_SAVE)) << c.what;
            EXPECT_TRUE(m_Console.FindSlot("snd_issound")->HasFlags(SLOT_READONLY)) << c.what;
        }
        unsetenv("TOLVAR_AUDIO");
    }
}

TEST_F(SndManager, ApplySwitchesDriversOnlyOnAChange)
{
    cSndManager manager;
    manager.Init(kWindow);
    // The counts below build on this one, so the test ends here if it is off.
    ASSERT_EQ(g_Drivers.m_nMade, 2) << "the probe, then the driver";
    m_Console.RealExec("snd_apply");
    EXPECT_EQ(g_Drivers.m_nMade, 2) << "nothing changed";

    m_Console.RealExec("snd_gain 40");
    ASSERT_EQ(manager.m_gain, 40);
    // Emptied so that the first entry is the first step of the fade.
    g_Drivers.m_Volumes.clear();
    const uint32_t before = test::FakeNow();
    m_Console.RealExec("snd_useSound 0; snd_apply");
    EXPECT_GE(test::FakeNow() - before, 500u) << "the old driver fades out over 0.5 s";
    EXPECT_LT(test::FakeNow() - before, 600u);
    EXPECT_NE(dynamic_cast<cSndDrvNull*>(manager.m_pDriver), nullptr);
    EXPECT_EQ(g_pCurrentSndDrv, nullptr) << "the device driver is deleted";
    ASSERT_GE(g_Drivers.m_Volumes.size(), 3u);
    // Gain 40 is -7.96 dB, and the cut to an integer goes towards zero, to -7.
    EXPECT_EQ(g_Drivers.m_Volumes.front(), float(int(cSndDrvEAX::Gain2DB(40.0f)))) << "whole decibels";
    // Each step must be no louder than the one before. The last entry is left out because it is
    // the gain being put back, which goes up again.
    for (size_t i = 1; i + 1 < g_Drivers.m_Volumes.size(); ++i)
        EXPECT_LE(g_Drivers.m_Volumes[i], g_Drivers.m_Volumes[i - 1]) << "step " << i;
    EXPECT_EQ(g_Drivers.m_Volumes.back(), -7.0f) << "the gain goes back on the old driver";
    EXPECT_EQ(manager.m_gain, 40);

    m_Console.RealExec("snd_useSound 1; snd_apply");
    // Only one more: a switch makes the new driver without another probe.
    EXPECT_EQ(g_Drivers.m_nMade, 3);
    ASSERT_NE(dynamic_cast<cSndDrvDS*>(manager.m_pDriver), nullptr);
    float volume = 0.0f;
    manager.m_pDriver->Get(SNDPROP_VOLUME, &volume);
    // The tolerance is narrow enough to tell the exact -7.96 dB from the whole -7 that the fade
    // uses.
    EXPECT_NEAR(volume, cSndDrvEAX::Gain2DB(40.0f), 0.01f) << "the device returns at the gain it had";
    EXPECT_EQ(manager.m_gain, 40);

    m_Console.RealExec("snd_useEAX 1; snd_apply");
    EXPECT_EQ(g_Drivers.m_nMade, 4) << "a change of EAX alone makes a new driver";
    EXPECT_EQ(manager.m_useEAX, 1);
}

TEST_F(SndManager, ASuspendWhilePausedEnds)
{
    cSndManager manager;
    manager.Init(kWindow);
    const float start = manager.GetTime();
    EXPECT_EQ(manager.Pause(1), 1);
    EXPECT_EQ(manager.m_paused, 1);
    // Milliseconds, so 0.2 s on the manager's clock.
    m_Clock.Advance(200);
    EXPECT_NEAR(manager.GetTime() - start, 0.2f, 1e-3f) << "the clock counts on through a pause";
    manager.Suspend();
    // 0.2 s from the pause and about 0.5 s that the suspend's fade takes. The fade has to run on a
    // clock that a pause does not stop, or it would never end.
    EXPECT_NEAR(manager.GetTime() - start, 0.7f, 0.05f);
    // Undone in reverse order: the resume comes while the manager is still paused.
    manager.Resume();
    manager.Pause(0);
    EXPECT_EQ(manager.m_paused, 0);
    // The fade was only for the time of the suspend and leaves the gain as it was.
    EXPECT_EQ(manager.m_gain, 100);
}

TEST_F(SndManager, GlobalPropertiesAndTruncation)
{
    cSndManager manager;
    manager.Init(kWindow);
    float out = -1.0f;
    // Class gains are set in two steps: this call selects the class, and the next one writes the
    // gain of the class selected. The getters work on the same selection.
    manager.Set_global(cSndManager::GLOBAL_GAIN_CLASS, 3.0f);
    manager.Set_global(cSndManager::GLOBAL_CLASS_GAIN, 40.0f);
    EXPECT_EQ(manager.m_gainClass[3], 40.0f);
    EXPECT_EQ(Var("snd_gainClass3"), 40.0f);
    manager.Get(cSndManager::GLOBAL_CLASS_GAIN, &out);
    EXPECT_EQ(out, 40.0f);
    manager.Get(cSndManager::GLOBAL_GAIN_CLASS, &out);
    EXPECT_EQ(out, 3.0f);

    g_Drivers.m_Volumes.clear();
    EXPECT_EQ(manager.Set_global(cSndManager::GLOBAL_MASTER_GAIN, 50.0f), 1);
    EXPECT_EQ(manager.m_gain, 50);
    EXPECT_EQ(manager.m_appliedGain, 50);
    EXPECT_EQ(manager.m_gainDB, -6);
    // Exactly one call reaches the driver, with 20 * log10(0.5) = -6.02 cut to -6.
    EXPECT_EQ(g_Drivers.m_Volumes, std::vector<float>{ -6.0f });

    // How a float becomes an integer property: cut towards zero (-2.5 gives -2), NaN gives 0, and
    // what does not fit stops at the nearest end of the int range.
    const struct { float value; int gainClass; } cases[] = {
        { 3.9f, 3 }, { -2.5f, -2 }, { NAN, 0 }, { 1e20f, INT_MAX }, { -1e20f, INT_MIN }, { INFINITY, INT_MAX },
    };
    for (const auto& c : cases) {
        manager.Set_global(cSndManager::GLOBAL_GAIN_CLASS, c.value);
        EXPECT_EQ(manager.m_curGainClass, c.gainClass) << c.value;
        out = -1.0f;
        // The selection is stored even when no such class exists, so the access to the class table
        // has to check it. Classes run from 0 to 7; outside them the output keeps its -1.
        manager.Get(cSndManager::GLOBAL_CLASS_GAIN, &out);
        if (c.gainClass < 0 || c.gainClass > 7) {
            EXPECT_EQ(out, -1.0f) << c.value << ": no such class";
        }
    }
    manager.Set_global(cSndManager::GLOBAL_MASTER_GAIN, NAN);
    EXPECT_EQ(manager.m_gain, 0);
    manager.Set_global(cSndManager::GLOBAL_MASTER_GAIN, 1e20f);
    EXPECT_EQ(manager.m_gain, INT_MAX);
    // Gains above 100 count as 0 dB, however large they are.
    EXPECT_EQ(manager.m_gainDB, 0);
}

TEST_F(SndManager, ForwardsPrecacheAndMemoryLimit)
{
    cSndManager manager;
    manager.Init(kWindow);
    // Drops what starting the manager recorded, so the list below holds just these four calls.
    g_Drivers.m_Calls.clear();
    manager.BeginPrecache();
    manager.PrecacheSample("SOUNDS/REEL.WAV", nullptr);
    manager.EndPrecache();
    manager.SetMemoryLimitBytes(4096);
    EXPECT_EQ(g_Drivers.m_Calls, (std::vector<std::string>{ "begin", "SOUNDS/REEL.WAV", "end", "limit 4096" }));
    // The manager keeps the limit itself, since the driver that was told may be replaced.
    EXPECT_EQ(manager.m_memoryLimit, 4096);
    manager.UseSound(1, 1);
    EXPECT_EQ(g_Drivers.m_Calls.back(), "limit 4096") << "a new driver gets the limit";
}

TEST_F(SndManager, DistancePoolsAndRandomDraws)
{
    cSndManager manager;
    EXPECT_EQ(manager.GetDistance(tVect3(3.0f, 4.0f, 0.0f)), 0.0f) << "no listener in the first slot";
    const int listener = manager.NewListener();
    ASSERT_GE(listener, 0);
    manager.Set_tVect3(listener, SNDPROP_POSITION, tVect3(1.0f, 2.0f, 3.0f));
    // The offset is (4 - 1, 6 - 2, 3 - 3) = (3, 4, 0), of length 5.
    EXPECT_FLOAT_EQ(manager.GetDistance(tVect3(4.0f, 6.0f, 3.0f)), 5.0f);
    EXPECT_TRUE(manager.m_listenerPos.x == 1.0f && manager.m_listenerPos.y == 2.0f && manager.m_listenerPos.z == 3.0f);
    manager.DeleteListener(listener);
    EXPECT_EQ(manager.GetDistance(tVect3(4.0f, 6.0f, 3.0f)), 0.0f);
    EXPECT_EQ(manager.m_nListeners, 0);

    // Finding a sample does not reserve it: the same one comes back until the caller sets its
    // in-use flag. It is handed out reset, with no driver handle (-1) and a full fade of 1.
    EXPECT_EQ(manager.GetUnusedSample(), &manager.m_sample[0]);
    EXPECT_EQ(manager.m_sample[0].m_nHandle, -1);
    EXPECT_EQ(manager.m_sample[0].m_fFade, 1.0f);
    manager.m_sample[0].m_dwFlags |= cSource::cSample::FLAG_IN_USE;
    // Other bits share the word with the flag, so the search has to test the flag alone.
    manager.m_sample[1].m_dwFlags |= cSource::cSample::FLAG_IN_USE | 120;
    EXPECT_EQ(manager.GetUnusedSample(), &manager.m_sample[2]);
    for (int i = 0; i < manager.m_sample.GetCount(); ++i)
        manager.m_sample[i].m_dwFlags |= cSource::cSample::FLAG_IN_USE;
    // A full pool gives null, and callers have to be ready for that.
    EXPECT_EQ(manager.GetUnusedSample(), nullptr);

    EXPECT_EQ(manager.GetUnusedSource(), &manager.m_sourcePool[0]);
    EXPECT_EQ(manager.m_sourcePool[0].GetType(), cSoundObject::KIND_SOURCE);
    EXPECT_EQ(manager.m_sourcePool[0].m_nUserId, -1);
    // Sources are reserved the same way, by a flag that the caller sets.
    manager.m_sourcePool[0].m_dwState |= cSource::STATE_IN_USE;
    EXPECT_EQ(manager.GetUnusedSource(), &manager.m_sourcePool[1]);
    EXPECT_EQ(manager.m_sourcePool.GetCount(), 512);

    // The generator of the runtime's rand(), seeded 1.
    manager.m_random = 1;
    // Elements of a braced list are evaluated from left to right, so the draws are in order.
    const int draws[] = { manager.Random(), manager.Random(), manager.Random() };
    // The state becomes 1 * 214013 + 2531011 = 2745024, and the draw is its bits from 16 up, 15 of
    // them: 2745024 / 65536 = 41.
    EXPECT_EQ(draws[0], 41);
    EXPECT_EQ(draws[1], 18467);
    EXPECT_EQ(draws[2], 6334);
    // Three steps in unsigned arithmetic, which wraps at 2^32 just as the state does.
    EXPECT_EQ(manager.m_random, ((1u * 214013u + 2531011u) * 214013u + 2531011u) * 214013u + 2531011u);
}

TEST_F(SndManager, ModuleStartAndStop)
{
    InitSound(kWindow);
    ASSERT_NE(g_pSndManager, nullptr);
    EXPECT_EQ(g_pSndManager, g_pSndManagerImpl);
    // Left unreleased on purpose, so that closing has something to report. The line on sources
    // counts this listener too.
    g_pSndManager->NewListener();
    DoneSound();
    EXPECT_EQ(g_pSndManager, nullptr);
    EXPECT_EQ(g_pSndManagerImpl, nullptr);
    EXPECT_TRUE(InOrder({ "[SOUND   ] Initializing sound...\n", "[SOUND   ] Closing sound...\n",
                          "[SOUND   ] ==============================================\n",
                          "[SOUND   ] Listener 0 has not been released\n",
                          "[SOUND   ] 1 source(s) have not been released\n",
                          "[SOUND   ] ==============================================\n",
                          "[SOUND   ] Sound closed successfully\n" })) << Log();
    // One variable, the command and the last of the class gains stand for all the slots; none may
    // outlive the manager.
    EXPECT_EQ(m_Console.FindSlot("snd_gain"), nullptr);
    EXPECT_EQ(m_Console.FindSlot("snd_apply"), nullptr);
    EXPECT_EQ(m_Console.FindSlot("snd_gainClass7"), nullptr);
    DoneSound();
    EXPECT_EQ(Count("Sound closed successfully"), 2) << "a second stop finds nothing to delete";
}

TEST_F(SndManager, ReportsThroughTheConsole)
{
    cSndManager manager;
    manager.Init(kWindow);
    m_Console.RealExec("snd_Report");
    // The manager's part comes first and then the driver's own report, which the logging driver
    // inherits from the device driver.
    EXPECT_TRUE(InOrder({ "/-- Begin Sound Engine Report --\\\n", "-- total:   0 prototypes --\n",
                          "-- total:   0 sources --\n", "Used memory: 0.000000 M\n", "\\-- End Sound Engine Report --/\n",
                          "Begin DS Report" })) << Log();
}

namespace {

// What the font hooks were asked to draw. The size begins at 3 so that a test can see it being
// given back.
struct tDrawn
{
    std::vector<std::string> m_Lines;
    std::vector<float> m_Sizes;
    float m_fSize = 3.0f;
};
// Global because the hooks are plain function pointers and their lambdas can capture nothing.
tDrawn g_Drawn;

const tSndFontHooks kFontHooks = {
    [](cFont*) { return g_Drawn.m_fSize; },
    [](cFont*, float size) {
        // Kept as well as recorded, so that the hook above reports the size last set, as a real
        // font would.
        g_Drawn.m_fSize = size;
        g_Drawn.m_Sizes.push_back(size);
    },
    [](cFont*, float x, float y, const char* text) {
        g_Drawn.m_Lines.push_back(std::to_string(int(x)) + "," + std::to_string(int(y)) + " " + text);
    },
    nullptr,
    nullptr,
};

} // namespace

TEST_F(SndManager, DebugDrawsMemoryAndChannels)
{
    cSndManager manager;
    manager.Init(kWindow);
    g_Drawn = tDrawn{};
    SetSndFontHooks(&kFontHooks);
    manager.DebugDraw(nullptr, tVect3(10.0f, 20.7f, 0.0f));
    EXPECT_TRUE(g_Drawn.m_Lines.empty()) << "nothing without a font";

    // Only a non-null value: the hooks ignore the font they are given.
    cFont* const font = reinterpret_cast<cFont*>(uintptr_t(0x2000));
    // snd_memory shows the driver's count of wave bytes: lent for one drawing.
    const int32_t held = cSndDrvDS::s_nWaveMemory;
    cSndDrvDS::s_nWaveMemory = 2048;
    manager.DebugDraw(font, tVect3(10.0f, 20.7f, 0.0f));
    cSndDrvDS::s_nWaveMemory = held;
    // 2048 / 1024 = 2.000 kilobytes. The lines stand 12 apart below the given y, and the hook cuts
    // the fraction of 20.7 off when it writes the position.
    EXPECT_EQ(g_Drawn.m_Lines, (std::vector<std::string>{ "10,32 Used memory (kbytes): 2.000", "10,44 Used channels: 0" }));
    EXPECT_EQ(g_Drawn.m_Sizes, (std::vector<float>{ 1.0f, 10.0f, 3.0f })) << "the font's size is given back";

    // Taken away while the font is still given, so the missing hooks alone must stop the drawing.
    SetSndFontHooks(nullptr);
    g_Drawn.m_Lines.clear();
    manager.DebugDraw(font, tVect3(10.0f, 20.0f, 0.0f));
    EXPECT_TRUE(g_Drawn.m_Lines.empty()) << "nothing without the application's text output";
}
