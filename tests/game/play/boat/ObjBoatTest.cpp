/*
 * Puts the boat and its physics body into a chosen state, runs one step of the boat's handling and
 * compares the outcome with numbers worked out by hand. BoatOnWater supplies a level, resting body
 * that counts as being in the water; its helpers add a speed or a stretch of forbidden ground.
 * Entity and body each hold a position of their own, so a test sets the one that the step under
 * test reads. Some tests point globals at objects they own, and the fixture's destructor resets
 * these for the next test.
 */
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "common/CommonDll.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/module/client/GameClient.h"
#include "game/module/server/GameServer.h"
#include "game/play/boat/BoatFxs.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fish/managers/MaterialMap.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/host/GameRecord.h"
#include "game/play/world/LevelTrace.h"
#include "support/BushRecordingClient.h"
#include "support/angler/AnglerKit.h"
#include "support/angler/ClientMessages.h"
#include "support/fish/MaterialGrid.h"
#include "tools/writers/MaterialMapWriter.h"

namespace {

// Takes one row of a 3x3 matrix stored row by row. In a boat's rotation row 0 is the side, row 1
// up and row 2 the length axis.
tVect3 Row(const float* m, int row)
{
    return tVect3(m[row * 3], m[row * 3 + 1], m[row * 3 + 2]);
}

// Compares axis by axis, so a failure names the axis at fault; a tolerance of 0 demands equal
// values.
void ExpectNear(const tVect3& actual, const tVect3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Client 0's boat on the water, level and heading along +z, its body at rest.
class BoatOnWater : public ::testing::Test
{
protected:
    // Without a boat or a body m_pBody stays null, and the tests assert on it before they use
    // either.
    BoatOnWater()
    {
        m_Kit.SpawnPlayer();
        m_pBoat = dynamic_cast<cObjBoat*>(test::cAnglerKit::Boat());
        if (!m_pBoat || !m_pBoat->m_pPhysObj)
            return;
        m_pBody = m_pBoat->m_pPhysObj->m_pBody;
        // The identity puts the length axis on +z, so the expected vectors in the tests can be
        // written down directly.
        m_pBoat->m_pPhysObj->SetOrientation(g_mIdentity33);
        m_pBody->m_vLinearSpeed = g_vZero;
        // The propulsion works only in the water, and no physics step runs here to set the flag.
        m_pBody->m_dwFlags |= PHYS_IN_WATER;
        m_pBoat->m_fFrameTime = 0.02f;
    }
    // The globals may point at the fixture's own map or at objects of a test. This body runs
    // before the members are destroyed, so m_Map is still there when its pointer is cleared.
    ~BoatOnWater() override
    {
        SetLevelTrace(nullptr);
        g_pMaterialMap = nullptr;
        g_pSpawnManager = nullptr;
        g_pGameClient = nullptr;
        noClip = 0;
    }

    // The speed the boat measured: its body's, along the body's length axis.
    void Glide(const tVect3& velocity, int travelDir)
    {
        // The steps under test read the measured speed and direction as well as the body's
        // velocity. No Update runs to measure them, so all three are set together. The speed has
        // no sign; the direction carries it: (0, 0, -5) gives speed 5 and direction -1.
        m_pBody->m_vLinearSpeed = velocity;
        m_pBoat->m_fSpeed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
        m_pBoat->m_nTravelDir = int8_t(travelDir);
    }

    // Material 1 from z = 2.5 on, over a field 100 units wide round the origin.
    void ForbidFromZ25()
    {
        // 200 cells across 100 units make each cell 0.5 wide. The first forbidden row is 105, as
        // -50 + 105 * 0.5 = 2.5.
        std::vector<uint8_t> cells(200 * 200, 0);
        for (int row = 0; row < 200; ++row)
            for (int column = 0; column < 200; ++column)
                cells[size_t(row) * 200 + size_t(column)] = -50.0f + row * 0.5f >= 2.5f ? MOD_MATERIAL_COLL : 0;
        ASSERT_TRUE(test::LoadMaterialGrid(m_Map, tools::MaterialMapFile(200, 200, cells), -50.0f, -50.0f, 50.0f, 50.0f));
        g_pMaterialMap = &m_Map;
    }

    test::cAnglerKit m_Kit;
    // Kept in the fixture because g_pMaterialMap points at it until the destructor runs.
    cMaterialMap m_Map;
    cObjBoat* m_pBoat = nullptr;
    // Borrowed from the boat's physics object, never freed here.
    cPhysObj* m_pBody = nullptr;
};

} // namespace

TEST(BoatRotation, TurnsRowVectorsRightHandedAboutTheAxis)
{
    float m[9];
    // The axis has length 2 and the expected matrix is that of a unit axis, so the length must not
    // scale the turn.
    BoatAxisRotation(m, tVect3(0.0f, 2.0f, 0.0f), 0.5f);
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    // The last row is where +z goes: after 0.5 rad about y to (0.479, 0, 0.878), that is, towards
    // +x.
    const float expected[9] = { c, 0, -s, 0, 1, 0, s, 0, c };
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-6f) << i;

    // A zero axis has no direction to normalise; the result must be the identity and not a matrix
    // of not-a-numbers.
    BoatAxisRotation(m, g_vZero, 1.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], g_mIdentity33[i]) << "a zero axis turns nothing";

    // Any axis stays put, and a quarter turn about z carries x to y.
    const tVect3 axis(1.0f, 2.0f, 3.0f);
    BoatAxisRotation(m, axis, 1.3f);
    tVect3 turned;
    VecMulMat33To(&turned, &axis, m);
    ExpectNear(turned, axis, 1e-5f, "axis");
    BoatAxisRotation(m, tVect3(0.0f, 0.0f, 1.0f), float(M_PI / 2));
    const tVect3 x(1.0f, 0.0f, 0.0f);
    VecMulMat33To(&turned, &x, m);
    ExpectNear(turned, tVect3(0.0f, 1.0f, 0.0f), 1e-6f, "x to y");
}

