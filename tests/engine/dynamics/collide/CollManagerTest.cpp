// The collision-model manager: models by type and by kind bits, the error codes
// and their boxes, removal, groups, the test pass, and the "CollManager" block
// with the faults a damaged block must not turn into lost or misread models.

#include "engine/dynamics/collide/CollManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/collide/CMBox.h"
#include "engine/dynamics/collide/CMComplex.h"
#include "engine/dynamics/collide/CMEllipsys.h"
#include "engine/dynamics/collide/CMParticle.h"
#include "engine/dynamics/collide/CMRay.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// Drives a collision manager through its public calls and checks return values, the last error
// code and the saved bytes. KindOf turns a model into an enum value, so creation, removal and
// loading can be compared in tables. For loading, Record builds a model's bytes, Block puts tag,
// count and kind words in front of the records, and Feed hands the result to a stream ready for
// Load. Block takes the count apart from the words, so a test can describe a block whose parts
// disagree. The test pass runs on a stub model whose answer is set by hand.
enum eKind { NONE, PLAIN, PARTICLE, RAY, BOX, ELLIPSYS, COMPLEX };

// The most derived kind of the model.
eKind KindOf(const cCollModel* model)
{
    // Null maps to NONE, so a factory that makes nothing fits in the same table as one that makes
    // a model.
    if (!model)
        return NONE;
    // A dynamic_cast also succeeds for a base class, so a derived kind must be asked before its
    // base. A new kind derived from a listed one belongs above it, or it would be reported as its
    // base.
    if (dynamic_cast<const cCMComplex*>(model))
        return COMPLEX;
    if (dynamic_cast<const cCMRay*>(model))
        return RAY;
    if (dynamic_cast<const cCMParticle*>(model))
        return PARTICLE;
    if (dynamic_cast<const cCMBox*>(model))
        return BOX;
    if (dynamic_cast<const cCMEllipsys*>(model))
        return ELLIPSYS;
    return PLAIN;
}

std::string Bytes(cByteStream& stream)
{
    // The length is passed explicitly because saved blocks contain zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), size_t(stream.GetSize()));
}

void Put32(std::string& bytes, uint32_t v)
{
    // Lowest byte first, whatever the host's byte order: 0x11 becomes 11 00 00 00. The cast to
    // char keeps the low eight bits of the shifted value.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char(v >> (8 * i)));
}

// A block of the given tag (12 bytes), count and words, then the records as given.
std::string Block(const std::string& tag, int32_t count, const std::vector<uint32_t>& words, const std::string& records)
{
    std::string bytes = tag;
    // Pads a short tag with zeros and cuts a long one. "CollManager" has 11 characters and gains
    // one zero; a 12-character tag fills the field and leaves no terminator.
    bytes.resize(12, '\0');
    // The count is written as given and not taken from words.size(), which lets a test claim a
    // million models or -3, stored as 0xFFFFFFFD.
    Put32(bytes, uint32_t(count));
    for (uint32_t w : words)
        Put32(bytes, w);
    // All words come before all records, so the nth word and the nth record belong together
    // although they are not adjacent.
    return bytes + records;
}

// A model record: type, state, user flags, dimensions.
std::string Record(uint32_t type, uint32_t state = 0)
{
    std::string bytes;
    // Six words make 24 bytes, the record size the save test counts with. The last three are the
    // float bit patterns of 1, 2 and 3.
    for (uint32_t v : { type, state, 0u, 0x3F800000u, 0x40000000u, 0x40400000u })
        Put32(bytes, v);
    return bytes;
}

void Feed(cByteStream& stream, const std::string& bytes)
{
    stream.InternalWrite(int(bytes.size()), bytes.data());
    // Writing leaves the position behind the last byte; without the rewind Load would start at the
    // end and find nothing.
    stream.Rewind();
}

