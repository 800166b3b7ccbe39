// The lens flare's targa reader and the level's sun mask; when the sun counts, the
// colour fades, the night overlay's factor, and the glare and visibility of the world pass.
#include "game/world/LensFlare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/null/RenderNULL.h"
#include "game/fish/managers/AiManager.h"
#include "game/module/MapName.h"
#include "game/world/ObjTimeController.h"
#include "support/Files.h"

namespace {

// Lays out an 18-byte targa header, with width and height low byte first, then idLength filler
// bytes and the pixel data. Type, depth and sizes go in unchecked, so a case can describe a file
// that its bytes do not match.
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
    // Each pixel byte holds its own index, so the order of the loaded bytes shows which row went
    // where.
    for (size_t i = 0; i < dataBytes; ++i)
        h += char(i);
    return h;
}

class StaticLoadTga : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Prev = g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Dir.Path().string() + "/").c_str(), 0);
    }
    void TearDown() override
    {
        delete g_pFileManager;
        g_pFileManager = m_Prev;
        // The map name is global and the sun mask case sets it; clearing it here keeps it from the
        // next case.
        SetMapName(nullptr);
    }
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
    // The five id bytes are all 'I'; a reader that did not skip them would put them into the first
    // pixels.
    ASSERT_EQ(Load(Tga(2, 3, 3, 8, 0, 5, 6), &image), 1);
    EXPECT_EQ(image.m_wWidth, 2);
    EXPECT_EQ(image.m_wHeight, 3);
    // The file's first row (bytes 0, 1) is the image's bottom row.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image.m_pPixels), 6), std::string("\4\5\2\3\0\1", 6));
    cDebugSystem::SafeFree(image.m_pPixels);

    tTgaImage top;
    ASSERT_EQ(Load(Tga(2, 3, 3, 8, 0x20, 0, 6), &top), 1);
    // The length is given because the expected bytes contain a zero, which would end a plain
    // literal.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(top.m_pPixels), 6), std::string("\0\1\2\3\4\5", 6));
    cDebugSystem::SafeFree(top.m_pPixels);
}

TEST_F(StaticLoadTga, RefusesWhatTheHeaderCannotBeTrustedFor)
{
    // The length cases are tight: 4 x 4 pixels need 16 bytes and 15 are there, and the file cut to
    // 218 bytes ends exactly where its 200-byte id does, leaving none of the 4 pixels.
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
        // A fresh image for each case: a pointer still null after the refusal means that the
        // caller has nothing to free.
        tTgaImage image;
        EXPECT_EQ(Load(c.bytes, &image), 0) << c.why;
        EXPECT_EQ(image.m_pPixels, nullptr) << c.why;
    }
    tTgaImage image;
    EXPECT_EQ(cLensFlare::StaticLoadTga("missing.tga", &image, 1), 0);
}

TEST_F(StaticLoadTga, TheSunMaskIsTheMapsInLowerCase)
{
    test::WriteFile(m_Dir / "Textures/Sun/sl_smask.tga", Tga(4, 2, 3, 8, 0x20, 0, 8));
    SetMapName("SL");
    EXPECT_STREQ(cLensFlare::GetSunName(), "sl");
    cLensFlare flare;
    flare.m_fMaskValue = 0.2f;
    flare.LoadSunMask();
    EXPECT_EQ(flare.m_bSunMaskLoaded, 1);
    EXPECT_EQ(flare.m_nSunMaskWidth, 4);
    EXPECT_EQ(flare.m_nSunMaskHeight, 2);
    EXPECT_FLOAT_EQ(flare.m_fMaskValue, 1.0f);
    SetMapName("t1");
    // Loading again must drop the first map's mask, since its pointer and flag would otherwise
    // stay in force on a map that has none.
    flare.LoadSunMask();
    EXPECT_EQ(flare.m_bSunMaskLoaded, 0) << "a map without a mask has none";
    EXPECT_EQ(flare.m_pSunMask, nullptr);
}

