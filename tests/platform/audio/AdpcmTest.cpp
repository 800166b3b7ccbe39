// The stream conversion of Microsoft ADPCM and PCM, held to libsndfile's
// reading of the same files.

#include "platform/audio/Adpcm.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <string>
#include <vector>

#include "support/Files.h"
#include "tools/writers/AdpcmWriter.h"

using namespace platform::audio;

namespace {

// Builds the source signal for the encoder: one sine per channel, stepping 0.05 radians a frame on
// channel 0 and 0.08 on channel 1, so swapped channels would show in a comparison. Samples are
// pushed frame by frame, which interleaves the channels.
tools::tWav Tone(uint16_t channels, size_t frames)
{
    tools::tWav wav;
    wav.channels = channels;
    wav.rate = 22050;
    // A fixed seed makes the noise, and so the encoded file, the same on every run.
    uint32_t seed = 7;
    for (size_t i = 0; i < frames; ++i) {
        for (uint16_t c = 0; c < channels; ++c) {
            seed = seed * 1103515245u + 12345u;
            const double tone = 12000.0 * std::sin(double(i) * (0.05 + 0.03 * c));
            // The noise runs from -1000 to 999, so the sum stays within about 13000 either way and
            // the cast to 16 bits cannot overflow.
            wav.samples.push_back(int16_t(tone + double(int(seed >> 16) % 2000 - 1000)));
        }
    }
    return wav;
}

// Keeps the format as raw bytes because the extra bytes must follow the record directly in memory;
// the tests cast the start of the buffer to a tWaveFormat.
struct tParsed
{
    std::vector<uint8_t> m_Format;  // the format record and its extra bytes
    std::string m_Data;
};

// The two chunks of a file the writer made.
tParsed Parse(const std::string& file)
{
    tParsed parsed;
    const size_t fmt = file.find("fmt ");
    const uint32_t fmtSize = uint8_t(file[fmt + 4]) | uint8_t(file[fmt + 5]) << 8;
    const std::string body = file.substr(fmt + 8, fmtSize);
    // The fields are copied singly from their file offsets, so the layout of the struct in memory
    // need not match the file.
    tWaveFormat f = {};
    memcpy(&f.m_wFormatTag, body.data(), 2);
    memcpy(&f.m_nChannels, body.data() + 2, 2);
    memcpy(&f.m_nSamplesPerSec, body.data() + 4, 4);
    memcpy(&f.m_nAvgBytesPerSec, body.data() + 8, 4);
    memcpy(&f.m_nBlockAlign, body.data() + 12, 2);
    memcpy(&f.m_wBitsPerSample, body.data() + 14, 2);
    // The extra size comes from the chunk size, not from the field stored at offset 16. A chunk of
    // 18 bytes gives 0, and a shorter one would wrap, so the writer must always store the field.
    f.m_cbSize = uint16_t(fmtSize - 18);
    parsed.m_Format.resize(WaveFormatBlockSize(f.m_cbSize));
    memcpy(parsed.m_Format.data(), &f, sizeof f);
    memcpy(parsed.m_Format.data() + sizeof f, body.data() + 18, f.m_cbSize);
    // The search starts behind the format chunk, so extra bytes that happen to spell the name
    // cannot match.
    const size_t data = file.find("data", fmt + 8 + fmtSize);
    // Each byte is widened to unsigned before its shift; a top byte of 0x80 or more would
    // otherwise be shifted into the sign of an int.
    const uint32_t dataSize = uint32_t(uint8_t(file[data + 4])) | uint32_t(uint8_t(file[data + 5])) << 8
                              | uint32_t(uint8_t(file[data + 6])) << 16 | uint32_t(uint8_t(file[data + 7])) << 24;
    parsed.m_Data = file.substr(data + 8, dataSize);
    return parsed;
}

// Returns the interleaved samples, or an empty vector when the file does not open, which the
// caller asserts against.
std::vector<int16_t> Libsndfile(const std::string& path)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<int16_t> samples(size_t(info.frames) * size_t(info.channels));
    // This call counts frames, not single samples, hence a buffer of frames times channels.
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

TEST(Adpcm, DecodesAsLibsndfileDoes)
{
    test::cTempDir dir;
    for (const uint16_t channels : { uint16_t(1), uint16_t(2) }) {
        const std::string file = tools::AdpcmWav(Tone(channels, 9000), 1024);
        const std::string path = dir / ("tone" + std::to_string(channels) + ".wav");
        test::WriteFile(path, file);
        const std::vector<int16_t> expected = Libsndfile(path);
        ASSERT_FALSE(expected.empty()) << sf_strerror(nullptr);

        const tParsed parsed = Parse(file);
        AudioConverter converter;
        ASSERT_EQ(converter.Open(reinterpret_cast<const tWaveFormat*>(parsed.m_Format.data())), DS_OK);
        EXPECT_EQ(converter.GetDestination().m_wBitsPerSample, 16);
        EXPECT_EQ(converter.GetDestination().m_nChannels, channels);
        // For mono, 1024 bytes less a header of 7 leave 1017 bytes of two samples each, plus two
        // in the header: 2036. For stereo, 1010 bytes give one sample per channel each, plus two:
        // 1012.
        const uint32_t perBlock = AdpcmSamplesPerBlock(1024, channels);
        EXPECT_EQ(converter.ConvertedSize(4096), 4 * perBlock * 2u * channels);
        EXPECT_EQ(converter.ConvertedSize(1000), 0u) << "whole blocks only";
        std::vector<uint8_t> out(converter.ConvertedSize(uint32_t(parsed.m_Data.size())));
        uint32_t used = 0, made = 0;
        converter.Convert(reinterpret_cast<const uint8_t*>(parsed.m_Data.data()), uint32_t(parsed.m_Data.size()),
                          out.data(), uint32_t(out.size()), true, &used, &made);
        EXPECT_EQ(used, parsed.m_Data.size());
        // Sizes are in bytes, two a sample. This must stop the test on a mismatch, as the loop
        // below reads out by the length of expected.
        ASSERT_EQ(made, expected.size() * 2) << channels;
        int worst = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            int16_t sample;
            memcpy(&sample, out.data() + 2 * i, 2);
            worst = std::max(worst, std::abs(int(sample) - int(expected[i])));
        }
        // A difference of one step is allowed for rounding; the worst sample is kept so that a
        // failure reports how far off it was.
        EXPECT_LE(worst, 1) << channels;
    }
}

