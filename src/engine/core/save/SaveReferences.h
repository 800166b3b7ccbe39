#pragma once
// The process-wide reference lists of one save or one load: the entities found,
// the entity pointer slots to relink after loading, and the static pointers
// (functions and variables) that saved objects may point to. A reference is a
// position in a list, valid only while the lists of that save or load exist.

#include "engine/core/containers/List.h"

class cObjEntity;
class cObjManager;

void AddEntityReference(cList<cObjEntity*>* list, cObjEntity* owner, cObjEntity* entity);
// The index of the slot's entity in the entity reference list; -1 for none.
int FindEntityReference(cObjEntity** slot);
cObjEntity* GetEntityFromReference(int index);

// Records a slot that holds a saved reference in place of its pointer. The
// slot is emptied until relinking, so that nothing reads the reference as an
// entity; recording a slot again takes its new reference. Answers the number
// of recorded slots.
int AddEntityPtr4Relink(cObjEntity** slot);
void AddStaticPtr4Relink(void* address);
int FindPtrReference(void* address);
void* GetPtrFromReference(int index);

void SetReferenceEntityList(cObjManager* manager);
// Lists every entity of the manager's table in slot order, with what it owns.
void BuildReferenceList();
// Turns each recorded reference into its entity, which gains one reference.
void RelinkEntityReferences();
void ClearReferenceList();

// The entity reference list while one exists, else null.
cList<cObjEntity*>* GetEntityReferenceList();
