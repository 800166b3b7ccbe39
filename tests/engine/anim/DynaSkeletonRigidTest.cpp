// The rigid-body rag doll: built from a model's bones, cloned with its model,
// moved into the bridge's rigid world on activation and back on deactivation,
// its positions two per control, and its state saved again as it was read.

#include "engine/anim/DynaSkeletonRigid.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/DynaControlRigid.h"
#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/FloorRoom.h"
#include "engine/dynamics/PhysBridge.h"
#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/joints/PhysJointBS.h"
#include "engine/dynamics/ragdoll/PhysSkelCtrl.h"
#include "engine/dynamics/world/CollMan.h"
#include "engine/dynamics/world/PhysMass.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/model/ModelFile.h"
#include "support/BridgeScope.h"
#include "support/LogCapture.h"
#include "support/PartFixtures.h"

namespace {

struct tLimb
{
    const char* bone;
    const char* bone2;
    float length;
};

// The sample human's bones, each child one along x from its parent.
const std::vector<std::string> HUMAN = { "human", "BipPelvis", "thigh_l", "calf_l", "thigh_r", "calf_r", "spine", "head" };
const std::vector<int> PARENTS = { -1, 0, 1, 2, 1, 4, 1, 6 };
const std::vector<tLimb> LIMBS = { { "BipPelvis", "spine", 1 }, { "thigh_l", "calf_l", 1 }, { "thigh_r", "calf_r", 1 } };

// A body, a cylinder and a control per limb, each limb jointed to the first.
cDynaSkeletonRigid* AddRagDoll(cModelDef& def, const std::vector<tLimb>& limbs)
{
    auto* doll = static_cast<cDynaSkeletonRigid*>(static_cast<cDynaSkeleton*>(cDynaSkeletonRigid::CreateModel()));
    EXPECT_TRUE(doll->CreatePhysModel(0));
    cPhysObject* first = nullptr;
    for (const tLimb& limb : limbs) {
        auto* body = static_cast<cPhysObjectBone*>(doll->m_pPhysModel->CreatePhysBody(cPhysObject::TYPE_BONE));
        body->SetBoneName(limb.bone);
        cPhysMass mass;
        mass.SetCylinder(1.0f, 1, 0.1f, limb.length);
        body->SetMass(mass);
        cCollCylinder* cyl = doll->m_pCollModel->m_Members.CreateCollCylinder();
        cyl->m_fRadius = 0.1f;
        cyl->m_fLength = limb.length;
        cyl->m_nAxis = 0;
        cyl->m_pBody = body;
        cyl->m_dwCategory = 4;
        cyl->m_dwCollide = 1u << 28;
        if (first)
            doll->m_pPhysModel->CreatePhysJoint(PHYS_JOINT_BS, 1)->SetBodies(body, first);
        else
            first = body;
        auto* control = static_cast<cDynaControlRigid*>(doll->CreateControl("DynaRigid"));
        control->SetParam("name", limb.bone);
        control->SetParam("bone", limb.bone);
        control->SetBone2Name(limb.bone2);
        control->m_nBodyId = body->m_nId;
        control->m_nGeomId = cyl->m_nId;
    }
    def.m_pDynaSkel = doll;
    return doll;
}

struct tDoll
{
    explicit tDoll(const std::vector<tLimb>& limbs = LIMBS) : rig(HUMAN, PARENTS)
    {
        rig.AddPart("body", "human");
        rig.Gather();
        source = AddRagDoll(rig.def, limbs);
    }
    test::tPartRig rig;
    cDynaSkeletonRigid* source;
};

struct tDollInstance
{
    explicit tDollInstance(cModelDef& def) : model(&def, "doll")
    {
        doll = static_cast<cDynaSkeletonRigid*>(model.m_pDynaSkeleton);
    }
    test::cPartsInstance model;
    cDynaSkeletonRigid* doll;
};

std::string State(cDynaSkeleton& skeleton)
{
    cByteStream stream;
    EXPECT_TRUE(skeleton.GameSave(&stream));
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), size_t(stream.GetSize()));
}

