/*
 * Wraps the effects manager, sound manager, renderer and engine table so that callers can skip the
 * null checks. An instance from FxLoad is given back through FxDestroy, while an entity from
 * SpawnOneShot can go straight to AddTemp, which accepts null.
 */
#include "game/play/fx/FxHelpers.h"

#include "common/objects/ObjPureFX.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/model/BoneStatic.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "engine/sound/SndManager.h"
#include "game/base/core/ModChannels.h"

namespace {
constexpr uint16_t kSortedFlags = 0x300; // render flag bits 8 and 9
constexpr uint16_t kStateBits = 0x6;     // state flag bits 1 and 2
} // namespace

cFXBase* FxLoad(const char* name, const char* loadFailed, const char* createFailed)
{
    // An empty name counts as no effect wanted and isn't logged.
    if (!name || !name[0])
        return nullptr;
    // A missing manager is logged as a failed load too; both formats receive the name as their one
    // argument.
    if (!g_fxManager || !g_fxManager->LoadFX(name)) {
        if (loadFailed)
            Printf(CH_MOD_FX, loadFailed, name);
        return nullptr;
    }
    cFXBase* fx = g_fxManager->CreateFX(name);
    if (!fx) {
        if (createFailed)
            Printf(CH_MOD_FX, createFailed, name);
        return nullptr;
    }
    fx->Init();
    return fx;
}

void FxDestroy(cFXBase** fx)
{
    // The address itself must not be null; a null instance behind it ends the call.
    if (!*fx)
        return;
    if (g_fxManager)
        g_fxManager->DestroyFX(fx);
    delete *fx; // the effects manager went first
    *fx = nullptr;
}

void FxSend(cFXBase* fx, int32_t command)
{
    if (fx)
        fx->SendCmd(command);
}

void FxDraw(cFXBase* fx)
{
    if (fx)
        fx->Draw();
}

tVect3 BonePos(cBoneStatic* bone, const tVect3& fallback)
{
    if (!bone)
        return fallback;
    tVect3 p;
    bone->GetPos(&p);
    return p;
}

cObjPureFX* SpawnOneShot(const tVect3& pos, const char* name, bool clearSort)
{
    cObjPureFX* entity = CreatePureFx(pos, g_vZero, name);
    if (!entity)
        return nullptr;
    entity->m_pFx->removeOwner = 1;
    entity->m_pFx->SendCmd(FXCMD_PLAY);
    if (clearSort) {
        // Only the masked bits go: 0x0301 becomes 0x0001. The cast brings the inverted mask, an
        // int after promotion, back to 16 bits.
        entity->m_wRenderFlags &= uint16_t(~kSortedFlags);
        entity->m_State.m_wFlags &= uint16_t(~kStateBits);
    }
    return entity;
}

void AddTemp(cObjPureFX* entity)
{
    if (!entity)
        return;
    if (g_EngineTable.EngClAddTempEntity)
        g_EngineTable.EngClAddTempEntity(entity);
    else
        entity->Destroy();
}

void StopSource(int source, int immediate)
{
    // Source 0 is valid; negative values mean none.
    if (source >= 0 && g_pSndManager)
        g_pSndManager->Stop(source, immediate);
}

tVect3 RenderCameraPos()
{
    return g_pRender ? g_pRender->GetCamera().GetPosition() : tVect3();
}

tVect3 RenderCameraLook()
{
    // The fallback has length 1, so it still serves as a direction.
    return g_pRender ? g_pRender->GetCamera().GetForward() : tVect3(0.0f, 0.0f, 1.0f);
}
