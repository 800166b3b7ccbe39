#pragma once
// The one menu manager, which the interface module makes and the game reads.
//
// - Precached menus: the pages one menu script built, kept under the script's
//   file name; one of them is current. The stack holds indices into the current
//   menu's page list, bottom first; the top page has the input.
// - Pages are made and scripts run by the menu system's host (MenuPageBase.h);
//   while a script runs, the pages its bindings create go into the menu being
//   loaded (load mode 1) or onto the current one (load mode 2).
// - Update and Draw serve the pages from the highest full-screen one on the
//   stack upwards; pages below it are neither updated nor drawn.
// - Up to two fonts and five sounds, registered by the menu scripts; text files
//   precached for scrolling texts; the save chunk container; the batch runner.
// - The menu script object ("cMainMenu" on the main menu, "cGameMenu" in a game)
//   is told when the menus start and a page opens, closes, is cancelled or gains
//   focus, and may veto the first three and filter menu keys; without one every
//   event allows. A page name reaches the script as a string of the script arena.
// - The main menu's title event ("OnStartTitle") runs the first time the main menu
//   opens after each Init; ForceOpenMainMenu brings the main menu back from a game.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/save/SaveChuncks.h"
#include "game/base/core/BaseManager.h"
#include "game/base/core/MenuServices.h"
#include "game/module/menu/MenuBatch.h"
#include "game/module/menu/MenuMouse.h"
#include "game/module/menu/MenuPageBase.h"
#include "game/module/menu/MenuStack.h"

class cByteStream;
class cFncHandle;
class cFontMod;
class cMenuAsyncReader;

// The status codes of the save-slot operations.
enum eSaveCode : int
{
    SAVE_CODE_SAVING = 306,
    SAVE_CODE_SAVE_FAILED = 309,
    SAVE_CODE_SAVED = 313,
    SAVE_CODE_AUTOSAVE_FAILED = 315,
    SAVE_CODE_LOAD_FAILED = 406,
    SAVE_CODE_LOADING = 407,
    SAVE_CODE_LOADED = 408,
    SAVE_CODE_LOAD_EMPTY = 410,
    SAVE_CODE_FORMATTING = 803,
    SAVE_CODE_FORMAT_FAILED = 807,
    SAVE_CODE_DELETING = 904,
    SAVE_CODE_DELETED = 905,
    SAVE_CODE_DELETE_FAILED = 906,
    SAVE_CODE_ASK_OVERWRITE = 1002,
};

class cMenuManager : public cBaseManager, public cMenuServices
{
public:
    cMenuManager();
    ~cMenuManager() override;
    cMenuManager(const cMenuManager&) = delete;
    cMenuManager& operator=(const cMenuManager&) = delete;

    // Init and SystemRestartInit make the batch runner; Release (and deletion) free it and the save chunks.
    void Init() override;
    void SystemRestartInit() override;
    void Release() override;
    // The loader is made again with a smaller buffer once a game has been started.
    void AfterFix() override;
    cMenuBatch* GetBatch() const { return m_pBatch.get(); }

    // A slot file is a save container: the profile's chunks 0 to 7 (chunk 0 the profile
    // itself), then the blank chunk.
    static constexpr uint8_t kProfileChunk = 0;
    static constexpr uint8_t kProfileChunkVersion = 2;
    static constexpr uint8_t kBlankChunk = 100;
    static constexpr uint8_t kBlankChunkVersion = 1;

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

    // The pages that menu scripts may name, looked up again by IndexMenus.
    enum eNamedMenu : int
    {
        MENU_AVAILABLE_CONTROLLER, MENU_BOOT_ERROR, MENU_SAVE, MENU_OVERWRITE, MENU_LOAD1, MENU_LOAD2,
        MENU_FORMAT, MENU_DELETE, MENU_MC_ERROR, MENU_TOURNAMENT_PLAYER, MENU_SAVE_LOAD, MENU_SAVE_ERROR,
        MENU_START_TITLE, MENU_NAMED_COUNT
    };
    static const char* const kNamedMenus[MENU_NAMED_COUNT];
    int GetNamedMenu(int which) const { return m_aNamedMenus[which]; }

    // Fonts: RegisterFont(id, file) makes and owns a font; RegisterFont(font) adds one the
    // manager does not own. At most two, an id once; the rest is ignored.
    void RegisterFont(int id, const char* file);
    void RegisterFont(cFontMod* font);
    // The font of that entry, or null; entry 0 is the font registered first.
    cFontMod* GetFont(int index) const override;
    int GetFontCount() const { return m_byFonts; }
    void ClearFonts();
    // Sounds: at most five, an id once. PlaySound plays the first of the id as a one-shot
    // sound, or sound 3 once when the error flag is pending.
    void RegisterSound(int id, const char* name);
    virtual void PlaySound(int id);
    void ClearSounds();
    int GetSoundCount() const { return m_bySounds; }
    void SetPendingErrorSound() { m_byPendingError = 1; }

