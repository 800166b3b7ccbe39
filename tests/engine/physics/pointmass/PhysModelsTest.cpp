/*
 * Checks the fixed point, the particle and the oriented model of the point-mass physics against
 * values worked out by hand. Two integrators are driven: Integrate derives motion from the current
 * and previous positions, while EulerIntegrate uses the stored velocity. Both rely on the force
 * sum, so ComputeForces runs before them. The last tests write objects to byte streams and read
 * them back, whole and cut short. The expected numbers rest on the default gravity of 9.81 along
 * -y, which the fixture sets again for each test.
 */
#include "engine/physics/pointmass/PhysModel.h"

#include <gtest/gtest.h>

#include "PointMassFixture.h"
#include "support/Raises.h"

namespace {

using test::ExpectVect;

class PhysModels : public test::cPointMassTest
{
};

constexpr float DT = 0.02f;

// The getter takes a buffer and answers with a pointer; the vector is copied out while the local
// buffer still exists, so the caller never holds a pointer into it.
tVect3 PositionOf(cPhysBase& model)
{
    tVect3 p;
    return *model.GetPosition(&p);
}

tVect3 SpeedOf(cPhysBase& model)
{
    tVect3 v;
    return *model.GetLinearSpeed(&v);
}

// Summing comes first because Integrate uses the sum, and contacts are solved last so that they
// correct the position the step has just reached.
void Step(cPhysBase& model)
{
    model.ComputeForces();
    model.Integrate(DT);
    model.SolveCollisions();
}

TEST_F(PhysModels, ANewParticleFallsFromRestAndItsVelocityLagsOneStep)
{
    cPhysMov particle;
    EXPECT_EQ(particle.GetTypeFlags(), 5u);
    EXPECT_EQ(particle.GetWeightForceIdx(), 0);
    Step(particle);
    // One step adds 9.81 * 0.02 * 0.02 = 0.003924 to a zero displacement. The second moves by 0.99
    // * 0.003924 + 0.003924 = 0.00780876, which makes 0.01173276 in all. The reported speed is the
    // displacement before the step over the time, so 0 first and then 0.003924 / 0.02 = 0.1962
    // downwards.
    ExpectVect(PositionOf(particle), tVect3(0, -0.003924f, 0), "one step");
    ExpectVect(SpeedOf(particle), g_vZero, "one step");
    Step(particle);
    ExpectVect(PositionOf(particle), tVect3(0, -0.01173276f, 0), "two steps");
    ExpectVect(SpeedOf(particle), tVect3(0, -0.1962f, 0), "two steps", 1e-5f);

    particle.SetMass(2.0f);
    ExpectVect(particle.GetPermForce(0).m_vForce, tVect3(0, -19.62f, 0), "weight of 2 kg", 1e-5f);
    EXPECT_FLOAT_EQ(particle.GetMass(), 2.0f);
}

// A weightless particle (mass at the least) keeps a share of its last displacement.
TEST_F(PhysModels, ADisplacementIsCarriedOnByTheDampingOrThePointTwoOfAContact)
{
    // The particle stands at the origin with its previous position at x = -1, so the last
    // displacement is 1 and the new x is the kept share itself. In a contact 0.2 takes the place
    // of the damping rather than multiplying it: 1.0 and the default both end at 0.2.
    const struct
    {
        float damping;
        bool contact;
        float kept;
    } cases[] = {
        { PHYS_DEFAULT_DAMPING, false, 0.99f },
        { 1.0f, false, 1.0f },
        { 1.0f, true, 0.2f },
        { PHYS_DEFAULT_DAMPING, true, 0.2f },
    };
    for (const auto& c : cases) {
        cPhysMov particle;
        particle.SetMass(PHYS_MIN_MASS);
        particle.SetDamping(c.damping);
        particle.SetPrevPosition(tVect3(-1, 0, 0));
        if (c.contact)
            particle.AddContact({ tVect3(0, -5, 0), g_vAxisY });
        particle.ComputeForces();
        particle.Integrate(DT);
        ExpectVect(PositionOf(particle), tVect3(c.kept, 0, 0), std::to_string(c.damping) + (c.contact ? " touching" : ""));
        ExpectVect(particle.GetPrevPosition(), g_vZero, "previous position");
    }
}

TEST_F(PhysModels, SetPositionKeepsThePreviousPositionSoTheJumpBecomesMotion)
{
    cPhysMov particle;
    particle.SetMass(0.0f);
    particle.SetPosition(tVect3(0, 0, 1));
    ExpectVect(particle.GetPrevPosition(), g_vZero, "previous");
    // With no mass the weight adds nothing: z goes on from 1 by 0.99 of the jump from 0 to 1,
    // which gives 1.99.
    Step(particle);
    ExpectVect(PositionOf(particle), tVect3(0, 0, 1.99f), "carried on");
}

TEST_F(PhysModels, EveryContactPutsTheParticleOntoItsPlaneFromEitherSide)
{
    // Heights 1.1 and 0.9 both land on y = 1, so the correction is signed and also pulls a
    // particle down from above. The same contact twice must not correct twice: if both started
    // from 1.1, the result would be 0.9. x and z stay, since only the distance along the normal
    // counts.
    for (float height : { 0.1f, -0.1f }) {
        cPhysMov particle;
        particle.SetPosition(tVect3(3, 1 + height, 0));
        particle.AddContact({ tVect3(0, 1, 7), g_vAxisY });
        particle.AddContact({ tVect3(0, 1, 7), g_vAxisY });
        particle.SolveCollisions();
        ExpectVect(PositionOf(particle), tVect3(3, 1, 0), std::to_string(height));
        particle.ResetContacts();
        EXPECT_EQ(particle.GetContactCount(), 0);
    }
}

TEST_F(PhysModels, ForcesAreSummedAndAnInstantaneousForceActsForOneStep)
{
    cPhysMov particle;
    EXPECT_EQ(particle.AddInstForce({ tVect3(1, 2, 3), g_vZero }), 0);
    EXPECT_EQ(particle.AddInstForce({ tVect3(1, 0, 0), g_vZero }), 1);
    particle.ModifyInstForce(1, { tVect3(0, 0, 1), g_vZero });
    particle.ModifyInstForce(2, { tVect3(50, 0, 0), g_vZero }); // no such entry
    particle.ModifyPermForce(-1, { tVect3(50, 0, 0), g_vZero });
    particle.ComputeForces();
    // y is 2 from the first force less the weight of 9.81, and z is 3 + 1 because entry 1 was
    // replaced. ComputeForces empties the instantaneous list, so the second sum holds the weight
    // alone.
    ExpectVect(particle.GetForceSum(), tVect3(1, 2 - 9.81f, 4), "with the pulls", 1e-5f);
    EXPECT_EQ(particle.GetInstForceCount(), 0);
    particle.ComputeForces();
    ExpectVect(particle.GetForceSum(), tVect3(0, -9.81f, 0), "weight only", 1e-5f);
}

TEST_F(PhysModels, AFixedPointTakesNoMassNoForceAndNeverMoves)
{
    cPhysBase point;
    EXPECT_EQ(point.GetTypeFlags(), 1u);
    point.SetMass(2.0f);
    EXPECT_EQ(point.GetMass(), 0.0f);
    EXPECT_EQ(point.AddInstForce({ tVect3(1, 0, 0), g_vZero }), -1);
    point.SetPosition(tVect3(1, 1, 1));
    point.SetPrevPosition(tVect3(5, 5, 5));
    Step(point);
    ExpectVect(PositionOf(point), g_vZero, "stays");
    float m[9];
    point.GetOrientation(m);
    EXPECT_EQ(m[0] + m[4] + m[8], 3.0f);
}

TEST_F(PhysModels, EulerStepsAcceleratePositionsAndLeaveTheWeightlessUnaccelerated)
{
    cPhysMov particle;
    particle.SetLinearSpeed(1.0f, 0.0f, 0.0f);
    particle.ComputeForces();
    particle.EulerIntegrate(0.5f);
    // The velocity is updated first, -9.81 * 0.5 = -4.905, and the position then moves with that
    // new value, -4.905 * 0.5 = -2.4525. The old velocity would leave y at 0.
    ExpectVect(SpeedOf(particle), tVect3(1, -4.905f, 0), "velocity", 1e-5f);
    ExpectVect(PositionOf(particle), tVect3(0.5f, -2.4525f, 0), "position with the new velocity", 1e-5f);

    // Mass 0: the weight is 0 anyway, and a pull must not divide by the mass.
    for (float mass : { 0.0f, PHYS_MIN_MASS }) {
        cPhysMov light;
        light.SetMass(mass);
        light.AddInstForce({ tVect3(100, 0, 0), g_vZero });
        light.SetLinearSpeed(0.0f, 2.0f, 0.0f);
        light.ComputeForces();
        light.EulerIntegrate(DT);
        ExpectVect(SpeedOf(light), tVect3(0, 2, 0), "momentum kept at mass " + std::to_string(mass));
        ExpectVect(PositionOf(light), tVect3(0, 0.04f, 0), "moved at mass " + std::to_string(mass));
    }
}

TEST_F(PhysModels, AnOrientedParticleTurnsByItsAngularSpeedInDegreesPerEulerStep)
{
    for (float dt : { 0.02f, 1.0f }) {
        cPhysModel model;
        EXPECT_EQ(model.GetTypeFlags(), 13u);
        model.SetAngularSpeed(tVect3(0, 0, 90));
        model.ComputeForces();
        model.EulerIntegrate(dt);
        float m[9];
        model.GetOrientation(m);
        // Right-handed about Z: the X axis row turns onto Y, Y onto -X.
        ExpectVect(tVect3(m[0], m[1], m[2]), tVect3(0, 1, 0), "x row, dt " + std::to_string(dt));
        ExpectVect(tVect3(m[3], m[4], m[5]), tVect3(-1, 0, 0), "y row, dt " + std::to_string(dt));
        ExpectVect(tVect3(m[6], m[7], m[8]), tVect3(0, 0, 1), "z row, dt " + std::to_string(dt));
    }

    // Zero inertia: a torque never turns it; the torque is (position - point) x force.
    cPhysModel still;
    still.AddInstForce({ tVect3(0, 0, 10), tVect3(0, -1, 0) });
    still.ComputeForces();
    // position - point is (0, 1, 0), and its cross product with (0, 0, 10) is (1 * 10, 0, 0).
    ExpectVect(still.GetTorqueSum(), tVect3(10, 0, 0), "torque of the pull (the weight acts at the origin)");
    still.EulerIntegrate(DT);
    tVect3 spin;
    ExpectVect(*still.GetAngularSpeed(&spin), g_vZero, "no spin");

    // Each SetMass multiplies the inertia by the mass again.
    const float unit[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    still.SetInertia(unit);
    still.SetMass(2.0f);
    still.SetMass(2.0f);
    EXPECT_FLOAT_EQ(still.GetInertia()[0], 4.0f);
}

TEST_F(PhysModels, RecordsHoldTheWeightAndNoPendingPull)
{
    cPhysMov saved;
    saved.SetPosition(tVect3(1, 2, 3));
    saved.SetLinearSpeed(4.0f, 5.0f, 6.0f);
    saved.SetMass(3.0f);
    saved.AddInstForce({ tVect3(7, 7, 7), g_vZero }); // acts in the next step only
    const std::string bytes = Bytes([&](cStream* s) { saved.MemSave(s); });
    ASSERT_EQ(bytes.size(), 80u);
    EXPECT_EQ(bytes.substr(0, 4), test::Le32(5));

    cPhysMov loaded;
    cByteStream stream;
    Fill(stream, bytes);
    // This pull must be gone after MemLoad; otherwise it would act on the restored particle.
    loaded.AddInstForce({ tVect3(1, 0, 0), g_vZero });
    loaded.MemLoad(&stream);
    EXPECT_EQ(stream.GetPos(), 80);
    ExpectVect(PositionOf(loaded), tVect3(1, 2, 3), "position");
    ExpectVect(SpeedOf(loaded), tVect3(4, 5, 6), "velocity");
    EXPECT_FLOAT_EQ(loaded.GetMass(), 3.0f);
    ExpectVect(loaded.GetPermForce(0).m_vForce, tVect3(0, -29.43f, 0), "weight", 1e-5f);
    EXPECT_EQ(loaded.GetInstForceCount(), 0);
    EXPECT_EQ(Bytes([&](cStream* s) { loaded.MemSave(s); }), bytes);

    cPhysModel model;
    model.SetAngularSpeed(tVect3(0, 1, 0));
    const std::string modelBytes = Bytes([&](cStream* s) { model.Save(s); });
    ASSERT_EQ(modelBytes.size(), 176u);
    cPhysModel back;
    cByteStream modelStream;
    Fill(modelStream, modelBytes);
    EXPECT_EQ(back.Load(&modelStream), 1);
    EXPECT_EQ(Bytes([&](cStream* s) { back.MemSave(s); }), modelBytes);
}

TEST_F(PhysModels, AShortRecordIsRefusedAndChangesNothing)
{
    cPhysMov saved;
    saved.SetPosition(tVect3(9, 9, 9));
    const std::string bytes = Bytes([&](cStream* s) { saved.MemSave(s); });
    // Nothing, part of a record, and one byte short of its 80. Neither the position nor the stream
    // moves, so a record is taken whole or not at all.
    for (size_t cut : { size_t(0), size_t(15), size_t(79) }) {
        cPhysMov loaded;
        cByteStream stream;
        Fill(stream, bytes.substr(0, cut));
        EXPECT_TRUE(test::RaisesError([&] { loaded.MemLoad(&stream); })) << cut;
        ExpectVect(PositionOf(loaded), g_vZero, "untouched after " + std::to_string(cut));
        EXPECT_EQ(stream.GetPos(), 0) << cut;
    }
}

} // namespace
