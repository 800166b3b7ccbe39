// The joint holder's rail and hinge: what their Init keeps and what the rail answers.

#include "engine/physics/constraint/Joint.h"

#include <gtest/gtest.h>

#include "engine/physics/constraint/Hinge.h"
#include "engine/physics/constraint/Prismatic.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"

namespace {

void ExpectVec(const tVect3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

} // namespace

TEST(Joint, TypesThreeAndFiveHoldARailAndAHinge)
{
    const struct { int32_t type; bool rail; bool hinge; } cases[] = {
        { 0, false, false }, { 3, true, false }, { 5, false, true }, { 8, false, false },
    };
    for (const auto& c : cases) {
        cJoint joint(c.type);
        ASSERT_NE(joint.m_pConstraint, nullptr) << c.type;
        EXPECT_EQ(dynamic_cast<cPrismatic*>(joint.m_pConstraint) != nullptr, c.rail) << c.type;
        EXPECT_EQ(dynamic_cast<cHinge*>(joint.m_pConstraint) != nullptr, c.hinge) << c.type;
    }
}

TEST(Joint, TheRailKeepsItsPointsAxisLengthAndStartingPlace)
{
    cPhysicsObject body(1.0f, 0);
    cPhysicsObject other(1.0f, 0);
    body.SetPosition(tVect3(1.0f, 2.0f, 3.0f));
    cJoint joint(3);
    joint.SetBodies(&body, &other);
    auto* rail = static_cast<cPrismatic*>(joint.m_pConstraint);
    rail->Init(tVect3(0.0f, 0.0f, 0.0f), tVect3(0.0f, 3.0f, 4.0f));
    ExpectVec(rail->m_vStart, 0.0f, 0.0f, 0.0f);
    ExpectVec(rail->m_vEnd, 0.0f, 3.0f, 4.0f);
    ExpectVec(rail->m_vAxis, 0.0f, 0.6f, 0.8f);
    EXPECT_FLOAT_EQ(rail->m_fLength, 5.0f);
    ExpectVec(rail->m_vInitialPos, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(rail->m_pSecond, nullptr) << "a rail holds one body";

    // A rail of length zero: the zero difference as its axis.
    rail->Init(tVect3(1.0f, 2.0f, 3.0f), tVect3(1.0f, 2.0f, 3.0f));
    ExpectVec(rail->m_vAxis, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(rail->m_fLength, 0.0f);
}

TEST(Joint, TheRailIsAtAPointCloserThanItsTolerance)
{
    cPhysicsObject body(1.0f, 0);
    body.SetPosition(tVect3(0.0f, 0.0f, 0.05f));
    cJoint joint(3);
    auto* rail = static_cast<cPrismatic*>(joint.m_pConstraint);
    rail->Init(g_vZero, tVect3(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(rail->onTarget(1), 0) << "no body set";
    joint.SetBodies(&body, nullptr);
    EXPECT_EQ(rail->onTarget(1), 1);
    EXPECT_EQ(rail->onTarget(2), 0);
    body.SetPosition(tVect3(0.0f, 0.0f, 9.95f));
    EXPECT_EQ(rail->onTarget(2), 1);
    EXPECT_EQ(rail->onTarget(0), 1) << "any value but 1 is the end";
    rail->m_fTolerance = 0.01f;
    EXPECT_EQ(rail->onTarget(2), 0);
}

TEST(Joint, TheHingeNormalisesItsAxisAndBouncesUntilToldOtherwise)
{
    cJoint joint(5);
    auto* hinge = static_cast<cHinge*>(joint.m_pConstraint);
    hinge->Init(tVect3(0.0f, 2.0f, 0.0f), tVect3(4.0f, 5.0f, 6.0f));
    ExpectVec(hinge->m_vAxis, 0.0f, 1.0f, 0.0f);
    ExpectVec(hinge->m_vAnchor, 4.0f, 5.0f, 6.0f);
    EXPECT_FLOAT_EQ(hinge->m_fRestitution, 0.95f);
    hinge->SetRestitution(0.0f);
    EXPECT_FLOAT_EQ(hinge->m_fRestitution, 0.0f);
}

TEST(Joint, UserStopIsTheObjectsOwnStop)
{
    struct cCounting : cPhysicsObject
    {
        cCounting() : cPhysicsObject(1.0f, 0) {}
        void StopMoving() override { ++m_nStops; }
        int m_nStops = 0;
    } object;
    USER_STOP(&object);
    USER_STOP(nullptr);
    EXPECT_EQ(object.m_nStops, 1);
}