std::vector<uint8_t> Saved(cDynaSkeleton& skeleton)
{
    cModelFileSaveMem file;
    if (!skeleton.Save(&file))
        return {};
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

void ExpectNear(const tVect3& a, const tVect3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(DynaSkeletonRigid, ActivationMovesTheDollIntoTheWorldAndBack)
{
    test::tBridgeScope<> scope;
    tDoll doll;
    tDollInstance it(doll.rig.def);
    ASSERT_NE(it.doll, nullptr);
    ASSERT_EQ(it.doll->m_wControlCount, 3);
    EXPECT_EQ(it.doll->GetPosCount(), 6);
    cPhysSkelCtrl* own = it.doll->m_pPhysModel;
    EXPECT_EQ(own->m_nBodies, 3);
    EXPECT_EQ(own->m_nJoints, 2);
    auto* pelvis = static_cast<cDynaControlRigid*>(it.doll->GetControlAt(0));
    ASSERT_NE(pelvis->m_pBody, nullptr) << "the clone found its body by id";
    ASSERT_NE(pelvis->m_pGeom, nullptr);
    EXPECT_EQ(pelvis->m_pGeom->m_pBody, pelvis->m_pBody) << "the connections bound the cylinder";

    const int worldBodies = g_pPhysWorld->m_nBodies;
    it.doll->PhysActivate(1, 0);
    EXPECT_EQ(own->m_nBodies, 0);
    EXPECT_EQ(own->m_nJoints, 0);
    EXPECT_EQ(g_pPhysWorld->m_nBodies, worldBodies + 3);
    EXPECT_EQ(g_pPhysWorld->m_nJoints, 2);
    EXPECT_EQ(g_pCollMan->m_nGeoms, 3);
    EXPECT_EQ(it.doll->m_pCollModel->m_Members.m_nGeoms, 0);
    EXPECT_TRUE(pelvis->IsActive());
    // The pelvis body sits between its bone (1, 0, 0) and the spine (2, 0, 0).
    ExpectNear(tVect3(pelvis->m_pBody->m_vPos[0], pelvis->m_pBody->m_vPos[1], pelvis->m_pBody->m_vPos[2]),
               tVect3(1.5f, 0, 0), 1e-5f, "the body between the bones");

    // Positions: even the body's angles, odd the bone's position at the cylinder's end.
    tVect3 at;
    it.doll->GetPos(&at, 1);
    ExpectNear(at, tVect3(1, 0, 0), 1e-5f, "the bone's position");
    const tVect3 angles(10, 20, 30), moved(1, 2, 3);
    it.doll->SetPos(0, &angles);
    it.doll->SetPos(1, &moved);
    tVect3 back;
    it.doll->GetPos(&back, 0);
    ExpectNear(back, angles, 1e-3f, "angles both ways");
    it.doll->GetPos(&back, 1);
    ExpectNear(back, moved, 1e-5f, "position both ways");
    it.doll->GetPhysModelPos(&back);
    ExpectNear(back, moved, 1e-5f, "the first control's bone");
    tAABB box;
    it.doll->GetAABB(&box);
    EXPECT_LT(box.min.x, box.max.x);

    // Let the world make contacts with the ground; they stay with it.
    for (int step = 0; step < 3; step++)
        g_pPhysWorld->Update(cPhysBridge::WORLD_STEP);
    it.doll->PhysDeactivate(1);
    EXPECT_EQ(own->m_nBodies, 3);
    EXPECT_EQ(own->m_nJoints, 2);
    EXPECT_EQ(g_pPhysWorld->m_nBodies, worldBodies);
    EXPECT_EQ(g_pCollMan->m_nGeoms, 0);
    EXPECT_EQ(it.doll->m_pCollModel->m_Members.m_nGeoms, 3);
    for (cPhysicsBase* j = own->m_pJoints; j; j = j->m_pNext)
        EXPECT_NE(static_cast<cPhysJoint*>(j)->Body1(), nullptr) << "joints attached again";
    EXPECT_FALSE(pelvis->IsActive());
    it.doll->PhysDeactivate(1);
    EXPECT_EQ(own->m_nBodies, 3) << "deactivating twice changes nothing";
}

TEST(DynaSkeletonRigid, ImpulseGoesToThePelvisOnly)
{
    test::tBridgeScope<> scope;
    tDoll doll;
    tDollInstance it(doll.rig.def);
    const tVect3 point(1.5f, 0, 0), push(0, 1, 0);
    it.doll->Impulse(&point, &push, 3.0f);
    auto* pelvis = static_cast<cDynaControlRigid*>(it.doll->GetControlAt(0));
    EXPECT_EQ(pelvis->m_pBody->m_vForce[1], 10.0f);
    for (int i = 1; i < 3; i++)
        EXPECT_EQ(static_cast<cDynaControlRigid*>(it.doll->GetControlAt(i))->m_pBody->m_vForce[1], 0.0f) << i;
}

TEST(DynaSkeletonRigid, AWideDollIsReportedOnce)
{
    test::tBridgeScope<> scope;
    test::cLogCapture log;
    tDoll doll({ { "BipPelvis", "spine", 16.0f }, { "thigh_l", "calf_l", 1 } });
    tDollInstance it(doll.rig.def);
    log.Clear();
    it.doll->PhysActivate(1, 0);
    it.doll->PhysActivate(1, 0);
    EXPECT_EQ(log.Count("PhysActivate: bound too large: "), 1) << log.Get();
    EXPECT_EQ(g_pCollMan->m_nGeoms, 2) << "activated all the same";
    it.doll->PhysDeactivate(1);
}

TEST(DynaSkeletonRigid, StateLoadsClonesAndSavesTheSameBytes)
{
    test::tBridgeScope<> scope;
    tDoll doll;
    const std::string state = State(*doll.source);
    const std::vector<uint8_t> record = Saved(*doll.source);
    ASSERT_FALSE(record.empty());

    // The record read back as a template, and an instance cloned from it.
    cModelFileLoadMem file(record.data(), uint32_t(record.size()));
    cDynaSkeleton* loaded = CreateInstanceFromFile<cDynaSkeleton>(&file);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->Load(&file));
    EXPECT_STREQ(loaded->GetClassType(), "DynaSkeletonRigid");
    EXPECT_EQ(Saved(*loaded), record) << "a template read from a file saves as read";
    doll.source->Destroy();
    doll.rig.def.m_pDynaSkel = loaded;
    {
        tDollInstance it(doll.rig.def);
        ASSERT_NE(it.doll, nullptr);
        // Loading puts each body and geometry first, so a clone holds them in the
        // reverse order and a clone of the clone's state is the template's again.
        const std::string cloned = State(*it.doll);
        EXPECT_EQ(cloned.size(), state.size());
        cByteStream again;
        again.InternalWrite(int(cloned.size()), cloned.data());
        again.Seek(0);
        // A second Create on the same doll releases the first compound.
        it.doll->Create(&again);
        EXPECT_EQ(State(*it.doll), state);
        EXPECT_EQ(it.doll->m_wControlCount, 3);

        it.doll->PhysActivate(1, 0);
        it.doll->PhysDeactivate(1);
        EXPECT_EQ(State(*it.doll).size(), state.size()) << "everything came back";
        for (uint16_t i = 0; i < it.doll->m_wControlCount; i++)
            EXPECT_NE(static_cast<cDynaControlRigid*>(it.doll->GetControlAt(i))->m_pBody, nullptr) << i;
    }
}

TEST(DynaSkeletonRigid, RescaleFollowsTheBonesSizes)
{
    test::tBridgeScope<> scope;
    tDoll doll;
    tDollInstance it(doll.rig.def);
    auto* pelvis = static_cast<cDynaControlRigid*>(it.doll->GetControlAt(0));
    auto* thigh = static_cast<cDynaControlRigid*>(it.doll->GetControlAt(1));
    const tVect3 wide(2, 1, 1);
    it.model.Bone("thigh_l")->SetScaleRel(&wide);
    const float anchor[3] = { 0.5f, 0.25f, 0 };
    std::vector<std::vector<float>> before;
    for (cPhysicsBase* j = it.doll->m_pPhysModel->m_pJoints; j; j = j->m_pNext) {
        auto* joint = static_cast<cPhysJointBS*>(j);
        joint->SetAnchor(anchor);
        before.push_back({ joint->m_vAnchor1[0], joint->m_vAnchor1[1], joint->m_vAnchor2[0], joint->m_vAnchor2[1] });
    }
    const tVect3 lost(9, 9, 9);
    pelvis->m_pBody->SetPosition(&lost);

    it.doll->Rescale();
    ExpectNear(tVect3(pelvis->m_pBody->m_vPos[0], pelvis->m_pBody->m_vPos[1], pelvis->m_pBody->m_vPos[2]),
               tVect3(1.5f, 0, 0), 1e-5f, "placed between its bones again");
    EXPECT_FLOAT_EQ(thigh->m_pGeom->m_fLength, 2.0f);
    EXPECT_FLOAT_EQ(thigh->m_pGeom->m_fRadius, 0.2f);
    EXPECT_FLOAT_EQ(pelvis->m_pGeom->m_fLength, 1.0f) << "a bone of its own size";
    int i = 0;
    for (cPhysicsBase* j = it.doll->m_pPhysModel->m_pJoints; j; j = j->m_pNext, i++) {
        auto* joint = static_cast<cPhysJointBS*>(j);
        const char* name = static_cast<cPhysObjectBone*>(joint->Body1())->GetBoneName();
        const float s = std::string(name) == "thigh_l" ? 2.0f : 1.0f;
        EXPECT_FLOAT_EQ(joint->m_vAnchor1[0], before[i][0] * s) << name;
        EXPECT_FLOAT_EQ(joint->m_vAnchor1[1], before[i][1] * s) << name;
        EXPECT_FLOAT_EQ(joint->m_vAnchor2[0], before[i][2] * s) << name;
        EXPECT_FLOAT_EQ(joint->m_vAnchor2[1], before[i][3] * s) << name;
    }
    EXPECT_EQ(i, 2);
}

struct tHeard
{
    int count = 0;
    uint32_t user = 0;
    tPhysContact last{};
};
tHeard g_Heard;

void Heard(uint32_t user, tPhysContact* contact)
{
    g_Heard.count++;
    g_Heard.user = user;
    g_Heard.last = *contact;
}

class DynaSkeletonRigidLevel : public test::cFloorRoomTest
{
};

TEST_F(DynaSkeletonRigidLevel, LevelContactsReachTheCollisionCall)
{
    test::tBridgeScope<> scope;
    tDoll doll;
    tDollInstance it(doll.rig.def);
    it.doll->SetCollisionCall(&Heard, 77);
    it.doll->PhysActivate(1, 0);
    // The limbs lie on the floor at y = 0; they meet the level alone.
    for (cCollGeom* geom = g_pCollMan->m_pGeoms; geom; geom = geom->m_pNext)
        geom->m_dwCollide = 1;
    g_Heard = {};
    g_pPhysWorld->Update(cPhysBridge::WORLD_STEP);
    EXPECT_GT(g_Heard.count, 0);
    EXPECT_EQ(g_Heard.user, 77u);
    EXPECT_NEAR(g_Heard.last.m_vNormal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(g_Heard.last.m_vPoint.y, -0.1f, 1e-3f) << "the cylinder's lowest point";

    it.doll->SetCollisionCall(nullptr, 0);
    g_Heard = {};
    g_pPhysWorld->Update(cPhysBridge::WORLD_STEP);
    EXPECT_EQ(g_Heard.count, 0) << "the call taken away";
    it.doll->PhysDeactivate(1);
}

TEST(DynaSkeletonRigid, UnmatchedBodiesAndNoControls)
{
    test::cLogCapture log;
    auto* doll = static_cast<cDynaSkeletonRigid*>(static_cast<cDynaSkeleton*>(cDynaSkeletonRigid::CreateModel()));
    ASSERT_TRUE(doll->CreatePhysModel(0));
    tVect3 at(5, 5, 5);
    doll->GetPhysModelPos(&at);
    EXPECT_EQ(at.x, 0.0f) << "no controls: the origin";
    EXPECT_EQ(doll->GetPosCount(), 0);
    cCollCylinder* cyl = doll->m_pCollModel->m_Members.CreateCollCylinder();
    cyl->m_nBodyId = 99;
    doll->LoadPhysCollConnections(nullptr);
    EXPECT_EQ(cyl->m_pBody, nullptr);
    EXPECT_TRUE(log.Has("geometry 0 names no body 99")) << log.Get();
    doll->Destroy();
}

} // namespace

TEST(DynaSkeletonRigid, TheBridgeGoingFirstSendsAnActiveDollHome)
{
    tDoll doll;
    auto it = std::make_unique<tDollInstance>(doll.rig.def);
    {
        test::tBridgeScope<> scope;
        it->doll->PhysActivate(1, 0);
        g_pPhysWorld->Update(cPhysBridge::WORLD_STEP);
    }
    // The world and its contact generator are gone; the doll's bodies, joints and
    // cylinders are its own again, and its end touches neither.
    EXPECT_FALSE(static_cast<cDynaControlRigid*>(it->doll->GetControlAt(0))->IsActive());
    EXPECT_EQ(it->doll->m_pPhysModel->m_nBodies, 3);
    EXPECT_EQ(it->doll->m_pPhysModel->m_nJoints, 2);
    EXPECT_EQ(it->doll->m_pCollModel->m_Members.m_nGeoms, 3);
    it.reset();
}
