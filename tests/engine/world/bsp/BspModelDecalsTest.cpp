// Decals of a brush model: the square cut to one face or welded across an
// edge, the ring's fading and eviction, the face lists, clipping, and drawing.

#include "engine/world/bsp/BspModelDecals.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "engine/render/front/Render.h"
#include "engine/shader/MaterialBase.h"
#include "engine/shader/MaterialManager.h"
#include "engine/shader/Shader.h"
#include "engine/world/bsp/BspModel.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "support/ModelFakes.h"
#include "support/RecordingRender.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// Takes the door of a generated level as a brush model and drives its decal store at three depths:
// SplitRect cuts pieces into the caller's arrays, AddDecal cuts and stores them through a style,
// and AddDecalData stores ready-made triangles. The fixture first puts its own shader and decal
// managers in the global pointers, since a face reaches its decal style through its shader's
// material. Stored decals sit in a ring and are also linked per face, so the ring tests check
// count, tail and list head together. CutPolyByPlane is static and is tested without a level.
tVect3 Pos(const tDecalBufferVertex& v)
{
    return tVect3(v.m_afPos[0], v.m_afPos[1], v.m_afPos[2]);
}

// The rooms' door as a model, its faces of one material whose decals are style 0.
class BspModelDecals : public ::testing::Test
{
protected:
    BspModelDecals()
    {
        EXPECT_TRUE(test::ReadLevel(m_Level, tools::RoomsLevel(tools::tRoomsPlan())));
        m_pDoor.reset(static_cast<cBspModel*>(m_Level.GetModel("door")));
        m_pPreviousShaders = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
        const int stone = m_Shaders.LoadShader("stone");
        // Index 0 is the one material inserted just below, so each face given this shader leads to
        // that material.
        m_Shaders.GetShader(stone)->m_nMaterial = 0;
        m_Materials.m_Materials.Insert(new cMaterialBase);
        for (const tBspBrushModelHull& hull : m_pDoor->GetHulls())
            for (int f = 0; f < hull.m_nNumFaces; ++f)
                hull.m_pFaces[f].m_nShader = stone;
        tDecalStyle style;
        // The two shader numbers differ, so a decal that carries 9 shows which of them was picked.
        style.m_nShader = 7;
        style.m_nModelShader = 9;
        style.m_fMinSize = style.m_fMaxSize = 4.0f;
        m_Decals.AddStyle(style);
        m_pPreviousDecals = g_pDecalManager;
        g_pDecalManager = &m_Decals;
    }
    ~BspModelDecals() override
    {
        // The door is destroyed while the fixture's managers are still the global ones; the
        // previous pointers come back afterwards.
        m_pDoor.reset();
        g_pDecalManager = m_pPreviousDecals;
        m_Materials.Destroy();
        g_pShaderManager = m_pPreviousShaders;
    }

    // The door's face whose model-space normal is n, and the middle of its points.
    tBspBrushModelFace& Face(const tVect3& n, tVect3* middle)
    {
        for (const tBspBrushModelHull& hull : m_pDoor->GetHulls())
            for (int f = 0; f < hull.m_nNumFaces; ++f) {
                tBspBrushModelFace& face = hull.m_pFaces[f];
                // Unit normals with a dot product of at least 0.999 lie within about 2.6 degrees
                // of each other, so on the box-shaped door one face at most can pass.
                if (VecDot(face.m_vNormal, n) < 0.999f)
                    continue;
                tVect3 sum(0, 0, 0);
                for (int p = 0; p < face.m_nNumPoints; ++p)
                    sum = VecSum(sum, face.m_pPoints[p]);
                *middle = VecTimes(sum, 1.0f / float(face.m_nNumPoints));
                return face;
            }
        ADD_FAILURE() << "no face along the normal";
        // The return type is a reference, so some face must come back even after the failure is
        // recorded. On this path the caller's middle stays unwritten.
        return m_pDoor->GetHulls()[0].m_pFaces[0];
    }
    // A piece of raw vertices for the ring tests.
    void AddRaw(tBspBrushModelFace& face)
    {
        // Both buffers are handed over to AddDecalData and not released here. They hold one
        // triangle: three zeroed vertices with the indices 0, 1, 2.
        auto* verts = static_cast<tDecalBufferVertex*>(cDebugSystem::SafeMalloc(sizeof(tDecalBufferVertex) * 3));
        auto* indices = static_cast<uint16_t*>(cDebugSystem::SafeMalloc(sizeof(uint16_t) * 3));
        for (int k = 0; k < 3; ++k)
            verts[k] = {}, indices[k] = uint16_t(k);
        m_pDoor->GetDecals()->AddDecalData(&face, 0, 9, verts, 3, indices, 3, tVect3(0, 0, 0));
    }

