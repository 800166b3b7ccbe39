// The vehicle: its saved record through the physics manager, its memory of valid
// positions, its contacts with the level, its controls and its winch.

#include "engine/dynamics/vehicle/PhysVehicle.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/vehicle/PhysGearbox.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "support/LogCapture.h"
#include "support/PhysFloor.h"

namespace {

// Gives each test its own manager, a registered floor and a log capture. The members are built in
// declaration order before the constructor's body runs, so the manager already exists when the
// world is set up.
class PhysVehicleTest : public ::testing::Test
{
protected:
    PhysVehicleTest()
    {
        PhysWorldInit();
        cDebugSystem::AddChannel(CH_PHYS, "PHYS");
        // The manager needs the vehicle kind registered to make one from a record; the load tests
        // depend on it.
        RegisterPhysVehicleKind();
        // The capture has been running since the members were built, so messages from the setup
        // are dropped here and a test sees only its own.
        m_Log.Clear();
    }

    // Four wheels at the corners of a 1.6 by 2.4 frame, as a host would set them up.
    static std::unique_ptr<cPhysVehicle> Made()
    {
        auto v = std::make_unique<cPhysVehicle>();
        v->SetDimensions(tVect3(1.0f, 0.5f, 2.0f));
        v->m_nWheels = 4;
        v->Create();
        v->SetNumWheels(4);
        // The order fixes the wheel numbers the tests use: 0 and 1 in front at +z, 2 and 3 at the
        // rear.
        const tVect3 mounts[4] = { { -0.8f, 0, 1.2f }, { 0.8f, 0, 1.2f }, { -0.8f, 0, -1.2f }, { 0.8f, 0, -1.2f } };
        for (int i = 0; i < 4; i++) {
            v->m_pMountOffsets[i] = mounts[i];
            cPhysSuspension& s = *v->GetSusp(i);
            s.SetConstants(20000.0f, 50.0f);
            // The rest length equals the greatest length, so a spring is never longer than at
            // rest. The bounds test counts on this 0.6 and on the radius of 0.35.
            s.m_fRestLength = s.m_fMaxLength = 0.6f;
            s.m_fMinLength = 0.1f;
            v->GetWheel(i)->SetRadius(0.35f);
        }
        for (int a = 0; a < 2; a++) {
            v->m_pAxleDrops[a] = 0.1f;
            v->m_pAxleHalfTracks[a] = 0.8f;
        }
        return v;
    }
    // Returns the saved record as raw bytes, so that tests can compare two records, cut one short
    // or overwrite a word in it.
    std::string Saved(cPhysicsObject& object)
    {
        cByteStream stream;
        EXPECT_EQ(m_Manager.Save(&stream, &object), 1);
        return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), size_t(stream.GetSize()));
    }
    // Reads a vehicle or other object back from raw bytes and hands ownership to the caller. An
    // exception from the load passes straight through, which the malformed records rely on.
    std::unique_ptr<cPhysicsObject> Loaded(const std::string& bytes)
    {
        cByteStream stream;
        stream.InternalWrite(int(bytes.size()), bytes.data());
        // Writing leaves the stream at its end, so without the rewind the load would find nothing
        // to read.
        stream.Rewind();
        cPhysicsObject* object = nullptr;
        m_Manager.Load(&stream, &object);
        return std::unique_ptr<cPhysicsObject>(object);
    }
    // Writes the word with its low byte first, so 3 becomes the bytes 3, 0, 0, 0.
    static void SetWord(std::string& bytes, size_t at, uint32_t word)
    {
        for (int k = 0; k < 4; k++)
            bytes[at + size_t(k)] = char(word >> (8 * k));
    }

    cPhysManager m_Manager{ 8, 4 };
    test::cRegisteredFloor m_Floor;
    test::cLogCapture m_Log;
};

// These offsets follow the layout of a saved four-wheel record and have to change with it. The
// wheel count is at 876, the first wheel entry at 880 and the box count at 880 + 5160 + 26 = 6066.
constexpr size_t HEAD = 8;                // the manager's kind and player words
constexpr size_t WHEELS_AT = HEAD + 868;  // after the physics object record
constexpr size_t FIRST_ENTRY = WHEELS_AT + 4;
// Each of the four entries takes 1290 bytes: 353 for the suspension, then the wheel. The vehicle's
// own 26 bytes follow them.
constexpr size_t BOXES_AT = FIRST_ENTRY + 4 * 1290 + 26;

