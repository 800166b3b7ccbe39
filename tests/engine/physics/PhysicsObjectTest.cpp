/*
 * Drives cPhysicsObject, a facade that creates a body according to a type number and passes
 * forces, dimensions and the player switch on to it. The tests act on the facade and then read
 * m_pBody directly, because the scaling and the flags show up there. World constants are
 * initialised before each test.
 */
#include "engine/physics/PhysicsObject.h"

#include <gtest/gtest.h>

#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysCilinder.h"
#include "engine/physics/body/PhysMover.h"
#include "engine/physics/body/PhysParalelipiped.h"
#include "engine/physics/body/PhysSphere.h"

namespace {

class PhysicsObjectTest : public ::testing::Test
{
protected:
    PhysicsObjectTest() { PhysWorldInit(); }
};

void ExpectVect(const tVect3& got, const tVect3& want, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

TEST_F(PhysicsObjectTest, TheTypeChoosesTheBody)
{
    // Types 2 and 3 share body kind 2 and report geometric type 0; for 4, 5 and 6 all three
    // numbers agree.
    const struct { int type; int kind; int geometric; } cases[] = {
        { 2, 2, 0 }, { 3, 2, 0 }, { 4, 4, 4 }, { 5, 5, 5 }, { 6, 6, 6 },
    };
    for (const auto& c : cases) {
        cPhysicsObject object(c.type, 0);
        ASSERT_NE(object.m_pBody, nullptr) << c.type;
        EXPECT_EQ(object.m_pBody->m_nBodyKind, c.kind) << c.type;
        EXPECT_EQ(object.m_iType, c.type);
        EXPECT_EQ(object.m_iGeometricType, c.geometric) << c.type;
    }
    cPhysicsObject none(9, 0);
    EXPECT_EQ(none.m_pBody, nullptr) << "a type without a body kind builds none";

    // A float first argument selects the constructor taking a mass instead of a type. Mass 0 is
    // stored as inverse mass 0, which marks an immovable body.
    cPhysicsObject mover(0.0f, 0);
    ASSERT_NE(dynamic_cast<cMover*>(mover.m_pBody), nullptr);
    EXPECT_EQ(mover.m_pBody->m_fInvMass, 0.0f) << "the mass goes to the body unscaled";
}

TEST_F(PhysicsObjectTest, OnlyAType2ObjectBecomesAPlayer)
{
    cPhysicsObject made(3, 1);
    EXPECT_FALSE(made.m_pBody->m_dwFlags & PHYS_PLAYER) << "no object leaves the constructor a player";

    cPhysicsObject walker(2, 0);
    // Both inertia entries are made nonzero first, so the zeros after MakePlayer(1) prove it
    // clears them, leaving contacts unable to turn the player.
    walker.m_pBody->m_mBodyInertia[0] = walker.m_pBody->m_mWorldInvInertia[0] = 1.0f;
    walker.MakePlayer(1);
    EXPECT_TRUE(walker.m_pBody->m_dwFlags & PHYS_PLAYER);
    EXPECT_EQ(walker.m_pBody->m_mBodyInertia[0], 0.0f);
    EXPECT_EQ(walker.m_pBody->m_mWorldInvInertia[0], 0.0f);
    walker.MakePlayer(0);
    EXPECT_FALSE(walker.m_pBody->m_dwFlags & PHYS_PLAYER);
}

TEST_F(PhysicsObjectTest, ForcesReachTheBodyAsATenth)
{
    cPhysicsObject object(4, 0);
    cPhysObj* body = object.m_pBody;
    // Cleared by hand so that the later checks can tell whether a force woke the body.
    body->m_dwFlags &= ~PHYS_ACTIVE;
    object.AddInstForce1(tVect3(0.015f, 0, 0));
    EXPECT_EQ(body->m_nInstForces, 0) << "shorter than 0.02: nothing at all";
    EXPECT_FALSE(body->m_dwFlags & PHYS_ACTIVE);
    object.AddInstForce1(tVect3(0, 10, 0));
    ASSERT_EQ(body->m_nInstForces, 1);
    ExpectVect(body->m_aInstForces[0].m_vForce, tVect3(0, 1, 0), "a tenth");
    EXPECT_TRUE(body->m_dwFlags & PHYS_ACTIVE);

    body->m_dwFlags &= ~PHYS_ACTIVE;
    object.AddInstForce1(tVect3(0, 10, 0), 0);
    object.AddInstForce(tVect3(0, 10, 0), tVect3(1, 0, 0), 0);
    EXPECT_EQ(body->m_nInstForces, 3);
    EXPECT_FALSE(body->m_dwFlags & PHYS_ACTIVE) << "activate 0 wakes nothing";
    object.AddInstForce(tVect3(0, 10, 0), tVect3(1, 0, 0));
    EXPECT_TRUE(body->m_dwFlags & PHYS_ACTIVE);
    ExpectVect(body->m_aInstForces[3].m_vPoint, tVect3(1, 0, 0), "the point unscaled");

    // Slots 0 and 1 are already occupied by the body's own permanent forces, so the first one
    // added gets id 2 and the next 3.
    const int id = object.AddPermForce1(tVect3(0, -50, 0));
    ASSERT_EQ(id, 2);
    ExpectVect(body->m_aPermForces[id].m_vForce, tVect3(0, -5, 0), "a tenth");
    // Unlike adding, modifying does not scale: the same vector that was stored as -5 is now stored
    // as -50.
    object.ModifyPermForce(id, tVect3(0, -50, 0));
    ExpectVect(body->m_aPermForces[id].m_vForce, tVect3(0, -50, 0), "the body's units");
    EXPECT_EQ(object.AddPermForce(tVect3(1, 0, 0), tVect3(0, 1, 0)), 3);
    EXPECT_EQ(object.AddPermForceLocal1(tVect3(1, 0, 0)), -1);
    EXPECT_EQ(object.AddPermForceLocal(tVect3(1, 0, 0), g_vZero), -1);
}

// The facade writes half sizes into the box's sizes: a quarter of the solid box's
// inertia, which the game's tuned boxes expect.
TEST_F(PhysicsObjectTest, DimensionsGoToTheBodyAndRunItsInit)
{
    cPhysicsObject box(4, 0);
    const tVect3 half(1, 1, 1);
    // With sides taken as 1 and mass 1, the inertia is (1 + 1) / 12 = 0.1667 and its inverse 6.
    // Sides of 2 would give (4 + 4) / 12 = 0.6667.
    box.SetDimensions(&half);
    const auto* shape = static_cast<cPhysParalelipiped*>(box.m_pBody);
    EXPECT_EQ(shape->m_fSizeX, 1.0f);
    EXPECT_FLOAT_EQ(box.m_pBody->m_mBodyInertia[0], 0.16666667f) << "a quarter of the 2 m box's 0.6666667";
    EXPECT_FLOAT_EQ(box.m_pBody->m_mWorldInvInertia[0], 6.0f);

    cPhysicsObject cylinder(5, 0);
    const tVect3 round(0.5f, 1.5f, 0);
    // For a cylinder, x is the radius and y the height.
    cylinder.SetDimensions(&round);
    EXPECT_EQ(static_cast<cPhysCilinder*>(cylinder.m_pBody)->m_fRadius, 0.5f);
    EXPECT_EQ(static_cast<cPhysCilinder*>(cylinder.m_pBody)->m_fHeight, 1.5f);

    cPhysicsObject sphere(6, 0);
    const tVect3 ball(0.5f, 0, 0);
    sphere.SetDimensions(&ball);
    // A solid sphere of mass 1 has 2/5 of the squared radius: 0.4 * 0.25 = 0.1.
    EXPECT_FLOAT_EQ(sphere.m_pBody->m_mBodyInertia[0], 0.1f);
    ExpectVect(sphere.m_vDimensions, ball, "kept by the object");
    EXPECT_EQ(sphere.m_pBody->m_nPermForces, 2) << "Init changed the weight, added none";
}

} // namespace