    // The buffered scripts, queued for the game menu: each opening installs the first.
    void SetScript2Load(const char* file);
    void ClearBufferedScripts() { m_BufferedScripts.clear(); }
    const std::vector<std::string>& GetBufferedScripts() const { return m_BufferedScripts; }

    // Precached menus.
    void PrecacheMenu(const char* file);
    void InstallMenu(const char* file);
    void AttachScriptMenu(const char* file);
    void IndexMenus();
    int FindPrecachedMenu(const char* file) const;
    void ClearPrecachedMenu(int index);
    void ClearPrecachedMenus();
    int GetPrecachedMenuCount() const { return int(m_Precached.size()); }
    int GetCurrentMenu() const { return m_nCurrentMenu; }
    void StartMenu();

    // The page list of the menu being loaded (load mode 1) or of the current one; null when none.
    std::vector<std::unique_ptr<cMenuPageBase>>* GetList();
    const std::vector<std::unique_ptr<cMenuPageBase>>* GetList() const;
    // Makes a page of that name at the end of GetList(); null without a list or a host.
    cMenuPageBase* AddMenuPage(const char* name);
    // The last page of the menu a script is editing; null in load mode 0.
    cMenuPageBase* GetLastEditingMenu();
    // The lowest page index of the current list whose name matches without regard to case; -1 none.
    int GetMenuIndex(const char* name) const;
    cMenuPageBase* GetMenu(const char* name);
    cMenuPageBase* GetPage(int index);

    // The stack.
    const cMenuStack& GetStack() const { return m_Stack; }
    int GetTopMenu() const;
    // The page on top, null when the stack is empty or there is no current list.
    cMenuPageBase* GetTopMenu2();
    // The highest stack position of a full-screen page; 0 when there is none.
    int GetLastFullscreen();
    int SendMessage(int pageIndex, int32_t message, void* a, void* b);
    int SendMessage(const char* page, int32_t message, void* a, void* b);
    void PushMenu(int pageIndex);
    // Puts the named page on top of the stack.
    virtual void PushMenu(const char* page);
    void PopMenu() { m_Stack.Pop(); }
    // The names of the pages on the stack, bottom first.
    std::vector<std::string> GetPages();

    // Text files for the scrolling texts.
    int IsFilePrecached(const char* file) const;
    void PrecacheTextFile(const char* file);
    void ClearPrecachedTextFiles() { m_TextFiles.clear(); }
    // The whole file through the file manager; false when it cannot be opened.
    static bool ReadTextFile(const char* file, std::string& text);
    // The text of a precached file, null when it is not precached.
    const char* GetPrecachedText(const char* file) const;

    // The main menu opens with its page script; closing it drops its pages.
    const std::string& GetMainScript() const { return m_MainScript; }
    virtual void OpenMainMenu(const char* script);
    virtual void CloseMainMenu();
    virtual void OpenGameMenu();
    virtual void CloseGameMenu();
    bool IsGameMenuOpen() const { return m_bGameMenu; }
    // 1 when the in-game menu must open (a script is buffered for it) or close (its last page
    // closed); closing marks every menu and game key as held, so the key that closed the menu
    // acts nowhere until released.
    virtual int ShouldToggleGameMenu();

    // Menu input: at most one message per update for the top page, from the keys (the lowest
    // new or repeated key bit), else the mouse; the script's system-key event may replace or
    // swallow it, and the cancel key runs "cancelmenu". Arrow keys repeat after 0.5 s, then
    // every 0.15 s.
    void UpdateInput(float frameTime);
    void DrawMouse() { m_Mouse.Draw(); }
    cMenuMouse& GetMouse() { return m_Mouse; }
    static constexpr int kMenuKeys = 14;
    struct tMenuKey
    {
        int32_t m_nCode;
        uint32_t m_dwBits;
        uint32_t m_dwRepeatBits;
        float m_fRepeatTimer;
    };
    // The key's bits while it is down; a repeat falling due writes its repeat bits.
    static uint32_t UpdateMenuKey(tMenuKey& key, uint32_t& repeat, float frameTime);
    // The device that gave the last input: 0 for the keyboard.
    int GetActiveDevice() const override { return m_byActiveDevice; }
    // The reader of queued loads, null when the manager has none.
    cMenuAsyncReader* GetAsyncReader() const override;

