// A part's pose of its bones in one pass against each bone's own blend: the
// same world transforms to the bit over many times, weights and cross-fades,
// with the bones the pass must leave to themselves mixed in.

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/AnimBlendControl.h"
#include "engine/anim/AnimChannel.h"
#include "engine/anim/AnimControlRepl.h"
#include "engine/anim/Bone.h"
#include "engine/anim/BoneBipBody.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDataPool.h"
#include "support/TimedChannels.h"

namespace {

constexpr int kBones = 40;
constexpr int kAnims = 3;

using test::MakeModel;
using test::TimedChannel;

// A generated skeleton in one part under a blender of three animations of
// channel controls: two, three and five keys, with shared and own key times,
// scale and visibility channels on some bones, one animation played once.
// Some bones are what the pass leaves alone: a control of another kind, a
// frozen bone, a bone of another class, a control of another owner.
struct tPosedRig
{
    cModelAnimPak pak;
    cBoneSkeleton skeleton;
    cModelPart part;
    std::vector<cBone*> bones;
    cModelAnimBone* anims[kAnims] = {};
    cModelAnimBlender* blender = nullptr;
    cModelAnimBone* list[1] = {};
    cAnimControl* other = nullptr;

    tPosedRig()
    {
        std::mt19937 random(165);
        std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
        pak.m_DataPool.m_Pool.SetSize(256 * 1024);
        SetCurrentAnimPak(&pak);
        for (int i = 0; i < kBones; i++) {
            cBone* bone = i == 7 ? static_cast<cBone*>(cBoneBipBody::CreateModel()) : MakeModel<cBone>();
            skeleton.AddBone(bone);
            bone->m_pSkeleton = &skeleton;
            bone->SetName(("bone" + std::to_string(i)).c_str());
            const tVect3 at(spread(random), spread(random), spread(random));
            bone->SetPosRel(&at);
            if (i > 0)
                skeleton.BoneAt((i - 1) / 3)->AddChild(bone);
            bone->m_pPart = &part;
            bone->m_ucPartIndex = uint8_t(i);
            bones.push_back(bone);
        }
        bones[11]->m_wFlags |= cBone::FLAG_FROZEN;
        skeleton.Rebuild();
        part.SetBones(bones.data(), uint16_t(bones.size()));

        const float lengths[kAnims] = { 1.0f, 0.7f, 1.3f };
        const std::vector<uint16_t> times[kAnims] = { { 0, 65535 }, { 0, 20000, 65535 },
                                                      { 0, 9000, 30000, 47000, 65535 } };
        for (int a = 0; a < kAnims; a++) {
            cModelAnimBone* anim = anims[a] = MakeModel<cModelAnimBone>();
            anim->m_fLength = lengths[a];
            anim->m_bLoop = a != 2;
            anim->Create(uint16_t(kBones));
            for (int i = 0; i < kBones; i++) {
                // Every fourth bone of the last animation keys at times of its own.
                std::vector<uint16_t> at = times[a];
                if (a == 2 && i % 4 == 0)
                    at[2] = uint16_t(28000 + 300 * i);
                auto* control = MakeModel<cAnimControlRepl>();
                control->SetPosChannel(TimedChannel<tSimplePosKey>(at, [&](int) {
                    return tSimplePosKey{ tVect3(spread(random), spread(random), spread(random)) };
                }));
                control->SetRotChannel(TimedChannel<tSimpleRotKey>(at, [&](int) {
                    tQuaternion q = { spread(random), spread(random), spread(random), spread(random) };
                    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                    q = { q.x / length, q.y / length, q.z / length, q.w / length };
                    tSimpleRotKey key{};
                    PackQuat(q, key.rot);
                    return key;
                }));
                if (i % 5 == 1)
                    control->SetScaleChannel(TimedChannel<tSimplePosKey>(at, [&](int) {
                        return tSimplePosKey{ tVect3(1.0f + 0.5f * spread(random), 1.0f, 0.8f) };
                    }));
                if (i % 6 == 2)
                    control->SetVisChannel(TimedChannel<tAnimVisKey>(at, [&](int k) {
                        return tAnimVisKey{ uint8_t(k % 2 ? 200 : 40) };
                    }));
                control->m_pOwner = anim;
                anim->SetControl(i, control);
            }
        }
        // A control of the first animation's bone 5 owned by the second: its own time mapping.
        anims[0]->GetControl(5)->m_pOwner = anims[1];
        // Bone 9 has a control of another kind in one of the animations.
        other = MakeModel<cAnimControl>();
        anims[1]->SetControl(9, other);

        blender = MakeModel<cModelAnimBlender>();
        blender->m_fLength = 0.9f;
        blender->SetSubAnimCount(kAnims);
        for (int a = 0; a < kAnims; a++) {
            blender->SetSubAnim(a, anims[a]);
            blender->SetSubAnimWeight(a, 1.0f);
        }
        blender->UpdateBlend();
        blender->Create();
        ResetCurrentDataPool();

        list[0] = blender;
        part.m_ppAnims = list;
        part.m_wAnimCount = 1;
        part.m_nCurAnim = 0;
        part.m_fBlendDuration = 0.6f;
        part.m_fBlendStart = 0.0f;
        blender->Apply(&part);
    }

