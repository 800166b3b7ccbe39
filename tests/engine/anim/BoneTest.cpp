// Animated bones: one evaluation per frame, the cross-fade from the pose
// snapshot, the hand-over to physics and back; the pelvis and spine bones.

#include "engine/anim/Bone.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/anim/AnimControl.h"
#include "engine/anim/BoneBipBody.h"
#include "engine/anim/BoneSpine.h"
#include "engine/anim/DynaControl.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelMesh.h"

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

// The half angle goes into the quaternion: 90 degrees gives y = w = 0.7071.
tQuaternion YawQuat(float degrees)
{
    return { 0.0f, std::sin(degrees * kDeg * 0.5f), 0.0f, std::cos(degrees * kDeg * 0.5f) };
}

// A control that writes what it is given and counts its calls.
class cCountingControl : public cAnimControl
{
public:
    uint16_t Transform(float t, tVect3* position, tQuaternion* rotation, tVect3* scale, cBoneStatic*) override
    {
        // Counted before the mask is looked at, so a call that writes nothing still shows up.
        m_nCalls++;
        if (m_wMask & MASK_POS)
            *position = m_Pos;
        if (m_wMask & MASK_ROT)
            *rotation = m_Rot;
        if (m_wMask & MASK_SCALE)
            *scale = m_Scale;
        // The mask tells the bone which of the outputs were written; the others are left as the
        // caller passed them.
        return m_wMask;
    }
    int m_nCalls = 0;
    uint16_t m_wMask = MASK_POS | MASK_ROT;
    tVect3 m_Pos = g_vZero;
    tQuaternion m_Rot = g_qIdentity;
    tVect3 m_Scale = tVect3(1, 1, 1);
};

// A physics body at a fixed place and rotation.
class cFixedBody : public cDynaControl
{
public:
    using cDynaControl::cDynaControl;
    void GetPos(tVect3* out, int) override { *out = m_Pos; }
    // Copies nine floats, so the caller's buffer must hold a full 3x3 matrix.
    void GetRot(float* out) override { memcpy(out, m_Rot, sizeof m_Rot); }
    tVect3 m_Pos = g_vZero;
    float m_Rot[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
};

// A skeleton of named bones of the given kinds, each the child of the bone at parents[i],
// placed at the positions given (x = i when none), all in one part.
struct tRig
{
    // The bones point at the skeleton and the part inside this object, so a rig must stay where it
    // was built and not be copied or moved.
    cBoneSkeleton skeleton;
    cModelPart part;
    std::vector<cBone*> bones;

