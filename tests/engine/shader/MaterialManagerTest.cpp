/*
 * Writes small Lua scripts into a temporary home directory, loads them with InitMaterials and
 * checks the materials that come out. InitMaterials fills the global g_pMaterialManager, which
 * exists even after a script that is absent or fails, and stays until CloseMaterials deletes it.
 * Materials are then read by index, and some tests set properties on a cMaterialBase directly,
 * without a script.
 */
#include "engine/shader/MaterialManager.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/LogFile.h"

namespace {

// A file manager over a fresh home directory; the materials are closed afterwards.
class MaterialManager : public ::testing::Test
{
protected:
    MaterialManager()
    {
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Home.Path().string() + "/").c_str(), 0);
        // Cleared last, so that tests can compare the whole log with an empty text.
        m_Log.Clear();
    }
    ~MaterialManager() override
    {
        // The materials are closed while the file manager that served their script still exists.
        CloseMaterials();
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }

    bool Load(const std::string& script)
    {
        test::WriteFile(m_Home / "scripts/Materials.lua", script);
        return InitMaterials("scripts/Materials.lua", nullptr);
    }
    // Needs a load before it, since it goes through the global manager without a null check.
    static cMaterialBase* At(int index) { return g_pMaterialManager->GetMaterial(index); }

    test::cTempDir m_Home;
    test::cLogCapture m_Log;
};

class cMarkedMaterial : public cMaterialBase
{
public:
    // The base class returns the requested decal unchanged, so 13 for a request of 3 shows that
    // the factory made the material.
    int GetDecal(int requested) override { return requested + 10; }
    static cMaterialBase* Make() { return new cMarkedMaterial; }
};

} // namespace

TEST_F(MaterialManager, MaterialsAreNumberedInTheOrderOfDefinition)
{
    // Set acts on the material defined last, and a later value replaces an earlier one, so 'rock'
    // ends with ray_hit 1 and the name 'stone'. The number 0 works like the text '0', and the
    // unknown 'colour' is passed over without a log line.
    ASSERT_TRUE(Load("Set('ray_hit', 0)\n"  // before any material: nothing
                     "DefineMaterial('default')\n"
                     "DefineMaterial('water') Set('ray_hit', 0) Set('colour', 'blue')\n"
                     "DefineMaterial('rock') Set('ray_hit', '0') Set('ray_hit', '1') Set('name', 'stone')\n"
                     "DefineMaterial()\n"));
    ASSERT_NE(g_pMaterialManager, nullptr);
    ASSERT_EQ(g_pMaterialManager->GetNumMaterials(), 4);
    const struct
    {
        const char* name;
        // A material starts with the flag set, as 'default' shows; 'water' clears it.
        int flags;
    } expected[] = { { "default", 1 }, { "water", 0 }, { "stone", 1 }, { "", 1 } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(At(i)->GetName(), expected[i].name) << i;
        EXPECT_EQ(At(i)->GetFlags(), expected[i].flags) << i;
        EXPECT_EQ(At(i)->GetDecal(3), 3) << i;
    }
    EXPECT_EQ(At(4), nullptr);
    EXPECT_EQ(At(-1), nullptr);
    EXPECT_EQ(m_Log.Get(), "");
}

TEST_F(MaterialManager, RayHitTextIsReadAsADecimalInteger)
{
    const struct
    {
        const char* value;
        // Any value other than zero sets the flag: " -2" gives 1, while "x1" and "" hold no
        // leading number and read as 0.
        int flags;
    } cases[] = { { "0", 0 }, { "1", 1 }, { " -2", 1 }, { "+0", 0 }, { "x1", 0 }, { "", 0 }, { "07", 1 } };
    for (const auto& c : cases) {
        cMaterialBase material;
        material.Set("ray_hit", c.value);
        EXPECT_EQ(material.GetFlags(), c.flags) << c.value;
        material.Set("Ray_Hit", "1");  // names are compared exactly
        EXPECT_EQ(material.GetFlags(), c.flags) << c.value;
    }
}

TEST_F(MaterialManager, ALongNameKeepsItsFirst31Characters)
{
    const std::string name(40, 'm');
    cMaterialBase material;
    material.Set("name", name.c_str());
    EXPECT_EQ(std::string(material.GetName()), name.substr(0, 31));
    EXPECT_TRUE(m_Log.Has("Material name '" + name + "' is longer than 31 characters"));
    m_Log.Clear();
    // Exactly 31 characters still fit, so there is no warning.
    material.Set("name", name.substr(0, 31).c_str());
    EXPECT_EQ(m_Log.Get(), "");
}

TEST_F(MaterialManager, WithoutTheScriptTheManagerStaysEmpty)
{
    test::cLogFile file;
    EXPECT_FALSE(InitMaterials("scripts/Materials.lua", nullptr));
    // The channel name is padded to eight characters, hence the two spaces after SYSTEM.
    EXPECT_TRUE(file.Has("[SYSTEM  ] MaterialManager can't read materials\n"));
    ASSERT_NE(g_pMaterialManager, nullptr);
    EXPECT_EQ(g_pMaterialManager->GetNumMaterials(), 0);
    // The script's name is remembered even though reading it failed, until CloseMaterials.
    EXPECT_STREQ(GetMaterialsScript(), "scripts/Materials.lua");
    CloseMaterials();
    EXPECT_EQ(g_pMaterialManager, nullptr);
    EXPECT_EQ(GetMaterialsScript(), nullptr);
    EXPECT_FALSE(InitMaterials("", nullptr));
}

TEST_F(MaterialManager, AFactoryMakesTheMaterialsAndAFailingScriptKeepsWhatItDefined)
{
    test::WriteFile(m_Home / "scripts/Materials.lua", "DefineMaterial('a')\nDefineMaterial('b')\n");
    ASSERT_TRUE(InitMaterials("scripts/Materials.lua", cMarkedMaterial::Make));
    ASSERT_EQ(g_pMaterialManager->GetNumMaterials(), 2);
    EXPECT_EQ(At(1)->GetDecal(3), 13);

    test::WriteFile(m_Home / "scripts/Materials.lua", "DefineMaterial('a')\nerror('no more')\n");
    EXPECT_THROW(InitMaterials("scripts/Materials.lua", nullptr), cBackTraceException);
    cDebugSystem::EnableMsgStorage(0);
    ASSERT_NE(g_pMaterialManager, nullptr);
    // The count is 1, not 3: the second load replaced the two earlier materials, and the one
    // defined before the error stays.
    EXPECT_EQ(g_pMaterialManager->GetNumMaterials(), 1);
}
