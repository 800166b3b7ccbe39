#pragma once
// The boxes of the level's marker nodes (way points, hint nodes): a fixed box about
// the node's place, and the debug cube drawn there.

#include <cstdint>

class cObjEntity;
struct tVect3;

// The entity's bounds become its position give or take half on each axis.
void SetNodeBox(cObjEntity* entity, float half);
// A cube of that half size about the point; nothing without a renderer.
void DrawNodeBox(const tVect3& at, float half, uint32_t colour);