    ~tPosedRig()
    {
        for (cBone* bone : bones)
            bone->ReleaseAnimControl();
        part.m_ppAnims = nullptr;
        part.m_wAnimCount = 0;
        SetCurrentAnimPak(&pak);
        blender->Destroy();
        // Controls handed to other owners go back to be destroyed with their tables.
        for (cModelAnimBone* anim : anims)
            for (int i = 0; i < kBones; i++)
                if (cAnimControl* control = anim->GetControl(i); control && control != other)
                    control->m_pOwner = anim;
        for (cModelAnimBone* anim : anims)
            anim->Destroy();
        other->Destroy();
        ResetCurrentDataPool();
    }
    tPosedRig(const tPosedRig&) = delete;
    tPosedRig& operator=(const tPosedRig&) = delete;

    cAnimControlRepl* Control(int anim, int bone) const
    {
        return static_cast<cAnimControlRepl*>(anims[anim]->GetControl(bone));
    }
    template <class tKey>
    cAnimKeyTimeChannel<tKey>* Timed(cAnimChannelBase* channel) const
    {
        return static_cast<cAnimKeyTimeChannel<tKey>*>(channel);
    }

    void SetFrame(float clock, const float* weights)
    {
        part.m_fClock = clock;
        for (int a = 0; a < kAnims; a++)
            blender->m_pWeights[a] = weights[a];
        skeleton.InvalidateAll();
    }
};

TEST(PartPose, TheOnePassPoseMatchesEachBonesOwnBlendToTheBit)
{
    tPosedRig own, pass;
    // Weights of one in all and not, one animation left out, and none at all.
    const float weights[][kAnims] = {
        { 0.3f, 0.7f, 0.0f }, { 1.0f, 2.0f, 0.5f }, { 0.25f, 0.0f, 0.75f }, { 0.0f, 0.0f, 0.0f }, { 0.2f, 0.3f, 0.5f },
    };
    int compared = 0;
    float early[16] = {};
    for (int frame = 0; frame < 400; frame++) {
        // Inside the cross-fade window, then past it; past the one-shot's end too.
        const float clock = frame < 200 ? 0.003f * float(frame) : 0.6f + 0.011f * float(frame - 200);
        const float* w = weights[frame % (sizeof weights / sizeof weights[0])];
        own.SetFrame(clock, w);
        pass.SetFrame(clock, w);
        for (cBone* bone : own.bones)
            bone->MakeTMCurrent();
        pass.part.PoseBones();
        for (int i = 0; i < kBones; i++) {
            ASSERT_EQ(memcmp(own.bones[i]->GetTM(), pass.bones[i]->GetTM(), 16 * sizeof(float)), 0)
                << "frame " << frame << ", bone " << i;
            ASSERT_EQ(own.bones[i]->m_wFlags, pass.bones[i]->m_wFlags) << "frame " << frame << ", bone " << i;
            compared++;
        }
        if (frame == 1)
            memcpy(early, pass.bones[3]->GetTM(), sizeof early);
    }
    EXPECT_EQ(compared, 400 * kBones);
    // The pose moved the bones: the comparison is of something.
    EXPECT_NE(memcmp(pass.bones[3]->GetTM(), early, sizeof early), 0);
}

// Changes of the animation data after the pass has posed the bones with it,
// made alike in a rig posed bone by bone and one posed by the pass: the pass
// follows each one at once.
TEST(PartPose, ThePassFollowsChangesOfItsAnimationsKeys)
{
    struct tEdit
    {
        const char* what;
        void (*apply)(tPosedRig&);
    };
    const tEdit edits[] = {
        { "a rotation key",
          [](tPosedRig& rig) {
              auto* rot = rig.Timed<tSimpleRotKey>(rig.Control(0, 3)->m_pRotChannel);
              rot->SetKey(1, rig.Timed<tSimpleRotKey>(rig.Control(0, 20)->m_pRotChannel)->GetKey(0));
          } },
        { "a position key",
          [](tPosedRig& rig) {
              auto* pos = rig.Timed<tSimplePosKey>(rig.Control(1, 4)->m_pPosChannel);
              pos->SetKey(1, tSimplePosKey{ tVect3(2.0f, -1.0f, 0.5f) });
          } },
        { "a key time",
          [](tPosedRig& rig) { rig.Timed<tSimpleRotKey>(rig.Control(2, 6)->m_pRotChannel)->SetTime(2, 12000); } },
        { "a channel put in another's place",
          [](tPosedRig& rig) {
              SetCurrentAnimPak(&rig.pak);
              rig.Control(0, 13)->SetRotChannel(TimedChannel<tSimpleRotKey>({ 0, 65535 }, [](int k) {
                  tSimpleRotKey key{};
                  PackQuat(k ? tQuaternion{ 0.0f, 0.6f, 0.0f, 0.8f } : tQuaternion{ 0.8f, 0.0f, 0.0f, 0.6f }, key.rot);
                  return key;
              }));
              ResetCurrentDataPool();
          } },
        { "a control put in another's place",
          [](tPosedRig& rig) {
              SetCurrentAnimPak(&rig.pak);
              auto* control = MakeModel<cAnimControlRepl>();
              control->SetPosChannel(TimedChannel<tSimplePosKey>({ 0, 30000, 65535 }, [](int k) {
                  return tSimplePosKey{ tVect3(float(k), 0.5f, -float(k)) };
              }));
              control->m_pOwner = rig.anims[1];
              rig.anims[1]->SetControl(10, control);
              ResetCurrentDataPool();
          } },
        { "a control handed to another owner", [](tPosedRig& rig) { rig.Control(0, 12)->m_pOwner = rig.anims[2]; } },
    };
    const float weights[kAnims] = { 0.4f, 0.35f, 0.25f };
    for (const tEdit& edit : edits) {
        SCOPED_TRACE(edit.what);
        tPosedRig own, pass, unchanged;
        auto pose = [&](int frame) {
            const float clock = 0.013f * float(frame);
            own.SetFrame(clock, weights);
            pass.SetFrame(clock, weights);
            unchanged.SetFrame(clock, weights);
            for (cBone* bone : own.bones)
                bone->MakeTMCurrent();
            pass.part.PoseBones();
            unchanged.part.PoseBones();
        };
        for (int frame = 0; frame < 10; frame++)
            pose(frame);
        edit.apply(own);
        edit.apply(pass);
        bool moved = false, same = true;
        for (int frame = 10; frame < 60 && same; frame++) {
            pose(frame);
            for (int i = 0; i < kBones && same; i++) {
                same = memcmp(own.bones[i]->GetTM(), pass.bones[i]->GetTM(), 16 * sizeof(float)) == 0;
                EXPECT_TRUE(same) << "frame " << frame << ", bone " << i;
                moved = moved || memcmp(unchanged.bones[i]->GetTM(), pass.bones[i]->GetTM(), 16 * sizeof(float));
            }
        }
        // The change showed in the pose: the comparison is of something.
        EXPECT_TRUE(moved);
    }
}

TEST(PartPose, BonesPosedByThePassAreNotAnimatedAgain)
{
    tPosedRig rig;
    const float weights[kAnims] = { 0.5f, 0.5f, 0.0f };
    rig.SetFrame(0.2f, weights);
    rig.part.PoseBones();
    const tVect3 posed = rig.bones[4]->m_PosRel;
    // A later ask in the same frame finds the bone done, even with the clock moved on.
    rig.part.m_fClock = 0.4f;
    rig.bones[4]->UpdateAnimation();
    EXPECT_EQ(memcmp(&posed, &rig.bones[4]->m_PosRel, sizeof posed), 0);
    EXPECT_EQ(rig.skeleton.m_qwAnimMask & (uint64_t(1) << rig.bones[4]->m_byIndex), 0u);
}

} // namespace
