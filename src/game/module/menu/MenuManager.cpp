/*
 * Runs the menus: menu scripts fill lists of pages, a stack holds the open ones, and input,
 * updates and drawing pass through that stack. Update turns keys, mouse or a queued message into
 * at most one menu message, lets the script object change or swallow it and gives it to the top
 * page. The stack stores indices into the page list, so the list and the stack have to change
 * together. Route sends commands to the script object, the local commands or the console. Saving
 * gathers chunks, from the career when one is offered, and writes them to the slot's file.
 */
#include "game/module/menu/MenuManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/IoPath.h"
#include "engine/core/io/PakStream.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/ScrArena.h"
#include "engine/script/vm/VMachine.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/MenuAsyncReader.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/Offered.h"
#include "game/base/core/SndFuncs.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/module/menu/CareerSaves.h"
#include "game/module/menu/MenuClientLink.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/fish/ObjBaseFish.h"
#include "platform/system/FileSystem.h"

cMenuManager* g_pMenuManager = nullptr;

namespace {

tMenuHost s_MenuHost = {};
// Kept apart from the table, so that a host whose entries are all null still differs from no host.
bool s_bMenuHost = false;

constexpr const char* kGameMenuScript = "scripts/gamemenu.lua";
constexpr const char* kInventoryScript = "scripts/inventory.lua";
constexpr int kClearDepth = 2;

// A null name matches nothing, not even another null; strcasecmp could not take one.
bool SameName(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

// The index of the record whose file name matches without regard to case; -1 when none.
template <typename T>
int IndexOfFile(const std::vector<T>& records, const char* file)
{
    for (size_t i = 0; i < records.size(); ++i)
        if (SameName(records[i].m_File.c_str(), file))
            return int(i);
    return -1;
}

// True when an entry of the table holds the id.
template <typename T>
bool HoldsId(const T* entries, int count, int32_t id)
{
    for (int i = 0; i < count; ++i)
        if (entries[i].m_nId == id)
            return true;
    return false;
}

// A missing or empty map name and the menu's own map all count as no game, so the scene behind the
// main menu is not taken for an outing.
bool GameMapLoaded()
{
    const char* map = GetMapName();
    return map && *map && strcasecmp(map, kMenuMapName) != 0;
}

} // namespace

void SetMenuHost(const tMenuHost* host)
{
    s_bMenuHost = host != nullptr;
    s_MenuHost = host ? *host : tMenuHost{};
}

const tMenuHost* GetMenuHost()
{
    return s_bMenuHost ? &s_MenuHost : nullptr;
}

// The order is a contract: IndexMenus stores the page index of name i in m_aNamedMenus[i], so the
// names must stay in step with the constants used to read that array.
const char* const cMenuManager::kNamedMenus[MENU_NAMED_COUNT] = {
    "AvailableController", "BootError", "SaveMenu", "OverwriteMenu", "LoadMenu1", "LoadMenu2", "FormatMenu",
    "DeleteMenu", "MCError", "TournamentPlayer", "SaveLoad", "SaveError", "StartTitle",
};

cMenuManager::cMenuManager() = default;

cMenuManager::~cMenuManager()
{
    Release();
}

namespace {
// 2 MiB for the menus alone and 600 KiB when a game has been asked for; AfterFix chooses between
// them.
constexpr uint32_t kMenuReaderBuffer = 2097152;
constexpr uint32_t kGameReaderBuffer = 614400;
} // namespace

void cMenuManager::Init()
{
    CheckStartType();
    m_pBatch = std::make_unique<cMenuBatch>();
    m_Mouse.Init();
    MakeAsyncReader(kMenuReaderBuffer);
}

// A game started from the menus leaves the menus little to load: the map takes the memory.
void cMenuManager::AfterFix()
{
    MakeAsyncReader(g_GameState.m_dwFlags & GAME_STATE_START_REQUESTED ? kGameReaderBuffer : kMenuReaderBuffer);
}

void cMenuManager::MakeAsyncReader(uint32_t size)
{
    // Whatever the old loader had queued goes with it.
    m_pAsyncReader.reset();
    m_pAsyncReader = std::make_unique<cMenuAsyncReader>();
    m_pAsyncReader->Init(size);
    // The global pointer borrows the object m_pAsyncReader owns. It has to be set again after each
    // rebuild, or it would still point at the reader destroyed above.
    g_pMenuAsyncReader = m_pAsyncReader.get();
}

// Replaces the batch runner, so a program that was still waiting is dropped together with its
// instructions.
void cMenuManager::SystemRestartInit()
{
    m_pBatch = std::make_unique<cMenuBatch>();
}

void cMenuManager::Release()
{
    guard(cMenuManager::Release);
    DestroyScriptInterface();
    ClearFonts();
    ClearSounds();
    ClearPrecachedMenus();
    m_Stack.Empty();
    ClearBufferedScripts();
    ClearPrecachedTextFiles();
    ClearMusic();
    ClearDialogs();
    m_pBatch.reset();
    // The global is cleared only if it points at this manager's reader, and before that reader is
    // destroyed, since the comparison needs the pointer.
    if (g_pMenuAsyncReader == m_pAsyncReader.get())
        g_pMenuAsyncReader = nullptr;
    m_pAsyncReader.reset();
    FreeChuncks();
    unguard;
}

// Passes the boot event on at most once while the flag is pending. The flag falls before BootGame
// is called, so a second call from within it does nothing, and it falls even when no career is
// offered.
void cMenuManager::GameBoot()
{
    if (!s_byBootPending)
        return;
    s_byBootPending = 0;
    if (cCareerSaves* career = Offered<cCareerSaves>())
        career->BootGame();
}

void cMenuManager::EnterGame()
{
    guard(cMenuManager::EnterGame);
    // Entering any map also uses up the pending boot event, so a later GameBoot does nothing.
    s_byBootPending = 0;
    m_byFadeSettle = 2;
    // The script object must exist before the menus below load or open, as it receives their
    // events. Its class depends on whether this is a game map or the menu's scene.
    CreateScriptInterface(GameMapLoaded());
    if (GameMapLoaded()) {
        m_bOutingPlayed = true;
        PrecacheMenu(kGameMenuScript);
        PrecacheMenu(kInventoryScript);
    } else {
        // The menu map is the main menu's scene: it comes with the main page, also when a
        // map command closed the menus before the map started ("spmap menu"). An open main
        // menu stays as it is.
        MenuExec("mainmenu ''", false);
    }
    // Entering a map lifts whatever input block was left from before, for example by "local
    // BlockInput".
    m_byInputBlock = 0;
    unguard;
}

void cMenuManager::LeaveGame()
{
    guard(cMenuManager::LeaveGame);
    DestroyScriptInterface();
    // An open main menu keeps its pages and its stack: its scene's map may start again under it.
    const int main = m_MainScript.empty() ? -1 : FindPrecachedMenu(m_MainScript.c_str());
    if (main >= 0 && main == m_nCurrentMenu) {
        // The entry is moved out because ClearPrecachedMenus empties the whole vector. The page
        // objects stay where they are, so the indices on the stack remain good. A main menu at
        // index 2 comes back as the single entry, hence the current menu becomes 0.
        tPrecachedMenu kept = std::move(m_Precached[size_t(main)]);
        ClearPrecachedMenus();
        m_Precached.push_back(std::move(kept));
        m_nCurrentMenu = 0;
    } else {
        ClearPrecachedMenus();
    }
    ClearBufferedScripts();
    ClearMusic();
    ClearDialogs();
    unguard;
}

// Fonts and sounds.

void cMenuManager::RegisterFont(int id, const char* file)
{
    guard(cMenuManager::RegisterFont);
    // A full table or an id already present is ignored, so the first registration of an id wins
    // and no font is loaded twice for it.
    if (m_byFonts >= kMaxFonts || HoldsId(m_aFonts, m_byFonts, id))
        return;
    tMenuFont& entry = m_aFonts[m_byFonts++];
    entry.m_nId = id;
    entry.m_pFont = new cFontMod;
    entry.m_bOwned = true;
    entry.m_pFont->Load(file);
    unguard;
}

void cMenuManager::RegisterFont(cFontMod* font)
{
    if (!font || m_byFonts >= kMaxFonts)
        return;
    // The caller keeps this font: it is marked as not owned, and ClearFonts then forgets the
    // pointer without deleting it.
    m_aFonts[m_byFonts++] = { -1, font, false };
}

// The index is the position in the table, in order of registration, not the id the font was
// registered under.
cFontMod* cMenuManager::GetFont(int index) const
{
    return index >= 0 && index < m_byFonts ? m_aFonts[index].m_pFont : nullptr;
}

void cMenuManager::ClearFonts()
{
    for (int i = 0; i < m_byFonts; ++i) {
        if (m_aFonts[i].m_bOwned)
            delete m_aFonts[i].m_pFont;
        m_aFonts[i] = {};
    }
    m_byFonts = 0;
}

void cMenuManager::RegisterSound(int id, const char* name)
{
    guard(cMenuManager::RegisterSound);
    if (m_bySounds >= kMaxSounds || HoldsId(m_aSounds, m_bySounds, id))
        return;
    m_aSounds[m_bySounds++] = { id, LoadSound(name) };
    unguard;
}

void cMenuManager::PlaySound(int id)
{
    guard(cMenuManager::PlaySound);
    // InitSlotFlow leaves this flag behind when a slot cannot be used. It replaces the next sound
    // asked for by sound 3, once, and then falls.
    if (m_byPendingError) {
        m_byPendingError = 0;
        id = 3;
    }
    for (int i = 0; i < m_bySounds; ++i)
        if (m_aSounds[i].m_nId == id) {
            PlayDisposableSound(m_aSounds[i].m_nProto, nullptr, nullptr);
            return;
        }
    unguard;
}

void cMenuManager::ClearSounds()
{
    for (int i = 0; i < m_bySounds; ++i) {
        ClearSoundProto(&m_aSounds[i].m_nProto);
        m_aSounds[i] = {};
    }
    m_bySounds = 0;
}

// Precached menus.

bool cMenuManager::RunMenuScript(const char* file)
{
    const tMenuHost* host = GetMenuHost();
    return host && host->RunMenuScript && file && *file && host->RunMenuScript(file);
}

// The result points into m_Precached. Adding a menu may move the entries, so it must not be kept
// across a PrecacheMenu.
std::vector<std::unique_ptr<cMenuPageBase>>* cMenuManager::ListOf(int menu)
{
    return menu >= 0 && size_t(menu) < m_Precached.size() ? &m_Precached[size_t(menu)].m_Pages : nullptr;
}

// While a script is being precached this is the list of the menu under construction; otherwise it
// is the list of the current menu. AddMenuPage, GetPage and GetMenuIndex all follow this choice.
std::vector<std::unique_ptr<cMenuPageBase>>* cMenuManager::GetList()
{
    return ListOf(m_byLoadMode == LOAD_PRECACHE ? m_nLoadingMenu : m_nCurrentMenu);
}

const std::vector<std::unique_ptr<cMenuPageBase>>* cMenuManager::GetList() const
{
    return const_cast<cMenuManager*>(this)->GetList();
}

int cMenuManager::FindPrecachedMenu(const char* file) const
{
    return IndexOfFile(m_Precached, file);
}

void cMenuManager::PrecacheMenu(const char* file)
{
    guard(cMenuManager::PrecacheMenu);
    if (!file || FindPrecachedMenu(file) >= 0)
        return;
    // The entry is in place before the script runs, because the pages the script creates find
    // their list through m_nLoadingMenu. Having the name registered also stops a script that
    // precaches itself from going round forever.
    m_Precached.push_back({ file, {} });
    const int32_t loading = int32_t(m_Precached.size()) - 1;
    m_nLoadingMenu = loading;
    const uint8_t mode = m_byLoadMode;
    m_byLoadMode = LOAD_PRECACHE;
    if (!RunMenuScript(file)) {
        // A failed script leaves no menu behind; a nested precache may have added after it.
        ClearPrecachedMenu(loading);
        m_Precached.erase(m_Precached.begin() + loading);
    }
    m_nLoadingMenu = -1;
    m_byLoadMode = mode;
    unguard;
}

void cMenuManager::InstallMenu(const char* file)
{
    guard(cMenuManager::InstallMenu);
    if (FindPrecachedMenu(file) < 0)
        PrecacheMenu(file);
    // Looked up again, since PrecacheMenu removes the entry of a script that failed; the current
    // menu is then -1 and GetList gives null. StartMenu opens a page only when the stack is empty.
    m_nCurrentMenu = FindPrecachedMenu(file);
    StartMenu();
    IndexMenus();
    unguard;
}

void cMenuManager::AttachScriptMenu(const char* file)
{
    guard(cMenuManager::AttachScriptMenu);
    const uint8_t mode = m_byLoadMode;
    // In this mode GetList still means the current menu, so the script's pages are added at its
    // end and the indices already on the stack stay correct. With no current menu the script is
    // precached as one of its own. The named pages are looked up again afterwards, since the new
    // pages may include some of them.
    m_byLoadMode = LOAD_ATTACH;
    if (ListOf(m_nCurrentMenu))
        RunMenuScript(file);
    else
        PrecacheMenu(file);
    m_byLoadMode = mode;
    IndexMenus();
    unguard;
}

void cMenuManager::IndexMenus()
{
    for (int i = 0; i < MENU_NAMED_COUNT; ++i)
        m_aNamedMenus[i] = GetMenuIndex(kNamedMenus[i]);
}

// The slot itself stays, so the indices of the other menus do not shift; callers remove it when
// they need to.
void cMenuManager::ClearPrecachedMenu(int index)
{
    if (index < 0 || size_t(index) >= m_Precached.size())
        return;
    m_Precached[size_t(index)].m_File.clear();
    m_Precached[size_t(index)].m_Pages.clear();
}

void cMenuManager::ClearPrecachedMenus()
{
    for (size_t i = 0; i < m_Precached.size(); ++i)
        ClearPrecachedMenu(int(i));
    m_Precached.clear();
}

void cMenuManager::StartMenu()
{
    guard(cMenuManager::StartMenu);
    const auto* list = GetList();
    if (m_Stack.GetMenusInStack() != 0 || !list || list->empty())
        return;
    ScrExecOnStart();
    // The stack is tested a second time because OnStart may already have opened a page. If it did
    // not, the first page of the list is opened.
    if (m_Stack.GetMenusInStack() == 0)
        PushMenu(0);
    unguard;
}

cMenuPageBase* cMenuManager::AddMenuPage(const char* name)
{
    guard(cMenuManager::AddMenuPage);
    auto* list = GetList();
    const tMenuHost* host = GetMenuHost();
    if (!list || !host || !host->CreatePage)
        return nullptr;
    cMenuPageBase* page = host->CreatePage(name ? name : "");
    // The list takes ownership of the page; the pointer returned is borrowed and ends with the
    // menu.
    if (page)
        list->emplace_back(page);
    return page;
    unguard;
}

// The page a running menu script added last, for the calls that go on to fill it. Outside a
// precache or an attach there is none, and the result is null.
cMenuPageBase* cMenuManager::GetLastEditingMenu()
{
    auto* list = m_byLoadMode == LOAD_PRECACHE ? ListOf(m_nLoadingMenu)
                 : m_byLoadMode == LOAD_ATTACH  ? ListOf(m_nCurrentMenu)
                                                : nullptr;
    return list && !list->empty() ? list->back().get() : nullptr;
}

// The first match wins when two pages share a name. An empty or null name, or no list, gives -1,
// which GetPage in turn answers with null.
int cMenuManager::GetMenuIndex(const char* name) const
{
    const auto* list = GetList();
    if (!name || !*name || !list)
        return -1;
    for (size_t i = 0; i < list->size(); ++i)
        if (SameName((*list)[i]->GetName(), name))
            return int(i);
    return -1;
}

cMenuPageBase* cMenuManager::GetPage(int index)
{
    auto* list = GetList();
    return list && index >= 0 && size_t(index) < list->size() ? (*list)[size_t(index)].get() : nullptr;
}

cMenuPageBase* cMenuManager::GetMenu(const char* name)
{
    return GetPage(GetMenuIndex(name));
}

// The stack.

int cMenuManager::GetTopMenu() const
{
    return m_Stack.GetMenuIdx(m_Stack.GetMenusInStack() - 1);
}

cMenuPageBase* cMenuManager::GetTopMenu2()
{
    return GetPage(GetTopMenu());
}

// Returns a position in the stack, not a page index. With two fullscreen pages and a small one on
// top the answer is 1, so Draw and Update leave out position 0, which is covered. Without any
// fullscreen page they start at the bottom.
int cMenuManager::GetLastFullscreen()
{
    for (int position = m_Stack.GetMenusInStack() - 1; position >= 0; --position) {
        const cMenuPageBase* page = GetPage(m_Stack.GetMenuIdx(position));
        if (page && (page->GetFlags() & MENU_PAGE_FULLSCREEN))
            return position;
    }
    return 0;
}

std::vector<std::string> cMenuManager::GetPages()
{
    std::vector<std::string> names;
    for (int position = 0; position < m_Stack.GetMenusInStack(); ++position) {
        const cMenuPageBase* page = GetPage(m_Stack.GetMenuIdx(position));
        names.push_back(page ? page->GetName() : "");
    }
    return names;
}

int cMenuManager::SendMessage(int pageIndex, int32_t message, void* a, void* b)
{
    cMenuPageBase* page = GetPage(pageIndex);
    return page ? page->SendMessage(message, a, b) : 0;
}

int cMenuManager::SendMessage(const char* page, int32_t message, void* a, void* b)
{
    return SendMessage(GetMenuIndex(page), message, a, b);
}

// The menu script object.

const char* const cMenuManager::kScrEvents[SCR_EVENTS] = {
    "OnStart", "OnOpen", "OnClose", "OnCancel", "OnSysKey", "OnFocus",
};

void cMenuManager::CreateScriptInterface(bool gameMenu)
{
    guard(cMenuManager::CreateScriptInterface);
    // The old object and its handles go first; otherwise assigning the new ones would lose them.
    DestroyScriptInterface();
    cClassManager* scripts = cClassManager::GetManager();
    if (!scripts)
        return;
    m_nScriptObject = scripts->CreateInstance(gameMenu ? "cGameMenu" : "cMainMenu", 0);
    if (m_nScriptObject == -1)
        return;
    // The handles are stored by event number, so kScrEvents must keep the order of the SCR_ON
    // constants. An event without a handle makes RunScrEvent return its fallback.
    for (int event = 0; event < SCR_EVENTS; ++event)
        m_apScrEvents[event] = scripts->GetFunctionHandle(m_nScriptObject, kScrEvents[event]);
    unguard;
}

void cMenuManager::DestroyScriptInterface()
{
    guard(cMenuManager::DestroyScriptInterface);
    if (m_nScriptObject == -1)
        return;
    for (cFncHandle*& handle : m_apScrEvents) {
        if (handle)
            handle->Destroy();
        handle = nullptr;
    }
    if (cClassManager* scripts = cClassManager::GetManager())
        scripts->RemoveObject(m_nScriptObject);
    m_nScriptObject = -1;
    unguard;
}

// Calls one event of the menu script object, with the page name as its argument when there is one,
// and returns the first value the script returned. The fallback stands in when there is no object,
// no handler or no machine. Open, close and cancel pass 1, so a script that does not handle them
// lets the menu go on.
int cMenuManager::RunScrEvent(int event, const char* page, int fallback)
{
    guard(cMenuManager::RunScrEvent);
    cClassManager* scripts = cClassManager::GetManager();
    const cFncHandle* handle = m_apScrEvents[event];
    if (m_nScriptObject == -1 || !handle || !scripts)
        return fallback;
    // The name lives in the arena for the call only.
    const tScrAddr name = page ? cScrArena::Get().AllocString(page) : 0;
    scripts->ExecuteByClass(handle, m_nScriptObject, page ? cScrArgs{ int32_t(name) } : cScrArgs{});
    if (page)
        cScrArena::Get().Free(name);
    cVMachine* machine = scripts->GetVM();
    return machine ? machine->GetReturnValue()[0] : fallback;
    unguard;
}

void cMenuManager::ScrExecOnStart()
{
    RunScrEvent(SCR_ON_START, nullptr, 0);
}

int cMenuManager::ScrExecOnOpen(const char* page)
{
    return page && *page ? RunScrEvent(SCR_ON_OPEN, page, 1) : 1;
}

int cMenuManager::ScrExecOnClose(const char* page)
{
    return page && *page ? RunScrEvent(SCR_ON_CLOSE, page, 1) : 1;
}

int cMenuManager::ScrExecOnCancel(const char* page)
{
    return page && *page ? RunScrEvent(SCR_ON_CANCEL, page, 1) : 1;
}

// The script may return another message in place of this one, or 0 to swallow it: UpdateInput
// stops at 0. Without a handler the message goes through unchanged.
int cMenuManager::ScrExecSysKey(int message)
{
    guard(cMenuManager::ScrExecSysKey);
    cClassManager* scripts = cClassManager::GetManager();
    const cFncHandle* handle = m_apScrEvents[SCR_ON_SYSKEY];
    if (m_nScriptObject == -1 || !handle || !scripts)
        return message;
    scripts->ExecuteByClass(handle, m_nScriptObject, { int32_t(message) });
    cVMachine* machine = scripts->GetVM();
    return machine ? machine->GetReturnValue()[0] : message;
    unguard;
}

void cMenuManager::ScrExecOnFocus(const char* page)
{
    if (page && *page)
        RunScrEvent(SCR_ON_FOCUS, page, 0);
}

// Opens a page above the present one. The old top loses focus first; if OnOpen then returns 0,
// nothing is pushed and the old top gets its focus back. An index without a page changes nothing
// at all.
void cMenuManager::PushMenu(int pageIndex)
{
    guard(cMenuManager::PushMenu);
    cMenuPageBase* page = GetPage(pageIndex);
    if (!page)
        return;
    cMenuPageBase* top = GetTopMenu2();
    if (top)
        top->SendMessage(MENU_MESSAGE_LOSE_FOCUS, nullptr, nullptr);
    if (ScrExecOnOpen(page->GetName())) {
        // Pushed before the open message, so that the page is already the top one when its own
        // handler runs.
        m_Stack.Push(pageIndex);
        page->SendMessage(MENU_MESSAGE_OPEN, nullptr, nullptr);
        ScrExecOnFocus(page->GetName());
    } else if (top) {
        top->SendMessage(MENU_MESSAGE_GAIN_FOCUS, nullptr, nullptr);
        ScrExecOnFocus(top->GetName());
    }
    UpdateMenuPage();
    unguard;
}

void cMenuManager::PushMenu(const char* page)
{
    PushMenu(GetMenuIndex(page));
}

void cMenuManager::BackMenu()
{
    guard(cMenuManager::BackMenu);
    cMenuPageBase* top = GetTopMenu2();
    if (m_Stack.GetMenusInStack() == 0)
        return;
    // Two parties can keep the page open, with opposite answers: the script by returning 0 from
    // OnClose, the page by answering the close message with something other than 0. Either way
    // nothing has been popped yet.
    if (!ScrExecOnClose(top ? top->GetName() : nullptr))
        return;
    if (top && top->SendMessage(MENU_MESSAGE_CLOSE, nullptr, nullptr) != 0)
        return;
    m_Stack.Pop();
    if (cMenuPageBase* now = GetTopMenu2()) {
        now->SendMessage(MENU_MESSAGE_GAIN_FOCUS, nullptr, nullptr);
        ScrExecOnFocus(now->GetName());
    }
    UpdateMenuPage();
    unguard;
}

// Cancelling asks the script and the page first, with the same opposite answers as in BackMenu.
// BackMenu then asks both about closing, so a cancel can be stopped at four points.
void cMenuManager::CancelMenu()
{
    guard(cMenuManager::CancelMenu);
    cMenuPageBase* top = GetTopMenu2();
    if (m_Stack.GetMenusInStack() == 0)
        return;
    if (!ScrExecOnCancel(top ? top->GetName() : nullptr))
        return;
    if (top && top->SendMessage(MENU_MESSAGE_ON_CANCEL, nullptr, nullptr) != 0)
        return;
    BackMenu();
    unguard;
}

// Takes the page off the stack by its index, wherever it lies. Unlike BackMenu this asks neither
// the script nor the page and sends no focus message.
void cMenuManager::CloseMenu(const char* page)
{
    const int index = GetMenuIndex(page);
    if (index >= 0)
        m_Stack.DeleteFromStack(index);
}

void cMenuManager::UpdateMenuPage()
{
    guard(cMenuManager::UpdateMenuPage);
    if (cMenuPageBase* top = GetTopMenu2()) {
        top->UpdateLinks();
    }
    CallSceneUpdateScene();
    unguard;
}

// Text files.

int cMenuManager::IsFilePrecached(const char* file) const
{
    return IndexOfFile(m_TextFiles, file);
}

void cMenuManager::PrecacheTextFile(const char* file)
{
    guard(cMenuManager::PrecacheTextFile);
    if (!file || !*file || IsFilePrecached(file) >= 0 || !g_pFileManager)
        return;
    std::string text;
    // A file that cannot be opened is not recorded, so the next request tries it again. An empty
    // file is recorded with empty text.
    if (ReadTextFile(file, text))
        m_TextFiles.push_back({ file, std::move(text) });
    unguard;
}

// Returns false only when the file could not be opened. A file that is empty or fails to read
// still gives true, with whatever arrived.
bool cMenuManager::ReadTextFile(const char* file, std::string& text)
{
    guard(cMenuManager::ReadTextFile);
    text.clear();
    cFile* opened = g_pFileManager && file ? g_pFileManager->Open(file, FILE_MODE_READ) : nullptr;
    if (!opened)
        return false;
    text.resize(size_t(opened->GetSize() > 0 ? opened->GetSize() : 0));
    const int64_t read = text.empty() ? 0 : opened->Read(text.data(), int64_t(text.size()));
    g_pFileManager->Close(&opened);
    // Cut to the bytes really read; a short read would otherwise leave zeros at the end of the
    // text.
    text.resize(size_t(read > 0 ? read : 0));
    return true;
    unguard;
}

// The pointer belongs to the stored text. It is good only until the list of text files changes,
// since adding one may move the strings.
const char* cMenuManager::GetPrecachedText(const char* file) const
{
    const int index = IsFilePrecached(file);
    return index >= 0 ? m_TextFiles[size_t(index)].m_Text.c_str() : nullptr;
}

// The main menu and the game menu.

void cMenuManager::OpenMainMenu(const char* script)
{
    guard(cMenuManager::OpenMainMenu);
    RestoreChosenRegion();
    // LeaveGame uses this name to recognise an open main menu and keep it.
    m_MainScript = script ? script : "";
    CreateScriptInterface(false);
    InstallMenu(script);
    AfterInstallMainMenu();
    // Back from the water, the outing's results are in the career: kept before anything else.
    if (m_bOutingPlayed) {
        // Cleared before the save, so one outing is saved once even if the save fails or the menu
        // is opened again.
        m_bOutingPlayed = false;
        AutoSave();
    }
    unguard;
}

bool cMenuManager::AutoSave()
{
    guard(cMenuManager::AutoSave);
    // SaveGame takes its target from m_nSaveSlot, so the autosave slot is put there for the call.
    // The player's own slot comes back whatever the result.
    const int slot = m_nSaveSlot;
    m_nSaveSlot = kAutosaveSlot;
    const bool saved = SaveGame();
    m_nSaveSlot = slot;
    if (saved) {
        Printf(CH_MOD_MENU, "Autosave: the career is kept in '%s'\n", GetSlotPath(kAutosaveSlot).c_str());
    } else {
        Printf(CH_MOD_MENU, "Autosave to '%s' failed\n", GetSlotPath(kAutosaveSlot).c_str());
        // Replaces the plain save error that SaveGame left, so that the status tells a failed
        // autosave from a failed save.
        m_nSaveStatus = SAVE_CODE_AUTOSAVE_FAILED;
    }
    return saved;
    unguard;
}

void cMenuManager::CloseMainMenu()
{
    guard(cMenuManager::CloseMainMenu);
    DestroyScriptInterface();
    m_MainScript.clear();
    ClearPrecachedMenus();
    // The stack is emptied along with the pages, as its indices would point into a list that no
    // longer exists.
    m_Stack.Empty();
    ClearPrecachedTextFiles();
    m_nCurrentMenu = -1;
    m_byLoadMode = LOAD_IDLE;
    m_nLoadingMenu = -1;
    ClearMusic();
    ClearDialogs();
    unguard;
}

void cMenuManager::SetScript2Load(const char* file)
{
    if (file)
        m_BufferedScripts.push_back(file);
}

// Installs one queued script per opening, the oldest first; further ones wait until
// ShouldToggleGameMenu asks for the menu again. The name is copied because erase destroys the
// string it came from.
void cMenuManager::OpenGameMenu()
{
    guard(cMenuManager::OpenGameMenu);
    m_bGameMenu = true;
    if (m_BufferedScripts.empty())
        return;
    const std::string file = m_BufferedScripts.front();
    m_BufferedScripts.erase(m_BufferedScripts.begin());
    InstallMenu(file.c_str());
    unguard;
}

void cMenuManager::CloseGameMenu()
{
    m_bGameMenu = false;
    m_Stack.Empty();
}

cMenuAsyncReader* cMenuManager::GetAsyncReader() const
{
    return m_pAsyncReader ? m_pAsyncReader.get() : g_pMenuAsyncReader;
}

void cMenuManager::Draw()
{
    guard(cMenuManager::Draw);
    if (g_pRender)
        g_pRender->Clear(kClearDepth, 1.0f, 0, 0);
    if (!GetList())
        return;
    // Drawn from the bottom up, so later pages lie over earlier ones. The pointer follows, only
    // while a page is open, and the fade comes last to cover everything.
    for (int position = GetLastFullscreen(); position < m_Stack.GetMenusInStack(); ++position)
        if (cMenuPageBase* page = GetPage(m_Stack.GetMenuIdx(position)))
            page->Draw();
    if (m_Stack.GetMenusInStack() > 0)
        DrawMouse();
    DrawFade();
    unguard;
}

// Plays a list of menu messages as if they had been entered. The keys and the mouse are left
// unread while it runs, and EndQueue gives them back.
void cMenuManager::ExecMessageQueue(const int* messages, int count, int (*stop)())
{
    // Copied: callers hand arrays of their own frames.
    m_Queued.assign(messages, messages + (messages && count > 0 ? count : 0));
    m_nQueuePos = 0;
    m_pfnQueueStop = stop;
    m_byInputBlock = 1;
}

int cMenuManager::RouteToMessageQueue()
{
    if (m_Queued.empty())
        return 0;
    // The frame that uses up the delay still returns 0; the message follows on the next one.
    // UpdateInput has set m_fFrameTime before it comes here.
    if (m_fQueueDelay > 0.0f) {
        m_fQueueDelay -= m_fFrameTime;
        return 0;
    }
    m_fQueueDelay = kQueueDelay;
    // The first message goes out without asking the callback. Before each later one it may end the
    // queue by returning nonzero.
    if (m_nQueuePos <= 0 || !m_pfnQueueStop || !m_pfnQueueStop()) {
        // The callback may have started a new queue.
        const int message = m_Queued[size_t(m_nQueuePos)];
        if (++m_nQueuePos < int(m_Queued.size()))
            return message;
        // The message was read before this, as EndQueue clears the list; the last one is still
        // delivered.
        EndQueue();
        return message;
    }
    EndQueue();
    return 0;
}

void cMenuManager::EndQueue()
{
    m_Queued.clear();
    m_nQueuePos = -1;
    m_pfnQueueStop = nullptr;
    m_byInputBlock = 0;
}

// Returns the bits of a key while it is down, and its repeat bits in the frames where holding it
// counts as another press. A negative code means no key is bound.
uint32_t cMenuManager::UpdateMenuKey(tMenuKey& key, uint32_t& repeat, float frameTime)
{
    repeat = 0;
    if (key.m_nCode < 0)
        return 0;
    // A tap that began and ended within the frame is down for this update.
    if (!g_pInput || !g_pInput->KeyDown(key.m_nCode)) {
        key.m_fRepeatTimer = 0.0f;
        return 0;
    }
    // The first repeat comes after half a second of holding. The timer then goes back to 0.35, not
    // 0, so further repeats follow about 0.15 seconds apart. Letting the key go starts the long
    // wait again.
    if (key.m_fRepeatTimer >= 0.5f) {
        key.m_fRepeatTimer = 0.35f;
        repeat = key.m_dwRepeatBits;
    } else {
        key.m_fRepeatTimer += frameTime;
    }
    return key.m_dwBits;
}

void cMenuManager::UpdateInput(float frameTime)
{
    guard(cMenuManager::UpdateInput);
    m_fFrameTime = frameTime;
    m_dwKeysDown = 0;
    m_dwKeysRepeat = 0;
    // A key let go and pressed again within one frame reads held throughout: its press is new.
    uint32_t pressed = 0;
    if (!m_byInputBlock) {
        for (tMenuKey& key : m_aKeys) {
            uint32_t repeat = 0;
            m_dwKeysDown |= UpdateMenuKey(key, repeat, frameTime);
            m_dwKeysRepeat |= repeat;
            if (key.m_nCode >= 0 && g_pInput && g_pInput->KeyPressed(key.m_nCode))
                pressed |= key.m_dwBits;
        }
    }
    int message = 0;
    // Three things make a key count: it was up in the last update, it was pressed anew in this
    // frame, or its repeat is due. A key merely held gives nothing.
    const uint32_t fresh = (m_dwKeysDown & ~m_dwKeysPrev) | pressed | m_dwKeysRepeat;
    // One message per update, and the lowest bit wins: with bits 1 and 4 fresh,
    // MENU_MESSAGE_RETURN + 1 goes out. The messages must therefore be numbered in the order of
    // the key bits.
    for (int bit = 0; bit < 10; ++bit) {
        if (fresh & (1u << bit)) {
            message = MENU_MESSAGE_RETURN + bit;
            m_byActiveDevice = 0;
            break;
        }
    }
    // While input is blocked this stores 0, so a key still held when the block ends counts as a
    // new press.
    m_dwKeysPrev = m_dwKeysDown;
    float x = 0.0f, y = 0.0f;
    bool pointer = false;
    if (m_byInputBlock) {
        message = RouteToMessageQueue();
    } else {
        m_Mouse.Update(frameTime);
        // The mouse speaks only when no key did. A click comes before the wheel, and the wheel
        // before moving or dragging.
        if (!message) {
            const uint32_t state = m_Mouse.GetState();
            if (state & MOUSE_BUTTON1)
                message = MENU_MESSAGE_MOUSE_CLICK;
            else if (state & MOUSE_WHEEL_UP)
                message = MENU_MESSAGE_MOUSE_WHEELUP;
            else if (state & MOUSE_WHEEL_DOWN)
                message = MENU_MESSAGE_MOUSE_WHEELDOWN;
            else if (state & MOUSE_MOVED)
                message = MENU_MESSAGE_MOUSE_MOVE;
            else if (state & MOUSE_DRAG)
                message = MENU_MESSAGE_MOUSE_DRAG;
            if (message) {
                float width = 0.0f, height = 0.0f;
                cMenuMouse::GetScreenSize(width, height);
                // Pages work in a fixed 640 by 480 space. On a 1280 by 960 screen a cursor at 320,
                // 240 becomes 160, 120.
                x = float(m_Mouse.GetX()) * 640.0f / width;
                y = float(m_Mouse.GetY()) * 480.0f / height;
                pointer = true;
            }
        }
    }
    if (!message)
        return;
    message = ScrExecSysKey(message);
    if (!message)
        return;
    cMenuPageBase* top = GetTopMenu2();
    if (!top)
        return;
    // Cancel goes out as a command and not to the page. Other messages go straight to the top
    // page; the pointer position is passed by address and lives only for that call, and key or
    // queued messages carry null instead.
    if (message == MENU_MESSAGE_CANCEL)
        MenuExec("cancelmenu", true);
    else
        top->SendMessage(message, pointer ? &x : nullptr, pointer ? &y : nullptr);
    unguard;
}

// Returns 1 when the game menu should change state: an open one once its last page has closed, a
// closed one once a script is queued.
int cMenuManager::ShouldToggleGameMenu()
{
    guard(cMenuManager::ShouldToggleGameMenu);
    UpdateGameMusic();
    constexpr uint32_t kAllMenuKeys = 0x3FF;
    if (m_bGameMenu) {
        if (m_Stack.GetMenusInStack() > 0)
            return 0;
        // Marks all ten key bits as already down, so the key that caused the switch does not act
        // again on the other side. Closing also makes the client hold its own keys.
        m_dwKeysPrev = kAllMenuKeys;
        HoldClientKeys();
        return 1;
    }
    if (m_BufferedScripts.empty())
        return 0;
    m_dwKeysPrev = kAllMenuKeys;
    return 1;
    unguard;
}

void cMenuManager::SendIntToMessage(const char* name, int message, int value)
{
    cMenuPageBase* top = GetTopMenu2();
    if (!top)
        return;
    // Both arguments point at this local copy, so the item may use them only during the call.
    int32_t argument = value;
    top->SendItemMessage(name, message, &argument, &argument);
}

void cMenuManager::SendMessageText(const char* name, int message, const char* text)
{
    cMenuPageBase* top = GetTopMenu2();
    if (!top)
        return;
    // The const is cast away to fit the message's signature; the receiving item must only read the
    // text.
    top->SendItemMessage(name, message, const_cast<char*>(text), nullptr);
}

// Returns false only when the script object lacks the method. With no name, no object or no script
// system there is nothing to run, and that counts as true.
bool cMenuManager::RunScrMethod(const char* name)
{
    guard(cMenuManager::RunScrMethod);
    cClassManager* scripts = cClassManager::GetManager();
    if (!name || !*name || m_nScriptObject < 0 || !scripts)
        return true;
    cFncHandle* method = scripts->GetFunctionHandle(m_nScriptObject, name);
    if (!method)
        return false;
    scripts->ExecuteByClass(method, m_nScriptObject);
    // The handle was fetched for this one call, unlike the event handles, which live as long as
    // the script object.
    method->Destroy();
    return true;
    unguard;
}

// The line names a method of the menu script object, run at once.
void cMenuManager::MenuScrExec(const char* command)
{
    guard(cMenuManager::MenuScrExec);
    if (!RunScrMethod(command))
        Printf(CH_MOD_MENU, "Menu script has no method '%s'\n", command);
    unguard;
}

// The position of a name is its case number in MenuLocalExec: "BlockInput" is entry 9 and runs
// case 9. Inserting a name in the middle would shift all the later ones.
const char* const cMenuManager::kLocalCommandNames[kLocalCommands] = {
    "ForceOpenMainMenu", "InitSave", "InitLoad1", "InitLoad2", "InitDelete", "SaveGame", "LoadGame", "FormatCard",
    "FadeStart", "BlockInput", "UnblockInput", "ScrTrace", "BlockEscape", "BrainUpdate", "FishUpdate", "FishBase",
    "Bush", "ThrowGuide", "ForceFade", "PlaySoundOnCancel", "BulkAdd", "ResetKeys",
};

namespace {
void Flip(int& option)
{
    option = option ? 0 : 1;
}
} // namespace

void cMenuManager::MenuLocalExec(const char* command)
{
    guard(cMenuManager::MenuLocalExec);
    int index = 0;
    // A name that is not in the list leaves index at kLocalCommands, which no case handles, so the
    // command is ignored.
    while (index < kLocalCommands && !SameName(command, kLocalCommandNames[index]))
        ++index;
    switch (index) {
    case 0: ForceOpenMainMenu(); break;
    case 1: InitSave(); break;
    case 2: InitLoad(0); break;
    case 3: InitLoad(1); break;
    case 4: InitDelete(); break;
    case 5: SaveGame(); break;
    case 6: LoadGame(); break;
    case 7: FormatCard(); break;
    case 8:
        ClearMusic();
        // Input is blocked until the fade's command runs. That command ends with "local
        // UnblockInput", which comes back here as case 10.
        SetInputBlock(true);
        FadeIn("StartSpGame ''; local UnblockInput");
        break;
    case 9: SetInputBlock(true); break;
    case 10: SetInputBlock(false); break;
    case 11: trace_script = trace_script ? 0 : 1; break;
    case 12: Flip(cObjPlayer::s_bEscapeTest); break;
    case 13: Flip(g_bBrainUpdate); break;
    case 14: Flip(g_bFishUpdate); break;
    case 15: Flip(g_bFishBaseUpdate); break;
    case 16: Flip(g_bFishBush); break;
    case 17: SendGuideOn(0); break;
    case 18: CallFadeInOut(0.5f); break;
    case 19: PlaySound(MENU_SOUND_FOCUS); break;
    case 20:
        for (int i = 0; i < 100; ++i)
            SendAddInLivewell("lbass", 4000.0f, 0);
        break;
    case 21: ResetClientKeys(); break;
    default: break;
    }
    unguard;
}

void cMenuManager::ForceOpenMainMenu()
{
    guard(cMenuManager::ForceOpenMainMenu);
    if (g_EngineTable.MenuDrawLoadingScreen)
        g_EngineTable.MenuDrawLoadingScreen(1, kMenuMapName);
    MenuExec("closemainmenu; mainmenu ''", false);
    unguard;
}

void cMenuManager::AfterInstallMainMenu()
{
    guard(cMenuManager::AfterInstallMainMenu);
    if (m_bTitleStarted)
        return;
    // A menu script without the title event is no error.
    RunScrMethod("OnStartTitle");
    // Set whether or not the script has the method, so the title is started at most once by this
    // manager however often the main menu opens.
    m_bTitleStarted = true;
    unguard;
}

void cMenuManager::SendAddInLivewell(const char* species, float weight, uint8_t ask)
{
    MenuSendAddInLivewell(species, weight, ask);
}

void cMenuManager::SendGuideOn(int32_t on)
{
    MenuSendGuideOn(on);
}

namespace {

// Codes with the same text share a row; a code of no row has the empty text.
struct tSaveMessage
{
    uint16_t m_wCode;
    const char* m_pszText;
};

// GetSaveMessage searches from the top and stops at the 0xFFFF row, so new rows belong before it.
constexpr tSaveMessage kSaveMessages[] = {
    { 312, "Save error!" }, { 301, "Save error!" }, { 302, "Save error!" }, { 306, "Saving..." },
    { 308, "Save failed!" }, { 309, "Save failed!" }, { 311, "Autosaving data..." }, { 313, "Save successful!" },
    { 315, "Autosave failed!" }, { 316, "Autosave failed!" }, { 317, "Autosave failed!" },
    { 318, "Autosave failed!" }, { 401, "No Tolvar save data." }, { 402, "Load failed!" },
    { 405, "Load failed!" }, { 406, "Load failed!" }, { 407, "Loading data..." }, { 408, "Load successful!" },
    { 409, "Are you sure you want to load this game?" }, { 410, "Load failed! Data may be corrupt." },
    { 803, "Formatting..." }, { 805, "Are you sure you want to format the memory card?" },
    { 807, "Format failed!" }, { 902, "Delete this save file?" }, { 904, "Deleting data..." },
    { 905, "Delete successful!" }, { 906, "Delete failed!" }, { 1002, "Overwrite save file?" },
    { 1003, "Overwriting data..." }, { 1004, "Overwrite successful!" }, { 2001, "Insufficient space." },
    { 2002, "Insufficient space." }, { 0xFFFF, nullptr },
};

// The rest of the command after a prefix of any case, or null.
const char* AfterPrefix(const char* command, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return strncasecmp(command, prefix, length) == 0 ? command + length : nullptr;
}

// The save body goes out through a buffer of this size.
constexpr int kSaveStreamSize = 8192;

void MarkSavedProfilesStale()
{
    if (cCareerSaves* career = Offered<cCareerSaves>())
        career->ForgetSavedProfiles();
}

} // namespace

// Picks the receiver by prefix, in any case: "scr Foo" runs the script method Foo, "local
// SaveGame" a local command, and the rest goes to the console. atOnce chooses between executing a
// console line now and handing it to Exec. The menu refresh takes the same road, after the
// command. An empty command does nothing, the refresh included.
void cMenuManager::Route(const char* command, bool update, bool atOnce)
{
    if (!command || !*command)
        return;
    auto console = [atOnce](const char* line) {
        if (!g_pConsole)
            return;
        if (atOnce)
            g_pConsole->RealExec(line);
        else
            g_pConsole->Exec(line, 0);
    };
    if (const char* method = AfterPrefix(command, "scr "))
        MenuScrExec(method);
    else if (const char* local = AfterPrefix(command, "local "))
        MenuLocalExec(local);
    else
        console(command);
    if (update)
        console("updatemenu");
}

void cMenuManager::MenuExec(const char* command, bool update)
{
    guard(cMenuManager::MenuExec);
    Route(command, update, false);
    unguard;
}

void cMenuManager::MenuRealExec(const char* command, bool update)
{
    guard(cMenuManager::MenuRealExec);
    Route(command, update, true);
    unguard;
}

// Slot 3 gives "QX_3". IsSaveName accepts names of this form, so the two have to change together.
std::string cMenuManager::GetSlotName(int slot)
{
    return slot == kAutosaveSlot ? kAutosaveName : "QX_" + std::to_string(slot);
}

std::string cMenuManager::GetSlotPath(int slot) const
{
    return m_SaveDirectory + "/" + GetSlotName(slot);
}

// Accepts the autosave name, or "QX_" with an optional minus and one to ten digits, enough for any
// 32-bit slot number. "QX_-" fails because no digit follows, and a name with a separator or an
// extension fails at the digit test.
bool cMenuManager::IsSaveName(const std::string& name)
{
    if (strcasecmp(name.c_str(), kAutosaveName) == 0)
        return true;
    if (name.size() < 4 || strncasecmp(name.c_str(), "QX_", 3) != 0)
        return false;
    size_t digits = name[3] == '-' ? 4 : 3;
    if (name.size() == digits || name.size() - digits > 10)
        return false;
    for (; digits < name.size(); ++digits)
        if (name[digits] < '0' || name[digits] > '9')
            return false;
    return true;
}

// The slot and then "Lastsave.sav" are each replaced whole, never written over in place,
// through the program's file layer: any case, either separator.
int cMenuManager::SavePC(int slot, cByteStream& stream)
{
    IoToolMakeDirectory(m_SaveDirectory.c_str());
    const std::string name = GetSlotName(slot);
    // The last-save file is written only after the slot itself succeeded, so it does not come to
    // name a slot whose write has just failed. A failure in either one is reported as a failed
    // save.
    if (!FsReplaceFile(GetSlotPath(slot).c_str(), stream.GetBuffer(), size_t(stream.GetSize())) ||
        !FsReplaceFile((m_SaveDirectory + "/" + kLastSaveName).c_str(), name.data(), name.size()))
        return SAVE_CODE_SAVE_FAILED;
    return SAVE_CODE_SAVED;
}

// Trims line ends from the text in place and returns null when a usable name is left, otherwise
// the reason for refusing it. The caller goes on with the trimmed text.
const char* cMenuManager::TakeLastSaveName(std::string& text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text.empty()                   ? "it is empty"
           : text.size() > kLastSaveChars ? "it holds more than a file name"
           : !IsSaveName(text)            ? "it names no career slot (QX_ and a number, or Autosave.sav)"
                                          : nullptr;
}

// An ordinary slot maps straight to its path. The last-save slot is resolved through the small
// file SavePC writes, and an empty result means there is nothing to load.
std::string cMenuManager::GetLoadPath(int slot) const
{
    if (slot != kLastSaveSlot)
        return GetSlotPath(slot);
    const std::string path = m_SaveDirectory + "/" + kLastSaveName;
    FILE* file = PakFopen(path.c_str(), "rb");
    if (!file)
        return {};
    // One name and a line end at most; a byte more is no name of ours.
    char bytes[kLastSaveChars + 3];
    const size_t read = PakFread(bytes, 1, sizeof(bytes), file);
    const bool failed = std::ferror(file) != 0;
    PakFclose(file);
    std::string name(bytes, read);
    const char* why = failed ? "it could not be read" : TakeLastSaveName(name);
    if (why) {
        Printf(CH_MOD_MENU, "Last save '%s' refused: %s\n", path.c_str(), why);
        return {};
    }
    return m_SaveDirectory + "/" + name;
}

int cMenuManager::LoadPC(int slot, cByteStream& stream)
{
    const std::string path = GetLoadPath(slot);
    return path.empty() ? SAVE_CODE_LOAD_FAILED : LoadPath(path, stream);
}

int cMenuManager::LoadPath(const std::string& path, cByteStream& stream)
{
    FILE* file = PakFopen(path.c_str(), "rb");
    if (!file)
        return SAVE_CODE_LOAD_FAILED;
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    size_t read;
    // No save comes near this size: a larger file is no save of ours.
    constexpr size_t kMaxSaveBytes = 1 << 20;
    bool tooLarge = false;
    while (!tooLarge && (read = PakFread(block, 1, sizeof(block), file)) > 0) {
        bytes.insert(bytes.end(), block, block + read);
        // Tested after each block of 4096 bytes, so at most one block beyond the limit of 1048576
        // is held in memory before reading stops.
        tooLarge = bytes.size() > kMaxSaveBytes;
    }
    const bool failed = std::ferror(file) != 0 || tooLarge;
    PakFclose(file);
    if (failed || bytes.empty()) {
        Printf(CH_MOD_MENU, "Career slot '%s' refused: %s\n", path.c_str(),
               tooLarge ? "it holds more than 1 MiB" : failed ? "it could not be read" : "it is empty");
        return failed ? SAVE_CODE_LOAD_FAILED : SAVE_CODE_LOAD_EMPTY;
    }
    stream.InternalWrite(int(bytes.size()), bytes.data());
    // Rewound, since LoadChuncks reads the stream from its start.
    stream.Seek(0);
    return SAVE_CODE_LOADED;
}

int cMenuManager::DeletePC(int slot)
{
    return FsRemove(GetSlotPath(slot).c_str()) ? SAVE_CODE_DELETED : SAVE_CODE_DELETE_FAILED;
}

bool cMenuManager::SaveGame()
{
    guard(cMenuManager::SaveGame);
    m_nSaveStatus = SAVE_CODE_SAVING;
    if (cCareerSaves* career = Offered<cCareerSaves>()) {
        career->DumpGame(*this);
    } else {
        cByteStream work(kSaveStreamSize);
        DumpBlank(work, 0);
        SaveChunck(work, kBlankChunk, kBlankChunkVersion);
    }
    cByteStream file(kSaveStreamSize);
    SaveChuncks(file);
    // The stream has its own copy of the bytes by now, so the chunks can go before the file is
    // written, and none are left over for the next save or load.
    FreeChuncks();
    m_nSaveStatus = SavePC(m_nSaveSlot, file);
    // Done after a failure too: the slot file may have been replaced even though the last-save
    // file was not.
    MarkSavedProfilesStale();
    return m_nSaveStatus == SAVE_CODE_SAVED;
    unguard;
}

bool cMenuManager::LoadGame()
{
    guard(cMenuManager::LoadGame);
    m_nSaveStatus = SAVE_CODE_LOADING;
    cByteStream stream(kSaveStreamSize);
    const std::string path = GetLoadPath(m_nSaveSlot);
    m_nSaveStatus = path.empty() ? SAVE_CODE_LOAD_FAILED : LoadPath(path, stream);
    // Leaves before any chunk is loaded, so there is nothing to free on this way out and the
    // status keeps the exact reason.
    if (m_nSaveStatus != SAVE_CODE_LOADED)
        return false;
    LoadChuncks(stream);
    // A save of which no part verifies holds nothing to load.
    cCareerSaves* career = Offered<cCareerSaves>();
    // With a career, at least one of its chunks must verify. Without one nothing is loaded, and
    // the profile chunk is merely checked.
    const bool loaded = career ? career->LoadGame(*this) > 0 : VerifyChunck(kProfileChunk, kProfileChunkVersion);
    FreeChuncks();
    if (loaded)
        Printf(CH_MOD_MENU, "Career loaded from '%s'\n", path.c_str());
    if (!loaded) {
        Printf(CH_MOD_MENU, "Career slot '%s' refused: no chunk of the career verifies\n", path.c_str());
        m_nSaveStatus = SAVE_CODE_LOAD_EMPTY;
        return false;
    }
    return true;
    unguard;
}

bool cMenuManager::DeleteGame()
{
    guard(cMenuManager::DeleteGame);
    m_nSaveStatus = SAVE_CODE_DELETING;
    m_nSaveStatus = DeletePC(m_nSaveSlot);
    MarkSavedProfilesStale();
    return m_nSaveStatus == SAVE_CODE_DELETED;
    unguard;
}

bool cMenuManager::FormatCard()
{
    m_nSaveStatus = SAVE_CODE_FORMATTING;
    m_nSaveStatus = SAVE_CODE_FORMAT_FAILED;
    MarkSavedProfilesStale();
    return false;
}

// Without a career offered every slot reads as empty, whatever files there are.
bool cMenuManager::IsEmptySlot() const
{
    cCareerSaves* career = Offered<cCareerSaves>();
    return !career || career->IsSlotEmpty(m_nSaveSlot);
}

void cMenuManager::InitSave()
{
    guard(cMenuManager::InitSave);
    m_byOverwrite = 0;
    m_nSaveStatus = VerifySave();
    // The text is set before m_byOverwrite goes up, so the question appears under its own code and
    // only the messages that follow are turned into their overwrite forms. Both pages are opened
    // at once rather than queued.
    SetSaveMessage(m_nSaveStatus);
    if (m_nSaveStatus == SAVE_CODE_ASK_OVERWRITE) {
        m_byOverwrite = 1;
        MenuRealExec("mainmenu OverwriteMenu", true);
    } else {
        MenuRealExec("mainmenu SaveMenu", true);
    }
    unguard;
}

// A load or a delete: its page opens only on a slot that holds a save; on an empty
// one the next menu sound is the error sound.
void cMenuManager::InitSlotFlow(int status, const char* command)
{
    m_byOverwrite = 0;
    m_byPendingError = 1;
    m_nSaveStatus = status;
    SetSaveMessage(m_nSaveStatus);
    // Only status 0 opens the page. Any other value leaves the message set and the error flag up
    // for PlaySound.
    if (m_nSaveStatus == 0) {
        m_byPendingError = 0;
        MenuRealExec(command, true);
    }
}

void cMenuManager::InitLoad(int which)
{
    guard(cMenuManager::InitLoad);
    InitSlotFlow(VerifyLoad(), which ? "mainmenu LoadMenu2" : "mainmenu LoadMenu1");
    unguard;
}

void cMenuManager::InitDelete()
{
    guard(cMenuManager::InitDelete);
    InitSlotFlow(VerifyDelete(), "mainmenu DeleteMenu");
    unguard;
}

void cMenuManager::SetSaveMessage(int code)
{
    guard(cMenuManager::SetSaveMessage);
    // -1 keeps the status and only builds the text again.
    if (code != -1)
        m_nSaveStatus = code;
    int shown = m_nSaveStatus;
    // While overwriting, the progress and the result are shown in their own words, for example
    // "Overwriting data..." for a running save. m_nSaveStatus keeps the plain code, which
    // SaveGame's callers depend on.
    if (m_byOverwrite) {
        if (shown == SAVE_CODE_SAVING)
            shown = 1003;
        else if (shown == 308 || shown == SAVE_CODE_SAVE_FAILED)
            shown = 1005;
        else if (shown == SAVE_CODE_SAVED)
            shown = 1004;
    }
    char buffer[kMenuTextSize];
    GetSaveMessage(shown, buffer, sizeof buffer, m_nSaveNumber);
    Copy2StaticString(m_szMenuText, buffer, kMenuTextSize);
    unguard;
}

// Returns the buffer, or null when there is no text. The buffer is zeroed first, so an unknown
// code leaves an empty string that SetSaveMessage can still copy.
char* cMenuManager::GetSaveMessage(int code, char* buffer, uint32_t size, int number)
{
    if (!buffer || size == 0)
        return nullptr;
    memset(buffer, 0, size);
    if (code == -1)
        return nullptr;
    for (const tSaveMessage& row : kSaveMessages) {
        if (row.m_wCode == 0xFFFF)
            break;
        if (row.m_wCode == uint16_t(code)) {
            if (!row.m_pszText)
                return nullptr;
            ComposeSaveMessage(row.m_pszText, buffer, size, number);
            return buffer;
        }
    }
    return nullptr;
}

// Puts the number in place of each "(x)": "Slot (x)" with 4 becomes "Slot 4". Text without the
// mark is copied as it is.
void cMenuManager::ComposeSaveMessage(const char* text, char* buffer, uint32_t size, int number)
{
    if (!buffer || size == 0)
        return;
    char digits[16];
    snprintf(digits, sizeof digits, "%d", number);
    std::string out;
    for (const char* at = text ? text : ""; *at;) {
        const char* mark = strstr(at, "(x)");
        if (!mark) {
            out += at;
            break;
        }
        out.append(at, size_t(mark - at));
        out += digits;
        at = mark + 3;
    }
    // Longer text is cut to leave room for the terminator: a size of 8 keeps 7 characters. The
    // test for a size of 0 above keeps the subtraction from wrapping.
    const size_t length = std::min<size_t>(out.size(), size - 1);
    memcpy(buffer, out.data(), length);
    buffer[length] = 0;
}

void cMenuManager::Update(float frameTime)
{
    guard(cMenuManager::Update);
    // Input comes first, so a page it opens directly is already updated in this frame.
    UpdateInput(frameTime);
    m_fFrameTime = frameTime;
    if (GetList()) {
        // A page's update may open or close pages: the count is read at every step.
        for (int position = GetLastFullscreen(); position < m_Stack.GetMenusInStack(); ++position)
            if (cMenuPageBase* page = GetPage(m_Stack.GetMenuIdx(position)))
                page->Update(frameTime);
    }
    // The loader also runs while just the game menu is open, without a page list.
    if (m_pAsyncReader && (GetList() || m_bGameMenu))
        m_pAsyncReader->Update();
    // Asked again, because a page's update may have closed the menu in the meantime.
    if (GetList()) {
        UpdateMusic();
        PlayDialog(frameTime);
    }
    unguard;
}

