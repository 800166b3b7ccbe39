// The skeleton: its model-file record and the damaged records it refuses, clones
// per instance, the editing operations, the lazy world transforms, sizes, poses
// and saved states, on the animated bone kinds; the limb target's copy goes
// through the bone-kind hooks, which the fixture records.

#include "engine/model/BoneSkeleton.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/Bone.h"
#include "engine/anim/BoneBipBody.h"
#include "engine/anim/DynaControl.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelMesh.h"
#include "engine/model/ModelReplicator.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// Both the name the replicator below registers and the kind Build asks for by default, so the two
// can't drift apart.
constexpr char kCounting[] = "TestCountingBone";

// An animated bone that counts its recomputations and answers the save-game calls as told.
class cCountingBone : public cBone
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel() { return new cCountingBone; }
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }
    void Destroy() override { delete this; }
    // Counts after the real work of the base class. Building a skeleton already causes updates, so
    // a test has to compare with a count taken earlier, not with zero.
    void UpdateTM(bool ignoreParent) override
    {
        cBone::UpdateTM(ignoreParent);
        m_nUpdates++;
    }
    // Saving and loading share one counter and one answer. The stream is not touched, so a test
    // sees only whether the call arrived and how its result was passed on.
    bool GameSave(cStream*) override
    {
        m_nGameCalls++;
        return m_bGameOk;
    }
    bool GameLoad(cStream*) override
    {
        m_nGameCalls++;
        return m_bGameOk;
    }

    int m_nUpdates = 0;
    int m_nGameCalls = 0;
    bool m_bGameOk = true;
};
// Registered as a child of the cBone replicator, so it counts as an animated bone wherever a kind
// is checked, and can be created by its name.
cModelReplicator cCountingBone::s_Replicator(kCounting, cCountingBone::CreateModel, &cBone::s_Replicator);

// Pairs of target and source, in the order of the calls. A global, because the hook is a lambda
// without captures and can't reach the fixture; SetUp empties it for each test.
std::vector<std::pair<cBoneStatic*, cBoneStatic*>> g_LimbCopies;

// Answers the assertion boxes of the scope with "continue".
struct tContinueAsserts
{
    tContinueAsserts() { setenv("TOLVAR_ASSERT_ANSWER", "yes", 1); }
    ~tContinueAsserts() { unsetenv("TOLVAR_ASSERT_ANSWER"); }
};

class BoneSkeleton : public ::testing::Test
{
protected:
    // The animated bones' own hooks, with the limb copies recorded.
    void SetUp() override
    {
        m_Saved = cBoneSkeleton::GetBoneKindHooks();
        // Starts from the hooks in force, so replacing one entry leaves the others working as
        // before.
        tBoneKindHooks hooks = m_Saved;
        hooks.CopyLimbTarget = [](cBoneStatic* target, cBoneStatic* source) { g_LimbCopies.emplace_back(target, source); };
        cBoneSkeleton::SetBoneKindHooks(&hooks);
        g_LimbCopies.clear();
    }
    void TearDown() override { cBoneSkeleton::SetBoneKindHooks(&m_Saved); }

    tBoneKindHooks m_Saved;
};

cBoneSkeleton* NewSkeleton()
{
    return static_cast<cBoneSkeleton*>(cBoneSkeleton::CreateModel());
}

// A skeleton of named bones of the given kinds (all counting bones when none), each the child of the bone at parents[i].
cBoneSkeleton* Build(const std::vector<std::string>& names, const std::vector<int>& parents,
                     const std::vector<const char*>& kinds = {})
{
    // The bone at i sits at (i, 1, 0) relative to its parent, so expected world places are sums
    // along the chain: 0 > 1 > 2 puts the last one at x = 0 + 1 + 2 = 3 and y = 3. Tests below
    // take their numbers from this.
    cBoneSkeleton* skeleton = NewSkeleton();
    for (size_t i = 0; i < names.size(); i++) {
        auto* bone = CreateInstanceByName<cBoneStatic>(kinds.empty() ? kCounting : kinds[i]);
        // The bone joins the skeleton before it gets a parent, and the parent must already be in
        // it: parents[i] has to be less than i, or -1 for none.
        skeleton->AddBone(bone);
        bone->SetName(names[i].c_str());
        const tVect3 at(float(i), 1, 0);
        bone->SetPosRel(&at);
        if (parents[i] >= 0)
            skeleton->BoneAt(parents[i])->AddChild(bone);
    }
    // Run once after the last bone is linked, since indices, masks and bind pose depend on the
    // finished tree.
    skeleton->Rebuild();
    return skeleton;
}

int ParentIndex(const cBoneStatic* bone)
{
    // Gives -1 for a bone without a parent, the same mark Build takes in its list, so expected and
    // actual lists compare directly.
    return bone->m_pParent ? bone->m_pParent->m_byIndex : -1;
}

std::vector<std::string> Names(const cBoneSkeleton& skeleton)
{
    std::vector<std::string> names;
    // A bone without a name gives an empty string, as a std::string can't be made from a null
    // pointer.
    for (int i = 0; i < skeleton.GetBoneCount(); i++)
        names.push_back(skeleton.BoneAt(i)->GetName() ? skeleton.BoneAt(i)->GetName() : "");
    return names;
}

std::vector<int> Parents(const cBoneSkeleton& skeleton)
{
    std::vector<int> parents;
    for (int i = 0; i < skeleton.GetBoneCount(); i++)
        parents.push_back(ParentIndex(skeleton.BoneAt(i)));
    return parents;
}

