/*
 * Exercises cTextureManager from its interface: sharing by name with reference counts, slot reuse,
 * validation, scaling, light maps restored after a reset, nested load batches, precached names and
 * file dumps. Each test builds its own manager and judges it by returned indices, counters and log
 * text. The manager reaches textures and files through the globals InstanceTextureProc and
 * g_pFileManager, so guard objects swap these for a scope. A guard is declared before the manager
 * it serves, which means the manager is destroyed first, while the replaced global is still in
 * place.
 */
#include "engine/shader/manager/TextureManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/texture/Texture.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/LogFile.h"
#include "support/RecordingRender.h"

namespace {

// A texture that counts what the manager asks of it and takes 100 bytes once loaded.
struct tCalls
{
    // Counts run over all counting textures together, so a test that loads several compares the
    // total or a difference.
    int m_nLoads = 0;
    int m_nReloads = 0;
};
// Shared by every counting texture because the manager makes the objects itself and the test holds
// none of them. cCountingFactory clears it, so counts do not leak from one test into the next.
tCalls s_Calls;

class cCountingTexture : public cTexture
{
public:
    void Load() override
    {
        ++s_Calls.m_nLoads;
        // A fixed size makes the memory total predictable: two loaded textures must add up to 200,
        // however often each name is asked for.
        m_nMemorySize = 100;
    }
    void Reload() override { ++s_Calls.m_nReloads; }
    // Being static, it fits the plain function pointer InstanceTextureProc, which has no room for
    // an object to count into.
    static cTexture* Make() { return new cCountingTexture; }
};

// Puts the counting factory in place for the scope, with fresh counts.
class cCountingFactory
{
public:
    // The old factory is saved in the initializer list, before the body overwrites the global; the
    // destructor needs it to undo the swap.
    cCountingFactory() : m_pfnPrevious(InstanceTextureProc)
    {
        s_Calls = {};
        InstanceTextureProc = &cCountingTexture::Make;
    }
    ~cCountingFactory() { InstanceTextureProc = m_pfnPrevious; }
    // A copy would write the saved pointer back a second time, possibly while another factory is
    // in place, so copying is ruled out.
    cCountingFactory(const cCountingFactory&) = delete;
    cCountingFactory& operator=(const cCountingFactory&) = delete;

private:
    tInstanceTextureProc m_pfnPrevious;
};

// A file manager over a fresh home directory with the files written first.
class cTextureFiles
{
public:
    explicit cTextureFiles(const std::vector<std::pair<std::string, std::string>>& files)
    {
        // Files are written before the manager is given the directory, so it meets a finished tree
        // whenever it looks at it.
        for (const auto& [name, bytes] : files)
            test::WriteFile(m_Home / name, bytes);
        g_pFileManager = new cFileManager(".zip", 2);
        // The joined path is a temporary that lives until the end of this statement, so the
        // pointer is good for the call itself and no longer.
        g_pFileManager->AddHomeDirectory((m_Home.Path().string() + "/").c_str(), 0);
    }
    ~cTextureFiles()
    {
        // This body runs before the member m_Home is destroyed, so the file manager is gone by the
        // time its directory is.
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    cTextureFiles(const cTextureFiles&) = delete;
    cTextureFiles& operator=(const cTextureFiles&) = delete;

    test::cTempDir m_Home;
};

} // namespace

TEST(TextureManager, TexturesAreSharedByNameAndTheLastReleaseFreesTheSlot)
{
    cTextureManager textures;
    // The last argument 0 leaves out validation, so a name gets a slot although no file stands
    // behind it.
    const int lake = textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "TEXTURES/LAKE.TGA", nullptr, 64, 32, 0);
    ASSERT_NE(lake, -1);
    EXPECT_EQ(textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "TEXTURES/LAKE.TGA", nullptr, 8, 8, 0), lake);
    EXPECT_EQ(textures.GetRefCount(lake), 2);
    EXPECT_EQ(textures.GetTexture(lake)->GetWidth(), 64); // the size it was first asked with
    const int sky = textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "TEXTURES/SKY.TGA", nullptr, 16, 16, 0);
    // Three loads but two names: the second request for the lake took a reference and no slot.
    EXPECT_EQ(textures.GetTextureCount(), 2);

    textures.DeleteTexture(lake);
    EXPECT_NE(textures.GetTexture(lake), nullptr);
    textures.DeleteTexture(lake);
    EXPECT_EQ(textures.GetTexture(lake), nullptr);
    // The slot is already empty here. Deleting it again, and deleting an index below or far beyond
    // the list, must leave the count at the one remaining texture, the sky.
    textures.DeleteTexture(lake);
    textures.DeleteTexture(-1);
    textures.DeleteTexture(0x7FFFFFFF);
    EXPECT_EQ(textures.GetTextureCount(), 1);
    cTexture* target = cTexture::InstanceTexture();
    target->SetName("ENGINE_TARGET");
    // The new texture lands in the slot the lake gave up, so an index kept after its last release
    // can come to mean another texture.
    EXPECT_EQ(textures.AddTexture(target), lake);
    EXPECT_NE(sky, lake);
    // The stored name is in capitals and the lower-case spelling does not find it, so callers must
    // ask in the spelling that was stored.
    EXPECT_EQ(textures.GetTextureIndex("engine_target"), -1);
}

