// The game's bone kinds: the bone blender gliding back to its stored pose, and
// the limb target reaching for a bone of another model.

#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "engine/anim/DynaControl.h"
#include "engine/anim/ModelPart.h"
#include "engine/anim/bones/BoneParam.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelReplicator.h"
#include "game/base/core/ModChannels.h"
#include "game/play/bsm/BoneBlender.h"
#include "game/play/bsm/ModBoneLimbTarget.h"
#include "support/BoneSkeletons.h"
#include "support/LogCapture.h"

namespace {

// A turn by an angle uses the sine and cosine of its half: 90 degrees gives z = w = 0.7071.
tQuaternion AboutZ(float degrees)
{
    const float half = degrees * DEG2RAD * 0.5f;
    return { 0.0f, 0.0f, std::sin(half), std::cos(half) };
}

// Compares component by component, so q and -q count as different although they are the same
// rotation.
void ExpectQuat(const tQuaternion& q, const tQuaternion& expected, const char* what)
{
    EXPECT_NEAR(q.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(q.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(q.z, expected.z, 1e-5f) << what;
    EXPECT_NEAR(q.w, expected.w, 1e-5f) << what;
}

// A physics control holding its bone at one place.
class cHeldControl : public cDynaControl
{
public:
    void GetPos(tVect3* out, int) override { *out = tVect3(5, 6, 7); }
    void GetRot(float* out) override
    {
        const float identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
        for (int i = 0; i < 9; i++)
            out[i] = identity[i];
    }
};

// A blender under a root, its stored pose at x = 1, unturned; its part's clock at 2 s.
struct tBlenderRig
{
    test::tSkeleton rig{ { { "Bone", "root" }, { "BoneBlender", "tag" } }, { -1, 0 } };
    cModelPart part;
    cBoneBlender* bone = rig.Bone<cBoneBlender>("tag");

    tBlenderRig()
    {
        // Stores the pose the bone has now as the one to glide back to, so it has to run before
        // Displace.
        bone->TakeTargetPose();
        bone->m_pPart = &part;
        part.m_fClock = 2.0f;
    }
    // The part is destroyed before the skeleton that holds the bone, so the bone must let go of it
    // first.
    ~tBlenderRig() { bone->m_pPart = nullptr; }
    // Moved to x = 3, turned 90 degrees about z.
    void Displace()
    {
        const tVect3 at(3, 0, 0);
        bone->SetPosRel(&at);
        float rot[9];
        BoneQuatToMatrix(AboutZ(90.0f), rot);
        bone->SetRotRel(rot);
    }
};

} // namespace

TEST(BoneBlender, GlidesBackToItsStoredPoseInOneSecond)
{
    tBlenderRig b;
    b.bone->ReleaseAnimControl();
    EXPECT_FALSE(b.bone->m_wFlags & cBoneBlender::FLAG_BLENDING) << "at its stored pose no glide starts";

    b.Displace();
    b.bone->SetAnimControl(nullptr);
    ASSERT_TRUE(b.bone->m_wFlags & cBoneBlender::FLAG_BLENDING);
    // The glide is timed by the part's clock, so a test moves it on by writing m_fClock.
    EXPECT_EQ(b.bone->m_fBlendStart, 2.0f);
    b.part.m_fClock = 2.5f;
    b.bone->UpdateAnimation();
    // Half of the second has passed: 3 + (1 - 3) * 0.5 = 2, and the 90 degree turn is down to 45.
    EXPECT_FLOAT_EQ(b.bone->m_PosRel.x, 2.0f) << "half way";
    ExpectQuat(b.bone->m_qRot, AboutZ(45.0f), "half the turn");
    b.bone->UpdateAnimation();
    EXPECT_FLOAT_EQ(b.bone->m_PosRel.x, 2.0f) << "without its update bit the bone waits";

    // The mask has one bit per bone. The one is widened before the shift because a plain int could
    // not reach the upper half of the 64 bits.
    b.bone->GetBoneSkel()->m_qwAnimMask |= uint64_t(1) << b.bone->m_byIndex;
    b.part.m_fClock = 3.0f;
    b.bone->UpdateAnimation();
    // One full second after the start the pose is exactly the stored one, hence no tolerance here.
    EXPECT_EQ(b.bone->m_PosRel.x, 1.0f);
    ExpectQuat(b.bone->m_qRot, { 0, 0, 0, 1 }, "the stored rotation");
    // The matrix has to follow the quaternion; both hold the bone's rotation.
    EXPECT_FLOAT_EQ(b.bone->m_RotRel[0], 1.0f);
    EXPECT_FALSE(b.bone->m_wFlags & cBoneBlender::FLAG_BLENDING);
}

TEST(BoneBlender, TakesTheShortArcAndHoldsItsEdges)
{
    // Stored at 100 degrees about z, started at -100: the short way runs through 180.
    tBlenderRig b;
    float rot[9];
    BoneQuatToMatrix(AboutZ(100.0f), rot);
    b.bone->SetRotRel(rot);
    b.bone->TakeTargetPose();
    BoneQuatToMatrix(AboutZ(-100.0f), rot);
    b.bone->SetRotRel(rot);
    // From -100 to 100 is 200 degrees through 0 but only 160 through 180. Half of the short way is
    // 80, which ends at -180, where the first matrix element is cos 180 = -1; the long way would
    // give 1. The quaternions from AboutZ have a negative dot product, cos 100 = -0.17, which is
    // the case where one must change sign for the short arc.
    b.bone->ReleaseAnimControl();
    b.part.m_fClock = 2.5f;
    b.bone->UpdateAnimation();
    EXPECT_NEAR(b.bone->m_RotRel[0], -1.0f, 1e-4f) << "half way is 180 degrees, not 0";

    // A bone in no skeleton never glides; one past 64 bones updates whenever asked.
    cBoneBlender loose;
    loose.m_PosRel = tVect3(4, 0, 0);
    loose.ReleaseAnimControl();
    EXPECT_FALSE(loose.m_wFlags & cBoneBlender::FLAG_BLENDING);

    tBlenderRig many;
    many.Displace();
    many.bone->ReleaseAnimControl();
    // Index 70 has no bit in a 64-bit mask, so the empty mask set below must not hold this bone
    // back.
    many.bone->m_byIndex = 70;
    many.bone->GetBoneSkel()->m_qwAnimMask = 0;
    // Two seconds after the start the glide is overdue. The position stops at 1; running on at the
    // same rate would give 3 - 2 * 2 = -1.
    many.part.m_fClock = 4.0f;
    many.bone->UpdateAnimation();
    EXPECT_EQ(many.bone->m_PosRel.x, 1.0f);
    // Gives the bone its real place after the root again before the skeleton is destroyed.
    many.bone->m_byIndex = 1;
}

TEST(BoneBlender, APhysicsControlDrivesItAndTheGlideWaits)
{
    tBlenderRig b;
    b.Displace();
    b.bone->ReleaseAnimControl();
    cHeldControl control;
    b.bone->m_pDynaControl = &control;
    // Three seconds after the start a running glide would have finished and cleared its flag. The
    // position comes from the control's x = 5 instead, and the flag stays set.
    b.part.m_fClock = 5.0f;
    b.bone->UpdateAnimation();
    EXPECT_EQ(b.bone->m_PosRel.x, 5.0f);
    EXPECT_TRUE(b.bone->m_wFlags & cBoneBlender::FLAG_BLENDING) << "the glide does not advance";
    // The control is a local that goes before the rig does, so the bone must not keep pointing to
    // it.
    b.bone->m_pDynaControl = nullptr;

    // A clone keeps the stored pose, not the glide.
    test::tSkeleton other({ { "Bone", "root" } }, { -1 });
    auto* clone = static_cast<cBoneBlender*>(b.bone->Clone(other.skeleton, true));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_vTargetPos.x, 1.0f);
    // The source still has its glide pending here, so a zero duration shows that the glide was not
    // copied along.
    EXPECT_EQ(clone->m_fBlendDuration, 0.0f);
    clone->Destroy();
}

namespace {

// root - upper - lower, the limb target under the root, of the kind given; lengths 1 and 1.
struct tLimbRig
{
    // The bones are numbered in the order given: root 0, upper 1, lower 2, goal 3. The tests below
    // rely on lower being 2.
    test::tSkeleton rig;

