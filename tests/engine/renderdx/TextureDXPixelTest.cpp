// The device back end's file textures on the headless GL device: a DXT1 DDS file
// drawn from its S3TC blocks, a cube map of six files sampled along two axes, a
// mip strip's levels read back through the texture's own lock, and a luminance
// bump map kept as written.

#include "engine/renderdx/TextureDX.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/renderdx/RenderDX.h"
#include "platform/gfx/GfxImage.h"
#include "support/DeviceConfig.h"
#include "support/Files.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"
#include "support/TgaBytes.h"
#include "tools/writers/Bytes.h"
#include "tools/writers/DdsWriter.h"

namespace {

namespace pg = platform::gfx;

// The drawing surface and the copy read back share this size, so a pixel (x, y) of Front() lies at
// y * kWidth + x. The drawn squares, 8 and 16 pixels a side, must stay within it.
constexpr int kWidth = 32;
constexpr int kHeight = 16;


// Counts bytes from the low end: in an A8R8G8B8 pixel 0 is blue, 1 green, 2 red and 3 alpha.
// Channel(0xFFF00000, 2) is 0xF0. The result is an int so that EXPECT_NEAR can subtract without
// wrapping.
int Channel(uint32_t pixel, int c)
{
    return int((pixel >> (8 * c)) & 0xFF);
}

// The field order is the one D3DFVF_XYZRHW, DIFFUSE and TEX1 prescribe, and sizeof gives the
// stride of 28 bytes. A field moved or added here needs the vertex shader code in DrawnSquare
// changed with it.
struct tScreenVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// Matches D3DFVF_XYZ with D3DFVF_NORMAL, a stride of 24 bytes. It holds no texture coordinates,
// since the cube test derives them from the normal.
struct tNormalVertex
{
    float x, y, z;
    float nx, ny, nz;
};

// Puts a real renderer and file manager behind the engine's globals for the length of a test and
// restores the previous ones afterwards. A test writes its files into m_Home, loads them by name
// with Load, draws, and compares the pixels Front returns.
class TextureDXPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevious = g_pRender;
        m_pPreviousFiles = g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        m_pRender = new cRenderDX;
        g_pRender = m_pRender;
        tRenderConfig config = test::DeviceConfig(kWidth, kHeight);
        // Neither cube format stores alpha, so the cube test compares the low 24 bits of a pixel
        // alone.
        config.m_nCubeFormat = config.m_nCubeFormatAlpha = PF_X8R8G8B8;
        config.m_nLumBumpFormat = PF_X8L8V8U8;
        // This stays last in SetUp: googletest runs TearDown even after a skip, and TearDown
        // closes and deletes the renderer and the file manager without checking them.
        SKIP_WITHOUT_DEVICE(m_pRender->Init(nullptr, &config));
    }
    void TearDown() override
    {
        // The texture goes before the renderer, while the device it was created on and the
        // g_pRender global are still there.
        m_pTexture.reset();
        m_pRender->Close();
        delete m_pRender;
        g_pRender = m_pPrevious;
        delete g_pFileManager;
        g_pFileManager = m_pPreviousFiles;
    }
    // The fixture owns the texture; the reference returned ends with the next Load or with
    // TearDown. Name, type, flags and scale are set before cTextureDX::Load, which works from
    // them.
    cTextureDX& Load(const std::string& name, uint32_t flags, float scale = 1.0f)
    {
        m_pTexture = std::make_unique<cTextureDX>();
        m_pTexture->SetName(name.c_str());
        m_pTexture->m_nType = TEXTURE_TYPE_FILE;
        m_pTexture->m_dwFlags = flags;
        m_pTexture->m_fScale = scale;
        m_pTexture->Load();
        return *m_pTexture;
    }
    // The texture times white on every pixel drawn, without depth or culling.
    void TextureStates(uint32_t coordinates)
    {
        pg::Device* device = g_pDXDevice;
        device->SetRenderState(pg::D3DRS_ZENABLE, 0);
        device->SetRenderState(pg::D3DRS_CULLMODE, pg::D3DCULL_NONE);
        device->SetRenderState(pg::D3DRS_LIGHTING, 0);
        device->SetRenderState(pg::D3DRS_ALPHABLENDENABLE, 0);
        // SELECTARG1 with the texture as first argument passes the texel through unchanged, so a
        // pixel read back can be compared with the file's colour directly.
        device->SetTextureStageState(0, pg::D3DTSS_COLOROP, pg::D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, pg::D3DTSS_COLORARG1, pg::D3DTA_TEXTURE);
        device->SetTextureStageState(0, pg::D3DTSS_ALPHAOP, pg::D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, pg::D3DTSS_ALPHAARG1, pg::D3DTA_TEXTURE);
        // Point sampling keeps neighbouring texels from blending into the pixel under test.
        device->SetTextureStageState(0, pg::D3DTSS_MINFILTER, pg::D3DTEXF_POINT);
        device->SetTextureStageState(0, pg::D3DTSS_MAGFILTER, pg::D3DTEXF_POINT);
        device->SetTextureStageState(0, pg::D3DTSS_MIPFILTER, pg::D3DTEXF_NONE);
        // Zero takes the vertex's own first coordinate set; D3DTSS_TCI_CAMERASPACENORMAL makes the
        // device generate coordinates from the normal instead.
        device->SetTextureStageState(0, pg::D3DTSS_TEXCOORDINDEX, coordinates);
        device->SetTextureStageState(1, pg::D3DTSS_COLOROP, pg::D3DTOP_DISABLE);
        device->SetTexture(0, m_pTexture->GetDeviceTexture());
    }
    // The texture on a square of that side at the top left, over black: the front buffer.
    std::vector<uint32_t> DrawnSquare(float side, uint32_t mipFilter)
    {
        // The vertices are already in screen space, so side counts pixels, and u and v run over
        // the whole texture. The ratio of texture side to square side thus sets how many texels
        // fall on a pixel, and with a mip filter which level is read.
        g_pDXDevice->BeginScene();
        g_pDXDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        TextureStates(0);
        // Has to follow TextureStates, which switches mip filtering off.
        g_pDXDevice->SetTextureStageState(0, pg::D3DTSS_MIPFILTER, mipFilter);
        g_pDXDevice->SetVertexShader(pg::D3DFVF_XYZRHW | pg::D3DFVF_DIFFUSE | pg::D3DFVF_TEX1);
        const tScreenVertex quad[4] = { { 0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0 },
                                        { side, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0 },
                                        { 0, side, 0.5f, 1, 0xFFFFFFFF, 0, 1 },
                                        { side, side, 0.5f, 1, 0xFFFFFFFF, 1, 1 } };
        EXPECT_EQ(g_pDXDevice->DrawPrimitiveUP(pg::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(tScreenVertex)), pg::D3D_OK);
        return Front();
    }
    // Finishes the frame a caller began with BeginScene and returns what was presented, kWidth *
    // kHeight pixels without padding.
    std::vector<uint32_t> Front()
    {
        pg::Device* device = g_pDXDevice;
        device->EndScene();
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr), pg::D3D_OK);
        pg::Surface* image = nullptr;
        EXPECT_EQ(device->CreateImageSurface(kWidth, kHeight, pg::D3DFMT_A8R8G8B8, &image), pg::D3D_OK);
        EXPECT_EQ(device->GetFrontBuffer(image), pg::D3D_OK);
        std::vector<uint32_t> pixels(kWidth * kHeight);
        pg::tGfxLockedRect locked;
        EXPECT_EQ(image->LockRect(&locked, nullptr, pg::D3DLOCK_READONLY), pg::D3D_OK);
        // Goes row by row because the surface's pitch may be larger than the 128 bytes a row of 32
        // pixels takes.
        for (int y = 0; y < kHeight; ++y)
            memcpy(&pixels[size_t(y) * kWidth], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, kWidth * 4);
        image->UnlockRect();
        image->Release();
        // Unbinds the texture so that stage 0 no longer refers to it when the fixture replaces or
        // destroys it.
        device->SetTexture(0, nullptr);
        return pixels;
    }

    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    test::cTempDir m_Home;
    cRender* m_pPrevious = nullptr;
    cFileManager* m_pPreviousFiles = nullptr;
    cRenderDX* m_pRender = nullptr;
    std::unique_ptr<cTextureDX> m_pTexture;
};

