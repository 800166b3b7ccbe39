// The human: its body following its size, its eyes and view, its death, and the drop
// of an item in front of its eyes.

#include "common/objects/ObjHuman.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "common/objects/ObjItem.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/math/RayHit.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/model/Model.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/world/bsp/BspTree.h"
#include "support/ObjectFakes.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

// A model of two parts.
class cTwoParts : public cModel
{
public:
    using cModel::GetPart;
    int GetPartCount() override { return 2; }
    // An index outside 0 and 1 gives null. This override would hide the base class's other GetPart
    // overloads, which the using declaration keeps visible.
    cModelPart* GetPart(int index) override { return index >= 0 && index < 2 ? &m_Parts[index] : nullptr; }
    cModelPart m_Parts[2];
};

// A standing human of the sizes 1.8, 1.0 and 0.6 at that position.
cObjHuman* MakeHuman(const tVect3& at = g_vZero)
{
    auto* human = static_cast<cObjHuman*>(cObjManager::CreateEntity("obj_human", 0));
    // The position is that of the feet and is set before the size, so the body is laid out above
    // it: feet at 3 and a height of 1.8 put the body's centre at 3.9.
    human->m_vPos = at;
    human->SetHumanSize(1.8f, 1.0f, 0.6f);
    return human;
}

float HalfHeight(cObjHuman& human)
{
    // The physics object keeps half sizes, so a human 1.8 tall has 0.9 here and a width of 0.6
    // becomes 0.3.
    return human.m_pPhysObj->m_vDimensions.y;
}

float EyeHeight(cObjHuman& human)
{
    tVect3 eyes;
    human.GetEyePos(&eyes);
    // Measured from the feet, so the result does not depend on where the human stands. The eyes
    // are 0.1 below the top: 1.7 standing and 0.9 crouching.
    return eyes.y - human.m_vPos.y;
}

} // namespace

TEST(ObjHuman, TheBodyFollowsTheSizeWithinATenthOfASecond)
{
    cObjHuman* human = MakeHuman(tVect3(2.0f, 3.0f, 4.0f));
    EXPECT_STREQ(human->GetScriptClassName(), "cScrHuman");
    EXPECT_NE(human->m_wRenderFlags & 4, 0);
    ASSERT_NE(human->m_pPhysObj, nullptr);
    EXPECT_NEAR(human->m_pPhysObj->m_vDimensions.x, 0.3f, 1e-6f);
    EXPECT_NEAR(HalfHeight(*human), 0.9f, 1e-6f);
    EXPECT_NEAR(human->m_pPhysObj->m_vDimensions.z, 0.3f, 1e-6f);
    EXPECT_NEAR(human->m_pPhysObj->m_pBody->m_vPosition.y, 3.9f, 1e-5f);
    EXPECT_NEAR(EyeHeight(*human), 1.7f, 1e-5f);

    human->Update(0.05f);
    EXPECT_EQ(human->m_nSizeState, cObjHuman::SIZE_STEADY) << "already at its size";
    EXPECT_NEAR(HalfHeight(*human), 0.9f, 1e-6f);

    human->m_bCrouched = 1;
    // The height goes from 1.8 to 1.0 in 0.1 s, so one update of 0.05 s takes off 0.4: 1.4 and
    // then 1.0, halved to 0.7 and 0.5. The third update must not shrink the body further.
    const float expected[] = { 0.7f, 0.5f, 0.5f };
    for (const float half : expected) {
        human->Update(0.05f);
        EXPECT_NEAR(HalfHeight(*human), half, 1e-5f);
        // The centre has to sink along with the half height; otherwise the shorter body would hang
        // in the air.
        EXPECT_NEAR(human->m_pPhysObj->m_pBody->m_vPosition.y, 3.0f + half, 1e-5f) << "the feet stay";
        EXPECT_NEAR(human->m_vPos.y, 3.0f, 1e-5f);
    }
    EXPECT_EQ(human->m_nSizeState, cObjHuman::SIZE_STEADY);
    EXPECT_NEAR(EyeHeight(*human), 0.9f, 1e-5f);

    // Standing up, then crouching again midway: the change starts over from its start.
    human->m_bCrouched = 0;
    human->Update(0.05f);
    EXPECT_NEAR(HalfHeight(*human), 0.7f, 1e-5f);
    EXPECT_EQ(human->m_nSizeState, cObjHuman::SIZE_GROWING);
    human->m_bCrouched = 1;
    human->Update(0.02f);
    EXPECT_EQ(human->m_nSizeState, cObjHuman::SIZE_SHRINKING);
    // The new change counts from the full standing height and not from the 1.4 already reached:
    // 0.02 s at 8 units a second takes 0.16 off 1.8, leaving 1.64.
    EXPECT_NEAR(HalfHeight(*human), (1.8f - 0.16f) * 0.5f, 1e-5f);
    // This human was never added to a manager, so the test releases it itself.
    human->InternalRelease();
}

