// The bone base: lazy world transforms, angles, scale, names, bounds, clones, the
// model-file record, the saved state and creation from a data item.

#include "engine/model/BoneStatic.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "engine/core/data/DataItem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelReplicator.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// Notes each recomputation, after it is done.
class cCountingBone : public cBoneStatic
{
public:
    // The log is borrowed, not owned, so the vector has to outlive the bones that write to it.
    explicit cCountingBone(std::vector<std::string>* log) : m_pLog(log) {}
    void UpdateTM(bool ignoreParent) override
    {
        // The base runs before the entry is written, so a parent brought up to date inside this
        // call is logged ahead of its child. The bone needs a name by then, because a std::string
        // cannot be built from a null pointer.
        cBoneStatic::UpdateTM(ignoreParent);
        m_pLog->push_back(GetName());
    }
    std::vector<std::string>* m_pLog;
};

// A skeleton of named bones, each the child of the bone at parents[i] (-1: a root).
template <class Make>
cBoneSkeleton* Chain(const std::vector<const char*>& names, const std::vector<int>& parents, Make make)
{
    // The caller owns the returned skeleton and deletes it. Bone i of the result is names[i],
    // since bones are added in list order.
    auto* skeleton = new cBoneSkeleton;
    for (size_t i = 0; i < names.size(); i++) {
        cBoneStatic* bone = make();
        skeleton->AddBone(bone);
        bone->SetName(names[i]);
        // A parent is looked up by index among the bones added so far, so parents[i] has to be
        // smaller than i. With { -1, 0, 1, 0 }, bones 1 and 3 hang from bone 0, and bone 2 from
        // bone 1.
        if (parents[i] >= 0)
            skeleton->BoneAt(parents[i])->AddChild(bone);
    }
    // The masks are built once, after the last link is made, starting from bone 0; that bone
    // therefore has to be the root of the tree.
    skeleton->BoneAt(0)->BuildMasks();
    return skeleton;
}

// Multiplies a row vector by the 3x3 part, so each row of the matrix is the image of one axis: (1,
// 0, 0) gives rot[0], rot[1], rot[2]. Position is left out, but a scale held in the matrix does
// come through.
tVect3 Transformed(cBoneStatic& bone, const tVect3& v)
{
    float rot[9];
    bone.GetRot(rot);
    return tVect3(v.x * rot[0] + v.y * rot[3] + v.z * rot[6], v.x * rot[1] + v.y * rot[4] + v.z * rot[7],
                  v.x * rot[2] + v.y * rot[5] + v.z * rot[8]);
}

// An eps of 0 demands equal values, which suits fields that are stored and read back without
// arithmetic.
void ExpectNear(const tVect3& got, const tVect3& want, float eps, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

// Builds a node with one float item per number, item k holding values[k] in its slot 0. An empty
// list gives a node without children, which the broken-scale case below relies on.
cDataItemNode* Numbers(const char* name, std::vector<float> values)
{
    auto* node = new cDataItemNode(name);
    for (size_t k = 0; k < values.size(); k++) {
        auto* item = new cDataItemFloat("v");
        item->m_Values.Set(values[k], 0);
        node->Set(item, int(k));
    }
    return node;
}

} // namespace

