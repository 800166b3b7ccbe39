// Players, movers and elevators answering their contacts by the kinds of the two bodies.

#include <cmath>
#include <gtest/gtest.h>

#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysMover.h"
#include "engine/physics/body/PhysParalelipiped.h"
#include "support/ColisionRecords.h"

using test::ColisionRecord;
using test::ExpectNear;

namespace {

class PhysMoverSolve : public ::testing::Test
{
protected:
    // Constants changed by another test must not leak into the expected speeds and friction here.
    PhysMoverSolve() { PhysWorldInit(); }
};

// A body of mass 1 awake at the position; a player when asked.
struct tMover : cPhysMover
{
    // With the default mass of 1, an impulse and the speed change it causes are the same number.
    // Mass 0 gives the immovable body the tests use as an elevator.
    tMover(const tVect3& position, const tVect3& speed, bool player, float mass = 1.0f)
        : cPhysMover(mass, position, speed)
    {
        if (player)
            m_dwFlags |= PHYS_PLAYER;
        m_dwFlags |= PHYS_ACTIVE;
    }
};

const tVect3 kUp(0, 1, 0);

} // namespace

TEST_F(PhysMoverSolve, APlayerIsCarriedByTheFloorItStandsOn)
{
    // A floor moving along x, a player at rest on it: after the next step it moves with it.
    tMover player(tVect3(0, 1, 0), g_vZero, true);
    tColisionData floor = ColisionRecord(tVect3(0, 0, 0), kUp, 0.0f, player.m_vPosition);
    // A null body means the contact is with a plane, and the last argument is that plane's
    // velocity.
    player.SolveColisions(nullptr, &floor, tVect3(1, 0, 0));
    EXPECT_EQ(player.m_nLevelFromGround, 0);
    EXPECT_EQ(player.m_nGroundTouch, 1);
    // The sideways carry is looked for after a step, whereas the vertical speed of the rider below
    // is already right when the solve returns.
    player.Update(PHYS_STEP);
    EXPECT_NEAR(player.m_vLinearSpeed.x, 1.0f, 1e-5f);
    EXPECT_NEAR(player.m_vLinearSpeed.z, 0.0f, 1e-6f);

    // A floor sinking under a still player pulls it along: it leaves with the floor's speed.
    tMover rider(tVect3(0, 1, 0), g_vZero, true);
    tColisionData sinking = ColisionRecord(g_vZero, kUp, 0.0f, rider.m_vPosition);
    // The floor drops away at 0.5, so the two are separating and a plain contact would do nothing;
    // the player must take on the floor's speed all the same.
    rider.SolveColisions(nullptr, &sinking, tVect3(0, -0.5f, 0));
    ExpectNear(rider.m_vLinearSpeed, tVect3(0, -0.5f, 0), "follows the floor down");
}

TEST_F(PhysMoverSolve, AGroundLikePlaneLiftsStraightUpAndASteepOnePushesAlongItsNormal)
{
    // Choosing s this way keeps the slope's normal at unit length.
    const float c = 0.9f, s = std::sqrt(1.0f - c * c);
    const struct
    {
        const char* what;
        tVect3 normal;
        tVect3 expected;
        bool steep;
    } cases[] = {
        { "a slope", tVect3(s, c, 0), tVect3(2, 1 + 0.1f * c, 3), false },
        { "a level floor", kUp, tVect3(2, 1.1f, 3), false },
        { "a wall", tVect3(1, 0, 0), tVect3(2.1f, 1, 3), true },
    };
    // The depth is 0.1 in each row. On the slope the lift is 0.1 * 0.9 = 0.09 with x and z
    // unchanged, so standing on it causes no sideways drift. The wall moves the body by the full
    // 0.1 along x and raises PHYS_STEEP.
    for (const auto& k : cases) {
        for (bool player : { true, false }) {
            tMover body(tVect3(2, 1, 3), g_vZero, player);
            tColisionData record = ColisionRecord(tVect3(2, 0, 3), k.normal, 0.1f, body.m_vPosition);
            body.GetOutOfColisionWithPlane(&record, g_vZero);
            ExpectNear(body.m_vPosition, k.expected, k.what);
            // The depth is used up by the correction, so the record no longer describes an
            // overlap.
            EXPECT_EQ(record.m_fDepth, 0.0f) << k.what;
            EXPECT_EQ((body.m_dwFlags & PHYS_STEEP) != 0, k.steep) << k.what;
            EXPECT_EQ(body.m_nContacts, 1) << k.what;
        }
    }
}

