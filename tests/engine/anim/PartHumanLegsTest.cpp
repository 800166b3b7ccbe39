// The human legs part: following the torso through the turning states, the
// diagonal walk, the physics body driven by the animation's velocity, its
// record and its save-game fields.

#include "engine/anim/PartHumanLegs.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/PartHumanTorso.h"
#include "engine/core/io/ByteStream.h"
#include "engine/model/ModelFile.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "support/ObjectFakes.h"
#include "support/PartFixtures.h"
#include "support/VectorExpect.h"

using test::ExpectNear;
using test::cPartsInstance;
using test::tPartRig;

namespace {

// Bits of the command word, combined with | when several directions are held together.
constexpr uint32_t kCrouch = 0x2, kForward = 0x8, kBackward = 0x10, kLeft = 0x20, kRight = 0x40;

// Keeps the ladder state in plain fields, so that a test can set it before an update and read back
// what the legs wrote through SetOnLadder.
class cLadderEntity : public cObjEntity
{
public:
    int IsOnLadder() override { return m_bOnLadder; }
    void SetOnLadder(int onLadder) override { m_bOnLadder = onLadder; }
    float GetLadderTime() override { return m_fLadderTime; }
    int m_bOnLadder = 0;
    float m_fLadderTime = 0.0f;
};

// Records what the legs ask of the body.
class cMoveRecorder : public cPhysicsObject
{
public:
    // Besides logging the call, this sets or clears the flying flag on the body as the legs will
    // read it next time. Without that, a second update on a ladder would ask for flight again and
    // the count of flights would be wrong.
    void Fly(bool on) override
    {
        m_Flights.push_back(on);
        m_pBody->m_dwFlags = on ? m_pBody->m_dwFlags | PHYS_FLYING : m_pBody->m_dwFlags & ~uint32_t(PHYS_FLYING);
    }
    void Move(const tVect3* velocity) override { m_Moves.push_back(*velocity); }
    void Stop() override { ++m_nStops; }
    std::vector<bool> m_Flights;
    std::vector<tVect3> m_Moves;
    int m_nStops = 0;
};

// root - hips - spine - head: the legs at "hips" playing "walk", the torso at "spine".
struct tFigure
{
    tPartRig rig{ { "root", "hips", "spine", "head" }, { -1, 0, 1, 2 } };
    cObjManager manager;
    cLadderEntity* entity = new cLadderEntity;
    test::cFakePhysManager physManager;
    std::unique_ptr<cMoveRecorder> physics = std::make_unique<cMoveRecorder>();
    std::unique_ptr<cPartsInstance> model;

    tFigure()
    {
        // The legs are created before the torso, which makes them parts 0 and 1. Legs() and
        // Torso() cast by these indices without a check, so the order must stay.
        cModelPart* legs = rig.def.CreateModelPart("HumanLegs");
        legs->SetName("legs");
        legs->SetBase("hips");
        cModelPart* torso = rig.def.CreateModelPart("HumanTorso");
        torso->SetName("torso");
        torso->SetBase("spine");
        torso->SetParam("yaw", "spine");
        rig.Gather();
        legs->AddAnim(test::NewBoneAnim("walk", 1.0f, legs->m_wBoneCount));
        manager.Set(0, entity);
        // The entity gets a plain pointer; the recorder stays owned by this struct, which is why
        // the destructor has to clear it.
        entity->m_pPhysObj = physics.get();
        physics->m_pPhysManager = &physManager;
        model = std::make_unique<cPartsInstance>(&rig.def);
        cBodyStateMachine* machine = CreateBodyStateMachine(cBodyStateMachine::KIND);
        for (const char* state : { "Walk", "Idle", "TurnLeft", "TurnRight", "IdleCrouch", "CrouchIdle",
                                   "CrouchTurnLeft", "CrouchTurnRight" })
            machine->AddState(new cBodyState(state));
        // The part and its machine point at each other, and both links are set before the owner
        // is.
        machine->m_pPart = Legs();
        Legs()->m_pstmBody = machine;
        model->SetOwner(entity);
    }
    // The recorder is destroyed before the manager, because it is declared later. Clearing the
    // pointers first keeps the entity from holding a dead physics object, and the recorder from
    // holding the fake manager, while the members go.
    ~tFigure()
    {
        model->SetSavedOwner(nullptr);
        entity->m_pPhysObj = nullptr;
        physics->m_pPhysManager = nullptr;
    }
    cPartHumanLegs* Legs() { return static_cast<cPartHumanLegs*>(model->GetPart(0)); }
    cPartHumanTorso* Torso() { return static_cast<cPartHumanTorso*>(model->GetPart(1)); }
    const char* State() { return Legs()->m_pstmBody->GetCurrentState(); }
    // The legs have no yaw of their own here: turning them turns the owning entity. The torso's
    // yaw is relative to that, so when the legs turn by 15 the torso must lose 15 to keep facing
    // the same way.
    float LegsYaw() { return entity->m_vAngles.y; }
    float TorsoYaw()
    {
        tVect3 angles;
        return Torso()->GetRotAngles(&angles)->y;
    }
    void Twist(float yaw) { Torso()->SetRotAngles(tVect3(0, yaw, 0)); }
    void Command(uint32_t word, const tVect3& vector = g_vZero)
    {
        tBodyCommand command;
        command.m_dwCommand = word;
        command.m_vCommand = vector;
        EXPECT_EQ(Legs()->SetCommand(&command), 1u);
    }
};

} // namespace

