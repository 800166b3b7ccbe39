// Skinned meshes: the record and what Load refuses, blended vertices, the chunk
// table built from the links, the renderer chosen for the device and the blend
// vertices of the chunked renderer.

#include "engine/model/MeshBlended.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelFile.h"
#include "support/LogCapture.h"
#include "support/MeshRecords.h"
#include "support/Raises.h"
#include "support/RecordingRender.h"

namespace {

// As an unsigned 16-bit value this prints as 65535, which is how it turns up in the refusal
// message expected for a link without a second bone.
constexpr uint16_t kNone = cMesh::NO_BONE;

// Thirteen names, so the bones argument of Triangles may be at most 13: it copies that many from
// the front without checking.
const std::vector<const char*> kBones = { "b0", "b1", "b2", "b3", "b4", "b5", "b6",
                                          "b7", "b8", "b9", "b10", "b11", "b12" };

// Triangle t uses vertices 3t .. 3t + 2, each with its own link, as one list.
test::tMeshRecord Triangles(const std::vector<std::vector<tMeshLink>>& triangles, uint16_t bones = 13)
{
    test::tMeshRecord r;
    r.bones.assign(kBones.begin(), kBones.begin() + bones);
    r.blended = true;
    std::vector<tVect3> positions;
    for (size_t t = 0; t < triangles.size(); t++)
        for (int k = 0; k < 3; k++) {
            // The corner number gives x and the triangle number gives y, so vertex 5 (t = 1, k =
            // 2) lies at (2, 1, 0). The corners of a triangle are in line, which does no harm here
            // because these tests look at links, indices and single vertices, not at areas.
            positions.push_back(tVect3(float(k), float(t), 0));
            // Each inner list must hold three links, one per corner; a shorter one would be read
            // past its end.
            r.links.push_back(triangles[t][size_t(k)]);
            // Every index equals its position in the list, so after a sort the value found in a
            // slot still tells which triangle came from where.
            r.indices.push_back(uint16_t(3 * t + size_t(k)));
        }
    r.vertices = test::MeshVertices(positions);
    r.vertexCount = uint16_t(positions.size());
    // One group covers all the indices. Type 4 is the list and type 5 the strip; tests that need
    // another shape replace the groups afterwards.
    r.groups = { { 4, uint16_t(r.indices.size()) } };
    return r;
}

// A triangle all of whose vertices follow the bone alone.
std::vector<tMeshLink> On(uint16_t bone)
{
    return { { 1.0f, bone, kNone }, { 1.0f, bone, kNone }, { 1.0f, bone, kNone } };
}

// The flag can be switched while a mesh is alive, which lets a test see whether the mesh changes
// its renderer to suit.
class cTnlRender : public test::cRecordingRender
{
public:
    cTnlRender() : cRecordingRender(64, 64) {}
    void SetTnl(bool on) { m_Caps.m_bTnl = on; }
};

} // namespace

TEST(MeshBlended, RecordRoundTripsAndBadLinksOrChunksAreRefused)
{
    test::tMeshRecord good = Triangles({ { { 1.0f, 0, kNone }, { 0.5f, 0, 1 }, { 1.0f, 1, kNone } } }, 2);
    // The fields are first index, index count and the two bones: all three indices, drawn with
    // bones 0 and 1.
    good.chunks = { { 0, 3, 0, 1 } };
    {
        test::tSkinRig rig(kBones);
        cMeshBlendedPrelit probe;
        EXPECT_EQ(probe.GetVertSize(), 36);
        cMeshBlended mesh;
        const std::vector<uint8_t> bytes = test::MeshRecordBytes(good);
        ASSERT_TRUE(rig.Load(mesh, bytes));
        EXPECT_EQ(mesh.GetChunkCount(), 1);
        cModelFileSaveMem out;
        ASSERT_TRUE(mesh.Save(&out));
        // Save puts two bytes ahead of the record that MeshRecordBytes does not produce, so the
        // comparison starts behind them.
        EXPECT_EQ(std::vector<uint8_t>(out.GetData() + 2, out.GetData() + out.GetSize()), bytes);
    }
    // Each row spoils one thing in the good record and leaves the rest valid, so the refusal can
    // be put down to that thing. In the first, 1 + 3 reaches index 4 of 3; in the fourth, a weight
    // below 1 leaves a share for a second bone that is not there.
    const struct { const char* what; tMeshChunk chunk; tMeshLink link; uint16_t bones; const char* log; } cases[] = {
        { "chunk past the indices", { 1, 3, 0, 1 }, { 1.0f, 0, kNone }, 2, "Invalid mesh chunk 0!\n" },
        { "chunk bone past the bones", { 0, 3, 0, 2 }, { 1.0f, 0, kNone }, 2, "Invalid mesh chunk 0!\n" },
        { "link bone past the bones", { 0, 3, 0, 1 }, { 0.5f, 0, 5 }, 2,
          "Invalid vertex link: Bone0 0 Bone1 5 Weight 0.500000!\n" },
        { "light link without bone 1", { 0, 3, 0, 1 }, { 0.25f, 1, kNone }, 2,
          "Invalid vertex link: Bone0 1 Bone1 65535 Weight 0.250000!\n" },
        { "more bones than the palette", { 0, 3, 0, 1 }, { 1.0f, 0, kNone }, 65, "65 bones, more than 64" },
    };
    std::vector<const char*> many;
    static std::vector<std::string> names;
    for (int i = 0; i < 65; i++)
        names.push_back("m" + std::to_string(i));
    // The pointers are collected only once every name is in place. Taken during the first loop,
    // they could dangle when the vector grows and moves its strings.
    for (const std::string& n : names)
        many.push_back(n.c_str());
    for (const auto& c : cases) {
        // The rig has all 65 bones in every case, while the record names just the first c.bones of
        // them.
        test::tSkinRig rig(many);
        test::tMeshRecord r = good;
        r.bones.assign(many.begin(), many.begin() + c.bones);
        r.chunks = { c.chunk };
        r.links[0] = c.link;
        // A new capture for each case keeps a message from an earlier row from satisfying this
        // one.
        test::cLogCapture log;
        cMeshBlended mesh;
        EXPECT_FALSE(rig.Load(mesh, test::MeshRecordBytes(r))) << c.what;
        EXPECT_TRUE(log.Has(c.log)) << c.what << ": " << log.Get();
    }
}

