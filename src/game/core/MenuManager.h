#pragma once
// The one menu manager, which the interface module makes and the game reads.
// Stand-in until the menu system lands: the empty operations of every manager,
// the font table whose first entry serves the game module's text printing, the
// name of the menu script to load next, and the music track it plays (empty: the
// default track).

#include <string>
#include <vector>

#include "game/core/BaseManager.h"

class cFontMod;

class cMenuManager : public cBaseManager
{
public:
    // Adds the font to the table; the manager does not own it.
    void RegisterFont(cFontMod* font);
    // The font of that entry, or null.
    cFontMod* GetFont(int index) const;
    int GetFontCount() const { return int(m_Fonts.size()); }

    // The menu script the manager loads and opens next.
    void SetScript2Load(const char* file) { m_Script2Load = file ? file : ""; }
    const std::string& GetScript2Load() const { return m_Script2Load; }

    // Plays the named track; ResetMusic goes back to the default one.
    void SetMusicTrack(const char* track, int loop)
    {
        m_MusicTrack = track ? track : "";
        m_nMusicLoop = loop;
    }
    void ResetMusic()
    {
        m_MusicTrack.clear();
        m_nMusicLoop = 0;
    }
    const std::string& GetMusicTrack() const { return m_MusicTrack; }

private:
    std::vector<cFontMod*> m_Fonts;
    std::string m_Script2Load;
    std::string m_MusicTrack;
    int m_nMusicLoop = 0;
};

// The one instance, from InitInterfaceManagers to ReleaseInterfaceManagers; null outside.
extern cMenuManager* g_pMenuManager;
