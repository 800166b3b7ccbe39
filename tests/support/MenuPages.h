#pragma once
// Menus without Lua for the tests: a page that records what it is sent, and a
// menu host whose scripts the test names, each a list of page names
// ("main*,options": "*" marks a full-screen page). A script the test did not
// name fails, as a missing file does. The host is installed for the scope.

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/module/menu/MenuManager.h"
#include "game/module/menu/MenuPageBase.h"

namespace test {

class cTestPage : public cMenuPageBase
{
public:
    explicit cTestPage(const char* name) : m_Name(name) {}
    const char* GetName() const override { return m_Name.c_str(); }
    uint32_t GetFlags() const override { return m_dwFlags; }
    int SendMessage(int32_t message, void*, void*) override
    {
        m_Log.push_back(std::to_string(message));
        return message == m_nHandled ? 1 : 0;
    }
    int SendItemMessage(const char* item, int32_t message, void*, void*) override
    {
        m_Log.push_back(std::string(item ? item : "") + " " + std::to_string(message));
        return 0;
    }
    void Update(float) override
    {
        m_Log.push_back("update");
        Order().push_back("update " + m_Name);
    }
    void Draw() override
    {
        m_Log.push_back("draw");
        Order().push_back("draw " + m_Name);
    }
    // Updates and draws of every page, in order.
    static std::vector<std::string>& Order()
    {
        static std::vector<std::string> order;
        return order;
    }
    void UpdateLinks() override { m_Log.push_back("links"); }

    std::string m_Name;
    uint32_t m_dwFlags = 0;
    int32_t m_nHandled = -1;   // the message the page answers as handled
    std::vector<std::string> m_Log;
};

class cTestMenuHost
{
public:
    cTestMenuHost()
    {
        Scripts().clear();
        cTestPage::Order().clear();
        static const tMenuHost host = { Create, Run };
        SetMenuHost(&host);
    }
    ~cTestMenuHost()
    {
        SetMenuHost(nullptr);
        Scripts().clear();
    }
    cTestMenuHost(const cTestMenuHost&) = delete;
    cTestMenuHost& operator=(const cTestMenuHost&) = delete;

    void SetScript(const std::string& file, const std::string& pages) { Scripts()[file] = pages; }
    // The page of that index in the manager's current list.
    static cTestPage* Page(cMenuManager& menus, int index) { return static_cast<cTestPage*>(menus.GetPage(index)); }

private:
    static std::map<std::string, std::string>& Scripts()
    {
        static std::map<std::string, std::string> scripts;
        return scripts;
    }
    static cMenuPageBase* Create(const char* name) { return new cTestPage(name); }
    static bool Run(const char* file)
    {
        const auto found = Scripts().find(file);
        if (found == Scripts().end() || !g_pMenuManager)
            return false;
        std::stringstream pages(found->second);
        for (std::string name; std::getline(pages, name, ',');) {
            const bool full = !name.empty() && name.back() == '*';
            if (full)
                name.pop_back();
            auto* page = static_cast<cTestPage*>(g_pMenuManager->AddMenuPage(name.c_str()));
            if (page && full)
                page->m_dwFlags |= MENU_PAGE_FULLSCREEN;
        }
        return true;
    }
};

} // namespace test