TEST(PartHumanLegs, TheLegsFollowTheTorsoThroughTheTurningStates)
{
    struct tCase
    {
        const char* state;
        float twist;
        std::vector<float> twists;  // after each update of 0.1 s
        const char* after;
        float legsTurn;  // in all
    };
    // Following runs at 15 degrees per 0.1 s update, so 50 goes 35, 20, 5 and then 0 without
    // passing it. A twist of 100 first drops to 70 at once, then moves by 15 to 55, which is 45 in
    // all. Walking and crouching states take the whole twist in one update.
    const tCase cases[] = {
        { "Idle", 50, { 35, 20, 5, 0 }, "Idle", 50 },
        { "Idle", -50, { -35, -20, -5, 0 }, "Idle", -50 },
        { "Idle", 40, { 40 }, "Idle", 0 },                     // within the follow limit
        { "TurnRight", 100, { 70, 55 }, "TurnRight", 45 },     // only the excess over the force limit at once
        { "TurnLeft", -100, { -70 }, "TurnLeft", -30 },
        { "Walk", -20, { 0 }, "Walk", -20 },                   // aligned at once
        { "CrouchTurnLeft", 30, { 0, 0 }, "CrouchTurnLeft", 30 },
        { "CrouchIdle", 60, { 0 }, "CrouchIdle", 60 },          // a crouching idle figure aligns
        { "IdleCrouch", 50, { 50, 0 }, "CrouchTurnRight", 50 },  // its turns do not begin with "Turn": aligned next
    };
    for (const tCase& c : cases) {
        tFigure figure;
        // A start yaw other than 0 shows that the legs' turn is added to the entity's yaw and does
        // not replace it.
        figure.entity->m_vAngles = tVect3(0, 10, 0);
        ASSERT_TRUE(figure.Legs()->m_pstmBody->GotoState(c.state)) << c.state;
        figure.Twist(c.twist);
        for (size_t i = 0; i < c.twists.size(); i++) {
            figure.Legs()->Update(0.1f);
            EXPECT_NEAR(figure.TorsoYaw(), c.twists[i], 1e-3f) << c.state << " " << c.twist << " update " << i;
        }
        EXPECT_STREQ(figure.State(), c.after) << c.state << " " << c.twist;
        EXPECT_NEAR(figure.LegsYaw(), 10 + c.legsTurn, 1e-3f) << c.state << " " << c.twist;
    }

    // A command chooses the turn at once, and the twist is measured into [-180, 180].
    tFigure figure;
    // -300 is the same as 60 to the right. Taken as it stands, the negative value would have
    // chosen the left turn.
    figure.Twist(-300);
    figure.Command(0);
    EXPECT_STREQ(figure.State(), "TurnRight");
}