// Checks the rules that hold after an edit: a bone's index is its slot, it points back to its
// skeleton, and its parent stands before it, so one pass from front to back meets parents first.
// Bone 0 is left out of the parent check, as its parent may be a model and not a bone of the list.
void ExpectConsecutive(const cBoneSkeleton& skeleton, const std::string& what)
{
    for (int i = 0; i < skeleton.GetBoneCount(); i++) {
        EXPECT_EQ(skeleton.BoneAt(i)->m_byIndex, i) << what;
        EXPECT_EQ(skeleton.BoneAt(i)->GetBoneSkel(), &skeleton) << what;
        if (i > 0 && skeleton.BoneAt(i)->m_pParent) {
            EXPECT_LT(ParentIndex(skeleton.BoneAt(i)), i) << what;
        }
    }
}

std::vector<uint8_t> Saved(cBoneSkeleton& skeleton)
{
    cModelFileSaveMem file;
    EXPECT_TRUE(skeleton.Save(&file));
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// One bone of a hand-made record.
struct tBoneRecord
{
    // 0xFFFF means no parent. Other values are indices into the same record, and one that is not
    // before the bone counts as none.
    uint16_t m_wParent;
    uint16_t m_wType;
    const char* m_pszName;
    std::string m_Extra = "";         // bytes of a kind the reader may not know
    // Another value makes a chunk the reader has to refuse.
    uint16_t m_wChunk = MCT_BONE;
};

// The record after the skeleton's type id.
std::vector<uint8_t> Record(uint16_t count, const std::vector<tBoneRecord>& bones)
{
    // The count is taken from the caller and not from the list, so a record can claim more bones
    // than it holds. The parent stands before the chunk; type, name, pose and extra bytes lie
    // inside it.
    cModelFileSaveMem file;
    file.WriteU16(count);
    for (const tBoneRecord& b : bones) {
        file.WriteU16(b.m_wParent);
        file.BeginChunk(b.m_wChunk);
        file.WriteU16(b.m_wType);
        file.WriteString(b.m_pszName);
        const uint8_t part = 0xFF;
        file.Write(&part, 1);
        file.WriteU16(0);
        // Written through their bit patterns, as the writer is given 32-bit integers here;
        // bit_cast keeps the bits where a plain conversion would round 1.0 to the integer 1.
        for (float f : { 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f })
            file.WriteU32(std::bit_cast<uint32_t>(f));
        // Inside the chunk, so a reader that does not know the kind can step over these bytes by
        // the chunk's end.
        file.Write(b.m_Extra.data(), uint32_t(b.m_Extra.size()));
        file.EndChunk();
    }
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// A type id is the low 16 bits of the CRC-32 of the class name; the cast drops the upper half.
const uint16_t kBoneId = uint16_t(StringCrc32("Bone"));

// Compares without tolerance, so it suits values that were copied or come from small whole
// numbers; transformed positions are checked with EXPECT_NEAR.
void ExpectVec(const tVect3& got, const tVect3& want, const std::string& what = "")
{
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.z, want.z) << what;
}

} // namespace

TEST_F(BoneSkeleton, ARecordOf63BonesRoundTripsByteForByte)
{
    // A fixed seed, so every run builds the same tree.
    std::mt19937 random(41);
    std::vector<std::string> names;
    std::vector<int> parents;
    std::vector<const char*> kinds;
    const char* const kindNames[] = { "BoneStatic", "Bone", "BoneSpine", "BoneBipBody" };
    for (int i = 0; i < 63; i++) {
        names.push_back("bone" + std::to_string(i));
        // The remainder by i lies between 0 and i - 1, which keeps each parent before its child;
        // bone 0 is taken out first, as a remainder by zero is undefined.
        parents.push_back(i == 0 ? -1 : int(random() % i));
        kinds.push_back(kindNames[random() % 4]);
    }
    cBoneSkeleton* source = Build(names, parents, kinds);
    const std::vector<uint8_t> bytes = Saved(*source);
    ASSERT_GE(bytes.size(), 8u);
    // Low bytes come first: two bytes of the skeleton's type id, 0x003F for 63 bones, 0xFFFF as
    // the root's missing parent, then the id of the first bone's chunk.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{ 0x3C, 0x96, 0x3F, 0x00, 0xFF, 0xFF, 0xF3, 0xEF }));

    cModelFileLoadMem reader(bytes.data(), uint32_t(bytes.size()));
    // Reads the two id bytes and creates the object they name; Load then goes on from the count.
    // The two calls need this order on the same reader.
    cBoneSkeleton* loaded = CreateInstanceFromFile<cBoneSkeleton>(&reader);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetClassType(), "BoneSkeleton");
    loaded->Load(&reader);
    EXPECT_EQ(reader.GetRemaining(), 0u);
    EXPECT_EQ(Names(*loaded), names);
    EXPECT_EQ(Parents(*loaded), parents);
    for (int i = 0; i < 63; i++)
        EXPECT_STREQ(loaded->BoneAt(i)->GetClassType(), kinds[i]) << i;
    ExpectConsecutive(*loaded, "loaded");
    // Saving the loaded copy covers what the lists above do not compare, such as pose, flags and
    // the data of each kind.
    EXPECT_EQ(Saved(*loaded), bytes);
    EXPECT_EQ(loaded->BoneAt(0)->m_ChildMask, source->BoneAt(0)->m_ChildMask);
    loaded->Destroy();
    source->Destroy();
}

