/*
 * Checks how an angular motor joint routes parameters to its three limit units, turns powered or
 * stopped axes into solver rows, measures Euler angles and stores itself. The row tests go in two
 * steps: GetInfo counts the rows and settles the state, then GetExtInfo writes them into a
 * tJointRows that starts at known defaults. Bodies are bound before the axes are set, because an
 * axis fixed to a body is converted into that body's frame.
 */
#include "engine/dynamics/joints/PhysJointAngMot.h"

#include <gtest/gtest.h>

#include "JointRowArrays.h"
#include "engine/dynamics/joints/PhysJointLimit.h"

namespace {

using test::tJointRows;
using test::TurnAboutZ;

constexpr float kEps = 1e-5f;

// Counts rows through GetInfo, which also refreshes Euler angles and stop states, so calling it is
// a step of the test and not a mere query. The joint's rows are expected to be bounded, hence the
// 0.
int32_t Rows(cPhysJoint& joint)
{
    tPhysJointInfo count;
    joint.GetInfo(&count);
    EXPECT_EQ(count.m_nUnbounded, 0);
    return count.m_nRows;
}

TEST(PhysJointAngMot, ParametersAddressTheUnitsByTheirSecondByte)
{
    // The low byte picks the parameter and the next byte the unit, limited to 0..2: 0x203 and
    // 0x503 both reach unit 2, since 5 is cut to 2.
    const struct { int32_t param; int unit; int32_t id; float value; } cases[] = {
        { 0x203, 2, LIMIT_FMAX, 10 }, { 0x503, 2, LIMIT_FMAX, 10 }, { 0x102, 1, LIMIT_VEL, -3 },
        { LIMIT_HI_STOP, 0, LIMIT_HI_STOP, 0.5f },
    };
    for (const auto& c : cases) {
        cPhysJointAngMot joint;
        joint.SetLimitParam(c.param, c.value);
        cPhysJointLimit* unit = nullptr;
        joint.GetLimit(c.unit, &unit);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetParam(c.id), c.value) << std::hex << c.param;
        for (int other = 0; other < 3; other++) {
            joint.GetLimit(other, &unit);
            if (other != c.unit) {
                EXPECT_NE(unit->GetParam(c.id), c.value) << std::hex << c.param << " reached unit " << other;
            }
        }
        EXPECT_NE(joint.m_pLimit->GetParam(c.id), c.value) << "the base's unit stays unused";
    }
    cPhysJointAngMot joint;
    joint.SetLimitParam(-1, 5); // unit 0, id 255: ignored
    EXPECT_EQ(joint.m_apLimit[0]->m_fFMax, 0.0f);
    cPhysJointLimit* unit = &*joint.m_pLimit;
    for (int32_t index : { 3, -1 }) {
        joint.GetLimit(index, &unit);
        EXPECT_EQ(unit, nullptr) << index;
    }
    EXPECT_TRUE(joint.HasLimit());
    EXPECT_NE(joint.m_dwFlags & PHYS_JOINT_DRIVEN, 0u);
}

TEST(PhysJointAngMot, UserModeRowsFollowTheAxes)
{
    cPhysObject a, b;
    TurnAboutZ(a, 1.5707964f);
    cPhysJointAngMot joint;
    joint.SetBodies(&a, &b);
    EXPECT_EQ(Rows(joint), 0) << "no axes yet";
    joint.SetAxis(5, 1, 0, 3, 0); // index clamped, fixed in body 1
    joint.SetAxis(0, 0, 0, 0, 2); // a world direction
    // (0, 3, 0) is normalised and taken into body 1's frame; after the quarter turn, world y reads
    // as (1, 0, 0) there.
    EXPECT_NEAR(joint.m_vAxis[2][0], 1.0f, kEps) << "world y is body 1's x";
    EXPECT_EQ(joint.m_aFrame[2], 1);
    joint.m_nAxes = 3;
    EXPECT_EQ(Rows(joint), 0) << "no motor, no stop";
    joint.SetLimitParam(0x003, 1);
    joint.SetLimitParam(0x203, 1);
    joint.SetLimitParam(0x200 + LIMIT_VEL, 4);
    EXPECT_EQ(Rows(joint), 2);
    tJointRows rows;
    joint.GetExtInfo(&rows.info);
    EXPECT_EQ(rows.J1A(0)[2], 1.0f) << "axis 0 in row 0";
    // Unit 1 has no motor and takes no row, so the rows are packed and axis 2 moves up to row 1.
    EXPECT_NEAR(rows.J1A(1)[1], 1.0f, kEps) << "axis 2 in row 1, back in the world";
    EXPECT_EQ(rows.rhs[1], 4.0f);
    EXPECT_EQ(rows.J1A(2)[1], 0.0f) << "row 2 unused";

    // User mode takes the angle from the caller: 2.0 is past the stop at 1.0, so unit 1 gains a
    // row without a motor.
    joint.m_fAngle[1] = 2.0f;
    joint.SetLimitParam(0x100 + LIMIT_HI_STOP, 1.0f);
    EXPECT_EQ(Rows(joint), 3) << "axis 1 at its stop";
    EXPECT_EQ(joint.m_apLimit[1]->m_nState, cPhysJointLimit::AT_HI);
}