TEST_F(BoatOnWater, ThrottleAndSteeringRamp)
{
    ASSERT_NE(m_pBody, nullptr);
    cObjBoat& boat = *m_pBoat;
    boat.m_fFrameTime = 0.01f;
    // Each round asks for the throttle and then applies it for one frame, as both calls are needed
    // for the state to move.
    auto drive = [&](float target, int updates) {
        for (int i = 0; i < updates; ++i) {
            boat.MoveBoat(target);
            boat.UpdateMoveParams();
        }
        return boat.m_fAccelState;
    };
    // The throttle gains 0.2 a second: 100 frames of 0.01 s make 0.2, and 400 more reach 1.0 after
    // five seconds.
    EXPECT_NEAR(drive(1.0f, 100), 0.2f, 0.002f);
    EXPECT_NEAR(drive(1.0f, 400), 1.0f, 0.002f);
    EXPECT_EQ(drive(1.0f, 100), 1.0f) << "held at full";
    boat.m_fAccelState = 0.8f;
    // From 0.8 ahead, one frame astern gives 0 - 0.2 * 0.01 = -0.002: the old throttle is dropped,
    // not ramped down.
    EXPECT_NEAR(drive(-1.0f, 1), -0.002f, 1e-6f) << "the other way starts from 0";
    EXPECT_EQ(boat.m_nMoveCommand, -1);
    boat.m_fMoveInput = 0.0f;
    boat.UpdateMoveParams();
    EXPECT_EQ(boat.m_fAccelState, 0.0f) << "released at once";
    EXPECT_EQ(boat.m_nMoveCommand, 0);

    // Steering moves by one unit a second, so the frame time is the step. It stops on the target:
    // from 0.9 a step of 0.3 ends at 1.0, and from 0.05 a step of 0.1 ends at 0 and not at -0.05.
    const struct { float from; float target; float step; std::vector<float> states; } steering[] = {
        { 0.0f, 1.0f, 0.3f, { 0.3f, 0.6f, 0.9f, 1.0f, 1.0f } },
        { 0.0f, 0.5f, 0.3f, { 0.3f, 0.5f, 0.5f } },
        { 0.05f, 0.0f, 0.1f, { 0.0f } },
        { 0.0f, -1.0f, 0.5f, { -0.5f, -1.0f } },
    };
    for (const auto& c : steering) {
        boat.m_fSteerState = c.from;
        boat.m_fFrameTime = c.step;
        for (float expected : c.states) {
            boat.SteerBoat(c.target);
            boat.UpdateMoveParams();
            EXPECT_NEAR(boat.m_fSteerState, expected, 1e-6f) << c.from << " to " << c.target;
        }
    }
    boat.m_fSteerState = 0.05f;
    boat.m_fFrameTime = 0.1f;
    // The loop above allows a small tolerance; here the centre must be hit exactly, with no
    // remainder left as steering.
    EXPECT_EQ(boat.GetSteer(0.0f), 0.0f) << "exactly 0";
}

TEST_F(BoatOnWater, ThePropellerTurnsByTheThrottleOrTheSpeed)
{
    ASSERT_NE(m_pBody, nullptr);
    cBoneStatic helix;
    m_pBoat->m_pHelix = &helix;
    // With the throttle in use the turn follows it up to a half: 0.25 gives a quarter and 1.0
    // gives 0.5. Without throttle it follows the speed as a share of 15, signed by the direction:
    // 7.5 astern gives -0.5 and 3 ahead gives 0.2.
    const struct { float move; float speed; int dir; float angle; } cases[] = {
        { 0.25f, 0.0f, 0, 0.25f * 2.3271058f },
        { 1.0f, 0.0f, 0, 0.5f * 2.3271058f },
        { 0.0f, 7.5f, -1, -0.5f * 2.3271058f },
        { 0.0f, 3.0f, 1, 0.2f * 2.3271058f },
    };
    for (const auto& c : cases) {
        // Starts each case unturned, so the angle read back is the sum of just the two updates.
        helix.SetRotRel(g_mIdentity33);
        m_pBoat->m_fMoveInput = c.move;
        m_pBoat->m_fSpeed = c.speed;
        m_pBoat->m_nTravelDir = int8_t(c.dir);
        m_pBoat->UpdateHelix();
        m_pBoat->UpdateHelix();
        const float* rot = helix.GetRotRel();
        // The first row holds the cosine and sine of the turn about z. The largest sum is about
        // 2.33 rad, less than half a turn, so atan2 returns it without wrapping.
        EXPECT_NEAR(std::atan2(rot[1], rot[0]), 2.0f * c.angle, 1e-4f) << c.move << " " << c.speed << ": two updates add up";
        EXPECT_NEAR(rot[8], 1.0f, 1e-6f);
    }
    // The bone is local to this test while the boat lives on in the fixture, so the pointer is
    // taken back before the bone is destroyed.
    m_pBoat->m_pHelix = nullptr;
}

TEST_F(BoatOnWater, TheKeelForceAndThePropulsion)
{
    ASSERT_NE(m_pBody, nullptr);
    cObjBoat& boat = *m_pBoat;
    // Sets the move command ahead but leaves the throttle input at rest, so the forces below come
    // from the keel alone.
    boat.MoveForward();

    // Sideways at speed 10: 500 per step unit, 25000 at dt 0.02, capped at 5000.
    Glide(tVect3(10.0f, 0.0f, 0.0f), 1);
    tVect3 side;
    boat.GetSideForce(side);
    ExpectNear(side, tVect3(-500.0f, 0.0f, 0.0f), 1e-3f, "sideways");
    boat.MovePhysObject();
    ASSERT_EQ(boat.m_dwMovementApplied, 1u);
    ExpectNear(boat.m_vLastSideForce, tVect3(-5000.0f, 0.0f, 0.0f), 0.05f, "capped");
    // Half of the side force also enters the move force; with no throttle that half is all there
    // is.
    ExpectNear(boat.m_vLastMoveForce, VecTimes(side, 0.5f), 1e-3f, "no throttle");

    m_pBoat->m_pPhysObj->SetOrientation(g_mIdentity33);
    Glide(tVect3(0.0f, 0.0f, 10.0f), 1);
    boat.GetSideForce(side);
    ExpectNear(side, g_vZero, 1e-4f, "along the keel");

    // The propulsion stops at the top speeds and out of the water.
    const struct { tVect3 velocity; int command; bool inWater; uint32_t applied; } cases[] = {
        { tVect3(0.0f, 0.0f, 14.9f), 1, true, 1 },
        { tVect3(0.0f, 0.0f, 15.5f), 1, true, 0 },
        { tVect3(0.0f, 0.0f, -6.9f), -1, true, 1 },
        { tVect3(0.0f, 0.0f, -7.5f), -1, true, 0 },
        { tVect3(0.0f, 0.0f, 5.0f), 1, false, 0 },
        { tVect3(0.0f, 0.0f, 5.0f), 0, true, 0 },
    };
    for (const auto& c : cases) {
        // The previous call may have turned the body. Back at the identity its length is +z again,
        // as the expected force assumes.
        m_pBoat->m_pPhysObj->SetOrientation(g_mIdentity33);
        Glide(c.velocity, c.velocity.z < 0.0f ? -1 : 1);
        boat.m_nMoveCommand = int8_t(c.command);
        // The command gives the direction and the input the strength, so both follow the case.
        boat.m_fMoveInput = float(c.command);
        if (c.inWater)
            m_pBody->m_dwFlags |= PHYS_IN_WATER;
        else
            m_pBody->m_dwFlags &= ~PHYS_IN_WATER;
        boat.MovePhysObject();
        EXPECT_EQ(boat.m_dwMovementApplied, c.applied) << c.velocity.z << " " << c.inWater;
        // A refused push leaves m_vLastMoveForce without a new value, so it is compared only when
        // the movement was applied. Full throttle gives 100 along the length, with the sign of the
        // command.
        if (c.applied) {
            ExpectNear(boat.m_vLastMoveForce, tVect3(0.0f, 0.0f, 100.0f * c.command), 1e-3f, "along the length");
        }
    }
}