TEST_F(PhysMoverSolve, TwoPlayersExchangeTheirNormalSpeeds)
{
    const struct
    {
        const char* what;
        tVect3 normal, a, b;
        tVect3 wantA, wantB;
        float friction;  // the impulse A gets along -x, as a force at the next step
    } cases[] = {
        { "moving apart: unchanged", kUp, tVect3(1, -1, 0), tVect3(0, 2, 0), tVect3(1, -1, 0), tVect3(0, 2, 0), 0 },
        { "meeting: both stop along the normal", kUp, tVect3(0, 1, 0), tVect3(0, -2, 0), g_vZero, g_vZero, 0 },
        { "the faster below takes the slower's speed, with grip", kUp, tVect3(1, 2, 0), tVect3(0, 1, 0),
          tVect3(1, 1, 0), tVect3(0, 1, 0), 0.5f },
        { "the faster above takes the slower's speed", kUp, tVect3(0, 1, 0), tVect3(0, 3, 0), tVect3(0, 1, 0),
          tVect3(0, 1, 0), 0 },
        { "side by side: no grip", tVect3(1, 0, 0), tVect3(2, 1, 0), tVect3(1, 0, 0), tVect3(1, 1, 0),
          tVect3(1, 0, 0), 0 },
    };
    // The normal points from A to B, and in these rows the signs of the two normal speeds decide.
    // Opposite and separating, they stay; opposite and closing, both become 0; with equal signs
    // the faster takes the slower's, as 2 and 1 become 1 and 1.
    for (const auto& k : cases) {
        tMover a(g_vZero, k.a, true), b(tVect3(0, 2, 0), k.b, true);
        tColisionData record = ColisionRecord(tVect3(0, 1, 0), k.normal, 0.0f);
        a.SolveColisions(&b, &record, g_vZero);
        ExpectNear(a.m_vLinearSpeed, k.wantA, k.what);
        ExpectNear(b.m_vLinearSpeed, k.wantB, k.what);
        if (k.friction == 0.0f) {
            // Counts cannot be negative, so a sum of 0 shows that neither player was given a
            // force.
            EXPECT_EQ(a.m_nInstForces + b.m_nInstForces, 0) << k.what;
            continue;
        }
        ASSERT_EQ(a.m_nInstForces, 1) << k.what;
        ASSERT_EQ(b.m_nInstForces, 1) << k.what;
        // Friction is queued as a force and leaves the speed alone for now, which is why A still
        // has x speed 1 above. Acting for one PHYS_STEP, the force delivers the impulse of 0.5; B
        // gets the opposite.
        ExpectNear(a.m_aInstForces[0].m_vForce, tVect3(-k.friction / PHYS_STEP, 0, 0), k.what, 1e-3f);
        ExpectNear(b.m_aInstForces[0].m_vForce, tVect3(k.friction / PHYS_STEP, 0, 0), k.what, 1e-3f);
    }
}

TEST_F(PhysMoverSolve, PairsOfImmovableBodiesExchangeNothing)
{
    // Zero masses have inverse masses that add up to 0, and an impulse divided by that sum would
    // not be finite. The bodies approach each other, so there is a closing speed that must
    // deliberately be left unresolved.
    tMover a(g_vZero, tVect3(1, 0, 0), true, 0.0f), b(tVect3(2, 0, 0), tVect3(-1, 0, 0), true, 0.0f);
    tColisionData record = ColisionRecord(tVect3(1, 0, 0), tVect3(1, 0, 0), 0.0f);
    // The three pair solvers are called directly, so each must cope with immovable bodies itself;
    // the fourth call goes through the usual choice by kind.
    a.SolvePlayerVSPlayer(&record, &b);
    a.SolveMoverVsMover(&record, &b);
    a.SolvePlayerVSMover(&record, &b);
    a.SolveColisions(&b, &record, g_vZero);  // elevator against elevator
    for (const tMover* body : { &a, &b }) {
        EXPECT_TRUE(std::isfinite(body->m_vLinearSpeed.x));
        EXPECT_EQ(body->m_nInstForces, 0);
    }
    EXPECT_EQ(a.m_vLinearSpeed.x, 1.0f);
    EXPECT_EQ(b.m_vLinearSpeed.x, -1.0f);
}

