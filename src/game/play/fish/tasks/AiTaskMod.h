#pragma once
// What a fish does, one task at a time: its brain keeps one object of each of the
// fifteen types, starts one, hands it parameters, updates it every tick and stops
// it; a task that finishes by itself reports back to the brain. The tasks steer
// the fish and ask its body for animations through the brain's command word.
//
// - Parameters are tagged values: each class takes the ids of its own and hands
//   every other id to its base class; an id nobody takes is refused.
// - A task outside 0..14 is never made.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cAiBrainMod;
class cFishPart;
class cObjBaseFish;

enum eAiTaskType : int8_t
{
    TASK_INVALID = -1,
    TASK_GOTO = 0,
    TASK_EAT = 1,
    TASK_REST = 2,
    TASK_WONDER = 3,
    TASK_HIDE = 4,
    TASK_ATTACK = 5,
    TASK_RUN = 6,
    TASK_CHARGE = 7,
    TASK_JUMP = 8,
    TASK_LAYTIRED = 9,
    TASK_TURN = 10,
    TASK_CATCH = 11,
    TASK_SETHOOK = 12,
    TASK_REJECT = 13,
    TASK_DJUMP = 14,
    TASK_COUNT = 15,
};

// "TASK_GOTO" .. "TASK_DJUMP"; "TASK_INVALID" for any other type.
const char* AiTaskName(int type);

// The ids of SetTaskParam.
enum eAiTaskParamId : int8_t
{
    AITASKPARAM_NONE = -1,
    AITASKPARAM_TIME = 0,       // 32-bit word: the timer, f32 seconds
    AITASKPARAM_TARGET = 1,     // vector: where the lure is
    AITASKPARAM_LURE = 2,       // integer: the lure's entity id
    AITASKPARAM_RUNDIR = 3,     // vector
    AITASKPARAM_TURNKIND = 5,   // 32-bit word, its low byte 1..4
    AITASKPARAM_HIDEPOINT = 6,  // vector
    AITASKPARAM_GOTOPOINT = 7,  // vector
};

// How a parameter is kept on the brain's task stack and handed to the task.
enum eAiParamKind : uint8_t
{
    AIPARAM_VECTOR = 0,
    AIPARAM_INT = 1,
    AIPARAM_WORD = 2,
    AIPARAM_NONE = 0xFF,
};

// One parameter value, tagged with its kind.
struct tAiTaskParam
{
    uint8_t m_nKind = AIPARAM_NONE;
    tVect3 m_vValue;           // AIPARAM_VECTOR
    int32_t m_nValue = 0;      // AIPARAM_INT
    uint32_t m_dwValue = 0;    // AIPARAM_WORD

    static tAiTaskParam Vector(const tVect3& v);
    // Truncated towards zero, saturated at the ends of the 32-bit range.
    static tAiTaskParam Int(float value);
    static tAiTaskParam Word(uint32_t word);
    // A 32-bit word holding the float's bits unchanged.
    static tAiTaskParam Seconds(float seconds);
    // The value's first 32-bit word as it is stored.
    uint32_t FirstWord() const;
};

class cAiTaskMod
{
public:
    // Bits of m_nFlags.
    static constexpr uint8_t RUNNING = 1;
    static constexpr uint8_t ENDED = 2;
    static constexpr uint8_t COMPLETED = 4;
    static constexpr uint8_t STOPPED = 8;
    static constexpr uint8_t ABORTED = 16;

    cAiTaskMod() = default;
    cAiTaskMod(const cAiTaskMod&) = delete;
    cAiTaskMod& operator=(const cAiTaskMod&) = delete;

    virtual int32_t GetType() const { return TASK_INVALID; }
    virtual const char* GetName() const { return AiTaskName(GetType()); }
    virtual ~cAiTaskMod() = default;
    virtual void Update(float dt) {}
    virtual void Draw() {}
    virtual void Reset() {}
    virtual void Stop() {}
    virtual bool IsRunning() const { return (m_nFlags & RUNNING) != 0; }
    virtual bool IsFinished() const { return (m_nFlags & (ENDED | COMPLETED | STOPPED)) != 0; }
    virtual void Begin() { m_nFlags = RUNNING; }
    virtual void SetStopped() { m_nFlags |= ENDED | STOPPED; }
    virtual void SetAborted() { m_nFlags |= ABORTED; }
    virtual void End();
    virtual bool IsCompleted() const { return (m_nFlags & (ENDED | COMPLETED)) == (ENDED | COMPLETED); }
    virtual void OnComplete() {}
    virtual bool SetTaskParam(int32_t id, const tAiTaskParam& value);
    virtual int8_t GetStep() const { return m_nStep; }
    virtual void SetStep(int8_t step) { m_nStep = step; }
    virtual void EndAnim(const char* animName) {}

    // Turns the fish towards the direction at a limited rate under the water, at once above it.
    void AdjustAngle(const tVect3& dir, float dt);
    // Levels the fish, keeping its heading, with a slight nose-up pitch.
    void ResetAngle();
    // Lifts a fish that scrapes the ground to 0.25 above it, levelled.
    void KeepOffBottom();

    cAiBrainMod* m_pBrain = nullptr;  // not owned
    uint8_t m_nFlags = 0;
    int8_t m_nStep = -1;   // the follow-up task type of a daily-routine task, -1 none
    float m_fTime = 0.0f;

protected:
    cObjBaseFish* Fish() const;
    // Part 0 of the fish's model, whose flags the fight and the catch switch; null without one.
    cFishPart* BodyPart() const;
    // The normalised third row of the fish model's rotation; zero without a model.
    tVect3 Forward() const;
    void FaceDirection(const tVect3& dir);
    // End, then the report to the brain.
    void EndAndReport();
};

// The fish's forward axis: the third row of its model's rotation, normalised (a zero
// row stays zero); false, and *out left alone, without a model.
bool FishForward(const cObjBaseFish* fish, tVect3* out);

// A uniform draw 0 to 1 of the shared random sequence.
float AiRandomFraction();

// A new task of the class of that type, owned by the caller; null for a type outside 0..14.
cAiTaskMod* CreateAiTask(int type);
