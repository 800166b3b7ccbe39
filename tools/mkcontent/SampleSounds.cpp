#include "tools/mkcontent/SampleSounds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/sound/SndDrvDS.h"
#include "platform/audio/Wave.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/Tree.h"
#include "tools/writers/WavWriter.h"

namespace mkcontent {

namespace {

constexpr uint32_t kRate = 22050;

// A sine-like wave in integers alone, so that every machine writes the same
// bytes: two parabolas per period. The phase is a 32-bit turn; the result
// lies in -32768 .. 32768.
int32_t Wave(uint32_t phase)
{
    const int32_t p = int32_t((phase >> 16) & 0x7FFF);  // 0 .. 32767 within the half period
    const int32_t y = int32_t((int64_t(4) * p * (32768 - p)) >> 15);
    return (phase & 0x80000000u) ? -y : y;
}

// The phase step of a frequency at the sample rate.
uint32_t Step(uint32_t hertz, uint32_t rate)
{
    return uint32_t((uint64_t(hertz) << 32) / rate);
}

int16_t Clip(int32_t v)
{
    return int16_t(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

// A reel's ratchet: six clicks in half a second, each a short decaying 3 kHz
// burst, at even spacing so that the loop does not stutter.
tools::tWav Reel()
{
    tools::tWav wav;
    const int frames = int(kRate / 2);
    const int spacing = frames / 6;
    wav.samples.assign(size_t(frames), 0);
    const uint32_t step = Step(3000, kRate);
    for (int click = 0; click < 6; ++click) {
        uint32_t phase = 0;
        int32_t level = 14000;
        for (int i = 0; i < 90; ++i) {
            wav.samples[size_t(click * spacing + i)] = Clip(int32_t((int64_t(Wave(phase)) * level) >> 15));
            phase += step;
            level = level * 15 / 16;
        }
    }
    return wav;
}

// Something falling into water: 0.6 s of noise from a fixed seed, dying away.
tools::tWav Splash()
{
    tools::tWav wav;
    const int frames = int(kRate * 6 / 10);
    uint32_t seed = 0x5EED1234u;
    int32_t level = 20000;
    int32_t previous = 0;
    for (int i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int32_t noise = int32_t(seed >> 16) - 32768;
        // A gentle low-pass: water sounds darker than white noise.
        previous = (previous * 3 + noise) / 4;
        wav.samples.push_back(Clip(int32_t((int64_t(previous) * level) >> 15)));
        if (i % 64 == 63)
            level = level * 29 / 32;
    }
    return wav;
}

// The lake at rest: one second of two low tones swelling once, every one a
// whole number of periods, so that the loop is seamless.
tools::tWav Lake()
{
    tools::tWav wav;
    const uint32_t low = Step(110, kRate), high = Step(165, kRate), swell = Step(1, kRate);
    uint32_t a = 0, b = 0, s = 0x40000000u;
    for (uint32_t i = 0; i < kRate; ++i) {
        const int32_t tone = (Wave(a) + Wave(b) / 2) / 16;
        const int32_t envelope = 24576 + Wave(s) / 4;  // 0.5 .. 1.0 of full scale, in 1/32768
        wav.samples.push_back(Clip(int32_t((int64_t(tone) * envelope) >> 15)));
        a += low;
        b += high;
        s += swell;
    }
    return wav;
}

// An interface blip: 0.12 s, a fifth apart on the two channels, faded in and out.
tools::tWav Blip()
{
    tools::tWav wav;
    wav.channels = 2;
    const int frames = int(kRate * 12 / 100);
    const uint32_t left = Step(880, kRate), right = Step(1320, kRate);
    uint32_t l = 0, r = 0;
    for (int i = 0; i < frames; ++i) {
        const int edge = i < frames - i ? i : frames - i;
        const int32_t level = edge < 256 ? edge * 40 : 10240;
        wav.samples.push_back(Clip(int32_t((int64_t(Wave(l)) * level) >> 15)));
        wav.samples.push_back(Clip(int32_t((int64_t(Wave(r)) * level) >> 15)));
        l += left;
        r += right;
    }
    return wav;
}

struct tSampleSound
{
    const char* m_pszPath;
    tools::tWav (*m_pfnMake)();
};

const tSampleSound kSounds[] = {
    { "Tolvar/sound/reel.wav", Reel },
    { "Tolvar/sound/splash.wav", Splash },
    { "Tolvar/sound/lake.wav", Lake },
    { "Tolvar/sound/blip.wav", Blip },
};

// A file's bytes as the wave walk reads them.
class cBytesWaveSource : public platform::audio::cWaveSource
{
public:
    explicit cBytesWaveSource(const std::string& bytes) : m_Bytes(bytes) {}
    int64_t Size() override { return int64_t(m_Bytes.size()); }
    int64_t Tell() override { return m_nAt; }
    bool SeekTo(int64_t position) override
    {
        if (position < 0 || position > Size())
            return false;
        m_nAt = position;
        return true;
    }
    int64_t Read(void* buffer, int64_t count) override
    {
        const int64_t n = std::min(count, Size() - m_nAt);
        if (n <= 0)
            return 0;
        memcpy(buffer, m_Bytes.data() + m_nAt, size_t(n));
        m_nAt += n;
        return n;
    }

private:
    const std::string& m_Bytes;
    int64_t m_nAt = 0;
};

// The framing the game's wave walk passes over: the RIFF size counts the rest
// of the file, and a PCM frame holds one sample of each channel.
void CheckWaveFraming(cVerify& verify, const std::string& path)
{
    namespace audio = platform::audio;
    const std::string bytes = ReadBytes(verify.Root() / path);
    cBytesWaveSource source(bytes);
    const audio::tWaveLayout layout = audio::WalkWave(source, audio::WALK_ALL);
    if (layout.m_eFault != audio::WAVE_OK) {
        verify.Fault(path, std::string("the wave walk refuses it: ") + audio::WaveFaultText(layout.m_eFault));
        return;
    }
    if (int64_t(layout.m_nRiffSize) != int64_t(bytes.size()) - 8)
        verify.Fault(path, "its RIFF header counts " + std::to_string(layout.m_nRiffSize) + " bytes, "
                               + std::to_string(int64_t(bytes.size()) - 8) + " follow it");
    const audio::tWaveFormat& format = layout.m_Format;
    const int frame = format.m_nChannels * ((format.m_wBitsPerSample + 7) / 8);
    if (format.m_wFormatTag == audio::WAVE_FORMAT_PCM && format.m_nBlockAlign != frame)
        verify.Fault(path, "its block align is " + std::to_string(format.m_nBlockAlign) + ", a frame of "
                               + std::to_string(format.m_nChannels) + " channels of "
                               + std::to_string(format.m_wBitsPerSample) + " bits is " + std::to_string(frame));
}

// Each field of the format that is not what the writer wrote, with both values.
std::string FormatDifferences(const tWaveFormat& format, const tools::tWav& written)
{
    const struct
    {
        const char* name;
        uint32_t read, wrote;
    } fields[] = {
        { "format tag", format.m_wFormatTag, platform::audio::WAVE_FORMAT_PCM },
        { "channels", format.m_nChannels, written.channels },
        { "rate", format.m_nSamplesPerSec, written.rate },
        { "bits", format.m_wBitsPerSample, 16 },
    };
    std::string out;
    for (const auto& field : fields) {
        if (field.read == field.wrote)
            continue;
        out += (out.empty() ? "" : "; ") + std::string(field.name) + " " + std::to_string(field.read) + ", written "
               + std::to_string(field.wrote);
    }
    return out;
}

void ReadSampleSound(cVerify& verify, const std::string& path)
{
    CheckWaveFraming(verify, path);
    for (const tSampleSound& sound : kSounds) {
        if (path != sound.m_pszPath)
            continue;
        const tools::tWav written = sound.m_pfnMake();
        const std::string data = tools::PcmData(written.samples);
        void* block = nullptr;
        tWaveFormat* format = nullptr;
        const int size = cSndDrvDS::LoadWave(GameSpelling(GameName(path)).c_str(), &block, &format);
        if (size <= 0 || !block || !format)
            verify.Fault(path, "cSndDrvDS::LoadWave does not load it");
        else if (const std::string differs = FormatDifferences(*format, written); !differs.empty())
            verify.Fault(path, "its format reads back otherwise: " + differs);
        else if (size_t(size) != data.size() || data.compare(0, data.size(), static_cast<const char*>(block),
                                                             size_t(size)) != 0)
            verify.Fault(path, "its data reads back as " + std::to_string(size) + " other bytes, written "
                                   + std::to_string(data.size()));
        if (block)
            cDebugSystem::SafeFree(block);
        if (format)
            cDebugSystem::SafeFree(format);
    }
}

} // namespace

std::string SplashWav()
{
    return tools::Wav(Splash());
}

std::string SplashData()
{
    return tools::PcmData(Splash().samples);
}

void WriteSampleSounds(cContentTree& tree)
{
    for (const tSampleSound& sound : kSounds)
        tree.Write(sound.m_pszPath, tools::Wav(sound.m_pfnMake()));
}

std::vector<tReader> SampleSoundReaders()
{
    std::vector<tReader> readers;
    for (const tSampleSound& sound : kSounds)
        readers.push_back({ sound.m_pszPath, ReadSampleSound });
    return readers;
}

} // namespace mkcontent
