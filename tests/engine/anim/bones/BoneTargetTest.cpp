// Reference targets bring their makers up to date once after nested updates;
// limb targets solve their limb, bind names in PostLoad and keep their records.

#include "engine/anim/bones/BoneTarget.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/anim/LimbSolver.h"
#include "engine/core/data/DataItem.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelFile.h"
#include "support/BoneSkeletons.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// Counts how often its world transform is made.
class cCountingMaker : public cBone
{
public:
    // The replicator is what lets the skeleton below create this class by name, through the string
    // "TestCountingMaker" given to it.
    static cModelReplicator s_Replicator;
    static void* CreateModel() { return new cCountingMaker; }
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }
    void Destroy() override { delete this; }
    // Counts first, then leaves the real work to cBone, so apart from the count the maker behaves
    // as a plain bone.
    void UpdateTM(bool ignoreParent) override
    {
        m_nUpdates++;
        cBone::UpdateTM(ignoreParent);
    }
    int m_nUpdates = 0;
};
cModelReplicator cCountingMaker::s_Replicator("TestCountingMaker", cCountingMaker::CreateModel, &cBone::s_Replicator);

// Builds a "bone" node whose single "ref_makers" item holds the names in order. The callers delete
// the node right after Create, yet the targets still use the names in PostLoad, so a target has to
// keep copies of its own.
cDataItemNode* MakersNode(const std::vector<const char*>& names)
{
    auto* node = new cDataItemNode("bone");
    auto* item = new cDataItemString("ref_makers");
    item->SetCount(int(names.size()));
    for (size_t i = 0; i < names.size(); i++)
        item->Set(names[i], int(i));
    node->Set(item, 0);
    return node;
}

// A "limb_info" of the first count of: upper, lower, space, lengths 2 and 3, twists 90 and 0.
cDataItemNode* LimbNode(const char* space, int count = 7)
{
    auto* node = new cDataItemNode("bone");
    auto* info = new cDataItemNode("limb_info");
    const char* names[] = { "upper", "lower", space };
    const float numbers[] = { 2.0f, 3.0f, 90.0f, 0.0f };
    // Children 0 to 2 are strings and 3 to 6 take numbers 0 to 3, so child 5 is the twist of 90. A
    // count of 6 leaves out only the last twist, which makes the information one value short.
    for (int i = 0; i < count; i++) {
        cDataItem* child;
        if (i < 3) {
            auto* text = new cDataItemString("name");
            text->SetCount(1);
            text->Set(names[i], 0);
            child = text;
        } else {
            auto* number = new cDataItemFloat("value");
            number->SetCount(1);
            number->m_Values[0] = numbers[i - 3];
            child = number;
        }
        info->Set(child, i);
    }
    node->Set(info, 0);
    return node;
}

} // namespace

TEST(BoneTarget, AMakerHeldByNestedTargetsIsRecomputedOnceAfterTheOuter)
{
    // outer's parent is inner: updating outer updates inner first, inside it.
    test::tSkeleton rig({ { "Bone", "root" }, { "BoneRefTarget", "inner" }, { "BoneRefTarget", "outer" },
                    { "TestCountingMaker", "maker" } },
                  { -1, 0, 1, 0 });
    for (const char* name : { "inner", "outer" }) {
        cDataItemNode* node = MakersNode({ "maker" });
        rig.Bone(name)->Create(node);
        delete node;
    }
    rig.skeleton->PostLoad();
    auto* maker = rig.Bone<cCountingMaker>("maker");
    rig.skeleton->InvalidateAll();
    // Zeroed only now, so that updates made while the skeleton was set up are not counted.
    maker->m_nUpdates = 0;
    rig.Bone("outer")->MakeTMCurrent();
    EXPECT_EQ(maker->m_nUpdates, 1);

    // A maker that is not stale is left as it is.
    rig.Bone("inner")->InvalidateTM();
    // Clears the maker's own bit, found by its index, so it counts as current whatever
    // InvalidateTM marked. The cast comes before the shift because an int cannot be shifted by 32
    // or more, and the mask has 64 bits.
    rig.skeleton->m_qwDirtyMask &= ~(uint64_t(1) << maker->m_byIndex);
    maker->m_nUpdates = 0;
    rig.Bone("inner")->MakeTMCurrent();
    EXPECT_EQ(maker->m_nUpdates, 0);
    // The holds are static and outlast this skeleton. One left above zero after the nested updates
    // would carry over into later updates of other rigs.
    for (uint8_t hold : cBoneRefTarget::s_aHolds)
        ASSERT_EQ(hold, 0);
}

