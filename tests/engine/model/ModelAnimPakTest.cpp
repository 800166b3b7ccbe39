// Animation paks: the ".ap" file byte for byte, its lists and base animations,
// what loading skips, refuses or cuts short, and the list slots' guard.

#include "engine/model/ModelAnimPak.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "engine/anim/AnimControl.h"
#include "engine/anim/ModelAnim.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelFile.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/PartFixtures.h"
#include "support/Raises.h"
#include "tools/modelbuilder/ModelBuilder.h"

namespace {

using tBytes = std::vector<uint8_t>;
using test::NewBlender;
using test::NewBoneAnim;

// The bytes are copied out of the memory file, so the result outlives it. A failed write only
// marks the test as failed; the caller still gets whatever was written.
tBytes Saved(cModelAnimPak& pak)
{
    cModelFileSaveMem file;
    EXPECT_TRUE(pak.Write(&file));
    return tBytes(file.GetData(), file.GetData() + file.GetSize());
}

// The name is set before loading because the messages that the tests look for in the log quote
// "game.ap". The memory file is built over the caller's bytes, which must therefore stay alive
// until the load returns.
bool Load(cModelAnimPak& pak, const tBytes& bytes)
{
    pak.SetName("game.ap");
    cModelFileLoadMem file(bytes.data(), uint32_t(bytes.size()));
    return pak.Load(&file);
}

// Binary mode keeps the bytes as they lie on disk, which the byte for byte comparison needs. A
// file that cannot be opened reads as an empty vector.
tBytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return tBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A pak file of an empty pool and the list chunk the writer gives, then the end chunk.
tBytes ListsFile(const std::function<void(cModelFileSave&)>& lists)
{
    // The parts follow the order the pak itself writes: header, first-person name (none here),
    // pool, lists, end. The lists callback writes only the body of its chunk, beginning with the
    // one-byte list count; the chunk's id and length are handled around it.
    cModelFileSaveMem file;
    file.WriteHeader(cModelAnimPak::SIGNATURE, cModelAnimPak::VERSION);
    file.WriteString(nullptr);
    file.BeginChunk(MCT_DATAPOOL);
    file.WriteU32(0);
    file.EndChunk();
    file.BeginChunk(MCT_ANIMLISTS);
    lists(file);
    file.EndChunk();
    // The end chunk has no body, so it is begun and not closed.
    file.BeginChunk(MCT_END);
    return tBytes(file.GetData(), file.GetData() + file.GetSize());
}

// The list count is a single byte in the file, while the counts and base indices inside the lists
// are 16 bits wide.
void WriteU8(cModelFileSave& file, uint8_t value)
{
    file.Write(&value, 1);
}

// One record: its base index, then the animation as it saves itself.
void Record(cModelFileSave& file, uint16_t base, cModelAnim* anim)
{
    file.WriteU16(base);
    anim->Save(&file);
    // The animation is used up here, so callers can pass a freshly made one in the call and must
    // not touch it afterwards.
    anim->Destroy();
}

// List 0: "a" with two keyed controls, "b", and "c" sharing a's controls as its
// base; list 1: "d". The keys lie in the pak's own pool.
void BuildPak(cModelAnimPak& pak)
{
    tools::cModelBuilder builder(pak, 2048);
    cModelAnimBone* a = NewBoneAnim("a", 1.0f, 2);
    cModelAnimBone* c = NewBoneAnim("c", 1.5f, 2);
    // Each control is made once and set in both animations, with "a" as its owner. That is what
    // lets the round trip test expect "c" to report its controls as shared. The two controls
    // differ, being built with 10 and 20, so a swap of the channels would show in the saved bytes.
    for (int k = 0; k < 2; k++) {
        cAnimControlRepl* control = builder.ChannelControl(nullptr, builder.TwoKeyRotation(10.0f * float(k + 1)));
        control->m_pOwner = a;
        a->SetControl(k, control);
        c->SetControl(k, control);
    }
    // The base is stored as an index into the animation's own list, and it must have been read
    // before the record that names it. So "a" has to be added to list 0 ahead of "c": it gets
    // index 0, "b" index 1 and "c" index 2.
    c->m_pBaseAnim = a;
    cModelAnimBone* d = NewBoneAnim("d", 0.5f);
    // The scaling test relies on this value: 2 along z, scaled by 4, gives 8.
    d->m_vVelocity = tVect3(0, 0, 2.0f);
    pak.AddAnim(0, a);
    pak.AddAnim(0, NewBoneAnim("b", 2.0f));
    pak.AddAnim(0, c);
    pak.AddAnim(1, d);
}

// A missing animation and one without a name both come back as an empty string, so the result can
// be compared without a null check.
const char* NameOf(const cModelAnimPak& pak, uint16_t list, uint16_t index)
{
    const cModelAnim* anim = pak.GetAnim(list, index);
    return anim && anim->GetName() ? anim->GetName() : "";
}

} // namespace