// A link's weight is the share of its first bone and the second gets the rest. With bone 1 raised
// by 10, vertex 1 gets 0.999 * 0 + 0.001 * 10 = 0.01, and vertex 2, split between bones 1 and 2,
// gets 0.5 * 10 + 0.5 * 0 = 5.
TEST(MeshBlended, VerticesBlendTheirBonesByWeight)
{
    test::tSkinRig rig(kBones);
    cMeshBlended mesh;
    ASSERT_TRUE(rig.Load(mesh, test::MeshRecordBytes(Triangles(
                                   { { { 1.0f, 0, 1 }, { 0.999f, 0, 1 }, { 0.5f, 1, 2 } } }, 3))));
    // Bone 1 moves 10 along y from its bind pose; bone 0 stays.
    const tVect3 up(0, 10, 0);
    rig.Bone(1)->SetPosRel(&up);
    tVect3 p0, p1, p2;
    mesh.GetVertPos(&p0, rig.Bones(), 0);
    mesh.GetVertPos(&p1, rig.Bones(), 1);
    mesh.GetVertPos(&p2, rig.Bones(), 2);
    EXPECT_NEAR(p0.y, 0.0f, 1e-5f) << "weight 1 follows bone 0 alone";
    EXPECT_NEAR(p1.y, 0.01f, 1e-4f) << "0.999 mixes in bone 1";
    EXPECT_NEAR(p2.y, 5.0f, 1e-4f);
    EXPECT_NEAR(p2.x, 2.0f, 1e-5f);

    // Vertex 0 names bone 1 but gives bone 0 the full weight, so it does not count as linked to
    // bone 1.
    const struct { uint16_t vertex, bone; bool linked; } links[] = {
        { 0, 0, true }, { 0, 1, false }, { 2, 1, true }, { 2, 2, true }, { 2, 0, false },
    };
    for (const auto& l : links)
        EXPECT_EQ(mesh.IsVertLinked(l.vertex, l.bone), l.linked) << l.vertex << " " << l.bone;
    const uint16_t tri[3] = { 0, 1, 2 };
    // Only vertex 2 follows bone 2: one linked corner is enough for the triangle.
    EXPECT_TRUE(mesh.IsTriLinked(tri, 2));
}

