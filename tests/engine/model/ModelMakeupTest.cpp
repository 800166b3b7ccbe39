// Make-ups over a shader manager whose shaders are a table of names and flags:
// loading, the precache cycle, the fallback shader and the refused names.

#include "engine/model/ModelMakeup.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "engine/model/ModelFile.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// Builds the shaders of its table, counting the builds by name.
class cTableShaders : public cShaderManager
{
public:
    // Tests edit this table to decide what can load. A name that is not a key here fails to load,
    // and the value becomes the flags of the shader built for it.
    std::map<std::string, uint32_t> m_Flags = { { "skin", 0x10 }, { "glass", 0x1 }, { "DefaultMESHShader", 0x100 } };
    std::map<std::string, int> m_Builds;

protected:
    // An unknown name returns 0 before the count is touched, so m_Builds holds successful builds
    // alone and stays empty until a shader is really made.
    int LoadShaderScriptInterface(cShader* shader, const char* name) override
    {
        const auto known = m_Flags.find(name);
        if (known == m_Flags.end())
            return 0;
        m_Builds[name]++;
        shader->m_dwFlags = known->second;
        return 1;
    }
};

class ModelMakeupTest : public ::testing::Test
{
protected:
    // The make-up reaches its shaders through the global manager, so the table has to be installed
    // before a test body loads or precaches anything.
    void SetUp() override
    {
        m_pPrevious = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
    }
    // Runs after the make-ups local to a test body are destroyed, and also puts the global back
    // for the test that sets it to null.
    void TearDown() override { g_pShaderManager = m_pPrevious; }

    // A make-up read from its record.
    static bool Load(cModelMakeup& makeup, const char* name, const std::vector<const char*>& shaders)
    {
        // The record is the make-up's name, a 16-bit shader count, then that many shader names.
        // The writer owns the bytes the reader is given, so it has to live until Load returns.
        cModelFileSaveMem out;
        out.WriteString(name);
        out.WriteU16(uint16_t(shaders.size()));
        for (const char* shader : shaders)
            out.WriteString(shader);
        cModelFileLoadMem in(out.GetData(), out.GetSize());
        return makeup.Load(&in);
    }
    // A negative index means the manager holds no shader of that name, which is how the tests see
    // a release.
    bool Loaded(const char* name) const { return m_Shaders.GetShaderIndex(name) >= 0; }

    cTableShaders m_Shaders;
    cShaderManager* m_pPrevious = nullptr;
};

} // namespace

TEST_F(ModelMakeupTest, LoadsNamesOnlyAndRoundTrips)
{
    test::cLogCapture log;
    cModelMakeup makeup;
    ASSERT_TRUE(Load(makeup, "Default", { "skin", "glass" }));
    EXPECT_STREQ(makeup.GetName(), "Default");
    ASSERT_EQ(makeup.GetShaderCount(), 2);
    // Loading stores names without binding them: the index stays -1 and nothing is built until
    // Precache.
    EXPECT_EQ(makeup.GetShader(0), -1);
    EXPECT_TRUE(m_Shaders.m_Builds.empty());
    makeup.Dump();
    EXPECT_TRUE(log.Has("\t\tMakeup: Default\n\t\tUsage: 0\n\t\tPrecached: NO\n")) << log.Get();

    cModelFileSaveMem out;
    makeup.Save(&out);
    cModelFileSaveMem expected;
    expected.WriteString("Default");
    expected.WriteU16(2);
    expected.WriteString("skin");
    expected.WriteString("glass");
    // Comparing raw bytes pins the record layout as well as the values, so a changed field width
    // or order fails here.
    EXPECT_EQ(std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize()),
              std::vector<uint8_t>(expected.GetData(), expected.GetData() + expected.GetSize()));
}

