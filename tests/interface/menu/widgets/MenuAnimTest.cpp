/*
 * Checks the key animation behind menu items against rectangles worked out by hand. cMenuAnim
 * keeps timed rectangles and interpolates between two neighbouring keys, cMenuAnimController holds
 * several animations by id and updates them together, and cMenuBaseItem has a controller once a
 * key has been added. Update takes menu time and moves animation time on by 0.8 of it.
 */
#include "interface/menu/widgets/MenuAnim.h"

#include <gtest/gtest.h>

#include "interface/menu/items/MenuBaseItem.h"

namespace {

// Keys A at 0 and B at 1 of animation 0.
void AddTwoKeys(cMenuAnimController& anims, int id = 0)
{
    anims.AddAnim(id, 0.0f, 0.0f, 10.0f, 100.0f, 50.0f);
    anims.AddAnim(id, 1.0f, 200.0f, 30.0f, 300.0f, 90.0f);
}

// Five steps of 0.125 make 0.625, or animation time 0.5, so the left edge is halfway from 0 to
// 200. Reaching the last key exactly already counts as over: 1.25 x 0.8 = 1.
TEST(MenuAnim, InterpolatesAtFourFifthsOfMenuTimeAndRunsOnPastTheLastKey)
{
    cMenuAnimController anims;
    AddTwoKeys(anims);
    EXPECT_EQ(anims.AllAnimsOver(), 0) << "not yet updated";
    for (int i = 0; i < 5; ++i)
        anims.Update(0.125f);
    // The pointer is taken once and read again after later updates, so the rectangle has to be
    // rewritten in place.
    const float* rect = anims.GetCurrRect();
    EXPECT_FLOAT_EQ(anims.GetAnim(0)->GetCurrTime(), 0.5f);
    EXPECT_FLOAT_EQ(rect[0], 100.0f);
    EXPECT_FLOAT_EQ(rect[1], 20.0f);
    EXPECT_FLOAT_EQ(rect[3], 70.0f);
    EXPECT_EQ(anims.AllAnimsOver(), 0);
    anims.Update(0.625f);
    EXPECT_EQ(anims.AllAnimsOver(), 1) << "over at 1.25 s";
    anims.Update(1.25f);
    EXPECT_FLOAT_EQ(rect[0], 400.0f) << "A + 2 x (B - A) at animation time 2";
    EXPECT_FLOAT_EQ(rect[1], 50.0f);
    EXPECT_FLOAT_EQ(rect[2], 500.0f);
}

// Interpolation needs a key and its successor, so the current key stops at the next to last. At
// time 2 on key 0 the result is 0 + 2 x 10 = 20; at time 3 on key 1 it is 10 + 2 x 20 = 50.
TEST(MenuAnim, StepsAtMostOneKeyPerUpdateAndNeverPastTheNextToLast)
{
    cMenuAnim anim;
    anim.AddAnimKey(0.0f, 0, 0, 0, 0);
    anim.AddAnimKey(1.0f, 10, 0, 0, 0);
    anim.AddAnimKey(2.0f, 30, 0, 0, 0);
    anim.Update(2.5f);   // time 2: key 0 only, interpolating towards key 1
    EXPECT_FLOAT_EQ(anim.GetCurrRect()[0], 20.0f);
    anim.Update(0.0f);   // now key 1, towards key 2
    EXPECT_FLOAT_EQ(anim.GetCurrRect()[0], 30.0f);
    anim.Update(1.25f);  // time 3: past the last key along keys 1 and 2
    EXPECT_FLOAT_EQ(anim.GetCurrRect()[0], 50.0f);
    EXPECT_EQ(anim.AnimOver(), 1);

    cMenuAnim single;
    single.AddAnimKey(0.5f, 7, 8, 9, 10);
    single.Update(5.0f);
    EXPECT_FLOAT_EQ(single.GetCurrRect()[0], 7.0f) << "a single key stays put";
    EXPECT_EQ(cMenuAnim().AnimOver(), 1) << "no keys: over";
}

// The key at 0.5 is dropped, so two remain, both at time 1, and the later of them supplies the 9.
TEST(MenuAnim, KeysBeforeThePreviousOneAreRefused)
{
    cMenuAnim anim;
    anim.AddAnimKey(1.0f, 0, 0, 0, 0);
    anim.AddAnimKey(0.5f, 5, 0, 0, 0);
    anim.AddAnimKey(1.0f, 9, 0, 0, 0);   // an equal time: a jump, no division by zero
    EXPECT_EQ(anim.GetKeyCount(), 2);
    anim.Update(2.0f);
    EXPECT_FLOAT_EQ(anim.GetCurrRect()[0], 9.0f);
}

// SetCurrAnim takes an id but GetCurrAnim returns an index: id 44 has index 1. The low byte of 300
// is 300 - 256 = 44, so both calls feed one animation.
TEST(MenuAnim, ControllerAddressesAnimationsByTheLowByteOfTheirId)
{
    cMenuAnimController anims;
    AddTwoKeys(anims, 7);
    anims.AddAnim(300, 0.0f, 1, 1, 1, 1);
    anims.AddAnim(44, 3.0f, 2, 2, 2, 2);
    EXPECT_EQ(anims.GetAnimCount(), 2);
    EXPECT_EQ(anims.GetAnimIndex(44), 1);
    EXPECT_EQ(anims.GetAnim(1)->GetKeyCount(), 2) << "300 adds to animation 44";
    EXPECT_EQ(anims.GetAnimIndex(3), -1);
    EXPECT_EQ(anims.GetCurrAnim(), 0);
    anims.SetCurrAnim(3);
    EXPECT_EQ(anims.GetCurrAnim(), 0) << "an unknown id keeps the current one";
    anims.SetCurrAnim(44);
    EXPECT_EQ(anims.GetCurrAnim(), 1);
    EXPECT_EQ(cMenuAnimController().AllAnimsOver(), 1);
}

// Selecting an animation restarts that one alone, while the other keeps its time. The item counts
// as over once both have passed their last key, not just the selected one.
TEST(MenuAnim, AWidgetDrawsTheCurrentAnimationUntilAllAreOver)
{
    cMenuBaseItem item;
    EXPECT_EQ(item.GetAnims(), nullptr) << "no keys, no controller";
    EXPECT_EQ(item.ItemAnimsOver(), 1);
    item.AddAnimKey(0, 0.0f, 0, 0, 0, 0);
    item.AddAnimKey(0, 3.0f, 30, 0, 0, 0);
    item.AddAnimKey(1, 0.0f, 0, 0, 0, 0);
    item.AddAnimKey(1, 1.0f, 10, 0, 0, 0);
    item.Update(0.625f);
    item.SetCurrAnim(1);
    const cMenuAnimController& anims = *item.GetAnims();
    EXPECT_EQ(item.ItemAnimsOver(), 0) << "restarted, not yet updated";
    item.Update(2.5f);   // animation 1 at time 2, animation 0 at 2.4
    // Since the restart 2.5 x 0.8 = 2 has passed, at 10 per unit of time; without the restart the
    // earlier 0.5 would have made it 25.
    EXPECT_FLOAT_EQ(anims.GetCurrRect()[0], 20.0f) << "animation 1 runs on past its last key";
    EXPECT_EQ(item.ItemAnimsOver(), 0) << "animation 0 still runs";
    item.Update(1.0f);
    EXPECT_EQ(item.ItemAnimsOver(), 1);
}

}  // namespace
