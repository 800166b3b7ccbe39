/*
 * Renders real frames through the device back end and checks the resulting pixels, both in memory
 * and in saved TGA files. The fixture puts its own renderer into g_pRender, opens it without a
 * window, and restores the previous pointer afterwards. A test clears the target, passes one frame
 * through Frame, and then reads the image back by screenshot or file. The last test needs no
 * frame: it loads a texture from memory and saves it directly. The file tests read and write in
 * the current directory.
 */
#include "engine/renderdx/RenderDX.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/front/RenderScreenShot.h"
#include "engine/renderdx/TextureDX.h"
#include "platform/gfx/GlDevice.h"
#include "support/DeviceConfig.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"

namespace {

tRenderConfig Config()
{
    return test::DeviceConfig();
}

// The callback captures nothing, so its count lives outside the fixture and SetUp resets it for
// each test.
int s_nCallbacks = 0;

// The device back end on the headless GL device. Where EGL cannot open the tests
// are skipped, except under CI, where that is a failure.
class RenderDXPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevious = g_pRender;
        m_pRender = new cRenderDX;
        // The global is set before Init, so code that reaches the renderer through it during
        // start-up finds this one.
        g_pRender = m_pRender;
        const tRenderConfig config = Config();
        SKIP_WITHOUT_DEVICE(m_pRender->Init(nullptr, &config));
        s_nCallbacks = 0;
        cRender::SetScreenShotCallback([] { ++s_nCallbacks; });
    }
    // GoogleTest runs this after a skipped SetUp too, so Close is then called on a renderer whose
    // Init did not succeed.
    void TearDown() override
    {
        cRender::SetScreenShotCallback(nullptr);
        m_pRender->Close();
        delete m_pRender;
        g_pRender = m_pPrevious;
    }
    // Tests clear before calling this, so the cleared colour has to survive BeginFrame and Flip. A
    // failed assertion here leaves only this helper, not the calling test.
    void Frame()
    {
        ASSERT_EQ(m_pRender->BeginFrame(), 1);
        m_pRender->EndFrame();
        ASSERT_EQ(m_pRender->Flip(), 1);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans the
    // renderer's whole life.
    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    cRender* m_pPrevious = nullptr;
    cRenderDX* m_pRender = nullptr;
};

TEST_F(RenderDXPixels, AClearedFrameIsWhatTheScreenshotHolds)
{
    m_pRender->Clear(3, 1.0f, 0xFF336699, 0);
    Frame();
    cRenderScreenShot shot;
    m_pRender->TakeScreenShot(&shot, 0);
    EXPECT_EQ(s_nCallbacks, 1);
    ASSERT_EQ(shot.GetWidth(), 640);
    ASSERT_EQ(shot.GetHeight(), 480);
    EXPECT_EQ(shot.GetPixels()[0], 0xFF336699u);
    EXPECT_EQ(shot.GetPixels()[640 * 480 - 1], 0xFF336699u);
}

TEST_F(RenderDXPixels, AClearInsideTheViewportColoursOnlyIt)
{
    m_pRender->Clear(3, 1.0f, 0xFF000000, 0);
    // The four numbers are edges, not a size: x from 10 to 110 and y from 20 to 70 give 100 by 50
    // pixels.
    m_pRender->SetViewPort(10.0f, 20.0f, 110.0f, 70.0f, 0);
    m_pRender->Clear(1, 1.0f, 0xFFFFFF00, 0);
    Frame();
    cRenderScreenShot shot;
    m_pRender->TakeScreenShot(&shot, 0);
    ASSERT_EQ(shot.GetWidth(), 640);
    // wrong catches colour missing inside and spilled outside; coloured shows how large the filled
    // area was. Totals give one message where a check per pixel could give 307,200.
    int wrong = 0, coloured = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The right and bottom edges are exclusive, so column 110 and row 70 keep the first
            // clear's black.
            const bool inside = x >= 10 && x < 110 && y >= 20 && y < 70;
            const uint32_t pixel = shot.GetPixels()[y * 640 + x];
            coloured += pixel == 0xFFFFFF00u;
            wrong += pixel != (inside ? 0xFFFFFF00u : 0xFF000000u);
        }
    EXPECT_EQ(coloured, 100 * 50);
    EXPECT_EQ(wrong, 0);
}

TEST_F(RenderDXPixels, SnapShootWritesTheScreenBottomUp)
{
    // The blue keeps an alpha of 0, as the water's marking leaves it: the file is opaque.
    m_pRender->Clear(3, 1.0f, 0x000000FF, 0);
    // A viewport one pixel high limits the red to the top row, which makes the row order of the
    // file visible.
    m_pRender->SetViewPort(0.0f, 0.0f, 640.0f, 1.0f, 0);
    m_pRender->Clear(1, 1.0f, 0xFFFF0000, 0);
    Frame();
    m_pRender->SnapShoot();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().extension() == ".tga")
            files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    // "MMddHHmmss.tga", local time.
    ASSERT_EQ(name.size(), 14u) << name;
    // Ten digits followed by a first non-digit at index 10 leave exactly four characters for the
    // extension.
    EXPECT_EQ(name.find_first_not_of("0123456789"), 10u) << name;
    const int month = std::stoi(name.substr(0, 2));
    EXPECT_TRUE(month >= 1 && month <= 12) << name;
    std::ifstream in(files[0], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An 18-byte header plus 640 * 480 * 4 bytes of pixels, with nothing after them.
    ASSERT_EQ(bytes.size(), 1228818u);
    EXPECT_EQ(bytes[2], 2);
    // Sizes are stored low byte first: 640 is 0x80 followed by 0x02.
    EXPECT_EQ(bytes[12] | bytes[13] << 8, 640);
    EXPECT_EQ(bytes[14] | bytes[15] << 8, 480);
    EXPECT_EQ(bytes[16], 32);
    EXPECT_EQ(bytes[17], 0x08);
    // B, G, R, A: the top row (red) comes last.
    EXPECT_EQ(bytes[18], 0xFF);
    EXPECT_EQ(bytes[20], 0x00);
    // The clear left an alpha of 0, so this FF comes from the writer.
    EXPECT_EQ(bytes[21], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 4], 0x00);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
}

TEST_F(RenderDXPixels, APlainTextureIsSavedAsItWasMade)
{
    const uint32_t pixels[4] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080 };
    cTextureDX texture;
    texture.SetName("memory");
    texture.m_nType = TEXTURE_TYPE_MEMORY;
    texture.m_dwFlags = TEXTURE_FLAG_ALPHA;
    // The texture is given a pointer to the local array, which has to stay valid until Load has
    // read it.
    texture.m_pSource = pixels;
    texture.m_nWidth = texture.m_nHeight = 2;
    texture.Load();
    ASSERT_NE(texture.GetDeviceTexture(), nullptr);
    texture.Save("saved.tga");
    std::ifstream in("saved.tga", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 18u + 16u);
    std::vector<uint32_t> saved(4);
    // On a little-endian machine the file's B, G, R, A bytes read back as the same 0xAARRGGBB
    // words as the source.
    memcpy(saved.data(), bytes.data() + 18, 16);
    // The file's rows run top first (descriptor bit 5) or bottom first; either way the image is the same.
    if (!(bytes[17] & 0x20))
        std::swap_ranges(saved.begin(), saved.begin() + 2, saved.begin() + 2);
    EXPECT_EQ(saved, std::vector<uint32_t>(pixels, pixels + 4));
}

} // namespace
