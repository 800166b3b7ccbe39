#pragma once
// The underwater lure camera (type 1, "bait"): it follows the lure, or the fish that
// took it, from close by, keeps about 0.45 below the surface where it can, turns
// towards an attacking fish within 3 s, holds still for 2 s when a resting lure
// starts again, keeps 5 units from the boat and drives the depth-of-field focus and
// the motion blur.
// - The attacking fish is kept by its entity slot and looked up every update; the
//   attack ends when the slot no longer holds a fish.
// - The frame time is limited to 1.5 times the last one, which never falls below
//   0.001 s, so that one zero frame does not freeze the camera.

#include "game/module/camera/EntityCamera.h"

class cBaitCamera : public cEntityCamera
{
public:
    // The level's content mask of the floor and wall probes.
    static constexpr uint32_t PROBE_MASK = 0x7abd;
    // The surface the camera keeps below, and the lift of a camera that rises above it.
    static constexpr float SURFACE_GAP = 0.45f;
    static constexpr float ABOVE_WATER_LIFT = 0.4f;
    static constexpr float BOAT_DISTANCE = 5.0f;
    static constexpr float ATTACK_TIME = 3.0f;

    cBaitCamera();

    void ResetToDefaults() override {}
    tVect3* GetPosition(tVect3* out) override;
    void Update(float frameTime, cObjEntity* lure) override;
    void EnterCamera() override;
    void LeaveCamera() override;
    void SetAngleUp(float delta) override;
    void CheckHit(int force, const tVect3& from, tVect3& to) override;
    // The check itself: floor within a ring and walls along X and Z; the free camera's too.
    static void KeepOffFloorAndWalls(int force, const tVect3& from, tVect3& to);
    void SetParamsFromConsole(float angle, float angleUp, float distance) override;

    float GetStateFov() const;
    void OnBeginFight();
    void OnEndFight();
    // Watches the fish's attack, unless it is within 1 unit of the camera.
    void UpdateFishPos(cObjEntity* fish);
    void UpdateAtackingFishAngle(cObjEntity* lure, float frameTime);
    void SetInitialConditions(cObjEntity* lure);
    void ComputeForcePosConditions(float frameTime, cObjEntity* lure);
    void UpdateDMFXStatus(float frameTime, const tVect3& lurePosition);

    // The process-wide smoothed frame time.
    static float s_fSmoothedFrameTime;

    int32_t m_bJustEntered = 0;
    int32_t m_bFighting = 0;
    float m_fBaseDistance = 0.0f;
    int32_t m_bAboveWaterHold = 0;
    tVect3 m_vShownPosition{};
    int32_t m_bMoving = 0;
    float m_fTargetFov = 30.0f;
    int32_t m_bFishJumping = 0;     // written by the fish-jump message
    float m_fHoldTime = 0.0f;
    uint8_t m_byHoldState = 0;
    tVect3 m_vLastLurePos{};
    int32_t m_bFishAttack = 0;
    tVect3 m_vAttackPoint{};
    float m_fAttackTime = 0.0f;
    float m_fAttackStartAngle = 0.0f;
    int32_t m_nAttackingFish = -1;  // the fish's entity slot

private:
    // The attacking fish while its slot still holds one, else null.
    cObjEntity* AttackingFish() const;
    // The fish on the lure, or the lure; its spine while the fish jumps.
    tVect3 FollowedPoint(cObjEntity* lure) const;
};
