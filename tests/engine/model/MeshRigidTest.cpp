// Rigid meshes: the record, the posed vertices, the renderer they make and the
// shadow test of their bone's box.

#include "engine/model/MeshRigid.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelFile.h"
#include "support/MeshRecords.h"

namespace {

// It stands in for the mesh's renderer, so that the choice DrawShadowed makes shows as a count and
// nothing is rendered.
class cCountingRenderer : public cMeshRenderer
{
public:
    void Draw(int, cBoneStatic**) override { ++m_nDraws; }
    int m_nDraws = 0;
};

// A triangle of the layout's size on "hull", its box 0..1.
std::vector<uint8_t> RigidRecord(int vertexSize)
{
    test::tMeshRecord r;
    const float positions[3][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 1 } };
    for (const auto& p : positions) {
        // The position and the normal lead, then the layout's filler: a layout too small
        // for them is cut short, not written past.
        const float head[6] = { p[0], p[1], p[2], 0, 0, 1 };
        // The head is 24 bytes, so a layout of 32 gets 8 filler bytes and one of 36 gets 12. The
        // cut or the fill is done on a vector of the vertex's own, before its bytes join the
        // record.
        std::vector<uint8_t> vertex(sizeof head);
        memcpy(vertex.data(), head, sizeof head);
        vertex.resize(size_t(vertexSize), 0x11);
        r.vertices.insert(r.vertices.end(), vertex.begin(), vertex.end());
    }
    r.vertexCount = 3;
    r.groups = { { 4, 3 } };
    r.indices = { 0, 1, 2 };
    return test::MeshRecordBytes(r);
}

} // namespace

TEST(MeshRigid, LayoutsAndRecordRoundTrip)
{
    // The prelit layout has its colour right behind the 24 bytes of position and normal, and its 4
    // bytes turn 32 into 36. A colour of -1 means that the layout holds none.
    const struct { const cModelReplicator* replicator; const char* name; int format, size, colour; } cases[] = {
        { &cMeshRigid::s_Replicator, "MeshRigid", RENDER_VERTEX_MESH, 32, -1 },
        { &cMeshRigidPrelit::s_Replicator, "MeshRigidPrelit", RENDER_VERTEX_TMESH, 36, 24 },
    };
    for (const auto& c : cases) {
        test::tSkinRig rig;
        cMeshRigid* mesh = CreateInstance<cMeshRigid>(c.replicator);
        ASSERT_NE(mesh, nullptr);
        EXPECT_STREQ(mesh->GetReplicator()->GetName(), c.name);
        EXPECT_TRUE(mesh->GetReplicator()->IsKindOf("MeshRigid"));
        EXPECT_EQ(mesh->m_wBoneCount, 1);
        EXPECT_EQ(mesh->GetVertFormat(), c.format);
        EXPECT_EQ(mesh->GetVertSize(), c.size);
        EXPECT_EQ(mesh->GetVertColOffset(), c.colour);
        const std::vector<uint8_t> record = RigidRecord(c.size);
        ASSERT_TRUE(rig.Load(*mesh, record)) << c.name;
        EXPECT_EQ(mesh->m_wVertCount, 3);
        // The bone is given by its place in the skeleton, where "hull" is 1, not by its place in
        // the record's list of one, which would be 0.
        EXPECT_EQ(mesh->GetFirstBone(), 1);

        cModelFileSaveMem out;
        ASSERT_TRUE(mesh->Save(&out));
        ASSERT_EQ(out.GetSize(), record.size() + 2) << "the type id, then the record";
        uint16_t type;
        memcpy(&type, out.GetData(), 2);
        EXPECT_EQ(type, c.replicator->GetTypeId());
        // The comparison takes in the bone box too. The three positions span 0..1 on each axis, so
        // the record's box agrees with one worked out from the vertices.
        EXPECT_EQ(std::vector<uint8_t>(out.GetData() + 2, out.GetData() + out.GetSize()), record) << c.name;
        mesh->Destroy();
    }
}

