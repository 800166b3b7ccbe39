#pragma once
// The HUD's queued texts and voices.
// Stand-in until it lands: the queue of texts, without drawing or voices.
//
// - A null or empty text clears the queue; a text already queued is not added again,
//   nor any while ten wait at its place.

#include <string>
#include <vector>

class cHudText
{
public:
    static constexpr int MAX_QUEUED = 10;

    struct tText
    {
        std::string m_Text;
        int m_nPosition;
        float m_fSeconds;
        int m_nIcon;
        int m_nFlags;
    };

    void PushText(const char* text, int a, int position, float seconds, int icon, int flags);

    std::vector<tText> m_Queue;
};

// The one instance while the HUD exists; null outside.
extern cHudText* g_pHudText;