TEST(ObjHuman, TheViewTurnsWithPartOneAndADeadHumanLiesStraight)
{
    cObjHuman* human = MakeHuman();
    human->m_vAngles = tVect3(5.0f, 90.0f, 7.0f);
    // Without a model there is no part to turn the view, and the entity's own angles come back
    // unchanged.
    const tVect3 bare = cObjHuman::GetHumanViewAngle(human);
    EXPECT_EQ(bare.x, 5.0f);
    EXPECT_EQ(bare.y, 90.0f);
    EXPECT_EQ(bare.z, 7.0f);

    auto* model = new cTwoParts;
    human->m_pModel = model;
    model->m_Parts[0].SetRotAngles(tVect3(1.0f, 2.0f, 3.0f));
    model->m_Parts[1].SetRotAngles(tVect3(10.0f, 20.0f, 30.0f));
    // Only the yaw adds up, 90 + 20 = 110. The pitch is the part's with its sign turned and the
    // roll is the part's own, so the entity's 5 and 7 drop out, as do the angles of part 0.
    const tVect3 view = human->GetEyeAngle();
    EXPECT_EQ(view.x, -10.0f);
    EXPECT_EQ(view.y, 110.0f);
    EXPECT_EQ(view.z, 30.0f);

    // Crouching would normally bring the half height down to 0.5; the check after the update shows
    // that a dead human no longer follows it.
    human->m_bCrouched = 1;
    human->OnDie();
    EXPECT_EQ(human->m_pPhysObj->m_dwTestMask, 1u) << "the level only";
    EXPECT_EQ(human->m_pPhysObj->m_dwIgnoreMask, 2u) << "through other bodies";
    for (const cModelPart& part : model->m_Parts)
        EXPECT_EQ(part.m_vRotAngles.x + part.m_vRotAngles.y + part.m_vRotAngles.z, 0.0f);
    human->m_wRenderFlags |= cObjScriptedEntity::FLAG_DEAD;
    // OnDie has already straightened the parts, so one is turned again to show that Update does it
    // too.
    model->m_Parts[1].SetRotAngles(tVect3(10.0f, 20.0f, 30.0f));
    human->Update(0.05f);
    EXPECT_EQ(model->m_Parts[1].m_vRotAngles.y, 0.0f) << "straightened every tick";
    EXPECT_NEAR(HalfHeight(*human), 0.9f, 1e-6f) << "a dead human keeps its size";
    // The model is taken off the human before it is deleted, so that releasing the human cannot
    // reach freed memory.
    human->m_pModel = nullptr;
    delete model;
    human->InternalRelease();
}

TEST(ObjHuman, ADroppedItemLandsTwoUnitsAlongTheViewAndOneUp)
{
    const struct
    {
        float pitch, yaw;
        tVect3 at;
    } cases[] = {
        { 0.0f, 0.0f, tVect3(1.0f, 2.7f, 3.0f) },
        { 0.0f, 90.0f, tVect3(3.0f, 2.7f, 1.0f) },
        { 30.0f, 0.0f, tVect3(1.0f, 1.7f, 1.0f + 2.0f * std::cos(0.5235988f)) },
    };
    for (const auto& c : cases) {
        cObjManager manager;
        cObjHuman* human = MakeHuman(tVect3(1.0f, 0.0f, 1.0f));
        manager.AddEntity(human);
        auto* item = static_cast<cObjItem*>(cObjManager::CreateEntity("obj_item", 0));
        manager.AddEntity(item);
        human->m_vAngles = tVect3(c.pitch, c.yaw, 0.0f);
        ASSERT_TRUE(human->ItemPick(item, 1));
        EXPECT_EQ(item->m_pParent, human);
        human->SetActiveItem(item);
        // The drop has to undo all that picking up and activating did: the parent, the active
        // item, the place among the carried items and the hidden flag.
        human->ItemDrop(item);
        EXPECT_NEAR(item->m_vPos.x, c.at.x, 1e-4f) << c.pitch << " " << c.yaw;
        EXPECT_NEAR(item->m_vPos.y, c.at.y, 1e-4f) << c.pitch << " " << c.yaw;
        EXPECT_NEAR(item->m_vPos.z, c.at.z, 1e-4f) << c.pitch << " " << c.yaw;
        EXPECT_EQ(item->m_pParent, nullptr);
        EXPECT_EQ(human->m_pActiveItem, nullptr);
        EXPECT_EQ(human->GetItemIndex(item), -1);
        // Masking both flags and comparing with one checks two things at once: the item can be hit
        // by rays and is no longer hidden.
        EXPECT_EQ(item->m_wRenderFlags & (cObjScriptedEntity::FLAG_HIDDEN | cObjScriptedEntity::FLAG_RAY_HITTABLE),
                  cObjScriptedEntity::FLAG_RAY_HITTABLE);
    }
}

