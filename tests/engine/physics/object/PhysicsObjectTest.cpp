/*
 * Drives physics objects through their setters and reads the outcome from the body behind m_pBody,
 * from the object's masks and flags, and from the lists and slots of a cPhysManager. The object
 * converts some values on the way: SetMass and AddPermForce hand the body a tenth, while
 * ModifyPermForce passes its force through unscaled. Contacts are followed by swapping the body
 * for one that records what reaches it. The movement speeds are globals shared by the whole
 * process, so the fixture writes them back after a test. Objects registered with a manager are
 * declared after it and removed by hand before either is destroyed.
 */
#include "engine/physics/object/PhysicsObject.h"

#include <gtest/gtest.h>
#include <iterator>
#include <typeinfo>
#include <vector>

#include "engine/core/math/Matrix.h"
#include "engine/physics/GeomObject.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysCilinder.h"
#include "engine/physics/body/PhysMover.h"
#include "engine/physics/body/PhysParalelipiped.h"
#include "engine/physics/body/PhysSphere.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysList.h"
#include "engine/physics/object/PhysObjVehicle.h"
#include "engine/physics/object/PhysRollingBand.h"
#include "engine/physics/object/PhysWall.h"

namespace {

// The class-wide settings each test may change, put back after it.
class PhysicsObjectTest : public ::testing::Test
{
protected:
    // The initialisers of the members have run by now, so m_aSaved already holds the settings from
    // before PhysWorldInit.
    PhysicsObjectTest() { PhysWorldInit(); }
    ~PhysicsObjectTest() override
    {
        for (size_t i = 0; i < std::size(m_aSaved); ++i)
            *s_aSettings[i] = m_aSaved[i];
    }

