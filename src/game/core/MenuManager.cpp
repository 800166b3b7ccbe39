#include "game/core/MenuManager.h"

#include <algorithm>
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

void cMenuManager::BackMenu()
{
    if (!m_Pages.empty())
        m_Pages.pop_back();
}

void cMenuManager::CancelMenu()
{
    if (!m_Pages.empty())
        m_Sent.push_back("cancel");
}

void cMenuManager::UpdateMenuPage()
{
    if (!m_Pages.empty())
        m_Sent.push_back("update");
}

void cMenuManager::CloseMenu(const char* page)
{
    if (!page)
        return;
    const auto found = std::find(m_Pages.begin(), m_Pages.end(), page);
    if (found != m_Pages.end())
        m_Pages.erase(found);
}

void cMenuManager::ExecMessageQueue(const int* messages, int count, void (*completion)())
{
    for (int i = 0; messages && i < count; ++i)
        m_Queued.push_back(messages[i]);
    if (completion)
        completion();
}

void cMenuManager::SendIntToMessage(const char* name, int value1, int value2)
{
    if (!m_Pages.empty())
        m_Sent.push_back("int " + std::string(name ? name : "") + " " + std::to_string(value1) + " " +
                         std::to_string(value2));
}

void cMenuManager::SendMessageText(const char* name, int value, const char* text)
{
    if (!m_Pages.empty())
        m_Sent.push_back("text " + std::string(name ? name : "") + " " + std::to_string(value) + " " +
                         std::string(text ? text : ""));
}

void cMenuManager::MenuScrExec(const char* command)
{
    m_Sent.push_back("scr " + std::string(command ? command : ""));
}

void cMenuManager::MenuLocalExec(const char* command)
{
    m_Sent.push_back("local " + std::string(command ? command : ""));
}
