/*
 * Moves a rectangle along timed keys and keeps a set of such animations, one of them current. The
 * controller routes a new key to the animation with its id, advances the animations together and
 * hands out the current one's rectangle. Within an animation, an update first advances the clock,
 * then lets the key index step, then interpolates between that key and the next. Clock and key
 * index are reset separately, so a restart from the first key takes both resets.
 */
#include "interface/menu/widgets/MenuAnim.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"

cMenuAnim::cMenuAnim() : m_Keys(16, 16) {}

void cMenuAnim::AddAnimKey(float time, float left, float top, float right, float bottom)
{
    const int count = m_Keys.GetCount();
    // An equal time is accepted and makes a jump: with keys at 0, 1 and 1, the rectangle switches
    // to the third key at time 1, because Update takes t as 1 for a zero span.
    if (count > 0 && time < m_Keys.GetAt(count - 1)->m_fTime) {
        Printf(CH_MOD_MENU, "Menu animation %u: key at %.3f before the previous key, ignored\n", unsigned(m_byId), double(time));
        return;
    }
    m_Keys.Add({ { left, top, right, bottom }, time });
    // Drawn before the first update, a new animation shows its first key.
    if (count == 0)
        std::memcpy(m_aCurrRect, m_Keys.GetAt(0)->m_aRect, sizeof(m_aCurrRect));
}

void cMenuAnim::GetCurrKey()
{
    const int count = m_Keys.GetCount();
    if (count == 0)
        return;
    if (m_chCurrKey == -1) {
        m_chCurrKey = 0;
        std::memcpy(m_aCurrRect, m_Keys.GetAt(0)->m_aRect, sizeof(m_aCurrRect));
    } else if (m_chCurrKey + 2 < count && m_fCurrTime >= m_Keys.GetAt(m_chCurrKey + 1)->m_fTime) {
        // With three keys the index stops at 1, which leaves Update a next key to read. A long
        // frame that passes several keys needs several updates to catch up.
        ++m_chCurrKey;
        std::memcpy(m_aCurrRect, m_Keys.GetAt(m_chCurrKey)->m_aRect, sizeof(m_aCurrRect));
    }
}

void cMenuAnim::Update(float dt)
{
    m_fCurrTime += dt * kTimeScale;
    GetCurrKey();
    const int count = m_Keys.GetCount();
    // A single key has nothing to interpolate towards, so its rectangle stays.
    if (count == 0 || m_chCurrKey == count - 1)
        return;
    const tMenuAnimKey& a = *m_Keys.GetAt(m_chCurrKey);
    const tMenuAnimKey& b = *m_Keys.GetAt(m_chCurrKey + 1);
    // The rectangle holds until the current key's time, for instance after the clock alone was
    // reset.
    if (m_fCurrTime < a.m_fTime)
        return;
    const float span = b.m_fTime - a.m_fTime;
    // With keys at 1 and 3 and a left edge going from 10 to 30, time 2.5 gives t = 0.75 and 25.
    // Time 4 gives t = 1.5 and 40, as t is not clamped.
    const float t = span > 0.0f ? (m_fCurrTime - a.m_fTime) / span : 1.0f;
    for (int i = 0; i < 4; ++i)
        m_aCurrRect[i] = a.m_aRect[i] + (b.m_aRect[i] - a.m_aRect[i]) * t;
}

int cMenuAnim::AnimOver() const
{
    const int count = m_Keys.GetCount();
    if (count == 0)
        return 1;
    // After a key reset the clock may still stand past the last key, so it does not count until
    // the next update.
    if (m_chCurrKey == -1)
        return 0;
    return m_fCurrTime >= m_Keys.GetAt(count - 1)->m_fTime ? 1 : 0;
}

cMenuAnimController::cMenuAnimController() : m_Anims(16, 16) {}

// The list holds plain pointers to animations made in AddAnim, and they are deleted here.
cMenuAnimController::~cMenuAnimController()
{
    for (int i = 0; i < m_Anims.GetCount(); ++i)
        delete *m_Anims.GetAt(i);
}

void cMenuAnimController::AddAnim(int id, float time, float left, float top, float right, float bottom)
{
    // Ids that share a low byte share an animation: 258 adds its key to animation 2.
    const int index = GetAnimIndex(uint8_t(id & 0xFF));
    if (index >= 0) {
        (*m_Anims.GetAt(index))->AddAnimKey(time, left, top, right, bottom);
        return;
    }
    auto* anim = new cMenuAnim;
    anim->SetId(uint8_t(id & 0xFF));
    anim->AddAnimKey(time, left, top, right, bottom);
    if (m_Anims.GetCount() == 0)
        m_nCurrAnim = 0;
    m_Anims.Add(anim);
}

int cMenuAnimController::GetAnimIndex(uint8_t id) const
{
    for (int i = 0; i < m_Anims.GetCount(); ++i)
        if ((*m_Anims.GetAt(i))->GetId() == id)
            return i;
    return -1;
}

void cMenuAnimController::SetCurrAnim(uint8_t id)
{
    const int index = GetAnimIndex(id);
    if (index >= 0)
        m_nCurrAnim = index;
}

void cMenuAnimController::ResetCurrTime()
{
    if (m_nCurrAnim >= 0)
        (*m_Anims.GetAt(m_nCurrAnim))->ResetTime();
}

void cMenuAnimController::ResetCurrKeys()
{
    if (m_nCurrAnim >= 0)
        (*m_Anims.GetAt(m_nCurrAnim))->ResetKey();
}

// Waits for the animations that are not current too, and gives 1 when there are none.
int cMenuAnimController::AllAnimsOver() const
{
    for (int i = 0; i < m_Anims.GetCount(); ++i)
        if (!(*m_Anims.GetAt(i))->AnimOver())
            return 0;
    return 1;
}

void cMenuAnimController::Update(float dt)
{
    for (int i = 0; i < m_Anims.GetCount(); ++i)
        (*m_Anims.GetAt(i))->Update(dt);
}

const float* cMenuAnimController::GetCurrRect() const
{
    return m_nCurrAnim >= 0 ? (*m_Anims.GetAt(m_nCurrAnim))->GetCurrRect() : nullptr;
}
