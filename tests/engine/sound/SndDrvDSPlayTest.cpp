// The device driver's channels, playback and properties, heard: the driver runs
// on OpenAL Soft's loopback device and the tests measure what reached its output.

#include "engine/sound/SndDrvDS.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/console/Console.h"
#include "engine/core/io/FileManager.h"
#include "engine/sound/SndProperty.h"
#include "platform/audio/Device.h"
#include "support/Files.h"
#include "support/LoopbackAudio.h"
#include "support/SoundLog.h"
#include "tools/writers/AdpcmWriter.h"
#include "tools/writers/Bytes.h"
#include "tools/writers/WavWriter.h"

namespace {

void* const kWindow = reinterpret_cast<void*>(uintptr_t(0x1000));
constexpr uint32_t kRate = 44100;
constexpr int kLeft = 0;
constexpr int kRight = 1;
// The output is dithered: silence is within a bit of zero, -80 dB.
constexpr double kSilence = 0.0001;

tools::tWav Mono(std::vector<int16_t> samples)
{
    tools::tWav wav;
    wav.rate = kRate;
    wav.samples = std::move(samples);
    return wav;
}

class SndDrvDSPlay : public test::cSoundTest
{
protected:
    void SetUp() override
    {
        cSoundTest::SetUp();
        setenv("TOLVAR_AUDIO", "loopback", 1);
        m_pRoot = new test::cTempDir(true);
        test::WriteFile("game/sound/tone.wav", tools::Wav(Mono(test::Tone(440.0, kRate, int(kRate)))));
        test::WriteFile("game/sound/short.wav", tools::Wav(Mono(test::Tone(440.0, kRate, 441))));
        tools::tWav stereo = Mono(test::Tone(440.0, kRate, 2 * 4410));
        stereo.channels = 2;
        test::WriteFile("game/sound/stereo.wav", tools::Wav(stereo));
        // An ADPCM format of 4 bits: the readers take it, the device only PCM.
        std::string format = tools::PcmFormat(1, kRate);
        format[0] = 2;
        format[14] = 4;
        test::WriteFile("game/sound/adpcm.wav", tools::Riff(tools::RiffChunk("fmt ", format)
                                                            + tools::RiffChunk("data", tools::NoiseBytes(2048, 3))));
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory("game", 0);
        m_pPreviousConsole = g_pConsole;
        g_pConsole = &m_Console;
        m_Console.PreallocView();
        m_pDriver = new cSndDrvDS;
        ASSERT_EQ(m_pDriver->Init(kWindow), 1) << Log();
        ASSERT_TRUE(m_pDriver->GetDevice()->IsLoopback());
        // The listener at the origin, facing +z with y up: +x is on the right.
        const tVect3 front(0.0f, 0.0f, 1.0f), top(0.0f, 1.0f, 0.0f);
        m_pDriver->SetDV3(SNDPROP_FRONT, &front);
        m_pDriver->SetDV3(SNDPROP_TOP, &top);
        m_pDriver->SetDV3(SNDPROP_POSITION, &g_vZero);
        m_pDriver->RefreshSound(0.0f);
    }
    void TearDown() override
    {
        delete m_pDriver;
        g_pConsole = m_pPreviousConsole;
        delete g_pFileManager;
        g_pFileManager = nullptr;
        delete m_pRoot;
        cSoundTest::TearDown();
    }

    test::tMix Render(int frames = 4410) { return test::Render(*m_pDriver->GetDevice(), frames); }
    // A looping tone, started.
    int Playing(int priority = 120, int use3D = 0)
    {
        const int sound = m_pDriver->NewSound("sound\\tone.wav", priority, use3D, 0);
        m_pDriver->Set(sound, SNDPROP_LOOP, -1.0f);
        EXPECT_EQ(m_pDriver->Play(sound, 0), 1);
        return sound;
    }
    // Where the tone's energy lies: 440 Hz or 880 Hz.
    int Peak()
    {
        const test::tMix mix = Render(8820);
        return mix.Power(kLeft, 880.0) > mix.Power(kLeft, 440.0) ? 880 : 440;
    }

    test::cTempDir* m_pRoot = nullptr;
    cConsole m_Console;
    cConsole* m_pPreviousConsole = nullptr;
    cSndDrvDS* m_pDriver = nullptr;
};

} // namespace

