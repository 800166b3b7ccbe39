/*
 * Feeds text descriptions to cShaderInterfaceTexture::AddTexture and reads the resulting entries
 * back through GetEntry. A text starting with '*' is parsed as keys and values; other text is a
 * bare file name, which comes back in upper case with forward slashes. Each text in the tables
 * gets a new texture object, so entry 0 belongs to the text under test. The tests cover the parsed
 * fields, the longest names taken, and flags applied over several entries.
 */
#include "engine/shader/model/ShaderInterfaceTexture.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "support/LogCapture.h"

namespace {

// m_szName is null when the text gave no name, and a std::string must not be built from a null
// pointer.
std::string NameOf(const tShaderTextureEntry& entry)
{
    return entry.m_szName ? entry.m_szName : "(null)";
}

} // namespace

TEST(ShaderInterfaceTexture, NamesAndDescriptorsBecomeEntries)
{
    // A size of -1 means no number was read, as with "Width: x12". Type and Format bits are or-ed:
    // FileTextureDXT1 with EnvBump gives 0x800 | 0x200. A later Format replaces an earlier one, so
    // CubeMap then Texture leaves 0, not 0x4.
    const struct
    {
        const char* text;
        const char* name;
        uint32_t flags;
        int width, height, type;
    } cases[] = {
        { "\\Textures\\Sky\\a.tga", "TEXTURES/SKY/A.TGA", 0, -1, -1, 0 },
        { "//water waves.tga", "WATER WAVES.TGA", 0, -1, -1, 0 },  // a file name may hold blanks
        { "* Type: LightMapTexture Format: Texture Name: LightMapIndexHolder Width: 256 Height: 256",
          "LIGHTMAPINDEXHOLDER", 0x10, 256, 256, 0 },
        { "* Name: DefaultVoidTexture7 Type: VoidTexture Format: Texture Width: 64 Height: 32", "DEFAULTVOIDTEXTURE7",
          0, 64, 32, 2 },
        // The face count is read when Name is met: Format must come first.
        { "* Format: CubeMap Name: a b c d e f", "A B C D E F ", 0x4, -1, -1, 0 },
        { "* Name: a b c d e f Format: CubeMap", "A", 0x4, -1, -1, 0 },
        { "* Format: CubeMap Name: a b", "A B ", 0x4, -1, -1, 0 },
        { "* Format: CubeMap Format: Texture", "(null)", 0, -1, -1, 0 },
        { "*", "(null)", 0, -1, -1, 0 },
        { "* Type: TargetTextureAndZBuffer Name: rt Width: x12", "RT", 0xA, -1, -1, 2 },
        { "* Type:TargetTexture:Format:FrontBuffer:Name:Front", "FRONT", 0x102, -1, -1, 2 },
        { "* Type: FileTextureDXT1 Format: EnvBump Name: b.dds", "B.DDS", 0x800 | 0x200, -1, -1, 0 },
        { "* Type: FileTextureDXT3 Name: c", "C", 0x1000, -1, -1, 0 },
        // A key without a value ends the parse with what was set so far.
        { "* Type: FileTextureDXT5 Format: LumEnvBump Name: d.dds Height", "D.DDS", 0x2000 | 0x400, -1, -1, 0 },
        { "* Type: Strange Format: Odd Name: e", "E", 0, -1, -1, 0 },
    };
    for (const auto& c : cases) {
        cShaderInterfaceTexture texture;
        ASSERT_TRUE(texture.AddTexture(c.text)) << c.text;
        ASSERT_EQ(texture.GetNumEntries(), 1) << c.text;
        const tShaderTextureEntry& entry = texture.GetEntry(0);
        EXPECT_EQ(NameOf(entry), c.name) << c.text;
        EXPECT_EQ(entry.m_dwFlags, c.flags) << c.text;
        EXPECT_EQ(entry.m_nWidth, c.width) << c.text;
        EXPECT_EQ(entry.m_nHeight, c.height) << c.text;
        EXPECT_EQ(entry.m_nType, c.type) << c.text;
    }
}

TEST(ShaderInterfaceTexture, NamesTooLongForTheBuffersAreRefusedNotCut)
{
    test::cLogCapture log;
    // After "* Name: " 527 characters is the longest name taken. Cube map faces are stored with a
    // blank after each, so 518 + 1 + 5 * 2 = 529 is too long, while 90 + 11 = 101 fits.
    const struct
    {
        std::string text;
        bool taken;
    } cases[] = {
        { std::string(1023, 'a'), true },
        { std::string(1024, 'a'), false },
        { "* Name: " + std::string(527, 'n'), true },
        { "* Name: " + std::string(528, 'n'), false },
        // Six faces and their blanks count together.
        { "* Format: CubeMap Name: " + std::string(90, 'f') + " a b c d e", true },
        { "* Format: CubeMap Name: " + std::string(518, 'f') + " a b c d e", false },
    };
    for (const auto& c : cases) {
        log.Clear();
        cShaderInterfaceTexture texture;
        EXPECT_EQ(texture.AddTexture(c.text.c_str()), c.taken) << c.text.size();
        EXPECT_EQ(texture.GetNumEntries(), c.taken ? 1 : 0) << c.text.size();
        // A refusal must be logged in one of the two wordings and a taken text must log neither,
        // hence the cleared log for each case.
        EXPECT_EQ(log.Has("refused") || log.Has("does not fit"), !c.taken) << c.text.size();
        if (c.taken && texture.GetNumEntries() == 1 && c.text[0] != '*') {
            EXPECT_EQ(std::string(texture.GetEntry(0).m_szName), std::string(1023, 'A'));
        }
    }
}

TEST(ShaderInterfaceTexture, EveryNameIsAFrameAndFlagsReachEveryEntry)
{
    cShaderInterfaceTexture texture;
    texture.AddTexture("a.tga");
    texture.AddTexture("a.tga");
    // Flags given after both names add up in both entries: 0x40 | 0x1 = 0x41.
    texture.AddFlags(0x40);
    texture.AddFlags(0x1);
    ASSERT_EQ(texture.GetNumEntries(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(texture.GetEntry(i).m_dwFlags, 0x41u);
}
