#include "interface/hud/HudManager.h"

cHudManager* g_pHudManager = nullptr;

void cHudManager::BeginGroup(const char* name)
{
    m_Groups.emplace_back();
    m_Groups.back().m_Name = name ? name : "";
}

void cHudManager::AddItemToGroup(cHudItem* item)
{
    std::unique_ptr<cHudItem> owned(item);
    if (owned && !m_Groups.empty())
        m_Groups.back().m_Items.push_back(std::move(owned));
}

cHudManager::tGroup* cHudManager::GetGroup(const char* name)
{
    for (tGroup& group : m_Groups)
        if (name && group.m_Name == name)
            return &group;
    return nullptr;
}

void cHudManager::Update(tClientData* client, float frameTime)
{
    for (tGroup& group : m_Groups)
        if (group.m_bEnabled)
            for (const std::unique_ptr<cHudItem>& item : group.m_Items)
                item->Update(client, frameTime);
}

void cHudManager::Draw()
{
    for (tGroup& group : m_Groups)
        if (group.m_bEnabled)
            for (const std::unique_ptr<cHudItem>& item : group.m_Items)
                item->Draw();
}

template <class T>
T* cHudManager::FirstItemOf(const char* name)
{
    tGroup* group = GetGroup(name);
    return group && !group->m_Items.empty() ? dynamic_cast<T*>(group->m_Items.front().get()) : nullptr;
}

void cHudManager::OnTimeEvent(float timeLeft, float displayTime, int final)
{
    if (cCountdownTimer* timer = FirstItemOf<cCountdownTimer>("cdt"))
        timer->SetParams(timeLeft, displayTime, final);
}

void cHudManager::PulsateLure()
{
    if (cLureItem* lure = FirstItemOf<cLureItem>("lure"))
        lure->Pulsate();
}