TEST_F(BoatOnWater, TheWashPushesTheSwimmersAfloatNearTheHullAwayAndUp)
{
    ASSERT_NE(m_pBody, nullptr);
    cPhysManager* manager = m_pBoat->m_pPhysManager;
    ASSERT_NE(manager, nullptr);
    const tVect3 hull = m_pBody->m_vPosition;
    // Bodies beside the hull, by their offset from it, mass, and whether they float.
    const struct { tVect3 offset; float mass; uint32_t flags; bool pushed; } cases[] = {
        { tVect3(2.0f, 0.0f, 0.0f), 20.0f, PHYS_SWIMS | PHYS_IN_WATER, true },
        { tVect3(0.0f, 0.0f, -4.0f), 5.0f, PHYS_SWIMS | PHYS_IN_WATER, true },
        { tVect3(9.0f, 0.0f, 0.0f), 20.0f, PHYS_SWIMS | PHYS_IN_WATER, false },  // beyond its reach
        { tVect3(2.0f, 0.0f, 0.0f), 20.0f, PHYS_SWIMS, false },                  // out of the water
        { tVect3(2.0f, 0.0f, 0.0f), 20.0f, PHYS_IN_WATER, false },               // a sinker
        { tVect3(2.0f, 0.0f, 0.0f), 0.0f, PHYS_SWIMS | PHYS_IN_WATER, false },   // immovable
    };
    std::vector<std::unique_ptr<cPhysicsObject>> bodies;
    for (const auto& c : cases) {
        bodies.push_back(std::make_unique<cPhysicsObject>(4, 0));
        cPhysObj* body = bodies.back()->m_pBody;
        body->SetMass(c.mass);
        body->m_vPosition = VecSum(hull, c.offset);
        body->m_dwFlags |= c.flags;
        manager->AddObject(bodies.back().get(), 1);
    }
    // A push may be stored as several instant forces, so their sum is compared.
    auto pushOf = [](const cPhysicsObject& object) {
        tVect3 sum = g_vZero;
        for (int i = 0; i < object.m_pBody->m_nInstForces; ++i)
            sum = VecSum(sum, object.m_pBody->m_aInstForces[i].m_vForce);
        return sum;
    };
    // No physics step uses up the forces here; without this the next push would add to the last.
    auto clear = [&] {
        for (auto& object : bodies)
            object->m_pBody->m_nInstForces = 0;
    };

    // Driven against the shore the hull keeps its speed but goes nowhere: no wave.
    m_pBody->m_vLinearSpeed = tVect3(0.0f, 0.0f, 8.0f);
    m_pBody->m_vLastPosition = hull;
    m_pBoat->PushSwimmers();
    for (auto& object : bodies)
        EXPECT_EQ(object->m_pBody->m_nInstForces, 0);

    // Under way at the full speed, 0.16 m a step.
    m_pBody->m_vLastPosition = VecDiff(hull, tVect3(0.0f, 0.0f, 0.16f));
    m_pBoat->PushSwimmers();
    for (size_t i = 0; i < bodies.size(); ++i) {
        const tVect3 push = pushOf(*bodies[i]);
        if (!cases[i].pushed) {
            EXPECT_EQ(bodies[i]->m_pBody->m_nInstForces, 0) << i;
            continue;
        }
        // The same accelerations for either mass: the lift three times the push away.
        const float distance = VecLength(&cases[i].offset);
        // Force times inverse mass is the acceleration, which makes the bodies of mass 20 and 5
        // comparable.
        const tVect3 accel = VecTimes(push, bodies[i]->m_pBody->m_fInvMass);
        // The wash fades to nothing at a distance of 8. At distance 2 the lift is 6 * (1 - 2/8) =
        // 4.5 and the push away 1.5; at distance 4 they are 3 and 1.
        EXPECT_NEAR(accel.y, 3.0f * 2.0f * (1.0f - distance / 8.0f), 1e-4f) << i;
        const tVect3 away = VecTimes(cases[i].offset, 1.0f / distance);
        EXPECT_NEAR(accel.x, 2.0f * (1.0f - distance / 8.0f) * away.x, 1e-4f) << i;
        EXPECT_NEAR(accel.z, 2.0f * (1.0f - distance / 8.0f) * away.z, 1e-4f) << i;
    }

    // At half the full speed, half the wash.
    clear();
    // 0.08 units in 0.02 s is 4 units a second. For the body at distance 2 the lift falls from 4.5
    // to 2.25.
    m_pBody->m_vLastPosition = VecDiff(hull, tVect3(0.0f, 0.0f, 0.08f));
    m_pBoat->PushSwimmers();
    EXPECT_NEAR(pushOf(*bodies[0]).y * bodies[0]->m_pBody->m_fInvMass, 3.0f * (1.0f - 2.0f / 8.0f), 1e-4f);
}

TEST_F(BoatOnWater, ABlockedBoatBrakesHard)
{
    ASSERT_NE(m_pBody, nullptr);
    ForbidFromZ25();
    cObjBoat& boat = *m_pBoat;
    boat.m_vPos = tVect3(0.0f, 0.0f, 0.0f);
    boat.m_vLastValidPos = tVect3(0.0f, 0.0f, -10.0f);
    // An invalid place alone does not block a boat that has leave to move out of it, so both flags
    // are cleared.
    boat.m_byValidPos = 0;
    boat.m_byMayLeave = 0;
    boat.MoveForward();
    // A 3-4-5 triangle: the speed is 5 and the direction (0.6, 0, 0.8).
    const tVect3 velocity(3.0f, 0.0f, 4.0f);
    Glide(velocity, 1);
    tVect3 side;
    boat.GetSideForce(side);
    EXPECT_EQ(boat.m_byBlocked, 1);
    // 5 * 0.2 * 500 + 75 = 575, directed against the motion: (-345, 0, -460).
    const float strength = 5.0f * (1.0f - 0.8f) * 500.0f + 75.0f;
    ExpectNear(side, tVect3(-0.6f * strength, 0.0f, -0.8f * strength), 1e-2f, "the brake");
    EXPECT_FALSE(boat.CanApplyMovement());

    // At rest there is no direction to brake against. The force must be exactly zero, without a
    // division by the zero speed.
    Glide(g_vZero, 1);
    boat.GetSideForce(side);
    ExpectNear(side, g_vZero, 0.0f, "a blocked boat at rest");
}