TEST(TextureManager, ValidationRefusesAMissingFile)
{
    test::cTempDir home;
    test::WriteFile(home / "Textures/there.tga", "x");
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory((home.Path().string() + "/").c_str(), 0);
    cTextureManager textures;
    // With the last argument 1 the file must exist, or the load returns -1 and takes no slot.
    EXPECT_EQ(textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "Textures/missing.tga", nullptr, 8, 8, 1), -1);
    EXPECT_NE(textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "Textures/there.tga", nullptr, 8, 8, 1), -1);
    // The same missing name is accepted once validation is off, which brings the count below to
    // two.
    EXPECT_NE(textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "Textures/missing.tga", nullptr, 8, 8, 0), -1);
    EXPECT_EQ(textures.GetTextureCount(), 2);
    // The texture manager is still alive at this point. Its destructor runs at the closing brace,
    // with g_pFileManager already null.
    delete g_pFileManager;
    g_pFileManager = nullptr;
}

TEST(TextureManager, TheScaleStaysBetweenATenthAndOne)
{
    const struct
    {
        // Values outside the range move to the nearer end: 2.0 becomes 1.0, while 0.05 and -1.0
        // both become 0.1. The ends themselves are allowed.
        float asked, kept;
    } cases[] = { { 2.0f, 1.0f }, { 0.5f, 0.5f }, { 0.05f, 0.1f }, { 0.1f, 0.1f }, { -1.0f, 0.1f } };
    cTextureManager textures;
    for (const auto& c : cases) {
        textures.SetScale(c.asked);
        EXPECT_FLOAT_EQ(textures.GetScale(), c.kept) << c.asked;
    }
}

