#pragma once
// The HUD's widget groups, their update and drawing.
//
// - Widgets are added to the group opened last; the manager owns them and deletes
//   them with itself.
// - A group's enabled flag gates its widgets: only enabled groups update and draw.
// - The countdown is the first widget of "cdt", the current-lure widget the first of
//   "lure"; the messages that reach them pass over a group that is missing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interface/hud/HudItems.h"

struct tClientData;

class cHudManager
{
public:
    struct tGroup
    {
        std::string m_Name;
        int32_t m_bEnabled = 0;
        std::vector<std::unique_ptr<cHudItem>> m_Items;
    };

    virtual ~cHudManager() = default;

    // Opens a new group of that name for the widgets added next.
    void BeginGroup(const char* name);
    // Adds the widget to the open group and takes it over; without an open group it is deleted.
    void AddItemToGroup(cHudItem* item);
    // The first group of that name, or null.
    tGroup* GetGroup(const char* name);
    int GetGroupCount() const { return int(m_Groups.size()); }

    // Every widget of every enabled group, in the order they were added.
    virtual void Update(tClientData* client, float frameTime);
    virtual void Draw();

    void OnTimeEvent(float timeLeft, float displayTime, int final);
    // The current-lure widget of the group "lure" starts pulsing.
    void PulsateLure();

private:
    // The first widget of the group when it is of that class.
    template <class T>
    T* FirstItemOf(const char* group);

    std::vector<tGroup> m_Groups;
};

// The one instance while the play HUD exists; null outside.
extern cHudManager* g_pHudManager;
