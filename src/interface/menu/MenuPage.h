#pragma once
// A menu page. Stand-in until the page lands: the page keeps its name and flags
// and records, in order, the messages it is sent; an item message is recorded
// with the item's name and handled by nobody. It owns the items added to it,
// updates every one and draws the visible ones in order, and grants every
// request for the focus.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/MenuPageBase.h"
#include "interface/menu/items/MenuBaseItem.h"

class cMenuPage : public cMenuPageBase
{
public:
    explicit cMenuPage(const char* name) : m_Name(name ? name : "") {}

    const char* GetName() const override { return m_Name.c_str(); }
    uint32_t GetFlags() const override { return m_dwFlags; }
    void SetFlag(uint32_t bits) { m_dwFlags |= bits; }
    void ResetFlag(uint32_t bits) { m_dwFlags &= ~bits; }
    int SendMessage(int32_t message, void* a, void* b) override;
    int SendItemMessage(const char* item, int32_t message, void* a, void* b) override;
    void Update(float frameTime) override;
    void Draw() override;
    void UpdateLinks() override { ++m_nLinkUpdates; }

    // The page becomes the item's parent.
    cMenuBaseItem* AddItem(std::unique_ptr<cMenuBaseItem> item);
    int GetItemCount() const { return int(m_Items.size()); }
    // 1: the item may take the focus.
    int RequestFocus(cMenuBaseItem* item);

    // "<message>" for a page message, "<item> <message>" for an item's.
    const std::vector<std::string>& GetMessages() const { return m_Messages; }
    int GetUpdates() const { return m_nUpdates; }
    int GetDraws() const { return m_nDraws; }
    int GetLinkUpdates() const { return m_nLinkUpdates; }

private:
    std::string m_Name;
    uint32_t m_dwFlags = 0;
    std::vector<std::string> m_Messages;
    std::vector<std::unique_ptr<cMenuBaseItem>> m_Items;
    int m_nUpdates = 0;
    int m_nDraws = 0;
    int m_nLinkUpdates = 0;
};

// The menu system's host of the menu manager: makes these pages and runs menu
// scripts with the menu bindings.
void InstallMenuHost();