TEST_F(SndDrvDSPlay, PositionPansBetweenTheEars)
{
    const struct { float x; int loud; int quiet; } cases[] = {
        { 2.0f, kRight, kLeft },
        { -2.0f, kLeft, kRight },
    };
    for (const auto& c : cases) {
        const int sound = Playing(120, 1);
        const tVect3 position(c.x, 0.0f, 0.0f);
        EXPECT_EQ(m_pDriver->SetIDV3(sound, SNDPROP_POSITION, &position), 1);
        m_pDriver->RefreshSound(0.0f);
        Render(441);
        const test::tMix mix = Render();
        EXPECT_GT(mix.Rms(c.loud), 0.01) << c.x;
        EXPECT_GE(mix.Rms(c.loud), 10.0 * mix.Rms(c.quiet)) << "at x " << c.x << ": " << mix.Rms(c.loud) << " against "
                                                             << mix.Rms(c.quiet);
        m_pDriver->ReleaseSound(sound);
    }
}

TEST_F(SndDrvDSPlay, VolumeInDecibels)
{
    const int sound = Playing();
    const double full = Render().Rms(kLeft);
    ASSERT_GT(full, 0.05);
    EXPECT_EQ(m_pDriver->Set(sound, SNDPROP_VOLUME, -6.0f), 1);
    Render(441);
    EXPECT_NEAR(Render().Rms(kLeft), full, full * 0.02) << "a volume waits for the refresh";
    m_pDriver->RefreshSound(0.01f);
    Render(441);
    EXPECT_NEAR(Render().Rms(kLeft) / full, 0.5, 0.05);
    float volume = 0.0f;
    EXPECT_EQ(m_pDriver->Get(sound, SNDPROP_VOLUME, &volume), 1);
    EXPECT_EQ(volume, -600.0f);
}

TEST_F(SndDrvDSPlay, VolumeAndOcclusionDownToSilence)
{
    // At the start: -9000 and the occlusion's -2700 make -11700, set as silence.
    const int quiet = m_pDriver->NewSound("sound/tone.wav", 120, 0, 0);
    m_pDriver->Set(quiet, SNDPROP_LOOP, 1.0f);
    m_pDriver->Set(quiet, SNDPROP_VOLUME, -90.0f);
    m_pDriver->Set(quiet, SNDPROP_OCCLUSION, -3000.0f);
    ASSERT_EQ(m_pDriver->Play(quiet, 0), 1);
    EXPECT_LT(Render().Rms(kLeft), kSilence);
    m_pDriver->ReleaseSound(quiet);

    // After a refresh: the occluded sound plays, then its volume drops.
    const int sound = Playing();
    m_pDriver->Set(sound, SNDPROP_OCCLUSION, -3000.0f);
    Render(441);
    EXPECT_GT(Render().Rms(kLeft), 0.001);
    m_pDriver->Set(sound, SNDPROP_VOLUME, -90.0f);
    m_pDriver->RefreshSound(0.01f);
    Render(441);
    EXPECT_LT(Render().Rms(kLeft), kSilence);
}

TEST_F(SndDrvDSPlay, PitchMovesTheTone)
{
    const int sound = Playing();
    EXPECT_EQ(Peak(), 440);
    m_pDriver->Set(sound, SNDPROP_PITCH, 0.9995f);
    EXPECT_EQ(Peak(), 440);
    m_pDriver->Set(sound, SNDPROP_PITCH, 2.0f);
    Render(441);
    EXPECT_EQ(Peak(), 880);

    // Back to 1.0 while stopped: the replay plays at the wave's own rate.
    m_pDriver->Stop(sound);
    m_pDriver->Set(sound, SNDPROP_PITCH, 1.0f);
    ASSERT_EQ(m_pDriver->Play(sound, 1), 1);
    EXPECT_EQ(Peak(), 440);
}