    explicit tLimbRig(const char* kind)
        : rig({ { "Bone", "root" }, { "Bone", "upper" }, { "Bone", "lower" }, { kind, "goal" } }, { -1, 0, 1, 0 })
    {
        auto* goal = Goal();
        // The empty parentheses zero the array, so limb slots without a name stay null.
        goal->m_ppLimbNames = new char*[cBoneLimbTarget::LIMB_COUNT]();
        goal->m_ppLimbNames[cBoneLimbTarget::LIMB_UPPER] = DuplicateBoneText("upper");
        goal->m_ppLimbNames[cBoneLimbTarget::LIMB_LOWER] = DuplicateBoneText("lower");
        goal->m_fUpperLength = 1.0f;
        goal->m_fLowerLength = 1.0f;
        // Runs after the joint names are filled in.
        rig.skeleton->PostLoad();
        const tVect3 at(1.5f, 1.0f, 0.0f);
        goal->SetPosRel(&at);
    }
    cBoneLimbTarget* Goal() const { return rig.Bone<cBoneLimbTarget>("goal"); }
    void Update()
    {
        // Marks the matrices stale first, so that asking the goal for its matrix works the limb
        // out again with the poses set since the last update.
        rig.skeleton->InvalidateAll();
        Goal()->MakeTMCurrent();
    }
    const float* TM(const char* name) const { return rig.Bone(name)->GetTM(); }
};

// Elements 12 to 14 of these matrices hold the position, the rest mainly the rotation.
void ExpectSameTM(const float* a, const float* b, const char* what)
{
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(a[i], b[i], 1e-5f) << what << " element " << i;
}

} // namespace

TEST(ModBoneLimbTarget, UnlinkedItIsTheEngineLimbLinkedItReachesTheTarget)
{
    // Two rigs alike but for the goal's kind, so the engine's own limb supplies the expected
    // matrices.
    tLimbRig engine("BoneLimbTarget"), game("ModBoneLimbTarget");
    engine.Update();
    game.Update();
    for (const char* name : { "upper", "lower", "goal" })
        ExpectSameTM(game.TM(name), engine.TM(name), name);

    // The target: a bone of another skeleton, at (0, 1.5, 0.5).
    test::tSkeleton rod({ { "Bone", "rod" }, { "Bone", "grip" } }, { -1, 0 });
    const tVect3 at(0.0f, 1.5f, 0.5f);
    rod.Bone("grip")->SetPosRel(&at);
    auto* limb = static_cast<cModBoneLimbTarget*>(game.Goal());
    limb->SetTargetBone(rod.Bone("grip"));
    game.Update();
    const float* end = game.TM("goal");
    EXPECT_NEAR(end[12], 0.0f, 1e-5f);
    EXPECT_NEAR(end[13], 1.5f, 1e-5f);
    EXPECT_NEAR(end[14], 0.5f, 1e-5f);
    // The target belongs to another skeleton, yet after the update the goal must still hang under
    // its own root.
    EXPECT_EQ(limb->m_pParent, game.rig.Bone("root")) << "the parent is given back";
    const float* lower = game.TM("lower");
    const float dx = end[12] - lower[12], dy = end[13] - lower[13], dz = end[14] - lower[14];
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0f, 1e-3f) << "the elbow a forearm from the goal";

