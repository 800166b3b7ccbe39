// The joint holder: the class of each type id, the records it forwards, and the rail
// and hinge as the scripted entities use them.

#include "engine/physics/constraint/Joint.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <typeinfo>

#include "engine/core/io/ByteStream.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/BallAndSocket2.h"
#include "engine/physics/constraint/CarWheel.h"
#include "engine/physics/constraint/Hinge.h"
#include "engine/physics/constraint/Pendulum.h"
#include "engine/physics/constraint/PhysPicker.h"
#include "engine/physics/constraint/Planar.h"
#include "engine/physics/constraint/Prismatic.h"
#include "engine/physics/constraint/Spring.h"
#include "engine/physics/constraint/UniversalJoint.h"
#include "engine/physics/object/PhysicsObject.h"
#include "support/LogCapture.h"

namespace {

// EXPECT_FLOAT_EQ allows four units in the last place, so an expected 0 leaves almost no room for
// rounding. A failing component does not stop the test, so the other two are still compared.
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
        // Without this stop a missing constraint would pass as "neither rail nor hinge", since a
        // dynamic_cast of null gives null.
        ASSERT_NE(joint.m_pConstraint, nullptr) << c.type;
        EXPECT_EQ(dynamic_cast<cPrismatic*>(joint.m_pConstraint) != nullptr, c.rail) << c.type;
        EXPECT_EQ(dynamic_cast<cHinge*>(joint.m_pConstraint) != nullptr, c.hinge) << c.type;
    }
}

TEST(Joint, TheRailKeepsItsPointsAxisLengthAndStartingPlace)
{
    // The bodies are declared before the joint, so they are destroyed after it and the pointers it
    // is given stay good for its whole life.
    cPhysicsObject body(1.0f, 0);
    cPhysicsObject other(1.0f, 0);
    body.SetPosition(tVect3(1.0f, 2.0f, 3.0f));
    cJoint joint(3);
    // The body has to be set and placed before Init, which notes where it stands: the starting
    // place checked below is (1,2,3), not the rail's first point.
    joint.SetBodies(&body, &other);
    auto* rail = static_cast<cPrismatic*>(joint.m_pConstraint);
    rail->Init(tVect3(0.0f, 0.0f, 0.0f), tVect3(0.0f, 3.0f, 4.0f));
    ExpectVec(rail->m_vStart, 0.0f, 0.0f, 0.0f);
    ExpectVec(rail->m_vEnd, 0.0f, 3.0f, 4.0f);
    // The difference (0,3,4) is 5 long, so the unit axis is (0, 3/5, 4/5).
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
    // The body is 0.05 from the start at z 0 and 9.95 from the end at z 10, so just the first
    // point is within the tolerance.
    EXPECT_EQ(rail->onTarget(1), 1);
    EXPECT_EQ(rail->onTarget(2), 0);
    body.SetPosition(tVect3(0.0f, 0.0f, 9.95f));
    EXPECT_EQ(rail->onTarget(2), 1);
    EXPECT_EQ(rail->onTarget(0), 1) << "any value but 1 is the end";
    // The body is still 0.05 short of the end; with the tolerance cut to 0.01 the same place no
    // longer counts.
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
    // Counting in an override shows that USER_STOP reaches the object through its virtual call. A
    // null object is let through without a count, so the total stays at 1.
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

TEST(Joint, EveryTypeIdMakesItsClass)
{
    // type_info objects live until the program ends, so the table can keep references to them.
    const struct { int32_t type; const std::type_info& made; } cases[] = {
        { 0, typeid(cSpring) }, { 1, typeid(cPlanar) },         { 2, typeid(cPendulum) },
        { 3, typeid(cPrismatic) }, { 4, typeid(cBallAndSocket2) }, { 5, typeid(cHinge) },
        { 6, typeid(cUniversalJoint) }, { 7, typeid(cCarWheel) }, { 8, typeid(cPhysPicker) },
    };
    for (const auto& c : cases) {
        cJoint joint(c.type);
        ASSERT_NE(joint.m_pConstraint, nullptr) << c.type;
        // typeid compares the exact class, so a class derived from the expected one fails here
        // where a dynamic_cast would accept it. On a null pointer it would throw instead of
        // answering, hence the assert before it.
        EXPECT_EQ(typeid(*joint.m_pConstraint), c.made) << c.type;
        EXPECT_EQ(joint.GetPhysManager(), nullptr);
    }
    // 9 is one past the last id and -1 lies below the first. The message goes to the log and the
    // place to stdout, so both are captured, afresh for each id.
    for (int32_t type : { 9, -1 }) {
        test::cLogCapture log;
        testing::internal::CaptureStdout();
        EXPECT_ANY_THROW(cJoint joint(type)) << type;
        const std::string location = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(log.Has("This type of joint is not yet implemented")) << log.Get();
        EXPECT_NE(location.find("cJoint::cJoint"), std::string::npos) << location;
    }
}

TEST(Joint, OnlyRailsAndHingesWriteARecordAndAPickerIsNotAsked)
{
    const struct { int32_t type; int bytes; } cases[] = {
        { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 72 }, { 4, 0 }, { 5, 72 }, { 6, 0 }, { 7, 0 }, { 8, 0 },
    };
    for (const auto& c : cases) {
        cJoint joint(c.type);
        cByteStream stream(256);
        EXPECT_EQ(joint.Save(&stream), 1) << c.type;
        EXPECT_EQ(stream.GetSize(), c.bytes) << c.type;
        // After rewinding, the read position must end where the write ended: Load takes as many
        // bytes as Save gave, 72 or none.
        stream.Rewind();
        EXPECT_EQ(joint.Load(&stream), 1) << c.type;
        EXPECT_EQ(stream.GetPos(), c.bytes) << c.type;
    }
    // A type word changed afterwards names no class: nothing moves and the answer is 0.
    cJoint odd(3);
    odd.m_nType = 12;
    cByteStream stream(256);
    EXPECT_EQ(odd.Save(&stream), 0);
    EXPECT_EQ(stream.GetSize(), 0);
}

TEST(Joint, TheFileRecordsGoThroughTheStreamForm)
{
    cPhysicsObject body(1.0f, 0);
    body.SetPosition(tVect3(1.0f, 2.0f, 3.0f));
    cJoint joint(3);
    joint.SetBodies(&body, nullptr);
    auto* rail = static_cast<cPrismatic*>(joint.m_pConstraint);
    rail->Init(tVect3(1.0f, 2.0f, 3.0f), tVect3(1.0f, 2.0f, 8.0f));
    rail->m_nState = 1;
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(joint.Save(file), 1);
    EXPECT_EQ(std::ftell(file), 72);
    std::rewind(file);
    // A fresh joint without bodies, so the length and state found in it can have come from the
    // file alone.
    cJoint back(3);
    EXPECT_EQ(back.Load(file), 1);
    const auto* loaded = static_cast<cPrismatic*>(back.m_pConstraint);
    EXPECT_FLOAT_EQ(loaded->m_fLength, 5.0f);
    EXPECT_EQ(loaded->m_nState, 1);
    // A file that ends early raises as the stream does.
    std::rewind(file);
    // From offset 10, 62 of the 72 bytes are left, so the read runs out inside the record.
    std::fseek(file, 10, SEEK_SET);
    EXPECT_ANY_THROW(back.Load(file));
    std::fclose(file);
}