    // Paired by index with m_aSaved: the destructor writes m_aSaved[i] through pointer i. A
    // setting added, dropped or moved here needs the same change there, or a value is restored
    // into the wrong global.
    static inline float* const s_aSettings[11] = {
        &g_fForwardSpeed, &g_fBackwardSpeed, &g_fStrafeSpeed,  &g_fJumpSpeed,    &g_fRunCoef,          &g_fCrouchRunCoef,
        &g_fStrafeRunCoef, &g_fOnAirCoef,    &g_fCrouchCoef,   &g_fAcceleration, &g_fStrafeAcceleration,
    };
    float m_aSaved[11] = { g_fForwardSpeed, g_fBackwardSpeed, g_fStrafeSpeed, g_fJumpSpeed,   g_fRunCoef,
                           g_fCrouchRunCoef, g_fStrafeRunCoef, g_fOnAirCoef,  g_fCrouchCoef, g_fAcceleration,
                           g_fStrafeAcceleration };
};

// Compares to within four units in the last place, so rounding in a product is forgiven. It also
// takes -0 for 0, which the negated vectors in these tests rely on: turning (0, 1, 0) round gives
// -0 in x and z.
void ExpectVect(const tVect3& got, const tVect3& want, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

// One body solving a contact, as its SolveColisions saw it.
struct tSolved
{
    const cPhysObj* solver;
    const cPhysObj* other;
    tVect3 normal;
};

// Stands in for a real body and notes the call in place of solving it. The normal is copied at the
// moment of the call, so a later change to the contact record does not alter what was seen. The
// vector is borrowed and must outlive the body.
class cRecordingBody : public cPhysObj
{
public:
    explicit cRecordingBody(std::vector<tSolved>* solved) : m_pSolved(solved) {}
    void SolveColisions(cPhysObj* other, tColisionData* record, const tVect3&) override
    {
        m_pSolved->push_back({ this, other, record->m_vNormal });
    }
    std::vector<tSolved>* m_pSolved;
};

// The object's body replaced by a recording one, keeping the type copy.
void Record(cPhysicsObject* object, std::vector<tSolved>* solved)
{
    auto* body = new cRecordingBody(solved);
    // Building with the object's own type keeps m_nBodyKind equal to m_iType, as it was in the
    // body being replaced.
    body->Build(object->m_iType);
    delete object->m_pBody;
    object->m_pBody = body;
    // m_pPosition pointed into the body just deleted, so it must follow the new one. Any other
    // pointer to the old body is dangling after this call.
    object->m_pPosition = &body->m_vPosition;
}

// Builds one object for each listed type and checks the class of its body together with the state
// a new object starts in. Then come the types that have no body, and the constructors that work
// out the type from their arguments.
TEST_F(PhysicsObjectTest, TheTypeChoosesTheBody)
{
    const struct
    {
        int type;
        // The checks with dynamic_cast also accept a subclass of the named class. Type 4 uses
        // typeid, which accepts cPhysParalelipiped itself and nothing derived from it.
        bool (*isBody)(cPhysObj*);
        int geometric;
    } cases[] = {
        { 0, [](cPhysObj* b) { return dynamic_cast<cPhysWall*>(b) != nullptr; }, 4 },
        { 1, [](cPhysObj* b) { return dynamic_cast<cPhysRollingBand*>(b) != nullptr; }, 4 },
        { 2, [](cPhysObj* b) { return dynamic_cast<cMover*>(b) != nullptr; }, 0 },
        { 3, [](cPhysObj* b) { return dynamic_cast<cMover*>(b) != nullptr; }, 0 },
        { 4, [](cPhysObj* b) { return typeid(*b) == typeid(cPhysParalelipiped); }, 4 },
        { 5, [](cPhysObj* b) { return dynamic_cast<cPhysCilinder*>(b) != nullptr; }, 5 },
        { 6, [](cPhysObj* b) { return dynamic_cast<cPhysSphere*>(b) != nullptr; }, 6 },
        { 10, [](cPhysObj* b) { return dynamic_cast<cPhysObjVehicle*>(b) != nullptr; }, 4 },
    };
    for (const auto& c : cases) {
        cPhysicsObject object(c.type, 0);
        // An assertion that ends the test, because the lines below go through m_pBody.
        ASSERT_NE(object.m_pBody, nullptr) << c.type;
        EXPECT_TRUE(c.isBody(object.m_pBody)) << c.type;
        EXPECT_EQ(object.m_pBody->m_nBodyKind, c.type) << "the body keeps a copy of the type";
        EXPECT_EQ(object.m_iGeometricType, c.geometric) << c.type;
        EXPECT_EQ(object.GetColisionSolvePriority(), c.type);
        EXPECT_EQ(object.m_pPosition, &object.m_pBody->m_vPosition);
        ASSERT_NE(object.m_pIgnoreList, nullptr);
        EXPECT_EQ(dynamic_cast<cPhysSmallList*>(object.m_pIgnoreList->m_pList)->m_iMaxObjects, 32);
        EXPECT_EQ(object.m_dwTestMask, cPhysicsObject::MASK_NONE);
        EXPECT_EQ(object.m_dwSolveMask, 7u);
        EXPECT_EQ(object.m_dwNotifyFlags, 1u);
        EXPECT_TRUE(object.m_pBody->m_dwFlags & PHYS_MOVE_ENDED);
        EXPECT_TRUE(object.m_pBody->m_dwFlags & PHYS_STOPPED);
        EXPECT_EQ(object.m_iMaxPoints, 32);
    }
    // Without a body there is no ignore list either, and the priority is 0 instead of the type
    // number. Code that walks objects of these types must expect both pointers to be null.
    for (int type : { 7, 8, 9, 11, -1 }) {
        cPhysicsObject none(type, 1);
        EXPECT_EQ(none.m_pBody, nullptr) << type;
        EXPECT_EQ(none.m_pIgnoreList, nullptr) << type;
        EXPECT_EQ(none.GetColisionSolvePriority(), 0) << type;
    }
    EXPECT_EQ(cPhysicsObject::GetColisionSolvePriority(11), 0);

    // The 0.0f picks the constructor that takes a mass and makes a mover; a plain 0 would pick the
    // one that takes a type. A mass of 0 is stored as an inverse mass of 0, not as a division by
    // zero.
    cPhysicsObject mover(0.0f, 0);
    ASSERT_NE(dynamic_cast<cMover*>(mover.m_pBody), nullptr);
    EXPECT_EQ(mover.m_pBody->m_fInvMass, 0.0f) << "the mass goes to the body unscaled";
    cPhysicsObject plain;
    EXPECT_EQ(plain.m_iType, 4);
    EXPECT_EQ(plain.m_iGeometricType, 4);

    // Mass 0 makes a wall of any shape.
    cPhysicsObject wall(0.0f, 1.0f, 1.0f, 1.0f, 0);
    EXPECT_NE(dynamic_cast<cPhysWall*>(wall.m_pBody), nullptr);
    EXPECT_EQ(wall.m_iType, 0);
    // The number of floats selects the shape: mass and radius make a sphere of type 6. The inverse
    // mass is 1 / 2 = 0.5, so this constructor does not take the tenth that SetMass does.
    cPhysicsObject ball(2.0f, 0.5f, 0);
    EXPECT_EQ(ball.m_iType, 6);
    EXPECT_EQ(static_cast<cPhysSphere*>(ball.m_pBody)->m_fRadius, 0.5f);
    EXPECT_FLOAT_EQ(ball.m_pBody->m_fInvMass, 0.5f);
}

TEST_F(PhysicsObjectTest, OnlyAType2ObjectBecomesAPlayer)
{
    cPhysicsObject made(3, 1);
    EXPECT_FALSE(made.m_pBody->m_dwFlags & PHYS_PLAYER) << "no object leaves the constructor a player";

    cPhysicsObject walker(2, 0);
    // Set to 1 first, so that the zeros expected below can only come from MakePlayer. With a zero
    // inverse inertia a torque cannot turn the player.
    walker.m_pBody->m_mBodyInertia[0] = walker.m_pBody->m_mWorldInvInertia[0] = 1.0f;
    walker.MakePlayer(true);
    EXPECT_TRUE(walker.m_pBody->m_dwFlags & PHYS_PLAYER);
    EXPECT_EQ(walker.m_pBody->m_mBodyInertia[0], 0.0f);
    EXPECT_EQ(walker.m_pBody->m_mWorldInvInertia[0], 0.0f);
    walker.MakePlayer(false);
    EXPECT_FALSE(walker.m_pBody->m_dwFlags & PHYS_PLAYER);
}

TEST_F(PhysicsObjectTest, ForcesReachTheBodyAsATenth)
{
    cPhysicsObject object(4, 0);
    cPhysObj* body = object.m_pBody;
    // A new body may already be awake, so the flag is cleared to make the waking visible.
    body->m_dwFlags &= ~PHYS_ACTIVE;
    // The threshold is applied to the force as given, before the scaling: 0.019 is dropped, while
    // 0.02 passes and is stored as 0.002.
    object.AddInstForce(tVect3(0.019f, 0, 0));
    EXPECT_EQ(body->m_nInstForces, 0) << "shorter than 0.02: nothing at all";
    EXPECT_FALSE(body->m_dwFlags & PHYS_ACTIVE);
    object.AddInstForce(tVect3(0, 0.02f, 0));
    ASSERT_EQ(body->m_nInstForces, 1);
    ExpectVect(body->m_aInstForces[0].m_vForce, tVect3(0, 0.002f, 0), "a tenth");
    EXPECT_TRUE(body->m_dwFlags & PHYS_ACTIVE);

    body->m_dwFlags &= ~PHYS_ACTIVE;
    object.AddInstForce(tVect3(0, 10, 0), false);
    object.AddInstForce(tVect3(0, 10, 0), tVect3(1, 0, 0), false);
    EXPECT_EQ(body->m_nInstForces, 3);
    EXPECT_FALSE(body->m_dwFlags & PHYS_ACTIVE) << "activate false wakes nothing";
    object.AddInstForce(tVect3(0, 10, 0), tVect3(1, 0, 0));
    EXPECT_TRUE(body->m_dwFlags & PHYS_ACTIVE);
    // The fourth instantaneous force, after the 0.02 one and the two that woke nothing. Only the
    // force is scaled; the point where it acts is kept as given.
    ExpectVect(body->m_aInstForces[3].m_vPoint, tVect3(1, 0, 0), "the point unscaled");

    const int id = object.AddPermForce(tVect3(0, -50, 0));
    // Slots 0 and 1 are taken on a new object, which leaves 2 and 3 of the four. The id is
    // asserted because it indexes the array below.
    ASSERT_EQ(id, 2);
    ExpectVect(body->m_aPermForces[id].m_vForce, tVect3(0, -5, 0), "a tenth");
    // Adding and modifying use different units. The same -50 is stored as -5 by AddPermForce and
    // as -50 here, so a caller who updates a force must scale it first to keep its strength.
    object.ModifyPermForce(id, tVect3(0, -50, 0));
    ExpectVect(body->m_aPermForces[id].m_vForce, tVect3(0, -50, 0), "the body's units");
    tVect3 got;
    ExpectVect(object.GetForce(got, id), tVect3(0, -50, 0), "GetForce in the body's units");
    ExpectVect(object.GetForce(got, 4), g_vZero, "no force outside 0 to 3");
    EXPECT_EQ(object.AddPermForce(tVect3(1, 0, 0), tVect3(0, 1, 0)), 3);
    // The call above took slot 3, the last one. A full table is reported as -1, and a caller has
    // to check for it before using the id.
    EXPECT_EQ(object.AddPermForceLocal(tVect3(1, 0, 0)), -1);
    EXPECT_EQ(object.AddPermForceLocal(tVect3(1, 0, 0), g_vZero), -1);

    // An impulse changes the speeds at once, by a tenth.
    cPhysicsObject ball(6, 0);
    ball.m_pBody->m_vLinearSpeed = g_vZero;
    ball.AddImpulse(tVect3(10, 0, 0), tVect3(0, 1, 0));
    ExpectVect(ball.m_pBody->m_vLinearSpeed, tVect3(1, 0, 0), "0.1 x m⁻¹ x J");
    // The torque is the point crossed with the impulse, (0, 1, 0) x (10, 0, 0) = (0, 0, -10). A
    // tenth of it times the zz entry of the inverse inertia gives the spin about z.
    EXPECT_FLOAT_EQ(ball.m_pBody->m_vAngularSpeed.z, -0.1f * 10 * ball.m_pBody->m_mWorldInvInertia[8]);
}

TEST_F(PhysicsObjectTest, VolumesAndTheManagersRecord)
{
    // The number of floats after the mass selects the shape. The sizes of a box are half sizes, so
    // (1, 2, 3) holds 8 x 1 x 2 x 3 = 48.
    const struct { const char* what; cPhysicsObject* object; float volume; } cases[] = {
        { "box (1, 2, 3)", new cPhysicsObject(1.0f, 1.0f, 2.0f, 3.0f, 0), 48.0f },
        { "cylinder (1, 1)", new cPhysicsObject(1.0f, 1.0f, 1.0f, 0), 25.132742f },
        { "sphere 1", new cPhysicsObject(1.0f, 1.0f, 0), 33.510323f },
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.object->m_fVolume, c.volume) << c.what;
        c.object->ModifyBBox(tVect3(0.01f, 0.01f, 0.01f));
        EXPECT_FLOAT_EQ(c.object->m_fVolume, c.volume) << c.what << ": too small to change";
        // The objects of the table are made with new and belong to this loop. The checks above do
        // not end the test when they fail, so the deletion is still reached.
        delete c.object;
    }

    // Registered, the object's new dimensions reach the record of its slot.
    cPhysManager manager(8, 8);
    cPhysicsObject box(4, 0);
    box.SetDimensions(tVect3(1, 1, 1));
    // The 1 asks for a geometry record; with 0 the object gets a slot but no geometry, as the slot
    // test further down shows.
    manager.AddObject(&box, 1);
    ASSERT_EQ(box.m_pPhysManager, &manager);
    tOOBB* record = box.GetBoundingBox();
    ASSERT_NE(record, nullptr);
    ExpectVect(record->m_vExtents, tVect3(1, 1, 1), "built from the dimensions");
    // The record pointer fetched earlier is used again after this call, so the test also demands
    // that the record is updated in place and not replaced.
    box.SetDimensions(tVect3(0.5f, 2, 3));
    ExpectVect(record->m_vExtents, tVect3(0.5f, 2, 3), "the record follows");
    // From half sizes again: 8 x 0.5 x 2 x 3 = 24.
    EXPECT_FLOAT_EQ(box.m_fVolume, 24.0f);
    tVect3 half;
    box.GetBBox(half);
    ExpectVect(half, tVect3(0.5f, 2, 3), "the box body's sizes");

    cPhysicsObject ball(6, 0);
    ball.SetDimensions(tVect3(0.5f, 0, 0));
    manager.AddObject(&ball, 1);
    EXPECT_EQ(ball.GetBoundingBox(), nullptr) << "a sphere has no box record";
    ball.SetDimensions(tVect3(2, 0, 0));
    // A sphere is reached through the slot index held by its body. The shape pointer carries no
    // checked type, so the cast below is right only because the object is of type 6.
    tGeomObject* round = manager.GetGeomObject(ball.m_pBody->m_nObjIndex);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(static_cast<tSphere*>(round->m_pShape)->m_fRadius, 2.0f);
    manager.RemoveObject(&ball, 0, 1);
    manager.RemoveObject(&box, 0, 1);
    // Once the object is out of the manager the lookup gives null, so the record pointer taken
    // above must not be used any more.
    EXPECT_EQ(box.GetBoundingBox(), nullptr);
}

TEST_F(PhysicsObjectTest, AMoverTakesItsShapeFromItsDimensions)
{
    cPhysicsObject mover(2, 0);
    EXPECT_EQ(mover.m_iGeometricType, 0);
    tVect3 half;
    mover.GetBBox(half);
    ExpectVect(half, g_vZero, "no shape yet");
    // While the geometric type is 0 the volume is 1, not the 8 that a box with half sizes of 1
    // would have.
    mover.ModifyBBox(tVect3(1, 1, 1));
    EXPECT_EQ(mover.m_fVolume, 1.0f);

    // With x set, a zero y gives a sphere even when z is not zero, a zero z gives a cylinder, and
    // three sizes give a box. The order of the rows matters: the zero vector is ignored, so its 4
    // is left over from the box before it.
    const struct { tVect3 d; int geometric; } cases[] = {
        { { 1, 0, 1 }, 6 }, { { 1, 1, 0 }, 5 }, { { 1, 1, 1 }, 4 }, { { 0, 0, 0 }, 4 },
    };
    for (const auto& c : cases) {
        mover.SetDimensions(c.d);
        EXPECT_EQ(mover.m_iGeometricType, c.geometric) << c.d.x << "," << c.d.y << "," << c.d.z;
    }
    ExpectVect(mover.m_vDimensions, tVect3(1, 1, 1), "the zero vector changes nothing");
    mover.GetBBox(half);
    ExpectVect(half, tVect3(1, 1, 1), "the mover keeps the dimensions that chose its shape");

    // A type-3 mover and a wall keep their geometric type.
    cPhysicsObject body3(3, 0);
    // The same vector turns the type 2 mover above into a sphere.
    body3.SetDimensions(tVect3(1, 0, 1));
    EXPECT_EQ(body3.m_iGeometricType, 0);
}

// The object writes half sizes into the box's sizes: a quarter of the solid box's
// inertia, which the game's tuned boxes expect.
TEST_F(PhysicsObjectTest, DimensionsGoToTheBodyAndRunItsInit)
{
    cPhysicsObject box(4, 0);
    box.SetDimensions(tVect3(1, 1, 1));
    const auto* shape = static_cast<cPhysParalelipiped*>(box.m_pBody);
    EXPECT_EQ(shape->m_fSizeX, 1.0f);
    // With a mass of 1 the body computes (1 + 1) / 12 = 0.1667 from the sizes it was handed. A
    // solid box 2 m wide would give (4 + 4) / 12 = 0.6667. Passing full sizes would therefore make
    // boxes four times harder to turn.
    EXPECT_FLOAT_EQ(box.m_pBody->m_mBodyInertia[0], 0.16666667f) << "a quarter of the 2 m box's 0.6666667";
    EXPECT_FLOAT_EQ(box.m_pBody->m_mWorldInvInertia[0], 6.0f);

    cPhysicsObject cylinder(5, 0);
    // A cylinder reads the first size as its radius and the second as its height.
    cylinder.SetDimensions(tVect3(0.5f, 1.5f, 0));
    EXPECT_EQ(static_cast<cPhysCilinder*>(cylinder.m_pBody)->m_fRadius, 0.5f);
    EXPECT_EQ(static_cast<cPhysCilinder*>(cylinder.m_pBody)->m_fHeight, 1.5f);

    cPhysManager manager(4, 4);
    cPhysicsObject sphere(6, 0);
    manager.AddObject(&sphere, 0);
    const tVect3 ball(0.5f, 0, 0);
    // The vector form comes first on purpose: after the three-float form the object is already in
    // the forced list, and the check that it stays out could not pass.
    sphere.SetDimensions(ball);
    // For a solid sphere of mass 1 this is 0.4 x 0.5 x 0.5 = 0.1.
    EXPECT_FLOAT_EQ(sphere.m_pBody->m_mBodyInertia[0], 0.1f);
    ExpectVect(sphere.m_vDimensions, ball, "kept by the object");
    EXPECT_EQ(sphere.m_pBody->m_nPermForces, 2) << "Init changed the weight, added none";
    cPhysBaseList* forced = manager.m_pObjectsToForceActivate->m_pList;
    EXPECT_FALSE(forced->IsInList(&sphere)) << "the vector form does not activate";
    sphere.SetDimensions(0.5f, 0, 0);
    EXPECT_TRUE(forced->IsInList(&sphere)) << "the three-float form does";
    manager.RemoveObject(&sphere, 0, 0);
}

TEST_F(PhysicsObjectTest, PlacementAndMass)
{
    cPhysicsObject box(4, 0);
    box.SetPosition(tVect3(1, 2, 3));
    // Goes back to the stored previous placement. Had SetPosition not written that too on its
    // first use, the body would return to where it was created.
    box.Return2PrevPosition();
    ExpectVect(box.m_pBody->m_vPosition, tVect3(1, 2, 3), "the first placement is also the past");
    box.SetPosition(tVect3(5, 5, 5));
    box.Return2PrevPosition();
    ExpectVect(box.m_pBody->m_vPosition, tVect3(1, 2, 3), "a later one moves only the body");

    // A matrix given to a body never turned becomes its past orientation too.
    const float turned[9] = { 0, 0, -1, 0, 1, 0, 1, 0, 0 };
    // Return2PrevPosition restores the orientation as well, so the turned matrix survives the next
    // call only if it was also stored as the previous one.
    box.SetOrientation(turned);
    box.Return2PrevPosition();
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(box.m_pBody->m_mBasis[i], turned[i]) << i;
        EXPECT_EQ(box.m_pBody->m_mBasis2[i], turned[i]) << i;
    }

