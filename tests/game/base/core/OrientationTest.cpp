/*
 * Checks the conversion of a direction into pitch, yaw and roll in degrees and into a 3x3 matrix.
 * Both tests run a table of directions through one function and compare each number.
 */
#include "game/base/core/Orientation.h"

#include <gtest/gtest.h>

#include "engine/core/math/Vector.h"

namespace {

TEST(Orientation, AnglesOfADirection)
{
    // Forward is +z, yaw grows towards +x, and looking up gives a negative pitch: (0, 1, 1) has
    // pitch -45. A zero direction gives three zeros.
    const struct
    {
        tVect3 direction;
        float pitch, yaw, roll;
    } cases[] = {
        { { 0, 0, 0 }, 0, 0, 0 },    { { 0, 0, 5 }, 0, 0, 0 },   { { 1, 0, 0 }, 0, 90, 0 },
        { { -1, 0, 0 }, 0, -90, 0 }, { { 1, 0, 1 }, 0, 45, 0 },  { { 0, 0, -1 }, 0, 180, 0 },
        { { 0, 1, 0 }, -90, 0, 0 },  { { 0, -1, 1 }, 45, 0, 0 }, { { 0, 1, 1 }, -45, 0, 0 },
    };
    for (const auto& c : cases) {
        // The 7s make an angle that the function fails to write show up as an error.
        float angles[3] = { 7, 7, 7 };
        GetOrientationAngle(&c.direction, angles);
        EXPECT_NEAR(angles[0], c.pitch, 1e-4f) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
        EXPECT_NEAR(angles[1], c.yaw, 1e-4f) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
        EXPECT_NEAR(angles[2], c.roll, 1e-4f) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    }
}

TEST(Orientation, MatrixRowsAreRightUpForward)
{
    // The direction is brought to length 1: (2, 0, 0) gives the forward row (1, 0, 0).
    const struct
    {
        tVect3 direction;
        float rows[9];
    } cases[] = {
        { { 0, 0, 1 }, { 1, 0, 0, 0, 1, 0, 0, 0, 1 } },
        { { 2, 0, 0 }, { 0, 0, -1, 0, 1, 0, 1, 0, 0 } },
        { { 0, 3, 0 }, { 0, 0, 0, 0, 0, 0, 0, 1, 0 } }, // vertical: no right, no up
        { { 0, 0, 0 }, { 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        float m[9];
        GetOrientationMat(&c.direction, m);
        for (int i = 0; i < 9; ++i)
            EXPECT_FLOAT_EQ(m[i], c.rows[i]) << c.direction.x << " " << c.direction.y << " [" << i << "]";
    }
}

} // namespace
