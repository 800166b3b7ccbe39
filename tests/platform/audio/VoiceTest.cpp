// The device's voices and wave buffers on the loopback device: the formats a
// buffer takes, one buffer played by two voices, cursors, status, rates and 3D
// values that wait for the commit.

#include "platform/audio/Voice.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "platform/audio/Device.h"
#include "support/HeadlessAudio.h"
#include "support/LoopbackAudio.h"

using namespace platform::audio;

namespace {

// Block size and byte rate follow from the other arguments: Pcm(2, 16) gives 2 * 16 / 8 = 4 bytes
// a frame and 44100 * 4 = 176400 bytes a second. The division is whole, so fewer than 8 bits a
// frame come out as 0.
tWaveFormat Pcm(uint16_t channels, uint16_t bits, uint32_t rate = 44100)
{
    tWaveFormat format = {};
    format.m_wFormatTag = WAVE_FORMAT_PCM;
    format.m_nChannels = channels;
    format.m_nSamplesPerSec = rate;
    format.m_nBlockAlign = uint16_t(channels * bits / 8);
    format.m_nAvgBytesPerSec = rate * format.m_nBlockAlign;
    format.m_wBitsPerSample = bits;
    return format;
}

class AudioVoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::UseHeadlessAudio();
        ASSERT_EQ(m_Device.Open(Device::KIND_LOOPBACK), DS_OK);
        ASSERT_EQ(m_Device.CreateContext(), DS_OK);
        ASSERT_EQ(m_Device.CreateVoices(2), DS_OK);
        // One second of mono samples. At two bytes each the buffer holds 88200 bytes, the size
        // that the cursor and end-of-data checks below count on.
        const std::vector<int16_t> tone = test::Tone(440.0, 44100, 44100);
        ASSERT_EQ(m_Tone.Create(tone.data(), uint32_t(tone.size() * 2), Pcm(1, 16)), DS_OK);
    }
    void TearDown() override
    {
        // A buffer goes only when no voice holds it.
        for (int i = 0; i < m_Device.GetVoiceCount(); ++i)
            m_Device.GetVoice(i)->Detach();
        m_Tone.Release();
        m_Device.Close();
    }

    Device m_Device;
    WaveBuffer m_Tone;
};

} // namespace

TEST_F(AudioVoice, BuffersTakePcmOnly)
{
    const uint8_t data[64] = {};
    // Pcm(1, 4) works out a block of 4 / 8 = 0, so the tag and the block size are both set by
    // hand.
    tWaveFormat adpcm = Pcm(1, 4);
    adpcm.m_wFormatTag = 2;
    adpcm.m_nBlockAlign = 36;
    // Two channels of 16 bits make a frame of 4 bytes, which a block of 3 contradicts; the other
    // fields stay valid, so the block alone is what gets refused.
    tWaveFormat misaligned = Pcm(2, 16);
    misaligned.m_nBlockAlign = 3;
    const struct { const char* what; tWaveFormat format; int32_t result; } cases[] = {
        { "8-bit mono", Pcm(1, 8), DS_OK },
        { "8-bit stereo", Pcm(2, 8), DS_OK },
        { "16-bit mono", Pcm(1, 16), DS_OK },
        { "16-bit stereo", Pcm(2, 16), DS_OK },
        { "24-bit", Pcm(1, 24), DSERR_BADFORMAT },
        { "six channels", Pcm(6, 16), DSERR_BADFORMAT },
        { "ADPCM", adpcm, DSERR_BADFORMAT },
        { "a block of another size than a frame", misaligned, DSERR_BADFORMAT },
    };
    for (const auto& c : cases) {
        // A new buffer for each row, so IsMade answers for this Create and not for an earlier one.
        WaveBuffer buffer;
        // 63 bytes: a tail shorter than a frame is left out.
        EXPECT_EQ(buffer.Create(data, 63, c.format), c.result) << c.what;
        EXPECT_EQ(buffer.IsMade(), c.result == DS_OK) << c.what;
    }

    WaveBuffer stereo;
    ASSERT_EQ(stereo.Create(data, 64, Pcm(2, 16)), DS_OK);
    Voice* voice = m_Device.GetVoice(0);
    // The second argument asks for a positional voice. The refusal leaves the voice without a
    // buffer, and the same buffer is then taken as a plain one.
    EXPECT_EQ(voice->SetBuffer(stereo, true), DSERR_INVALIDPARAM) << "a positional voice is mono";
    EXPECT_FALSE(voice->HasBuffer());
    EXPECT_EQ(voice->SetBuffer(stereo, false), DS_OK);
    // The buffer is local to this test and goes before TearDown runs, so the voice has to let go
    // of it here.
    voice->Detach();
}

