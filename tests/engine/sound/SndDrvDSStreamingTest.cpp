// The device driver's streaming sounds on the OpenAL loopback device: where a
// start begins, what the ring holds, how a stream ends or loops, and starts and
// stops in quick succession.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndProperty.h"
#include "platform/audio/Device.h"
#include "support/Files.h"
#include "support/SoundLog.h"
#include "tools/writers/AdpcmWriter.h"
#include "tools/writers/ZipWriter.h"

namespace {

void* const kWindow = reinterpret_cast<void*>(uintptr_t(0x1000));
constexpr uint32_t kDataSize = 100000;
constexpr uint16_t kBlock = 1024;

void PutLe32At(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// A mono ADPCM file whose data chunk is exactly kDataSize bytes: 97 blocks and a cut one.
std::string Ambience()
{
    tools::tWav wav;
    wav.rate = 22050;
    const uint32_t frames = 98 * tools::AdpcmBlockSamples(kBlock, 1);
    for (uint32_t i = 0; i < frames; ++i)
        wav.samples.push_back(int16_t(9000.0 * std::sin(double(i) * 0.031) + 3000.0 * std::sin(double(i) * 0.7)));
    std::string file = tools::AdpcmWav(wav, kBlock);
    const size_t data = file.find("data");
    PutLe32At(file, data + 4, kDataSize);
    file.resize(data + 8 + kDataSize);
    PutLe32At(file, 4, uint32_t(file.size() - 8));
    return file;
}

class SndDrvDSStreaming : public test::cSoundTest
{
protected:
    void SetUp() override
    {
        cSoundTest::SetUp();
        setenv("TOLVAR_AUDIO", "loopback", 1);
        test::WriteFile(m_Root / "Sound/Ambience.wav", Ambience());
        test::WriteFile(m_Root / "Sound/Cut.wav", Ambience().substr(0, 40000));
        tools::cZipWriter zip;
        zip.m_bTestExtras = false;
        zip.Add("sound/packed.wav", Ambience(), false);
        test::WriteFile(m_Root / "sounds.zip", zip.Build());
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Root.Path().c_str(), 0);
        ASSERT_EQ(m_Driver.Init(kWindow), 1) << Log();
    }
    void TearDown() override
    {
        m_Driver.ReleaseAllSounds();
        delete g_pFileManager;
        g_pFileManager = nullptr;
        cSoundTest::TearDown();
    }

    const cSndDrvDS::cStreamingChannel* Stream(int sound) const
    {
        const cSndDrvDS::cSample* sample = m_Driver.GetSound(sound);
        const cSndDrvDS::cChannel* channel = sample ? m_Driver.GetChannel(sample->m_nChannel) : nullptr;
        return channel ? channel->m_pStream : nullptr;
    }
    // Mixes a little output and gives the worker a moment, until the condition holds.
    template <typename Condition> bool PumpUntil(Condition done, int seconds = 30)
    {
        std::vector<int16_t> frames(2 * 1024);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            m_Driver.GetDevice()->RenderLoopback(frames.data(), 1024);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    test::cTempDir m_Root;
    cSndDrvDS m_Driver;
};

TEST_F(SndDrvDSStreaming, AStartAtHalfBeginsOnAPieceAndDecodesAsLibsndfile)
{
    const int sound = m_Driver.NewStreamingSound("sound\\ambience.wav", 0, 0);
    ASSERT_GE(sound, 0) << Log();
    float length = 0.0f;
    m_Driver.Get(sound, SNDPROP_LENGTH, &length);
    EXPECT_NEAR(length, float(kDataSize) / float(22050 * kBlock / tools::AdpcmBlockSamples(kBlock, 1)), 1e-3f);
    m_Driver.Set(sound, SNDPROP_PLAYPOSITION, 0.5f);
    ASSERT_EQ(m_Driver.Play(sound, 0), 1) << Log();
    const cSndDrvDS::cStreamingChannel* stream = Stream(sound);
    ASSERT_NE(stream, nullptr);
    const uint32_t piece = stream->m_nConvertedPieceSize;
    EXPECT_EQ(piece, 4u * tools::AdpcmBlockSamples(kBlock, 1) * 2u);
    EXPECT_EQ(stream->m_nSegmentSize, 2 * piece);
    // The first refill wrote two segments, four pieces, from byte 49152 of the data.
    EXPECT_EQ(stream->m_nSourceBytesStreamed.load(), 49152 + 4 * 4096);
    EXPECT_EQ(stream->m_nWritePosition, 2 * stream->m_nSegmentSize);
    EXPECT_EQ(m_Driver.SoundState(sound) & SNDSTATE_PLAYING, SNDSTATE_PLAYING);

    SF_INFO info = {};
    const std::string path = m_Root / "Sound/Ambience.wav";
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const sf_count_t first = sf_count_t(49152 / kBlock) * tools::AdpcmBlockSamples(kBlock, 1);
    ASSERT_EQ(sf_seek(file, first, SEEK_SET), first);
    std::vector<int16_t> expected(2 * piece / 2);
    ASSERT_EQ(sf_readf_short(file, expected.data(), sf_count_t(expected.size())), sf_count_t(expected.size()));
    sf_close(file);

    const cSndDrvDS::cChannel* channel = m_Driver.GetChannel(m_Driver.GetSound(sound)->m_nChannel);
    const uint8_t* ring = channel->m_pBuffer->GetStreamData();
    ASSERT_NE(ring, nullptr);
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        int16_t sample;
        memcpy(&sample, ring + 2 * i, 2);
        worst = std::max(worst, std::abs(int(sample) - int(expected[i])));
    }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(m_Driver.Stop(sound), 1);
    EXPECT_EQ(m_Driver.GetSound(sound)->m_nChannel, -1);
    EXPECT_EQ(m_Driver.SoundState(sound), 0);
}

// The play position of a stream counts the file's bytes heard, not the ring's PCM:
// at the start it is the start, and a tenth of a second of mix later a tenth of a
// second of the file further on. Within the first segment no refill comes between.
TEST_F(SndDrvDSStreaming, ThePlayPositionIsTheFilesBytesHeard)
{
    const int sound = m_Driver.NewStreamingSound("sound/ambience.wav", 0, 0);
    ASSERT_GE(sound, 0) << Log();
    m_Driver.Set(sound, SNDPROP_PLAYPOSITION, 0.5f);
    testing::internal::CaptureStdout();
    ASSERT_EQ(m_Driver.Play(sound, 0), 1) << Log();
    float at = 0.0f;
    m_Driver.Get(sound, SNDPROP_PLAYPOSITION, &at);
    EXPECT_NEAR(at, 49152.0f / kDataSize, 1e-4f);
    // 4410 frames of the mix are 2205 of the file's 22050 a second.
    std::vector<int16_t> frames(2 * 4410);
    m_Driver.GetDevice()->RenderLoopback(frames.data(), 4410);
    float bytesPerSecond = 0.0f, length = 0.0f;
    m_Driver.Get(sound, SNDPROP_LENGTH, &length);
    bytesPerSecond = float(kDataSize) / length;
    m_Driver.Get(sound, SNDPROP_PLAYPOSITION, &at);
    EXPECT_NEAR(at, (49152.0f + 0.1f * bytesPerSecond) / kDataSize, 0.002f);
    m_Driver.Stop(sound);
    testing::internal::GetCapturedStdout();
}

TEST_F(SndDrvDSStreaming, ANonLoopingStreamEndsAfterSixSilentRefills)
{
    const int sound = m_Driver.NewStreamingSound("sound/ambience.wav", 0, 0);
    ASSERT_GE(sound, 0);
    m_Driver.Set(sound, SNDPROP_PLAYPOSITION, 0.9f);
    testing::internal::CaptureStdout();
    ASSERT_EQ(m_Driver.Play(sound, 0), 1);
    const cSndDrvDS::cStreamingChannel* stream = Stream(sound);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return !(stream->m_nFlags.load() & cSndDrvDS::cStreamingChannel::kActive); }));
    EXPECT_EQ(stream->m_nSilentRefills, 6);
    EXPECT_EQ(m_Driver.SoundState(sound), 0);
    m_Driver.RefreshSound(0.01f);
    EXPECT_EQ(m_Driver.GetSound(sound)->m_nChannel, -1) << "the refresh let the channel go";
    EXPECT_EQ(m_Driver.SoundState(sound), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Thread exit\n"), std::string::npos);
}

