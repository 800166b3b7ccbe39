#include "interface/hud/HudText.h"

cHudText* g_pHudText = nullptr;

void cHudText::PushText(const char* text, int, int position, float seconds, int icon, int flags)
{
    if (!text || !*text) {
        m_Queue.clear();
        return;
    }
    int waiting = 0;
    for (const tText& queued : m_Queue) {
        if (queued.m_Text == text)
            return;
        waiting += queued.m_nPosition == position ? 1 : 0;
    }
    if (waiting >= MAX_QUEUED)
        return;
    m_Queue.push_back({ text, position, seconds, icon, flags });
}