TEST(TextureManager, ALoadedNameGainsAReferenceAndMissingFlagsReloadIt)
{
    const cCountingFactory factory;
    cTextureManager textures;
    const int a = textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "A.TGA", nullptr, 0, 0, 0);
    EXPECT_EQ(textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "A.TGA", nullptr, 0, 0, 0), a);
    EXPECT_EQ(textures.GetRefCount(a), 2);
    EXPECT_EQ(s_Calls.m_nLoads, 1);
    EXPECT_EQ(s_Calls.m_nReloads, 0);

    // The texture was made with flags 0, so ALPHA is missing: it is added and the texture reloaded
    // once, in the same slot. The next request finds the flag present and reloads nothing.
    EXPECT_EQ(textures.LoadTexture(TEXTURE_TYPE_FILE, TEXTURE_FLAG_ALPHA, "A.TGA", nullptr, 0, 0, 0), a);
    EXPECT_EQ(s_Calls.m_nReloads, 1);
    EXPECT_EQ(textures.GetTexture(a)->m_dwFlags, TEXTURE_FLAG_ALPHA);
    textures.LoadTexture(TEXTURE_TYPE_FILE, TEXTURE_FLAG_ALPHA, "A.TGA", nullptr, 0, 0, 0);
    EXPECT_EQ(s_Calls.m_nReloads, 1); // nothing new asked

    // A render target only gains the reference.
    const int target = textures.LoadTexture(TEXTURE_TYPE_EMPTY, TEXTURE_FLAG_TARGET, "T", nullptr, 64, 64, 0);
    // ALPHA is missing here too, yet a target keeps the flags it was made with and is not
    // reloaded. The caller gets the shared index without the flag it asked for.
    EXPECT_EQ(textures.LoadTexture(TEXTURE_TYPE_EMPTY, TEXTURE_FLAG_TARGET | TEXTURE_FLAG_ALPHA, "T", nullptr, 64, 64, 0),
              target);
    EXPECT_EQ(s_Calls.m_nReloads, 1);
    EXPECT_EQ(textures.GetTexture(target)->m_dwFlags, TEXTURE_FLAG_TARGET);
    EXPECT_EQ(textures.GetRefCount(target), 2);
    // Two textures of 100 bytes each. Repeated requests and the reload add nothing.
    EXPECT_EQ(textures.GetTexturesMemory(), 200);
}

TEST(TextureManager, FilesAreAskedForAndTheMissingOnesLogged)
{
    const cTextureFiles files({ { "Textures/there.tga", "x" }, { "Textures/face.tga", "x" } });
    const test::cLogFile file;
    const test::cLogCapture log;
    cTextureManager textures;
    EXPECT_FALSE(textures.TextureFileExist("MISSING.TGA"));
    EXPECT_TRUE(file.Has("[SYSTEM  ] Couldn't load texture 'MISSING.TGA'\n"));
    EXPECT_FALSE(textures.TextureFileExist(""));
    EXPECT_TRUE(textures.TextureFileExist("Textures/there.tga"));

    // A cube map is there when all six of its faces are, each checked; each missing face is logged.
    const std::string tooLong(300, 'f');
    // The closing space matters: the faces of a cube map are one string split at spaces, so this
    // piece can be repeated to build a list.
    const std::string face = "Textures/face.tga ";
    const struct
    {
        std::string faces;
        bool there;
        // Missing faces among the first six. In the list of seven names the sixth, f, is missing
        // and is logged, and the good seventh does not stand in for it.
        int logged;
        int counted;   // faces named, when fewer than six
    } cubes[] = {
        { "a b c d e f", false, 6, 6 },
        { "a b Textures/face.tga d e f", false, 5, 6 },
        { face + face + face + face + face + "Textures/there.tga", true, 0, 6 },
        { face + face + face + "x.tga " + face + face, false, 1, 6 },
        { face + face + face + face + face + "f " + face, false, 1, 6 },
        { "Textures/face.tga", false, 0, 1 },
        { tooLong + " Textures/face.tga", false, 1, 2 },
        { face + face + face + face + face, false, 0, 5 },
        { "", false, 0, 0 },
    };
    for (const auto& c : cubes) {
        // The log keeps growing through the loop, so the count before the call is subtracted to
        // leave the lines of this case.
        const int before = log.Count("Couldn't load texture");
        EXPECT_EQ(textures.CheckValidation(TEXTURE_TYPE_FILE, TEXTURE_FLAG_CUBEMAP, c.faces.c_str()), c.there) << c.faces;
        EXPECT_EQ(log.Count("Couldn't load texture") - before, c.logged) << c.faces;
        // A list of six or more names gets no complaint about its length, and the empty list,
        // counted as 0, is not checked for one.
        if (c.counted > 0 && c.counted < 6) {
            EXPECT_TRUE(log.Has("Cube map '" + c.faces + "' refused: it names " + std::to_string(c.counted)
                                + " of its six faces\n"))
                << log.Get();
        }
    }
}