TEST_F(ModelMakeupTest, PrecacheCycleKeepsOrReleasesTheShaders)
{
    cModelMakeup makeup;
    ASSERT_TRUE(Load(makeup, "Default", { "skin", "glass" }));
    // Precache counts its calls between the two brackets, and EndPrecache decides from that use
    // whether the shaders stay. It returns true when it has released them.
    makeup.BeginPrecache();
    EXPECT_TRUE(makeup.Precache());
    EXPECT_TRUE(makeup.Precache());
    EXPECT_EQ(makeup.m_dwUsage, 2u);
    // The second Precache raises the usage to 2 but finds the shader already bound, so the build
    // count stays at 1.
    EXPECT_EQ(m_Shaders.m_Builds["skin"], 1) << "one load per shader";
    EXPECT_EQ(makeup.GetShaderFlags(1), 0x1u);
    // The make-up's flags are the union of its entries' flags: 0x10 from skin and 0x1 from glass
    // give 0x11.
    EXPECT_EQ(makeup.m_dwFlags, 0x11u);
    EXPECT_FALSE(makeup.EndPrecache());
    EXPECT_TRUE(Loaded("skin") && Loaded("glass"));

    test::cLogCapture log;
    makeup.Dump();
    EXPECT_TRUE(log.Has("\t\tPrecached: YES\n"));

    // No Precache follows this time, so the usage of 2 from the first cycle must not carry over;
    // if it did, EndPrecache would keep the shaders.
    makeup.BeginPrecache();
    EXPECT_TRUE(makeup.EndPrecache());
    EXPECT_FALSE(Loaded("skin") || Loaded("glass")) << "released to count 0";
    EXPECT_EQ(makeup.GetShader(0), -1);
    EXPECT_EQ(makeup.GetShaderFlags(0), 0u);
}

TEST_F(ModelMakeupTest, MissingShaderTakesTheFallback)
{
    test::cLogCapture log;
    {
        // Without the fallback the entry stays empty and Precache says so.
        const uint32_t flags = m_Shaders.m_Flags["DefaultMESHShader"];
        // Taking the fallback out of the table leaves neither "bar" nor its replacement to load.
        // The flags are put back below, because the second half needs the fallback again.
        m_Shaders.m_Flags.erase("DefaultMESHShader");
        cModelMakeup bare;
        ASSERT_TRUE(Load(bare, "Bare", { "bar" }));
        EXPECT_FALSE(bare.Precache());
        EXPECT_EQ(bare.GetShader(0), -1);
        m_Shaders.m_Flags["DefaultMESHShader"] = flags;
    }
    cModelMakeup makeup;
    ASSERT_TRUE(Load(makeup, "Default", { "foo", "skin" }));
    EXPECT_TRUE(makeup.Precache());
    EXPECT_TRUE(log.Has("Could not load shader foo from makeup Default index 0\n")) << log.Get();
    // The entry is bound to the fallback's index and takes the fallback's flags, while Precache
    // still reports success.
    EXPECT_EQ(makeup.GetShader(0), m_Shaders.GetShaderIndex("DefaultMESHShader"));
    EXPECT_EQ(makeup.GetShaderFlags(0), 0x100u);
}

// A garbled name takes the fallback as it is read, with no shader looked up by it (a dedicated
// server has no manager to say so); the make-up keeps why for its skin to name the meshes.
TEST_F(ModelMakeupTest, AGarbledShaderNameTakesTheFallbackAsItIsRead)
{
    test::cLogCapture log;
    cModelMakeup makeup;
    // The hex escape ends at the n, which is no hex digit, so the name is four bytes long with
    // 0xb9 at offset 2. In "a b" the space is at offset 1.
    ASSERT_TRUE(Load(makeup, "Default", { "sk\xb9n", "glass", "a b" }));
    ASSERT_EQ(makeup.GetShaderCount(), 3);
    EXPECT_STREQ(makeup.m_Shaders[0].m_szName, "DefaultMESHShader");
    EXPECT_STREQ(makeup.m_Shaders[1].m_szName, "glass");
    EXPECT_STREQ(makeup.m_Shaders[2].m_szName, "DefaultMESHShader");
    // Each refusal carries the index of its entry, so the sound name at index 1 leaves the numbers
    // 0 and 2.
    ASSERT_EQ(makeup.m_Refused.size(), 2u);
    EXPECT_EQ(makeup.m_Refused[0].m_wEntry, 0);
    EXPECT_EQ(makeup.m_Refused[0].m_Why, "shader name 'sk\\xb9n' refused: it holds byte 0xb9 at 2");
    EXPECT_EQ(makeup.m_Refused[1].m_wEntry, 2);
    EXPECT_EQ(makeup.m_Refused[1].m_Why, "shader name 'a\\x20b' refused: it holds byte 0x20 at 1");
    EXPECT_TRUE(makeup.Precache());
    EXPECT_EQ(makeup.GetShader(0), m_Shaders.GetShaderIndex("DefaultMESHShader"));
    // The fallback's name was already stored at load, so Precache loads it as an ordinary shader
    // and has no failure to report.
    EXPECT_FALSE(log.Has("Could not load shader")) << log.Get();
    ASSERT_TRUE(Load(makeup, "Default", { "skin" }));
    EXPECT_TRUE(makeup.m_Refused.empty()) << "a reload forgets the refusals of the last";
}