TEST_F(TextureDXPixels, ADxt1DdsDrawsTheColoursOfItsBlocks)
{
    // Four solid blocks: red, green above; blue, a light grey below.
    static const uint32_t kBlocks[4] = { 0xFFF00000, 0xFF00E000, 0xFF0000F0, 0xFFC0C0C0 };
    std::vector<uint32_t> image(64);
    // The block index comes from whole quarters of the image: pixel (5, 2) gives (2 / 4) * 2 + 5 /
    // 4 = 1, the green block.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image[size_t(y) * 8 + size_t(x)] = kBlocks[(y / 4) * 2 + x / 4];
    tools::tDds dds;
    dds.width = dds.height = 8;
    dds.fourCC = tools::DdsFourCC("DXT1");
    // Four DXT1 blocks of 8 bytes make 32 bytes; the 16 passed to EncodeLevel is the pitch of one
    // row of two blocks.
    dds.data.assign(32, '\0');
    pg::EncodeLevel(pg::D3DFMT_DXT1, image.data(), 8, 8, reinterpret_cast<uint8_t*>(dds.data.data()), 16);
    test::WriteFile(m_Home / "blocks.dds", tools::Dds(dds));
    cTextureDX& texture = Load("blocks.dds", 0);
    ASSERT_NE(texture.GetDeviceTexture(), nullptr);
    pg::tGfxSurfaceDesc desc = {};
    static_cast<pg::Texture*>(texture.GetDeviceTexture())->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, pg::D3DFMT_DXT1) << "the board takes the blocks as they are";

    const std::vector<uint32_t> front = DrawnSquare(8, pg::D3DTEXF_NONE);
    for (int block = 0; block < 4; ++block) {
        // Samples inside a block, away from its edges: block 3 gives (6, 6). The square is 8
        // pixels for 8 texels, so screen and texture positions agree.
        const int x = (block % 2) * 4 + 2, y = (block / 2) * 4 + 2;
        const uint32_t got = front[size_t(y) * kWidth + size_t(x)];
        // Five bits keep red and blue to 8 of a channel's 256 steps, six bits green to 4.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(Channel(got, c), Channel(kBlocks[block], c), 8) << block << " " << std::hex << got;
    }
}

