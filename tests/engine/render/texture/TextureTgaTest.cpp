// TGA files read through the file manager from a game directory of the test's
// own, and written back by the texture's writer.

#include "engine/render/texture/Texture.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// By default an uncompressed true-colour image (type 2) of 2 x 2 pixels in 32 bits, with
// descriptor bit 0x20 saying that the first row is the top one. Tests change single fields to get
// the file they need.
struct tTga
{
    int type = 2;
    int depth = 32;
    int descriptor = 0x20;
    int width = 2;
    int height = 2;
    std::string id;
    std::string pixels;
};

// Builds the 18-byte header, then the ID, then the pixels. Sizes are stored low byte first: 16385
// = 0x4001 becomes 01 40. Fields not written here, among them the colour map's, stay 0. Nothing
// checks that the pixels match the size, which is how the tests make files that contradict their
// header.
std::string Bytes(const tTga& tga)
{
    std::string bytes(18, '\0');
    bytes[0] = char(tga.id.size());
    bytes[2] = char(tga.type);
    bytes[12] = char(tga.width & 0xFF);
    bytes[13] = char(tga.width >> 8);
    bytes[14] = char(tga.height & 0xFF);
    bytes[15] = char(tga.height >> 8);
    bytes[16] = char(tga.depth);
    bytes[17] = char(tga.descriptor);
    return bytes + tga.id + tga.pixels;
}

// Four 32-bit pixels as stored: B, G, R, A each.
const std::string kFour("\x01\x02\x03\x04" "\x11\x12\x13\x14" "\x21\x22\x23\x24" "\x31\x32\x33\x34", 16);

class TextureTga : public ::testing::Test
{
protected:
    TextureTga()
    {
        // The global manager is set before any test body runs, because LoadTga takes a name and no
        // manager. At this point the home directory is still empty.
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Home.Path().string() + "/").c_str(), 0);
    }
    ~TextureTga() override
    {
        // The destructor's body runs before m_Home is destroyed, so the manager is gone before its
        // directory.
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }

    void Put(const char* name, const std::string& bytes)
    {
        test::WriteFile(m_Home / name, bytes);
        // The file manager lists its home when it is added: a new file needs a new manager.
        delete g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Home.Path().string() + "/").c_str(), 0);
    }

    // The loaded image, empty when nothing loaded.
    std::vector<uint32_t> Load(const char* name, int* width = nullptr, int* height = nullptr)
    {
        // Starting at -1 lets a caller tell a size that was never set from a real one.
        int w = -1, h = -1;
        uint32_t* pixels = cTexture::LoadTga(name, &w, &h);
        if (width)
            *width = w;
        if (height)
            *height = h;
        if (!pixels)
            return {};
        // The pixels are copied out first, because the buffer from LoadTga belongs to the caller
        // and must go back through cDebugSystem::SafeFree.
        std::vector<uint32_t> image(pixels, pixels + size_t(w) * size_t(h));
        cDebugSystem::SafeFree(pixels);
        return image;
    }

    test::cTempDir m_Home;
};

} // namespace

TEST_F(TextureTga, RowsComeTopFirstAndTwentyFourBitsGetFullAlpha)
{
    tTga top;
    top.pixels = kFour;
    tTga bottom = top;
    bottom.descriptor = 0;
    // Copied from the bottom-up file, so this case checks the row flip and the 3-byte pixel
    // together: 21 22 23 becomes 0xFF232221 and comes first.
    tTga rgb = bottom;
    rgb.depth = 24;
    rgb.pixels = std::string("\x01\x02\x03" "\x11\x12\x13" "\x21\x22\x23" "\x31\x32\x33", 12);
    const struct
    {
        const char* name;
        tTga tga;
        std::vector<uint32_t> image;
    } cases[] = {
        { "top.tga", top, { 0x04030201, 0x14131211, 0x24232221, 0x34333231 } },
        // The origin bit clear: the file's first row is the image's last.
        { "bottom.tga", bottom, { 0x24232221, 0x34333231, 0x04030201, 0x14131211 } },
        { "rgb.tga", rgb, { 0xFF232221, 0xFF333231, 0xFF030201, 0xFF131211 } },
    };
    for (const auto& c : cases) {
        Put(c.name, Bytes(c.tga));
        int w = 0, h = 0;
        EXPECT_EQ(Load(c.name, &w, &h), c.image) << c.name;
        EXPECT_EQ(w, 2) << c.name;
        EXPECT_EQ(h, 2) << c.name;
    }
}

TEST_F(TextureTga, TheImageIdIsSkipped)
{
    tTga tga;
    // Sixteen characters, so the pixels start at byte 18 + 16 = 34 and not right after the header.
    tga.id = "made by the test";
    tga.pixels = kFour;
    Put("id.tga", Bytes(tga));
    EXPECT_EQ(Load("id.tga"), (std::vector<uint32_t>{ 0x04030201, 0x14131211, 0x24232221, 0x34333231 }));
}

TEST_F(TextureTga, AMissingFileLoadsNothing)
{
    int w = 7, h = 7;
    // A missing file is answered with null and raises nothing, unlike a file with bad contents;
    // the caller's width keeps its 7.
    EXPECT_EQ(cTexture::LoadTga("none.tga", &w, &h), nullptr);
    EXPECT_EQ(w, 7);
}

