// The sample models of the game directory: their skeletons, parts and
// animations, their records reloading byte for byte, and the particle
// skeletons of the lure and the rod.

#include "tools/modelbuilder/SampleModels.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/anim/Bone.h"
#include "engine/anim/DynaControl.h"
#include "engine/anim/DynaSkeleton.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/anim/PartHumanTorso.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelMesh.h"
#include "support/LogCapture.h"

namespace {

// Gives the model's whole record as bytes, or an empty vector when Write fails. Callers must check
// for empty first, or two failed writes would compare as equal.
std::vector<uint8_t> Saved(cModelDef& def)
{
    cModelFileSaveMem file;
    if (!def.Write(&file))
        return {};
    // The range is copied into the vector because the file, a local, is gone once the function
    // returns.
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace

// Builds each sample, saves it, loads the bytes into a fresh definition and saves that again.
// Comparing the two saves covers everything Write puts out without naming a field. The bone masks
// are compared on the objects themselves, so they are checked whether or not the record holds
// them.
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
        // This has to be an ASSERT: the loop below indexes both models by the built one's count,
        // and a shorter loaded model would be read past its end.
        ASSERT_EQ(loaded.GetPartCount(), built.GetPartCount()) << name;
        for (uint16_t i = 0; i < built.GetPartCount(); i++)
            EXPECT_EQ(loaded.GetPart(i)->m_qwBoneMask, built.GetPart(i)->m_qwBoneMask) << name << " part " << i;
    }
    // A name outside the sample list must make the builder return false. The temporary definition
    // lives until the end of the full expression, so the reference stays valid during the call.
    EXPECT_FALSE(tools::BuildSampleModel("none", *std::make_unique<cModelDef>()));
}

// Table-driven: each row gives one part's bones and animations in order, and both are compared by
// index, so a reordering fails as well as a missing name. Code that picks an animation by number
// depends on that order.
TEST(SampleModels, PartsHoldTheirBonesAndAnimations)
{
    const struct
    {
        const char* model;
        const char* part;
        const char* bsm;
        std::vector<const char*> bones, anims;
        // Rows that leave out the last field expect the plain part class; only the legs and torso
        // rows name another.
        const char* kind = "ModelPart";
    } cases[] = {
        { "boat", "boat", nullptr,
          { "boat", "exhaust", "navwhite", "navgreen", "navred", "lamp", "driver", "fisher", "sit", "helix", "motor",
            "Camera", "spriteL", "spriteR", "trailL2", "trailL1", "trail", "trailR1", "trailR2" },
          { "left&right", "turn", "capture1", "capture2", "capture3" } },
        { "human", "legs", "cAnglerLegs", { "Bip", "thigh_l", "calf_l", "foot_l", "thigh_r", "calf_r", "foot_r" },
          { "idle", "walk" }, "HumanLegs" },
        { "human", "torso", "cAnglerTorso", { "spine", "arm_r", "BipLHand", "arm_l", "hand_l" }, { "idle", "capture1", "capture2", "capture3" },
          "HumanTorso" },
        { "human", "hand", "cAnglerHand", { "hand_r", "hcapture", "hrod", "hgrip" }, { "idle" } },
        { "human", "Head", "cAnglerHead", { "head" }, { "idle" } },
        { "lure", "lure", "cSampleBait",
          { "lure", "line", "mass_center", "mass_center1", "tail", "hook01", "hook04", "hook02", "hook05" }, {} },
        // The engine's tests link no game: the fish part class stands in as the plain part.
        { "fish", "fish", "cLbassFish", { "fish", "spine", "hooked", "fcapture" },
          { "swim", "capture1", "capture2", "capture3" } },
        { "flag", "flag", nullptr, { "flag", "cloth" }, { "flag" } },
    };
    for (const auto& c : cases) {
        cModelDef def;
        ASSERT_TRUE(tools::BuildSampleModel(c.model, def));
        const cModelPart* part = def.FindPart(c.part);
        ASSERT_NE(part, nullptr) << c.model << " " << c.part;
        EXPECT_STREQ(part->GetClassType(), c.kind) << c.part;
        // EXPECT_STREQ takes two null pointers as equal and null against a string as different, so
        // a nullptr row demands that the part has no class name at all.
        EXPECT_STREQ(part->m_pBsmClass, c.bsm) << c.part;
        // The counts are asserted before each loop, since the loops index the part's arrays by the
        // length of the expected list.
        ASSERT_EQ(part->m_wBoneCount, c.bones.size()) << c.part;
        for (size_t i = 0; i < c.bones.size(); i++)
            EXPECT_STREQ(part->m_ppBones[i]->GetName(), c.bones[i]) << c.part;
        ASSERT_EQ(part->m_wAnimCount, c.anims.size()) << c.part;
        for (size_t i = 0; i < c.anims.size(); i++) {
            EXPECT_STREQ(part->GetAnim(int(i))->GetName(), c.anims[i]) << c.part;
            // Each animation needs one control slot per bone of its part: the fish part has 4
            // bones, so "swim" and its three captures must each have a count of 4.
            EXPECT_EQ(part->GetAnim(int(i))->m_wControlCount, part->m_wBoneCount) << c.part;
        }
    }
    // The build results are not checked here because the table above has already asserted a build
    // of both names.
    cModelDef human, fish;
    tools::BuildSampleModel("human", human);
    tools::BuildSampleModel("fish", fish);
    EXPECT_TRUE(human.m_pSkeleton->GetBone("Bip")->IsKindOf("BoneBipBody"));
    EXPECT_TRUE(human.m_pSkeleton->GetBone("spine")->IsKindOf("BoneSpine"));
    EXPECT_TRUE(human.m_pSkeleton->GetBone("foot_l")->IsKindOf("BoneSoundStep"));
    // The game's grip and tag kinds stand in as the engine kinds they derive from.
    EXPECT_TRUE(human.m_pSkeleton->GetBone("hgrip")->IsKindOf("BoneLimbTarget"));
    EXPECT_GT(fish.FindPart("fish")->GetAnim(0)->m_vVelocity.z, 0.0f) << "the fish swims forward";
    // The static cast checks nothing, so the class type is asserted on the next line before a
    // torso member is read. Taking the part by index also fixes the torso's place, second after
    // the legs.
    const auto* torso = static_cast<const cPartHumanTorso*>(human.GetPart(1));
    ASSERT_STREQ(torso->GetClassType(), "HumanTorso");
    EXPECT_STREQ(torso->m_pYawName, "spine");
    EXPECT_STREQ(torso->m_pPitchName, "spine");
}