    // Movers of type 2 and cylinders ignore the angles they are given and keep the identity.
    for (int type : { 2, 5 }) {
        cPhysicsObject upright(type, 0);
        upright.SetOrientation(tVect3(0.3f, 0.4f, 0));
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(upright.m_pBody->m_mBasis[i], g_mIdentity33[i]) << "type " << type << " stays unturned";
    }
    cPhysicsObject ball(6, 0);
    ball.SetOrientation(0, 1.5707964f, 0);
    EXPECT_NEAR(ball.m_pBody->m_mBasis[0], 0.0f, 1e-5f) << "a quarter turn about y";
    // Angles added to the earlier ones would make a half turn, with cos 180° = -1 in the first
    // entry instead of 0.
    ball.SetOrientation(0, 1.5707964f, 0);
    EXPECT_NEAR(ball.m_pBody->m_mBasis[0], 0.0f, 1e-5f) << "from the identity, not added";

    box.SetMass(500);
    EXPECT_FLOAT_EQ(1.0f / box.m_pBody->m_fInvMass, 50.0f) << "a tenth";
    // The supplement has a scale of its own: 50 adds 0.5 to the body's 50, a hundredth and not the
    // tenth of SetMass.
    box.AddSupplMass(50);
    EXPECT_FLOAT_EQ(1.0f / box.m_pBody->m_fInvMass, 50.5f);
    cPhysicsObject heavy(4, 0);
    // An inverse mass of 0.0001 is a body mass of 10000. The supplement is then dropped without
    // any report.
    heavy.m_pBody->m_fInvMass = 0.0001f;
    heavy.AddSupplMass(50);
    EXPECT_EQ(heavy.m_pBody->m_fInvMass, 0.0001f) << "too heavy for a supplement";