TEST_F(PhysVehicleTest, AFourWheelRecordHoldsItsFieldsAndLoadsWithTheBuiltParts)
{
    auto made = Made();
    // These values differ from what a new vehicle gets. After loading, the steering, drive mode
    // and final drive are back at the built values, so the record doesn't carry them.
    made->m_fSteeringAngle = 10.0f;
    made->SetDriveMode(40);
    made->m_afFinalDrive[1] = 9.0f;
    made->m_wFlags |= VEHICLE_AUTOMATIC;
    made->GetSusp(0)->m_bHasBottomContact = 7;
    const std::string first = Saved(*made);
    ASSERT_EQ(first.size(), HEAD + 6102);
    EXPECT_EQ(uint8_t(first[WHEELS_AT]), 4);
    EXPECT_EQ(uint8_t(first[FIRST_ENTRY + 348]), 1) << "any bottom-contact flag is written as 1";

    auto object = Loaded(first);
    auto* v = dynamic_cast<cPhysVehicle*>(object.get());
    ASSERT_NE(v, nullptr) << "kind 10 loads as a vehicle";
    EXPECT_EQ(v->m_fSteeringAngle, 0.0f);
    EXPECT_EQ(v->GetDriveMode(), 18u);
    EXPECT_FLOAT_EQ(v->m_afFinalDrive[1], 2.3f);
    EXPECT_FLOAT_EQ(v->m_afFinalDrive[2], 2.3f);
    EXPECT_FLOAT_EQ(v->m_afFinalDrive[3], 2.6f);
    EXPECT_EQ(dynamic_cast<cPhysGearboxAutomatic*>(v->m_pGearbox), nullptr);
    EXPECT_TRUE(v->m_wFlags & VEHICLE_AUTOMATIC) << "the flag stays though the gearbox is manual";
    EXPECT_EQ(v->GetGear(), 1);
    EXPECT_FLOAT_EQ(v->GetSusp(3)->m_fMinLength, 0.1f);
    EXPECT_FLOAT_EQ(v->GetWheel(2)->GetRadius(), 0.35f);
    EXPECT_FLOAT_EQ(v->m_pAxleHalfTracks[1], 0.8f);
    EXPECT_EQ(v->GetSusp(1)->m_pWheel, v->GetWheel(1));
    // The loaded vehicle has another steering angle, drive mode and final drive than the first, so
    // equal bytes also prove that none of these is saved.
    EXPECT_EQ(Saved(*v), first) << "a round trip saves the same bytes";
}

TEST_F(PhysVehicleTest, AMalformedRecordRaisesTheLoadError)
{
    // The temporary vehicle lives until the end of this statement, long enough to be saved.
    const std::string good = Saved(*Made());
    // A case with keep set cuts the record to that many bytes and ignores the other two numbers. A
    // case with keep at 0 leaves the length alone and overwrites one word. All bits set in the box
    // count read as -1.
    const struct { const char* what; size_t at; uint32_t word; size_t keep; } cases[] = {
        { "three wheels", WHEELS_AT, 3, 0 },
        { "a wheel count of all bits", WHEELS_AT, 0xFFFFFFFFu, 0 },
        { "a negative box count", BOXES_AT, 0xFFFFFFFFu, 0 },
        { "more boxes than bytes", BOXES_AT, 1, 0 },
        { "cut in the wheel count", 0, 0, WHEELS_AT + 2 },
        { "cut in a suspension", 0, 0, FIRST_ENTRY + 100 },
        { "cut in a wheel", 0, 0, FIRST_ENTRY + 353 + 900 },
        { "cut in the vehicle fields", 0, 0, BOXES_AT - 3 },
        { "cut in the axles", 0, 0, good.size() - 1 },
    };
    for (const auto& c : cases) {
        std::string bytes = c.keep ? good.substr(0, c.keep) : good;
        if (!c.keep)
            SetWord(bytes, c.at, c.word);
        EXPECT_ANY_THROW(Loaded(bytes)) << c.what;
    }
}

