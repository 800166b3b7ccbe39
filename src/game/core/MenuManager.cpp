#include "game/core/MenuManager.h"

#include <cstddef>

#include "game/core/MenuAsyncReader.h"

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

void cMenuManager::OpenMainMenu(const char* script)
{
    m_MainScript = script ? script : "";
    m_Pages.clear();
}

void cMenuManager::CloseMainMenu()
{
    m_MainScript.clear();
    m_Pages.clear();
}

void cMenuManager::OpenGameMenu()
{
    m_bGameMenu = true;
}

void cMenuManager::CloseGameMenu()
{
    m_bGameMenu = false;
    m_Pages.clear();
}

void cMenuManager::PushMenu(const char* page)
{
    if (page && *page)
        m_Pages.push_back(page);
}

cMenuAsyncReader* cMenuManager::GetAsyncReader() const
{
    return g_pMenuAsyncReader;
}
