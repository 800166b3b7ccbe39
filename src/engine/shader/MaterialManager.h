#pragma once
// The surface materials. Stand-in until the shader system lands: there is no
// material manager yet, so the pointer stays null.

class cMaterialManager;

// The one material manager; null while there is none.
extern cMaterialManager* g_pMaterialManager;
