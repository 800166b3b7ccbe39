#pragma once
// The text item: one string in the item's rectangle with alignment, colour, scale
// and optional word wrap, fixed by the scripts or rebuilt from a data link.
//
// - An item without text draws nothing, not even its sprite.
// - A linked value is printed through the format when there is one. The format
//   takes the value as its one argument: it may hold one conversion of the value's
//   type ("%d"-like for integers, "%s" for texts, with flags, width, precision) and
//   any "%%"; any other format is logged and the plain value shown.
// - Linked texts are cut at 1,023 characters.
// - Message 701 sets the text to the string `a` points at.

#include <cstdint>

#include "interface/menu/items/MenuBaseItem.h"
#include "interface/menudata/MenuLinks.h"

constexpr int MENU_MESSAGE_LINKED_TEXT = 701;

class cMenuItemString : public cMenuBaseItem
{
public:
    static constexpr int kLinkBufferSize = 1024;
    static constexpr uint32_t kDefaultAlign = 15;

    cMenuItemString();
    ~cMenuItemString() override;

    void Draw() override;
    char* GetCommandArgument(char letter) override;
    void Link(unsigned char id) override;
    void UpdateLink() override;
    int ProcessMessage(int message, void* a, void* b) override;

    void SetString(const char* text);
    void SetStringAlign(uint32_t alignment) { m_dwAlign = alignment; }
    void SetColorString(uint32_t colour) { m_dwColorString = colour; }
    void SetScale(float scale) { m_fScale = scale; }
    void SetFormat(const char* format);
    void SetSplit(uint8_t split) { m_bySplit = split; }
    int OnGetLinkedText(const char* text);

    const char* GetString() const { return m_pszText; }
    const char* GetFormat() const { return m_pszFormat; }
    uint32_t GetStringAlign() const { return m_dwAlign; }
    uint32_t GetColorString() const { return m_dwColorString; }
    float GetScale() const { return m_fScale; }
    uint8_t GetSplit() const { return m_bySplit; }
    uint8_t GetLinkKind() const { return m_byLinkKind; }

    // Whether the format takes one value of that kind (see above).
    static bool FormatTakes(const char* format, bool integer);

protected:
    char* m_pszFormat = nullptr;
    char* m_pszText = nullptr;
    uint32_t m_dwAlign = kDefaultAlign;
    uint32_t m_dwColorString = 0xFFFFFFFF;
    float m_fScale = 1.0f;
    float m_fPulse = 0.25f;
    int8_t m_chPulseDir = -1;
    uint8_t m_bySplit = 0;
};
