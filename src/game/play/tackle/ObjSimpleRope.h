#pragma once
// The line of the guide's simple rod: a polyline of up to 79 points moved by its own
// kinematic rules, with no bodies, no collision, no lure and no fish.
// - Point 0 is at the rod tip (the rod's "rod_line" bone, or the rod itself without
//   one); the highest index is the end of the line.
// - A cast throws each point on its own parabola, y = y0 + vy t - t^2, until it
//   stops 1.5 m below the water surface; the end's stop splashes once and brakes the
//   rod. Neighbours are never left more than 0.5 m apart.
// - Reeling pulls the points to the tip and drops the one next to it once it is
//   within 0.1 m; the count then stays at 0.
// - Main thread only.

#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "game/play/tackle/Reel.h"

class cObjSimpleRod;

class cObjSimpleRope
{
public:
    static constexpr int POINT_SLOTS = 80;
    static constexpr int MAX_POINTS = 79;
    static constexpr float LINK_LENGTH = 0.5f;
    static constexpr float NEW_POINT_DECAY = 0.975f;
    static constexpr float SETTLED_DECAY = 0.995f;
    static constexpr float FLOOR_DEPTH = 1.5f;
    static constexpr float END_EXTRA_TIME = 0.02f;
    // Squared: a point this close to the tip is dropped.
    static constexpr float DROP_DISTANCE_SQ = 0.010000001f;
    static constexpr uint32_t COLOUR = 0xFFFFFFFFu;
    static constexpr const char* SHADER = "RodLine";
    static constexpr const char* SPLASH_SOUND = "lure_splash";

    enum eState : int32_t { STATE_OFF = -1, STATE_CAST = 0, STATE_HANGING = 1, STATE_REELING = 2 };

    cObjSimpleRope();
    ~cObjSimpleRope();
    cObjSimpleRope(const cObjSimpleRope&) = delete;
    cObjSimpleRope& operator=(const cObjSimpleRope&) = delete;

    void Init(cObjSimpleRod* rod);
    // The "RodLine" shader and the "lure_splash" prototype.
    void Spawn();
    // Hanging when on, else off.
    void Activate(int on);
    // Hanging, with no point and no cast left.
    void PrepareCast();
    void Launch(tVect3 vel);
    void Retrieve(float speed);
    void Update(float dt);
    void Draw();
    // Every point in use extends the box.
    void UpdateAABB(tAABB* box) const;
    // The box extended to hold the point.
    static void Grow(tAABB* box, const tVect3& p);

    int32_t m_hShader = -1;
    cObjSimpleRod* m_pRod = nullptr;  // not owned
    int32_t m_nState = STATE_OFF;
    tVect3 m_vLaunchVel;
    float m_fRetrieveSpeed = 0.0f;
    int32_t m_bLanded = 0;
    int32_t m_hSplashSound = -1;
    int32_t m_nPoints = 0;
    tVect3 m_avPoints[POINT_SLOTS];
    float m_afPointTime[POINT_SLOTS];
    tVect3 m_avPointStart[POINT_SLOTS];
    tVect3 m_avPointVel[POINT_SLOTS];
    tLineVertex m_aLineVerts[2 * (POINT_SLOTS - 1)];

private:
    void ClearPoints();
    // The rod's launch bone, or the rod itself without one.
    tVect3 RodTip() const;
    void UpdateLaunch(float dt);
    void UpdateRetrieve(float dt);
};
