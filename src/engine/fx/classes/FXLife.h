#pragma once
// The life cycle the single-object effect classes share: the play, stop,
// pause and freeze commands, and the start of every update (the automatic
// start, the frozen and removed states, the age and the end of the life).

#include <cstdint>

#include "engine/fx/FXBase.h"
#include "engine/fx/core/FXRandom.h"

// Play (a new life from stopped or removed), stop, pause and freeze; false for
// another command.
inline bool FXLifeCommand(cFXBase& fx, int32_t command)
{
    switch (command) {
    case FXCMD_PLAY:
        if (fx.state == FXSTATE_STOPPED || fx.state == FXSTATE_REMOVE)
            fx.life = FXRandRangeOrLow(fx.lifeMin, fx.lifeMax);
        fx.state = FXSTATE_PLAYING;
        return true;
    case FXCMD_STOP:
        fx.age = 0.0f;
        fx.state = FXSTATE_STOPPED;
        return true;
    case FXCMD_PAUSE:
        fx.state = FXSTATE_PAUSED;
        return true;
    case FXCMD_FREEZE:
        fx.state = FXSTATE_FREEZED;
        return true;
    default:
        return false;
    }
}

// The automatic start (reset, then play), the previous placement of a
// stopped effect, then 0 for a frozen effect, 1 for a removed one and -1 for
// one that goes on.
inline int32_t FXLifeEnter(cFXBase& fx)
{
    if (fx.autoStart) {
        fx.SendCmd(FXCMD_RESET);
        fx.SendCmd(FXCMD_PLAY);
        fx.autoStart = 0;
    }
    if (fx.state != FXSTATE_PLAYING) {
        fx.prevPos = fx.pos;
        fx.prevRot = fx.rot;
    }
    if (fx.state == FXSTATE_FREEZED)
        return 0;
    if (fx.state == FXSTATE_REMOVE)
        return 1;
    return -1;
}

// The age of a playing effect; past the life it stops, and plays again while
// loops are left when looping is asked. True when it is removed now.
inline bool FXLifeAge(cFXBase& fx, float dt, bool loop)
{
    if (fx.state == FXSTATE_PLAYING)
        fx.age += dt;
    if (fx.age > fx.life) {
        fx.SendCmd(FXCMD_STOP);
        if (loop && fx.loops > 0) {
            --fx.loops;
            fx.SendCmd(FXCMD_PLAY);
        }
    }
    if (fx.state == FXSTATE_STOPPED) {
        fx.state = FXSTATE_REMOVE;
        return true;
    }
    return false;
}

// The start of a looping step that keeps the age before the step in lastDt:
// FXLifeEnter's answer when that ends the step, 1 when the effect is removed
// now, else -1.
inline int32_t FXLifeStep(cFXBase& fx, float dt)
{
    const int32_t entered = FXLifeEnter(fx);
    if (entered >= 0)
        return entered;
    fx.lastDt = fx.age;
    return FXLifeAge(fx, dt, true) ? 1 : -1;
}