// A track of many pieces, mono and stereo, played from its start: what the ring gives
// out, from its first sound to its last, is the whole file, at its own pace.
TEST_F(SndDrvDSStreaming, AStreamPlaysItsWholeFile)
{
    for (const uint16_t channels : { uint16_t(1), uint16_t(2) }) {
        SCOPED_TRACE(channels);
        tools::tWav wav;
        wav.rate = 22050;
        wav.channels = channels;
        // Three seconds, never near silence: a tone over a floor.
        const uint32_t frames = 3 * wav.rate;
        for (uint32_t i = 0; i < frames; ++i)
            for (uint16_t c = 0; c < channels; ++c)
                wav.samples.push_back(int16_t(6000 + 3000.0 * std::sin(double(i) * 0.05)));
        test::WriteFile(m_Root / "Sound/Track.wav", tools::AdpcmWav(wav, kBlock));
        const int sound = m_Driver.NewStreamingSound("sound/track.wav", 0, 0);
        ASSERT_GE(sound, 0) << Log();
        float length = 0.0f;
        m_Driver.Get(sound, SNDPROP_LENGTH, &length);
        EXPECT_NEAR(length, 3.0f, 0.1f);
        testing::internal::CaptureStdout();
        ASSERT_EQ(m_Driver.Play(sound, 1), 1) << Log();
        const cSndDrvDS::cStreamingChannel* stream = Stream(sound);
        ASSERT_NE(stream, nullptr);
        // The mix, a block at a time. A ring the worker has not refilled yet plays nothing:
        // the frames that sound are counted, not the time it took; the mixer's dither is
        // no sound.
        std::vector<int16_t> block(2 * 512);
        int64_t sounded = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (stream->m_nFlags.load() & cSndDrvDS::cStreamingChannel::kActive) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the stream did not end";
            m_Driver.GetDevice()->RenderLoopback(block.data(), 512);
            for (int i = 0; i < 512; ++i)
                sounded += std::abs(block[size_t(2 * i)]) > 256;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        testing::internal::GetCapturedStdout();
        const double heard = double(sounded) / platform::audio::Device::kLoopbackRate;
        // The last block is filled up with the last frame: the file is a little longer.
        EXPECT_NEAR(heard, length, 0.02) << "played " << heard << " s of a " << length << " s file";
        m_Driver.RefreshSound(0.01f);
    }
}