TEST(BoneStatic, ANewBoneIsAnUnnamedVisibleRootWithIdentityTransforms)
{
    cBoneStatic bone;
    EXPECT_EQ(bone.m_wFlags, cBoneStatic::FLAG_VISIBLE);
    EXPECT_EQ(bone.m_byIndex, 255);
    EXPECT_EQ(bone.m_byPart, 255);
    EXPECT_EQ(bone.GetName(), nullptr);
    EXPECT_EQ(bone.m_pParent, nullptr);
    EXPECT_EQ(bone.m_ChildMask, 0u);
    for (int i = 0; i < 16; i++) {
        // In a 4x4 matrix stored flat, the indices divisible by 5 (0, 5, 10, 15) are the diagonal.
        EXPECT_EQ(bone.m_TM[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(bone.m_InvInitTM[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
    ExpectNear(bone.m_ScaleRel, tVect3(1, 1, 1), 0.0f, "scale");
    // Registered before main, as the root of the model classes.
    const cModelReplicator* replicator = cModelReplicator::Find("BoneStatic");
    ASSERT_NE(replicator, nullptr);
    EXPECT_EQ(replicator->GetParent(), nullptr);
    cBoneStatic* made = CreateInstance<cBoneStatic>(replicator);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassType(), "BoneStatic");
    made->Destroy();
}

TEST(BoneStatic, AnglesTurnTheAxesAndReadBack)
{
    // Angles are in degrees: x is pitch, y is yaw, z is roll. Each case turns an axis other than
    // the one it rotates about, so a wrong sign or a swapped angle shows in the image.
    const struct { tVect3 angles; tVect3 axis; tVect3 image; } cases[] = {
        { { 0, 90, 0 }, { 1, 0, 0 }, { 0, 0, -1 } },  // yaw
        { { 90, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },   // pitch
        { { 0, 0, 90 }, { 1, 0, 0 }, { 0, 1, 0 } },   // roll
    };
    for (const auto& c : cases) {
        cBoneStatic bone;
        bone.SetRotAngles(&c.angles);
        ExpectNear(Transformed(bone, c.axis), c.image, 1e-6f, "angles " + std::to_string(c.angles.x) + " " +
                                                                   std::to_string(c.angles.y) + " " +
                                                                   std::to_string(c.angles.z));
    }

    // Angles with a pitch inside (-89, 89) come back as they went in, through a
    // uniform scale too.
    std::mt19937 random(36);
    // At a pitch of 90 degrees yaw and roll turn about the same line and can't be told apart, and
    // -180 and 180 are the same turn. The ranges stay clear of both, so one set of angles is the
    // right answer.
    std::uniform_real_distribution<float> pitch(-89.0f, 89.0f), other(-179.0f, 179.0f);
    for (int i = 0; i < 200; i++) {
        const tVect3 angles(pitch(random), other(random), other(random));
        cBoneStatic bone;
        bone.SetRotAngles(&angles);
        // A uniform scale multiplies the matrix entries by one factor and leaves their ratios
        // alone, so the angles can still be recovered.
        const tVect3 scale(2.5f, 2.5f, 2.5f);
        bone.SetScaleRel(&scale);
        tVect3 back;
        bone.GetRotAngles(&back);
        ExpectNear(back, angles, 2e-3f, "random angles " + std::to_string(i));
    }

    // A collapsed matrix has no angles to read: zero, not a division by zero.
    cBoneStatic flat;
    const tVect3 none(0, 0, 0);
    flat.SetScaleRel(&none);
    // Starts non-zero, so the check shows that the output is really written and not just left as
    // it was.
    tVect3 angles(1, 2, 3);
    flat.GetRotAngles(&angles);
    ExpectNear(angles, g_vZero, 0.0f, "zero scale");
}

TEST(BoneStatic, ScalesWithinOnePercentAreNotApplied)
{
    // The scale is read from rot[0], as GetRot returns the rotation with the scale in it. As a
    // float 1.01f lies slightly below 1.01, so it still falls within the one percent and the
    // matrix keeps 1; 0.98 and 1.02 are 2 percent off and are applied.
    const struct { float scale; float row0x; } cases[] = {
        { 1.005f, 1.0f }, { 0.995f, 1.0f }, { 1.01f, 1.0f }, { 0.98f, 0.98f }, { 1.02f, 1.02f }, { 3.0f, 3.0f },
    };
    for (const auto& c : cases) {
        cBoneStatic bone;
        const tVect3 scale(c.scale, 1.0f, 1.0f);
        bone.SetScaleRel(&scale);
        float rot[9];
        bone.GetRot(rot);
        EXPECT_FLOAT_EQ(rot[0], c.row0x) << c.scale;
        EXPECT_FLOAT_EQ(rot[4], 1.0f) << c.scale;
    }
}

TEST(BoneStatic, WorldTransformsAreMadeOnDemandParentFirst)
{
    std::vector<std::string> log;
    cBoneSkeleton* skeleton =
        Chain({ "root", "child", "grandchild", "other" }, { -1, 0, 1, 0 }, [&] { return new cCountingBone(&log); });
    cBoneStatic* root = skeleton->BoneAt(0);
    cBoneStatic* grandchild = skeleton->BoneAt(2);
    // Bit n stands for the bone with index n. The mask covers the whole subtree without the bone
    // itself: 0xE is bits 1, 2 and 3, so the grandchild counts for the root as well as for its own
    // parent.
    EXPECT_EQ(root->m_ChildMask, 0xEu);
    EXPECT_EQ(skeleton->BoneAt(1)->m_ChildMask, 0x4u);

    const tVect3 at(1, 0, 0), step(0, 2, 0), turn(0, 90, 0);
    skeleton->BoneAt(1)->SetPosRel(&step);
    grandchild->SetPosRel(&step);
    tVect3 pos;
    // Reading once settles the grandchild and its ancestors, so what is logged after the clear
    // comes from the moves below.
    grandchild->GetPos(&pos);
    log.clear();

    // Moving the root makes its whole subtree stale; nothing is recomputed yet.
    root->SetPos(&at);
    root->SetRotAngles(&turn);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(skeleton->m_qwDirtyMask & 0xF, 0xFu);
    grandchild->GetPos(&pos);
    // The fourth bone is not on the path to the grandchild, so it is not recomputed. It is still
    // stale, which is why the mask is checked with 0x7 and not 0xF.
    EXPECT_EQ(log, (std::vector<std::string>{ "root", "child", "grandchild" }));
    // The root sits at (1, 0, 0) and turns about y, which leaves steps along y unchanged: 0 + 2 +
    // 2 gives y = 4, and x stays 1.
    ExpectNear(pos, tVect3(1, 4, 0), 1e-6f, "grandchild");
    EXPECT_EQ(skeleton->m_qwDirtyMask & 0x7, 0u);
    log.clear();
    grandchild->GetPos(&pos);
    EXPECT_TRUE(log.empty());

    // A bone that ignores its parent keeps its relative transform.
    grandchild->m_wFlags |= cBoneStatic::FLAG_IGNORE_PARENT;
    // Writing the flag directly does not mark the transform stale, so without this call the cached
    // (1, 4, 0) could be returned again.
    grandchild->InvalidateTM();
    grandchild->GetPos(&pos);
    ExpectNear(pos, step, 0.0f, "ignoring the parent");
    delete skeleton;
}

TEST(BoneStatic, NamesAreUniqueInTheSkeletonAndFoundCaseSensitively)
{
    test::cLogCapture log;
    cBoneSkeleton* skeleton = Chain({ "root", "arm", "hand", "leg" }, { -1, 0, 1, 0 }, [] { return new cBoneStatic; });
    cBoneStatic* hand = skeleton->BoneAt(2);
    EXPECT_EQ(skeleton->BoneAt(0)->FindBone("hand"), hand);
    EXPECT_EQ(skeleton->BoneAt(0)->FindBone("Hand"), nullptr);
    // FindBone searches downward from the bone it is called on, not through the whole skeleton;
    // the hand is not below the leg. FindReversed goes the other way, up through the parents.
    EXPECT_EQ(skeleton->BoneAt(3)->FindBone("hand"), nullptr);
    EXPECT_EQ(skeleton->BoneAt(0)->FindBone(""), nullptr);
    EXPECT_EQ(hand->FindReversed("root"), skeleton->BoneAt(0));
    EXPECT_EQ(hand->GetRoot(), skeleton->BoneAt(0));
    // Direct children are counted, not descendants: the arm and the leg, but not the hand. An
    // index past the last child gives null.
    EXPECT_EQ(skeleton->BoneAt(0)->GetChildrenCount(), 2);
    EXPECT_EQ(skeleton->BoneAt(0)->GetChild(1), skeleton->BoneAt(3));
    EXPECT_EQ(skeleton->BoneAt(0)->GetChild(2), nullptr);
    EXPECT_EQ(skeleton->GetBoneIndex("leg"), 3);

    // An unnamed ancestor is passed over.
    skeleton->BoneAt(1)->SetName(nullptr);
    EXPECT_EQ(hand->FindReversed("root"), skeleton->BoneAt(0));
    EXPECT_EQ(skeleton->BoneAt(0)->FindBone("hand"), hand);

    // Giving a bone the name it already has is no duplicate; the bone does not clash with itself.
    hand->SetName("hand");
    EXPECT_TRUE(test::RaisesError([&] { hand->SetName("leg"); }));
    EXPECT_TRUE(log.Has("A bone with this very name 'leg' already exists!"));
    // The duplicate has been stored when the error is raised.
    EXPECT_STREQ(hand->GetName(), "leg");
    delete skeleton;
}

TEST(BoneStatic, BoundsFollowTheTransform)
{
    // A box turned a quarter about y and moved.
    cBoneStatic bone;
    const tAABB box(0, 0, 0, 1, 2, 3);
    bone.SetInitBound_AABB(&box);
    const tVect3 turn(0, 90, 0), at(10, 0, 0);
    bone.SetRotAngles(&turn);
    bone.SetPos(&at);
    tAABB world;
    bone.GetBound_AABB(&world);
    // The quarter turn sends x to -z and z to x. The box spanning 1 by 2 by 3 therefore covers x 0
    // to 3 and z -1 to 0, and the move adds 10 to x.
    ExpectNear(world.min, tVect3(10, 0, -1), 1e-5f, "min");
    ExpectNear(world.max, tVect3(13, 2, 0), 1e-5f, "max");

    // The exact bound leaves the bone out and counts a box flat in one axis, not in two.
    cBoneSkeleton* skeleton = Chain({ "root", "a", "b", "c" }, { -1, 0, 1, 0 }, [] { return new cBoneStatic; });
    tAABB exact;
    skeleton->BoneAt(0)->GetExactBound(&exact);
    // With nothing to count the bound is inside out, min above max, so callers have to test for
    // that before using it as a box.
    EXPECT_EQ(exact.min.x, cBoneStatic::EMPTY_BOUND);
    EXPECT_EQ(exact.max.x, -cBoneStatic::EMPTY_BOUND);
    // The sheet is flat in z alone and counts. The line is flat in y and z and would pull min.x to
    // -9; the third box would pull it to -50 but its bone is made invisible below.
    const tAABB sheet(0, 0, 0, 4, 4, 0), line(-9, 0, 0, 9, 0, 0), hidden(-50, -50, -50, 50, 50, 50);
    skeleton->BoneAt(1)->SetInitBound_AABB(&sheet);
    skeleton->BoneAt(2)->SetInitBound_AABB(&line);
    skeleton->BoneAt(3)->SetInitBound_AABB(&hidden);
    skeleton->BoneAt(3)->m_wFlags &= ~cBoneStatic::FLAG_VISIBLE;
    skeleton->BoneAt(0)->GetExactBound(&exact);
    ExpectNear(exact.min, tVect3(0, 0, 0), 0.0f, "exact min");
    ExpectNear(exact.max, tVect3(4, 4, 0), 0.0f, "exact max");
    delete skeleton;
}

TEST(BoneStatic, ClonesShareTheNameOrCopyIt)
{
    cBoneSkeleton skeleton;
    auto* source = new cBoneStatic;
    skeleton.AddBone(source);
    source->SetName("spine");
    const tVect3 at(1, 2, 3);
    source->SetPosRel(&at);

    cBoneStatic* shared = source->Clone(&skeleton, false);
    // Compares the pointers, not the text: both bones use the same string.
    EXPECT_EQ(shared->GetName(), source->GetName());
    EXPECT_TRUE(shared->m_wFlags & cBoneStatic::FLAG_SHARED_NAME);
    EXPECT_EQ(shared->m_pParent, nullptr);
    EXPECT_EQ(shared->m_byIndex, 0);
    ExpectNear(shared->m_PosRel, at, 0.0f, "position");
    // Destroying the sharing clone must leave the string alone, as the source still uses it.
    shared->Destroy();
    EXPECT_STREQ(source->GetName(), "spine");

    cBoneSkeleton other;
    cBoneStatic* copied = source->Clone(&other, true);
    // A copied name is a separate string with equal text, so neither bone depends on the other's.
    EXPECT_NE(copied->GetName(), source->GetName());
    EXPECT_STREQ(copied->GetName(), "spine");
    EXPECT_FALSE(copied->m_wFlags & cBoneStatic::FLAG_SHARED_NAME);
    copied->Destroy();
}

TEST(BoneStatic, TheRecordRoundTripsAndTheBindPoseIsTheLoadedPose)
{
    cBoneStatic bone;
    bone.SetName("Bip01");
    bone.m_byPart = 2;
    bone.m_wFlags = 0x0041;
    const tVect3 at(1, 2, 3), turn(30, 40, 50), scale(2, 1, 1);
    bone.SetPosRel(&at);
    bone.SetRotRelAngles(&turn);
    bone.SetScaleRel(&scale);
    // Set again after the setters, so the record is known to hold 0x0041 whatever they did to the
    // flags.
    bone.m_wFlags = 0x0041;
    cModelFileSaveMem file;
    ASSERT_TRUE(bone.Save(&file));

    const uint8_t* bytes = file.GetData();
    // Class id 2, name length 1, name 5, part 1, flags 2 and nine floats 36: 47 bytes. The name
    // has no terminator, so the length byte is what ends it.
    ASSERT_EQ(file.GetSize(), 2u + 1 + 5 + 1 + 2 + 36u);
    const uint16_t id = uint16_t(StringCrc32("BoneStatic"));
    EXPECT_EQ(bytes[0] | bytes[1] << 8, id);
    EXPECT_EQ(bytes[2], 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 3), 5), "Bip01");
    EXPECT_EQ(bytes[8], 2);
    EXPECT_EQ(bytes[9] | bytes[10] << 8, 0x0041);
    float fields[9];
    memcpy(fields, bytes + 11, sizeof fields);
    ExpectNear(tVect3(fields[0], fields[1], fields[2]), at, 0.0f, "position");
    // The bone keeps its rotation as a matrix and the record holds angles, so they are worked out
    // on saving and match within a tolerance.
    ExpectNear(tVect3(fields[3], fields[4], fields[5]), turn, 1e-3f, "angles");
    ExpectNear(tVect3(fields[6], fields[7], fields[8]), scale, 0.0f, "scale");

    // Skips the two id bytes: Save writes them, but Load starts at the name length.
    cModelFileLoadMem reader(bytes + 2, file.GetSize() - 2);
    cBoneStatic loaded;
    ASSERT_TRUE(loaded.Load(&reader));
    EXPECT_STREQ(loaded.GetName(), "Bip01");
    EXPECT_EQ(loaded.m_byPart, 2);
    for (int i = 0; i < 9; i++)
        EXPECT_NEAR(loaded.m_RotRel[i], bone.m_RotRel[i], 1e-5f) << i;
    // The inverse bind pose undoes the pose the bone was loaded in.
    float product[16];
    // The x scale of 2 matters here: a transpose would undo a plain rotation, but not this pose.
    MatMulMat43(loaded.m_TM, loaded.m_InvInitTM, product);
    for (int i = 0; i < 12; i++)
        EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << i;

    // A record cut short is the reader's error.
    cModelFileLoadMem cut(bytes + 2, 20);
    cBoneStatic broken;
    test::cLogCapture log;
    EXPECT_TRUE(test::RaisesError([&] { broken.Load(&cut); }));
}

TEST(BoneStatic, TheSavedStateIs190BytesAndRestoresTheTransform)
{
    cBoneStatic bone;
    const tVect3 at(4, 5, 6), turn(10, 20, 30), scale(1.5f, 1, 1);
    bone.SetPosRel(&at);
    bone.SetRotRelAngles(&turn);
    bone.SetScaleRel(&scale);
    tVect3 pos;
    // Asking for the position brings the world matrix up to date before it is saved and compared
    // below.
    bone.GetPos(&pos);
    cByteStream stream;
    ASSERT_TRUE(bone.SaveState(&stream));
    EXPECT_EQ(stream.GetPos(), 190);
    uint16_t flags;
    memcpy(&flags, stream.GetBuffer(), 2);
    EXPECT_EQ(flags, bone.m_wFlags);

    stream.Rewind();
    cBoneStatic restored;
    restored.SetName("kept");
    ASSERT_TRUE(restored.RestoreState(&stream));
    // Compared bit for bit: the state stores the matrices themselves, unlike the model-file
    // record, which goes through angles.
    EXPECT_EQ(memcmp(restored.m_RotRel, bone.m_RotRel, sizeof bone.m_RotRel), 0);
    EXPECT_EQ(memcmp(restored.m_TM, bone.m_TM, sizeof bone.m_TM), 0);
    ExpectNear(restored.m_ScaleRel, scale, 0.0f, "scale");
    // The name is not part of the state, so restoring leaves the bone's own in place.
    EXPECT_STREQ(restored.GetName(), "kept");
}

TEST(BoneStatic, CreateReadsPositionRotationAndScaleFromADataItem)
{
    cBoneSkeleton skeleton;
    auto* clavicle = new cBoneStatic;
    auto* companion = new cBoneStatic;
    skeleton.AddBone(clavicle);
    skeleton.AddBone(companion);
    clavicle->SetName("LClavicle");
    // The companion is found by name, the clavicle's own with "Pos" added, so both bones must be
    // in the skeleton and named before Create runs.
    companion->SetName("LClaviclePos");
    {
        cDataItemNode node("bone");
        node.Set(Numbers("position", { 1, 2, 3 }), 0);
        // A quaternion in x, y, z, w order. A turn of 90 degrees about y uses half the angle: sin
        // 45 = 0.7071 in y and cos 45 = 0.7071 in w.
        node.Set(Numbers("rotation", { 0, 0.70710678f, 0, 0.70710678f }), 1);
        node.Set(Numbers("scale", { 2, 2, 2 }), 2);
        clavicle->Create(&node);
    }
    // The clavicle's position went to its companion.
    ExpectNear(clavicle->m_PosRel, g_vZero, 0.0f, "clavicle");
    ExpectNear(companion->m_PosRel, tVect3(1, 2, 3), 0.0f, "companion");
    tVect3 angles;
    clavicle->GetRotRelAngles(&angles);
    ExpectNear(angles, tVect3(0, 90, 0), 1e-3f, "rotation");
    ExpectNear(clavicle->m_ScaleRel, tVect3(2, 2, 2), 0.0f, "scale");

    // Broken nodes: each raises its line, after what came before it is applied.
    test::cLogCapture log;
    // The cases cover too few numbers, a quaternion of zero length, which describes no rotation, a
    // zero scale and an empty list. In the second one the position is good and the rotation is
    // not.
    const struct { std::vector<const char*> children; std::vector<std::vector<float>> values; const char* line; } cases[] = {
        { { "position" }, { { 1, 2 } }, "Invalid position for bone spine" },
        { { "position", "rotation" }, { { 7, 8, 9 }, { 0, 0, 0, 0 } }, "Invalid rotation for bone spine" },
        { { "rotation" }, { { 0, 0, 1 } }, "Invalid rotation for bone spine" },
        { { "scale" }, { { 0, 0, 0 } }, "Invalid scale for bone spine" },
        { { "scale" }, { {} }, "Invalid scale for bone spine" },
    };
    for (const auto& c : cases) {
        cBoneStatic bone;
        bone.SetName("spine");
        cDataItemNode node("bone");
        for (size_t i = 0; i < c.children.size(); i++)
            node.Set(Numbers(c.children[i], c.values[i]), int(i));
        // Two cases expect the same line, so an entry left from the earlier one would let the
        // later pass without raising its own.
        log.Clear();
        EXPECT_TRUE(test::RaisesError([&] { bone.Create(&node); })) << c.line;
        EXPECT_TRUE(log.Has(c.line)) << c.line;
        if (c.children.size() == 2)
            ExpectNear(bone.m_PosRel, tVect3(7, 8, 9), 0.0f, "applied before the error");
    }
}
