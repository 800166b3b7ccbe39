#pragma once
// What several modifiers share: the placement matrix of an effect, and the
// bones that the bone carrying the effect names for them.
// - The bone that carries effects lives above the effects; it hands its name
//   lists over through the hook it registers here.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cBoneStatic;
class cFXBase;

enum : int32_t
{
    FXBONES_GENERATOR = 0,  // "fxgenerator"
    FXBONES_COLIDER = 1,    // "fxcolider"
    FXBONES_MAGNETIC = 2,   // "fxmagnetic"
};

inline constexpr int32_t kFXMaxCarrierBones = 8;

// The names of one list of the carrying bone, at most eight; 0 for a bone that
// is not one that carries effects.
using tFXCarrierNames = int32_t (*)(const cBoneStatic* carrier, int32_t list, const char* names[kFXMaxCarrierBones]);
void FXSetCarrierNames(tFXCarrierNames hook);

// The names of the carrier's list, at most eight; 0 without a carrier or a hook.
int32_t FXCarrierNames(const cFXBase* fx, int32_t list, const char* names[kFXMaxCarrierBones]);
// The bones of the carrier's list, found in the skeleton of the carrier's root,
// in list order; an empty name, a missing root or a missing bone is skipped.
int32_t FXCarrierBones(const cFXBase* fx, int32_t list, cBoneStatic* bones[kFXMaxCarrierBones]);

// The yaw-pitch-roll rotation of angles in degrees, for row vectors: roll about
// Z, then pitch about X, then yaw about Y; 16 floats with the translation row.
void FXRotationMatrix(const tVect3& angles, const tVect3& translation, float* m44);
// The effect's own frame in the world: its rotation with pos as the fourth row.
void FXPlacementMatrix(const cFXBase* fx, float* m44);
