#pragma once
// The bitmap font of menus and HUD. Stand-in until the menu system lands: the
// character width table and the fields the game's text functions set for a
// call; a font file is only named, not read, and a text is handed to the
// renderer whole in the font's colour.

// Text alignment in a rectangle: a horizontal value ORed with a vertical one.
enum eTextAlign : int
{
    TEXT_ALIGN_LEFT = 1,
    TEXT_ALIGN_RIGHT = 2,
    TEXT_ALIGN_CENTER_X = 3,
    TEXT_ALIGN_TOP = 4,
    TEXT_ALIGN_BOTTOM = 8,
    TEXT_ALIGN_CENTER_Y = 12,
    TEXT_ALIGN_CENTER_Y_CENTER_X = 15,
};

#include <cstdint>
#include <string>

class cFontMod
{
public:
    cFontMod();
    virtual ~cFontMod() = default;

    // Takes the font file's texture and character table; 1 loaded. Stand-in: keeps the name.
    int Load(const char* fileName);
    const char* GetFileName() const { return m_FileName.c_str(); }
    // Draws at a screen position (pixels), the top-left corner of the character or text.
    void Char(float x, float y, char c) const;
    void Print(float x, float y, const char* text) const;
    // Prints the text into the rectangle (pixels: left, top, right, bottom) by the alignment,
    // breaking at line feeds and, with wrap set, at the rectangle's width. Stand-in: the text
    // is drawn whole at the rectangle's top-left corner.
    virtual void PrintSplitLines(const float* rect, int align, const char* text, int wrap);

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
