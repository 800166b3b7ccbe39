// The model file container, the data pool, the component registry and the
// shared model functions.

#include "engine/model/ModelFile.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelReplicator.h"
#include "engine/model/ModelUtil.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// Answers the assertion boxes of the scope with "continue".
struct tContinueAsserts
{
    // The variable is set for the whole process, so the answer holds for code called anywhere
    // below the object's scope. The destructor removes the variable instead of putting an earlier
    // value back.
    tContinueAsserts() { setenv("TOLVAR_ASSERT_ANSWER", "yes", 1); }
    ~tContinueAsserts() { unsetenv("TOLVAR_ASSERT_ANSWER"); }
};

// Copies the writer's buffer, so the result can be compared as a whole and does not depend on the
// writer staying alive.
std::vector<uint8_t> Bytes(const cModelFileSaveMem& file)
{
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Builds a chunk by hand, independently of the writer: a 16-bit id, a 32-bit size, then the
// content, with low bytes first. Since the content may itself be a chunk, calls nest, and tests
// can damage single bytes at known offsets.
std::vector<uint8_t> Chunk(uint16_t id, std::vector<uint8_t> content)
{
    // The size is taken before the header is inserted, because it counts the content alone. Read
    // afterwards it would be six too large.
    const uint32_t n = static_cast<uint32_t>(content.size());
    // The header goes in front of the content: appending the content to a six-byte vector
    // draws a false -Warray-bounds from GCC 12 at -O2.
    content.insert(content.begin(), { uint8_t(id), uint8_t(id >> 8), uint8_t(n), uint8_t(n >> 8),
                                      uint8_t(n >> 16), uint8_t(n >> 24) });
    return content;
}

} // namespace

TEST(ModelFile, ChunkAndStringBytes)
{
    cModelFileSaveMem file;
    file.BeginChunk(MCT_CLASS);
    file.WriteString("ModelMesh");
    file.EndChunk();
    EXPECT_TRUE(file.IsOk());
    // The id is stored low byte first. The size of 10 covers one length byte and nine letters; the
    // string has no terminator in the file.
    const std::vector<uint8_t> want = { 0xE6, 0xEF, 0x0A, 0, 0, 0, 9, 'M', 'o', 'd', 'e', 'l', 'M', 'e', 's', 'h' };
    EXPECT_EQ(Bytes(file), want);
}

TEST(ModelFile, StringsRoundTripAndTooLongIsRefused)
{
    test::cLogCapture log;
    // 254 letters is the longest string that passes the check nLen < 255, and 255 is the first
    // length to fail it.
    const std::string s254(254, 'a'), s255(255, 'b');
    {
        // No answer is set up yet, so the failed assertion raises. The size of 0 shows that not
        // even the length byte was written before the check.
        cModelFileSaveMem refused;
        EXPECT_TRUE(test::RaisesError([&] { refused.WriteString(s255.c_str()); }));
        EXPECT_EQ(refused.GetSize(), 0u);
    }
    // From here the assertion is answered with "continue", and the same overlong string is cut and
    // written instead of raising.
    const tContinueAsserts answer;
    cModelFileSaveMem file;
    file.WriteString(nullptr);
    file.WriteString("");
    file.WriteString(s254.c_str());
    file.WriteString(s255.c_str());
    EXPECT_TRUE(log.Has("nLen < 255\nReason: String too long to save in a file!"));
    // The null and the empty string take one length byte each. The other two take one length byte
    // and 254 letters each, the last having lost its final letter, which makes 512 bytes in all.
    ASSERT_EQ(file.GetSize(), 1u + 1u + 255u + 255u);
    // Offset 257 is 1 + 1 + 255, the length byte of the fourth string. It must hold the cut
    // length, or the reader would run past the text.
    EXPECT_EQ(file.GetData()[257], 254);

    cModelFileLoadMem reader(file.GetData(), file.GetSize());
    // ReadString frees the text the pointer held before, so the pointer has to start out null and
    // not uninitialised.
    char* text = nullptr;
    reader.ReadString(&text);
    EXPECT_EQ(text, nullptr);
    // The longest stored string needs 254 letters and a terminator, so 256 bytes hold whatever a
    // one-byte length of up to 254 announces.
    char buffer[256];
    reader.ReadStaticString(buffer);
    EXPECT_STREQ(buffer, "");
    reader.ReadString(&text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), s254);
    reader.ReadStaticString(buffer);
    EXPECT_EQ(std::string(buffer), s255.substr(0, 254));
    EXPECT_TRUE(test::RaisesError([&] { reader.ReadString(&text); }));  // at the end: the old text freed
    EXPECT_EQ(text, nullptr);
}

TEST(ModelFile, NestedChunksRoundTripAndSkip)
{
    cModelFileSaveMem file;
    // The header lies outside the chunks and has to be checked first; the first BeginChunk then
    // starts right behind it.
    file.WriteHeader(ModelSignature("QVMF"), 0x310);
    file.BeginChunk(MCT_PARTS);
    file.WriteU32(7);
    file.BeginChunk(MCT_PART);
    file.WriteU32(0x11223344);
    file.EndChunk();
    file.EndChunk();
    file.BeginChunk(MCT_END);
    file.EndChunk();

    cModelFileLoadMem reader(file.GetData(), file.GetSize());
    ASSERT_TRUE(reader.CheckHeader(ModelSignature("QVMF"), 0x310, "./t.model", "model"));
    EXPECT_EQ(reader.BeginChunk(), MCT_PARTS);
    EXPECT_EQ(reader.ReadU32(), 7u);
    EXPECT_EQ(reader.BeginChunk(), MCT_PART);  // left unread
    // EndChunk moves to the end of the chunk, however much of it was read. Without that the four
    // bytes 44 33 22 11 would still be ahead, and the next chunk header would be read from the
    // middle of the data.
    reader.EndChunk();
    reader.EndChunk();
    EXPECT_EQ(reader.BeginChunk(), MCT_END);
    // The end chunk has no content, so nothing remains while it is still open. It is closed all
    // the same before the end of the file is checked.
    EXPECT_EQ(reader.GetRemaining(), 0u);
    reader.EndChunk();
    EXPECT_TRUE(reader.IsEOF());
}

