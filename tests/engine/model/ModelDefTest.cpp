// Model definitions: the ".model" file byte for byte, what loading refuses or
// skips, light bones, lookups, custom properties and the guarded lists.

#include "engine/model/ModelDef.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelSkin.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/PartFixtures.h"
#include "support/Raises.h"

namespace {

using tBytes = std::vector<uint8_t>;

// Works on the definition as it stands and copies the bytes, so two results can be compared after
// the memory file is gone.
tBytes Saved(cModelDef& def)
{
    cModelFileSaveMem file;
    EXPECT_TRUE(def.Write(&file));
    return tBytes(file.GetData(), file.GetData() + file.GetSize());
}

// Read in binary mode for an exact comparison; a file that cannot be opened gives an empty vector.
tBytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return tBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A model file of the header and the chunks the writer gives.
tBytes File(const std::function<void(cModelFileSave&)>& chunks, bool end = true)
{
    cModelFileSaveMem file;
    file.WriteHeader(cModelDef::SIGNATURE, cModelDef::VERSION);
    // Together with the signature and version this makes a header of 12 bytes, so the first
    // chunk's id lies at offset 12 and its length at 14. The 7 is the file word, which a test
    // reads back as m_wFileWord.
    file.WriteU32(0);
    file.WriteU16(7);
    chunks(file);
    // Leaving out the end chunk makes a file that stops too early, as the error cases need.
    if (end)
        file.BeginChunk(MCT_END);
    return tBytes(file.GetData(), file.GetData() + file.GetSize());
}

// Without a body the chunk has length zero, which the error cases use for a last chunk that is not
// the end.
void Chunk(cModelFileSave& file, uint16_t id, const std::function<void()>& body = [] {})
{
    file.BeginChunk(id);
    body();
    file.EndChunk();
}

// These are the two chunks that an empty definition also writes, with the same class name and a
// pool of size zero, so a test can add just the chunk it is about.
void ClassAndPool(cModelFileSave& file)
{
    Chunk(file, MCT_CLASS, [&] { file.WriteString("ModelMesh"); });
    Chunk(file, MCT_DATAPOOL, [&] { file.WriteU32(0); });
}

// The name must be set first, since the log messages quote it, as "./t.model". The bytes have to
// outlive the call because the memory file is built over them.
bool Load(cModelDef& def, const tBytes& bytes)
{
    def.SetName("t.model");
    cModelFileLoadMem file(bytes.data(), uint32_t(bytes.size()));
    return def.Load(&file);
}

// A definition whose skeleton's bones are of the classes given, all below the first.
void Skeleton(cModelDef& def, const std::vector<const char*>& kinds)
{
    def.m_pSkeleton = static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
    for (size_t i = 0; i < kinds.size(); i++) {
        cBoneStatic* bone = CreateInstanceByName<cBoneStatic>(kinds[i]);
        def.m_pSkeleton->AddBone(bone);
        // The link back to the skeleton is set here by hand for each bone.
        bone->m_pSkeleton = def.m_pSkeleton;
        bone->SetName(("b" + std::to_string(i)).c_str());
        if (i > 0)
            def.m_pSkeleton->BoneAt(0)->AddChild(bone);
    }
    // Rebuild comes last, when all bones, names and parent links are in place.
    def.m_pSkeleton->Rebuild();
}

} // namespace

TEST(ModelDef, EmptyDefinitionSavesExactlyItsFourChunks)
{
    const test::cTempDir dir;
    const std::string path = (dir.Path() / "t.model").string();
    cModelDef def;
    def.m_wFileWord = 0x1234;
    ASSERT_TRUE(def.Save(path.c_str()));
    // The file word 0x1234 is stored low byte first, as 0x34, 0x12. The class chunk's length of
    // 0x0A counts one length byte and the nine letters of "ModelMesh".
    const tBytes expected = { 0x51, 0x56, 0x4D, 0x46, 0x10, 0x03, 0, 0, 0, 0, 0x34, 0x12,
                              0xE6, 0xEF, 0x0A, 0, 0, 0, 9, 'M', 'o', 'd', 'e', 'l', 'M', 'e', 's', 'h',
                              0xF1, 0xEF, 0x04, 0, 0, 0, 0, 0, 0, 0,
                              0xE0, 0xEF, 0, 0, 0, 0 };
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));

    // One element off the identity by the least amount adds the matrix before the end.
    def.m_Matrix[5] = std::nextafter(1.0f, 2.0f);
    const tBytes withMatrix = Saved(def);
    // The added chunk has 6 bytes of id and length and 64 of data, 16 floats of 4 bytes each. It
    // starts at offset 38, after the header (12), the class chunk (16) and the pool chunk (10).
    ASSERT_EQ(withMatrix.size(), expected.size() + 6 + 64);
    EXPECT_EQ(tBytes(withMatrix.begin() + 38, withMatrix.begin() + 44), tBytes({ 0xF2, 0xEF, 0x40, 0, 0, 0 }));
    cModelDef loaded;
    ASSERT_TRUE(Load(loaded, withMatrix));
    EXPECT_EQ(loaded.m_Matrix[5], def.m_Matrix[5]);
    EXPECT_EQ(loaded.m_wFileWord, 0x1234);
    EXPECT_EQ(Saved(loaded), withMatrix);
    // Minus zero equals zero: still the identity.
    def.m_Matrix[5] = 1.0f;
    // The identity is compared by value and not bit by bit: the bytes of -0.0f differ from those
    // of 0.0f, yet no matrix chunk is written.
    def.m_Matrix[1] = -0.0f;
    EXPECT_EQ(Saved(def).size(), expected.size());
}