TEST_F(BoneSkeleton, DamagedRecordsAreRefused)
{
    // One more than the 63 of the round trip, which still load. No bone has a parent, so the count
    // is the only thing wrong with this record.
    std::vector<tBoneRecord> sixtyFour(64, tBoneRecord{ 0xFFFF, kBoneId, "b" });
    const struct
    {
        const char* what;
        std::vector<uint8_t> record;
        const char* line;
    } cases[] = {
        { "64 bones", Record(64, sixtyFour), "Too many bones (64) in skeleton! Max is 64" },
        { "no bone", Record(0, {}), "Fatal error in model subsystem encountered!" },
        { "a chunk of another kind", Record(2, { { 0xFFFF, kBoneId, "a" }, { 0, kBoneId, "b", "", MCT_PART } }),
          "Skeleton bone 1: chunk " },
        { "more bones than bytes", Record(9, { { 0xFFFF, kBoneId, "a" } }), "Damaged model file" },
        { "a bone past its chunk", [] {
              std::vector<uint8_t> r = Record(1, { { 0xFFFF, kBoneId, "rootbone" } });
              // The count takes bytes 0 and 1, the parent 2 and 3 and the chunk's id 4 and 5, so
              // byte 6 is the low byte of the length.
              r[6] = 12;   // the chunk's length now ends inside the bone
              return r;
          }(), "Damaged model file" },
    };
    // Lives to the end of the test and so also covers the saves further down.
    const tContinueAsserts continued;
    for (const auto& c : cases) {
        test::cLogCapture log;
        cModelFileLoadMem reader(c.record.data(), uint32_t(c.record.size()));
        // Goes out of scope after its load broke off, so the destructor has to cope with a
        // skeleton that is only partly filled.
        cBoneSkeleton skeleton;
        EXPECT_TRUE(test::RaisesError([&] { skeleton.Load(&reader); })) << c.what;
        EXPECT_TRUE(log.Has(c.line)) << c.what << "\n" << log.Get();
    }

    // Saving refuses what loading would.
    std::vector<std::string> names;
    for (int i = 0; i < 64; i++)
        names.push_back("b" + std::to_string(i));
    // In memory 64 bones are allowed, as AddBone takes up to 255; the smaller limit belongs to the
    // record and is met only when saving. All of them are roots here.
    cBoneSkeleton* big = Build(names, std::vector<int>(64, -1));
    test::cLogCapture log;
    cModelFileSaveMem file;
    EXPECT_TRUE(test::RaisesError([&] { big->Save(&file); }));
    EXPECT_TRUE(log.Has("Too many bones (64) in skeleton! Max is 64")) << log.Get();
    EXPECT_TRUE(log.Has("Fatal error in model subsystem encountered!"));
    big->Destroy();

    // An empty skeleton gives false and a log line, not an error raised as for 64 bones, and the
    // file stays untouched.
    cBoneSkeleton empty;
    cModelFileSaveMem none;
    EXPECT_FALSE(empty.Save(&none)) << "a record without bones is refused";
    EXPECT_EQ(none.GetSize(), 0u) << "and nothing of it written";
    EXPECT_TRUE(log.Has("Skeleton without bones: not saved\n")) << log.Get();
}

TEST_F(BoneSkeleton, AnUnknownKindLoadsAsAPlainBoneAndTheRestLoadsOn)
{
    // The test needs an id that no class has taken; if one ever did, the "stranger" would load as
    // that class.
    ASSERT_EQ(cModelReplicator::Find(uint16_t(0x1234)), nullptr);
    const uint16_t skeletonId = cBoneSkeleton::s_Replicator.GetTypeId();
    // Two bones can't be made as asked: one with an unknown id, one whose id belongs to a class
    // outside the bone family. Both keep their slot, so the parent numbers of later bones still
    // fit. Their extra bytes are skipped with the chunk, while the last bone's four belong to its
    // kind.
    const std::vector<uint8_t> record =
        Record(5, { { 0xFFFF, uint16_t(StringCrc32("BoneSpine")), "root" },
                    { 0, 0x1234, "stranger", std::string(40, '\x7F') },
                    { 1, kBoneId, "after" },
                    { 0, skeletonId, "other family", "\x01\x02" },
                    { 3, uint16_t(StringCrc32("BoneBipBody")), "last", std::string("\0\0\x80\x3F", 4) } });
    test::cLogCapture log;
    cModelFileLoadMem reader(record.data(), uint32_t(record.size()));
    cBoneSkeleton skeleton;
    skeleton.Load(&reader);
    EXPECT_EQ(Names(skeleton), (std::vector<std::string>{ "root", "stranger", "after", "other family", "last" }));
    EXPECT_EQ(Parents(skeleton), (std::vector<int>{ -1, 0, 1, 0, 3 }));
    const char* const classes[] = { "BoneSpine", "Bone", "Bone", "Bone", "BoneBipBody" };
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(skeleton.BoneAt(i)->GetClassType(), classes[i]) << i;
    // The bytes 00 00 80 3F, low byte first, are 0x3F800000, the float 1.0. Reading them right
    // also shows that the reader stood at the proper place after the skipped bytes.
    EXPECT_EQ(static_cast<cBoneBipBody*>(skeleton.BoneAt(4))->m_fPelvisHeight, 1.0f);
    EXPECT_EQ(log.Count("Missing bone replicator for: "), 2) << log.Get();
    EXPECT_TRUE(log.Has("Missing bone replicator for: stranger\n"));
    EXPECT_TRUE(log.Has("Missing bone replicator for: other family\n"));
    // The load switched the spine's compensation on, and only the spine's.
    EXPECT_TRUE(skeleton.BoneAt(0)->m_wFlags & 1);
    EXPECT_FALSE(skeleton.BoneAt(2)->m_wFlags & 1);
}