TEST(PartHumanLegs, DiagonalMovementTurnsTheLegsWhileTheTorsoTurnsBack)
{
    tFigure figure;
    figure.Command(kForward | kLeft);
    // The offset grows at 180 degrees per second, so 0.125 s gives 22.5. Two updates reach 45, and
    // the third shows that it stays there.
    const float offsets[] = { -22.5f, -45.0f, -45.0f };
    for (float offset : offsets) {
        figure.Legs()->Update(0.125f);
        EXPECT_NEAR(figure.Legs()->m_fDiagonalOffset, offset, 1e-4f);
    }
    EXPECT_EQ(figure.Legs()->m_nDiagonalState, -1);
    // The entity's -45 and the torso's +45 add up to 0: the upper body keeps its heading while the
    // legs point along the diagonal.
    EXPECT_NEAR(figure.LegsYaw(), -45.0f, 1e-3f);
    EXPECT_NEAR(figure.TorsoYaw(), 45.0f, 1e-3f);
    EXPECT_STREQ(figure.State(), "Idle") << "the offset is no twist to follow";

    // Back to straight on at the same rate, the legs returning under the torso.
    figure.Command(kForward);
    figure.Legs()->Update(0.125f);
    EXPECT_NEAR(figure.Legs()->m_fDiagonalOffset, -22.5f, 1e-4f);
    // At that rate 0.2 s is worth 36 degrees, more than the 22.5 left, so this step has to be cut
    // short at exactly 0.
    figure.Legs()->Update(0.2f);
    EXPECT_EQ(figure.Legs()->m_fDiagonalOffset, 0.0f) << "no overshoot";
    EXPECT_NEAR(figure.LegsYaw(), 0.0f, 1e-3f);
    EXPECT_NEAR(figure.TorsoYaw(), 0.0f, 1e-3f);

    struct tCase
    {
        int32_t before;
        uint32_t word;
        int32_t after;
    };
    // Forward with left gives -1 and forward with right 1; going backward swaps the signs. With
    // both side keys held the earlier state stays, and a side key without forward or backward
    // gives 0.
    const tCase cases[] = {
        { 0, kForward | kLeft, -1 },     { 0, kForward | kRight, 1 },  { 0, kBackward | kLeft, 1 },
        { 0, kBackward | kRight, -1 },   { 1, kForward | kLeft | kRight, 1 },
        { -1, kBackward | kLeft | kRight, -1 },  { 1, kForward, 0 },   { -1, kLeft, 0 },
        { 1, 0, 0 },
    };
    for (const tCase& c : cases) {
        tFigure f;
        f.Legs()->m_nDiagonalState = c.before;
        // The offset is set to match the state, so each case starts from a finished diagonal and
        // not from the middle of a turn.
        f.Legs()->m_fDiagonalOffset = float(c.before) * 45.0f;
        f.Command(c.word);
        // The step is far too short to finish a turn of 45 degrees, so the state is seen to change
        // ahead of the offset.
        f.Legs()->Update(0.01f);
        EXPECT_EQ(f.Legs()->m_nDiagonalState, c.after) << c.before << " " << c.word;
    }
}

TEST(PartHumanLegs, WithoutFollowingCommandsTurnTheWholeFigure)
{
    tFigure figure;
    figure.Legs()->m_dwFollow = 0;
    figure.entity->m_vAngles = tVect3(0, 170, 0);
    figure.Twist(30);
    figure.Command(kForward | kLeft, tVect3(0, 30, 0));
    // 170 + 30 = 200, which is wrapped to -160. With following off, the command's yaw goes to the
    // entity, and the torso keeps its 30 relative to it.
    EXPECT_NEAR(figure.LegsYaw(), -160.0f, 1e-3f);
    // The yaw is cleared in the stored command once it has been used, so a later reader of that
    // command finds nothing left to turn.
    EXPECT_EQ(figure.Legs()->m_pstmBody->m_CurCmd.m_vCommand.y, 0.0f) << "not applied twice";
    figure.Legs()->Update(0.1f);
    EXPECT_NEAR(figure.TorsoYaw(), 30.0f, 1e-3f) << "no following";
    EXPECT_EQ(figure.Legs()->m_fDiagonalOffset, 0.0f) << "no diagonal";
    EXPECT_STREQ(figure.State(), "Idle");
}

