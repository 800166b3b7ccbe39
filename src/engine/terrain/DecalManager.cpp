#include "engine/terrain/DecalManager.h"

#include "engine/core/debug/DebugSystem.h"

cDecalManager* g_pDecalManager = nullptr;

void InitDecalManager(cBspTree* level, cMaterialManager* materials)
{
    guard(InitDecalManager);
    CloseDecalManager();
    g_pDecalManager = new cDecalManager(level, materials);
    unguard;
}

void CloseDecalManager()
{
    guard(CloseDecalManager);
    delete g_pDecalManager;
    g_pDecalManager = nullptr;
    unguard;
}