class LensFlare : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevAi = g_pAiManager;
        g_pAiManager = &m_Ai;
        // The game time is in seconds: 12 * 3600 is noon, where the night factor is 0.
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
        // The static IsSun() reads this controller through g_pTimeController, so cases move the
        // sun by writing the angle here.
        m_Ctrl.m_fSunAngle = 90.0f;
        m_Flare.m_vSunDir = tVect3(0.0f, 1.0f, 0.0f);
        m_Flare.m_fFrameTime = 0.1f;
    }
    void TearDown() override
    {
        // The globals point at members of this fixture and must let go of them before those are
        // destroyed.
        g_pAiManager = m_pPrevAi;
        g_bAiGameRunning = m_bPrevRunning;
        g_pRender = m_pPrevRender;
    }
    // One world pass of dt seconds.
    void WorldPass(float dt)
    {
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

TEST_F(LensFlare, TheSunCountsUntilTwentyDegreesBelowTheHorizon)
{
    const struct
    {
        float angle;
        int sun;
    } cases[] = { { 90.0f, 1 }, { 195.0f, 1 }, { 199.9f, 1 }, { 200.0f, 0 }, { 270.0f, 0 }, { 340.0f, 0 }, { 341.0f, 1 } };
    // The sunless span is 200 to 340 degrees with both ends included: from 20 degrees past the
    // horizon at 180 to 20 short of the one at 360.
    for (const auto& c : cases) {
        m_Ctrl.m_fSunAngle = c.angle;
        EXPECT_EQ(cLensFlare::IsSun(), c.sun) << c.angle;
    }
}

TEST_F(LensFlare, ColoursFadePerByteAndTheFactorIsHeldToOne)
{
    // Bytes are rounded to the nearest: 255 * 0.5 = 127.5 gives 0x80. In the last line red falls
    // to 255 * 0.75 = 191.25, 0xBF, while alpha and green rise to 63.75, 0x40.
    EXPECT_EQ(cLensFlare::LerpColor(0, 0xFF808080, 0.5f), 0x80404040u);
    EXPECT_EQ(cLensFlare::LerpColor(0, 0xFF808080, 1.0f), 0xFF808080u);
    EXPECT_EQ(cLensFlare::LerpColor(0, 0xFF808080, 3.0f), 0xFF808080u) << "an intensity above 1 does not wrap";
    EXPECT_EQ(cLensFlare::LerpColor(0xFF808080, 0, -1.0f), 0xFF808080u);
    EXPECT_EQ(cLensFlare::LerpColor(0x00FF0000, 0xFF00FF00, 0.25f), 0x40BF4000u);
}

TEST_F(LensFlare, TheNightFactorRampsAtDawnAndDusk)
{
    const struct
    {
        float hour;
        float factor;
    } cases[] = { { 3.0f, 1.0f }, { 4.0f, 1.0f }, { 4.75f, 0.5f }, { 5.5f, 0.0f }, { 12.0f, 0.0f },
                  { 20.5f, 0.0f }, { 21.25f, 0.5f }, { 22.0f, 1.0f }, { 23.5f, 1.0f } };
    // The ramps last an hour and a half, from 4 to 5.5 and from 20.5 to 22, so 4.75 and 21.25 lie
    // half way and give 0.5.
    for (const auto& c : cases) {
        m_Ai.m_fGameTime = c.hour * 3600.0f;
        EXPECT_NEAR(m_Flare.GetVisibilityNightFactor(), c.factor, 1e-5f) << c.hour;
        m_Flare.UpdateNight(0.0f);
        EXPECT_EQ(m_Flare.m_bNight, c.factor > 0.0f ? 1 : 0) << c.hour;
    }
}

TEST_F(LensFlare, StaringIntoAnUnhiddenSunBuildsTheGlareUpToItsLimit)
{
    // No level: the ray hits nothing. Each pass adds 1.7 * I * dt and takes 0.5 * dt.
    WorldPass(0.1f);
    EXPECT_EQ(m_Flare.m_bOccluded, 0);
    EXPECT_NEAR(m_Flare.m_fGlare, 0.1f * 1.7f - 0.05f, 1e-5f);
    // Visibility grows by 4 a second here: 0.4 after the first pass, full during the third.
    EXPECT_NEAR(m_Flare.m_fVisibility, 0.4f, 1e-5f);
    for (int i = 0; i < 100; ++i)
        WorldPass(0.1f);
    // The cap comes before the fade, so a pass at the limit ends 0.5 * 0.1 = 0.05 under it.
    EXPECT_NEAR(m_Flare.m_fGlare, cLensFlare::MAX_GLARE - 0.05f, 1e-5f);
    EXPECT_FLOAT_EQ(m_Flare.m_fVisibility, 1.0f);

    // The screen pass changes neither.
    m_Flare.Draw(0);
    EXPECT_NEAR(m_Flare.m_fGlare, cLensFlare::MAX_GLARE - 0.05f, 1e-5f);

    // Deep night: nothing happens at all.
    m_Ctrl.m_fSunAngle = 270.0f;
    WorldPass(0.1f);
    EXPECT_NEAR(m_Flare.m_fGlare, cLensFlare::MAX_GLARE - 0.05f, 1e-5f);

    // No sun power: both reset at the next draw.
    m_Ctrl.m_fSunAngle = 90.0f;
    m_Flare.m_fSunPower = 0.001f;
    m_Flare.Draw(0);
    EXPECT_EQ(m_Flare.m_fGlare, 0.0f);
    EXPECT_EQ(m_Flare.m_fVisibility, 0.0f);
}

TEST_F(LensFlare, TheGlareGrowsOnlyAfterTheClockRunsAndWhenLookingStraighterThanTheLimit)
{
    g_bAiGameRunning = 0;
    m_Flare.m_fGlare = 1.0f;
    // Growth would have made this 1 + 0.17 - 0.05 = 1.12; the fade alone leaves 0.95.
    WorldPass(0.1f);
    EXPECT_NEAR(m_Flare.m_fGlare, 0.95f, 1e-5f) << "before the clock runs the glare only fades";

    g_bAiGameRunning = 1;
    // The view factor at 0.95 or just below: the sun's direction tilted off the view.
    const float tilt = std::acos(0.9499f);
    // The camera looks along +y, so the dot product with this direction is cos(tilt) = 0.9499,
    // just short of the limit. The 0.95 expected below is the faded glare and not this factor.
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
        g_pTimeController = nullptr;
        EXPECT_EQ(cLensFlare::IsSun(), 0);
        flare.m_fFrameTime = 0.1f;
        // A pass that got as far as the fade would take 0.05 off this value.
        flare.m_fGlare = 1.0f;
        flare.Draw(1);
        EXPECT_FLOAT_EQ(flare.m_fGlare, 1.0f) << "no sun: the glare is left as it was";
        m_Ai.m_fGameTime = 2.0f * 3600.0f;
        flare.Update(0.1f);
        EXPECT_EQ(flare.m_bNight, 1);
        g_pTimeController = ctrl;
    }
}

TEST_F(LensFlare, TheCameraAtTheWaterSwitchesTheFlareSet)
{
    EXPECT_EQ(m_Flare.m_pCurrentFlares, &m_Flare.m_MapFlares);
    // The argument 0 selects the water set and 1 the map set, which is also what a new flare
    // starts with; switching moves a pointer between two member sets.
    m_Flare.CameraInWater(0);
    EXPECT_EQ(m_Flare.m_pCurrentFlares, &m_Flare.m_WaterFlares);
    m_Flare.CameraInWater(1);
    EXPECT_EQ(m_Flare.m_pCurrentFlares, &m_Flare.m_MapFlares);
}

} // namespace
