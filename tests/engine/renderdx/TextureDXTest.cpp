// The device back end's textures from files, on a recording device: DDS files,
// JPEG photographs, cube maps, bump maps and compression, and the faults a
// damaged file must not turn into a read past its data or a crash.

#include "engine/renderdx/TextureDX.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/renderdx/RenderDX.h"
#include "platform/gfx/GfxImage.h"
#include "support/DeviceConfig.h"
#include "support/FakeGfx.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TgaBytes.h"
#include "tools/writers/Bytes.h"
#include "tools/writers/DdsWriter.h"
#include "tools/writers/JpegWriter.h"

namespace {

namespace pg = platform::gfx;

std::vector<uint32_t> Solid(int width, int height, uint32_t colour)
{
    return std::vector<uint32_t>(size_t(width) * size_t(height), colour);
}

// Each level of a square DXT chain one colour, through the device layer's encoder.
std::string DxtChain(pg::eGfxFormat format, uint32_t side, int levels, uint32_t (*colour)(int level))
{
    // Levels are appended largest first without gaps, as a DDS file stores them. A side of 64 with
    // 7 levels runs 64, 32, 16, 8, 4, 2, 1, and the side stays at 1 if more are asked for.
    std::string data;
    for (int level = 0; level < levels; ++level, side = std::max(1u, side / 2)) {
        // Sides of 2 and 1 still occupy one whole block, so the last three levels of a full chain
        // have the same size in bytes.
        const uint32_t blocks = std::max(1u, side / 4);
        std::string bytes(size_t(blocks) * blocks * pg::DxtBlockBytes(format), '\0');
        const std::vector<uint32_t> image = Solid(int(side), int(side), colour(level));
        pg::EncodeLevel(format, image.data(), side, side, reinterpret_cast<uint8_t*>(bytes.data()),
                        int32_t(blocks * pg::DxtBlockBytes(format)));
        data += bytes;
    }
    return data;
}

// Colours that DXT keeps exactly (each channel a 5- or 6-bit value widened).
uint32_t LevelColour(int level)
{
    // Nine colours cover the nine levels of a 256 pixel chain without a repeat, so a level taken
    // from the wrong place shows. The grey 0x848284 is 16 of 5 bits and 32 of 6 bits widened to 8.
    static const uint32_t kColours[] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF,
                                         0xFFFF00FF, 0xFFFFFFFF, 0xFF848284, 0xFF000000 };
    return kColours[level % 9];
}

// With mips 0 the header names no levels while the data still holds the one picture, the usual
// form of a file without mipmaps. Callers may change mipCount afterwards to make header and data
// disagree.
tools::tDds Dxt5Dds(uint32_t side, uint32_t mips)
{
    tools::tDds dds;
    dds.width = dds.height = side;
    dds.mipCount = mips;
    dds.fourCC = tools::DdsFourCC("DXT5");
    dds.data = DxtChain(pg::D3DFMT_DXT5, side, mips ? int(mips) : 1, LevelColour);
    return dds;
}

// Builds an uncompressed file of one colour with the masks of A8R8G8B8. An 8 x 8 file of 4 levels
// holds 64 + 16 + 4 + 1 = 85 pixels, 340 bytes; mips 0 writes one level.
tools::tDds ArgbDds(uint32_t width, uint32_t height, uint32_t mips, uint32_t colour)
{
    tools::tDds dds;
    dds.width = width;
    dds.height = height;
    dds.mipCount = mips;
    dds.pixelFlags = 0x41;
    dds.bitCount = 32;
    dds.masks[0] = 0xFF0000;
    dds.masks[1] = 0xFF00;
    dds.masks[2] = 0xFF;
    dds.masks[3] = 0xFF000000u;
    for (uint32_t level = 0; level < std::max(1u, mips); ++level)
        for (uint32_t i = 0; i < std::max(1u, width >> level) * std::max(1u, height >> level); ++i)
            tools::PutLe32(dds.data, colour);
    return dds;
}

// The colour of the level's first pixel, decoded from whatever format it holds.
uint32_t FirstPixel(pg::BaseTexture* texture, uint32_t level, int face = 0)
{
    // Both getters hand out a reference to the surface, which the Release below gives back. The
    // face is used for cube textures alone.
    pg::Surface* surface = nullptr;
    if (texture->GetType() == pg::D3DRTYPE_CUBETEXTURE)
        static_cast<pg::CubeTexture*>(texture)->GetCubeMapSurface(pg::eGfxCubeFace(face), level, &surface);
    else
        static_cast<pg::Texture*>(texture)->GetSurfaceLevel(level, &surface);
    // A level that could not be fetched reads as 0, which equals none of LevelColour's opaque
    // colours, so a comparison with them fails instead of crashing.
    if (!surface)
        return 0;
    pg::tGfxSurfaceDesc desc = {};
    surface->GetDesc(&desc);
    pg::tGfxLockedRect locked = {};
    surface->LockRect(&locked, nullptr, pg::D3DLOCK_READONLY);
    std::vector<uint32_t> pixels(size_t(desc.Width) * desc.Height);
    // The level is decoded whole because compressed formats store blocks, not single pixels;
    // locked.Pitch then counts the bytes of a row of blocks.
    pg::DecodeLevel(desc.Format, static_cast<const uint8_t*>(locked.pBits), locked.Pitch, desc.Width, desc.Height,
                    pixels.data());
    surface->UnlockRect();
    surface->Release();
    return pixels[0];
}

// Takes no face, since the six faces of a cube share size and format. The description stays zeroed
// if the level does not exist.
pg::tGfxSurfaceDesc LevelDesc(pg::BaseTexture* texture, uint32_t level)
{
    pg::tGfxSurfaceDesc desc = {};
    if (texture->GetType() == pg::D3DRTYPE_CUBETEXTURE)
        static_cast<pg::CubeTexture*>(texture)->GetLevelDesc(level, &desc);
    else
        static_cast<pg::Texture*>(texture)->GetLevelDesc(level, &desc);
    return desc;
}

