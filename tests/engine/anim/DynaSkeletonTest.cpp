// The particle physics skeleton: its chunk record, the instance it clones for a
// model, the hand-over of bones to the chain and back, its positions, the
// choice of rotation controllers, re-measuring the links, the server side's
// collision models, and the controls that miss what they drive.

#include "engine/anim/DynaSkeletonComplex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/anim/DynaControlLink.h"
#include "engine/anim/DynaControlRigid.h"
#include "engine/anim/DynaRotCtrl.h"
#include "engine/anim/DynaSkeletonRigid.h"
#include "engine/dynamics/FloorRoom.h"
#include "engine/dynamics/PhysBridge.h"
#include "engine/dynamics/collide/CMComplex.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/model/ModelFile.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysComplex.h"
#include "engine/physics/pointmass/PhysMov.h"
#include "support/BridgeScope.h"
#include "support/LogCapture.h"
#include "support/PartFixtures.h"
#include "support/Raises.h"
#include "tools/modelbuilder/ParticleSkeleton.h"

namespace {

std::vector<uint8_t> Saved(cDynaSkeleton& skeleton)
{
    cModelFileSaveMem file;
    if (!skeleton.Save(&file))
        return {};
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

std::vector<uint8_t> Saved(cModelDef& def)
{
    cModelFileSaveMem file;
    if (!def.Write(&file))
        return {};
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// A template read back from its record; null when refused.
cDynaSkeleton* Reloaded(const std::vector<uint8_t>& bytes)
{
    cModelFileLoadMem file(bytes.data(), uint32_t(bytes.size()));
    cDynaSkeleton* skeleton = CreateInstanceFromFile<cDynaSkeleton>(&file);
    bool loaded = false;
    try {
        loaded = skeleton && skeleton->Load(&file);
    } catch (...) {
        skeleton->Destroy();
        throw;
    }
    if (skeleton && !loaded) {
        skeleton->Destroy();
        return nullptr;
    }
    return skeleton;
}

tVect3 WorldPos(cBoneStatic* bone)
{
    tVect3 at;
    bone->GetPos(&at);
    return at;
}

void ExpectNear(const tVect3& a, const tVect3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// A bridge that counts what the skeletons ask of it.
class cCountingBridge : public cPhysBridge
{
public:
    using cPhysBridge::RemoveModel;
    int32_t AddModel3(cPhysBase* model, cCollModel* collModel) override
    {
        m_nAdded++;
        return cPhysBridge::AddModel3(model, collModel);
    }
    void RemoveModel(cPhysBase* model, int destroy) override
    {
        m_Removed.push_back(destroy);
        cPhysBridge::RemoveModel(model, destroy);
    }
    int m_nAdded = 0;
    std::vector<int> m_Removed;
};

using tBridgeScope = test::tBridgeScope<cCountingBridge>;

class cPhysicsOwner : public cObjEntity
{
public:
    void CheckPhysics() override { m_nChecks++; }
    int m_nChecks = 0;
};

// A chain of four bones ("root", "a", "b", "c" unless named) one apart along x,
// a part "body" that plays "idle", and a particle skeleton with the links given.
struct tChainRig
{
    test::tPartRig rig;
    cDynaSkeletonComplex* skeleton = nullptr;

    explicit tChainRig(const std::vector<tools::tParticleLink>& links,
                       const std::vector<std::string>& names = { "root", "a", "b", "c" })
        : rig(names, { -1, 0, 1, 2 })
    {
        rig.AddPart("body", "root");
        rig.Gather();
        rig.def.GetPart(0)->AddAnim(test::NewBoneAnim("idle", 1.0f, rig.def.GetPart(0)->m_wBoneCount));
        skeleton = tools::AddParticleSkeleton(rig.def, links);
    }
};

struct tInstance
{
    explicit tInstance(cModelDef& def) : model(&def, "chain")
    {
        skeleton = static_cast<cDynaSkeletonComplex*>(model.m_pDynaSkeleton);
    }
    cPhysBase* Particle(int i) const { return skeleton->GetChain()->GetModel(i); }
    test::cPartsInstance model;
    cDynaSkeletonComplex* skeleton;
};

} // namespace

TEST(DynaSkeleton, TemplateRecordSavesAndReloadsByteForByte)
{
    cDynaSkeletonComplex empty;
    ASSERT_TRUE(empty.CreatePhysModel(PHYS_MODEL_COMPLEX));
    const std::vector<uint8_t> bytes = Saved(empty);
    ASSERT_EQ(bytes.size(), 8u + 40u + 2u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{ 0x58, 0x6C, 0x02, 0x00, 0x00, 0x00, 0x28, 0x00 }));
    EXPECT_EQ(bytes[48], 0);
    EXPECT_EQ(bytes[49], 0);
    cDynaSkeleton* loaded = Reloaded(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetClassType(), "DynaSkeleton");
    EXPECT_EQ(loaded->GetPhysModel(), nullptr) << "a template keeps its state as bytes";
    EXPECT_EQ(Saved(*loaded), bytes);
    loaded->Destroy();

    // A definition with a chain and its controls: the chunk goes through the definition.
    tChainRig chain({ { "a", "b", 1 }, { "b", "c", 3 } });
    ASSERT_NE(chain.skeleton, nullptr);
    const std::vector<uint8_t> file = Saved(chain.rig.def);
    cModelDef def;
    def.SetName("rig.model");
    cModelFileLoadMem reader(file.data(), uint32_t(file.size()));
    test::cLogCapture log;
    ASSERT_TRUE(def.Load(&reader));
    EXPECT_FALSE(log.Has("skipped")) << log.Get();
    ASSERT_NE(def.m_pDynaSkel, nullptr);
    EXPECT_EQ(Saved(def), file);
    ASSERT_EQ(def.m_pDynaSkel->m_wControlCount, 2);
    const auto* second = static_cast<cDynaControlLink*>(def.m_pDynaSkel->GetControl("b"));
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetBoneName(), "b");
    EXPECT_STREQ(second->GetBone2Name(), "c");
    EXPECT_EQ(second->m_wLinkIndex, 1);
    EXPECT_EQ(second->m_nRotType, 3);
    EXPECT_EQ(def.m_pDynaSkel->GetControl("none"), nullptr);
}

TEST(DynaSkeleton, RefusesWhatAMapByteOrALengthWordCannotHold)
{
    test::cLogCapture log;
    cDynaSkeletonComplex full;
    for (int i = 0; i < cDynaSkeleton::MAX_CONTROLS; i++)
        ASSERT_NE(full.CreateControl("DynaLink"), nullptr);
    EXPECT_EQ(full.CreateControl("DynaLink"), nullptr);
    EXPECT_TRUE(log.Has("refused: the skeleton holds 128 already")) << log.Get();

    // Records of 129 controls and of a control of no class.
    std::vector<uint8_t> record = Saved(full);
    ASSERT_FALSE(record.empty());
    const size_t countAt = 8;  // after an empty state
    record[countAt] = 129;
    EXPECT_EQ(Reloaded(record), nullptr);
    EXPECT_TRUE(log.Has("Physics skeleton with 129 controls refused")) << log.Get();
    record[countAt] = 1;
    record[countAt + 2] ^= 0xFF;
    EXPECT_EQ(Reloaded(record), nullptr);
    EXPECT_TRUE(log.Has("of no class: the physics skeleton is refused")) << log.Get();

    // A chain record that does not read raises the error when the template loads.
    cDynaSkeletonComplex chain;
    ASSERT_TRUE(chain.CreatePhysModel(PHYS_MODEL_COMPLEX));
    std::vector<uint8_t> damaged = Saved(chain);
    damaged[8 + 16] ^= 0xFF;  // the first letter of the chain's "PhysManager" tag
    EXPECT_TRUE(test::RaisesError([&] {
        if (cDynaSkeleton* loaded = Reloaded(damaged))
            loaded->Destroy();
    }));
    damaged = Saved(chain);
    damaged[2] = 0x04;  // a physics type of particles, no chain
    EXPECT_EQ(Reloaded(damaged), nullptr);
    EXPECT_TRUE(log.Has("its type 4 makes no chain body")) << log.Get();

    // A chain whose record passes 65535 bytes is not saved.
    cDynaSkeletonComplex big;
    ASSERT_TRUE(big.CreatePhysModel(PHYS_MODEL_COMPLEX));
    for (int i = 0; i < 800; i++)
        big.GetChain()->cPhysMan::AddModel(PHYS_MODEL_MOV);
    EXPECT_TRUE(Saved(big).empty());
    EXPECT_TRUE(log.Has("passes the 65535 a record holds")) << log.Get();
}

TEST(DynaSkeleton, ActivationHandsTheBonesToTheChainAndBack)
{
    tBridgeScope scope;
    tChainRig chain({ { "a", "b", 1 }, { "b", "c", 1 } });
    tInstance it(chain.rig.def);
    ASSERT_NE(it.skeleton, nullptr);
    EXPECT_EQ(it.skeleton->m_pTemplate, chain.skeleton);
    cPhysicsOwner owner;
    it.model.SetSavedOwner(&owner);
    cModelPart* part = it.model.GetPart(0);
    ASSERT_EQ(part->SetAnim("idle"), 1);
    part->Update(0.25f);
    const float clock = part->m_fClock;

    // Part mode 1: the animations go on, the clock as it was.
    it.skeleton->PhysActivate(1, 1);
    EXPECT_EQ(part->m_fClock, clock);
    EXPECT_EQ(part->m_nCurAnim, 0);
    it.skeleton->PhysDeactivate(1);

    it.Particle(0)->AddContact({ g_vZero, g_vAxisY });
    it.skeleton->PhysActivate(1, 0);
    it.skeleton->PhysActivate(1, 0);
    EXPECT_EQ(scope.m_Bridge.m_nAdded, 2) << "once per activation";
    EXPECT_EQ(part->m_nCurAnim, -1);
    EXPECT_EQ(part->SetAnim(0, 0.0f, -1.0f), 0) << "a part in mode 0 refuses animations";
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(it.Particle(i)->GetContactCount(), 0) << i;
    cBone* b = it.model.Bone("b");
    EXPECT_TRUE(it.skeleton->GetControl("b")->IsActive());
    ExpectNear(WorldPos(b), tVect3(2, 0, 0), "the particles start at the bones");

    // The chain bends: the third particle moves up; b follows it.
    const tVect3 up(2, 1, 0);
    it.skeleton->SetPos(2, &up);
    part->Update(0.02f);
    b->MakeTMCurrent();
    ExpectNear(tVect3(b->GetTM()[0], b->GetTM()[1], b->GetTM()[2]), tVect3(0, 1, 0), "b points at the moved particle");
    float pose[16];
    memcpy(pose, b->GetTM(), sizeof pose);

    it.skeleton->PhysDeactivate(1);
    EXPECT_EQ(scope.m_Bridge.m_Removed, (std::vector<int>{ 0, 0 }));
    EXPECT_EQ(owner.m_nChecks, 2);
    EXPECT_FALSE(it.skeleton->GetControl("b")->IsActive());
    b->MakeTMCurrent();
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(b->GetTM()[i], pose[i], 1e-5f) << "element " << i << " of the physical pose";
    EXPECT_EQ(part->SetAnim("idle"), 1) << "the parts animate again";
    it.model.SetSavedOwner(nullptr);
}

TEST(DynaSkeleton, PositionsAreTheDistinctParticlesOfTheLinks)
{
    tChainRig chain({ { "a", "b", 1 }, { "b", "c", 1 } });
    tInstance it(chain.rig.def);
    EXPECT_EQ(it.skeleton->GetPosCount(), 3);
    EXPECT_EQ(it.skeleton->GetPosMap(), (std::vector<uint8_t>{ 0, 1, 3 }));
    const tVect3 moved(5, 6, 7);
    it.skeleton->SetPos(1, &moved);
    tVect3 at;
    it.skeleton->GetPos(&at, 1);
    ExpectNear(at, moved, "position 1");
    it.Particle(1)->GetPosition(&at);
    ExpectNear(at, moved, "the shared particle");
    ExpectNear(it.Particle(1)->GetPrevPosition(), tVect3(2, 0, 0), "its old place is its previous one");
    for (const int outside : { -1, 3, 200 }) {
        it.skeleton->SetPos(outside, &moved);
        it.skeleton->GetPos(&at, outside);
        ExpectNear(at, g_vZero, "an index outside the positions");
    }
    tVect3 root;
    it.skeleton->GetPhysModelPos(&root);
    ExpectNear(root, g_vZero, "no root particle");
}

TEST(DynaSkeleton, RotationTypeComesFromThePoseAndPhysBonesFoldOnce)
{
    test::cLogCapture log;
    // Bones along their parents' x axes: the automatic type finds nothing.
    tChainRig chain({ { "a", "b", 0 } });
    tInstance it(chain.rig.def);
    auto* control = static_cast<cDynaControlLink*>(it.skeleton->GetControl("a"));
    it.skeleton->PhysActivate(0, 1);
    EXPECT_EQ(control->m_nRotType, 0);
    EXPECT_EQ(control->m_pRotCtrl, nullptr);
    EXPECT_FALSE(control->IsActive());
    EXPECT_EQ(log.Count("has no rotation controller"), 1) << log.Get();
    it.skeleton->PhysDeactivate(0);
    it.skeleton->PhysActivate(0, 1);
    EXPECT_EQ(log.Count("has no rotation controller"), 1) << "once per control";
    it.skeleton->PhysDeactivate(0);

    // A bone turned from its parent's axis gets a kind; a type of no kind deletes the controller.
    const struct { tVect3 angles; int type; } cases[] = {
        { { 0, 0, -90 }, 3 },  // x down, z along z
        { { 0, 0, 90 }, 4 },
        { { 0, 90, 0 }, 1 },   // x about y: the cross lies along the bone's y
    };
    for (const auto& c : cases) {
        it.model.Bone("a")->SetRotRelAngles(&c.angles);
        int type = 0;
        control->m_nRotType = 0;
        control->SetRotType(type);
        EXPECT_EQ(control->m_nRotType, c.type) << c.angles.z << " " << c.angles.y;
        EXPECT_NE(control->m_pRotCtrl, nullptr);
    }
    int none = 7;
    control->SetRotType(none);
    EXPECT_EQ(control->m_pRotCtrl, nullptr);

    // A "Phys" bone takes its grandchild's rotation once per activation.
    test::tPartRig rig({ "root", "PhysArm", "elbow", "hand" }, { -1, 0, 1, 2 });
    rig.AddPart("body", "root");
    rig.Gather();
    const tVect3 turn(0, 0, 30);
    rig.Bone("hand")->SetRotRelAngles(&turn);
    ASSERT_NE(tools::AddParticleSkeleton(rig.def, { { "PhysArm", "elbow", 1 } }), nullptr);
    tInstance arm(rig.def);
    cBone* bone = arm.model.Bone("PhysArm");
    float folded[9];
    arm.skeleton->PhysActivate(0, 1);
    memcpy(folded, bone->GetRotRel(), sizeof folded);
    EXPECT_NE(bone->m_wFlags & cDynaControlLink::FLAG_PHYS_FOLDED, 0);
    arm.skeleton->GetControlAt(0)->Preactivate();
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(bone->GetRotRel()[i], folded[i]) << "folded once, element " << i;
    arm.skeleton->PhysDeactivate(0);
    EXPECT_EQ(bone->m_wFlags & cDynaControlLink::FLAG_PHYS_FOLDED, 0);
}

TEST(DynaSkeleton, RescaleMeasuresTheLinksFromTheBones)
{
    // "PhysA" folds its grandchild's turn in at each placing, which Rescale undoes.
    tChainRig chain({ { "PhysA", "b", 1 }, { "b", "c", 1 } }, { "root", "PhysA", "b", "c" });
    const tVect3 turn(0, 0, 30);
    chain.rig.Bone("c")->SetRotRelAngles(&turn);
    tInstance it(chain.rig.def);
    cPhysComplex* body = it.skeleton->GetChain();
    // A range link of 0.5 to 1.5 about 1 from the first particle to the third.
    cPhysBaseLink* range = PhysCreateLinks(PHYS_LINK_RANGE);
    range->SetAtoms(it.Particle(0), it.Particle(2));
    const float bounds[PHYS_LINK_PARAMS] = { 0, 0, 0.5f, 1.5f, 1.0f, 0, 0 };
    range->SetParams(bounds);
    body->cPhysMan::AddLink(range);
    const float stretch[PHYS_LINK_PARAMS] = { 0, 0, 0, 0, 7.0f, 0, 0 };
    body->GetLink(0)->SetParams(stretch);
    const tVect3 far(3, 0, 0);
    it.model.Bone("c")->SetPosRel(&far);
    cBone* folding = it.model.Bone("PhysA");
    float pose[9];
    memcpy(pose, folding->GetRotRel(), sizeof pose);
    const auto expectPose = [&](const char* when) {
        for (int i = 0; i < 9; i++)
            EXPECT_EQ(folding->GetRotRel()[i], pose[i]) << when << ", element " << i;
    };

    it.skeleton->Rescale();
    // The particles stay where the placing put them ("PhysA" folded, b moved with it).
    const auto distance = [&](int i, int j) {
        tVect3 a, b, d;
        it.Particle(i)->GetPosition(&a);
        it.Particle(j)->GetPosition(&b);
        VecSub(&d, &b, &a);
        return VecLength(&d);
    };
    EXPECT_NEAR(body->GetLink(0)->GetParams()[4], 1.0f, 1e-5f) << "a rigid link takes the distance";
    EXPECT_NEAR(body->GetLink(1)->GetParams()[4], 3.0f, 1e-5f);
    const float length = distance(0, 2);
    EXPECT_GT(length, 3.5f);
    EXPECT_NEAR(range->GetParams()[4], length, 1e-5f);
    EXPECT_NEAR(range->GetParams()[2], 0.5f * length, 1e-5f) << "a range keeps its proportions";
    EXPECT_NEAR(range->GetParams()[3], 1.5f * length, 1e-5f);
    expectPose("after Rescale");

    // Particles at one place leave their link as it is.
    it.model.Bone("c")->SetPosRel(&g_vZero);
    it.skeleton->Rescale();
    EXPECT_NEAR(body->GetLink(1)->GetParams()[4], 3.0f, 1e-5f);

    // A plane link cannot be measured: the error comes with the pose restored.
    cPhysBaseLink* plane = PhysCreateLinks(PHYS_LINK_PLANE);
    plane->SetAtoms(it.Particle(0), it.Particle(2));
    body->cPhysMan::AddLink(plane);
    test::cLogCapture log;
    EXPECT_TRUE(test::RaisesError([&] { it.skeleton->Rescale(); }));
    EXPECT_TRUE(log.Has("PhysLink type 4 not available on Rescale!")) << log.Get();
    expectPose("after the error");
}

class DynaSkeletonServer : public test::cFloorRoomTest
{
};

TEST_F(DynaSkeletonServer, GivesEveryParticleACollisionModel)
{
    tChainRig chain({ { "a", "b", 1 }, { "b", "c", 1 } });
    const int side = GetBspSide();
    SetBspSide(0);
    {
        tInstance client(chain.rig.def);
        EXPECT_EQ(client.skeleton->GetCollModel(), nullptr);
        tAABB box;
        client.skeleton->GetAABB(&box);
        ExpectNear(box.min, g_vZero, "an empty box without a collision model");
        ExpectNear(box.max, g_vZero, "an empty box without a collision model");
        tBridgeScope scope;
        client.skeleton->PhysActivate(1, 1);
        EXPECT_EQ(scope.m_Bridge.GetPairCount(), 1) << "the chain is paired alone";
        client.skeleton->PhysDeactivate(1);
    }
    SetBspSide(1);
    tInstance server(chain.rig.def);
    auto* complex = static_cast<cCMComplex*>(server.skeleton->GetCollModel());
    ASSERT_NE(complex, nullptr);
    // A second Create makes them afresh and lets the first ones go.
    cByteStream state;
    ASSERT_TRUE(chain.skeleton->GameSave(&state));
    state.Rewind();
    server.skeleton->GameLoad(&state);
    complex = static_cast<cCMComplex*>(server.skeleton->GetCollModel());
    ASSERT_EQ(complex->GetSubCount(), 3);
    for (int i = 0; i < 3; i++) {
        cCollModel* sub = complex->cCollManager::GetModel(i);
        EXPECT_EQ(sub->GetType() & COLL_MODEL_PARTICLE, COLL_MODEL_PARTICLE);
        EXPECT_EQ(sub->GetAttachedModel(), server.Particle(i));
        EXPECT_EQ(server.Particle(i)->GetCollModel(), sub);
        EXPECT_EQ(sub->GetBsp(), &m_Level);
        const tPhysForce& weight = static_cast<cPhysMov*>(server.Particle(i))->GetPermForce(0);
        ExpectNear(weight.m_vForce, tVect3(0, -9.81f, 0), "the weight");
    }
    SetBspSide(side);
}

TEST(DynaSkeleton, ControlsMissingWhatTheyDriveStayInactive)
{
    const struct { const char* why; const char* bone; const char* bone2; int link; const char* line; } cases[] = {
        { "no bone", "nobody", "b", 0, "has no bone nobody" },
        { "no second bone", "a", "nobody", 0, "has no second bone nobody" },
        { "no link", "a", "b", 0xFFFF, "has no link" },
    };
    for (const auto& c : cases) {
        test::cLogCapture log;
        tChainRig chain({ { "a", "b", 1 } });
        auto* control = static_cast<cDynaControlLink*>(chain.skeleton->GetControlAt(0));
        control->SetParam("bone", c.bone);
        control->SetParam("bone2", c.bone2);
        control->SetParam("link", std::to_string(c.link).c_str());
        tInstance it(chain.rig.def);
        it.skeleton->PhysActivate(0, 1);
        cDynaControl* clone = it.skeleton->GetControlAt(0);
        EXPECT_FALSE(clone->IsActive()) << c.why;
        EXPECT_EQ(log.Count(c.line), 1) << c.why << log.Get();
        EXPECT_EQ(log.Count("Physics control"), 1) << c.why;
        tVect3 at(1, 1, 1);
        float rot[9] = {};
        if (c.link == 0xFFFF) {
            clone->GetPos(&at, 0);
            clone->GetRot(rot);
            ExpectNear(at, g_vZero, c.why);
            EXPECT_EQ(rot[0] + rot[4] + rot[8], 3.0f) << c.why;
        }
        it.skeleton->PhysDeactivate(0);
    }
}

TEST(DynaSkeleton, TheRootParticleSitsAtThePelvis)
{
    // The control of the root particle takes the pelvis's place and its offset.
    tChainRig chain({ { "a", "b", 1 } }, { "root", "BipPelvis", "a", "b" });
    tInstance it(chain.rig.def);
    it.skeleton->GetChain()->SetRefModelIdx(0);
    it.skeleton->PhysActivate(0, 1);
    EXPECT_TRUE(it.skeleton->GetControlAt(0)->IsActive());
    tVect3 at;
    it.skeleton->GetPhysModelPos(&at);
    ExpectNear(at, tVect3(1, 0, 0), "the root particle at the pelvis");
    it.model.Bone("BipPelvis")->GetPosRel(&at);
    ExpectNear(at, g_vZero, "the pelvis gave its offset away");
    it.skeleton->PhysDeactivate(0);

    // Without a pelvis the control stays with its animation.
    test::cLogCapture log;
    tChainRig bare({ { "a", "b", 1 } });
    tInstance none(bare.rig.def);
    none.skeleton->GetChain()->SetRefModelIdx(0);
    none.skeleton->PhysActivate(0, 1);
    EXPECT_FALSE(none.skeleton->GetControlAt(0)->IsActive());
    EXPECT_EQ(log.Count("has no bone BipPelvis"), 1) << log.Get();
    none.skeleton->PhysDeactivate(0);
}

TEST(DynaSkeleton, RigidControlRecordsSaveAndReload)
{
    test::cLogCapture log;
    auto* rigid = static_cast<cDynaSkeleton*>(cDynaSkeletonRigid::CreateModel());
    auto* control = static_cast<cDynaControlRigid*>(rigid->CreateControl("DynaRigid"));
    ASSERT_NE(control, nullptr);
    control->SetParam("name", "thigh");
    control->SetParam("bone", "thigh_l");
    control->SetBone2Name("calf_l");
    control->m_nBodyId = 3;
    control->m_nGeomId = 4;
    control->SetBoneOffset(tVect3(0.00001f, 0, 0));
    EXPECT_EQ(control->m_bHasOffset, 0u) << "a short offset is none";
    control->SetBoneOffset(tVect3(0.5f, 0, 0.25f));
    EXPECT_TRUE(log.Has("Setting offset: 0.5 0 0.25\n")) << log.Get();
    const std::vector<uint8_t> bytes = Saved(*rigid);
    rigid->Destroy();
    cDynaSkeleton* loaded = Reloaded(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetClassType(), "DynaSkeletonRigid");
    EXPECT_EQ(Saved(*loaded), bytes);
    auto* back = static_cast<cDynaControlRigid*>(loaded->GetControl("thigh"));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetBone2Name(), "calf_l");
    EXPECT_EQ(back->m_nBodyId, 3);
    EXPECT_EQ(back->m_nGeomId, 4);
    ExpectNear(back->m_vOffset, tVect3(0.5f, 0, 0.25f), "the offset");
    loaded->PhysActivate(1, 0);
    EXPECT_EQ(loaded->m_bPhysActive, 0u) << "a template has no bones to hand over";
    loaded->Destroy();
}

