// The generated sample lake drawn on the headless GL device: a box pushed through
// a reed of the shallows leans it, and once its bend has run out it stands as it
// stood; the grass of the lake's mask shows around a camera on the shore and none
// around one too far inside it; the shore's ground shows sand, grass and rock; the
// water's surface lies where the camera sees it; with shadow maps a box in the sun darkens the ground under it, and with
// model shadows a slab under it too.

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/OOBB.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelStatic.h"
#include "engine/object/ObjEntity.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/lights/BaseLight.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"
#include "support/PixelClusters.h"
#include "support/SampleShaderPixels.h"

namespace {

constexpr int kSide = 128;
constexpr uint32_t kClear = 0xFF0000FF;
constexpr const char* kReedName = "objects/static/reed_a/reed_a.skin";

class SampleLakePixels : public test::cSampleShaderPixels
{
protected:
    SampleLakePixels() : cSampleShaderPixels(kSide, kSide, OWN_MODELS) {}
    void SetUp() override
    {
        cSampleShaderPixels::SetUp();
        if (!Opened() || !m_pManagers)
            return;
        ASSERT_TRUE(test::LoadSampleLake(m_Level, test::ContentGame(), m_Bytes));
        const tBspTreeType reed = { kReedName, 0, 10.0f, 30.0f, 0, 0.0f };
        m_Level.SetTreeTypes(&reed, 1, 0, 0);
        // The first reed of the level, in metres once the level is loaded at a hundredth.
        for (size_t i = 0; i < m_Level.m_StaticModels.size(); ++i)
            if (strcmp(m_Level.m_ModelNames[m_Level.m_StaticModels[i].m_bName].m_szName, kReedName) == 0) {
                m_vReed = tVect3(m_Level.m_Placements[i].m_vPos.x, 0.0f, m_Level.m_Placements[i].m_vPos.z);
                break;
            }
        // The reeds against the clear colour alone.
        g_bLevelDrawTerrain = 0;
        bspDrawSky = 0;
        bspDrawGrass = 0;
    }
    void TearDown() override
    {
        g_bLevelDrawTerrain = 1;
        bspDrawSky = 1;
        bspDrawGrass = 1;
        m_Level.ClearModels();
        if (m_Level.m_pTerrain)
            m_Level.m_pTerrain->FreeShaders();
        cSampleShaderPixels::TearDown();
    }

    // The first reed seen across the water from 2 m west of it, a little above the water.
    std::vector<uint32_t> Draw()
    {
        return Draw(tVect3(m_vReed.x - 2.0f, 0.3f, m_vReed.z), tVect3(m_vReed.x, 0.3f, m_vReed.z));
    }
    std::vector<uint32_t> Draw(const tVect3& eye, const tVect3& at)
    {
        BeginLookingAt(eye, at, kClear);
        return DrawLevel();
    }
    // The level's frame through the camera, under a white ambient light.
    std::vector<uint32_t> Draw(const cRenderCamera& camera)
    {
        Begin(camera, kClear);
        return DrawLevel();
    }
    std::vector<uint32_t> DrawLevel()
    {
        m_pRender->m_dwAmbient = 0xFFFFFFFF;
        m_pRender->ApplyLights(0);
        m_Level.DrawMain();
        return EndWithPixels();
    }
    // Pixels other than the clear colour above the horizon, in columns [from, to).
    static int Drawn(const std::vector<uint32_t>& pixels, int from, int to)
    {
        int n = 0;
        for (int y = 0; y < kSide / 2 - 2; ++y)
            for (int x = from; x < to; ++x)
                n += (pixels[size_t(y * kSide + x)] & 0xFFFFFF) != (kClear & 0xFFFFFF) ? 1 : 0;
        return n;
    }

