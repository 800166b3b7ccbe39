// The lens flare's targa reader and the level's sun mask; when the sun counts, the
// colour fades, the night overlay's factor, and the glare and visibility of the world pass.
#include "game/play/world/LensFlare.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/deform/ShaderTextureDeformation.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/stage/ShaderStage.h"
#include "engine/world/bsp/BspRecords.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/MapName.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/world/ObjTimeController.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/ShaderManagers.h"

namespace {

// Builds an 18-byte targa header with little-endian sizes, the id bytes and then the pixels. Each
// pixel byte is its own index, so a test can tell where a row came from. The amount of data is
// given apart from width and height so that a file can be too short for its header.
std::string Tga(int width, int height, uint8_t type, uint8_t bits, uint8_t descriptor, int idLength, size_t dataBytes)
{
    std::string h(18, '\0');
    h[0] = char(idLength);
    h[2] = char(type);
    h[12] = char(width & 0xFF);
    h[13] = char(width >> 8);
    h[14] = char(height & 0xFF);
    h[15] = char(height >> 8);
    h[16] = char(bits);
    h[17] = char(descriptor);
    h += std::string(size_t(idLength), 'I');
    for (size_t i = 0; i < dataBytes; ++i)
        h += char(i);
    return h;
}

// Gives the loader a file manager whose home is a temporary directory, so names resolve only to
// what a test has written there.
class StaticLoadTga : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Prev = g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Dir.Path().string() + "/").c_str(), 0);
    }
    // The map name is global too and would otherwise choose the sun mask for later tests.
    void TearDown() override
    {
        delete g_pFileManager;
        g_pFileManager = m_Prev;
        SetMapName(nullptr);
    }
    // Writes the same file anew on each call, so one test can load many variants in turn.
    int Load(const std::string& bytes, tTgaImage* image)
    {
        test::WriteFile(m_Dir / "t.tga", bytes);
        return cLensFlare::StaticLoadTga("t.tga", image, 1);
    }
    test::cTempDir m_Dir;
    cFileManager* m_Prev = nullptr;
};

TEST_F(StaticLoadTga, ReadsEightBitGreyBottomFirstOrTopFirstAndSkipsTheId)
{
    tTgaImage image;
    // An ASSERT, since the pixels are read right after. The five id bytes lie between header and
    // pixels; if they were not skipped, the first values would be 'I' instead of 0 and 1.
    ASSERT_EQ(Load(Tga(2, 3, 3, 8, 0, 5, 6), &image), 1);
    EXPECT_EQ(image.m_wWidth, 2);
    EXPECT_EQ(image.m_wHeight, 3);
    // The file's first row (bytes 0, 1) is the image's bottom row.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image.m_pPixels), 6), std::string("\4\5\2\3\0\1", 6));
    // After a successful load the pixels belong to the caller, who releases them this way.
    cDebugSystem::SafeFree(image.m_pPixels);

    tTgaImage top;
    ASSERT_EQ(Load(Tga(2, 3, 3, 8, 0x20, 0, 6), &top), 1);
    // Descriptor bit 0x20 marks the top row as first, so the bytes stay in file order. The length
    // is spelt out because the text begins with a zero byte, which would otherwise end it at once.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(top.m_pPixels), 6), std::string("\0\1\2\3\4\5", 6));
    cDebugSystem::SafeFree(top.m_pPixels);
}