TEST_F(BoatOnWater, TheHullTurnsTiltsAndRidesHigher)
{
    ASSERT_NE(m_pBody, nullptr);
    cObjBoat& boat = *m_pBoat;

    // At rest: no turn, no tilt, buoyancy 6.
    boat.m_fSteerInput = 1.0f;
    // Full steering on a boat that does not move must neither turn nor tilt it.
    Glide(g_vZero, 0);
    boat.SetBoatOrientation();
    ExpectNear(Row(m_pBody->m_mBasis, 2), tVect3(0.0f, 0.0f, 1.0f), 1e-6f, "at rest");
    ExpectNear(boat.m_vAngles, g_vZero, 1e-4f, "level at rest");
    EXPECT_FLOAT_EQ(m_pBody->m_fBuoyancy, 6.0f);

    boat.m_fFrameTime = 0.01f;
    // At speed 10 full steering turns 40 degrees a second, so 0.01 s gives 0.4 degrees, whose sine
    // is 0.006981.
    Glide(tVect3(0.0f, 0.0f, 10.0f), 1);
    boat.SetBoatOrientation();
    ExpectNear(Row(m_pBody->m_mBasis, 2), tVect3(0.006981f, 0.0f, 0.999976f), 1e-5f, "0.4 degrees to the right");
    // The tilt is shown through the entity's angles only; the body itself turns about the vertical
    // and nothing else.
    EXPECT_NEAR(m_pBody->m_mBasis[4], 1.0f, 1e-6f) << "the body stays level";

    // Reversing at 5 with full steering: -20 degrees a second, no pitch.
    m_pBoat->m_pPhysObj->SetOrientation(g_mIdentity33);
    boat.m_fFrameTime = 0.1f;
    Glide(tVect3(0.0f, 0.0f, -5.0f), -1);
    boat.SetBoatOrientation();
    // -20 degrees a second for 0.1 s is -2 degrees: astern the same steering turns the boat the
    // other way.
    const float back = -2.0f * DEG2RAD;
    ExpectNear(Row(m_pBody->m_mBasis, 2), tVect3(std::sin(back), 0.0f, std::cos(back)), 1e-5f, "reversing");
    EXPECT_NEAR(boat.m_vAngles.x, 0.0f, 1e-4f) << "no pitch";

    // At 15 with full steering the boat leans 10 degrees into the turn; ahead the bow rises 8.
    const struct { int dir; float steer; float pitch; } speeds[] = { { -1, 1.0f, 0.0f }, { 1, 0.0f, -8.0f } };
    for (const auto& c : speeds) {
        m_pBoat->m_pPhysObj->SetOrientation(g_mIdentity33);
        // With no time passing the heading stays put, so the matrix below shows the tilt alone.
        boat.m_fFrameTime = 0.0f;
        boat.m_fSteerInput = c.steer;
        Glide(tVect3(0.0f, 0.0f, 15.0f * c.dir), c.dir);
        boat.SetBoatOrientation();
        // The tilt is read from the entity's angles, since the body does not carry it.
        float shown[9];
        EntityRotMatrix(&boat.m_vAngles, shown);
        EXPECT_NEAR(boat.m_vAngles.x, c.pitch, 1e-3f) << c.dir;
        // Only the case astern steers, so only that one banks.
        if (c.dir < 0) {
            ExpectNear(Row(shown, 1), tVect3(std::sin(10.0f * DEG2RAD), std::cos(10.0f * DEG2RAD), 0.0f), 1e-5f,
                       "the bank");
        }
        // The buoyancy grows from 6 at rest to 10 at speed 15, the same ahead and astern.
        EXPECT_FLOAT_EQ(m_pBody->m_fBuoyancy, 10.0f);
    }
}

TEST_F(BoatOnWater, TheBodyNeverSinksBelowTheWater)
{
    ASSERT_NE(m_pBody, nullptr);
    cObjBoat& boat = *m_pBoat;
    g_pGameServer->CalculateWaterLevel();
    const float water = g_fWaterLevel;
    // A hull pushed one unit under is raised to 0.1 above the water level, while a flying boat is
    // left where it was put.
    const struct { uint8_t flying; float after; } cases[] = { { 0, water + 0.1f }, { 1, water - 1.0f } };
    for (const auto& c : cases) {
        boat.m_byFlying = c.flying;
        tVect3 pushed = m_pBody->m_vPosition;
        pushed.y = water - 1.0f;
        m_pBoat->m_pPhysObj->SetPosition(pushed);
        boat.CheckPhysics();
        EXPECT_FLOAT_EQ(m_pBody->m_vPosition.y, c.after) << int(c.flying);
        if (!c.flying) {
            // The entity sits at the body's position less the physics offset, so lifting the body
            // must lift the entity with it.
            EXPECT_FLOAT_EQ(boat.m_vPos.y, c.after - boat.m_vPhysOffset.y);
        }
    }
    boat.m_byFlying = 0;
}

// The level's ground met by the hull in the last step, at a point along its length (a share of
// the half length, the boat heading along +z) with that ground's normal.
void Touch(cPhysObj* body, float halfLength, float along, const tVect3& normal, int32_t other = -1, int32_t stale = 0)
{
    // Appends to the body's contact list, so a caller that wants just this contact resets the
    // count first.
    tContactEntry& contact = body->m_aContacts[body->m_nContacts++];
    contact = tContactEntry{};
    // -1 stands for the level itself; any other value is the index of another body.
    contact.m_nOtherObjIndex = other;
    contact.m_bStale = stale;
    contact.m_vNormal = normal;
    // Placed 0.2 below the body's centre. With along at 1 the point lies at the bow, at -1 at the
    // stern.
    contact.m_vPoint = VecSum(body->m_vPosition, tVect3(0.0f, -0.2f, along * halfLength));
}

TEST_F(BoatOnWater, AnEndOfTheHullGroundsOnRisingGroundOfTheLevel)
{
    ASSERT_NE(m_pBody, nullptr);
    // The z dimension is half the length, measured from the centre to either end.
    const float halfLength = m_pBoat->m_pPhysObj->m_vDimensions.z;
    // Both are unit normals of sloping ground, leaning against a boat that goes ahead and against
    // one that goes astern.
    const tVect3 facingBack(0.0f, 0.8f, -0.6f), facingForward(0.0f, 0.8f, 0.6f);
    // An end counts as grounded only when everything fits: a contact near that end, with the level
    // and not a body, from the last step, and with a normal that leans against the end. Each row
    // giving 0 breaks just one of these.
    const struct { const char* what; float along; tVect3 normal; int32_t other; int32_t stale; int8_t end; } cases[] = {
        { "a bed rising ahead of the bow", 0.9f, facingBack, -1, 0, 1 },
        { "a rock face ahead of the bow", 0.8f, tVect3(0.0f, 0.0f, -1.0f), -1, 0, 1 },
        { "a bed rising behind the stern", -0.9f, facingForward, -1, 0, -1 },
        { "a level bed under the bow", 0.9f, tVect3(0.0f, 1.0f, 0.0f), -1, 0, 0 },
        { "a bed falling away ahead", 0.9f, facingForward, -1, 0, 0 },
        { "a bank beside the middle", 0.2f, facingBack, -1, 0, 0 },
        { "another body at the bow", 0.9f, facingBack, 3, 0, 0 },
        { "a contact of an earlier step", 0.9f, facingBack, -1, 1, 0 },
    };
    for (const auto& c : cases) {
        m_pBody->m_nContacts = 0;
        Touch(m_pBody, halfLength, c.along, c.normal, c.other, c.stale);
        EXPECT_EQ(m_pBoat->GroundedEnd(), c.end) << c.what;
    }
    m_pBody->m_nContacts = 0;
    EXPECT_EQ(m_pBoat->GroundedEnd(), 0) << "no contact";
}

