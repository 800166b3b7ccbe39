// Animation controls: key frames, channel and limb controls, blends, and
// their records in the model data pool.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimBlendControl.h"
#include "engine/anim/AnimChannel.h"
#include "engine/anim/AnimControlRepl.h"
#include "engine/anim/AnimKeyFrame.h"
#include "engine/anim/ModelAnim.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "support/DataItemBuild.h"
#include "support/LogCapture.h"
#include "support/Raises.h"
#include "tools/modelbuilder/ModelBuilder.h"

namespace {

struct tControlDeleter
{
    void operator()(cAnimControl* control) const { control->Destroy(); }
};
template <class T>
using tControlPtr = std::unique_ptr<T, tControlDeleter>;

template <class T>
tControlPtr<T> Make()
{
    return tControlPtr<T>(static_cast<T*>(T::CreateModel()));
}

struct tContinueAsserts
{
    tContinueAsserts() { setenv("TOLVAR_ASSERT_ANSWER", "yes", 1); }
    ~tContinueAsserts() { unsetenv("TOLVAR_ASSERT_ANSWER"); }
};

std::string Bytes(const cModelFileSaveMem& file)
{
    return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
}

tQuaternion YawQuat(float degrees)
{
    const float half = degrees * DEG2RAD * 0.5f;
    return { 0.0f, std::sin(half), 0.0f, std::cos(half) };
}

tQuaternion Negated(const tQuaternion& q)
{
    return { -q.x, -q.y, -q.z, -q.w };
}

void ExpectQuatNear(const tQuaternion& a, const tQuaternion& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-6f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-6f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-6f) << what;
    EXPECT_NEAR(a.w, b.w, 1e-6f) << what;
}

// Five position keys x = 0..4 owned by an animation of length 1.
struct tKeyFrameFixture
{
    cModelDef def;
    tools::cModelBuilder build{ def, 512 };
    cModelAnim owner;
    tControlPtr<cAnimKeyFrame> control = Make<cAnimKeyFrame>();

    tKeyFrameFixture()
    {
        owner.m_fLength = 1.0f;
        control->m_pOwner = &owner;
        control->Create(cAnimControl::MASK_POS, { 5 });
        for (int i = 0; i < 5; i++)
            control->SetPosKey(i, tVect3(float(i), 0, 0));
    }
    float X(float t)
    {
        tVect3 pos(-1, -1, -1);
        tQuaternion rot = g_qIdentity;
        tVect3 scale(1, 1, 1);
        EXPECT_EQ(control->Transform(t, &pos, &rot, &scale, nullptr), cAnimControl::MASK_POS);
        return pos.x;
    }
};

} // namespace

TEST(AnimControl, RegisteredTypeIds)
{
    const struct { const char* name; uint16_t id; const char* parent; } cases[] = {
        { "AnimControl", 0xF4C3, nullptr }, { "AnimKeyframe", 0x1C58, "AnimControl" },
        { "AnimBlendControl", 0x9864, "AnimControl" }, { "AnimControlRepl", 0xA29D, "AnimControl" },
        { "AnimControlLimb", 0x3A4E, "AnimControlRepl" },
    };
    for (const auto& c : cases) {
        const cModelReplicator* replicator = cModelReplicator::Find(c.name);
        ASSERT_NE(replicator, nullptr) << c.name;
        EXPECT_EQ(replicator->GetTypeId(), c.id) << c.name;
        EXPECT_STREQ(replicator->GetParent() ? replicator->GetParent()->GetName() : nullptr, c.parent) << c.name;
        tControlPtr<cAnimControl> made(CreateInstance<cAnimControl>(replicator));
        EXPECT_STREQ(made->GetClassType(), c.name);
    }
}