TEST_F(PhysVehicleTest, TheMemoryKeepsTheLastTenValidPositions)
{
    auto v = Made();
    EXPECT_EQ(v->GetWheel(4), nullptr);
    EXPECT_EQ(v->GetSusp(4), nullptr);
    // A position counts as valid only with the wheels on the ground and their contact normals
    // pointing up, so all four are prepared here.
    for (int i = 0; i < 4; i++) {
        v->GetWheel(i)->m_dwWheelFlags |= WHEEL_ON_GROUND;
        v->GetWheel(i)->m_vContactNormal = tVect3(0, 1, 0);
    }
    v->m_fValidTimer = 2.0f;
    EXPECT_EQ(v->MarkValidPosition(), 0) << "not before 3 seconds";
    // The positions lie 10 apart, more than the 5 that a new one needs. Eleven are marked for a
    // memory of ten, so the first, at x = 10, is lost.
    for (int k = 1; k <= 11; k++) {
        v->m_pBody->m_vPosition = tVect3(10.0f * float(k), 0, 0);
        v->m_fValidTimer = 4.0f;
        EXPECT_EQ(v->MarkValidPosition(), 1) << k;
    }
    v->m_fValidTimer = 4.0f;
    EXPECT_EQ(v->MarkValidPosition(), 0) << "within 5 of the last one";
    v->GetWheel(1)->m_vContactNormal = tVect3(0, 0.2f, 0.98f);
    // The vehicle is moved far away so that the distance rule can't be what refuses the position;
    // only the slope is left.
    v->m_pBody->m_vPosition = tVect3(500, 0, 0);
    EXPECT_EQ(v->MarkValidPosition(), 0) << "a wheel on a steep slope";
    EXPECT_EQ(v->MemoryTopIndex(), 10);
    cPhysState s;
    // States come off newest first, from x = 110 down to x = 20, which is ten of them.
    for (int k = 11; k >= 2; k--) {
        ASSERT_EQ(v->m_pMemory->Pop(&s), 1);
        EXPECT_EQ(s.m_vPosition.x, 10.0f * float(k));
    }
}

TEST_F(PhysVehicleTest, ResetTakesTheOldestStateWhenAllAreNear)
{
    auto v = Made();
    v->m_pBody->m_vPosition = g_vZero;
    // Starting from the body's own state fills the fields the test doesn't care about; only the
    // position is changed.
    cPhysState state = v->BodyState();
    for (float x : { 1.0f, 2.0f }) {
        state.m_vPosition = tVect3(x, 0, 0);
        v->m_pMemory->Push(&state);
    }
    v->GetWheel(0)->m_dwWheelFlags |= WHEEL_ON_GROUND;
    // Both states lie near the vehicle, so the reset takes each off in turn and settles for the
    // last one, x = 1. The memory is empty after that, and a second reset has nothing to use and
    // returns 0.
    EXPECT_EQ(v->Reset(), 1);
    EXPECT_EQ(v->m_pBody->m_vPosition.x, 1.0f);
    EXPECT_TRUE(v->m_pMemory->IsEmpty());
    EXPECT_FALSE(v->GetWheel(0)->m_dwWheelFlags & WHEEL_ON_GROUND);
    EXPECT_EQ(v->Reset(), 0);
}

TEST_F(PhysVehicleTest, BoxContactsWithTheGroundCarryTheirKind)
{
    // The test gives up ownership here, because the manager receives the plain pointer below.
    cPhysVehicle* v = Made().release();
    v->m_nBoxes = 1;
    v->m_pBoxes = new tOOBB[1];
    MakeBox(1.0f, 0.5f, 2.0f, &v->m_pBoxes[0]);
    v->m_pBoxOffsets = new tVect3[1]();
    v->SetPosition(tVect3(0.0f, 0.4f, 0.0f));
    m_Manager.AddObject(v, 1);
    m_Manager.m_bNoPairTests = 1;
    // Runs one collision pass and returns the number of contacts. Each contact must carry its own
    // index in the face flag. The edge flag holds the kind, and only contacts with a normal
    // pointing up take kindUp; the rest are always plain level contacts.
    const auto entries = [&](uint32_t kindUp) {
        m_Manager.ActivateObjects();
        m_Manager.TestColisions();
        int found = 0;
        for (int32_t e = 0; e < m_Manager.m_nColisions; e++) {
            const tColisionData& d = m_Manager.m_pColisions[size_t(e)].m_Data;
            EXPECT_EQ(d.m_dwFaceFlag, uint32_t(e));
            EXPECT_EQ(d.m_dwEdgeFlag, d.m_vNormal.y > 0.9f ? kindUp : VEHICLE_CONTACT_LEVEL);
            found++;
        }
        return found;
    };
    EXPECT_GT(entries(VEHICLE_CONTACT_LEVEL), 0);
    // Only the mounted flag changes between the two passes, so the new kind can come from nothing
    // else.
    v->GetWheel(3)->m_dwWheelFlags &= ~WHEEL_MOUNTED;
    EXPECT_GT(entries(VEHICLE_CONTACT_WHEEL_MISSING), 0) << "under the body while a wheel is missing";
}

