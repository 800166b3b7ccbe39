#pragma once
// The one menu manager, which the interface module makes and the game reads.
// Stand-in until the menu system lands: the empty operations of every manager,
// the font table whose first entry serves the game module's text printing, the
// name of the menu script to load next, the music track it plays (empty: the
// default track), and the menus as far as their hooks go: the main page's script,
// the pages pushed, whether the in-game menu is open. No page is drawn, no key asks
// for the in-game menu (ShouldToggleGameMenu is 0) and no asynchronous reader is made.
// The console's entry points act on the page stack as far as it goes, keep the
// messages handed to the top page, the queued menu messages, the script and local
// lines and the save slot.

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

    // The console's entry points.
    // Closes the top page and returns to the previous one.
    virtual void BackMenu();
    // Sends cancel to the top page.
    virtual void CancelMenu();
    // Links the top page's data again.
    virtual void UpdateMenuPage();
    // Closes the named page.
    virtual void CloseMenu(const char* page);
    // Queues the menu messages for the top page; the completion runs once they are taken.
    // Without pages to take them the stand-in takes them at once.
    virtual void ExecMessageQueue(const int* messages, int count, void (*completion)());
    // Hand the values to the top page as an integer or text message, while a page is open.
    virtual void SendIntToMessage(const char* name, int value1, int value2);
    virtual void SendMessageText(const char* name, int value, const char* text);
    // A line of the menu script class, and one of the menu's local commands.
    virtual void MenuScrExec(const char* command);
    virtual void MenuLocalExec(const char* command);
    void SetSaveSlot(int slot) { m_nSaveSlot = slot; }
    int GetSaveSlot() const { return m_nSaveSlot; }

    // What the entry points were handed, in order: "int <name> <v1> <v2>",
    // "text <name> <v> <text>", "scr <line>", "local <line>", "cancel", "update".
    const std::vector<std::string>& GetSentMessages() const { return m_Sent; }
    // The menu messages taken from the queue, in order.
    const std::vector<int>& GetQueuedMessages() const { return m_Queued; }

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
    int m_nSaveSlot = 0;
    std::vector<std::string> m_Sent;
    std::vector<int> m_Queued;
};

// The one instance, from InitInterfaceManagers to ReleaseInterfaceManagers; null outside.
extern cMenuManager* g_pMenuManager;