    // Unlinking gives the engine's limb back at the next update.
    limb->SetTargetBone(nullptr);
    const tVect3 back(1.5f, 1.0f, 0.0f);
    // Puts the goal where the engine rig has its own, since the matrices can only agree for equal
    // goals.
    limb->SetPosRel(&back);
    game.Update();
    ExpectSameTM(game.TM("lower"), engine.TM("lower"), "unlinked");
}

TEST(ModBoneLimbTarget, JointsOutsideTheSkeletonFallBackToTheEngineLimbOnce)
{
    cDebugSystem::AddChannel(CH_MOD_OBJECTS, "MOD_OBJECTS");
    tLimbRig game("ModBoneLimbTarget");
    test::tSkeleton rod({ { "Bone", "grip" } }, { -1 });
    auto* limb = static_cast<cModBoneLimbTarget*>(game.Goal());
    limb->SetTargetBone(rod.Bone("grip"));
    // The skeleton has 4 bones, so 40 lies outside it while the target stays linked.
    limb->m_pLimbIndex[cBoneLimbTarget::LIMB_LOWER] = 40;
    test::cLogCapture log;
    game.Update();
    game.Update();
    // Two updates may write the message only once, or a bad limb would fill the log every frame.
    EXPECT_EQ(log.Count("limb 'goal': its joints are not bones of its skeleton of 4"), 1) << log.Get();
    // The goal keeps its own x of 1.5 and does not go to the linked grip.
    EXPECT_NEAR(game.TM("goal")[12], 1.5f, 1e-5f) << "placed as its own pose says";

    // Restores the index of lower before the skeleton is destroyed.
    limb->m_pLimbIndex[cBoneLimbTarget::LIMB_LOWER] = 2;
}