TEST(BoneTarget, AnEmptyOrUnknownMakerFailsTheBinding)
{
    // Create accepts both names and PostLoad refuses them. An empty name is kept as a null
    // pointer, while "nobody" is kept as text that matches no bone; the message prints the null
    // one as empty brackets.
    for (const char* bad : { "", "nobody" }) {
        test::tSkeleton rig({ { "Bone", "root" }, { "BoneRefTarget", "b" } }, { -1, 0 });
        cDataItemNode* node = MakersNode({ "root", bad });
        rig.Bone("b")->Create(node);
        delete node;
        auto* target = rig.Bone<cBoneRefTarget>("b");
        ASSERT_EQ(target->m_wMakerCount, 2);
        EXPECT_EQ(target->m_ppMakerNames[1] == nullptr, *bad == 0);
        test::cLogCapture log;
        EXPECT_TRUE(test::RaisesError([&] { target->PostLoad(); })) << bad;
        const std::string want = std::string("Invalid reference maker(") + bad + ") for bone(b)";
        EXPECT_TRUE(log.Has(want.c_str())) << log.Get();
    }
}

TEST(BoneTarget, RecordsRoundTrip)
{
    test::tSkeleton rig({ { "Bone", "root" }, { "BoneRefTarget", "ref" }, { "BoneLimbTarget", "limb" } }, { -1, 0, 0 });
    cDataItemNode* makers = MakersNode({ "root", "limb" });
    rig.Bone("ref")->Create(makers);
    delete makers;
    cDataItemNode* limb = LimbNode("");
    rig.Bone("limb")->Create(limb);
    delete limb;
    auto* target = rig.Bone<cBoneLimbTarget>("limb");
    EXPECT_EQ(target->m_ppLimbNames[cBoneLimbTarget::LIMB_SPACE], nullptr);
    // Elements 5 and 7 of a three by three matrix are the sine terms of a turn about x, so a twist
    // of 90 degrees gives 1 and -1.
    EXPECT_NEAR(target->m_mUpperFrame[5], 1.0f, 1e-6f) << "twist 90 about x";
    EXPECT_NEAR(target->m_mUpperFrame[7], -1.0f, 1e-6f);

    for (const char* name : { "ref", "limb" }) {
        cBoneStatic* bone = rig.Bone(name);
        cModelFileSaveMem file;
        bone->Save(&file);
        cModelFileLoadMem reader(file.GetData(), file.GetSize());
        // The class is chosen from the start of the record, and Load then goes on from where the
        // same reader stands, so the two calls must stay in this order.
        auto* loaded = CreateInstanceFromFile<cBoneStatic>(&reader);
        ASSERT_NE(loaded, nullptr) << name;
        ASSERT_STREQ(loaded->GetClassType(), name == std::string("ref") ? "BoneRefTarget" : "BoneLimbTarget");
        loaded->Load(&reader);
        // Bytes left over would mean that Load reads less than Save writes, and whatever follows
        // in a model file would be read from the wrong place.
        EXPECT_EQ(reader.GetRemaining(), 0u) << name;
        cModelFileSaveMem again;
        loaded->Save(&again);
        // The sizes are asserted first because memcmp below reads the first file's length from
        // both buffers.
        ASSERT_EQ(again.GetSize(), file.GetSize()) << name;
        EXPECT_EQ(memcmp(again.GetData(), file.GetData(), file.GetSize()), 0) << name;
        // The loaded bone was never handed to a skeleton, so the test destroys it itself.
        loaded->Destroy();
    }
}

TEST(BoneTarget, ShortOrMissingLimbInformationIsRefused)
{
    // 0 stands for a node without a "limb_info" at all and 6 for one that lacks its last value;
    // both must end in the same message.
    for (int count : { 0, 6 }) {
        test::tSkeleton rig({ { "BoneLimbTarget", "limb" } }, { -1 });
        cDataItemNode* node = count ? LimbNode("space", count) : new cDataItemNode("bone");
        test::cLogCapture log;
        EXPECT_TRUE(test::RaisesError([&] { rig.Bone("limb")->Create(node); })) << count;
        EXPECT_TRUE(log.Has("Limb information not found!")) << log.Get();
        delete node;
    }
}