TEST_F(StaticLoadTga, RefusesWhatTheHeaderCannotBeTrustedFor)
{
    // Each entry breaks one rule and keeps the rest plausible. The tall image does carry its 16385
    // bytes, so only the size limit can refuse it; the 4 x 4 one needs 16 bytes and has 15; the
    // one with the long id is cut at byte 218, exactly where its pixels would start.
    const struct
    {
        const char* why;
        std::string bytes;
    } cases[] = {
        { "width 0", Tga(0, 3, 3, 8, 0, 0, 6) },
        { "height above 16384", Tga(1, 16385, 3, 8, 0, 0, 16385) },
        { "run-length compressed", Tga(2, 2, 11, 8, 0, 0, 4) },
        { "colour", Tga(2, 2, 2, 8, 0, 0, 4) },
        { "16 bits a pixel", Tga(2, 2, 3, 16, 0, 0, 8) },
        { "pixels past the file", Tga(4, 4, 3, 8, 0, 0, 15) },
        { "the id eats the pixels", Tga(2, 2, 3, 8, 0, 200, 4).substr(0, 18 + 200) },
        { "a short header", std::string(10, '\0') },
    };
    for (const auto& c : cases) {
        tTgaImage image;
        EXPECT_EQ(Load(c.bytes, &image), 0) << c.why;
        // A refused file leaves the pointer null, so a caller has nothing to release after a 0.
        EXPECT_EQ(image.m_pPixels, nullptr) << c.why;
    }
    tTgaImage image;
    EXPECT_EQ(cLensFlare::StaticLoadTga("missing.tga", &image, 1), 0);
}

// The name is lowered before the path is built, so "SL" finds the file sl_smask.tga even where
// file names are case-sensitive.
TEST_F(StaticLoadTga, TheSunMaskIsTheMapsInLowerCase)
{
    test::WriteFile(m_Dir / "Textures/Sun/sl_smask.tga", Tga(4, 2, 3, 8, 0x20, 0, 8));
    SetMapName("SL");
    EXPECT_STREQ(cLensFlare::GetSunName(), "sl");
    cLensFlare flare;
    // A value other than 1, so that the reset made by loading can be seen.
    flare.m_fMaskValue = 0.2f;
    flare.LoadSunMask();
    EXPECT_EQ(flare.m_bSunMaskLoaded, 1);
    EXPECT_EQ(flare.m_nSunMaskWidth, 4);
    EXPECT_EQ(flare.m_nSunMaskHeight, 2);
    EXPECT_FLOAT_EQ(flare.m_fMaskValue, 1.0f);
    SetMapName("t1");
    // Loading again for a map without a mask has to let go of the previous one; otherwise the old
    // map's clouds would go on covering the sun.
    flare.LoadSunMask();
    EXPECT_EQ(flare.m_bSunMaskLoaded, 0) << "a map without a mask has none";
    EXPECT_EQ(flare.m_pSunMask, nullptr);
}

TEST_F(StaticLoadTga, ADamagedSunMaskIsNamedAndTheSunCountsAsUncovered)
{
    const std::string good = Tga(4, 2, 3, 8, 0x20, 0, 8);
    SetMapName("sl");
    cLensFlare flare;
    // The first variant ends inside the 18-byte header, the second lacks only its last pixel. Both
    // must end in the same message and the same state.
    for (const std::string& damaged : { good.substr(0, 16), good.substr(0, good.size() - 1) }) {
        test::WriteFile(m_Dir / "Textures/Sun/sl_smask.tga", damaged);
        // A new capture for each variant, so the first one's message cannot pass for the second's.
        test::cLogCapture log;
        flare.m_fMaskValue = 0.2f;
        flare.LoadSunMask();
        EXPECT_EQ(flare.m_bSunMaskLoaded, 0);
        EXPECT_FLOAT_EQ(flare.m_fMaskValue, 1.0f);
        EXPECT_TRUE(log.Has("sun mask 'Textures/Sun/sl_smask.tga' refused: not an uncut 8-bit grey image; the sun "
                            "counts as uncovered\n"))
            << damaged.size() << " bytes: " << log.Get();
    }
    SetMapName("t1");
    test::cLogCapture log;
    flare.LoadSunMask();
    EXPECT_FALSE(log.Has("refused")) << "a missing mask is no damage: " << log.Get();
}