TEST(ModelDef, ASkeletonWithoutBonesIsLeftOutSoTheFileLoads)
{
    cModelDef bare, boneless;
    boneless.m_pSkeleton = static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
    const tBytes bytes = Saved(boneless);
    EXPECT_EQ(bytes, Saved(bare)) << "no skeleton chunk";
    cModelDef loaded;
    EXPECT_TRUE(Load(loaded, bytes));
    // An empty skeleton does not survive the round trip. It comes back as no skeleton, so code
    // that uses a loaded definition has to expect null.
    EXPECT_EQ(loaded.m_pSkeleton, nullptr);
}

TEST(ModelDef, UnknownChunksAreSkippedAndShortFilesRaise)
{
    {
        test::cLogCapture log;
        cModelDef def;
        const tBytes bytes = File([](cModelFileSave& f) {
            Chunk(f, MCT_CLASS, [&] { f.WriteString("Other"); });
            // The unknown chunk stands between two known ones, so the load succeeds only if
            // exactly its four bytes are skipped and reading goes on at the pool.
            Chunk(f, 0xEFE7, [&] { f.WriteU32(99); });
            Chunk(f, MCT_DATAPOOL, [&] { f.WriteU32(0); });
        });
        ASSERT_TRUE(Load(def, bytes));
        EXPECT_EQ(log.Count("Invalid chunk efe7 in model file ./t.model\n"), 1) << log.Get();
        EXPECT_EQ(def.m_InstanceClass, "Other");
        EXPECT_EQ(def.m_wFileWord, 7);
    }
    // The message names the last chunk read, in hexadecimal, with 0 when there was none; efe6 is
    // the class chunk.
    const struct { const char* name; tBytes bytes; const char* line; } cases[] = {
        { "cut after the header", File([](cModelFileSave&) {}, false),
          "Unexpected end of file in model ./t.model after chunk 0\n" },
        { "a last chunk of no bytes that is not the end", File([](cModelFileSave& f) { Chunk(f, MCT_CLASS); }, false),
          "Unexpected end of file in model ./t.model after chunk efe6\n" },
        { "a chunk past the file", [] {
              tBytes b = File([](cModelFileSave& f) { ClassAndPool(f); });
              // This overwrites the low byte of the first chunk's length, turning 10 into 255, far
              // more than this small file holds.
              b[12 + 2] = 0xFF;
              return b;
          }(), "Damaged model file ./t.model\n" },
    };
    for (const auto& c : cases) {
        test::cLogCapture log;
        cModelDef def;
        EXPECT_TRUE(test::RaisesError([&] { Load(def, c.bytes); })) << c.name;
        EXPECT_TRUE(log.Has(c.line)) << c.name << "\n" << log.Get();
        cDebugSystem::EnableMsgStorage(0);
    }
}

TEST(ModelDef, SkeletonsOfNoClassAreReportedAndSkipped)
{
    test::cLogCapture log;
    cModelDef def;
    const tBytes bytes = File([](cModelFileSave& f) {
        // The type id comes first in both chunks, and what follows depends on its class. With no
        // class for the id the rest cannot be read, so the loader drops the chunk and goes on with
        // the ones after it.
        Chunk(f, MCT_SKELETON, [&] { f.WriteU16(0x1234); f.WriteU16(1); });
        Chunk(f, MCT_DYNASKELETON, [&] { f.WriteU16(0x4321); });
        ClassAndPool(f);
    });
    ASSERT_TRUE(Load(def, bytes));
    EXPECT_EQ(def.m_pSkeleton, nullptr);
    EXPECT_TRUE(log.Has("Skeleton type 1234 of no class in model file ./t.model: skipped\n")) << log.Get();
    EXPECT_TRUE(log.Has("Dynamic skeleton type 4321 of no class in model file ./t.model: skipped\n")) << log.Get();
}

