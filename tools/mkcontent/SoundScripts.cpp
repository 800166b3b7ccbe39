#include "tools/mkcontent/SoundScripts.h"

#include <cmath>
#include <regex>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "engine/sound/Sound.h"
#include "platform/system/Clock.h"
#include "tools/mkcontent/Sources.h"

namespace mkcontent {

namespace {

constexpr uint32_t kPassMs = 50;

uint32_t& ClockNow()
{
    static uint32_t now = 0;
    return now;
}

uint32_t Clock()
{
    return ClockNow();
}

// The names of the functions the script defines, in order.
std::vector<std::string> SoundNames(const std::string& text)
{
    std::vector<std::string> names;
    static const std::regex function(R"(^\s*function\s+([A-Za-z_][A-Za-z0-9_]*)\s*\()");
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::smatch match;
        const std::string line = text.substr(begin, end - begin);
        if (std::regex_search(line, match, function))
            names.push_back(match[1]);
        begin = end + 1;
    }
    return names;
}

bool Loops(const cSound& sound)
{
    for (int k = 0; k < sound.m_nSamples; ++k)
        if (sound.m_samples[k] && sound.m_samples[k]->Is(cSound::cSoundSample::FLAG_LOOPABLE))
            return true;
    return false;
}

void CheckWaves(cVerify& verify, const std::string& path, const std::string& name, const cSound& sound)
{
    for (int k = 0; k < sound.m_nSamples; ++k) {
        const cSound::cSoundSample* sample = sound.m_samples[k];
        void* data = nullptr;
        tWaveFormat* format = nullptr;
        const char* wave = sample && sample->m_pszWaveName ? sample->m_pszWaveName : "";
        if (cSndDrvDS::LoadWave(wave, &data, &format) <= 0)
            verify.Fault(path, name + ": its wave '" + wave + "' does not load");
        if (data)
            cDebugSystem::SafeFree(data);
        if (format)
            cDebugSystem::SafeFree(format);
    }
}

// A fire-and-forget play, pass by pass on the verifier's clock.
void CheckDisposable(cVerify& verify, const std::string& path, const std::string& name, int index)
{
    cSndManager& manager = *g_pSndManagerImpl;
    const cSound& sound = *manager.m_sound[index];
    float length = 0.0f;
    for (int k = 0; k < sound.m_nSamples; ++k)
        length = std::fmax(length, sound.m_samples[k]->m_fLength);
    manager.ResetClock(manager.GetTime());
    const int handle = manager.NewSource(index);
    if (handle < 0) {
        verify.Fault(path, name + ": no source is made of it");
    } else {
        manager.Set_tVect3(handle, SNDPROP_POSITION, tVect3(0.0f, 0.0f, 0.0f));
        manager.Set_float(handle, SNDPROP_DISPOSABLE, 1.0f);
        manager.Play(handle);
        // The wave starts in the first pass and ends length later; the sound clock's
        // float steps may take one pass more to reach it, never two.
        const int passes = int(std::ceil(length * 1000.0f / float(kPassMs))) + 2;
        for (int pass = 0; pass < passes && manager.m_source[handle]; ++pass) {
            ClockNow() += kPassMs;
            manager.Refresh3d(0);
        }
        if (manager.m_source[handle]) {
            verify.Fault(path, name + ": its disposable source is still held a pass after its wave ended");
            manager.DeleteSource(handle);
        }
    }
}

void ReadSoundScript(cVerify& verify, const std::string& path)
{
    cSndManager* manager = g_pSndManagerImpl;
    if (!manager) {
        verify.Fault(path, "no sound manager runs");
        return;
    }
    if (!manager->LoadScript(GameSpelling(GameName(path)).c_str())) {
        verify.Fault(path, "the sound manager does not run it");
        return;
    }
    const std::vector<std::string> names = SoundNames(ReadBytes(verify.Root() / path));
    if (names.empty())
        verify.Fault(path, "it defines no sound");
    // The verifier's clock, from now on: the plays take no time.
    ClockNow() = platform::GetTickCount();
    platform::SetMsClockSource(Clock);
    for (const std::string& name : names) {
        const int index = manager->LoadSound(name.c_str());
        if (index < 0) {
            verify.Fault(path, name + ": the sound is not built");
            continue;
        }
        const cSound& sound = *manager->m_sound[index];
        CheckWaves(verify, path, name, sound);
        if (!Loops(sound))
            CheckDisposable(verify, path, name, index);
        manager->ReleaseSound(index);
    }
    platform::SetMsClockSource(nullptr);
    manager->ResetClock(manager->GetTime());
}

} // namespace

std::vector<tReader> SoundScriptReaders()
{
    return { { kSoundScript, ReadSoundScript } };
}

} // namespace mkcontent
