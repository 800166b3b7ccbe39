#pragma once
// The bitmap font of menus and HUD. Stand-in until the menu system lands: only
// the character width table and the fields the game's text functions set for a
// call; nothing is loaded or drawn.

#include <cstdint>

class cFontMod
{
public:
    cFontMod();

    // The width of a character times the horizontal scale; 0 for codes below 32,
    // which includes the codes 128 to 255 read as a signed byte; a space takes the
    // space width.
    float GetCharWidthA(char c) const;
    void SetCharWidth(unsigned char c, float width) { m_afWidths[c] = width; }
    void SetSpaceWidth(float width) { m_fSpaceWidth = width; }

    float m_fSpacingX = 0.0f;
    float m_fSpacingY = 0.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    uint32_t m_dwColor = 0xFFFFFFFF;

private:
    float m_afWidths[256];
    float m_fSpaceWidth = 0.0f;
};