TEST(AnimControl, KeyFramePhases)
{
    tKeyFrameFixture f;
    const struct { bool loop; float t; float x; } cases[] = {
        { true, 0.5f, 2.0f }, { true, 0.6f, 2.4f }, { true, 1.0f, 0.0f }, { true, 1.25f, 1.0f },
        { false, 0.5f, 2.5f }, { false, 0.9f, 4.0f }, { false, 1.0f, 4.0f }, { false, 7.3f, 4.0f },
        { true, -0.5f, 0.0f }, { false, -3.0f, 0.0f },  // a time below 0 counts as 0
        { true, INFINITY, 0.0f }, { true, NAN, 0.0f },
    };
    for (const auto& c : cases) {
        f.owner.m_bLoop = c.loop;
        EXPECT_NEAR(f.X(c.t), c.x, 1e-5f) << c.t << (c.loop ? " looping" : " once");
    }
    // No length to divide by: key 0 in both modes.
    for (float length : { 0.0f, -2.0f })
        for (uint8_t loop : { 0, 1 }) {
            f.owner.m_fLength = length;
            f.owner.m_bLoop = loop;
            EXPECT_EQ(f.X(0.7f), 0.0f) << length << " " << int(loop);
        }
    f.control->SetScale(tVect3(2, 1, 1));
    EXPECT_EQ(f.X(5.0f), 0.0f);
    f.owner.m_fLength = 1.0f;
    f.owner.m_bLoop = 0;
    EXPECT_EQ(f.X(5.0f), 8.0f);
}

TEST(AnimControl, KeyFrameRotationAndVisibility)
{
    tKeyFrameFixture f;
    f.owner.m_bLoop = 1;
    auto& control = *f.control;
    ASSERT_TRUE(control.Create(cAnimControl::MASK_ROT | cAnimControl::MASK_VIS, { 2, 17 }));
    tSimpleRotKey key;
    PackQuat(YawQuat(0), key.rot);
    control.SetRotKey(0, key);
    PackQuat(YawQuat(70), key.rot);
    control.SetRotKey(1, key);
    memset(control.m_pVisBits, 0xFF, 4);  // the pool hands out what it holds
    for (int i = 0; i < 17; i++)
        control.SetVisKey(i, i == 16);
    uint16_t words[2] = {};
    memcpy(words, control.m_pVisBits, 4);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 0xFFFF);  // key 16 is bit 0 of the second word
    control.SetVisKey(16, false);
    memcpy(words, control.m_pVisBits, 4);
    EXPECT_EQ(words[1], 0xFFFE);
    control.SetVisKey(16, true);

    // Halfway, the rotation comes out as a stored key would: each component k / 32767 - 1.
    cBoneStatic bone;
    tVect3 pos, scale;
    tQuaternion rot;
    EXPECT_EQ(control.Transform(0.5f, &pos, &rot, &scale, &bone), cAnimControl::MASK_POS | cAnimControl::MASK_ROT);
    for (float c : { rot.x, rot.y, rot.z, rot.w }) {
        const float k = (c + 1.0f) * 32767.0f;
        EXPECT_NEAR(k, std::round(k), 0.01f) << c;
    }
    EXPECT_NEAR(rot.y, YawQuat(35).y, 1e-4f);
    EXPECT_FALSE(bone.m_wFlags & cBoneStatic::FLAG_VISIBLE);  // key 8 of 17
    control.Transform(0.9999f, &pos, &rot, &scale, &bone);   // trunc(16 x 0.9999) = 15
    EXPECT_FALSE(bone.m_wFlags & cBoneStatic::FLAG_VISIBLE);
    f.owner.m_bLoop = 0;
    control.Transform(1.0f, &pos, &rot, &scale, &bone);
    EXPECT_TRUE(bone.m_wFlags & cBoneStatic::FLAG_VISIBLE);

    control.m_wVisCount = 0;  // no visibility keys: shown on every Transform
    bone.m_wFlags = 0;
    control.Transform(0.2f, &pos, &rot, &scale, &bone);
    EXPECT_TRUE(bone.m_wFlags & cBoneStatic::FLAG_VISIBLE);
}

