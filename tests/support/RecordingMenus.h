#pragma once
// A menu manager that records the commands and sounds the pages and items ask for, in one list.

#include <string>
#include <vector>

#include "game/core/MenuManager.h"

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

} // namespace test