TEST(ModelAnimPak, EmptyPakIsItsThreeChunksAndReadsBackEmpty)
{
    test::cLogCapture log;
    const test::cTempDir dir;
    const std::string path = (dir.Path() / "game.ap").string();
    cModelAnimPak pak;
    ASSERT_TRUE(pak.Save(path.c_str()));
    // Numbers are stored low byte first: version 0x310 stands as 0x10, 0x03. The single zero after
    // it is the empty first-person name. Each chunk is a two-byte id, a four-byte length and then
    // that many bytes, so the pool has length 4 for its zero size and the lists have length 1 for
    // a zero count.
    const tBytes expected = { 'Q', 'V', 'A', 'F', 0x10, 0x03, 0,
                              0xF1, 0xEF, 4, 0, 0, 0, 0, 0, 0, 0,
                              0xE8, 0xEF, 1, 0, 0, 0, 0,
                              0xE0, 0xEF, 0, 0, 0, 0 };
    EXPECT_EQ(ReadFile(path), expected);
    // The save goes through a ".new" file beside the target, and a successful one must not leave
    // it behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));

    cModelAnimPak loaded;
    ASSERT_TRUE(Load(loaded, expected));
    EXPECT_EQ(loaded.GetListCount(), 0);
    EXPECT_EQ(loaded.Get1stPersonFile(), nullptr);
    EXPECT_EQ(GetCurrentAnimPak(), nullptr) << "the pak owns model data only around its lists";

    // The first-person file name is kept as it stands; an empty one is none.
    pak.Set1stPersonFile("first.ap");
    cModelAnimPak named;
    ASSERT_TRUE(Load(named, Saved(pak)));
    EXPECT_STREQ(named.Get1stPersonFile(), "first.ap");
    pak.Set1stPersonFile("");
    EXPECT_EQ(pak.Get1stPersonFile(), nullptr);
    // Clearing the name brings back exactly the bytes of a pak that never had one.
    EXPECT_EQ(Saved(pak), expected);

    // Another version is refused without an error.
    tBytes other = expected;
    // Byte 4 is the low byte of the version, so 0x310 becomes 0x311, which the message prints in
    // hexadecimal.
    other[4] = 0x11;
    cModelAnimPak refused;
    EXPECT_FALSE(Load(refused, other));
    EXPECT_TRUE(log.Has("Invalid animation pak file version 311 (expected 310) in file game.ap"));

    // No directory to write in: nothing saved, and said so.
    const std::string nowhere = (dir.Path() / "none" / "game.ap").string();
    // This pak was built in the test and never loaded, so it has no name yet; the message checked
    // below quotes one.
    pak.SetName("game.ap");
    EXPECT_FALSE(pak.Save(nowhere.c_str()));
    EXPECT_TRUE(log.Has("Animation pak game.ap not saved to " + nowhere));
}

