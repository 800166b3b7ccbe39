#include "game/core/FontMod.h"

cFontMod::cFontMod()
{
    for (float& width : m_afWidths)
        width = 0.0f;
}

float cFontMod::GetCharWidthA(char c) const
{
    const signed char code = static_cast<signed char>(c);
    if (code < 32)
        return 0.0f;
    if (code == ' ')
        return m_fSpaceWidth * m_fScaleX;
    return m_afWidths[static_cast<unsigned char>(code)] * m_fScaleX;
}
