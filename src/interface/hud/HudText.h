#pragma once
// The HUD's queued texts and voices.
// Stand-in until it lands: the queue of texts with their voice ids, without drawing or
// playing them: Update and Draw do nothing yet.
//
// - A null or empty text clears the queue; a text already queued is not added again,
//   nor any while ten wait at its place.
// - PushMessage queues as PushText does with the voice option added, and gives the
//   queued text the voice id.

#include <string>
#include <vector>

class cHudText
{
public:
    static constexpr int MAX_QUEUED = 10;
    static constexpr int OPTION_VOICE = 0x200;

    struct tText
    {
        std::string m_Text;
        int m_nPosition;
        float m_fSeconds;
        int m_nIcon;
        int m_nFlags;
        std::string m_Voice;
    };

    virtual ~cHudText() = default;

    // Advances the shown texts by the frame time, in seconds.
    virtual void Update(float frameTime) {}
    virtual void Draw() {}

    // 1 when the text was queued.
    int PushText(const char* text, int a, int position, float seconds, int icon, int flags);
    void PushMessage(const char* text, const char* voice, int a, int position, float seconds, int icon, int flags);

    std::vector<tText> m_Queue;
};

// The one instance while the HUD exists; null outside.
extern cHudText* g_pHudText;
