#pragma once
// A flat copy of the keys of an animation's channel controls, which a part's
// pose of its bones reads in place of the channels: the simple position,
// rotation and scale keys of every control the animation owns, with their
// times, the rotations unpacked and the arc of each pair of rotation keys
// worked out once. The values are those of the channels to the bit.
// - Made by the animation on the first ask; it is stale, and made again, once
//   the key edition moves on (any change of channels, keys, times or a
//   control's channels), and dropped when the animation's controls change.
//   Read and made on the one thread that poses.
// - A control with a visibility channel, another kind of key or channel, or
//   another owner has no copy: its bones ask the control itself.

#include <cstdint>
#include <vector>

#include "engine/anim/AnimChannel.h"
#include "engine/anim/AnimControl.h"
#include "engine/anim/AnimKeys.h"

class cModelAnimBone;

class cAnimKeyCopy
{
public:
    struct tChannel
    {
        uint32_t time = 0;   // the first of its times in the copy's times
        uint32_t value = 0;  // the first of its keys in the copy's vectors or rotations
        uint16_t count = 0;
        bool present = false;  // a channel, which may have no keys
    };
    struct tControl
    {
        const cAnimControl* control = nullptr;  // the control copied; null for none
        tChannel pos, rot, scale;
    };

    cAnimKeyCopy(const cModelAnimBone* anim, uint32_t edition);

    // The copy of the control at slot when it is the one copied, else null.
    const tControl* Find(uint16_t slot, const cAnimControl* control) const
    {
        if (slot >= m_Controls.size() || !control || m_Controls[slot].control != control)
            return nullptr;
        return &m_Controls[slot];
    }
    // The control's TransformChannelsAt at the normalised time u, from the copy.
    [[gnu::always_inline]] uint16_t TransformAt(const tControl& copy, float u, tVect3* position,
                                                tQuaternion* rotation, tVect3* scale, cBoneStatic* bone,
                                                tKeyWeight* kept) const;

    const uint32_t m_nEdition;

private:
    tChannel CopyVectors(const cAnimChannelBase* channel);
    tChannel CopyRotations(const cAnimChannelBase* channel);
    tKeySpan SpanAt(const tChannel& channel, float t16, tKeyWeight* kept) const
    {
        const uint16_t* times = &m_Times[channel.time];
        return KeySpanAt(channel.count, t16, kept, [times](int i) { return int(times[i]); });
    }
    void VectorAt(const tChannel& channel, float t16, tKeyWeight* kept, tVect3* out) const
    {
        const tKeySpan span = SpanAt(channel, t16, kept);
        const tSimplePosKey* keys = &m_Vectors[channel.value];
        if (span.kind == tKeySpan::KEY)
            keys[span.i].Value(out);
        else if (span.kind == tKeySpan::SEGMENT)
            tSimplePosKey::Interpolate(keys[span.i], keys[span.i + 1], span.u, out);
    }
    void RotationAt(const tChannel& channel, float t16, tKeyWeight* kept, tQuaternion* out) const
    {
        const tKeySpan span = SpanAt(channel, t16, kept);
        if (span.kind == tKeySpan::KEY)
            *out = m_Rotations[channel.value + uint32_t(span.i)];
        else if (span.kind == tKeySpan::SEGMENT)
            m_Arcs[channel.value + uint32_t(span.i)].Slerp(m_Rotations[channel.value + uint32_t(span.i)], span.u,
                                                            out);
    }

    std::vector<tControl> m_Controls;  // by slot
    std::vector<uint16_t> m_Times;
    std::vector<tSimplePosKey> m_Vectors;
    std::vector<tQuaternion> m_Rotations;
    std::vector<tSlerpArc> m_Arcs;  // from each rotation to the next of its channel
};

[[gnu::always_inline]] inline uint16_t cAnimKeyCopy::TransformAt(const tControl& copy, float u, tVect3* position,
                                                                 tQuaternion* rotation, tVect3* scale,
                                                                 cBoneStatic* bone, tKeyWeight* kept) const
{
    // The channels' own expression of the key time.
    const float t16 = u * 65535.0f;
    uint16_t mask = 0;
    if (copy.pos.present) {
        VectorAt(copy.pos, t16, kept, position);
        mask |= cAnimControl::MASK_POS;
    }
    if (copy.rot.present) {
        RotationAt(copy.rot, t16, kept, rotation);
        mask |= cAnimControl::MASK_ROT;
    }
    if (copy.scale.present) {
        VectorAt(copy.scale, t16, kept, scale);
        mask |= cAnimControl::MASK_SCALE;
    }
    SetBoneVisible(bone, true);
    return mask;
}
