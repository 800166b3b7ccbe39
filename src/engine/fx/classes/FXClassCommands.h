#pragma once
// What the commands of the particle classes share, and where the classes come
// in: their instance makers and their commands.

#include <cstdint>
#include <string>

#include "engine/fx/FXManager.h"
#include "engine/fx/core/FXCommands.h"

class cFXArgs;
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
