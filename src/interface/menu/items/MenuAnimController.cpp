/*
 * Plays keyframed rectangles: AddAnim collects the keys of each animation by id, Update moves all
 * animations forward together, and GetCurrRect gives the present rectangle of the selected one.
 * Keys must be added in rising time order, because Advance walks them forward without sorting.
 */
#include "interface/menu/items/MenuAnimController.h"

#include <cstring>

void cMenuAnimController::AddAnim(uint8_t id, float time, float left, float top, float right, float bottom)
{
    tAnim* anim = nullptr;
    for (tAnim& candidate : m_Anims)
        if (candidate.m_byId == id)
            anim = &candidate;
    if (!anim) {
        anim = &m_Anims.emplace_back();
        anim->m_byId = id;
        if (m_nCurrent < 0)
            m_nCurrent = 0;
    }
    anim->m_Keys.push_back({ time, { left, top, right, bottom } });
    if (anim->m_Keys.size() == 1)
        std::memcpy(anim->m_aRect, anim->m_Keys[0].m_aRect, sizeof(anim->m_aRect));
}

void cMenuAnimController::SetCurrAnim(uint8_t id)
{
    for (size_t i = 0; i < m_Anims.size(); ++i)
        if (m_Anims[i].m_byId == id) {
            m_nCurrent = int(i);
            return;
        }
}

// Rewinds the clock alone. Advance does not step m_nKey back, so a replay needs ResetCurrKeys as
// well.
void cMenuAnimController::ResetCurrTime()
{
    if (m_nCurrent >= 0)
        m_Anims[size_t(m_nCurrent)].m_fTime = 0.0f;
}

void cMenuAnimController::ResetCurrKeys()
{
    if (m_nCurrent < 0)
        return;
    tAnim& anim = m_Anims[size_t(m_nCurrent)];
    anim.m_nKey = -1;
    std::memcpy(anim.m_aRect, anim.m_Keys[0].m_aRect, sizeof(anim.m_aRect));
}

bool cMenuAnimController::IsOver(const tAnim& anim)
{
    // m_nKey is negative until the first Advance after a key reset, so an animation not yet
    // updated is not over.
    return anim.m_nKey >= 0 && anim.m_fTime >= anim.m_Keys.back().m_fTime;
}

int cMenuAnimController::AllAnimsOver() const
{
    for (const tAnim& anim : m_Anims)
        if (!IsOver(anim))
            return 0;
    return 1;
}

void cMenuAnimController::Advance(tAnim& anim, float frameTime)
{
    anim.m_fTime += kTimeScale * frameTime;
    const int last = int(anim.m_Keys.size()) - 1;
    if (anim.m_nKey < 0)
        anim.m_nKey = 0;
    while (anim.m_nKey < last && anim.m_fTime >= anim.m_Keys[size_t(anim.m_nKey + 1)].m_fTime)
        ++anim.m_nKey;
    const tKey& from = anim.m_Keys[size_t(anim.m_nKey)];
    if (anim.m_nKey == last || anim.m_fTime <= from.m_fTime) {
        std::memcpy(anim.m_aRect, from.m_aRect, sizeof(anim.m_aRect));
        return;
    }
    const tKey& to = anim.m_Keys[size_t(anim.m_nKey + 1)];
    // The steps above leave m_fTime strictly between the two key times, so the divisor is
    // positive. With keys at 0 and 10 and time 4, t is 0.4, and an edge going from 100 to 200
    // lands on 140.
    const float t = (anim.m_fTime - from.m_fTime) / (to.m_fTime - from.m_fTime);
    for (int i = 0; i < 4; ++i)
        anim.m_aRect[i] = from.m_aRect[i] + (to.m_aRect[i] - from.m_aRect[i]) * t;
}

void cMenuAnimController::Update(float frameTime)
{
    for (tAnim& anim : m_Anims)
        Advance(anim, frameTime);
}

const float* cMenuAnimController::GetCurrRect() const
{
    return m_nCurrent >= 0 ? m_Anims[size_t(m_nCurrent)].m_aRect : nullptr;
}
