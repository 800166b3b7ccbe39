// The animation keys: packing, the quaternion functions, interpolation and
// filling keys from data items.

#include "engine/anim/AnimKeys.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "support/DataItemBuild.h"
#include "support/LogCapture.h"

namespace {

// Lets a test run on past a failed engine assertion: the variable holds the answer "yes" for as
// long as an object of this type lives. The destructor removes it on each way out of the test,
// including the early return of a failing ASSERT_ macro, so the answer does not leak into later
// tests. It removes the variable outright and does not put back an earlier value.
struct tContinueAsserts
{
    tContinueAsserts() { setenv("TOLVAR_ASSERT_ANSWER", "yes", 1); }
    ~tContinueAsserts() { unsetenv("TOLVAR_ASSERT_ANSWER"); }
};

// A turn about y is stored by its half angle, so 90 degrees gives y = w = sin(45) = 0.7071.
tQuaternion YawQuat(float degrees)
{
    const float half = degrees * DEG2RAD * 0.5f;
    return { 0.0f, std::sin(half), 0.0f, std::cos(half) };
}

// Compares with ==, which takes 0 and -0 as equal and never passes on NaN. It suits results that
// are copied through or computed by the same calls as the expected value.
void ExpectQuatEq(const tQuaternion& a, const tQuaternion& b, const char* what)
{
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
    EXPECT_EQ(a.w, b.w) << what;
}

void ExpectQuatNear(const tQuaternion& a, const tQuaternion& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
    EXPECT_NEAR(a.w, b.w, tolerance) << what;
}

// With k = -1 this gives the same rotation on the opposite hemisphere; other factors give a
// quaternion that is off unit length on purpose.
tQuaternion Scaled(const tQuaternion& q, float k)
{
    return { q.x * k, q.y * k, q.z * k, q.w * k };
}

} // namespace

TEST(AnimKeys, PackedQuatComponents)
{
    // The expected words follow trunc((q + 1) * 32767), cut to 16 bits: 0.5 gives 49150.5 and so
    // 49150. Nothing is clamped, so an input slightly out of range lands at the far end of the
    // scale.
    const struct { float q; uint16_t packed; } packs[] = {
        { -1.0f, 0 }, { 1.0f, 65534 }, { 0.0f, 32767 }, { 0.5f, 49150 },
        { -1.1f, 62260 },    // trunc(-3276.7) = -3276, low 16 bits: wraps below -1
        { 1.00005f, 65535 }, // the one value above 1 that still fits
        { 1.0001f, 1 },      // 65537: wraps past 65535
    };
    for (const auto& c : packs)
        EXPECT_EQ(PackQuatComponent(c.q), c.packed) << c.q;

    const struct { uint16_t packed; float value; } unpacks[] = {
        { 0, -1.0f }, { 65534, 1.0f }, { 65535, 1.0000305f },
        { 32767, -9.3132257e-10f },  // -2^-30: the product is rounded once, not to 0
    };
    for (const auto& c : unpacks) {
        // The same word goes into all four places, so looking at x and w checks the first and the
        // last component.
        const uint16_t packed[4] = { c.packed, c.packed, c.packed, c.packed };
        tQuaternion q;
        UnpackQuat(packed, &q);
        EXPECT_EQ(q.x, c.value) << c.packed;
        EXPECT_EQ(q.w, c.value) << c.packed;
    }
}

TEST(AnimKeys, VisibilityAndTimeBytes)
{
    // The byte is trunc(value * 255) with no rounding up: 0.999 gives 254.745 and so 254, and 0.5
    // gives 127.5 and so 127.
    const struct { float value; uint8_t vis; } cases[] = {
        { 1.0f, 255 }, { 0.999f, 254 }, { 0.5f, 127 }, { 0.0f, 0 },
        { 1.004f, 0 },    // 256: only the low 8 bits stay
        { -0.004f, 255 }, // trunc(-1.02) = -1
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackVisibility(c.value), c.vis) << c.value;
    EXPECT_EQ(PackKeyTime(1.0f), 65535);
    // 0.5 * 65535 = 32767.5, truncated.
    EXPECT_EQ(PackKeyTime(0.5f), 32767);
    EXPECT_EQ(PackKeyTime(NAN), 0);
    // 1e30 lies far beyond the int64 range, so the check is on the low 16 bits, the width of a
    // packed key time.
    EXPECT_EQ(TruncToInt64(1e30f) & 0xFFFF, 0);  // a multiple of 2^40
}