TEST_F(AudioVoice, TwoVoicesPlayOneBuffer)
{
    Voice* first = m_Device.GetVoice(0);
    Voice* second = m_Device.GetVoice(1);
    EXPECT_EQ(m_Device.GetVoice(2), nullptr);
    ASSERT_EQ(first->SetBuffer(m_Tone, false), DS_OK);
    ASSERT_EQ(first->Play(false), DS_OK);
    // The level of one voice alone, the divisor for both ratios below. The check that it is above
    // 0.05 keeps silence from being compared with silence.
    const double one = test::Render(m_Device, 4410).Rms(0);
    ASSERT_GT(one, 0.05);
    ASSERT_EQ(second->SetBuffer(m_Tone, false), DS_OK);
    // Both from the same sample on: twice the amplitude.
    first->Stop();
    // Back to the start, where the second voice begins too. Two equal waves in step add sample by
    // sample, so the RMS doubles; half a cycle apart they would cancel.
    first->SetCurrentPosition(0);
    first->Play(false);
    second->Play(false);
    EXPECT_NEAR(test::Render(m_Device, 4410).Rms(0) / one, 2.0, 0.1);
    // A voice that lets the wave go leaves it to the other.
    first->Detach();
    EXPECT_NEAR(test::Render(m_Device, 4410).Rms(0) / one, 1.0, 0.05);
}

TEST_F(AudioVoice, StatusCursorAndRate)
{
    Voice* voice = m_Device.GetVoice(0);
    // 9 is not a value expected below, so an output left unwritten cannot pass for a real answer.
    uint32_t status = 9, cursor = 9;
    EXPECT_EQ(voice->GetStatus(&status), DSERR_INVALIDCALL) << "no wave yet";
    ASSERT_EQ(voice->SetBuffer(m_Tone, false), DS_OK);
    EXPECT_EQ(voice->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);

    // The cursor counts bytes, not frames: 20000 is frame 10000 of this 16-bit mono wave.
    EXPECT_EQ(voice->SetCurrentPosition(20000), DS_OK);
    EXPECT_EQ(voice->GetCurrentPosition(&cursor), DS_OK);
    EXPECT_EQ(cursor, 20000u) << "a voice that is not playing keeps its cursor";
    // The wave is 88200 bytes long, so its size is already the first offset refused.
    EXPECT_EQ(voice->SetCurrentPosition(88200), DSERR_INVALIDPARAM) << "past the data";
    ASSERT_EQ(voice->Play(true), DS_OK);
    voice->GetStatus(&status);
    EXPECT_EQ(status, kVoicePlaying | kVoiceLooping);
    // At the wave's own rate 441 frames move the cursor by 441 * 2 = 882 bytes.
    test::Render(m_Device, 441);
    voice->GetCurrentPosition(&cursor);
    EXPECT_EQ(cursor, 20000u + 882u) << "it started at the cursor";
    voice->Stop();
    voice->GetCurrentPosition(&cursor);
    EXPECT_EQ(cursor, 20882u) << "and stopped where it was";

    // Both ends of the range are taken, 100 and 200000, and the value just beyond each is refused.
    const struct { uint32_t hertz; int32_t result; } rates[] = {
        { 99, DSERR_INVALIDPARAM }, { 100, DS_OK }, { 88200, DS_OK }, { 200000, DS_OK }, { 200001, DSERR_INVALIDPARAM },
    };
    for (const auto& r : rates)
        EXPECT_EQ(voice->SetFrequency(r.hertz), r.result) << r.hertz;

    // Once through at twice the rate: the end comes after half the frames.
    voice->SetFrequency(88200);
    voice->SetCurrentPosition(0);
    voice->Play(false);
    // At 88200 Hz the voice uses two of its 44100 frames for each one rendered, so it ends after
    // 22050. 22000 stops 50 short of that, and the next 100 run past it.
    test::Render(m_Device, 22000);
    voice->GetStatus(&status);
    // An exact match: the looping flag of the earlier Play(true) must be gone as well.
    EXPECT_EQ(status, kVoicePlaying);
    test::Render(m_Device, 100);
    voice->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    voice->GetCurrentPosition(&cursor);
    EXPECT_EQ(cursor, 0u) << "a voice that ran to its end stands at 0";
}

