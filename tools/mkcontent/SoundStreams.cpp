/*
 * Generates the surroundings, the music and the reverb presets, and checks the files by loading
 * them through the sound driver. The tables kStreams and kPresets serve both directions:
 * WriteSoundStreams encodes what a row's function makes, and ReadStream calls that function again
 * for the samples it measures the decoded file against; Presets likewise fills both the driver
 * that saves and the one that is compared. The generators must therefore give the same result on
 * each call, and after a change to them the files have to be written again before they are
 * verified.
 */
#include "tools/mkcontent/SoundStreams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sound/SndDrvDS.h"
#include "platform/audio/Adpcm.h"
#include "tools/mkcontent/SampleSounds.h"
#include "tools/mkcontent/SavedBytes.h"
#include "tools/mkcontent/Tree.h"
#include "tools/writers/AdpcmWriter.h"

namespace mkcontent {

namespace {

constexpr const char* kAmbience = "Tolvar/sound/ambience.wav";
constexpr const char* kReverb = "Tolvar/sound/reverb.env";
constexpr uint32_t kRate = 22050;
constexpr uint16_t kBlock = 1024;

// Wind over water: a slow swell of filtered noise, in integers alone so that
// every machine writes the same bytes; eight seconds that loop without a seam.
// Quiet, as surroundings are: the tackle's sounds stand well above them.
tools::tWav Ambience(uint32_t seed, int smoothing, int loudness)
{
    tools::tWav wav;
    wav.rate = kRate;
    // 22050 * 8 = 176400 samples.
    const int frames = int(kRate) * 8;
    // State of two low-pass filters in a row. Each step covers 1/smoothing of the distance to its
    // input, so a larger smoothing gives a duller sound.
    int32_t low = 0, lower = 0;
    for (int i = 0; i < frames; ++i) {
        // A xorshift generator: the seed must not be zero, as zero stays zero and no noise comes
        // out.
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        // The upper 16 bits, 0 to 65535, are moved to -32768 to 32767.
        const int32_t noise = int32_t(seed >> 16) - 32768;
        low += (noise - low) / smoothing;
        lower += (low - lower) / smoothing;
        // A triangle swell of two periods over the loop.
        const int32_t period = frames / 2;
        const int32_t at = i % period;
        // Climbs from 4096 to 8192 at half the period and falls back. With a period of 88200,
        // sample 22050 gives 4096 + 4096 * 22050 / 44100 = 6144. Multiplying before dividing keeps
        // the fraction, and the largest product, about 181 million, fits 32 bits.
        const int32_t swell = 4096 + 4096 * (at < period / 2 ? at : period - at) / (period / 2);
        // With loudness 2 the gain runs from 4096 * 2 / 65536 = 1/8 to 1/4. It reaches 1 at the
        // crest with loudness 8; above that the clamp on the next line starts to matter.
        const int64_t v = (int64_t(lower) * swell * loudness) >> 16;
        wav.samples.push_back(int16_t(v > 32767 ? 32767 : (v < -32768 ? -32768 : v)));
    }
    return wav;
}

tools::tWav LakeAmbience()
{
    return Ambience(0x2545F491u, 8, 2);
}

// Running water is brighter and steadier than the lake.
tools::tWav RiverAmbience()
{
    return Ambience(0x7F4A7C15u, 3, 2);
}

// A piece of music: a bass note and a three-note arpeggio on each chord of a
// progression, every note plucked and dying away; the piece fades in and out.
struct tTrack
{
    int m_nSeconds;
    int m_nBeatFrames;            // the arpeggio's step
    const uint16_t (*m_pChords)[3];  // the chord's notes, in hertz
    // Must match the rows of the table, since m_pChords is a bare pointer and Music takes the
    // chord number modulo this count.
    int m_nChords;
    // Music divides by this and steps by m_nBeatFrames, so both must be above zero.
    int m_nStepsPerChord;
};

tools::tWav Music(const tTrack& track)
{
    tools::tWav wav;
    wav.rate = kRate;
    const int frames = int(kRate) * track.m_nSeconds;
    wav.samples.assign(size_t(frames), 0);
    // Notes overlap, so they are summed in 32 bits and clamped once at the end. At any time one
    // bass note of level 9000 and up to three arpeggio notes of 6000 sound together.
    std::vector<int32_t> mix(size_t(frames), 0);
    auto pluck = [&](int at, uint32_t hertz, int32_t level, int length) {
        // The 32-bit phase wraps once per period of the tone. 220 Hz gives 220 * 2^32 / 22050 =
        // 42852281 per sample; the shift needs 64 bits.
        const uint32_t step = uint32_t((uint64_t(hertz) << 32) / kRate);
        uint32_t phase = 0;
        // Notes begun near the end are cut off at the last frame.
        for (int i = 0; i < length && at + i < frames; ++i) {
            // A ramp over the first 64 samples, about 3 ms, keeps the note from starting with a
            // click.
            const int32_t attack = i < 64 ? i * 512 : 32767;
            // Falls in a straight line to almost nothing at the note's last sample, so it ends
            // without a step.
            const int32_t decay = 32767 - int32_t(int64_t(32767) * i / length);
            mix[size_t(at + i)] += int32_t((int64_t(ToneWave(phase)) * level / 32768 * attack / 32768 * decay) >> 15);
            phase += step;
        }
    };
    int chord = 0;
    for (int at = 0, n = 0; at < frames; at += track.m_nBeatFrames, ++n) {
        if (n % track.m_nStepsPerChord == 0) {
            // Set at n = 0 as well, so the first beat has its chord; after the last chord the
            // progression starts over.
            chord = (n / track.m_nStepsPerChord) % track.m_nChords;
            // The bass is the chord's first note an octave down, held for the whole chord: 262 Hz
            // becomes 131.
            pluck(at, track.m_pChords[chord][0] / 2u, 9000, track.m_nBeatFrames * track.m_nStepsPerChord);
        }
        const uint16_t* notes = track.m_pChords[chord];
        // The beat count runs on across chord changes: with 8 steps per chord the second chord
        // starts at n = 8, on its third note. A note lasts three beats, until its own turn comes
        // round again.
        pluck(at, notes[n % 3], 6000, track.m_nBeatFrames * 3);
    }
    const int fade = int(kRate);
    for (int i = 0; i < frames; ++i) {
        // Distance to the nearer end. The first and last samples are zero, sample 11025 has half
        // its level, and from one second inwards the mix is unchanged.
        const int edge = std::min(i, frames - 1 - i);
        const int64_t v = edge < fade ? int64_t(mix[size_t(i)]) * edge / fade : mix[size_t(i)];
        wav.samples[size_t(i)] = int16_t(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
    }
    return wav;
}

// A calm piece for the menus, two pieces with a quicker step for a fight.
constexpr uint16_t kMenuChords[][3] = { { 262, 330, 392 }, { 220, 262, 330 }, { 175, 220, 262 }, { 196, 247, 294 } };
constexpr uint16_t kFightChords[][3] = { { 220, 262, 330 }, { 196, 247, 294 }, { 175, 220, 262 }, { 165, 208, 247 } };
constexpr uint16_t kChaseChords[][3] = { { 247, 294, 370 }, { 220, 277, 330 }, { 196, 247, 294 }, { 220, 277, 330 } };

tools::tWav MenuMusic()
{
    // A beat is 5512 samples and a chord 8 beats, about 2 seconds; the four chords take about 8
    // seconds and go round three times.
    return Music({ 24, int(kRate / 4), kMenuChords, 4, 8 });
}

tools::tWav FightMusic()
{
    // Beats of 2756 samples, 16 to a chord: again about 2 seconds a chord, and two rounds in 16
    // seconds.
    return Music({ 16, int(kRate / 8), kFightChords, 4, 16 });
}

tools::tWav ChaseMusic()
{
    // 12 beats of 3675 samples are exactly 2 seconds. As 12 is a multiple of 3, here each chord
    // starts on its first note.
    return Music({ 16, int(kRate / 6), kChaseChords, 4, 12 });
}

// One file and the function that makes its samples. The function runs once for writing and again
// for checking, so it may not depend on time, on a random source or on state left by an earlier
// call.
struct tStream
{
    const char* m_pszPath;
    tools::tWav (*m_pfnMake)();
};

const tStream kStreams[] = {
    { kAmbience, LakeAmbience },
    { "Tolvar/sound/river.wav", RiverAmbience },
    { "Tolvar/sound/menu.wav", MenuMusic },
    { "Tolvar/sound/action1.wav", FightMusic },
    { "Tolvar/sound/action2.wav", ChaseMusic },
};

// A preset's name and the changes it makes to the driver's default properties; a field the
// function leaves alone keeps what InitEnvironment gave it.
struct tPreset
{
    const char* m_pszName;
    void (*m_pfnShape)(tEaxListenerProperties& p);
};

// Open water reflects little; under a dock is a short wooden room; a river's
// banks give back a little; a cave rings long; under a footbridge the deck and the
// water give a short slap back, open at both sides.
const tPreset kPresets[] = {
    { "open_water", [](tEaxListenerProperties& p) {
         p.ulEnvironment = 0;
         p.flEnvironmentSize = 42.5f;
         // EAX counts the room, reflection and reverb levels in hundredths of a decibel, so -1800
         // is -18 dB; decay times and delays are in seconds.
         p.lRoom = -1800;
         p.lRoomHF = -1400;
         p.flDecayTime = 1.2f;
         p.lReflections = -3500;
         p.lReverb = -1700;
         p.flModulationTime = 1.0f;
         p.flModulationDepth = 0.3f;
     } },
    { "under_dock", [](tEaxListenerProperties& p) {
         p.ulEnvironment = 0;
         p.flEnvironmentSize = 9.0f;
         p.lRoom = -400;
         p.lRoomHF = -600;
         p.flDecayTime = 1.1f;
         // Below 1 the high frequencies die away sooner than the low ones; the cave's 1.3 lets
         // them ring longer.
         p.flDecayHFRatio = 0.6f;
         p.lReflections = -800;
         p.flReflectionsDelay = 0.004f;
         p.lReverb = 200;
         p.flModulationTime = 1.0f;
         p.flModulationDepth = 0.3f;
     } },
    { "river_bank", [](tEaxListenerProperties& p) {
         p.ulEnvironment = 0;
         p.flEnvironmentSize = 20.0f;
         p.lRoom = -1200;
         p.lRoomHF = -900;
         p.flDecayTime = 1.6f;
         p.lReflections = -1800;
         p.flReflectionsDelay = 0.012f;
         p.lReverb = -900;
         p.flModulationTime = 1.0f;
         p.flModulationDepth = 0.3f;
     } },
    { "cave", [](tEaxListenerProperties& p) {
         // Unlike the others, the cave sets ulFlags and leaves lRoom and lRoomHF at their
         // defaults.
         p.ulEnvironment = 8;
         p.flEnvironmentSize = 14.6f;
         p.flDecayTime = 2.91f;
         p.flDecayHFRatio = 1.3f;
         p.lReflections = -602;
         p.flReflectionsDelay = 0.015f;
         p.lReverb = -302;
         p.flReverbDelay = 0.022f;
         p.ulFlags = 0x1F;
         p.flModulationTime = 1.0f;
         p.flModulationDepth = 0.3f;
     } },
    { "under_bridge", [](tEaxListenerProperties& p) {
         p.ulEnvironment = 0;
         p.flEnvironmentSize = 12.0f;
         p.lRoom = -600;
         p.lRoomHF = -700;
         p.flDecayTime = 0.9f;
         p.flDecayHFRatio = 0.7f;
         p.lReflections = -600;
         p.flReflectionsDelay = 0.007f;
         p.lReverb = -200;
         p.flModulationTime = 1.0f;
         p.flModulationDepth = 0.3f;
     } },
};

// Loads the table into a driver in the table's order, which ReadReverb relies on when it compares
// by index.
void Presets(cSndDrvDS& driver)
{
    for (const tPreset& preset : kPresets) {
        tEaxListenerProperties p;
        cSndDrvDS::InitEnvironment(&p);
        preset.m_pfnShape(p);
        driver.LoadEnvironment(preset.m_pszName, &p);
    }
}

// The driver writes only under the working directory: it runs in the scratch folder.
bool SaveReverb(const char* file)
{
    const std::filesystem::path path(file);
    std::error_code ec;
    const std::filesystem::path previous = std::filesystem::current_path(ec);
    // The working directory belongs to the whole process, so it has to be put back before
    // returning, whether or not the save succeeded.
    std::filesystem::current_path(path.parent_path(), ec);
    if (ec)
        return false;
    cSndDrvDS driver;
    Presets(driver);
    const bool saved = driver.SaveEnvironmentScript(path.filename().c_str()) == 1;
    std::filesystem::current_path(previous, ec);
    return saved;
}

void ReadReverb(cVerify& verify, const std::string& path)
{
    cSndDrvDS written, loaded;
    Presets(written);
    if (loaded.LoadEnvironmentScript(GameSpelling(GameName(path)).c_str()) != 1) {
        verify.Fault(path, "cSndDrvDS::LoadEnvironmentScript does not load it");
        return;
    }
    // A wrong count does not end the check. The loop below runs over the written presets, so
    // surplus ones in the file show up in this fault alone.
    if (loaded.GetPresetCount() != written.GetPresetCount())
        verify.Fault(path, "it loads " + std::to_string(loaded.GetPresetCount()) + " presets, written "
                               + std::to_string(written.GetPresetCount()));
    for (int i = 0; i < written.GetPresetCount(); ++i) {
        const cSndDrvDS::cPreset* want = written.GetPreset(i);
        const cSndDrvDS::cPreset* got = loaded.GetPreset(i);
        if (!got || got->m_Name != want->m_Name)
            verify.Fault(path, "preset " + std::to_string(i) + " is not " + want->m_Name);
        else if (memcmp(&got->m_Properties, &want->m_Properties, sizeof want->m_Properties) != 0)
            verify.Fault(path, "preset " + want->m_Name + " loads other properties than were saved");
    }
}

void ReadStream(cVerify& verify, const std::string& path)
{
    tWaveFormat* format = nullptr;
    void* data = nullptr;
    const std::string name = GameSpelling(GameName(path));
    const int size = cSndDrvDS::LoadWave(name.c_str(), &data, &format);
    platform::audio::AudioConverter converter;
    if (size <= 0 || !format || !data)
        verify.Fault(path, "cSndDrvDS::LoadWave does not load it");
    // Judged as the game's stream judges it, by its own line: what the stream plays (ADPCM
    // or PCM, as tools rewrite it) is read back, the rest refused by the field that is wrong.
    else if (!cSndDrvDS::PlaysFormat(name.c_str(), *format, true) || converter.Open(format) != 0) {
        // The log says which field was refused, so its lines become the faults; the general
        // message is for a refusal that logged nothing.
        const std::vector<std::string> lines = verify.TakeLog();
        if (lines.empty())
            verify.Fault(path, "the stream conversion does not open on its format");
        for (const std::string& line : lines)
            verify.Fault(path, "logged: " + line);
    } else {
        tools::tWav wav;
        // Makes the samples anew from the row with this path, the same call that WriteSoundStreams
        // encoded.
        for (const tStream& stream : kStreams)
            if (path == stream.m_pszPath)
                wav = stream.m_pfnMake();
        std::string pcm(converter.ConvertedSize(uint32_t(size)), '\0');
        uint32_t used = 0, made = 0;
        converter.Convert(static_cast<const uint8_t*>(data), uint32_t(size), reinterpret_cast<uint8_t*>(pcm.data()),
                          uint32_t(pcm.size()), true, &used, &made);
        // The input must be used up whole, but the decode may run longer than the samples, as
        // ADPCM comes in whole blocks. Each sample is two bytes.
        if (used != uint32_t(size) || made < wav.samples.size() * 2)
            verify.Fault(path, "it decodes to " + std::to_string(made / 2) + " samples, written "
                                   + std::to_string(wav.samples.size()));
        else {
            // ADPCM is lossy: the decode follows the written samples, not bit for bit.
            int64_t error = 0, signal = 0;
            for (size_t i = 0; i < wav.samples.size(); ++i) {
                int16_t s;
                memcpy(&s, pcm.data() + 2 * i, 2);
                const int64_t d = int64_t(s) - wav.samples[i];
                error += d * d;
                signal += int64_t(wav.samples[i]) * wav.samples[i];
            }
            // Without a division, a silent signal needs no special case: it passes with no error
            // and fails with any. One percent of the energy is a distance of 20 dB.
            if (error * 100 > signal)
                verify.Fault(path, "its decode strays from the written samples by more than 1 % of their energy");
        }
    }
    if (data)
        cDebugSystem::SafeFree(data);
    if (format)
        cDebugSystem::SafeFree(format);
}

} // namespace

void WriteSoundStreams(cContentTree& tree)
{
    for (const tStream& stream : kStreams)
        tree.Write(stream.m_pszPath, tools::AdpcmWav(stream.m_pfnMake(), kBlock));
    // The driver saves to a file and not to memory, so the script goes through the scratch folder
    // and comes back as bytes; empty means that nothing was saved.
    const std::string script = SavedThroughScratch("reverb.env", SaveReverb);
    if (script.empty())
        tree.Fail(std::string(kReverb) + ": cSndDrvDS::SaveEnvironmentScript wrote no file");
    else
        tree.Write(kReverb, script);
}

std::vector<tReader> SoundStreamReaders()
{
    std::vector<tReader> readers = { { kReverb, ReadReverb } };
    // A new row in kStreams is thus both written and checked, with nothing to add here.
    for (const tStream& stream : kStreams)
        readers.push_back({ stream.m_pszPath, ReadStream });
    return readers;
}

} // namespace mkcontent