TEST(ModelAnimPak, ListsBasesAndSharedControlsRoundTrip)
{
    test::cLogCapture log;
    cModelAnimPak pak;
    BuildPak(pak);
    const tBytes bytes = Saved(pak);
    cModelAnimPak loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    ASSERT_EQ(loaded.GetListCount(), 2);
    ASSERT_EQ(loaded.GetAnimCount(0), 3);
    ASSERT_EQ(loaded.GetAnimCount(1), 1);
    EXPECT_STREQ(NameOf(loaded, 0, 1), "b");
    EXPECT_STREQ(NameOf(loaded, 1, 0), "d");
    // Both pointers are taken from the loaded pak, so the checks below compare its animations with
    // each other and not with those of the pak that was saved.
    auto* a = loaded.GetAnim(0, 0)->AsBone();
    auto* c = loaded.GetAnim(0, 2)->AsBone();
    EXPECT_EQ(c->GetBaseAnim(), a) << "base index 0 at position 2";
    EXPECT_EQ(loaded.GetAnim(0, 1)->GetBaseAnim(), nullptr);
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(c->GetControl(k), a->GetControl(k)) << k;
        EXPECT_EQ(c->GetControlKind(uint16_t(k)), cModelAnimBone::KIND_SHARED) << k;
    }
    // If the shared controls had been stored once for each user, the pool would have grown.
    EXPECT_EQ(loaded.m_DataPool.m_Pool.m_nUsed, pak.m_DataPool.m_Pool.m_nUsed);
    // Saving the loaded pak again must give identical bytes, which also covers what the checks
    // above do not look at, such as lengths, velocities and keys.
    EXPECT_EQ(Saved(loaded), bytes);
    EXPECT_EQ(tBytes(bytes.end() - 6, bytes.end()), tBytes({ 0xE0, 0xEF, 0, 0, 0, 0 }));
}

TEST(ModelAnimPak, AddAnimMakesEveryListUpToItsIndex)
{
    test::cLogCapture log;
    // Two lists named in the file are two lists, also when both are empty.
    cModelAnimPak pak;
    ASSERT_TRUE(Load(pak, ListsFile([](cModelFileSave& f) {
        WriteU8(f, 2);
        f.WriteU16(0);
        f.WriteU16(0);
    })));
    EXPECT_EQ(pak.GetListCount(), 2);

    cModelAnimBone* a = NewBoneAnim("a", 1.0f);
    // The pak holds lists 0 and 1 here. Adding to list 3 creates list 2 as well, empty, and the
    // count becomes 4.
    EXPECT_TRUE(pak.AddAnim(3, a));
    EXPECT_EQ(pak.GetListCount(), 4);
    EXPECT_EQ(pak.GetAnimCount(2), 0);
    EXPECT_EQ(pak.GetAnimIndex(3, a), 0);
    EXPECT_EQ(pak.GetAnimIndex(2, a), cModelAnimPak::NO_INDEX);
    // A list that does not exist gives the same answer as a list that does not hold the animation,
    // so callers need no range check first.
    EXPECT_EQ(pak.GetAnimIndex(9, a), cModelAnimPak::NO_INDEX);
    EXPECT_EQ(pak.GetAnim(3, 1), nullptr);

    cModelAnimBone* b = NewBoneAnim("b", 1.0f);
    EXPECT_FALSE(pak.AddAnim(4, b));
    EXPECT_TRUE(log.Has("Animation pak game.ap: no animation list 4, a pak holds lists 0 to 3\n"));
    EXPECT_EQ(pak.GetListCount(), 4);
    // A refused animation still belongs to the caller, unlike "a", which the pak took over.
    b->Destroy();
}

TEST(ModelAnimPak, ABaseIndexNamesOnlyAnAnimationReadBeforeTheRecord)
{
    test::cLogCapture log;
    const struct { uint16_t base; bool hasBase; } cases[] = {
        { 0, true },        // the first of the list
        { 1, false },       // the record itself
        { 2, false },       // read after it
        { 9, false },       // past the list
        { 0xFFFF, false },  // none
    };
    for (const auto& c : cases) {
        cModelAnimPak pak;
        // The record under test is "y" at position 1, so only index 0 has been read when its base
        // is looked up. A base that cannot be used does not fail the load; the animation just ends
        // up without one.
        ASSERT_TRUE(Load(pak, ListsFile([&](cModelFileSave& f) {
            WriteU8(f, 1);
            f.WriteU16(3);
            Record(f, 0xFFFF, NewBoneAnim("x", 1.0f));
            Record(f, c.base, NewBoneAnim("y", 1.0f));
            Record(f, 0xFFFF, NewBoneAnim("z", 1.0f));
        }))) << c.base;
        EXPECT_EQ(pak.GetAnim(0, 1)->GetBaseAnim(), c.hasBase ? pak.GetAnim(0, 0) : nullptr) << c.base;
    }
}

