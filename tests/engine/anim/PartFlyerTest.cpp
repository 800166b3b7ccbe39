// The flyer's body: the commands turn and fly the model's owner, with no physics body;
// its speed comes from the model's record and its clones.

#include "engine/anim/PartFlyer.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "engine/anim/BodyCommand.h"
#include "engine/model/ModelFile.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "support/PartFixtures.h"
#include "support/VectorExpect.h"

using test::ExpectNear;
using test::cPartsInstance;
using test::tPartRig;

namespace {

// One bone "bird" with the body at 3 m/s, owned by an entity at (1, 2, 3).
struct tBird
{
    tPartRig rig{ { "bird" }, { -1 } };
    cObjManager manager;
    cObjEntity* entity = new cObjEntity;
    std::unique_ptr<cPartsInstance> model;

    // The speed is set on the part definition before the instance is built, since the instance's
    // flyer is a clone that gets its 3 from there.
    tBird()
    {
        cModelPart* body = rig.def.CreateModelPart("Flyer");
        body->SetName("bird");
        body->SetBase("bird");
        body->SetParam("fly_speed", "3");
        rig.Gather();
        manager.Set(0, entity);
        const tVect3 at(1.0f, 2.0f, 3.0f);
        entity->SetPos(&at);
        model = std::make_unique<cPartsInstance>(&rig.def);
        model->SetOwner(entity);
    }
    // The owner is taken off the model first. The members then go in reverse order, so the model
    // is destroyed while the manager and the rig's definition it was built from still exist.
    ~tBird() { model->SetSavedOwner(nullptr); }
    cPartFlyer* Body() { return static_cast<cPartFlyer*>(model->GetPart(0)); }
    void Command(uint32_t word, const tVect3& turn = g_vZero)
    {
        tBodyCommand command;
        command.m_dwCommand = word;
        command.m_vCommand = turn;
        EXPECT_EQ(Body()->SetCommand(&command), 1u);
    }
};

} // namespace

TEST(PartFlyer, ForwardFliesTheOwnerAlongItsFacingAndAnyOtherCommandHoldsIt)
{
    struct tCase
    {
        const char* what;
        tVect3 angles;
        std::vector<uint32_t> words;  // sent in order before the update
        tVect3 moved;                 // over 0.5 s at 3 m/s
    };
    // Each distance is 3 * 0.5 = 1.5 along the facing. A positive pitch points down, so 30 degrees
    // gives y = -1.5 * sin 30 = -0.75 and z = 1.5 * cos 30 = 1.299.
    const tCase cases[] = {
        { "level, facing +z", { 0, 0, 0 }, { BODYCMD_FORWARD }, { 0, 0, 1.5f } },
        { "yawed 90 degrees", { 0, 90, 0 }, { BODYCMD_FORWARD }, { 1.5f, 0, 0 } },
        { "pitched 30 degrees down", { 30, 0, 0 }, { BODYCMD_FORWARD }, { 0, -0.75f, 1.299f } },
        { "a turn, then forward, as a fly-to sends them", { 0, 0, 0 }, { 0, BODYCMD_FORWARD }, { 0, 0, 1.5f } },
        { "forward, then a turn alone: it hovers", { 0, 0, 0 }, { BODYCMD_FORWARD, 0 }, { 0, 0, 0 } },
        { "no command", { 0, 0, 0 }, {}, { 0, 0, 0 } },
    };
    for (const tCase& c : cases) {
        tBird bird;
        bird.entity->SetAngle(&c.angles);
        for (uint32_t word : c.words)
            bird.Command(word);
        // One update follows the whole list of words, so only the last command decides whether the
        // owner moves. Forward followed by 0 must therefore leave it in place.
        bird.Body()->Update(0.5f);
        const tVect3& at = bird.entity->m_vPos;
        ExpectNear(tVect3(at.x - 1.0f, at.y - 2.0f, at.z - 3.0f), c.moved, c.what, 1e-3f);
    }
}

TEST(PartFlyer, ACommandsAngleChangesTurnTheOwnerOnce)
{
    tBird bird;
    const tVect3 start(10.0f, 170.0f, 5.0f);
    bird.entity->SetAngle(&start);
    // The turn is added to the angles: 10 - 4 = 6 and 170 + 20 = 190. The yaw stays at 190 and is
    // not wrapped to -170.
    bird.Command(0, tVect3(-4.0f, 20.0f, 0.0f));
    ExpectNear(bird.entity->m_vAngles, tVect3(6.0f, 190.0f, 5.0f), "pitch and yaw turned, roll kept");
    // The update comes between the two commands to show that neither it nor the next command
    // applies the stored turn again, which would give a pitch of 2 and a yaw of 210.
    bird.Body()->Update(0.1f);
    bird.Command(BODYCMD_FORWARD);
    ExpectNear(bird.entity->m_vAngles, tVect3(6.0f, 190.0f, 5.0f), "a command without a turn leaves the angles");
}

TEST(PartFlyer, TheSpeedRoundTripsThroughTheRecordAndReachesTheClones)
{
    tBird bird;
    cModelPart* def = bird.rig.def.GetPart(0);
    cModelFileSaveMem file;
    def->Save(&file);
    const std::vector<uint8_t> record(file.GetData(), file.GetData() + file.GetSize());
    cModelPart* loaded = test::LoadedPartRecord(record);
    ASSERT_NE(loaded, nullptr);
    ASSERT_STREQ(loaded->GetClassType(), "Flyer");
    EXPECT_EQ(static_cast<cPartFlyer*>(loaded)->m_fSpeed, 3.0f);
    // Saving the loaded part again and comparing the bytes covers the whole record, including
    // fields that have no check of their own here.
    cModelFileSaveMem again;
    loaded->Save(&again);
    EXPECT_EQ(std::vector<uint8_t>(again.GetData(), again.GetData() + again.GetSize()), record);
    loaded->Destroy();
    EXPECT_EQ(bird.Body()->m_fSpeed, 3.0f) << "the instance's clone";
}