    test::cLogCapture m_Log;
    test::cLevelQueryScope m_Scope;
    cBspTree m_Level;
    std::unique_ptr<cBspModel> m_pDoor;
    test::cAnyShaders m_Shaders;
    cMaterialManager m_Materials;
    // Takes the address of m_Materials, so it is declared after it; members are destroyed in
    // reverse order, which ends this manager before the materials.
    cDecalManager m_Decals{ nullptr, &m_Materials };
    cShaderManager* m_pPreviousShaders = nullptr;
    cDecalManager* m_pPreviousDecals = nullptr;
};

} // namespace

TEST_F(BspModelDecals, ASquareInsideOneFaceIsOneQuadLiftedOffIt)
{
    tVect3 middle;
    tBspBrushModelFace& face = Face(tVect3(0, 1, 0), &middle);
    cBspModelDecals* decals = m_pDoor->GetDecals();
    ASSERT_NE(decals, nullptr);
    cBspModelDecals::tPiece pieces[cBspModelDecals::MAX_PIECES];
    tDecalBufferVertex verts[cBspModelDecals::MAX_VERTS];
    int count = 0;
    const float rect[4] = { 0, 0, 1, 1 };
    // The square is centred on the face and looks along its normal, so nothing is cut off and its
    // four corners survive.
    decals->SplitRect(middle, face.m_vNormal, 9, rect, 2.0f, 0.0f, ~0u, &count, pieces, verts);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(pieces[0].m_pFace, &face);
    ASSERT_EQ(pieces[0].m_nVertCount, 4);
    // The signed distance from the face's plane is the same at each corner: 0.008 units in front
    // of the surface.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(VecDot(face.m_vNormal, Pos(verts[k])) - face.m_fDist, 0.008f, 1e-4f) << k;

    // Along a diagonal more than 49 degrees off every face, or from too far in front, no face takes it.
    tVect3 steep(1, 1, 1);
    // Each component becomes 0.577, the cosine of about 54.7 degrees, and that is the angle to
    // each of the three nearest face normals.
    VecNormalize(&steep);
    decals->SplitRect(middle, steep, 9, rect, 2.0f, 0.0f, ~0u, &count, pieces, verts);
    EXPECT_EQ(count, 0);
    decals->SplitRect(VecSum(middle, VecTimes(face.m_vNormal, 3.0f)), face.m_vNormal, 9, rect, 2.0f, 0.0f, ~0u, &count,
                      pieces, verts);
    EXPECT_EQ(count, 0);
}

