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

void cMenuPage::Update(float frameTime)
{
    ++m_nUpdates;
    for (const auto& item : m_Items)
        item->Update(frameTime);
}

void cMenuPage::Draw()
{
    ++m_nDraws;
    for (const auto& item : m_Items)
        if (item->IsVisible())
            item->Draw();
}

cMenuBaseItem* cMenuPage::AddItem(std::unique_ptr<cMenuBaseItem> item)
{
    item->SetParentPage(this);
    return m_Items.emplace_back(std::move(item)).get();
}

int cMenuPage::RequestFocus(cMenuBaseItem*)
{
    return 1;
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
