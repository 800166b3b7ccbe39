// Key channels: registration, evaluation at a normalised time, creation from
// data items, records in the model data pool, and the time map.

#include "engine/anim/AnimChannel.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "support/DataItemBuild.h"
#include "support/LogCapture.h"
#include "support/Raises.h"
#include "tools/modelbuilder/ModelBuilder.h"

namespace {

using tPosChannel = cAnimKeyTimeChannel<tSimplePosKey>;

// Channels end through their own Destroy and not through delete. A unique_ptr skips its deleter
// when it is null, so operator() needs no check.
struct tChannelDeleter
{
    void operator()(cAnimChannelBase* channel) const { channel->Destroy(); }
};
template <class T>
using tChannelPtr = std::unique_ptr<T, tChannelDeleter>;

// While one of these is in scope, a failed assert is answered with "yes" and the code goes on, so
// a test can see what the function returns afterwards. The destructor removes the variable, so
// later tests are not affected.
struct tContinueAsserts
{
    tContinueAsserts() { setenv("TOLVAR_ASSERT_ANSWER", "yes", 1); }
    ~tContinueAsserts() { unsetenv("TOLVAR_ASSERT_ANSWER"); }
};

} // namespace

TEST(AnimChannel, FifteenRegisteredClasses)
{
    // Seven key types with a plain and a timed channel each make 14 classes; AnimChannelBase is
    // the fifteenth.
    const char* keys[] = { "tSimplePosKey", "tCosinePosKey", "tHermitePosKey", "tSimpleRotKey",
                           "tCosineRotKey", "tHermiteRotKey", "tAnimVisKey" };
    ASSERT_NE(cModelReplicator::Find("AnimChannelBase"), nullptr);
    for (const char* key : keys) {
        const std::string plain = std::string("AnimKeyChannel<") + key + ">";
        const std::string timed = std::string("AnimKeyTimeChannel<") + key + ">";
        const cModelReplicator* p = cModelReplicator::Find(plain.c_str());
        const cModelReplicator* t = cModelReplicator::Find(timed.c_str());
        ASSERT_NE(p, nullptr) << plain;
        ASSERT_NE(t, nullptr) << timed;
        // The classes form a chain for each key type: the timed channel derives from the plain
        // one, and the plain one from the base.
        EXPECT_EQ(p->GetParent(), &cAnimChannelBase::s_Replicator) << plain;
        EXPECT_EQ(t->GetParent(), p) << timed;
        // Created through the replicator alone, with no C++ type named, just as a loader has to do
        // it. The class name must come back the same.
        tChannelPtr<cAnimChannelBase> made(CreateInstance<cAnimChannelBase>(t));
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetClassType(), timed.c_str());
        EXPECT_TRUE(made->IsKindOf("AnimChannelBase"));
    }
    EXPECT_EQ(tPosChannel::s_Replicator.GetTypeId(), 0x8B7A);
}