TEST(ModelFile, FifthChunkIsRefused)
{
    test::cLogCapture log;
    cModelFileSaveMem file;
    // Four chunks may be open at once. The writer does not raise on the fifth but marks itself as
    // failed, so a caller has to look at IsOk.
    for (int i = 0; i < 5; i++)
        file.BeginChunk(MCT_BONE);
    EXPECT_FALSE(file.IsOk());

    // One chunk wrapped four times gives five nested headers with consistent sizes, from 24 for
    // the outermost down to 0. The reader can therefore refuse them only for their depth.
    std::vector<uint8_t> bytes = Chunk(MCT_BONE, {});
    for (int i = 0; i < 4; i++)
        bytes = Chunk(MCT_BONE, bytes);
    cModelFileLoadMem reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_TRUE(test::RaisesError([&] {
        for (int i = 0; i < 5; i++)
            reader.BeginChunk();
    }));
    // The refused call leaves the depth as it was, with the four earlier chunks still open.
    EXPECT_EQ(reader.GetChunkDepth(), 4u);
}

TEST(ModelFile, HeaderChecks)
{
    test::cLogCapture log;
    // Read low byte first, these four letters give 0x46535651, the number in the logged line, and
    // the last two bytes give version 0x310.
    const uint8_t skin[] = { 'Q', 'V', 'S', 'F', 0x10, 0x03 };
    cModelFileLoadMem wrongKind(skin, sizeof skin);
    // A wrong signature raises, while a wrong version further down only logs and returns false, so
    // callers must handle both outcomes.
    EXPECT_TRUE(test::RaisesError([&] { wrongKind.CheckHeader(ModelSignature("QVMF"), 0x310, "./t.model", "model"); }));
    EXPECT_TRUE(log.Has("Invalid model file signature 46535651 (expected 464d5651) in file ./t.model\n"));

    const uint8_t newer[] = { 'Q', 'V', 'M', 'F', 0x11, 0x03 };
    cModelFileLoadMem wrongVersion(newer, sizeof newer);
    // Starts as true, so the false checked below can only come from CheckHeader itself.
    bool ok = true;
    EXPECT_FALSE(test::RaisesError([&] { ok = wrongVersion.CheckHeader(ModelSignature("QVMF"), 0x310, "./t.model", "model"); }));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Has("Invalid model file version 311 (expected 310) in file ./t.model\n"));
}

TEST(ModelFile, DamagedFilesAreRefused)
{
    struct tCase
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // How many chunks open without trouble before the call that has to raise. The damaged
        // inner chunk is reached only after its intact parent has been opened.
        int chunksBefore;
    };
    std::vector<uint8_t> pastParent = Chunk(MCT_PARTS, Chunk(MCT_PART, { 1, 2, 3, 4 }));
    // The outer header fills bytes 0 to 5 and the inner id bytes 6 and 7, so byte 8 is the low
    // byte of the inner size, which was 4.
    pastParent[8] = 9;  // the inner chunk claims five bytes more than its parent holds
    std::vector<uint8_t> pastFile = Chunk(MCT_PARTS, { 1, 2 });
    // Byte 2 is the low byte of the size: the chunk now claims 200 bytes, and two follow.
    pastFile[2] = 200;
    const tCase cases[] = {
        { "chunk past its parent", pastParent, 1 },
        { "chunk past the file", pastFile, 0 },
        { "short chunk header", { 0xE4, 0xEF, 3 }, 0 },
    };
    for (const tCase& c : cases) {
        // Each case gets its own capture, so the count below covers one refusal and not those of
        // earlier cases.
        test::cLogCapture log;
        cModelFileLoadMem reader(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        // A reader over memory has no path of its own; the name set here is the one the refusal
        // line must show.
        reader.SetFileName("./t.model");
        for (int i = 0; i < c.chunksBefore; i++)
            reader.BeginChunk();
        EXPECT_TRUE(test::RaisesError([&] { reader.BeginChunk(); })) << c.name;
        // One line of the model channel; the error's own line names the file alone.
        EXPECT_EQ(log.Count("in file ./t.model\n"), 1) << c.name << log.Get();
    }
    // A string longer than its chunk, and a read past the chunk.
    const std::vector<uint8_t> longString = Chunk(MCT_CLASS, { 9, 'a' });
    // The length byte announces nine letters, but the chunk of two bytes holds just one after it.
    // The buffer is large enough, so the refusal comes from the chunk's bounds and not from the
    // buffer.
    cModelFileLoadMem reader(longString.data(), static_cast<uint32_t>(longString.size()));
    reader.BeginChunk();
    char buffer[256];
    EXPECT_TRUE(test::RaisesError([&] { reader.ReadStaticString(buffer); }));
}

TEST(ModelFile, FailedWritesAreReported)
{
    test::cLogCapture log;
    cModelFileSaveMem file;
    // The chunk needs 16 bytes: six of header, one of length and nine letters. With a limit of 8
    // the header still fits and the string does not.
    file.SetLimit(8);
    file.BeginChunk(MCT_CLASS);
    file.WriteString("ModelMesh");
    file.EndChunk();
    EXPECT_FALSE(file.IsOk());
    // The failure is reported once, although EndChunk is still called on the writer after the
    // failed write.
    EXPECT_EQ(log.Count("Model file not saved"), 1);
}