TEST_F(PhysMoverSolve, ACrushedPlayerTakesItsDamageInsteadOfAnImpulse)
{
    for (bool takesDamage : { true, false }) {
        // It already moves into the floor at 1, so an impulse, if one were applied, would show as
        // a changed speed.
        tMover player(tVect3(0, 1, 0), tVect3(0, -1, 0), true);
        if (takesDamage)
            player.TakeDamage();
        else
            player.TakeNoDamage();
        // A ceiling coming down on it.
        player.AddContact(nullptr, tVect3(0, -1, 0), tVect3(0, -1, 0), 0.0f, tVect3(0, 2, 0));
        tColisionData floor = ColisionRecord(g_vZero, kUp, 0.0f, player.m_vPosition);
        // The ceiling contact has to be recorded before this call: the floor's upward normal
        // opposes it, and that pair is what makes the player crushed. With damage on, the solve
        // adds 100 and skips the impulse; with it off, the floor stops the player as usual.
        player.SolveColisions(nullptr, &floor, g_vZero);
        if (takesDamage) {
            EXPECT_FLOAT_EQ(player.m_fDamage, 100.0f);
            EXPECT_EQ(player.m_vLinearSpeed.y, -1.0f) << "no impulse";
            EXPECT_EQ(player.m_fLastColImpulse, 0.0f);
        } else {
            EXPECT_EQ(player.m_fDamage, 0.0f);
            EXPECT_NEAR(player.m_vLinearSpeed.y, 0.0f, 1e-6f) << "stopped by the floor";
        }
    }
}

TEST_F(PhysMoverSolve, AMoverSlidingOnAPlaneGripsHarderWhenSlow)
{
    const struct
    {
        const char* what;
        tVect3 normal, speed;
        float coefficient;  // 0: no friction
    } cases[] = {
        { "slow on a floor", kUp, tVect3(1.5f, -0.1f, 0), 4.9f },
        { "at 2.0 on a floor", kUp, tVect3(2.0f, -0.1f, 0), 0.7f },
        { "on a wall", tVect3(-1, 0, 0), tVect3(0.1f, 1.5f, 0), 0.0f },
    };
    // The coefficient is 4.9 at speed 1.5 and 0.7 at 2.0, so the change lies between them and 2.0
    // already counts as fast. On the wall the mover slides at 1.5 too, yet gets no friction.
    for (const auto& k : cases) {
        tMover mover(tVect3(0, 1, 0), k.speed, false);
        tColisionData record = ColisionRecord(g_vZero, k.normal, 0.0f, mover.m_vPosition);
        mover.SolveColisions(nullptr, &record, g_vZero);
        EXPECT_NEAR(VecDot(mover.m_vLinearSpeed, k.normal), 0.0f, 1e-6f) << k.what;
        if (k.coefficient == 0.0f) {
            EXPECT_EQ(mover.m_nInstForces, 0) << k.what;
            continue;
        }
        // The normal impulse is 0.1; friction opposes the slide along x.
        ASSERT_EQ(mover.m_nInstForces, 1) << k.what;
        // For the slow row this is 4.9 * 0.1 = 0.49, for the fast one 0.7 * 0.1 = 0.07; both are
        // less than the slide, so neither is capped.
        EXPECT_NEAR(mover.m_fLastFrictionImpulse, k.coefficient * 0.1f, 1e-5f) << k.what;
        EXPECT_LT(mover.m_aInstForces[0].m_vForce.x, 0.0f) << k.what;
    }

    // Friction never does more than stop the slide.
    tMover slow(tVect3(0, 1, 0), tVect3(0.1f, -1.0f, 0), false);
    tColisionData record = ColisionRecord(g_vZero, kUp, 0.0f, slow.m_vPosition);
    // The normal impulse is 1, so the coefficient alone would allow 4.9. Stopping a slide of 0.1
    // at mass 1 takes only 0.1, and anything more would reverse it.
    slow.SolveColisions(nullptr, &record, g_vZero);
    EXPECT_NEAR(slow.m_fLastFrictionImpulse, 0.1f, 1e-6f);
}

