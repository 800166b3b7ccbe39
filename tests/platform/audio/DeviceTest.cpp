// The OpenAL device on the null output and the loopback device: opening, the
// one context, master volume, deferred listener values in OpenAL's space, the
// reverb probe and what a failed or closed device leaves.

#include "platform/audio/Device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "support/HeadlessAudio.h"

using namespace platform::audio;

namespace {

// Stands for a window handle that is merely not null. No window lies at this address, so code
// given it must not look behind it.
void* const kWindow = reinterpret_cast<void*>(uintptr_t(0x1000));

// Each test starts with headless output and ends with the variable removed, so a kind of output
// chosen in one test cannot reach the next.
class AudioDevice : public ::testing::Test
{
protected:
    void SetUp() override { test::UseHeadlessAudio(); }
    void TearDown() override { unsetenv("TOLVAR_AUDIO"); }
};

} // namespace

// Millibels are hundredths of a decibel, so the gain is 10 to the power of millibels / 2000: -600
// gives 10^-0.3, about 0.501187. The level -10000 is the floor and stands for silence.
TEST(AudioResults, GainAndMillibels)
{
    const struct { int32_t millibels; float gain; } cases[] = {
        { 0, 1.0f }, { -2000, 0.1f }, { -4000, 0.01f }, { -600, 0.501187f }, { -10000, 0.0f },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(GainOfMillibels(c.millibels), c.gain, 1e-5f) << c.millibels;
        // The way back must be exact, so the conversion has to round: a logarithm landing at
        // -599.99 would be cut to -599.
        EXPECT_EQ(MillibelsOfGain(GainOfMillibels(c.millibels)), c.millibels) << c.millibels;
    }
    EXPECT_EQ(GainOfMillibels(-20000), 0.0f);
    EXPECT_EQ(GainOfMillibels(300), 1.0f) << "no gain above the full level";
    // A negative gain has no logarithm and gives the floor, as silence does.
    EXPECT_EQ(MillibelsOfGain(-1.0f), -10000);
    EXPECT_EQ(MillibelsOfGain(2.0f), 0);
}

TEST(AudioResults, ErrorsTakeTheNearestNames)
{
    // AL and ALC errors share their numbers: each has its own table.
    const struct { int error; int32_t result; } al[] = {
        { AL_NO_ERROR, DS_OK },
        { AL_INVALID_NAME, DSERR_INVALIDCALL },
        { AL_INVALID_ENUM, DSERR_INVALIDPARAM },
        { AL_INVALID_VALUE, DSERR_INVALIDPARAM },
        { AL_INVALID_OPERATION, DSERR_INVALIDCALL },
        { AL_OUT_OF_MEMORY, DSERR_OUTOFMEMORY },
        { 0x1234, DSERR_GENERIC },
    };
    for (const auto& c : al)
        EXPECT_EQ(ResultOfAlError(c.error), c.result) << std::hex << c.error;
    // For example, 0xA001 is an invalid name to AL but an invalid device to ALC, so the one number
    // must give DSERR_INVALIDCALL above and DSERR_NODRIVER here.
    const struct { int error; int32_t result; } alc[] = {
        { ALC_NO_ERROR, DS_OK },
        { ALC_INVALID_DEVICE, DSERR_NODRIVER },
        { ALC_INVALID_CONTEXT, DSERR_UNINITIALIZED },
        { ALC_INVALID_ENUM, DSERR_INVALIDPARAM },
        { ALC_INVALID_VALUE, DSERR_INVALIDPARAM },
        { ALC_OUT_OF_MEMORY, DSERR_OUTOFMEMORY },
        { 0x1234, DSERR_GENERIC },
    };
    for (const auto& c : alc)
        EXPECT_EQ(ResultOfAlcError(c.error), c.result) << std::hex << c.error;
}

