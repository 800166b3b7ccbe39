/*
 * Runs one menu page: it owns the items, tracks which has the focus, and turns messages from the
 * menu manager into item messages and page commands. SendMessage is the entry point; directions go
 * through the jump tables, mouse messages to the pointed or focused item, and page events to the
 * On... handlers. Those handlers send to the items, move the focus and run the page's command in
 * an order that differs by event. The focus is an index into the item list, with -1 for none.
 * InstallMenuHost hands the page factory and the script runner to the manager, and creators for
 * item types are looked up in a shared map.
 */
#include "interface/menu/MenuPage.h"

#include <algorithm>
#include <map>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/menu/MenuManager.h"
#include "interface/menu/MenuLua.h"
#include "interface/menu/items/MIScrollItems.h"
#include "interface/menu/items/MenuItemString.h"
#include "interface/menu/items/MenuReplicators.h"

namespace {

// The editor's record of the page.
bool RegisterPage()
{
    using R = cMenuReplicators;
    auto* record = new tMenuReplicator;
    record->m_CreateFunc = "CreateMenu";
    record->m_nType = 0;
    record->m_Description = "Menu Page";
    const auto flags = { "MENU_PAGE_FULLSCREEN", "MENU_PAGE_SUPORT_MOVIES" };
    record->m_pFuncs = R::AddMenuFuncs({
        R::AddMenuFunc("Title", "SetTitle", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("String") })),
        R::AddMenuFunc("ResetFlag", "ResetFlag", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("DWORD", flags) })),
        R::AddMenuFunc("Flag", "SetFlag", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("DWORD", flags) })),
        R::AddMenuFunc("BackMenu", "AddBackMenu", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("String") })),
        R::AddMenuFunc("FrontMenu", "AddFrontMenu", nullptr, R::AddMenuFuncParams({ R::AddMenuFuncParam("String") })),
        R::AddMenuFunc("MenuCommand", "SetMenuCommand", nullptr,
                       R::AddMenuFuncParams({ R::AddMenuFuncParam("Int", { "MENU_COMMAND_RETURN", "MENU_COMMAND_RETURN2",
                                                                           "MENU_COMMAND_RETURN3", "MENU_COMMAND_UP",
                                                                           "MENU_COMMAND_DOWN", "MENU_COMMAND_LEFT",
                                                                           "MENU_COMMAND_RIGHT", "MENU_COMMAND_START",
                                                                           "MENU_COMMAND_SELECT", "MENU_COMMAND_ON_OPEN",
                                                                           "MENU_COMMAND_ON_CLOSE",
                                                                           "MENU_COMMAND_ON_CANCEL" }),
                                              R::AddMenuFuncParam("String") })),
    });
    // The record is handed over as a bare pointer and is not deleted here, and the value that
    // comes back is kept in its m_pPrev.
    record->m_pPrev = R::AddMenuReplicator(record, 0);
    record->m_nBaseType = 0;
    return true;
}

// The variable exists for its initialiser, which enters the record during static initialisation.
[[maybe_unused]] const bool s_bRegistered = RegisterPage();

} // namespace

namespace {

// A function-local static is built at its first use. Registrations from other source files run
// before main in no fixed order, so a plain global map might not exist yet when the first one
// arrives.
std::map<int, tMenuItemCreator>& Creators()
{
    static std::map<int, tMenuItemCreator> creators;
    return creators;
}

} // namespace

bool RegisterMenuItemCreator(int type, tMenuItemCreator creator)
{
    // False for a null creator and for a type that is already taken; emplace keeps the first
    // entry.
    return creator && Creators().emplace(type, creator).second;
}

std::unique_ptr<cMenuBaseItem> CreateMenuItem(int type)
{
    const auto found = Creators().find(type);
    // Registered creators are asked before the switch, so one entered for MENU_STRING would take
    // the place of cMenuItemString.
    if (found != Creators().end())
        return found->second();
    switch (type) {
    case MENU_SCROLL_ITEMS: return std::make_unique<cMIScrollItems>();
    case MENU_STRING: return std::make_unique<cMenuItemString>();
    default: return std::make_unique<cMenuBaseItem>();
    }
}