TEST(BoneTarget, TheLimbReachesItsGoal)
{
    // root - upper - lower, and the target under the root; the limb's lengths 2 and 3.
    test::tSkeleton rig({ { "Bone", "root" }, { "Bone", "upper" }, { "Bone", "lower" }, { "BoneLimbTarget", "goal" },
                    { "Bone", "space" } },
                  { -1, 0, 1, 0, 0 });
    cDataItemNode* node = LimbNode("space");
    rig.Bone("goal")->Create(node);
    delete node;
    rig.skeleton->PostLoad();
    auto* goal = rig.Bone<cBoneLimbTarget>("goal");
    ASSERT_NE(goal->m_pLimbIndex, nullptr);
    // The goal lies (1, 3, 0) from the upper joint, about 3.16 away. That is between 3 - 2 = 1 and
    // 3 + 2 = 5, so the limb can reach it with both lengths kept exactly.
    const tVect3 at(2, 3, 0);
    goal->SetPosRel(&at);  // the upper joint is at (1, 0, 0)
    rig.skeleton->InvalidateAll();
    goal->MakeTMCurrent();
    const float* upper = rig.Bone("upper")->GetTM();
    const float* lower = rig.Bone("lower")->GetTM();
    EXPECT_NEAR(upper[12], 1.0f, 1e-4f);
    // Elements 12 to 14 hold the position; the 1 taken off x is the upper joint's place.
    const float ex = lower[12] - 1.0f, ey = lower[13], ez = lower[14];
    EXPECT_NEAR(std::sqrt(ex * ex + ey * ey + ez * ez), 2.0f, 1e-3f) << "the elbow at the upper length";
    const float gx = 2.0f - lower[12], gy = 3.0f - lower[13], gz = -lower[14];
    EXPECT_NEAR(std::sqrt(gx * gx + gy * gy + gz * gz), 3.0f, 1e-3f) << "the goal at the lower length";

    // With the space switched on the goal's place is taken from the space bone.
    goal->SetTransformSpace(1);
    // The transforms were made current above, so they must be marked stale again for the new space
    // to take effect.
    rig.skeleton->InvalidateAll();
    goal->MakeTMCurrent();
    EXPECT_NEAR(goal->GetTM()[12], 3.0f, 1e-5f) << "space bone at x = 1";
    goal->SetTransformSpace(0);

    // A limb whose bones the skeleton lacks updates as a plain bone.
    goal->m_pLimbIndex[cBoneLimbTarget::LIMB_UPPER] = cBoneLimbTarget::NOT_FOUND;
    rig.skeleton->InvalidateAll();
    goal->MakeTMCurrent();
    // The goal no longer poses the limb, so the lower bone is brought up to date by itself. It
    // ends at x = 2, one unit beyond the upper joint at 1.
    rig.Bone("lower")->MakeTMCurrent();
    EXPECT_NEAR(goal->GetTM()[13], 3.0f, 1e-5f);
    EXPECT_NEAR(rig.Bone("lower")->GetTM()[12], 2.0f, 1e-5f) << "the limb as its own animation left it";
}

// Copying from a plain bone must leave the names null. Copying from a limb target duplicates each
// name, so the two bones never share a string, and a null space name stays null.
TEST(BoneTarget, CopyTakesOnlyALimbTargetsSetUp)
{
    test::tSkeleton rig({ { "BoneLimbTarget", "a" }, { "BoneLimbTarget", "b" }, { "Bone", "plain" } }, { -1, 0, 0 });
    cDataItemNode* node = LimbNode("");
    rig.Bone("a")->Create(node);
    delete node;
    auto* a = rig.Bone<cBoneLimbTarget>("a");
    auto* b = rig.Bone<cBoneLimbTarget>("b");
    a->SetTransformSpace(1);
    b->Copy(rig.Bone<cBone>("plain"));
    EXPECT_EQ(b->m_ppLimbNames, nullptr);
    b->Copy(a);
    EXPECT_STREQ(b->m_ppLimbNames[0], "upper");
    EXPECT_NE(b->m_ppLimbNames[0], a->m_ppLimbNames[0]);
    EXPECT_EQ(b->m_ppLimbNames[2], nullptr);
    EXPECT_EQ(b->m_fLowerLength, 3.0f);
    EXPECT_EQ(b->m_nTransformSpace, 1u);

    // A bone changed into a limb target takes over the old one's set-up.
    cBoneStatic* changed = rig.skeleton->ChangeBoneType(b, "BoneLimbTarget");
    EXPECT_STREQ(static_cast<cBoneLimbTarget*>(changed)->m_ppLimbNames[1], "lower");
}