TEST(CollManager, AddModelByTypeMakesItsKind)
{
    // AddModel matches the type as a whole value, not bit by bit: 3 and 0x85 are refused although
    // they contain known bits. 8 and 16 both give a box, 32 and 64 both an ellipsoid.
    const struct { uint32_t type; eKind kind; } cases[] = {
        { 2, COMPLEX }, { 4, PARTICLE }, { 8, BOX }, { 16, BOX }, { 32, ELLIPSYS }, { 64, ELLIPSYS }, { 128, RAY },
        { 0, NONE }, { 1, NONE }, { 3, NONE }, { 0x85, NONE },
    };
    for (const auto& c : cases) {
        // A new manager per row keeps the expected index at 0 and stops an error code from one row
        // showing up in the next.
        cCollManager manager;
        const int32_t index = manager.AddModel(c.type);
        EXPECT_EQ(index, c.kind == NONE ? -1 : 0) << c.type;
        EXPECT_EQ(manager.GetLastError(), c.kind == NONE ? COLLMAN_UNKNOWNTYPE : COLLMAN_OK) << c.type;
        if (c.kind != NONE) {
            EXPECT_EQ(KindOf(manager.GetModel(0)), c.kind) << c.type;
            EXPECT_EQ(manager.GetModel(0)->GetParent(), &manager);
        }
    }
}

TEST(CollManager, CollCreateModelTakesTheLastKindBit)
{
    // Here the argument is a set of bits, and the last kind tested wins, which is not the highest
    // bit: 2 | 4 | 16 gives a complex. 0x85 is 128 + 4 + 1 and gives a ray. Unlike in AddModel, 8
    // and 32 make nothing.
    const struct { uint32_t bits; eKind kind; } cases[] = {
        { 4, PARTICLE }, { 16, BOX }, { 64, ELLIPSYS }, { 128, RAY }, { 2, COMPLEX },
        { 4 | 128, RAY }, { 2 | 4 | 16, COMPLEX }, { 0x85, RAY }, { 0x41, ELLIPSYS },
        { 8, NONE }, { 32, NONE }, { 1, NONE }, { 0, NONE },
    };
    for (const auto& c : cases) {
        cCollModel* const model = CollCreateModel(c.bits);
        EXPECT_EQ(KindOf(model), c.kind) << c.bits;
        if (model) {
            EXPECT_EQ(model->GetParent(), nullptr);
        }
        // The factory's result has no parent, so the caller owns it. Deleting null is harmless for
        // the rows that make nothing.
        delete model;
    }
}

TEST(CollManager, IndexesOutsideTheModelsAreErrors)
{
    cCollManager manager;
    for (uint32_t type : { 4u, 16u, 64u })
        manager.AddModel(type);
    cCollModel* const last = manager.GetModel(2);
    EXPECT_EQ(KindOf(last), ELLIPSYS);
    // The same bad index gives a different code depending on the call: NOTNUMBER from GetModel,
    // INVALIDOBJECT from RemoveModel.
    const struct { int32_t index; bool get; int32_t error; } cases[] = {
        { 3, true, COLLMAN_NOTNUMBER },
        { -1, true, COLLMAN_NOTNUMBER },
        { 3, false, COLLMAN_INVALIDOBJECT },
        { -1, false, COLLMAN_INVALIDOBJECT },
    };
    for (const auto& c : cases) {
        // Without the reset, a call that set no code could pass on the one left by the row before.
        manager.ClearLastError();
        if (c.get)
            EXPECT_EQ(manager.GetModel(c.index), nullptr);
        else
            EXPECT_EQ(manager.RemoveModel(c.index, 1), 0);
        EXPECT_EQ(manager.GetLastError(), c.error) << c.index;
        EXPECT_EQ(manager.GetModelCount(), 3);
    }

    // Removing index 0 moves the last model there.
    EXPECT_EQ(manager.RemoveModel(int32_t(0), 1), 1);
    // The order of models is not kept by a removal, so an index held from before may now name
    // another model: 0 was the particle and is now the ellipsoid.
    EXPECT_EQ(manager.GetModel(0), last);
    EXPECT_EQ(manager.GetModelIdx(last), 0);

    manager.ClearLastError();
    EXPECT_EQ(manager.RemoveModel(nullptr, 1), 0);
    EXPECT_EQ(manager.GetLastError(), COLLMAN_MEMORY);
    EXPECT_EQ(manager.AddModel(static_cast<cCollModel*>(nullptr)), -1);
    EXPECT_EQ(manager.GetLastError(), COLLMAN_MEMORY);
    // A model belonging to another manager is refused by both calls, each with its own code, and
    // stays with its owner, from which it is taken out below.
    cCollManager other;
    other.AddModel(4u);
    cCollModel* const foreign = other.GetModel(0);
    EXPECT_EQ(manager.GetModelIdx(foreign), -1);
    EXPECT_EQ(manager.GetLastError(), COLLMAN_NOTMEMBER);
    EXPECT_EQ(manager.RemoveModel(foreign, 1), 0);
    EXPECT_EQ(manager.GetLastError(), COLLMAN_INVALIDOBJECT);

    // Taken out without deleting: the model is free of the manager and still alive.
    EXPECT_EQ(other.RemoveModel(foreign, 0), 1);
    EXPECT_EQ(foreign->GetParent(), nullptr);
    EXPECT_EQ(other.GetModelCount(), 0);
    // Passing 0 as the second argument handed the model to the caller, so the test has to delete
    // it.
    delete foreign;

    // The manager answers a null level with an error code, whereas a model's own SetBsp raises an
    // error.
    manager.SetBsp(nullptr);
    EXPECT_EQ(manager.GetLastError(), COLLMAN_INVALIDBSP);
    EXPECT_EQ(manager.Clean(), 1);
    EXPECT_EQ(manager.GetModelCount(), 0);
}

