// The human torso part: commands within the pitch limits, the lean, the pose
// of its yaw and pitch bones, its machine and its record.

#include "engine/anim/PartHumanTorso.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/anim/BodyStateMachine.h"
#include "engine/model/ModelFile.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "support/ClientObjManager.h"
#include "support/PartFixtures.h"
#include "support/VectorExpect.h"

using test::ExpectNear;
using test::cPartsInstance;
using test::tPartRig;

namespace {

// root - hips - spine - chest - head: legs at "hips", the torso at "spine".
struct tHuman : tPartRig
{
    explicit tHuman(const char* pitch2 = "chest")
        : tPartRig({ "root", "hips", "spine", "chest", "head" }, { -1, 0, 1, 2, 3 })
    {
        // The legs are added first and become part 0, which makes the torso part 1. Torso() and
        // TorsoOf() cast by that index.
        AddPart("legs", "hips");
        cModelPart* torso = def.CreateModelPart("HumanTorso");
        torso->SetName("torso");
        torso->SetParam("base", "spine");
        torso->SetParam("yaw", "spine");
        torso->SetParam("pitch", "head");
        torso->SetParam("pitch2", pitch2);
        Gather();
    }
    cPartHumanTorso* Torso() { return static_cast<cPartHumanTorso*>(def.GetPart(1)); }
};

// Gives the torso of an instance, while tHuman::Torso() gives the one in the definition that
// instances are cloned from.
cPartHumanTorso* TorsoOf(cPartsInstance& model)
{
    return static_cast<cPartHumanTorso*>(model.GetPart(1));
}

tVect3 Angles(cModelPart* part)
{
    tVect3 angles;
    return *part->GetRotAngles(&angles);
}

tVect3 RelAngles(cBone* bone)
{
    tVect3 angles;
    bone->GetRotRelAngles(&angles);
    return angles;
}

void Command(cModelPart* part, const tVect3& vector)
{
    tBodyCommand command;
    command.m_vCommand = vector;
    EXPECT_EQ(part->SetCommand(&command), 1u);
}

// An entity of a manager; the model it carries is let go before it.
template <typename tManager>
struct tOwner
{
    tManager manager;
    cObjEntity* entity = new cObjEntity;
    tOwner() { manager.Set(0, entity); }
    // In the tests the model is declared after this struct and is destroyed before it. The
    // entity's pointer is then stale and has to be cleared before the manager goes.
    ~tOwner() { entity->m_pModel = nullptr; }
};

std::vector<uint8_t> Record(cModelPart* part)
{
    cModelFileSaveMem file;
    part->Save(&file);
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace

TEST(PartHumanTorso, CommandsTurnFreelyAndBendWithinTheLimits)
{
    struct tCase
    {
        tVect3 start, vector, want;
        int32_t lean;
    };
    // The vector's x is subtracted from the pitch: 0 - 10 = -10, and -100 stops at 90. The yaw is
    // added and wrapped, so 170 + 30 = 200 becomes -160. A z below 1 in size gives no lean, and
    // -1.7 gives just the direction -1.
    const tCase cases[] = {
        { { 0, 170, 0 }, { 10, 30, 0 }, { -10, -160, 0 }, 0 },
        { { 0, 0, 0 }, { -100, 0, 0 }, { 90, 0, 0 }, 0 },
        { { 0, 0, 0 }, { 100, 0, 0 }, { -90, 0, 0 }, 0 },
        { { 120, 0, 0 }, { 0, 10, 0 }, { 120, 10, 0 }, 0 },  // the pitch is clamped only when it changes
        { { 0, 0, 0 }, { 0, 0, 0.5f }, { 0, 0, 0 }, 0 },
        { { 0, 0, 0 }, { 0, 0, 1.0f }, { 0, 0, 0 }, 1 },
        { { 0, 0, 0 }, { 0, 0, -1.7f }, { 0, 0, 0 }, -1 },
    };
    tHuman human;
    // The limits go into the definition before the loop, because each case builds a fresh clone
    // that takes them from there.
    human.Torso()->SetParam("pitch_limit_low", "-90");
    human.Torso()->SetParam("pitch_limit_high", "90");
    for (const tCase& c : cases) {
        cPartsInstance model(&human.def);
        cPartHumanTorso* torso = TorsoOf(model);
        // This model has no owner, so the machine has to come from Init; the model after the loop
        // skips it and has none.
        ASSERT_EQ(torso->Init(), 1);
        ASSERT_NE(torso->m_pstmBody, nullptr);
        // Setting the angles directly does not apply the limits, which lets one case start at 120,
        // beyond the limit of 90.
        torso->SetRotAngles(c.start);
        Command(torso, c.vector);
        ExpectNear(Angles(torso), c.want, "angles");
        EXPECT_EQ(torso->m_nLeanDir, c.lean);
        ExpectNear(torso->m_pstmBody->m_CurCmd.m_vCommand, g_vZero, "the vector is used up");
    }

    // Without a machine a command changes nothing.
    cPartsInstance model(&human.def);
    // SetCommand still returns 1 here, as the helper checks, although nothing is changed.
    Command(TorsoOf(model), tVect3(10, 30, 1));
    ExpectNear(Angles(TorsoOf(model)), g_vZero, "no machine");
    EXPECT_EQ(TorsoOf(model)->m_nLeanDir, 0);
}

TEST(PartHumanTorso, ItLeansToTheLimitAndReturnsUpright)
{
    tHuman human;
    cPartsInstance model(&human.def);
    cPartHumanTorso* torso = TorsoOf(model);
    torso->Init();
    Command(torso, tVect3(0, 0, 1));
    std::vector<float> rolls;
    for (int i = 0; i < 7; i++) {
        torso->Update(0.1f);
        rolls.push_back(Angles(torso).z);
    }
    // The lean grows at 45 degrees per second, 4.5 per update. After 22.5 the next step would
    // reach 27, so it is cut to 25, and the seventh update shows that it stays.
    const std::vector<float> leaning = { 4.5f, 9.0f, 13.5f, 18.0f, 22.5f, 25.0f, 25.0f };
    for (size_t i = 0; i < leaning.size(); i++)
        EXPECT_NEAR(rolls[i], leaning[i], 1e-4f) << i;
    EXPECT_EQ(Angles(torso).z, 25.0f) << "exactly at the limit";

    // Leaning the other way from the limit keeps it there.
    torso->m_nLeanDir = -1;
    torso->Update(0.1f);
    EXPECT_EQ(Angles(torso).z, 25.0f);

    Command(torso, g_vZero);
    EXPECT_EQ(torso->m_nLeanDir, 0);
    rolls.clear();
    for (int i = 0; i < 4; i++) {
        torso->Update(0.1f);
        rolls.push_back(Angles(torso).z);
    }
    // Returning is twice as fast, 9 per update: 25, 16, 7, and then 0 where a full step would give
    // -2.
    const std::vector<float> returning = { 16.0f, 7.0f, 0.0f, 0.0f };
    for (size_t i = 0; i < returning.size(); i++)
        EXPECT_NEAR(rolls[i], returning[i], 1e-4f) << i;
    EXPECT_EQ(Angles(torso).z, 0.0f) << "exactly upright";
}

TEST(PartHumanTorso, TheAnglesPoseTheYawAndPitchBones)
{
    struct tCase
    {
        const char* pitch2;
        tVect3 pitchBone, pitch2Bone;
    };
    // With two pitch bones the 40 is split into 20 each: the head takes it as -20 about x, the
    // chest as 20 about y along with the roll of 10 about z. Without the second bone the head
    // takes all of it, -40.
    const tCase cases[] = {
        { "chest", { -20, 7, 3 }, { 5, 20, 10 } },  // shared pitch; the second bone takes the roll
        { "", { -40, 7, 3 }, { 5, 0, 0 } },         // the pitch bone alone, the roll not shown
    };
    for (const tCase& c : cases) {
        tHuman human(c.pitch2);
        cPartsInstance model(&human.def);
        cPartHumanTorso* torso = TorsoOf(model);
        EXPECT_EQ(torso->m_pYawBone, model.Bone("spine"));
        ExpectNear(RelAngles(model.Bone("head")), g_vZero, "the clone stands upright");
        // These angles are there to be kept: the head's y and z and the chest's x must come
        // through the pose unchanged.
        const tVect3 head(0, 7, 3), chest(5, 0, 0);
        model.Bone("head")->SetRotRelAngles(&head);
        model.Bone("chest")->SetRotRelAngles(&chest);
        // The bones are posed by this call itself; no update is needed before they are read.
        torso->SetRotAngles(tVect3(40, 30, 10));
        ExpectNear(RelAngles(model.Bone("spine")), tVect3(0, 30, 0), c.pitch2);
        ExpectNear(RelAngles(model.Bone("head")), c.pitchBone, c.pitch2);
        ExpectNear(RelAngles(model.Bone("chest")), c.pitch2Bone, c.pitch2);
    }
}

TEST(PartHumanTorso, WithoutAScriptedMachineItFollowsTheLegsOnTheServer)
{
    tHuman human;
    {
        tOwner<cObjManager> server;
        cPartsInstance model(&human.def);
        server.entity->m_pModel = &model;
        model.SetOwner(server.entity);
        cPartHumanTorso* torso = TorsoOf(model);
        ASSERT_NE(torso->m_pstmBody, nullptr);
        EXPECT_STREQ(torso->m_pstmBody->GetMachineReplicator()->GetName(), "BodyStateMachine");
        EXPECT_EQ(torso->m_pstmBody->m_pPart, torso);
        // The torso has found the legs, part 0, as its master, although the test did not link
        // them.
        EXPECT_TRUE(torso->m_Master == model.GetPart(0));
        // The owner is taken off before the block ends, since the model is destroyed ahead of the
        // entity that carries it.
        model.SetSavedOwner(nullptr);
    }
    {
        tOwner<test::cClientObjManager> client;
        cPartsInstance model(&human.def);
        client.entity->m_pModel = &model;
        model.SetOwner(client.entity);
        EXPECT_EQ(TorsoOf(model)->m_pstmBody, nullptr) << "a client's figure without flag 0x2000";
        model.SetSavedOwner(nullptr);
    }
}

TEST(PartHumanTorso, TheRecordRoundTripsAndClonesShareIt)
{
    tHuman human;
    cPartHumanTorso* torso = human.Torso();
    torso->SetParam("pitch_limit_low", "-45.5");
    torso->SetParam("pitch_limit_high", "60");
    // The fixture had named "chest" here, so the empty string has to remove an existing name and
    // not just leave one unset.
    torso->SetParam("pitch2", "");
    EXPECT_EQ(torso->m_pPitch2Name, nullptr) << "an empty name leaves none";
    const std::vector<uint8_t> record = Record(torso);

    cModelPart* loaded = test::LoadedPartRecord(record);
    ASSERT_NE(loaded, nullptr);
    ASSERT_STREQ(loaded->GetClassType(), "HumanTorso");
    auto* back = static_cast<cPartHumanTorso*>(loaded);
    EXPECT_STREQ(back->m_pYawName, "spine");
    EXPECT_STREQ(back->m_pPitchName, "head");
    EXPECT_EQ(back->m_pPitch2Name, nullptr);
    EXPECT_EQ(back->m_fPitchLimitLow, -45.5f);
    EXPECT_EQ(back->m_fPitchLimitHigh, 60.0f);
    EXPECT_EQ(Record(back), record);
    loaded->Destroy();

    cPartsInstance model(&human.def);
    cPartHumanTorso* clone = TorsoOf(model);
    // This compares the addresses, not the text. The clone uses the definition's string, so the
    // definition must outlive it, as the order of declaration ensures here.
    EXPECT_EQ(clone->m_pYawName, torso->m_pYawName) << "shared, not copied";
    // The name is shared, but the bone it leads to is the instance's own, so posing one figure
    // does not bend another.
    EXPECT_EQ(clone->m_pPitchBone, model.Bone("head"));
    EXPECT_EQ(clone->m_pPitch2Bone, nullptr);
    EXPECT_EQ(clone->m_fPitchLimitLow, -45.5f);
}
