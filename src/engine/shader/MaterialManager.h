#pragma once
// The surface materials. Stand-in until the shader system lands: there is no
// material manager yet, so the pointer stays null, and the material module's
// start only keeps the name of its script, which is not read.

class cMaterialManager;

// The one material manager; null while there is none.
extern cMaterialManager* g_pMaterialManager;

// Starts the material module from its Lua script; a second start replaces the first. 1 started.
int InitMaterials(const char* scriptName, int flags);
// Shuts the material module down; nothing when it is not started.
void CloseMaterials();
// The script of the started material module, null when it is not started.
const char* GetMaterialsScript();