    // A box-shaped mover gets the box's inertia from its dimensions.
    cPhysicsObject crate(2.0f, 0);
    crate.SetDimensions(tVect3(1, 2, 3));
    // Works from the stored dimensions, so they have to be set before it. About x this gives 2 x
    // (2² + 3²) / 12 = 2.1667, and about z it gives 2 x (1² + 2²) / 12 = 0.8333, whose inverse is
    // 1.2.
    crate.SetInertia();
    EXPECT_FLOAT_EQ(crate.m_pBody->m_mBodyInertia[0], 2.0f * 13.0f * 0.0833333f);
    EXPECT_FLOAT_EQ(crate.m_pBody->m_mWorldInvInertia[8], 1.0f / (2.0f * 5.0f * 0.0833333f));
}

TEST_F(PhysicsObjectTest, MasksFlightAndRest)
{
    cPhysicsObject walker(2, 0);
    // Switches three things together: it tests nothing, ignores everything and flies. The masks
    // use the low three bits, so 7 means all of them and MASK_NONE has none of them set.
    walker.NoClip(true);
    EXPECT_EQ(walker.m_dwTestMask, cPhysicsObject::MASK_NONE);
    EXPECT_EQ(walker.m_dwIgnoreMask, 7u);
    EXPECT_TRUE(walker.m_pBody->m_dwFlags & PHYS_FLYING);
    tVect3 weight, lift;
    walker.GetForce(weight, walker.m_pBody->m_nWeightForceId);
    walker.GetForce(lift, walker.m_pBody->m_nThirdForceId);
    ExpectVect(lift, tVect3(-weight.x, -weight.y, -weight.z), "the fly force cancels the weight");
    // A marker value: had the second Fly acted again, it would have written the counterweight back
    // over it.
    walker.ModifyPermForce(walker.m_pBody->m_nThirdForceId, tVect3(0, 1, 0));
    walker.Fly(true);
    walker.GetForce(lift, walker.m_pBody->m_nThirdForceId);
    ExpectVect(lift, tVect3(0, 1, 0), "flying twice changes the forces once");
    walker.NoClip(false);
    EXPECT_EQ(walker.m_dwTestMask, 7u) << "test everything, not the -8 of Init";
    EXPECT_EQ(walker.m_dwIgnoreMask, cPhysicsObject::MASK_NONE);
    EXPECT_FALSE(walker.m_pBody->m_dwFlags & PHYS_FLYING);
    walker.GetForce(lift, walker.m_pBody->m_nThirdForceId);
    ExpectVect(lift, g_vZero, "landed");

    cPhysicsObject box(4, 0);
    // Taken before Fly, since the point is that the number of forces does not change.
    const int forces = box.m_pBody->m_nPermForces;
    box.Fly(true);
    EXPECT_TRUE(box.m_pBody->m_dwFlags & PHYS_FLYING) << "a box only takes the flag";
    EXPECT_EQ(box.m_pBody->m_nPermForces, forces);

    box.TestObjColisions();
    box.DontTestBspColisions();
    // Each of the two calls touches its own bit and keeps the others, so of the low three bits
    // only 2 is set.
    EXPECT_EQ(box.m_dwTestMask, cPhysicsObject::MASK_NONE | 2u);
    // Fast enough to refuse rest, so the TestStop that succeeds below owes its answer to the solve
    // mask and not to a slow body.
    box.m_pBody->m_vLinearSpeed = tVect3(10, 0, 0);
    EXPECT_FALSE(box.TestStop());
    box.DontSolveAllColisions();
    EXPECT_TRUE(box.TestStop()) << "not solved: may rest whatever its motion";

    // Frozen: no step, but the instantaneous forces still last one step.
    box.Freeze();
    box.AddInstForce(tVect3(0, 100, 0));
    const tVect3 at = box.m_pBody->m_vPosition;
    // Runs in the order of a simulation step, forces first and then the integration. Were the
    // force kept while the body is frozen, pushes would pile up and all act at once after
    // Unfreeze.
    box.ComputeForcesAndTorques();
    box.Integrate(0.02f);
    ExpectVect(box.m_pBody->m_vPosition, at, "frozen");
    EXPECT_EQ(box.m_pBody->m_nInstForces, 0);
    box.Unfreeze();
    EXPECT_FALSE(box.m_pBody->m_dwFlags & PHYS_FROZEN);

    // Awake and away from any ground, each state update counts a step unsupported.
    box.m_pBody->m_dwFlags |= PHYS_ACTIVE;
    box.m_pBody->m_nLevelFromGround = LEVEL_NO_GROUND;
    // The test counts from whatever the object has reached so far, not from zero.
    const int before = box.m_iUnsupportedSteps;
    box.SetState();
    box.SetState();
    EXPECT_EQ(box.m_iUnsupportedSteps, before + 2);
    EXPECT_FALSE(box.IsUnsupportedWithin(before + 1));
    // The limit is inclusive: a count of before + 2 is still within before + 2, but no longer
    // within before + 1.
    EXPECT_TRUE(box.IsUnsupportedWithin(before + 2));
    // A level other than LEVEL_NO_GROUND counts as support and sets the count back to 0 in one
    // update, however long it had grown.
    box.m_pBody->m_nLevelFromGround = 3;
    box.SetState();
    EXPECT_EQ(box.m_iUnsupportedSteps, 0);
}