cMenuPage::~cMenuPage()
{
    Release();
}

// Empties the page but leaves its flags, message log and counters. The focus is dropped before the
// items are destroyed, so GetFocusedItem answers null while their destructors run.
void cMenuPage::Release()
{
    m_Name.clear();
    m_nFocused = -1;
    m_nSavedFocus = -1;
    for (auto& item : m_Items)
        item.reset();
    m_Items.clear();
    if (m_pCommands) {
        // The texts are separate raw allocations. Resetting the array alone would free the
        // pointers and lose the texts.
        for (int i = 0; i < MENU_COMMAND_SLOTS; ++i)
            CopyString(&m_pCommands[size_t(i)], nullptr);
        m_pCommands.reset();
    }
    m_BackPages.clear();
    m_ForePages.clear();
}

cMenuBaseItem* cMenuPage::CreateItem(int type)
{
    return AddItem(CreateMenuItem(type));
}

cMenuBaseItem* cMenuPage::AddItem(std::unique_ptr<cMenuBaseItem> item)
{
    if (!item)
        return nullptr;
    // The parent is set before the item joins the list. The returned pointer stays valid when the
    // list grows, because the vector moves the owning pointers and not the items.
    item->SetParentPage(this);
    return m_Items.emplace_back(std::move(item)).get();
}

// Depth-first search through back and fore pages. It ends because AddRelated refuses a relation
// that would close a circle.
bool cMenuPage::Reaches(const cMenuPage* page) const
{
    if (page == this)
        return true;
    for (const auto* list : { &m_BackPages, &m_ForePages })
        for (const cMenuPage* next : *list)
            if (next->Reaches(page))
                return true;
    return false;
}

int cMenuPage::AddRelated(std::vector<cMenuPage*>& list, const char* name, const char* relation)
{
    // A name the manager does not know and a page of another class both give null here and answer
    // 0 without a log line, so a related page has to exist before it is named.
    auto* page = g_pMenuManager && name ? dynamic_cast<cMenuPage*>(g_pMenuManager->GetMenu(name)) : nullptr;
    if (!page)
        return 0;
    // If A already has B as a back page and B now asks for A, A reaches B and the request is
    // refused. A page naming itself is refused too, since Reaches starts by comparing with itself.
    if (page->Reaches(this)) {
        Printf(CH_MOD_MENU, "Menu page '%s': %s page '%s' refused, it would draw the page inside itself\n",
               m_Name.c_str(), relation, name);
        return 0;
    }
    list.push_back(page);
    return 1;
}

int cMenuPage::AddBackMenu(const char* name)
{
    return AddRelated(m_BackPages, name, "back");
}

int cMenuPage::AddForeMenu(const char* name)
{
    return AddRelated(m_ForePages, name, "fore");
}

void cMenuPage::SetCommand(int index, const char* text)
{
    if (index < 0 || index >= MENU_COMMAND_SLOTS) {
        Printf(CH_MOD_MENU, "Menu page '%s': no command slot %d\n", m_Name.c_str(), index);
        return;
    }
    // The array is made with the first command. make_unique sets its pointers to null, so a slot
    // without a text reads as no command.
    if (!m_pCommands)
        m_pCommands = std::make_unique<char*[]>(MENU_COMMAND_SLOTS);
    CopyString(&m_pCommands[size_t(index)], text);
}

const char* cMenuPage::GetCommand(int index) const
{
    return m_pCommands && index >= 0 && index < MENU_COMMAND_SLOTS ? m_pCommands[size_t(index)] : nullptr;
}

void cMenuPage::RunPageCommand(int index)
{
    const char* command = GetCommand(index);
    if (command && g_pMenuManager)
        g_pMenuManager->MenuExec(command, true);
}

