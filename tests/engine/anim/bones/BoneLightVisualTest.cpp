// Visible light bones: parameters, the stored block, the visibility test and
// fade, the cone geometry, and what the kinds draw.

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "engine/anim/bones/BoneLightVisualKinds.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelFile.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/system/Clock.h"
#include "support/ModelFakes.h"
#include "support/RecordingRender.h"

namespace {

uint32_t s_nNow = 0;
int s_nSegmentTests = 0;
// What the replaced segment test reports: 1 for a clear line to the light, 0 for a blocked one.
int s_nSegmentAnswer = 1;

class BoneLightVisualTest : public ::testing::Test
{
protected:
    BoneLightVisualTest() : m_Render(640, 480), m_Scope(&m_Render) {}
    void SetUp() override
    {
        s_nNow = 1000;
        s_nSegmentTests = 0;
        s_nSegmentAnswer = 1;
        platform::SetMsClockSource([] { return s_nNow; });
        m_pPreviousTest = cBoneLightVisual::s_pfnSegmentClear;
        // Counts each call, so tests can tell when a bone asked, and checks that the collision
        // mask is the same every time.
        cBoneLightVisual::s_pfnSegmentClear = [](const tVect3&, const tVect3&, uint32_t mask) {
            EXPECT_EQ(mask, 0x141CA3u);
            s_nSegmentTests++;
            return s_nSegmentAnswer;
        };
        m_pPreviousShaders = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
        cRenderCamera camera;
        camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
        m_Render.SetCamera(&camera);
    }
    void TearDown() override
    {
        for (cBoneStatic* bone : m_Bones)
            bone->Destroy();
        g_pShaderManager = m_pPreviousShaders;
        cBoneLightVisual::s_pfnSegmentClear = m_pPreviousTest;
        platform::SetMsClockSource(nullptr);
        // Keeps a level local to one test from being seen by the next.
        g_pLevel = nullptr;
    }
    template <typename T>
    T* Make()
    {
        // The void* must become a T* first; only then is it converted to the base pointer that the
        // list holds.
        m_Bones.push_back(static_cast<T*>(T::CreateModel()));
        return static_cast<T*>(m_Bones.back());
    }
    // A frame of the given milliseconds.
    static void Frame(cBoneLightVisual* bone, uint32_t ms)
    {
        s_nNow += ms;
        bone->Draw();
    }
    std::vector<test::tBatch> Batches()
    {
        // Flushing first moves geometry still waiting in the renderer into the recorded batches.
        m_Render.Flush();
        return m_Render.m_Batches;
    }