TEST_F(PhysicsObjectTest, MovementSettingsKeepTheirRanges)
{
    // The rows share the global settings and run in order. A refused value falls back to a fixed
    // default, not to the setting before it: run 1 gives 2. An acceleration of 3.5 is expected to
    // give 3 at first and 4 once the forward speed has become 4, so the row "forward 4" must stay
    // between the two. The last strafe rows show an inclusive limit, with 1.5 kept and 1.6
    // replaced by 0.2.
    const struct { const char* what; void (*set)(float); float value; float* setting; float want; } cases[] = {
        { "on-air 0.5, strict", cPhysicsObject::SetOnAirCoef, 0.5f, &g_fOnAirCoef, 0.01f },
        { "on-air 0.4", cPhysicsObject::SetOnAirCoef, 0.4f, &g_fOnAirCoef, 0.4f },
        { "crouch-run at or below the crouch 0.3", cPhysicsObject::SetCrouchRunCoef, 0.2f, &g_fCrouchRunCoef, 0.5f },
        { "crouch-run 0.9", cPhysicsObject::SetCrouchRunCoef, 0.9f, &g_fCrouchRunCoef, 0.9f },
        { "acceleration above both speeds", cPhysicsObject::SetAcceleration, 3.5f, &g_fAcceleration, 3.0f },
        { "acceleration 0", cPhysicsObject::SetAcceleration, 0.0f, &g_fAcceleration, 3.0f },
        { "forward 0", cPhysicsObject::SetForwardSpeed, 0.0f, &g_fForwardSpeed, 3.0f },
        { "forward 4", cPhysicsObject::SetForwardSpeed, 4.0f, &g_fForwardSpeed, 4.0f },
        { "acceleration under the larger speed", cPhysicsObject::SetAcceleration, 3.5f, &g_fAcceleration, 4.0f },
        { "run 1", cPhysicsObject::SetRunCoef, 1.0f, &g_fRunCoef, 2.0f },
        { "strafe-run 3", cPhysicsObject::SetStrafeRunCoef, 3.0f, &g_fStrafeRunCoef, 3.0f },
        { "crouch 1", cPhysicsObject::SetCrouchCoef, 1.0f, &g_fCrouchCoef, 0.3f },
        { "strafe acceleration above the strafe speed", cPhysicsObject::SetStrafeAcceleration, 1.6f,
          &g_fStrafeAcceleration, 0.2f },
        { "strafe acceleration at the strafe speed", cPhysicsObject::SetStrafeAcceleration, 1.5f,
          &g_fStrafeAcceleration, 1.5f },
        { "jump -1", cPhysicsObject::SetJumpSpeed, -1.0f, &g_fJumpSpeed, 4.6f },
    };
    for (const auto& c : cases) {
        c.set(c.value);
        EXPECT_EQ(*c.setting, c.want) << c.what;
    }
}

