#pragma once
// The fifteen fish tasks. Each class answers its type and name here.

#include "game/play/fish/tasks/AiTaskMod.h"

// Every task but the catch and the dive jump reports its end to the brain.
template <int Type, class Base = cAiTaskMod, bool Reports = true>
class cAiTaskKind : public Base
{
public:
    int32_t GetType() const override { return Type; }
    void End() override
    {
        if constexpr (Reports)
            this->EndAndReport();
        else
            cAiTaskMod::End();
    }
};

// Follows a route of up to five points, planned by the AI manager, to its target and
// picks the swim by the distance left (AiTaskMove.cpp).
class cAiTaskMod_GoTo : public cAiTaskKind<TASK_GOTO>
{
public:
    static constexpr int MAX_ROUTE = 5;
    static constexpr float RUN_DIST = 10.0f;     // the fast swim from here on
    static constexpr float FINISH_MARGIN = 3.0f; // the finishing swim within its distance and this

    void Update(float dt) override;
    void Draw() override;
    void Reset() override { m_bNewTarget = 1; }
    void Stop() override { m_bNewTarget = 1; }
    void Begin() override;
    void End() override;
    // Id 7 is the target; every call keeps Begin from picking one.
    bool SetTaskParam(int32_t id, const tAiTaskParam& value) override;

    bool FormatRoute();
    // True once the last route point is passed, or without one.
    bool UpdateRoute2();
    // The fish has passed the current route point: it and the segment's start lie on one side.
    bool ReachedTmpTarget2() const;
    void UpdateWalkType();
    bool ShouldBeginRun(float dist) const { return dist >= RUN_DIST; }
    bool ShouldBeginSlow(float dist) const { return dist <= m_fFinishDist + FINISH_MARGIN; }
    bool ShouldBeginFinish(float dist) const { return dist <= m_fFinishDist + FINISH_MARGIN; }
    void DrawRoute();

    tVect3 m_vRoute[MAX_ROUTE];
    tVect3 m_vSegStart;
    tVect3 m_vTarget;
    float m_fFinishDist = 0.0f;
    // The body-state machine's switch for the walk type's updates.
    uint8_t m_bCanUpdateWalk = 0;
    int8_t m_nRouteCount = 0;
    int8_t m_nRouteIdx = -1;
    uint8_t m_bNewTarget = 1;
};

// Idle where the go-to brought the fish, levelling it, for 5 to 10 s; after half its
// meals the fish turns (AiTaskStay.cpp).
class cAiTaskMod_Eat : public cAiTaskKind<TASK_EAT>
{
public:
    void Update(float dt) override;
    void Begin() override;
    void End() override;
    virtual float GetTaskTime() const;
};
// As eating, with the rest animation, for 40 to 60 s and no turn after.
class cAiTaskMod_Rest : public cAiTaskKind<TASK_REST, cAiTaskMod_Eat>
{
public:
    void Begin() override;
    float GetTaskTime() const override;
};

// Swims along up to three way points around the repulsors to a hiding point.
class cAiTaskMod_Hide : public cAiTaskKind<TASK_HIDE>
{
public:
    static constexpr int MAX_WAYPOINTS = 3;
    static constexpr float REACHED = 1.5f;

    void Update(float dt) override;
    void Draw() override;
    void Begin() override;
    // Id 6 is the hiding point: the path is planned at once.
    bool SetTaskParam(int32_t id, const tAiTaskParam& value) override;

    tVect3 m_vWayPoints[MAX_WAYPOINTS];
    uint8_t m_nWayPointCount = 0;
};