TEST_F(TextureDXPixels, ACubeMapOfSixFilesShowsTheFaceOfEachAxis)
{
    // In Direct3D's face order, +X, -X, +Y, -Y, +Z, -Z. Opposite faces have complementary colours,
    // so a swapped sign shows in all three channels.
    static const uint32_t kFaces[6] = { 0xFFFF0000, 0xFF00FFFF, 0xFF00FF00, 0xFFFF00FF, 0xFF0000FF, 0xFFFFFF00 };
    std::string names;
    for (int face = 0; face < 6; ++face) {
        const std::string name = "sky" + std::to_string(face) + ".tga";
        test::WriteFile(m_Home / name, test::TgaBytes(8, 8, std::vector<uint32_t>(64, kFaces[face])));
        names += name + " ";
    }
    // The six names travel as one texture name separated by spaces; their order in the list
    // decides which face a file becomes.
    cTextureDX& texture = Load(names, TEXTURE_FLAG_CUBEMAP | TEXTURE_FLAG_MIPMAP);
    ASSERT_NE(texture.GetDeviceTexture(), nullptr);
    ASSERT_EQ(texture.GetDeviceTexture()->GetType(), pg::D3DRTYPE_CUBETEXTURE);

    // With identity transforms the positions are clip coordinates and the normals reach the
    // sampler as written.
    static const float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    g_pDXDevice->BeginScene();
    g_pDXDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    for (const pg::eGfxTransformState state : { pg::D3DTS_WORLD, pg::D3DTS_VIEW, pg::D3DTS_PROJECTION })
        g_pDXDevice->SetTransform(state, kIdentity);
    // The camera-space normal is the direction sampled: +X on the left half, -Z on the right.
    TextureStates(pg::D3DTSS_TCI_CAMERASPACENORMAL);
    g_pDXDevice->SetVertexShader(pg::D3DFVF_XYZ | pg::D3DFVF_NORMAL);
    const tNormalVertex quads[2][4] = {
        { { -1, 1, 0.5f, 1, 0, 0 }, { 0, 1, 0.5f, 1, 0, 0 }, { -1, -1, 0.5f, 1, 0, 0 }, { 0, -1, 0.5f, 1, 0, 0 } },
        { { 0, 1, 0.5f, 0, 0, -1 }, { 1, 1, 0.5f, 0, 0, -1 }, { 0, -1, 0.5f, 0, 0, -1 }, { 1, -1, 0.5f, 0, 0, -1 } },
    };
    for (const auto& quad : quads)
        ASSERT_EQ(g_pDXDevice->DrawPrimitiveUP(pg::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(tNormalVertex)), pg::D3D_OK);
    const std::vector<uint32_t> front = Front();
    // Both samples lie on row 8: column 8 is in the middle of the left quad, column 24 in the
    // middle of the right one.
    EXPECT_EQ(front[size_t(kHeight / 2) * kWidth + kWidth / 4] & 0xFFFFFF, kFaces[0] & 0xFFFFFF) << "+X";
    EXPECT_EQ(front[size_t(kHeight / 2) * kWidth + 3 * kWidth / 4] & 0xFFFFFF, kFaces[5] & 0xFFFFFF) << "-Z";
}

