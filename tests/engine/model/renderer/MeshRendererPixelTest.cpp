// Mesh renderers on the headless GL device: a prelit rigid mesh of a triangle-list
// quad and a strip quad drawn from its device buffers where its bone puts it;
// vertex updates reaching the buffers for exactly the range asked; and a skinned
// two-bone arm drawn alike by the device's blending and the processor's.

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/MeshBlended.h"
#include "engine/model/MeshRigid.h"
#include "support/LogCapture.h"
#include "support/MeshRecords.h"
#include "support/RenderDXPixels.h"

namespace {

constexpr int kSide = 64;
constexpr uint32_t kClear = 0xFF202020;

test::cVertexColourShader s_Shader;

// Vertices 0-3: a 16-pixel quad at the bone's origin, drawn as a list; 4-7: one
// below it from y = 32, drawn as a strip.
std::vector<test::tPrelitVertex> Quads(uint32_t top, uint32_t bottom)
{
    std::vector<test::tPrelitVertex> v;
    test::AddPrelitQuad(v, 0, 0, 16, top);
    test::AddPrelitQuad(v, 0, 32, 16, bottom);
    return v;
}

std::vector<uint8_t> QuadsRecord()
{
    const std::vector<test::tPrelitVertex> quads = Quads(0xFFFF0000, 0xFF00FF00);
    test::tMeshRecord r;
    r.vertices.resize(quads.size() * sizeof(test::tPrelitVertex));
    memcpy(r.vertices.data(), quads.data(), r.vertices.size());
    r.vertexCount = uint16_t(quads.size());
    r.groups = { { 4, 6 }, { 5, 4 } };
    r.indices = { 0, 1, 2, 1, 3, 2, 4, 5, 6, 7 };
    return test::MeshRecordBytes(r);
}

class MeshRendererPixels : public test::cRenderDXPixels
{
protected:
    MeshRendererPixels() : cRenderDXPixels(kSide, kSide) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        g_pfnDXFindShader = [](int index) -> cDXDrawShader* { return index == 0 ? &s_Shader : nullptr; };
    }
    void TearDown() override
    {
        g_pfnDXFindShader = nullptr;
        cRenderDXPixels::TearDown();
    }

    // The frame of the mesh drawn under shader 0.
    std::vector<uint32_t> Draw(cMesh& mesh) { return DrawWith(mesh, m_Rig.Bones()); }
    std::vector<uint32_t> DrawWith(cMesh& mesh, cBoneStatic** bones)
    {
        return PixelFrame(kClear, [&] { mesh.Draw(0, bones); });
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[size_t(y * kSide + x)] & 0xFFFFFF; }

    test::cLogCapture m_Log;
    test::tSkinRig m_Rig;
};

TEST_F(MeshRendererPixels, RigidMeshDrawsEveryGroupWhereItsBonePutsIt)
{
    if (!Opened())
        return;
    cMeshRigidPrelit mesh;
    ASSERT_TRUE(m_Rig.Load(mesh, QuadsRecord()));
    mesh.CreateMeshRenderer();
    const tVect3 at(20, 4, 0);
    m_Rig.Bone(1)->SetPosRel(&at);

    const std::vector<uint32_t> frame = Draw(mesh);
    int red = 0, green = 0;
    for (int y = 0; y < kSide; y++)
        for (int x = 0; x < kSide; x++) {
            const uint32_t pixel = At(frame, x, y);
            const bool inX = x >= 20 && x < 36;
            if (inX && y >= 4 && y < 20)
                EXPECT_EQ(pixel, 0xFF0000u) << x << ", " << y;
            else if (inX && y >= 36 && y < 52)
                EXPECT_EQ(pixel, 0x00FF00u) << x << ", " << y;
            else
                EXPECT_EQ(pixel, kClear & 0xFFFFFF) << x << ", " << y;
            red += pixel == 0xFF0000u;
            green += pixel == 0x00FF00u;
        }
    EXPECT_EQ(red, 256);
    EXPECT_EQ(green, 256);
}

TEST_F(MeshRendererPixels, UpdatesCopyExactlyTheVerticesAsked)
{
    if (!Opened())
        return;
    cMeshRigidPrelit mesh;
    ASSERT_TRUE(m_Rig.Load(mesh, QuadsRecord()));
    mesh.CreateMeshRenderer();
    const std::vector<test::tPrelitVertex> blue = Quads(0xFF0000FF, 0xFF0000FF);
    memcpy(mesh.m_pVertices, blue.data(), blue.size() * sizeof(test::tPrelitVertex));

    const struct { int first, last; uint32_t top, bottom; } steps[] = {
        { 0, 0, 0xFF0000, 0x00FF00 },    // nothing yet: the buffers keep the load
        { 0, 4, 0x0000FF, 0x00FF00 },    // the first quad's vertices alone
        { -1, -1, 0x0000FF, 0x0000FF },  // all of them
    };
    for (const auto& s : steps) {
        if (s.last != 0)
            mesh.UpdateMeshRenderer(s.first, s.last);
        const std::vector<uint32_t> frame = Draw(mesh);
        EXPECT_EQ(At(frame, 8, 8), s.top) << s.last;
        EXPECT_EQ(At(frame, 8, 40), s.bottom) << s.last;
    }
}