// The recording device writes a format into its call lines as a number, so expected lines are
// built with the same number.
std::string Fmt(pg::eGfxFormat format)
{
    return std::to_string(uint32_t(format));
}

// The device back end on a recording device, with a game directory of the test's files.
class TextureDXRecorded : public testing::Test
{
protected:
    // The previous globals are already kept when this body runs, because the member initialisers
    // of m_pPreviousRender and m_pPreviousFiles read them first. The renderer is left to Open, so
    // that a test can change the board's abilities beforehand.
    TextureDXRecorded()
    {
        m_Config = test::DeviceConfig();
        m_Config.m_nCubeFormat = m_Config.m_nCubeFormatAlpha = PF_A8R8G8B8;
        m_Config.m_nBumpFormat = PF_V8U8;
        m_Config.m_nLumBumpFormat = PF_X8L8V8U8;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
    }
    ~TextureDXRecorded() override
    {
        // A test that skips or ends before Open has no renderer to close. The recording system is
        // a member and outlives this body, so the device still exists during Close.
        if (m_pRender) {
            m_pRender->Close();
            delete m_pRender;
        }
        g_pRender = m_pPreviousRender;
        delete g_pFileManager;
        g_pFileManager = m_pPreviousFiles;
    }
    // Opens on a board that takes DXT textures when compressed is set.
    void Open(bool compressed = true)
    {
        // The formats are added before Init, so the renderer sees them when it examines the board.
        // Without them the board refuses DXT, and DDS files are converted.
        if (compressed)
            for (const pg::eGfxFormat format : { pg::D3DFMT_DXT1, pg::D3DFMT_DXT3, pg::D3DFMT_DXT5 })
                m_System.Fake().m_Formats.push_back({ 0, pg::D3DRTYPE_TEXTURE, format });
        m_pRender = new cRenderDX;
        g_pRender = m_pRender;
        ASSERT_EQ(m_pRender->Init(nullptr, &m_Config), 1);
    }
    // Refers to the device the renderer created, so it may be used after Open and not before.
    pg::RecordingDevice& Device() { return *m_System.Fake().m_pLastDevice; }
    // A call that starts so.
    bool Called(const std::string& start)
    {
        // Compares the beginning of a call line, for calls whose result has no name the test could
        // know, such as a scratch texture that is already released.
        for (const std::string& call : Device().GetCalls())
            if (call.rfind(start, 0) == 0)
                return true;
        return false;
    }
    // Changes take effect on a renderer opened afterwards; tests therefore edit these before Open.
    pg::tGfxCaps& Caps() { return m_System.Fake().m_Adapters[0].m_Caps; }
    void Write(const std::string& name, const std::string& bytes) { test::WriteFile(m_Home / name, bytes); }
    // The caller owns the texture and has to let it go before the fixture closes the device; a
    // local of the test body does so.
    std::unique_ptr<cTextureDX> Load(const std::string& name, uint32_t flags = 0, float scale = 1.0f,
                                     int type = TEXTURE_TYPE_FILE)
    {
        auto texture = std::make_unique<cTextureDX>();
        texture->SetName(name.c_str());
        texture->m_nType = type;
        texture->m_dwFlags = flags;
        texture->m_fScale = scale;
        texture->Load();
        return texture;
    }
    std::unique_ptr<cTextureDX> FromMemory(const std::vector<uint32_t>& pixels, int side, uint32_t flags)
    {
        auto texture = std::make_unique<cTextureDX>();
        texture->SetName("memory");
        texture->m_nType = TEXTURE_TYPE_MEMORY;
        texture->m_dwFlags = flags;
        // The texture gets a bare pointer to the caller's pixels, so the vector has to stay alive
        // while the texture may read it. The image is square, with side * side pixels.
        texture->m_pSource = pixels.data();
        texture->m_nWidth = texture->m_nHeight = side;
        texture->Load();
        return texture;
    }

    // Declared first and so destroyed last, after the log, the directory and the configuration.
    test::gfx::cSystemScope m_System;
    test::cLogCapture m_Log;
    test::cTempDir m_Home;
    tRenderConfig m_Config = {};
    cRender* m_pPreviousRender = g_pRender;
    cFileManager* m_pPreviousFiles = g_pFileManager;
    cRenderDX* m_pRender = nullptr;
};

// A 256 pixel file of 9 levels at scale 0.5 loses its first level: the texture is 128 pixels wide
// with 8 levels, and its level n is the file's level n + 1.
TEST_F(TextureDXRecorded, AMipMappedDdsSkipsTheLevelsTheScaleLeavesOut)
{
    Open();
    Write("x.DDS", tools::Dds(Dxt5Dds(256, 9)));
    // Drops the calls made while the renderer opened, so the counts below concern the load.
    Device().ClearCalls();
    const auto texture = Load("x.DDS", 0, 0.5f);
    ASSERT_NE(texture->GetDeviceTexture(), nullptr);
    // The arguments are width, height, levels, usage, format and pool, where 1 is the managed
    // pool. The name after the arrow ties the call to the texture that was kept, not to a helper
    // texture.
    EXPECT_EQ(Device().CountCalls("CreateTexture(128, 128, 8, 0, " + Fmt(pg::D3DFMT_DXT5) + ", 1) -> "
                                  + Device().NameOf(texture->GetDeviceTexture())),
              1)
        << Device().GetCalls().front();
    EXPECT_EQ(texture->GetDeviceTexture()->GetLevelCount(), 8u);
    // The texture's chain is the file's from its second level on.
    for (uint32_t level = 0; level < 8; ++level)
        EXPECT_EQ(FirstPixel(texture->GetDeviceTexture(), level), LevelColour(int(level) + 1)) << level;
    // The load was given no flags: the mipmap flag comes from the levels found in the file.
    EXPECT_TRUE(texture->m_dwFlags & TEXTURE_FLAG_MIPMAP);
    EXPECT_EQ(texture->m_nMemorySize, cTextureDX::GetTextureMemorySize(texture->GetDeviceTexture()));
    EXPECT_EQ(texture->m_nPixelFormat, PF_UNKNOWN) << "a DDS load leaves the pixel format";
}