TEST(AnimKeys, QuatSlerpEnds)
{
    const tQuaternion a = YawQuat(10.0f), b = YawQuat(60.0f);
    // The same rotation as b but with a negative dot product against a. It shows that the two ends
    // come back with their own signs, although the way between them needs a sign flip.
    const tQuaternion opposite = Scaled(b, -1.0f);
    tQuaternion out;
    QuatSlerp(a, opposite, -0.1f, &out);
    ExpectQuatEq(out, a, "s below 0 gives a, hemispheres apart");
    QuatSlerp(a, opposite, 0.999995f, &out);
    ExpectQuatEq(out, opposite, "s above 0.99999 gives b unchanged");
    QuatSlerp(a, b, 0.5f, &out);
    ExpectQuatNear(out, YawQuat(35.0f), 1e-6f, "halfway");

    // The clamped cosine keeps theta near 0.0045: both ends scaled by about 1.0000025.
    QuatSlerp(a, a, 0.5f, &out);
    // Halfway, each weight is sin(t/2) / sin(t), so both together make 1 / cos(t/2), about 1 +
    // t*t/8. With t = 0.0045 that is 1.0000025. The result is not normalised afterwards, which is
    // why the factor stays visible.
    ExpectQuatNear(out, Scaled(a, 1.0000025f), 2e-7f, "equal ends");
    QuatSlerp(a, Scaled(a, -1.0f), 0.5f, &out);
    // The result takes the sign of the second end: it is a that gets flipped, not b.
    ExpectQuatNear(out, Scaled(a, -1.0000025f), 2e-7f, "a and -a");

    tQuaternion zero = { 0, 0, 0, 0 };
    // A zero quaternion has no direction, so normalising reports failure instead of dividing by
    // zero. The next one has length 5, which gives 0.6 and 0.8.
    EXPECT_FALSE(QuatNormalize(&zero));
    tQuaternion q = { 0, 3, 0, 4 };
    EXPECT_TRUE(QuatNormalize(&q));
    ExpectQuatNear(q, { 0, 0.6f, 0, 0.8f }, 1e-7f, "normalised");
}

TEST(AnimKeys, PositionInterpolation)
{
    const tVect3 from(1, 2, 3), to(5, 6, -1);
    tVect3 out;
    // x is 1 + 0.25 * 4 = 2 and z is 3 - 0.25 * 4 = 2, so one rising and one falling component are
    // both covered.
    tSimplePosKey::Interpolate({ from }, { to }, 0.25f, &out);
    EXPECT_EQ(out.x, 2.0f);
    EXPECT_EQ(out.z, 2.0f);

    EXPECT_NEAR(CosineKeyWeight(0.5f), 1.0f, 1e-7f);
    // The weight is not quite zero at the ends, so a key with easing misses its own position there
    // by a tiny amount. The tolerances here keep that value as it is.
    EXPECT_NEAR(CosineKeyWeight(0.0f), -0.00089f, 1e-5f);
    EXPECT_NEAR(CosineKeyWeight(1.0f), -0.00089f, 1e-5f);
    // No easing: exactly the linear value; equal easings cancel at the middle.
    const tCosinePosKey flatA = { g_vZero, from }, flatB = { g_vZero, to };
    for (float u : { 0.1f, 0.5f, 0.9f }) {
        tVect3 linear, cosine;
        tSimplePosKey::Interpolate({ from }, { to }, u, &linear);
        tCosinePosKey::Interpolate(flatA, flatB, u, &cosine);
        EXPECT_EQ(cosine.x, linear.x) << u;
        EXPECT_EQ(cosine.y, linear.y) << u;
    }
    // The easing adds weight * (easeA * (1 - u) - easeB * u) to the linear value. At u = 0.5 with
    // 2 on both sides that is 1 - 1 = 0, which leaves the midpoint 3. With easing on the first key
    // alone, at u = 0.25, the extra is weight * 2 * 0.75.
    const tCosinePosKey easedA = { tVect3(2, 2, 2), from }, easedB = { tVect3(2, 2, 2), to };
    tCosinePosKey::Interpolate(easedA, easedB, 0.5f, &out);
    EXPECT_FLOAT_EQ(out.x, 3.0f);
    tCosinePosKey::Interpolate(easedA, flatB, 0.25f, &out);
    EXPECT_FLOAT_EQ(out.x, 2.0f + CosineKeyWeight(0.25f) * 2.0f * 0.75f);

    // Zero tangents: smoothstep; b's outScale plays no part.
    tHermitePosKey ha = { g_vZero, tVect3(0, 0, 0), 1.0f }, hb = { g_vZero, tVect3(8, 0, 0), 1.0f };
    tHermitePosKey::Interpolate(ha, hb, 0.25f, &out);
    // 3u^2 - 2u^3 at 0.25 is 0.1875 - 0.03125 = 0.15625, so x is 1.25.
    EXPECT_FLOAT_EQ(out.x, 8.0f * (3 * 0.0625f - 2 * 0.015625f));
    ha.tangent = tVect3(4, 0, 0);
    ha.outScale = 0.5f;
    tVect3 scaledOut;
    tHermitePosKey::Interpolate(ha, hb, 0.25f, &out);
    // The scale belongs to the tangent leaving a key. On the arriving key even 100 must change
    // nothing, which the last check compares exactly.
    hb.outScale = 100.0f;
    tHermitePosKey::Interpolate(ha, hb, 0.25f, &scaledOut);
    // The tangent adds (u^3 - 2u^2 + u) * outScale * tangent = 0.140625 * 0.5 * 4 = 0.28125, for
    // 1.53125 in all.
    EXPECT_FLOAT_EQ(out.x, 8.0f * (3 * 0.0625f - 2 * 0.015625f) + (0.015625f - 2 * 0.0625f + 0.25f) * 0.5f * 4.0f);
    EXPECT_EQ(out.x, scaledOut.x);
}

