#pragma once
// What the game's effect sets share: commands and draws that skip a missing
// instance, bone positions that fall back when a model lacks the bone, one-shot
// effect entities handed to the client.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cBoneStatic;
class cFXBase;
class cObjPureFX;

// Loads the effect and makes an initialised instance of it; null on failure, logged on
// the effects channel with the format given for that step (null: not logged).
cFXBase* FxLoad(const char* name, const char* loadFailed, const char* createFailed);
// Destroys the instance through the effects manager (deleted without one) and nulls it.
void FxDestroy(cFXBase** fx);
void FxSend(cFXBase* fx, int32_t command);
void FxDraw(cFXBase* fx);
// The bone's world position, or the fallback without the bone.
tVect3 BonePos(cBoneStatic* bone, const tVect3& fallback);
// A one-shot effect entity at the place with zero angles, removed once its effect
// has finished, and played; with clearSort its depth sorting and bits 1 and 2 of its
// state flags are cleared. Null when it could not be made.
cObjPureFX* SpawnOneShot(const tVect3& pos, const char* name, bool clearSort);
// Hands the entity to the client as a temporary entity; without a client it goes.
void AddTemp(cObjPureFX* entity);
// Stops the sound manager's source; nothing for no source or no manager.
void StopSource(int source, int immediate = 0);
// The renderer's camera position and look direction; the origin facing +z without a renderer.
tVect3 RenderCameraPos();
tVect3 RenderCameraLook();