TEST(MeshBlended, ChunksGatherTrianglesOfAtMostTwoBones)
{
    const std::vector<tMeshLink> three = { { 1.0f, 1, kNone }, { 1.0f, 2, kNone }, { 1.0f, 3, kNone } };
    // Expected pairs have the lower bone first, whatever order the bones were met in. In the last
    // case bones 1 and 5 fill the first chunk and 6 opens a second. The final triangle on 5 would
    // fit either, and goes to the second because that holds one triangle against two; its pair
    // then reads 5, 6.
    const struct {
        const char* what;
        std::vector<std::vector<tMeshLink>> triangles;
        std::vector<tMeshChunk> chunks;
        std::vector<uint16_t> order;  // triangles after the sort
    } cases[] = {
        { "a third bone starts a chunk", { On(4), On(7), On(9) }, { { 0, 6, 4, 7 }, { 6, 3, 9, kNone } }, { 0, 1, 2 } },
        { "a known bone joins", { On(4), On(7), On(4) }, { { 0, 9, 4, 7 } }, { 0, 1, 2 } },
        { "three bones go boneless and sort after",
          { On(4), three, On(7), three },
          { { 0, 6, 4, 7 }, { 6, 6, kNone, kNone } },
          { 0, 2, 1, 3 } },
        { "the smaller of two takes it", { On(1), On(5), On(6), On(5) },
          { { 0, 6, 1, 5 }, { 6, 6, 5, 6 } }, { 0, 1, 2, 3 } },
    };
    for (const auto& c : cases) {
        test::tSkinRig rig(kBones);
        cMeshBlended mesh;
        ASSERT_TRUE(rig.Load(mesh, test::MeshRecordBytes(Triangles(c.triangles))));
        mesh.GenerateMeshChunks();
        // This has to stop the test on a mismatch, since the loop below reads as many chunks as
        // are expected.
        ASSERT_EQ(mesh.GetChunkCount(), c.chunks.size()) << c.what;
        for (size_t k = 0; k < c.chunks.size(); k++) {
            const tMeshChunk& got = mesh.GetChunks()[k];
            EXPECT_EQ(got.m_wFirst, c.chunks[k].m_wFirst) << c.what << " " << k;
            EXPECT_EQ(got.m_wCount, c.chunks[k].m_wCount) << c.what << " " << k;
            EXPECT_EQ(got.m_wBone0, c.chunks[k].m_wBone0) << c.what << " " << k;
            EXPECT_EQ(got.m_wBone1, c.chunks[k].m_wBone1) << c.what << " " << k;
        }
        // The first index of original triangle n is 3n. In the boneless case slot 1 must hold
        // triangle 2, so m_pIndices[3] is 6.
        for (size_t t = 0; t < c.order.size(); t++)
            EXPECT_EQ(mesh.m_pIndices[3 * t], 3 * c.order[t]) << c.what << " " << t;
    }

    test::tSkinRig rig(kBones);
    cMeshBlended mesh;
    // Load accepts a weight of 0 as long as the second bone exists; it is the chunk builder that
    // refuses it, raising an error and leaving no chunks behind.
    ASSERT_TRUE(rig.Load(mesh, test::MeshRecordBytes(Triangles({ { { 0.0f, 1, 2 }, { 1.0f, 1, kNone },
                                                                    { 1.0f, 2, kNone } } }))));
    test::cLogCapture log;
    EXPECT_TRUE(test::RaisesError([&] { mesh.GenerateMeshChunks(); }));
    EXPECT_TRUE(log.Has("Invalid vertex link: Bone0 1 Bone1 2 Weight 0.000000!\n")) << log.Get();
    EXPECT_EQ(mesh.GetChunkCount(), 0);
}

TEST(MeshBlended, RendererFollowsTheDeviceAndTheShape)
{
    cTnlRender render;
    test::cRenderScope scope(&render);
    // The argument changes only the record's bone list. The links and the chunk stay on bones 0
    // and 1, so with three bones the count alone rules out the hardware renderer.
    const auto strip = [](uint16_t bones) {
        test::tMeshRecord r = Triangles({ { { 1.0f, 0, kNone }, { 0.5f, 0, 1 }, { 1.0f, 1, kNone } } }, bones);
        r.groups = { { 5, 3 } };
        r.chunks = { { 0, 3, 0, 1 } };
        return r;
    };
    test::tMeshRecord list = strip(2);
    list.groups = { { 4, 3 } };
    // Two lists under a single chunk that spans both, so the chunk's range does not have to match
    // a group's.
    test::tMeshRecord twoGroups = Triangles({ On(0), On(1) }, 2);
    twoGroups.groups = { { 4, 3 }, { 4, 3 } };
    twoGroups.chunks = { { 0, 6, 0, 1 } };
    test::tMeshRecord unchunked = list;
    unchunked.chunks.clear();
    const struct { const char* what; test::tMeshRecord record; const char* tnl; } cases[] = {
        { "one strip of two bones", strip(2), "MRHW2_BlendedStripped" },
        { "a list of two bones", list, "MRHW2_Blended" },
        { "two groups", twoGroups, "MRHW2_Blended" },
        { "a strip of three bones: not one pair, and no list to chunk", strip(3), "MRSW_Blended" },
        { "no chunks to hand the device", unchunked, "MRSW_Blended" },
    };
    for (const auto& c : cases) {
        test::tSkinRig rig(kBones);
        cMeshBlended mesh;
        ASSERT_TRUE(rig.Load(mesh, test::MeshRecordBytes(c.record))) << c.what;
        render.SetTnl(true);
        mesh.CreateMeshRenderer();
        EXPECT_STREQ(mesh.m_pRenderer->GetClassType(), c.tnl) << c.what;
        // Asking again with the device unchanged must keep the same object. The pointer is not
        // used after the flag changes, because the renderer may then be replaced.
        const cMeshRenderer* kept = mesh.m_pRenderer;
        mesh.CreateMeshRenderer();
        EXPECT_EQ(mesh.m_pRenderer, kept) << c.what;
        render.SetTnl(false);
        mesh.CreateMeshRenderer();
        EXPECT_STREQ(mesh.m_pRenderer->GetClassType(), "MRSW_Blended") << c.what;
        render.SetTnl(true);
        mesh.CreateMeshRenderer();
        EXPECT_STREQ(mesh.m_pRenderer->GetClassType(), c.tnl) << c.what;
    }
}