TEST(ModelDataPool, AllocAlignsAndNeverPassesTheBlock)
{
    cModelDataPool pool;
    pool.m_Pool.SetSize(24);
    // The fill mark is set by hand to start from an offset that is not a multiple of four. Aligned
    // to 4, 10 moves up to 12, and six bytes then bring the mark to 18.
    pool.m_Pool.m_nUsed = 10;
    EXPECT_EQ(pool.Alloc(6, 4), 12u);
    EXPECT_EQ(pool.m_Pool.m_nUsed, 18u);
    pool.m_Pool.m_nUsed = 10;
    // 10 is already a multiple of two, so no padding is added and the mark ends at 16.
    EXPECT_EQ(pool.Alloc(6, 2), 10u);
    EXPECT_EQ(pool.m_Pool.m_nUsed, 16u);
    EXPECT_EQ(pool.Alloc(3, 1), 16u);
    // 19 would be aligned up to 20, and 20 + 6 passes the block of 24. The failed request must
    // leave the mark at 19, with no padding spent.
    EXPECT_EQ(pool.Alloc(6, 4), cModelDataPool::ALLOC_FAILED);
    EXPECT_EQ(pool.AllocPtr(6, 4), nullptr);
    EXPECT_EQ(pool.m_Pool.m_nUsed, 19u);
    // 19 + 5 is exactly 24, so a request that ends on the last byte of the block still succeeds.
    EXPECT_EQ(pool.AllocPtr(5, 1), pool.m_Pool.m_pData + 19);

    // Shrinking the block below the fill mark pulls the mark down with it, here from 24 to 8.
    // Otherwise later offsets would be accepted beyond the end of the block.
    pool.m_Pool.SetSize(8);
    EXPECT_EQ(pool.m_Pool.m_nUsed, 8u);
    pool.m_Pool.SetSize(0);
    EXPECT_EQ(pool.m_Pool.m_pData, nullptr);
}

TEST(ModelDataPool, FileFormAndBounds)
{
    test::cLogCapture log;
    cDataPool empty;
    cModelFileSaveMem file;
    // An empty pool is stored as its 32-bit size alone, and reading it back allocates no block.
    WriteDataPool(&file, &empty);
    EXPECT_EQ(Bytes(file), (std::vector<uint8_t>{ 0, 0, 0, 0 }));
    cModelFileLoadMem reader(file.GetData(), file.GetSize());
    cDataPool back;
    cDataPool::Read(&reader, &back);
    EXPECT_EQ(back.m_pData, nullptr);
    EXPECT_EQ(back.m_nUsed, 0u);

    // The pool claims eight bytes, but the chunk has only four left after the size, so Read has to
    // raise instead of filling part of a block.
    const std::vector<uint8_t> bytes = Chunk(MCT_DATAPOOL, { 8, 0, 0, 0, 1, 2, 3, 4 });
    cModelFileLoadMem cut(bytes.data(), static_cast<uint32_t>(bytes.size()));
    cut.BeginChunk();
    EXPECT_TRUE(test::RaisesError([&] { cDataPool::Read(&cut, &back); }));

    cModelDataPool pool;
    pool.m_Pool.SetSize(16);
    pool.m_Pool.m_nUsed = 12;
    // Two items of four bytes from offset 4 end at 12, exactly at the used bytes, which is still
    // allowed. With three items the end would be 16: inside the block but beyond what is in use.
    EXPECT_EQ(pool.Resolve(4, 2, 4, 4), pool.m_Pool.m_pData + 4);
    EXPECT_EQ(pool.Resolve(4, 3, 4, 4), nullptr);          // past the used bytes
    EXPECT_EQ(pool.Resolve(2, 1, 4, 4), nullptr);          // misaligned
    // In 32 bits 0x40000001 times 4 becomes 4, and a check on that product would accept the range
    // 4 to 8. The size has to be tested without the wrap.
    EXPECT_EQ(pool.Resolve(4, 0x40000001u, 4, 4), nullptr); // count times size wraps
    uint32_t offset = 0;
    EXPECT_TRUE(pool.OffsetOf(pool.m_Pool.m_pData + 6, &offset));
    EXPECT_EQ(offset, 6u);
    // The block has 16 bytes, but offset 13 lies past the 12 in use, so the pointer counts as
    // foreign, just as the address of a local variable does.
    EXPECT_FALSE(pool.OffsetOf(pool.m_Pool.m_pData + 13, &offset));
    EXPECT_FALSE(pool.OffsetOf(&offset, &offset));
}

TEST(ModelDataPool, CurrentOwner)
{
    test::cLogCapture log;
    cModelDef def;
    cModelAnimPak pak;
    // The current owner is state shared by the pool functions. Setting a definition or a pack
    // replaces the one set before, whichever kind it was.
    SetCurrentModelDef(&def);
    EXPECT_EQ(GetCurrentDataPool(), &def.m_DataPool);
    SetCurrentAnimPak(&pak);
    EXPECT_EQ(GetCurrentDataPool(), &pak.m_DataPool);
    pak.m_DataPool.m_Pool.SetSize(8);
    pak.m_DataPool.m_Pool.m_nUsed = 8;
    // A pointer is turned into its offset within the current owner's pool, so the right owner must
    // be set before saving. The address of def lies outside the pack's pool and raises.
    EXPECT_EQ(SavePoolData(pak.m_DataPool.m_Pool.m_pData + 4), 4u);
    EXPECT_TRUE(test::RaisesError([&] { SavePoolData(&def); }));
    // All eight bytes are in use, so offset 8 is the first one outside, even for a single byte.
    EXPECT_TRUE(test::RaisesError([&] { ResolvePoolData(8, 1, 1, 1); }));
    // The owner is held by address and both owners here are locals, so it is cleared before they
    // go. Without an owner, asking for the pool raises and does not return null.
    ResetCurrentDataPool();
    EXPECT_TRUE(test::RaisesError([&] { GetCurrentDataPool(); }));
    EXPECT_TRUE(log.Has("Fatal error in model subsystem encountered!"));
}

