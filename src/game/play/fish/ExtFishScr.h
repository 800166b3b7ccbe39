#pragma once
// The fish's body-state machine: the model component "ExtFishPart" and the script
// class "cExtFishScr" that fish state scripts extend. The brain puts the
// FISH_BODYCMD_ bits into the body command; the scripts play the animations and
// call back into the brain through the exports. "capture" plays the capture
// animation of the fish's size class.
// - Every export works on the fish that owns the machine's model; with any other
//   owner, or none, the exports do nothing and answer 0, false or 0.0.

#include "game/play/bsm/GameMachine.h"

class cAiBrainMod;
class cObjBaseFish;

class cExtFishScr : public cScriptedBodyStateMachine
{
    DECLARE_GAME_MACHINE()
    int SetAnim(const char* name) override;

    float GetAnimVelocity();
    float GetFishSpeed();
    int32_t GetRandomNum(int32_t n);
    float GetFishEnergy();
    float GetRandomFloat(float a, float b);
    float GetAnimSpeedFactor();
    int IsAnimLoopable();
    void MakeJump(float force);
    int32_t GetWalkType();
    void SetCanUpdateWalk(int32_t on);
    int BiteLure();
    void ShouldSetHook();
    void BeginJump(int32_t begin);
    void EndTask();
    void EndAnim();
    int32_t GetParam();
    int TargetLure(float value);
    int CanBite() { return 1; }
    void RejectLure() {}

    // The fish owning the machine's model; null for any other owner.
    cObjBaseFish* Fish() const;
    cAiBrainMod* Brain() const;
};