TEST_F(BoneSkeleton, ParentsNotBeforeTheBoneLeaveItParentlessAndClonesStaySo)
{
    // The third bone, at index 2, names itself as its parent, which is not before it, so it ends
    // up without one. The fourth hangs below "loose", so a second tree beside the root's has to
    // survive.
    const std::vector<uint8_t> record = Record(4, { { 0xFFFF, kBoneId, "root" },
                                                    { 0xFFFF, kBoneId, "loose" },
                                                    { 2, kBoneId, "self" },
                                                    { 1, kBoneId, "below loose" } });
    cModelFileLoadMem reader(record.data(), uint32_t(record.size()));
    cBoneSkeleton skeleton;
    skeleton.Load(&reader);
    EXPECT_EQ(Parents(skeleton), (std::vector<int>{ -1, -1, -1, 1 }));

    cModelMesh model;
    cBoneSkeleton* clone = skeleton.Clone(&model);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_pModel, &model);
    EXPECT_EQ(clone->BoneAt(0)->m_pParent, &model);
    // Only bone 0 goes below the model; other parentless bones are left that way in the clone.
    EXPECT_EQ(clone->BoneAt(1)->m_pParent, nullptr);
    EXPECT_EQ(clone->BoneAt(2)->m_pParent, nullptr);
    EXPECT_EQ(clone->BoneAt(3)->m_pParent, clone->BoneAt(1));
    clone->Destroy();
}

TEST_F(BoneSkeleton, ClonesShareNamesAndHangBelowTheModel)
{
    cBoneSkeleton* source = Build({ "root", "spine", "arm", "leg" }, { -1, 0, 1, 0 },
                                  { "Bone", "BoneSpine", "Bone", "BoneStatic" });
    source->m_fScale = 1.25f;
    cModelMesh model;
    // The model stands away from the origin, so its place shows in the world position checked
    // below.
    const tVect3 place(10, 0, 0);
    model.SetPos(&place);
    cBoneSkeleton* clone = source->Clone(&model);
    ASSERT_EQ(clone->GetBoneCount(), 4);
    EXPECT_EQ(clone->m_fScale, 1.25f);
    EXPECT_EQ(clone->BoneAt(0)->m_pParent, &model);
    for (int i = 1; i < 4; i++)
        EXPECT_EQ(ParentIndex(clone->BoneAt(i)), ParentIndex(source->BoneAt(i))) << i;
    for (int i = 0; i < 4; i++) {
        // Compares the two pointers, not the letters: the clone uses the source's names, so the
        // source has to live at least as long as the clone.
        EXPECT_EQ(clone->BoneAt(i)->GetName(), source->BoneAt(i)->GetName()) << i;
        EXPECT_NE(clone->BoneAt(i), source->BoneAt(i));
        EXPECT_STREQ(clone->BoneAt(i)->GetClassType(), source->BoneAt(i)->GetClassType());
    }
    EXPECT_EQ(clone->GetBone("arm"), clone->BoneAt(2));
    // The clone's root takes the model's place in the world: its own offset is gone.
    tVect3 pos;
    clone->BoneAt(2)->GetPos(&pos);
    // Model 10, root 0, spine 1 and arm 2 add up to x = 13; with the root's height of 1 gone, y is
    // 1 + 1 = 2.
    EXPECT_NEAR(pos.x, 10 + 1 + 2, 1e-5f);
    EXPECT_NEAR(pos.y, 2, 1e-5f);
    clone->Destroy();
    // The source's names outlive the clone's bones.
    EXPECT_STREQ(source->BoneAt(3)->GetName(), "leg");
    source->Destroy();
}

TEST_F(BoneSkeleton, WorldTransformsAreMadeOnceUntilTheBoneIsDirty)
{
    std::vector<std::string> names;
    std::vector<int> parents;
    // A chain of 66, each bone below the one before. The dirty mask has 64 bits, so bones 0 to 63
    // have one and the last two do not.
    for (int i = 0; i < 66; i++) {
        names.push_back("b" + std::to_string(i));
        parents.push_back(i - 1);
    }
    cBoneSkeleton* skeleton = Build(names, parents);
    auto updates = [&](int i) { return static_cast<cCountingBone*>(skeleton->BoneAt(i))->m_nUpdates; };
    // Counts so far, as building has already updated the bones.
    const int below = updates(10), above = updates(65);
    tVect3 pos;
    skeleton->BoneAt(10)->GetPos(&pos);
    skeleton->BoneAt(10)->GetPos(&pos);
    EXPECT_EQ(updates(10), below);
    // Marks bone 9 and with it the bones below. The first read of bone 10 then recomputes and
    // clears its mark, and the second uses the stored result: one update for two reads.
    skeleton->BoneAt(9)->InvalidateTM();
    skeleton->BoneAt(10)->GetPos(&pos);
    skeleton->BoneAt(10)->GetPos(&pos);
    EXPECT_EQ(updates(10), below + 1);
    // A bone without a bit recomputes on every read.
    skeleton->BoneAt(65)->GetPos(&pos);
    skeleton->BoneAt(65)->GetPos(&pos);
    EXPECT_EQ(updates(65), above + 2);
    // The offsets 0 to 65 add up to 65 * 66 / 2 = 2145; the tolerance is wider here because that
    // many float additions gather rounding.
    EXPECT_NEAR(pos.x, 65 * 66 / 2, 1e-2f);
    // Invalidating the bone at 64 marks no bone below 64.
    skeleton->m_qwDirtyMask = 0;
    // Bone 64 would need bit 64, which the mask does not have. A shift by 64 is undefined in C++
    // and on common processors comes out as bit 0, which would mark the root.
    skeleton->BoneAt(64)->InvalidateTM();
    EXPECT_EQ(skeleton->m_qwDirtyMask, 0u);
    skeleton->Destroy();
}

