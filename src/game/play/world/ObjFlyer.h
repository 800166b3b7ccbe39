#pragma once
// An ambient flying model ("obj_flyer") that goes round a closed loop of way points
// for ever: straight or along cubic Hermite curves, its speed changing evenly from
// one way point's speed to the next, waiting where a way point says and turning
// along its path where it says. The entity stays where the map put it; only its
// model moves.
// - The loop starts at the way point the flyer's "target" names and must come back
//   to it; each leg must have speeds summing to more than 0.001 and a length, and
//   each way point a path type of 0 to 2. A flyer without a model or such a loop is
//   removed with a line on "MOD_OBJECTS".
// - The way points are held by counted reference; when one leaves the world the
//   flyer is removed with the path line.

#include <cstdint>

#include "game/play/world/ObjBaseNPC.h"

class cObjWayPoint;

class cObjFlyer : public cObjBaseNPC
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    cObjFlyer();
    ~cObjFlyer() override;

    DECLARE_ENTITY_TEARDOWN()
    // "model_anim", ignoring case; the others go to the base NPC.
    int HandleKey(const char* key, const char* value) override;
    void Draw() override;
    void DrawDebug() override;
    void Update(float frameTime) override;
    void Spawn() override;

    // 1 with the loop collected into m_ppWayPoints; 0, nothing kept, otherwise.
    int GetWayPoints();
    // Makes the next way point the current one and sets up the leg that leaves it.
    void ChangeNode();

    char* m_pszAnimName = nullptr;
    int32_t m_nCurrent = -1;
    int32_t m_nNext = 0;
    cObjEntity** m_ppWayPoints = nullptr;   // counted references, in path order
    int16_t* m_pnWayPointSlots = nullptr;   // where each stood in the server's table
    int32_t m_nWayPoints = 0;
    tVect3 m_vP0{ 0.0f, 0.0f, 0.0f };
    tVect3 m_vP1{ 0.0f, 0.0f, 0.0f };
    tVect3 m_vT0{ 0.0f, 0.0f, 0.0f };
    tVect3 m_vT1{ 0.0f, 0.0f, 0.0f };
    tVect3 m_vPrevPos{ 0.0f, 0.0f, 0.0f };
    float m_fDist = 0.0f;        // travelled on the leg
    float m_fSpeed = 1.0f;       // units per second
    float m_fAccel = 0.0f;
    float m_fTime = 0.0f;        // seconds on the leg
    float m_fDuration = 0.0f;    // seconds the leg takes
    int32_t m_bWaited = 0;

private:
    cObjWayPoint* WayPoint(int index) const;
    // False once a way point of the loop has left the world.
    bool PathInWorld() const;
    void ReleaseWayPoints();
    void RemoveForPath();
};

cObjEntity* CreatecObjFlyer();