TEST(MeshBlended, ChunkedRendererDuplicatesVerticesSharedByPairs)
{
    cTnlRender render;
    render.SetTnl(true);
    test::cRenderScope scope(&render);
    // Vertex 0 follows bone 7 alone and is used by chunks (3, 7), (7, 9) and (7, 12).
    const tMeshLink seven{ 1.0f, 7, kNone };
    // Twelve vertices, one bone each. The last triangle needs three bones, so it can only go in
    // the boneless chunk.
    test::tMeshRecord r = Triangles({ { seven, { 1.0f, 3, kNone }, { 1.0f, 3, kNone } },
                                      { seven, { 1.0f, 9, kNone }, { 1.0f, 9, kNone } },
                                      { seven, { 1.0f, 12, kNone }, { 1.0f, 12, kNone } },
                                      { { 1.0f, 1, kNone }, { 1.0f, 2, kNone }, { 1.0f, 4, kNone } } });
    // The second and third triangles now start at vertex 0. Vertices 3 and 6 are no longer used
    // but still count among the twelve.
    r.indices[3] = r.indices[6] = 0;
    r.chunks = { { 0, 3, 3, 7 }, { 3, 3, 7, 9 }, { 6, 3, 7, 12 }, { 9, 3, kNone, kNone } };
    test::tSkinRig rig(kBones);
    cMeshBlended mesh;
    ASSERT_TRUE(rig.Load(mesh, test::MeshRecordBytes(r)));
    mesh.CreateMeshRenderer();
    auto* hw = dynamic_cast<cMRHW2_Blended*>(mesh.m_pRenderer);
    ASSERT_NE(hw, nullptr);
    const auto weight = [&](uint32_t v) {
        float w;
        // Vertices are 36 bytes apart with the weight at byte 12. Copying the bytes avoids reading
        // a float through a byte pointer.
        memcpy(&w, hw->m_pVerts + 36 * v + 12, 4);
        return w;
    };
    // The stored weight is the share of the chunk's first bone. Bone 7 comes second in (3, 7), so
    // vertex 0 needs weight 0 there, but it comes first in (7, 9) and needs 1. One vertex cannot
    // hold both, so a copy is added as number 12, and (7, 12) can use it too because bone 7 is
    // first again.
    ASSERT_EQ(hw->m_nVertCount, 13u) << "one duplicate";
    EXPECT_EQ(weight(0), 0.0f) << "bone 3's weight in the first chunk";
    EXPECT_EQ(weight(12), 1.0f);
    EXPECT_EQ(hw->m_pIndices[0], 0);
    EXPECT_EQ(hw->m_pIndices[3], 12);
    EXPECT_EQ(hw->m_pIndices[6], 12) << "the third chunk reuses the duplicate";
    // The boneless chunk gets no index buffer; its three vertices and one triangle are counted as
    // left over instead.
    EXPECT_EQ(hw->m_pChunkIBs[3], -1);
    EXPECT_EQ(hw->m_wLeftVertCount, 3);
    EXPECT_EQ(hw->m_wLeftTriCount, 1);
}

TEST(MeshBlended, ClonesShareLinksAndChunksAndFreeThemOnce)
{
    test::tSkinRig rig(kBones);
    test::tMeshRecord r = Triangles({ On(1) });
    r.chunks = { { 0, 3, 1, kNone } };
    // Both meshes are created through the model's own calls and ended with Destroy, not held on
    // the stack as in the other tests.
    auto* source = static_cast<cMeshBlended*>(cMeshBlended::CreateModel());
    ASSERT_TRUE(rig.Load(*source, test::MeshRecordBytes(r)));
    auto* clone = static_cast<cMeshBlended*>(source->Clone(nullptr));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetLinks(), source->GetLinks());
    EXPECT_EQ(clone->GetChunks(), source->GetChunks());
    // The source goes first on purpose: the clone must still be able to read the shared chunks, so
    // ending one holder may not release them.
    source->Destroy();
    EXPECT_EQ(clone->GetChunks()[0].m_wBone0, 1) << "still the clone's after the source went";
    clone->Destroy();
}
