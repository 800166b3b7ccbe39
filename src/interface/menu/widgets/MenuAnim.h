#pragma once
// A widget's key-framed rectangle animations.
//
// - An animation is an 8-bit id and its keys (a time and a rectangle) in the order
//   added; its time runs at 0.8 times the menu time and every animation of a
//   widget advances with every update, current or not.
// - Between two keys the rectangle is interpolated linearly; the current key never
//   passes the next-to-last one, so past the last key's time the rectangle keeps
//   moving along the line through the last two keys.
// - An animation is over once its time has reached its last key's time; one not
//   updated since its restart is not.
// - A key whose time lies before the previous key's is refused with a log line:
//   the interpolation would divide by a span of zero or less.

#include <cstdint>

#include "engine/core/RootObject.h"
#include "engine/core/containers/List.h"

struct tMenuAnimKey
{
    float m_aRect[4];
    float m_fTime;
};

class cMenuAnim : public cRootObject
{
public:
    static constexpr float kTimeScale = 0.8f;

    cMenuAnim();

    virtual void Update(float dt);
    void AddAnimKey(float time, float left, float top, float right, float bottom);
    // Moves the current key on by at most one when its time has come.
    void GetCurrKey();
    int AnimOver() const;

    const float* GetCurrRect() const { return m_aCurrRect; }
    float GetCurrTime() const { return m_fCurrTime; }
    int GetKeyCount() const { return m_Keys.GetCount(); }
    void ResetTime() { m_fCurrTime = 0.0f; }
    void ResetKey() { m_chCurrKey = -1; }
    uint8_t GetId() const { return m_byId; }
    void SetId(uint8_t id) { m_byId = id; }

private:
    cList<tMenuAnimKey> m_Keys;
    float m_aCurrRect[4] = {};
    float m_fCurrTime = 0.0f;
    // Spans the whole key list: a byte would wrap past 127 keys and index outside it.
    int32_t m_chCurrKey = -1;
    uint8_t m_byId = 0;
};

class cMenuAnimController : public cRootObject
{
public:
    cMenuAnimController();
    ~cMenuAnimController() override;
    cMenuAnimController(const cMenuAnimController&) = delete;
    cMenuAnimController& operator=(const cMenuAnimController&) = delete;

    virtual void Update(float dt);
    // Appends the key to the animation of that id (its low byte), made when new; the first made becomes current.
    void AddAnim(int id, float time, float left, float top, float right, float bottom);
    int GetAnimIndex(uint8_t id) const;
    // No change when no animation has the id.
    void SetCurrAnim(uint8_t id);
    void ResetCurrTime();
    void ResetCurrKeys();
    int AllAnimsOver() const;

    int GetAnimCount() const { return m_Anims.GetCount(); }
    int GetCurrAnim() const { return m_nCurrAnim; }
    const cMenuAnim* GetAnim(int index) const { return *m_Anims.GetAt(index); }
    // The current animation's rectangle; null without animations.
    const float* GetCurrRect() const;

private:
    cList<cMenuAnim*> m_Anims;
    int32_t m_nCurrAnim = -1;
};
