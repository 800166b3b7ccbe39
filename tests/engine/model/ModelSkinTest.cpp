// Skins: the ".skin" file read and written, its limits and refusals, make-ups,
// clones, the precache cycle and the checks of a save.

#include "engine/model/ModelSkin.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "support/BoneSkeletons.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/ModelFakes.h"
#include "support/Raises.h"
#include "tools/modelbuilder/SampleSkins.h"

namespace {

using tBytes = std::vector<uint8_t>;

// A model manager holding the definition "/t/t.model" (bones "root", "arm"),
// current while it lives, with shaders of any name.
class ModelSkinTest : public ::testing::Test
{
protected:
    // Puts the fixture's managers in the globals and keeps the old pointers for TearDown. The
    // definition is appended to m_Models, so a skin in folder "/t" whose file names "t.model"
    // resolves to it.
    void SetUp() override
    {
        m_pPreviousModels = g_pModelManager;
        m_pPreviousShaders = g_pShaderManager;
        g_pModelManager = &m_Models;
        g_pShaderManager = &m_Shaders;
        m_pDef = new cModelDef;
        m_pDef->SetName("/t/t.model");
        m_pDef->m_pSkeleton = test::NamedSkeleton({ "root", "arm" });
        m_Models.AddModelDef(m_pDef, m_Models.GetModelDefCount());
    }
    void TearDown() override
    {
        // The skins go while the fixture's managers are still the global ones, so their
        // destructors never meet the previous managers.
        for (cModelSkin* skin : m_Made)
            delete skin;
        g_pModelManager = m_pPreviousModels;
        g_pShaderManager = m_pPreviousShaders;
    }

    // A skin of the definition, outside its list, with `lods` levels of a box per bone.
    cModelSkin* Made(int lods = 1)
    {
        auto* skin = new cModelSkin;
        skin->SetName("/t/t.skin");
        // The sample builder gives level 0, with a mesh per bone, and the make-up "Default", so
        // the loop starts at 1. Made(3) adds levels that switch at 10 and 20.
        tools::BuildSampleSkin(*m_pDef, *skin);
        for (int i = 1; i < lods; i++) {
            auto* lod = new cModelLOD;
            lod->m_fSwitchDist = 10.0f * float(i);
            skin->CreateLOD(lod);
            lod->AddMesh(tools::BoxMesh("arm", { 0, 0, 0 }, { 1, 1, 1 }, 0));
        }
        // Kept here, the skin is deleted by TearDown. A test that gives it to the definition must
        // first take it out of m_Made.
        m_Made.push_back(skin);
        return skin;
    }
    // Saves into memory and returns a copy of the bytes, which outlives the writer.
    static tBytes Written(cModelSkin* skin)
    {
        cModelFileSaveMem out;
        EXPECT_TRUE(skin->Write(&out, "t.model"));
        return { out.GetData(), out.GetData() + out.GetSize() };
    }
    // A file of no make-ups naming "t.model", the chunks given, then the end.
    static tBytes Hand(const std::function<void(cModelFileSave&)>& chunks)
    {
        // The fixed part in front of the chunks: signature and version, four bytes of flags, the
        // model's name, the first-person skin's name (empty here) and a two-byte make-up count of
        // 0. Tests below patch bytes by their offset in this layout.
        cModelFileSaveMem out;
        out.WriteHeader(cModelSkin::SIGNATURE, cModelSkin::VERSION);
        out.WriteU32(0);
        out.WriteString("t.model");
        out.WriteString("");
        out.WriteU16(0);
        chunks(out);
        out.BeginChunk(MCT_END);
        return { out.GetData(), out.GetData() + out.GetSize() };
    }
    // A new skin "/t/t.skin" loaded from the bytes; deleted when it reached no definition.
    cModelSkin* Loaded(const tBytes& bytes, bool* ok)
    {
        auto* skin = new cModelSkin;
        skin->SetName("/t/t.skin");
        auto* reader = new cModelFileLoadMem(bytes.data(), uint32_t(bytes.size()));
        reader->SetFileName(skin->GetName());
        // The outcome is held apart from *ok, so a load that raises leaves the caller's value as
        // it was.
        bool result = false;
        // A raise must not leak the skin: it is deleted here and the error passed on, so that
        // RaisesError in the test still sees it.
        try {
            result = skin->Load(reader, true);
        } catch (...) {
            delete skin;
            throw;
        }
        *ok = result;
        // m_pDef tells who holds the skin. With none, no definition lists it and the test gets
        // null; otherwise it stands in the definition's list, and the test drops it with
        // RemoveSkin before loading the same name again.
        if (!skin->m_pDef) {
            delete skin;
            return nullptr;
        }
        return skin;
    }