TEST(PartHumanLegs, TheAnimationsVelocityDrivesTheBody)
{
    tFigure figure;
    cPartHumanLegs* legs = figure.Legs();
    // The blend is measured by the elapsed time of a playing animation. The tests below that set
    // no animation get the target velocity at once.
    ASSERT_EQ(legs->SetAnim(0, 0.0f, -1.0f), 1);
    legs->m_vTargetVelocity = tVect3(0, 0, 2);
    legs->m_vBlendFromVelocity = tVect3(2, 0, 0);

    legs->SetAnimElapsedTime(0.175f);
    legs->UpdatePhysics();
    // The blend lasts 0.35 s, so 0.175 is halfway. A plain average of (2, 0, 0) and (0, 0, 2)
    // would be (1, 0, 1) with a length of only 1.414; the result is scaled back to length 2, which
    // gives 1.4142 on both axes.
    ExpectNear(legs->m_vVelocity, tVect3(1.4142f, 0, 1.4142f), "halfway in direction, at full length");
    ASSERT_EQ(figure.physics->m_Moves.size(), 1u);
    ExpectNear(figure.physics->m_Moves[0], legs->m_vVelocity, "facing +z");

    legs->SetAnimElapsedTime(0.35f);
    legs->UpdatePhysics();
    ExpectNear(legs->m_vVelocity, tVect3(0, 0, 2), "blended in");
    ExpectNear(legs->m_vBlendFromVelocity, tVect3(0, 0, 2), "the next blend starts here");

    // Turned by the figure's yaw; crouching lowers only the vertical share.
    figure.entity->m_vAngles = tVect3(0, 90, 0);
    // The elapsed time still stands at the end of the blend, so the new target is applied at once.
    // Crouching takes the vertical 1 down to 0.75, and the yaw of 90 turns the forward 2 from +z
    // to +x.
    legs->m_vTargetVelocity = tVect3(0, 1, 2);
    legs->m_pstmBody->m_CurCmd.m_dwCommand = kCrouch;
    legs->UpdatePhysics();
    ExpectNear(figure.physics->m_Moves.back(), tVect3(2, 0.75f, 0), "turned to +x");
    legs->m_pstmBody->m_CurCmd.m_dwCommand = 0;

    // Too slow to move: the body stops.
    legs->m_vTargetVelocity = tVect3(0.07f, 0, 0.07f);
    const size_t moves = figure.physics->m_Moves.size();
    legs->UpdatePhysics();
    EXPECT_EQ(figure.physics->m_nStops, 1);
    EXPECT_EQ(figure.physics->m_Moves.size(), moves);

    // A flying body off a ladder is not driven; without a manager only the velocity is kept.
    legs->m_vTargetVelocity = tVect3(0, 0, 3);
    figure.physics->m_pBody->m_dwFlags |= PHYS_FLYING;
    legs->UpdatePhysics();
    // The flag is cleared again before the manager is removed, so that the second call is held
    // back by the missing manager alone.
    figure.physics->m_pBody->m_dwFlags &= ~uint32_t(PHYS_FLYING);
    figure.physics->m_pPhysManager = nullptr;
    legs->UpdatePhysics();
    EXPECT_EQ(figure.physics->m_Moves.size(), moves);
    EXPECT_EQ(figure.physics->m_nStops, 1);
    ExpectNear(legs->m_vVelocity, tVect3(0, 0, 3), "applied");
}