TEST_F(PhysVehicleTest, ControlsFollowTheEngine)
{
    auto v = Made();
    // A scale over the limit leaves a warning in the log and is held at 1.233.
    v->SetTorqueScale(2.0f);
    EXPECT_TRUE(m_Log.Has("[ WARNING ] torque scale is requiered to be 2\n")) << m_Log.Get();
    EXPECT_FLOAT_EQ(v->GetTorqueScale(), 1.233f);
    v->PressAcceleration(1.0f);
    EXPECT_TRUE(v->m_wFlags & VEHICLE_ACCELERATING);
    v->PressBrake(40.0f);
    EXPECT_FALSE(v->m_wFlags & VEHICLE_ACCELERATING);
    EXPECT_TRUE(v->m_wFlags & VEHICLE_BRAKING);
    // With the engine stopped the pedal doesn't set the accelerating flag, but pressing it still
    // ends the braking.
    v->EngineStop();
    v->PressAcceleration(1.0f);
    EXPECT_FALSE(v->m_wFlags & VEHICLE_ACCELERATING) << "a stopped engine does not accelerate";
    EXPECT_FALSE(v->m_wFlags & VEHICLE_BRAKING);
    EXPECT_FALSE(v->TestStop()) << "in the air";
}

TEST_F(PhysVehicleTest, AHandBrakedRearWheelBrakesFullyAndStopsTurning)
{
    // The traction is the smaller of the brake force, 2 x 100 x 1000 = 200000, and 1.5 times the
    // spring force. The first spring allows 1500000, so the brake force stands. The second allows
    // only 1500, and the wheel skids.
    const struct { float springForce; float traction; bool skids; } cases[] = {
        { 1.0e6f, 200000.0f, false },  // 2 x brake 100 x 1000 within the tyre's load
        { 1000.0f, 1500.0f, true },     // held to the load 0.5 x 3 x 1000, the wheel locks
    };
    for (const auto& c : cases) {
        auto v = Made();
        // The accelerator is down as well, so the result shows that the hand brake wins over the
        // engine on this wheel.
        v->PressAcceleration(1.0f);
        v->HandBrake(1);
        v->m_pBody->m_vLinearSpeed = tVect3(0, 0, 3);
        cPhysWheel& wheel = *v->GetWheel(2);
        wheel.m_dwWheelFlags |= WHEEL_ON_GROUND;
        wheel.m_vContactNormal = tVect3(0, 1, 0);
        wheel.m_pBody->m_vAngularSpeed = tVect3(5, 0, 0);
        v->GetSusp(2)->m_vForce = tVect3(0, c.springForce, 0);
        // Starting at -1, a value the check never accepts, shows that the call itself writes the
        // result.
        int32_t skid = -1;
        v->ComputeTraction(2, 100.0f, &skid);
        EXPECT_FLOAT_EQ(VecLength(&v->m_pTraction[2]), c.traction) << c.springForce;
        EXPECT_EQ(skid, c.skids ? 1 : 0);
        if (c.skids) {
            EXPECT_EQ(VecLength(&wheel.m_pBody->m_vAngularSpeed), 0.0f);
        }
    }
}

TEST_F(PhysVehicleTest, TheWinchCableRestsAtSixMetres)
{
    // At 6 the cable is at its rest length and adds no force. At 4 it is off that length, and the
    // hooked body gets one.
    const struct { float distance; int forces; } cases[] = { { 6.0f, 0 }, { 4.0f, 1 } };
    for (const auto& c : cases) {
        auto v = Made();
        cPhysicsObject hooked(4, 0);
        hooked.m_pBody->m_vPosition = tVect3(0, 0, c.distance);
        // The count starts at 0, so that only the force added by the winch's update is seen.
        hooked.m_pBody->m_nInstForces = 0;
        v->m_pBody->m_vPosition = g_vZero;
        v->m_pWinch->m_pHooked = &hooked;
        v->m_pWinch->Update();
        EXPECT_EQ(hooked.m_pBody->m_nInstForces, c.forces) << c.distance;
    }
}

} // namespace

