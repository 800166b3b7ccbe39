/*
 * Flattens the simple keys of an animation's channel controls into arrays shared by all its slots.
 * The constructor tests each control, then appends its channels one after another, and each
 * tChannel keeps the offsets at which its times and values begin. A control that fails a test
 * leaves an entry with a null control, for which Find returns null.
 */
#include "engine/anim/AnimKeyCopy.h"

#include "engine/anim/AnimControlRepl.h"
#include "engine/anim/ModelAnim.h"

namespace {

// A timed channel of the key type, else null.
template <class T>
const cAnimKeyTimeChannel<T>* Timed(const cAnimChannelBase* channel)
{
    // The key kind is tested before the downcast; the copy methods rely on the constructor having
    // made this test already.
    if (!channel || channel->GetTimedKey() != tAnimKeyTraits<T>::TIMED_KEY)
        return nullptr;
    return static_cast<const cAnimKeyTimeChannel<T>*>(channel);
}

template <class T>
void CopyTimes(const cAnimKeyTimeChannel<T>* channel, std::vector<uint16_t>* times)
{
    for (int i = 0; i < channel->GetKeyCount(); i++)
        times->push_back(channel->GetTime(i));
}

} // namespace

cAnimKeyCopy::cAnimKeyCopy(const cModelAnimBone* anim, uint32_t edition) : m_nEdition(edition)
{
    m_Controls.resize(anim->m_ppControls ? anim->m_wControlCount : 0);
    for (uint16_t slot = 0; slot < m_Controls.size(); slot++) {
        cAnimControl* control = anim->m_ppControls[slot];
        // The limb control is passed over here as well: its kind is KIND_OTHER, and its Transform
        // also switches the bone's space, which a copy would not do.
        if (!control || control->GetKind() != cAnimControl::KIND_CHANNELS || control->m_pOwner != anim)
            continue;
        const auto* channels = static_cast<const cAnimControlRepl*>(control);
        if (channels->m_pVisChannel)
            continue;
        const cAnimChannelBase* pos = channels->m_pPosChannel;
        const cAnimChannelBase* rot = channels->m_pRotChannel;
        const cAnimChannelBase* scale = channels->m_pScaleChannel;
        // All three channels are tested before any key is appended, so a control is copied whole
        // or not at all.
        if ((pos && !Timed<tSimplePosKey>(pos)) || (rot && !Timed<tSimpleRotKey>(rot)) ||
            (scale && !Timed<tSimplePosKey>(scale)))
            continue;
        tControl& copy = m_Controls[slot];
        copy.control = control;
        if (pos)
            copy.pos = CopyVectors(pos);
        if (rot)
            copy.rot = CopyRotations(rot);
        if (scale)
            copy.scale = CopyVectors(scale);
    }
}

cAnimKeyCopy::tChannel cAnimKeyCopy::CopyVectors(const cAnimChannelBase* base)
{
    const auto* channel = Timed<tSimplePosKey>(base);
    // The offsets are taken before anything is appended. With 10 times and 4 vectors stored, a
    // channel of 3 keys gets time 10, value 4 and count 3.
    const tChannel copy{ uint32_t(m_Times.size()), uint32_t(m_Vectors.size()), channel->GetKeyCount(), true };
    CopyTimes(channel, &m_Times);
    for (int i = 0; i < channel->GetKeyCount(); i++)
        m_Vectors.push_back(channel->GetKey(i));
    return copy;
}

cAnimKeyCopy::tChannel cAnimKeyCopy::CopyRotations(const cAnimChannelBase* base)
{
    const auto* channel = Timed<tSimpleRotKey>(base);
    const tChannel copy{ uint32_t(m_Times.size()), uint32_t(m_Rotations.size()), channel->GetKeyCount(), true };
    CopyTimes(channel, &m_Times);
    // Rotations and arcs grow by the same number per channel, so one value offset serves both
    // arrays.
    const int first = int(m_Rotations.size());
    for (int i = 0; i < channel->GetKeyCount(); i++) {
        tQuaternion q;
        channel->GetKey(i).Value(&q);
        m_Rotations.push_back(q);
    }
    // One arc per key, that of the last unused, so that key i's arc is at i.
    for (int i = 0; i < channel->GetKeyCount(); i++) {
        const tQuaternion& a = m_Rotations[size_t(first + i)];
        // Three keys give the arcs 0 to 1 and 1 to 2, then a filler for key 2.
        m_Arcs.push_back(i + 1 < channel->GetKeyCount() ? tSlerpArc::Between(a, m_Rotations[size_t(first + i + 1)])
                                                        : tSlerpArc{ a, a, 0.0f, 0.0f });
    }
    return copy;
}
