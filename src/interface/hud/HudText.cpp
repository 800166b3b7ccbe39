#include "interface/hud/HudText.h"

cHudText* g_pHudText = nullptr;

int cHudText::PushText(const char* text, int, int position, float seconds, int icon, int flags)
{
    if (!text || !*text) {
        m_Queue.clear();
        return 0;
    }
    int waiting = 0;
    for (const tText& queued : m_Queue) {
        if (queued.m_Text == text)
            return 0;
        waiting += queued.m_nPosition == position ? 1 : 0;
    }
    if (waiting >= MAX_QUEUED)
        return 0;
    m_Queue.push_back({ text, position, seconds, icon, flags, "" });
    return 1;
}

void cHudText::PushMessage(const char* text, const char* voice, int a, int position, float seconds, int icon,
                           int flags)
{
    if (PushText(text, a, position, seconds, icon, flags | OPTION_VOICE))
        m_Queue.back().m_Voice = voice ? voice : "";
}