// Walks the life of a device in the order it needs: open, set the window, create the context, then
// use the volume. Calls made too early or twice must fail with their own code and leave the device
// working for the steps that follow.
TEST_F(AudioDevice, DefaultOutputWithOneContext)
{
    Device device;
    ASSERT_EQ(device.Open(), DS_OK);
    EXPECT_FALSE(device.IsLoopback());
    EXPECT_STRNE(device.GetName(), "");
    EXPECT_TRUE(device.HasReverb());
    EXPECT_EQ(device.Open(), DSERR_ALREADYINITIALIZED);
    EXPECT_EQ(device.GetFreeHardware3DBuffers(), 0);
    EXPECT_EQ(device.SetCooperativeLevel(nullptr), DSERR_INVALIDPARAM) << "no window, no output";
    EXPECT_EQ(device.SetCooperativeLevel(kWindow), DS_OK);

    // Starts at 1, which is no valid level as 0 is the loudest, so the 0 expected later must have
    // been written by the call.
    int32_t volume = 1;
    EXPECT_EQ(device.GetMasterVolume(&volume), DSERR_UNINITIALIZED) << "no context yet";
    ASSERT_EQ(device.CreateContext(), DS_OK);
    EXPECT_EQ(device.CreateContext(), DSERR_ALREADYINITIALIZED) << "one context";
    EXPECT_NE(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(device.GetMasterVolume(&volume), DS_OK);
    EXPECT_EQ(volume, 0) << "a new context plays at full level";
    EXPECT_EQ(device.SetMasterVolume(-600), DS_OK);
    EXPECT_EQ(device.GetMasterVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -600);
    int16_t frames[4];
    EXPECT_EQ(device.RenderLoopback(frames, 2), DSERR_INVALIDCALL) << "the default output mixes by itself";

    // Closing also takes down the context and clears the name, so nothing stays current in OpenAL
    // for a later device.
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.HasContext());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_STREQ(device.GetName(), "");
}

TEST_F(AudioDevice, EnvironmentDecidesTheOutput)
{
    setenv("TOLVAR_AUDIO", "none", 1);
    Device none;
    EXPECT_EQ(none.Open(), DSERR_NODRIVER);
    // Asking for the loopback by name does not get round the setting.
    EXPECT_EQ(none.Open(Device::KIND_LOOPBACK), DSERR_NODRIVER);
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(none.CreateContext(), DSERR_UNINITIALIZED);

    setenv("TOLVAR_AUDIO", "loopback", 1);
    Device loopback;
    ASSERT_EQ(loopback.Open(), DS_OK);
    EXPECT_TRUE(loopback.IsLoopback());
    // An open device answers a second Open with DSERR_ALREADYINITIALIZED, so it is closed first to
    // let the refusal below show.
    loopback.Close();

    // A refusal wins over the environment until it is lifted.
    Device::RefuseOutput();
    EXPECT_EQ(loopback.Open(Device::KIND_LOOPBACK), DSERR_NODRIVER);
    // The refusal is held for the whole class, not for one device, so leaving it set would make
    // the later tests in this process fail to open.
    Device::RefuseOutput(false);
    EXPECT_EQ(loopback.Open(Device::KIND_LOOPBACK), DS_OK);
}

TEST_F(AudioDevice, LoopbackRendersWhenAsked)
{
    Device device;
    ASSERT_EQ(device.Open(Device::KIND_LOOPBACK), DS_OK);
    int16_t frames[2 * 441];
    EXPECT_EQ(device.RenderLoopback(frames, 441), DSERR_UNINITIALIZED) << "no context yet";
    ASSERT_EQ(device.CreateContext(), DS_OK);
    // Filled with 77 so that any sample the call leaves unwritten fails the check for silence.
    std::vector<int16_t> out(size_t(Device::kLoopbackChannels) * 441, 77);
    EXPECT_EQ(device.RenderLoopback(out.data(), 441), DS_OK);
    // Nothing plays: silence, give or take the dither of 16-bit output.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_LE(std::abs(int(out[i])), 1) << i;
    ALCint rate = 0;
    // The rate is read from OpenAL through the current context, which shows what the mixer really
    // runs at.
    alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_FREQUENCY, 1, &rate);
    EXPECT_EQ(rate, Device::kLoopbackRate);
}

