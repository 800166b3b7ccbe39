#pragma once
// The client's boat: its owner, its name, the three places of its model where
// the angler and the guide stand or sit, the driving commands it takes from the
// client, its measured speed and travel direction, and its effects.
//
// - Fishing mode zeroes the throttle and the steering every update.
// - Commands act by their edges: a held button fires once.
// - At most one hit is reported to the effects per update.
// - Throttle and steering ramp towards the commands: full throttle in 5 s,
//   the steering at one unit a second.
// - The boat keeps its last position clear of forbidden bottom material and
//   goes back there on the reset key.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "game/base/net/CommandButtons.h"
#include "game/play/world/ObjCharacterMod.h"

class cBoatFxs;
class cBoneLight;
class cBoneStatic;
class cModel;

// The right-handed rotation by angle radians about the axis, for row vectors (v' = v * m);
// the identity for a zero axis.
void BoatAxisRotation(float* m, const tVect3& axis, float angle);

class cObjBaseBoat : public cObjCharacterMod
{
    DECLARE_ENTITY_CLASS()
public:
    static constexpr int BOAT_NAME_SIZE = 16;
    static constexpr int NAV_LIGHTS = 3;
    static constexpr uint8_t GAME_CLASS = 16;
    // State flags.
    static constexpr uint32_t BOAT_FISHING = 1;
    static constexpr uint32_t BOAT_HIT_REPORTED = 2;

    cObjBaseBoat();
    ~cObjBaseBoat() override;

    DECLARE_ENTITY_TEARDOWN()
    void Draw() override;
    void PrecacheDynamicLight() override;
    void Update(float frameTime) override;
    void Spawn() override;
    void UpdateAABB() override;
    void ClientCommand(const tUserCmd* command) override;
    void UpdateClientData() override {}

    virtual void MoveBoat(float value);
    virtual void SteerBoat(float value);
    virtual void MoveForward() { m_nMoveCommand = 1; }
    virtual void MoveBackward() { m_nMoveCommand = -1; }
    virtual void Stay() { m_nMoveCommand = 0; }
    virtual void SteerLeft() {}
    virtual void SteerRight() {}
    // Back to the last valid position, only from forbidden material onto clear.
    virtual void Reset();
    // The angler's turn in fishing mode moves the turn position, a full sweep in 10 s;
    // false at the end.
    bool PlayerStepLeft();
    bool PlayerStepRight();
    // The free flight of the no-clip cheat, the angler's whole command.
    virtual void DriveNoClip(const tUserCmd* command);
    // The ramped steering and throttle towards the target, from the states.
    virtual float GetSteer(float target);
    virtual float GetAccel(float target);
    virtual void PhysDrive(bool on);
    virtual void PhysRestore();
    virtual void CreatePhysObject() {}
    virtual void PrecacheData();
    // The navigation light bones of the model, kept for the lights' every frame.
    void FindNavLights();

    // The model's tag of that place; -1 without a model or without the tag.
    int GetFisherTagIndex() { return ModelTag("fisher"); }
    int GetDriverTagIndex() { return ModelTag("driver"); }
    int GetSitTagIndex() { return ModelTag("sit"); }

    // The engine stops; at the helm, it runs; the seat needs nothing.
    // Starts the animation scrubbed at its middle; a camera animation playing ends
    // with the angler's, and stays on while the client has no angler.
    void ResetAnims(const char* animName);
    // The "turn" animation at the turn position.
    void UpdatePlayerPos();
    // A noise for the fish while the throttle drives forward.
    void AddBoatNoise();
    // Turns the propeller by the throttle, else by the speed.
    void UpdateHelix();
    // "left&right" by the steering, "turn" by the turn position, or the camera animation's end.
    void UpdateAnims();
    void SetCameraAnim(const char* animName);
    // The bushes under the boat's box bend away.
    void UpdateBushes();
    void OnTouchBush();
    void ResetTrail();