TEST(PartHumanLegs, OnALadderTheTorsosPitchTiltsTheClimb)
{
    struct tCase
    {
        float torsoPitch;
        float pitch;  // of the movement
    };
    // The movement's pitch is the negated torso pitch less 30: -80 gives 80 - 30 = 50. Results are
    // held within 89 either way, so 120 becomes 89 and -110 becomes -89. Values close to level,
    // such as 0.5 and -0.5, both become 1.
    const tCase cases[] = { { -80, 50 }, { 0, -30 }, { -30.5f, 1 }, { -29.5f, 1 }, { -150, 89 }, { 80, -89 } };
    for (const tCase& c : cases) {
        tFigure figure;
        figure.entity->m_bOnLadder = 1;
        figure.Torso()->SetRotAngles(tVect3(c.torsoPitch, 0, 0));
        figure.Legs()->m_vTargetVelocity = tVect3(0, 0, 1);
        figure.Legs()->UpdatePhysics();
        ASSERT_EQ(figure.physics->m_Moves.size(), 1u) << c.torsoPitch;
        // Degrees to radians, with a positive pitch pointing down. For 50 degrees the unit
        // velocity becomes about (0, -0.766, 0.643).
        const float r = c.pitch * 0.017453292f;
        ExpectNear(figure.physics->m_Moves[0], tVect3(0, -std::sin(r), std::cos(r)), "tilted");
        EXPECT_EQ(figure.physics->m_Flights, std::vector<bool>{ true }) << c.torsoPitch;
        // The first call has set the flying flag through the recorder, so the second one must move
        // the body without asking for flight again.
        figure.Legs()->UpdatePhysics();
        EXPECT_EQ(figure.physics->m_Flights.size(), 1u) << "already flying";
    }

    // The ladder flag not renewed for more than 0.1 s: off the ladder, walking again.
    tFigure figure;
    figure.entity->m_bOnLadder = 1;
    figure.entity->m_fLadderTime = 0.11f;
    figure.physics->m_pBody->m_dwFlags |= PHYS_FLYING;
    figure.Legs()->m_vTargetVelocity = tVect3(0, 0, 1);
    figure.Legs()->UpdatePhysics();
    EXPECT_EQ(figure.physics->m_Flights, std::vector<bool>{ false });
    EXPECT_EQ(figure.entity->m_bOnLadder, 0);
    ASSERT_EQ(figure.physics->m_Moves.size(), 1u);
    // A torso pitch of 0 on a ladder would have tilted the movement by -30, so the level velocity
    // shows that the ladder rule was dropped within the same update.
    ExpectNear(figure.physics->m_Moves[0], tVect3(0, 0, 1), "level");
}

TEST(PartHumanLegs, InWaterTheTorsoSteersAndDeepWaterSlows)
{
    struct tCase
    {
        int32_t unsupported;  // updates since the body last passed its state test
        float waterLevel;     // the base bone stands at y = 0
        tVect3 move;
    };
    // The torso pitched -30 and turned 90: a swimmer follows it and dives faster.
    const float s = std::sin(30 * 0.017453292f), co = std::cos(30 * 0.017453292f);
    // With 51 unsupported updates the torso steers: forward 2 * cos 30 = 1.732 goes to +x, and the
    // vertical 2 * 0.5 is raised by 1.5 to -1.5. At 10 updates and level 5 the speed falls to 2 *
    // 0.3 = 0.6. Neither shallow water nor an eleventh update slows it, and at 11 the torso does
    // not steer yet.
    const tCase cases[] = {
        { 51, 0, { co * 2, -s * 2 * 1.5f, 0 } },
        { 10, 5, { 0, 0, 2 * 0.3f } },  // wading deep: slowed
        { 10, 0.5f, { 0, 0, 2 } },
        { 11, 5, { 0, 0, 2 } },
    };
    for (const tCase& c : cases) {
        tFigure figure;
        figure.physics->m_pBody->m_dwFlags |= PHYS_IN_WATER;
        figure.physics->m_pBody->m_fWaterLevel = c.waterLevel;
        figure.physics->m_iUnsupportedSteps = c.unsupported;
        figure.Torso()->SetRotAngles(tVect3(-30, 90, 0));
        figure.Legs()->m_vTargetVelocity = tVect3(0, 0, 2);
        figure.Legs()->UpdatePhysics();
        ASSERT_EQ(figure.physics->m_Moves.size(), 1u) << c.unsupported;
        ExpectNear(figure.physics->m_Moves[0], c.move, "water");
    }
}

