/*
 * Keeps a table of character widths that starts at zero and hands text to the global renderer in
 * the font's colour, drawing nothing while there is no renderer.
 */
#include "game/core/FontMod.h"

#include "engine/render/front/Render.h"

cFontMod::cFontMod()
{
    for (float& width : m_afWidths)
        width = 0.0f;
}

float cFontMod::GetCharWidthA(char c) const
{
    const signed char code = static_cast<signed char>(c);
    // The signed reading makes code 0xE9 come out as -23, so it leaves here and the table is
    // indexed only from 33 to 127.
    if (code < 32)
        return 0.0f;
    if (code == ' ')
        return m_fSpaceWidth * m_fScaleX;
    return m_afWidths[static_cast<unsigned char>(code)] * m_fScaleX;
}

int cFontMod::Load(const char* fileName)
{
    m_FileName = fileName ? fileName : "";
    // A null or empty name is the one case that answers 0.
    return m_FileName.empty() ? 0 : 1;
}

void cFontMod::Char(float x, float y, char c) const
{
    const char text[2] = { c, 0 };
    Print(x, y, text);
}

void cFontMod::Print(float x, float y, const char* text) const
{
    if (g_pRender && text)
        g_pRender->DrawText(x, y, text, m_dwColor);
}

void cFontMod::PrintSplitLines(const float* rect, int align, const char* text, int wrap)
{
    if (rect)
        Print(rect[0], rect[1], text);
}