TEST_F(SndDrvDSStreaming, ALoopingStreamWrapsToTheDataStart)
{
    const int sound = m_Driver.NewStreamingSound("sound/ambience.wav", 0, 0);
    ASSERT_GE(sound, 0);
    m_Driver.Set(sound, SNDPROP_LOOP, 1.0f);
    m_Driver.Set(sound, SNDPROP_PLAYPOSITION, 0.95f);
    ASSERT_EQ(m_Driver.Play(sound, 0), 1);
    const cSndDrvDS::cStreamingChannel* stream = Stream(sound);
    ASSERT_NE(stream, nullptr);
    // The first refill already passed the end and took the rest of its pieces from the start.
    EXPECT_LT(stream->m_nSourceBytesStreamed.load(), 95000);
    EXPECT_EQ(stream->m_nSilentRefills, 0);
    // Switched off while it plays, it ends after its data.
    m_Driver.Set(sound, SNDPROP_LOOP, 0.0f);
    EXPECT_TRUE(PumpUntil([&] { return m_Driver.SoundState(sound) == 0; }));
}

TEST_F(SndDrvDSStreaming, ReplayAfterItsOwnEndKeepsTheNewChannel)
{
    const int sound = m_Driver.NewStreamingSound("sound/ambience.wav", 0, 0);
    m_Driver.Set(sound, SNDPROP_PLAYPOSITION, 0.99f);
    testing::internal::CaptureStdout();
    ASSERT_EQ(m_Driver.Play(sound, 0), 1);
    const cSndDrvDS::cStreamingChannel* stream = Stream(sound);
    ASSERT_TRUE(PumpUntil([&] { return !(stream->m_nFlags.load() & cSndDrvDS::cStreamingChannel::kActive); }));
    // Played again before the refresh: the ended channel goes now, not the new one later.
    ASSERT_EQ(m_Driver.Play(sound, 1), 1);
    m_Driver.RefreshSound(0.01f);
    EXPECT_GE(m_Driver.GetSound(sound)->m_nChannel, 0);
    EXPECT_EQ(m_Driver.SoundState(sound) & SNDSTATE_PLAYING, SNDSTATE_PLAYING);
    m_Driver.Stop(sound);
    EXPECT_EQ(m_Driver.SoundState(sound), 0);
    testing::internal::GetCapturedStdout();
}