// The priority of an object is its type, so a wall (0) solves before a box (4) and a box before a
// sphere (6). When the other object solves, it must see the normal from its own side, which is why
// the normal is negated for it.
TEST_F(PhysicsObjectTest, TheObjectOfLowerPriorityBodySolves)
{
    // Declared before the objects, so it is destroyed after the bodies that hold a pointer to it.
    std::vector<tSolved> solved;
    cPhysicsObject sphere(6, 0), box(4, 0), wall(0, 0);
    for (cPhysicsObject* o : { &sphere, &box, &wall })
        Record(o, &solved);
    const tVect3 up(0, 1, 0);
    const struct
    {
        const char* what;
        cPhysicsObject* self;
        cPhysicsObject* other;
        float depth;
        tVect3 normal;
        // Null when the contact must be dropped before it reaches any body.
        const cPhysicsObject* solver;
        const cPhysicsObject* against;
        // The normal the solving body should receive. Rows without a solver do not use it.
        tVect3 seen;
    } cases[] = {
        { "sphere on a box: the box solves, normal negated", &sphere, &box, 0.5f, up, &box, &sphere, { 0, -1, 0 } },
        { "box on a sphere: the box itself", &box, &sphere, 0.5f, up, &box, &sphere, up },
        { "a wall solves its own", &wall, &box, 0.5f, up, &wall, &box, up },
        { "a box against a wall: the wall", &box, &wall, 0.5f, up, &wall, &box, { 0, -1, 0 } },
        { "equal priorities: the first", &box, &box, 0.5f, up, &box, &box, up },
        { "the level", &sphere, nullptr, 0.5f, up, &sphere, nullptr, up },
        { "a negative depth", &sphere, &box, -1.0f, up, nullptr, nullptr, up },
        { "a normal 0.19 long", &sphere, &box, 0.5f, { 0, 0.19f, 0 }, nullptr, nullptr, up },
    };
    for (const auto& c : cases) {
        // The three bodies share one list, so the calls of the row before have to go first.
        solved.clear();
        tColisionData contact = {};
        contact.m_fDepth = c.depth;
        contact.m_vNormal = c.normal;
        // Starts with values no row expects, so a result that was never written fails the check. A
        // dropped contact must set it to zero, not leave it alone.
        tVect3 result(9, 9, 9);
        const tVect3 speed = g_vZero;
        c.self->SolveColisions(result, c.other, &contact, &speed);
        if (!c.solver) {
            EXPECT_TRUE(solved.empty()) << c.what;
            ExpectVect(result, g_vZero, c.what);
            continue;
        }
        // Ends the test on a wrong count, as the lines below read the first entry.
        ASSERT_EQ(solved.size(), 1u) << c.what;
        EXPECT_EQ(solved[0].solver, c.solver->m_pBody) << c.what;
        EXPECT_EQ(solved[0].other, c.against ? c.against->m_pBody : nullptr) << c.what;
        ExpectVect(solved[0].normal, c.seen, c.what);
        // The result is the depth along the normal the solver saw: for the sphere on the box, 0.5
        // x (0, -1, 0) = (0, -0.5, 0).
        ExpectVect(result, tVect3(c.seen.x * c.depth, c.seen.y * c.depth, c.seen.z * c.depth), c.what);
    }
}

