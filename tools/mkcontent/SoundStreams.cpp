#include "tools/mkcontent/SoundStreams.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/sound/SndDrvDS.h"
#include "platform/audio/Adpcm.h"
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
tools::tWav Ambience()
{
    tools::tWav wav;
    wav.rate = kRate;
    const int frames = int(kRate) * 8;
    uint32_t seed = 0x2545F491u;
    int32_t low = 0, lower = 0;
    for (int i = 0; i < frames; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const int32_t noise = int32_t(seed >> 16) - 32768;
        low += (noise - low) / 8;
        lower += (low - lower) / 8;
        // A triangle swell of two periods over the loop.
        const int32_t period = frames / 2;
        const int32_t at = i % period;
        const int32_t swell = 4096 + 4096 * (at < period / 2 ? at : period - at) / (period / 2);
        wav.samples.push_back(int16_t((int64_t(lower) * swell) >> 12));
    }
    return wav;
}

struct tPreset
{
    const char* m_pszName;
    void (*m_pfnShape)(tEaxListenerProperties& p);
};

// Open water reflects little; a dock is a short wooden room; a cave rings long.
const tPreset kPresets[] = {
    { "open_water", [](tEaxListenerProperties& p) {
         p.ulEnvironment = 0;
         p.flEnvironmentSize = 42.5f;
         p.lRoom = -1800;
         p.lRoomHF = -1400;
         p.flDecayTime = 1.2f;
         p.lReflections = -3500;
         p.lReverb = -1700;
         p.flModulationTime = 1.0f;
         p.flModulationDepth = 0.3f;
     } },
    { "dock", [](tEaxListenerProperties& p) {
         p.ulEnvironment = 0;
         p.flEnvironmentSize = 9.0f;
         p.lRoom = -1000;
         p.lRoomHF = -600;
         p.flDecayTime = 0.9f;
         p.flDecayHFRatio = 0.6f;
         p.lReflections = -1200;
         p.flReflectionsDelay = 0.004f;
         p.lReverb = -400;
         p.flModulationTime = 1.0f;
         p.flModulationDepth = 0.3f;
     } },
    { "cave", [](tEaxListenerProperties& p) {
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
};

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

void ReadAmbience(cVerify& verify, const std::string& path)
{
    tWaveFormat* format = nullptr;
    void* data = nullptr;
    const int size = cSndDrvDS::LoadWave(GameSpelling(GameName(path)).c_str(), &data, &format);
    platform::audio::AudioConverter converter;
    if (size <= 0 || !format || !data)
        verify.Fault(path, "cSndDrvDS::LoadWave does not load it");
    else if (format->m_wFormatTag != platform::audio::WAVE_FORMAT_ADPCM || converter.Open(format) != 0)
        verify.Fault(path, "the stream conversion does not open on its format");
    else {
        const tools::tWav wav = Ambience();
        std::string pcm(converter.ConvertedSize(uint32_t(size)), '\0');
        uint32_t used = 0, made = 0;
        converter.Convert(static_cast<const uint8_t*>(data), uint32_t(size), reinterpret_cast<uint8_t*>(pcm.data()),
                          uint32_t(pcm.size()), true, &used, &made);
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
    tree.Write(kAmbience, tools::AdpcmWav(Ambience(), kBlock));
    const std::string script = SavedThroughScratch("reverb.env", SaveReverb);
    if (script.empty())
        tree.Fail(std::string(kReverb) + ": cSndDrvDS::SaveEnvironmentScript wrote no file");
    else
        tree.Write(kReverb, script);
}

std::vector<tReader> SoundStreamReaders()
{
    return { { kAmbience, ReadAmbience }, { kReverb, ReadReverb } };
}

} // namespace mkcontent
