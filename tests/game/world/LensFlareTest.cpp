// The lens flare's targa reader and the level's sun mask.
#include "game/world/LensFlare.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "game/module/MapName.h"
#include "support/Files.h"

namespace {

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
    ASSERT_EQ(Load(Tga(2, 3, 3, 8, 0, 5, 6), &image), 1);
    EXPECT_EQ(image.m_wWidth, 2);
    EXPECT_EQ(image.m_wHeight, 3);
    // The file's first row (bytes 0, 1) is the image's bottom row.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image.m_pPixels), 6), std::string("\4\5\2\3\0\1", 6));
    cDebugSystem::SafeFree(image.m_pPixels);

    tTgaImage top;
    ASSERT_EQ(Load(Tga(2, 3, 3, 8, 0x20, 0, 6), &top), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(top.m_pPixels), 6), std::string("\0\1\2\3\4\5", 6));
    cDebugSystem::SafeFree(top.m_pPixels);
}

TEST_F(StaticLoadTga, RefusesWhatTheHeaderCannotBeTrustedFor)
{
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
    flare.LoadSunMask();
    EXPECT_EQ(flare.m_bSunMaskLoaded, 0) << "a map without a mask has none";
    EXPECT_EQ(flare.m_pSunMask, nullptr);
}

} // namespace