TEST(CollManager, GroupsPairBothWays)
{
    cCollManager manager;
    manager.EnableCollGroup(3, 5);
    EXPECT_TRUE(manager.CanTestCollision(3, 5));
    EXPECT_TRUE(manager.CanTestCollision(5, 3));
    EXPECT_FALSE(manager.CanTestCollision(3, 3));
    // The pair is switched off in the opposite order to the one that enabled it, so both
    // directions have to be cleared by one call.
    manager.DisableCollGroup(5, 3);
    EXPECT_FALSE(manager.CanTestCollision(3, 5));
    EXPECT_FALSE(manager.CanTestCollision(5, 3));
    // The two ends of the valid range, 1 to 32, paired with each other.
    manager.EnableCollGroup(1, 32);
    EXPECT_TRUE(manager.CanTestCollision(32, 1));
    for (int outside : { 0, 33, -1 }) {
        manager.EnableCollGroup(outside, 5);
        manager.EnableCollGroup(5, outside);
        EXPECT_FALSE(manager.CanTestCollision(outside, 5));
        EXPECT_FALSE(manager.CanTestCollision(5, outside));
    }
    // Group 5 has no partner left at this point, so a 1 here would mean that an out-of-range call
    // had landed on a valid group, for example 33 wrapping round to 1.
    for (int g = 1; g <= 32; ++g)
        EXPECT_EQ(manager.CanTestCollision(5, g), 0) << g;
}

// A model that answers its test as told.
class cAnswering : public cCollModel
{
public:
    explicit cAnswering(int answer) : m_nAnswer(answer) {}
    // Takes the place of the geometric test, so the pass can be checked without a level or
    // positions.
    int TestCollisions() override { return m_nAnswer; }
    int m_nAnswer;
};

TEST(CollManager, TestPassListsTheModelsThatAnswered)
{
    cCollManager manager;
    for (int answer : { 0, 1, 0, 2, 1 })
        manager.AddModel(new cAnswering(answer));
    // The result counts the models that answered nonzero and does not add up the answers: 0, 1, 0,
    // 2, 1 gives 3, not 4. The hit list holds their indexes in model order.
    EXPECT_EQ(manager.TestCollisions(), 3);
    ASSERT_EQ(manager.GetHitCount(), 3);
    EXPECT_EQ(manager.GetHit(0), 1);
    EXPECT_EQ(manager.GetHit(1), 3);
    EXPECT_EQ(manager.GetHit(2), 4);
    // Model 1 falls silent, so the next pass should list 3 and 4. Appending to the old list would
    // give 5 entries instead of 2.
    static_cast<cAnswering*>(manager.GetModel(1))->m_nAnswer = 0;
    manager.TestCollisions();
    EXPECT_EQ(manager.GetHitCount(), 2) << "the list is made anew";
}

