/*
 * Checks the two massless bodies, walls and rolling bands, and what they do to a body that touches
 * them. A wall moves at its own speed, and on contact it separates the two and then lets the other
 * body solve the collision against no partner, with the wall's speed as surface speed. A band
 * stays in place and instead writes its speed into the other body's speed increment and registers
 * a contact. That increment takes effect when the body is next stepped, so contacts are solved
 * before forces and integration. Two recording subclasses show what was asked of each side.
 */
#include "engine/physics/object/PhysWall.h"

#include <gtest/gtest.h>

#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysMover.h"
#include "engine/physics/object/PhysRollingBand.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

class PhysWallTest : public ::testing::Test
{
protected:
    PhysWallTest() { PhysWorldInit(); }
};

// EXPECT_FLOAT_EQ allows only 4 units in the last place, so an expected 0 has to come out as
// practically 0.
void ExpectVect(const tVect3& got, const tVect3& want, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

// A body that records what a wall or a band asks of it.
class cTouchedBody : public cPhysObj
{
public:
    // Does not call the base class, so the speeds of the touched body do not change and only the
    // hand-over is seen.
    void SolveColisions(cPhysObj* other, tColisionData* record, const tVect3& surfaceSpeed) override
    {
        ++m_nSolved;
        m_pSolvedAgainst = other;
        m_vSecondPoint = record->m_vPoint2;
        m_vSurfaceSpeed = surfaceSpeed;
    }
    void AddContact(cPhysObj* other, const tVect3& normal, const tVect3&, float, tVect3) override
    {
        ++m_nContacts;
        m_pContact = other;
    }
    int m_nSolved = 0;
    // Starts as a pointer that is neither null nor a real body, so a null found later must have
    // been passed in. It is only compared, never followed.
    cPhysObj* m_pSolvedAgainst = reinterpret_cast<cPhysObj*>(1);
    tVect3 m_vSecondPoint = g_vZero;
    tVect3 m_vSurfaceSpeed = g_vZero;
    int m_nContacts = 0;
    cPhysObj* m_pContact = nullptr;
};

// A wall whose separation reports which body it moved.
class cSeparatingWall : public cPhysWall
{
public:
    // Answers through the two flags instead of moving anything: q1 says the other body was moved,
    // q2 the wall. By default only the other one is.
    void GetOutOfColisionWithBody(tColisionData*, cPhysObj* other, int32_t* q1, int32_t* q2) override
    {
        m_pSeparated = other;
        *q1 = m_bMovedOther;
        *q2 = m_bMovedSelf;
    }
    cPhysObj* m_pSeparated = nullptr;
    int32_t m_bMovedOther = 1;
    int32_t m_bMovedSelf = 0;
};

TEST_F(PhysWallTest, AWallIsImmovableAndMovesAtItsSpeeds)
{
    cPhysWall wall;
    EXPECT_EQ(wall.m_fInvMass, 0.0f);
    EXPECT_EQ(wall.m_fMass, 0.0f);
    EXPECT_EQ(wall.m_nLevelFromGround, 0);
    for (int i = 0; i < 9; ++i) {
        // With a zero inverse inertia no torque can turn the wall.
        EXPECT_EQ(wall.m_mBodyInertia[i], 0.0f) << i;
        EXPECT_EQ(wall.m_mWorldInvInertia[i], 0.0f) << i;
    }
    // The id is used as an array index on the next line, so a negative one must end the test.
    ASSERT_GE(wall.m_nWeightForceId, 0);
    ExpectVect(wall.m_aPermForces[wall.m_nWeightForceId].m_vForce, g_vZero, "weightless");
    // The total is checked besides the single force, because a sum taken while the wall still had
    // mass would keep the old weight.
    tVect3 total = *wall.ComputeTotalResultantOfPermanentForces();
    ExpectVect(total, g_vZero, "no force of the mass it had before its set-up");

    wall.SetMass(5);
    wall.SetLevelFromGround(7);
    EXPECT_EQ(wall.m_fInvMass, 0.0f);
    EXPECT_EQ(wall.GetLevelFromGround(), 0);

    wall.SetLinearSpeed(tVect3(1, 0, 0));
    EXPECT_EQ(wall.TestStop(), 0);
    // Three steps of 0.02 s at speed 1 make 0.06. Weight or damping would show up in the position
    // or in the speed.
    for (int i = 0; i < 3; ++i) {
        wall.ComputeForcesAndTorques();
        wall.Integrate(0.02f);
    }
    ExpectVect(wall.m_vPosition, tVect3(0.06f, 0, 0), "not slowed or pulled down");
    ExpectVect(wall.m_vLinearSpeed, tVect3(1, 0, 0), "the speed stays");
    wall.DeactivateObject(1);
    EXPECT_FALSE(wall.m_dwFlags & PHYS_ACTIVE);
    ExpectVect(wall.m_vLinearSpeed, tVect3(1, 0, 0), "asleep with its speed");
    // Both speeds are small but not 0: the wall may sleep while it still creeps, whereas at speed
    // 1 above it may not.
    wall.SetLinearSpeed(tVect3(0.09f, 0, 0));
    wall.SetAngularSpeed(tVect3(0, 0.09f, 0));
    EXPECT_EQ(wall.TestStop(), 1);
}

TEST_F(PhysWallTest, WallsAndBandsIgnoreMassAndLevelAndSleepWithTheirSpeeds)
{
    cPhysWall wall;
    cPhysRollingBand band;
    // The calls go through the base pointer, as other code would make them, so a setter that did
    // not override the base version would be caught.
    for (cPhysObj* body : { static_cast<cPhysObj*>(&wall), static_cast<cPhysObj*>(&band) }) {
        const char* kind = body == &wall ? "wall" : "band";
        // Written straight to the field, because the setter ignores the value and the reset would
        // have nothing to undo.
        body->m_nLevelFromGround = 5;
        body->ResetLevelFromGround();
        EXPECT_EQ(body->m_nLevelFromGround, 0) << kind;
        body->SetLevelFromGround(7);
        EXPECT_EQ(body->m_nLevelFromGround, 0) << kind;
        EXPECT_EQ(body->GetLevelFromGround(), 0) << kind;
        body->SetMass(5);
        EXPECT_EQ(body->m_fMass, 0.0f) << kind;
        EXPECT_EQ(body->m_fInvMass, 0.0f) << kind;
        body->SetLinearSpeed(tVect3(0, 0, 2));
        // Without this the check after DeactivateObject would also pass for a body that had never
        // been awake.
        ASSERT_TRUE(body->m_dwFlags & PHYS_ACTIVE) << kind;
        body->DeactivateObject(1);
        EXPECT_FALSE(body->m_dwFlags & PHYS_ACTIVE) << kind;
        ExpectVect(body->m_vLinearSpeed, tVect3(0, 0, 2), kind);
    }
}

TEST_F(PhysWallTest, AWallPushesTheOtherBodyOut)
{
    cSeparatingWall wall;
    wall.SetLinearSpeed(tVect3(0, 0, 3));
    cTouchedBody body;
    body.m_vPosition = tVect3(4, 5, 6);
    tColisionData contact = {};
    contact.m_vNormal = tVect3(0, 1, 0);
    contact.m_fDepth = 0.2f;
    // The third argument differs from the wall's speed (0, 0, 3), which shows which of the two is
    // passed on.
    wall.SolveColisions(&body, &contact, tVect3(9, 9, 9));
    EXPECT_EQ(wall.m_pSeparated, &body);
    ASSERT_EQ(body.m_nSolved, 1);
    EXPECT_EQ(body.m_pSolvedAgainst, nullptr) << "the other solves against no body";
    ExpectVect(body.m_vSecondPoint, tVect3(4, 5, 6), "the second point at the other's position");
    ExpectVect(body.m_vSurfaceSpeed, tVect3(0, 0, 3), "the wall's speed, not the third argument");

    // If the separation moved the wall, the call ends before the hand-over and the count stays at
    // 1.
    wall.m_bMovedSelf = 1;
    wall.SolveColisions(&body, &contact, g_vZero);
    EXPECT_EQ(body.m_nSolved, 1) << "the wall itself was moved: nothing more";

    // No other body, or another wall or band: nothing at all.
    cPhysWall other;
    other.Build(0);
    cPhysRollingBand band;
    band.Build(1);
    // Cleared because it still holds the body of the earlier calls. A separation from the other
    // wall or the band would set it again.
    wall.m_pSeparated = nullptr;
    for (cPhysObj* partner : { static_cast<cPhysObj*>(nullptr), static_cast<cPhysObj*>(&other),
                               static_cast<cPhysObj*>(&band) })
        wall.SolveColisions(partner, &contact, g_vZero);
    EXPECT_EQ(wall.m_pSeparated, nullptr);
}

TEST_F(PhysWallTest, ABandCarriesWhatRestsOnIt)
{
    cPhysRollingBand band;
    band.Build(1);
    // Put to sleep by hand, so that the flag below can only come from SetLinearSpeed.
    band.m_dwFlags &= ~PHYS_ACTIVE;
    band.SetLinearSpeed(tVect3(0, 0, 2));
    // The conveyor speed is the length of the speed vector, here |(0, 0, 2)| = 2.
    EXPECT_FLOAT_EQ(band.m_fConveyorSpeed, 2.0f);
    EXPECT_TRUE(band.m_dwFlags & PHYS_ACTIVE);
    band.ComputeForcesAndTorques();
    band.Integrate(0.02f);
    ExpectVect(band.m_vPosition, g_vZero, "the band stays where it is");

    // The new increment takes a direction from the old one and the band together and its length
    // from the band. The old (5, 0, 0) counts as the unit vector (1, 0, 0); with (0, 0, 2) that
    // makes (1, 0, 2), which scaled to length 2 is (0.894, 0, 1.789). A body on two belts thus
    // never gets the sum of their speeds. Level 100 is the last that is carried.
    const struct { const char* what; int level; tVect3 before; tVect3 carried; int contacts; } cases[] = {
        { "resting on it", 1, g_vZero, { 0, 0, 2 }, 1 },
        { "already carried across", 1, { 5, 0, 0 }, { 0.8944272f, 0, 1.7888544f }, 1 },
        { "at level 100", 100, g_vZero, { 0, 0, 2 }, 1 },
        { "resting on nothing", 1000, g_vZero, g_vZero, 0 },
    };
    for (const auto& c : cases) {
        cTouchedBody body;
        body.m_nLevelFromGround = c.level;
        body.m_vSpeedIncrement = c.before;
        tColisionData contact = {};
        band.SolveColisions(&body, &contact, g_vZero);
        ExpectVect(body.m_vSpeedIncrement, c.level > 100 ? c.before : c.carried, c.what);
        EXPECT_EQ(body.m_nContacts, c.contacts) << c.what;
        if (c.contacts) {
            EXPECT_EQ(body.m_pContact, &band) << c.what;
        }
    }

    band.SetLinearSpeed(g_vZero);
    cTouchedBody still;
    still.m_nLevelFromGround = 0;
    // The old increment must be overwritten: scaled to the band's length 0 it vanishes.
    still.m_vSpeedIncrement = tVect3(1, 0, 0);
    tColisionData contact = {};
    band.SolveColisions(&still, &contact, g_vZero);
    ExpectVect(still.m_vSpeedIncrement, g_vZero, "a stopped band carries at speed 0");

    // The band's speed is 0 in both checks, so only the touched flag decides whether it may sleep.
    band.m_dwFlags &= ~PHYS_TOUCHED;
    EXPECT_EQ(band.TestStop(), 1);
    band.m_dwFlags |= PHYS_TOUCHED;
    EXPECT_EQ(band.TestStop(), 0);
}

// A second on a 2 m/s belt, without weight or friction: the body reaches the belt's speed and
// keeps it, whatever it rides; one already faster along the belt is not slowed or sped up.
TEST_F(PhysWallTest, ACarriedBodyMovesAtMostAtTheBeltsSpeed)
{
    cPhysRollingBand band;
    band.Build(1);
    band.SetLinearSpeed(tVect3(2, 0, 0));
    cPhysObj plain;
    cPhysMover mover(1.0f);
    // after is the speed along the belt, x. In the last row both the 3 along the belt and the 1
    // across it have to survive.
    const struct { const char* what; cPhysObj* body; tVect3 before; float after; } cases[] = {
        { "a rigid body from rest", &plain, g_vZero, 2.0f },
        { "a mover from rest", &mover, g_vZero, 2.0f },
        { "a rigid body already faster", &plain, tVect3(3, 0, 1), 3.0f },
    };
    for (const auto& c : cases) {
        cPhysObj& body = *c.body;
        // Nothing holds the body up in this test, so its weight is taken away.
        body.ModifyPermForce(body.m_nWeightForceId, g_vZero);
        body.m_vPosition = g_vZero;
        body.m_vLinearSpeed = c.before;
        // 50 steps of 0.02 s make one second. Adding the belt's 2 m/s anew in each step would end
        // at 100.
        for (int step = 0; step < 50; ++step) {
            // Set again before each contact, so that the band carries the body in all 50 steps
            // whatever the step does to the level.
            body.m_nLevelFromGround = 1;
            tColisionData contact = {};
            // The contact comes first because it writes the increment that the step then uses.
            band.SolveColisions(&body, &contact, g_vZero);
            body.ComputeForcesAndTorques();
            body.Integrate(0.02f);
        }
        EXPECT_FLOAT_EQ(body.m_vLinearSpeed.x, c.after) << c.what;
        EXPECT_FLOAT_EQ(body.m_vLinearSpeed.z, c.before.z) << c.what << ": across the belt";
        // Over one second the distance may not exceed the final speed. A belt speed that was added
        // to the position as well as to the speed would break this.
        EXPECT_LE(body.m_vPosition.x, c.after * 1.0f + 1e-4f) << c.what;
    }
}

// Through the object: a wall of type 0 moves at the speed it is given.
TEST_F(PhysWallTest, AWallObjectStepsAtItsSpeed)
{
    cPhysicsObject wall(0, 0);
    wall.SetLinearSpeed(tVect3(1, 0, 0));
    wall.ComputeForcesAndTorques();
    wall.Integrate(0.5f);
    ExpectVect(wall.m_pBody->m_vPosition, tVect3(0.5f, 0, 0), "one step");
    wall.SetMass(100);
    EXPECT_EQ(wall.m_pBody->m_fInvMass, 0.0f) << "a wall keeps mass 0";
    // The same rule as for the wall body: falling asleep keeps the speed.
    wall.Stop();
    ExpectVect(wall.m_pBody->m_vLinearSpeed, tVect3(1, 0, 0), "its stop only puts it to sleep");
}

} // namespace
