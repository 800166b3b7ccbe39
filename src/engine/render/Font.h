#pragma once
// A bitmap font. Stand-in until the font lands: it keeps its name, scales
// and colour; nothing is loaded. Texts go to the renderer whole, and every
// character from the space to 127 advances one cell, as the character table
// is not read yet.

#include <cstdint>
#include <string>

class cFont
{
public:
    cFont();
    virtual ~cFont();

    // 1 when the font file exists (the character table is not read yet).
    int Load(const char* name);
    // Draws the text with its top-left corner at (x, y) in the font's colour.
    void Print(float x, float y, const char* text) const;
    void Printf(float x, float y, const char* format, ...) const __attribute__((format(printf, 4, 5)));
    // The drawn width at the current scale; 0 for a null text.
    float GetTextWidth(const char* text) const;

    const std::string& GetName() const { return m_Name; }

    float m_fCellWidth = 0.0f;
    float m_fCellHeight = 0.0f;
    float m_fSpacingX = 0.0f;
    float m_fSpacingY = 0.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    uint32_t m_dwColour = 0xFFFFFFFF;

private:
    std::string m_Name;
};
