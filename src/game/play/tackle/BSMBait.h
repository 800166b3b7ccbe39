#pragma once
// The script class the lures' behaviour scripts extend ("cBSMBait"): the lure's
// model runs a scripted machine whose class derives from it. It hands the script
// the lure's depth, speed and line force, gives the lure the script's idle,
// dive and swim forces, orientation, mass and buoyancy, loads and plays its
// effects and sound, plays animations with one queued behind the current
// cycle, and keeps the script's tuning values; the lure reads currentState.
// - "Init" binds the lure (the owner of the machine's model, when it is a
//   lure); until then, or for any other owner, the lure's functions do nothing
//   and answer 0.
// - Angles in degrees; the orientation setters take sine and cosine with the
//   factor 3.1415/180, as the lures' scripts were tuned with.

#include <cstdint>

#include "engine/anim/ScriptedBodyStateMachine.h"

class cObjFishingBait;

class cBSMBait : public cScriptedBodyStateMachine
{
    DECLARE_SCRIPT_CLASS()
public:
    enum eState : int32_t
    {
        CS_ERROR = 0, CS_ACTIVATE = 1, CS_DEACTIVATE = 2, CS_INACTIVE = 3, CS_IDLE = 4,
        CS_DIVE = 5, CS_REEL = 6, CS_PULL = 7, CS_BITE = 8, CS_HOOKED = 9
    };
    // Where a lure effect plays, and the two effect kinds.
    enum eFxPos : int32_t { FXPOS_FRONT = 0, FXPOS_CENTER = 1, FXPOS_BACK = 2 };
    enum eFxKind : int32_t { FXUNDERWATER = 0, FXTOPWATER = 1 };
    static constexpr float DEGREE = 0.017452778f;

    cBSMBait();
    ~cBSMBait() override;

    cExportInf* ScrExport() override;
    void DestroyClass() override { delete this; }
    void Init() override;

    void AddIdleForce(float x, float y, float z);
    void AddDiveForce(float x, float y, float z);
    void AddSwimForce(float x, float y, float z);
    void AddOrientation(float x, float y);
    float GetYPos();
    float GetSpeed();
    float GetPosZSpd();
    float GetLineForce();
    void SetMass(float mass);
    void SetArchimedicC(float coefficient);
    void SetForceOrientCoeficient(float coefficient);
    void SetForceOrientClamp(float clamp);
    void SetIdleOrient(float angle) { SetOrient(&idleOrient, angle); }
    void SetDiveOrient(float angle) { SetOrient(&diveOrient, angle); }
    void SetSwimOrient(float angle) { SetOrient(&swimOrient, angle); }
    void SetFastSwimOrient(float angle) { SetOrient(&fastSwimOrient, angle); }
    void LoadSound(const char* name);
    void LoadFX(int32_t slot, const char* name1, const char* name2, int32_t position, int32_t where);
    void PlayFX(int32_t slot);
    void StopFX(int32_t slot);
    // "SetAnim" of the scripts: the playing animation is kept, a later one queued
    // unless immediate.
    int SetAnimQueued(const char* name, int32_t immediate);
    // Starts the queued animation once its cycle is due; 1 when one was started.
    int UpdateStackedAnim();
    void SetStackedAnim(const char* name);
    void DropStackedAnim();

    // The lure that owns the machine's model; null for any other owner.
    cObjFishingBait* OwnerLure() const;

    // The script's variables, in the order the lure scripts were written against.
    int32_t currentState = CS_ERROR;
    float minForce;
    float idleOrient, idleOrientY, idleOrientZ;
    float diveOrient, diveOrientY, diveOrientZ;
    float swimOrient, swimOrientY, swimOrientZ;
    float fastSwimOrient, fastSwimOrientY, fastSwimOrientZ;
    float swimSpeed, fastSwimSpeed;
    float idleForceX, idleForceY, idleForceZ;
    float diveForceX, diveForceY, diveForceZ;
    float swimForceX, swimForceY, swimForceZ;
    float fastSwimForceX, fastSwimForceY, fastSwimForceZ;

    char* m_pszStackedAnim = nullptr;   // owned
    float m_fStackedStart = 0.0f;       // the animation status at which it starts
    cObjFishingBait* m_pLure = nullptr; // bound by Init; not owned

private:
    // The angle, then its sine and cosine, into the triple that starts at first.
    static void SetOrient(float* first, float angle);
    const char* PlayingName() const;
};
