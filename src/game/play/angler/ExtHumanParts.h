#pragma once
// The angler's legs, hand and head machines: the angler machine under a model
// type and a script class of their own ("ExtHumanLegs", "ExtHumanHand",
// "ExtHumanHead"), so that each part runs a state class of its own kind. The
// hand's "SyncWithTorso" is published for the scripts and does nothing.

#include "game/play/angler/ExtHumanBSM.h"

class cExtHumanLegs : public cExtHumanBSM
{
    DECLARE_GAME_MACHINE()
};

class cExtHumanHand : public cExtHumanBSM
{
    DECLARE_GAME_MACHINE()
    void Update(float seconds) override { cScriptedBodyStateMachine::Update(seconds); }

    void SyncWithTorso(int32_t on) {}
};

class cExtHumanHead : public cExtHumanBSM
{
    DECLARE_GAME_MACHINE()
};
