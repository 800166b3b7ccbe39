/*
 * Sets the physics constants in the global g_PhysWorld by name and compares both the return value
 * and the stored field.
 */
#include "engine/physics/PhysWorld.h"

#include <gtest/gtest.h>

TEST(PhysWorld, ConstantsAreSetByNameIgnoringCase)
{
    ASSERT_EQ(PhysWorldInit(), 1);

    const struct
    {
        const char* name;
        const char* value;
        int known;
        float tPhysWorldParams::*field;
        float stored;
    } cases[] = {
        { "gravity", "9.81f", 1, &tPhysWorldParams::m_fGravity, -9.81f },
        { "GRAVITY", "2", 1, &tPhysWorldParams::m_fGravity, -2.0f },
        { "airfriction", "0.2", 1, &tPhysWorldParams::m_fAirFriction, 0.2f },
        { "groundFriction", "1.5", 1, &tPhysWorldParams::m_fGroundFriction, 1.5f },
        { "bodyRestitCoef", "fast", 1, &tPhysWorldParams::m_fBodyRestitCoef, 0.0f }, // no leading number
        { "wind", "3", 0, &tPhysWorldParams::m_fGravity, -2.0f },
    };
    // Row order matters: the unknown "wind" returns 0 and must leave gravity at the -2 stored by
    // the second row.
    for (const auto& c : cases) {
        EXPECT_EQ(PhysWorldSetParam(c.name, c.value), c.known) << c.name;
        EXPECT_FLOAT_EQ(g_PhysWorld.*c.field, c.stored) << c.name;
    }
    // The global outlives the test, so the constants are initialised again.
    PhysWorldInit();
}
