#pragma once
// The brain of one fish: a machine over seven states (frozen, daily routine,
// attack, fight, escape, catch, set-hook) that starts the fish's tasks, hears its
// senses, keeps a small stack of follow-up tasks and sends its body one command
// word a frame. The fish entity creates it, stores itself in m_pFish, calls Init
// and then Update once a tick.
//
// - Each of the fifteen tasks is made once in Init and moves between the idle and
//   the active list; at most one runs after any start.
// - The stack pops its top entry first: base entries run last.
// - Signals live for one update; a collision raises one only once the count-down
//   of the frames that report collisions has run out.
// - The free fish's daily routine and attack are in AiBrainRoutine.cpp; the hooked
//   fish's states (set-hook, fight, escape, catch) in AiBrainFight.cpp, and the
//   directions of its fight movements, built from the angler's boat, in AiBrainDirs.cpp.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "engine/core/math/Vector.h"
#include "game/play/fish/tasks/AiTaskMod.h"

class cAiSenseMod;
class cModel;
class cAiTaskMod_Attack;
class cObjBaseFish;
class cObjEntity;
class cFishLure;
class cFishAngler;
struct tBodyCommand;
struct tFishParams;

enum eAiBrainState : int8_t
{
    AISTATE_INVALID = -1,
    AISTATE_DAILYROUTINE = 0,
    AISTATE_ATTACK = 1,
    AISTATE_FIGHT = 2,
    AISTATE_ESCAPE = 3,
    AISTATE_CATCH = 4,
    AISTATE_SETHOOK = 5,
};

enum eAiSignal : uint8_t
{
    AISIGNAL_SIGHT = 0,
    AISIGNAL_HEAR = 1,
    AISIGNAL_COLLISION = 2,
};

enum eFishRoutine : int8_t
{
    FISH_ROUTINE_NONE = -1,
    FISH_ROUTINE_EATING = 0,
    FISH_ROUTINE_RESTING = 1,
    FISH_ROUTINE_WANDERING = 2,
};

// Bits of cAiBrainMod::m_nFlags.
enum eAiBrainFlag : uint32_t
{
    AIFLAG_COLLIDED = 0x1,
    AIFLAG_COLLISION_PENDING = 0x2,
    AIFLAG_FLIP_ANGLE = 0x4,
    AIFLAG_ROUTINE_CHANGED = 0x10,
    AIFLAG_TASK_COMPLETED = 0x20,
    AIFLAG_RESTART_ROUTINE = 0x40,
};

struct tAiSignal
{
    int32_t m_nSourceId = -1;          // entity id of the cause, -1 none
    cAiSenseMod* m_pSense = nullptr;   // the sense that raised it; null for a collision
    uint8_t m_nType = AISIGNAL_SIGHT;
};

// One parameter of a stacked task; the words hold floats and integers only.
struct tAiStackParam
{
    uint32_t m_aValue[3] = {};
    int8_t m_nId = -1;
    uint8_t m_nKind = AIPARAM_NONE;
};

struct tAiStackEntry
{
    tAiStackParam m_aParams[2];
    int8_t m_nType = -1;
    int8_t m_nParamCount = 0;
};

// The movements of a fight, in the order of their draw weights.
enum eFightMovement : int
{
    FIGHT_RUN = 0,
    FIGHT_CHARGE = 1,
    FIGHT_JUMP = 2,
    FIGHT_LAYTIRED = 3,
};

class cAiBrainMod
{
public:
    static constexpr int STACK_SIZE = 4;
    static constexpr float COLLISION_DELAY = 1.0f;
    // Below this calm a fish that spat the lure flees from the angler.
    static constexpr int8_t ESCAPE_CALM = 25;

    cAiBrainMod();
    ~cAiBrainMod();
    cAiBrainMod(const cAiBrainMod&) = delete;
    cAiBrainMod& operator=(const cAiBrainMod&) = delete;

    // The fish entity's calls.
    void Init();
    void InitAnims();
    void Update(float dt);
    // The debug view while "DrawAi" is 1 (AiBrainDraw.cpp).
    void Draw();
    static const char* StateName(int state);
    static const char* RoutineName(int routine);
    void Reinit() {}
    void Release();
    void Freeze() { m_nNextState = AISTATE_INVALID; }
    void Unfreeze() { m_nNextState = AISTATE_DAILYROUTINE; }
    // The lure came off, was spat or the line broke: the angler is told unless the catch
    // began, and the fish escapes.
    void RunOff();
    void MustSpit() { RunOff(); }
    void MustBreakLine() { RunOff(); }
    // The angler takes the fish in hand.
    void Hold();
    // The angler's strike: the set-hook task's quality, -1.0 without that task.
    float SetHook();
    // Always the zero vector: the pull reaches the fight body as a force instead.
    void GetPullingSpeed(tVect3& out);
    // The AI manager's notice that a lure left the water: an attack on it is given up.
    void LureRemove(int lureId);

