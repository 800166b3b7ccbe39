#pragma once
// The object area's savers of the field serialiser: owned entities inline with
// their class, entity lists by reference, the entity's physics body and joints,
// and the reference lists' calls on entities. They are set from a static
// initialiser of this area, before any save or load.

class cObjEntity;
class cStream;

// Sets the entity, entity list, physics body and joint savers and the reference
// links; a test that replaced them may set them again.
void RegisterEntitySavers();

// A null entity is the word 0; otherwise 1, the class's level name with its
// terminator and the entity's own block.
int SaveEntity(cStream* stream, cObjEntity* entity);
// The entity made again from its class and loaded, or null for a null entity
// and for a failed load (an entity whose load failed is released here). A class
// that no record carries is an error of the saved game.
cObjEntity* LoadEntity(cStream* stream, void* owner);