    cModelManager m_Models;
    test::cAnyShaders m_Shaders;
    cModelDef* m_pDef = nullptr;
    // Skins that TearDown deletes. One that stands in the definition's list must not be here as
    // well.
    std::vector<cModelSkin*> m_Made;
    cModelManager* m_pPreviousModels = nullptr;
    cShaderManager* m_pPreviousShaders = nullptr;
};

} // namespace

// The same bytes are loaded twice: option 0 keeps 3 levels, LOAD_FIRST_LOD keeps 1. In the second
// case the reader still has to get past the other two, or it would look for the next chunk in the
// middle of a level.
TEST_F(ModelSkinTest, ThreeLevelsLoadAsThreeOrAsOneUnderTheOptionWithTheNextChunksRead)
{
    cModelSkin* made = Made(3);
    const tBytes bytes = Hand([&](cModelFileSave& out) {
        out.BeginChunk(MCT_LODS);
        out.WriteU16(3);
        for (cModelLOD* lod : made->m_LODs)
            lod->Save(&out);
        out.EndChunk();
        // A chunk id the loader does not know, placed after the levels. Its log line below shows
        // that the reader stood at the chunk's start, and the load still returns true.
        out.BeginChunk(0xEFEE);
        out.WriteU32(0);
        out.EndChunk();
    });
    for (const uint16_t option : { uint16_t(0), cModelManager::LOAD_FIRST_LOD }) {
        m_Models.m_wLoadFlags = option;
        test::cLogCapture log;
        bool ok = false;
        cModelSkin* skin = Loaded(bytes, &ok);
        ASSERT_TRUE(ok) << log.Get();
        EXPECT_EQ(skin->m_pDef, m_pDef);
        EXPECT_EQ(m_pDef->GetSkin("/t/t.skin"), skin);
        ASSERT_EQ(skin->m_LODs.size(), option ? 1u : 3u);
        for (size_t i = 0; i < skin->m_LODs.size(); i++) {
            // Each level points back at the skin that loaded it, not at the one it was saved from.
            EXPECT_EQ(skin->m_LODs[i]->m_pSkin, skin);
            EXPECT_EQ(skin->m_LODs[i]->m_fSwitchDist, made->m_LODs[i]->m_fSwitchDist);
        }
        EXPECT_TRUE(log.Has("Invalid chunk in skin file /t/t.skin: efee\n")) << log.Get();
        m_pDef->RemoveSkin(skin);
    }
    m_Models.m_wLoadFlags = 0;
}

