#pragma once
// The local client's entities as the world script's queries reach them, looked
// up anew on every call; null when the server or the entity is missing.

#include "engine/core/math/Vector.h"

class cObjBaseBoat;
class cObjBaseFish;
class cObjEntity;
class cObjFishingBait;
class cObjGuide;
class cObjPlayer;
class cPhysicsObject;

namespace gameworld {

cObjPlayer* Angler();
cObjBaseBoat* Boat();
cObjGuide* Guide();
cObjFishingBait* AnglerLure();
// The fish on the angler's lure.
cObjBaseFish* LureFish();
cPhysicsObject* Body(cObjEntity* entity);
// The body's position, else the entity's.
tVect3 BodyPos(cObjEntity* entity);
// The third row of the body's basis; +z without a body.
tVect3 BodyForward(cObjEntity* entity);

} // namespace gameworld
