#include "engine/fx/FXManager.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXBase.h"

cFXManager* g_pFXManager = nullptr;

void cFXManager::DestroyFX(cFXBase** fx)
{
    if (!fx)
        return;
    delete *fx;
    *fx = nullptr;
}

void InitFX()
{
    guard(InitFX);
    CloseFX();
    g_pFXManager = new cFXManager;
    unguard;
}

void CloseFX()
{
    guard(CloseFX);
    delete g_pFXManager;
    g_pFXManager = nullptr;
    unguard;
}