TEST_F(PhysMoverSolve, APlaneStopsABodyWhoseMassWasSetAfterItsBirth)
{
    // As the boat: born with mass 1, then 500. The plane takes all of the speed into it,
    // so a mover driven at a rock does not keep pushing in and ride up it.
    const struct
    {
        const char* what;
        bool player;
        tVect3 normal, speed;
    } cases[] = {
        { "a mover at a wall", false, tVect3(0, 0, -1), tVect3(0, 0, 14.0f) },
        { "a mover on a floor", false, kUp, tVect3(3.0f, -2.0f, 0) },
        { "a player at a wall", true, tVect3(0, 0, -1), tVect3(0, 0, 14.0f) },
    };
    for (const auto& k : cases) {
        tMover body(tVect3(0, 1, 0), k.speed, k.player);
        // The impulse is computed from the mass and turned back into speed by the inverse mass, so
        // both must follow the change. At the wall that is 500 * 14 = 7000, which removes exactly
        // 14.
        body.SetMass(500.0f);
        tColisionData record = ColisionRecord(g_vZero, k.normal, 0.0f, body.m_vPosition);
        body.SolveColisions(nullptr, &record, g_vZero);
        EXPECT_NEAR(VecDot(body.m_vLinearSpeed, k.normal), 0.0f, 1e-4f) << k.what;
        EXPECT_NEAR(body.m_fLastColImpulse, 500.0f * -VecDot(k.speed, k.normal), 0.05f) << k.what;
    }
}

TEST_F(PhysMoverSolve, ElevatorsAreMovingPlanesAndMoversPushEachOther)
{
    // A player on an elevator rising at 1: it leaves with the elevator's speed; the elevator keeps its own.
    for (bool elevatorSolves : { false, true }) {
        tMover player(tVect3(0, 2, 0), g_vZero, true), elevator(g_vZero, tVect3(0.5f, 1, 0), false, 0.0f);
        // Between two bodies the normal runs from the one solving to the other, so it flips with
        // the solver. This differs from a plane, whose normal points at the body.
        tColisionData record = elevatorSolves ? ColisionRecord(tVect3(0, 1, 0), kUp, 0.0f)
                                              : ColisionRecord(tVect3(0, 1, 0), tVect3(0, -1, 0), 0.0f);
        if (elevatorSolves)
            elevator.SolveColisions(&player, &record, g_vZero);
        else
            player.SolveColisions(&elevator, &record, g_vZero);
        EXPECT_NEAR(player.m_vLinearSpeed.y, 1.0f, 1e-6f) << elevatorSolves;
        ExpectNear(elevator.m_vLinearSpeed, tVect3(0.5f, 1, 0), "the elevator is untouched");
        player.Update(PHYS_STEP);
        EXPECT_NEAR(player.m_vLinearSpeed.x, 0.5f, 1e-5f) << "carried along";
    }

    // Two movers meeting head on: equal masses stop along the normal, friction takes the slide.
    tMover a(g_vZero, tVect3(1, 0, 1), false), b(tVect3(2, 0, 0), tVect3(-1, 0, 0), false);
    // Put to sleep by hand so that the check after the solve shows the contact waking it.
    a.m_dwFlags &= ~PHYS_ACTIVE;
    tColisionData record = ColisionRecord(tVect3(1, 0, 0), tVect3(1, 0, 0), 0.0f);
    a.SolveColisions(&b, &record, g_vZero);
    EXPECT_NE(a.m_dwFlags & PHYS_ACTIVE, 0u) << "woken";
    EXPECT_NEAR(a.m_vLinearSpeed.x, 0.0f, 1e-6f);
    EXPECT_NEAR(b.m_vLinearSpeed.x, 0.0f, 1e-6f);
    ASSERT_EQ(a.m_nInstForces, 1);
    // The closing speed of 2 over two unit masses gives a push of 1. The slide of 1 along z is
    // shared likewise, 1 / 2 = 0.5, which is under the limit of 0.7 * 1.
    EXPECT_NEAR(a.m_fLastFrictionImpulse, 0.5f, 1e-6f) << "the slide shared, less than 0.7 of the push";
}