    void Draw() override;
    void LeaveGame() override;

    // The menu music: a playlist of up to five tracks played one after another.
    static constexpr int MUSIC_TRACKS = 5;
    static constexpr int TRACK_NAME_SIZE = 24;
    // Adds the track (a sixth is ignored); the next UpdateMusic checks at once.
    void SetMusic(const char* track);
    // Every 61st call starts the next track once the current one has ended.
    void UpdateMusic();
    void UpdateGameMusic() { UpdateMusic(); }
    // Stops the music and makes the named track the next; soon brings the check to
    // the 6th following UpdateMusic. An unknown name changes nothing.
    void SetMusicTrack(const char* track, int soon);
    // Stops the music; the next check starts the first track.
    void ResetMusic();
    int GetTrackCount() const { return m_byTracks; }
    const char* GetTrack(int index) const { return m_aszTracks[index]; }
    int GetCurrentTrack() const { return m_chCurrentTrack; }

    // The slot checks before a save, a load or a delete: each shows its message and
    // opens the page of the flow ("OverwriteMenu" for a save over an occupied slot);
    // a load or delete on an empty slot opens nothing and leaves the error sound next.
    bool IsEmptySlot() const;
    int VerifySave() const { return IsEmptySlot() ? 0 : SAVE_CODE_ASK_OVERWRITE; }
    int VerifyLoad() const { return IsEmptySlot() ? 1 : 0; }
    int VerifyDelete() const { return VerifyLoad(); }
    virtual void InitSave();
    virtual void InitLoad(int which);
    virtual void InitDelete();
    // Back to the menu map and its main menu: the loading screen of "menu", then the
    // console closes the main menu and opens it again, as at start.
    virtual void ForceOpenMainMenu();
    // The title event once per Init: AfterInstallMainMenu runs it unless it has run
    // since CheckStartType, which Init calls.
    void AfterInstallMainMenu();
    void CheckStartType() { m_bTitleStarted = false; }
    // The client messages the local commands send.
    virtual void SendAddInLivewell(const char* species, float weight, uint8_t ask);
    virtual void SendGuideOn(int32_t on);

    // The console's entry points.
    // Closes the top page and returns to the previous one.
    virtual void BackMenu();
    // Sends cancel to the top page.
    virtual void CancelMenu();
    // Links the top page's data again.
    void UpdateMenuPage() override;
    // Closes the named page.
    virtual void CloseMenu(const char* page);
    // Replaces the keys by the messages, copied, one about every half second while the input
    // is blocked; the stop callback, asked before each message after the first, ends the
    // queue by answering non-zero. Starting a queue blocks the menu input; its end unblocks it.
    virtual void ExecMessageQueue(const int* messages, int count, int (*stop)());
    // The next queued message, 0 for none.
    int RouteToMessageQueue();
    // Hand the values to the top page as an integer or text message, while a page is open.
    virtual void SendIntToMessage(const char* name, int message, int value);
    virtual void SendMessageText(const char* name, int message, const char* text);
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
    // The script object the "scr " lines and the events run on; -1 none.
    int32_t GetMenuScriptObject() const { return m_nScriptObject; }
    void SetMenuScriptObject(int32_t id) { m_nScriptObject = id; }
    // Makes the object of "cGameMenu" (gameMenu set) or "cMainMenu" and finds its events;
    // a class the script system does not know leaves no object.
    void CreateScriptInterface(bool gameMenu);
    void DestroyScriptInterface();
    void ScrExecOnStart();
    // 1 allows: also without the event or with a null or empty page name.
    int ScrExecOnOpen(const char* page);
    int ScrExecOnClose(const char* page);
    int ScrExecOnCancel(const char* page);
    // The message the script leaves, 0 swallowing it; unchanged without the event.
    int ScrExecSysKey(int message);
    void ScrExecOnFocus(const char* page);
    // The events' method names on the script object.
    enum eScrEvent { SCR_ON_START, SCR_ON_OPEN, SCR_ON_CLOSE, SCR_ON_CANCEL, SCR_ON_SYSKEY, SCR_ON_FOCUS, SCR_EVENTS };
    static const char* const kScrEvents[SCR_EVENTS];
    // The local commands: the first word after "local " names one, in any case.
    static constexpr int kLocalCommands = 22;
    static const char* const kLocalCommandNames[kLocalCommands];

    char* GetMenuText() override { return m_szMenuText; }