TEST_F(SndDrvDSPlay, SixteenChannelsByPriority)
{
    // Every channel taken; the one on channel 6 is short and the most important.
    int sounds[16];
    for (int i = 0; i < 16; ++i) {
        if (i == 6) {
            sounds[i] = m_pDriver->NewSound("sound\\short.wav", 255, 0, 0);
            ASSERT_EQ(m_pDriver->Play(sounds[i], 0), 1);
        } else {
            sounds[i] = Playing();
        }
        ASSERT_EQ(m_pDriver->GetSound(sounds[i])->m_nChannel, i);
    }
    Render(4410);
    EXPECT_EQ(m_pDriver->SoundState(sounds[6]), 0) << "it ran to its end";

    // A finished channel goes before any playing one, whatever the priorities.
    const int first = Playing();
    EXPECT_EQ(m_pDriver->GetSound(first)->m_nChannel, 6);
    EXPECT_EQ(m_pDriver->SoundState(sounds[6]), 0) << "a channel taken while silent cuts nothing";
    EXPECT_EQ(m_pDriver->GetSound(sounds[6])->m_nChannel, -1);

    // With all playing, equal priority takes the last channel and its sound was cut.
    const int second = Playing();
    EXPECT_EQ(m_pDriver->GetSound(second)->m_nChannel, 15);
    EXPECT_EQ(m_pDriver->SoundState(sounds[15]), SNDSTATE_TERMINATED);
    EXPECT_EQ(m_pDriver->GetSound(sounds[15])->m_nChannel, -1);
    EXPECT_EQ(m_pDriver->SoundState(second), SNDSTATE_PLAYING | SNDSTATE_LOOPING);

    // A lower priority takes nothing.
    const int minor = m_pDriver->NewSound("sound\\tone.wav", 100, 0, 0);
    EXPECT_EQ(m_pDriver->Play(minor, 0), 0);
    EXPECT_EQ(m_pDriver->GetSound(minor)->m_nChannel, -1);
    EXPECT_EQ(m_pDriver->SoundState(minor), 0);
    EXPECT_EQ(m_pDriver->SoundState(second), SNDSTATE_PLAYING | SNDSTATE_LOOPING);

    // Played again, the cut sound plays and reads as playing.
    EXPECT_EQ(m_pDriver->Play(sounds[15], 0), 1);
    EXPECT_EQ(m_pDriver->SoundState(sounds[15]), SNDSTATE_PLAYING | SNDSTATE_LOOPING);
}

TEST_F(SndDrvDSPlay, StoppedSoundKeepsItsChannel)
{
    const int sound = Playing();
    const int made = m_pDriver->GetPlayBuffersMade();
    EXPECT_EQ(m_pDriver->Stop(sound), 1);
    EXPECT_EQ(m_pDriver->SoundState(sound), 0);
    EXPECT_EQ(m_pDriver->GetSound(sound)->m_nChannel, 0);
    EXPECT_LT(Render().Rms(kLeft), kSilence);
    ASSERT_EQ(m_pDriver->Play(sound, 0), 1);
    EXPECT_EQ(m_pDriver->GetPlayBuffersMade(), made);
    EXPECT_GT(Render().Rms(kLeft), 0.05);

    // Waves are shared by the voices: a second sound of the same file plays beside it.
    const int second = Playing();
    EXPECT_EQ(m_pDriver->GetSound(second)->m_nChannel, 1);
    EXPECT_EQ(m_pDriver->GetPlayBuffersMade(), made + 1);
    EXPECT_EQ(m_pDriver->GetSound(second)->m_nWave, m_pDriver->GetSound(sound)->m_nWave);
}

TEST_F(SndDrvDSPlay, PlayStartsAtThePositionField)
{
    const int sound = Playing();
    Render(22050);
    float at = 0.0f;
    EXPECT_EQ(m_pDriver->Get(sound, SNDPROP_PLAYPOSITION, &at), 1);
    EXPECT_NEAR(at, 0.5f, 0.02f);
    m_pDriver->Stop(sound);
    m_pDriver->Play(sound, 0);
    m_pDriver->Get(sound, SNDPROP_PLAYPOSITION, &at);
    EXPECT_EQ(at, 0.0f) << "not where it stopped";

    m_pDriver->Stop(sound);
    m_pDriver->Set(sound, SNDPROP_PLAYPOSITION, 0.25f);
    m_pDriver->Play(sound, 0);
    m_pDriver->Get(sound, SNDPROP_PLAYPOSITION, &at);
    EXPECT_NEAR(at, 0.25f, 0.001f);
    m_pDriver->Play(sound, 1);
    m_pDriver->Get(sound, SNDPROP_PLAYPOSITION, &at);
    EXPECT_EQ(at, 0.0f);
    EXPECT_EQ(m_pDriver->GetSound(sound)->m_fPosition, 0.0f) << "rewind sets the field";

    const int idle = m_pDriver->NewSound("sound\\tone.wav", 120, 0, 0);
    at = 1.0f;
    EXPECT_EQ(m_pDriver->Get(idle, SNDPROP_PLAYPOSITION, &at), 1);
    EXPECT_EQ(at, 0.0f) << "no channel";
}