    // The body-state machine's calls.
    // The lure hangs on the fish and its angler is told; false without the lure.
    bool BiteLure();
    // The running attack ends as completed, unless its lure has gone.
    void ShouldSetHook();
    // The running attack's approach step; 0 without an attack.
    int TargetLure(float dt);
    // The jump animation leaves (true) or re-enters (false) the water.
    void BeginJump(bool begin);
    void EndCurrentTask();
    void EndAnim();
    void SetCanUpdateWalk(bool on);

    // Signals.
    void AddSenseSignal(cAiSenseMod* sense, cObjEntity* source, uint8_t type);
    // The first signal of that type at index start or later, *next its index + 1; null and 0 for none.
    tAiSignal* GetSignal(uint8_t type, int start, int* next);

    // A task's report that it ended by itself.
    void TaskCompleted(cAiTaskMod* task);

    // The daily routine: eat, rest or wander as the AI manager's routine for the species
    // says; a lure seen after 5 s in it starts the attack (AiBrainRoutine.cpp).
    void InitDailyRoutineState();
    bool EndDailyRoutineState() { return true; }
    bool CanStartDailyRoutine() const { return true; }
    void ProcessDailyRoutineState();
    void TaskCompletedDailyRoutineState(cAiTaskMod* task);
    void StartDailyRoutineTask();
    // Flags a routine that changed.
    void InterogateAiManager();
    void StartEat();
    void StartRest();
    void StartWander();
    void FindPointToEat(tVect3* out) const;
    void FindPointToRest(tVect3* out) const;
    // The attack: hesitate before the lure, judge it, strike or turn away.
    void InitAttackState();
    bool EndAttackState();
    bool CanStartAttackState() const { return true; }
    void ProcessAttackState();
    void TaskCompletedAttackState(cAiTaskMod* task);
    // A lure is known, and no solid of the level stands between the fish and it.
    bool CanStrike(int lureId) const;
    // The AI manager's bite and fight values of the fish's species; null without them.
    const tFishParams* GetFishParams() const;

    // The hooked fish (AiBrainFight.cpp). The set-hook: the fish holds the lure while
    // the angler may strike.
    void InitSetHookState();
    bool EndSetHookState() { return true; }
    bool CanStartSetHookState() const { return true; }
    void ProcessSetHookState() {}
    void TaskCompletedSetHookState(cAiTaskMod* task);
    // The lure comes free and the fish loses calm; a fish left below ESCAPE_CALM keeps
    // its angler's client to flee from.
    void Spit();
    void IncreaseStress();
    // The fight: a chain of runs, charges, jumps and rests on the line.
    void InitFightState();
    bool EndFightState();
    bool CanStartFightState() const { return true; }
    void ProcessFightState();
    void TaskCompletedFightState(cAiTaskMod* task);
    // Draws the next movement by energy and species weights; pitch and spread are the
    // species' jump pitch and fight duration spread (0 without its parameters).
    int GetNextFightMovement(float& pitch, float& spread);
    // Starts the next movement after the completed task (null at the start); a forced
    // movement is a jump.
    void FightMovement(cAiTaskMod* completed, int avoid, bool forced);
    // Each frame of a run the fish tires by the line's pull; lying tired it recovers.
    void LoseEnergy();
    void RecoverEnergy();
    // The fish's momentum against the line: speed x weight x 100.
    float GetFishForce() const;
    // More than 0.3 under the surface.
    bool IsInWater() const;
    // The line pulls towards the cast position once its tension reaches 0.25.
    void UpdatePullingForce();
    void ApplyAttractionForce();
    // The escape: the fish hides from the angler, then leaves the lake or goes back to its routine.
    void InitEscapeState();
    bool EndEscapeState();
    bool CanStartEscapeState() const { return true; }
    void ProcessEscapeState();
    void TaskCompletedEscapeState(cAiTaskMod* task);
    // The AI manager hands the fish back to the spawn manager; 1 when it was removed.
    int RequireRemove();
    // The catch: a tired fish near the angler is landed.
    bool TestCatch();
    void InitCatchState();
    bool EndCatchState();
    bool CanStartCatchState() const { return true; }

    // The directions of the fight (AiBrainDirs.cpp), from the angler of the lure; without
    // one the casting direction is +z at the origin and the side +x.
    tVect3& GetCastDir(tVect3& out) const;
    tVect3& GetCastPos(tVect3& out) const;
    void GetXZRefCastDir(tVect3& dir, tVect3& pos) const;
    tVect3& GetSideCastDir(tVect3& out) const;
    // Near the boat the casting direction; further off across it, the sides alternating.
    void GetDir2(tVect3& out);
    // The height becomes the sine of the pitch, then the direction is normalised.
    static void MakeDir2(tVect3& dir, float pitch);
    // A random pitch of -10 to 10 degrees when asked, else level.
    void GetRunDir2(tVect3& out, bool randomPitch);
    void GetChargeDir2(tVect3& out, bool randomPitch) { GetRunDir2(out, randomPitch); }
    void GetJumpDir2(tVect3& out, float pitch);
    // Whether the position is in front of the boat (at most 135 degrees off the casting
    // direction). *flag, when given, is 1, or 0 for an invalid position whose direction
    // does not point back towards the front.
    bool IsDirValidPos(const tVect3& pos, const tVect3* dir, int* flag) const;