TEST_F(BspModelDecals, AtAnEdgeTwoFacesTakePiecesThatMeet)
{
    tVect3 top, side;
    tBspBrushModelFace& up = Face(tVect3(0, 1, 0), &top);
    tBspBrushModelFace& out = Face(tVect3(1, 0, 0), &side);
    // The middle of the edge between the top and the +x side.
    const tVect3 edge(side.x, top.y, top.z);
    // The sum is (1, 1, 0), 45 degrees from either normal and so within the limit of 49; both
    // faces accept a piece. Its length is 1.41 until AddDecal normalises it.
    tVect3 direction = VecSum(up.m_vNormal, out.m_vNormal);
    m_pDoor->GetDecals()->AddDecal(edge, direction, 0, 1.0f);
    EXPECT_NEAR(std::sqrt(VecDot(direction, direction)), 1.0f, 1e-6f) << "normalised in place";
    cBspModelDecals* decals = m_pDoor->GetDecals();
    ASSERT_EQ(decals->GetCount(), 2);
    const auto& a = decals->GetDecal(0);
    const auto& b = decals->GetDecal(1);
    // A convex piece of n corners is drawn as a fan of n - 2 triangles, so 4 corners would need 6
    // indices.
    EXPECT_EQ(a.m_nIndexCount, 3 * (a.m_nVertCount - 2));
    EXPECT_EQ(a.m_nShader, 9) << "drawn with the style's model shader";
    // Either face may be cut first. Whichever has decal 0 at the head of its list must also be the
    // face that decal 0 names.
    EXPECT_EQ(up.m_nFirstDecal == 0 ? &up : &out, a.m_pFace);
    // The pieces share their corners on the edge, exactly.
    int shared = 0;
    // No tolerance is allowed: corners that differ in the last bit could show as a crack. The two
    // matches are the ends of the side the pieces have in common.
    for (int i = 0; i < a.m_nVertCount; ++i)
        for (int j = 0; j < b.m_nVertCount; ++j)
            shared += Pos(a.m_pVerts[i]).x == Pos(b.m_pVerts[j]).x && Pos(a.m_pVerts[i]).y == Pos(b.m_pVerts[j]).y
                      && Pos(a.m_pVerts[i]).z == Pos(b.m_pVerts[j]).z;
    EXPECT_EQ(shared, 2);

    // A type the styles lack is the material's default, which here names no style.
    tVect3 again = direction;
    m_pDoor->GetDecals()->AddDecal(edge, again, 5, 1.0f);
    EXPECT_EQ(decals->GetCount(), 2);
}

TEST_F(BspModelDecals, TheRingFadesPast72AndEvictsTheOldestWhenFull)
{
    tVect3 middle;
    tBspBrushModelFace& face = Face(tVect3(0, 1, 0), &middle);
    cBspModelDecals* decals = m_pDoor->GetDecals();
    for (int i = 0; i < 72; ++i)
        AddRaw(face);
    // A life of -1 marks a decal that is not fading; with 72 stored, even the oldest still has it.
    EXPECT_EQ(decals->GetDecal(0).m_fLife, -1.0f);
    AddRaw(face);
    EXPECT_EQ(decals->GetDecal(0).m_fLife, 2.0f) << "the 73rd starts the oldest fading";
    EXPECT_EQ(decals->GetDecal(1).m_fLife, -1.0f);
    // The step of 2.5 exceeds the life of 2, so slot 0 is dropped: 73 - 1 leaves 72 and the tail
    // moves from 0 to 1.
    decals->Update(2.5f);
    EXPECT_EQ(decals->GetCount(), 72);
    EXPECT_EQ(decals->GetTail(), 1);
    EXPECT_EQ(face.m_nFirstDecal, 1) << "the face's list starts at the next";
    // Once its predecessor is gone, decal 1 heads the face's list, and a head has -1 as its
    // previous link.
    EXPECT_EQ(decals->GetDecal(1).m_nPrev, -1);

    // Never aged, the 81st decal pushes out the oldest.
    cBspModelDecals fresh(m_pDoor.get());
    // A second store on the same model keeps its list heads in the same face fields, so it works
    // on a face that the door's own store has not used.
    tBspBrushModelFace& other = Face(tVect3(1, 0, 0), &middle);
    const int before = other.m_nFirstDecal;
    for (int i = 0; i < 81; ++i) {
        auto* verts = static_cast<tDecalBufferVertex*>(cDebugSystem::SafeMalloc(sizeof(tDecalBufferVertex) * 3));
        auto* indices = static_cast<uint16_t*>(cDebugSystem::SafeMalloc(sizeof(uint16_t) * 3));
        // The loop number travels in the position's x. The slots run from 0 to 79, so number 80
        // wraps round to slot 0.
        fresh.AddDecalData(&other, 0, 9, verts, 3, indices, 3, tVect3(float(i), 0, 0));
    }
    EXPECT_EQ(fresh.GetCount(), 80);
    EXPECT_EQ(fresh.GetTail(), 1);
    EXPECT_EQ(fresh.GetDecal(0).m_vPos.x, 80.0f) << "the newest took the oldest's slot";
    while (!fresh.IsEmpty())
        fresh.DelDecal();
    // Draining the ring has to unlink each decal from the face as well, which brings the list head
    // back to its earlier value.
    EXPECT_EQ(other.m_nFirstDecal, before);
}