TEST(AnimControl, KeyFrameRecord)
{
    cModelDef def;
    tools::cModelBuilder build(def, 256);
    GetCurrentDataPool()->Alloc(0x40, 1);
    auto control = Make<cAnimKeyFrame>();
    ASSERT_TRUE(control->Create(cAnimControl::MASK_POS | cAnimControl::MASK_ROT, { 3, 3 }));
    cModelFileSaveMem file;
    ASSERT_TRUE(control->Save(&file));
    const uint8_t want[] = { 0x58, 0x1C, 0x03, 0x00, 0x03, 0x00, 0x40, 0x00,
                             0x00, 0x00, 0x03, 0x00, 0x64, 0x00, 0x00, 0x00 };
    EXPECT_EQ(Bytes(file), std::string(reinterpret_cast<const char*>(want), sizeof want));

    cModelFileLoadMem reader(file.GetData(), file.GetSize());
    tControlPtr<cAnimControl> loaded(CreateInstanceFromFile<cAnimControl>(&reader));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->Load(&reader));
    auto* back = dynamic_cast<cAnimKeyFrame*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_pPosKeys, control->m_pPosKeys);
    EXPECT_EQ(back->m_pRotKeys, control->m_pRotKeys);
    EXPECT_EQ(back->m_wScaleCount, 0);

    // Arrays outside the pool's used bytes or off their alignment are refused.
    def.m_DataPool.m_Pool.m_nUsed = 64;
    const struct { const char* what; uint16_t mask, count; uint32_t offset; bool ok; } cases[] = {
        { "positions fit", 1, 5, 4, true },
        { "positions past the used bytes", 1, 6, 0, false },
        { "positions off their alignment", 1, 1, 2, false },
        { "rotations off their alignment", 2, 1, 1, false },
        { "scales past the used bytes", 4, 1, 56, false },
        { "16 visibility bits in the last word", 8, 16, 62, true },
        { "17 visibility bits need a word more", 8, 17, 62, false },
    };
    test::cLogCapture log;
    for (const auto& c : cases) {
        cModelFileSaveMem record;
        record.WriteU16(c.mask);
        record.WriteU16(c.count);
        record.WriteU32(c.offset);
        cModelFileLoadMem in(record.GetData(), record.GetSize());
        auto frame = Make<cAnimKeyFrame>();
        log.Clear();
        EXPECT_EQ(test::RaisesError([&] { frame->Load(&in); }), !c.ok) << c.what;
        EXPECT_EQ(log.Has("AnimKeyframe: "), !c.ok) << c.what;
    }
}

TEST(AnimControl, ChannelControlTimesAndVisibility)
{
    cModelDef def;
    tools::cModelBuilder build(def, 256);
    cModelAnim owner;
    auto control = Make<cAnimControlRepl>();
    control->m_pOwner = &owner;
    const struct { float length; uint8_t loop; float t, u; } times[] = {
        { 0.0f, 1, 3.0f, 0.0f }, { -1.0f, 0, 3.0f, 0.0f }, { 2.0f, 1, 5.0f, 0.5f },
        { 2.0f, 0, 5.0f, 1.0f }, { 2.0f, 0, -1.0f, 0.0f }, { 2.0f, 0, 1.0f, 0.5f },
        // The owner keeps its last quotient: the same time under another
        // length, and another under the same, are divided again.
        { 4.0f, 0, 1.0f, 0.25f }, { 4.0f, 1, 5.0f, 0.25f }, { 4.0f, 1, 5.0f, 0.25f }, { 2.0f, 1, 5.0f, 0.5f },
    };
    for (const auto& c : times) {
        owner.m_fLength = c.length;
        owner.m_bLoop = c.loop;
        EXPECT_EQ(control->NormalizedTime(c.t), c.u) << c.length << " " << int(c.loop) << " " << c.t;
    }

    cBoneStatic bone;
    tVect3 pos(-1, -1, -1), scale(1, 1, 1);
    tQuaternion rot = g_qIdentity;
    EXPECT_EQ(control->Transform(0.0f, &pos, &rot, &scale, &bone), 0);
    EXPECT_EQ(pos.x, -1.0f);
    auto* vis = static_cast<cAnimKeyTimeChannel<tAnimVisKey>*>(cAnimKeyTimeChannel<tAnimVisKey>::CreateModel());
    ASSERT_TRUE(vis->Create2(1));
    control->SetVisChannel(vis);
    const struct { uint8_t level; bool shown; } levels[] = { { 127, false }, { 128, true }, { 0, false }, { 255, true } };
    for (const auto& c : levels) {
        vis->SetKey(0, { c.level });
        EXPECT_EQ(control->Transform(0.0f, &pos, &rot, &scale, &bone), cAnimControl::MASK_VIS);
        EXPECT_EQ((bone.m_wFlags & cBoneStatic::FLAG_VISIBLE) != 0, c.shown) << int(c.level);
    }

    // A channel of another value kind in a slot writes nothing there.
    control->SetVisChannel(build.RootMovement(tVect3(1, 0, 0), 1.0f, 2));
    bone.m_wFlags = 0;
    control->Transform(0.0f, &pos, &rot, &scale, &bone);
    EXPECT_TRUE(bone.m_wFlags & cBoneStatic::FLAG_VISIBLE);  // the preset 255
}

