#include "game/core/MenuManager.h"

#include <cstddef>

cMenuManager* g_pMenuManager = nullptr;

void cMenuManager::RegisterFont(cFontMod* font)
{
    if (font)
        m_Fonts.push_back(font);
}

cFontMod* cMenuManager::GetFont(int index) const
{
    return index >= 0 && size_t(index) < m_Fonts.size() ? m_Fonts[size_t(index)] : nullptr;
}
