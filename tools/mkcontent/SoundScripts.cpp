/*
 * Checks a sound script by running it. ReadSoundScript loads it into the global sound manager,
 * takes the function names from the file's text with SoundNames, hands them to CheckAsked, then
 * takes each one through LoadSound, CheckWaves, CheckDisposable and ReleaseSound. Clock,
 * CheckDisposable and ReadSoundScript share one counter, ClockNow, which replaces the platform's
 * millisecond clock during the plays, so a pass lasts as long as the code says and not as long as
 * the machine takes. A missing manager or a script that does not run ends the check; other faults
 * are noted and the check goes on.
 */
#include "tools/mkcontent/SoundScripts.h"

#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "engine/sound/Sound.h"
#include "platform/system/Clock.h"
#include "tools/mkcontent/Sources.h"

namespace mkcontent {

namespace {

// Clock time added before each Refresh3d; CheckDisposable also divides the wave's length by it, so
// the two stay in step if it changes.
constexpr uint32_t kPassMs = 50;

// Returns a reference, so callers move the time by assigning to it; nothing else advances it, and
// between passes the time stands still.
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
    // Anchored at the line's start and needing a bracket right after the name: "local function
    // f(", "function a.b(" and a commented-out function are not taken.
    static const std::regex function(R"(^\s*function\s+([A-Za-z_][A-Za-z0-9_]*)\s*\()");
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        // A last line without a newline ends at the text's end; begin then becomes size + 1 and
        // the loop stops.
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

// A looping sound has no end to wait for; a stream ends on its worker's clock, not the pass's.
bool Endless(const cSound& sound)
{
    for (int k = 0; k < sound.m_nSamples; ++k)
        if (sound.m_samples[k]
            && sound.m_samples[k]->Is(cSound::cSoundSample::FLAG_LOOPABLE | cSound::cSoundSample::FLAG_STREAMING))
            return true;
    return false;
}

// The sounds the program asks by names of its own, by who asks.
constexpr struct
{
    // The fault reads "rain: the weather asks for it, no function makes it". The table is kept by
    // hand: a sound newly asked for in the program needs a row here, or its missing function goes
    // unnoticed.
    const char* m_pszAsker;
    const char* m_pszSound;
} kCodeSounds[] = {
    { "the angler's effects", "overhand_cast" }, { "the angler's effects", "change_drag" },
    { "the angler's effects", "reel_line" },     { "the angler's effects", "line_loose" },
    { "the angler's effects", "line_tensed" },   { "the angler's effects", "drag_hard" },
    { "the angler's effects", "lure_hit" },      { "the line", "lure_splash" },
    { "the boat's effects", "boat" },            { "the boat's effects", "boat6" },
    { "the boat's effects", "crash_medium" },    { "the boat's effects", "vegetation" },
    { "the weather", "rain" },                   { "the weather", "thunder" },
    { "the fish's effects", "fish_fight" },      { "the fish's effects", "fish_up" },
    { "the fish's effects", "fish_fall" },       { "the fish's effects", "uw_fish_fight_slow" },
    { "the fish's effects", "uw_fish_fight_medium" }, { "the fish's effects", "uw_fish_fight_fast" },
    { "the HUD", "win_hit" },                    { "the HUD", "DropScreen" },
    { "the HUD's clock", "clock_tick" },         { "the HUD's clock", "clock_alarm" },
    { "the angler's model", "step_grass" },      { "the angler's model", "step_any" },
    { "the boat's model", "boat_motor" },        { "the lake's zone", "lake_ambience" },
    { "the lake's shore", "shore_wind" },        { "the lake's shore", "shore_birds" },
    { "a river's zones", "river_ambience" },
};

// The sounds the game directory's scripts and entity texts ask by name: music and
// dialogs and the menus' sounds of the menu scripts, the guide's voices of the
// level scripts, the sound keys of the maps' entities.
std::vector<std::pair<std::string, std::string>> ScriptSounds(const std::filesystem::path& root)
{
    // In each pattern group 1 is the sound's name, so alternatives use (?:...) and must go on
    // doing so. Only quoted literals are found, not a name held in a variable, and an empty
    // literal does not match. The "re" delimiter is needed because the patterns contain )"
    // themselves.
    static const std::regex asks[] = {
        std::regex(R"re(\b(?:SetMusic|SetDialog)\s*\(\s*"([^"]+)")re"),
        std::regex(R"re(\bRegisterSound\s*\([^,]*,\s*"([^"]+)")re"),
        std::regex(R"re(\bSay\s*\(\s*"[^"]*"\s*,\s*"([^"]+)")re"),
        std::regex(R"re(\bAddMessage(?:Extra)?\s*\(\s*"([^"]+)")re"),
        std::regex(R"re(property\("sound(?: start| loop| stop)?"\s*,\s*"([^"]+)")re"),
    };
    std::vector<std::pair<std::string, std::string>> found;
    std::error_code ec;
    // The error code overloads keep a failed open or step from throwing; the walk then ends with
    // what it has found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root / "Tolvar", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".lua" && ext != ".scr" && ext != ".ents"))
            continue;
        const std::string text = ReadBytes(it->path());
        const std::string asker = std::filesystem::relative(it->path(), root).generic_string();
        for (const std::regex& ask : asks)
            for (std::sregex_iterator m(text.begin(), text.end(), ask), end; m != end; ++m)
                found.emplace_back(asker, (*m)[1]);
    }
    // Repeats are kept: a name asked for in two files gives two entries, so a missing function is
    // reported for each asker.
    return found;
}

// Looks up each request among the names the script defines, with upper and lower case kept apart:
// "dropscreen" would not satisfy "DropScreen".
void CheckAsked(cVerify& verify, const std::string& path, const std::vector<std::string>& names)
{
    const std::set<std::string> defined(names.begin(), names.end());
    std::vector<std::pair<std::string, std::string>> asked = ScriptSounds(verify.Root());
    for (const auto& code : kCodeSounds)
        asked.emplace_back(code.m_pszAsker, code.m_pszSound);
    for (const auto& [asker, name] : asked)
        if (!defined.count(name))
            verify.Fault(path, name + ": " + asker + " asks for it, no function makes it");
}

// Loads each sample's wave on its own through the driver and judges the format it returns. The
// data and the format belong to this function and must be freed here.
void CheckWaves(cVerify& verify, const std::string& path, const std::string& name, const cSound& sound)
{
    for (int k = 0; k < sound.m_nSamples; ++k) {
        const cSound::cSoundSample* sample = sound.m_samples[k];
        void* data = nullptr;
        tWaveFormat* format = nullptr;
        // A null name must not reach the std::string concatenation in the faults below, so it
        // becomes empty text.
        const char* wave = sample && sample->m_pszWaveName ? sample->m_pszWaveName : "";
        if (cSndDrvDS::LoadWave(wave, &data, &format) <= 0)
            verify.Fault(path, name + ": its wave '" + wave + "' does not load");
        else if (sample->Is(cSound::cSoundSample::FLAG_3D) && format && format->m_nChannels != 1)
            verify.Fault(path, name + ": it is positional, its wave '" + wave + "' has "
                                   + std::to_string(format->m_nChannels) + " channels");
        // Both pointers start null and are tested separately, so this cleanup serves the failed
        // load as well as the good one.
        if (data)
            cDebugSystem::SafeFree(data);
        if (format)
            cDebugSystem::SafeFree(format);
    }
}

// A fire-and-forget play, pass by pass on the verifier's clock.
void CheckDisposable(cVerify& verify, const std::string& path, const std::string& name, int index)
{
    // Plays the sound at index once and counts passes until the manager has dropped the source. It
    // needs Clock installed as the clock source, otherwise adding to ClockNow moves nothing.
    cSndManager& manager = *g_pSndManagerImpl;
    const cSound& sound = *manager.m_sound[index];
    float length = 0.0f;
    // The sound lasts as long as its longest sample.
    for (int k = 0; k < sound.m_nSamples; ++k)
        length = std::fmax(length, sound.m_samples[k]->m_fLength);
    manager.ResetClock(manager.GetTime());
    const int handle = manager.NewSource(index);
    if (handle < 0) {
        verify.Fault(path, name + ": no source is made of it");
    } else {
        manager.Set_tVect3(handle, SNDPROP_POSITION, tVect3(0.0f, 0.0f, 0.0f));
        // Marked disposable before Play, so that the manager knows from the first pass on that it
        // may drop the source by itself.
        manager.Set_float(handle, SNDPROP_DISPOSABLE, 1.0f);
        manager.Play(handle);
        // The wave starts in the first pass and ends length later; the sound clock's
        // float steps may take one pass more to reach it, never two.
        const int passes = int(std::ceil(length * 1000.0f / float(kPassMs))) + 2;
        // A wave of 1.02 s gives ceil(20.4) + 2 = 23 passes, or 1150 ms. An emptied slot in
        // m_source means the manager has let the source go, which ends the loop early. The clock
        // moves before Refresh3d, so that the first pass already sees 50 ms gone.
        for (int pass = 0; pass < passes && manager.m_source[handle]; ++pass) {
            ClockNow() += kPassMs;
            manager.Refresh3d(0);
        }
        if (manager.m_source[handle]) {
            verify.Fault(path, name + ": its disposable source is still held a pass after its wave ended");
            // Deleted by hand, because the caller releases the sound next and the following sounds
            // should not be played beside a leftover source.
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
    // The names come from the text and not from the manager, so a function that the manager cannot
    // build into a sound still gets its turn and its fault.
    const std::vector<std::string> names = SoundNames(ReadBytes(verify.Root() / path));
    if (names.empty())
        verify.Fault(path, "it defines no sound");
    CheckAsked(verify, path, names);
    // The verifier's clock, from now on: the plays take no time.
    ClockNow() = platform::GetTickCount();
    // ClockNow was seeded from the real tick count before this switch, so the time the engine sees
    // carries on from there instead of falling back to zero.
    platform::SetMsClockSource(Clock);
    for (const std::string& name : names) {
        const int index = manager->LoadSound(name.c_str());
        if (index < 0) {
            verify.Fault(path, name + ": the sound is not built");
            continue;
        }
        // The reference is used only up to ReleaseSound at the end of this round.
        const cSound& sound = *manager->m_sound[index];
        CheckWaves(verify, path, name, sound);
        // Looping and streamed sounds have had their waves checked by now; they are just not
        // played.
        if (!Endless(sound))
            CheckDisposable(verify, path, name, index);
        manager->ReleaseSound(index);
    }
    // The loop above leaves a sound with continue, never with return, so this line is always
    // reached. A return put in there would leave Clock installed, and time would stand still for
    // whatever runs afterwards.
    platform::SetMsClockSource(nullptr);
    manager->ResetClock(manager->GetTime());
}

} // namespace

std::vector<tReader> SoundScriptReaders()
{
    return { { kSoundScript, ReadSoundScript } };
}

} // namespace mkcontent