TEST(DynaSkeleton, ADefinitionMakesItsSkeletonOnceAndKeepsItThroughASave)
{
    cModelDef def;
    def.SetName("doll.model");
    {
        test::cLogCapture log;
        EXPECT_EQ(def.CreateDynaSkel(nullptr), nullptr);
        EXPECT_EQ(def.CreateDynaSkel(cModelReplicator::Find("ModelPart")), nullptr) << "a class of another kind";
        EXPECT_TRUE(log.Has("no dynamic skeleton class")) << log.Get();
    }
    cDynaSkeleton* made = def.CreateDynaSkel(&cDynaSkeletonComplex::s_Replicator);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassType(), "DynaSkeleton");
    EXPECT_EQ(def.m_pDynaSkel, made);
    EXPECT_EQ(def.CreateDynaSkel(&cDynaSkeletonComplex::s_Replicator), made) << "made once";
    EXPECT_EQ(def.CreateDynaSkel(&cDynaSkeleton::s_Replicator), made) << "whatever the class asked the second time";
    ASSERT_TRUE(static_cast<cDynaSkeletonComplex*>(made)->CreatePhysModel(PHYS_MODEL_COMPLEX));

    const std::vector<uint8_t> file = Saved(def);
    ASSERT_FALSE(file.empty());
    cModelFileLoadMem reader(file.data(), uint32_t(file.size()));
    ASSERT_TRUE(reader.CheckHeader(cModelDef::SIGNATURE, cModelDef::VERSION, "doll.model", "model"));
    reader.ReadU32();
    reader.ReadU16();
    std::vector<uint16_t> chunks;
    for (uint16_t id = 0; (id = reader.BeginChunk()) != MCT_END && !reader.IsEOF(); reader.EndChunk())
        chunks.push_back(id);
    EXPECT_NE(std::find(chunks.begin(), chunks.end(), uint16_t(MCT_DYNASKELETON)), chunks.end());

    cModelDef loaded;
    loaded.SetName("doll.model");
    cModelFileLoadMem again(file.data(), uint32_t(file.size()));
    ASSERT_TRUE(loaded.Load(&again));
    ASSERT_NE(loaded.m_pDynaSkel, nullptr);
    EXPECT_STREQ(loaded.m_pDynaSkel->GetClassType(), "DynaSkeleton");
    EXPECT_EQ(Saved(loaded), file);
}
