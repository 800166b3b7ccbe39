/*
 * Works out a belt's velocity from its pivot and speed and hands it to a physics body, while the
 * entity itself stays put. The keys have to be read before Spawn, which computes m_vBeltVelocity
 * from them. Save and Load then carry that result rather than its inputs, and DrawDebug shows it.
 */
#include "common/objects/ObjConveyor.h"

#include <cstddef>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/model/Model.h"
#include "engine/object/KeyProperty.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/render/front/Render.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjConveyor, "obj_conveyor", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjConveyor, cObjScriptedEntity, 4, 0xFFFFFFFF, "conveyor", "target,speed", tVect3(1, 1, 1),
                       tVect3(-1, -1, -1))

namespace {

// The key's default is what the editor offers; a level without the key has a still belt.
cKeyFloatProperty s_kSpeed("speed", "the speed of the conveyor belt", 1.0f);
[[maybe_unused]] const int s_nKeys = cObjConveyor::s_KeyList.Add({ &s_kSpeed });

// Only the velocity is listed, as the speed is already multiplied into it; m_fSpeed is not written
// by this table.
const tSaveField s_aConveyorFields[] = {
    { SAVE_VECTOR, (intptr_t)offsetof(cObjConveyor, m_vBeltVelocity), 1, SaveFieldSize(sizeof(tVect3)) },
};
constexpr int kConveyorFieldCount = int(sizeof(s_aConveyorFields) / sizeof(s_aConveyorFields[0]));

constexpr int32_t kRollingBandKind = 1;
// Not drawn, the second entity flag, and ray-hittable.
constexpr uint16_t kConveyorRenderFlags = cObjScriptedEntity::FLAG_HIDDEN | 0x02 | cObjScriptedEntity::FLAG_RAY_HITTABLE;
constexpr uint32_t kDartColour = 0xFFFF0000;
constexpr float kDartSize = 1.0f;

} // namespace

cObjConveyor::cObjConveyor() : m_vBeltVelocity(g_vZero)
{
    m_wRenderFlags |= kConveyorRenderFlags;
}

void cObjConveyor::Destroy()
{
    cObjScriptedEntity::Destroy();
}

void cObjConveyor::DestroyPhysModel()
{
    cObjScriptedEntity::DestroyPhysModel();
}

int cObjConveyor::HandleKey(const char* key, const char* value)
{
    guard(cObjConveyor::HandleKey);
    if (key && strcasecmp(key, s_kSpeed.m_pszName) == 0) {
        m_fSpeed = s_kSpeed.Read(value);
        return 1;
    }
    return cObjScriptedEntity::HandleKey(key, value);
    unguard;
}

int cObjConveyor::Save(cStream* stream)
{
    guard(cObjConveyor::Save);
    // The base class's record comes first, and Load reads in the same order; changing one without
    // the other would misalign the stream.
    if (!cObjScriptedEntity::Save(stream))
        return 0;
    return SaveFields(stream, "cObjConveyor", this, s_aConveyorFields, kConveyorFieldCount);
    unguard;
}

int cObjConveyor::Load(cStream* stream)
{
    guard(cObjConveyor::Load);
    if (!cObjScriptedEntity::Load(stream))
        return 0;
    if (!LoadFields(stream, "cObjConveyor", this, s_aConveyorFields, kConveyorFieldCount))
        return 0;
    // The body learns its speed only through SetLinearSpeed, so the restored velocity has to be
    // passed on; with no body yet, it just stays in the field.
    if (m_pPhysObj)
        m_pPhysObj->SetLinearSpeed(m_vBeltVelocity);
    return 1;
    unguard;
}

void cObjConveyor::EnumEntities(cList<cObjEntity*>* list)
{
    cObjScriptedEntity::EnumEntities(list);
}

void cObjConveyor::Spawn()
{
    guard(cObjConveyor::Spawn);
    // A body already present is reused, so spawning again does not allocate another one here.
    if (!m_pPhysObj)
        m_pPhysObj = new cPhysicsObject(kRollingBandKind, 0);
    cObjEntity* pivot = FindEntity(m_szTarget, "obj_base_entity");
    if (!pivot) {
        Printf(CH_AI, "Conveyor pivot %s not found!\n", m_szTarget ? m_szTarget : "");
    } else {
        tVect3 direction;
        VecSub(&direction, &pivot->m_vPos, &m_vPos);
        // A pivot at the belt's own position leaves a zero direction, which cannot be normalised;
        // the belt then stands still.
        if (VecLength(&direction) != 0.0f)
            VecNormalize(&direction);
        // Direction times speed: a pivot 3 away along x and 4 along z gives (0.6, 0, 0.8), and a
        // speed of 2 makes that (1.2, 0, 1.6).
        m_vBeltVelocity = direction;
        VecScale(&m_vBeltVelocity, m_fSpeed);
    }
    m_pPhysObj->SetLinearSpeed(m_vBeltVelocity);
    if (m_pModel) {
        tVect3 at;
        m_pModel->GetPos(&at);
        m_pPhysObj->SetPosition(at);
        float rotation[9];
        m_pModel->GetRot(rotation);
        m_pPhysObj->SetOrientation(rotation);
    }
    cObjScriptedEntity::Spawn();
    unguard;
}

void cObjConveyor::DrawDebug()
{
    guard(cObjConveyor::DrawDebug);
    if (g_pRender)
        g_pRender->DrawDart(&m_vPos, &m_vBeltVelocity, kDartColour, kDartSize);
    unguard;
}