TEST(AnimControl, ChannelControlFromItemsSavesAndReloads)
{
    cModelDef def;
    tools::cModelBuilder build(def, 1024);
    auto channelNode = [](const char* name, const char* cls, cDataItem* keys) {
        return test::NodeItem(name, { test::TextItem("anim_channel_class", cls), keys,
                                      test::FloatItem("key_time", { 0, 0.5f, 1 }) });
    };
    const std::vector<std::vector<float>> pos = { { 0, 0, 0 }, { 1, 0, 2 }, { 3, 0, 4 } };
    const std::vector<std::vector<float>> rot = { { 0, 0, 0, 1 }, { 0, 0.0871557f, 0, 0.9961947f },
                                                  { 0, 0.1736482f, 0, 0.9848078f } };
    auto node = test::RootNode({ channelNode("anim_channel_pos", "AnimKeyTimeChannel<tSimplePosKey>",
                                             test::ColumnItem("key_data3", pos, 3)),
                                 channelNode("anim_channel_rot", "AnimKeyTimeChannel<tSimpleRotKey>",
                                             test::ColumnItem("key_data4", rot, 4)) });
    cModelAnim owner;
    owner.m_fLength = 2.0f;
    auto control = Make<cAnimControlRepl>();
    control->m_pOwner = &owner;
    ASSERT_EQ(control->Create(node.get(), cAnimControl::MASK_POS | cAnimControl::MASK_ROT), 1);
    cModelFileSaveMem file;
    ASSERT_TRUE(control->Save(&file));
    EXPECT_EQ(file.GetSize(), 2u + 2u + 2 * 12u);

    cModelFileLoadMem reader(file.GetData(), file.GetSize());
    tControlPtr<cAnimControl> loaded(CreateInstanceFromFile<cAnimControl>(&reader));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->Load(&reader));
    loaded->m_pOwner = &owner;
    cModelFileSaveMem again;
    loaded->Save(&again);
    EXPECT_EQ(Bytes(again), Bytes(file));
    for (float t : { 0.0f, 0.3f, 1.0f, 1.7f }) {
        tVect3 p1(0, 0, 0), p2(0, 0, 0), s(1, 1, 1);
        tQuaternion r1 = g_qIdentity, r2 = g_qIdentity;
        EXPECT_EQ(control->Transform(t, &p1, &r1, &s, nullptr), 3 + 0) << t;
        loaded->Transform(t, &p2, &r2, &s, nullptr);
        EXPECT_EQ(p1.z, p2.z) << t;
        EXPECT_EQ(r1.y, r2.y) << t;
    }

    // A child naming no channel class fails the creation; a missing one does not.
    test::cLogCapture log;
    const tContinueAsserts answer;
    const struct { const char* what; std::unique_ptr<cDataItemNode> node; int result; } cases[] = {
        { "no channel children", test::RootNode({}), 1 },
        { "an unknown class", test::RootNode({ channelNode("anim_channel_pos", "AnimKeyTimeChannel<tBogus>",
                                                           test::ColumnItem("key_data3", pos, 3)) }), 0 },
        { "a control class", test::RootNode({ channelNode("anim_channel_pos", "AnimControl",
                                                          test::ColumnItem("key_data3", pos, 3)) }), 0 },
        { "no class", test::RootNode({ test::NodeItem("anim_channel_pos", {}) }), 0 },
        { "a text child", test::RootNode({ test::TextItem("anim_channel_pos", "x") }), 0 },
        { "a channel that fails", test::RootNode({ channelNode("anim_channel_pos", "AnimKeyTimeChannel<tSimplePosKey>",
                                                               test::ColumnItem("key_data6", pos, 3)) }), 0 },
    };
    for (const auto& c : cases) {
        auto made = Make<cAnimControlRepl>();
        EXPECT_EQ(made->Create(c.node.get(), 0xF), c.result) << c.what;
    }
    EXPECT_TRUE(log.Has("pRepl->IsKindOf(MODEL_REPLICATOR(TYPE))"));
}

TEST(AnimControl, ChannelRecordsOfNoChannelClassAreRefused)
{
    cModelDef def;
    tools::cModelBuilder build(def, 64);
    const struct { const char* what; uint16_t typeId; const char* line; } cases[] = {
        { "no class", 0x1234, "channel type id 1234 names no registered class" },
        { "a control class", 0xF4C3, "channel type id f4c3 names AnimControl, which is no animation channel" },
    };
    ASSERT_EQ(cModelReplicator::Find(uint16_t(0x1234)), nullptr);
    test::cLogCapture log;
    for (const auto& c : cases) {
        cModelFileSaveMem record;
        record.WriteU16(cAnimControl::MASK_POS);
        record.WriteU16(c.typeId);
        record.WriteU16(0);
        record.WriteU32(0);
        record.WriteU32(0);
        cModelFileLoadMem in(record.GetData(), record.GetSize());
        auto control = Make<cAnimControlLimb>();
        EXPECT_TRUE(test::RaisesError([&] { control->Load(&in); })) << c.what;
        EXPECT_TRUE(log.Has(std::string("AnimControlLimb: ") + c.line)) << log.Get();
    }
}