TEST_F(BoatOnWater, AGroundedBoatTakesNoPushOntoTheShoreAndBacksOff)
{
    ASSERT_NE(m_pBody, nullptr);
    cObjBoat& boat = *m_pBoat;
    const float halfLength = boat.m_pPhysObj->m_vDimensions.z;
    // Sets the command and asks whether the motor may push, without applying any force.
    const auto applies = [&](int command) {
        boat.m_nMoveCommand = int8_t(command);
        return boat.CanApplyMovement();
    };
    // Shows the boat one contact and then empties the list, so the checks that follow depend on
    // what it remembers of the grounding.
    const auto ground = [&]() {
        m_pBody->m_nContacts = 0;
        Touch(m_pBody, halfLength, 0.9f, tVect3(0.0f, 0.8f, -0.6f));
        boat.CheckPhysics();
        m_pBody->m_nContacts = 0;
        // Out of the water the push would be refused whatever the ground, so the flag is set again
        // to leave the grounding as the only reason.
        m_pBody->m_dwFlags |= PHYS_IN_WATER;
        ASSERT_EQ(boat.m_nGroundedEnd, 1);
    };
    ground();
    EXPECT_FALSE(applies(1)) << "the motor does not drive the bow further onto the shore";
    EXPECT_TRUE(applies(-1)) << "it backs the boat off";

    // Off the ground at once, as a bounce leaves it, the bow stays grounded.
    boat.m_nMoveCommand = 1;
    boat.CheckPhysics();
    EXPECT_FALSE(applies(1)) << "a bounce off the bed does not free the bow";
    // Backed off or drifted clear of where it grounded, it is free; short of that it is not.
    const struct { float astern; bool free; } cases[] = { { 0.5f, false }, { 1.5f, true } };
    for (const auto& c : cases) {
        ground();
        tVect3 away = m_pBody->m_vPosition;
        away.z -= c.astern;
        boat.m_pPhysObj->SetPosition(away);
        // No contact is left in the list, so this check decides by the distance moved alone.
        boat.CheckPhysics();
        EXPECT_EQ(applies(1), c.free) << c.astern << " m astern";
    }
}

TEST_F(BoatOnWater, AHullTheGroundLiftsOutOfTheWaterGoesBackWhereItFloated)
{
    ASSERT_NE(m_pBody, nullptr);
    cObjBoat& boat = *m_pBoat;
    g_pGameServer->CalculateWaterLevel();
    const tVect3 half = boat.m_pPhysObj->m_vDimensions;
    // Afloat: the bottom of the body well under the surface.
    const tVect3 afloat(0.0f, g_fWaterLevel + 0.5f * half.y, 0.0f);
    // The ground it meets: none, a bed rising ahead of the bow, or the level bed it came to rest on.
    enum eGround { NONE, BOW, REST };
    // To be put back, the hull needs both ground under it and a nearby place where it last
    // floated. The third row lacks the ground; in the last the hull lies more than half its length
    // away.
    const struct { const char* what; eGround ground; float ahead; bool back; } cases[] = {
        { "grounded, lifted onto the bed", BOW, 0.5f, true },
        { "come to rest on the bed out of the water", REST, 0.5f, true },
        { "lifted clear of the water without ground", NONE, 0.5f, false },
        { "grounded far from where it last floated", BOW, half.z + 1.0f, false },
    };
    for (const auto& c : cases) {
        boat.m_nGroundedEnd = 0;
        m_pBody->m_nContacts = 0;
        boat.m_nMoveCommand = 1;
        boat.m_pPhysObj->SetPosition(afloat);
        // This call sees the hull afloat and gives the boat the place to return to; the one after
        // the lift has to use it.
        boat.CheckPhysics();
        // The centre is half the height plus 0.3 above the surface, which leaves the whole body
        // 0.3 clear of the water.
        const tVect3 lifted(0.0f, g_fWaterLevel + half.y + 0.3f, c.ahead);
        boat.m_pPhysObj->SetPosition(lifted);
        if (c.ground == BOW)
            Touch(m_pBody, half.z, 0.9f, tVect3(0.0f, 0.8f, -0.6f));
        else if (c.ground == REST)
            Touch(m_pBody, half.z, 0.0f, tVect3(0.0f, 1.0f, 0.0f), -1, 1);
        boat.CheckPhysics();
        ExpectNear(m_pBody->m_vPosition, c.back ? afloat : lifted, 1e-5f, c.what);
        // Entity and body must agree in every case, moved back or not.
        ExpectNear(boat.m_vPos, VecDiff(m_pBody->m_vPosition, boat.m_vPhysOffset), 1e-4f, "the entity follows");
    }
    m_pBody->m_nContacts = 0;
}

namespace {

// A gentle bed of the terrain rising 1 in 10 along z towards its sense, at its height where z is
// 0; traced as the level traces its terrain.
struct tGentleBed
{
    // 1 makes the bed rise towards +z, -1 towards -z.
    float m_fSense = 1.0f;
    float m_fHeight = 0.0f;
    // With sense 1 the bed is one unit higher at z = 10 than at z = 0; with sense -1 it is one
    // unit lower.
    float At(const tVect3& p) const { return m_fHeight + 0.1f * m_fSense * p.z; }
};
// Kept at file level because the trace function receives only the ray and the mask, nothing that
// could lead it to a bed.
tGentleBed s_Bed;

// Returns 1 and fills the hit when the ray crosses the bed, from above or from below; otherwise it
// returns 0 and leaves the hit untouched.
int TraceGentleBed(const tVect3& from, const tVect3& delta, float factor, tRayHit* hit, uint32_t mask)
{
    const tVect3 to = VecSum(from, VecTimes(delta, factor));
    // The heights of the ray's two ends above the bed; a negative one lies under it.
    const float d1 = from.y - s_Bed.At(from), d2 = to.y - s_Bed.At(to);
    // Two ends on the same side mean no crossing. Equal heights are turned away as well, since the
    // division below would be by zero.
    if (!(mask & RAYMASK_TERRAIN) || d1 * d2 > 0.0f || d1 == d2)
        return 0;
    hit->m_nKind = RAYHIT_TERRAIN;
    // The bed is a plane, so the share d1 / (d1 - d2) is exact: heights of 3 and -1 put the hit
    // three quarters along the ray.
    hit->m_vPoint = VecSum(from, VecTimes(VecDiff(to, from), d1 / (d1 - d2)));
    // The normal of a slope of 1 in 10: (0, 1, -0.1) scaled to unit length.
    hit->m_vNormal = tVect3(0.0f, 0.995f, -0.0995f * s_Bed.m_fSense);
    return 1;
}

} // namespace

