// The device driver on OpenAL Soft's null output: opening, the reverb probe,
// the channel count, the console slots, the report and the result names.

#include "engine/sound/SndDrvDS.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/console/Console.h"
#include "platform/audio/AudioResult.h"
#include "support/SoundLog.h"

namespace {

// Any non-null handle stands for the game's window: the driver only needs one to exist.
void* const kWindow = reinterpret_cast<void*>(uintptr_t(0x1000));

class SndDrvDS : public test::cSoundTest
{
protected:
    void SetUp() override
    {
        cSoundTest::SetUp();
        m_pPrevious = g_pConsole;
        g_pConsole = &m_Console;
        m_Console.PreallocView();
    }
    void TearDown() override
    {
        g_pConsole = m_pPrevious;
        cSoundTest::TearDown();
    }

    cConsole m_Console;
    cConsole* m_pPrevious = nullptr;
};

const char* const kSlots[] = {
    "snd_memory", "snd_playingchannels", "snd_apiReport", "snd_debug_playing", "snd_debug_playing_refresh",
};

} // namespace

TEST_F(SndDrvDS, OpensTheNullOutputOfferingEAX)
{
    cSndDrvDS driver;
    ASSERT_EQ(driver.Init(kWindow), 1);
    EXPECT_TRUE(InOrder({ "[DS      ] Successfully initialized Direct Sound with EAX support\n",
                          "[DS      ] OpenAL device '", "[DS      ] Num of hardware channels (reported): 0 used:\n" }))
        << Log();
    // OpenAL Soft's EFX reverb passes the probe.
    EXPECT_EQ(driver.AreExtensionsAvailable(), 1);
    EXPECT_EQ(driver.GetChannelTableSize(), 16) << "no hardware 3D buffers: 16 software channels";
    EXPECT_EQ(Count("Cannot set a EAX property"), 0) << Log();
    EXPECT_EQ(Count("Could not"), 0) << Log();

    driver.UseExtensions(0, 1);
    EXPECT_EQ(Count("[DS      ] Using EAX\n"), 1);
}

TEST_F(SndDrvDS, OpensTheLoopbackDeviceWhenAsked)
{
    setenv("TOLVAR_AUDIO", "loopback", 1);
    cSndDrvDS driver;
    EXPECT_EQ(driver.Init(kWindow), 1);
    EXPECT_EQ(Count("(loopback)\n"), 1) << Log();
    EXPECT_EQ(driver.AreExtensionsAvailable(), 1);
}

TEST_F(SndDrvDS, NoOutputFailsInitAndReleasesEverything)
{
    setenv("TOLVAR_AUDIO", "none", 1);
    auto* driver = new cSndDrvDS;
    EXPECT_NE(m_Console.FindSlot("snd_apiReport"), nullptr);
    EXPECT_EQ(driver->Init(kWindow), 0);
    EXPECT_TRUE(InOrder({ "[DS      ] Could not initialize DS primary device\n" })) << Log();
    EXPECT_EQ(Count("Successfully initialized"), 0);
    EXPECT_EQ(Count("Num of hardware channels"), 0);
    EXPECT_EQ(driver->AreExtensionsAvailable(), 0);
    delete driver;
    for (const char* slot : kSlots)
        EXPECT_EQ(m_Console.FindSlot(slot), nullptr) << slot << " outlives its driver";
}

TEST_F(SndDrvDS, NoWindowFailsAfterTheDeviceAndReleasesIt)
{
    // A dedicated server has no window: the device opens and is given back.
    cSndDrvDS driver;
    EXPECT_EQ(driver.Init(nullptr), 0);
    EXPECT_TRUE(InOrder({ "[DS      ] OpenAL device '", "[DS      ] Could not set the cooperative level\n" }))
        << Log();
    EXPECT_EQ(Count("Num of hardware channels"), 0);
    // Nothing of the first device is left to refuse a second one.
    EXPECT_EQ(driver.Init(kWindow), 1) << Log();
}