TEST_F(SndDrvDSPlay, BuffersRefusedByTheDevice)
{
    const int sound = m_pDriver->NewSound("sound/stereo.wav", 120, 1, 0);
    ASSERT_GE(sound, 0);
    EXPECT_EQ(m_pDriver->Play(sound, 0), 0);
    EXPECT_EQ(Count("[SYSTEM  ] DS: Could not create secondary buffer. Error: DSERR_INVALIDPARAM\n"), 1) << Log();
    EXPECT_EQ(m_pDriver->GetSound(sound)->m_nChannel, -1);
    EXPECT_EQ(m_pDriver->GetChannel(0), nullptr) << "the channel is left empty";
    // A stereo wave plays in 2D.
    const int flat = m_pDriver->NewSound("sound/stereo.wav", 120, 0, 0);
    EXPECT_EQ(m_pDriver->Play(flat, 0), 1);
    EXPECT_GT(Render(2205).Rms(kLeft), 0.05);
}

TEST_F(SndDrvDSPlay, ReportAndPlayingListShowTheChannels)
{
    Playing();
    const int stopped = Playing(90);
    m_pDriver->Stop(stopped);
    m_pDriver->NewSound("sound/short.wav", 120, 0, 0);
    EXPECT_EQ(m_Console.RealExec("snd_apiReport"), 1);
    EXPECT_TRUE(InOrder({ "[SYSTEM  ] 0: sound\\tone.wav\n", "[SYSTEM  ] 2: sound/short.wav\n",
                          "[SYSTEM  ] channel 0: 'sound\\tone.wav' prio 120\n",
                          "[SYSTEM  ] channel 1: 'sound\\tone.wav' prio 90\n",
                          "[SYSTEM  ] nSounds: 3; nWaves: 2; used mem: 0.08/8.00; channels: 2\n" }))
        << Log();
    // The list names the sounds on channels that play.
    EXPECT_EQ(m_Console.RealExec("snd_debug_playing_refresh"), 1);
    EXPECT_STREQ(m_Console.FindSlot("snd_debug_playing")->GetString(), "sound\\tone.wav\n");
}

namespace {

// A format record: tag, channels, rate, block alignment and bits as given.
std::string FormatBody(uint16_t tag, uint16_t channels, uint16_t align, uint16_t bits)
{
    std::string out;
    tools::PutLe16(out, tag);
    tools::PutLe16(out, channels);
    tools::PutLe32(out, kRate);
    tools::PutLe32(out, kRate * align);
    tools::PutLe16(out, align);
    tools::PutLe16(out, bits);
    return out;
}

} // namespace

