// The sample models of the game directory: their skeletons, parts and
// animations, and their records reloading byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Bone.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "support/LogCapture.h"
#include "tools/modelbuilder/SampleModels.h"

namespace {

std::vector<uint8_t> Saved(cModelDef& def)
{
    cModelFileSaveMem file;
    if (!def.Write(&file))
        return {};
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace

TEST(SampleModels, RecordsReloadByteForByte)
{
    test::cLogCapture log;
    for (const std::string& name : tools::SampleModelNames()) {
        cModelDef built;
        ASSERT_TRUE(tools::BuildSampleModel(name, built)) << name;
        const std::vector<uint8_t> bytes = Saved(built);
        ASSERT_FALSE(bytes.empty()) << name;
        cModelDef loaded;
        loaded.SetName((name + ".model").c_str());
        cModelFileLoadMem file(bytes.data(), uint32_t(bytes.size()));
        ASSERT_TRUE(loaded.Load(&file)) << name << log.Get();
        EXPECT_EQ(Saved(loaded), bytes) << name;
        ASSERT_EQ(loaded.GetPartCount(), built.GetPartCount()) << name;
        for (uint16_t i = 0; i < built.GetPartCount(); i++)
            EXPECT_EQ(loaded.GetPart(i)->m_qwBoneMask, built.GetPart(i)->m_qwBoneMask) << name << " part " << i;
    }
    EXPECT_FALSE(tools::BuildSampleModel("none", *std::make_unique<cModelDef>()));
}

TEST(SampleModels, PartsHoldTheirBonesAndAnimations)
{
    const struct { const char* model; const char* part; const char* bsm; std::vector<const char*> bones, anims; } cases[] = {
        { "boat", "boat", nullptr, { "boat", "driver", "fisher", "sit", "helix", "Camera" }, { "left&right", "turn" } },
        { "human", "legs", "cExtHumanLegs", { "Bip", "thigh_l", "calf_l", "thigh_r", "calf_r" }, { "idle", "walk" } },
        { "human", "torso", "cExtHumanTorso", { "spine", "arm_r" }, { "idle" } },
        { "human", "hand", "cExtHumanHand", { "hand_r", "hcapture", "hrod" }, { "idle" } },
        { "human", "Head", "cExtHumanHead", { "head" }, { "idle" } },
        { "lure", "lure", "cBSMBait",
          { "lure", "line", "mass_center", "mass_center1", "tail", "hook01", "hook04", "hook02", "hook05" }, {} },
        { "fish", "fish", "cExtFishScr", { "fish", "spine", "hooked", "fcapture" }, { "swim", "capture" } },
    };
    for (const auto& c : cases) {
        cModelDef def;
        ASSERT_TRUE(tools::BuildSampleModel(c.model, def));
        const cModelPart* part = def.FindPart(c.part);
        ASSERT_NE(part, nullptr) << c.model << " " << c.part;
        EXPECT_STREQ(part->GetClassType(), "ModelPart");
        EXPECT_STREQ(part->m_pBsmClass, c.bsm) << c.part;
        ASSERT_EQ(part->m_wBoneCount, c.bones.size()) << c.part;
        for (size_t i = 0; i < c.bones.size(); i++)
            EXPECT_STREQ(part->m_ppBones[i]->GetName(), c.bones[i]) << c.part;
        ASSERT_EQ(part->m_wAnimCount, c.anims.size()) << c.part;
        for (size_t i = 0; i < c.anims.size(); i++) {
            EXPECT_STREQ(part->GetAnim(int(i))->GetName(), c.anims[i]) << c.part;
            EXPECT_EQ(part->GetAnim(int(i))->m_wControlCount, part->m_wBoneCount) << c.part;
        }
    }
    cModelDef human, fish;
    tools::BuildSampleModel("human", human);
    tools::BuildSampleModel("fish", fish);
    EXPECT_TRUE(human.m_pSkeleton->GetBone("Bip")->IsKindOf("BoneBipBody"));
    EXPECT_TRUE(human.m_pSkeleton->GetBone("spine")->IsKindOf("BoneSpine"));
    EXPECT_GT(fish.FindPart("fish")->GetAnim(0)->m_vVelocity.z, 0.0f) << "the fish swims forward";
}