namespace {

// Names whose type ids have to stay distinct. A new name may collide with an old one in the low 16
// bits although the texts differ, which the test below finds by comparing pairs.
const char* const kRegisteredNames[] = {
    "BoneStatic", "Mesh", "MeshRenderer", "ModelPart", "AnimControl", "ModelAnim", "AnimChannelBase", "DynaControl",
    "DynaSkeletonBase", "BoneSkeleton", "BodyStateMachine", "ModelAnimPak", "ModelLOD", "AITask", "AIBrain",
    "AISense", "ModelMesh", "Bone", "BoneBipBody", "BoneSpine", "BoneRefTarget", "BoneLimbTarget",
    "BoneSoundRandom", "BoneLightVisual", "BoneLight", "BoneFx", "BoneBlender", "ModBoneLimbTarget",
    "BoneSoundStep", "BoneLightVisualBulb", "BoneLightVisualFire", "BoneLightVisualSun", "BoneLightVisualSunSet",
    "BoneLightVisualMoon", "BoneLightVisualSpot", "BoneLightOmni", "BoneLightSpot", "MeshRigid", "MeshBlended",
    "MeshRSD", "MeshRigidPrelit", "MeshBlendedPrelit", "MeshBlendedDecals", "MRHW_Rigid", "MRSW_Blended",
    "MRHW2_Blended", "MRHW2_BlendedStripped", "HumanLegs", "HumanTorso", "HumanHandC", "HumanHeadC", "FishPart",
    "HumanLegsC", "HumanTorsoC", "AnimKeyframe", "AnimControlRepl", "AnimBlendControl", "AnimControlLimb",
    "ModelAnimBone", "ModelAnimBlender", "AnimKeyChannel<tSimplePosKey>", "AnimKeyChannel<tCosinePosKey>",
    "AnimKeyChannel<tHermitePosKey>", "AnimKeyChannel<tSimpleRotKey>", "AnimKeyChannel<tCosineRotKey>",
    "AnimKeyChannel<tHermiteRotKey>", "AnimKeyChannel<tAnimVisKey>", "AnimKeyTimeChannel<tSimplePosKey>",
    "AnimKeyTimeChannel<tCosinePosKey>", "AnimKeyTimeChannel<tHermitePosKey>", "AnimKeyTimeChannel<tSimpleRotKey>",
    "AnimKeyTimeChannel<tCosineRotKey>", "AnimKeyTimeChannel<tHermiteRotKey>", "AnimKeyTimeChannel<tAnimVisKey>",
    "DynaLink", "DynaRigid", "DynaSkeleton", "DynaSkeletonRigid", "ScriptedBodyStateMachine", "ExtHuman",
    "ExtFishPart", "ExtRodPart", "ExtHumanTorso", "ExtHumanLegs", "ExtHumanHand", "ExtHumanHead", "Task_LookAt",
    "Task_FireAt", "Task_Follow", "Task_Strafe", "Task_Idle", "Task_FlyTo", "Task_FlyLookAt", "Task_FlyOnPath",
    "Task_FlyModelCamera", "Task_GoTo", "Task_GoToFacing", "Task_Hide", "Brain_Human", "Brain_Flyer",
    "Sense_Sight", "Sense_See",
};

// CreateInstance takes the family to check against from the static s_Replicator of its type
// argument, so this member is all a test type needs.
struct tPartFamily
{
    static cModelReplicator s_Replicator;
};
// Has to stand above s_Replicator: globals of one source file are initialised in order of
// definition, and the replicator enters itself into this table while it is constructed.
cModelReplicatorTable g_TestTable;
int g_nMade = 0;
// Counts its calls, so a test can tell a refused creation from one that reached the factory. The
// same static object is returned each time and must not be freed.
void* MakeObject()
{
    g_nMade++;
    static int s_Object;
    return &s_Object;
}
cModelReplicator tPartFamily::s_Replicator("ModelPart", MakeObject, nullptr, &g_TestTable);

} // namespace

TEST(ModelReplicator, TypeIds)
{
    // The checksum starts from all ones and is not inverted at the end. For "abc" the usual CRC-32
    // is 0x352441C2, and the value here is its complement. As static assertions these lines also
    // require that it can be computed at compile time.
    static_assert(StringCrc32("") == 0xFFFFFFFFu);
    static_assert(StringCrc32("abc") == 0xCADBBE3Du);
    // A type id is the low half of the checksum, and it is what files store, so renaming a class
    // changes its id.
    EXPECT_EQ(StringCrc32("BoneStatic") & 0xFFFF, 0x531Au);
    EXPECT_EQ(StringCrc32("BoneSkeleton") & 0xFFFF, 0x963Cu);
    EXPECT_EQ(StringCrc32("AnimKeyTimeChannel<tSimplePosKey>") & 0xFFFF, 0x8B7Au);
    ASSERT_EQ(std::size(kRegisteredNames), 102u);
    std::vector<uint16_t> ids;
    for (const char* name : kRegisteredNames) {
        const uint16_t id = static_cast<uint16_t>(StringCrc32(name));
        EXPECT_NE(id, 0) << name;
        // Compares with the ids gathered so far, so each pair of names is checked once.
        for (uint16_t other : ids)
            EXPECT_NE(id, other) << name;
        ids.push_back(id);
    }
}

