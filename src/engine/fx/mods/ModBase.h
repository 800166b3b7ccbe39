#pragma once
// A modifier: a small object attached to an effect that takes part in the
// phases its flags name, reading and writing the effect through its fields
// and particle accessors. The helpers below are the calling contract every
// effect class that drives modifiers follows.
// - Do answers 0 when done; anything else (the classes answer -1) declines.
// - The owner writes the particle index before every Do, parameter word 0
//   (the fraction) before an emission Do, and reads words 0..2 (a force)
//   after a force Do.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/fx/core/FXClassIds.h"

class cFXBase;

enum : uint32_t
{
    FXMODPHASE_INIT = 0x01,
    FXMODPHASE_UPDATE = 0x02,
    FXMODPHASE_FORCE = 0x04,
    FXMODPHASE_COLLISION = 0x08,
    FXMODPHASE_EMISSION = 0x10,
    FXMODPHASE_DRAW = 0x20,
};

class cModBase
{
public:
    cModBase() = default;
    virtual ~cModBase() = default;
    cModBase(const cModBase&) = delete;
    cModBase& operator=(const cModBase&) = delete;

    virtual int32_t Init() { return 0; }
    virtual void Destroy() {}
    virtual int32_t Update(float dt) { return 0; }
    virtual int32_t Draw() { return 0; }
    virtual int32_t Do() { return 0; }

    int32_t classId = CLASSID_CMODBASE;
    uint32_t phases = 0;
    cFXBase* owner = nullptr;  // not owned
    int32_t particleIndex = 0;
    float params[8] = {};
    // The model particle system points it at the particle's acceleration.
    tVect3* input = nullptr;
    uint32_t inputWords[7] = {};
};

// A new modifier of the class the id names, or null for an id of no class.
cModBase* CreateModifier(int32_t classId);
// Where a modifier class comes in: its id and its maker.
void RegisterModifier(int32_t classId, cModBase* (*create)());

// Init of every init-phase modifier, in attachment order.
void FXModsInit(cFXBase* fx);
// Update of every update-phase modifier; the answers are ignored.
void FXModsUpdate(cFXBase* fx, float dt);
// The first modifier attached with a phase, or null.
cModBase* FXFirstMod(const cFXBase* fx, uint32_t phase);
// An emission Do for the particle in slot i as fraction f of the step's emission;
// 0 when the modifier made the particle.
int32_t FXModEmit(cModBase* mod, int32_t i, float f);
// Every force modifier on particle i; each one's force vector is added to accel,
// whatever its Do answered.
void FXModsForce(cFXBase* fx, int32_t i, tVect3* accel);
// The first collision modifier on particle i; false when there is none and the
// owner collides by itself.
bool FXModsCollide(cFXBase* fx, int32_t i);
// Draw of every draw-phase modifier.
void FXModsDraw(cFXBase* fx);
// Deletes every modifier and clears the slots.
void FXModsDelete(cFXBase* fx);
// Attaches the modifier as the last one; false (and the modifier deleted) when
// the effect has its eight.
bool FXModsAttach(cFXBase* fx, cModBase* mod);