TEST(PartHumanLegs, TheRecordAndTheSavedGameRoundTrip)
{
    tFigure figure;
    cModelPart* def = figure.rig.def.GetPart(0);
    // The leading spaces are part of the test: the value must still be read as 80. These calls
    // change the definition, so only an instance built afterwards, like the clone below, is used
    // to check them.
    def->SetParam("legs_force_limit", "  80");
    def->SetParam("legs_follow_limit", "30.5");
    def->SetParam("legs_follow_speed", "200");
    cModelFileSaveMem file;
    def->Save(&file);
    const std::vector<uint8_t> record(file.GetData(), file.GetData() + file.GetSize());
    cModelPart* loaded = test::LoadedPartRecord(record);
    ASSERT_NE(loaded, nullptr);
    ASSERT_STREQ(loaded->GetClassType(), "HumanLegs");
    auto* back = static_cast<cPartHumanLegs*>(loaded);
    EXPECT_EQ(back->m_fForceLimit, 80.0f);
    EXPECT_EQ(back->m_fFollowLimit, 30.5f);
    EXPECT_EQ(back->m_fFollowSpeed, 200.0f);
    cModelFileSaveMem again;
    back->Save(&again);
    EXPECT_EQ(std::vector<uint8_t>(again.GetData(), again.GetData() + again.GetSize()), record);
    loaded->Destroy();

    cPartsInstance clone(&figure.rig.def);
    auto* legs = static_cast<cPartHumanLegs*>(clone.GetPart(0));
    EXPECT_EQ(legs->m_fFollowSpeed, 200.0f);
    EXPECT_EQ(legs->m_pTorso, nullptr) << "taken when the clone is initialised";

    // The part's own fields, 17 bytes, lead the part record.
    legs->m_nDiagonalState = -1;
    legs->m_fDiagonalOffset = -30.0f;
    legs->m_fDiagonalTime = 0.2f;
    legs->m_fDiagonalStep = 0.5f;
    legs->m_dwFollow = 0;
    cByteStream saved, plain;
    legs->GameSave(&saved);
    // The qualified call skips the legs' override and writes the base part's record alone, which
    // gives the bytes expected after the legs' own 17.
    legs->cModelPart::GameSave(&plain);
    ASSERT_EQ(saved.GetSize(), plain.GetSize() + cPartHumanLegs::GAME_RECORD_BYTES);
    const uint8_t* bytes = saved.GetBuffer();
    // Four fields of 4 bytes fill bytes 0 to 15, so the follow flag is at 16 and the base record
    // starts at 17.
    EXPECT_EQ(bytes[16], 0) << "the follow flag in one byte";
    EXPECT_EQ(std::vector<uint8_t>(bytes + 17, bytes + saved.GetSize()),
              std::vector<uint8_t>(plain.GetBuffer(), plain.GetBuffer() + plain.GetSize()));

    // The stream has just been written, so it must be set back to its start before it is read.
    saved.Rewind();
    cPartHumanLegs* restored = figure.Legs();
    ASSERT_TRUE(restored->GameLoad(&saved));
    // The data comes from another instance that had no torso, yet the restored legs point at the
    // torso of their own model: the pointer is not taken from the stream.
    EXPECT_EQ(restored->m_pTorso, figure.Torso());
    EXPECT_EQ(restored->m_nDiagonalState, -1);
    EXPECT_EQ(restored->m_fDiagonalOffset, -30.0f);
    EXPECT_EQ(restored->m_fDiagonalTime, 0.2f);
    EXPECT_EQ(restored->m_fDiagonalStep, 0.5f);
    EXPECT_EQ(restored->m_dwFollow, 0u);

    // A stream that ends early leaves zeros.
    restored->m_dwFollow = 1;
    cByteStream empty;
    restored->GameLoad(&empty);
    EXPECT_EQ(restored->m_nDiagonalState, 0);
    EXPECT_EQ(restored->m_fDiagonalOffset, 0.0f);
    EXPECT_EQ(restored->m_dwFollow, 0u);
}