// A bar 8 pixels thick along x from 0 to 48 at y = 32, bent at x = 32: columns of
// two vertices at x = 0, 16 (bone 0), 32 (half each) and 48 (bone 1), coloured
// along the bar. Drawn as one strip, or as the same triangles in a list.
test::tMeshRecord Arm(bool strip)
{
    test::tMeshRecord r;
    r.bones = { "b0", "b1" };
    r.blended = true;
    std::vector<test::tPrelitVertex> v;
    const float xs[4] = { 0, 16, 32, 48 };
    const tMeshLink links[4] = { { 1.0f, 0, cMesh::NO_BONE }, { 1.0f, 0, cMesh::NO_BONE }, { 0.5f, 0, 1 },
                                 { 1.0f, 1, cMesh::NO_BONE } };
    for (int c = 0; c < 4; c++)
        for (float y : { 28.0f, 36.0f }) {
            const uint32_t colour = 0xFF000000 | uint32_t(60 * c + 40) << 16 | uint32_t(y > 30 ? 200 : 50) << 8 | 0x40;
            v.push_back({ { xs[c], y, 50 }, { 0, 0, -1 }, colour, { 0, 0 } });
            r.links.push_back(links[c]);
        }
    r.vertices.resize(v.size() * sizeof(test::tPrelitVertex));
    memcpy(r.vertices.data(), v.data(), r.vertices.size());
    r.vertexCount = uint16_t(v.size());
    if (strip) {
        r.indices = { 0, 1, 2, 3, 4, 5, 6, 7 };
        r.groups = { { 5, 8 } };
    } else {
        r.indices = { 0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4, 4, 5, 6, 5, 7, 6 };
        r.groups = { { 4, 18 } };
    }
    r.chunks = { { 0, uint16_t(r.indices.size()), 0, 1 } };
    r.box[0] = 0;
    return r;
}

TEST_F(MeshRendererPixels, DeviceAndProcessorBlendTheArmAlike)
{
    if (!Opened())
        return;
    test::tSkinRig rig({ "b0", "b1" });
    const tVect3 joint(32, 32, 0);
    rig.Bone(1)->SetPosRel(&joint);
    for (int b = 0; b < 2; b++) {
        rig.Bone(b)->MakeTMCurrent();
        float inverse[16];
        MatInverse(inverse, rig.Bone(b)->GetTM());
        rig.Bone(b)->SetInvInitTM(inverse);
    }
    auto& caps = const_cast<tRenderCaps&>(m_pRender->GetCaps());
    const struct { bool strip; const char* device; } shapes[] = {
        { false, "MRHW2_Blended" },
        { true, "MRHW2_BlendedStripped" },
    };
    for (const auto& shape : shapes) {
        cMeshBlendedPrelit arm;
        ASSERT_TRUE(rig.Load(arm, test::MeshRecordBytes(Arm(shape.strip))));
        std::vector<uint32_t> straight;
        for (bool bent : { false, true }) {
            const float quarter[9] = { 0, 1, 0, -1, 0, 0, 0, 0, 1 };
            rig.Bone(1)->SetRotRel(bent ? quarter : g_mIdentity33);
            std::vector<uint32_t> frames[2];
            for (int tnl = 1; tnl >= 0; tnl--) {
                caps.m_bTnl = tnl;
                arm.CreateMeshRenderer();
                EXPECT_STREQ(arm.m_pRenderer->GetClassType(), tnl ? shape.device : "MRSW_Blended");
                frames[tnl] = DrawWith(arm, rig.Bones());
            }
            int covered = 0, off = 0;
            for (size_t i = 0; i < frames[0].size(); i++) {
                for (int shift : { 0, 8, 16 }) {
                    const int a = int(frames[0][i] >> shift & 0xFF), b = int(frames[1][i] >> shift & 0xFF);
                    if (std::abs(a - b) > 1)
                        ++off;
                }
                covered += (frames[0][i] & 0xFFFFFF) != (kClear & 0xFFFFFF);
            }
            EXPECT_EQ(off, 0) << shape.device << (bent ? " bent" : " straight");
            EXPECT_GT(covered, 300) << shape.device;
            // Past the joint the bar turns to run along y: x = 44 is clear, y = 44 covered.
            EXPECT_EQ(At(frames[0], 44, 32) == (kClear & 0xFFFFFF), bent) << shape.device;
            EXPECT_EQ(At(frames[0], 32, 44) != (kClear & 0xFFFFFF), bent) << shape.device;
            if (!bent)
                straight = frames[0];
            else
                EXPECT_NE(frames[0], straight);
        }
    }
    caps.m_bTnl = 0;
}

} // namespace