// Closes in on a lure: swims at it until within 2, then moves the fish itself until
// its mouth is at the lure, judges the appeal once more and bites (AiTaskAttack.cpp).
class cAiTaskMod_Attack : public cAiTaskKind<TASK_ATTACK>
{
public:
    enum eAttackPhase : uint8_t
    {
        ATTACKPHASE_START = 0,
        ATTACKPHASE_APPROACH = 1,
        ATTACKPHASE_BITE = 2,
        ATTACKPHASE_COMPLETED = 3,
        ATTACKPHASE_INCOMPLETE = 4,
        ATTACKPHASE_SHOULDEND = 5,
    };
    static constexpr float APPROACH_DIST = 2.0f;  // the task moves the fish from here on
    static constexpr float APPROACH_TIME = 5.0f;
    static constexpr float BITE_DIST = 1.5f;
    static constexpr float MOUTH_FACTOR = 0.0127f; // of the fish length

    void Update(float dt) override;
    // A dart from the fish to the target; the wonder draws the same.
    void Draw() override;
    void Begin() override;
    void OnComplete() override { m_nFlags |= COMPLETED; }
    // Id 1, the target, only under the water; id 2, the lure, when the fish may attack
    // it and a running attack keeps its own.
    bool SetTaskParam(int32_t id, const tAiTaskParam& value) override;

    void ProcessAttack(float dt);
    // The close approach; true once the mouth has arrived.
    bool ProcessTargetLure(float dt);
    void ProcessBite() { KeepOffBottom(); }
    void ProcessCompletedAttack();
    void ProcessIncompleteAttack();
    void ProcessShouldEnd();
    // The last appeal test, against "fbite" ("fbitehard" on hard).
    bool CanBite(bool checkDistance);
    void DoBite();
    // Tells the lure's angler's client of the attack.
    void SignalAttack();
    bool IsLureAttackable(int lureId) const;

    tVect3 m_vTarget;
    tVect3 m_vBitePos;
    int32_t m_nLureId = -1;
    uint8_t m_nPhase = ATTACKPHASE_START;

protected:
    bool MayAttack(int lureId) const;
};

// Faces the lure for 3 to 5 s before the fish decides, claiming it.
class cAiTaskMod_Wonder : public cAiTaskKind<TASK_WONDER, cAiTaskMod_Attack>
{
public:
    void Update(float dt) override;
    void Begin() override;
    // Id 1 is taken anywhere; id 2 always, ending the task at its next update when
    // the fish may not attack the lure.
    bool SetTaskParam(int32_t id, const tAiTaskParam& value) override;
};

// The fight's run: 2 s plus a random part of the spread along its direction, bent by
// the line's pull and kept from breaking the surface; the fish tires meanwhile
// (AiTaskFight.cpp). An aborted run, or one that points behind the boat, ends.
class cAiTaskMod_Run : public cAiTaskKind<TASK_RUN>
{
public:
    static constexpr float MIN_TIME = 2.0f;

    void Update(float dt) override;
    void Draw() override;
    void Begin() override;
    // Id 3 is the direction, normalised (+z for a zero vector).
    bool SetTaskParam(int32_t id, const tAiTaskParam& value) override;

    bool CheckValidPos();
    void UpdateRunDir();
    // A level or rising run within 1.0 of the surface; near within 0.5.
    bool EnterRunMinDeep(bool& near) const;
    virtual void AdjustDirByWaterSurface();

    tVect3 m_vRunDir{ 0.0f, 0.0f, 1.0f };
};
// A run with the charge animation.
class cAiTaskMod_Charge : public cAiTaskKind<TASK_CHARGE, cAiTaskMod_Run>
{
public:
    void Begin() override;
};
// Runs to the surface, levels out, turns along its direction and leaps; ends once the
// body reports it back in the water.
class cAiTaskMod_Jump : public cAiTaskKind<TASK_JUMP, cAiTaskMod_Run>
{
public:
    // Bits of m_nJumpFlags.
    static constexpr uint8_t JUMP_AIRBORNE = 1;
    static constexpr uint8_t JUMP_LANDED = 2;
    static constexpr uint8_t JUMP_AT_SURFACE = 4;
    static constexpr float JUMP_DEPTH = 0.5f;   // the fish levels out closer than this
    static constexpr float ALIGNED = 0.95f;

    void Update(float dt) override;
    void Reset() override { m_nJumpFlags = 0; }
    void Begin() override;
    void End() override;