    tRig(const std::vector<const char*>& kinds, const std::vector<std::string>& names, const std::vector<int>& parents,
         const std::vector<tVect3>& places = {})
    {
        for (size_t i = 0; i < kinds.size(); i++) {
            auto* bone = CreateInstanceByName<cBone>(kinds[i]);
            skeleton.AddBone(bone);
            bone->m_pSkeleton = &skeleton;
            bone->SetName(names[i].c_str());
            const tVect3 at = places.empty() ? tVect3(float(i), 0, 0) : places[i];
            bone->SetPosRel(&at);
            // A parent is looked up among the bones added so far, so it must come before its
            // children in the lists. A negative index leaves the bone as a root.
            if (parents[i] >= 0)
                skeleton.BoneAt(parents[i])->AddChild(bone);
            bone->m_pPart = &part;
            bone->m_ucPartIndex = uint8_t(i);
            bones.push_back(bone);
        }
        // Runs after the bones are linked, and the part gets its bone list last. A bone's index in
        // the part equals its place in the lists.
        skeleton.Rebuild();
        part.SetBones(bones.data(), uint16_t(bones.size()));
    }
    // The next frame: every bone is evaluated again.
    void Frame() { skeleton.InvalidateAll(); }
};

void ExpectVecNear(const tVect3& got, const tVect3& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

void ExpectMatNear(const float* got, const float* want, const std::string& what)
{
    for (int i = 0; i < 9; i++)
        EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " [" << i << "]";
}

void YawMatrix(float degrees, float* rot)
{
    BoneQuatToMatrix(YawQuat(degrees), rot);
}

} // namespace

TEST(Bone, TheControlIsAskedOncePerFrame)
{
    tRig rig({ "Bone", "Bone" }, { "root", "arm" }, { -1, 0 });
    cCountingControl control;
    control.m_Pos = tVect3(0, 2, 0);
    rig.bones[1]->SetAnimControl(&control);
    tVect3 pos;
    // Two updates and a position query in one frame share a single evaluation; a new frame allows
    // exactly one more.
    rig.bones[1]->UpdateTM(false);
    rig.bones[1]->UpdateTM(false);
    rig.bones[1]->GetPos(&pos);
    EXPECT_EQ(control.m_nCalls, 1);
    EXPECT_EQ(pos.y, 2.0f);
    rig.Frame();
    rig.bones[1]->GetPos(&pos);
    EXPECT_EQ(control.m_nCalls, 2);

    // Frozen: the pose stays while the control stays attached.
    rig.bones[1]->m_wFlags |= cBone::FLAG_FROZEN;
    rig.Frame();
    rig.bones[1]->UpdateTM(false);
    EXPECT_EQ(control.m_nCalls, 2);

    // A bone of no skeleton asks at every call.
    auto* loose = static_cast<cBone*>(cBone::CreateModel());
    loose->m_pAnimControl = &control;
    loose->UpdateAnimation();
    loose->UpdateAnimation();
    EXPECT_EQ(control.m_nCalls, 4);
    loose->Destroy();
}

TEST(Bone, ItCrossFadesFromTheSnapshotInThePartsWindow)
{
    tRig rig({ "Bone" }, { "root" }, { -1 }, { tVect3(0, 0, 0) });
    cBone* bone = rig.bones[0];
    float turned[9];
    YawMatrix(90, turned);
    bone->SetRotRel(turned);
    // The blend window and the old pose have to be in place before the control is attached,
    // because SetAnimControl takes the snapshot at that moment, and only if there is a window.
    rig.part.m_fBlendStart = 0.0f;
    rig.part.m_fBlendDuration = 0.5f;
    cCountingControl control;
    control.m_Pos = tVect3(4, 0, 0);
    control.m_Rot = g_qIdentity;
    bone->SetAnimControl(&control);
    // The weight is clock / duration: 0.25 of 0.5 s is half way, so x goes from 0 to 2 of 4 and
    // the yaw from 90 to 45. From 0.5 s on, the control's pose holds alone.
    const struct { float clock, x, yaw; } cases[] = {
        { 0.0f, 0.0f, 90.0f }, { 0.25f, 2.0f, 45.0f }, { 0.5f, 4.0f, 0.0f }, { 0.75f, 4.0f, 0.0f },
    };
    for (const auto& c : cases) {
        rig.part.m_fClock = c.clock;
        // The clock is set before the frame is invalidated, and the pose is worked out on the next
        // query, so the blend sees the new time.
        rig.Frame();
        bone->MakeTMCurrent();
        EXPECT_NEAR(bone->m_PosRel.x, c.x, 1e-5f) << c.clock;
        float want[9];
        YawMatrix(c.yaw, want);
        ExpectMatNear(bone->m_RotRel, want, "clock " + std::to_string(c.clock));
    }

    // Without a window the control's pose comes as it is, and no snapshot is taken.
    rig.part.m_fBlendDuration = 0.0f;
    // A marker value: if attaching took a snapshot, it would be overwritten by the bone's
    // position.
    bone->m_vBlendPos = tVect3(7, 7, 7);
    bone->SetAnimControl(&control);
    EXPECT_EQ(bone->m_vBlendPos.x, 7.0f);
    rig.part.m_fClock = 0.0f;
    rig.Frame();
    bone->MakeTMCurrent();
    EXPECT_EQ(bone->m_PosRel.x, 4.0f);
}

TEST(Bone, OnlyWhatTheControlWroteChanges)
{
    tRig rig({ "Bone" }, { "root" }, { -1 }, { tVect3(1, 2, 3) });
    cBone* bone = rig.bones[0];
    cCountingControl control;
    // The control reports the rotation alone, so its own zero position must not replace the bone's
    // (1, 2, 3).
    control.m_wMask = cAnimControl::MASK_ROT;
    control.m_Rot = YawQuat(30);
    bone->SetAnimControl(&control);
    bone->MakeTMCurrent();
    ExpectVecNear(bone->m_PosRel, tVect3(1, 2, 3), "position kept");
    float want[9];
    YawMatrix(30, want);
    ExpectMatNear(bone->m_RotRel, want, "turned");

    // The same x, y and z with another w: the matrix stays.
    float before[9];
    memcpy(before, bone->m_RotRel, sizeof before);
    // For unit quaternions x, y and z fix w up to its sign, so the bone compares those three to
    // see whether the rotation changed. The memcmp demands identical bits, which means the matrix
    // was not rebuilt from the new w.
    control.m_Rot.w = 0.5f;
    rig.Frame();
    bone->MakeTMCurrent();
    EXPECT_EQ(memcmp(before, bone->m_RotRel, sizeof before), 0);
}

TEST(Bone, PhysicsTakesTheBoneOverAndGivesItBack)
{
    tRig rig({ "Bone", "Bone" }, { "root", "hand" }, { -1, 0 }, { tVect3(0, 1, 0), tVect3(2, 0, 0) });
    cBone* hand = rig.bones[1];
    cCountingControl control;
    control.m_Pos = tVect3(3, 0, 0);
    hand->SetAnimControl(&control);
    tVect3 pos;
    hand->GetPos(&pos);
    // The control's (3, 0, 0) plus the root's (0, 1, 0).
    ExpectVecNear(pos, tVect3(3, 1, 0), "animated");

    // Attaching keeps the world transform, now as the relative one.
    cFixedBody body(hand);
    body.Activate();
    EXPECT_TRUE(body.IsActive());
    EXPECT_EQ(hand->m_pAnimControl, nullptr);
    // While physics has the bone, m_PosRel holds world values and no parent is applied. That keeps
    // the bone from jumping at the take-over.
    ExpectVecNear(hand->m_PosRel, tVect3(3, 1, 0), "world values held");
    // Attaching an animation is refused while a body drives the bone; otherwise both would write
    // the same pose.
    hand->SetAnimControl(&control);
    EXPECT_EQ(hand->m_pAnimControl, nullptr);

    // The body drifts and turns; the bone follows it in world space.
    body.m_Pos = tVect3(10, 5, 0);
    YawMatrix(90, body.m_Rot);
    rig.Frame();
    hand->GetPos(&pos);
    ExpectVecNear(pos, tVect3(10, 5, 0), "follows the body");
    tVect3 rel;
    // GetPosRel still answers relative to the parent, although the field holds world values: (10,
    // 5, 0) less the root's (0, 1, 0).
    hand->GetPosRel(&rel);
    ExpectVecNear(rel, tVect3(10, 4, 0), "offset from the parent");

    const struct { uint16_t flags; tVect3 place; } cases[] = {
        { 0, tVect3(2, 1, 0) },                                // the initial offset from the parent
        { cBone::FLAG_KEEP_PHYSICS_POS, tVect3(10, 5, 0) },    // where the body left it
    };
    for (const auto& c : cases) {
        rig.Frame();
        // Changes this one flag and keeps the others the bone may carry.
        hand->m_wFlags = uint16_t((hand->m_wFlags & ~cBone::FLAG_KEEP_PHYSICS_POS) | c.flags);
        body.Activate();
        // The frame between taking over and releasing makes the bone due to follow the body again,
        // so that there is a pose of the body to leave behind.
        rig.Frame();
        // The bone's own release rule; a control's Deactivate (below) keeps the pose on top of it.
        hand->ReleaseDynaControl();
        // Releasing from the bone's side also switches the body's control off, so the two cannot
        // disagree about who drives the bone.
        EXPECT_FALSE(body.IsActive());
        rig.Frame();
        hand->GetPos(&pos);
        ExpectVecNear(pos, c.place, "released " + std::to_string(c.flags));
        float rot[9];
        hand->GetRot(rot);
        ExpectMatNear(rot, body.m_Rot, "rotation kept " + std::to_string(c.flags));
    }

    // Handed back by the control, the bone keeps the pose physics left, whatever its flag.
    hand->m_wFlags = uint16_t(hand->m_wFlags & ~cBone::FLAG_KEEP_PHYSICS_POS);
    body.Activate();
    rig.Frame();
    body.Deactivate();
    EXPECT_FALSE(body.IsActive());
    rig.Frame();
    hand->GetPos(&pos);
    ExpectVecNear(pos, tVect3(10, 5, 0), "handed back by the control");
}

TEST(Bone, ItsStateSavesAndRestores)
{
    tRig rig({ "Bone" }, { "root" }, { -1 });
    cBone* bone = rig.bones[0];
    bone->m_qRot = YawQuat(10);
    bone->m_qBlendRot = YawQuat(20);
    bone->m_vBlendPos = tVect3(1, 2, 3);
    cByteStream stream(256, 256);
    ASSERT_TRUE(bone->SaveState(&stream));
    // The base class writes STATE_SIZE bytes and the animated bone 56 more. A field added to the
    // saved state changes this sum and has to be handled in both SaveState and RestoreState.
    EXPECT_EQ(stream.GetSize(), int(cBoneStatic::STATE_SIZE + 56));
    // Overwritten so that the values checked below can only come from the stream, which is rewound
    // and read from its start.
    bone->m_qRot = g_qIdentity;
    bone->m_vBlendPos = g_vZero;
    stream.Seek(0);
    ASSERT_TRUE(bone->RestoreState(&stream));
    EXPECT_EQ(bone->m_qRot.y, YawQuat(10).y);
    EXPECT_EQ(bone->m_vBlendPos.z, 3.0f);

    cBoneSkeleton copy;
    bone->m_ucPartIndex = 4;
    cBoneStatic* clone = bone->Clone(&copy, false);
    EXPECT_EQ(static_cast<cBone*>(clone)->m_ucPartIndex, 4);
    // The clone keeps its index but not the part: that pointer leads to the original's part, and
    // the copy's owner has to set its own.
    EXPECT_EQ(static_cast<cBone*>(clone)->m_pPart, nullptr);
    clone->Destroy();
}

TEST(BoneBipBody, ThePelvisRatioScalesTheAnimatedHeightOnce)
{
    tRig rig({ "Bone", "BoneBipBody" }, { "root", "Bip" }, { -1, 0 });
    auto* pelvis = static_cast<cBoneBipBody*>(rig.bones[1]);
    cCountingControl control;
    control.m_Pos = tVect3(0.5f, 1.0f, 0.25f);
    pelvis->SetAnimControl(&control);
    // The ratio is applied to a height the animation has just written: 1.0 * 0.9 = 0.9. In the
    // last case the mask leaves the position out, so the 3.0 set by hand stays unscaled, and x and
    // z remain from the cases before.
    const struct { float ratio; uint16_t mask; float y; } cases[] = {
        { 1.0f, cAnimControl::MASK_POS, 1.0f },
        { 0.9f, cAnimControl::MASK_POS, 0.9f },
        { 0.9f, cAnimControl::MASK_ROT, 3.0f },  // a height the animation did not write stays
    };
    for (const auto& c : cases) {
        rig.skeleton.m_fScale = c.ratio;
        control.m_wMask = c.mask;
        pelvis->m_PosRel.y = 3.0f;
        rig.Frame();
        // Repeated calls within a frame must not scale again; a second pass would give 0.81
        // instead of 0.9.
        pelvis->UpdateAnimation();
        pelvis->UpdateAnimation();
        pelvis->MakeTMCurrent();
        EXPECT_FLOAT_EQ(pelvis->m_PosRel.y, c.y) << c.ratio << " " << c.mask;
        EXPECT_EQ(pelvis->m_PosRel.x, 0.5f);
        EXPECT_EQ(pelvis->m_PosRel.z, 0.25f);
    }
}

TEST(BoneSpine, ItFollowsThePelvisPositionButNotItsTurn)
{
    // Declared before the rig, so the model outlives the skeleton that points at it.
    cModelMesh model;
    tRig rig({ "Bone", "BoneBipBody", "BoneSpine" }, { "root", "Bip", "spine" }, { -1, 0, 1 },
             { tVect3(0, 0, 0), tVect3(0, 1, 0), tVect3(1, 0, 0) });
    rig.skeleton.m_pModel = &model;
    cBone* pelvis = rig.bones[1];
    cBone* spine = rig.bones[2];
    float turned[9], identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 }, rot[9];
    YawMatrix(90, turned);
    pelvis->SetRotRel(turned);
    tVect3 pos;
    spine->GetPos(&pos);
    tVect3 want;
    // The offset (1, 0, 0) goes through the pelvis matrix, turn included, and so swings from x
    // onto z.
    VecMulMat43(&spine->m_PosRel, pelvis->GetTM(), &want);
    ExpectVecNear(pos, want, "moves with the pelvis");
    // Without the pelvis turn z would be 0, so this makes sure the comparison above really covers
    // a turned pelvis.
    EXPECT_GT(std::fabs(pos.z), 0.5f);
    spine->GetRot(rot);
    ExpectMatNear(rot, identity, "does not turn with it");

