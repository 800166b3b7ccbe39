#pragma once
// The base of the game cameras: it orbits an entity at "cam_angle", "cam_angleUp"
// and "cam_distance", follows it at its per-second rate, turns its look axis towards
// it and keeps out of the level.
// - The orbit offset is computed again only when one of the three values changed.
// - CheckHit slides the frame's move along the surfaces it meets (at most 8 passes,
//   then the rest of the move is dropped) and then keeps 0.6 units from a surface
//   along each of the six axis directions.

#include "game/module/camera/BaseCamera.h"

class cEntityCamera : public cBaseCamera
{
public:
    // The level's content mask of the camera's slide, the cast cinematic's view and
    // the boat camera's target test.
    static constexpr uint32_t HIT_MASK = 0x107abd;
    static constexpr float CLEARANCE = 0.6f;

    cEntityCamera();

    void SetDesiredPos(const tVect3& offset) override { m_vDesiredOffset = offset; }
    void ForceToDesiredPos(cObjEntity* entity) override;
    void SetPosAndLook(const tVect3& position, const tVect3& look) override;
    tVect3* GetLookAxis(tVect3* out) override;
    void Update(float frameTime, cObjEntity* entity) override;
    // Turns the orbit by degrees, unless the camera set its angle itself this frame.
    virtual void SetAngle(float delta);
    virtual void SetAngleUp(float) {}
    // Moves `to` (the camera's own position) so that the move from `from` stays out
    // of the level; a move below 0.01 changes nothing unless forced.
    virtual void CheckHit(int force, const tVect3& from, tVect3& to);
    // The slide itself, which the free camera shares.
    static void SlideOffLevel(int force, const tVect3& from, tVect3& to);
    virtual void SetParamsFromConsole(float angle, float angleUp, float distance);

    void SetInitialConditions(cObjEntity* entity);
    // True when the values differ from the last orbit's, or no orbit was computed yet.
    bool OrbitChanged(float angle, float angleUp, float distance) const
    {
        return !m_bHasLast || angle != m_fLastAngle || angleUp != m_fLastAngleUp || distance != m_fLastDistance;
    }

    tVect3 m_vDesiredOffset{};
    tVect3 m_vLookAxis{};
    tVect3 m_vLocalLookAt{};    // in the followed entity's model space
    tVect3 m_vWorldLookAt{};
    bool m_bHasLast = false;  // no orbit computed yet
    float m_fLastDistance = 0.0f;
    float m_fLastAngle = 0.0f;
    float m_fLastAngleUp = 0.0f;
    float m_fAngleUp = 0.0f;  // the derived cameras' own vertical angle, degrees
};

// The offset turned by the entity's model rotation; as it is without a model.
tVect3 TurnByModel(cObjEntity* entity, const tVect3& offset);
// The absolute position of the entity's bone of that name, the entity's position
// when its model has none.
tVect3 BonePos(cObjEntity* entity, const char* bone);
// v turned about the vertical axis by radians, as the orbit turns.
tVect3 TurnAboutY(const tVect3& v, float radians);
// The unit vector of v; v itself when its length is 0.
tVect3 UnitOf(const tVect3& v);