    bool CanJump() const;
    bool CanDoTheJump() const;
    void Prejump();
    void Jump();
    void ProcessJump(float dt);

    uint8_t m_nJumpFlags = 0;
};
// A tired fish lies on its side facing the angler while it recovers, then gets up.
class cAiTaskMod_LayTired : public cAiTaskKind<TASK_LAYTIRED>
{
public:
    static constexpr uint8_t GETTING_UP = 1;

    void Update(float dt) override;
    void Begin() override;
    void End() override;

    uint8_t m_nLayState = 0;
};

// Turns the fish by 45 or 90 degrees left or right with the matching body animation.
class cAiTaskMod_Turn : public cAiTaskKind<TASK_TURN>
{
public:
    enum eKind : uint8_t { KIND_NONE = 0, KIND_LEFT45 = 1, KIND_RIGHT45 = 2, KIND_LEFT90 = 3, KIND_RIGHT90 = 4 };

    void Update(float dt) override;
    void Begin() override;
    // Id 5: the value's first byte is the kind.
    bool SetTaskParam(int32_t id, const tAiTaskParam& value) override;

    void SetupTurn();
    // Degrees a second, negative to the left.
    float GetTurnSpeed() const;
    // True once the turn time has run out.
    bool UpdateEntAngle(float dt);

    uint8_t m_nTurnKind = KIND_NONE;
};
// The landing of a held fish: the catch animation may lift it out of the water; the
// body script ends the task (AiTaskHook.cpp).
class cAITaskMod_Catch : public cAiTaskKind<TASK_CATCH, cAiTaskMod, false>
{
public:
    void Begin() override;
    void End() override;
};

// The fish holds the lure for its window while it turns, then swims a short way ahead;
// the angler's strike is rated by how near the window's middle it falls.
class cAiTaskMod_SetHook : public cAiTaskKind<TASK_SETHOOK>
{
public:
    // The variants: none, the four turns (left lowers the heading), the short run.
    enum eHookMove : uint8_t
    {
        HOOK_NONE = 0,
        HOOK_LEFT45 = 1,
        HOOK_RIGHT45 = 2,
        HOOK_LEFT180 = 3,
        HOOK_RIGHT180 = 4,
        HOOK_RUN = 5,
    };
    static constexpr float DEFAULT_TIME = 3.0f;
    static constexpr float RUN_AHEAD = 5.0f;
    static constexpr float NEAR_TARGET = 0.2f;

    void Update(float dt) override;
    void Reset() override { m_nHookMove = HOOK_NONE; }
    void Begin() override;
    void EndAnim(const char* animName) override;

    // The window in seconds, from the species and the lure; halved for a trophy.
    float CalculateSetHookTime() const;
    // 0 for a strike in the window's middle to 1 at its start or end; the task ends at its next update.
    float SetHook();
    void UpdateSetHook(float dt);
    void Turnning(float dt);
    // A point a little ahead and not above, reached around the obstacles; the fish's own without a route.
    void GetValidTargetForRun(tVect3& out) const;

    tVect3 m_vRunTarget;
    uint8_t m_bHookSet = 0;
    uint8_t m_nHookMove = HOOK_NONE;
};

// Turns away from a lure in a random turn, requests it once more and sends the brain
// back to the daily routine.
class cAiTaskMod_Reject : public cAiTaskKind<TASK_REJECT, cAiTaskMod_Turn>
{
public:
    void Update(float dt) override;
    void Begin() override;
    void End() override;

    uint8_t m_nTurnCount = 0;
};

// The ambient jump of a fish just under the surface; the body script ends it, and the
// fish then swims off to a new place. It does not report to the brain.
class cAiTaskMod_DJump : public cAiTaskKind<TASK_DJUMP, cAiTaskMod, false>
{
public:
    static constexpr float UNDER_SURFACE = 0.3f;

    void Draw() override;
    void Stop() override;
    void Begin() override;
    void End() override;
};