// Sets up the brightest case: noon, the clock running, the sun overhead and the camera looking
// straight at it. Each test then changes the one condition it is about.
class LensFlare : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevAi = g_pAiManager;
        g_pAiManager = &m_Ai;
        // The game time is in seconds of the day; noon lies well outside both night ramps.
        m_Ai.m_fGameTime = 12.0f * 3600.0f;
        m_bPrevRunning = g_bAiGameRunning;
        g_bAiGameRunning = 1;
        m_pPrevRender = g_pRender;
        g_pRender = &m_Render;
        // Looking straight up at the sun.
        cRenderCamera camera;
        camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
        camera.SetPosRot(tVect3(0.0f, 0.0f, 0.0f), tVect3(-90.0f, 0.0f, 0.0f), 90.0f);
        m_Render.SetCamera(&camera);
        m_Ctrl.m_fSunAngle = 90.0f;
        m_Flare.m_vSunDir = tVect3(0.0f, 1.0f, 0.0f);
        m_Flare.m_fFrameTime = 0.1f;
    }
    // The managers installed in SetUp are members of this fixture, so the globals must stop
    // pointing at them before it is destroyed.
    void TearDown() override
    {
        g_pAiManager = m_pPrevAi;
        g_bAiGameRunning = m_bPrevRunning;
        g_pRender = m_pPrevRender;
    }
    // One world pass of dt seconds.
    void WorldPass(float dt)
    {
        // Draw takes no time of its own and uses the stored frame time, so that has to be set
        // first.
        m_Flare.m_fFrameTime = dt;
        m_Flare.Draw(1);
    }

    cAiManager m_Ai;
    cAiManager* m_pPrevAi = nullptr;
    int32_t m_bPrevRunning = 0;
    cRenderNULL m_Render;
    cRender* m_pPrevRender = nullptr;
    cObjTimeController m_Ctrl;
    cLensFlare m_Flare;
};

// The horizon lies at 180 and at 360 degrees. The sun counts below 200 and above 340, and both
// limits themselves are already dark.
TEST_F(LensFlare, TheSunCountsUntilTwentyDegreesBelowTheHorizon)
{
    const struct
    {
        float angle;
        int sun;
    } cases[] = { { 90.0f, 1 }, { 195.0f, 1 }, { 199.9f, 1 }, { 200.0f, 0 }, { 270.0f, 0 }, { 340.0f, 0 }, { 341.0f, 1 } };
    for (const auto& c : cases) {
        m_Ctrl.m_fSunAngle = c.angle;
        EXPECT_EQ(cLensFlare::IsSun(), c.sun) << c.angle;
    }
}

// The four bytes are blended separately and rounded to nearest: half of 0xFF is 127.5 and gives
// 0x80, half of 0x80 gives 0x40.
TEST_F(LensFlare, ColoursFadePerByteAndTheFactorIsHeldToOne)
{
    EXPECT_EQ(cLensFlare::LerpColor(0, 0xFF808080, 0.5f), 0x80404040u);
    EXPECT_EQ(cLensFlare::LerpColor(0, 0xFF808080, 1.0f), 0xFF808080u);
    EXPECT_EQ(cLensFlare::LerpColor(0, 0xFF808080, 3.0f), 0xFF808080u) << "an intensity above 1 does not wrap";
    // A factor below 0 is held at 0 and returns the first colour.
    EXPECT_EQ(cLensFlare::LerpColor(0xFF808080, 0, -1.0f), 0xFF808080u);
    // A quarter of the way: a byte rising from 0 to 0xFF reaches 63.75, rounded to 0x40, and one
    // falling from 0xFF to 0 reaches 191.25, rounded to 0xBF.
    EXPECT_EQ(cLensFlare::LerpColor(0x00FF0000, 0xFF00FF00, 0.25f), 0x40BF4000u);
}