// Null for an index out of range, so the -1 of the search functions can be passed straight in.
cMenuBaseItem* cMenuPage::GetItem(int index) const
{
    return index >= 0 && index < int(m_Items.size()) ? m_Items[size_t(index)].get() : nullptr;
}

int cMenuPage::GetFirstFocused() const
{
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i]->GetFlags() & ITEM_FLAG_FOCUSABLE)
            return int(i);
    return -1;
}

int cMenuPage::GetItemIndex(const char* id) const
{
    // An empty id finds nothing, even though items without an id may exist.
    if (!id || !*id)
        return -1;
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (strcasecmp(m_Items[i]->GetId(), id) == 0)
            return int(i);
    return -1;
}

int cMenuPage::GetItemIndex(const cMenuBaseItem* item) const
{
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i].get() == item)
            return int(i);
    return -1;
}

// Directions and page events answer 0, mouse messages answer what the item answered, and other
// messages answer 1 whatever the focused item returned.
int cMenuPage::SendMessage(int32_t message, void* a, void* b)
{
    guard(cMenuPage::SendMessage);
    switch (message) {
    // The focus or the item reacts first and the page's command runs after it, also when the focus
    // did not move.
    case MENU_MESSAGE_UP: OnDirectionalKeys(JUMP_UP, message); RunPageCommand(MENU_COMMAND_UP); return 0;
    case MENU_MESSAGE_DOWN: OnDirectionalKeys(JUMP_DOWN, message); RunPageCommand(MENU_COMMAND_DOWN); return 0;
    case MENU_MESSAGE_LEFT: OnDirectionalKeys(JUMP_LEFT, message); RunPageCommand(MENU_COMMAND_LEFT); return 0;
    case MENU_MESSAGE_RIGHT: OnDirectionalKeys(JUMP_RIGHT, message); RunPageCommand(MENU_COMMAND_RIGHT); return 0;
    case MENU_MESSAGE_MOUSE_CLICK:
    // Clicks and moves go to the item under the pointer. The wheel and drag messages below go to
    // the focused item, so a drag continues after the pointer has left it.
    case MENU_MESSAGE_MOUSE_MOVE: return SendMouseMessage(message, 1, a, b);
    case MENU_MESSAGE_MOUSE_WHEELUP:
    case MENU_MESSAGE_MOUSE_WHEELDOWN:
    case MENU_MESSAGE_MOUSE_DRAG:
    case MENU_MESSAGE_MOUSE_DRAG_XP:
    case MENU_MESSAGE_MOUSE_DRAG_XM:
    case MENU_MESSAGE_MOUSE_DRAG_YP:
    case MENU_MESSAGE_MOUSE_DRAG_YM: return SendMouseMessage(message, 0, a, b);
    case MENU_MESSAGE_OPEN: OnOpen(); break;
    case MENU_MESSAGE_CLOSE: OnClose(); break;
    case MENU_MESSAGE_ON_CANCEL: OnCancel(); break;
    case MENU_MESSAGE_GAIN_FOCUS: OnGainFocus(); break;
    case MENU_MESSAGE_LOSE_FOCUS: OnLostFocus(); break;
    default: RouteMessage(message, a, b); return 1;
    }
    // Only the five page events get here. The entry is added after the handler, so an event sent
    // from inside a handler is listed before the one that caused it.
    m_Messages.push_back(std::to_string(message));
    return 0;
    unguard;
}

int cMenuPage::SendItemMessage(const char* item, int32_t message, void* a, void* b)
{
    return SendMessage(item ? item : "", message, a, b);
}

int cMenuPage::SendMessage(const char* id, int message, void* a, void* b)
{
    if (m_Items.empty())
        return 0;
    // An id that matches no item answers 0 and does not fall back to all items; only a null or
    // empty id reaches everyone.
    if (id && *id) {
        cMenuBaseItem* item = GetItem(GetItemIndex(id));
        return item ? item->ProcessMessage(message, a, b) : 0;
    }
    SendMessageToAll(message, a, b);
    return 0;
}

