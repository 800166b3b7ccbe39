// The stream conversion of Microsoft ADPCM and PCM: the first bytes are the format
// (tag, channels, rate, block alignment, bits, seven coefficient pairs or others),
// the rest the data, converted in pieces as a stream converts them, the last with
// the end flag. With TOLVAR_FUZZ_SEEDS set, well-formed seeds are written there first.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/audio/Adpcm.h"

using namespace platform::audio;

namespace {

constexpr size_t kFormatBytes = 10 + 4 + 4 * kAdpcmCoefficients;

void Put16(std::string& out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

uint16_t At16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// A format in the target's layout and blocks of that alignment, headers of every predictor.
std::string Seed(uint16_t tag, uint16_t channels, uint16_t align, uint16_t bits, int blocks, uint8_t fill)
{
    std::string out;
    Put16(out, tag);
    Put16(out, channels);
    Put16(out, 22050);
    Put16(out, align);
    Put16(out, bits);
    Put16(out, uint16_t(AdpcmSamplesPerBlock(align, channels)));
    Put16(out, kAdpcmCoefficients);
    for (int i = 0; i < kAdpcmCoefficients; ++i) {
        Put16(out, uint16_t(kAdpcmCoefficient1[i]));
        Put16(out, uint16_t(kAdpcmCoefficient2[i]));
    }
    for (int b = 0; b < blocks; ++b)
        for (uint16_t i = 0; i < align; ++i)
            out.push_back(char(i < channels ? b % kAdpcmCoefficients : uint8_t(fill + i * 37)));
    return out;
}

void WriteSeeds(const char* directory)
{
    const struct
    {
        const char* name;
        std::string bytes;
    } seeds[] = {
        { "mono", Seed(WAVE_FORMAT_ADPCM, 1, 256, 4, 3, 0x17) },
        { "stereo", Seed(WAVE_FORMAT_ADPCM, 2, 512, 4, 2, 0x88) },
        { "headers_ffff", Seed(WAVE_FORMAT_ADPCM, 1, 64, 4, 2, 0xFF) },
        { "pcm8", Seed(WAVE_FORMAT_PCM, 1, 1, 8, 200, 0x40) },
        { "pcm16", Seed(WAVE_FORMAT_PCM, 2, 4, 16, 100, 0x33) },
    };
    for (const auto& seed : seeds)
        std::ofstream(std::string(directory) + "/" + seed.name, std::ios::binary).write(seed.bytes.data(),
                                                                                          std::streamsize(seed.bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    if (const char* seeds = std::getenv("TOLVAR_FUZZ_SEEDS"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kFormatBytes)
        return 0;
    // The format block as the WAV reader hands it out: the record, then its extra bytes.
    std::vector<uint8_t> block(WaveFormatBlockSize(uint16_t(4 + 4 * kAdpcmCoefficients)));
    tWaveFormat format = {};
    format.m_wFormatTag = At16(data);
    format.m_nChannels = At16(data + 2);
    format.m_nSamplesPerSec = At16(data + 4);
    format.m_nBlockAlign = At16(data + 6);
    format.m_wBitsPerSample = At16(data + 8);
    format.m_nAvgBytesPerSec = format.m_nSamplesPerSec * format.m_nBlockAlign;
    format.m_cbSize = uint16_t(4 + 4 * kAdpcmCoefficients);
    std::memcpy(block.data(), &format, sizeof format);
    std::memcpy(block.data() + sizeof format, data + 10, format.m_cbSize);
    AudioConverter converter;
    if (converter.Open(reinterpret_cast<const tWaveFormat*>(block.data())) != DS_OK)
        return 0;
    const uint8_t* source = data + kFormatBytes;
    uint32_t left = uint32_t(size - kFormatBytes);
    // Pieces of a stream's size; the destination as the converter sizes it, and a smaller one.
    std::vector<uint8_t> out(converter.ConvertedSize(4096) + 4096);
    uint32_t sum = 0;
    while (left > 0) {
        const uint32_t piece = std::min<uint32_t>(left, 4096);
        const bool end = piece == left;
        uint32_t used = 0, made = 0;
        converter.Convert(source, piece, out.data(), uint32_t(out.size()) - (end ? 1000 : 0), end, &used, &made);
        for (uint32_t i = 0; i < made; i += 64)
            sum += out[i];
        if (used == 0)
            break;
        source += used;
        left -= used;
    }
    fuzz::Keep(sum);
    return 0;
}