TEST(Adpcm, ConvertsWholeBlocksUnlessAtTheEnd)
{
    const tParsed parsed = Parse(tools::AdpcmWav(Tone(1, 5000), 512));
    AudioConverter converter;
    ASSERT_EQ(converter.Open(reinterpret_cast<const tWaveFormat*>(parsed.m_Format.data())), DS_OK);
    const auto* data = reinterpret_cast<const uint8_t*>(parsed.m_Data.data());
    const uint32_t perBlock = AdpcmSamplesPerBlock(512, 1);
    std::vector<uint8_t> out(8 * perBlock * 2);
    uint32_t used = 0, made = 0;
    // 700 bytes are one block of 512 and 188 left over. Without the end flag the rest is left
    // unused, for the caller to pass again with more data.
    converter.Convert(data, 700, out.data(), uint32_t(out.size()), false, &used, &made);
    EXPECT_EQ(used, 512u);
    EXPECT_EQ(made, perBlock * 2);
    // A cut block at the end gives the samples its bytes hold: two from the header, two a byte.
    converter.Convert(data, 512 + 107, out.data(), uint32_t(out.size()), true, &used, &made);
    EXPECT_EQ(used, 619u);
    EXPECT_EQ(made, (perBlock + 2 + 2 * 100) * 2);
    // Never past the destination.
    converter.Convert(data, 1024, out.data(), 100, true, &used, &made);
    EXPECT_EQ(made, 100u);
}