namespace {

// Dropped onto the floor, the vehicle comes to stand on its springs; the accelerator
// then drives it along its forward axis (+z) through its rear wheels.
TEST_F(PhysVehicleTest, TheManagerStepsAVehicleOntoItsWheelsAndTheEngineDrivesIt)
{
    cPhysVehicle* v = Made().release();
    v->m_nBoxes = 1;
    v->m_pBoxes = new tOOBB[1];
    MakeBox(1.0f, 0.3f, 2.0f, &v->m_pBoxes[0]);
    v->m_pBoxOffsets = new tVect3[1]();
    v->SetMass(100.0f);
    for (int i = 0; i < 4; i++)
        v->GetSusp(i)->SetConstants(5000.0f, 30000.0f);
    v->SetPosition(tVect3(0.0f, 1.2f, 0.0f));
    v->TestAllColisions();
    v->DontIgnoreAllColisions();
    m_Manager.AddObject(v, 1);
    // A hundred steps of 0.02 are two seconds, time for the fall and the springs to settle.
    for (int s = 0; s < 100; s++)
        m_Manager.Update(0.02f);
    // The position is copied, so the steps that follow don't change this reference.
    const tVect3 standing = v->m_pBody->m_vPosition;
    EXPECT_GT(standing.y, 0.6f) << "held up by the suspensions, above its box's reach of the floor";
    EXPECT_LT(standing.y, 1.0f);
    v->PressAcceleration(1.0f);
    // The host wakes what it drives.
    v->ForceActivateObject();
    for (int s = 0; s < 100; s++)
        m_Manager.Update(0.02f);
    const tVect3 moved = v->m_pBody->m_vPosition;
    EXPECT_GT(moved.z, standing.z + 0.01f);
    EXPECT_NEAR(moved.x, standing.x, 0.01f);
    EXPECT_GT(v->m_pGearbox->m_fEngineSpeed, 1000.0f);
}

} // namespace

namespace {

TEST_F(PhysVehicleTest, ASavedGameBlockBringsTheVehicleBackIntoItsSlot)
{
    cPhysVehicle* v = Made().release();
    v->SetPosition(tVect3(1.0f, 2.0f, 3.0f));
    m_Manager.AddObject(v, 1);
    // The slot is noted before saving, since the second manager has to put the vehicle back under
    // the same index.
    const int slot = v->m_pBody->m_nObjIndex;
    cByteStream saved;
    ASSERT_EQ(m_Manager.Save1(&saved), 1);
    saved.Rewind();
    cPhysManager loaded(8, 4);
    ASSERT_EQ(loaded.Load1(&saved), 1);
    // The object still belongs to the loaded manager, so it is only looked at here and not put
    // into an owning pointer.
    auto* back = dynamic_cast<cPhysVehicle*>(loaded.GetObject(slot));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_iType, cPhysVehicle::KIND);
    EXPECT_EQ(back->GetNumWheels(), 4u);
    EXPECT_FLOAT_EQ(back->m_pBody->m_vPosition.z, 3.0f);
}

TEST_F(PhysVehicleTest, ADrivenWheelPastItsGripSpinsUpUnlessTractionControlHoldsIt)
{
    // Without traction control one call takes the wheel from rest to 7000 x 0.10471975 / 5.05 /
    // 2.3, about 63.1. With it the wheel stays at rest.
    const struct { uint16_t traction; float spinGain; } cases[] = {
        { 0, 7000.0f * 0.10471975f / 5.05f / 2.3f },  // first gear, rear-wheel drive
        { VEHICLE_TRACTION, 0.0f },
    };
    for (const auto& c : cases) {
        auto v = Made();
        v->m_wFlags |= c.traction;
        v->PressAcceleration(1.0f);
        cPhysWheel& wheel = *v->GetWheel(3);
        wheel.m_dwWheelFlags |= WHEEL_ON_GROUND;
        wheel.m_vContactNormal = tVect3(0, 1, 0);
        wheel.m_pBody->m_vAngularSpeed = g_vZero;
        // A spring force of 100 allows 1.5 x 100 x 1.3 = 195, far below the 10000 asked for, so
        // the wheel is past its grip in both cases. Traction control changes the spin and its
        // flag, not the force or the skid result.
        v->GetSusp(3)->m_vForce = tVect3(0, 100.0f, 0);
        int32_t skid = 0;
        v->ComputeTraction(3, 10000.0f, &skid);
        EXPECT_EQ(skid, 1) << c.traction;
        EXPECT_FLOAT_EQ(VecLength(&v->m_pTraction[3]), 0.5f * 3.0f * 100.0f * 1.3f) << "held to 1.3 times the load";
        EXPECT_NEAR(VecLength(&wheel.m_pBody->m_vAngularSpeed), c.spinGain, 1e-3f) << c.traction;
        EXPECT_EQ((v->m_wFlags & VEHICLE_TRACTION_ACTIVE) != 0, c.traction != 0);
    }
}