TEST_F(SndDrvDS, ConsoleSlotsLiveWithTheDriver)
{
    auto* driver = new cSndDrvDS;
    for (const char* slot : kSlots)
        EXPECT_NE(m_Console.FindSlot(slot), nullptr) << slot;
    EXPECT_EQ(m_Console.RealExec("%snd_memory 5"), 0);
    EXPECT_EQ(Count("[CONSOLE ] variable snd_memory is readonly\n"), 1) << Log();
    EXPECT_EQ(m_Console.FindSlot("snd_memory")->GetNumber(), 0.0f);
    EXPECT_EQ(m_Console.RealExec("%snd_playingchannels 3"), 0);

    // Code may write the linked counter; the console shows it.
    cSndDrvDS::s_nWaveMemory = 4096;
    EXPECT_EQ(m_Console.FindSlot("snd_memory")->GetNumber(), 4096.0f);
    cSndDrvDS::s_nWaveMemory = 0;

    // With no sound on a channel the playing list keeps its last value.
    m_Console.FindSlot("snd_debug_playing")->SetString("before");
    EXPECT_EQ(m_Console.RealExec("snd_debug_playing_refresh"), 1);
    EXPECT_STREQ(m_Console.FindSlot("snd_debug_playing")->GetString(), "before");
    delete driver;
    for (const char* slot : kSlots)
        EXPECT_EQ(m_Console.FindSlot(slot), nullptr) << slot;
}

TEST_F(SndDrvDS, ReportOfAFreshDriver)
{
    cSndDrvDS driver;
    EXPECT_EQ(m_Console.RealExec("snd_apiReport"), 1);
    EXPECT_TRUE(InOrder({
        "[SYSTEM  ] " + std::string(39, ' ') + "|\n",
        "[SYSTEM  ] /------------------------------ Begin DS Report ------------------------------\\\n",
        "[SYSTEM  ] nSounds: 0; nWaves: 0; used mem: 0.00/8.00; channels: 0\n",
        "[SYSTEM  ] \\------------------------------- End DS Report -------------------------------/\n",
    })) << Log();
}

TEST_F(SndDrvDS, CreateSoundDeviceMakesTheCurrentDriver)
{
    cSndDrv* driver = CreateSoundDevice();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(g_pCurrentSndDrv, driver);
    delete driver;
    EXPECT_EQ(g_pCurrentSndDrv, nullptr);
}

// The driver's answers name the result the device gave: success, the common refusals,
// the "not implemented" code that the reverb's refusal shares, and codes it never gives.
TEST_F(SndDrvDS, ErrorNames)
{
    using namespace platform::audio;
    const struct { int32_t code; const char* name; } cases[] = {
        { DS_OK, "DS_OK" },
        { DSERR_INVALIDPARAM, "DSERR_INVALIDPARAM" },
        { DSERR_BUFFERLOST, "DSERR_BUFFERLOST" },
        { int32_t(0x80004001u), "DSERR_UNSUPPORTED" },
        { CO_E_NOTINITIALIZED, "CO_E_NOTINITIALIZED" },
        { 0x12345678, "Unknown DS Error" },
        { -1, "Unknown DS Error" },
    };
    cSndDrvDS driver;
    for (const auto& c : cases)
        EXPECT_STREQ(driver.GetErrorName(c.code), c.name) << std::hex << c.code;
}

TEST(SndDrvDSChannels, CountFollowsTheHardware3DBuffers)
{
    const struct { int reported, eax, channels, hardware3D; } cases[] = {
        { 40, 1, 24, 1 },
        { 40, 0, 16, 1 },
        { 8, 1, 8, 1 },
        { 8, 0, 8, 1 },
        { 0, 1, 16, 0 },
        { 0, 0, 16, 0 },
    };
    for (const auto& c : cases) {
        int hardware3D = -1;
        EXPECT_EQ(cSndDrvDS::ChannelCount(c.reported, c.eax, &hardware3D), c.channels) << c.reported << " " << c.eax;
        EXPECT_EQ(hardware3D, c.hardware3D) << c.reported;
    }
}

// A device whose sources have no auxiliary send opens as any other: the reverb
// probe fails and EAX is not offered. OpenAL Soft reads its configuration once per process, so the case
// runs in a process of its own.
TEST_F(SndDrvDS, ADeviceWithoutSendsOpensWithoutReverb)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string conf = m_dir / "nosends.conf";
    test::WriteFile(conf, "[general]\nsends = 0\n");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_CONF", conf.c_str(), 1);
            cSndDrvDS driver;
            const int opened = driver.Init(kWindow);
            fputs(Log().c_str(), stderr);
            const bool refused = Log().find("Cannot set a EAX property. Ignoring EAX properties") != std::string::npos;
            exit(opened == 1 && refused && driver.AreExtensionsAvailable() == 0 && driver.GetChannelTableSize() == 16
                     ? 0
                     : 1);
        },
        ::testing::ExitedWithCode(0), "OpenAL device '.*Num of hardware channels \\(reported\\): 0 used:");
}
