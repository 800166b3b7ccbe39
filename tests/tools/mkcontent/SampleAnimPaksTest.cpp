// The sample animation paks: the same bytes every time, a control for every
// bone of the human part a list is for, lists 0 to 3 in the humans' paks, one
// animation sharing its base's controls, and no pak for a name of none.

#include "tools/mkcontent/SampleAnimPaks.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "support/LogCapture.h"
#include "tools/modelbuilder/SampleAnimPaks.h"
#include "tools/modelbuilder/SampleModels.h"

TEST(SampleAnimPaks, EveryPakFitsTheHumansParts)
{
    test::cLogCapture log;
    cModelDef human;
    ASSERT_TRUE(tools::BuildSampleModel("human", human));
    for (const std::string& name : tools::SampleAnimPakNames()) {
        const std::string bytes = mkcontent::SampleAnimPakBytes(name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(mkcontent::SampleAnimPakBytes(name), bytes) << name;
        cModelAnimPak pak;
        pak.SetName(name.c_str());
        cModelFileLoadMem file(bytes.data(), uint32_t(bytes.size()));
        ASSERT_TRUE(pak.Load(&file)) << name;
        const bool human4 = name == "game.ap" || name == "boat.ap" || name == "guide.ap" || name == "menu.ap";
        EXPECT_EQ(pak.GetListCount(), human4 ? 4 : 1) << name;
        int shared = 0;
        for (uint16_t l = 0; l < pak.GetListCount(); l++) {
            EXPECT_GT(pak.GetAnimCount(l), 0) << name << " list " << l;
            const uint16_t bones = human.GetPart(l)->m_wBoneCount;
            ASSERT_GT(bones, 0) << l;
            for (uint16_t i = 0; i < pak.GetAnimCount(l); i++) {
                const cModelAnimBone* anim = pak.GetAnim(l, i)->AsBone();
                ASSERT_NE(anim, nullptr) << name;
                EXPECT_EQ(anim->m_wControlCount, bones) << name << " " << anim->GetName();
                const cModelAnimBone* base = anim->GetBaseAnim() ? anim->GetBaseAnim()->AsBone() : nullptr;
                if (!base)
                    continue;
                shared++;
                for (uint16_t k = 0; k < bones; k++)
                    EXPECT_EQ(anim->GetControl(k), base->GetControl(k)) << name << " " << anim->GetName();
            }
        }
        EXPECT_EQ(shared, name == "early.ap" || name == "menu.ap" ? 0 : 1) << name;
    }
    cModelAnimPak none;
    EXPECT_THROW(tools::BuildSampleAnimPak("nosuch.ap", none), std::invalid_argument);
    EXPECT_THROW(mkcontent::SampleAnimPakBytes("nosuch.ap"), std::invalid_argument);
}

// The torso's hold of a landed fish is forwarded to the parts that follow it, and a
// part that lacks the animation stops the game at the catch.
TEST(SampleAnimPaks, TheHoldsOfALandedFishReachTheTorsosFollowers)
{
    test::cLogCapture log;
    const std::string bytes = mkcontent::SampleAnimPakBytes("game.ap");
    cModelAnimPak pak;
    pak.SetName("game.ap");
    cModelFileLoadMem file(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(pak.Load(&file));
    for (const std::string hold : { "capture1", "capture2", "capture3" })
        for (uint16_t list : { 0, 2, 3 }) {
            int found = 0;
            for (uint16_t i = 0; i < pak.GetAnimCount(list); i++)
                found += pak.GetAnim(list, i)->GetName() && pak.GetAnim(list, i)->GetName() == hold ? 1 : 0;
            EXPECT_EQ(found, 1) << hold << " on list " << list;
        }
}
