#pragma once
// The menu system's manager: the menu stack, its pages and the scripts that fill them.
// Stand-in until it lands: a manager with the empty operations of every manager that
// keeps the name of the menu script to load next.

#include <string>

#include "game/core/BaseManager.h"

class cMenuManager : public cBaseManager
{
public:
    // The menu script the manager loads and opens next.
    void SetScript2Load(const char* file) { m_Script2Load = file ? file : ""; }
    const std::string& GetScript2Load() const { return m_Script2Load; }

private:
    std::string m_Script2Load;
};

// The one instance, from InitInterfaceManagers to ReleaseInterfaceManagers; null outside.
extern cMenuManager* g_pMenuManager;