TEST(TextureManager, ValidationAsksTheConfiguredFormats)
{
    test::cRecordingRender render(640, 480);
    const test::cRenderScope scope(&render);
    // Formats not set below stay zero and count as not provided, which is what makes the refused
    // cases fail.
    tRenderConfig config = {};
    config.m_nTextureFormat = PF_X8R8G8B8;
    config.m_nTargetFormat = PF_X8R8G8B8;
    config.m_nTargetFormatAlpha = PF_A8R8G8B8;
    // Depth is configured for the alpha target alone, so TARGET with ZBUFFER is refused while
    // adding ALPHA makes it pass.
    config.m_nTargetDepthAlpha = PF_D16;
    render.SetConfig(&config);
    const struct
    {
        int flags;
        bool provided;
    } cases[] = {
        { 0, true },
        { TEXTURE_FLAG_ALPHA, false },                                               // no alpha format
        { TEXTURE_FLAG_TARGET, true },
        { TEXTURE_FLAG_TARGET | TEXTURE_FLAG_ZBUFFER, false },                       // no depth for the kind
        { TEXTURE_FLAG_TARGET | TEXTURE_FLAG_ALPHA | TEXTURE_FLAG_ZBUFFER, true },
        { TEXTURE_FLAG_ZBUFFER, false },                                             // plain kinds have none
        { TEXTURE_FLAG_CUBEMAP, false },
        { TEXTURE_FLAG_ENVBUMP, false },
        { TEXTURE_FLAG_LUMENVBUMP, false },
    };
    cTextureManager textures;
    for (const auto& c : cases)
        EXPECT_EQ(textures.CheckValidation(TEXTURE_TYPE_EMPTY, c.flags, "T"), c.provided) << c.flags;
    // LoadTexture runs the same check when its last argument is 1, so the refused kind returns -1
    // and no slot is taken.
    EXPECT_EQ(textures.LoadTexture(TEXTURE_TYPE_EMPTY, TEXTURE_FLAG_ALPHA, "T", nullptr, 8, 8, 1), -1);
    EXPECT_EQ(textures.GetTextureCount(), 0);
}

TEST(TextureManager, ANewScaleReloadsTheFileTexturesOnly)
{
    const cCountingFactory factory;
    cTextureManager textures;
    const int file = textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "A.TGA", nullptr, 0, 0, 0);
    const int map = textures.LoadLightMap(nullptr, 4, 4);
    const int target = textures.LoadTexture(TEXTURE_TYPE_EMPTY, TEXTURE_FLAG_TARGET, "T", nullptr, 8, 8, 0);
    textures.SetScale(0.5f);
    // Three textures exist but one came from a file. The light map and the target stay at scale 1
    // and are not reloaded.
    EXPECT_EQ(s_Calls.m_nReloads, 1);
    EXPECT_FLOAT_EQ(textures.GetTexture(file)->m_fScale, 0.5f);
    EXPECT_FLOAT_EQ(textures.GetTexture(map)->m_fScale, 1.0f);
    EXPECT_FLOAT_EQ(textures.GetTexture(target)->m_fScale, 1.0f);
    // Setting the scale it already has must not reload anything again.
    textures.SetScale(0.5f);
    EXPECT_EQ(s_Calls.m_nReloads, 1);
    // A texture made afterwards starts at the scale.
    EXPECT_FLOAT_EQ(textures.GetTexture(textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "B.TGA", nullptr, 0, 0, 0))->m_fScale,
                    0.5f);
}

