// Levels of detail and rigid meshes: the record, shared meshes, holders,
// removal, scaling and the refusals of a damaged record.

#include "engine/model/ModelLOD.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/MeshBlended.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelSkin.h"
#include "support/LogCapture.h"
#include "support/Raises.h"
#include "tools/modelbuilder/MeshKit.h"
#include "tools/modelbuilder/SampleSkins.h"

namespace {

// An array of three floats can be compared and printed by the test macros as one value.
std::array<float, 3> A(const tVect3& v)
{
    return { v.x, v.y, v.z };
}

// Counts the meshes destroyed.
class cCountedMesh : public cMeshRigid
{
public:
    // Shared by all meshes of the class and kept from one test to the next, so each test that
    // reads it sets it to 0 first.
    static inline int s_nDestroyed = 0;
    ~cCountedMesh() override { s_nDestroyed++; }
};

// A skin of a definition with the bones "root" and "arm" (at y = 1) and a level it holds.
struct tLodRig
{
    // The definition is declared first because the skin's initialiser passes its address. The skin
    // and the level are handed over in the constructor and not deleted by the rig.
    cModelDef def;
    cModelSkin* skin = new cModelSkin(&def);
    cModelLOD* lod = new cModelLOD;

    tLodRig()
    {
        def.m_pSkeleton = static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
        // The order of adding gives the indices used below: root is bone 0 and arm is bone 1.
        for (const char* name : { "root", "arm" }) {
            auto* bone = static_cast<cBoneStatic*>(cBoneStatic::CreateModel());
            def.m_pSkeleton->AddBone(bone);
            bone->m_pSkeleton = def.m_pSkeleton;
            bone->SetName(name);
        }
        const tVect3 at(0, 1, 0);
        def.m_pSkeleton->BoneAt(1)->SetPosRel(&at);
        def.m_pSkeleton->BoneAt(0)->AddChild(def.m_pSkeleton->BoneAt(1));
        // Runs after both bones have been named, placed and linked, so the skeleton is rebuilt
        // from the finished hierarchy.
        def.m_pSkeleton->Rebuild();
        skin->SetName("t.skin");
        def.AddSkin(skin);
        skin->CreateLOD(lod);
    }
};

// The record starts with the two bytes of the level's type id. The bytes are copied because the
// writer ends with this function.
std::vector<uint8_t> Saved(cModelLOD* lod)
{
    cModelFileSaveMem out;
    EXPECT_TRUE(lod->Save(&out));
    return { out.GetData(), out.GetData() + out.GetSize() };
}

// Loads a level's record (after its type id) into a new level of the skin.
cModelLOD* Loaded(cModelSkin* skin, const std::vector<uint8_t>& bytes, bool* ok)
{
    // The level joins the skin before loading, as Load works with the skin it belongs to and names
    // it in its refusals. It stays there even when the load fails.
    auto* lod = new cModelLOD;
    skin->CreateLOD(lod);
    cModelFileLoadMem in(bytes.data() + 2, uint32_t(bytes.size() - 2));
    *ok = lod->Load(&in);
    return lod;
}

} // namespace

