#pragma once
// What the commands of the particle classes share, and where the classes come
// in: their instance makers and their commands.

#include <cstdint>
#include <string>

#include "engine/fx/FXManager.h"
#include "engine/fx/core/FXCommands.h"
#include "engine/fx/core/FXScript.h"

class cKeyArrayEx;

// Makes the particle classes known to the manager's registries; more calls
// change nothing.
void FXRegisterParticleClasses();
// The same for the model particle system, and for the emission and input
// modifiers and their commands.
void FXRegisterModelParticleClass();
void FXRegisterModifierCommands();
// The same for the single-model, beam, trail, pushed-piece and pool effects
// and the force, collision and drawing modifiers.
void FXRegisterEffectClasses();

// The effect under construction when it is of the class, else null; the same for the modifier.
template <typename T>
T* FXBuildingEffect(const cFXArgs& args)
{
    cFXManager* fx = FXCommandManager(args);
    return fx->pass == FXPASS_CREATE ? dynamic_cast<T*>(fx->current) : nullptr;
}
template <typename T>
T* FXBuildingMod(const cFXArgs& args)
{
    cFXManager* fx = FXCommandManager(args);
    return fx->pass == FXPASS_CREATE ? dynamic_cast<T*>(fx->currentMod) : nullptr;
}

inline bool FXEditing(const cFXArgs& args)
{
    return FXCommandManager(args)->pass == FXPASS_EDIT;
}

// A particle system's burst command: its least and most particles and the span they spread
// over, set on the system building gives (null: none is built), or in the edit pass its text.
template <typename T>
int FXBurst(lua_State* L, const char* name, T* (*building)(const cFXArgs&))
{
    const cFXArgs args(L);
    const float span = float(FXToInt(args.Number(3)));
    if (T* fx = building(args)) {
        fx->burstMin = args.Int(1);
        // A maximum below the minimum would make an empty draw range.
        fx->burstMax = args.Int(2) < args.Int(1) ? args.Int(1) : args.Int(2);
        fx->burstSpan = span;
    } else if (FXEditing(args)) {
        FXSetCmdValuesf(FXCommandManager(args), name, "%i, %i, %f", args.Int(1), args.Int(2), double(span));
    }
    return 0;
}

// The n numbers of the arguments from first on as "%f" each, joined by ", ".
std::string FXFloatsText(const cFXArgs& args, int32_t first, int32_t n);
// Edit pass: the first n numbers as the command's text.
void FXEditFloats(const cFXArgs& args, const char* name, int32_t n);
// A key-array command: in the edit pass the edit text of its groups, else the
// array refilled with the whole groups of time and values.
void FXFillKeys(const cFXArgs& args, const char* name, cKeyArrayEx* keys);
// A container size a definition asked for, within 1..4096.
int32_t FXClampParticles(int32_t n);
// A shader named by a definition: loaded in the load pass, released in the
// unload pass; nothing in another pass.
void FXShaderPass(const cFXManager* fx, const char* name);
