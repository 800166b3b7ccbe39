#pragma once
// The level's time of day: the one time controller entity of a map, which the
// game server spawns when a game is entered.
// Stand-in until the time controller lands: it registers itself and follows the
// server's pause with its effects.

#include <cstdint>

#include "common/objects/ObjScriptedEntity.h"

class cObjTimeController : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
public:
    cObjTimeController();
    ~cObjTimeController() override;

    // Pauses or resumes its two effect objects by the server's pause flag.
    void UpdateFXState();
    // The level's drawing step after its entities: the sky effects of the instance; none yet.
    static void DrawAfterEntity();
    // Its late sun effects, drawn after the 3D scene; none yet.
    virtual void DrawLast() {}

    int32_t m_bFxPaused = 0;
    int32_t m_bActive = 1; // cleared on the menu map
    // The near plane, the far plane and the near cull distance the camera takes while it
    // is active; the camera manager's far distance is the far cull.
    float m_afZ[3] = { 0.1f, 1000.0f, 0.1f };
    // The sun of the time of day, as the lens flare takes it each frame.
    float m_fSunPower = 1.0f;
    float m_fSunAngle = 90.0f; // degrees, 0 and 180 at the horizon
};

// The instance or null: set by its constructor, cleared by its destructor.
extern cObjTimeController* g_pTimeController;
