#pragma once
// A fixed composition of sprites and texts laid out by the menu script, drawn in
// list order; it takes no input of its own.
//
// - Sprites are cut from the panel's shader with the panel's colour; without a
//   shader (handle -1) they draw nothing. Texts print centred in their rectangle.
// - The panel's own rectangle, mapping and animation are not drawn; the rectangle
//   still serves the hit test.
// - A text link (rod, lure or line property name, player name) replaces the text
//   of the first text entry at each refresh and moves that entry to the end, so
//   it is drawn over the others.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "interface/menu/items/MenuBaseItem.h"

struct tStaticPanelItem
{
    enum eKind : uint8_t { SPRITE = 0, TEXT = 1 };
    uint8_t m_byKind;
    float m_aRect[4];
    float m_aMapping[4];   // sprites only
    float m_fScale;        // texts only
    uint32_t m_dwColor;    // texts only
    char* m_pszText;       // texts only; owned, may be null
};

class cMenuItemStaticPanel : public cMenuBaseItem
{
public:
    cMenuItemStaticPanel();
    ~cMenuItemStaticPanel() override;

    void Draw() override;
    void Link(unsigned char id) override;
    void UpdateLink() override;

    int AddMenuItem(float left, float top, float right, float bottom, float uLeft, float vTop, float uRight,
                    float vBottom);
    int AddMenuItemString(float left, float top, float right, float bottom, float scale, uint32_t colour,
                          const char* text);

    int GetEntryCount() const { return m_Entries.GetCount(); }
    const tStaticPanelItem* GetEntry(int index) const { return m_Entries.GetAt(index); }

private:
    cList<tStaticPanelItem> m_Entries;
};