TEST(Adpcm, RefusesFormatsItCannotDecode)
{
    const tParsed good = Parse(tools::AdpcmWav(Tone(1, 3000), 256));
    // Applies one change to a valid format and reports whether it was refused with the converter
    // left closed. The record is written back after the change, so header edits belong in format
    // and only edits behind it in bytes survive.
    const auto refuse = [&](auto change) {
        std::vector<uint8_t> bytes = good.m_Format;
        tWaveFormat format;
        memcpy(&format, bytes.data(), sizeof format);
        change(format, bytes);
        memcpy(bytes.data(), &format, sizeof format);
        AudioConverter converter;
        return converter.Open(reinterpret_cast<const tWaveFormat*>(bytes.data())) == DSERR_BADFORMAT
               && !converter.IsOpen();
    };
    EXPECT_TRUE(refuse([](tWaveFormat& f, std::vector<uint8_t>&) { f.m_cbSize = 2; }));
    EXPECT_TRUE(refuse([](tWaveFormat& f, std::vector<uint8_t>&) { f.m_nBlockAlign = 300; }));
    EXPECT_TRUE(refuse([](tWaveFormat& f, std::vector<uint8_t>&) { f.m_nChannels = 3; }));
    EXPECT_TRUE(refuse([](tWaveFormat& f, std::vector<uint8_t>&) { f.m_wFormatTag = 0x55; }));
    // Behind the record come the samples per block, the number of coefficient pairs and the pairs
    // themselves. Offset 4 alters the first coefficient, offset 2 in the next line the number of
    // pairs.
    EXPECT_TRUE(refuse([](tWaveFormat&, std::vector<uint8_t>& b) { b[sizeof(tWaveFormat) + 4] = 9; }));
    EXPECT_TRUE(refuse([](tWaveFormat&, std::vector<uint8_t>& b) { b[sizeof(tWaveFormat) + 2] = 6; }));
    AudioConverter converter;
    // The same converter is opened with a valid format next, so a refusal must leave it usable.
    EXPECT_EQ(converter.Open(nullptr), DSERR_BADFORMAT);

    // PCM: 16 bits copies, 8 bits widens.
    tWaveFormat pcm = { WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0 };
    ASSERT_EQ(converter.Open(&pcm), DS_OK);
    EXPECT_EQ(converter.ConvertedSize(4096), 8192u);
    // 8-bit PCM is unsigned around 0x80: 0x80 becomes 0, and 0xFF becomes 0x7F shifted up by 8,
    // 0x7F00.
    const uint8_t bytes[2] = { 0x80, 0xFF };
    uint8_t out[4];
    uint32_t used = 0, made = 0;
    converter.Convert(bytes, 2, out, 4, false, &used, &made);
    EXPECT_EQ(made, 4u);
    EXPECT_EQ(out[0] | out[1] << 8, 0);
    EXPECT_EQ(out[2] | out[3] << 8, 0x7F00);
}

TEST(Adpcm, DamagedBlockHeadersDecodeWithinTheSampleRange)
{
    const tParsed good = Parse(tools::AdpcmWav(Tone(2, 3000), 512));
    AudioConverter converter;
    ASSERT_EQ(converter.Open(reinterpret_cast<const tWaveFormat*>(good.m_Format.data())), DS_OK);
    const uint32_t perBlock = AdpcmSamplesPerBlock(512, 2);
    // Headers of ff ff, then nibbles of the largest step growth: the step would pass 32 bits.
    for (const uint8_t fill : { uint8_t(0xFF), uint8_t(0x88), uint8_t(0x77) }) {
        std::vector<uint8_t> block(512, fill);
        // Two channels take 7 header bytes each, so all 14 are overwritten, the predictor numbers
        // included: 255 lies far outside the coefficient table.
        std::fill(block.begin(), block.begin() + 14, uint8_t(0xFF));
        std::vector<uint8_t> out(perBlock * 4);
        uint32_t used = 0, made = 0;
        converter.Convert(block.data(), 512, out.data(), uint32_t(out.size()), true, &used, &made);
        EXPECT_EQ(made, perBlock * 4) << int(fill);
        int16_t last;
        memcpy(&last, out.data() + out.size() - 2, 2);
        if (fill == 0x88) {
            EXPECT_EQ(last, -32768) << "held at the bottom of the range";
        } else if (fill == 0x77) {
            EXPECT_EQ(last, 32767) << "held at the top of the range";
        }
    }
}

} // namespace
