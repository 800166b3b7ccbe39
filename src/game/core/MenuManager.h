#pragma once
// The one menu manager, which the interface module makes and the game reads.
// Stand-in until the menu system lands: the empty operations of every manager,
// the font table whose first entry serves the game module's text printing, the
// name of the menu script to load next, the music track it plays (empty: the
// default track), and the menus as far as their hooks go: the main page's script,
// the pages pushed, whether the in-game menu is open. No page is drawn, no key asks
// for the in-game menu (ShouldToggleGameMenu is 0) and no asynchronous reader is made.

#include <string>
#include <vector>

#include "game/core/BaseManager.h"

class cFontMod;
class cMenuAsyncReader;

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

    // The main menu opens with its page script; closing it drops its pages.
    virtual void OpenMainMenu(const char* script);
    virtual void CloseMainMenu();
    virtual void OpenGameMenu();
    virtual void CloseGameMenu();
    // Puts the named page on top of the stack.
    virtual void PushMenu(const char* page);
    // 1 when the input asks to open or close the in-game menu.
    virtual int ShouldToggleGameMenu() { return 0; }
    // The reader of queued loads, null when the manager has none.
    cMenuAsyncReader* GetAsyncReader() const;

    const std::string& GetMainScript() const { return m_MainScript; }
    const std::vector<std::string>& GetPages() const { return m_Pages; }
    bool IsGameMenuOpen() const { return m_bGameMenu; }

private:
    std::vector<cFontMod*> m_Fonts;
    std::string m_MainScript;
    std::vector<std::string> m_Pages;
    bool m_bGameMenu = false;
    std::string m_Script2Load;
    std::string m_MusicTrack;
    int m_nMusicLoop = 0;
};

// The one instance, from InitInterfaceManagers to ReleaseInterfaceManagers; null outside.
extern cMenuManager* g_pMenuManager;