TEST(ModelAnimPak, AnUnknownChunkIsReportedAndSkipped)
{
    test::cLogCapture log;
    cModelAnimPak pak;
    BuildPak(pak);
    const tBytes plain = Saved(pak);
    // Between the pool and the lists.
    tBytes bytes = plain;
    // The lists chunk starts behind the 7 header bytes (signature 4, version 2, empty name 1) and
    // the pool chunk, which takes 10 bytes (id 2, length 4, pool size 4) plus the pool's data. The
    // assertion below checks this sum before anything is inserted.
    const size_t lists = 7 + 10 + pak.m_DataPool.m_Pool.m_nUsed;
    ASSERT_EQ(bytes[lists], 0xE8);
    // The stated length of 3 matches the three bytes that follow. The loader steps over the chunk
    // by that length, so a wrong one would make it misread the lists.
    bytes.insert(bytes.begin() + long(lists), { 0xE9, 0xEF, 3, 0, 0, 0, 'x', 'y', 'z' });
    cModelAnimPak loaded;
    log.Clear();
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_EQ(log.Count("Invalid chunk in animation pak file game.ap: efe9\n"), 1);
    EXPECT_EQ(loaded.GetAnim(0, 2)->GetBaseAnim(), loaded.GetAnim(0, 0));
    // The skipped chunk is not kept: saving the loaded pak gives the file as it was before the
    // insertion.
    EXPECT_EQ(Saved(loaded), plain);
}

TEST(ModelAnimPak, ACutFileRaisesTheModelError)
{
    test::cLogCapture log;
    cModelAnimPak pak;
    BuildPak(pak);
    const tBytes bytes = Saved(pak);
    // Cut before the end chunk.
    {
        cModelAnimPak cut;
        log.Clear();
        EXPECT_TRUE(test::RaisesError([&] { Load(cut, tBytes(bytes.begin(), bytes.end() - 6)); }));
        // The order of the messages matters. The specific line has to come first, so the general
        // one is searched only from its position onwards.
        const size_t end = log.Get().find("Unexpected end of file in animation pak game.ap\n");
        ASSERT_NE(end, std::string::npos) << log.Get();
        EXPECT_NE(log.Get().find("Fatal error in model subsystem encountered!", end), std::string::npos);
        // The current pak is set while the lists are read, and it must be cleared even when the
        // load is left by an error. The same is checked below for every cut.
        EXPECT_EQ(GetCurrentAnimPak(), nullptr);
    }
    // No shorter file loads, wherever it is cut.
    for (size_t n = 0; n < bytes.size(); n++) {
        cModelAnimPak cut;
        bool loaded = false;
        // The result of RaisesError is not checked, because a short file may be refused either by
        // an error or by a plain false. Both leave "loaded" false.
        test::RaisesError([&] { loaded = Load(cut, tBytes(bytes.begin(), bytes.begin() + long(n))); });
        EXPECT_FALSE(loaded) << n;
        EXPECT_EQ(GetCurrentAnimPak(), nullptr) << n;
    }
}

TEST(ModelAnimPak, ARecordOfNoBoneAnimationRefusesTheFile)
{
    test::cLogCapture log;
    const struct { const char* name; uint16_t typeId; } cases[] = {
        { "ModelAnim", cModelAnim::s_Replicator.GetTypeId() },
        { "ModelPart", cModelReplicator::Find("ModelPart")->GetTypeId() },
        { "no class", 0x0001 },
    };
    // The third case only means something while no registered class has this id.
    ASSERT_EQ(cModelReplicator::Find(uint16_t(0x0001)), nullptr);
    for (const auto& c : cases) {
        cModelAnimPak pak;
        log.Clear();
        char line[160];
        snprintf(line, sizeof line,
                 "Animation 1 of list 0 in animation pak game.ap has type id %04x, which is no bone animation\n",
                 c.typeId);
        EXPECT_TRUE(test::RaisesError([&] {
            Load(pak, ListsFile([&](cModelFileSave& f) {
                WriteU8(f, 1);
                f.WriteU16(2);
                Record(f, 0xFFFF, NewBoneAnim("x", 1.0f));
                // The second record is written by hand: no base, then the type id under test, then
                // 36 bytes of filler so that data follows the id. The literal has exactly 36
                // characters, so its closing zero is not written.
                f.WriteU16(0xFFFF);
                f.WriteU16(c.typeId);
                f.Write("0123456789abcdefghijklmnopqrstuvwxyz", 36);
            }));
        })) << c.name;
        EXPECT_TRUE(log.Has(line)) << c.name << "\n" << log.Get();
        EXPECT_EQ(pak.GetAnimCount(0), 1) << "what was read stays with the pak";
    }
}