TEST_F(BoatOnWater, AHullDrivenAtAGentleBedStopsWhereItMeetsTheKeel)
{
    ASSERT_NE(m_pBody, nullptr);
    cObjBoat& boat = *m_pBoat;
    g_pGameServer->CalculateWaterLevel();
    const tVect3 half = boat.m_pPhysObj->m_vDimensions;
    // The centre is set 0.1 above the surface and the bottom lies half the height below the
    // centre, so the keel is half.y - 0.1 deep.
    const float keelDepth = half.y - 0.1f;
    ASSERT_GT(keelDepth, 0.05f) << "the body floats with its keel under the water";
    const tLevelTrace bed = { TraceGentleBed, nullptr };
    SetLevelTrace(&bed);
    // Driven at the top speeds ahead onto a bed rising ahead and astern onto one rising behind,
    // and ahead on a slow machine's long frames; the bed meets the keel 5 m beyond that end.
    const struct { const char* what; int command; float speed; float frame; } cases[] = {
        { "ahead", 1, 15.0f, 0.02f }, { "astern", -1, 7.0f, 0.02f }, { "ahead on long frames", 1, 15.0f, 0.1f } };
    for (const auto& c : cases) {
        const float sense = float(c.command);
        // Chosen so that the bed, 5 units beyond the leading end, has risen to the keel's depth:
        // there 0.1 * (half.z + 5) cancels the last term.
        s_Bed = { sense, g_fWaterLevel - keelDepth - 0.1f * (half.z + 5.0f) };
        // Forgets the grounding of the previous case, which would otherwise refuse the motor from
        // the first frame.
        boat.m_nGroundedEnd = 0;
        m_pBody->m_nContacts = 0;
        boat.m_pPhysObj->SetPosition(tVect3(0.0f, g_fWaterLevel + 0.1f, 0.0f));
        m_pBody->m_vLinearSpeed = g_vZero;
        boat.m_nMoveCommand = int8_t(c.command);
        // Each frame the motor's push, when it is given, keeps the hull at the speed; without it
        // the hull glides on. The body goes where its speed takes it in the frame.
        float deepest = -1.0f;
        // Long enough to ground in every case: the slowest hull could cover 7 * 0.02 * 150 = 21
        // units and needs only 5.
        for (int frame = 0; frame < 150; ++frame) {
            if (boat.CanApplyMovement())
                m_pBody->m_vLinearSpeed = tVect3(0.0f, 0.0f, sense * c.speed);
            // No physics step runs in this test; this line moves the body by hand. On the long
            // frames that is 1.5 units at a time.
            boat.m_pPhysObj->SetPosition(VecSum(m_pBody->m_vPosition, VecTimes(m_pBody->m_vLinearSpeed, c.frame)));
            boat.CheckPhysics();
            tVect3 end = m_pBody->m_vPosition;
            end.z += sense * half.z;
            // The bed's height at the leading end less the keel's height: positive when the end is
            // under the bed. The largest value over the run is kept, so a dip that is put right
            // later still counts.
            deepest = std::max(deepest, s_Bed.At(end) - (m_pBody->m_vPosition.y - half.y));
        }
        EXPECT_LT(deepest, 0.05f) << c.what << ": the end's keel under the bed by no more than a few centimetres";
        // On a slope of 1 in 10, 0.05 of height is half a unit of length, so the hull must stop
        // within that of the meeting point even when one frame covers 1.5.
        EXPECT_GT(deepest, -0.05f) << c.what << ": it stops where the bed meets the keel, not short of it";
        EXPECT_EQ(int(boat.m_nGroundedEnd), c.command) << c.what;
        EXPECT_FALSE(boat.CanApplyMovement()) << c.what << ": the motor does not drive it further onto the bed";
        boat.m_nMoveCommand = int8_t(-c.command);
        EXPECT_TRUE(boat.CanApplyMovement()) << c.what << ": it backs off";
    }
    // Without clipping the hull goes through the bed as through everything else.
    boat.m_nGroundedEnd = 0;
    boat.m_byNoClip = 1;
    // The bed reaches the keel one unit short of the bow, so the bow already lies 0.1 under it; a
    // clipping boat would be stopped here.
    s_Bed = { 1.0f, g_fWaterLevel - keelDepth - 0.1f * (half.z - 1.0f) };
    const tVect3 sunk(0.0f, g_fWaterLevel + 0.1f, 0.0f), ahead(0.0f, 0.0f, 15.0f);
    boat.m_pPhysObj->SetPosition(sunk);
    m_pBody->m_vLinearSpeed = ahead;
    boat.CheckPhysics();
    ExpectNear(m_pBody->m_vPosition, sunk, 0.0f, "no clipping: not put back");
    ExpectNear(m_pBody->m_vLinearSpeed, ahead, 0.0f, "no clipping: its way kept");
    EXPECT_EQ(boat.m_nGroundedEnd, 0);
    boat.m_byNoClip = 0;
}

TEST_F(BoatOnWater, ForbiddenWaterMakesThePositionInvalid)
{
    ASSERT_NE(m_pBody, nullptr);
    ForbidFromZ25();
    cObjBoat& boat = *m_pBoat;
    float rot[9];
    boat.m_pModel->GetRot(rot);
    ASSERT_NEAR(rot[8], 1.0f, 1e-5f) << "the boat heads along +z";

    // At z = 0 the boat is on clear water with forbidden ground 2.5 ahead, which matters only when
    // it moves that way. At z = 2.6 it stands on forbidden ground, which is invalid even at rest.
    const struct { const char* what; int dir; float z; uint8_t valid; } cases[] = {
        { "moving towards the shore", 1, 0.0f, 0 },
        { "standing near it", 0, 0.0f, 1 },
        { "reversing away", -1, 0.0f, 1 },
        { "standing on it", 0, 2.6f, 0 },
    };
    for (const auto& c : cases) {
        boat.m_byValidPos = 1;
        boat.m_byMayLeave = 1;
        // At 0 the check runs in this very call and sets the counter to 5; the calls after that
        // only count down.
        boat.m_byCheckCountdown = 0;
        boat.m_nTravelDir = int8_t(c.dir);
        boat.m_vPos = tVect3(0.0f, 0.0f, c.z);
        boat.CheckValidPos();
        EXPECT_EQ(boat.m_byValidPos, c.valid) << c.what;
        EXPECT_EQ(boat.m_byMayLeave, 0) << c.what;
        EXPECT_EQ(boat.m_byCheckCountdown, 5) << c.what;
        boat.CheckValidPos();
        EXPECT_EQ(boat.m_byCheckCountdown, 4) << "checked every sixth update";
    }

    // Stuck invalid: almost standing it may leave, until a check finds it valid.
    boat.m_fSpeed = 0.1f;
    boat.CheckInvalidPosCanMove();
    EXPECT_TRUE(boat.IsInValidPos());

    // Invalid and heading for the shore, the move is refused; reversing towards the last
    // valid position it is allowed; at the last valid position itself, refused without NaN.
    boat.m_byMayLeave = 0;
    // The move is judged by the motion and the throttle together: at z = 6 with the last valid
    // place at 0, going astern is allowed only if the throttle is astern too. From 2.6, a short
    // way astern already leads to clear water below 2.5. In the last row the distance to the valid
    // place is zero, so it has no direction to compare with.
    const struct { const char* what; float z; float lastValidZ; int dir; int command; bool valid; } moves[] = {
        { "into the shore", 2.6f, -10.0f, 1, 1, false },
        { "reversing towards the last valid place", 6.0f, 0.0f, -1, -1, true },
        { "gliding back with the throttle ahead", 6.0f, 0.0f, -1, 1, false },
        { "clear water behind", 2.6f, -10.0f, -1, -1, true },
        { "standing", 2.6f, -10.0f, 0, 0, true },
        { "on the last valid place itself", 6.0f, 6.0f, -1, -1, false },
    };
    for (const auto& c : moves) {
        boat.m_vPos = tVect3(0.0f, 0.0f, c.z);
        boat.m_vLastValidPos = tVect3(0.0f, 0.0f, c.lastValidZ);
        boat.m_nTravelDir = int8_t(c.dir);
        boat.m_nMoveCommand = int8_t(c.command);
        EXPECT_EQ(boat.IsValidMove(), c.valid) << c.what;
    }
}