TEST(AnimKeys, RotationInterpolation)
{
    tCosineRotKey a = { 1.0f, {} }, b = { 0.0f, {} };
    PackQuat(g_qIdentity, a.rot);
    PackQuat(YawQuat(90.0f), b.rot);
    tQuaternion qa, qb, out, want;
    // The expected results are built from the unpacked ends. Packing truncates, so 0.7071 comes
    // back as about 0.70708, and exact comparison with the original quaternions would fail.
    a.Value(&qa);
    b.Value(&qb);

    // The same easing formula as for positions, here on the slerp parameter: 0.25 + 0.7071 * (1 *
    // 0.75 - 0 * 0.25) = 0.7803.
    const float s = 0.25f + CosineKeyWeight(0.25f) * 0.75f;
    EXPECT_NEAR(s, 0.7803f, 1e-4f);
    tCosineRotKey::Interpolate(a, b, 0.25f, &out);
    QuatSlerp(qa, qb, s, &want);
    ExpectQuatEq(out, want, "ease 1 and 0 at u = 0.25");

    a.ease = -1.0f;  // the raw s is negative near the start: clamped to 0
    tCosineRotKey::Interpolate(a, b, 0.05f, &out);
    QuatSlerp(qa, qb, 0.0f, &want);
    ExpectQuatEq(out, want, "clamped to 0");

    // These reuse the packed words of the cosine keys, so qa and qb are the right ends for them
    // too.
    const tSimpleRotKey sa = { { a.rot[0], a.rot[1], a.rot[2], a.rot[3] } };
    const tSimpleRotKey sb = { { b.rot[0], b.rot[1], b.rot[2], b.rot[3] } };
    tSimpleRotKey::Interpolate(sa, sb, 0.3f, &out);
    QuatSlerp(qa, qb, 0.3f, &want);
    ExpectQuatEq(out, want, "simple keys slerp at u");

    // A weighted sum of exactly zero stays zero; otherwise unit length.
    const tHermiteRotKey zero = { { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, 1.0f };
    // The sum has no length to divide by, so normalising it must leave zeros and not NaN.
    tHermiteRotKey::Interpolate(zero, zero, 0.5f, &out);
    ExpectQuatEq(out, { 0, 0, 0, 0 }, "zero sum");
    // With zero tangents both ends weigh 0.5 at the middle. The plain sum has length cos(22.5) =
    // 0.924, so the 45 degree result is reached only after normalising.
    const tHermiteRotKey ha = { { 0, 0, 0, 0 }, g_qIdentity, 1.0f }, hb = { { 0, 0, 0, 0 }, YawQuat(90.0f), 1.0f };
    tHermiteRotKey::Interpolate(ha, hb, 0.5f, &out);
    EXPECT_NEAR(out.x * out.x + out.y * out.y + out.z * out.z + out.w * out.w, 1.0f, 1e-6f);
    ExpectQuatNear(out, YawQuat(45.0f), 1e-6f, "halfway of a symmetric curve");

    uint8_t vis = 0;
    // Visibility is not blended: the first key's byte holds until u reaches 1.
    tAnimVisKey::Interpolate({ 10 }, { 20 }, 0.999f, &vis);
    EXPECT_EQ(vis, 10);
    tAnimVisKey::Interpolate({ 10 }, { 20 }, 1.0f, &vis);
    EXPECT_EQ(vis, 20);
}

TEST(AnimKeys, CreateFromColumns)
{
    // Value columns first in the data; in the record the value follows ease or tangent.
    const std::vector<std::vector<float>> rows = { { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { -1, 0, 0.5f, 1, 0, 0, 0, 0, 0 } };
    std::unique_ptr<cDataItem> c3(test::ColumnItem("key_data3", rows, 3)), c6(test::ColumnItem("key_data6", rows, 6)),
        c7(test::ColumnItem("key_data7", rows, 7)), c9(test::ColumnItem("key_data9", rows, 9));
    tSimplePosKey simple{};
    ASSERT_EQ(simple.Create(c3.get(), 1), 1);
    EXPECT_EQ(simple.pos.x, -1.0f);
    EXPECT_EQ(simple.pos.z, 0.5f);
    tCosinePosKey cosine{};
    ASSERT_EQ(cosine.Create(c6.get(), 0), 1);
    EXPECT_EQ(cosine.pos.z, 3.0f);
    EXPECT_EQ(cosine.ease.x, 4.0f);
    tHermitePosKey hermite{};
    // Columns 1 to 3 are the position, 4 to 6 the tangent and 7 the scale; the rotation key below
    // has 4, 4 and 1 in the same order.
    ASSERT_EQ(hermite.Create(c7.get(), 0), 1);
    EXPECT_EQ(hermite.tangent.z, 6.0f);
    EXPECT_EQ(hermite.outScale, 7.0f);
    tHermiteRotKey hermiteRot{};
    ASSERT_EQ(hermiteRot.Create(c9.get(), 0), 1);
    EXPECT_EQ(hermiteRot.rot.w, 4.0f);
    EXPECT_EQ(hermiteRot.tangent.x, 5.0f);
    EXPECT_EQ(hermiteRot.outScale, 9.0f);

    std::unique_ptr<cDataItem> c4(test::ColumnItem("key_data4", rows, 4)), c5(test::ColumnItem("key_data5", rows, 5));
    tSimpleRotKey rot{};
    ASSERT_EQ(rot.Create(c4.get(), 1), 1);
    // Simple and cosine rotation keys pack what they read, so -1, 0 and 1 become 0, 32767 and
    // 65534. The Hermite key above keeps its floats.
    EXPECT_EQ(rot.rot[0], 0);
    EXPECT_EQ(rot.rot[1], 32767);
    EXPECT_EQ(rot.rot[3], 65534);
    tCosineRotKey cosRot{};
    ASSERT_EQ(cosRot.Create(c5.get(), 1), 1);
    EXPECT_EQ(cosRot.rot[2], PackQuatComponent(0.5f));
    EXPECT_EQ(cosRot.ease, 0.0f);
}

TEST(AnimKeys, WrongColumnsAssertAndNeverReadPastThem)
{
    test::cLogCapture log;
    const tContinueAsserts answer;
    const std::vector<std::vector<float>> rows = { { 1, 2, 3, 4, 5 } };
    // Both items carry the name of a three-column item; the check goes by the columns present, not
    // by the name.
    std::unique_ptr<cDataItem> two(test::ColumnItem("key_data3", rows, 2)), five(test::ColumnItem("key_data3", rows, 5));
    tSimplePosKey key{};
    EXPECT_EQ(key.Create(two.get(), 0), 0);  // continued: the third column is not there
    EXPECT_EQ(log.Count("pNode->GetSubItemCount() == 3"), 1);
    // Too many columns also raise the assertion, but once continued the key is filled. The log
    // count is cumulative, hence 2.
    ASSERT_EQ(key.Create(five.get(), 0), 1);  // continued: the first three columns
    EXPECT_EQ(log.Count("pNode->GetSubItemCount() == 3"), 2);
    EXPECT_EQ(key.pos.z, 3.0f);
    EXPECT_EQ(key.Create(five.get(), 1), 0);  // past the values of the columns
    std::unique_ptr<cDataItem> floats(test::FloatItem("key_data3", { 1, 2, 3 }));
    EXPECT_EQ(key.Create(floats.get(), 0), 0);  // not a custom item at all

    // Visibility: 8 values pass, 9 fail once per key yet still read as one list.
    log.Clear();
    std::unique_ptr<cDataItem> eight(test::FloatItem("key_data1", { 1, 0.999f, 0.5f, 0, 0, 0, 0, 0 }));
    // One value more than the passing list raises the assertion, once for each Create call, so
    // nine keys give nine entries. The values must still come out in order, the ninth included.
    std::unique_ptr<cDataItem> nine(test::FloatItem("key_data1", { 1, 0.999f, 0.5f, 0, 0, 0, 0, 0, 1 }));
    const char* visAssertion = "!pNode->IsMultiBlock() && pNode->GetType() == cDataItem::FLOAT";
    tAnimVisKey vis{};
    for (int i = 0; i < 8; i++)
        ASSERT_EQ(vis.Create(eight.get(), i), 1);
    EXPECT_EQ(log.Count(visAssertion), 0);
    const uint8_t want[9] = { 255, 254, 127, 0, 0, 0, 0, 0, 255 };
    for (int i = 0; i < 9; i++) {
        ASSERT_EQ(vis.Create(nine.get(), i), 1);
        EXPECT_EQ(vis.vis, want[i]) << i;
    }
    EXPECT_EQ(log.Count(visAssertion), 9);
    EXPECT_EQ(vis.Create(two.get(), 0), 0);  // a custom item: no values to read
}