TEST_F(PhysVehicleTest, TheSteeringFollowsItsInputAndReturnsToCentre)
{
    auto v = Made();
    v->m_fSteeringInput = 20.0f;
    v->Integrate(0.02f);
    EXPECT_FLOAT_EQ(v->m_fSteeringAngle, 0.2f) << "a hundredth of the difference a step";
    // An input this small counts as no steering, so the angle returns to the centre instead of
    // following the input.
    v->m_fSteeringInput = 0.005f;
    v->m_fSteeringAngle = 10.0f;
    v->Integrate(0.02f);
    // The step back is 25 x 0.01 x 0.02 x 50 = 0.25, which leaves 9.75.
    EXPECT_FLOAT_EQ(v->m_fSteeringAngle, 10.0f - 25.0f * 0.01f * 0.02f * 50.0f);
    // The rate of 0.01 times 50 is 0.5, and 0.4 lies within it. A plain step of 0.25 would have
    // left 0.15.
    v->m_fSteeringAngle = 0.4f;
    v->Integrate(0.02f);
    EXPECT_EQ(v->m_fSteeringAngle, 0.0f) << "within rate x 50 it snaps to the centre";
    v->m_fSteeringInput = 100.0f;
    // At a rate of 1 the angle would go all the way to 100 in one step, so only the limit can stop
    // it at 25.
    v->m_fSteeringRate = 1.0f;
    v->Integrate(0.02f);
    EXPECT_FLOAT_EQ(v->m_fSteeringAngle, 25.0f) << "held to the maximum";
}

TEST_F(PhysVehicleTest, BoundsAndPlacement)
{
    auto v = Made();
    // With no wheel mounted nothing widens the box. It keeps its inverted start values, with the
    // minimum above the maximum.
    for (int i = 0; i < 4; i++)
        v->GetWheel(i)->m_dwWheelFlags &= ~WHEEL_MOUNTED;
    tAABB box;
    v->FillAABB(&box);
    EXPECT_EQ(box.min.x, 9999999.0f);
    EXPECT_EQ(box.max.y, -9999999.0f);
    v->GetWheel(0)->m_dwWheelFlags |= WHEEL_MOUNTED;
    v->GetSusp(0)->m_vMount = tVect3(1, 2, 3);
    v->FillAABB(&box);
    // The mount's height of 2 less the longest suspension and the radius gives 1.05.
    EXPECT_FLOAT_EQ(box.min.y, 2.0f - 0.6f - 0.35f) << "the lowest point the wheel reaches";

    v->GetWheel(0)->m_pBody->m_vPosition = tVect3(5, 0, 0);
    // The body is placed at the position, but the wheel has the position added to its own, so (5,
    // 0, 0) becomes (5, 1, 0).
    v->SetPosition(tVect3(0, 1, 0));
    EXPECT_EQ(v->m_pBody->m_vPosition.y, 1.0f);
    EXPECT_EQ(v->GetWheel(0)->m_pBody->m_vPosition.x, 5.0f);
    EXPECT_EQ(v->GetWheel(0)->m_pBody->m_vPosition.y, 1.0f) << "a mounted wheel is shifted by the position";
    float tm[16];
    // There is no wheel 4; the matrix then has the diagonal sum of an identity, so the caller
    // still gets usable numbers.
    v->GetWheelTM(tm, 4);
    EXPECT_EQ(tm[0] + tm[5] + tm[10] + tm[15], 4.0f);
    v->GetWheelTM(tm, 0);
    // The translation sits in elements 12 to 14, so the wheel's x is the first of them.
    EXPECT_EQ(tm[12], 5.0f);
    EXPECT_EQ(tm[15], 1.0f);
}

} // namespace