TEST(ModelReplicator, KindsFamiliesAndLimit)
{
    test::cLogCapture log;
    cModelReplicatorTable table;
    // The third argument names the parent, giving the chain BoneSpine, Bone, BoneStatic. The
    // parent is kept by address, so parents are built first and outlive their children.
    const cModelReplicator boneStatic("BoneStatic", MakeObject, nullptr, &table);
    const cModelReplicator bone("Bone", MakeObject, &boneStatic, &table);
    const cModelReplicator spine("BoneSpine", MakeObject, &bone, &table);
    EXPECT_TRUE(spine.IsKindOf("BoneStatic"));
    EXPECT_TRUE(spine.IsKindOf(&bone));
    // The search climbs towards the parents only, so a parent is not of its child's kind.
    EXPECT_FALSE(bone.IsKindOf("BoneSpine"));
    EXPECT_EQ(table.Find("Bone"), &bone);
    EXPECT_EQ(table.Find(static_cast<uint16_t>(0x531A)), &boneStatic);
    EXPECT_EQ(table.Find(""), nullptr);
    EXPECT_EQ(table.Find(static_cast<const char*>(nullptr)), nullptr);

    g_nMade = 0;
    // The spine's chain never reaches "ModelPart", so the family check raises. With "continue" as
    // the answer the same call returns null, and the count of 0 shows that the factory was not
    // called in either case.
    EXPECT_TRUE(test::RaisesError([&] { CreateInstance<tPartFamily>(&spine); }));
    const tContinueAsserts answer;
    EXPECT_EQ(CreateInstance<tPartFamily>(&spine), nullptr);
    EXPECT_EQ(g_nMade, 0);
    EXPECT_TRUE(log.Has("pRepl->IsKindOf(MODEL_REPLICATOR(TYPE))"));
    EXPECT_NE(CreateInstance<tPartFamily>(&tPartFamily::s_Replicator), nullptr);
    EXPECT_EQ(g_nMade, 1);

    cModelFileSaveMem file;
    boneStatic.WriteType(&file);
    EXPECT_EQ(Bytes(file), (std::vector<uint8_t>{ 0x1A, 0x53 }));

    // The table hands back the addresses it was given, so each replicator is allocated on its own.
    // A vector of plain objects would move them as it grows.
    std::vector<std::unique_ptr<cModelReplicator>> more;
    // Three entries are present, so 253 are added. They share one name: duplicates are neither
    // merged nor refused and count towards the limit.
    for (uint32_t i = table.GetCount(); i < 256; i++)
        more.push_back(std::make_unique<cModelReplicator>("Filler", MakeObject, nullptr, &table));
    EXPECT_EQ(table.GetCount(), 256u);
    // The entry past the limit is dropped with a log line. The constructor still returns normally,
    // so the object exists without being in the table.
    const cModelReplicator extra("X", MakeObject, nullptr, &table);
    EXPECT_EQ(table.GetCount(), 256u);
    EXPECT_TRUE(log.Has("Too many replicators 256. Limit reached at X\n"));
}

