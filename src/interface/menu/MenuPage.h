#pragma once
// A menu page. Stand-in until the page and its items land: the page keeps its
// name and flags and records, in order, the messages it is sent; it has no items,
// so an item message is recorded with the item's name and handled by nobody.

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/MenuPageBase.h"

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
    void Draw() override { ++m_nDraws; }
    void UpdateLinks() override { ++m_nLinkUpdates; }

    // "<message>" for a page message, "<item> <message>" for an item's.
    const std::vector<std::string>& GetMessages() const { return m_Messages; }
    int GetUpdates() const { return m_nUpdates; }
    int GetDraws() const { return m_nDraws; }
    int GetLinkUpdates() const { return m_nLinkUpdates; }

private:
    std::string m_Name;
    uint32_t m_dwFlags = 0;
    std::vector<std::string> m_Messages;
    int m_nUpdates = 0;
    int m_nDraws = 0;
    int m_nLinkUpdates = 0;
};

// The menu system's host of the menu manager: makes these pages and runs menu
// scripts with the menu bindings.
void InstallMenuHost();