TEST_F(BoneSkeleton, InsertBonePlacesTheNewBoneByMode)
{
    // root(0) > a(1) > { b(2), c(3) }
    const tVect3 pos(5, 6, 7), turn(0, 90, 0), scale(2, 2, 2);
    // Mode 0 puts the new bone below the named one and hands it that bone's children. Mode 1 puts
    // it between the named bone and its parent. Mode 2 adds it as one more child and leaves the
    // others where they are. "Root" with a capital and the empty name mean no bone of the
    // skeleton: the new bone becomes the root above the old one.
    const struct
    {
        int mode;
        const char* ref;
        std::vector<std::string> names;
        std::vector<int> parents;
    } cases[] = {
        { 0, "Root", { "new", "root", "a", "b", "c" }, { -1, 0, 1, 2, 2 } },
        { 2, "", { "new", "root", "a", "b", "c" }, { -1, 0, 1, 2, 2 } },
        { 0, "a", { "root", "a", "new", "b", "c" }, { -1, 0, 1, 2, 2 } },
        { 1, "a", { "root", "new", "a", "b", "c" }, { -1, 0, 1, 2, 2 } },
        { 1, "root", { "new", "root", "a", "b", "c" }, { -1, 0, 1, 2, 2 } },
        { 2, "a", { "root", "a", "new", "b", "c" }, { -1, 0, 1, 1, 1 } },
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.mode) + " " + c.ref;
        cBoneSkeleton* skeleton = Build({ "root", "a", "b", "c" }, { -1, 0, 1, 1 });
        cBoneStatic* bone = skeleton->InsertBone(c.mode, c.ref, "BoneSpine", "new", &pos, &turn, &scale);
        ASSERT_NE(bone, nullptr) << what;
        EXPECT_STREQ(bone->GetClassType(), "BoneSpine");
        EXPECT_EQ(Names(*skeleton), c.names) << what;
        EXPECT_EQ(Parents(*skeleton), c.parents) << what;
        ExpectConsecutive(*skeleton, what);
        tVect3 rel;
        bone->GetPosRel(&rel);
        // A new root made through "Root" or the empty name loses its offset, while one put above
        // the bone "root" by mode 1 also gets index 0 but keeps the 5.
        const bool asRoot = bone->m_byIndex == 0 && std::string(c.ref) != "root";
        EXPECT_EQ(rel.x, asRoot ? 0.0f : 5.0f) << what;
        ExpectVec(*bone->GetScaleRel(), scale);
        if (c.mode == 0 && !asRoot) {
            cBoneStatic* ref = skeleton->GetBone(c.ref);
            // The old children moved on: for "a", the bones b and c now hang below the new bone,
            // which is the only child left.
            EXPECT_EQ(ref->GetChildrenCount(), 1) << what;
            EXPECT_EQ(ref->GetChild(0), bone) << what;
        }
        // The bind pose was taken after the insertion.
        bone->MakeTMCurrent();
        float product[16];
        // A matrix times its own inverse is the identity, so a bone still in its bind pose gives 1
        // on the diagonal and no translation. A bind pose taken earlier would leave a remainder
        // here.
        MatMulMat43(bone->GetTM(), bone->GetInvInitTM(), product);
        EXPECT_NEAR(product[0], 1.0f, 1e-5f) << what;
        EXPECT_NEAR(product[12], 0.0f, 1e-4f) << what;
        skeleton->Destroy();
    }
}