// The round trip is checked in two ways: the fields by name, then a second save compared byte by
// byte, which also catches a written field that no line here reads.
TEST_F(ModelSkinTest, SavedSkinLoadsBackAndSavesTheSameBytes)
{
    cModelSkin* made = Made(2);
    made->SetSkin1stPerson("/t/t1st.skin");
    made->m_dwFlags = 0x5;
    const tBytes bytes = Written(made);
    bool ok = false;
    cModelSkin* skin = Loaded(bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(skin->m_dwFlags, 0x5u);
    EXPECT_EQ(skin->m_FirstPersonSkin, "/t/t1st.skin");
    ASSERT_EQ(skin->m_Makeups.size(), 1u);
    EXPECT_STREQ(skin->m_Makeups[0]->GetName(), "Default");
    ASSERT_EQ(skin->m_LODs.size(), 2u);
    EXPECT_EQ(skin->m_LODs[0]->GetMeshCount(), 2);
    EXPECT_EQ(Written(skin), bytes);
    m_pDef->RemoveSkin(skin);

    // Extra bones join the definition's skeleton under their parent.
    made->m_pSkeletonSizes = test::NamedSkeleton({ "root", "extra" });
    // The extra skeleton repeats "root", which the definition already has, and adds "extra" below
    // it. Only the new bone is merged: 2 bones become 3, and its parent is the definition's own
    // root, not the one from the file.
    skin = Loaded(Written(made), &ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(skin->m_pSkeletonSizes, nullptr);
    cBoneStatic* extra = m_pDef->m_pSkeleton->GetBone("extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->m_pParent, m_pDef->m_pSkeleton->GetBone("root"));
    EXPECT_EQ(m_pDef->m_pSkeleton->GetBoneCount(), 3);
}

// Without the flag Clone returns the skin itself. With it the clone gets levels of its own, while
// make-ups and extra skeleton are the same objects as the source's, so deleting the clone must not
// free them.
TEST_F(ModelSkinTest, ClonesFollowFlagBitZeroAndLeaveTheSourceWhole)
{
    cModelSkin* skin = Made(2);
    skin->m_pSkeletonSizes = test::NamedSkeleton({ "root" });
    // The definition holds the skin from the next line on; left in m_Made, it would be deleted by
    // TearDown while still listed.
    m_Made.clear();
    m_pDef->AddSkin(skin);
    EXPECT_EQ(skin->Clone(), skin);

    skin->m_dwFlags = cModelSkin::FLAG_PRIVATE_COPY;
    cModelSkin* clone = skin->Clone();
    ASSERT_NE(clone, skin);
    EXPECT_EQ(clone->m_pSource, skin);
    EXPECT_EQ(clone->m_pDef, m_pDef);
    // The lists hold pointers, so equality means shared make-ups, not equal copies.
    EXPECT_EQ(clone->m_Makeups, skin->m_Makeups);
    EXPECT_EQ(clone->m_pSkeletonSizes, skin->m_pSkeletonSizes);
    EXPECT_STREQ(clone->GetName(), skin->GetName());
    ASSERT_EQ(clone->m_LODs.size(), 2u);
    for (size_t i = 0; i < 2; i++) {
        EXPECT_NE(clone->m_LODs[i], skin->m_LODs[i]);
        EXPECT_EQ(clone->m_LODs[i]->m_pSkin, clone);
        EXPECT_EQ(clone->m_LODs[i]->GetMesh(0)->m_pSource, skin->m_LODs[i]->GetMesh(0));
    }
    test::cLogCapture log;
    clone->Dump();
    EXPECT_TRUE(log.Has("\tSkin: /t/t.skin (clone)\n\tMakeup count: 1\n\t\tMakeup: Default\n")) << log.Get();
    delete clone;
    // The source keeps what the clone shared.
    EXPECT_STREQ(skin->GetName(), "/t/t.skin");
    EXPECT_STREQ(skin->m_Makeups[0]->GetName(), "Default");
    EXPECT_EQ(skin->m_pSkeletonSizes->GetBoneCount(), 1);
    // A count of 1 is the level's own hold: nothing of the deleted clone still counts on the mesh.
    EXPECT_EQ(skin->m_LODs[1]->GetMesh(0)->m_wRefCount, 1);

    // A mesh on a bone the definition lacks cannot be cloned: the clone made so far goes.
    skin->m_LODs[1]->AddMesh(tools::BoxMesh("nosuch", { 0, 0, 0 }, { 1, 1, 1 }, 0));
    // The bad mesh is on level 1, behind a level 0 that clones without trouble, so the failure
    // comes when part of the clone already exists.
    EXPECT_TRUE(test::RaisesError([&] { skin->Clone(); }));
}

TEST_F(ModelSkinTest, PrecacheOfANameWithoutAFolderTouchesNothing)
{
    // A lambda that captures nothing can be passed as a plain function pointer, so the count lives
    // in a static. It is set to 0 on each run because a static outlasts the test.
    static int s_nHooked = 0;
    s_nHooked = 0;
    m_Models.SetPathHook([](const char* path, char* out, size_t size, void*) {
        s_nHooked++;
        snprintf(out, size, "%s", path);
    });
    test::cLogCapture log;
    cModelSkin skin;
    EXPECT_FALSE(skin.Precache("bass.skin"));
    EXPECT_FALSE(skin.Precache(nullptr));
    // Neither the bare file name nor null gets as far as the hook.
    EXPECT_EQ(s_nHooked, 0);
    // A path the file manager does not have is as quiet.
    EXPECT_FALSE(skin.Precache("fish/bass.skin"));
    EXPECT_EQ(s_nHooked, 1);
    EXPECT_EQ(log.Get(), "");
    m_Models.SetPathHook(nullptr);
}

TEST_F(ModelSkinTest, SaveOfASkinWithoutLevelsGivesTheSmallestFileAndATip)
{
    const test::cTempDir dir;
    const std::string path = (dir.Path() / "t.skin").string();
    cModelSkin skin(m_pDef);
    skin.SetName("t.skin");
    test::cLogCapture log;
    ASSERT_TRUE(skin.Save(path.c_str(), "t.model"));
    EXPECT_TRUE(log.Has("TIP: Skin with no meshes! You should make this a skinless model!!!!\n"));
    // With empty lists and fixed names the size depends on the format alone, so a change in what
    // Save writes moves this number.
    EXPECT_EQ(std::filesystem::file_size(path), 35u);
    // Save goes through a file with ".new" added to the path, and success leaves none behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));

    // A save that cannot write beside the file leaves the old one.
    std::filesystem::create_directory(path + ".new");
    // The directory now occupies the name Save writes to first. The flag is changed so that an
    // overwritten file would show it: byte 6, the low byte of the flags after 4 bytes of signature
    // and 2 of version, would be 1 instead of 0.
    skin.m_dwFlags = 1;
    EXPECT_FALSE(skin.Save(path.c_str(), "t.model"));
    EXPECT_TRUE(log.Has("Skin ./t.skin not saved to " + path + "\n")) << log.Get();
    std::ifstream in(path, std::ios::binary);
    const tBytes kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(kept.size(), 35u);
    EXPECT_EQ(kept[6], 0) << "the flags of the first save";
}

TEST_F(ModelSkinTest, AnUnusedDefaultShaderFailsTheSaveBeforeAnythingIsWritten)
{
    const test::cTempDir dir;
    const std::string path = (dir.Path() / "t.skin").string();
    cModelSkin* skin = Made();
    skin->m_Makeups[0]->AddShader("x");
    test::cLogCapture log;
    EXPECT_TRUE(test::RaisesError([&] { skin->Save(path.c_str(), "t.model"); }));
    EXPECT_TRUE(log.Has("ERROR: Shader x in default makeup but never used!\n")) << log.Get();
    EXPECT_TRUE(log.Has("Error in default makeup definition of skin " + path + "!\n")) << log.Get();
    // Only x brings the complaint; the fallback shader is not reported as unused.
    EXPECT_FALSE(log.Has("DefaultMESHShader in default makeup"));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST_F(ModelSkinTest, SaveCarriesCopiesByTheInverseMatrixAndLeavesTheMeshes)
{
    cModelSkin* skin = Made();
    // Element 13 is the y of the translation, so the inverse takes 5 off each written vertex: y in
    // memory becomes y - 5 in the file.
    m_pDef->m_Matrix[13] = 5.0f;  // up by 5
    cMesh* mesh = skin->m_LODs[0]->GetMesh(1);
    const tVect3 before = *mesh->GetVertPos(uint16_t(0));
    const tBytes first = Written(skin);
    // If the save moved the meshes themselves, a second one would take off another 5 and the bytes
    // would differ.
    EXPECT_EQ(Written(skin), first);
    EXPECT_EQ(mesh->GetVertPos(uint16_t(0))->y, before.y);
    bool ok = false;
    cModelSkin* loaded = Loaded(first, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(loaded->m_LODs[0]->GetMesh(1)->GetVertPos(uint16_t(0))->y, before.y - 5.0f);
}

TEST_F(ModelSkinTest, ListsRefuseWhatIsPastTheirSlots)
{
    cModelSkin skin;
    skin.SetName("t.skin");
    test::cLogCapture log;
    for (uint32_t i = 0; i < cModelSkin::MAX_MAKEUPS; i++)
        ASSERT_NE(skin.CreateMakeup(), nullptr);
    // Sixteen make-ups fit. CreateMakeup refuses with null and AddMakeup with false, and both
    // write the line counted below.
    EXPECT_EQ(skin.CreateMakeup(), nullptr);
    auto* extra = new cModelMakeup;
    EXPECT_FALSE(skin.AddMakeup(extra));
    // A refused make-up stays with the caller, who deletes it; the refused level below is likewise
    // given up by the test, through Destroy.
    delete extra;
    EXPECT_EQ(skin.m_Makeups.size(), 16u);
    EXPECT_EQ(log.Count("it holds 16 makeups already\n"), 2);
    for (uint32_t i = 0; i < cModelSkin::MAX_LODS; i++)
        ASSERT_TRUE(skin.CreateLOD(new cModelLOD));
    auto* lod = new cModelLOD;
    EXPECT_FALSE(skin.CreateLOD(lod));
    lod->Destroy();
    EXPECT_TRUE(log.Has("Level of detail refused by skin ./t.skin: it holds 12 levels already\n")) << log.Get();
    skin.RemoveLOD(skin.m_LODs[3]);
    EXPECT_EQ(skin.m_LODs.size(), 11u);

    // A file of 13 levels loads 12 of them, and a 17th make-up is read over.
    const tBytes bytes = Hand([](cModelFileSave& out) {
        out.BeginChunk(MCT_LODS);
        // The count says 13 while a skin has 12 slots: the surplus level is skipped and the load
        // still returns true.
        out.WriteU16(13);
        for (int i = 0; i < 13; i++) {
            cModelLOD empty;
            empty.Save(&out);
        }
        out.EndChunk();
    });
    bool ok = false;
    cModelSkin* loaded = Loaded(bytes, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(loaded->m_LODs.size(), 12u);
    EXPECT_TRUE(log.Has("Levels of detail of skin /t/t.skin past the 12 a skin holds: skipped\n")) << log.Get();

    cModelSkin* many = Made();
    // Made gives "Default" already, so i = 1 to 15 brings the list to 16, and i = 16 creates
    // nothing.
    for (int i = 1; i < 17; i++)
        if (cModelMakeup* makeup = i < 16 ? many->CreateMakeup() : nullptr)
            makeup->SetName(("m" + std::to_string(i)).c_str());
    tBytes seventeen = Written(many);
    // One more make-up record after the sixteen, before the first chunk: the count says 17.
    const size_t count = 4 + 2 + 4 + 8 + 1;
    // Offset 19 is 4 bytes of signature, 2 of version, 4 of flags, 8 for the stored "t.model" and
    // 1 for the empty first-person name. The count has its low byte first, so changing one byte
    // turns 16 into 17.
    seventeen[count] = 17;
    // These two bytes open the levels chunk, which follows the last make-up. The search starts at
    // the count, so what it finds is the place where the extra record belongs.
    const tBytes lods = { 0xE3, 0xEF };
    const auto at = std::search(seventeen.begin() + long(count), seventeen.end(), lods.begin(), lods.end());
    // The name "one" behind its length 3, then two zero bytes.
    const tBytes record = { 3, 'o', 'n', 'e', 0, 0 };
    seventeen.insert(at, record.begin(), record.end());
    m_pDef->RemoveSkin(loaded);
    cModelSkin* again = Loaded(seventeen, &ok);
    ASSERT_TRUE(ok) << log.Get();
    EXPECT_EQ(again->m_Makeups.size(), 16u);
    // The level is there, so the surplus record was read to its end and the levels chunk found
    // right after it.
    EXPECT_EQ(again->m_LODs.size(), 1u);
}

TEST_F(ModelSkinTest, DamagedFilesAreRefusedOrSkippedAsTheyDeserve)
{
    // One damaged file: the chunks to write, whether the load still succeeds, and a log line it
    // must give.
    struct tCase
    {
        const char* what;
        std::function<void(cModelFileSave&)> chunks;
        bool loads;
        const char* line;
    };
    const std::vector<tCase> cases = {
        { "a level of no class",
          [](cModelFileSave& out) {
              out.BeginChunk(MCT_LODS);
              out.WriteU16(1);
              out.WriteU16(0x1234);
              out.EndChunk();
          },
          false, "Level of detail type 1234 of no class in skin file /t/t.skin: refused\n" },
        { "a level of the wrong kind",
          [](cModelFileSave& out) {
              out.BeginChunk(MCT_LODS);
              out.WriteU16(1);
              // A class that exists, but a mesh: a known id is not enough, it must be that of a
              // level.
              out.WriteU16(cMesh::s_Replicator.GetTypeId());
              out.EndChunk();
          },
          false, "of no class in skin file /t/t.skin: refused\n" },
        { "extra bones of no class",
          [](cModelFileSave& out) {
              out.BeginChunk(MCT_SKELETON);
              out.WriteU16(0x1234);
              // Content that no class reads. The load has to step over it to reach the end chunk
              // and succeed.
              out.WriteU32(0xDEADBEEF);
              out.EndChunk();
          },
          true, "Skeleton type 1234 of no class in skin file /t/t.skin: skipped\n" },
    };
    for (const tCase& c : cases) {
        test::cLogCapture log;
        // Starts as the opposite of the expected result, so the check fails unless Loaded has set
        // it.
        bool ok = !c.loads;
        cModelSkin* skin = Loaded(Hand(c.chunks), &ok);
        EXPECT_EQ(ok, c.loads) << c.what;
        EXPECT_EQ(skin != nullptr, c.loads) << c.what;
        EXPECT_TRUE(log.Has(c.line)) << c.what << ": " << log.Get();
        if (skin)
            m_pDef->RemoveSkin(skin);
    }

    // A wrong version is false; a file cut before its end raises.
    tBytes bytes = Hand([](cModelFileSave&) {});
    // Byte 4 is the low byte of the version, after the 4 of the signature: 0x300 becomes 0x301,
    // which the log prints in hex.
    bytes[4] = 0x01;
    test::cLogCapture log;
    bool ok = true;
    EXPECT_EQ(Loaded(bytes, &ok), nullptr);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Has("Invalid skin file version 301 (expected 300) in file /t/t.skin\n")) << log.Get();
    bytes = Hand([](cModelFileSave&) {});
    bytes.resize(bytes.size() - 6);
    EXPECT_TRUE(test::RaisesError([&] { Loaded(bytes, &ok); }));
    EXPECT_TRUE(log.Has("Unexpected end of file in skin /t/t.skin\n")) << log.Get();
}

// A garbled make-up shader name is named with each mesh it would have dressed, on every
// level; the meshes draw with the fallback.
TEST_F(ModelSkinTest, AGarbledShaderNameIsNamedWithTheMeshesItDresses)
{
    cModelSkin* made = Made(2);
    const std::string name = made->m_Makeups[0]->m_Shaders[0].m_szName;
    tBytes bytes = Written(made);
    // The make-ups stand ahead of the chunks, so the first match is the make-up's entry.
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    *at = 0xB9;
    test::cLogCapture log;
    bool ok = false;
    cModelSkin* skin = Loaded(bytes, &ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(skin, nullptr);
    // The log shows the bad byte as an escape, keeps the rest of the name and counts positions
    // from 0.
    const std::string why = "makeup Default shader name '\\xb9" + name.substr(1)
                            + "' refused: it holds byte 0xb9 at 0; DefaultMESHShader is taken\n";
    for (const char* level : { "0", "1" }) {
        EXPECT_TRUE(log.Has(std::string("Skin /t/t.skin: mesh 0 of level of detail ") + level + ": " + why))
            << log.Get();
    }
    EXPECT_STREQ(skin->m_Makeups[0]->m_Shaders[0].m_szName, "DefaultMESHShader");
    m_pDef->RemoveSkin(skin);
}

TEST_F(ModelSkinTest, MakeupsAreFoundWithoutCaseAndPrecachedOnTheWay)
{
    cModelSkin* skin = Made();
    cModelMakeup* blue = skin->CreateMakeup();
    blue->SetName("Blue");
    blue->AddShader(tools::kSampleMeshShader);
    EXPECT_FALSE(skin->m_Makeups[0]->IsPrecached());
    // An empty name means the first make-up, and finding it is what precaches it: a line earlier
    // it was not.
    EXPECT_EQ(skin->GetMakeup(""), skin->m_Makeups[0]);
    EXPECT_TRUE(skin->m_Makeups[0]->IsPrecached());
    EXPECT_EQ(skin->GetMakeup("bLUE"), blue);
    EXPECT_TRUE(blue->IsPrecached());
    EXPECT_EQ(skin->GetMakeup("Red"), nullptr);
    // PrecacheMakeup answers true even for a name that GetMakeup finds nothing for.
    EXPECT_TRUE(skin->PrecacheMakeup("Red"));
    EXPECT_TRUE(skin->PrecacheMakeup(""));

    // The cycle ends true only when no make-up was precached during it.
    skin->BeginPrecache();
    EXPECT_TRUE(skin->PrecacheMakeup("blue"));
    // The make-up was precached after BeginPrecache, so the cycle ends false.
    EXPECT_FALSE(skin->EndPrecache());
    EXPECT_EQ(blue->GetShader(0) >= 0, true) << "a make-up precached keeps its shaders";
    skin->BeginPrecache();
    EXPECT_TRUE(skin->EndPrecache());
    // Nothing asked for blue in this second cycle, so its shader was let go and the index is back
    // to -1.
    EXPECT_EQ(blue->GetShader(0), -1);
}