TEST(ModelUtil, Names)
{
    struct tCase
    {
        const char* in;
        const char* out;
    };
    // Paths are lowered in case and get forward slashes. A bare name with an extension is taken as
    // relative and gains "./", while one without, even an empty one, gains "/".
    const tCase normal[] = {
        { "", "/" }, { "bass.model", "./bass.model" }, { "bass", "/bass" },
        { "Models\\Fish\\Bass.model", "/models/fish/bass.model" }, { ".\\A\\B", "./a/b" }, { "/X/Y", "/x/y" },
    };
    for (const tCase& c : normal) {
        char buffer[64];
        strcpy(buffer, c.in);
        EXPECT_TRUE(NormalizeModelPath(buffer, sizeof buffer));
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
    // "./bass.model" needs 13 bytes with its terminator, and the buffer has 12. On refusal the
    // text must stay as it was, not half rewritten.
    char small[12] = "bass.model";
    EXPECT_FALSE(NormalizeModelPath(small, sizeof small));
    EXPECT_STREQ(small, "bass.model");

    // Names are resolved against the folder of the file that refers to them, here /models/fish. A
    // bare name or a leading "./" stays in it, ".." leaves one folder, and a path such as
    // Other/Bass.model starts at the root instead.
    const tCase absolute[] = {
        { "bass.model", "/models/fish/bass.model" },        { "./bass.model", "/models/fish/bass.model" },
        { "../shared/bass.model", "/models/shared/bass.model" }, { "Other/Bass.model", "/other/bass.model" },
        { ".//a/./b.model", "/models/fish/a/b.model" },
    };
    for (const tCase& c : absolute) {
        char out[MODEL_PATH_SIZE];
        EXPECT_TRUE(GetAbsoluteModelPath(out, sizeof out, "/models/fish/bass.skin", c.in));
        EXPECT_STREQ(out, c.out) << c.in;
    }
    char out[MODEL_PATH_SIZE];
    EXPECT_TRUE(GetAbsoluteModelPath(out, sizeof out, "bass.skin", "./b.model"));
    EXPECT_STREQ(out, "/b.model");
    EXPECT_TRUE(GetAbsoluteModelPath(out, sizeof out, "/x", "../b.model"));
    EXPECT_STREQ(out, "/../b.model");  // a leading climb stays
    // The result may be written over the path it is resolved from, so the function must not
    // overwrite the folder before it has finished reading it.
    char same[MODEL_PATH_SIZE] = "/models/fish/bass.skin";
    EXPECT_TRUE(GetAbsoluteModelPath(same, sizeof same, same, "bass.model"));
    EXPECT_STREQ(same, "/models/fish/bass.model");
    const std::string longName(300, 'a');
    EXPECT_FALSE(GetAbsoluteModelPath(out, sizeof out, "/m/b.skin", longName.c_str()));
    char tiny[8];
    EXPECT_FALSE(GetAbsoluteModelPath(tiny, sizeof tiny, "/models/fish/bass.skin", "bass.model"));

    char model[MODEL_PATH_SIZE], skin[64];
    // A full name is the model, then "$" and the skin, then animation packs after commas. The
    // model part is normalised, while the skin keeps its capitals.
    EXPECT_TRUE(SplitModelName("Bass.model$Spotted,swim.ap", model, sizeof model, skin, sizeof skin));
    EXPECT_STREQ(model, "./bass.model");
    EXPECT_STREQ(skin, "Spotted");
    // With several "$" signs the text after the last one is the skin, even when they stand behind
    // a comma.
    EXPECT_TRUE(SplitModelName("a.model,x.ap$One$Two", model, sizeof model, skin, sizeof skin));
    EXPECT_STREQ(skin, "Two");
    EXPECT_TRUE(SplitModelName("a.model", model, sizeof model, skin, sizeof skin));
    EXPECT_STREQ(skin, "Default");
    EXPECT_FALSE(SplitModelName(("a.model$" + std::string(80, 's')).c_str(), model, sizeof model, skin, sizeof skin));

    char pak[64];
    // Index 0 is the name after the first comma. An index past the last name returns 0 and empties
    // the buffer, so text from an earlier call does not linger.
    EXPECT_EQ(SplitModelAnimPak("A.model$S,One.ap,Two.ap", 0, pak, sizeof pak), 1);
    EXPECT_STREQ(pak, "./one.ap");
    EXPECT_EQ(SplitModelAnimPak("A.model$S,One.ap,Two.ap", 1, pak, sizeof pak), 1);
    EXPECT_STREQ(pak, "./two.ap");
    EXPECT_EQ(SplitModelAnimPak("A.model$S,One.ap,Two.ap", 2, pak, sizeof pak), 0);
    EXPECT_STREQ(pak, "");
    // Index -1 means the part before the first comma, that is the model itself, with its skin cut
    // off.
    EXPECT_EQ(SplitModelAnimPak("A.model$S,One.ap", -1, pak, sizeof pak), 1);
    EXPECT_STREQ(pak, "./a.model");
    // Nothing follows the comma, yet the empty name counts as found and is normalised to "/". A
    // caller cannot take the return value as proof of a usable name.
    EXPECT_EQ(SplitModelAnimPak("a.model,", 0, pak, sizeof pak), 1);
    EXPECT_STREQ(pak, "/");

    // Only the last extension decides, in any case of letters, so ".skin" in the middle is
    // ignored.
    EXPECT_EQ(GetModelFileType("X.skin.MODEL"), ModelSignature("QVMF"));
    EXPECT_EQ(GetModelFileType("a/B.Skin"), ModelSignature("QVSF"));
    test::cLogCapture log;
    EXPECT_TRUE(test::RaisesError([] { GetModelFileType("x.txt"); }));
    EXPECT_TRUE(log.Has("Unknown file extension: ./x.txt\n"));
}

namespace {
// The line drawer is a plain function without a context argument, so the recorder has to keep its
// lines in a global. The test clears it before drawing.
std::vector<std::pair<tVect3, tVect3>> g_Lines;
void RecordLine(const tVect3* from, const tVect3* to, uint32_t)
{
    g_Lines.emplace_back(*from, *to);
}
} // namespace

TEST(ModelUtil, Boxes)
{
    // The corners are given out of order in x and z but not in y. Normalising swaps the two axes
    // one by one and leaves y at 2 to 5, giving (-1, 2, 0) and (1, 5, 3).
    tAABB box(1, 2, 3, -1, 5, 0);
    NormalizeAABB(&box);
    EXPECT_EQ(box.min.x, -1);
    EXPECT_EQ(box.max.x, 1);
    EXPECT_EQ(box.min.z, 0);
    tBoxCorners oobb;
    AABB2OOBB(&box, &oobb);
    // These pin the corner numbering: corner 0 lies at the largest x, corner 6 at the smallest y
    // and corner 3 at the smallest z. DrawBox relies on the same numbering for its edges.
    EXPECT_EQ(oobb.p[0].x, 1);
    EXPECT_EQ(oobb.p[6].y, 2);
    EXPECT_EQ(oobb.p[3].z, 0);
    tAABB back;
    OOBB2AABB(&oobb, &back);
    EXPECT_EQ(back.min.y, 2);
    EXPECT_EQ(back.max.z, 3);

    SetModelLineDrawer(RecordLine);
    g_Lines.clear();
    DrawBox(&box, 0xFFFFFFFFu);
    ASSERT_EQ(g_Lines.size(), 12u);
    EXPECT_EQ(g_Lines[0].first.x, oobb.p[0].x);
    EXPECT_EQ(g_Lines[0].second.x, oobb.p[1].x);
    EXPECT_EQ(g_Lines[2].second.y, oobb.p[4].y);
    // The drawer is global too, and is taken out so that later drawing does not land in the
    // recorder.
    SetModelLineDrawer(nullptr);
}

TEST(ModelUtil, Geometry)
{
    const tVect3 k0(0, 0, 0), k1(1, 0, 0), k2(0, 1, 0);
    tVect3 hit, normal;
    // Seen from above, the triangle runs counter-clockwise, so its front faces +z. A segment hits
    // only when it starts in front of the plane and reaches it: ending on the plane counts, but
    // starting on it or coming from behind does not.
    const tVect3 above(0.25f, 0.25f, 1), below(0.25f, 0.25f, -1), on(0.25f, 0.25f, 0), outside(2, 2, -1);
    EXPECT_EQ(RayHitTriangle(&above, &below, &k0, &k1, &k2, &hit, &normal), 1);
    EXPECT_EQ(hit.z, 0);
    EXPECT_EQ(normal.z, 1);
    EXPECT_EQ(RayHitTriangle(&above, &on, &k0, &k1, &k2), 1);
    EXPECT_EQ(RayHitTriangle(&below, &above, &k0, &k1, &k2), 0);
    EXPECT_EQ(RayHitTriangle(&on, &below, &k0, &k1, &k2), 0);
    // This segment crosses the plane halfway, at (1.125, 1.125), which is outside the triangle.
    // Both output pointers may be null.
    EXPECT_EQ(RayHitTriangle(&above, &outside, &k0, &k1, &k2, nullptr, nullptr), 0);

    const tVect3 square[4] = { { -1, -1, 0 }, { 1, -1, 0 }, { 1, 1, 0 }, { -1, 1, 0 } };
    tClipVertex tri[3] = {};
    tri[0].pos = { 0, 0, 0 };
    tri[1].pos = { 0.5f, 0, 0 };
    tri[2].pos = { 0, 0.5f, 0 };
    tClipVertex out[MODEL_CLIP_MAX];
    uint16_t count = 0;
    EXPECT_EQ(ModelClipPoly2(4, square, 3, tri, &count, out), 1);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(out[1].pos.x, 0.5f);
    // The corner at x = 4 is cut off by the edge x = 1, which replaces it with two points at y = 0
    // and y = 0.375, so three vertices become four.
    tri[1].pos = { 4, 0, 0 };
    tri[1].interp[0] = 1;
    EXPECT_EQ(ModelClipPoly2(4, square, 3, tri, &count, out), 1);
    EXPECT_EQ(count, 4);
    for (tClipVertex& v : tri)
        v.pos.x += 10;
    EXPECT_EQ(ModelClipPoly2(4, square, 3, tri, &count, out), 0);
    // A polygon of 32 vertices against a 32-sided clip could pass the buffers: refused
    // before the first pass. Sixteen against sixteen fit, each pass adding a vertex.
    tVect3 ring[32];
    tClipVertex many[32] = {};
    for (int i = 0; i < 32; i++) {
        const float a = float(i) * 6.2831853f / 32;
        ring[i] = { cosf(a), sinf(a), 0 };
        many[i].pos = { 1.05f * cosf(a + 0.1f), 1.05f * sinf(a + 0.1f), 0 };
    }
    // A value the function has to overwrite: a refusal must also set the count to 0, so a caller
    // who ignores the result draws nothing.
    count = 7;
    EXPECT_EQ(ModelClipPoly2(32, ring, 32, many, &count, out), 0);
    EXPECT_EQ(count, 0);
    tVect3 ring16[16];
    tClipVertex many16[16] = {};
    // Turned by half a step, each corner of the polygon sticks out over the middle of one clip
    // edge. Each of the 16 cuts replaces one corner with two, so 16 + 16 gives 32 vertices, the
    // most that is accepted.
    for (int i = 0; i < 16; i++) {
        const float a = float(i) * 6.2831853f / 16;
        ring16[i] = { cosf(a), sinf(a), 0 };
        many16[i].pos = { cosf(a + 0.19634954f), sinf(a + 0.19634954f), 0 };  // turned half a step
    }
    EXPECT_EQ(ModelClipPoly2(16, ring16, 16, many16, &count, out), 1);
    EXPECT_EQ(count, 32);

    const float frame[9] = { 2, 0, 0, 0, 3, 0, 0, 0, 4 }, identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    const tVect3 p(2, 6, 8);
    tVect3 w;
    // 24 is 2 × 3 × 4, the determinant of the frame. The point is divided along each axis: 2 / 2,
    // 6 / 3 and 8 / 4.
    ModelComputeBarycentric(frame, 24, &p, &w);
    EXPECT_FLOAT_EQ(w.x, 1);
    EXPECT_FLOAT_EQ(w.y, 2);
    EXPECT_FLOAT_EQ(w.z, 2);
    // The weights are taken in the first frame and applied in the second. The same frame twice
    // gives the point back, and the identity gives the weights themselves.
    EXPECT_EQ(ModelMorphPoint(frame, frame, &p, &w), 1);
    EXPECT_FLOAT_EQ(w.y, 6);
    EXPECT_EQ(ModelMorphPoint(frame, identity, &p, &w), 1);
    EXPECT_FLOAT_EQ(w.z, 2);
    // A frame of zeros has a determinant of 0 and no weights, so the call returns 0 instead of
    // dividing by it.
    const float flat[9] = {};
    EXPECT_EQ(ModelMorphPoint(flat, identity, &p, &w), 0);
    float inv[9];
    ModelMatInv33(inv, frame);
    EXPECT_FLOAT_EQ(inv[0], 0.5f);
    EXPECT_FLOAT_EQ(inv[8], 0.25f);
    EXPECT_EQ(g_qModelIdentity.w, 1);
    EXPECT_EQ(g_aModelAllBones[1], 0xFFFFFFFFu);
}

TEST(ModelFile, GameFileRoundTrip)
{
    test::cLogCapture log(test::cLogCapture::TEMP_DIR);
    {
        // The writer lives in a scope of its own and is closed before the file is opened for
        // reading.
        cModelFileSaveStd file("t.model");
        file.WriteHeader(ModelSignature("QVMF"), 0x310);
        file.BeginChunk(MCT_CLASS);
        file.WriteString("ModelMesh");
        file.EndChunk();
        EXPECT_TRUE(file.Close());
    }
    // The pack reader is given only a file name and finds the file through the global manager, so
    // a manager that knows the temporary directory takes its place for this test.
    cFileManager* const previous = g_pFileManager;
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory((log.Dir().Path().string() + "/").c_str(), 0);
    {
        cModelFileLoadPak reader("t.model");
        ASSERT_TRUE(reader.IsOk());
        // Six bytes of file header, six of chunk header and ten of string make 22.
        EXPECT_EQ(reader.GetSize(), 22u);
        EXPECT_TRUE(reader.CheckHeader(ModelSignature("QVMF"), 0x310, "t.model", "model"));
        EXPECT_EQ(reader.BeginChunk(), MCT_CLASS);
        char name[256];
        reader.ReadStaticString(name);
        EXPECT_STREQ(name, "ModelMesh");
        reader.EndChunk();
        EXPECT_TRUE(reader.IsEOF());
        // A file that is not found does not raise; IsOk has to be asked before reading.
        cModelFileLoadPak missing("none.model");
        EXPECT_FALSE(missing.IsOk());
    }
    // Both readers ended with the scope above, so neither is left when the manager they were
    // opened through goes.
    delete g_pFileManager;
    g_pFileManager = previous;
}

namespace {

// A record whose floats tell it apart: position, carried floats and interpolated floats.
tClipVertex ClipRecord(float x, float y, float z, float tag)
{
    // The interpolated floats depend on the position as well as the tag, so a new vertex on a cut
    // edge gets values of its own, and a mix-up of records or weights shows in the comparison.
    tClipVertex v;
    v.pos = { x, y, z };
    v.carried[0] = tag;
    v.carried[1] = tag + 0.5f;
    v.carried[2] = -tag;
    v.interp[0] = x * 0.25f + tag;
    v.interp[1] = y * 0.5f - tag;
    return v;
}

} // namespace

TEST(ModelUtil, ClipWithSeparatePositionsMatchesTheRecordClip)
{
    const tVect3 square[4] = { { -1, -1, 0 }, { 1, -1, 0 }, { 1, 1, 0 }, { -1, 1, 0 } };
    const tVect3 triangle[3] = { { 0, -2, 5 }, { 2, 1, 5 }, { -2, 1, 5 } };  // the prism ignores z
    // The same square in the opposite winding. No outcome is fixed for it; the two functions
    // merely have to treat it alike.
    const tVect3 reversed[4] = { square[3], square[2], square[1], square[0] };
    const std::vector<tClipVertex> polygons[] = {
        { ClipRecord(0, 0, 0, 1), ClipRecord(0.5f, 0, 0, 2), ClipRecord(0, 0.5f, 0, 3) },            // inside
        { ClipRecord(-3, -0.5f, 1, 1), ClipRecord(3, -0.5f, 2, 2), ClipRecord(0, 3, 3, 3) },        // cut
        { ClipRecord(-2, -2, 0, 1), ClipRecord(2, -2, 0, 2), ClipRecord(2, 2, 0, 3), ClipRecord(-2, 2, 0, 4) },
        { ClipRecord(5, 5, 0, 1), ClipRecord(6, 5, 0, 2), ClipRecord(5, 6, 0, 3) },                 // outside
        { ClipRecord(0.9f, -3, 0, 1), ClipRecord(1.5f, 0, 0, 2), ClipRecord(0.9f, 3, 0, 3) },       // a sliver
    };
    const struct { const tVect3* clip; uint16_t count; } clips[] = { { square, 4 }, { triangle, 3 }, { reversed, 4 } };
    for (const auto& clip : clips)
        for (const auto& polygon : polygons) {
            std::vector<tVect3> positions;
            // The separate positions repeat those in the records, so both functions get the same
            // polygon and must agree bit for bit.
            for (const tClipVertex& v : polygon)
                positions.push_back(v.pos);
            const uint16_t n = uint16_t(polygon.size());
            tClipVertex byRecords[MODEL_CLIP_MAX], byPositions[MODEL_CLIP_MAX];
            // Neither function may leave its count untouched, and 99 would show up if just one of
            // them did.
            uint16_t countRecords = 99, countPositions = 99;
            const int r2 = ModelClipPoly2(clip.count, clip.clip, n, polygon.data(), &countRecords, byRecords);
            const int r1 = ModelClipPoly1(clip.count, clip.clip, n, polygon.data(), positions.data(), &countPositions,
                                          byPositions);
            ASSERT_EQ(r1, r2) << polygon[0].pos.x << " clip " << clip.count;
            ASSERT_EQ(countPositions, countRecords);
            // On a result of 0 the output arrays may never have been written, so they are compared
            // only after a successful clip.
            if (r1) {
                EXPECT_EQ(memcmp(byRecords, byPositions, sizeof(tClipVertex) * countRecords), 0);
            }
        }

    // The records keep their own first floats; only the separate positions are clipped.
    const std::vector<tClipVertex>& inside = polygons[0];
    const tVect3 moved[3] = { { 0, 0, 0 }, { 0.5f, 0, 0 }, { 0, 0.5f, 0 } };
    // By their own positions these records lie far outside the square. The clip succeeds only if
    // it looks at the separate positions, and the records must come out with the shifted x
    // unchanged.
    std::vector<tClipVertex> far = inside;
    for (tClipVertex& v : far)
        v.pos.x += 100;
    tClipVertex out[MODEL_CLIP_MAX];
    uint16_t count = 0;
    ASSERT_EQ(ModelClipPoly1(4, square, 3, far.data(), moved, &count, out), 1);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(memcmp(&out[i], &far[i], sizeof out[i]), 0) << "wholly inside keeps its order, vertex " << i;

    // Wholly outside: 0 after the first pass, which keeps nothing.
    const tVect3 outside[3] = { { 5, 5, 0 }, { 6, 5, 0 }, { 5, 6, 0 } };
    count = 99;
    // The reverse case: the records lie inside the square while the separate positions lie
    // outside, and the latter decide.
    EXPECT_EQ(ModelClipPoly1(4, square, 3, inside.data(), outside, &count, out), 0);
    EXPECT_EQ(count, 0);

    // A cut of the separate positions interpolates the records' positions alike.
    const std::vector<tClipVertex>& cut = polygons[1];
    const tVect3 shifted[3] = { { -3, -0.5f, 1 }, { 3, -0.5f, 2 }, { 0, 3, 3 } };
    ASSERT_EQ(ModelClipPoly1(4, square, 3, cut.data(), shifted, &count, out), 1);
    for (int i = 0; i < count; i++) {
        // The cut points are computed by interpolation and may miss the edge by a rounding error,
        // hence the small margin.
        EXPECT_LE(fabsf(out[i].pos.x), 1.0f + 1e-6f) << i;
        EXPECT_LE(fabsf(out[i].pos.y), 1.0f + 1e-6f) << i;
    }

    // All 29 vertices lie inside the square and none would be added. The call is still refused,
    // because the check uses the sum of both vertex counts before any clipping.
    std::vector<tClipVertex> big(29, ClipRecord(0, 0, 0, 1));
    std::vector<tVect3> bigPositions(29, tVect3(0, 0, 0));
    count = 5;
    EXPECT_EQ(ModelClipPoly1(4, square, 29, big.data(), bigPositions.data(), &count, out), 0) << "29 + 4 could pass 32";
    EXPECT_EQ(count, 0);
}