TEST_F(AudioVoice, ThreeDValuesWaitForTheCommit)
{
    Voice* voice = m_Device.GetVoice(0);
    ASSERT_EQ(voice->SetBuffer(m_Tone, true), DS_OK);
    tBuffer3D p = {};
    p.m_dwSize = sizeof(p);
    // A cone of 360 degrees has no outside, so the way the source faces does not alter its level.
    p.m_dwInsideConeAngle = p.m_dwOutsideConeAngle = 360;
    p.m_flMinDistance = 1.0f;
    p.m_flMaxDistance = 100.0f;
    p.m_vPosition[0] = 2.0f;
    ASSERT_EQ(voice->SetAllParameters(p), DS_OK);
    voice->Play(true);
    // These 441 frames are thrown away, which keeps the first moments after a change out of the
    // measurement. The same step comes before each later one.
    test::Render(m_Device, 441);
    test::tMix right = test::Render(m_Device, 4410);
    EXPECT_GT(right.Rms(1), 10.0 * right.Rms(0));

    const float left[3] = { -2.0f, 0.0f, 0.0f };
    // The last argument defers the change until CommitDeferred; the calls further down that pass
    // false need no commit.
    voice->SetPosition(left, true);
    test::Render(m_Device, 441);
    right = test::Render(m_Device, 4410);
    EXPECT_GT(right.Rms(1), 10.0 * right.Rms(0)) << "not before the commit";
    ASSERT_EQ(m_Device.CommitDeferred(), DS_OK);
    test::Render(m_Device, 441);
    const test::tMix moved = test::Render(m_Device, 4410);
    EXPECT_GT(moved.Rms(0), 10.0 * moved.Rms(1));

    // Head-relative: the listener's turn does not move it.
    voice->SetMode(kBuffer3DModeHeadRelative, false);
    const float front[3] = { 0.0f, 0.0f, -1.0f }, top[3] = { 0.0f, 1.0f, 0.0f };
    // The listener now faces -z, which puts world -x on its right. A source fixed in the world
    // would change sides; a head-relative one stays in the left channel.
    m_Device.SetListenerOrientation(front, top);
    m_Device.CommitDeferred();
    test::Render(m_Device, 441);
    const test::tMix turned = test::Render(m_Device, 4410);
    EXPECT_GT(turned.Rms(0), 10.0 * turned.Rms(1));

    // Distance: twice the minimum is half the level; past the maximum no less than at it.
    const struct { float x; double level; } distances[] = { { 1.0f, 1.0 }, { 2.0f, 0.5 }, { 100.0f, 0.01 },
                                                           { 400.0f, 0.01 } };
    voice->SetMode(kBuffer3DModeNormal, false);
    // The first row sits at the minimum distance and becomes the divisor for all rows, so it has
    // to stay first. The level is minimum over distance: 1 / 2 = 0.5, 1 / 100 = 0.01, and 400
    // counts as 100.
    double nearest = 0.0;
    for (const auto& d : distances) {
        const float at[3] = { 0.0f, 0.0f, d.x };  // straight behind the turned listener
        voice->SetPosition(at, false);
        test::Render(m_Device, 441);
        const test::tMix mix = test::Render(m_Device, 4410);
        const double level = mix.Rms(0) + mix.Rms(1);
        if (nearest == 0.0)
            nearest = level;
        // The tolerance is a twentieth of the expected level, so the far rows must come within
        // 0.0005 and silence does not pass.
        EXPECT_NEAR(level / nearest, d.level, d.level * 0.05) << d.x;
    }
}