TEST_F(BoneSkeleton, InsertBoneRefusesWithoutChangingTheSkeleton)
{
    cBoneSkeleton* skeleton = Build({ "root", "a" }, { -1, 0 });
    const tVect3 zero(0, 0, 0), one(1, 1, 1);
    // An unknown bone name and an unknown mode both give null without raising an error; only an
    // unknown kind raises, as checked next.
    EXPECT_EQ(skeleton->InsertBone(0, "nobody", "Bone", "new", &zero, &zero, &one), nullptr);
    EXPECT_EQ(skeleton->InsertBone(3, "a", "Bone", "new", &zero, &zero, &one), nullptr);
    EXPECT_EQ(Names(*skeleton), (std::vector<std::string>{ "root", "a" }));
    {
        test::cLogCapture log;
        // The kind is checked before the skeleton is changed: the count is still 2 after the
        // error.
        EXPECT_TRUE(test::RaisesError([&] { skeleton->InsertBone(2, "a", "X", "new", &zero, &zero, &one); }));
        EXPECT_TRUE(log.Has("Could not create bone of type: 'X'")) << log.Get();
    }
    EXPECT_EQ(skeleton->GetBoneCount(), 2);

    // The 8-bit index numbers 255 bones.
    for (int i = 2; i < 255; i++)
        ASSERT_NE(skeleton->InsertBone(2, "a", "Bone", ("n" + std::to_string(i)).c_str(), &zero, &zero, &one),
                  nullptr);
    test::cLogCapture log;
    EXPECT_EQ(skeleton->InsertBone(2, "a", "Bone", "one too many", &zero, &zero, &one), nullptr);
    auto* extra = new cBoneStatic;
    // A refused bone stays with the caller, who has to delete it.
    EXPECT_FALSE(skeleton->AddBone(extra));
    delete extra;
    // One line from InsertBone and one from AddBone: both name the 256th bone, and both keep the
    // limit.
    EXPECT_EQ(log.Count("Too many bones (256) in skeleton! Max is 255"), 2) << log.Get();
    EXPECT_EQ(skeleton->GetBoneCount(), 255);
    ExpectConsecutive(*skeleton, "full");
    skeleton->Destroy();
}

TEST_F(BoneSkeleton, RemoveBoneTakesTheSubtreeAndKeepsIndicesConsecutive)
{
    // root > { a > { b > d, c }, e > f }
    cBoneSkeleton* skeleton = Build({ "root", "a", "b", "c", "d", "e", "f" }, { -1, 0, 1, 1, 2, 0, 5 });
    skeleton->RemoveBone(skeleton->GetBone("a"));
    EXPECT_EQ(Names(*skeleton), (std::vector<std::string>{ "root", "e", "f" }));
    EXPECT_EQ(Parents(*skeleton), (std::vector<int>{ -1, 0, 1 }));
    ExpectConsecutive(*skeleton, "after removal");
    // Bits 1 and 2, for e and f: the mask covers the whole subtree and not only direct children.
    // For e, now at index 1, only bit 2 is left. Both had to be made again, since the removal
    // moved the two bones from indices 5 and 6.
    EXPECT_EQ(skeleton->BoneAt(0)->m_ChildMask, 0x6u);
    EXPECT_EQ(skeleton->BoneAt(1)->m_ChildMask, 0x4u);

    // A bone of another skeleton is refused.
    cBoneSkeleton* other = Build({ "x" }, { -1 });
    // The bone's index of 0 would fit this skeleton too, so the owner has to be checked and not
    // just the number.
    EXPECT_TRUE(test::RaisesError([&] { skeleton->RemoveBone(other->BoneAt(0)); }));
    EXPECT_EQ(skeleton->GetBoneCount(), 3);
    other->Destroy();
    skeleton->Destroy();
}

TEST_F(BoneSkeleton, ChangeBoneTypeKeepsPlaceNamePoseAndChildren)
{
    cBoneSkeleton* skeleton = Build({ "root", "arm", "hand", "finger" }, { -1, 0, 1, 2 });
    cBoneStatic* arm = skeleton->GetBone("arm");
    arm->m_wFlags |= 0x0040;
    arm->m_byPart = 3;
    const tVect3 turn(0, 90, 0), scale(1, 3, 1);
    arm->SetRotRelAngles(&turn);
    arm->SetScaleRel(&scale);
    tVect3 before;
    skeleton->GetBone("finger")->GetPos(&before);
    float rot[9];
    // Rotation and mask are copied out before the change, which puts a new object in the bone's
    // place; from then on the checks use the returned pointer and not arm.
    memcpy(rot, arm->GetRotRel(), sizeof rot);
    const uint64_t mask = arm->m_ChildMask;

    cBoneStatic* limb = skeleton->ChangeBoneType(arm, "BoneLimbTarget");
    EXPECT_STREQ(limb->GetClassType(), "BoneLimbTarget");
    EXPECT_EQ(skeleton->BoneAt(1), limb);
    EXPECT_EQ(limb->m_byIndex, 1);
    EXPECT_STREQ(limb->GetName(), "arm");
    // 0x0040 was set above and bit 0 was there from the start; both have to pass to the new
    // object.
    EXPECT_EQ(limb->m_wFlags & 0x0041, 0x0041);
    EXPECT_EQ(limb->m_byPart, 3);
    EXPECT_EQ(memcmp(limb->GetRotRel(), rot, sizeof rot), 0);
    ExpectVec(*limb->GetScaleRel(), scale);
    EXPECT_EQ(limb->m_pParent, skeleton->BoneAt(0));
    EXPECT_EQ(skeleton->GetBone("hand")->m_pParent, limb);
    EXPECT_EQ(limb->m_ChildMask, mask);
    // The hook ran once for the one bone that became a limb target, with the new bone as its
    // target.
    ASSERT_EQ(g_LimbCopies.size(), 1u);
    EXPECT_EQ(g_LimbCopies[0].first, limb);
    // The bones below are where they were, and move with the new bone.
    tVect3 after;
    skeleton->GetBone("finger")->GetPos(&after);
    EXPECT_NEAR(after.x, before.x, 1e-5f);
    EXPECT_NEAR(after.z, before.z, 1e-5f);
    const tVect3 away(0, 0, 50);
    limb->SetPosRel(&away);
    skeleton->GetBone("finger")->GetPos(&after);
    // The finger hangs two bones further down and follows by the full 50, so the children are
    // linked to the new object and their stored transforms were marked dirty.
    EXPECT_NEAR(after.z - before.z, 50, 1e-3f);

    // A root changes type with its world transform made anew.
    cBoneStatic* root = skeleton->ChangeBoneType(skeleton->BoneAt(0), "BoneSpine");
    tVect3 rootPos;
    root->GetPos(&rootPos);
    EXPECT_EQ(rootPos.y, 1.0f);

    test::cLogCapture log;
    EXPECT_TRUE(test::RaisesError([&] { skeleton->ChangeBoneType(limb, "Nothing"); }));
    EXPECT_TRUE(log.Has("Could not ChangeBoneType of bone arm to Nothing")) << log.Get();
    skeleton->Destroy();
}