// A file names the levels it holds: one, a part of the chain or all of it;
// a count without its flag names none. The scale takes its levels from those.
TEST_F(TextureDXRecorded, ADdsHoldsTheLevelsItsCountNames)
{
    Open();
    // Four levels of 64, 32, 16 and 8 at scale 0.5 lose the first and leave three from 32. Two
    // levels at scale 0.25 would lose two, but the last one stays, so 32 pixels and one level
    // remain. A file of one level has none to drop and keeps its size.
    const struct
    {
        const char* what;
        uint32_t count;      // levels written and named
        bool countFlag;
        float scale;
        uint32_t side, levels, firstLevel;  // what is made: side, levels, the file level it starts at
    } cases[] = {
        { "count 0", 0, true, 1.0f, 64, 1, 0 },
        { "count 1", 1, true, 0.5f, 64, 1, 0 },
        { "count without its flag", 4, false, 1.0f, 64, 1, 0 },
        { "part of the chain", 4, true, 1.0f, 64, 4, 0 },
        { "part of the chain, scaled", 4, true, 0.5f, 32, 3, 1 },
        { "two levels, scaled further than they reach", 2, true, 0.25f, 32, 1, 1 },
        { "whole chain", 7, true, 1.0f, 64, 7, 0 },
        { "a count past the chain, without its flag", 12, false, 1.0f, 64, 1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Data is written for at most the 7 levels a 64 pixel chain has, while the header gets the
        // count of the case. Twelve is then harmless as long as the flag that validates the count
        // is off.
        tools::tDds dds = Dxt5Dds(64, std::min(c.count, 7u));
        dds.mipCount = c.count;
        std::string bytes = tools::Dds(dds);
        // The header's flags start at byte 8, after the signature and the size field. Bit 0x02 of
        // byte 10 is 0x20000, the flag that says the mip count is valid.
        if (!c.countFlag)
            bytes[10] &= ~0x02;
        m_Log.Clear();
        Write("x.dds", bytes);
        const auto texture = Load("x.dds", 0, c.scale);
        ASSERT_NE(texture->GetDeviceTexture(), nullptr);
        EXPECT_EQ(m_Log.Count("placeholder"), 0) << m_Log.Get();
        ASSERT_EQ(texture->GetDeviceTexture()->GetLevelCount(), c.levels);
        EXPECT_EQ(LevelDesc(texture->GetDeviceTexture(), 0).Width, c.side);
        // Checks the colour of each level, since the right number of levels could still start at
        // the wrong one.
        for (uint32_t level = 0; level < c.levels; ++level)
            EXPECT_EQ(FirstPixel(texture->GetDeviceTexture(), level), LevelColour(int(level + c.firstLevel))) << level;
    }
}

// The file is first read into a DXT5 texture in the scratch pool, pool 3, and then converted level
// by level into a managed one. The alpha flag selects A8R8G8B8, format 21, and the mip count of 7
// is kept.
TEST_F(TextureDXRecorded, ABoardWithoutCompressedTexturesGetsTheDdsInItsKindsFormat)
{
    Open(false);
    Write("x.dds", tools::Dds(Dxt5Dds(64, 7)));
    Device().ClearCalls();
    const auto texture = Load("x.dds", TEXTURE_FLAG_ALPHA);
    ASSERT_NE(texture->GetDeviceTexture(), nullptr);
    EXPECT_TRUE(Called("CreateTexture(64, 64, 7, 0, " + Fmt(pg::D3DFMT_DXT5) + ", 3) -> ")) << "a scratch copy";
    EXPECT_EQ(Device().CountCalls("CreateTexture(64, 64, 7, 0, 21, 1) -> " + Device().NameOf(texture->GetDeviceTexture())),
              1);
    // Equality is exact here because LevelColour's values survive the DXT encoding unchanged.
    for (uint32_t level = 0; level < 7; ++level)
        EXPECT_EQ(FirstPixel(texture->GetDeviceTexture(), level), LevelColour(int(level))) << level;
}

// A plain file overrides what the caller asked for: despite scale 0.5 and the mipmap flag the
// texture stays 64 x 32 with one level, the mipmap flag is cleared and NORESIZE is set.
TEST_F(TextureDXRecorded, ADdsWithoutMipsKeepsItsSizeInItsOwnFormat)
{
    Open();
    // The rows differ in pixel flags, bit count and the green and alpha masks, and that has to be
    // enough to tell the formats apart. The three 16 bit rows with the same bit count differ by
    // their green mask.
    const struct
    {
        uint32_t flags, bits, green, alpha;
        pg::eGfxFormat format;
    } formats[] = {
        { 0x41, 32, 0xFF00, 0xFF000000u, pg::D3DFMT_A8R8G8B8 },
        { 0x41, 16, 0x3E0, 0x8000, pg::D3DFMT_A1R5G5B5 },
        { 0x41, 16, 0xF0, 0xF000, pg::D3DFMT_A4R4G4B4 },
        { 0x40, 24, 0xFF00, 0, pg::D3DFMT_R8G8B8 },
        { 0x40, 16, 0x7E0, 0, pg::D3DFMT_R5G6B5 },
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(int(f.format));
        tools::tDds dds;
        dds.width = 64;
        dds.height = 32;
        dds.pixelFlags = f.flags;
        dds.bitCount = f.bits;
        dds.masks[1] = f.green;
        dds.masks[3] = f.alpha;
        // Each row its own bytes, so that a row copied to the wrong place shows.
        for (uint32_t i = 0; i < 64 * 32 * f.bits / 8; ++i)
            dds.data += char(i / (64 * f.bits / 8) * 7 + i % 5);
        Write("flat.dds", tools::Dds(dds));
        const auto texture = Load("flat.dds", TEXTURE_FLAG_MIPMAP, 0.5f);
        ASSERT_NE(texture->GetDeviceTexture(), nullptr);
        const pg::tGfxSurfaceDesc desc = LevelDesc(texture->GetDeviceTexture(), 0);
        EXPECT_EQ(desc.Format, f.format);
        EXPECT_EQ(desc.Width, 64u);
        EXPECT_EQ(desc.Height, 32u);
        EXPECT_EQ(texture->GetDeviceTexture()->GetLevelCount(), 1u);
        EXPECT_TRUE(texture->m_dwFlags & TEXTURE_FLAG_NORESIZE);
        EXPECT_FALSE(texture->m_dwFlags & TEXTURE_FLAG_MIPMAP);
        pg::tGfxLockedRect locked = {};
        auto* plain = static_cast<pg::Texture*>(texture->GetDeviceTexture());
        ASSERT_EQ(plain->LockRect(0, &locked, nullptr, pg::D3DLOCK_READONLY), pg::D3D_OK);
        // A row takes 256, 192 or 128 bytes at 32, 24 and 16 bits. Comparing the last row, 31,
        // shows a wrong pitch best, as the error grows with each row copied.
        const size_t row = 64 * f.bits / 8;
        EXPECT_EQ(memcmp(static_cast<uint8_t*>(locked.pBits) + 31 * size_t(locked.Pitch), dds.data.data() + 31 * row, row), 0);
        plain->UnlockRect(0);
    }
}

// Each refused file has to give two lines, one with the reason and one about the placeholder, and
// a texture that can still be drawn.
TEST_F(TextureDXRecorded, ARefusedDdsSaysWhyAndStandsAsThePlaceholder)
{
    // Removed before Open, so that the complete cube file below is refused for the board's sake
    // and not for its contents.
    Caps().TextureCaps &= ~uint32_t(pg::D3DPTEXTURECAPS_CUBEMAP | pg::D3DPTEXTURECAPS_MIPCUBEMAP);
    Open();
    // A 32 bit file without an alpha mask: the loader has no match for it, although its size and
    // data are in order.
    tools::tDds x8 = ArgbDds(8, 8, 0, 0xFF112233);
    x8.masks[3] = 0;
    tools::tDds wide = ArgbDds(300, 256, 0, 0);
    // The data is made for one pixel and the size raised afterwards, so no such image has to be
    // allocated. As signed numbers 0x80000000 becomes the -2147483648 seen in the expected line.
    tools::tDds huge = ArgbDds(1, 1, 0, 0);
    huge.width = huge.height = 0x80000000u;
    tools::tDds cube = ArgbDds(8, 8, 0, 0);
    cube.caps2 = 0xFE00;
    std::string signature = tools::Dds(ArgbDds(8, 8, 0, 0));
    signature[3] = 'X';
    const std::string full = tools::Dds(Dxt5Dds(64, 7));
    // The count is raised after the data was built: seven levels are present and the header
    // promises an eighth, past the 1 x 1 end of the chain.
    tools::tDds pastChain = Dxt5Dds(64, 7);
    pastChain.mipCount = 8;
    // An 8 x 8 chain ends after 8, 4, 2 and 1. The largest count a header can hold must be refused
    // before it is used as a loop limit or a size.
    tools::tDds farPastChain = ArgbDds(8, 8, 4, 0);
    farPastChain.mipCount = 0xFFFFFFFFu;
    tools::tDds labelled = ArgbDds(8, 8, 0, 0xFF112233);
    labelled.fourCC = tools::DdsFourCC("DXT5");
    std::string labelledBytes = tools::Dds(labelled);
    // The writer gives a FourCC file its flag alone: the RGB flags the file had are put back.
    labelledBytes[80] = 0x41;
    const struct
    {
        std::string bytes, line;
    } cases[] = {
        { tools::Dds(pastChain), "x.dds - a mip count of 8 past the 7 levels of its (64, 64) chain\n" },
        { tools::Dds(farPastChain), "x.dds - a mip count of 4294967295 past the 4 levels of its (8, 8) chain\n" },
        { labelledBytes, "x.dds - pixel format flags 0x41 (RGB) beside the FourCC DXT5\n" },
        { tools::Dds(x8), "x.dds - invalid format. Please use a valid dds file format\n" },
        { tools::Dds(wide), "x.dds - invalid resolution (300, 256) in dds format. Please use a valid dds file format\n" },
        { tools::Dds(huge), "x.dds - invalid resolution (-2147483648, -2147483648) in dds format" },
        { signature, "x.dds - invalid dds format. Please use a valid dds file format\n" },
        { "DDS ", "x.dds - invalid dds format. Please use a valid dds file format\n" },
        // One byte short of the chain: nothing is read past the data.
        { full.substr(0, full.size() - 1), "x.dds - invalid format. Please use a valid dds file format\n" },
        { tools::Dds(cube), "x.dds - invalid format. Cubemap are not supported on current board\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        m_Log.Clear();
        Write("x.dds", c.bytes);
        const auto texture = Load("x.dds", TEXTURE_FLAG_MIPMAP);
        // Count looks for the text within the log, so the line for the huge size can leave out its
        // ending.
        EXPECT_EQ(m_Log.Count(c.line), 1) << m_Log.Get();
        EXPECT_EQ(m_Log.Count("Texture 'x.dds' cannot be read (refused): a 1 x 1 placeholder stands for it\n"), 1);
        ASSERT_NE(texture->GetDeviceTexture(), nullptr);
        // The refused cube file, too, becomes a plain 2D placeholder, because the caller did not
        // ask for a cube map.
        EXPECT_EQ(texture->GetDeviceTexture()->GetType(), pg::D3DRTYPE_TEXTURE);
        EXPECT_EQ(FirstPixel(texture->GetDeviceTexture(), 0), cTextureDX::PLACEHOLDER);
    }
}

// The file's four levels are read into a scratch cube, and the kept cube takes the first of them.
// The load also marks the texture as a cube map of dimension 3, and Reload has to cope with that
// flag.
TEST_F(TextureDXRecorded, ACubeDdsOnABoardWithoutMipMappedCubesKeepsOneLevel)
{
    Caps().TextureCaps &= ~uint32_t(pg::D3DPTEXTURECAPS_MIPCUBEMAP);
    Open();
    static const uint32_t kFaces[6] = { 0xFFFF0000, 0xFF00FFFF, 0xFF00FF00, 0xFFFF00FF, 0xFF0000FF, 0xFFFFFF00 };
    tools::tDds dds = ArgbDds(8, 8, 4, 0);
    // Replaces the single picture with six faces, each followed by its own smaller levels before
    // the next face begins. That is the order in which a DDS cube map is stored.
    dds.data.clear();
    for (const uint32_t colour : kFaces)
        dds.data += ArgbDds(8, 8, 4, colour).data;
    dds.caps2 = 0xFE00;
    Write("sky.dds", tools::Dds(dds));
    Device().ClearCalls();
    const auto texture = Load("sky.dds");
    ASSERT_NE(texture->GetDeviceTexture(), nullptr);
    EXPECT_TRUE(Called("CreateCubeTexture(8, 4, 0, 21, 3) -> ")) << "a scratch copy";
    EXPECT_EQ(Device().CountCalls("CreateCubeTexture(8, 1, 0, 21, 1) -> " + Device().NameOf(texture->GetDeviceTexture())),
              1);
    EXPECT_TRUE(texture->m_dwFlags & TEXTURE_FLAG_CUBEMAP);
    EXPECT_EQ(texture->m_nDimension, 3);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(FirstPixel(texture->GetDeviceTexture(), 0, face), kFaces[face]) << face;
    // After a device reset it is the same file again, though its flags now say cube map.
    texture->Reload();
    ASSERT_NE(texture->GetDeviceTexture(), nullptr);
    EXPECT_EQ(texture->GetDeviceTexture()->GetType(), pg::D3DRTYPE_CUBETEXTURE);
    // Face 5 is the last in the file, so a reload that lost its place between faces would show
    // here.
    EXPECT_EQ(FirstPixel(texture->GetDeviceTexture(), 0, 5), kFaces[5]);
    EXPECT_EQ(m_Log.Count("placeholder"), 0) << m_Log.Get();
}

// The three values name one, five and no faces. The data holds six each time, so the refusal has
// to come from the header's face bits and not from missing bytes.
TEST_F(TextureDXRecorded, ACubeDdsOfFewerThanSixFacesIsRefused)
{
    Open();
    for (const uint32_t caps2 : { 0x0600u, 0x7E00u, 0x0200u }) {
        tools::tDds dds = ArgbDds(8, 8, 0, 0);
        dds.data.clear();
        for (int face = 0; face < 6; ++face)
            dds.data += ArgbDds(8, 8, 0, 0xFF102030).data;
        dds.caps2 = caps2;
        m_Log.Clear();
        Write("sky.dds", tools::Dds(dds));
        const auto texture = Load("sky.dds");
        int faces = 0;
        // The six face bits run from 0x400 to 0x8000: 0x0600 has one of them set, 0x7E00 five, and
        // 0x0200 none.
        for (uint32_t bit = 0x400; bit <= 0x8000; bit <<= 1)
            faces += (caps2 & bit) ? 1 : 0;
        EXPECT_EQ(m_Log.Count("sky.dds - a cube map of " + std::to_string(faces) + " faces; a cube map needs all six\n"), 1)
            << m_Log.Get();
        ASSERT_NE(texture->GetDeviceTexture(), nullptr);
        EXPECT_EQ(FirstPixel(texture->GetDeviceTexture(), 0), cTextureDX::PLACEHOLDER);
    }
}

// With several compression flags set the highest one decides: DXT3 beats DXT1 and DXT5 beats both,
// with or without mipmaps.
TEST_F(TextureDXRecorded, TheLastCompressionFlagSetWins)
{
    Open();
    const std::vector<uint32_t> pixels = Solid(8, 8, 0x80FF8000);
    const struct
    {
        uint32_t flags;
        pg::eGfxFormat format;
    } cases[] = {
        { TEXTURE_FLAG_DXT1, pg::D3DFMT_DXT1 },
        { TEXTURE_FLAG_DXT3, pg::D3DFMT_DXT3 },
        { TEXTURE_FLAG_DXT1 | TEXTURE_FLAG_DXT5, pg::D3DFMT_DXT5 },
        { TEXTURE_FLAG_DXT1 | TEXTURE_FLAG_DXT3 | TEXTURE_FLAG_DXT5 | TEXTURE_FLAG_MIPMAP, pg::D3DFMT_DXT5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const auto texture = FromMemory(pixels, 8, c.flags | TEXTURE_FLAG_ALPHA);
        ASSERT_NE(texture->GetDeviceTexture(), nullptr);
        EXPECT_EQ(LevelDesc(texture->GetDeviceTexture(), 0).Format, c.format);
        // An 8 pixel side gives the four levels 8, 4, 2 and 1; without the mipmap flag one level
        // is made.
        EXPECT_EQ(texture->GetDeviceTexture()->GetLevelCount(), c.flags & TEXTURE_FLAG_MIPMAP ? 4u : 1u);
        // The pixel format records the uncompressed format of the texture's kind, not the
        // compressed one the device holds.
        EXPECT_EQ(texture->m_nPixelFormat, PF_A8R8G8B8);
        EXPECT_EQ(texture->m_nMemorySize, cTextureDX::GetTextureMemorySize(texture->GetDeviceTexture()));
        const uint32_t colour = FirstPixel(texture->GetDeviceTexture(), 0);
        // The colour goes through 5 and 6 bit channels, so it may come back a few steps off; the
        // tolerance is one step of a 5 bit channel.
        EXPECT_NEAR(int(colour >> 16 & 0xFF), 0xFF, 8);
        EXPECT_NEAR(int(colour >> 8 & 0xFF), 0x80, 8);
    }
    // A compressed texture writes its decoded level 0.
    const auto texture = FromMemory(pixels, 8, TEXTURE_FLAG_DXT5 | TEXTURE_FLAG_ALPHA);
    texture->Save((m_Home / "saved.tga").c_str());
    const std::string saved = test::ReadFile(m_Home / "saved.tga");
    // An uncompressed TGA has an 18 byte header and here 4 bytes for each of 64 pixels, 274 in
    // all. The file stores blue, green, red, alpha, which puts red at offset 2 and alpha at 3.
    // DXT5 keeps its alpha end values in 8 bits, so 0x80 comes back exactly.
    ASSERT_EQ(saved.size(), 18u + 8 * 8 * 4);
    EXPECT_EQ(uint8_t(saved[18 + 3]), 0x80);
    EXPECT_NEAR(uint8_t(saved[18 + 2]), 0xFF, 8);
}

// The names are split on white space, loaded and uploaded one per face. A list that cannot be used
// still gives a cube texture, since whoever draws it expects one.
TEST_F(TextureDXRecorded, ACubeMapIsMadeOfSixFiles)
{
    Open();
    static const uint32_t kFaces[6] = { 0xFFFF0000, 0xFF00FFFF, 0xFF00FF00, 0xFFFF00FF, 0xFF0000FF, 0xFFFFFF00 };
    std::string names;
    for (int face = 0; face < 6; ++face) {
        const std::string name = "face" + std::to_string(face) + ".tga";
        Write(name, test::TgaBytes(16, 16, Solid(16, 16, kFaces[face])));
        // Varies the separators: a tab before the odd faces and two spaces before the others, so
        // splitting on single spaces would not find six names.
        names += (face ? (face % 2 ? "\t" : "  ") : "") + name;
    }
    Device().ClearCalls();
    const auto cube = Load(names, TEXTURE_FLAG_CUBEMAP | TEXTURE_FLAG_MIPMAP);
    ASSERT_NE(cube->GetDeviceTexture(), nullptr);
    // A level count of 0 asks the device for the full chain, down to 1 x 1.
    EXPECT_EQ(Device().CountCalls("CreateCubeTexture(16, 0, 0, 21, 1) -> " + Device().NameOf(cube->GetDeviceTexture())),
              1);
    EXPECT_EQ(cube->m_nDimension, 3);
    // The faces have one colour, so averaging leaves it unchanged and the smaller levels must
    // equal it exactly.
    for (int face = 0; face < 6; ++face)
        for (uint32_t level = 0; level < cube->GetDeviceTexture()->GetLevelCount(); ++level)
            EXPECT_EQ(FirstPixel(cube->GetDeviceTexture(), level, face), kFaces[face]) << face << " " << level;

    // Lists that do not give six faces of one size make a cube of the placeholder.
    Write("small.tga", test::TgaBytes(8, 8, Solid(8, 8, 0xFF000000)));
    // In turn: a name missing, a name one character over the limit of 255, a face of 8 pixels
    // among faces of 16, and a file that does not exist.
    const struct
    {
        std::string names, why;
    } refused[] = {
        { "face0.tga face1.tga face2.tga face3.tga face4.tga", "the cube map names 5 of its six faces" },
        { std::string(256, 'n') + " face1.tga face2.tga face3.tga face4.tga face5.tga",
          "a face name is longer than 255 characters" },
        { "face0.tga face1.tga small.tga face3.tga face4.tga face5.tga", "the faces differ in size" },
        { "face0.tga nowhere.tga face2.tga face3.tga face4.tga face5.tga", "nowhere.tga: no such file" },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        m_Log.Clear();
        const auto texture = Load(c.names, TEXTURE_FLAG_CUBEMAP);
        ASSERT_NE(texture->GetDeviceTexture(), nullptr);
        EXPECT_EQ(texture->GetDeviceTexture()->GetType(), pg::D3DRTYPE_CUBETEXTURE);
        EXPECT_EQ(m_Log.Count("cannot be read (" + c.why + "): a 1 x 1 placeholder stands for it\n"), 1) << m_Log.Get();
        // Reading the last face shows that the placeholder covers the whole cube and not just its
        // first face.
        EXPECT_EQ(FirstPixel(texture->GetDeviceTexture(), 0, 5), cTextureDX::PLACEHOLDER);
    }
    const std::vector<uint32_t> pixels = Solid(4, 4, 0);
    // Memory holds one picture and cannot supply six faces. This request is turned down with a log
    // line and no texture, so there is no placeholder to draw.
    const auto memory = FromMemory(pixels, 4, TEXTURE_FLAG_CUBEMAP);
    EXPECT_EQ(memory->GetDeviceTexture(), nullptr);
    EXPECT_EQ(m_Log.Count("Cann't create cubemap from memory\n"), 1);
}

// Makes the expected map with the engine's own generator and then checks how the texture packs it
// into the device format.
TEST_F(TextureDXRecorded, BumpMapsPackTheirLuminanceAndOffsets)
{
    Open();
    // A ramp in red, the height field, and a luminance in alpha.
    std::vector<uint32_t> heights(16);
    // The heights rise from 0 to 240 in steps of 16 within the 8 bits of red; the alpha of 0x90 is
    // the same everywhere.
    for (int i = 0; i < 16; ++i)
        heights[size_t(i)] = 0x90000000u | uint32_t(i * 16) << 16;
    std::vector<uint32_t> map(16);
    cTexture::GenLumPerturbanceMap(heights.data(), map.data(), 4, 4);
    // The generated map holds the U offset in red, V in green and luminance in blue. For 0x102030
    // the V8U8 value is 0x2010 and the X8L8V8U8 value 0x302010.
    const struct
    {
        uint32_t flags;
        pg::eGfxFormat format;
        uint32_t (*pack)(uint32_t map);
        size_t bytes;
    } cases[] = {
        { TEXTURE_FLAG_ENVBUMP, pg::D3DFMT_V8U8, [](uint32_t m) { return (m >> 8 & 0xFF) << 8 | (m >> 16 & 0xFF); }, 2 },
        { TEXTURE_FLAG_LUMENVBUMP, pg::D3DFMT_X8L8V8U8,
          [](uint32_t m) { return (m & 0xFF) << 16 | (m >> 8 & 0xFF) << 8 | (m >> 16 & 0xFF); }, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        const auto texture = FromMemory(heights, 4, c.flags);
        ASSERT_NE(texture->GetDeviceTexture(), nullptr);
        EXPECT_EQ(LevelDesc(texture->GetDeviceTexture(), 0).Format, c.format);
        pg::tGfxLockedRect locked = {};
        auto* plain = static_cast<pg::Texture*>(texture->GetDeviceTexture());
        ASSERT_EQ(plain->LockRect(0, &locked, nullptr, pg::D3DLOCK_READONLY), pg::D3D_OK);
        // The value starts at 0 because a V8U8 pixel fills just its two low bytes. Rows are found
        // through the pitch, which need not equal four pixels.
        for (int i = 0; i < 16; ++i) {
            uint32_t value = 0;
            memcpy(&value, static_cast<uint8_t*>(locked.pBits) + size_t(i / 4) * size_t(locked.Pitch) + size_t(i % 4) * c.bytes,
                   c.bytes);
            EXPECT_EQ(value, c.pack(map[size_t(i)])) << i;
        }
        plain->UnlockRect(0);
    }
}

TEST_F(TextureDXRecorded, JpegFilesDecodeThroughLibjpeg)
{
    // Set before Open; the picture of 256 fits this limit exactly, and the one of 512 further down
    // exceeds it.
    Caps().MaxTextureWidth = Caps().MaxTextureHeight = 256;
    Open();
    // Blocks of one colour each, so that the chroma of a block does not spread.
    constexpr int kW = 256, kH = 64;
    std::vector<uint32_t> source(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            source[size_t(y) * kW + size_t(x)] = (x / 16 + y / 16) % 2 ? 0xFFC04020u : 0xFF2080E0u;
    const std::string jpeg = tools::Jpeg(source, kW, kH, 100);
    // The mixed case of the extension is part of the test: the reader has to be chosen without
    // regard to case.
    Write("photo.JpG", jpeg);
    int width = 0, height = 0;
    std::string why;
    uint32_t* pixels = cTextureDX::LoadTexture("photo.JpG", &width, &height, &why);
    ASSERT_NE(pixels, nullptr) << why;
    ASSERT_EQ(width, kW);
    ASSERT_EQ(height, kH);
    int largest = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        // A JPEG carries no alpha, and the reader leaves the top byte 0, unlike the source's 0xFF.
        EXPECT_EQ(pixels[i] >> 24, 0u) << "alpha is 0";
        for (int c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(int(pixels[i] >> (8 * c) & 0xFF) - int(source[i] >> (8 * c) & 0xFF)));
    }
    EXPECT_LE(largest, 3);
    // LoadTexture gives its pixels to the caller, who frees them through the debug system.
    cDebugSystem::SafeFree(pixels);

    // The same bytes under another extension go to the TGA reader.
    Write("photo.tga", jpeg);
    // The extension decides the reader, not the contents: the JPEG bytes fail as a TGA, and the
    // reason says so.
    EXPECT_EQ(cTextureDX::LoadTexture("photo.tga", &width, &height, &why), nullptr);
    EXPECT_NE(why.find("targa"), std::string::npos) << why;

    // A file cut in half decodes what it holds, with the end supplied: a busy picture,
    // so that the half holds more than the tables.
    std::vector<uint32_t> busy(source.size());
    for (size_t i = 0; i < busy.size(); ++i)
        busy[i] = 0xFF000000u | uint32_t((i * 37) % 251) << 16 | uint32_t((i * 11) % 241) << 8 | uint32_t(i % 256);
    const std::string busyJpeg = tools::Jpeg(busy, kW, kH, 100);
    Write("cut.jpg", busyJpeg.substr(0, busyJpeg.size() / 2));
    m_Log.Clear();
    pixels = cTextureDX::JPGLoadTexture("cut.jpg", &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, kW);
    EXPECT_EQ(m_Log.Count("JPG - Premature end of file 'cut.jpg'\n"), 1) << "the short file is named";
    // Looks at a pixel of the first row, which lies in the half that was kept. The tolerance is
    // wider than before because neighbouring pixels of this picture differ strongly and lose more
    // in compression.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(int(pixels[1] >> (8 * c) & 0xFF), int(busy[1] >> (8 * c) & 0xFF), 24) << "the first rows are there";
    cDebugSystem::SafeFree(pixels);

    // What cannot be a photograph gives no pixels and a line, and the program lives.
    Write("grey.jpg", tools::Jpeg(source, kW, kH, 90, true));
    Write("large.jpg", tools::Jpeg(Solid(512, 8, 0xFF000000), 512, 8));
    // Starts like a JPEG, with a frame header whose length of 2 leaves no room for its fields,
    // followed by noise. The length 6 is given to the string because the literal contains a zero
    // byte that would otherwise end it.
    Write("noise.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x02", 6) + tools::NoiseBytes(200, 7));
    Write("cmyk.jpg", tools::CmykJpeg(source, kW, kH));
    Write("ycck.jpg", tools::CmykJpeg(source, kW, kH, true));
    // The line for noise.jpg stops at the colon, since what follows is the decoder's own message.
    const struct
    {
        const char* name;
        const char* line;
    } refused[] = {
        { "grey.jpg", "JPG - grey.jpg is greyscale: only RGB files are read\n" },
        { "large.jpg", "JPG - large.jpg is 512 x 8, above the board's largest texture (256, 256)\n" },
        { "noise.jpg", "JPG - noise.jpg: " },
        { "cmyk.jpg", "JPG - cmyk.jpg is CMYK: only RGB files are read\n" },
        { "ycck.jpg", "JPG - ycck.jpg is CMYK: only RGB files are read\n" },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        m_Log.Clear();
        const auto texture = Load(c.name);
        // Each refusal gives exactly one reason and one placeholder line. The program still
        // running at this point is part of what is tested: a decoding error must come back to the
        // caller.
        EXPECT_EQ(m_Log.Count(c.line), 1) << m_Log.Get();
        EXPECT_EQ(m_Log.Count("a 1 x 1 placeholder stands for it\n"), 1) << m_Log.Get();
        ASSERT_NE(texture->GetDeviceTexture(), nullptr);
    }
}

// Goes through the four ways a texture is created, from memory, as a bump map, as a cube and from
// a DDS file, and makes the device refuse each once.
TEST_F(TextureDXRecorded, AFailedCreationUploadsNothing)
{
    Open();
    Write("x.dds", tools::Dds(Dxt5Dds(64, 7)));
    const std::vector<uint32_t> pixels = Solid(4, 4, 0xFF00FF00);
    Write("x.tga", test::TgaBytes(4, 4, pixels));
    const char* const calls[] = { "CreateTexture", "CreateTexture", "CreateCubeTexture", "CreateTexture" };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Set directly before the load, so that the failure hits the load's own creation call.
        Device().FailNext(calls[i], pg::D3DERR_OUTOFVIDEOMEMORY);
        std::unique_ptr<cTextureDX> texture;
        if (i == 0)
            texture = FromMemory(pixels, 4, TEXTURE_FLAG_MIPMAP);
        else if (i == 1)
            texture = FromMemory(pixels, 4, TEXTURE_FLAG_ENVBUMP);
        else if (i == 2)
            texture = Load("x.tga x.tga x.tga x.tga x.tga x.tga", TEXTURE_FLAG_CUBEMAP);
        else
            texture = Load("x.dds");
        // A refused creation leaves no texture and a memory size of 0, unlike an unreadable file,
        // which gets a placeholder: the device has just run out of memory for it.
        EXPECT_EQ(texture->GetDeviceTexture(), nullptr);
        EXPECT_EQ(texture->m_nMemorySize, 0);
        EXPECT_EQ(m_Log.Count(i == 2 ? "CreateCubeTexture EdgeLength" : "CreateTexture Failed !"), 1) << m_Log.Get();
        m_Log.Clear();
    }
}

} // namespace

// Files ImageMagick and cjpeg write: DDS files of one level and of four, an
// RGB JPEG load; a CMYK JPEG is refused as such.
TEST_F(TextureDXRecorded, FilesOfImageToolsLoadOrAreRefusedByName)
{
    // Asks for DDS support and not just for the program, since ImageMagick can be built without
    // that format. A missing program also gives a non-zero status.
    const bool magick = std::system("convert -list format 2>/dev/null | grep -q DDS") == 0;
    const bool cjpeg = std::system("cjpeg -version </dev/null >/dev/null 2>&1") == 0;
    // All the commands begin with convert, so without it nothing can be tested. A missing cjpeg
    // skips just the one case that pipes into it.
    if (!magick)
        GTEST_SKIP() << "ImageMagick not installed";
    Open();
    const std::string home = m_Home.Path();
    // The mipmap setting counts the levels below the first: 3 gives a file of four levels, and 0 a
    // file of one.
    const struct
    {
        bool tool;
        std::string command;  // writes the file in the home
        const char* name;
        uint32_t levels;      // 0: refused with the line
        const char* line;
    } cases[] = {
        { magick, "convert -size 64x64 gradient:red-blue -define dds:compression=dxt5 -define dds:mipmaps=0 one.dds",
          "one.dds", 1, nullptr },
        { magick, "convert -size 64x64 gradient:red-blue -define dds:compression=dxt5 -define dds:mipmaps=3 four.dds",
          "four.dds", 4, nullptr },
        { magick, "convert -size 16x16 gradient:red-blue -colorspace CMYK cmyk.jpg", "cmyk.jpg", 0,
          "JPG - cmyk.jpg is CMYK: only RGB files are read\n" },
        { cjpeg, "convert -size 16x16 gradient:red-blue ppm:- | cjpeg > photo.jpg", "photo.jpg", 1, nullptr },
    };
    for (const auto& c : cases) {
        if (!c.tool)
            continue;
        SCOPED_TRACE(c.name);
        // The command runs inside the temporary directory, so the files land where Load looks for
        // them.
        ASSERT_EQ(std::system(("cd '" + home + "' && " + c.command).c_str()), 0) << c.command;
        m_Log.Clear();
        const auto texture = Load(c.name);
        ASSERT_NE(texture->GetDeviceTexture(), nullptr);
        // A refused file is done here: its texture is the placeholder, and the checks below would
        // not hold for it.
        if (c.line) {
            EXPECT_EQ(m_Log.Count(c.line), 1) << m_Log.Get();
            continue;
        }
        EXPECT_EQ(m_Log.Count("placeholder"), 0) << m_Log.Get();
        EXPECT_EQ(m_Log.Count("invalid format"), 0) << m_Log.Get();
        EXPECT_EQ(texture->GetDeviceTexture()->GetLevelCount(), c.levels);
        // The gradient starts in red, so black would mean that no picture arrived. FirstPixel also
        // returns 0 if the level is missing.
        EXPECT_NE(FirstPixel(texture->GetDeviceTexture(), 0) & 0xFFFFFF, 0u);
    }
}