TEST(ModelDef, LightBonesAreTheBonesOfTheLightKindUpToSixteen)
{
    cModelDef built;
    Skeleton(built, { "BoneStatic", "BoneLight", "BoneStatic" });
    cModelDef loaded;
    ASSERT_TRUE(Load(loaded, Saved(built)));
    ASSERT_EQ(loaded.GetLightCount(), 1u);
    // The list holds bone indices, not pointers: the light bone is the second of three, so index
    // 1.
    EXPECT_EQ(loaded.m_aLightBones[0], 1);

    test::cLogCapture log;
    cModelDef many;
    std::vector<const char*> kinds(18, "BoneLight");
    // Bone 0 is no light, which leaves 17 light bones with indices 1 to 17. The first 16 fill the
    // list, so slot 15 holds bone 16, and bone 17 is reported and left out. The load still
    // succeeds.
    kinds[0] = "BoneStatic";
    Skeleton(many, kinds);
    cModelDef manyLoaded;
    ASSERT_TRUE(Load(manyLoaded, Saved(many)));
    EXPECT_EQ(manyLoaded.GetLightCount(), 16u);
    EXPECT_EQ(manyLoaded.m_aLightBones[15], 16);
    EXPECT_TRUE(log.Has("Light bone 17 of model ./t.model past the 16 a model holds: left out\n")) << log.Get();
}

TEST(ModelDef, PartsKeepTheirPlacesAndUnknownClassesAddNothing)
{
    test::cLogCapture log;
    test::tPartRig rig({ "root", "arm" }, { -1, 0 });
    rig.AddPart("Body", "root");
    rig.AddPart("arm", "arm");
    rig.Gather();
    // An unknown class name gives null and must not leave an empty place behind, hence the count
    // of 2 right after.
    EXPECT_EQ(rig.def.CreateModelPart("NoSuchPart"), nullptr);
    EXPECT_EQ(rig.def.GetPartCount(), 2);

    tBytes bytes = Saved(rig.def);
    cModelDef loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    ASSERT_EQ(loaded.GetPartCount(), 2);
    EXPECT_EQ(loaded.FindPart("Body"), loaded.GetPart(0));
    // Part names are matched with their case, unlike the names of skins and paks.
    EXPECT_EQ(loaded.FindPart("body"), nullptr);
    EXPECT_EQ(loaded.GetPart(1)->m_wBoneCount, 1);
    EXPECT_EQ(Saved(loaded), bytes);

    // A part whose type id no class has is read as a plain part, in its place.
    const tBytes id = { uint8_t(cModelPart::s_Replicator.GetTypeId()), uint8_t(cModelPart::s_Replicator.GetTypeId() >> 8) };
    const auto at = std::search(bytes.begin(), bytes.end(), id.begin(), id.end());
    ASSERT_NE(at, bytes.end());
    // Only the first match is changed, giving the id 0xAA55. The first part's name must still be
    // read correctly and the second part must still follow it.
    at[0] = 0x55;
    at[1] = 0xAA;
    cModelDef unknown;
    ASSERT_TRUE(Load(unknown, bytes));
    ASSERT_EQ(unknown.GetPartCount(), 2);
    EXPECT_STREQ(unknown.GetPart(0)->GetName(), "Body");
    EXPECT_STREQ(unknown.GetPart(0)->GetClassType(), "ModelPart");
}