TEST(AnimControl, LimbSwitch)
{
    cModelDef def;
    tools::cModelBuilder build(def, 256);
    auto control = Make<cAnimControlLimb>();
    int space = -1;
    EXPECT_FALSE(control->GetTransformSpace(0.0f, &space));
    auto* onOff = static_cast<cAnimKeyTimeChannel<tAnimVisKey>*>(cAnimKeyTimeChannel<tAnimVisKey>::CreateModel());
    ASSERT_TRUE(onOff->Create2(1));
    control->SetOnOffChannel(onOff);
    const struct { uint8_t level; int space; } cases[] = { { 128, 0 }, { 129, 1 }, { 0, 0 }, { 255, 1 } };
    for (const auto& c : cases) {
        onOff->SetKey(0, { c.level });
        ASSERT_TRUE(control->GetTransformSpace(0.0f, &space));
        EXPECT_EQ(space, c.space) << int(c.level);
    }
    control->SetPosChannel(build.RootMovement(tVect3(0, 0, 1), 1.0f, 2));
    for (bool withSwitch : { true, false }) {
        if (!withSwitch)
            control->SetOnOffChannel(nullptr);
        cModelFileSaveMem file;
        ASSERT_TRUE(control->Save(&file));
        EXPECT_EQ(file.GetSize(), 2u + 2u + 12u + 1u + (withSwitch ? 12u : 0u));
        cModelFileLoadMem reader(file.GetData(), file.GetSize());
        tControlPtr<cAnimControl> loaded(CreateInstanceFromFile<cAnimControl>(&reader));
        ASSERT_TRUE(loaded->Load(&reader));
        EXPECT_EQ(reader.GetPos(), file.GetSize());
        EXPECT_EQ(dynamic_cast<cAnimControlLimb*>(loaded.get())->m_pOnOffChannel != nullptr, withSwitch);
        cModelFileSaveMem again;
        loaded->Save(&again);
        EXPECT_EQ(Bytes(again), Bytes(file));
    }
}

namespace {

// Writes a fixed pose and notes the times it is asked at.
class cFixedControl : public cAnimControl
{
public:
    uint16_t Transform(float t, tVect3* position, tQuaternion* rotation, tVect3* scale, cBoneStatic* bone) override
    {
        m_Times.push_back(t);
        m_Reference = *rotation;
        if (m_wMask & MASK_POS)
            *position = m_Pos;
        if (m_wMask & MASK_ROT)
            *rotation = m_Rot;
        return m_wMask;
    }
    uint16_t m_wMask = MASK_POS | MASK_ROT;
    tVect3 m_Pos = g_vZero;
    tQuaternion m_Rot = g_qIdentity;
    tQuaternion m_Reference = {};
    std::vector<float> m_Times;
};

struct tSubAnim
{
    cModelAnimBone anim;
    cFixedControl control;
    explicit tSubAnim(float length)
    {
        anim.m_fLength = length;
        anim.Create(1);
        anim.SetControl(0, &control);
    }
    // The control goes before the animation that holds it.
    ~tSubAnim() { anim.m_ppControls[0] = nullptr; }
    tSubAnim(const tSubAnim&) = delete;
    tSubAnim& operator=(const tSubAnim&) = delete;
};

struct tBlender
{
    cModelAnimBlender anim;
    cModelAnim** subs = nullptr;
    float* weights = nullptr;
    cAnimBlendControl control;
    explicit tBlender(float length)
    {
        anim.m_fLength = length;
        anim.Create(1);
        anim.SetControl(0, &control);
        anim.SetSubAnimCount(2);
        subs = anim.m_ppSubAnims;
        weights = anim.m_pWeights;
        weights[0] = 0.0f;
        control.m_pOwner = &anim;
        control.m_wBoneIndex = 0;
    }
    // The control is a member, not the animation's to destroy.
    ~tBlender() { anim.m_ppControls[0] = nullptr; }
    tBlender(const tBlender&) = delete;
    tBlender& operator=(const tBlender&) = delete;
    uint16_t Run(float t, tVect3* pos, tQuaternion* rot)
    {
        tVect3 scale(1, 1, 1);
        return control.Transform(t, pos, rot, &scale, nullptr);
    }
};

} // namespace

