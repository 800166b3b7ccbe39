#pragma once
// The emitter steps both particle systems share, over the members they name
// alike (state, age, life, the emission reference, debit, the flags with their
// burst bit, and the generation of n particles over a span).

#include <cmath>
#include <cstdint>

#include "engine/fx/FXBase.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/core/FXRandom.h"
#include "engine/fx/mods/ModBase.h"
#include "engine/fx/mods/ModHelpers.h"

// Play, stop, pause and freeze; a play from stopped or removed draws a new
// life and sets the burst bit. Other commands do nothing here.
template <typename T>
void FXEmitterCommand(T& fx, int32_t command, uint32_t burstBit)
{
    switch (command) {
    case FXCMD_PLAY:
        if (fx.state == FXSTATE_STOPPED || fx.state == FXSTATE_REMOVE) {
            fx.flags |= burstBit;
            fx.life = FXRandRangeOrLow(fx.lifeMin, fx.lifeMax);
        }
        fx.state = FXSTATE_PLAYING;
        break;
    case FXCMD_STOP:
        fx.age = 0.0f;
        fx.emitAge = 0.0f;
        fx.state = FXSTATE_STOPPED;
        fx.emitPos = fx.pos;
        fx.emitRot = fx.rot;
        break;
    case FXCMD_PAUSE:
        fx.state = FXSTATE_PAUSED;
        break;
    case FXCMD_FREEZE:
        fx.state = FXSTATE_FREEZED;
        break;
    default:
        break;
    }
}

template <typename T>
void FXEmitterMark(T& fx)
{
    fx.emitAge = fx.age;
    fx.emitPos = fx.pos;
    fx.emitRot = fx.rot;
}

// The first steps of an update: the start after construction, the emission
// reference following a system that does not play; false when the update
// ends there with the answer.
template <typename T>
bool FXEmitterBegin(T& fx, int32_t* answer)
{
    if (fx.autoStart) {
        fx.SendCmd(FXCMD_RESET);
        fx.SendCmd(FXCMD_PLAY);
        fx.autoStart = 0;
    }
    if (fx.state != FXSTATE_PLAYING) {
        FXEmitterMark(fx);
        fx.prevPos = fx.pos;
        fx.prevRot = fx.rot;
    }
    *answer = fx.state == FXSTATE_FREEZED ? 0 : (fx.state == FXSTATE_REMOVE ? 1 : (fx.particles ? 0 : -1));
    return fx.state != FXSTATE_FREEZED && fx.state != FXSTATE_REMOVE && fx.particles;
}

// The burst of a start, the ageing of the system and its replay at the end of its life.
template <typename T>
void FXEmitterBurstAndAge(T& fx, float dt, uint32_t burstBit)
{
    if (fx.state == FXSTATE_PLAYING && (fx.flags & burstBit) && fx.burstMax > 0) {
        // A maximum below the minimum bursts the minimum.
        const int32_t range = fx.burstMax > fx.burstMin ? fx.burstMax - fx.burstMin + 1 : 1;
        const int32_t n = fx.burstMin + RandomInt() % range;
        FXEmitterMark(fx);
        fx.GenerateParticles(n, fx.burstSpan);
        fx.flags &= ~burstBit;
    }
    if (fx.state == FXSTATE_PLAYING)
        fx.age += dt;
    if (fx.age > fx.life) {
        fx.SendCmd(FXCMD_STOP);
        if (fx.loops > 0) {
            --fx.loops;
            fx.SendCmd(FXCMD_PLAY);
        }
    }
}

// The stream: whole particles due since the last emission, unless the
// emitter jumped at least the distance whose square is given.
template <typename T>
void FXEmitterStream(T& fx, float jumpSq, int32_t most)
{
    const tVect3 moved(fx.pos.x - fx.emitPos.x, fx.pos.y - fx.emitPos.y, fx.pos.z - fx.emitPos.z);
    if (!(VecLengthSq(&moved) < jumpSq)) {
        FXEmitterMark(fx);
        return;
    }
    const float t = fx.life == 0.0f ? 0.0f : fx.age / fx.life;
    float rate = 0.0f;
    if (!fx.debit.Get(t, &rate) || !(rate > 0.0f))
        return;
    const float due = (fx.age - fx.emitAge) * rate;
    const int32_t n = due >= float(most) ? most : int32_t(due);
    if (n <= 0)
        return;
    fx.GenerateParticles(n, float(n) / rate);
    FXEmitterMark(fx);
}

// The slot a full container gives up by its policy: 1 the oldest (the lowest
// slot among equals), 2 a random one, another policy slot 0.
template <typename P>
int32_t FXEmitterVictim(const P* particles, int32_t count, uint32_t policy)
{
    int32_t pick = 0;
    if (policy == 1) {
        for (int32_t i = 1; i < count; ++i)
            if (particles[i].age > particles[pick].age)
                pick = i;
    } else if (policy == 2) {
        pick = RandomInt() % count;
    }
    return pick;
}

// An update as both systems make it: the start, a box of 0.01 about the emitter
// (about the origin in local space), the burst and ageing, each particle's step,
// the stream while playing, the dead taken out in place by remove(i), a stopped
// system without particles marked for removal, the local box carried into the
// world, the modifiers' step. The answer of the system's Update.
template <typename T, typename Remove>
int32_t FXEmitterUpdate(T& fx, float dt, uint32_t burstBit, bool local, Remove&& remove)
{
    int32_t answer = 0;
    if (!FXEmitterBegin(fx, &answer))
        return answer;
    constexpr float kMargin = 0.01f;
    const tVect3 at = local ? tVect3(0.0f, 0.0f, 0.0f) : fx.pos;
    fx.boxMin = tVect3(at.x - kMargin, at.y - kMargin, at.z - kMargin);
    fx.boxMax = tVect3(at.x + kMargin, at.y + kMargin, at.z + kMargin);
    fx.lastDt = dt;
    FXEmitterBurstAndAge(fx, dt, burstBit);
    fx.UpdateParticles(dt);
    if (fx.state == FXSTATE_PLAYING)
        fx.AutoGenerate(dt);
    for (int32_t i = 0; i < fx.count;) {
        if (!(fx.particles[i].age < fx.particles[i].life))
            remove(i);
        else
            ++i;
    }
    if (fx.state == FXSTATE_STOPPED && fx.count == 0) {
        fx.state = FXSTATE_REMOVE;
        return 1;
    }
    if (local) {
        float m[16];
        FXPlacementMatrix(&fx, m);
        const tVect3 a = FXTransform(fx.boxMin, m), b = FXTransform(fx.boxMax, m);
        for (int axis = 0; axis < 3; ++axis) {
            fx.boxMin[axis] = std::fmin(a[axis], b[axis]);
            fx.boxMax[axis] = std::fmax(a[axis], b[axis]);
        }
    }
    FXModsUpdate(&fx, dt);
    fx.prevPos = fx.pos;
    return 0;
}

// The start of Init both systems share: the size and colour keys loop or clamp by
// their flags, and the container holds between the fewest and the most particles.
template <typename T>
void FXEmitterInitLimits(T& fx, uint32_t sizeLoop, uint32_t colorLoop, int32_t fewest, int32_t most)
{
    fx.sizeKeys.clamp = (fx.flags & sizeLoop) ? 0 : 1;
    fx.colorKeys.clamp = (fx.flags & colorLoop) ? 0 : 1;
    if (fx.maxParticles < fewest)
        fx.maxParticles = fewest;
    if (fx.maxParticles > most)
        fx.maxParticles = most;
}

