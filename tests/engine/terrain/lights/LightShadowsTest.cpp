/*
 * Checks cLightEngine's shadows against a small hand-made level and a recording renderer. The
 * engine calls back into the level for the shadow frame, leaves, receivers and surfaces; the level
 * answers with fixed data and notes some of what it was asked. The tests then read those notes,
 * and the batches the renderer holds after a Flush. Shadow records and shaders are handed out by
 * the engine and stay taken until ReleaseAllShadowShaders, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>
#include <vector>

#include "engine/render/front/RenderCamera.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/terrain/LightEngine.h"
#include "support/RecordingRender.h"
#include "support/ShadowScene.h"

namespace {

// A receiver that notes what it was drawn with.
class cNotedReceiver final : public cShadowReceiver
{
public:
    void DrawShadowed(int shader, const float* projection, float strength) override
    {
        ++m_nDraws;
        m_nShader = shader;
        m_fStrength = strength;
    }
    int m_nDraws = 0, m_nShader = -1;
    float m_fStrength = 0.0f;
};

// A level whose shadow frame looks straight down over the bound onto one triangle at
// y = 0, with one leaf holding the listed receivers.
class cShadowLevel : public cLightLevel
{
public:
    int GetLightSurfCount() const override { return int(m_Surfs.size()); }
    bool GetLightSurfVariants(int, tLightSurfVariants&) override { return false; }
    bool GetLightSurfGeometry(int surf, tLightSurfGeometry& out) const override
    {
        if (surf < 0 || surf >= GetLightSurfCount())
            return false;
        const tSurf& s = m_Surfs[size_t(surf)];
        out.m_Plane.normal = s.m_vNormal;
        // The pointers lead into the vectors of m_Surfs, so they hold only while that list is left
        // unchanged.
        out.m_pPositions = s.m_Positions.data();
        out.m_nStride = int32_t(sizeof(tVect3));
        out.m_nVerts = int32_t(s.m_Positions.size());
        out.m_pIndexes = s.m_Indexes.data();
        out.m_nIndexes = int32_t(s.m_Indexes.size());
        return true;
    }
    void LightSurfsInBound(const tAABB&, const tVect3&, int32_t* surfs, int32_t* count, int32_t capacity) override
    {
        *count = 0;
        // The bound is ignored and surfaces are listed up to capacity, so which of them get a blob
        // is left to the engine.
        for (int i = 0; i < GetLightSurfCount() && *count < capacity; ++i)
            surfs[(*count)++] = i;
    }
    int LightRayHit(const tVect3&, const tVect3&, float, tVect3*, uint32_t) override { return 0; }
    cTerrain* GetLightTerrain() const override { return nullptr; }
    void LightDirShadow(const tVect3& dir, float distance, const tAABB& bound, tShadowProj* proj, int build,
                        float strength, float lift) override
    {
        *proj = {};
        // The origin is the centre of the bound's underside. For BoxAt(3), from (-1, 1, 3) to (1,
        // 3, 5), that is (0, 1, 4) with a width and height of 2.
        proj->m_vOrigin = tVect3((bound.min.x + bound.max.x) / 2, bound.min.y, (bound.min.z + bound.max.z) / 2);
        proj->m_vSide = tVect3(1, 0, 0);
        proj->m_vUp = tVect3(0, 0, 1);
        proj->m_vDir = tVect3(0, -1, 0);
        proj->m_fWidth = bound.max.x - bound.min.x;
        proj->m_fHeight = bound.max.z - bound.min.z;
        ++m_nFrames;
        m_nBuilt += build;
        // Without build the caller gets the frame alone, and the mesh fields stay as the reset
        // above left them.
        if (!build)
            return;
        m_aGround[0] = { tVect3(-5, 0, -5), 0x80000000, 0, 0 };
        m_aGround[1] = { tVect3(5, 0, -5), 0x80000000, 1, 0 };
        m_aGround[2] = { tVect3(0, 0, 5), 0x80000000, 0, 1 };
        // The projection borrows the level's own arrays. Each build writes the same three
        // vertices, so records that share them agree.
        proj->m_pVertices = m_aGround;
        proj->m_pIndices = m_awGround;
        proj->m_nVertices = 3;
        proj->m_nIndices = 3;
    }
    int LightLeafsInBound(const tAABB& box, int (*callback)(int leaf, void* user), void* user) override
    {
        m_LastBox = box;
        // Leaf 0 is reported once whatever the box, so receivers outside it still reach the engine
        // and must be dropped there.
        return callback(0, user);
    }
    int LightLeafReceivers(int leaf, const cObjEntity* caster, tShadowCandidate* out, int capacity) override
    {
        int n = 0;
        // Candidates without an entity pass always; one with an entity is left out only when it is
        // the caster. A null caster therefore excludes nothing.
        for (const tShadowCandidate& c : m_Candidates)
            if (n < capacity && (!c.m_pEntity || c.m_pEntity != caster))
                out[n++] = c;
        return n;
    }
    void LightDrawEntityShadowed(cObjEntity* entity, int, const float*, float) override
    {
        // The pointer is only stored, never followed, which lets a test pass the address of some
        // other object as an entity.
        m_Entities.push_back(entity);
    }

    struct tSurf
    {
        std::vector<tVect3> m_Positions;
        std::vector<uint16_t> m_Indexes;
        tVect3 m_vNormal;
    };
    std::vector<tSurf> m_Surfs;
    std::vector<tShadowCandidate> m_Candidates;
    std::vector<cObjEntity*> m_Entities;
    tShadowVertex m_aGround[3] = {};
    uint16_t m_awGround[3] = { 0, 1, 2 };
    tAABB m_LastBox{};
    int m_nFrames = 0, m_nBuilt = 0;
};

class LightShadows : public ::testing::Test
{
protected:
    LightShadows() { m_Lights.SetMap(&m_Level); }
    // The body runs before any member is destroyed, so the engine has let go of the level before
    // either is torn down.
    ~LightShadows() override { m_Lights.m_pLevel = nullptr; }
    // A box of side 2 at depth z along the view.
    static tAABB BoxAt(float z, float y = 2.0f) { return tAABB(-1, y - 1, z, 1, y + 1, z + 2); }

    test::cRecordingRender m_Render{ 64, 64 };
    cRenderInterface m_Interface;
    cShadowLevel m_Level;
    cLightEngine m_Lights;
    // Declared last because it is built from the three objects above, which must exist first and
    // outlive it.
    test::cShadowScene m_Scene{ m_Render, m_Interface, m_Lights };
};

} // namespace

TEST_F(LightShadows, RecordsAndShadersRunOutAtThirtyTwoAFrame)
{
    for (int type : { 0, 1 }) {
        m_Interface.m_Config.m_nShadowType = type;
        EXPECT_EQ(m_Lights.GetShadowShader(), -1) << type;
        EXPECT_EQ(m_Lights.GetShadowsOnBound(BoxAt(3)), -1) << type;
    }
    m_Interface.m_Config.m_nShadowType = 2;
    for (int i = 0; i < cLightEngine::MAX_SHADOWS; ++i)
        ASSERT_EQ(m_Lights.GetShadowsOnBound(BoxAt(3)), i);
    EXPECT_EQ(m_Lights.GetShadowsOnBound(BoxAt(3)), -1) << "the 33rd caster";
    const cLightEngine::tShadowRecord& last = m_Lights.GetShadowRecord(31);
    EXPECT_EQ(last.m_nLights, 1);
    // Shader numbers start at 100 here, so the 32nd record, index 31, holds 131.
    EXPECT_EQ(last.m_anShaders[0], 131);
    EXPECT_EQ(last.m_anKinds[0], 3);
    EXPECT_EQ(last.m_avDirections[0].y, -1.0f);
    m_Lights.ReleaseAllShadowShaders();
    EXPECT_EQ(m_Lights.GetShadowsOnBound(BoxAt(3)), 0) << "a new frame";
    // Two lights and one shader left: the record keeps the light that got it.
    for (int i = 0; i < 30; ++i)
        m_Lights.GetShadowShader();
    // Record 0 took one shader and the loop 30, leaving one of 32. The loop made no records, so
    // the next index is 1.
    m_Lights.m_nSlots = 2;
    const int record = m_Lights.GetShadowsOnBound(BoxAt(3));
    ASSERT_EQ(record, 1);
    EXPECT_EQ(m_Lights.GetShadowRecord(record).m_nLights, 1);
    m_Lights.m_nSlots = 0;
    EXPECT_EQ(m_Lights.GetShadowsOnBound(BoxAt(3)), -1) << "no light slot in use";
}

TEST_F(LightShadows, ShadowsFadeOverTheLastFiveUnits)
{
    const struct
    {
        float left;
        float strength;
    } cases[] = { { 2.5f, 0.25f }, { 5.0f, 0.5f }, { 8.0f, 0.5f }, { 1.0f, 0.1f } };
    // The strength is 0.5 times the distance left over 5, capped at 0.5: 2.5 left gives 0.25, 1
    // left gives 0.1, and 8 left stays at 0.5. The distance counts to the box's near face, which
    // BoxAt puts at the given depth.
    for (const auto& c : cases)
        EXPECT_NEAR(m_Lights.ShadowStrength(BoxAt(rShadowDist - c.left)), c.strength, 1e-5f) << c.left;
}

TEST_F(LightShadows, TheProjectionDrawsTheGroundAndWithTypeThreeItsReceivers)
{
    cNotedReceiver under, beside, far;
    // The first field decides what counts as listed already: far is a different object from under
    // but shares its 0, so it is skipped. The last candidate has an entity in place of a receiver
    // and is drawn through the level.
    tShadowCandidate candidates[] = {
        { 0, &under, nullptr, tAABB(-1, -1, 3, 1, 0.5f, 5) },
        { 1, &beside, nullptr, tAABB(30, -1, 3, 32, 0.5f, 5) },  // outside the receiver box
        { 0, &far, nullptr, tAABB(-1, -1, 3, 1, 0.5f, 5) },      // listed already
        { -1, nullptr, reinterpret_cast<cObjEntity*>(&beside), tAABB(-1, -1, 3, 1, 0.5f, 5) },
    };
    m_Level.m_Candidates.assign(std::begin(candidates), std::end(candidates));
    const tAABB caster = BoxAt(3);
    int record = m_Lights.GetShadowsOnBound(caster);
    ASSERT_EQ(record, 0);
    m_Lights.DrawShadowsOnBound(record, nullptr);
    m_Render.Flush();
    ASSERT_EQ(m_Render.m_Batches.size(), 1u);
    EXPECT_EQ(m_Render.m_Batches[0].m_nShader, 100);
    EXPECT_EQ(m_Render.m_Batches[0].m_nVertexCount, 3);
    EXPECT_EQ(under.m_nDraws, 0) << "type 2 draws on the level only";
    // The type is read when drawing, so the record made under type 2 can be drawn again with
    // receivers.
    m_Interface.m_Config.m_nShadowType = 3;
    m_Lights.DrawShadowsOnBound(record, nullptr);
    EXPECT_EQ(under.m_nDraws, 1);
    EXPECT_EQ(under.m_nShader, 100);
    EXPECT_FLOAT_EQ(under.m_fStrength, 0.5f);
    EXPECT_EQ(beside.m_nDraws, 0);
    EXPECT_EQ(far.m_nDraws, 0);
    EXPECT_EQ(m_Level.m_Entities.size(), 1u);
    // The caster's underside is at y = 1, so the box goes down to -4 and takes in receivers
    // spanning -1 to 0.5.
    EXPECT_FLOAT_EQ(m_Level.m_LastBox.min.y, caster.min.y - 5.0f) << "the receivers reach 5 below";
    EXPECT_EQ(m_Lights.GetShadowModelCount(), 1);
    // The caster itself receives nothing.
    m_Lights.DrawShadowsOnBound(record, reinterpret_cast<cObjEntity*>(&beside));
    EXPECT_EQ(m_Level.m_Entities.size(), 1u);
    m_Lights.DrawShadowsOnBound(5, nullptr);  // a record the frame has not handed out
    // The two valid draws under type 3 give one each; the call with record 5 adds nothing.
    EXPECT_EQ(under.m_nDraws, 2);
}

TEST_F(LightShadows, TheBlobGoesOnFloorsInSlicesOfWholeTriangles)
{
    // A floor of 40 triangles and a wall.
    cShadowLevel::tSurf floor;
    for (int t = 0; t < 40; ++t) {
        for (int k = 0; k < 3; ++k) {
            // Triangle t has corners (t, 0, 0), (t + 1, 0, 0) and (t, 0, 1). No vertices are
            // shared, so 40 triangles make 120 vertices.
            floor.m_Positions.emplace_back(float(t + (k == 1)), 0.0f, float(k == 2));
            floor.m_Indexes.push_back(uint16_t(3 * t + k));
        }
    }
    floor.m_vNormal = tVect3(0, 1, 0);
    cShadowLevel::tSurf wall = floor;
    // The small upward part shows that a normal merely above zero in y does not make a floor.
    wall.m_vNormal = tVect3(1, 0.05f, 0);
    m_Level.m_Surfs = { floor, wall };
    m_Lights.DrawShadowSimpleOnBound(tAABB(-1, 0, -1, 1, 2, 1));
    m_Render.Flush();
    int vertices = 0;
    // The sum runs over the batches because the floor is drawn in several slices.
    for (const test::tBatch& batch : m_Render.m_Batches)
        vertices += batch.m_nVertexCount;
    EXPECT_EQ(vertices, 120) << "the floor's 40 triangles, more than one slice; the wall takes none";
    const auto drawn = test::cRecordingRender::ColourVertices(m_Render.m_Batches[0]);
    EXPECT_EQ(drawn[0].m_dwColour, 0xFF000000u);
    // The first vertex lies at x = 0, the middle of the bound's -1 to 1, hence 0.5.
    EXPECT_FLOAT_EQ(drawn[0].m_afUV[0], 0.5f) << "the bound's centre maps to the blob's";
}