TEST_F(BoatOnWater, TheResetKeyBringsTheBoatBackFromForbiddenGround)
{
    ASSERT_NE(m_pBody, nullptr);
    ForbidFromZ25();
    cObjBoat& boat = *m_pBoat;
    test::cClientMessages heard;
    // Delivers the messages still waiting from the join, so that Clear drops them and only those
    // of the reset are counted.
    test::cGameWorld::Server().Listen();
    heard.Clear();

    boat.m_vPos = tVect3(0.0f, 0.0f, 0.0f);
    boat.m_vLastValidPos = tVect3(0.0f, 0.0f, -5.0f);
    const tVect3 before = m_pBody->m_vPosition;
    boat.Reset();
    test::cGameWorld::Server().Listen();
    EXPECT_TRUE(heard.Ids().empty()) << "clear water: nothing";
    ExpectNear(m_pBody->m_vPosition, before, 0.0f, "not moved");

    // The boat at z = 4 and its last valid place at z = 3 both lie beyond 2.5, so there is no
    // clear place to go back to.
    boat.m_vPos = tVect3(3.0f, 0.0f, 4.0f);
    boat.m_vLastValidPos = tVect3(3.0f, 0.0f, 3.0f);
    boat.Reset();
    test::cGameWorld::Server().Listen();
    EXPECT_TRUE(heard.Ids().empty()) << "the last valid position forbidden too: nothing";

    boat.m_pFxs->m_nSegments = 5; // as if a trail lay behind it
    boat.m_pFxs->m_nTrailUpdates = 9;
    boat.m_vLastValidPos = tVect3(0.0f, 0.0f, 0.0f);
    // The key works on a fresh press, so a command without it goes first.
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, 0);
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, BUTTON_RESET);
    test::cGameWorld::Server().Listen();
    const std::vector<tMsgHUDMessage> hud = heard.Of<tMsgHUDMessage>();
    ASSERT_EQ(hud.size(), 1u);
    EXPECT_STREQ(hud[0].m_Text.Get(), "Boat reset");
    EXPECT_EQ(hud[0].m_nPosition, 3);
    EXPECT_EQ(hud[0].m_fTime, 2.0f);
    EXPECT_EQ(hud[0].m_nIcon, 5);
    EXPECT_EQ(hud[0].m_nFlags, 1);
    // The body is put on the entity position given as the last valid one, here the origin, with no
    // tolerance.
    ExpectNear(m_pBody->m_vPosition, g_vZero, 0.0f, "on the last valid position");
    // Facing away from the forbidden place.
    ExpectNear(Row(m_pBody->m_mBasis, 2), tVect3(-0.6f, 0.0f, -0.8f), 1e-5f, "facing back");
    EXPECT_EQ(boat.m_pFxs->m_nSegments, 0) << "the trail restarts";
    EXPECT_EQ(boat.m_pFxs->m_nTrailUpdates, 0);
}

TEST_F(BoatOnWater, NoClipFollowsTheVariableAndDrivesFreely)
{
    ASSERT_NE(m_pBody, nullptr);
    cObjBoat& boat = *m_pBoat;
    // A global variable: the boat takes it over at its next Update, which also switches the body's
    // collision tests off.
    noClip = 1;
    boat.Update(0.1f);
    ASSERT_EQ(boat.m_byNoClip, 1);
    EXPECT_EQ(boat.m_pPhysObj->m_dwTestMask, cPhysicsObject::MASK_NONE);

    // The update may have turned the body; the turn checked below is counted from the identity.
    m_pBoat->m_pPhysObj->SetOrientation(g_mIdentity33);
    const tVect3 start = m_pBody->m_vPosition;
    boat.m_fFrameTime = 0.1f;
    test::cAnglerKit::MOD_SvClientCommand(m_pBoat, BUTTON_FORWARD, 1.0f, 1.0f);
    float rot[9];
    // The expected path follows the model's heading, flattened and brought to unit length, for 50
    // * 0.1 = 5 units.
    boat.m_pModel->GetRot(rot);
    const tVect3 ahead = tVect3(rot[6], 0.0f, rot[8]);
    ExpectNear(m_pBody->m_vPosition, VecSum(start, VecTimes(ahead, 5.0f / VecLength(&ahead))), 1e-4f,
               "50 units a second");
    // Full steering at 90 degrees a second for 0.1 s is 9 degrees.
    const float turn = 9.0f * DEG2RAD;
    ExpectNear(Row(m_pBody->m_mBasis, 2), tVect3(std::sin(turn), 0.0f, std::cos(turn)), 1e-5f, "90 degrees a second");
    EXPECT_EQ(boat.m_fMoveInput, 0.0f) << "the normal handling is passed over";

    noClip = 0;
    boat.Update(0.1f);
    EXPECT_EQ(boat.m_byNoClip, 0);
    // With the variable back at 0 the update restores the mask the body was created with.
    EXPECT_EQ(boat.m_pPhysObj->m_dwTestMask, 7u);
}

TEST_F(BoatOnWater, TheFlightFollowsATagUntilItEnds)
{
    ASSERT_NE(m_pBody, nullptr);
    cObjBoat& boat = *m_pBoat;
    cObjPlayer* angler = test::cAnglerKit::Angler();
    ASSERT_NE(angler, nullptr);
    angler->m_vPos = tVect3(5.0f, 1.0f, 7.0f);

    boat.Fly(angler, "driver");
    EXPECT_EQ(boat.m_byFlying, 1);
    EXPECT_EQ(boat.m_pPhysObj->m_dwTestMask, cPhysicsObject::MASK_NONE);
    const int tag = angler->GetTagIndex("driver");
    ASSERT_NE(tag, -1);
    tVect3 tagPos;
    // The tag's position is read before the update, as the place where the boat has to arrive.
    angler->GetTagPos(tag, &tagPos);
    boat.Update(0.02f);
    EXPECT_EQ(boat.m_byFlying, 1);
    ExpectNear(m_pBody->m_vPosition, tagPos, 1e-5f, "the body on the tag");
    ExpectNear(boat.m_vPos, tagPos, 1e-5f, "the entity too");

    // A missing tag, or a target gone from its slot, ends the flight at the next update.
    const struct { const char* what; const char* tagName; bool gone; } ends[] = {
        { "missing tag", "nowhere", false }, { "target gone", "driver", true } };
    for (const auto& c : ends) {
        // Each case needs a flight of its own, since the one before has ended.
        boat.Fly(angler, c.tagName);
        // An index with no entity behind it, as when the target has left its slot during the
        // flight.
        if (c.gone)
            boat.m_nFlyTarget = 4000;
        boat.Update(0.02f);
        EXPECT_EQ(boat.m_byFlying, 0) << c.what;
        // -1 means no target. The collision mask has to come back too, or the boat would pass
        // through everything after the flight.
        EXPECT_EQ(boat.m_nFlyTarget, -1) << c.what;
        EXPECT_EQ(boat.m_pPhysObj->m_dwTestMask, 7u) << c.what;
    }
}