TEST(MeshRigid, VerticesFollowTheBoneAndNormalsKeepItsScale)
{
    test::tSkinRig rig;
    cMeshRigid mesh;
    ASSERT_TRUE(rig.Load(mesh, RigidRecord(32)));
    cBoneStatic* hull = rig.Bone(1);
    const tVect3 at(5, 0, 0), angles(0, 90, 0), scale(2, 2, 2);
    hull->SetPosRel(&at);
    hull->SetRotRelAngles(&angles);
    hull->SetScaleRel(&scale);

    tVect3 pos, nor;
    // Both getters run before the test itself calls MakeTMCurrent, so they have to bring the
    // bone's matrix up to date on their own. With a stale matrix they would return the old pose.
    mesh.GetVertPos(&pos, rig.Bones(), 1);
    mesh.GetVertNor(&nor, rig.Bones(), 1);
    hull->MakeTMCurrent();
    tVect3 want;
    const tVect3 stored(1, 0, 0), normal(0, 0, 1);
    VecMulMat43(&stored, hull->GetTM(), &want);
    EXPECT_NEAR(pos.x, want.x, 1e-5f);
    EXPECT_NEAR(pos.y, want.y, 1e-5f);
    EXPECT_NEAR(pos.z, want.z, 1e-5f);
    // Agreement with the matrix alone would also hold for a bone that had not moved. An unposed
    // vertex is still at (1, 0, 0), which makes this sum 0.
    EXPECT_GT(std::fabs(pos.x - 1.0f) + std::fabs(pos.z), 1.0f) << "moved off its stored place";
    // The unit normal comes out with the bone's scale of 2 as its length: it is not made unit
    // length again after the transform.
    EXPECT_NEAR(std::sqrt(nor.x * nor.x + nor.y * nor.y + nor.z * nor.z), 2.0f, 1e-5f);
    tVect3 rotated;
    VecMulMat43Rot(&normal, hull->GetTM(), &rotated);
    EXPECT_NEAR(nor.x, rotated.x, 1e-5f);
    EXPECT_NEAR(nor.z, rotated.z, 1e-5f);
}

TEST(MeshRigid, MakesTheRigidRendererOnce)
{
    test::tSkinRig rig;
    cMeshRigidPrelit mesh;
    ASSERT_TRUE(rig.Load(mesh, RigidRecord(36)));
    mesh.CreateMeshRenderer();
    ASSERT_NE(mesh.m_pRenderer, nullptr);
    EXPECT_STREQ(mesh.m_pRenderer->GetClassType(), "MRHW_Rigid");
    EXPECT_TRUE(mesh.m_pRenderer->IsKindOf("MeshRenderer"));
    cMeshRenderer* first = mesh.m_pRenderer;
    // A second call has to keep the renderer it finds; the pointer taken before shows that it was
    // not replaced.
    mesh.CreateMeshRenderer();
    EXPECT_EQ(mesh.m_pRenderer, first);
}

// The shadow projection maps x and y by a scale and an offset; the bone box is 0..1.
TEST(MeshRigid, ShadowsOnlyWhenTheBoxReachesTheUnitSquare)
{
    // With a scale of 1 the box lands on offset to offset + 1, and touching the square's edge
    // counts as reaching it. An x offset of 1 gives 1..2 and draws, 1.0001 starts past the edge
    // and does not; a y offset of -1.0001 ends at -0.0001, just below.
    const struct { uint16_t flags; float offsetX, offsetY; int draws; } cases[] = {
        { 0, 0.0f, 0.0f, 0 },         // flag clear
        { 1, 0.0f, 0.0f, 1 },         // inside
        { 1, 1.0f, 0.0f, 1 },         // smallest x exactly 1
        { 1, -1.0f, 0.0f, 1 },        // largest x exactly 0
        { 1, 1.0001f, 0.0f, 0 },      // just past
        { 1, 0.0f, -1.0001f, 0 },     // below
        { 1, 0.0f, 1.0f, 1 },         // smallest y exactly 1
    };
    test::tSkinRig rig;
    for (const auto& c : cases) {
        cMeshRigid mesh;
        ASSERT_TRUE(rig.Load(mesh, RigidRecord(32)));
        mesh.m_wFlags = c.flags;
        auto* counting = new cCountingRenderer;
        mesh.m_pRenderer = counting;
        float projection[16];
        memcpy(projection, g_mIdentity44, sizeof projection);
        // Elements 12 and 13 hold the x and y translation of the matrix; the rest stays identity.
        projection[12] = c.offsetX;
        projection[13] = c.offsetY;
        mesh.DrawShadowed(0, rig.Bones(), projection, 0);
        EXPECT_EQ(counting->m_nDraws, c.draws) << c.offsetX << ", " << c.offsetY;
    }
}