TEST_F(BoneSkeleton, SetRootBoneKeepsOnlyTheNewRootsSubtree)
{
    cBoneSkeleton* skeleton = Build({ "root", "a", "b", "c", "d" }, { -1, 0, 1, 2, 0 });
    // Both input and output: the translation of 100 in element 12 goes in, and the place the new
    // root had in the world is added to it.
    float matrix[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1 };
    skeleton->SetRootBone(skeleton->GetBone("b"), matrix);
    EXPECT_EQ(Names(*skeleton), (std::vector<std::string>{ "b", "c" }));
    EXPECT_EQ(Parents(*skeleton), (std::vector<int>{ -1, 0 }));
    // The matrix took the old world place of "b": (0+1+2, 3, 0).
    EXPECT_NEAR(matrix[12], 103, 1e-4f);
    EXPECT_NEAR(matrix[13], 3, 1e-4f);
    tVect3 pos;
    skeleton->BoneAt(0)->GetPos(&pos);
    // The offset has moved into the matrix, so the new root itself sits at the origin; otherwise
    // it would count twice.
    EXPECT_EQ(pos.x, 0.0f);
    skeleton->BoneAt(1)->GetPos(&pos);
    // "c" was built with the offset 3 and keeps it below its new root.
    EXPECT_NEAR(pos.x, 3, 1e-5f);
    // The root stays the root.
    skeleton->SetRootBone(skeleton->BoneAt(0));
    EXPECT_EQ(skeleton->GetBoneCount(), 2);
    skeleton->Destroy();
}

TEST_F(BoneSkeleton, SizesScaleAndPelvisHeight)
{
    cBoneSkeleton* skeleton = Build({ "root", "Bip", "leg" }, { -1, 0, 1 }, { "Bone", "BoneBipBody", "Bone" });
    const tVect3 scale(2, 3, 1);
    // Offsets are multiplied axis by axis: the leg's (2, 1, 0) becomes (4, 3, 0).
    skeleton->SetScale(&scale);
    tVect3 rel;
    skeleton->BoneAt(2)->GetPosRel(&rel);
    ExpectVec(rel, tVect3(4, 3, 0));
    skeleton->BoneAt(2)->MakeTMCurrent();
    float product[16];
    // No remaining translation means that the bind pose was taken again with the new sizes.
    MatMulMat43(skeleton->BoneAt(2)->GetTM(), skeleton->BoneAt(2)->GetInvInitTM(), product);
    EXPECT_NEAR(product[12], 0, 1e-5f);

    // Pelvis heights: only two "Bip" bones of the pelvis kind with a height give a proportion.
    cBoneSkeleton* reference = Build({ "root", "Bip" }, { -1, 0 }, { "Bone", "BoneBipBody" });
    cBoneSkeleton* plain = Build({ "root", "Bip" }, { -1, 0 });
    static_cast<cBoneBipBody*>(skeleton->BoneAt(1))->m_fPelvisHeight = 0.9f;
    // The proportion is the skeleton's height over the reference's: 0.9 / 1.2 = 0.75. A height of
    // zero, a bone of another kind and a missing reference each give 1.0, with no division by
    // zero.
    const struct
    {
        cBoneSkeleton* reference;
        float height;
        float scale;
    } cases[] = { { reference, 1.2f, 0.75f }, { reference, 0.0f, 1.0f }, { plain, 1.2f, 1.0f }, { nullptr, 1.2f, 1.0f } };
    for (const auto& c : cases) {
        static_cast<cBoneBipBody*>(reference->BoneAt(1))->m_fPelvisHeight = c.height;
        // A value that none of the cases expects, so a call that returned early without writing
        // the scale would be noticed.
        skeleton->m_fScale = 5.0f;
        skeleton->ComputeRelativePelvisHeight(c.reference);
        EXPECT_FLOAT_EQ(skeleton->m_fScale, c.scale) << c.height;
    }

    // Sizes pass to bones of the same name; a zero offset passes to the nearest ancestor with one.
    cBoneSkeleton* target = Build({ "root", "Bip", "knee", "leg" }, { -1, 0, 1, 2 });
    const tVect3 zero(0, 0, 0);
    target->GetBone("knee")->SetPosRel(&zero);
    target->GetBone("leg")->SetPosRel(&zero);
    skeleton->m_fScale = 0.5f;
    // The source's leg offset is (4, 3, 0). The target's leg and the knee above it have none, so
    // that offset lands on "Bip", in place of the (2, 3, 0) which "Bip" would get under its own
    // name.
    skeleton->CopySkeletonSize(target);
    target->GetBone("Bip")->GetPosRel(&rel);
    ExpectVec(rel, tVect3(4, 3, 0));
    EXPECT_EQ(memcmp(target->GetBone("leg")->GetInvInitTM(), skeleton->GetBone("leg")->GetInvInitTM(), 64), 0);
    EXPECT_EQ(target->m_fScale, 0.5f);
    // A target root without offset hanging below a model leaves the model in its place.
    cModelMesh model;
    const tVect3 place(7, 7, 7);
    model.SetPos(&place);
    target->BoneAt(0)->SetPosRel(&zero);
    // The model is now the nearest thing above a root without offset, so a search for an ancestor
    // that went past the skeleton would move it.
    model.AddChild(target->BoneAt(0));
    cBoneSkeleton* rootOnly = Build({ "root" }, { -1 });
    // The source's root has the offset (0, 1, 0), which finds no bone to go to and is dropped.
    rootOnly->CopySkeletonSize(target);
    ExpectVec(model.m_PosRel, place);
    rootOnly->Destroy();
    target->Destroy();
    plain->Destroy();
    reference->Destroy();
    skeleton->Destroy();
}