    cBspTree m_Level;
    tVect3 m_vReed;
    std::string m_Bytes;
};

TEST_F(SampleLakePixels, AReedInTheBoatsPathLeansAndStandsAgain)
{
    if (!Opened())
        return;
    ASSERT_GT(m_Level.m_Bushes.size(), 20u) << "clumps of reeds in the shallows";
    const std::vector<uint32_t> before = Draw();
    const int middle = kSide / 2;
    const int standing = Drawn(before, middle - 4, middle + 4);
    EXPECT_GT(standing, 20) << "the reed stands in the middle of the frame";

    // A boat's box beside the reed's foot, south of it: the reed leans north, off the middle.
    cObjEntity boat;
    const tVect3 at(m_vReed.x, 0.2f, m_vReed.z - 0.25f), half(0.3f, 0.3f, 0.3f);
    boat.m_vPos = at;
    boat.m_AABB = tAABB(at.x - half.x, at.y - half.y, at.z - half.z, at.x + half.x, at.y + half.y, at.z + half.z);
    m_Level.UpdateBushes();
    m_Level.UpdateEntity(&boat);
    tOOBB box;
    MakeBox(half.x, half.y, half.z, &box);
    box.m_vPosition = at;
    TransformBox(&box);
    m_Level.TouchBushes(&boat, box, nullptr, 0.0f);
    m_Level.ClearEntity(&boat);
    ASSERT_EQ(m_Level.m_nBends, 1);
    const std::vector<uint32_t> leaning = Draw();
    EXPECT_LT(Drawn(leaning, middle - 4, middle + 4), standing / 2) << "the reed's top has left the middle";
    // It is drawn beside the middle now: more outside it than the other reeds alone.
    EXPECT_GT(Drawn(leaning, 0, kSide) - Drawn(leaning, middle - 4, middle + 4), Drawn(before, 0, kSide) - standing);

    // The boat gone and the bend's second over: the frame is the first frame again.
    m_Level.AdvanceTime(1.5f);
    m_Level.UpdateBushes();
    m_Level.UpdateBushes();
    EXPECT_EQ(m_Level.m_nBends, 0);
    EXPECT_EQ(Draw(), before);
}

TEST_F(SampleLakePixels, GrassShowsOnTheShoreAroundTheCameraAndNoneFarInside)
{
    if (!Opened())
        return;
    ASSERT_NE(m_Level.m_pGrass, nullptr) << "the lake holds its grass chunk";
    // Pixels the grass changes, the camera as given looking down its way.
    auto grassPixels = [this](const tVect3& eye, const tVect3& at) {
        bspDrawGrass = 0;
        const std::vector<uint32_t> bare = Draw(eye, at);
        bspDrawGrass = 1;
        const std::vector<uint32_t> grown = Draw(eye, at);
        int n = 0;
        for (size_t i = 0; i < bare.size(); ++i)
            n += bare[i] != grown[i];
        return n;
    };
    // The mask has grass where the bowl rises above the water, from about 62 m out;
    // blades are drawn within 12 m (48 cells) of the camera.
    EXPECT_GT(grassPixels(tVect3(0.0f, 2.5f, 72.0f), tVect3(0.0f, 0.5f, 76.0f)), kSide * kSide / 20)
        << "on the shore";
    EXPECT_EQ(grassPixels(tVect3(0.0f, 2.5f, 47.0f), tVect3(0.0f, 0.5f, 51.0f)), 0)
        << "60 cells inside the grass's edge";
}

// The shore from a camera over the water looking at the land: the ground falls into at least
// three colours far apart (sand, grass, rock), each a twentieth of it at least.
TEST_F(SampleLakePixels, TheShoreShowsSandGrassAndRock)
{
    if (!Opened())
        return;
    // The ground's pixels: those the terrain changes.
    rDrawModelStatic = 0;
    const tVect3 eye(-10.0f, 8.0f, 45.0f), at(0.0f, 2.0f, 85.0f);
    const std::vector<uint32_t> bare = Draw(eye, at);
    g_bLevelDrawTerrain = 1;
    const std::vector<uint32_t> shot = Draw(eye, at);
    rDrawModelStatic = 1;
    std::vector<bool> ground(shot.size());
    int n = 0;
    for (size_t i = 0; i < shot.size(); ++i)
        n += ground[i] = shot[i] != bare[i];
    EXPECT_GT(n, kSide * kSide / 8) << "the land fills an eighth of the view";
    EXPECT_GE(test::ColourClusters(shot, ground, 40.0f, 0.05f), 3);
}

// The level's surfaces are in world space and face up: the lake's water quad, drawn by
// the level's flush, covers the whole view of a camera looking down at it from off its
// middle.
TEST_F(SampleLakePixels, TheWaterSurfaceCoversTheViewFromAbove)
{
    if (!Opened())
        return;
    ASSERT_EQ(m_Level.m_Surfs.size(), 51u) << "the water's quad and five faces of the shed and each of the dock's nine boxes";
    rDrawModelStatic = 0;
    const std::vector<uint32_t> down = Draw(tVect3(-20.0f, 3.0f, 30.0f), tVect3(-20.0f, 0.0f, 31.0f));
    rDrawModelStatic = 1;
    int clear = 0;
    for (uint32_t pixel : down)
        clear += (pixel & 0xFFFFFF) == (kClear & 0xFFFFFF);
    EXPECT_EQ(clear, 0) << "the water lies over every pixel";
}

// The dock seen from over its deck, from inside the air cut round the space under it: the
// deck fills the middle of the view in wood's browns, its boards parted by dark seams.
TEST_F(SampleLakePixels, TheDockIsDrawnInBoardsOverTheWater)
{
    if (!Opened())
        return;
    rDrawModelStatic = 0;
    const std::vector<uint32_t> shot = Draw(tVect3(0.0f, 2.0f, -71.0f), tVect3(0.0f, 0.6f, -70.9f));
    rDrawModelStatic = 1;
    auto red = [&](int x, int y) { return int(shot[size_t(y * kSide + x)] >> 16 & 0xFF); };
    int wood = 0, seen = 0;
    for (int y = kSide / 2 - 16; y < kSide / 2 + 16; ++y)
        for (int x = kSide / 2 - 16; x < kSide / 2 + 16; ++x) {
            const uint32_t p = shot[size_t(y * kSide + x)];
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            ++seen;
            wood += r > g && g > b && r - b > 25 ? 1 : 0;
        }
    EXPECT_GT(wood, seen * 9 / 10) << "brown boards fill the middle of the view";
    // Down the deck's length (up the view) the seams cross every few pixels: dark dips
    // between brighter boards.
    int brightest = 0;
    for (int y = kSide / 2 - 16; y < kSide / 2 + 16; ++y)
        brightest = std::max(brightest, red(kSide / 2, y));
    int dips = 0;
    for (int y = kSide / 2 - 15; y < kSide / 2 + 15; ++y) {
        const int here = red(kSide / 2, y);
        dips += here < brightest * 3 / 4 && here <= red(kSide / 2, y - 1) && here < red(kSide / 2, y + 1) ? 1 : 0;
    }
    EXPECT_GE(dips, 4) << "seams between the boards";
}

// A box drawn as a mesh draws itself: its twelve triangles in world space, into a shadow
// map with the caster's shader, and its top face with the shadow's shader when shadowed.
// In the frame it shows its top face alone, in the vertices' white.
class cBoxModel final : public test::cFakeModel
{
public:
    explicit cBoxModel(const tAABB& box) : m_Bound(box) {}
    void Draw() override
    {
        if (m_nShader != -1)
            Push(m_nShader, true);
    }
    void DrawWithShader(int shader) override { Push(shader, false); }
    using cFakeModel::DrawShadow;
    void DrawShadow(int shader, const float*, float) override { Push(shader, true); }