TEST_F(PhysicsObjectTest, ActivationReachesTheManagersLists)
{
    cPhysManager manager(8, 8);
    cPhysicsObject object(6, 0);
    object.SetDimensions(tVect3(1, 0, 0));
    EXPECT_EQ(object.GetPhysManagerIndex(), -1);
    EXPECT_FALSE(object.IsInActiveList());
    // Without a manager there are no lists to enter. These three calls carry no check of their
    // own; they only have to return.
    object.ForceActivateObject();
    object.ActivateObject();
    object.Stop();

    manager.AddObject(&object, 1);
    EXPECT_EQ(object.GetPhysManagerIndex(), manager.m_nId);
    // Registration passes the manager on to the parts: its number goes to the body and the paired
    // list, its address to the ignore list. Code that adds such a part must set it here too.
    EXPECT_EQ(object.m_pBody->m_nManIndex, manager.m_nId);
    EXPECT_EQ(object.m_pIgnoreList->m_pList->m_pManager, &manager);
    EXPECT_EQ(object.m_pPairedList->m_pList->m_iManagerId, manager.m_nId);
    EXPECT_TRUE(object.IsInActiveList());
    cPhysBaseList* active = manager.m_pActiveObjects->m_pList;
    cPhysBaseList* toActivate = manager.m_pObjectsToActivate->m_pList;
    cPhysBaseList* forced = manager.m_pObjectsToForceActivate->m_pList;
    cPhysBaseList* moving = manager.m_pMovingObjects->m_pList;
    cPhysBaseList* player = manager.m_pObjectsToActivateByPlayer->m_pList;

    // Activation by request is a queue, and an object that is already active does not enter it.
    object.ActivateObject();
    EXPECT_FALSE(toActivate->IsInList(&object)) << "already active";
    // Put in by hand, so that its removal by Stop can be seen.
    moving->AddObject2List(&object);
    object.Stop();
    EXPECT_FALSE(active->IsInList(&object));
    EXPECT_FALSE(moving->IsInList(&object));
    EXPECT_FALSE(object.m_pBody->m_dwFlags & PHYS_ACTIVE);
    EXPECT_TRUE(object.m_pBody->m_dwFlags & PHYS_STOPPED);

    object.ActivateObject();
    EXPECT_TRUE(toActivate->IsInList(&object));
    // A request to activate is replaced here, not doubled: the object leaves the ordinary queue
    // for the forced one and its active flag is set at once.
    object.SetLinearSpeed(1, 0, 0);
    EXPECT_FALSE(toActivate->IsInList(&object)) << "a setter forces the activation";
    EXPECT_TRUE(forced->IsInList(&object));
    EXPECT_TRUE(object.m_pBody->m_dwFlags & PHYS_ACTIVE);

    object.DeactivateObject(0);
    EXPECT_TRUE(manager.m_pObjectsToDeactivate->m_pList->IsInList(&object));
    // Stop took the object out of the active list earlier, so finding it there now is the work of
    // Start, which does not wait in a queue.
    object.Start();
    EXPECT_TRUE(active->IsInList(&object));

    // Only a player body enters the player list; ForceStop takes it out of both.
    manager.AddObject2ActivateByPlayer1(&object);
    EXPECT_FALSE(player->IsInList(&object));
    object.m_pBody->m_dwFlags |= PHYS_PLAYER;
    manager.AddObject2ActivateByPlayer1(&object);
    moving->AddObject2List(&object);
    // Given a value so that the reset by ForceStop shows.
    object.m_fForward = 1;
    object.ForceStop();
    EXPECT_FALSE(player->IsInList(&object));
    EXPECT_FALSE(moving->IsInList(&object));
    EXPECT_EQ(object.m_fForward, 0.0f);

    manager.RemoveObject(&object, 0, 1);
    EXPECT_EQ(object.m_pPhysManager, nullptr);
    EXPECT_FALSE(active->IsInList(&object));
    EXPECT_EQ(manager.GetObject(0), nullptr);
}