TEST_F(BoneSkeleton, ResetPoseCopiesTheDefinitionsPose)
{
    cModelDef def;
    def.m_pSkeleton = Build({ "root", "a", "b" }, { -1, 0, 1 });
    cModelMesh model;
    model.m_pDef = &def;
    cBoneSkeleton* instance = def.m_pSkeleton->Clone(&model);
    const tVect3 moved(9, 9, 9);
    for (int i = 0; i < 3; i++)
        instance->BoneAt(i)->SetPosRel(&moved);
    cDynaControl physics;
    // The cast holds because Build makes counting bones by default, and those derive from cBone.
    auto* held = static_cast<cBone*>(instance->BoneAt(2));
    held->m_pDynaControl = &physics;
    // With these arguments the root keeps its moved place, and so does the bone held by a physics
    // control; only bone 1 goes back to the definition's (1, 1, 0).
    instance->ResetPose(false, true);
    // Cleared so that the next reset finds a bone that nothing holds.
    held->m_pDynaControl = nullptr;
    tVect3 rel;
    instance->BoneAt(0)->GetPosRel(&rel);
    ExpectVec(rel, moved);
    instance->BoneAt(1)->GetPosRel(&rel);
    ExpectVec(rel, tVect3(1, 1, 0));
    instance->BoneAt(2)->GetPosRel(&rel);
    ExpectVec(rel, moved);
    instance->ResetPose(true, false);
    instance->BoneAt(2)->GetPosRel(&rel);
    ExpectVec(rel, tVect3(2, 1, 0));
    instance->BoneAt(0)->GetPosRel(&rel);
    ExpectVec(rel, tVect3(0, 0, 0));   // the root was cloned at the model's place
    instance->Destroy();
}

TEST_F(BoneSkeleton, ASavedPoseIsRestoredOnce)
{
    cBoneSkeleton* skeleton = Build({ "root", "a" }, { -1, 0 });
    tVect3 before;
    skeleton->BoneAt(1)->GetPos(&before);
    skeleton->SaveState();
    // A second save does not stack up: one restore uses up the state and leaves m_pState null.
    skeleton->SaveState();
    const tVect3 moved(0, 40, 0);
    // Moves the root but checks the child, so the restore also has to refresh world transforms
    // further down.
    skeleton->BoneAt(0)->SetPosRel(&moved);
    skeleton->RestoreState();
    EXPECT_EQ(skeleton->m_pState, nullptr);
    tVect3 after;
    skeleton->BoneAt(1)->GetPos(&after);
    ExpectVec(after, before);

    test::cLogCapture log;
    EXPECT_TRUE(test::RaisesError([&] { skeleton->RestoreState(); }));
    EXPECT_TRUE(log.Has("Skeleton state not previously saved!")) << log.Get();
    skeleton->Destroy();
}

TEST_F(BoneSkeleton, SaveGamesAnswerForEveryBoneAndCompensatorsSwitchSpines)
{
    cBoneSkeleton* skeleton = Build({ "root", "spine", "a" }, { -1, 0, 1 }, { kCounting, "BoneSpine", kCounting });
    cByteStream stream;
    EXPECT_TRUE(skeleton->GameSave(&stream));
    static_cast<cCountingBone*>(skeleton->BoneAt(0))->m_bGameOk = false;
    EXPECT_FALSE(skeleton->GameSave(&stream));
    EXPECT_FALSE(skeleton->GameLoad(&stream));
    // Two saves and one load reached the last bone although the first had already answered false,
    // so a failure does not stop the walk over the others.
    EXPECT_EQ(static_cast<cCountingBone*>(skeleton->BoneAt(2))->m_nGameCalls, 3);

    skeleton->m_qwDirtyMask = 0;
    skeleton->ActivateCompensators(false);
    EXPECT_EQ(skeleton->BoneAt(1)->m_wFlags & 1, 0);
    EXPECT_EQ(skeleton->BoneAt(0)->m_wFlags & 1, 1);
    // Bits 1 and 2: switching the spine changes its own transform and that of the bone below it,
    // while the root above stays current.
    EXPECT_EQ(skeleton->m_qwDirtyMask, 0x6u);
    skeleton->ActivateCompensators(true);
    EXPECT_EQ(skeleton->BoneAt(1)->m_wFlags & 1, 1);
    skeleton->Destroy();
}