TEST(ModelLOD, SavedAndLoadedKeepsDistanceBitForBitAndMeshesInOrder)
{
    tLodRig rig;
    // The next float above 12.5, which differs in the lowest bit alone (0x41480001 against
    // 0x41480000). Rounding on the way to the file or back would lose it.
    rig.lod->m_fSwitchDist = std::nextafter(12.5f, 100.0f);
    rig.lod->AddMesh(tools::BoxMesh("arm", { -1, -1, -1 }, { 1, 1, 1 }, 0));
    rig.lod->AddMesh(tools::BoxMesh("root", { 0, 0, 0 }, { 2, 3, 4 }, 1));
    const std::vector<uint8_t> bytes = Saved(rig.lod);
    uint16_t typeId;
    memcpy(&typeId, bytes.data(), 2);
    EXPECT_EQ(typeId, cModelLOD::s_Replicator.GetTypeId());

    bool ok = false;
    cModelLOD* again = Loaded(rig.skin, bytes, &ok);
    ASSERT_TRUE(ok);
    // Compared as integers, since the point is the same bits and not merely a nearly equal
    // distance.
    uint32_t a, b;
    memcpy(&a, &rig.lod->m_fSwitchDist, 4);
    memcpy(&b, &again->m_fSwitchDist, 4);
    EXPECT_EQ(a, b);
    ASSERT_EQ(again->GetMeshCount(), 2);
    for (int i = 0; i < 2; i++) {
        cMesh* mesh = again->GetMesh(i);
        EXPECT_TRUE(mesh->GetReplicator()->IsKindOf("MeshRigid"));
        EXPECT_EQ(mesh->m_pOwner, again);
        EXPECT_EQ(mesh->m_wShaderSlot, i);
        EXPECT_EQ(mesh->GetVertFormat(), RENDER_VERTEX_MESH);
        EXPECT_EQ(mesh->GetVertSize(), 32);
    }
    EXPECT_STREQ(again->GetMesh(0)->GetBoneName(0), "arm");
    EXPECT_EQ(A(*again->GetMesh(1)->GetVertPos(uint16_t(0))), A(*rig.lod->GetMesh(1)->GetVertPos(uint16_t(0))));
    // Saving the loaded level again must give the same bytes, which also covers the parts of the
    // record not checked one by one above.
    EXPECT_EQ(Saved(again), bytes);
}

