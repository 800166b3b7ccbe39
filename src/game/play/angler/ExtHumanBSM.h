#pragma once
// The angler's body-state machine: the model component "ExtHuman" and the
// script class "cExtHumanBSM" the angler's state scripts extend. Every export
// works on the angler that owns the machine's model; the machine keeps no state.
// - Without an angler owner every export does nothing and answers 0, false, -1
//   or an empty text.

#include "game/play/bsm/GameMachine.h"

class cObjPlayer;

class cExtHumanBSM : public cScriptedBodyStateMachine
{
    DECLARE_GAME_MACHINE()
    int SetAnim(const char* name) override { return cScriptedBodyStateMachine::SetAnim(name); }

    float GetParentAnimTime();
    float GetHandMove();
    float GetHandSideMove();
    void BeginCasting();
    void EndCasting();
    int Launch();
    void Brake();
    float GetHandSpeed();
    const char* GetCurrentAnim();
    void ReelLine();
    void ReelOff();
    void Reset(int32_t flag);
    int IsReelComplete();
    void SetLaunchParams(float angle0, float angle1, float speedFactor);
    void SetActionType(int32_t type);
    void CatchFish();
    void HoldFish();
    void HoldInHand(int32_t on);
    void BlockTurn(int32_t on);
    void ChCast(int32_t kind);
    int IsFighting();
    void AddInLivewell();
    void SyncParts(int32_t part, int32_t master);
    void GetInBoat(int32_t driving);
    int32_t GetArcadeThrow();
    void PrepareCast(int32_t on);
    int CanLaunch();
    float GetArcadeSpeed();
    // The number after the name in the animation started, 0 without one; -1 when none started.
    int32_t SetCustomAnim(const char* name);
    void SetTurning(int32_t on);
    void SetPlayerOpt(int32_t option, int32_t value);

    // The angler owning the machine's model; null for any other owner.
    cObjPlayer* Angler() const;
};
