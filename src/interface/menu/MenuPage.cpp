#include "interface/menu/MenuPage.h"

#include "game/module/ModHelpers.h"
#include "interface/menu/MenuLua.h"

int cMenuPage::SendMessage(int32_t message, void*, void*)
{
    m_Messages.push_back(std::to_string(message));
    return 0;
}

int cMenuPage::SendItemMessage(const char* item, int32_t message, void*, void*)
{
    m_Messages.push_back(std::string(item ? item : "") + " " + std::to_string(message));
    return 0;
}

void cMenuPage::Update(float)
{
    ++m_nUpdates;
}

namespace {

cMenuPageBase* CreatePage(const char* name)
{
    return new cMenuPage(name);
}

bool RunMenuScript(const char* file)
{
    return LuaExecute(file, RegisterMenusLua, { "LoadMenus" }) == LUA_EXECUTE_OK;
}

} // namespace

void InstallMenuHost()
{
    static const tMenuHost host = { CreatePage, RunMenuScript };
    SetMenuHost(&host);
}