TEST(ModelLOD, ASkinnedMeshSavedBeforeBindingKeepsItsBoxesInItsBonesSpaces)
{
    tLodRig rig;
    // Each bone stores the inverse of its present transform, which leads from model space to the
    // bone's own space. The transform has to be made current before it is inverted.
    for (uint16_t b = 0; b < 2; b++) {
        cBoneStatic* bone = rig.def.m_pSkeleton->BoneAt(b);
        bone->MakeTMCurrent();
        float inverse[16];
        ModelMatInv(inverse, bone->GetTM());
        bone->SetInvInitTM(inverse);
    }
    // A bar from y = 1 to 2 in model space, following the arm, which stands at y = 1.
    cMeshBlended* mesh = tools::BlendedMesh({ "root", "arm" },
                                            tools::BevelBox(tVect3(-0.1f, 1.0f, -0.1f), tVect3(0.1f, 2.0f, 0.1f), 0.02f),
                                            [](const tVect3&) { return tools::tBlend{ 1, 1, 1.0f }; }, 0);
    rig.lod->AddMesh(mesh);
    // Called for its effect on the mesh: saving fills in the bone boxes checked below, and the
    // bytes are not used.
    Saved(rig.lod);
    ASSERT_NE(mesh->m_pBoneBoxes, nullptr);
    // The arm stands at y = 1, so the bar from 1 to 2 in model space spans 0 to 1 in the arm's
    // space. Boxes left in model space would show 1 and 2 here.
    EXPECT_NEAR(mesh->m_pBoneBoxes[1].min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(mesh->m_pBoneBoxes[1].max.y, 1.0f, 1e-5f);
}

TEST(ModelLOD, SharedMeshesAreReleasedAndDestroyedByTheLastLevel)
{
    cCountedMesh::s_nDestroyed = 0;
    auto* first = new cModelLOD;
    auto* second = new cModelLOD;
    for (int i = 0; i < 2; i++) {
        auto* mesh = new cCountedMesh;
        first->AddMesh(mesh);
        // A new mesh counts one reference and AddMesh adds none, so whoever puts it into a second
        // level must add the reference first. Otherwise the first level destroyed would take the
        // mesh from the other.
        mesh->AddRef();
        second->AddMesh(mesh);
        EXPECT_EQ(mesh->m_wRefCount, 2);
    }
    cMesh* kept = second->GetMesh(0);
    first->Destroy();
    EXPECT_EQ(cCountedMesh::s_nDestroyed, 0);
    EXPECT_EQ(kept->m_wRefCount, 1);
    second->Destroy();
    EXPECT_EQ(cCountedMesh::s_nDestroyed, 2);
}

TEST(ModelLOD, HolderReleasesOnlyItsFilledSlotsAndRemovalMovesTheRestDown)
{
    cCountedMesh::s_nDestroyed = 0;
    auto* holder = new cModelLOD;
    // Create makes empty slots that count as meshes, so code that walks a holder has to expect
    // null. Destroy must skip the two slots that stay empty here.
    holder->Create(3);
    ASSERT_EQ(holder->GetMeshCount(), 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(holder->GetMesh(i), nullptr);
    holder->m_ppMeshes[1] = new cCountedMesh;
    holder->Destroy();
    EXPECT_EQ(cCountedMesh::s_nDestroyed, 1);

    // The meshes are locals and must not be destroyed by the level, so they are all taken out
    // again and Destroy is not called.
    cModelLOD lod;
    cCountedMesh a, b, c, stranger;
    for (cMesh* mesh : { (cMesh*)&a, (cMesh*)&b, (cMesh*)&c })
        lod.AddMesh(mesh);
    // Removing a mesh the level does not hold changes nothing.
    lod.RemoveMesh(&stranger);
    EXPECT_EQ(lod.GetMeshCount(), 3);
    lod.RemoveMesh(&b);
    ASSERT_EQ(lod.GetMeshCount(), 2);
    EXPECT_EQ(lod.GetMesh(0), &a);
    EXPECT_EQ(lod.GetMesh(1), &c);
    lod.RemoveMesh(&a);
    lod.RemoveMesh(&c);
    EXPECT_EQ(lod.GetMeshCount(), 0);
    // Removing the last mesh also gives up the array, so an empty level has a null pointer here.
    EXPECT_EQ(lod.m_ppMeshes, nullptr);
    EXPECT_EQ(a.m_wRefCount, 1) << "removal releases nothing";
}

TEST(ModelLOD, ScaleDoublesPositionsAndLeavesNormalsAndDistance)
{
    tLodRig rig;
    rig.lod->m_fSwitchDist = 30.0f;
    rig.lod->AddMesh(tools::BoxMesh("root", { -1, -2, -3 }, { 1, 2, 3 }, 0));
    cMesh* mesh = rig.lod->GetMesh(0);
    // Copies are taken first because scaling changes the vertices in place.
    std::vector<tVect3> positions, normals;
    for (uint16_t v = 0; v < mesh->m_wVertCount; v++) {
        positions.push_back(*mesh->GetVertPos(v));
        normals.push_back(*mesh->GetVertNor(v));
    }
    rig.lod->SetScale(tVect3(2, 2, 2));
    for (uint16_t v = 0; v < mesh->m_wVertCount; v++) {
        const tVect3& p = positions[v];
        // Doubling a float is exact, so the positions can be compared without a margin.
        EXPECT_EQ(A(*mesh->GetVertPos(v)), A(tVect3(p.x * 2, p.y * 2, p.z * 2))) << v;
        EXPECT_EQ(A(*mesh->GetVertNor(v)), A(normals[v])) << v;
    }
    EXPECT_EQ(rig.lod->m_fSwitchDist, 30.0f);
}

TEST(ModelLOD, CloneHoldsMeshClonesOfTheNewSkin)
{
    tLodRig rig;
    rig.lod->m_fSwitchDist = 7.0f;
    rig.lod->AddMesh(tools::BoxMesh("arm", { -1, -1, -1 }, { 1, 1, 1 }, 0));
    cModelSkin other(&rig.def);
    cModelLOD* clone = rig.lod->Clone(&other);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_pSkin, &other);
    EXPECT_EQ(clone->m_fSwitchDist, 7.0f);
    ASSERT_EQ(clone->GetMeshCount(), 1);
    cMesh* copy = clone->GetMesh(0);
    EXPECT_NE(copy, rig.lod->GetMesh(0));
    // The copy is a mesh of its own but still points to the one it was made from, so the clone is
    // destroyed while the first level exists.
    EXPECT_EQ(copy->m_pSource, rig.lod->GetMesh(0));
    EXPECT_EQ(copy->m_pOwner, clone);
    EXPECT_TRUE(copy->GetReplicator()->IsKindOf("MeshRigid"));
    clone->Destroy();
}

TEST(ModelLOD, DamagedRecordsAreRefused)
{
    tLodRig rig;
    rig.lod->AddMesh(tools::BoxMesh("arm", { -1, -1, -1 }, { 1, 1, 1 }, 0));
    const std::vector<uint8_t> good = Saved(rig.lod);
    // The mesh's type id follows the level's type id (2 bytes), the distance (4) and the mesh
    // count (2), so it starts at byte 8.
    const size_t meshId = 2 + 4 + 2;
    struct tCase
    {
        const char* what;
        uint16_t id;
    };
    // The first id belongs to no class at all. The second is registered but not of the mesh kind,
    // so looking the id up is not enough and the kind must be checked too.
    const tCase cases[] = { { "no class", 0x1234 }, { "a level, not a mesh", cModelLOD::s_Replicator.GetTypeId() } };
    for (const tCase& c : cases) {
        test::cLogCapture log;
        std::vector<uint8_t> bytes = good;
        memcpy(&bytes[meshId], &c.id, 2);
        bool ok = true;
        // An unusable type is logged and makes Load return false, unlike the impossible count
        // below, which raises.
        Loaded(rig.skin, bytes, &ok);
        EXPECT_FALSE(ok) << c.what;
        char line[128];
        snprintf(line, sizeof line, "Mesh type %x of no mesh class in skin ./t.skin: refused\n", unsigned(c.id));
        EXPECT_TRUE(log.Has(line)) << log.Get();
    }
    // A mesh count the record cannot hold raises before anything is made.
    std::vector<uint8_t> bytes(good.begin(), good.begin() + long(meshId) + 6);
    // Bytes 6 and 7 hold the mesh count, now 65535, while only six bytes follow it.
    bytes[6] = 0xFF;
    bytes[7] = 0xFF;
    test::cLogCapture log;
    bool ok = true;
    EXPECT_TRUE(test::RaisesError([&] { Loaded(rig.skin, bytes, &ok); }));
    EXPECT_TRUE(log.Has("Level of detail mesh count 65535")) << log.Get();
}

TEST(MeshRigid, WorldPositionFollowsItsBone)
{
    tLodRig rig;
    rig.lod->AddMesh(tools::BoxMesh("arm", { 0, 0, 0 }, { 1, 1, 1 }, 0));
    cMesh* mesh = rig.lod->GetMesh(0);
    mesh->CreateMeshRenderer();
    ASSERT_NE(mesh->m_pRenderer, nullptr);
    EXPECT_STREQ(mesh->m_pRenderer->GetClassType(), "MRHW_Rigid");
    cBoneStatic** bones = rig.def.m_pSkeleton->GetBones();
    const tVect3 turn(0, 90, 0);
    bones[1]->SetRotRelAngles(&turn);
    // Setting the angles does not by itself renew the bone's matrix, so it is marked stale before
    // the positions are asked for.
    bones[1]->InvalidateTM();
    for (uint16_t v = 0; v < mesh->m_wVertCount; v++) {
        tVect3 world;
        EXPECT_EQ(mesh->GetVertPos(&world, bones, v), &world);
        tVect3 expected;
        // The expected value is the vertex in the bone's space multiplied by the bone's current
        // matrix, worked out here without the mesh's help.
        VecMulMat43(mesh->GetVertPos(v), bones[1]->GetTM(), &expected);
        EXPECT_EQ(A(world), A(expected)) << v;
    }
    // The turn is about the y axis and leaves heights alone, so the arm's offset of 1 is all that
    // is added to y.
    tVect3 corner;
    mesh->GetVertPos(&corner, bones, 0);
    EXPECT_NEAR(corner.y, mesh->GetVertPos(uint16_t(0))->y + 1.0f, 1e-5f) << "the arm sits at y = 1";
}