// A strip holds its levels side by side from the left: 256 columns for level 0, then 128 from
// column 256, then 64 from column 384. The test reads levels back and looks for their pixels at
// those columns.
TEST_F(TextureDXPixels, AMipStripGivesEachLevelItsColumns)
{
    // Each pixel tells its column and row.
    constexpr int kW = 512, kH = 256;
    std::vector<uint32_t> strip(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            strip[size_t(y) * kW + size_t(x)] = 0xFF000000u | uint32_t(x >> 8) << 16 | uint32_t(x & 0xFF) << 8 | uint32_t(y);
    test::WriteFile(m_Home / "bark#.tga", test::TgaBytes(kW, kH, strip));
    const struct
    {
        float scale;
        int side;
        // At scale 0.5 the texture starts with the strip's second picture, so its level 0 is 128
        // wide and comes from column 256.
        int level, column;  // a level and the column it starts at
    } cases[] = { { 1.0f, 256, 1, 256 }, { 1.0f, 256, 2, 384 }, { 0.5f, 128, 0, 256 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        SCOPED_TRACE(c.level);
        cTextureDX& texture = Load("bark#.tga", TEXTURE_FLAG_MIPMAP, c.scale);
        ASSERT_NE(texture.GetDeviceTexture(), nullptr);
        EXPECT_EQ(texture.GetWidth(), c.side);
        // The source width remains that of the strip's first picture, whatever the scale.
        EXPECT_EQ(texture.m_nSourceWidth, 256);
        const int w = c.side >> c.level;
        void* bits = nullptr;
        int pitch = 0;
        ASSERT_EQ(texture.Loack(nullptr, &bits, &pitch, c.level, 0), 1);
        // Mismatches are counted and checked once, after Unlock, so a wrong level gives one
        // failure instead of thousands.
        int wrong = 0;
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t got = 0;
                memcpy(&got, static_cast<uint8_t*>(bits) + size_t(y) * size_t(pitch) + size_t(x) * 4, 4);
                // Red and green together hold the column, blue the row: the pixel at column 300,
                // row 5 is 0x012C05. A level taken from the wrong columns therefore cannot match
                // by chance.
                wrong += (got & 0xFFFFFF) != (strip[size_t(y) * kW + size_t(c.column + x)] & 0xFFFFFF);
            }
        EXPECT_EQ(texture.Unlock(), 1);
        EXPECT_EQ(wrong, 0);
    }
}

// Works on the device directly, without cTextureDX, to pin down the byte layout that engine bump
// maps rely on.
TEST_F(TextureDXPixels, ALuminanceBumpMapKeepsWhatWasWritten)
{
    // Signed offsets and an unsigned luminance survive the device's own layout.
    pg::Texture* texture = nullptr;
    ASSERT_EQ(g_pDXDevice->CreateTexture(2, 1, 1, 0, pg::D3DFMT_X8L8V8U8, pg::D3DPOOL_MANAGED, &texture), pg::D3D_OK);
    // The bytes of a pixel are U, V, luminance and an unused one. The first pixel has the offsets
    // -127 and 127 with luminance 255, so a mix-up of signed and unsigned storage changes the
    // values.
    const uint8_t written[8] = { 0x81, 0x7F, 0xFF, 0, 0x10, 0xF0, 0x40, 0 };
    pg::tGfxLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), pg::D3D_OK);
    memcpy(locked.pBits, written, 8);
    texture->UnlockRect(0);
    // Locks again for reading, so that the bytes come back from the device's storage after an
    // unlock.
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, pg::D3DLOCK_READONLY), pg::D3D_OK);
    uint8_t read[8];
    memcpy(read, locked.pBits, 8);
    texture->UnlockRect(0);
    texture->Release();
    EXPECT_EQ(std::vector<uint8_t>(read, read + 8), std::vector<uint8_t>(written, written + 8));
}

} // namespace

