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
// lines and the save slot. The menu script class reaches the rest: the shared message
// text, command routing, the input block, save slots and their messages, fades, music
// and dialogs. A slot file holds the profile's save body alone until the chunk
// container of the menu system lands.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/save/SaveChuncks.h"
#include "game/core/BaseManager.h"
#include "game/core/MenuBatch.h"

class cByteStream;
class cFontMod;
class cMenuAsyncReader;

// The status codes of the save-slot operations.
enum eSaveCode : int
{
    SAVE_CODE_SAVING = 306,
    SAVE_CODE_SAVE_FAILED = 309,
    SAVE_CODE_SAVED = 313,
    SAVE_CODE_LOAD_FAILED = 406,
    SAVE_CODE_LOADING = 407,
    SAVE_CODE_LOADED = 408,
    SAVE_CODE_LOAD_EMPTY = 410,
    SAVE_CODE_FORMATTING = 803,
    SAVE_CODE_FORMAT_FAILED = 807,
    SAVE_CODE_DELETING = 904,
    SAVE_CODE_DELETED = 905,
    SAVE_CODE_DELETE_FAILED = 906,
};

class cMenuManager : public cBaseManager
{
public:
    // Init and SystemRestartInit make the batch runner; Release (and deletion) free it and the save chunks.
    void Init() override;
    void SystemRestartInit() override;
    void Release() override;
    cMenuBatch* GetBatch() const { return m_pBatch.get(); }

    // The save container: the profile stores its chunks, the slots move the serialised bytes.
    void SaveChunck(cByteStream& source, uint8_t id, uint8_t version) { m_Chuncks.SaveChunck(source, id, version); }
    void SaveChuncks(cByteStream& destination) const { m_Chuncks.SaveChuncks(destination); }
    void LoadChuncks(cByteStream& source) { m_Chuncks.LoadChuncks(source); }
    int GetChunck(uint8_t id) const { return m_Chuncks.GetChunck(id); }
    cByteStream* GetChunckStream(uint8_t id) const { return m_Chuncks.GetChunckStream(id); }
    cByteStream* GetChunckStream(uint8_t id, uint8_t version) const { return m_Chuncks.GetChunckStream(id, version); }
    bool VerifyChunck(uint8_t id, uint8_t version) const { return m_Chuncks.VerifyChunck(id, version); }
    static void DumpBlank(cByteStream& destination, int used) { cSaveChuncks::DumpBlank(destination, used); }
    void FreeChuncks() { m_Chuncks.FreeChuncks(); }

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
        m_bMusicPlaying = true;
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

    // Routes a command: "scr " (any case) runs the rest as a method of the menu script
    // object, "local " as a local command, anything else goes to the console, queued
    // by MenuExec and run at once by MenuRealExec; with update set, "updatemenu"
    // follows the same way. A null or empty command does nothing.
    virtual void MenuExec(const char* command, bool update);
    virtual void MenuRealExec(const char* command, bool update);
    // The script object the "scr " lines run on; -1 none.
    void SetMenuScriptObject(int32_t id) { m_nScriptObject = id; }
    int32_t GetMenuScriptObject() const { return m_nScriptObject; }

    // The message text that the menus show and scripts and save messages write.
    static constexpr int kMenuTextSize = 384;
    char* GetMenuText() { return m_szMenuText; }

    // While set, the manager reads no menu keys and routes no mouse input; entering a game clears it.
    void SetInputBlock(bool blocked) { m_byInputBlock = blocked ? 1 : 0; }
    bool IsInputBlocked() const { return m_byInputBlock != 0; }
    void EnterGame() override { m_byInputBlock = 0; }