    tAABB m_Bound;
    int m_nShader = -1;  // of its face in the frame; -1 leaves it out

private:
    void Push(int shader, bool topOnly)
    {
        tRenderVertexColor v[8];
        for (int c = 0; c < 8; ++c) {
            v[c] = {};
            v[c].m_afPos[0] = c & 1 ? m_Bound.max.x : m_Bound.min.x;
            v[c].m_afPos[1] = c & 2 ? m_Bound.max.y : m_Bound.min.y;
            v[c].m_afPos[2] = c & 4 ? m_Bound.max.z : m_Bound.min.z;
            v[c].m_dwColour = 0xFFFFFFFF;
        }
        static const uint16_t kFaces[36] = { 2, 6, 7, 2, 7, 3, 0, 1, 5, 0, 5, 4, 0, 2, 3, 0, 3, 1,
                                             4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5 };
        const int indices = topOnly ? 6 : 36;
        g_pRender->SetShader(shader);
        g_pRender->PushDynamicElements(v, 8, kFaces, indices, RENDER_VERTEX_COLOR, RENDER_PRIM_TRILIST, indices / 3,
                                       RENDER_FLAG_WORLD_SPACE);
    }
};

// The lake's shore under the sun with a box floating a metre over the ground and a
// slab lying on the ground where the box's shadow falls, under the shadow type asked.
class SampleLakeShadowPixels : public SampleLakePixels
{
protected:
    void SetUp() override
    {
        SampleLakePixels::SetUp();
        if (!Opened() || HasFatalFailure())
            return;
        g_bLevelDrawTerrain = 1;
        m_pInterface0 = g_pRenderInterface;
        g_pRenderInterface = &m_Interface;
        m_pLights0 = g_pLightEngine;
        g_pLightEngine = &m_Lights;
        // As the map loader: the level first, then its light block.
        m_Lights.SetMap(&m_Level);
        ASSERT_TRUE(m_Lights.Load(m_Level.m_LightBlock.data(), m_Level.m_LightBlock.size()));
        // The boxes below are laid out for a sun of their own, lower than the lake's.
        auto* sun = dynamic_cast<cDirectionalLight*>(m_Lights.GetStaticLight(0));
        ASSERT_NE(sun, nullptr);
        sun->m_vDir = tVect3(0.6f, -0.8f, 0.0f);
        // Render-target formats as the device probe finds them: the shadow maps are targets.
        tRenderConfig config = m_pRender->GetConfig();
        config.m_nTargetFormat = PF_X8R8G8B8;
        config.m_nTargetFormatAlpha = PF_A8R8G8B8;
        config.m_nTargetDepth = config.m_nTargetDepthAlpha = PF_D24S8;
        m_pRender->SetConfig(&config);
        m_Lights.LoadShadowMapShaders();
        m_Lights.m_nRenderIntoShadowShader = g_pShaderManager->LoadShader("LightEngine_DynamicRenderIntoShadow");
        ASSERT_NE(m_Lights.m_nRenderIntoShadowShader, -1);
        ASSERT_EQ(m_Level.m_pTerrain->GetHeight(&m_fGround, kSpot.x, kSpot.z), 1);
        const tVect3 at(kSpot.x, m_fGround, kSpot.z);
        m_pCaster = Entity(tAABB(at.x - 0.5f, at.y + 1.0f, at.z - 0.5f, at.x + 0.5f, at.y + 2.0f, at.z + 0.5f), true);
        // The sun falls 0.6 along x for 0.8 down: on the slab's top the box's shadow spans x from
        // -0.125 to 1.625, on the ground from 0.25 to 2.0.
        m_pSlab = Entity(tAABB(at.x + 0.2f, at.y - 0.5f, at.z - 0.4f, at.x + 1.4f, at.y + 0.5f, at.z + 0.4f), false);
        static_cast<cBoxModel*>(m_pSlab->m_pModel)->m_nShader = g_pShaderManager->LoadShader("TriangleShader");
    }
    void TearDown() override
    {
        for (cObjEntity* entity : { m_pCaster, m_pSlab }) {
            if (!entity)
                continue;
            m_Level.ClearEntity(entity);
            delete entity->m_pModel;
            entity->m_pModel = nullptr;
            entity->Release();
        }
        if (m_pInterface0 || g_pRenderInterface == &m_Interface) {
            m_Lights.DeleteShadowMapShader();
            m_Lights.SetMap(nullptr);
            g_pLightEngine = m_pLights0;
            g_pRenderInterface = m_pInterface0;
        }
        SampleLakePixels::TearDown();
    }
    cObjEntity* Entity(const tAABB& box, bool lit)
    {
        cObjEntity* entity = CreatecObjEntity();
        entity->m_pModel = new cBoxModel(box);
        entity->m_vPos = VecTimes(VecSum(box.min, box.max), 0.5f);
        entity->m_AABB = box;
        // Lit entities cast shadows.
        if (lit)
            entity->m_State.m_wFlags |= cObjEntity::STATE_LIT;
        m_Level.UpdateEntity(entity);
        return entity;
    }
    // The frame looking straight down from 4 m over the slab's middle, the shadows of the type
    // asked; the first frame of a type lets the sun take its light slot.
    std::vector<uint32_t> Shadowed(int type)
    {
        m_Interface.m_Config.m_nShadowType = type;
        std::vector<uint32_t> pixels;
        for (int frame = 0; frame < 2; ++frame) {
            cRenderCamera camera;
            camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
            camera.SetPosRot(tVect3(kSpot.x + 0.8f, m_fGround + 4.0f, kSpot.z), tVect3(90.0f, 0.0f, 0.0f), 90.0f);
            m_Level.m_pTerrain->m_bLodDirty = 1;
            pixels = Draw(camera);
        }
        return pixels;
    }
    static int Luma(uint32_t pixel)
    {
        return int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF) + int(pixel & 0xFF);
    }
    // Pixels of the rectangle darker by more than 16 in the second frame than in the first.
    static int Darker(const std::vector<uint32_t>& from, const std::vector<uint32_t>& to, int x0, int y0, int x1,
                      int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Luma(to[size_t(y * kSide + x)]) + 16 < Luma(from[size_t(y * kSide + x)]);
        return n;
    }

