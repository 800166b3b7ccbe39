#pragma once
// The surface materials, defined by a Lua script and numbered from 0 in the order
// of definition; a shader names its material by that number.
// - The script runs in a state of its own ("MaterialManager"), open only while it
//   runs, with two functions: DefineMaterial(name) appends a material, Set(parameter,
//   value) sets one parameter of the last one defined (nothing before the first).
// - A missing script is logged on SYSTEM and leaves a manager without materials; a
//   Lua error in the script raises the engine's error, the materials defined before
//   it staying.
// - The users read g_pMaterialManager's list; an index outside it, or no manager,
//   means no material.

#include "engine/core/containers/List.h"
#include "engine/shader/MaterialBase.h"

typedef cMaterialBase* (*tCreateMaterial)();

class cMaterialManager
{
public:
    explicit cMaterialManager(tCreateMaterial factory = nullptr) : m_pfnCreateMaterial(factory) {}
    virtual ~cMaterialManager();
    cMaterialManager(const cMaterialManager&) = delete;
    cMaterialManager& operator=(const cMaterialManager&) = delete;

    // True when the script ran.
    bool Init(const char* fileName);
    // Destroys every material.
    void Destroy();

    int GetNumMaterials() const { return m_Materials.GetCount(); }
    // Null outside the list.
    cMaterialBase* GetMaterial(int index) const
    {
        return index >= 0 && index < m_Materials.GetCount() ? *m_Materials.GetAt(index) : nullptr;
    }

    cList<cMaterialBase*> m_Materials{ 16, 16 };
    tCreateMaterial m_pfnCreateMaterial;
};

// The one material manager; null while there is none.
extern cMaterialManager* g_pMaterialManager;

// Makes a new manager the global one (an earlier one is deleted) and runs the
// script into it; true when the script ran. A null factory makes plain materials.
bool InitMaterials(const char* fileName, tCreateMaterial factory);
// Deletes the global manager, when there is one.
void CloseMaterials();
// The script of the global manager, null while there is none.
const char* GetMaterialsScript();