// The factor falls from 1 to 0 between 4:00 and 5:30 and rises again between 20:30 and 22:00. At
// 4:45 half of the 90 minutes are left, which gives 0.5.
TEST_F(LensFlare, TheNightFactorRampsAtDawnAndDusk)
{
    const struct
    {
        float hour;
        float factor;
    } cases[] = { { 3.0f, 1.0f }, { 4.0f, 1.0f }, { 4.75f, 0.5f }, { 5.5f, 0.0f }, { 12.0f, 0.0f },
                  { 20.5f, 0.0f }, { 21.25f, 0.5f }, { 22.0f, 1.0f }, { 23.5f, 1.0f } };
    for (const auto& c : cases) {
        m_Ai.m_fGameTime = c.hour * 3600.0f;
        EXPECT_NEAR(m_Flare.GetVisibilityNightFactor(), c.factor, 1e-5f) << c.hour;
        m_Flare.UpdateNight(0.0f);
        // The flag is set for any factor above 0, so the ramps count as night as well.
        EXPECT_EQ(m_Flare.m_bNight, c.factor > 0.0f ? 1 : 0) << c.hour;
    }
}

TEST_F(LensFlare, StaringIntoAnUnhiddenSunBuildsTheGlareUpToItsLimit)
{
    // No level: the ray hits nothing. Each pass adds 1.7 * I * dt and takes 0.5 * dt.
    WorldPass(0.1f);
    EXPECT_EQ(m_Flare.m_bOccluded, 0);
    // 0.17 gained less 0.05 faded leaves 0.12 after the first pass.
    EXPECT_NEAR(m_Flare.m_fGlare, 0.1f * 1.7f - 0.05f, 1e-5f);
    // The visibility rises by 4 a second, so it is full after a quarter of a second.
    EXPECT_NEAR(m_Flare.m_fVisibility, 0.4f, 1e-5f);
    for (int i = 0; i < 100; ++i)
        WorldPass(0.1f);
    // The glare is held to its limit before the fade is taken off, so it settles one fade step
    // below MAX_GLARE and not at it.
    EXPECT_NEAR(m_Flare.m_fGlare, cLensFlare::MAX_GLARE - 0.05f, 1e-5f);
    EXPECT_FLOAT_EQ(m_Flare.m_fVisibility, 1.0f);

    // The screen pass changes neither.
    m_Flare.Draw(0);
    EXPECT_NEAR(m_Flare.m_fGlare, cLensFlare::MAX_GLARE - 0.05f, 1e-5f);

    // Deep night: nothing happens at all.
    m_Ctrl.m_fSunAngle = 270.0f;
    // Without a sun the pass ends before the glare is touched: it does not even fade.
    WorldPass(0.1f);
    EXPECT_NEAR(m_Flare.m_fGlare, cLensFlare::MAX_GLARE - 0.05f, 1e-5f);

    // No sun power: both reset at the next draw.
    m_Ctrl.m_fSunAngle = 90.0f;
    // The sun has to be back above the horizon first, as the draw would otherwise end before it
    // looks at the power. The reset happens in the screen pass too.
    m_Flare.m_fSunPower = 0.001f;
    m_Flare.Draw(0);
    EXPECT_EQ(m_Flare.m_fGlare, 0.0f);
    EXPECT_EQ(m_Flare.m_fVisibility, 0.0f);
}

// Growth needs both a running clock and a view factor above 0.95; the fade needs neither. From
// 1.0, a pass of 0.1 s without growth ends at 0.95.
TEST_F(LensFlare, TheGlareGrowsOnlyAfterTheClockRunsAndWhenLookingStraighterThanTheLimit)
{
    g_bAiGameRunning = 0;
    m_Flare.m_fGlare = 1.0f;
    WorldPass(0.1f);
    EXPECT_NEAR(m_Flare.m_fGlare, 0.95f, 1e-5f) << "before the clock runs the glare only fades";

    g_bAiGameRunning = 1;
    // The view factor at 0.95 or just below: the sun's direction tilted off the view.
    const float tilt = std::acos(0.9499f);
    // Sine and cosine keep the direction at length 1, so its product with the upward view is
    // exactly the chosen 0.9499, about 18 degrees off. The expected 0.95 below is the faded glare
    // and only happens to equal the limit.
    m_Flare.m_vSunDir = tVect3(std::sin(tilt), std::cos(tilt), 0.0f);
    m_Flare.m_fGlare = 1.0f;
    WorldPass(0.1f);
    EXPECT_NEAR(m_Flare.m_fGlare, 0.95f, 1e-5f);
}