TEST_F(ModelMakeupTest, ReloadingReleasesTheFirstShaders)
{
    cModelMakeup makeup;
    ASSERT_TRUE(Load(makeup, "Default", { "skin" }));
    makeup.Precache();
    ASSERT_TRUE(Loaded("skin"));
    // Loading over a precached make-up must release the shaders it holds first, or the reference
    // to skin would be lost along with its entry. The new entries replace the old ones, hence a
    // count of 1.
    ASSERT_TRUE(Load(makeup, "Second", { "glass" }));
    EXPECT_FALSE(Loaded("skin"));
    EXPECT_EQ(makeup.GetShaderCount(), 1);
}

TEST_F(ModelMakeupTest, EntriesByNameAndTheirLimits)
{
    cModelMakeup makeup;
    makeup.SetName("Default");
    EXPECT_EQ(makeup.AddShader("a"), 0);
    EXPECT_EQ(makeup.AddShader("b"), 1);
    EXPECT_EQ(makeup.AddShader("c"), 2);
    // Names are compared without regard to case, which is also why adding "A" below counts as a
    // duplicate of "a" and raises an error.
    EXPECT_EQ(makeup.FindShader("B"), 1);
    EXPECT_EQ(makeup.FindShader("d"), -1);
    {
        test::cLogCapture log;
        EXPECT_TRUE(test::RaisesError([&] { makeup.AddShader("A"); }));
        EXPECT_TRUE(log.Has("Shader A already exists in makeup Default.\n")) << log.Get();
    }
    // Removing the last entry frees index 2, which the next successful AddShader returns.
    makeup.RemoveShader(2);
    EXPECT_EQ(makeup.GetShaderCount(), 2);

    test::cLogCapture log;
    // These lengths sit on either side of the limits: 23 characters is the longest make-up name
    // taken and 31 the longest shader name.
    const std::string name23(23, 'n'), name24(24, 'n'), shader31(31, 's'), shader32(32, 's');
    EXPECT_TRUE(makeup.SetName(name23.c_str()));
    EXPECT_FALSE(makeup.SetName(name24.c_str()));
    // A refused name leaves the previous one in place instead of a shortened copy.
    EXPECT_EQ(makeup.GetName(), name23);
    EXPECT_EQ(makeup.AddShader(shader31.c_str()), 2);
    EXPECT_EQ(makeup.AddShader(shader32.c_str()), cModelMakeup::NO_ENTRY);
    EXPECT_EQ(makeup.GetShaderCount(), 3);
    cModelMakeup fromFile;
    EXPECT_FALSE(Load(fromFile, name24.c_str(), { "a" }));
    EXPECT_FALSE(Load(fromFile, "ok", { shader32.c_str() }));
    // A load that fails on its make-up name or on a shader name leaves no entries behind.
    EXPECT_EQ(fromFile.GetShaderCount(), 0);
    // One message for each refusal: SetName, AddShader, and the two failed loads.
    EXPECT_EQ(log.Count("refused"), 4) << log.Get();

    g_pShaderManager = nullptr;
    EXPECT_FALSE(makeup.Precache()) << "no shader manager";
    EXPECT_FALSE(makeup.IsPrecached());
}