    // While set, the manager reads no menu keys and routes no mouse input; entering a game clears it.
    void SetInputBlock(bool blocked) { m_byInputBlock = blocked ? 1 : 0; }
    bool IsInputBlocked() const { return m_byInputBlock != 0; }
    // Entering a map unblocks the input; a game map precaches the game menus. It also
    // ends the pending boot, as GameBoot does.
    void EnterGame() override;
    // The profile's boot event, the first time the main menu opens after start-up
    // before any game was entered; never again.
    void GameBoot();
    // Set at start-up; the boot event runs while it is set, once.
    static inline uint8_t s_byBootPending = 1;

    // The save slots: slot n is the file "QX_<n>" in the save directory, "../Saves"
    // unless a test moves it; slot -1 is "Autosave.sav". Every save names its file in
    // "Lastsave.sav", and a load of slot -2 reads the file named there. Each operation
    // leaves its status code (eSaveCode).
    static constexpr int kAutosaveSlot = -1;
    static constexpr int kLastSaveSlot = -2;
    static constexpr const char* kAutosaveName = "Autosave.sav";
    static constexpr const char* kLastSaveName = "Lastsave.sav";
    static constexpr size_t kLastSaveChars = 48;
    void SetSaveDirectory(const char* directory) { m_SaveDirectory = directory ? directory : ""; }
    const std::string& GetSaveDirectory() const { return m_SaveDirectory; }
    static std::string GetSlotName(int slot);
    std::string GetSlotPath(int slot) const;
    // A name a save writes: "QX_" and a number, or "Autosave.sav"; never a path.
    static bool IsSaveName(const std::string& name);
    // The bytes of "Lastsave.sav" cut to the name they hold, its line end dropped; why
    // they name no save, or null.
    static const char* TakeLastSaveName(std::string& text);
    // The file a load of the slot reads; for slot -2, empty when "Lastsave.sav" is
    // missing or names no save (a damaged one is logged by name).
    std::string GetLoadPath(int slot) const;
    int SavePC(int slot, cByteStream& stream);
    int LoadPC(int slot, cByteStream& stream);
    int DeletePC(int slot);
    // Saves into slot -1, the current slot kept; a failure leaves 315.
    bool AutoSave();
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
    // The number a save message's "(x)" shows.
    void SetSaveNumber(int number) { m_nSaveNumber = number; }
    // The composed text of a save code into buffer (size bytes, cleared first, cut to
    // size - 1 characters); buffer, or null for -1 and a code without a text.
    static char* GetSaveMessage(int code, char* buffer, uint32_t size, int number);
    // text with every "(x)" replaced by the number, cut to fit buffer.
    static void ComposeSaveMessage(const char* text, char* buffer, uint32_t size, int number);
    int CheckSpaceOnTitleScreen() const { return 1; }

    // A full-screen black fade over 2 seconds of drawn frames: FadeIn darkens, FadeOut
    // clears; the command line runs through MenuExec when it ends, and two full-black
    // frames follow.
    virtual void FadeIn(const char* command);
    virtual void FadeOut(const char* command);
    // Draws the overlay and ends the fade; from Draw, after the pages and the pointer.
    void DrawFade();
    void Update(float frameTime) override;
    float GetFadeTime() const { return m_fFadeTime; }
    int GetFadeMode() const { return m_byFadeMode; }
    int GetFadeSettle() const { return m_byFadeSettle; }

    // StopMusic stops and releases the track playing; ClearMusic also empties the playlist.
    virtual void StopMusic();
    virtual void ClearMusic();
    bool IsMusicPlaying() const { return m_nMusicSource != -1; }

    // One spoken line at a time, started half a second after it was asked for; the same
    // name asked again (in any case) is not played again.
    void SetDialog(const char* name);
    void PlayDialog(float frameTime);
    virtual void ClearDialogs();
    bool IsDialogPending() const { return m_nDialogPending != 0; }
    const std::string& GetDialog() const { return m_Dialog; }

    // The messages of the running queue; empty when none runs.
    const std::vector<int>& GetQueuedMessages() const { return m_Queued; }

private:
    enum eFadeMode : uint8_t { FADE_NONE = 0, FADE_TO_BLACK = 1, FADE_FROM_BLACK = 2 };
    void MakeAsyncReader(uint32_t size);
    int LoadPath(const std::string& path, cByteStream& stream);
    void InitSlotFlow(int status, const char* command);
    struct tPrecachedMenu
    {
        std::string m_File;
        std::vector<std::unique_ptr<cMenuPageBase>> m_Pages;
    };
    struct tMenuFont
    {
        int32_t m_nId = -1;
        cFontMod* m_pFont = nullptr;
        bool m_bOwned = false;
    };
    struct tMenuSound
    {
        int32_t m_nId = -1;
        int32_t m_nProto = -1;
    };
    struct tTextFile
    {
        std::string m_File;
        std::string m_Text;
    };
    static constexpr int kMaxFonts = 2;
    static constexpr int kMaxSounds = 5;
    enum eLoadMode : uint8_t { LOAD_IDLE = 0, LOAD_PRECACHE = 1, LOAD_ATTACH = 2 };