TEST(AnimChannel, ValueAtTimesAndEnds)
{
    cModelDef def;
    tools::cModelBuilder build(def, 256);
    // The keys lie in the pool of def. The channel is declared after def and so is destroyed
    // before it.
    tChannelPtr<tPosChannel> channel(build.Positions({ { 0, 0, 0 }, { 10, 0, 0 }, { 20, 0, 0 } }, { 0, 0.5f, 1 }));
    // Times are stored as 16-bit fractions of 65535, cut off and not rounded: 0.5 * 65535 =
    // 32767.5 becomes 32767.
    ASSERT_EQ(channel->GetTime(1), 32767);
    ASSERT_EQ(channel->GetTime(2), 65535);
    // Times outside 0 to 1 hold the first or last key. At 0.5 the scaled time is half a step past
    // key 1, and the segment from 32767 to 65535 is 32768 long, hence 0.5 / 32768 of the way from
    // 10 to 20.
    const struct { float t; float x; } cases[] = {
        { 0.0f, 0.0f }, { 1.0f, 20.0f }, { -0.01f, 0.0f }, { 1.5f, 20.0f },
        { 0.5f, 10.0f + 10.0f * (0.5f / 32768.0f) },  // t16 = 32767.5: segment 1
        { 32767.0f / 65535.0f, 10.0f },               // on key 1: the segment that ends there
        { 0.25f, 10.0f * (16383.75f / 32767.0f) },
    };
    for (const auto& c : cases) {
        tVect3 out(-1, -1, -1);
        channel->GetValue(c.t, &out);
        EXPECT_FLOAT_EQ(out.x, c.x) << c.t;
    }
    EXPECT_EQ(channel->FindKey(32767.5f), 1);
    // FindKey gives the index of the key that starts the segment. A time exactly on key 1 still
    // belongs to segment 0, and anything beyond it to segment 1.
    EXPECT_EQ(channel->FindKey(32767.0f), 0);

    // Nothing written: a value of another kind, an empty channel, an untimed one.
    uint8_t preset = 77;
    channel->GetValue(0.5f, &preset);
    EXPECT_EQ(preset, 77);
    tVect3 out(-1, -1, -1);
    tChannelPtr<tPosChannel> empty(static_cast<tPosChannel*>(tPosChannel::CreateModel()));
    empty->GetValue(0.5f, &out);
    tChannelPtr<cAnimKeyChannel<tSimplePosKey>> untimed(
        static_cast<cAnimKeyChannel<tSimplePosKey>*>(cAnimKeyChannel<tSimplePosKey>::CreateModel()));
    // Makes two keys but no times, so there is nothing to place them by. The one check below
    // covers this channel and the empty one, as neither may write to out.
    ASSERT_TRUE(untimed->Create2(2));
    untimed->GetValue(0.5f, &out);
    EXPECT_EQ(out.x, -1.0f);

    // One key holds for every time.
    tChannelPtr<tPosChannel> one(build.Positions({ { 3, 4, 5 } }, { 0.7f }));
    for (float t : { -1.0f, 0.0f, 0.5f, 2.0f }) {
        one->GetValue(t, &out);
        EXPECT_EQ(out.y, 4.0f) << t;
    }
}

TEST(AnimChannel, CreateFromItems)
{
    cModelDef def;
    tools::cModelBuilder build(def, 512);
    const std::vector<std::vector<float>> rows = { { 0, 0, 0 }, { 1, 2, 3 }, { 2, 4, 6 } };
    // The two items must agree: three rows of three columns, and one time for each row.
    auto good = test::RootNode({ test::ColumnItem("key_data3", rows, 3), test::FloatItem("key_time", { 0, 0.5f, 1 }) });
    tChannelPtr<tPosChannel> channel(static_cast<tPosChannel*>(tPosChannel::CreateModel()));
    ASSERT_EQ(channel->Create(good.get()), 1);
    ASSERT_EQ(channel->m_wKeyCount, 3);
    EXPECT_EQ(channel->GetTime(1), 32767);
    EXPECT_EQ(channel->GetTime(2), 65535);
    EXPECT_EQ(channel->GetKey(2).pos.z, 6.0f);

    test::cLogCapture log;
    const tContinueAsserts answer;
    // Each node breaks one thing: too few times, no times, times of the wrong type, no keys, or
    // keys with two columns where three are needed.
    const struct { const char* what; std::unique_ptr<cDataItemNode> node; } refused[] = {
        { "key_time one short", test::RootNode({ test::ColumnItem("key_data3", rows, 3),
                                                 test::FloatItem("key_time", { 0, 1 }) }) },
        { "no key_time", test::RootNode({ test::ColumnItem("key_data3", rows, 3) }) },
        { "key_time of texts", test::RootNode({ test::ColumnItem("key_data3", rows, 3),
                                                test::TextItem("key_time", "0") }) },
        { "no key data", test::RootNode({ test::FloatItem("key_time", { 0, 0.5f, 1 }) }) },
        { "two columns, continued", test::RootNode({ test::ColumnItem("key_data3", rows, 2),
                                                     test::FloatItem("key_time", { 0, 0.5f, 1 }) }) },
    };
    for (const auto& c : refused) {
        // A new channel for each case, so that nothing left from one refusal can influence the
        // next.
        tChannelPtr<tPosChannel> bad(static_cast<tPosChannel*>(tPosChannel::CreateModel()));
        EXPECT_EQ(bad->Create(c.node.get()), 0) << c.what;
        tVect3 out(-1, -1, -1);
        bad->GetValue(0.5f, &out);  // left empty: nothing read from arrays that are not there
        EXPECT_EQ(out.x, -1.0f) << c.what;
    }
}

