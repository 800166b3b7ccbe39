#pragma once
// Menu managers for the tests: one records the commands and sounds the pages and items
// ask for, in one list; the other records what its entry points were handed and acts.

#include <string>
#include <vector>

#include "game/module/menu/MenuManager.h"

namespace test {

class cRecordingMenus : public cMenuManager
{
public:
    void MenuExec(const char* command, bool update) override
    {
        m_Log.push_back(std::string("exec ") + command + (update ? " +update" : ""));
    }
    void PlaySound(int id) override { m_Log.push_back("sound " + std::to_string(id)); }
    std::vector<std::string> m_Log;
};

// What the entry points were handed, in order: "int <item> <message> <value>",
// "text <item> <message> <text>" (while a page is open), "scr <line>", "local <line>".
class cSentMenus : public cMenuManager
{
public:
    void SendIntToMessage(const char* name, int message, int value) override
    {
        if (GetTopMenu2())
            m_Sent.push_back("int " + Text(name) + " " + std::to_string(message) + " " + std::to_string(value));
        cMenuManager::SendIntToMessage(name, message, value);
    }
    void SendMessageText(const char* name, int message, const char* text) override
    {
        if (GetTopMenu2())
            m_Sent.push_back("text " + Text(name) + " " + std::to_string(message) + " " + Text(text));
        cMenuManager::SendMessageText(name, message, text);
    }
    void MenuScrExec(const char* line) override
    {
        m_Sent.push_back("scr " + Text(line));
        cMenuManager::MenuScrExec(line);
    }
    void MenuLocalExec(const char* line) override
    {
        m_Sent.push_back("local " + Text(line));
        cMenuManager::MenuLocalExec(line);
    }
    const std::vector<std::string>& GetSentMessages() const { return m_Sent; }

private:
    static std::string Text(const char* text) { return text ? text : ""; }
    std::vector<std::string> m_Sent;
};

} // namespace test
