#pragma once
// The channel control and the limb control: up to four key channels
// (position, rotation, scale, visibility) evaluated at the animation time
// normalised by the owner: 0 for a length of 0 or less; looping, the fraction
// of t / L (negative before 0); playing once, t / L clamped to 0..1.
// - Visibility: a channel value of 127 or less hides the bone, 128 and more
//   shows it; without a visibility channel the bone is shown.
// - The limb control adds an on/off channel whose value above 128 switches a
//   limb-target bone to transform space 1, else 0.
// - The control owns its channels. A channel of another value kind than its
//   slot writes nothing there.
// - Record after the type id: u16 mask of the channels present (1 position,
//   2 rotation, 4 scale, 8 visibility), then each channel's record with its
//   own type id; the limb control adds a u8 flag and, when it is 1, the on/off
//   channel's record. A type id of no registered class, or of a class that is
//   no animation channel, is refused with a MESHMAN line naming it.
// - From a data item: children "anim_channel_pos", "anim_channel_rot",
//   "anim_channel_scale", "anim_channel_vis" (by mask bit) and, for the limb
//   control, "anim_channel_onoff", each naming its class in its child
//   "anim_channel_class". Registered as "AnimControlRepl" and "AnimControlLimb".

#include <cmath>

#include "engine/anim/AnimChannel.h"
#include "engine/anim/AnimControl.h"
#include "engine/anim/ModelAnim.h"

class cAnimControlRepl : public cAnimControl
{
public:
    DECLARE_MODEL_CLASS()

    cAnimControlRepl() { m_eKind = KIND_CHANNELS; }
    ~cAnimControlRepl() override;

    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    uint16_t Transform(float t, tVect3* position, tQuaternion* rotation, tVect3* scale, cBoneStatic* bone) override;
    // 0 when a channel child present names no channel class or its channel's
    // Create fails; the channels made before stay.
    int Create(cDataItemNode* pNode, uint8_t mask) override;

    // The control owns the channel from then on; one it held before is destroyed.
    void SetPosChannel(cAnimChannelBase* channel) { Replace(&m_pPosChannel, channel); }
    void SetRotChannel(cAnimChannelBase* channel) { Replace(&m_pRotChannel, channel); }
    void SetScaleChannel(cAnimChannelBase* channel) { Replace(&m_pScaleChannel, channel); }
    void SetVisChannel(cAnimChannelBase* channel) { Replace(&m_pVisChannel, channel); }

    float NormalizedTime(float t) const { return NormalizedTime(m_pOwner, t); }
    // The same for any control of the owner.
    static float NormalizedTime(const cModelAnim* owner, float t);
    // Transform without the virtual call, for the blend controls and bones that
    // know the control's kind.
    uint16_t TransformChannels(float t, tVect3* position, tQuaternion* rotation, tVect3* scale, cBoneStatic* bone)
    {
        return TransformChannelsAt(NormalizedTime(t), position, rotation, scale, bone, nullptr);
    }
    // The same at a time already normalised, which a part's pose works out
    // once for every bone of an owner, with the key weight it keeps there
    // (null for none). Taken inline by every caller, the part's pass above all.
    [[gnu::always_inline]] uint16_t TransformChannelsAt(float u, tVect3* position, tQuaternion* rotation, tVect3* scale, cBoneStatic* bone,
                                 tKeyWeight* kept);

    cAnimChannelBase* m_pPosChannel = nullptr;
    cAnimChannelBase* m_pRotChannel = nullptr;
    cAnimChannelBase* m_pScaleChannel = nullptr;
    cAnimChannelBase* m_pVisChannel = nullptr;

protected:
    static void Replace(cAnimChannelBase** slot, cAnimChannelBase* channel);
    // 1 when the child is absent or its channel was made and filled.
    static int CreateChannel(cDataItemNode* pNode, const char* childName, cAnimChannelBase** slot);
    void LoadChannel(cModelFileLoad* file, cAnimChannelBase** slot) const;
};

class cAnimControlLimb : public cAnimControlRepl
{
public:
    DECLARE_MODEL_CLASS()

    cAnimControlLimb() { m_eKind = KIND_OTHER; }
    ~cAnimControlLimb() override;

    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    // The channel control's mask; the switch is not reported.
    uint16_t Transform(float t, tVect3* position, tQuaternion* rotation, tVect3* scale, cBoneStatic* bone) override;
    int Create(cDataItemNode* pNode, uint8_t mask) override;

    // The transform space the on/off channel gives at t; false without that channel.
    bool GetTransformSpace(float t, int* space) const;
    void SetOnOffChannel(cAnimChannelBase* channel) { Replace(&m_pOnOffChannel, channel); }

    cAnimChannelBase* m_pOnOffChannel = nullptr;
};

namespace anim_detail {

template <class T, class tValue>
void TimedValue(const cAnimChannelBase* channel, float u, tKeyWeight* kept, tValue* out)
{
    static_cast<const cAnimKeyTimeChannel<T>*>(channel)->cAnimKeyTimeChannel<T>::ValueAt(u * 65535.0f, kept, out);
}

// A channel's value, by a direct call for the timed channels of the value's
// three key kinds, which every bone asks each frame; other channels through
// their class.
template <class tSimple, class tCosine, class tHermite, class tValue>
[[gnu::always_inline]] inline void ValueOf(const cAnimChannelBase* channel, float u, tKeyWeight* kept, tValue* out)
{
    switch (channel->GetTimedKey()) {
    case tAnimKeyTraits<tSimple>::TIMED_KEY:
        return TimedValue<tSimple>(channel, u, kept, out);
    case tAnimKeyTraits<tCosine>::TIMED_KEY:
        return TimedValue<tCosine>(channel, u, kept, out);
    case tAnimKeyTraits<tHermite>::TIMED_KEY:
        return TimedValue<tHermite>(channel, u, kept, out);
    default:
        return channel->GetValue(u, out);
    }
}

} // namespace anim_detail

inline float cAnimControlRepl::NormalizedTime(const cModelAnim* owner, float t)
{
    const float length = owner ? owner->m_fLength : 0.0f;
    if (!(length > 0.0f))
        return 0.0f;
    float u = owner->PerLength(t);
    if (owner->m_bLoop)
        return u - std::trunc(u);
    if (u < 0.0f)
        u = 0.0f;
    else if (u > 1.0f)
        u = 1.0f;
    return u;
}

[[gnu::always_inline]] inline uint16_t cAnimControlRepl::TransformChannelsAt(float u, tVect3* position, tQuaternion* rotation,
                                                      tVect3* scale, cBoneStatic* bone, tKeyWeight* kept)
{
    uint16_t mask = 0;
    if (m_pPosChannel) {
        anim_detail::ValueOf<tSimplePosKey, tCosinePosKey, tHermitePosKey>(m_pPosChannel, u, kept, position);
        mask |= MASK_POS;
    }
    if (m_pRotChannel) {
        anim_detail::ValueOf<tSimpleRotKey, tCosineRotKey, tHermiteRotKey>(m_pRotChannel, u, kept, rotation);
        mask |= MASK_ROT;
    }
    if (m_pScaleChannel) {
        anim_detail::ValueOf<tSimplePosKey, tCosinePosKey, tHermitePosKey>(m_pScaleChannel, u, kept, scale);
        mask |= MASK_SCALE;
    }
    if (m_pVisChannel) {
        uint8_t v = 255;
        m_pVisChannel->GetValue(u, &v);
        SetBoneVisible(bone, v > 127);
        mask |= MASK_VIS;
    } else {
        SetBoneVisible(bone, true);
    }
    return mask;
}