TEST(AnimChannel, RecordsThroughOnePool)
{
    cModelDef def;
    tools::cModelBuilder build(def, 256);
    // Without these bytes the keys would start at offset 0, and a loader that ignored the stored
    // offset would still pass.
    build.RootMovement(tVect3(1, 0, 0), 1.0f, 3)->Destroy();  // some bytes in front
    tChannelPtr<cAnimKeyTimeChannel<tSimpleRotKey>> channel(build.TwoKeyRotation(5.0f));
    cModelFileSaveMem file;
    ASSERT_TRUE(channel->Save(&file));
    // 2 bytes for the type, 2 for the key count and 4 each for the offsets of keys and times. The
    // keys themselves stay in the pool.
    ASSERT_EQ(file.GetSize(), 12u);

    cModelFileLoadMem reader(file.GetData(), file.GetSize());
    // Reads only the type and creates the matching object. Load then continues in the same reader,
    // so the two calls have to come in this order.
    tChannelPtr<cAnimChannelBase> loaded(CreateInstanceFromFile<cAnimChannelBase>(&reader));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->Load(&reader));
    auto* back = dynamic_cast<cAnimKeyTimeChannel<tSimpleRotKey>*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_wKeyCount, 2);
    // The same addresses, not equal copies: both channels look into the one pool.
    EXPECT_EQ(back->m_pKeys, channel->m_pKeys);
    EXPECT_EQ(back->m_pTimes, channel->m_pTimes);
    cModelFileSaveMem again;
    back->Save(&again);
    EXPECT_EQ(std::string((const char*)again.GetData(), again.GetSize()),
              std::string((const char*)file.GetData(), file.GetSize()));
}

TEST(AnimChannel, RecordsOutsideThePoolAreRefused)
{
    cModelDef def;
    tools::cModelBuilder build(def, 64);
    // Sets the used size by hand, so that all 64 bytes count as filled and the limits below can be
    // worked out from that number.
    def.m_DataPool.m_Pool.m_nUsed = 64;
    // The ranges are checked against the used bytes: four 16-bit times from offset 60 would end at
    // 68, past 64. A count of 0 may point right at the end, since it reads nothing.
    const struct { const char* what; uint16_t count; uint32_t keys, times; bool ok; } cases[] = {
        { "fits", 4, 0, 32, true },
        { "empty at the end", 0, 64, 64, true },
        { "keys past the used bytes", 8, 8, 0, false },
        { "keys off their alignment", 1, 1, 0, false },
        { "times past the used bytes", 4, 0, 60, false },
        { "times off their alignment", 1, 0, 33, false },
        { "offset far out", 1, 0xFFFFFFF0u, 0, false },
    };
    test::cLogCapture log;
    for (const auto& c : cases) {
        cModelFileSaveMem file;
        // The record is written without a type in front, because Load is called directly on a
        // channel whose class is already known.
        file.WriteU16(c.count);
        file.WriteU32(c.keys);
        file.WriteU32(c.times);
        cModelFileLoadMem reader(file.GetData(), file.GetSize());
        tChannelPtr<cAnimKeyTimeChannel<tSimpleRotKey>> channel(static_cast<cAnimKeyTimeChannel<tSimpleRotKey>*>(
            cAnimKeyTimeChannel<tSimpleRotKey>::CreateModel()));
        log.Clear();
        EXPECT_EQ(test::RaisesError([&] { channel->Load(&reader); }), !c.ok) << c.what;
        // The message has to name the class when the record is refused, and must be absent when it
        // fits.
        EXPECT_EQ(log.Has("AnimKeyTimeChannel<tSimpleRotKey>: "), !c.ok) << c.what;
    }
}

TEST(AnimChannel, TimeMap)
{
    cModelDef def;
    tools::cModelBuilder build(def, 64);
    tTimeMap map;
    // Five frames and three entries. The last frame is 4, and that is what times are divided by.
    ASSERT_TRUE(map.SetSize(5, 3));
    EXPECT_EQ(map.lastFrame, 4u);
    EXPECT_EQ(map.GetTime(2), 0);  // taken zeroed from the pool
    map.SetTime(0, 4, 0.0f);
    map.SetTime(1, 2, 0.5f);
    map.SetTime(3, 1, 0.0f);  // past the count: nothing
    EXPECT_EQ(map.GetTime(0), 65535);
    // Frame 2 plus 0.5 is 2.5, and 2.5 / 4 * 65535 = 40959.4, cut off to 40959. Frame 4 of 4 gives
    // the full 65535.
    EXPECT_EQ(map.GetTime(1), 40959);

    // One frame has nothing to divide by.
    EXPECT_FALSE(map.SetSize(1, 3));
    EXPECT_EQ(map.count, 0u);
    map.SetTime(0, 0, 0.0f);
    EXPECT_EQ(map.GetTime(0), 0);
}