TEST(BspModelDecalsClip, AVertexOnThePlaneIsKeptOnceWithoutCrossings)
{
    tDecalBufferVertex square[4] = {};
    const float at[4][2] = { { 0, -1 }, { 1, 0 }, { 0, 1 }, { -1, 0 } };
    for (int k = 0; k < 4; ++k) {
        square[k].m_afPos[0] = at[k][0];
        square[k].m_afPos[2] = at[k][1];
        // U holds the corner's number, so the output tells which corners were kept and where a
        // crossing was interpolated.
        square[k].m_fU = float(k);
    }
    tDecalBufferVertex out[cBspModelDecals::MAX_PIECE_VERTS];
    int count = 0;
    // x >= 0: the corners at x = 0 stay once each, the one at x = 1 between them.
    cBspModelDecals::CutPolyByPlane(tVect3(1, 0, 0), 0.0f, 4, square, &count, out);
    // The corners' distances are 0, 1, 0 and -1. Corner 3 is dropped, and since both its
    // neighbours lie on the plane, neither edge to it adds a crossing.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(out[0].m_fU, 0.0f);
    EXPECT_EQ(out[1].m_fU, 1.0f);
    EXPECT_EQ(out[2].m_fU, 2.0f);
    // A cut through the middle of two edges makes two crossings, interpolated.
    cBspModelDecals::CutPolyByPlane(tVect3(1, 0, 0), 0.5f, 4, square, &count, out);
    // The distances are now -0.5, 0.5, -0.5 and -1.5: only corner 1 is kept, between a crossing on
    // the edge 0-1 and one on 1-2. The first lies halfway, hence x = 0.5 and U = 0.5.
    ASSERT_EQ(count, 3);
    EXPECT_FLOAT_EQ(out[0].m_afPos[0], 0.5f);
    EXPECT_FLOAT_EQ(out[0].m_fU, 0.5f);
    cBspModelDecals::CutPolyByPlane(tVect3(1, 0, 0), 0.0f, 2, square, &count, out);
    // Two points enclose no area, so the count is reset to 0 and does not keep the 3 of the
    // previous cut.
    EXPECT_EQ(count, 0);
}

TEST_F(BspModelDecals, AnEmptyStoreDrawsNothingAndAFullOneDrawsEachDecalInTheModelsFrame)
{
    test::cRecordingRender render(640, 480);
    cRender* previous = g_pRender;
    g_pRender = &render;
    m_pDoor->GetDecals()->Draw();
    render.Flush();
    EXPECT_TRUE(render.m_Batches.empty());
    tVect3 middle;
    AddRaw(Face(tVect3(0, 1, 0), &middle));
    AddRaw(Face(tVect3(0, 1, 0), &middle));
    const tVect3 moved(5, 6, 7);
    m_pDoor->SetPos(&moved);
    // Nothing calls UpdateTM between the move and this draw, yet the batch has to carry the new
    // position.
    m_pDoor->GetDecals()->Draw();
    render.Flush();
    ASSERT_EQ(render.m_Batches.size(), 1u) << "one shader, one frame";
    EXPECT_EQ(render.m_Batches[0].m_nShader, 9);
    EXPECT_EQ(render.m_Batches[0].m_nVertexType, RENDER_VERTEX_MESH);
    // Both triangles share shader 9 and the door's transform, so they merge into one batch of 1 +
    // 1 primitives.
    EXPECT_EQ(render.m_Batches[0].m_nPrimCount, 2);
    EXPECT_EQ(render.m_Batches[0].m_mWorld[12], 5.0f);
    EXPECT_EQ(render.m_Batches[0].m_mWorld[14], 7.0f);
    g_pRender = previous;
}
