#pragma once
// The scrolling text item: lines of a text file rising through the item's rectangle.
// Stand-in until the scrolling text lands: it keeps its colour, rectangle, scale,
// speed, fade band, alignment, font and file, and moves its scroll position by the
// speed on every update; it reads no file and draws nothing.

#include <cstdint>
#include <string>

#include "game/core/FontMod.h"
#include "interface/menu/items/MenuItemString.h"

enum eScrollType : int32_t
{
    SCROLL_UP = 1,
    SCROLL_DOWN = 2,
    SCROLL_RIGHT = 3,
    SCROLL_LEFT = 4,
};

class cMIScrollItems : public cMenuItemString
{
public:
    // SCROLL_UP starts at the bottom edge with nothing scrolled.
    void SetScrollType(int32_t type)
    {
        m_nScrollType = type;
        if (type == SCROLL_UP) {
            m_fPosition = m_aRect[3];
            m_fScrolled = 0.0f;
        }
    }
    void SetTextFileToScroll(const char* fileName) { m_FileName = fileName ? fileName : ""; }
    const char* GetTextFile() const { return m_FileName.c_str(); }
    void Update(float dt) override { m_fPosition -= m_fSpeed * dt; }
    void Draw() override { ++m_nDraws; }

    float GetLeft() const { return m_aRect[0]; }
    float GetTop() const { return m_aRect[1]; }
    float GetRight() const { return m_aRect[2]; }
    float GetBottom() const { return m_aRect[3]; }
    uint32_t GetColor() const { return m_dwColor; }

    float m_fSpeed = 150.0f;         // menu units a second
    float m_fAlphaDist = 40.0f;      // the fade band at the edges
    int32_t m_nScrollType = SCROLL_UP;
    float m_fPosition = 0.0f;
    float m_fScrolled = 0.0f;
    cFontMod* m_pFont = nullptr;     // not owned; null for the menu manager's
    std::string m_FileName;
    int m_nDraws = 0;
};
