/*
 * Ties the life of one effect instance to an entity. The name is stored first, Spawn then loads
 * the effect and creates the instance from it, and Update copies the instance's position back
 * until the removal flag is set. The two creation functions share one helper, which treats a null
 * m_pFx after spawning as failure.
 */
#include "common/objects/ObjPureFX.h"

#include <cstring>

#include "common/objects/ObjFx.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/object/ObjManager.h"

IMPLEMENT_ENTITY_CLASS(cObjPureFX, "obj_purefx", &cObjEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjPureFX, cObjEntity, 1, 0x00000000, "pure fx object", "", tVect3(0, 0, 0), tVect3(0, 0, 0))

cObjPureFX::cObjPureFX()
{
    m_wRenderFlags |= RENDER_BLEND9;
    m_State.m_wFlags &= uint16_t(~STATE_LIT);
}

cObjPureFX::~cObjPureFX()
{
    // The instance goes before the effect it was created from is unloaded.
    if (m_pFx)
        DestroyFX(&m_pFx);
    if (g_fxManager && m_szFxName[0])
        g_fxManager->UnloadFX(m_szFxName);
}

// A null name counts as empty. With 64 bytes of room, 63 characters plus the terminator fit and 64
// are refused.
bool cObjPureFX::SetFxName(const char* name)
{
    guard(cObjPureFX::SetFxName);
    if (!name)
        name = "";
    const size_t length = strlen(name);
    if (length >= sizeof(m_szFxName)) {
        Printf(CH_FX, "Effect name '%s' is longer than %d characters: no effect\n", name, FX_NAME_SIZE - 1);
        return false;
    }
    memcpy(m_szFxName, name, length + 1);
    return true;
    unguard;
}

void cObjPureFX::Spawn()
{
    guard(cObjPureFX::Spawn);
    if (m_szFxName[0] && g_fxManager) {
        g_fxManager->LoadFX(m_szFxName);
        m_pFx = g_fxManager->CreateFX(m_szFxName);
        if (m_pFx) {
            // The instance gets its place before Init runs, so Init already sees the entity's
            // position and angles.
            m_pFx->pos = m_vPos;
            m_pFx->rot = m_vAngles;
            m_pFx->Init();
        }
    }
    m_wRenderFlags |= RENDER_BLEND9;
    m_State.m_wFlags &= uint16_t(~STATE_LIT);
    unguard;
}

void cObjPureFX::Update(float frameTime)
{
    guard(cObjPureFX::Update);
    if (!m_pFx) {
        m_nEntityFlags |= ENTITY_REMOVE;
        return;
    }
    m_pFx->Update(frameTime);
    m_vPos = m_pFx->pos;
    // Both conditions are needed: an ended effect without removeOwner leaves its entity in place.
    if (m_pFx->removeOwner && m_pFx->state == FXSTATE_REMOVE)
        m_nEntityFlags |= ENTITY_REMOVE;
    unguard;
}

void cObjPureFX::UpdateAABB()
{
    // Without an instance the previous box stays.
    if (!m_pFx)
        return;
    m_AABB.min = m_pFx->boxMin;
    m_AABB.max = m_pFx->boxMax;
}

void cObjPureFX::Draw()
{
    guard(cObjPureFX::Draw);
    if (m_pFx)
        m_pFx->Draw();
    unguard;
}

namespace {

// The placed and spawned entity, or null with nothing left behind.
cObjPureFX* MakePureFx(const tVect3& position, const tVect3& angle, const char* fxName)
{
    auto* entity = static_cast<cObjPureFX*>(cObjManager::CreateEntity("obj_purefx", 0));
    if (!entity)
        return nullptr;
    entity->SetPos(&position);
    entity->SetAngle(&angle);
    if (entity->SetFxName(fxName))
        entity->Spawn();
    // This one test covers a refused name, where Spawn is skipped, as well as a failed creation.
    if (!entity->m_pFx) {
        entity->Destroy();
        return nullptr;
    }
    return entity;
}

} // namespace

cObjPureFX* CreatePureFx(tVect3 position, tVect3 angle, const char* fxName)
{
    guard(CreatePureFx);
    return MakePureFx(position, angle, fxName);
    unguard;
}

cObjPureFX* CreatePureFxFromTo(tVect3 from, tVect3 to, int count, float time, const char* fxName)
{
    guard(CreatePureFxFromTo);
    if (count <= 0)
        return nullptr;
    cObjPureFX* entity = MakePureFx(from, g_vZero, fxName);
    if (!entity)
        return nullptr;
    // The class is checked before the static_cast below, which checks nothing itself.
    if (entity->m_pFx->classId != CLASSID_CFXPS) {
        entity->Destroy();
        return nullptr;
    }
    // The system emits from its position back towards where it was, so both
    // the previous position and the emission's start are the segment's end.
    auto* ps = static_cast<cFXPS*>(entity->m_pFx);
    ps->prevPos = to;
    ps->emitPos = to;
    ps->GenerateParticles(count, time);
    return entity;
    unguard;
}