TEST(ModelAnimPak, ListsPastTheFourthAreLeftOut)
{
    test::cLogCapture log;
    cModelAnimPak pak;
    ASSERT_TRUE(Load(pak, ListsFile([](cModelFileSave& f) {
        // Lists "l0" to "l4" hold one animation each. The fifth is dropped with a message, yet the
        // load as a whole succeeds.
        WriteU8(f, 5);
        for (int l = 0; l < 5; l++) {
            f.WriteU16(1);
            Record(f, 0xFFFF, NewBoneAnim(("l" + std::to_string(l)).c_str(), 1.0f));
        }
    })));
    EXPECT_EQ(pak.GetListCount(), 4);
    EXPECT_STREQ(NameOf(pak, 3, 0), "l3");
    EXPECT_TRUE(log.Has("Animation pak game.ap names 5 animation lists: the lists past the 4 a pak holds are left out\n"));
}

TEST(ModelAnimPak, ABaseOutsideItsListFailsTheAssertionAndIsSavedAsNone)
{
    test::cLogCapture log;
    cModelAnimPak pak;
    cModelAnimBone* a = NewBoneAnim("a", 1.0f);
    cModelAnimBone* b = NewBoneAnim("b", 1.0f);
    // The base lies in list 0 and "b" goes into list 1. Looked up in its own list the base has no
    // index (0xffff), while the pointer is not null, so neither half of the assertion holds.
    b->m_pBaseAnim = a;
    pak.AddAnim(0, a);
    pak.AddAnim(1, b);
    // With this answer the save continues past the failed assertion. The variable is removed
    // straight after, so that the second save below meets the same assertion unanswered and raises
    // the error.
    setenv("TOLVAR_ASSERT_ANSWER", "yes", 1);
    const tBytes bytes = Saved(pak);
    unsetenv("TOLVAR_ASSERT_ANSWER");
    EXPECT_TRUE(log.Has("(wBaseAnim == 0xffff && pAnim->GetBaseAnim() == NULL) || "
                        "(wBaseAnim < wAnimCount && pAnim->GetBaseAnim() != NULL)"));
    cModelAnimPak loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_EQ(loaded.GetAnim(1, 0)->GetBaseAnim(), nullptr);
    // Not continued, the save stops with the error.
    cModelFileSaveMem file;
    EXPECT_TRUE(test::RaisesError([&] { pak.Write(&file); }));
    EXPECT_EQ(GetCurrentAnimPak(), nullptr);
}

TEST(ModelAnimPak, BlendersNameTheirSubAnimationsInThePaksLists)
{
    test::cLogCapture log;
    cModelAnimPak pak;
    cModelAnimBone* a = NewBoneAnim("a", 1.0f);
    cModelAnimBone* d = NewBoneAnim("d", 1.0f);
    pak.AddAnim(0, a);
    pak.AddAnim(1, d);
    // The blender's two sub-animations lie in different lists, so each reference has to carry the
    // list as well as the index. The pointers checked below must lead into the loaded pak, not
    // back to the saved one.
    pak.AddAnim(1, NewBlender("mix", a, d));
    cModelAnimPak loaded;
    ASSERT_TRUE(Load(loaded, Saved(pak)));
    const auto* mix = static_cast<const cModelAnimBlender*>(loaded.GetAnim(1, 1));
    ASSERT_TRUE(mix && mix->IsBlender());
    ASSERT_EQ(mix->m_wSubAnimCount, 2);
    EXPECT_EQ(mix->m_ppSubAnims[0], loaded.GetAnim(0, 0));
    EXPECT_EQ(mix->m_ppSubAnims[1], loaded.GetAnim(1, 0));
}

TEST(ModelAnimPak, SetScaleScalesEveryListsAnimations)
{
    cModelAnimPak pak;
    BuildPak(pak);
    pak.GetAnim(0, 1)->m_vVelocity = tVect3(1.0f, 0, 0);
    pak.SetScale(tVect3(2.0f, 3.0f, 4.0f));
    // Each axis is scaled by its own factor: x goes from 1 to 2 in list 0, and z from 2 to 8 in
    // list 1.
    EXPECT_EQ(pak.GetAnim(0, 1)->m_vVelocity.x, 2.0f);
    EXPECT_EQ(pak.GetAnim(1, 0)->m_vVelocity.z, 8.0f);
}