TEST(CollManager, DumpLastErrorShowsTheBoxOfTheCode)
{
    // The texts are compared exactly, spelling and line breaks included. A code with no entry of
    // its own is printed in hexadecimal, 0x2A as 2A.
    const struct { int32_t code; const char* shown; } cases[] = {
        { 1, "Collision Error: COLLMAN_UNKNOWNTYPE\nType pased to function is an unknown type of object.\nConsult the documentation\n" },
        { 5, "Collision Error: COLLMAN_NOTNUMBER\nYou have specified a invalid number\n" },
        { 9, "Collision Error: COLLMAN_NOTMEMBER\nThe member object you specified is not a member\n" },
        { 0x2A, "Collision Error: error code 2A\nAn undocumented error has occured\n" },
        { 6, "Collision Error: COLLMAN_INVALIDBSP\nThere is no bsp specified.\nYou should not see me...\n" },
    };
    for (const auto& c : cases) {
        cCollManager manager;
        testing::internal::CaptureStderr();
        // The code is an argument, so no error has to be provoked in the manager first.
        manager.DumpLastError(c.code);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown) << c.code;
    }
}

TEST(CollManager, EmptyManagerSavesTagAndZeroCount)
{
    cCollManager manager;
    cByteStream stream;
    EXPECT_EQ(manager.Save(&stream), 1);
    // 12 tag bytes and a 4-byte zero count make 16. The explicit length keeps the zeros, which the
    // literal alone would lose.
    EXPECT_EQ(Bytes(stream), std::string("CollManager\0\0\0\0\0", 16));
}

TEST(CollManager, KindsSaveTheirWordsAndLoadBackInOrder)
{
    cCollManager manager;
    for (uint32_t type : { 4u, 16u, 64u, 128u, 2u })
        manager.AddModel(type);
    manager.GetModel(0)->m_dwState |= COLL_STATE_OFF;
    // Dimensions, flags and the extra state bit differ from a new particle's values, so the checks
    // after loading cannot pass on defaults.
    manager.GetModel(0)->SetDimension(tVect3(0.2f, 0.2f, 0.2f));
    manager.GetModel(0)->m_dwUserFlags = 0x1234;
    auto* complex = static_cast<cCMComplex*>(manager.GetModel(4));
    complex->AddModel(4u);
    complex->AddModel(128u);
    cByteStream stream;
    ASSERT_EQ(manager.Save(&stream), 1);
    const std::string bytes = Bytes(stream);
    // The saved words are the models' own type words, not the values given to AddModel: 4 became
    // 5, 16 became 0x11, 128 became 0x85. The complex keeps a bare 2.
    const std::vector<uint32_t> words = { 5, 0x11, 0x41, 0x85, 2 };
    // Tag and count take 16 bytes and the five words 20, so the loop below reads up to byte 36.
    ASSERT_GE(bytes.size(), 36u);
    for (size_t i = 0; i < words.size(); ++i) {
        // Unsigned bytes are needed: 0x85 in a signed char would be negative and spoil the
        // combined word.
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + 16 + 4 * i);
        EXPECT_EQ(uint32_t(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24), words[i]) << i;
    }
    // Header, five words, four plain records, the complex record and its block of two.
    EXPECT_EQ(bytes.size(), 16u + 20u + 4 * 24u + 24u + 16u + 8u + 2 * 24u);

    cCollManager loaded;
    stream.Rewind();
    EXPECT_EQ(loaded.Load(&stream), 1);
    const eKind kinds[] = { PARTICLE, BOX, ELLIPSYS, RAY, COMPLEX };
    ASSERT_EQ(loaded.GetModelCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(KindOf(loaded.GetModel(i)), kinds[i]) << i;
        EXPECT_EQ(loaded.GetModel(i)->GetType(), words[size_t(i)]) << i;
    }
    EXPECT_EQ(loaded.GetModel(0)->m_dwState, COLL_STATE_PROBE | COLL_STATE_OFF);
    EXPECT_EQ(loaded.GetModel(0)->m_dwUserFlags, 0x1234u);
    EXPECT_EQ(loaded.GetModel(0)->m_vDimensions.x, 0.2f);
    auto* again = static_cast<cCMComplex*>(loaded.GetModel(4));
    ASSERT_EQ(again->GetModelCount(), 2);
    EXPECT_EQ(KindOf(again->cCollManager::GetModel(1)), RAY);
    EXPECT_EQ(loaded.GetLastError(), COLLMAN_OK);
}