TEST_F(LensFlare, WithoutATimeControllerThereIsNoSunButTheNightStillCounts)
{
    cLensFlare flare;
    {
        // The controller goes away.
        cObjTimeController* const ctrl = g_pTimeController;
        // Only the pointer is taken away; the fixture's controller lives on and is put back at the
        // end of the block.
        g_pTimeController = nullptr;
        EXPECT_EQ(cLensFlare::IsSun(), 0);
        flare.m_fFrameTime = 0.1f;
        flare.m_fGlare = 1.0f;
        flare.Draw(1);
        EXPECT_FLOAT_EQ(flare.m_fGlare, 1.0f) << "no sun: the glare is left as it was";
        m_Ai.m_fGameTime = 2.0f * 3600.0f;
        // The night comes from the AI manager's clock alone, so it is worked out even when there
        // is no sun to draw.
        flare.Update(0.1f);
        EXPECT_EQ(flare.m_bNight, 1);
        g_pTimeController = ctrl;
    }
}

// Going by the result, argument 0 selects the water's flares and 1 the map's. Keep to that sense
// when calling it.
TEST_F(LensFlare, TheCameraAtTheWaterSwitchesTheFlareSet)
{
    EXPECT_EQ(m_Flare.m_pCurrentFlares, &m_Flare.m_MapFlares);
    m_Flare.CameraInWater(0);
    EXPECT_EQ(m_Flare.m_pCurrentFlares, &m_Flare.m_WaterFlares);
    m_Flare.CameraInWater(1);
    EXPECT_EQ(m_Flare.m_pCurrentFlares, &m_Flare.m_MapFlares);
}

