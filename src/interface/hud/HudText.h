#pragma once
// The HUD's queued texts: hints, guide lines, awards and catches, shown on top of
// the game at one of four places, the oldest of each place first.
//
// - A boxed text (icon 0 to 5) slides in from the left edge, or from the right with
//   flag SLIDE_RIGHT, over the slide time, stays for its duration and slides out. In
//   full view a box of any size and place stands whole, 10 pixels clear of the
//   screen's edges, both its ends rounded. Any other icon prints the text plainly.
// - The box is 290, 420 or 550 wide for texts of up to 40, up to 75 and more
//   characters; its colour is chosen by the flags, its alpha is 0xC5.
// - A text shows its sound (flags 0x30) and its voice (flag VOICE) on its first frame;
//   only one voice plays, and a box is held in full view while its voice still plays.
// - A null or empty text clears the queue and silences the voice; a text already
//   queued (letter case aside) is not added again, nor any while ten wait at its place.
// - Texts age only on the frames they are drawn: the HUD open, its option on and the
//   game menu closed.

#include <cstdint>

#include "engine/core/RootObject.h"
#include "engine/core/containers/List.h"
#include "interface/hud/HudItems.h"

struct tHudTextEntry
{
    char* m_pszText = nullptr;
    char* m_pszVoice = nullptr;
    uint32_t m_dwColour = 0;
    uint32_t m_dwBoxColour = 0;
    float m_fDuration = 0.0f;
    float m_fElapsed = 0.0f;
    uint8_t m_byPosition = 0;
    int8_t m_cIcon = 0;
    uint8_t m_byState = 0;
    uint16_t m_wFlags = 0;
    uint8_t m_bySize = 0;
};

class cHudText : public cRootObject
{
public:
    static constexpr int MAX_QUEUED = 10;
    static constexpr int POSITIONS = 4;
    static constexpr int SIZES = 3;

    enum eFlags : uint16_t
    {
        SLIDE_RIGHT = 0x0001,
        SOUND_MASK = 0x0030,
        BOX_MASK = 0x00C0,
        BOX_NAVY = 0x0040,
        BOX_RED = 0x0080,
        HOLD = 0x0100,
        VOICE = 0x0200,
        ROUND_RIGHT = 0x0400,
        ROUND_LEFT = 0x0800,
    };
    enum eState : uint8_t { STATE_NEW = 0, STATE_SHOWING = 1, STATE_DONE = 2 };
    static constexpr int ICON_NONE = 5;

    cHudText();
    ~cHudText() override;
    cHudText(const cHudText&) = delete;
    cHudText& operator=(const cHudText&) = delete;

    // True when the text was queued. A position outside 0 to 3 queues at 0.
    bool PushText(const char* text, uint32_t colour, int position, float duration, int icon, uint16_t flags);
    // With the voice flag; a queued text gets the voice and at least 1.5 s + 0.07 s a character.
    void PushMessage(const char* text, const char* voice, uint32_t colour, int position, float duration, int icon,
                     uint16_t flags);
    bool IsTextInQueue(const char* text) const;
    int GetTextInQueue(int position) const;
    void ClearText();

    void PlayVoice(const char* name);
    void LoadAndPlayVoice(const char* name);
    void StopCurrentVoice();

    // The frame time the next Draw ages the shown texts by, in seconds.
    virtual void Update(float dt) { m_fFrameTime = dt; }
    virtual void Draw();

    int GetCount() const { return m_Entries.GetCount(); }
    const tHudTextEntry& GetEntry(int index) const { return *m_Entries.GetAt(index); }
    // Where the box of the size class starts at the position, before it slides.
    static void GetAnchor(int size, int position, float* x, float* y);
    static float BoxWidth(int size);

    cList<tHudTextEntry> m_Entries;
    cHudShader m_HudShader;
    cHudShader m_BoxShader;
    int32_t m_nVoiceSound = -1;
    int32_t m_nVoiceSource = -1;
    int32_t m_anSounds[3] = { -1, -1, -1 };
    float m_fSlideTime = 0.3f;
    float m_fFrameTime = 0.0f;

private:
    static void FreeEntry(tHudTextEntry& entry);
    void PlayEntrySound(tHudTextEntry& entry);
    // Where the entry's box stands in full view, in the 640 x 480 layout.
    static void RestingPlace(const tHudTextEntry& entry, float* x, float* y);
    // The entry's box's place for this frame, and its ageing; false when it is done.
    bool SlidePlace(tHudTextEntry& entry, float* x, float* y);
    void DrawBox(const tHudTextEntry& entry, float x, float y, uint32_t colour) const;
};

// The one instance while the HUD exists; null outside.
extern cHudText* g_pHudText;