    // On the shore, where the bowl's sand lies above the water.
    static constexpr tVect3 kSpot = tVect3(-3.0f, 0.0f, 74.0f);
    cRenderInterface m_Interface;
    cRenderInterface* m_pInterface0 = nullptr;
    cLightEngine m_Lights;
    cLightEngine* m_pLights0 = nullptr;
    float m_fGround = 0.0f;
    cObjEntity* m_pCaster = nullptr;
    cObjEntity* m_pSlab = nullptr;
};

TEST_F(SampleLakeShadowPixels, ABoxDarkensTheGroundUnderItAndWithModelShadowsTheSlabToo)
{
    if (!Opened())
        return;
    bspDrawGrass = 0;
    const std::vector<uint32_t> none = Shadowed(0);
    const std::vector<uint32_t> ground = Shadowed(2);
    const std::vector<uint32_t> models = Shadowed(3);
    // The slab's top lies 3.5 m down the 90-degree view, 9 pixels a metre: 11 x 7 pixels in the
    // middle.
    const int middle = kSide / 2;
    const int slab = 3;
    EXPECT_EQ(Darker(none, ground, middle - slab, middle - slab, middle + slab, middle + slab), 0)
        << "the ground's shadow leaves the slab's top";
    EXPECT_GT(Darker(none, ground, middle + 7, middle - 4, kSide, middle + 4), 20) << "east of the slab";
    EXPECT_EQ(Darker(none, models, middle - slab, middle - slab, middle + slab, middle + slab), 4 * slab * slab)
        << "the slab's top darkens under the box";
    // Back to none: as before.
    EXPECT_EQ(Shadowed(0), none);
}

} // namespace
