#pragma once
// The game module's functions on the server's entities and on script states.
// The searches walk the engine's entity table in index order on every call.

class cObjEntity;

// The index of the first server entity whose target name is not empty and equals the
// name without regard to case; -1 when none.
int FindSvEntity(const char* name);
// The server entity of that index, or null.
cObjEntity* GetSvEntity(int index);
// The index of the first server entity of the kind (a class's level name, its bases'
// counting), or -1; and that entity, or null.
int FindFirstEntityIndex(const char* kind);
cObjEntity* FindFirstEntity(const char* kind);
// Calls the callback, when there is one, for every server entity of the kind; the number
// of such entities.
int EnumSvEntities(void (*callback)(cObjEntity* entity), const char* kind);

// The script object's state by name; nothing for the handle -1 or an empty name.
void SetScrObjState(int handle, const char* state);
// The name of the script object's state ("Default State" before it entered one); null for -1.
const char* GetScrObjState(int handle);
// The same through a server entity's script object; nothing (null) for -1 or no entity.
void SetEntState(int index, const char* state);
const char* GetEntState(int index);