void cMenuPage::SendMessageToAll(int message, void* a, void* b)
{
    // By index: a handler's command may reach the page again.
    for (size_t i = 0; i < m_Items.size(); ++i)
        m_Items[i]->ProcessMessage(message, a, b);
}

int cMenuPage::RouteMessage(int message, void* a, void* b)
{
    cMenuBaseItem* item = GetFocusedItem();
    return item ? item->ProcessMessage(message, a, b) : 0;
}

void cMenuPage::OnDirectionalKeys(int direction, int message)
{
    cMenuBaseItem* item = GetFocusedItem();
    // Without a focus the key is spent on focusing the first focusable item; nothing jumps and no
    // item receives it.
    if (!item) {
        FocusItem(-1, 1);
        return;
    }
    const cMenuBaseItem::tJumpTable* jump = item->GetJump();
    // An empty field means no jump that way. An item that refuses to lose the focus gets the key
    // itself, through RouteMessage below.
    if (jump && (*jump)[direction][0] && item->CanLoseFocus(direction)) {
        // The id is copied: focusing may rebuild the table.
        const std::string id = (*jump)[direction];
        // With useFirst 0, an id that is not on the page becomes -1 and leaves the focus where it
        // is.
        FocusItem(id.c_str(), 0);
        return;
    }
    RouteMessage(message, nullptr, nullptr);
}

void cMenuPage::FocusItem(int index, int useFirst)
{
    if (index == -1) {
        if (useFirst != 1)
            return;
        index = GetFirstFocused();
        if (index == -1)
            return;
    }
    // The target is checked before the old focus is given up, so a bad index or an item that
    // cannot be focused changes nothing.
    cMenuBaseItem* item = GetItem(index);
    if (!item || !(item->GetFlags() & ITEM_FLAG_FOCUSABLE))
        return;
    UnfocusItem();
    // Set before the message, so a handler that asks the page for its focused item finds itself.
    m_nFocused = index;
    item->ProcessMessage(MENU_MESSAGE_GAIN_FOCUS, nullptr, nullptr);
}

void cMenuPage::UnfocusItem()
{
    // The item still counts as focused while it handles the message; the index is cleared
    // afterwards.
    if (cMenuBaseItem* item = GetFocusedItem())
        item->ProcessMessage(MENU_MESSAGE_LOSE_FOCUS, nullptr, nullptr);
    m_nFocused = -1;
}

int cMenuPage::RequestFocus(cMenuBaseItem* item)
{
    if (!item)
        return 0;
    cMenuBaseItem* focused = GetFocusedItem();
    // Asking again for a focus already held succeeds without a second round of focus messages.
    if (focused == item)
        return 1;
    if (focused) {
        if (!focused->CanLoseFocus())
            return 0;
        // FocusItem then finds no focused item, so the old one hears of the loss once.
        UnfocusItem();
    }
    FocusItem(item, 0);
    return 1;
}

int cMenuPage::GetPointedItem(float x, float y) const
{
    for (int i = int(m_Items.size()) - 1; i >= 0; --i) {
        cMenuBaseItem* item = m_Items[size_t(i)].get();
        // Items that cannot be focused are passed over, so a decoration drawn on top does not hide
        // a button from the mouse.
        if ((item->GetFlags() & ITEM_FLAG_FOCUSABLE) && item->PointInItem(x, y))
            return i;
    }
    return -1;
}

int cMenuPage::SendMouseMessage(int message, int pointed, void* a, void* b)
{
    // A missing coordinate counts as 0. The item receives pointers to these local copies, which
    // are valid only during the call.
    float x = a ? *static_cast<const float*>(a) : 0.0f;
    float y = b ? *static_cast<const float*>(b) : 0.0f;
    cMenuBaseItem* target = pointed ? GetItem(GetPointedItem(x, y)) : GetFocusedItem();
    return target ? target->ProcessMessage(message, &x, &y) : 0;
}