TEST(ModelDef, LookupsAndCustomProperties)
{
    cModelDef def;
    auto* skin = new cModelSkin(&def);
    skin->SetName("Skins/Spotted.skin");
    def.AddSkin(skin);
    // Skins are found whatever the case of the name, and a leading slash makes no difference.
    EXPECT_EQ(def.GetSkin("/SKINS/spotted.SKIN"), skin);
    EXPECT_EQ(def.GetSkin("other.skin"), nullptr);

    def.SetCustomProp("colour", "red");
    def.SetCustomProp("size", "big");
    // Setting an empty value does not remove the entry: the lookup gives null, but the list keeps
    // its two entries. After a save and load the property still reads as none.
    def.SetCustomProp("colour", "");
    EXPECT_EQ(def.GetCustomProp("colour"), nullptr);
    EXPECT_STREQ(def.GetCustomProp("size"), "big");
    EXPECT_EQ(def.GetCustomProp("Size"), nullptr);
    EXPECT_EQ(def.GetCustomProp("never"), nullptr);
    ASSERT_EQ(def.m_CustomProps.size(), 2u);

    cModelDef loaded;
    ASSERT_TRUE(Load(loaded, Saved(def)));
    EXPECT_STREQ(loaded.GetCustomProp("size"), "big");
    EXPECT_EQ(loaded.GetCustomProp("colour"), nullptr);

    // A second chunk replaces the first.
    cModelDef twice;
    // The second chunk does not merge with the first: "a" is gone although "b" has another name.
    ASSERT_TRUE(Load(twice, File([](cModelFileSave& f) {
        ClassAndPool(f);
        Chunk(f, MCT_CUSTOMPROPS, [&] { f.WriteU16(1); f.WriteString("a"); f.WriteString("1"); });
        Chunk(f, MCT_CUSTOMPROPS, [&] { f.WriteU16(1); f.WriteString("b"); f.WriteString("2"); });
    })));
    EXPECT_EQ(twice.GetCustomProp("a"), nullptr);
    EXPECT_STREQ(twice.GetCustomProp("b"), "2");
}

TEST(ModelDef, ThirteenthPakIsRefused)
{
    test::cLogCapture log;
    cModelDef def;
    def.SetName("t.model");
    std::vector<cModelAnimPak*> paks;
    for (int i = 0; i < 13; i++) {
        paks.push_back(static_cast<cModelAnimPak*>(cModelAnimPak::CreateModel()));
        paks.back()->SetName(("p" + std::to_string(i)).c_str());
        // Paks 0 to 11 fill the twelve places, and the last one, p12, is refused.
        EXPECT_EQ(def.AddAnimPak(paks.back()), i < 12) << i;
    }
    EXPECT_TRUE(log.Has("Animation pak p12 refused: model ./t.model holds 12 paks already\n")) << log.Get();
    EXPECT_EQ(def.GetAnimPak("P3"), paks[3]);
    // Removing does not keep the order. The last pak, p11, moves into place 3, so an index held
    // from before may now mean another pak.
    def.RemoveAnimPak(paks[3]);
    EXPECT_EQ(def.GetAnimPak("p3"), nullptr);
    EXPECT_EQ(def.m_AnimPaks[3], paks[11]) << "the last pak takes the place";
    // The removed pak and the refused one do not belong to the definition, so the test has to
    // destroy both itself.
    paks[3]->Destroy();
    paks[12]->Destroy();
}

TEST(ModelDef, FailedSaveKeepsTheOldFile)
{
    const test::cTempDir dir;
    const std::string path = (dir.Path() / "t.model").string();
    { std::ofstream(path) << "old"; }
    std::filesystem::create_directory(path + ".new");  // the writer cannot open its file
    test::cLogCapture log;
    cModelDef def;
    def.SetName("t.model");
    // The save fails on opening its ".new" file, before the old file is touched, so the old
    // content stays readable.
    EXPECT_FALSE(def.Save(path.c_str()));
    EXPECT_EQ(ReadFile(path), tBytes({ 'o', 'l', 'd' }));
    EXPECT_TRUE(log.Has("Model ./t.model not saved to " + path + "\n")) << log.Get();
}

TEST(ModelDef, AnimationBoundsAreGeneratedOnce)
{
    test::tPartRig rig({ "root" }, { -1 });
    cModelPart* part = rig.AddPart("body", "root");
    rig.Gather();
    cModelAnimBone* anim = test::NewBoneAnim("walk", 1.0f, 1);
    // The animation belongs to the part and is in place before the bounds are generated, since the
    // call goes over the animations it finds at that moment.
    part->AddAnim(anim);
    test::cPartsInstance instance(&rig.def);
    rig.def.GenerateAnimBounds(&instance);
    EXPECT_EQ(anim->m_wBoundCount, 4);
    EXPECT_TRUE(rig.def.m_wFlags & cModelDef::FLAG_BOUNDS_MADE);
    // The length is doubled so that a second sampling would have different input. The count must
    // stay 4 because the definition is already marked as done; a later change to an animation does
    // not bring new bounds.
    anim->m_fLength = 2.0f;
    rig.def.GenerateAnimBounds(&instance);
    EXPECT_EQ(anim->m_wBoundCount, 4) << "sampled once";
}
