#pragma once
// The base of the list widgets: rows, the selected row, the list options, the
// pulsating scroll arrow and the link to a row provider.
//
// - The inherited text is the title, printed by the derived widgets at the title
//   position; the base itself neither draws nor animates.
// - Link binds a row provider of the data links; difficulty, day time and weather
//   keep the script's rows and only take the selection from the game settings.
// - A refresh refills the rows; the provider's answer of 0 or more selects, a
//   negative one keeps the selection, which a focused list clamps to its rows.
// - A selection at or past the row count (an unfocused list may keep one) counts
//   as none: Return runs no row command and the arguments are empty.
// - Return runs the selected row's command, then the list's primary command; a
//   locked row runs neither, only the disabled command of a list that has a
//   primary command.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "interface/menu/items/MenuItemString.h"
#include "interface/menudata/MenuLinks.h"

enum eMenuListMessage : int
{
    MENU_MESSAGE_FORCE_FOCUS = 601,
    MENU_MESSAGE_FOCUS_ITEM = 602,
    MENU_MESSAGE_PULSATE_LEFT = 800,
    MENU_MESSAGE_PULSATE_RIGHT = 801,
    MENU_MESSAGE_PULSATE_UP = 802,
    MENU_MESSAGE_PULSATE_DOWN = 803,
    MENU_MESSAGE_SOUND_LEFT = 804,
    MENU_MESSAGE_SOUND_RIGHT = 805,
    MENU_MESSAGE_SOUND_UP = 806,
    MENU_MESSAGE_SOUND_DOWN = 807,
};

enum eListSelection : uint8_t
{
    CENTRAL_SEL = 0,
    NORMAL_SEL = 1,
};

enum eListShowFocus : uint8_t
{
    SHOW_FOCUS_ALWAYS = 0,
    SHOW_FOCUS_WHEN_LIST_HAS_FOCUS = 1,
    HIDE_FOCUS = 2,
};

// In a list whose rows the game fills: its frame, its command arguments, its link,
// its keys and clicks, and the emptying of its rows through its ReleaseList.
#define DECLARE_MENU_ROW_LIST_SLOTS()               \
    void Update(float dt) override;                 \
    void Draw() override;                           \
    char* GetCommandArgument(char letter) override; \
    void Link(unsigned char id) override;           \
    void UpdateLink() override;                     \
    int OnOpen() override;                          \
    int OnReturn() override;                        \
    int OnUp() override;                            \
    int OnDown() override;                          \
    int OnMouseClick(float x, float y) override;    \
    void EmptyList() override { ReleaseList(); }

class cMenuList : public cMenuItemString
{
public:
    static constexpr float kPulsationMax = 0.3f;

    cMenuList();
    ~cMenuList() override;

    void Update(float) override {}
    void Draw() override {}
    char* GetCommandArgument(char letter) override;
    void Link(unsigned char id) override;
    void UpdateLink() override;
    int OnOpen() override;
    int OnClose() override;
    int OnReturn() override;
    int OnCancel() override;
    int ProcessMessage(int message, void* a, void* b) override;
    virtual void EmptyList();

    int AddListItem(const char* text, const char* command);
    void SetSpecialColors(uint32_t focus, uint32_t disabled)
    {
        m_dwFocusColor = focus;
        m_dwDisabledColor = disabled;
    }
    void SetFocusLine(uint8_t on) { m_byFocusLine = on; }
    void SetSelectionType(uint8_t type) { m_bySelectionType = type; }
    void SetCircular(uint32_t on) { m_dwCircular = on; }
    void SetTitle(float left, float top, float right, float bottom);
    void SetSizeMax(int size) { m_nSizeMax = size; }
    void ShowFocusedItem(uint8_t mode) { m_byShowFocus = mode; }
    void StandardScrollValue(uint32_t on) { m_dwStandardScroll = on; }

    void OnForceFocus(int index);
    void OnFocusItem(int kind);
    void OnPulsate(int arrow);
    void OnPlaySoundOn(bool forward);

    int GetCount() const { return m_Rows.GetCount(); }
    const tMenuListRow* GetRow(int index) const
    {
        return index >= 0 && index < m_Rows.GetCount() ? m_Rows.GetAt(index) : nullptr;
    }
    cList<tMenuListRow>& GetRows() { return m_Rows; }
    int GetSelected() const { return m_nSelected; }
    void SetSelected(int index) { m_nSelected = index; }
    // The selected row, null when the selection is none or past the rows.
    const tMenuListRow* GetSelectedRow() const { return GetRow(m_nSelected); }
    int GetSizeMax() const { return m_nSizeMax; }
    uint32_t GetCircular() const { return m_dwCircular; }
    uint32_t GetArrowsShown() const { return m_dwArrowsShown; }
    uint32_t GetSingleRowMode() const { return m_dwSingleRow; }
    int8_t GetPulsatingArrow() const { return m_chPulsatingArrow; }
    uint8_t GetSelectionType() const { return m_bySelectionType; }
    uint8_t GetShowFocus() const { return m_byShowFocus; }
    uint32_t GetFocusColor() const { return m_dwFocusColor; }
    uint32_t GetDisabledColor() const { return m_dwDisabledColor; }
    const float* GetTitle() const { return m_aTitle; }
    bool HasFocus() const { return (m_dwFlags & ITEM_FLAG_FOCUSED) != 0; }

protected:
    // Clamps the selection to the rows; -1 without rows.
    void ClampSelection();

    float m_aTitle[4] = {};
    cList<tMenuListRow> m_Rows;
    float m_fPulsation = kPulsationMax;
    int32_t m_nSelected = -1;
    int32_t m_nSizeMax = 0;
    uint32_t m_dwFocusColor = 0xFFFFFFFF;
    uint32_t m_dwDisabledColor = 0xFF74792F;
    int8_t m_chPulsationDir = -1;
    uint8_t m_byFocusLine = 0;
    uint8_t m_bySelectionType = CENTRAL_SEL;
    int8_t m_chPulsatingArrow = -1;
    uint8_t m_byPulsationCount = 0;
    uint32_t m_dwCircular = 1;
    uint32_t m_dwArrowsShown = 1;
    uint8_t m_byShowFocus = SHOW_FOCUS_ALWAYS;
    uint32_t m_dwSingleRow = 0;
    uint32_t m_dwStandardScroll = 1;
};