namespace {

TEST_F(PhysVehicleTest, AntiLockBrakingReleasesASkiddingWheelInCycles)
{
    auto v = Made();
    v->m_wFlags |= VEHICLE_ABS;
    v->PressBrake(100.0f);
    // The wheel has to be moving for the release to work: the last check repeats the call at speed
    // 0, and there the release flag is taken away.
    v->m_pBody->m_vLinearSpeed = tVect3(0, 0, 5);
    cPhysWheel& wheel = *v->GetWheel(0);
    // Every row sets the flags and the counter itself, so the rows don't depend on each other.
    // While released the counter goes up by one, 4 to 5. At 10 the release ends and the counter
    // goes back to 7, not 0, so later releases are shorter than the first.
    const struct { uint32_t flags; int32_t counter; int32_t skidding; uint32_t flagsAfter; int32_t counterAfter; } cases[] = {
        { WHEEL_SKIDDING, 0, 1, WHEEL_SKIDDING | WHEEL_ABS_RELEASE, 0 },          // starts a release
        { WHEEL_SKIDDING | WHEEL_ABS_RELEASE, 4, 1, WHEEL_ABS_RELEASE, 5 },       // rolls while released
        { WHEEL_SKIDDING | WHEEL_ABS_RELEASE, 10, 1, WHEEL_SKIDDING, 7 },         // then brakes again
        { WHEEL_ABS_RELEASE, 6, 0, 0, 0 },                                        // a rolling wheel ends it
    };
    for (const auto& c : cases) {
        // The mounted flag stays set for the call and is masked out of the comparison, so the
        // table lists only the flags that change.
        wheel.m_dwWheelFlags = WHEEL_MOUNTED | c.flags;
        wheel.m_nAbsCounter = c.counter;
        wheel.ABS(c.skidding);
        EXPECT_EQ(wheel.m_dwWheelFlags & ~WHEEL_MOUNTED, c.flagsAfter) << c.flags << " " << c.counter;
        EXPECT_EQ(wheel.m_nAbsCounter, c.counterAfter) << c.flags << " " << c.counter;
    }
    v->m_pBody->m_vLinearSpeed = g_vZero;
    wheel.m_dwWheelFlags = WHEEL_MOUNTED | WHEEL_SKIDDING | WHEEL_ABS_RELEASE;
    wheel.ABS(1);
    EXPECT_EQ(wheel.m_dwWheelFlags, WHEEL_MOUNTED | WHEEL_SKIDDING) << "at rest the wheel stays locked";
}

} // namespace

namespace {

TEST_F(PhysVehicleTest, DriveModesChooseTheDrivenWheelsTheCentreLockAndTheFinalDrive)
{
    // Bit i of driven stands for wheel i, so 0x3 is the front pair, 0xC the rear pair and 0xF all
    // four. Modes 36 and 40 drive the same wheels with the centre locked and differ only in the
    // final drive.
    const struct { uint32_t mode; uint32_t driven; int32_t locked; float finalDrive; } cases[] = {
        { 16, 0x0, 0, 0.5f }, { 17, 0x3, 0, 2.3f }, { 18, 0xC, 0, 2.3f }, { 36, 0xF, 1, 2.3f }, { 40, 0xF, 1, 2.6f },
    };
    for (const auto& c : cases) {
        // A new vehicle for each mode keeps the driven flags of the mode before from hiding a flag
        // that wasn't set.
        auto v = Made();
        v->SetDriveMode(c.mode);
        uint32_t driven = 0;
        for (int i = 0; i < 4; i++)
            driven |= (v->GetWheel(i)->m_dwWheelFlags & WHEEL_DRIVEN) ? 1u << i : 0u;
        EXPECT_EQ(driven, c.driven) << c.mode;
        EXPECT_EQ(v->m_apDifferentials[0]->m_bLocked, c.locked) << c.mode;
        EXPECT_FLOAT_EQ(v->GetFinalDrive(), c.finalDrive) << c.mode;
    }
    auto v = Made();
    // Locking the centre differential also changes the drive mode, from the built 18 to 36, and
    // unlocking it brings 18 back.
    v->LockDifferential(0, 1);
    EXPECT_EQ(v->GetDriveMode(), 36u);
    v->LockDifferential(0, 0);
    EXPECT_EQ(v->GetDriveMode(), 18u);
    v->LockDifferential(2);
    EXPECT_EQ(v->m_apDifferentials[2]->m_bLocked, 1);
}

} // namespace
