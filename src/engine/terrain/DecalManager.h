#pragma once
// The decals of the loaded level. Stand-in until the decals land: the manager
// lives with the level and counts what it is asked to do.

#include <cstdint>

class cBspTree;
class cMaterialManager;

class cDecalManager
{
public:
    cDecalManager(cBspTree* level, cMaterialManager* materials) : m_pLevel(level), m_pMaterials(materials) {}
    virtual ~cDecalManager() = default;

    // Ages the decals by the step and removes the expired ones.
    virtual void Update(float step) { m_fAge += step; }
    virtual void DelAllDecals() { ++m_nDeleteAll; }

    cBspTree* m_pLevel;
    cMaterialManager* m_pMaterials;
    float m_fAge = 0.0f;
    int32_t m_nDeleteAll = 0;
};

// The one decal manager; null while no level is loaded.
extern cDecalManager* g_pDecalManager;

// Creates the decal manager for the level.
void InitDecalManager(cBspTree* level, cMaterialManager* materials);
void CloseDecalManager();
