/*
 * Builds, ticks and draws the HUD through one list of groups, each with its own list of items.
 * Building depends on order: BeginGroup appends a group and AddItemToGroup fills whichever is
 * last. Update and Draw share the walk in ForEachVisibleItem, so both go by the same visible flag,
 * while messages from outside find their widget by group name and check its type before touching
 * it.
 */
#include "interface/hud/HudManager.h"

#include <cstring>

#include "game/base/data/GameState.h"
#include "interface/hud/HudItems.h"
#include "interface/menu/MenuHooks.h"

cHudManager* g_pHudManager = nullptr;

cHudManager::~cHudManager()
{
    // tHudGroup frees nothing itself, so the items go first, then the list that holds their
    // pointers, then the name.
    for (int g = 0; g < m_Groups.GetCount(); ++g) {
        tHudGroup* group = m_Groups.GetAt(g);
        for (int i = 0; i < group->m_pItems->GetCount(); ++i)
            delete *group->m_pItems->GetAt(i);
        delete group->m_pItems;
        delete[] group->m_pszName;
    }
    m_Groups.Reset();
}

void cHudManager::BeginGroup(const char* name)
{
    const char* text = name ? name : "";
    tHudGroup group;
    group.m_pItems = new cList<cHudItem*>(16, 16);
    group.m_pszName = new char[strlen(text) + 1];
    strcpy(group.m_pszName, text);
    group.m_bVisible = 1;
    // The local struct has no destructor, so leaving the function keeps the new list and name
    // alive for the stored group.
    m_Groups.Add(group);
}

void cHudManager::AddItemToGroup(cHudItem* item)
{
    // An item that is turned away here still belongs to the caller.
    if (!item || m_Groups.GetCount() == 0)
        return;
    m_Groups.GetAt(m_Groups.GetCount() - 1)->m_pItems->Add(item);
}

tHudGroup* cHudManager::GetGroup(const char* name)
{
    if (!name)
        return nullptr;
    for (int g = 0; g < m_Groups.GetCount(); ++g)
        if (strcmp(m_Groups.GetAt(g)->m_pszName, name) == 0)
            return m_Groups.GetAt(g);
    return nullptr;
}

tHudGroup* cHudManager::GetGroup(int index)
{
    return index >= 0 && index < m_Groups.GetCount() ? m_Groups.GetAt(index) : nullptr;
}

template <class F>
void cHudManager::ForEachVisibleItem(F visit)
{
    for (int g = 0; g < m_Groups.GetCount(); ++g) {
        const tHudGroup* group = m_Groups.GetAt(g);
        if (!group->m_bVisible)
            continue;
        for (int i = 0; i < group->m_pItems->GetCount(); ++i)
            visit(*group->m_pItems->GetAt(i));
    }
}

void cHudManager::Update(const tClientData& data, float dt)
{
    guard(cHudManager::Update);
    // The fade step comes after Update so that a HideAtOnce made there ends in the same tick,
    // before the next Draw.
    ForEachVisibleItem([&](cHudItem* item) {
        item->Update(data, dt);
        item->UpdateOpacity(dt);
    });
    unguard;
}

void cHudManager::Draw()
{
    guard(cHudManager::Draw);
    // This stops drawing only; Update does not test it, so values and fades run on behind an open
    // menu.
    if (g_GameState.m_byHud != 0 || MOD_IsGameMenuOpened())
        return;
    ForEachVisibleItem([](cHudItem* item) {
        if (item->m_byFadeState != HUD_HIDDEN && item->m_byTarget != HUD_HIDDEN)
            item->Draw();
    });
    unguard;
}

void cHudManager::OnTimeEvent(float timeLeft, float showTime, int ticking)
{
    const tHudGroup* group = GetGroup("cdt");
    if (!group || group->m_pItems->GetCount() != 1)
        return;
    // An item of another class gives null here and the message is dropped.
    if (auto* timer = dynamic_cast<cCountdownTimer*>(*group->m_pItems->GetAt(0)))
        timer->SetParams(timeLeft, showTime, ticking);
}

void cHudManager::PulsateLure()
{
    const tHudGroup* group = GetGroup("lure");
    if (!group || group->m_pItems->GetCount() == 0)
        return;
    if (auto* lure = dynamic_cast<cLureItem*>(*group->m_pItems->GetAt(0)))
        lure->Pulsate();
}
