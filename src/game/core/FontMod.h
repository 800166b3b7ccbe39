#pragma once
// The bitmap font of menus and HUD. Stand-in until the menu system lands: the
// character width table and the fields the game's text functions set for a
// call; a font file is only named, not read, and a text is handed to the
// renderer whole in the font's colour.

#include <cstdint>
#include <string>

class cFontMod
{
public:
    cFontMod();

    // Takes the font file's texture and character table; 1 loaded. Stand-in: keeps the name.
    int Load(const char* fileName);
    const char* GetFileName() const { return m_FileName.c_str(); }
    // Draws at a screen position (pixels), the top-left corner of the character or text.
    void Char(float x, float y, char c) const;
    void Print(float x, float y, const char* text) const;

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
    std::string m_FileName;
    float m_afWidths[256];
    float m_fSpaceWidth = 0.0f;
};