TEST_F(PhysicsObjectTest, ManagersTakeSerialNumbersAndSlots)
{
    auto* first = new cPhysManager(2, 2);
    auto* second = new cPhysManager(2, 2);
    EXPECT_EQ(second->m_nId, first->m_nId + 1);
    // Copied because the manager is deleted before the number is needed again.
    const int32_t firstId = first->m_nId;
    delete second;
    delete first;
    cPhysManager again(2, 2);
    // The count runs through the whole process, so the number of the first manager depends on
    // which tests ran before. Both outcomes are covered: if it was 0, its deletion restarts the
    // count and the new manager is 0 too; otherwise the count goes on and neither is 0.
    EXPECT_EQ(again.m_nId == 0, firstId == 0) << "the manager of serial 0 starts the count again";

    cPhysicsObject a(4, 0), b(4, 0), c(4, 0);
    again.AddObject(&a, 0);
    again.AddObject(&b, 0);
    again.AddObject(&c, 0);
    EXPECT_EQ(a.m_pBody->m_nObjIndex, 0);
    EXPECT_EQ(b.m_pBody->m_nObjIndex, 1);
    // The manager was made for two objects. AddObject gives no error for the third, so the null
    // manager pointer is what tells a caller that it was refused.
    EXPECT_EQ(c.m_pPhysManager, nullptr) << "a full table adds nothing";
    EXPECT_EQ(again.GetGeomObject(0), nullptr) << "added without geometry";
    EXPECT_FALSE(a.m_pBody->m_dwFlags & PHYS_HAS_GEOMETRY);
    // Frees slot 0 while b keeps slot 1. A slot number thus identifies an object only as long as
    // it stays registered, since c takes over the number that a had.
    again.RemoveObject(&a, 0, 1);
    again.AddObject(&c, 0);
    EXPECT_EQ(c.m_pBody->m_nObjIndex, 0) << "the freed slot";
    again.RemoveObject(&b, 0, 1);
    again.RemoveObject(&c, 0, 1);
}

} // namespace