TEST_F(SndDrvDSStreaming, StartsAndStopsCleanly)
{
    const int sound = m_Driver.NewStreamingSound("sound/ambience.wav", 0, 0);
    ASSERT_GE(sound, 0);
    testing::internal::CaptureStdout();
    std::vector<int16_t> frames(2 * 256);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(m_Driver.Play(sound, i % 2), 1) << i;
        m_Driver.GetDevice()->RenderLoopback(frames.data(), 256);
        m_Driver.Stop(sound);
    }
    EXPECT_EQ(m_Driver.SoundState(sound), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Count("Cannot open acm stream"), 0);
    // Every worker ended: by the finish or by the cleared flag.
    size_t ended = 0;
    for (const char* line : { "Thread exit\n", "Thread: got the finish event" })
        for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            ++ended;
    EXPECT_EQ(ended, 200u);
}

TEST_F(SndDrvDSStreaming, NamesAreCheckedAndKeptWhole)
{
    EXPECT_EQ(m_Driver.NewStreamingSound("sound/none.wav", 0, 0), -1);
    EXPECT_EQ(Count("[DS      ] **** file not found: 'sound/none.wav'\n"), 1) << Log();
    // A name longer than 255 characters, as a script may give one, is kept whole: the
    // file manager does not find it, and the log names all of it.
    std::string longName;
    while (longName.size() < 300)
        longName += "deeper_folder_name/";
    longName += "a.wav";
    EXPECT_EQ(m_Driver.NewStreamingSound(longName.c_str(), 0, 0), -1);
    EXPECT_EQ(Count("**** file not found: '" + longName + "'\n"), 1);

    const int sound = m_Driver.NewStreamingSound("sound/ambience.wav", 1, 0);
    ASSERT_GE(sound, 0) << Log();
    EXPECT_EQ(std::string(m_Driver.GetSound(sound)->m_pszName), "sound/ambience.wav");
    EXPECT_NE(m_Driver.GetSound(sound)->m_p3D, nullptr);
    // A positional stream takes a mono ring.
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_Driver.Play(sound, 1), 1) << Log();
    m_Driver.Stop(sound);
    testing::internal::GetCapturedStdout();

    // A stream that lives only in an archive is found, but plays only from a loose file.
    const int packed = m_Driver.NewStreamingSound("sound/packed.wav", 0, 0);
    ASSERT_GE(packed, 0) << Log();
    EXPECT_EQ(m_Driver.Play(packed, 1), 0);
    EXPECT_EQ(m_Driver.GetSound(packed)->m_nChannel, -1);
    m_Driver.RefreshSound(0.01f);

    // A cut stream is as long as what it holds, and says so.
    const int cut = m_Driver.NewStreamingSound("sound/cut.wav", 0, 0);
    ASSERT_GE(cut, 0) << Log();
    const int64_t held = 40000 - int64_t(Ambience().find("data")) - 8;
    EXPECT_EQ(Count("[SOUND   ] Wave sound/cut.wav: its data chunk claims 100000 bytes, the file holds " + std::to_string(held)
                    + "; it plays as far as they go\n"), 1) << Log();
    const int whole = m_Driver.NewStreamingSound("sound/ambience.wav", 0, 0);
    EXPECT_FLOAT_EQ(m_Driver.GetSound(cut)->m_fLength * float(kDataSize), m_Driver.GetSound(whole)->m_fLength * float(held));

    // A wave without data makes no sound, and the format it read is not held.
    test::WriteFile(m_Root / "sound/empty.wav", std::string("RIFF\x1c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0", 36));
    EXPECT_EQ(m_Driver.NewStreamingSound("sound/empty.wav", 0, 0), -1);
}

} // namespace