void cMenuPage::OnOpen()
{
    // The command runs first, so what it changes on the page is in place before the items open and
    // the first focus is chosen.
    RunPageCommand(MENU_COMMAND_ON_OPEN);
    SendMessageToAll(MENU_MESSAGE_OPEN, nullptr, nullptr);
    FocusItem(-1, 1);
    SendMessageToAll(MENU_MESSAGE_PARENT_FOCUS, nullptr, nullptr);
}

void cMenuPage::OnClose()
{
    // The reverse of opening: the focused item lets go, then the items close, and the command
    // comes last.
    UnfocusItem();
    m_nSavedFocus = -1;
    SendMessageToAll(MENU_MESSAGE_CLOSE, nullptr, nullptr);
    RunPageCommand(MENU_COMMAND_ON_CLOSE);
}

void cMenuPage::OnGainFocus()
{
    // With item 3 saved, the focus returns to 3; with -1 saved, the first focusable item takes it.
    // A saved item that can no longer be focused leaves the page without a focus, since useFirst
    // covers only -1.
    FocusItem(m_nSavedFocus, 1);
    SendMessageToAll(MENU_MESSAGE_PARENT_FOCUS, nullptr, nullptr);
    RunPageCommand(MENU_COMMAND_GAIN_FOCUS);
}

void cMenuPage::OnLostFocus()
{
    // Must come before UnfocusItem, which sets m_nFocused to -1.
    m_nSavedFocus = m_nFocused;
    UnfocusItem();
    SendMessageToAll(MENU_MESSAGE_PARENT_LOST_FOCUS, nullptr, nullptr);
    RunPageCommand(MENU_COMMAND_LOST_FOCUS);
}

void cMenuPage::OnCancel()
{
    SendMessageToAll(MENU_MESSAGE_ON_CANCEL, nullptr, nullptr);
    RunPageCommand(MENU_COMMAND_ON_CANCEL);
}

void cMenuPage::Update(float frameTime)
{
    ++m_nUpdates;
    for (cMenuPage* page : m_BackPages)
        page->Update(frameTime);
    // Hidden items are updated as well; only Draw looks at IsVisible. The loop goes by index, so
    // it stands up to items being added during an update.
    for (size_t i = 0; i < m_Items.size(); ++i)
        m_Items[i]->Update(frameTime);
    for (cMenuPage* page : m_ForePages)
        page->Update(frameTime);
}

void cMenuPage::Draw()
{
    ++m_nDraws;
    for (cMenuPage* page : m_BackPages)
        page->Draw();
    // Two passes: what visible items draw underneath is finished before the first item itself is
    // drawn, so no underlay covers a neighbour.
    for (const auto& item : m_Items)
        if (item->IsVisible())
            item->DrawUnderItems();
    for (const auto& item : m_Items)
        if (item->IsVisible())
            item->Draw();
    for (cMenuPage* page : m_ForePages)
        page->Draw();
}

void cMenuPage::UpdateAllLinks()
{
    for (const auto& item : m_Items) {
        // Linking again by the item's own link id comes before UpdateLink, so the update works on
        // the renewed link.
        item->Link(item->GetLinkId());
        item->UpdateLink();
    }
}

int cMenuPage::PageAnimsOver() const
{
    // A page without items counts as finished, because all_of is true for an empty list.
    return std::all_of(m_Items.begin(), m_Items.end(), [](const auto& item) { return item->ItemAnimsOver() == 1; })
                   ? 1
                   : 0;
}

namespace {

cMenuPageBase* CreatePage(const char* name)
{
    // Returned as a bare pointer, so the caller takes over the page.
    return new cMenuPage(name);
}

bool RunMenuScript(const char* file)
{
    // A failed menu script's pages are dropped by the menu manager.
    return LuaExecute(file, RegisterMenusLua, { "LoadMenus" }, "its pages are dropped") == LUA_EXECUTE_OK;
}

} // namespace

void InstallMenuHost()
{
    // Static because its address is handed out and must stay valid after this function returns.
    static const tMenuHost host = { CreatePage, RunMenuScript };
    SetMenuHost(&host);
}