TEST_F(PhysMoverSolve, APlayerShovesObjectsThroughTheirCentre)
{
    // A free box ahead of a walking player: pushed without spin.
    tMover player(g_vZero, tVect3(1, 0, 0), true);
    // Switched on beforehand so that the check after the solve shows that touching an object
    // clears the flag.
    player.TakeDamage();
    // The box's centre is 0.5 above the contact point, so a push applied at that point would spin
    // it. Zero angular speed shows that the push goes through the centre.
    cPhysParalelipiped box(1.0f, 2, 2, 2, tVect3(2, 0.5f, 0));
    tColisionData record = ColisionRecord(tVect3(1, 0, 0), tVect3(1, 0, 0), 0.0f);
    player.SolveColisions(&box, &record, g_vZero);
    EXPECT_EQ(player.m_dwFlags & PHYS_TAKES_DAMAGE, 0u);
    EXPECT_GT(box.m_vLinearSpeed.x, 0.0f);
    ExpectNear(box.m_vAngularSpeed, g_vZero, "no spin");
    // Both masses are 1 and the player brought speed 1, so the speeds must still add up to 1
    // however they are split.
    EXPECT_NEAR(player.m_vLinearSpeed.x + box.m_vLinearSpeed.x, 1.0f, 1e-5f) << "momentum kept";

    // A box already running away is left alone.
    tMover slower(g_vZero, tVect3(1, 0, 0), true);
    cPhysParalelipiped away(1.0f, 2, 2, 2, tVect3(2, 0, 0));
    // At 2 against the player's 1 the gap is widening, so neither speed may change even though the
    // record reports a contact.
    away.m_vLinearSpeed = tVect3(2, 0, 0);
    slower.SolveColisions(&away, &record, g_vZero);
    EXPECT_EQ(away.m_vLinearSpeed.x, 2.0f);
    EXPECT_EQ(slower.m_vLinearSpeed.x, 1.0f);

    // A light body held by a constraint takes the player's velocity and stops turning.
    tMover pusher(g_vZero, tVect3(1, 0, 0.5f), true);
    cPhysParalelipiped held(0.5f, 2, 2, 2, tVect3(2, 0, 0));
    // This flag selects the other treatment: the box copies the player's whole velocity, including
    // the 0.5 along z that is not along the normal. The player loses nothing, so momentum is not
    // kept here.
    held.m_dwFlags |= PHYS_KEEP_SPEEDS;
    // Given a spin first, so that the zero afterwards is the solve's doing.
    held.m_vAngularSpeed = tVect3(0, 3, 0);
    pusher.SolveColisions(&held, &record, g_vZero);
    ExpectNear(held.m_vLinearSpeed, tVect3(1, 0, 0.5f), "carried");
    ExpectNear(held.m_vAngularSpeed, g_vZero, "no spin");
    ExpectNear(pusher.m_vLinearSpeed, tVect3(1, 0, 0.5f), "the player is not slowed");
}

TEST_F(PhysMoverSolve, DamageModeZeroCountsAnImpulseThreeTimes)
{
    const struct
    {
        int32_t mode;
        float expected;
    } cases[] = { { 0, 7.8f }, { 1, 0.0f } };
    for (const auto& k : cases) {
        tMover mover(g_vZero, g_vZero, false);
        // Damage is enabled for both rows, so the 0 in mode 1 is due to the mode and not to a body
        // that takes none.
        mover.TakeDamage();
        // Mode 0 adds 3 * 2.6 = 7.8 to the damage. The mode affects nothing else checked here:
        // speed and last impulse are 2.6 in both rows.
        mover.ApplyColisionImpulse(tVect3(2.6f, 0, 0), 0, g_vZero, k.mode);
        EXPECT_NEAR(mover.m_fDamage, k.expected, 1e-5f) << k.mode;
        EXPECT_FLOAT_EQ(mover.m_vLinearSpeed.x, 2.6f);
        EXPECT_FLOAT_EQ(mover.m_fLastColImpulse, 2.6f);
    }
}