TEST_F(TextureTga, ASixteenBitFileRaisesTheFormatError)
{
    tTga tga;
    tga.depth = 16;
    // Two bytes for each of the four pixels: the length suits the header, so the depth is the one
    // thing left to refuse.
    tga.pixels = std::string(8, '\x7F');
    Put("X.TGA", Bytes(tga));
    // Channel 0 by the name the program gives it.
    cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
    cDebugSystem::EnableMsgStorage(0);  // the storage holds this error alone
    std::string stored;
    try {
        Load("X.TGA");
    } catch (const cBackTraceException&) {
        // The text is taken before the storage is switched off again. If nothing is raised, the
        // string stays empty and the search below fails.
        stored = cDebugSystem::GetMsgStorage();
        cDebugSystem::EnableMsgStorage(0);
    }
    // The channel name is padded to eight characters inside the brackets. The source line is left
    // open as digits, so that edits to the loader do not break the test.
    EXPECT_TRUE(std::regex_search(stored, std::regex("^Error in file [^\n]*TextureTga.cpp at line \\d+ in function "
                                                     "cTexture::LoadTga:\n\\[SYSTEM  \\] X.TGA - invalid format use "
                                                     "24bit or 32bit targa instead of 16bit\n")))
        << stored;
}

TEST_F(TextureTga, FilesThatDoNotHoldTheirImageAreRefused)
{
    // The full file is 18 + 16 = 34 bytes. The other headers and lengths are made by changing one
    // copy of it at a time.
    tTga full;
    full.pixels = kFour;
    tTga huge = full;  // 4096 x 4096 claimed by a 34-byte file
    huge.width = huge.height = 4096;
    tTga short1 = full;
    short1.pixels.pop_back();
    // One ID byte and one pixel byte less keep the length at 34, but the pixels now start at 19
    // and would end at 35. A check of the file length without the ID would miss this.
    tTga longId = full;  // the ID pushes the last pixel out of the file
    longId.id = "x";
    longId.pixels.pop_back();
    tTga rle = full;
    rle.type = 10;
    tTga mapped = full;
    mapped.type = 1;
    tTga zero = full;
    zero.width = 0;
    tTga wide = full;
    wide.width = 16385;
    // The logged text names the reason, so a file refused by some other check than the intended
    // one still fails its row.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* logged;
    } cases[] = {
        { "huge.tga", Bytes(huge), "the pixels need 67108864 bytes" },
        { "short.tga", Bytes(short1), "the pixels need 16 bytes from 18, the file holds 33" },
        { "longid.tga", Bytes(longId), "the pixels need 16 bytes from 19, the file holds 34" },
        { "rle.tga", Bytes(rle), "instead of image type 10" },
        { "mapped.tga", Bytes(mapped), "instead of image type 1" },
        { "zero.tga", Bytes(zero), "0x2 lies outside 1 to 16384" },
        { "wide.tga", Bytes(wide), "16385x2 lies outside 1 to 16384" },
        { "header.tga", Bytes(full).substr(0, 17), "17 bytes hold no targa header" },
        { "maptype.tga", std::string(Bytes(full)).replace(1, 1, "\x07"), "colour map type 7 is neither 0 nor 1" },
        // A map of one entry of 0 bits would leave the pixels a byte early.
        { "mapbits.tga", std::string(Bytes(full)).replace(1, 1, "\x01").replace(5, 3, std::string("\x01\0\0", 3)),
          "colour map entries of 0 bits are not 15, 16, 24 or 32" },
    };
    for (const auto& c : cases) {
        Put(c.name, c.bytes);
        // Opened after Put and anew for each file, so that it holds the messages of this load
        // alone.
        test::cLogCapture log;
        EXPECT_TRUE(test::RaisesError([&] { Load(c.name); })) << c.name;
        EXPECT_TRUE(log.Has(std::string(c.name) + " - invalid format")) << log.Get();
        EXPECT_TRUE(log.Has(c.logged)) << c.name << ": " << log.Get();
    }
}

TEST_F(TextureTga, WhatIsSavedLoadsBackTheSame)
{
    const std::vector<uint32_t> image = { 0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x12345678, 0x00000000, 0xFFFFFFFF };
    cTexture::SaveTga((m_Home / "saved.tga").c_str(), 3, 2, image.data());
    const std::string bytes = test::ReadFile(m_Home / "saved.tga");
    // Header and six pixels of 4 bytes, 42 in all: the writer adds no ID and no footer.
    ASSERT_EQ(bytes.size(), 18u + 4 * 6);
    EXPECT_EQ(bytes.substr(0, 3), std::string("\0\0\x02", 3));
    EXPECT_EQ(bytes[12], 3);
    EXPECT_EQ(bytes[14], 2);
    EXPECT_EQ(bytes[16], 32);
    EXPECT_EQ(bytes[17], 0x20);
    // 0x80FF0000 is written as blue, green, red, alpha.
    EXPECT_EQ(bytes.substr(18, 4), std::string("\x00\x00\xFF\x80", 4));
    // The same bytes are put again because the manager made in the constructor listed the
    // directory before this file existed.
    Put("saved.tga", bytes);
    EXPECT_EQ(Load("saved.tga"), image);

    // A side the header cannot hold writes no file.
    const std::vector<uint32_t> row(65536, 0);
    // 65536 needs 17 bits and the header has 16 for a side; stored anyway, it would read back as
    // 0.
    cTexture::SaveTga((m_Home / "long.tga").c_str(), 65536, 1, row.data());
    EXPECT_FALSE(std::filesystem::exists(m_Home / "long.tga"));
}
