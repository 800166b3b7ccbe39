#pragma once
// An item's keyed rectangle animations. Stand-in until the widget half of the
// menu system completes it: the keys, the selection, restart and the linear
// interpolation that items draw with.
//
// - An animation is an 8-bit id and its keys (a time and a rectangle), kept in
//   the order they were added; its time runs at 0.8 times the frame time.
// - The key position starts before the first key; before the first update the
//   current rectangle is key 0's.
// - An animation is over once its time has reached its last key's time; one
//   still before its first key is not.

#include <cstdint>
#include <vector>

class cMenuAnimController
{
public:
    virtual ~cMenuAnimController() = default;

    // Appends the key to the animation of that id, made when none has it; the first one made is selected.
    void AddAnim(uint8_t id, float time, float left, float top, float right, float bottom);
    // Selects the animation of that id; no change when none has it.
    void SetCurrAnim(uint8_t id);
    void ResetCurrTime();
    void ResetCurrKeys();
    int AllAnimsOver() const;
    virtual void Update(float frameTime);

    int GetAnimCount() const { return int(m_Anims.size()); }
    int GetCurrAnim() const { return m_nCurrent; }
    // The selected animation's current rectangle; null without animations.
    const float* GetCurrRect() const;

    static constexpr float kTimeScale = 0.8f;

private:
    struct tKey
    {
        float m_fTime;
        float m_aRect[4];
    };
    struct tAnim
    {
        uint8_t m_byId = 0;
        std::vector<tKey> m_Keys;
        float m_fTime = 0.0f;
        int m_nKey = -1;   // the key the time has passed; -1 before the first
        float m_aRect[4] = {};
    };
    static bool IsOver(const tAnim& anim);
    static void Advance(tAnim& anim, float frameTime);

    std::vector<tAnim> m_Anims;
    int m_nCurrent = -1;
};
