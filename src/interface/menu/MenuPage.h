#pragma once
// One screen of the menus: a named list of owned items with the focus among them.
//
// - Items are kept in creation order: later items draw over earlier ones, the
//   mouse hit test searches from the last, and the script setters configure the last.
// - The focus moves between items only through their jump tables; a direction
//   without a jump field goes to the focused item as its key.
// - Back pages are updated and drawn before the items, fore pages after; they are
//   not owned. A relation that would make a page its own back or fore page, directly
//   or through others, is refused with a log line.
// - Page commands (MENU_COMMAND_*, 17 slots) run unexpanded through the menu
//   manager's MenuExec with the link refresh; the page events run slots 3 to 6, 9
//   to 11, 14 and 15, the other slots are only kept.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RootObject.h"
#include "game/module/menu/MenuPageBase.h"
#include "interface/menu/items/MenuBaseItem.h"

enum eMenuCommand : int
{
    MENU_COMMAND_RETURN,
    MENU_COMMAND_RETURN2,
    MENU_COMMAND_RETURN3,
    MENU_COMMAND_UP,
    MENU_COMMAND_DOWN,
    MENU_COMMAND_LEFT,
    MENU_COMMAND_RIGHT,
    MENU_COMMAND_START,
    MENU_COMMAND_SELECT,
    MENU_COMMAND_ON_OPEN,
    MENU_COMMAND_ON_CLOSE,
    MENU_COMMAND_ON_CANCEL,
    MENU_COMMAND_GAIN_FOCUS = 14,
    MENU_COMMAND_LOST_FOCUS = 15,
    MENU_COMMAND_SLOTS = 17,
};

// A new item of that type value; a type without a class of its own makes a base item.
std::unique_ptr<cMenuBaseItem> CreateMenuItem(int type);
// The widget units enter their creator before main; a second entry for a type is ignored.
using tMenuItemCreator = std::unique_ptr<cMenuBaseItem> (*)();
bool RegisterMenuItemCreator(int type, tMenuItemCreator creator);

class cMenuPage : public cMenuPageBase, public cRootObject
{
public:
    explicit cMenuPage(const char* name) : m_Name(name ? name : "") {}
    ~cMenuPage() override;
    cMenuPage(const cMenuPage&) = delete;
    cMenuPage& operator=(const cMenuPage&) = delete;

    const char* GetName() const override { return m_Name.c_str(); }
    uint32_t GetFlags() const override { return m_dwFlags; }
    void SetFlag(uint32_t bits) { m_dwFlags |= bits; }
    void ResetFlag(uint32_t bits) { m_dwFlags &= ~bits; }
    int SendMessage(int32_t message, void* a, void* b) override;
    int SendItemMessage(const char* item, int32_t message, void* a, void* b) override;
    void Update(float frameTime) override;
    void Draw() override;
    void UpdateLinks() override { UpdateAllLinks(); }

    // Content. CreateItem answers the new item, AddItem the one handed over; the page
    // becomes its parent.
    cMenuBaseItem* CreateItem(int type);
    cMenuBaseItem* AddItem(std::unique_ptr<cMenuBaseItem> item);
    // 1 when the manager knows the page and the relation closes no cycle.
    int AddBackMenu(const char* name);
    int AddForeMenu(const char* name);
    // Indices outside the 17 slots are ignored with a log line; an empty text empties the slot.
    void SetCommand(int index, const char* text);
    const char* GetCommand(int index) const;
    int GetItemCount() const { return int(m_Items.size()); }
    cMenuBaseItem* GetItem(int index) const;
    cMenuBaseItem* GetLastItem() const { return m_Items.empty() ? nullptr : m_Items.back().get(); }
    cMenuBaseItem* GetFocusedItem() const { return GetItem(m_nFocused); }
    int GetFocusedIndex() const { return m_nFocused; }
    int GetSavedFocus() const { return m_nSavedFocus; }
    int GetFirstFocused() const;
    // Ids compare without regard to case; -1 for none.
    int GetItemIndex(const char* id) const;
    int GetItemIndex(const cMenuBaseItem* item) const;
    void Release();

    // Messages.
    int SendMessage(const char* id, int message, void* a, void* b);
    void SendMessageToAll(int message, void* a, void* b);
    int RouteMessage(int message, void* a, void* b);

    // Focus. FocusItem(-1, 1) focuses the first focusable item.
    void FocusItem(int index, int useFirst);
    void FocusItem(const char* id, int useFirst) { FocusItem(GetItemIndex(id), useFirst); }
    void FocusItem(const cMenuBaseItem* item, int useFirst) { FocusItem(GetItemIndex(item), useFirst); }
    void UnfocusItem();
    void OnDirectionalKeys(int direction, int message);
    // An item's request for the focus from its mouse handlers: 1 granted.
    int RequestFocus(cMenuBaseItem* item);
    // The last focusable item under the point, or -1.
    int GetPointedItem(float x, float y) const;
    int SendMouseMessage(int message, int pointed, void* a, void* b);

    void UpdateAllLinks();
    int PageAnimsOver() const;

    // Every Update and Draw counted, for the manager's stack checks.
    int GetUpdates() const { return m_nUpdates; }
    int GetDraws() const { return m_nDraws; }
    // The page events received ("200", "204", ...), in order.
    const std::vector<std::string>& GetMessages() const { return m_Messages; }

private:
    void OnOpen();
    void OnClose();
    void OnCancel();
    void OnGainFocus();
    void OnLostFocus();
    void RunPageCommand(int index);
    int AddRelated(std::vector<cMenuPage*>& list, const char* name, const char* relation);
    bool Reaches(const cMenuPage* page) const;

    std::vector<cMenuPage*> m_BackPages;
    std::vector<cMenuPage*> m_ForePages;
    std::vector<std::unique_ptr<cMenuBaseItem>> m_Items;
    std::unique_ptr<char*[]> m_pCommands;
    std::string m_Name;
    int32_t m_nFocused = -1;
    int32_t m_nSavedFocus = -1;
    uint32_t m_dwFlags = MENU_PAGE_FULLSCREEN;
    std::vector<std::string> m_Messages;
    int m_nUpdates = 0;
    int m_nDraws = 0;
};

// The menu system's host of the menu manager: makes these pages and runs menu
// scripts with the menu bindings.
void InstallMenuHost();
