/*
 * Checks an array of timed keys, each holding a fixed number of floats, through its reads and its
 * edits. Init sets the capacity and starts empty, Add appends, and Get looks up a time by way of
 * the clamp and interp fields, which can be changed after the keys are in.
 */
#include "engine/fx/core/KeyArrayEx.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct tKey
{
    float t, v;
};

// Hands over one float a key, so the array must have been made with one value per key.
void Fill(cKeyArrayEx& keys, const std::vector<tKey>& list)
{
    keys.Init(int32_t(list.size()));
    for (const tKey& key : list)
        keys.Add(key.t, &key.v);
}

} // namespace

TEST(KeyArrayEx, ReadsClampedLoopingSteppedAndLinear)
{
    const std::vector<tKey> two = { { 0.0f, 1.0f }, { 1.0f, 3.0f } };
    const std::vector<tKey> three = { { 0.0f, 1.0f }, { 1.0f, 3.0f }, { 2.0f, 7.0f } };
    // Looping wraps the time into the keys' span: 1.25 becomes 0.25 and reads 1 + 0.25 * 2 = 1.5,
    // and -0.25 becomes 0.75 and reads 2.5.
    const struct { const char* what; std::vector<tKey> keys; uint8_t clamp, interp; float t, expected; } cases[] = {
        { "linear", two, 1, 1, 0.25f, 1.5f },
        { "step", two, 1, 0, 0.25f, 1.0f },
        { "clamped before", two, 1, 1, -1.0f, 1.0f },
        { "clamped after", two, 1, 1, 2.0f, 3.0f },
        { "looping past the end", two, 0, 1, 1.25f, 1.5f },
        { "looping before the start", two, 0, 1, -0.25f, 2.5f },
        { "looping at the end is the start", two, 0, 1, 1.0f, 1.0f },
        { "step at a middle key takes the key before", three, 1, 0, 1.0f, 1.0f },
        { "linear at a middle key takes that key", three, 1, 1, 1.0f, 3.0f },
        { "one key, clamped", { { 0.5f, 4.0f } }, 1, 1, -3.0f, 4.0f },
        { "one key, looping", { { 0.5f, 4.0f } }, 0, 1, 9.0f, 4.0f },
        { "looping keys at one time answer key 0", { { 1.0f, 5.0f }, { 1.0f, 6.0f } }, 0, 1, 3.0f, 5.0f },
    };
    for (const auto& c : cases) {
        cKeyArrayEx keys(1);
        Fill(keys, c.keys);
        keys.clamp = c.clamp;
        keys.interp = c.interp;
        float out = -100.0f, one = -100.0f;
        EXPECT_EQ(keys.Get(c.t, &out), 1) << c.what;
        EXPECT_FLOAT_EQ(out, c.expected) << c.what;
        EXPECT_EQ(keys.Get(c.t, 0, &one), 1) << c.what;
        EXPECT_FLOAT_EQ(one, c.expected) << c.what;
    }
}

TEST(KeyArrayEx, RefusesEmptyArraysAndUnknownInterpolation)
{
    cKeyArrayEx keys(2);
    float out[2] = { 9.0f, 9.0f };
    EXPECT_EQ(keys.Get(0.0f, out), 0);
    // Room for four keys but none added still counts as empty.
    keys.Init(4);
    EXPECT_EQ(keys.Get(0.0f, out), 0);
    const float v[2] = { 1.0f, 2.0f };
    keys.Add(0.0f, v);
    keys.interp = 2;
    EXPECT_EQ(keys.Get(0.0f, out), 0);
    EXPECT_EQ(keys.Get(0.0f, 1, out), 0);
    EXPECT_FLOAT_EQ(out[0], 9.0f);
    EXPECT_FLOAT_EQ(out[1], 9.0f);
}

TEST(KeyArrayEx, InsertsBeforeEqualTimesDeletesAndHoldsAtMost64)
{
    cKeyArrayEx keys(2);
    // The 100 is cut to 64, so the 65th Add and the later Insert leave the array as it was.
    keys.Init(100);
    EXPECT_EQ(keys.Capacity(), 64);
    for (int i = 0; i < 65; ++i) {
        const float v[2] = { float(i), -float(i) };
        keys.Add(float(i), v);
    }
    EXPECT_EQ(keys.count, 64);
    EXPECT_FLOAT_EQ(keys.times[63], 63.0f);
    const float extra[2] = { 100.0f, 100.0f };
    keys.Insert(0.5f, extra);
    EXPECT_EQ(keys.count, 64);

    keys.Init(4);
    const float a[2] = { 1.0f, 10.0f }, b[2] = { 2.0f, 20.0f }, c[2] = { 3.0f, 30.0f };
    keys.Add(0.0f, a);
    keys.Add(1.0f, b);
    keys.Insert(1.0f, c);
    ASSERT_EQ(keys.count, 3);
    EXPECT_EQ(keys.GetKey(1.0f), 1);
    EXPECT_EQ(keys.GetKey(5.0f), 3);
    // Values lie key by key, two to a key: index 2 is the first value of key 1 and index 5 the
    // second of key 2.
    EXPECT_FLOAT_EQ(keys.values[2], 3.0f);  // the new key sits before the old key of its time
    EXPECT_FLOAT_EQ(keys.values[5], 20.0f);
    float out = 0.0f;
    // Halfway between key 0 and the inserted key: (10 + 30) / 2.
    EXPECT_EQ(keys.Get(0.5f, 1, &out), 1);
    EXPECT_FLOAT_EQ(out, 20.0f);
    keys.Delete(0);
    ASSERT_EQ(keys.count, 2);
    EXPECT_FLOAT_EQ(keys.times[0], 1.0f);
    EXPECT_FLOAT_EQ(keys.values[1], 30.0f);
}