// Setters only store their values; CommitDeferred hands them over together and negates z on the
// way, as DirectSound's axes are left-handed and OpenAL's right-handed.
TEST_F(AudioDevice, ListenerValuesWaitAndCrossIntoOpenAl)
{
    Device device;
    ASSERT_EQ(device.Open(Device::KIND_LOOPBACK), DS_OK);
    EXPECT_EQ(device.CommitDeferred(), DSERR_UNINITIALIZED);
    ASSERT_EQ(device.CreateContext(), DS_OK);

    device.SetListenerPosition(1.0f, 2.0f, 3.0f);
    device.SetListenerVelocity(-4.0f, 0.5f, -6.0f);
    // Both vectors have length 1 (0.36 + 0.64 = 1) and stand at right angles, a valid orientation
    // whose values can be compared directly.
    const float front[3] = { 1.0f, 0.0f, 0.0f }, top[3] = { 0.0f, 0.6f, 0.8f };
    device.SetListenerOrientation(front, top);
    // The nines differ from OpenAL's default of 0, so a read that failed would not pass for an
    // untouched listener.
    float position[3] = { 9, 9, 9 };
    alGetListenerfv(AL_POSITION, position);
    EXPECT_EQ(position[0], 0.0f) << "nothing reaches OpenAL before the commit";
    EXPECT_EQ(position[2], 0.0f);

    ASSERT_EQ(device.CommitDeferred(), DS_OK);
    float velocity[3], orientation[6];
    alGetListenerfv(AL_POSITION, position);
    alGetListenerfv(AL_VELOCITY, velocity);
    alGetListenerfv(AL_ORIENTATION, orientation);
    // Position, velocity, front and top in turn, every third value with its sign turned: 3 becomes
    // -3, -6 becomes 6, 0.8 becomes -0.8. The -0.0 compares equal to 0.
    const float expected[] = { 1.0f, 2.0f, -3.0f, -4.0f, 0.5f, 6.0f, 1.0f, 0.0f, -0.0f, 0.0f, 0.6f, -0.8f };
    const float got[] = { position[0], position[1], position[2], velocity[0], velocity[1], velocity[2],
                          orientation[0], orientation[1], orientation[2], orientation[3], orientation[4], orientation[5] };
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(got[i], expected[i]) << i;
}

// The probe needs a context, then its buffer, then ProbeReverb; support is reported only after
// that, and releasing the probe takes the answer back.
TEST_F(AudioDevice, ReverbProbeAndItsRelease)
{
    Device device;
    ASSERT_EQ(device.Open(), DS_OK);
    ASSERT_EQ(device.CreateContext(), DS_OK);
    EXPECT_EQ(device.ProbeReverb(), DSERR_UNINITIALIZED) << "the probe needs its buffer first";
    EXPECT_FALSE(device.QueryReverbSupport());
    ASSERT_EQ(device.CreateProbeBuffer(), DS_OK);
    EXPECT_EQ(device.CreateProbeBuffer(), DSERR_ALREADYINITIALIZED);
    ASSERT_EQ(device.ProbeReverb(), DS_OK);
    EXPECT_EQ(device.CommitDeferred(), DS_OK);
    EXPECT_TRUE(device.QueryReverbSupport());

    device.ReleaseProbe();
    EXPECT_FALSE(device.QueryReverbSupport());
    // Made again on the same context: nothing of the first probe was left behind.
    ASSERT_EQ(device.CreateProbeBuffer(), DS_OK);
    EXPECT_EQ(device.ProbeReverb(), DS_OK);
    EXPECT_TRUE(device.QueryReverbSupport());
    // OpenAL keeps an error until it is read, so one check at the end also catches an unread error
    // from earlier steps. It has to come while the context is still current.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}