    // The bite: the lure and its angler's client, the lure bitten when asked.
    void SetBiteLure(int lureId, bool bite);
    // The angler that owns the lure, while the AI manager holds the lure and it exists.
    cFishAngler* GetPlayer() const;
    // The running attack's bite test with the distance check; 0 without an attack.
    int CanBite();
    void RejectLure();
    bool IsLurePresent() const;
    // Tells the lure's angler's client of the attack.
    void SignalAttack();
    // From the fish to the go-to task's target.
    float GetDistToTarget() const;

    // The pool.
    cAiTaskMod* GetTask(int type, const cList<cAiTaskMod*>& list) const;
    cAiTaskMod* GetTask(int type) const { return GetTask(type, m_AllTasks); }
    cAiTaskMod* StartTask(int type);
    int BeginTask(int type);
    void StopTask(int type);
    void RemoveTask(cAiTaskMod* task);
    void StopAllTasks();
    void TerminateAllTasks();
    // How far one play of the animation of the fish's part 0 moves it: 0 for none, -1 looped.
    float GetAnimDist(int index) const;

    // The task stack; an id of -1 gives no parameter.
    void PushNewTask(int type, int id = -1, const tAiTaskParam& value = {});
    void PushTask(int type, int id = -1, const tAiTaskParam& value = {});
    void PushBase(int type, int id = -1, const tAiTaskParam& value = {});
    void PushParam(int id, const tAiTaskParam& value);
    tAiStackEntry* PopTask();
    void ClearTaskStack() { m_nStackTop = -1; }
    int ExecStack();
    void UpdateTaskStack();
    void UpdateBodyCommands();
    static void SendBodyCommand(cModel* model, tBodyCommand* command);

    int32_t m_nAnimSwimStart = 0;
    int32_t m_nAnimSwim = 0;
    int32_t m_nAnimSwimFast = 0;
    int32_t m_nAnimSwimFinish = 0;
    tAiStackEntry m_aTaskStack[STACK_SIZE];
    cList<cAiSenseMod*> m_Senses{ 2, 2 };        // owned
    cList<cAiTaskMod*> m_AllTasks{ 16, 4 };      // owned
    cList<cAiTaskMod*> m_ActiveTasks{ 16, 4 };
    cList<cAiTaskMod*> m_IdleTasks{ 16, 4 };
    cList<tAiSignal> m_Signals{ 4, 4 };
    int8_t m_nRoutine = FISH_ROUTINE_NONE;
    cObjBaseFish* m_pFish = nullptr;  // not owned
    uint32_t m_nBodyCmd = 0;
    tVect3 m_vPullForce;
    tVect3 m_vHeading;
    float m_fCollisionDelay = 0.0f;
    tVect3 m_vCollision;
    int32_t m_nLureId = -1;
    int32_t m_nClientId = -1;
    uint32_t m_nScriptParam = 0;
    int8_t m_nCalm = 100;
    int8_t m_nWalkType = 0;
    uint8_t m_bCaught = 0;
    int8_t m_nStackTop = -1;
    uint8_t m_nWonderCount = 0;
    uint32_t m_nFlags = 0;
    float m_fStateTime = 0.0f;
    float m_fLastDt = 0.0f;
    int8_t m_nState = AISTATE_INVALID;
    int8_t m_nNextState = AISTATE_DAILYROUTINE;
    uint8_t m_bSideRight = 1;


private:
    void UpdateStates();
    void ProcessStates();
    void UpdateCollision(float dt);
    bool CanStartState(int state);
    bool EndState(int state);
    void InitState(int state);
    void TaskCompletedInState(cAiTaskMod* task);
    void InitInvalidState();
    void ProcessDailyRoutineSignals();
    // The routines' own steps, which have nothing to do.
    void ProcessEat() {}
    void ProcessRest() {}
    void ProcessWander() {}
    // Eat or rest (the task type) at the place the AI manager offers, else where the fish is.
    void StartAtPlace(int type);
    // Starts the go-to task towards the place and begins it.
    void GoTo(const tVect3& place);
    void ProcessAttackSignals();
    void ProcessAttackLureSignal(const tAiSignal& signal);
    void ProcessAttackHearSignal(const tAiSignal&) {}
    void TaskWonderComplete(cAiTaskMod* task);
    void TaskAttackComplete(cAiTaskMod* task);
    // The signal's lure and, while its entity exists, where it is.
    void GiveLure(cAiTaskMod* task, const tAiSignal& signal);
    cAiTaskMod_Attack* ActiveAttack() const;
    // The engaged lure's entity, null when it has gone.
    cFishLure* LureEntity() const;
    // The player entity of m_nClientId, null without one.
    cFishAngler* ClientAngler() const;
    // Kept between 0 and the fish's scale.
    void ChangeEnergy(float by);
};
