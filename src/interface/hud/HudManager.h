#pragma once
// The HUD's widget groups, their update and drawing.
//
// - Widgets are added to the group opened last; without a group an item is not
//   taken. The manager owns its groups, their names and their items.
// - Only groups whose visible flag is set update, fade and draw; a hidden group
//   keeps its items' states frozen.
// - Nothing draws while the HUD option is off (its byte not 0) or the game menu is open.
// - The countdown is the one item of "cdt", the current-lure widget the first of
//   "lure"; the messages that reach them pass over a group that is missing.

#include <cstdint>

#include "engine/core/RootObject.h"
#include "engine/core/containers/List.h"
#include "interface/hud/HudItem.h"

struct tClientData;

struct tHudGroup
{
    cList<cHudItem*>* m_pItems = nullptr;
    char* m_pszName = nullptr;
    int32_t m_bVisible = 0;
};

class cHudManager : public cRootObject
{
public:
    cHudManager() : m_Groups(16, 16) {}
    ~cHudManager() override;

    void BeginGroup(const char* name);
    void AddItemToGroup(cHudItem* item);
    // The first group of that name (case counts), or null.
    tHudGroup* GetGroup(const char* name);
    // Null outside 0 to count - 1.
    tHudGroup* GetGroup(int index);
    int GetGroupCount() const { return m_Groups.GetCount(); }

    // Per game tick: each item's Update, then its fade.
    virtual void Update(const tClientData& data, float dt);
    virtual void Draw();

    // The server's timer message, for the one item of "cdt".
    void OnTimeEvent(float timeLeft, float showTime, int ticking);
    // A fish attacks the lure: the first item of "lure" pulses.
    void PulsateLure();

private:
    // Every item of every visible group, in list order.
    template <class F>
    void ForEachVisibleItem(F visit);

    cList<tHudGroup> m_Groups;
};

// The one instance while the play HUD exists; null outside.
extern cHudManager* g_pHudManager;