    // Declared ahead of m_Scope, which takes its address: members are built in this order and
    // destroyed in reverse, so the renderer outlives the scope.
    test::cRecordingRender m_Render;
    test::cRenderScope m_Scope;
    test::cAnyShaders m_Shaders;
    cShaderManager* m_pPreviousShaders = nullptr;
    cBoneLightVisual::tSegmentTest m_pPreviousTest = nullptr;
    std::vector<cBoneStatic*> m_Bones;
};

TEST_F(BoneLightVisualTest, ParametersReadInTheCLocale)
{
    // A locale with a decimal comma, where the machine has one.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string keep = previous ? previous : "C";
    // Where this locale is missing, the call changes nothing and the checks run in the current
    // one.
    setlocale(LC_NUMERIC, "de_DE.UTF-8");
    auto* bone = Make<cBoneLightVisual>();
    bone->m_bLightOn = 0;
    bone->SetParam("light", "1,0.5");
    EXPECT_FLOAT_EQ(bone->m_fIntensity, 1.0f);
    // Only red is given: 0.5 * 255 = 127.5 is cut to 0x7F, while green and blue default to full.
    EXPECT_EQ(bone->m_dwColor, 0xFF7FFFFFu);
    EXPECT_EQ(bone->m_bLightOn, 1);
    bone->SetParam("light", "2");
    EXPECT_FLOAT_EQ(bone->m_fIntensity, 2.0f);
    // Colour parts left out go back to 1 instead of keeping the earlier 0.5, so the light is white
    // again.
    EXPECT_EQ(bone->m_dwColor, 0xFFFFFFFFu);
    bone->SetParam("cone", "0.5,6,0.2,1.5,12");
    EXPECT_FLOAT_EQ(bone->m_fConeStart, 0.5f);
    EXPECT_FLOAT_EQ(bone->m_fConeRadiusEnd, 1.5f);
    EXPECT_EQ(bone->m_nConeFaces, 12);
    // Unlike "light", a short "cone" list changes just the values it names: the end becomes 2 and
    // the end radius stays 1.5.
    bone->SetParam("cone", "1,2");
    EXPECT_FLOAT_EQ(bone->m_fConeEnd, 2.0f);
    EXPECT_FLOAT_EQ(bone->m_fConeRadiusEnd, 1.5f);
    bone->SetParam("fadespeed", "2.5");
    EXPECT_FLOAT_EQ(bone->m_fFadeSpeed, 2.5f);
    bone->SetParam("ignorebound", "");
    tAABB box;
    bone->GetBound(&box);
    // With the bound ignored, the box shrinks to 0.01 on either side.
    EXPECT_FLOAT_EQ(box.max.x - box.min.x, 0.02f);
    // The locale belongs to the whole process, so it must be put back for the tests that follow.
    setlocale(LC_NUMERIC, keep.c_str());
}

TEST_F(BoneLightVisualTest, TheParameterBlockRoundTripsAndAFullFadeShowsAtOnce)
{
    auto* bone = Make<cBoneLightVisualBulb>();
    bone->SetName("lamp");
    bone->SetParam("light", "1.5,0.2,0.4,0.6");
    bone->SetParam("cone", "0.5,6,0.2,1.5,12");
    // Set by hand, since no frame is drawn here that could fade the lamp in.
    bone->m_fFade = 1.0f;
    cModelFileSaveMem save;
    ASSERT_TRUE(bone->Save(&save));
    cModelFileLoadMem load(save.GetData(), save.GetSize());
    EXPECT_EQ(ReadModelTypeId(&load), 0xFA67);
    auto* read = Make<cBoneLightVisualBulb>();
    // Taken after the type id, so it counts only the bytes that Load has to consume.
    const uint32_t before = load.GetRemaining();
    read->Load(&load);
    EXPECT_EQ(load.GetRemaining(), 0u);
    EXPECT_GE(before, 40u);
    EXPECT_FLOAT_EQ(read->m_fIntensity, 1.5f);
    EXPECT_EQ(read->m_dwColor, bone->m_dwColor);
    EXPECT_EQ(read->m_nConeFaces, 12);
    EXPECT_FLOAT_EQ(read->m_fFade, 1.0f);
    // The shader handle is already resolved after Load, with no LoadShaders call from the test.
    EXPECT_EQ(read->m_hShaders[0], m_Shaders.GetShaderIndex("fx_light"));
    EXPECT_NE(read->m_hShaders[0], -1);

    // The skeleton's clone shares the shaders and fades in from 0.
    cBoneSkeleton skeleton;
    m_Bones.push_back(read->Clone(&skeleton, false));
    auto* clone = static_cast<cBoneLightVisualBulb*>(m_Bones.back());
    EXPECT_FLOAT_EQ(clone->m_fFade, 0.0f);
    EXPECT_EQ(clone->m_hShaders[0], read->m_hShaders[0]);
    EXPECT_EQ(clone->m_nConeFaces, 12);
}

TEST_F(BoneLightVisualTest, AnOrdinaryLightTestsItsSegmentEveryFifthOfASecondAndFades)
{
    // An empty tree is enough: the answers come from the replaced segment test, and the bone only
    // needs a level to exist.
    cBspTree level;
    g_pLevel = &level;
    auto* bone = Make<cBoneLightVisual>();
    Frame(bone, 100);
    // At 100 ms no test is due yet, and a bone counts as hidden until its first one.
    EXPECT_EQ(bone->m_bVisible, 0);
    EXPECT_EQ(s_nSegmentTests, 0);
    Frame(bone, 100);
    EXPECT_EQ(s_nSegmentTests, 1);
    EXPECT_EQ(bone->m_bVisible, 1);
    for (int i = 0; i < 10; i++)
        Frame(bone, 50);
    // The ten frames add 500 ms to the first 200, so tests fall at 200, 400 and 600 ms.
    EXPECT_EQ(s_nSegmentTests, 3);
    EXPECT_FLOAT_EQ(bone->m_fFade, 1.0f);

    // Hidden by its visibility bit, it fades out at its speed and comes back.
    bone->m_wFlags &= ~cBoneStatic::FLAG_VISIBLE;
    Frame(bone, 50);
    // The fade moves by 8 per second: 50 ms take off 0.4. The next 100 ms would take 0.8 from the
    // remaining 0.6 and stop at 0; 200 ms back on would add 1.6 and stop at 1.
    EXPECT_NEAR(bone->m_fFade, 0.6f, 1e-5f);
    Frame(bone, 100);
    EXPECT_FLOAT_EQ(bone->m_fFade, 0.0f);
    bone->m_wFlags |= cBoneStatic::FLAG_VISIBLE;
    Frame(bone, 200);
    EXPECT_FLOAT_EQ(bone->m_fFade, 1.0f);

    // Without a level it always counts as visible.
    g_pLevel = nullptr;
    // A blocked answer with a whole second elapsed: if the segment were still tested, the bone
    // would turn hidden.
    s_nSegmentAnswer = 0;
    Frame(bone, 1000);
    EXPECT_EQ(bone->m_bVisible, 1);
}

TEST_F(BoneLightVisualTest, TheConeHasThreeToThirtyTwoSegmentsAndFiniteColours)
{
    struct tCase
    {
        int faces, segments;
    };
    // Face counts are held between 3 and 32, so 0 still gives a closed ring and 100 gives 32
    // segments.
    const std::vector<tCase> cases = { { 0, 3 }, { 1, 3 }, { 2, 3 }, { 3, 3 }, { 8, 8 }, { 100, 32 } };
    auto* bone = Make<cBoneLightVisual>();
    // The camera at the origin looks along +z: a cone on that axis, in front, seen from its end.
    const tVect3 at(0.0f, 0.0f, 10.0f);
    bone->SetPosRel(&at);
    for (const tCase& c : cases) {
        // Batches pile up in the recorder, so each case must start from an empty one for the size
        // check below to hold.
        m_Render.Reset();
        bone->m_nConeFaces = c.faces;
        bone->DrawCone3D(1.0f, 1.0f, 1.0f, 1.0f, 5);
        const std::vector<test::tBatch> batches = Batches();
        ASSERT_EQ(batches.size(), 1u) << c.faces;
        // Each segment adds 3 vertices and 4 triangles, hence 12 indices: 8 faces make 24
        // vertices, 96 indices and 32 triangles.
        EXPECT_EQ(batches[0].m_nVertexCount, 3 * c.segments);
        EXPECT_EQ(batches[0].m_Indices.size(), size_t(12 * c.segments));
        EXPECT_EQ(batches[0].m_nPrimCount, 4 * c.segments);
        for (const tRenderVertexColor& v : test::cRecordingRender::ColourVertices(batches[0]))
            for (float p : v.m_afPos)
                EXPECT_TRUE(std::isfinite(p));
        // The camera on the axis: every face alike, the near ring at half the colour.
        const std::vector<tRenderVertexColor> v = test::cRecordingRender::ColourVertices(batches[0]);
        EXPECT_EQ(v[0].m_dwColour, 0xFF7F7F7Fu) << c.faces;
        // The third vertex of a segment is fully black and transparent, which lets the cone fade
        // out towards its edge.
        EXPECT_EQ(v[2].m_dwColour, 0u);
    }
    m_Render.Reset();
    // A light that is switched off draws no cone at all, whatever its face count.
    bone->m_bLightOn = 0;
    bone->DrawCone3D(1.0f, 1.0f, 1.0f, 1.0f, 5);
    EXPECT_TRUE(Batches().empty());
}

TEST_F(BoneLightVisualTest, KindsNameTheirShadersAndSkyKindsAreSky)
{
    struct tCase
    {
        void* (*create)();
        uint16_t id;
        int sky;
        const char* slot0;
        const char* slot1;
    };
    const std::vector<tCase> cases = {
        { cBoneLightVisualBulb::CreateModel, 0xFA67, 0, "fx_light", nullptr },
        { cBoneLightVisualFire::CreateModel, 0x9D58, 0, "fx_light2", nullptr },
        { cBoneLightVisualSun::CreateModel, 0x3C57, 1, "fx_lightnf", "fx_sun" },
        { cBoneLightVisualSunSet::CreateModel, 0xD6CD, 1, "fx_lightnf", "fx_sun" },
        { cBoneLightVisualMoon::CreateModel, 0xD37F, 1, "fx_lightznf", "fx_moon" },
        { cBoneLightVisualSpot::CreateModel, 0xEEE4, 0, "fx_light", "notexture" },
    };
    EXPECT_EQ(cBoneLightVisual::s_Replicator.GetTypeId(), 0xEB9E);
    for (const tCase& c : cases) {
        m_Bones.push_back(static_cast<cBoneStatic*>(c.create()));
        auto* bone = static_cast<cBoneLightVisual*>(m_Bones.back());
        EXPECT_EQ(bone->GetReplicator()->GetTypeId(), c.id);
        EXPECT_EQ(bone->m_bSky, c.sky);
        EXPECT_EQ(bone->GetRequestMask(), 3u);
        bone->LoadShaders();
        EXPECT_EQ(bone->m_hShaders[0], m_Shaders.GetShaderIndex(c.slot0));
        // Kinds with one shader must leave the second slot at -1.
        EXPECT_EQ(bone->m_hShaders[1], c.slot1 ? m_Shaders.GetShaderIndex(c.slot1) : -1);
    }
}

TEST_F(BoneLightVisualTest, ABulbsCoronaKeepsItsApparentSize)
{
    struct tCase
    {
        float dist, size;
    };
    // At 5 units the size is a plain 0.7. At 20 it comes from the distance formula: 2.8 / (19.86 *
    // 19.86 * 0.01), about 0.710. The tolerance of 0.001 is tight enough to tell the two apart.
    const std::vector<tCase> cases = { { 5.0f, 0.7f }, { 20.0f, 0.14f * 20.0f / ((20.0f - 0.14f) * (20.0f - 0.14f) * 0.01f) } };
    for (const tCase& c : cases) {
        auto* bone = Make<cBoneLightVisualBulb>();
        bone->LoadShaders();
        // Off-axis by a little, so that neither glare nor the flare adds sprites of the first shader.
        const tVect3 at(0.0f, 0.0f, c.dist);
        bone->SetPosRel(&at);
        bone->m_fFade = 1.0f;
        // With no fade speed, the draw leaves the fade at the 1 set above, whatever the clock
        // says.
        bone->m_fFadeSpeed = 0.0f;
        m_Render.Reset();
        // The effect flags are global, so they are cleared for this one draw and set to 2 right
        // after it.
        g_dwLightEffectFlags = 0;
        bone->Draw();
        g_dwLightEffectFlags = 2;
        const std::vector<test::tBatch> batches = Batches();
        ASSERT_FALSE(batches.empty());
        const std::vector<tRenderVertexColor> v = test::cRecordingRender::ColourVertices(batches[0]);
        ASSERT_GE(v.size(), 4u);
        // Vertices are in world space; taking off the lamp's distance leaves the offset of one
        // corner from its centre, whose length is the size.
        const float dx = v[0].m_afPos[0], dy = v[0].m_afPos[1], dz = v[0].m_afPos[2] - c.dist;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), c.size, 1e-3f) << c.dist;
    }
}

} // namespace