// The sky's cloud layer, moved by the texture functions of its second pass, says where the
// mask is read: straight up, at the translation itself. (Only the device back end builds a
// shader's passes: the test gives the sky its two.)
TEST_F(LensFlare, TheMaskValueFollowsTheCloudOverTheSunAtItsRateAndStopsAtTheFloor)
{
    test::cTempDir dir;
    // 4 x 2, top row first: only pixel (1, 1) is cloud.
    std::string tga(18, '\0');
    tga[2] = 3;
    tga[12] = 4;
    tga[14] = 2;
    tga[16] = 8;
    tga[17] = 0x20;
    // The zero is byte 5, which in rows of four is row 1, column 1. The length is given because
    // the text contains a zero byte.
    tga += std::string("\xff\xff\xff\xff\xff\x00\xff\xff", 8);
    test::WriteFile(dir.Path() / "Textures/Sun/sl_smask.tga", tga);
    test::cShaderManagers managers(dir.Path().string() + "/");
    ASSERT_TRUE(managers.Run(R"(
function sky_ypos()
    BeginShader()
    EndShader()
end
)"));
    const int sky = g_pShaderManager->LoadShader("sky_ypos");
    ASSERT_NE(sky, -1);
    // The cloud layer's pass: its first stage moved by (0.25, 0.5).
    cShaderFunction u, v;
    // The translation is a fraction of the mask's size: 0.25 of 4 columns and 0.5 of 2 rows both
    // give 1, the cloud pixel.
    u.m_fValue = 0.25f;
    v.m_fValue = 0.5f;
    auto* layer = new cShaderPass;
    auto* stage = new cShaderStage;
    // The stage gets its list of deformations only through this call, so it must come before the
    // Insert.
    stage->CreateTextureDeformationList();
    auto* move = new cShaderTextureDeformationTranslate;
    move->m_pParams[0] = &u;
    move->m_pParams[1] = &v;
    stage->m_pDeformations->Insert(move);
    layer->m_pStages->Insert(stage);
    cShader* shader = g_pShaderManager->GetShader(sky);
    // An empty pass goes in first, because the cloud layer is looked for in the second.
    shader->m_pCurrentPasses->Insert(new cShaderPass);
    shader->m_pCurrentPasses->Insert(layer);
    SetMapName("sl");
    g_GameSettings.m_byAdvancedSky = 1;
    {
        // The flare lives in its own block so that it is gone before the shader it refers to is
        // deleted.
        cLensFlare flare;
        flare.LoadScript(nullptr);
        ASSERT_EQ(flare.m_bSunMaskLoaded, 1);
        ASSERT_EQ(flare.m_nMaskShader, sky);
        flare.Update(1.0f);
        EXPECT_FLOAT_EQ(flare.m_fMaskFloor, 0.35f);
        // The value moves towards the floor instead of jumping: 1.0 - 0.125 after one second. The
        // remaining way to 0.35 takes five more updates, so the ten that follow are ample.
        EXPECT_NEAR(flare.m_fMaskValue, 0.875f, 1e-5f) << "at most 0.125 a second";
        for (int i = 0; i < 10; ++i)
            flare.Update(1.0f);
        EXPECT_NEAR(flare.m_fMaskValue, 0.35f, 1e-5f) << "the floor holds";
        // With everything else at its default the intensity is the mask value itself.
        EXPECT_NEAR(flare.Intensity(), 0.35f, 1e-5f);
    }
    g_GameSettings.m_byAdvancedSky = 0;
    SetMapName(nullptr);
    // The functions are the test's, not the function manager's.
    move->m_pParams[0] = move->m_pParams[1] = nullptr;
    // This must follow the clearing of the parameters, because u and v live on the stack and are
    // not to be released with the shader.
    g_pShaderManager->DeleteShader(sky);
}

TEST_F(LensFlare, WithoutTheControllersSkyTheLevelsSkyFollowsTheCameraThroughTheWater)
{
    test::cTempDir dir;
    test::cShaderManagers managers(dir.Path().string() + "/");
    // A shader without passes is enough, as only its parameter is looked at.
    ASSERT_TRUE(managers.Run("function sky_up() BeginShader() EndShader() end"));
    const int sky = g_pShaderManager->LoadShader("sky_up");
    ASSERT_NE(sky, -1);
    cBspTree* const level0 = g_pLevel;
    {
        cBspTree level;
        // All faces but one carry -1, so the change has to pass over faces without a shader and
        // still reach the one that has it.
        level.m_Sky.resize(tBspSkyFace::FACES);
        for (tBspSkyFace& face : level.m_Sky)
            face.m_nShader = -1;
        level.m_Sky[1].m_nShader = sky;
        g_pLevel = &level;
        m_Flare.CameraInWater(0);
        EXPECT_FLOAT_EQ(g_pShaderManager->GetShader(sky)->m_fParam1, 0.5f);
        EXPECT_EQ(m_Flare.m_pCurrentFlares, &m_Flare.m_WaterFlares);
        m_Flare.CameraInWater(1);
        EXPECT_FLOAT_EQ(g_pShaderManager->GetShader(sky)->m_fParam1, 0.0f);
        // The controller's own sky is left to the controller.
        m_Ctrl.m_bSkyValid = 1;
        // The same call set the parameter to 0.5 above. With a valid sky in the controller it
        // stays at 0, although the level's face still names the shader.
        m_Flare.CameraInWater(0);
        EXPECT_FLOAT_EQ(g_pShaderManager->GetShader(sky)->m_fParam1, 0.0f);
        m_Ctrl.m_bSkyValid = 0;
        level.m_Sky.clear();
    }
    // The level ended with its block, so the global must be put back before anything reads it
    // again.
    g_pLevel = level0;
    g_pShaderManager->DeleteShader(sky);
}

} // namespace