// A format the sound cannot play is refused when it loads, naming the file, the
// tag and the bits; nothing reaches the device to fail there unnamed.
TEST_F(SndDrvDSPlay, FormatsTheSoundCannotPlayAreRefusedAtTheirLoad)
{
    const struct
    {
        const char* file;
        uint16_t tag, align, bits;
        bool plainPlays, streamPlays;
    } cases[] = {
        { "sound/ima.wav", 0x11, 256, 4, false, false },
        { "sound/pcm24.wav", 1, 3, 24, false, false },
        { "sound/pcm32.wav", 1, 4, 32, false, false },
        { "sound/float.wav", 3, 4, 32, false, false },
        { "sound/extensible.wav", 0xFFFE, 2, 16, false, false },
        { "sound/pcm8.wav", 1, 1, 8, true, true },
        { "sound/tag0.wav", 0, 2, 16, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::WriteFile(std::string("game/") + c.file,
                        tools::Riff(tools::RiffChunk("fmt ", FormatBody(c.tag, 1, c.align, c.bits))
                                    + tools::RiffChunk("data", tools::NoiseBytes(4u * c.align * 64, 5))));
        const std::string line = std::string("Wave ") + c.file + " refused: format tag " + std::to_string(c.tag)
                                 + " with " + std::to_string(c.bits) + " bits";
        const int plain = m_pDriver->NewSound(c.file, 120, 0, 0);
        EXPECT_EQ(plain >= 0, c.plainPlays);
        EXPECT_EQ(Count(line + " is not one the sound plays\n"), c.plainPlays ? 0 : 1) << Log();
        const int stream = m_pDriver->NewStreamingSound(c.file, 0, 0);
        EXPECT_EQ(stream >= 0, c.streamPlays);
        EXPECT_EQ(Count(line + " is not one the stream plays\n"), c.streamPlays ? 0 : 1) << Log();
        if (plain >= 0) {
            EXPECT_EQ(m_pDriver->Play(plain, 0), 1);
        }
        if (stream >= 0) {
            EXPECT_EQ(m_pDriver->Play(stream, 0), 1);
        }
    }
    // The content's streamed ambience is ADPCM the converter takes, though no plain sound plays it.
    EXPECT_LT(m_pDriver->NewSound("sound/adpcm.wav", 120, 0, 0), 0);
    EXPECT_EQ(Count("Wave sound/adpcm.wav refused: format tag 2 with 4 bits is not one the sound plays\n"), 1);
    EXPECT_EQ(Count("DSERR_BADFORMAT"), 0) << Log();
}

// A stream whose ADPCM fields are damaged, or that is cut before its samples, is
// refused by a line naming the field and its value, not as a tag it cannot play.
TEST_F(SndDrvDSPlay, DamagedAdpcmStreamsAreRefusedByTheirField)
{
    const std::string good = tools::AdpcmWav(Mono(test::Tone(440.0, kRate, 4000)), 256);
    // Offsets in the file: the format body starts at 20.
    auto damaged = [&](size_t at, const std::string& bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
    const struct
    {
        const char* file;
        std::string bytes;
        const char* line;
    } cases[] = {
        { "sound/rate.wav", damaged(24, std::string("\0\0\0\x80", 4)),
          "Wave sound/rate.wav refused: its rate of 2147483648 Hz is past what the stream plays\n" },
        { "sound/block.wav", damaged(32, std::string("\xe8\x03", 2)),
          "Wave sound/block.wav refused: its ADPCM block of 1000 bytes does not hold the 500 samples it names\n" },
        { "sound/count.wav", damaged(40, std::string("\x06\0", 2)),
          "Wave sound/count.wav refused: its ADPCM coefficient count 6 is not the standard 7\n" },
        { "sound/pair.wav", damaged(46, std::string("\0\x03", 2)),
          "Wave sound/pair.wav refused: its ADPCM coefficient pair 1 (768, -256) is not the standard one\n" },
        { "sound/cut.wav", good.substr(0, good.find("data") + 8),
          "Wave sound/cut.wav refused: the file ends before its first sample\n" },
    };
    test::WriteFile("game/sound/good.wav", good);
    EXPECT_GE(m_pDriver->NewStreamingSound("sound/good.wav", 0, 0), 0) << Log();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::WriteFile(std::string("game/") + c.file, c.bytes);
        EXPECT_LT(m_pDriver->NewStreamingSound(c.file, 0, 0), 0);
        EXPECT_EQ(Count(c.line), 1) << Log();
    }
    EXPECT_EQ(Count("is not one the stream plays"), 0) << Log();
}

// Files sox writes: its IMA ADPCM and 24-bit (extensible) files are refused by name,
// as sounds and as streams alike; its PCM16 file plays as either.
TEST_F(SndDrvDSPlay, SoxFilesTheSoundCannotPlayAreRefusedByName)
{
    if (std::system("sox --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox not installed";
    const struct { const char* file; const char* options; const char* line; } cases[] = {
        { "sound/sox-ima.wav", "-e ima-adpcm", "Wave sound/sox-ima.wav refused: format tag 17 with 4 bits" },
        { "sound/sox-24.wav", "-b 24", "Wave sound/sox-24.wav refused: format tag 65534 with 24 bits" },
        { "sound/sox-16.wav", "-b 16", nullptr },
    };
    for (const auto& c : cases) {
        const std::string command = std::string("sox -n -r 22050 -c 1 ") + c.options + " game/" + c.file
                                    + " synth 0.2 sine 440";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const int sound = m_pDriver->NewSound(c.file, 120, 0, 0);
        EXPECT_EQ(sound >= 0, c.line == nullptr) << c.file << ": " << Log();
        const int stream = m_pDriver->NewStreamingSound(c.file, 0, 0);
        EXPECT_EQ(stream >= 0, c.line == nullptr) << c.file << ": " << Log();
        if (c.line) {
            EXPECT_EQ(Count(c.line), 2) << Log();
        } else {
            EXPECT_EQ(m_pDriver->Play(sound, 0), 1);
            EXPECT_EQ(m_pDriver->Play(stream, 0), 1);
        }
    }
    EXPECT_EQ(Count("DSERR_BADFORMAT"), 0) << Log();
}