TEST(PhysJointAngMot, EulerModeMeasuresFromTheSetupPose)
{
    cPhysObject a, b;
    TurnAboutZ(a, 0.2f);
    TurnAboutZ(b, -0.4f);
    cPhysJointAngMot joint;
    joint.SetBodies(&a, &b);
    joint.SetAxis(0, 1, 1, 0, 0);
    joint.SetAxis(2, 2, 0, 0, 1);
    joint.SetMode(cPhysJointAngMot::MODE_EULER);
    EXPECT_EQ(joint.m_nAxes, 3);
    EXPECT_EQ(Rows(joint), 0);
    EXPECT_NEAR(joint.m_fAngle[0], 0.0f, kEps);
    EXPECT_NEAR(joint.m_fAngle[2], 0.0f, kEps);
    // Body 2 turned further about axis 2 (z): angle 2 measures it.
    TurnAboutZ(b, -0.1f);
    // Called for its effect: GetInfo measures the angles again. Body 2 went from -0.4 to -0.1
    // while body 1 stayed, so 0.3 is due; the sign is left open.
    Rows(joint);
    EXPECT_NEAR(std::fabs(joint.m_fAngle[2]), 0.3f, kEps);
    EXPECT_NEAR(joint.m_fAngle[0], 0.0f, kEps);
    joint.SetLimitParam(0x003, 1);
    EXPECT_EQ(Rows(joint), 1);
    tJointRows rows;
    joint.GetExtInfo(&rows.info);
    float ax[3][3];
    joint.GetAxis(ax);
    // Row 0 runs along ax1 x ax2.
    const float want[3] = { ax[1][1] * ax[2][2] - ax[1][2] * ax[2][1], ax[1][2] * ax[2][0] - ax[1][0] * ax[2][2],
                            ax[1][0] * ax[2][1] - ax[1][1] * ax[2][0] };
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(rows.J1A(0)[i], want[i], kEps) << i;

    // Euler mode needs both bodies.
    joint.RemoveReferences();
    joint.SetBodies(&a, nullptr);
    EXPECT_EQ(Rows(joint), 0);
    tJointRows none;
    joint.GetExtInfo(&none.info);
    EXPECT_EQ(none.J1A(0)[0] + none.J1A(0)[1] + none.J1A(0)[2], 0.0f);
}

TEST(PhysJointAngMot, RecordsRoundTripAndBoundTheAxisCount)
{
    cPhysObject a, b;
    cPhysJointAngMot joint;
    joint.SetBodies(&a, &b);
    joint.SetAxis(1, 2, 0, 1, 1);
    joint.SetMode(cPhysJointAngMot::MODE_EULER);
    joint.SetLimitParam(0x103, 2);
    joint.RemoveReferences();
    test::ExpectRecordRoundTrips(joint, 280);

    // Each count lies outside 0..3 and is written low byte first, 1000000 as 40 42 0F 00. Load
    // still consumes all 280 bytes, but the count comes back as 0, so no axis beyond the three
    // held is reached.
    for (int32_t count : { -1, 4, 1000000 }) {
        cByteStream stream;
        joint.m_nMode = cPhysJointAngMot::MODE_USER;
        joint.Save(&stream);
        // The axis count is the second word after the base's block.
        uint8_t* word = stream.GetBuffer() + cPhysJoint::SAVE_BYTES + 4;
        for (int i = 0; i < 4; i++)
            word[i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
        stream.Rewind();
        cPhysJointAngMot loaded;
        EXPECT_EQ(loaded.Load(&stream), 280);
        EXPECT_EQ(loaded.m_nAxes, 0) << count;
        EXPECT_EQ(Rows(loaded), 0) << count;
    }
}

} // namespace