namespace {

// A 64 x 64 DXT5 file of that many levels named, each one solid colour.
std::string SolidDxt5(uint32_t levels, const uint32_t* colours)
{
    tools::tDds dds;
    dds.width = dds.height = 64;
    dds.mipCount = levels;
    dds.fourCC = tools::DdsFourCC("DXT5");
    // For four levels the sides are 64, 32, 16 and 8, stored one after the other, largest first. A
    // count of 0 still writes one level, and colours needs an entry for each level written.
    for (uint32_t level = 0, side = 64; level < std::max(1u, levels); ++level, side /= 2) {
        // DXT5 stores 4 x 4 blocks of 16 bytes, and a level narrower than 4 pixels still takes a
        // whole block.
        const uint32_t blocks = std::max(1u, side / 4);
        std::string bytes(size_t(blocks) * blocks * 16, '\0');
        const std::vector<uint32_t> image(size_t(side) * side, colours[level]);
        pg::EncodeLevel(pg::D3DFMT_DXT5, image.data(), side, side, reinterpret_cast<uint8_t*>(bytes.data()),
                        int32_t(blocks * 16));
        dds.data += bytes;
    }
    return tools::Dds(dds);
}

} // namespace

// A file of one level and a chain of four, as image tools write them, draw:
// a quad a quarter of the side shows the chain's third level.
TEST_F(TextureDXPixels, DdsFilesOfOneLevelOrAPartialChainDraw)
{
    static const uint32_t kLevels[4] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00 };
    const struct
    {
        const char* name;
        uint32_t levels;
        uint32_t expected;
    } cases[] = { { "one.dds", 1, kLevels[0] }, { "four.dds", 4, kLevels[2] } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(m_Home / c.name, SolidDxt5(c.levels, kLevels));
        // Cleared before the load, so the counts below cover this file alone.
        m_Log.Clear();
        cTextureDX& texture = Load(c.name, 0);
        ASSERT_NE(texture.GetDeviceTexture(), nullptr);
        EXPECT_EQ(texture.GetDeviceTexture()->GetLevelCount(), c.levels);
        EXPECT_EQ(m_Log.Count("invalid format"), 0) << m_Log.Get();
        EXPECT_EQ(m_Log.Count("placeholder"), 0) << m_Log.Get();

        // A 64 pixel texture on 16 pixels puts 4 texels on a pixel in each direction, which
        // selects level 2, blue in four.dds. The file of one level has nothing smaller and shows
        // its red level 0.
        const std::vector<uint32_t> front = DrawnSquare(16, pg::D3DTEXF_POINT);
        const uint32_t got = front[size_t(8) * kWidth + 8];
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(Channel(got, ch), Channel(c.expected, ch), 8) << std::hex << got;
    }
}
