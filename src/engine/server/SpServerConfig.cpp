// The server's numbered config strings: the texts that describe the running
// game to the client, and the precache lists of models and sounds, which name
// a model or a sound by its place in its range.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleVar.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelManager.h"
#include "engine/server/SpServer.h"

namespace {

// ClearConfigStrings reads this table with every team number from 0 to TEAM_NONE, so a new team
// needs its name added at the matching place.
const char* const kTeamNames[] = { "Team A", "Team B", "Observers", "the Game", "NONE" };
// Texts that agree this far count as equal.
constexpr size_t COMPARE_LENGTH = 1024;
// Both lengths leave out the terminator; a buffer for the options text therefore has
// OPTIONS_LENGTH + 1 bytes.
constexpr int NAME_LENGTH = 1023;
constexpr int OPTIONS_LENGTH = 1023;
// Indices of light strings that callers may pass; those past the table's end are ignored.
constexpr int MAX_LIGHT_INDEX = 64;

// Backslashes become slashes; at most NAME_LENGTH characters are kept.
std::string NormalisedName(const char* name, bool upper)
{
    // The name must not be null; the callers check that first. strnlen bounds the read, so a
    // longer name is cut without an error.
    std::string normalised(name, strnlen(name, NAME_LENGTH));
    for (char& c : normalised) {
        // With upper set, "models\box.mdl" becomes "MODELS/BOX.MDL"; without it, only the slash
        // changes. The cast to unsigned char is needed because toupper is undefined for negative
        // char values.
        if (c == '\\')
            c = '/';
        else if (upper)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    return normalised;
}

bool IsSet(const char* entry)
{
    return entry && entry[0];
}

} // namespace

// The table is only read here; the change itself goes through the local client's
// ProcessConfigString. An index outside the table is ignored.
void cSpServer::SetConfigString(int index, const char* text)
{
    guard(cSpServer::SetConfigString);
    if (index < 0 || index >= CONFIG_STRINGS)
        return;
    const char* entry = m_apConfigStrings[index];
    // Only a repeat of a set, non-empty entry is dropped. A null text, or any text for an empty
    // entry, is passed on.
    if (IsSet(entry) && text && strncmp(entry, text, COMPARE_LENGTH) == 0)
        return;
    m_LocalClient.ProcessConfigString(index, text);
    unguard;
}

// Null means a bad index, while an unset entry reads as "". The pointer leads into the table
// itself, so it must not be kept across ClearConfigStrings, which frees the entries.
const char* cSpServer::GetConfigString(int index) const
{
    if (index < 0 || index >= CONFIG_STRINGS)
        return nullptr;
    return m_apConfigStrings[index] ? m_apConfigStrings[index] : "";
}

// StartGame calls this with setDefaults on and clearTeams off, so team names already given carry
// over to the next map and only the empty ones get their default.
void cSpServer::ClearConfigStrings(int setDefaults, int clearTeams)
{
    guard(cSpServer::ClearConfigStrings);
    for (int i = 0; i < CONFIG_STRINGS; ++i) {
        const bool team = i >= CONFIG_TEAM_NAMES && i <= CONFIG_TEAM_NAMES + TEAM_NONE;
        if (team && !clearTeams)
            continue;
        if (m_apConfigStrings[i])
            cDebugSystem::SafeFree(m_apConfigStrings[i]);
        // The pointer must be null before the defaults are set below, because SetConfigString
        // compares the new text with the old entry.
        m_apConfigStrings[i] = nullptr;
    }
    if (setDefaults) {
        char options[OPTIONS_LENGTH + 1] = {};
        GetSvOptionsString(options, sizeof(options));
        SetConfigString(CONFIG_OPTIONS, options);
        for (int team = 0; team <= TEAM_NONE; ++team)
            if (clearTeams || !IsSet(m_apConfigStrings[CONFIG_TEAM_NAMES + team]))
                SetConfigString(CONFIG_TEAM_NAMES + team, kTeamNames[team]);
    }
    // The counts are also the next free places, so they go back to 0 together with the entries.
    m_nModelCount = 0;
    m_nSoundCount = 0;
    m_nLightCount = 0;
    unguard;
}

void cSpServer::SetMapName(const char* name)
{
    guard(cSpServer::SetMapName);
    SetConfigString(CONFIG_MAP_NAME, name);
    cConsoleSlot* mapName = g_pConsole ? g_pConsole->FindSlot("cfMapName") : nullptr;
    // Commands and variables share the console's slots, so the type is checked before a text is
    // stored. RestartGame later reads this variable to find the map to start again.
    if (mapName && mapName->GetSlotType() == SLOT_VARIABLE)
        mapName->SetString(GetConfigString(CONFIG_MAP_NAME));
    unguard;
}

// Names are stored in upper case with forward slashes, so spellings that differ only in case or
// slash direction share one entry. The search covers the whole range, since SetModelName can fill
// the place at the count without raising it.
void cSpServer::PrecacheModel(const char* name)
{
    guard(cSpServer::PrecacheModel);
    if (!name || !name[0])
        return;
    const std::string normalised = NormalisedName(name, true);
    for (int i = 0; i < MAX_MODELS; ++i) {
        const char* entry = m_apConfigStrings[CONFIG_MODELS + i];
        if (entry && normalised == entry)
            return;
    }
    // Names already listed have returned by now, so a full list still accepts repeats.
    if (m_nModelCount >= MAX_MODELS)
        error_exit(CH_SYSTEM, "model limit exceded (max models = %d)\n", MAX_MODELS);
    SetConfigString(CONFIG_MODELS + m_nModelCount, normalised.c_str());
    if (g_pModelManager)
        g_pModelManager->Precache(normalised.c_str());
    ++m_nModelCount;
    unguard;
}

// The result counts from CONFIG_MODELS, not from the start of the table. The comparison ignores
// case, so the name is not raised to upper case first. A null, empty or unknown name gives
// NO_MODEL_INDEX; nothing is precached.
uint16_t cSpServer::GetModelIndex(const char* name)
{
    guard(cSpServer::GetModelIndex);
    if (!name)
        return NO_MODEL_INDEX;
    const std::string normalised = NormalisedName(name, false);
    for (int i = 0; i < MAX_MODELS; ++i) {
        const char* entry = m_apConfigStrings[CONFIG_MODELS + i];
        if (IsSet(entry) && strcasecmp(entry, normalised.c_str()) == 0)
            return static_cast<uint16_t>(i);
    }
    return NO_MODEL_INDEX;
    unguard;
}

void cSpServer::SetModelName(int index, const char* name)
{
    guard(cSpServer::SetModelName);
    // An entry can be replaced or added right after the last one: with 3 models counted, index 3
    // is accepted and 4 is ignored. The count does not move here; RecountPrecache does that.
    if (index >= 0 && index <= m_nModelCount && index < MAX_MODELS)
        SetConfigString(CONFIG_MODELS + index, name);
    unguard;
}

// No sound is loaded here: the sound manager loads what the names ask for.
void cSpServer::PrecacheSound(const char* name, int keepCase)
{
    guard(cSpServer::PrecacheSound);
    if (!name || !name[0])
        return;
    // With keepCase the letters stay as given, and the exact comparison below then treats
    // "hit.wav" and "HIT.WAV" as two sounds.
    const std::string normalised = NormalisedName(name, !keepCase);
    for (int i = 0; i < MAX_SOUNDS; ++i) {
        const char* entry = m_apConfigStrings[CONFIG_SOUNDS + i];
        if (entry && normalised == entry)
            return;
    }
    if (m_nSoundCount >= MAX_SOUNDS)
        error_exit(CH_SYSTEM, "sound limit exceded (max sounds = %d)\n", MAX_SOUNDS);
    SetConfigString(CONFIG_SOUNDS + m_nSoundCount, normalised.c_str());
    ++m_nSoundCount;
    unguard;
}

uint16_t cSpServer::GetSoundIndex(const char* name, int exactCase)
{
    guard(cSpServer::GetSoundIndex);
    if (!name)
        return NO_SOUND_INDEX;
    const std::string normalised = NormalisedName(name, false);
    for (int i = 0; i < MAX_SOUNDS; ++i) {
        const char* entry = m_apConfigStrings[CONFIG_SOUNDS + i];
        if (!entry)
            continue;
        // Slashes are already unified in both cases. For the entry "SND/HIT.WAV", the name
        // "snd\hit.wav" matches only without exactCase.
        const int diff = exactCase ? strcmp(entry, normalised.c_str()) : strcasecmp(entry, normalised.c_str());
        if (diff == 0)
            return static_cast<uint16_t>(i);
    }
    return NO_SOUND_INDEX;
    unguard;
}

void cSpServer::SetSoundName(int index, const char* name)
{
    guard(cSpServer::SetSoundName);
    // Unlike SetModelName this does not look at the count, so sounds may be set in any order and
    // leave gaps.
    if (index >= 0 && index < MAX_SOUNDS)
        SetConfigString(CONFIG_SOUNDS + index, name);
    unguard;
}

void cSpServer::SetLightString(int index, const char* text)
{
    guard(cSpServer::SetLightString);
    if (index >= 0 && index <= MAX_LIGHT_INDEX)
        SetConfigString(CONFIG_LIGHTS + index, text);
    unguard;
}

// The text is always terminated, also when the buffer is smaller than the text.
void cSpServer::GetSvOptionsString(char* buffer, int size) const
{
    guard(cSpServer::GetSvOptionsString);
    if (size <= 0 || !buffer)
        return;
    std::string options;
    if (g_pConsole) {
        g_pConsole->BeginVarQuery();
        while (cConsoleVar* var = g_pConsole->GetNextVar()) {
            // Only variables flagged SLOT_NOTIFY are listed, each as name, space, value and
            // semicolon: cfMaxClients printed as 1 adds "cfMaxClients 1;".
            if (!(var->GetFlags() & SLOT_NOTIFY))
                continue;
            char value[kConsoleTextMax] = {};
            var->Print(value, sizeof(value));
            options += std::string(var->GetName()) + " " + value + ";";
            if (options.size() >= OPTIONS_LENGTH)
                break;
        }
    }
    // The last pair can overshoot the limit before the loop stops, so the text is cut here,
    // possibly in the middle of a pair.
    options.resize(std::min<size_t>(options.size(), OPTIONS_LENGTH));
    // One byte is kept for the terminator: a size of 1 gives an empty text.
    const size_t length = std::min<size_t>(options.size(), static_cast<size_t>(size) - 1);
    memcpy(buffer, options.data(), length);
    buffer[length] = 0;
    unguard;
}

// Past the last set entry, so that the next precache takes no entry already set.
void cSpServer::RecountPrecache()
{
    guard(cSpServer::RecountPrecache);
    // Gaps count too: with only places 0 and 2 set the count becomes 3, not 2.
    m_nModelCount = 0;
    for (int i = 0; i < MAX_MODELS; ++i)
        if (IsSet(m_apConfigStrings[CONFIG_MODELS + i]))
            m_nModelCount = i + 1;
    m_nSoundCount = 0;
    for (int i = 0; i < MAX_SOUNDS; ++i)
        if (IsSet(m_apConfigStrings[CONFIG_SOUNDS + i]))
            m_nSoundCount = i + 1;
    unguard;
}