    // atOnce: console lines run now rather than queued.
    void Route(const char* command, bool update, bool atOnce);
    // Runs the event with the page name in the script arena; the script's int, or fallback.
    int RunScrEvent(int event, const char* page, int fallback);
    void PushNamed(int which) { PushMenu(GetNamedMenu(which)); }
    void EndQueue();
    static constexpr float kQueueDelay = 0.5f;
    bool RunMenuScript(const char* file);
    // Runs the script object's method of that name; false only when the object lacks it.
    bool RunScrMethod(const char* name);
    std::vector<std::unique_ptr<cMenuPageBase>>* ListOf(int menu);

    cMenuStack m_Stack;
    std::vector<tPrecachedMenu> m_Precached;
    std::vector<std::string> m_BufferedScripts;
    std::vector<tTextFile> m_TextFiles;
    tMenuFont m_aFonts[kMaxFonts];
    tMenuSound m_aSounds[kMaxSounds];
    int32_t m_aNamedMenus[MENU_NAMED_COUNT] = { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
    uint8_t m_byFonts = 0;
    uint8_t m_bySounds = 0;
    uint8_t m_byPendingError = 0;
    int32_t m_nCurrentMenu = -1;
    uint8_t m_byLoadMode = LOAD_IDLE;
    int32_t m_nLoadingMenu = -1;
    cSaveChuncks m_Chuncks;
    std::unique_ptr<cMenuBatch> m_pBatch;
    std::unique_ptr<cMenuAsyncReader> m_pAsyncReader;
    std::string m_MainScript;
    bool m_bGameMenu = false;
    // Set when a game map is entered: the next opening of the main menu autosaves.
    bool m_bOutingPlayed = false;
    bool m_bTitleStarted = false;
    float m_fFrameTime = 0.0f;
    char m_aszTracks[MUSIC_TRACKS][TRACK_NAME_SIZE] = {};
    uint8_t m_byTracks = 0;
    int8_t m_chCurrentTrack = -1;
    uint8_t m_byMusicTick = 0;
    int m_nMusicSound = -1;
    int m_nMusicSource = -1;
    int m_nDialogPending = 0;
    float m_fDialogTimer = 0.0f;
    int m_nDialogSound = -1;
    int m_nDialogSource = -1;
    int m_nSaveSlot = 0;
    int m_nSaveNumber = 0;
    std::vector<int> m_Queued;
    int32_t m_nQueuePos = -1;
    int (*m_pfnQueueStop)() = nullptr;
    float m_fQueueDelay = 0.0f;
    uint32_t m_dwKeysDown = 0;
    uint32_t m_dwKeysPrev = 0;
    uint32_t m_dwKeysRepeat = 0;
    uint8_t m_byActiveDevice = 0;
    tMenuKey m_aKeys[kMenuKeys] = {
        { 0x1C, 1, 0, 0.0f },     { 0x18, 2, 0, 0.0f },     { 0x32, 4, 0, 0.0f },     { 0x01, 8, 0, 0.0f },
        { 0xC8, 16, 16, 0.0f },   { 0x48, 16, 16, 0.0f },   { 0xD0, 32, 32, 0.0f },   { 0x50, 32, 32, 0.0f },
        { 0xCB, 64, 64, 0.0f },   { 0x4B, 64, 64, 0.0f },   { 0xCD, 128, 128, 0.0f }, { 0x4D, 128, 128, 0.0f },
        { -1, 256, 0, 0.0f },     { -1, 512, 0, 0.0f },
    };
    cMenuMouse m_Mouse;
    int32_t m_nScriptObject = -1;
    cFncHandle* m_apScrEvents[SCR_EVENTS] = {};
    std::string m_FadeEndCommand;
    char m_szMenuText[kMenuTextSize] = {};
    uint8_t m_byInputBlock = 0;
    std::string m_SaveDirectory = "../Saves";
    int m_nSaveStatus = 0;
    uint8_t m_byOverwrite = 0;
    float m_fFadeTime = 0.0f;
    uint8_t m_byFadeMode = FADE_NONE;
    uint8_t m_byFadeSettle = 2;
    std::string m_Dialog;
};

// The one instance, from InitInterfaceManagers to ReleaseInterfaceManagers; null outside.
extern cMenuManager* g_pMenuManager;