TEST(TextureManager, LightmapsComeBackInTheirSlotsAfterAReset)
{
    const cCountingFactory factory;
    cTextureManager textures;
    // Without light maps the block takes 12 bytes. Each light map adds 24, so three give 84.
    EXPECT_EQ(textures.GetPrecacheSize(), 12);
    const int file = textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "A.TGA", nullptr, 0, 0, 0);
    // The contents do not matter. What is compared later is the address of each row, and distinct
    // rows reveal light maps that were swapped.
    static const uint32_t images[3][4] = {};
    int maps[3];
    for (int i = 0; i < 3; ++i) {
        maps[i] = textures.LoadLightMap(images[i], 2, 2);
        EXPECT_STREQ(textures.GetTexture(maps[i])->GetName(), ("*LightMap" + std::to_string(i)).c_str());
    }
    textures.DeleteTexture(maps[0]);
    // The counter only grows: the next one is the fourth.
    maps[0] = textures.LoadLightMap(images[0], 2, 2);
    EXPECT_STREQ(textures.GetTexture(maps[0])->GetName(), "*LightMap3");
    // The scale is changed before the block is written, then set to 1 after DeleteAll, so the 0.5
    // seen after Restore can have come from nowhere but the block.
    textures.SetScale(0.5f);

    // Precache is given no length, so the buffer must be sized after the last light map is made
    // and before the block is written.
    std::vector<uint8_t> block(size_t(textures.GetPrecacheSize()));
    EXPECT_EQ(block.size(), 8u + 3 * 24 + 4);
    textures.Precache(block.data());
    textures.DeleteAll();
    textures.SetScale(1.0f);
    EXPECT_EQ(textures.GetTextureCount(), 0);
    const int loads = s_Calls.m_nLoads;

    textures.Restore(block.data());
    // One load for each light map and none for the file texture, whose slot stays empty even
    // though later slots are filled.
    EXPECT_EQ(s_Calls.m_nLoads - loads, 3);
    EXPECT_FLOAT_EQ(textures.GetScale(), 0.5f);
    EXPECT_EQ(textures.GetTexture(file), nullptr); // its owner loads it again
    EXPECT_EQ(textures.GetTextureCount(), 0);      // restored lightmaps are not counted
    for (int i = 0; i < 3; ++i) {
        const cTexture* map = textures.GetTexture(maps[i]);
        ASSERT_NE(map, nullptr) << i;
        EXPECT_EQ(map->m_nType, TEXTURE_TYPE_MEMORY);
        EXPECT_EQ(map->m_dwFlags, 0xB0u);
        EXPECT_EQ(map->GetWidth(), 2);
        // The whole address of the image comes back.
        EXPECT_EQ(map->m_pSource, images[i]) << i;
    }
    // Named by their place in the block, which follows the slots.
    EXPECT_STREQ(textures.GetTexture(maps[0])->GetName(), "*LightMap0");
    EXPECT_STREQ(textures.GetTexture(maps[2])->GetName(), "*LightMap2");
}

TEST(TextureManager, TheOpenBatchIsSearchedFirstUntilTheOutermostEnds)
{
    cTextureManager textures;
    const int outside = textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "C", nullptr, 0, 0, 0);
    textures.BeginTextureLoad();
    textures.BeginTextureLoad();
    const int inside = textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "D", nullptr, 0, 0, 0);
    // Two textures now share a name, so the index returned tells which one was found first.
    // Loading C a second time would have shared the outer texture, hence the detour through D.
    textures.GetTexture(inside)->SetName("C");
    EXPECT_EQ(textures.GetTextureIndex("C"), inside);
    // This closes the inner of two nested batches, so the batch still takes precedence. The next
    // call closes the outer one, and the older C is found again.
    textures.EndTextureLoad();
    EXPECT_EQ(textures.GetTextureIndex("C"), inside);
    textures.EndTextureLoad();
    EXPECT_EQ(textures.GetTextureIndex("C"), outside);
    textures.EndTextureLoad(); // one too many changes nothing
    EXPECT_EQ(textures.m_nLoadNesting, 0);
}

