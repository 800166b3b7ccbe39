#pragma once
// An invisible map entity ("obj_fxPald") that places one effect, "F<Id>", in a level.
// - The effect plays while the game clock's hour is inside the window and the camera
//   is no farther, horizontally, than the max camera distance (checked every 0.5 s);
//   otherwise it is stopped. Each switch on picks its start place again.
// - It may follow an entity at the offset it had at spawn, take that entity's angles,
//   start at a random point of a circle, or shuttle between home and such points.
// - The followed entity is held by counted reference and dropped once it has left
//   the world; the effect then stays at its own place.
// - The server tick does the logic; the draw advances the effect (not while paused)
//   and draws it.
// - The hour window applies with "Game Time influenced"; without it the effect runs
//   at every hour.

#include <cstdint>

#include "common/objects/ObjBaseEntity.h"

class cFXBase;
class cModInput;

class cObjFxMod : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr uint8_t STATE_ACTIVE = 0x1;
    static constexpr uint8_t STATE_OUT_OF_HOURS = 0x2;
    static constexpr uint8_t STATE_TOO_FAR = 0x4;

    cObjFxMod();
    ~cObjFxMod() override;

    DECLARE_ENTITY_TEARDOWN()
    int HandleKey(const char* key, const char* value) override;
    void Draw() override;
    void Update(float frameTime) override;
    void Spawn() override;
    void UpdateAABB() override;
    virtual void Activate();
    virtual void Deactivate();

    void UpdateByCamDist(float dt);
    void UpdateByGameTime();
    // The effect's axis towards the sun and its colour by daytime are not defined: nothing.
    void UpdateBySun(float dt) {}
    void UpdateRandomMove(float dt);

    int32_t m_nFxId = -1;
    cObjEntity* m_pFollow = nullptr;     // counted reference
    int16_t m_nFollowSlot = -1;          // where it stood in the server's table
    char* m_pszFollowName = nullptr;
    tVect3 m_vFollowOffset{ 0.0f, 0.0f, 0.0f };   // in the followed entity's frame
    float m_fLastDt = 0.0f;
    cFXBase* m_pFx = nullptr;
    cModInput* m_pInput = nullptr;
    float m_fCamTimer = 0.5f;            // the first tick measures at once
    float m_fMaxCamDist = 500.0f;
    float m_fSpawnRadius = 0.0f;
    uint8_t m_bUseAngles = 0;
    uint8_t m_bOrientBySun = 0;
    uint8_t m_bFadeBySun = 0;
    uint8_t m_bFadeByCamDist = 0;
    uint8_t m_bGameTime = 0;
    uint8_t m_byStartHour = 0;
    uint8_t m_byStopHour = 24;
    float m_fRandomSpeed = 0.0f;
    tVect3 m_vMoveTarget{ 0.0f, 0.0f, 0.0f };
    tVect3 m_vCurPos{ 0.0f, 0.0f, 0.0f };
    uint8_t m_byState = 0;

private:
    // The followed entity while it is in the world; else null, the reference dropped.
    cObjEntity* Followed();
    // The entity's position moved by the distance in the direction of the angle (radians).
    tVect3 AroundHome(float angle, float distance) const;
};

// The input modifier of a particle-system effect, or null.
cModInput* GetFXModOfKind(cFXBase* fx);

cObjEntity* CreatecObjFxMod();