TEST_F(BoatOnWater, TheCompassGetsHeadingAndWind)
{
    ASSERT_NE(m_pBody, nullptr);
    cSpawnManager spawn;
    g_pSpawnManager = &spawn;
    int32_t* record = test::cAnglerKit::Record();
    ASSERT_NE(record, nullptr);
    float rot[9];
    m_pBoat->m_pModel->GetRot(rot);
    ASSERT_NEAR(rot[8], 1.0f, 1e-5f);

    // The boat heads along +z, so the angles show the convention: wind along +z reads 180, along
    // -z 0 and along +x 90. A component a hair over 1 lies outside the range of an arc cosine and
    // must still give the same angle as 1.
    const struct { tVect3 wind; int angle; } cases[] = {
        { tVect3(0.0f, 0.0f, 1.0f), 180 },
        { tVect3(0.0f, 0.0f, 1.0000002f), 180 },   // rounding past 1
        { tVect3(0.0f, 0.0f, -1.0f), 0 },
        { tVect3(0.0f, 0.0f, -1.0000002f), 0 },
        { tVect3(1.0f, 0.0f, 0.0f), 90 },
        { tVect3(-1.0f, 0.0f, 0.0f), 270 },
    };
    for (const auto& c : cases) {
        spawn.m_vWindDir = c.wind;
        spawn.m_fWindStrength = 12.0f;
        m_pBoat->UpdateClientData();
        // The integer part: a right angle may come out a hair under 90.
        EXPECT_NEAR(record[REC_WIND_ANGLE], c.angle, 1) << c.wind.x << " " << c.wind.z;
        // The record holds whole numbers: a strength of 12 is stored five times as large, as 60.
        EXPECT_EQ(record[REC_WIND_STRENGTH], 60);
        // A heading of +z is recorded as 360, not as 0.
        EXPECT_EQ(record[REC_HEADING], 360);
        EXPECT_EQ(record[REC_COMPASS_HIDDEN], 0);
        EXPECT_EQ(record[REC_STATE_FLAGS], 0x8000);
        EXPECT_EQ(record[REC_ACTION_STATE], 0);
    }
}

TEST_F(BoatOnWater, TheBushBoxFollowsTheBody)
{
    ASSERT_NE(m_pBody, nullptr);
    test::cBushRecordingClient client;
    g_pGameClient = &client;
    m_pBoat->UpdateBushes();
    EXPECT_EQ(client.m_pBushEntity, m_pBoat);
    ASSERT_EQ(client.m_bBushBox, 1);
    const tOOBB& box = client.m_BushBox;
    // The box sits 0.6 above the body's centre, and below it is 0.2 smaller than the body in each
    // horizontal half extent.
    ExpectNear(box.m_vPosition, VecSum(m_pBody->m_vPosition, tVect3(0.0f, 0.6f, 0.0f)), 1e-6f, "centre");
    const tVect3 half = m_pBoat->m_pPhysObj->m_vDimensions;
    ExpectNear(box.m_vExtents, tVect3(half.x - 0.2f, half.y, half.z - 0.2f), 1e-6f, "extents");
    float rot[9];
    m_pBoat->m_pModel->GetRot(rot);
    // The side row plus the length row, brought to unit length, points halfway between them, 45
    // degrees off the bow; the box's z axis is that diagonal.
    tVect3 diagonal(rot[0] + rot[6], rot[1] + rot[7], rot[2] + rot[8]);
    VecNormalize(&diagonal);
    ExpectNear(box.m_vAxisZ, diagonal, 1e-6f, "between side and length");
    ExpectNear(box.m_vAxisY, tVect3(0.0f, 1.0f, 0.0f), 0.0f, "up");
    // Corner 0 lies at the positive end of all three axes, so it also shows that axes and extents
    // were used together.
    ExpectNear(box.m_avCorners[0],
               VecSum(box.m_vPosition, VecSum(VecTimes(box.m_vAxisX, box.m_vExtents.x),
                                              VecSum(VecTimes(box.m_vAxisY, box.m_vExtents.y),
                                                     VecTimes(box.m_vAxisZ, box.m_vExtents.z)))),
               1e-4f, "corner");

    cPhysicsObject* body = m_pBoat->m_pPhysObj;
    m_pBoat->m_pPhysObj = nullptr;
    m_pBoat->UpdateBushes();
    // Given back straight away: the bush touch below and the teardown work on a complete boat
    // again.
    m_pBoat->m_pPhysObj = body;
    EXPECT_EQ(client.m_bBushBox, 0) << "no body, no box";

    m_pBoat->OnTouchBush();
    EXPECT_EQ(m_Kit.m_Sounds.Sounds().Plays("vegetation"), 1);
    EXPECT_TRUE(m_pBoat->m_pFxs->m_byContact & cBoatFxs::CONTACT_VEGET);
}

TEST_F(BoatOnWater, TheBodyIsAHeavyFloatingMover)
{
    ASSERT_NE(m_pBody, nullptr);
    cPhysicsObject* object = m_pBoat->m_pPhysObj;
    EXPECT_EQ(object->m_iType, 2);
    EXPECT_EQ(object->m_dwTestMask, 7u);
    EXPECT_EQ(object->m_dwNotifyFlags, 2u);
    // The owner stored here is the boat itself, which the static OnCollision gets back as an
    // argument.
    EXPECT_EQ(object->m_pCallbackOwner, m_pBoat);
    EXPECT_EQ(object->m_pfnOnCollision, &cObjBaseBoat::OnCollision);
    EXPECT_EQ(m_pBody->m_dwFlags & (PHYS_SWIMS | PHYS_PLAYER), PHYS_SWIMS | PHYS_PLAYER);
    EXPECT_EQ(m_pBody->m_dwFlags & PHYS_FROZEN, 0u);
    EXPECT_EQ(m_pBoat->m_nEntityFlags & 0x40, 0x40);
    // Half the width and length, a fifth of the height of the model's box.
    tAABB box;
    // The box is aligned to the world axes, so a turned model would give a larger one. The model
    // is measured unturned and then gets the boat's angles back.
    m_pBoat->m_pModel->SetRotAngles(&g_vZero);
    m_pBoat->m_pModel->GetAABB(&box);
    m_pBoat->m_pModel->SetRotAngles(&m_pBoat->m_vAngles);
    const tVect3 size = VecDiff(box.max, box.min);
    // A model with next to no box gives nothing to compare the dimensions with.
    if (VecLengthSq(&size) > 0.01f) {
        ExpectNear(object->m_vDimensions, tVect3(size.x * 0.5f, size.y * 0.2f, size.z * 0.5f), 1e-5f, "dimensions");
    }
    // A second call must keep the existing body, as other code holds pointers to it, like m_pBody
    // here.
    m_pBoat->CreatePhysObject();
    EXPECT_EQ(m_pBoat->m_pPhysObj, object) << "made once";
}