    // The save slots: slot n is the file "QX_<n>" in the save directory, "../Saves"
    // unless a test moves it. Each operation leaves its status code (eSaveCode).
    void SetSaveDirectory(const char* directory) { m_SaveDirectory = directory ? directory : ""; }
    const std::string& GetSaveDirectory() const { return m_SaveDirectory; }
    std::string GetSlotPath(int slot) const;
    int SavePC(int slot, cByteStream& stream);
    int LoadPC(int slot, cByteStream& stream);
    int DeletePC(int slot);
    // True for 313, 408 and 905; FormatCard is never available.
    virtual bool SaveGame();
    virtual bool LoadGame();
    virtual bool DeleteGame();
    virtual bool FormatCard();
    int GetSaveStatus() const { return m_nSaveStatus; }
    // Set while the save menu works on an occupied slot: the save codes read as overwrites.
    void SetOverwrite(bool overwrite) { m_byOverwrite = overwrite ? 1 : 0; }
    // Stores the code (-1 keeps the stored one) and copies its text into the message text.
    virtual void SetSaveMessage(int code);
    // The text of a save code, empty for a code without one.
    static const char* GetSaveMessageText(int code);
    int CheckSpaceOnTitleScreen() const { return 1; }

    // A fade over the menus: the named picture, or black, for 2 seconds of frame time.
    virtual void FadeIn(const char* picture);
    virtual void FadeOut(const char* picture);
    void Update(float frameTime) override;
    // The fade picture's opacity now: the last second of the timer, 0 with no fade.
    float GetFadeOpacity() const;
    float GetFadeTime() const { return m_fFadeTime; }
    const std::string& GetFadePicture() const { return m_FadePicture; }

    // The menu music: StopMusic stops and releases it, ClearMusic also forgets the track.
    virtual void StopMusic() { m_bMusicPlaying = false; }
    virtual void ClearMusic();
    bool IsMusicPlaying() const { return m_bMusicPlaying; }

    // An empty name clears the dialogs; the current one (any case) is kept; any other replaces it.
    virtual void SetDialog(const char* name);
    virtual void ClearDialogs() { m_Dialog.clear(); }
    const std::string& GetDialog() const { return m_Dialog; }

    // The name of the page on top of the stack, null when none is open.
    const char* GetTopMenu2() const { return m_Pages.empty() ? nullptr : m_Pages.back().c_str(); }

    // What the entry points were handed, in order: "int <name> <v1> <v2>",
    // "text <name> <v> <text>", "scr <line>", "local <line>", "cancel", "update".
    const std::vector<std::string>& GetSentMessages() const { return m_Sent; }
    // The menu messages taken from the queue, in order.
    const std::vector<int>& GetQueuedMessages() const { return m_Queued; }

    const std::string& GetMainScript() const { return m_MainScript; }
    const std::vector<std::string>& GetPages() const { return m_Pages; }
    bool IsGameMenuOpen() const { return m_bGameMenu; }

private:
    // atOnce: console lines run now rather than queued.
    void Route(const char* command, bool update, bool atOnce);

    std::vector<cFontMod*> m_Fonts;
    cSaveChuncks m_Chuncks;
    std::unique_ptr<cMenuBatch> m_pBatch;
    std::string m_MainScript;
    std::vector<std::string> m_Pages;
    bool m_bGameMenu = false;
    std::string m_Script2Load;
    std::string m_MusicTrack;
    int m_nMusicLoop = 0;
    int m_nSaveSlot = 0;
    std::vector<std::string> m_Sent;
    std::vector<int> m_Queued;
    int32_t m_nScriptObject = -1;
    char m_szMenuText[kMenuTextSize] = {};
    uint8_t m_byInputBlock = 0;
    std::string m_SaveDirectory = "../Saves";
    int m_nSaveStatus = 0;
    uint8_t m_byOverwrite = 0;
    float m_fFadeTime = 0.0f;
    bool m_bFadeIn = false;
    std::string m_FadePicture;
    bool m_bMusicPlaying = false;
    std::string m_Dialog;
};

// The one instance, from InitInterfaceManagers to ReleaseInterfaceManagers; null outside.
extern cMenuManager* g_pMenuManager;