    // Valid positions: the check of every sixth update and the permission to leave.
    void CheckValidPos();
    void CheckInvalidPosCanMove();
    bool IsInValidPos() const { return m_byValidPos || m_byMayLeave; }
    bool IsValidMove();
    // The flight along a tag of an animated entity, which ends with its animation.
    void Fly(cObjEntity* target, const char* tagName);
    void UpdateFly();
    void EndFly2();
    bool TestEndFly2();
    void UpdateNoclip();
    void PrepareFishing();
    void PrepareDriving();
    void PrepareSitting() {}
    // The boat leaves the world at the next update, its client gone.
    void PrepareForDisconnect() { m_nEntityFlags |= ENTITY_REMOVE; }
    int CanFreeze() { return 1; }
    void Freeze() {}
    void UnFreeze() {}
    // The body's collision callback; the level as the other owner is a hit against the terrain.
    static void OnCollision(void* boat, void* otherOwner);

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    char m_szBoatName[BOAT_NAME_SIZE] = {}; // chooses the boat's effects
    cBoatFxs* m_pFxs = nullptr;             // owned
    float m_fMoveInput = 0.0f;
    float m_fSteerInput = 0.0f;
    float m_fSteerState = 0.0f;
    float m_fAccelState = 0.0f;
    float m_fFrameTime = 0.0f;
    uint32_t m_dwBoatFlags = 0;
    int32_t m_nClientId = -1;
    uint32_t m_dwPrevActions = 0;           // the previous command's buttons
    cBoneStatic* m_pHelix = nullptr;
    cBoneLight* m_apNavLights[NAV_LIGHTS] = {}; // of m_pNavModel
    cModel* m_pNavModel = nullptr;
    int8_t m_nMoveCommand = 0;
    int8_t m_nTravelDir = 0;
    uint8_t m_byNoClip = 0;
    uint8_t m_byFlying = 0;
    // Defined from the start: the effects read the velocity in the first update before it is
    // measured, and the measure smooths from it and from the last position, so a value that
    // is not a number there would stay in the speed for good.
    tVect3 m_vPrevPos = g_vZero;
    tVect3 m_vLastValidPos = g_vZero;
    uint8_t m_byValidPos = 1;
    uint8_t m_byMayLeave = 1;
    uint8_t m_byCheckCountdown = 0;
    float m_fSpeed = 0.0f;
    tVect3 m_vVelocity = g_vZero;
    uint8_t m_byBlockCommand = 0;           // set by the game server
    uint8_t m_byCameraAnim = 0;
    int32_t m_nFlyTarget = -1;              // the target's slot: it may leave during the flight
    int32_t m_nFlyTag = -1;
    float m_fTurnPos = 0.5f;

protected:
    // The body's horizontal velocity while the body is in motion; false otherwise.
    virtual bool BodyVelocity(tVect3* velocity);
    // The forward axis: the model's length axis, else the one of the angles.
    tVect3 ForwardAxis();
    // The point the travel direction reaches 3 units ahead along the forward axis.
    tVect3 ProbePoint();
    cObjEntity* FlyTarget() const;
    void MeasureMotion();

private:
    int ModelTag(const char* name);
};

// The physical boat the game server creates for each client: a mover body of
// mass 500 floating on the water, pushed by a keel force and the propulsion.
class cObjBoat : public cObjBaseBoat
{
    DECLARE_ENTITY_CLASS()
public:
    static constexpr float MASS = 500.0f;
    static constexpr float MAX_FORWARD_SPEED = 15.0f;
    static constexpr float MAX_BACKWARD_SPEED = 7.0f;

    void DrawDebug() override;
    void Update(float frameTime) override;
    void Spawn() override;
    void CheckPhysics() override;
    void Phys_ResetOffset() override;
    void Phys_ResetDimension() override;
    void UpdateClientData() override;
    void Reset() override { cObjBaseBoat::Reset(); }
    void CreatePhysObject() override;

    void UpdateMoveParams();
    void MovePhysObject();
    // The hull's wash: a boat under way pushes the swimmers afloat near it away from its
    // hull and up on the wave it raises, as much for a light body as for a heavy one.
    void PushSwimmers();
    void GetSideForce(tVect3& out);
    void GetMoveForce(tVect3& out, const tVect3& side);
    bool CanApplyMovement();
    void SetBoatOrientation();
    // After the physics steps: which end of the hull lies aground, and a hull that the ground
    // lifted out of the water put back where it floated.
    void KeepGroundedHullAfloat();
    // The end of the hull that rests against rising ground of the level: 1 the bow, -1 the
    // stern, 0 neither.
    int8_t GroundedEnd() const;
    // The end of the hull it is under way towards when the ground under the keel there has
    // risen to the keel's bottom: 1 the bow, -1 the stern, 0 neither; and how far back along
    // the hull that end's keel clears the ground again (m).
    int8_t KeelAgroundEnd(float& back) const;

    tVect3 m_vForcePoint = g_vZero;
    tVect3 m_vLastMoveForce = g_vZero;
    tVect3 m_vLastSideForce = g_vZero;
    uint32_t m_dwMovementApplied = 0;
    uint8_t m_byBlocked = 0;
    int8_t m_nGroundedEnd = 0;              // the end last grounded, until the boat is clear of it
    tVect3 m_vGroundedAt = g_vZero;         // the body's position when it last grounded
    tVect3 m_vAfloatAt = g_vZero;           // the body's last position with its bottom under the water

private:
    // The model's box at zero rotation; the model turns back to the entity angles.
    tAABB ModelBoxAtRest();
};

cObjEntity* CreatecObjBaseBoat();
cObjEntity* CreatecObjBoat();
