#pragma once
// A school of small ambient fish: one model drawn once per fish, each with its own
// position, velocity and size. It has no brain and never meets the tackle; the lure
// effects create it, scatter it, send it to a focus point and fade it. It steers
// itself: a spring to each fish's goal, separation, damping and a speed limit, and
// a new goal around the focus point whenever it arrives.
//
// Phases (m_nPhase): 0 disabled (no model, for good), 1 idle, 2 travelling to the
// focus point, 3 holding there, 4 hold over. Visibility (m_nVisState): 0 hidden,
// 1 shown, 2 fading out, 3 fading in; a fade takes a second.

#include <cstdint>

#include "common/objects/ObjBaseEntity.h"

struct tFishBankFish
{
    tVect3 m_vPos;
    tVect3 m_vNewPos;
    tVect3 m_vTarget;      // the fish's own goal
    tVect3 m_vVel;
    tVect3 m_vNewVel;      // the heading drawn
    tVect3 m_vScale;       // one factor on all axes
    tVect3 m_vSteer;       // seek acceleration of the step
    tVect3 m_vSeparation;  // separation acceleration of the step
};

class cObjFishBank : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    enum : int32_t
    {
        PHASE_DISABLED = 0,
        PHASE_IDLE = 1,
        PHASE_TRAVEL = 2,
        PHASE_HOLD = 3,
        PHASE_HOLD_OVER = 4,
    };
    enum : int32_t
    {
        VIS_HIDDEN = 0,
        VIS_SHOWN = 1,
        VIS_FADE_OUT = 2,
        VIS_FADE_IN = 3,
    };
    // A larger "count" is clamped: the separation pass is quadratic.
    static constexpr int32_t MAX_COUNT = 256;

    ~cObjFishBank() override;

    DECLARE_ENTITY_TEARDOWN()
    // "count" (clamped to 0..MAX_COUNT), "spread", "top_speed", "model_anim"; the rest
    // goes to the base entity.
    int HandleKey(const char* key, const char* value) override;
    void Draw() override;
    void DrawDebug() override;
    void Update(float dt) override;
    // The model, its animation, then the fish; no model leaves the school disabled.
    void Spawn() override;
    // The box stays the one grown around the fish.
    void UpdateAABB() override {}

    // Allocates m_nCount fish, scatters them around the position and picks a path.
    void SetBankSize();
    // Scatters the fish in the spread box around the point; holding (phase 3) for no
    // time at the centre of their box afterwards.
    void ResetBank(float x, float y, float z);
    void SetFocusPoint(tVect3 point, float stayTime, tVect3 focusBox);
    // A new goal around the focus point and each fish's own around it; answers 1.
    int SelectPath();
    void SetVisible(int32_t visible, int32_t immediate);

    // The fish allocated; m_nCount may have been changed since.
    int32_t GetFishCount() const { return m_nAllocated; }

    int32_t m_nCount = 20;
    tVect3 m_vSpread = tVect3(2.0f, 2.0f, 2.0f);
    float m_fTopSpeed = 3.0f;
    char* m_szModelAnim = nullptr;    // counted copy, may be null
    int32_t m_nPhase = PHASE_IDLE;
    int32_t m_bActive = 0;
    float m_fStayTime = 10.0f;
    tVect3 m_vFocusBox = tVect3(5.0f, 5.0f, 5.0f);
    tVect3 m_vFocusPoint = g_vZero;
    tVect3 m_vPathStart = g_vZero;
    tVect3 m_vGoal = g_vZero;
    float m_fLastGoalDistSq = 9999999.0f;
    float m_fSpeedFactor = 1.0f;
    float m_fAlpha = 0.0f;
    int32_t m_nVisState = VIS_HIDDEN;
    tFishBankFish* m_pFishes = nullptr;   // counted allocation of m_nAllocated records

private:
    void FreeFishes();
    void ResetBox();
    void GrowBox(const tVect3& p);

    int32_t m_nAllocated = 0;
};

cObjEntity* CreatecObjFishBank();