// The positions are counted over the whole particle skeleton, not per control: the lure has 4 and
// the rods 3, each with two controls.
TEST(SampleModels, LureHooksAndRodBendOnParticleSkeletons)
{
    const struct { const char* model; std::vector<const char*> controls; int positions; } cases[] = {
        { "lure", { "hook01", "hook02" }, 4 },
        { "rod", { "rod", "rod01" }, 3 },
        { "fishrod", { "rod", "rod01" }, 3 },
    };
    for (const auto& c : cases) {
        test::cLogCapture log;
        cModelDef def;
        ASSERT_TRUE(tools::BuildSampleModel(c.model, def));
        // The cast is unchecked and relies on these samples giving mesh instances.
        auto* model = static_cast<cModelMesh*>(def.CreateInstance(0));
        ASSERT_NE(model->m_pDynaSkeleton, nullptr) << c.model;
        cDynaSkeleton* skeleton = model->m_pDynaSkeleton;
        EXPECT_EQ(skeleton->GetPosCount(), c.positions) << c.model;
        ASSERT_EQ(skeleton->m_wControlCount, c.controls.size()) << c.model;
        // The controls are activated before the loop, which asks each one whether it is active.
        skeleton->PhysActivate(0, 1);
        for (size_t i = 0; i < c.controls.size(); i++) {
            EXPECT_STREQ(skeleton->GetControlAt(int(i))->GetName(), c.controls[i]) << c.model;
            EXPECT_TRUE(skeleton->GetControlAt(int(i))->IsActive()) << c.model << " " << c.controls[i];
        }
        skeleton->PhysDeactivate(0);
        // The log is captured anew for each model and read after both activation and deactivation,
        // so a "Physics control" message from either step fails the test.
        EXPECT_EQ(log.Get().find("Physics control"), std::string::npos) << log.Get();
        // The instance goes back to its definition while that still exists; neither the model nor
        // its skeleton may be used after this.
        def.RemoveInstance(model);
    }
}
