// The blend of two reverb listener records.

#include "engine/sound/SndEnvironment.h"

#include <cstring>
#include <gtest/gtest.h>

#include "engine/sound/SndDrvDS.h"

namespace {

// A record filled with the driver's defaults. These pass CheckEnvironment, so a test that changes
// one field knows which one a refusal is about.
tEaxListenerProperties Generic()
{
    tEaxListenerProperties p;
    cSndDrvDS::InitEnvironment(&p);
    return p;
}

// Compares bytes, not values, so a copy has to match in each bit of the record.
bool Same(const tEaxListenerProperties& a, const tEaxListenerProperties& b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

TEST(SndEnvironment, HalfWayBlendsEachKindOfField)
{
    // The ends are chosen so that the kinds of blend give different results. Size is geometric,
    // sqrt(1 * 100) = 10, where a linear blend would give 50.5; decay likewise, sqrt(1 * 4) = 2.
    // Room and echo depth are linear: (-10000 + 0) / 2 = -5000 and (0 + 1) / 2 = 0.5. Of the
    // flags, 0x20 is the only bit set in both records.
    tEaxListenerProperties s = Generic(), f = Generic();
    s.flEnvironmentSize = 1.0f;
    f.flEnvironmentSize = 100.0f;
    s.lRoom = -10000;
    f.lRoom = 0;
    s.flDecayTime = 1.0f;
    f.flDecayTime = 4.0f;
    s.flReflectionsDelay = 0.0f;
    f.flReflectionsDelay = 0.1f;
    s.flEchoDepth = 0.0f;
    f.flEchoDepth = 1.0f;
    s.ulFlags = 0x3F;
    f.ulFlags = 0x20;
    s.vReverbPan = tVect3(3.0f, 0.0f, 0.0f);
    f.vReverbPan = tVect3(1.0f, 0.0f, 0.0f);
    s.vReflectionsPan = tVect3(0.5f, 0.2f, 0.0f);
    f.vReflectionsPan = tVect3(0.5f, 0.6f, 0.0f);
    tEaxListenerProperties r = {};
    ASSERT_TRUE(InterpolateEnvironment(s, f, 0.5f, r, true));
    EXPECT_EQ(r.ulEnvironment, 26u);
    EXPECT_NEAR(r.flEnvironmentSize, 10.0f, 1e-4f);
    EXPECT_EQ(r.lRoom, -5000);
    EXPECT_NEAR(r.flDecayTime, 2.0f, 1e-5f);
    // The geometric blend of 0.0001 and 0.1001; the offset stays.
    EXPECT_NEAR(r.flReflectionsDelay, 0.0031639f, 1e-6f);
    EXPECT_FLOAT_EQ(r.flEchoDepth, 0.5f);
    EXPECT_EQ(r.ulFlags, 0x20u);
    // (3, 0, 0) is clamped to (1, 0, 0) before the blend.
    EXPECT_FLOAT_EQ(r.vReverbPan.x, 1.0f);
    EXPECT_FLOAT_EQ(r.vReverbPan.y, 0.0f);
    // Equal components keep the start's value.
    EXPECT_FLOAT_EQ(r.vReflectionsPan.x, 0.5f);
    // (0.2 + 0.6) / 2 = 0.4. Both vectors are shorter than 1, so the clamp leaves them alone.
    EXPECT_FLOAT_EQ(r.vReflectionsPan.y, 0.4f);
    // Untouched fields are copied.
    EXPECT_EQ(r.lRoomHF, s.lRoomHF);
    EXPECT_EQ(r.flHFReference, s.flHFReference);
}

TEST(SndEnvironment, RatiosAtOrPastTheEndsCopyARecord)
{
    tEaxListenerProperties s = Generic(), f = Generic();
    // The two numbers make the records differ, so the comparison can tell which one was copied.
    s.ulEnvironment = 3;
    f.ulEnvironment = 7;
    f.lRoom = -200;
    // A ratio at or below 0 gives the start and one at or above 1 the finish; nothing is
    // extrapolated past the ends.
    const struct
    {
        float m_fRatio;
        bool m_bFinish;
    } cases[] = { { 0.0f, false }, { -1.0f, false }, { 1.0f, true }, { 2.5f, true } };
    for (const auto& c : cases) {
        tEaxListenerProperties r = {};
        ASSERT_TRUE(InterpolateEnvironment(s, f, c.m_fRatio, r, true));
        EXPECT_TRUE(Same(r, c.m_bFinish ? f : s)) << c.m_fRatio;
    }
}

TEST(SndEnvironment, CheckRefusesOutOfRangeInputsOnlyWhenAsked)
{
    tEaxListenerProperties s = Generic(), f = Generic();
    EXPECT_TRUE(CheckEnvironment(s));
    // The one field out of range; the rest of the record stays at the defaults.
    s.flDecayTime = 25.0f;
    EXPECT_FALSE(CheckEnvironment(s));
    tEaxListenerProperties r = Generic();
    // A marker: a refused blend must leave the output as it was, down to this value.
    r.lRoom = 123;
    const tEaxListenerProperties before = r;
    EXPECT_FALSE(InterpolateEnvironment(s, f, 0.5f, r, true));
    EXPECT_TRUE(Same(r, before));
    // The same records swapped, since the finish has to be checked as well as the start.
    EXPECT_FALSE(InterpolateEnvironment(f, s, 0.5f, r, true));
    EXPECT_TRUE(InterpolateEnvironment(s, f, 0.5f, r, false));
    // Without the check the bad 25 goes into the blend and pulls the result above the default.
    EXPECT_GT(r.flDecayTime, f.flDecayTime);
    tEaxListenerProperties flags = Generic();
    flags.ulFlags = 0x100;
    EXPECT_FALSE(CheckEnvironment(flags));
}

TEST(SndEnvironment, PanClampScalesOnlyLongVectors)
{
    tVect3 pan(3.0f, 0.0f, 0.0f);
    ClampPanVector(pan);
    EXPECT_FLOAT_EQ(pan.x, 1.0f);
    // Its length is sqrt(0.09 + 0.16) = 0.5, within 1, so it keeps its length; the vector above
    // has length 3 and is scaled down to 1.
    tVect3 shortPan(0.3f, 0.4f, 0.0f);
    ClampPanVector(shortPan);
    EXPECT_FLOAT_EQ(shortPan.x, 0.3f);
    EXPECT_FLOAT_EQ(shortPan.y, 0.4f);
}

} // namespace