TEST(TextureManager, APrecachedNameHoldsNoReferenceAndALongOneIsRefused)
{
    cTextureManager textures;
    // The name goes in as lower case and is found in capitals below, so precaching converts it
    // before storing.
    textures.PrecacheTexture(7, "textures/lake.tga");
    const int lake = textures.GetTextureIndex("TEXTURES/LAKE.TGA");
    ASSERT_NE(lake, -1);
    EXPECT_EQ(textures.GetRefCount(lake), 0);
    // The precached entry is taken over in its slot, and this first real request raises its count
    // from 0 to 1.
    EXPECT_EQ(textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "TEXTURES/LAKE.TGA", nullptr, 0, 0, 0), lake);
    EXPECT_EQ(textures.GetRefCount(lake), 1);

    const test::cLogCapture log;
    // A name of exactly kMaxPrecacheName characters fits and becomes the second texture. One more
    // character is refused and the count stays at 2.
    textures.PrecacheTexture(0, std::string(cTextureManager::kMaxPrecacheName, 'a').c_str());
    EXPECT_EQ(textures.GetTextureCount(), 2);
    textures.PrecacheTexture(0, std::string(cTextureManager::kMaxPrecacheName + 1, 'b').c_str());
    EXPECT_EQ(textures.GetTextureCount(), 2);
    EXPECT_TRUE(log.Has("refused"));
}

TEST(TextureManager, TheDumpCopiesTheFileTexturesBelowThePrefixOnly)
{
    // The length is given because the data begins with a zero byte, where a string built from the
    // bare literal would end. The zero and 0xFF bytes also show that the copy is binary.
    const std::string bytes("\x00\x01lake\xff", 7);
    const cTextureFiles files({ { "Textures/lake.tga", bytes }, { "up.tga", "up" } });
    const test::cLogCapture log(test::cLogCapture::TEMP_DIR);
    cTextureManager textures;
    textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "Textures/lake.tga", nullptr, 0, 0, 0);
    // Loaded without validation, so the manager lists a texture with no file to copy. The dump
    // must pass it by and leave no empty file.
    textures.LoadTexture(TEXTURE_TYPE_FILE, 0, "Textures/gone.tga", nullptr, 0, 0, 0);
    textures.LoadLightMap(nullptr, 2, 2);
    textures.LoadTexture(TEXTURE_TYPE_EMPTY, TEXTURE_FLAG_TARGET, "target", nullptr, 8, 8, 0);
    // The prefix dump/ has 5 characters, so the whole path comes to kMaxDumpPath - 4 + 5, one more
    // than kMaxDumpPath.
    const std::string longName = std::string(cTextureManager::kMaxDumpPath - 4, 'n');
    // Two names climb out with dots, one is absolute and one starts with a backslash, which makes
    // the four refusals counted below.
    const char* const refused[] = { "../up.tga", "Textures/../../up.tga", "/tmp/up.tga", "\\up.tga" };
    for (const char* name : refused)
        textures.LoadTexture(TEXTURE_TYPE_FILE, 0, name, nullptr, 0, 0, 0);
    textures.LoadTexture(TEXTURE_TYPE_FILE, 0, longName.c_str(), nullptr, 0, 0, 0);

    textures.DumpTexturesFiles("dump/");
    EXPECT_EQ(test::ReadFile("dump/Textures/lake.tga"), bytes);
    EXPECT_TRUE(log.Has("dump 'dump/Textures/lake.tga'\n"));
    EXPECT_FALSE(std::filesystem::exists("dump/Textures/gone.tga"));
    EXPECT_FALSE(std::filesystem::exists("dump/*LightMap0"));
    EXPECT_FALSE(std::filesystem::exists("dump/target"));
    // Appended to dump/, both dotted names would resolve to this path beside the dump directory,
    // so a file here would mean that one had escaped.
    EXPECT_FALSE(std::filesystem::exists("up.tga"));
    EXPECT_EQ(log.Count("leads outside"), 4);
    // One character past the path's room: refused whole, not cut.
    EXPECT_EQ(log.Count("does not fit"), 1);
}
