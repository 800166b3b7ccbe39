// The saved record of a physics object.

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "support/LogCapture.h"

namespace {

// Gives a test freshly initialised world settings and puts the forward speed back afterwards,
// since Load overwrites that global with the value held in the record.
class PhysicsObjectSaveTest : public ::testing::Test
{
protected:
    PhysicsObjectSaveTest() { PhysWorldInit(); }
    ~PhysicsObjectSaveTest() override { g_fForwardSpeed = m_fForward; }
    // The default member initialiser runs before the constructor body, so this holds the speed
    // from before PhysWorldInit, and that is the value the destructor brings back.
    float m_fForward = g_fForwardSpeed;
};

// Assembles four bytes with the lowest first, so the result does not depend on the byte order of
// the machine: F8 FF FF FF gives 0xFFFFFFF8. The const_cast only serves the call to GetBuffer;
// nothing is written here. The offset must leave four bytes in the buffer.
uint32_t WordAt(const cByteStream& stream, int offset)
{
    const uint8_t* b = const_cast<cByteStream&>(stream).GetBuffer() + offset;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// A box placed, turned, moving and pushed, with a mask of none.
void Shape(cPhysicsObject& o)
{
    o.SetDimensions(tVect3(0.5f, 1.0f, 1.5f));
    o.SetMass(20.0f);
    o.SetPosition(tVect3(1.0f, 2.0f, 3.0f));
    o.SetOrientation(tVect3(0.0f, 0.3f, 0.1f));
    o.SetLinearSpeed(4.0f, -5.0f, 6.0f);
    o.SetAngularSpeed(0.1f, 0.2f, 0.3f);
    o.AddPermForce(tVect3(7.0f, 0.0f, 0.0f), tVect3(0.0f, 1.0f, 0.0f));
    o.AddInstForce(tVect3(0.0f, 0.0f, 9.0f), tVect3(0.5f, 0.0f, 0.0f));
    o.DontTestAllColisions();
    o.DontIgnoreAllColisions();
    o.m_dwSolveMask = 5;
    o.m_dwTestFlags = 0x15;
}

TEST_F(PhysicsObjectSaveTest, ARecordRestoresTheBodyExactly)
{
    cPhysicsObject saved(4, 0);
    Shape(saved);
    saved.m_pBody->m_nObjIndex = 3;
    cByteStream stream(1024);
    ASSERT_TRUE(saved.Save(&stream));
    // The test flags at 864 are the last word, which ends at 864 + 4 = 868. A change of the
    // record's layout has to move this size, the offsets below and the 867 bytes of the
    // short-record test together.
    ASSERT_EQ(stream.GetSize(), 868);
    EXPECT_EQ(WordAt(stream, 0), 3u);
    EXPECT_EQ(WordAt(stream, 4), 4u);
    EXPECT_EQ(WordAt(stream, 852), 0xFFFFFFF8u) << "the test mask of none";
    EXPECT_EQ(WordAt(stream, 860), 0xFFFFFFF8u) << "the ignore mask of none";
    EXPECT_EQ(WordAt(stream, 864), 0x15u);

    const float forward = g_fForwardSpeed;
    // Changed after the save, so that the old speed can only return through Load.
    g_fForwardSpeed = forward + 1.0f;
    cPhysicsObject loaded(4, 0);
    loaded.SetDimensions(tVect3(0.5f, 1.0f, 1.5f));
    loaded.SetMass(20.0f); // the body-frame inertia is the loading object's own
    stream.Rewind();
    ASSERT_TRUE(loaded.Load(&stream));
    EXPECT_EQ(stream.GetPos(), 868);
    const cPhysObj& a = *saved.m_pBody;
    const cPhysObj& b = *loaded.m_pBody;
    EXPECT_EQ(b.m_nObjIndex, 3);
    // memcmp asks for identical bits, which is stricter than comparing floats: == would take -0
    // for 0.
    EXPECT_EQ(std::memcmp(&a.m_vPosition, &b.m_vPosition, sizeof(tVect3)), 0);
    EXPECT_EQ(std::memcmp(a.m_mBasis, b.m_mBasis, sizeof(a.m_mBasis)), 0);
    EXPECT_EQ(std::memcmp(&a.m_vLinearSpeed, &b.m_vLinearSpeed, sizeof(tVect3)), 0);
    EXPECT_EQ(std::memcmp(&a.m_vAngularSpeed, &b.m_vAngularSpeed, sizeof(tVect3)), 0);
    EXPECT_EQ(std::memcmp(a.m_aPermForces, b.m_aPermForces, sizeof(a.m_aPermForces)), 0);
    EXPECT_EQ(std::memcmp(a.m_aInstForces, b.m_aInstForces, sizeof(a.m_aInstForces)), 0);
    EXPECT_EQ(b.m_fInvMass, a.m_fInvMass);
    EXPECT_EQ(loaded.m_dwTestMask, cPhysicsObject::MASK_NONE);
    EXPECT_EQ(loaded.m_dwSolveMask, 5u);
    EXPECT_EQ(loaded.m_dwIgnoreMask, cPhysicsObject::MASK_NONE);
    EXPECT_EQ(loaded.m_dwTestFlags, 0x15u);
    EXPECT_EQ(loaded.m_vDimensions.z, 1.5f);
    EXPECT_EQ(g_fForwardSpeed, forward) << "the class-wide settings are the record's";
    EXPECT_EQ(b.m_dwFlags & (PHYS_STOPPED | PHYS_USER_SPEEDS), PHYS_STOPPED | PHYS_USER_SPEEDS);
    // The world inverse inertia is rebuilt from the body-frame tensor, inverted and turned.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(b.m_mWorldInvInertia[i], a.m_mWorldInvInertia[i], 1e-6f) << i;
}

TEST_F(PhysicsObjectSaveTest, AMoverComesBackAsABox)
{
    cPhysicsObject mover(2, 0);
    mover.SetDimensions(tVect3(0.4f, 0.0f, 0.0f));
    ASSERT_EQ(mover.m_iGeometricType, 6) << "a mover of one dimension is a sphere";
    cByteStream stream(1024);
    ASSERT_TRUE(mover.Save(&stream));
    // A new type 2 object starts with geometric type 0, so the 4 expected below is set by Load.
    // The sphere that the dimensions chose before the save does not come back.
    cPhysicsObject loaded(2, 0);
    stream.Rewind();
    ASSERT_TRUE(loaded.Load(&stream));
    EXPECT_EQ(loaded.m_iGeometricType, 4);
}

TEST_F(PhysicsObjectSaveTest, AShortRecordChangesNothing)
{
    cPhysicsObject saved(4, 0);
    Shape(saved);
    cByteStream stream(1024);
    ASSERT_TRUE(saved.Save(&stream));
    cByteStream cut(1024);
    // One byte less than the 868 of a whole record, so the data runs out inside the last word,
    // after the position, speeds and masks.
    cut.InternalWrite(867, stream.GetBuffer());
    cut.Rewind();

    cPhysicsObject loaded(4, 0);
    // Position and flags are copied by value before the call, because the same body is compared
    // with itself after the failure.
    const tVect3 position = loaded.m_pBody->m_vPosition;
    const uint32_t flags = loaded.m_pBody->m_dwFlags;
    // Has to exist before Load runs, since the failure is reported twice, as a log line and as an
    // exception.
    test::cLogCapture log;
    EXPECT_ANY_THROW(loaded.Load(&cut));
    EXPECT_TRUE(log.Has("[PHYS] ERROR reading object")) << log.Get();
    EXPECT_EQ(loaded.m_pBody->m_vPosition.x, position.x);
    EXPECT_EQ(loaded.m_pBody->m_dwFlags, flags);
    EXPECT_EQ(loaded.m_dwTestMask, cPhysicsObject::MASK_NONE);
}

} // namespace