    // Turning the model turns it.
    const tVect3 yaw(0, 90, 0);
    model.SetRotAngles(&yaw);
    // The bones keep their pose until they are invalidated, so the model's turn shows only after a
    // new frame.
    rig.Frame();
    float modelRot[9];
    model.GetRot(modelRot);
    spine->GetRot(rot);
    ExpectMatNear(rot, modelRot, "turns with the model");

    // Callers see a rotation relative to the real parent.
    float rel[9], back[9];
    YawMatrix(30, rel);
    // The spine does not take its rotation from the real parent, so setter and getter each
    // convert. With the pelvis and the model both turned, a conversion missing on one side would
    // break the round trip.
    spine->SetRotRel(rel);
    // Copied at once, because the pointer leads to a matrix that the next call overwrites.
    memcpy(back, spine->GetRotRel(), sizeof back);
    ExpectMatNear(back, rel, "round trip");
}

TEST(BoneSpine, ItsParentRotationRunsUpTheControlBones)
{
    cModelMesh model;
    const tVect3 modelTurn(0, 0, 20);
    model.SetRotAngles(&modelTurn);
    // The walk starts at the spine's parent, Ctrl_b, goes on to Ctrl_a and stops at the pelvis,
    // whose name does not count as a control bone.
    tRig rig({ "BoneBipBody", "Bone", "Bone", "BoneSpine" }, { "Bip", "Ctrl_a", "Ctrl_b", "spine" }, { -1, 0, 1, 2 });
    rig.skeleton.m_pModel = &model;
    auto* spine = static_cast<cBoneSpine*>(rig.bones[3]);
    float first[9], second[9], m[9], pelvisTurn[9];
    YawMatrix(30, first);
    // Yaw, pitch and the model's roll lie on different axes, so the product depends on its order
    // and a swapped pair of factors would fail the comparison.
    const tVect3 pitch(40, 0, 0);
    BoneAnglesToMatrix(&pitch, second);
    YawMatrix(50, pelvisTurn);
    // The pelvis turn is set so that it would show up if it leaked in; the expected product leaves
    // it out.
    rig.bones[0]->SetRotRel(pelvisTurn);
    rig.bones[2]->SetRotRel(first);
    rig.bones[1]->SetRotRel(second);
    model.GetRot(m);
    float g[9], step[9], want[9];
    spine->GetParentRot(g);
    // Mat33Mul takes its result as the middle argument: step = first x second, then want = step x
    // model.
    Mat33Mul(first, step, second);
    Mat33Mul(step, want, m);
    ExpectMatNear(g, want, "G = R(first) x R(second) x R(model)");

    // What counts is a name that starts with exactly "Ctrl", in that case; the prefix alone is
    // enough, and null is answered with false.
    const struct { const char* name; bool control; } names[] = {
        { "Ctrl", true }, { "Ctrl_Spine", true }, { "Ctr", false }, { "ctrlX", false }, { "", false }, { nullptr, false },
    };
    for (const auto& c : names)
        EXPECT_EQ(IsControlBoneName(c.name), c.control) << (c.name ? c.name : "null");

    // Two results at once share one matrix, which holds the later one.
    const float* a = spine->GetRotRel();
    tRig other({ "Bone", "BoneSpine" }, { "root", "spine" }, { -1, 0 });
    const float* b = other.bones[1]->GetRotRel();
    EXPECT_EQ(a, b);
}
