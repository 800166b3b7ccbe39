// The rag doll's holding world saves and loads as a world through either base.

#include "engine/dynamics/ragdoll/PhysSkelCtrl.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/world/PhysObject.h"

namespace {

std::string Bytes(cByteStream& stream)
{
    // The size is passed explicitly because the bytes may contain zeros, at which a plain C string
    // would end.
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), size_t(stream.GetSize()));
}

TEST(PhysSkelCtrl, SavesTheWorldsBytesThroughEitherBase)
{
    std::unique_ptr<cPhysSkelCtrl> ctrl(CreatePhysSkelCtrl());
    ASSERT_NE(ctrl, nullptr);
    cPhysObject* a = ctrl->CreatePhysBody(cPhysObject::TYPE_BONE);
    cPhysObject* b = ctrl->CreatePhysBody(cPhysObject::TYPE_BODY);
    const tVect3 p(0.0f, 1.0f, 0.0f);
    b->SetPosition(&p);
    ctrl->CreatePhysJoint(PHYS_JOINT_BS, 1)->SetBodies(a, b);
    // A value that must not reach the stream: the loaded controller has 0 here.
    ctrl->m_dwUser = 7;

    cByteStream asWorld, asSerial, plain;
    const int bytes = static_cast<cPhysWorld&>(*ctrl).Save(&asWorld);
    EXPECT_EQ(static_cast<cPhysSerializable&>(*ctrl).Save(&asSerial), bytes);
    // The qualified name bypasses virtual dispatch, so this gives the plain world's bytes, against
    // which both calls through a base reference are measured.
    ctrl->cPhysWorld::Save(&plain);
    EXPECT_EQ(Bytes(asWorld), Bytes(plain)) << "the world's bytes, nothing of its own";
    EXPECT_EQ(Bytes(asSerial), Bytes(plain));

    // Saving leaves the position at the end, so both streams go back to the start before loading.
    asSerial.Seek(0);
    plain.Seek(0);
    cPhysSkelCtrl loaded;
    cPhysWorld world;
    EXPECT_EQ(static_cast<cPhysSerializable&>(loaded).Load(&asSerial), world.Load(&plain));
    world.Clear();
    EXPECT_EQ(loaded.m_nBodies, 2);
    EXPECT_EQ(loaded.m_nJoints, 1);
    EXPECT_EQ(loaded.m_dwUser, 0u);
    loaded.Clear();
    ctrl->Clear();
}

} // namespace
