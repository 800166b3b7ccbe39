// The flat copy of an animation's keys against the channels it copies: the
// same values, masks and visibility to the bit at every time, and no copy of
// the controls it cannot stand in for.

#include "engine/anim/AnimKeyCopy.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "engine/anim/AnimChannel.h"
#include "engine/anim/AnimControlRepl.h"
#include "engine/anim/ModelAnim.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDataPool.h"
#include "support/TimedChannels.h"

namespace {

using test::MakeModel;
using test::TimedChannel;

tSimpleRotKey RotKey(tQuaternion q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    tSimpleRotKey key{};
    PackQuat({ q.x / length, q.y / length, q.z / length, q.w / length }, key.rot);
    return key;
}

struct tCase
{
    const char* what;
    std::vector<uint16_t> pos, rot, scale;  // the times of each channel present
    bool hasPos, hasRot, hasScale;
};

TEST(AnimKeyCopy, GivesEachControlsChannelValuesToTheBit)
{
    const tCase cases[] = {
        { "no keys", {}, {}, {}, true, true, false },
        { "one key", { 20000 }, { 20000 }, { 20000 }, true, true, true },
        { "two keys", { 0, 65535 }, { 0, 65535 }, {}, true, true, false },
        { "inner times", { 9000, 41000 }, { 5000, 30000, 60000 }, { 12000, 50000 }, true, true, true },
        { "equal times", { 0, 30000, 30000, 65535 }, { 0, 30000, 30000, 65535 }, {}, true, true, false },
        { "times out of order", { 0, 40000, 20000, 65535 }, { 0, 40000, 20000, 65535 }, {}, true, true, false },
        { "a rotation alone", {}, { 0, 16000, 65535 }, {}, false, true, false },
        { "a scale alone", {}, {}, { 0, 65535 }, false, false, true },
    };
    cModelAnimPak pak;
    pak.m_DataPool.m_Pool.SetSize(64 * 1024);
    SetCurrentAnimPak(&pak);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    const int count = int(sizeof cases / sizeof cases[0]);
    auto* anim = MakeModel<cModelAnimBone>();
    anim->m_fLength = 1.0f;
    anim->Create(uint16_t(count));
    for (int c = 0; c < count; c++) {
        const tCase& row = cases[c];
        auto* control = MakeModel<cAnimControlRepl>();
        auto vector = [&](int) { return tSimplePosKey{ tVect3(spread(random), spread(random), spread(random)) }; };
        if (row.hasPos)
            control->SetPosChannel(TimedChannel<tSimplePosKey>(row.pos, vector));
        if (row.hasScale)
            control->SetScaleChannel(TimedChannel<tSimplePosKey>(row.scale, vector));
        if (row.hasRot) {
            // Random pairs, then one key's own opposite and a nearly equal one.
            tQuaternion last{ 0.3f, -0.2f, 0.5f, 0.78f };
            control->SetRotChannel(TimedChannel<tSimpleRotKey>(row.rot, [&](int k) {
                if (k == 2)
                    last = { -last.x, -last.y, -last.z, -last.w };
                else if (k == 3)
                    last = { last.x + 1e-4f, last.y, last.z, last.w };
                else
                    last = { spread(random), spread(random), spread(random), spread(random) };
                return RotKey(last);
            }));
        }
        control->m_pOwner = anim;
        anim->SetControl(c, control);
    }
    ResetCurrentDataPool();

    const cAnimKeyCopy* copy = anim->GetKeyCopy();
    cBoneStatic byChannels, byCopy;
    for (int c = 0; c < count; c++) {
        SCOPED_TRACE(cases[c].what);
        auto* control = static_cast<cAnimControlRepl*>(anim->GetControl(c));
        const cAnimKeyCopy::tControl* copied = copy->Find(uint16_t(c), control);
        ASSERT_NE(copied, nullptr);
        tKeyWeight keptByChannels, keptByCopy;
        bool same = true;
        for (int step = -50; step <= 2050 && same; step++) {
            // Past both ends, and close below the end of a segment where the slerp takes its last key.
            const float u = step == 2050 ? 0.999995f : float(step) / 2000.0f;
            tVect3 p0(0.5f, 0.5f, 0.5f), s0(2.0f, 2.0f, 2.0f), p1 = p0, s1 = s0;
            tQuaternion r0 = { 0.0f, 0.0f, 0.6f, 0.8f }, r1 = r0;
            byChannels.m_wFlags = byCopy.m_wFlags = 0;
            const uint16_t m0 = control->TransformChannelsAt(u, &p0, &r0, &s0, &byChannels, &keptByChannels);
            const uint16_t m1 = copy->TransformAt(*copied, u, &p1, &r1, &s1, &byCopy, &keptByCopy);
            same = m0 == m1 && !memcmp(&p0, &p1, sizeof p0) && !memcmp(&r0, &r1, sizeof r0) &&
                   !memcmp(&s0, &s1, sizeof s0) && byChannels.m_wFlags == byCopy.m_wFlags;
            EXPECT_TRUE(same) << "at " << u;
        }
    }
    anim->Destroy();
}

TEST(AnimKeyCopy, LeavesOutTheControlsItCannotStandFor)
{
    cModelAnimPak pak;
    pak.m_DataPool.m_Pool.SetSize(16 * 1024);
    SetCurrentAnimPak(&pak);
    auto* anim = MakeModel<cModelAnimBone>();
    auto* other = MakeModel<cModelAnimBone>();
    anim->Create(4);
    const std::vector<uint16_t> times = { 0, 65535 };
    auto simple = [](int k) { return tSimplePosKey{ tVect3(float(k), 0.0f, 0.0f) }; };
    // 0 is copied; 1 has a visibility channel, 2 cosine rotation keys, 3 another owner.
    for (int slot = 0; slot < 4; slot++) {
        auto* control = MakeModel<cAnimControlRepl>();
        control->SetPosChannel(TimedChannel<tSimplePosKey>(times, simple));
        control->m_pOwner = slot == 3 ? other : anim;
        anim->SetControl(slot, control);
    }
    static_cast<cAnimControlRepl*>(anim->GetControl(1))
        ->SetVisChannel(TimedChannel<tAnimVisKey>(times, [](int) { return tAnimVisKey{ 200 }; }));
    static_cast<cAnimControlRepl*>(anim->GetControl(2))->SetRotChannel(TimedChannel<tCosineRotKey>(times, [](int) {
        tCosineRotKey key{};
        PackQuat({ 0.0f, 0.0f, 0.0f, 1.0f }, key.rot);
        return key;
    }));
    ResetCurrentDataPool();

    const cAnimKeyCopy* copy = anim->GetKeyCopy();
    EXPECT_NE(copy->Find(0, anim->GetControl(0)), nullptr);
    for (uint16_t slot = 1; slot < 4; slot++)
        EXPECT_EQ(copy->Find(slot, anim->GetControl(slot)), nullptr) << "slot " << slot;
    // Nor a control at a slot it was not copied for.
    EXPECT_EQ(copy->Find(1, anim->GetControl(0)), nullptr);
    EXPECT_EQ(copy->Find(9, anim->GetControl(0)), nullptr);
    anim->GetControl(3)->m_pOwner = anim;
    anim->Destroy();
    other->Destroy();
}

} // namespace
