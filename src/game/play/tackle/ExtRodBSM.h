#pragma once
// The rod's body-state machine ("ExtRodPart", script class "cExtRodBSM"): the
// rod's state scripts ask it how fast to play the reel animation.
// - Without a rod owner the speed is 1.0: the animation plays as made.

#include "game/play/bsm/GameMachine.h"

class cObjFishingRod;

class cExtRodBSM : public cScriptedBodyStateMachine
{
    DECLARE_GAME_MACHINE()

    float GetReelSpeed();
    // The rod owning the machine's model; null for any other owner.
    cObjFishingRod* Rod() const;
};
