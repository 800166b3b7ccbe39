// The server's numbered config strings.
// Stand-in until the config strings land in full: the table keeps texts and the
// five team names; the client is not told of changes, the server options text
// and the precache lists are not kept.

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/server/SpServer.h"

namespace {

const char* const kTeamNames[] = { "Team A", "Team B", "Observers", "the Game", "NONE" };
constexpr size_t kCompareLength = 1024;

} // namespace

void cSpServer::SetConfigString(int index, const char* text)
{
    guard(cSpServer::SetConfigString);
    if (index < 0 || index >= CONFIG_STRINGS)
        return;
    if (!text)
        text = "";
    char*& entry = m_apConfigStrings[index];
    if (entry && strncmp(entry, text, kCompareLength) == 0)
        return;
    if (entry)
        cDebugSystem::SafeFree(entry);
    entry = sstrdup(text);
    unguard;
}

const char* cSpServer::GetConfigString(int index) const
{
    if (index < 0 || index >= CONFIG_STRINGS)
        return nullptr;
    return m_apConfigStrings[index] ? m_apConfigStrings[index] : "";
}

void cSpServer::ClearConfigStrings(int setDefaults, int clearTeams)
{
    guard(cSpServer::ClearConfigStrings);
    for (int i = 0; i < CONFIG_STRINGS; ++i) {
        const bool team = i >= CONFIG_TEAM_NAMES && i <= CONFIG_TEAM_NAMES + TEAM_NONE;
        if (team && !clearTeams)
            continue;
        if (m_apConfigStrings[i])
            cDebugSystem::SafeFree(m_apConfigStrings[i]);
        m_apConfigStrings[i] = nullptr;
    }
    for (int32_t& count : m_anPrecacheCounts)
        count = 0;
    if (!setDefaults)
        return;
    for (int team = 0; team <= TEAM_NONE; ++team) {
        const char* name = m_apConfigStrings[CONFIG_TEAM_NAMES + team];
        if (clearTeams || !name || !name[0])
            SetConfigString(CONFIG_TEAM_NAMES + team, kTeamNames[team]);
    }
    unguard;
}
