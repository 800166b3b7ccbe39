/*
 * Checks how the texture manager hands out slots: sharing by name, counting references, reusing
 * freed slots, refusing files that fail validation, limiting the scale, and carrying its whole
 * state through a reset. Callers hold textures by slot index, so the tests insist that an index
 * stays valid until its last release and means the same texture after a restore.
 */
#include "engine/shader/TextureManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/render/texture/Texture.h"
#include "support/Files.h"

TEST(TextureManager, TexturesAreSharedByNameAndTheLastReleaseFreesTheSlot)
{
    cTextureManager textures;
    const int lake = textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "TEXTURES/LAKE.TGA", nullptr, 64, 32, 0);
    ASSERT_NE(lake, -1);
    // The second request finds the name, adds a reference and ignores its own size of 8 by 8.
    EXPECT_EQ(textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "TEXTURES/LAKE.TGA", nullptr, 8, 8, 0), lake);
    EXPECT_EQ(textures.GetRefCount(lake), 2);
    EXPECT_EQ(textures.GetTexture(lake)->GetWidth(), 64); // the size it was first asked with
    const int sky = textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "TEXTURES/SKY.TGA", nullptr, 16, 16, 0);
    EXPECT_EQ(textures.GetTextureCount(), 2);

    // Two loads need two releases: the first leaves the texture in place, the second empties the
    // slot.
    textures.DeleteTexture(lake);
    EXPECT_NE(textures.GetTexture(lake), nullptr);
    textures.DeleteTexture(lake);
    EXPECT_EQ(textures.GetTexture(lake), nullptr);
    // Releasing an empty slot, -1 or an index far out of range changes nothing, so the count stays
    // at 1 for the sky.
    textures.DeleteTexture(lake);
    textures.DeleteTexture(-1);
    textures.DeleteTexture(0x7FFFFFFF);
    EXPECT_EQ(textures.GetTextureCount(), 1);
    cTexture* target = cTexture::InstanceTexture();
    target->SetName("ENGINE_TARGET");
    // A texture made elsewhere takes the freed slot, not a new one behind the sky.
    EXPECT_EQ(textures.AddTexture(target), lake);
    EXPECT_NE(sky, lake);
    // Names are compared with their case, so the lower-case spelling finds nothing.
    EXPECT_EQ(textures.GetTextureIndex("engine_target"), -1);
}

TEST(TextureManager, ValidationRefusesAMissingFile)
{
    test::cTempDir home;
    test::WriteFile(home / "Textures/there.tga", "x");
    // Validation looks for files through this global, so it has to exist, with its home directory,
    // before the first load.
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory((home.Path().string() + "/").c_str(), 0);
    cTextureManager textures;
    // The last argument asks for validation. Without it the same missing file gets a slot, which
    // is why the count below is 2.
    EXPECT_EQ(textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "Textures/missing.tga", nullptr, 8, 8, 1), -1);
    EXPECT_NE(textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "Textures/there.tga", nullptr, 8, 8, 1), -1);
    EXPECT_NE(textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "Textures/missing.tga", nullptr, 8, 8, 0), -1);
    EXPECT_EQ(textures.GetTextureCount(), 2);
    delete g_pFileManager;
    // Cleared as well as deleted, so that later tests do not find a dangling pointer.
    g_pFileManager = nullptr;
}

TEST(TextureManager, TheScaleStaysBetweenATenthAndOne)
{
    const struct
    {
        float asked, kept;
    } cases[] = { { 2.0f, 1.0f }, { 0.5f, 0.5f }, { 0.05f, 0.1f }, { 0.1f, 0.1f }, { -1.0f, 0.1f } };
    cTextureManager textures;
    for (const auto& c : cases) {
        textures.SetScale(c.asked);
        EXPECT_FLOAT_EQ(textures.GetScale(), c.kept) << c.asked;
    }
}

TEST(TextureManager, AResetGivesEveryTextureItsSlotSizeAndReferences)
{
    cTextureManager textures;
    const int lake = textures.LoadTexture(TEXTURE_TYPE_FILE, 3, "LAKE", nullptr, 64, 32, 0);
    const int gone = textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "GONE", nullptr, 1, 1, 0);
    const int map = textures.LoadTexture(TEXTURE_TYPE_MEMORY, 0xB0, "*LightMap0", nullptr, 128, 128, 0);
    textures.LoadTexture(TEXTURE_TYPE_FILE, 3, "LAKE", nullptr, 64, 32, 0);
    // Leaves a hole between the lake and the light map. A restore that packed the textures
    // together would move the light map to another index.
    textures.DeleteTexture(gone);
    textures.SetScale(0.5f);
    // The size is asked for only once the textures and references are final, since the block must
    // hold exactly that state.
    std::vector<uint8_t> block(size_t(textures.GetPrecacheSize()));
    textures.Precache(block.data());
    textures.DeleteAll();
    // Set away from 0.5 so that the scale found after the restore can only have come from the
    // block.
    textures.SetScale(1.0f);
    EXPECT_EQ(textures.GetTextureCount(), 0);

    textures.Restore(block.data());
    EXPECT_EQ(textures.GetTextureCount(), 2);
    EXPECT_FLOAT_EQ(textures.GetScale(), 0.5f);
    EXPECT_EQ(textures.GetTexture(gone), nullptr);
    ASSERT_NE(textures.GetTexture(lake), nullptr);
    EXPECT_STREQ(textures.GetTexture(lake)->GetName(), "LAKE");
    EXPECT_EQ(textures.GetTexture(lake)->GetHeight(), 32);
    // Both loads of the lake are counted again, so its two holders can still release it one by
    // one.
    EXPECT_EQ(textures.GetRefCount(lake), 2);
    EXPECT_EQ(textures.GetTextureIndex("*LightMap0"), map);
    EXPECT_EQ(textures.GetTexture(map)->GetWidth(), 128);
}
