/*
 * Checks the codes that tell on which sides of a box a point lies. Each face has its own bit, 1
 * and 2 for above and below in x, 4 and 8 in y, 16 and 32 in z, so a point past several faces gets
 * their sum and 0 means inside or on a face. The first test uses a plain array of limits, the
 * second a point in an oriented box's own frame.
 */
#include "engine/core/math/PointRelBox.h"

#include <gtest/gtest.h>

TEST(PointRelBox, Outcodes)
{
    // The three minimums come first, then the three maximums: y runs from 0 to 2.
    const float box[6] = { -1, 0, 10, 1, 2, 20 };
    const struct { tVect3 p; float e; int code; } cases[] = {
        { { 0, 1, 15 }, 0.0f, 0 },
        { { 1.5f, 1, 15 }, 0.0f, 1 },
        { { -1.5f, 1, 15 }, 0.0f, 2 },
        { { 0, 3, 15 }, 0.0f, 4 },
        { { 0, -1, 15 }, 0.0f, 8 },
        { { 0, 1, 21 }, 0.0f, 16 },
        { { 0, 1, 9 }, 0.0f, 32 },
        { { 2, -1, 30 }, 0.0f, 1 | 8 | 16 },
        { { 1.5f, 2.4f, 9.6f }, 0.5f, 0 },        // inside the widened box
        { { 1.0f, 2.0f, 20.0f }, 0.0f, 0 },       // on the faces
        { { 1.5f, 1, 15 }, -0.6f, 1 },
        { { 0, 0.2f, 15 }, -0.5f, 8 },            // a negative tolerance shrinks the box
    };
    // The tolerance moves every face outwards. With -0.5 the lower y limit rises from 0 to 0.5, so
    // y = 0.2 falls below it and gives 8.
    for (const auto& c : cases)
        EXPECT_EQ(PointRelBox1(&c.p, box, c.e), c.code) << c.p.x << " " << c.p.y << " " << c.p.z << " e " << c.e;
}

TEST(PointRelBox, BoxFrameOutcodes)
{
    tOOBB box;
    MakeBox(1, 1, 1, &box);
    const struct { tVect3 l; int plain, tolerant, perAxis; } cases[] = {
        { { 0, 0, 0 }, 0, 0, 0 },
        { { 2, 0, -2 }, 1 + 32, 1 + 32, 1 + 32 },
        { { 1, -1, 1 }, 0, 0, 0 },                     // on the faces: inside
        { { 1.0005f, 0, 0 }, 1, 0, 0 },                // within 0.001
        { { 0, -1.0005f, 1.0005f }, 8 + 16, 0, 16 },   // y within its 0.01, z past its 0.0001
        { { -1.5f, 1.5f, -1.5f }, 2 + 4 + 32, 2 + 4 + 32, 2 + 4 + 32 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointRelBox(&c.l, &box), c.plain) << c.l.x << " " << c.l.y << " " << c.l.z;
        EXPECT_EQ(PointRelBox1(&c.l, &box), c.tolerant) << c.l.x << " " << c.l.y << " " << c.l.z;
        // The tolerances are for x, y and z in turn, so an overshoot of 0.0005 passes in y but not
        // in z.
        EXPECT_EQ(PointRelBox2(&c.l, &box, 0.001f, 0.01f, 0.0001f), c.perAxis) << c.l.x << " " << c.l.y;
    }
}
