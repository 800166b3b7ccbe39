/*
 * Counts sound activity under sound names, although the calls being counted carry only numbers.
 * LoadSound records which name each prototype number belongs to, and the later calls go from
 * handle to source to prototype to that name before raising a counter. A sound therefore has to be
 * loaded through this table before its counts can be found by name. The scope class puts such a
 * table behind the global sound manager pointer.
 */
#pragma once
// A sound table that knows the game effects' sound names and counts, per name, the
// sources made and the plays, so that tests see which effect sounded.

#include <map>
#include <string>

#include "engine/sound/SndManager.h"
#include "support/SoundTable.h"

namespace test {

class cFxSounds : public cSoundTable
{
public:
    using cSoundTable::Stop;

    cFxSounds()
    {
        for (const char* name :
             { "overhand_cast", "change_drag", "reel_line", "line_loose", "line_tensed", "drag_hard", "lure_hit",
               "lure_splash", "fish_fight", "fish_up", "fish_fall", "uw_fish_fight_slow", "uw_fish_fight_medium",
               "uw_fish_fight_fast", "boat", "boat6", "crash_medium", "vegetation", "reel", "plop", "rain", "thunder" })
            DefineSound(name);
    }
    int LoadSound(const char* name) override
    {
        const int proto = cSoundTable::LoadSound(name);
        if (proto >= 0)
            m_Names[proto] = name;
        return proto;
    }
    int NewSource(int proto) override
    {
        const int source = cSoundTable::NewSource(proto);
        if (source >= 0)
            ++m_Sources[Name(proto)];
        return source;
    }
    // Counts the request before the base answers, so a play that the base turns down still counts,
    // while a handle without a source counts nothing.
    bool Play(int handle) override
    {
        if (const tSource* source = GetSource(handle))
            ++m_Plays[Name(source->m_nProto)];
        return cSoundTable::Play(handle);
    }
    bool Stop(int handle, int immediate) override
    {
        if (const tSource* source = GetSource(handle))
            ++m_Stops[Name(source->m_nProto)];
        return cSoundTable::Stop(handle, immediate);
    }
    int Plays(const std::string& name) const { return Count(m_Plays, name); }
    int Stops(const std::string& name) const { return Count(m_Stops, name); }
    int Sources(const std::string& name) const { return Count(m_Sources, name); }

private:
    // A prototype that LoadSound never recorded gives the empty string, so its counts gather under
    // that key.
    std::string Name(int proto) const
    {
        const auto it = m_Names.find(proto);
        return it == m_Names.end() ? std::string() : it->second;
    }
    // Looks up with find, since operator[] would insert an entry and cannot be used on a const
    // map; a misspelt name also reads as 0.
    static int Count(const std::map<std::string, int>& counts, const std::string& name)
    {
        const auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    }
    std::map<int, std::string> m_Names;
    std::map<std::string, int> m_Sources;
    std::map<std::string, int> m_Plays;
    std::map<std::string, int> m_Stops;
};

// Installs the table as the sound manager for its lifetime, when none is installed.
class cFxSoundsScope
{
public:
    cFxSoundsScope()
    {
        if (!g_pSndManager) {
            m_pPrevious = g_pSndManager;
            g_pSndManager = &m_Sounds;
            m_bOwn = true;
        }
    }
    // Runs before m_Sounds is destroyed, so the global pointer is not left at a dead table; a
    // manager installed by someone else stays.
    ~cFxSoundsScope()
    {
        if (m_bOwn)
            g_pSndManager = m_pPrevious;
    }
    cFxSoundsScope(const cFxSoundsScope&) = delete;
    cFxSoundsScope& operator=(const cFxSoundsScope&) = delete;
    cFxSounds& Sounds() { return m_Sounds; }

private:
    cFxSounds m_Sounds;
    cSndManagerBase* m_pPrevious = nullptr;
    bool m_bOwn = false;
};

} // namespace test