TEST(ObjHuman, SavedSizesComeBackAndTheChangeStartsSteady)
{
    cByteStream stream;
    {
        cObjManager manager;
        // Saved without a body: the stand-in physics object saves nothing.
        auto* human = static_cast<cObjHuman*>(cObjManager::CreateEntity("obj_human", 0));
        manager.AddEntity(human);
        human->m_fStandHeight = 1.8f;
        human->m_fCrouchHeight = 1.0f;
        human->m_fWidth = 0.6f;
        human->m_bCrouched = 1;
        // The reference list is built from the entity list, so the manager is set first. Both are
        // cleared before the block ends, because the global would otherwise point to a manager
        // that no longer exists.
        SetReferenceEntityList(&manager);
        BuildReferenceList();
        EXPECT_EQ(human->Save(&stream), 1);
        ClearReferenceList();
        SetReferenceEntityList(nullptr);
    }
    cObjManager manager;
    auto* human = static_cast<cObjHuman*>(cObjManager::CreateEntity("obj_human", 0));
    manager.AddEntity(human);
    // A value that Load has to overwrite, so the steady state found later cannot simply be the
    // constructor's.
    human->m_nSizeState = cObjHuman::SIZE_GROWING;
    SetReferenceEntityList(&manager);
    BuildReferenceList();
    stream.Rewind();
    ASSERT_EQ(human->Load(&stream), 1);
    // Relinking needs the reference list, so it runs after the load and before the list is
    // cleared.
    RelinkEntityReferences();
    ClearReferenceList();
    SetReferenceEntityList(nullptr);
    EXPECT_EQ(stream.GetPos(), stream.GetSize());
    EXPECT_EQ(human->m_bCrouched, 1);
    EXPECT_EQ(human->m_fStandHeight, 1.8f);
    EXPECT_EQ(human->m_fCrouchHeight, 1.0f);
    EXPECT_EQ(human->m_fWidth, 0.6f);
    EXPECT_EQ(human->m_nSizeState, cObjHuman::SIZE_STEADY);
    // Takes full sizes, unlike the stored half sizes: 1.4 lies halfway between 1.8 and 1.0. The
    // loaded human is crouched, so two updates of 0.05 s, the whole 0.1 s of a change, must end at
    // a half height of 0.5.
    human->Phys_SetDimension(0.6f, 1.4f, 0.6f);   // a body midway
    human->Update(0.05f);
    human->Update(0.05f);
    EXPECT_NEAR(HalfHeight(*human), 0.5f, 1e-5f) << "the change completes";
}

TEST(ObjHuman, StandingUpNeedsHeadRoomOverTheCrouchingBody)
{
    cBspTree level;
    std::string why;
    ASSERT_TRUE(tools::BuildRooms(level, tools::tRoomsPlan{}, why)) << why;
    // CanStandUp takes no level as an argument, so the built one is put into the global for the
    // test and the previous one is set back at the end.
    cBspTree* const previous = g_pLevel;
    g_pLevel = &level;
    const float x = 256.0f, z = 256.0f;
    tRayHit hit{};
    // The ceiling's height is found with a ray straight up instead of being written down, so the
    // cases below hold whatever height the builder gives the room.
    ASSERT_EQ(level.RayHit(tVect3(x, 10.0f, z), tVect3(0.0f, 1.0f, 0.0f), 2000.0f, &hit, RAYMASK_COMMON), 1);
    const float ceiling = hit.m_vPoint.y;

    // Level units: standing 180, crouching 100, 60 wide; the rays reach 180 up.
    const struct
    {
        float below;   // the ceiling above the feet
        // At 150 the crouching body of 100 fits but the standing one of 180 does not; 179 is a
        // single unit short, and 200 leaves 20 to spare.
        bool room;
    } cases[] = { { 150.0f, false }, { 179.0f, false }, { 200.0f, true } };
    for (const auto& c : cases) {
        cObjHuman human;
        human.m_vPos = tVect3(x, ceiling - c.below, z);
        human.m_fStandHeight = 180.0f;
        human.m_fCrouchHeight = 100.0f;
        human.m_fWidth = 60.0f;
        human.m_bCrouched = 1;
        EXPECT_EQ(human.CanStandUp(), c.room) << c.below;
    }
    g_pLevel = previous;
}
