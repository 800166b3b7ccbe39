// The gearbox's engine, gears and throttle, and the differential's split.

#include "engine/dynamics/vehicle/PhysGearbox.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// One reverse and five forward gears, as a vehicle builds it.
void Build(cPhysGearbox& g)
{
    // The gear counts are set before Build, because the ratio table it makes has one entry for
    // each gear and none for neutral.
    g.SetMaxFwGearNum(5);
    g.SetMaxRvGear(1);
    g.Build();
}

} // namespace

TEST(PhysGearbox, NeutralIdlesAndRevsUpByFiftyAnUpdateToTheMaximum)
{
    cPhysGearbox g;
    g.Build();
    g.Start();
    g.Update();
    EXPECT_FLOAT_EQ(g.m_fEngineSpeed, 1000.0f) << "0 - 30 is held at the idle speed";
    g.PressAccelerator(1.0f);
    // The throttle is set directly, as it would otherwise need many updates to rise to the pedal's
    // value.
    g.m_fThrottle = 1.0f;
    g.Update();
    EXPECT_FLOAT_EQ(g.m_fEngineSpeed, 1050.0f);
    // From 1050, 119 updates reach 7000. The other 81 show that the speed is held there.
    for (int i = 0; i < 200; i++)
        g.Update();
    EXPECT_FLOAT_EQ(g.m_fEngineSpeed, 7000.0f);
}

TEST(PhysGearbox, TheThrottleRisesBySteps)
{
    cPhysGearbox g;
    g.Start();
    g.PressAccelerator(1.0f);
    // Each update adds 0.0075, so 131 of them give 0.9825. The remaining 0.0175 is under 0.02, and
    // the next update closes it at once.
    for (int i = 0; i < 131; i++)
        g.Update();
    EXPECT_NEAR(g.m_fThrottle, 0.9825f, 1e-4f);
    g.Update();
    EXPECT_FLOAT_EQ(g.m_fThrottle, 1.0f) << "within 0.02 of the target it jumps there";
    g.PressBrake(50.0f);
    EXPECT_EQ(g.m_fThrottle, 0.0f);
    EXPECT_EQ(g.m_bAccelerator, 0);
}

TEST(PhysGearbox, TheTorqueCurveAndItsLimiter)
{
    cPhysGearbox g;
    Build(g);
    EXPECT_NEAR(g.GetTorque(3000.0f), 308.05f, 0.05f);
    EXPECT_EQ(g.GetTorque(6000.0f), 0.0f) << "within 1000 of the maximum the limiter cuts";
    g.m_bLimiterOff = 1;
    EXPECT_NEAR(g.GetTorque(6000.0f), 160.23f, 0.1f);
    // A scale above the limit is refused with 0, yet the stored scale still changes: it ends at
    // the limit of 1.233.
    EXPECT_EQ(g.SetTorqueScale(2.0f), 0);
    EXPECT_FLOAT_EQ(g.m_fTorqueScale, 1.233f);
    g.Nitro();
    g.Nitro();
    EXPECT_FLOAT_EQ(g.m_fMaxTorqueScale, 1.0f) << "two toggles from the first switch it off";
}

TEST(PhysGearbox, ShiftsStopAtTheLastGearsAndRestartTheBlend)
{
    cPhysGearbox g;
    Build(g);
    g.SetGear(5);
    g.m_fShiftBlend = 0.7f;
    // No gear lies above the fifth, so the gear stays, but the blend is reset all the same.
    g.ShiftUp();
    EXPECT_EQ(g.GetGear(), 5);
    EXPECT_EQ(g.m_fShiftBlend, 0.0f);
    g.SetGearNeutral();
    // Down from neutral is reverse, which takes the first entry of the ratio table. With one
    // reverse gear a further shift down changes nothing.
    g.ShiftDown();
    EXPECT_EQ(g.GetGear(), -1);
    EXPECT_EQ(g.RatioIndex(), 0);
    EXPECT_FLOAT_EQ(g.m_pRatios[g.RatioIndex()], -1.1f);
    g.ShiftDown();
    EXPECT_EQ(g.GetGear(), -1);
    g.SetGear(3);
    EXPECT_FLOAT_EQ(g.m_pRatios[g.RatioIndex()], 1.75f);
}

TEST(PhysGearbox, ATableForEveryGearCount)
{
    cPhysGearbox g;
    g.SetMaxFwGearNum(8);
    g.SetMaxRvGear(2);
    g.Build();
    ASSERT_EQ(g.m_nRatios, 10);
    g.SetGear(8);
    EXPECT_EQ(g.m_pRatios[g.RatioIndex()], 0.0f) << "past the six built ratios the table holds 0";
}

TEST(PhysGearbox, WithoutDrivenWheelsTheEngineSpeedStaysFinite)
{
    cPhysGearbox g;
    Build(g);
    g.Start();
    g.SetGear(1);
    // No wheel was linked, so the wheel speed is 0. The engine speed falls by 50 in the update and
    // must not turn into infinity or NaN.
    g.m_fEngineSpeed = 3000.0f;
    g.Update();
    EXPECT_TRUE(std::isfinite(g.m_fEngineSpeed));
    EXPECT_FLOAT_EQ(g.m_fEngineSpeed, 2950.0f);
    EXPECT_EQ(g.m_fWheelSpeed, 0.0f);
}

TEST(PhysGearbox, TheAutomaticShiftsDownBelow1750)
{
    // First gear is the floor for the automatic: it doesn't go on into neutral or reverse, however
    // low the engine speed.
    const struct { int8_t gear; int8_t after; } cases[] = { { 2, 1 }, { 1, 1 } };
    for (const auto& c : cases) {
        cPhysGearboxAutomatic g;
        Build(g);
        g.Start();
        g.SetGear(c.gear);
        g.m_fEngineSpeed = 1700.0f;
        g.m_fIdleSpeed = 1700.0f;
        g.m_fShiftBlend = 0.595f;
        g.Update();
        EXPECT_EQ(g.GetGear(), c.after) << int(c.gear);
    }
}

TEST(PhysDifferential, SplitsByTheOtherSidesWeight)
{
    // Each output takes the input times the other side's share of the weights. For 10 with weights
    // 1 and 3 the first gets 10 x 3 / 4 = 7.5. Locked, or with both weights 0, the split is even,
    // which also avoids 0 / 0.
    const struct { int32_t locked; float w1, w2, out1, out2; } cases[] = {
        { 1, 1.0f, 3.0f, 5.0f, 5.0f },
        { 0, 1.0f, 3.0f, 7.5f, 2.5f },
        { 0, 0.0f, 0.0f, 5.0f, 5.0f },
    };
    for (const auto& c : cases) {
        cPhysDifferential d;
        d.m_bLocked = c.locked;
        d.m_fInput = 10.0f;
        d.m_fWeight1 = c.w1;
        d.m_fWeight2 = c.w2;
        d.Update();
        EXPECT_FLOAT_EQ(d.m_fOutput1, c.out1) << c.locked << " " << c.w1;
        EXPECT_FLOAT_EQ(d.m_fOutput2, c.out2) << c.locked << " " << c.w1;
    }
}