TEST(AnimControl, BlendWeightsAndTimes)
{
    tSubAnim a(1.0f), b(4.0f);
    tBlender blender(2.0f);
    blender.subs[0] = &a.anim;
    blender.subs[1] = &b.anim;
    a.control.m_Pos = tVect3(0, 0, 0);
    b.control.m_Pos = tVect3(4, 0, 0);
    const struct { float wa, wb; uint16_t mask; float x; size_t runs; } cases[] = {
        { 1, 3, 3, 3.0f, 2 }, { 0, 3, 3, 4.0f, 1 }, { 0, 0, 0, -1.0f, 0 }, { -1, 2, 3, 4.0f, 1 },
    };
    for (const auto& c : cases) {
        blender.weights[0] = c.wa;
        blender.weights[1] = c.wb;
        a.control.m_Times.clear();
        b.control.m_Times.clear();
        tVect3 pos(-1, -1, -1);
        tQuaternion rot = g_qIdentity;
        EXPECT_EQ(blender.Run(1.0f, &pos, &rot), c.mask) << c.wa << " " << c.wb;
        EXPECT_FLOAT_EQ(pos.x, c.x) << c.wa << " " << c.wb;
        EXPECT_EQ(a.control.m_Times.size() + b.control.m_Times.size(), c.runs);
    }
    // Each sub-animation at its own length times the blender's phase 1 / 2.
    EXPECT_EQ(b.control.m_Times.back(), 2.0f);
    blender.weights[0] = 1;
    tVect3 pos;
    tQuaternion rot = g_qIdentity;
    blender.Run(1.0f, &pos, &rot);
    EXPECT_EQ(a.control.m_Times.back(), 0.5f);
    EXPECT_EQ(cAnimBlendControl::GetCurrentBlender(), nullptr);

    // r and -r with equal weights: whichever lies in the hemisphere of the rotation on entry.
    a.control.m_Rot = YawQuat(20);
    b.control.m_Rot = Negated(YawQuat(20));
    blender.weights[1] = 1;
    rot = YawQuat(10);
    blender.Run(0.0f, &pos, &rot);
    ExpectQuatNear(rot, YawQuat(20), "towards +r");
    rot = Negated(YawQuat(10));
    blender.Run(0.0f, &pos, &rot);
    ExpectQuatNear(rot, Negated(YawQuat(20)), "towards -r");
}

TEST(AnimControl, BlendFindsItsBlenderAndNests)
{
    tSubAnim leaf(1.0f);
    leaf.control.m_Rot = YawQuat(20);
    tBlender inner(1.0f), outer(1.0f);
    inner.subs[0] = &leaf.anim;
    inner.weights[0] = 1;
    outer.subs[0] = &inner.anim;
    outer.weights[0] = 1;

    // The nested blend takes the bone's rotation on entry as its hemisphere.
    tVect3 pos;
    tQuaternion rot = Negated(YawQuat(10));
    EXPECT_EQ(outer.Run(0.0f, &pos, &rot), 3);
    ExpectQuatNear(leaf.control.m_Reference, Negated(YawQuat(10)), "reference handed down");
    ExpectQuatNear(rot, Negated(YawQuat(20)), "nested result");

    // A current animation that is no blender gives way to the owner.
    cModelAnim plain;
    cAnimBlendControl::SetCurrentBlender(&plain);
    rot = g_qIdentity;
    EXPECT_EQ(inner.Run(0.0f, &pos, &rot), 3);
    EXPECT_EQ(cAnimBlendControl::GetCurrentBlender(), &plain);
    cAnimBlendControl::SetCurrentBlender(nullptr);
    inner.control.m_pOwner = &plain;
    EXPECT_EQ(inner.Run(0.0f, &pos, &rot), 0);
    inner.control.m_pOwner = &inner.anim;

    // A blender among its own sub-animations ends.
    tBlender self(1.0f);
    self.subs[0] = &self.anim;
    self.weights[0] = 1;
    rot = g_qIdentity;
    EXPECT_EQ(self.Run(0.0f, &pos, &rot), 0);
    EXPECT_EQ(cAnimBlendControl::GetCurrentBlender(), nullptr);
}