TEST(CollManager, WrongTagRaisesAndAddsNothing)
{
    // Registers the channel before any load has a chance to raise an error.
    cDebugSystem::AddChannel(CH_PHYS, "PHYS");
    // "CollManagerX" differs from the good tag in the twelfth byte alone, so the terminating zero
    // is part of the comparison. The third tag is the good one and shows that the rest of the
    // block loads.
    const std::string tags[] = { "CollMangler", std::string("CollManagerX", 12), std::string("CollManager\0\0", 12) };
    for (size_t i = 0; i < 3; ++i) {
        std::string tag = tags[i];
        const bool good = i == 2;
        cCollManager manager;
        cByteStream stream;
        Feed(stream, Block(tag, 1, { 4 }, Record(5)));
        test::cLogCapture log;
        if (good) {
            EXPECT_EQ(manager.Load(&stream), 1);
            continue;
        }
        EXPECT_TRUE(test::RaisesError([&] { manager.Load(&stream); })) << i;
        EXPECT_TRUE(log.Has("There was an error reading the \t\t\t\t\t\t\tCollManager\n")) << log.Get();
        // The tag is checked before any model is made, so a refused block leaves the manager as it
        // was.
        EXPECT_EQ(manager.GetModelCount(), 0);
    }
}

TEST(CollManager, DamagedBlocksLoseNoModelAndReadNoFurther)
{
    const struct
    {
        const char* what;
        std::string block;
        int result;
        // The models that must remain after Load, including those made before the damage was met.
        std::vector<eKind> kinds;
        int32_t error;
    } cases[] = {
        { "word 1 is a plain model", Block("CollManager", 2, { 1, 0x85 }, Record(1) + Record(0x85)), 1,
          { PLAIN, RAY }, COLLMAN_OK },
        { "a word without a kind stops", Block("CollManager", 3, { 5, 8, 5 }, Record(5) + Record(8) + Record(5)), 0,
          { PARTICLE }, COLLMAN_UNKNOWNTYPE },
        { "a count beyond the bytes", Block("CollManager", 1000000, { 5 }, ""), 0, { PARTICLE }, COLLMAN_OK },
        { "a negative count", Block("CollManager", -3, {}, ""), 0, {}, COLLMAN_OK },
        { "a short record", Block("CollManager", 1, { 5 }, Record(5).substr(0, 10)), 0, { PARTICLE }, COLLMAN_OK },
        { "no count", std::string("CollManager\0\1\2", 14), 0, {}, COLLMAN_OK },
    };
    // Models are made from the words, before their records are read: the million-count row keeps
    // its particle though no record follows. Word 8 has no kind, so Load stops there and the third
    // model is never made. Several rows return 0 with the error code still OK, so a caller must
    // look at the result and not just at GetLastError.
    for (const auto& c : cases) {
        cCollManager manager;
        cByteStream stream;
        Feed(stream, c.block);
        EXPECT_EQ(manager.Load(&stream), c.result) << c.what;
        // Fatal on a mismatch, because the loop below would otherwise ask for models that are not
        // there.
        ASSERT_EQ(manager.GetModelCount(), int32_t(c.kinds.size())) << c.what;
        for (size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(KindOf(manager.GetModel(int32_t(i))), c.kinds[i]) << c.what;
        EXPECT_EQ(manager.GetLastError(), c.error) << c.what;
    }
}

TEST(CollManager, NestedComplexBlocksStopAtADepth)
{
    const struct { int depth; bool raises; } cases[] = { { 5, false }, { 200, true } };
    for (const auto& c : cases) {
        // Built from the inside out: an empty block first, then each round wraps it in a complex,
        // whose record is followed by its own block. Every level adds 44 bytes: 16 of header, 4
        // for the word, 24 for the record.
        std::string block = Block("CollManager", 0, {}, "");
        for (int i = 0; i < c.depth; ++i)
            block = Block("CollManager", 1, { 2 }, Record(2) + block);
        cCollManager manager;
        cByteStream stream;
        Feed(stream, block);
        test::cLogCapture log;
        // Load goes one level deeper for every complex. Five levels load normally and 200 must
        // raise an error, so the nesting of the data cannot drive the recursion without bound.
        if (c.raises) {
            EXPECT_TRUE(test::RaisesError([&] { manager.Load(&stream); }));
        } else {
            EXPECT_EQ(manager.Load(&stream), 1);
            EXPECT_EQ(KindOf(manager.GetModel(0)), COMPLEX);
        }
    }
}

} // namespace
