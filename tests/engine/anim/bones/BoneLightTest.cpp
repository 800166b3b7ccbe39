// Dynamic light bones: the kinds, the stored shader name and its shader, clones.

#include "engine/anim/bones/BoneLight.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelFile.h"
#include "support/ModelFakes.h"
#include "support/Raises.h"

namespace {

class BoneLightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevious = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
    }
    void TearDown() override
    {
        // Newest first, because a skeleton clone points at the shader name of the bone it came
        // from; that bone was added earlier and so goes last.
        for (auto it = m_Bones.rbegin(); it != m_Bones.rend(); ++it)
            (*it)->Destroy();
        g_pShaderManager = m_pPrevious;
    }
    // Takes void* since the factories return that. The fixture owns the bone from here on, so no
    // test calls Destroy itself.
    cBoneLight* Own(void* bone)
    {
        m_Bones.push_back(static_cast<cBoneLight*>(bone));
        return m_Bones.back();
    }
    // The bone written and read back through the type id of its record.
    cBoneLight* RoundTrip(cBoneLight* bone)
    {
        cModelFileSaveMem save;
        EXPECT_TRUE(bone->Save(&save));
        cModelFileLoadMem load(save.GetData(), save.GetSize());
        cBoneLight* read = Own(cModelReplicator::Find(ReadModelTypeId(&load))->CreateInstance());
        read->Load(&load);
        // Bytes left over would mean that Save and Load disagree about the length of the record.
        EXPECT_EQ(load.GetRemaining(), 0u);
        return read;
    }

    test::cAnyShaders m_Shaders;
    cShaderManager* m_pPrevious = nullptr;
    std::vector<cBoneLight*> m_Bones;
};

TEST_F(BoneLightTest, KindsAnswerTheirLightTypeAndTypeIds)
{
    struct tCase
    {
        void* (*create)();
        const char* name;
        uint16_t id;
        int type;
    };
    // The base kind has no light type of its own and answers -1.
    const std::vector<tCase> cases = {
        { cBoneLight::CreateModel, "BoneLight", 0x5F78, -1 },
        { cBoneLightOmni::CreateModel, "BoneLightOmni", 0x61F3, 1 },
        { cBoneLightSpot::CreateModel, "BoneLightSpot", 0xE46F, 2 },
    };
    for (const tCase& c : cases) {
        cBoneLight* bone = Own(c.create());
        EXPECT_STREQ(bone->GetClassType(), c.name);
        EXPECT_EQ(bone->GetReplicator()->GetTypeId(), c.id) << c.name;
        EXPECT_EQ(bone->GetLightType(), c.type) << c.name;
        EXPECT_EQ(bone->GetRequestMask(), 0u);
        // The light type follows from the class, so it survives only if the id in the record leads
        // back to the same kind.
        EXPECT_EQ(RoundTrip(bone)->GetLightType(), c.type);
    }
}

TEST_F(BoneLightTest, TheShaderNameTravelsWithItsFlagAndLoadsAfterLoading)
{
    cBoneLight* bone = Own(cBoneLightSpot::CreateModel());
    bone->SetName("lamp");
    // With no shader set, the record reads back with a null name, not an empty string.
    EXPECT_EQ(RoundTrip(bone)->m_pszShader, nullptr);
    bone->SetParam("shader", "light_cone");
    EXPECT_TRUE(bone->m_wFlags & cBoneLight::FLAG_HAS_SHADER);
    cBoneLight* read = RoundTrip(bone);
    ASSERT_NE(read->m_pszShader, nullptr);
    EXPECT_STREQ(read->m_pszShader, "light_cone");
    // Load brings back only the name; the handle stays -1 until PostLoad looks it up in the shader
    // manager.
    EXPECT_EQ(read->m_hShader, -1);
    read->PostLoad();
    EXPECT_EQ(read->m_hShader, m_Shaders.GetShaderIndex("light_cone"));
    EXPECT_NE(read->m_hShader, -1);

    // An empty name clears it, the flag stays: a zero length is written and read as none.
    bone->SetParam("shader", "");
    EXPECT_TRUE(bone->m_wFlags & cBoneLight::FLAG_HAS_SHADER);
    EXPECT_EQ(RoundTrip(bone)->m_pszShader, nullptr);
    // An unknown parameter raises an error, and "range" is one even though the bone has an
    // m_fRange field.
    EXPECT_TRUE(test::RaisesError([&] { bone->SetParam("range", "3"); }));
}

TEST_F(BoneLightTest, ASkeletonCloneSharesTheShaderAndStartsWithDefaultParameters)
{
    cBoneLight* bone = Own(cBoneLightOmni::CreateModel());
    bone->SetName("lamp");
    bone->SetParam("shader", "glow");
    bone->PostLoad();
    // Values other than 0, so that the zeros in the clone can only be defaults and not copies.
    bone->m_fIntensity = 2.0f;
    bone->m_fRange = 5.0f;
    cBoneSkeleton skeleton;
    auto* shared = Own(bone->Clone(&skeleton, false));
    EXPECT_EQ(shared->m_hShader, bone->m_hShader);
    // With false the clone holds the very same string pointer; with true, below, it gets its own
    // copy of the text. The handle is carried over in both cases, without another PostLoad.
    EXPECT_EQ(shared->m_pszShader, bone->m_pszShader);
    EXPECT_EQ(shared->m_fIntensity, 0.0f);
    EXPECT_EQ(shared->m_fRange, 0.0f);
    auto* copy = Own(bone->Clone(&skeleton, true));
    EXPECT_NE(copy->m_pszShader, bone->m_pszShader);
    EXPECT_STREQ(copy->m_pszShader, "glow");
    EXPECT_EQ(copy->m_hShader, bone->m_hShader);
    EXPECT_EQ(copy->GetLightType(), 1);
}

} // namespace
