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
// burst, at even spacing so that the loop does not stutter. The clicks ring long
// enough to be heard over the surroundings.
tools::tWav Reel()
{
    tools::tWav wav;
    const int frames = int(kRate / 2);
    const int spacing = frames / 6;
    wav.samples.assign(size_t(frames), 0);
    const uint32_t step = Step(3000, kRate);
    for (int click = 0; click < 6; ++click) {
        uint32_t phase = 0;
        int32_t level = 32000;
        for (int i = 0; i < 120; ++i) {
            wav.samples[size_t(click * spacing + i)] = Clip(int32_t((int64_t(Wave(phase)) * level) >> 15));
            phase += step;
            if (i % 6 == 5)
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
    int32_t level = 30000;
    int32_t previous = 0;
    for (int i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int32_t noise = int32_t(seed >> 16) - 32768;
        // A gentle low-pass: water sounds darker than white noise.
        previous = (previous * 3 + noise) / 4;
        wav.samples.push_back(Clip(int32_t((int64_t(previous) * 2 * level) >> 15)));
        if (i % 128 == 127)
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
        const int32_t tone = (Wave(a) + Wave(b) / 2) / 6;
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

// A small noise source in integers: xorshift, -32768 .. 32767.
struct tNoise
{
    uint32_t m_dwSeed;
    int32_t Next()
    {
        m_dwSeed ^= m_dwSeed << 13;
        m_dwSeed ^= m_dwSeed >> 17;
        m_dwSeed ^= m_dwSeed << 5;
        return int32_t(m_dwSeed >> 16) - 32768;
    }
};

// Scales a sample by a level in 1/32768.
int32_t Scale(int32_t v, int32_t level)
{
    return int32_t((int64_t(v) * level) >> 15);
}

// Adds a decaying tone burst at a frame; the level falls by 1/16 every
// decay frames.
void AddBurst(tools::tWav& wav, int at, int frames, uint32_t hertz, int32_t level, int decay)
{
    const uint32_t step = Step(hertz, kRate);
    uint32_t phase = 0;
    for (int i = 0; i < frames && size_t(at + i) < wav.samples.size(); ++i) {
        int16_t& s = wav.samples[size_t(at + i)];
        s = Clip(s + Scale(Wave(phase), level));
        phase += step;
        if (i % decay == decay - 1)
            level = level * 15 / 16;
    }
}

// Adds a burst of low-passed noise; a larger smoothing is darker.
void AddNoiseBurst(tools::tWav& wav, int at, int frames, uint32_t seed, int32_t level, int decay, int smoothing)
{
    tNoise noise{ seed };
    int32_t low = 0;
    for (int i = 0; i < frames && size_t(at + i) < wav.samples.size(); ++i) {
        low += (noise.Next() - low) / smoothing;
        int16_t& s = wav.samples[size_t(at + i)];
        s = Clip(s + Scale(low, level));
        if (i % decay == decay - 1)
            level = level * 15 / 16;
    }
}

tools::tWav Silence(int frames)
{
    tools::tWav wav;
    wav.samples.assign(size_t(frames), 0);
    return wav;
}

// An outboard's loop: half a second of firing pulses (every harmonic a whole
// number of periods, so the loop has no seam) with a little exhaust noise.
tools::tWav Motor(uint32_t firing, int32_t roughness)
{
    tools::tWav wav = Silence(int(kRate / 2));
    const uint32_t steps[3] = { Step(firing, kRate), Step(firing * 2, kRate), Step(firing * 3, kRate) };
    uint32_t phases[3] = { 0, 0, 0 };
    tNoise noise{ 0x0DDB1A5Eu + firing };
    int32_t low = 0;
    for (int16_t& s : wav.samples) {
        low += (noise.Next() - low) / 6;
        const int32_t v = Wave(phases[0]) / 3 + Wave(phases[1]) / 5 + Wave(phases[2]) / 8 + Scale(low, roughness);
        s = Clip(v / 2);
        for (int k = 0; k < 3; ++k)
            phases[k] += steps[k];
    }
    return wav;
}

tools::tWav Motor()
{
    return Motor(50, 6000);
}

tools::tWav FastMotor()
{
    return Motor(74, 9000);
}

// The line running off the spool: a soft hiss over a 400 Hz whirr, half a second.
tools::tWav Line()
{
    tools::tWav wav = Silence(int(kRate / 2));
    AddNoiseBurst(wav, 0, int(wav.samples.size()), 0x11E5EEDu, 9000, 1 << 30, 2);
    AddBurst(wav, 0, int(wav.samples.size()), 400, 5000, 1 << 30);
    return wav;
}

// The drag giving line: a fast ratchet, twenty clicks in half a second.
tools::tWav Drag()
{
    tools::tWav wav = Silence(int(kRate / 2));
    const int spacing = int(wav.samples.size()) / 20;
    for (int click = 0; click < 20; ++click)
        AddBurst(wav, click * spacing, 60, 2200, 12000, 6);
    return wav;
}

// A fish leaping clear: a bright slap, then the spray falling back.
tools::tWav Jump()
{
    tools::tWav wav = Silence(int(kRate * 4 / 10));
    AddNoiseBurst(wav, 0, 2000, 0x1EA9u, 26000, 80, 1);
    AddNoiseBurst(wav, 2500, 6000, 0x5A7Eu, 9000, 300, 3);
    return wav;
}

// A boot on boards: a hollow knock of two tones.
tools::tWav StepWood()
{
    tools::tWav wav = Silence(int(kRate * 15 / 100));
    AddBurst(wav, 0, int(wav.samples.size()), 180, 20000, 120);
    AddBurst(wav, 0, int(wav.samples.size()), 420, 9000, 60);
    AddNoiseBurst(wav, 0, 200, 0xB00Du, 8000, 20, 2);
    return wav;
}

// A boot in grass: a short rustle of bright noise.
tools::tWav StepGrass()
{
    tools::tWav wav = Silence(int(kRate * 18 / 100));
    AddNoiseBurst(wav, 0, int(wav.samples.size()), 0x6A55u, 14000, 220, 1);
    return wav;
}

// Wind off the shore: four seconds of dark noise swelling once, a bed under the
// tackle's sounds rather than over them.
tools::tWav Wind()
{
    tools::tWav wav = Silence(int(kRate) * 4);
    tNoise noise{ 0x3D1Du };
    int32_t low = 0, lower = 0;
    const int frames = int(wav.samples.size());
    for (int i = 0; i < frames; ++i) {
        low += (noise.Next() - low) / 12;
        lower += (low - lower) / 12;
        const int32_t at = i < frames / 2 ? i : frames - i;
        const int32_t swell = 12000 + int32_t(int64_t(20000) * at / (frames / 2));
        wav.samples[size_t(i)] = Clip(Scale(lower, swell));
    }
    return wav;
}

// Birds in the trees: three seconds of chirps, each a quick upward sweep.
tools::tWav Birds()
{
    tools::tWav wav = Silence(int(kRate) * 3);
    const struct
    {
        int m_nAt;
        uint32_t m_dwFrom, m_dwTo;
    } chirps[] = { { 1000, 2600, 3800 }, { 4200, 2800, 4200 }, { 7000, 3000, 3600 }, { 30000, 2400, 3900 },
                   { 33500, 2700, 4100 }, { 52000, 3100, 4300 }, { 55000, 2900, 3700 } };
    for (const auto& chirp : chirps) {
        const int frames = 1800;
        uint32_t phase = 0;
        for (int i = 0; i < frames; ++i) {
            const uint32_t hertz = chirp.m_dwFrom + (chirp.m_dwTo - chirp.m_dwFrom) * uint32_t(i) / frames;
            const int edge = std::min(i, frames - i);
            const int32_t level = std::min(edge * 30, 14000);
            int16_t& s = wav.samples[size_t(chirp.m_nAt + i)];
            s = Clip(s + Scale(Wave(phase), level));
            phase += Step(hertz, kRate);
        }
    }
    return wav;
}

// The clock's tick: a dry click.
tools::tWav Tick()
{
    tools::tWav wav = Silence(int(kRate * 4 / 100));
    AddBurst(wav, 0, int(wav.samples.size()), 1500, 16000, 40);
    return wav;
}

// The clock's alarm: three beeps of two tones.
tools::tWav Alarm()
{
    tools::tWav wav = Silence(int(kRate * 6 / 10));
    for (int beep = 0; beep < 3; ++beep) {
        AddBurst(wav, beep * 4400, 3300, 880, 9000, 1 << 30);
        AddBurst(wav, beep * 4400, 3300, 1320, 6000, 1 << 30);
    }
    return wav;
}

// The voice's vowels: two formants each, in hertz.
const uint32_t kVowels[][2] = { { 730, 1090 }, { 530, 1840 }, { 270, 2290 }, { 570, 840 }, { 300, 870 }, { 660, 1720 } };

// Adds one syllable: a voiced buzz at the pitch through the vowel's two formants,
// faded in and out, held to 16 bits at each harmonic when clipped.
void AddSyllable(std::vector<int32_t>& out, int at, int frames, const uint32_t* vowel, uint32_t pitch, int loudness,
                 bool clipped)
{
    for (uint32_t h = 1; h * pitch < 3000; ++h) {
        // The harmonic's weight: near a formant it speaks, away from both it is quiet.
        int32_t weight = 0;
        for (int f = 0; f < 2; ++f) {
            const int32_t off = std::abs(int32_t(h * pitch) - int32_t(vowel[f]));
            weight += std::max(0, 2400 - off * 8) / (f + 1);
        }
        weight = loudness * (weight / int32_t(h) + 120 / int32_t(h));
        if (weight <= 0)
            continue;
        const uint32_t step = Step(h * pitch, kRate);
        uint32_t phase = 0;
        for (int i = 0; i < frames; ++i) {
            const int edge = std::min(i, frames - i);
            const int32_t envelope = std::min(edge * 16, 32767);
            int32_t& s = out[size_t(at + i)];
            s += Scale(Scale(Wave(phase), weight), envelope);
            if (clipped)
                s = Clip(s);
            phase += step;
        }
    }
}

// A spoken line: a syllable for each word of the text, the pitch falling over the
// line as a speaker's does.
tools::tWav Voice(const char* text)
{
    int words = 0;
    for (const char* c = text; *c; ++c)
        if ((c == text || c[-1] == ' ') && *c != ' ')
            ++words;
    const int syllable = int(kRate * 22 / 100), gap = int(kRate * 6 / 100);
    std::vector<int32_t> out(size_t((syllable + gap) * words + gap), 0);
    uint32_t letters = 0;
    for (int w = 0; w < words; ++w) {
        letters = letters * 31 + uint32_t(uint8_t(text[size_t(w) % strlen(text)]));
        const uint32_t pitch = 140 - uint32_t(30 * w / std::max(words, 1));
        // Six times over: a line the guide says is heard over the surroundings.
        AddSyllable(out, gap + w * (syllable + gap), syllable, kVowels[(letters + uint32_t(w)) % 6], pitch, 6,
                    true);
    }
    tools::tWav wav;
    wav.samples.assign(out.begin(), out.end());
    return wav;
}

// A line the guide calls out, as at a bite: every group of vowels of the text a
// syllable of its own, drawn out and higher, the whole brought up to nine tenths of full
// scale, so that it fills more than a second and stands over the tackle's sounds
// without clipping.
tools::tWav Call(const char* text)
{
    std::vector<uint32_t> vowels;
    bool inVowel = false;
    for (const char* c = text; *c; ++c) {
        const bool vowel = strchr("aeiouyAEIOUY", *c) != nullptr;
        if (vowel && !inVowel)
            vowels.push_back(uint32_t(uint8_t(*c)) + uint32_t(c - text));
        inVowel = vowel;
    }
    const int syllables = std::max(int(vowels.size()), 1);
    const int syllable = int(kRate * 26 / 100), gap = int(kRate * 4 / 100);
    std::vector<int32_t> out(size_t((syllable + gap) * syllables + gap), 0);
    for (int v = 0; v < syllables; ++v) {
        const uint32_t pitch = 180 - uint32_t(40 * v / syllables);
        const uint32_t which = vowels.empty() ? 0 : vowels[size_t(v)];
        AddSyllable(out, gap + v * (syllable + gap), syllable, kVowels[which % 6], pitch, 6, false);
    }
    int32_t peak = 1;
    for (const int32_t s : out)
        peak = std::max(peak, std::abs(s));
    tools::tWav wav;
    for (const int32_t s : out)
        wav.samples.push_back(Clip(int32_t(int64_t(s) * 29491 / peak)));
    return wav;
}

struct tSampleSound
{
    const char* m_pszPath;
    tools::tWav (*m_pfnMake)();
};

// The guide's lines, one wave a message, shaped by the words of its text.
#define GUIDE_LINE(id, text) { "Tolvar/sound/voice/" id ".wav", [] { return Voice(text); } }
#define GUIDE_CALL(id, text) { "Tolvar/sound/voice/" id ".wav", [] { return Call(text); } }

const tSampleSound kSounds[] = {
    { "Tolvar/sound/reel.wav", Reel },
    { "Tolvar/sound/splash.wav", Splash },
    { "Tolvar/sound/lake.wav", Lake },
    { "Tolvar/sound/blip.wav", Blip },
    { "Tolvar/sound/motor.wav", Motor },
    { "Tolvar/sound/motor6.wav", FastMotor },
    { "Tolvar/sound/line.wav", Line },
    { "Tolvar/sound/drag.wav", Drag },
    { "Tolvar/sound/jump.wav", Jump },
    { "Tolvar/sound/step_wood.wav", StepWood },
    { "Tolvar/sound/step_grass.wav", StepGrass },
    { "Tolvar/sound/wind.wav", Wind },
    { "Tolvar/sound/birds.wav", Birds },
    { "Tolvar/sound/tick.wav", Tick },
    { "Tolvar/sound/alarm.wav", Alarm },
    GUIDE_LINE("spot01", "This looks like a good spot."),
    GUIDE_LINE("spot11", "There could be fish around here."),
    GUIDE_LINE("spot21", "Try over to the right."),
    GUIDE_LINE("spot31", "The fish are behind us."),
    GUIDE_LINE("spot41", "Try over to the left."),
    GUIDE_LINE("spot51", "Keep going, the fish are ahead."),
    GUIDE_LINE("spook01", "Easy! You'll spook the fish."),
    GUIDE_LINE("near01", "Your lure is right by a fish."),
    GUIDE_LINE("far01", "No fish near your lure."),
    GUIDE_LINE("attr11", "They like that lure."),
    GUIDE_LINE("attr01", "Nothing here wants that lure."),
    GUIDE_LINE("attr21", "Try a bigger lure."),
    GUIDE_LINE("attr31", "That colour puts them off."),
    GUIDE_LINE("attr41", "Try a smaller lure."),
    GUIDE_LINE("attr51", "No fish of ours around."),
    GUIDE_LINE("sugg01", "Try the sample lure."),
    GUIDE_LINE("catch01", "Nice fish!"),
    GUIDE_LINE("catch02", "That's a keeper."),
    GUIDE_CALL("bite01", "Something's biting!"),
    // The tutorial's lessons.
    GUIDE_LINE("pullst", "Pull the mouse back, then push it forward to cast."),
    GUIDE_LINE("start3", "Three."),
    GUIDE_LINE("start2", "Two."),
    GUIDE_LINE("start1", "One."),
    GUIDE_LINE("watcht", "Watch the tension bar: let the fish run when it turns red."),
    GUIDE_LINE("drive1", "Drive the boat to the marker ahead."),
    GUIDE_LINE("astray1", "Back to the start: the marker is ahead of you."),
    GUIDE_LINE("arrive1", "Well done! Press enter for the next lesson."),
    GUIDE_LINE("place1", "Press F to take your fishing place."),
    GUIDE_LINE("cast1", "Hold the left mouse button and let go to cast by the marker."),
    GUIDE_LINE("strike1", "Reel in slowly. When a fish bites, strike!"),
    GUIDE_LINE("land1", "Keep the line tight and reel the fish in."),
    GUIDE_LINE("lost1", "The fish got away. Cast again."),
    GUIDE_LINE("done1", "You landed your first fish! Press enter to leave the tutorial."),
};

#undef GUIDE_LINE
#undef GUIDE_CALL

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
        verify.Fault(path, "the wave walk refuses it: " + audio::WaveRefusalText(layout, int64_t(bytes.size())));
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

int32_t ToneWave(uint32_t phase)
{
    return Wave(phase);
}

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
