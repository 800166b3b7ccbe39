#include "engine/object/ObjEntity.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"

// The root of all entity classes: no base record.
IMPLEMENT_ENTITY_CLASS(cObjEntity, "base_entity", nullptr)

float cObjEntity::s_fMass = 1.0f;

namespace {

// Far from any place a level uses, so that the first placement always reaches the model.
constexpr tVect3 NEVER_PLACED(12345.678f, 23456.789f, 34567.891f);

// The level reaches an entity's link state through this, as it cannot name the entity's class.
[[maybe_unused]] const bool s_bLevelAccess = [] {
    SetBspEntStateAccess([](cObjEntity* entity) { return &entity->m_BspState; });
    SetBspEntSegmentTest([](cObjEntity* entity, const tVect3& p1, const tVect3& p2) { return entity->Point2Point(&p1, &p2); });
    return true;
}();

} // namespace

void EntityRotMatrix(const tVect3* angles, float* m)
{
    const float p = angles->x * DEG2RAD, y = angles->y * DEG2RAD, r = angles->z * DEG2RAD;
    const float sp = FSin(p), cp = FCos(p), sy = FSin(y), cy = FCos(y), sr = FSin(r), cr = FCos(r);
    m[0] = cr * cy + sp * sy * sr;
    m[1] = sr * cp;
    m[2] = sp * sr * cy - cr * sy;
    m[3] = sp * cr * sy - sr * cy;
    m[4] = cr * cp;
    m[5] = sp * cy * cr + sy * sr;
    m[6] = cp * sy;
    m[7] = -sp;
    m[8] = cp * cy;
}

cObjEntity::cObjEntity()
    : m_AABB(g_vZero, g_vZero), m_vPos(g_vZero), m_vAngles(g_vZero), m_vLastPos(NEVER_PLACED),
      m_vLastAngles(NEVER_PLACED)
{
    ClearState(&m_State);
    m_State.m_wFlags = STATE_LIT;
    for (int32_t& word : m_aUserWords)
        word = -1;
    for (int16_t& child : m_aChildren)
        child = -1;
    s_fMass = 1.0f;
    m_BspState.m_pBounds = &m_AABB;
    m_BspState.m_pOrigin = &m_vPos;
    m_BspState.m_ppModel = &m_pModel;
}

cObjEntity::~cObjEntity()
{
    guard(cObjEntity::~cObjEntity);
    FreeDynLightIds();
    DetachAll();
    Detach();
    if (m_pszModelName) {
        cDebugSystem::SafeFree(m_pszModelName);
        m_pszModelName = nullptr;
    }
    RemoveModel();
    UnlinkWithPhysics(1);
    unguard;
}

void cObjEntity::ClearState(tEntityState* state)
{
    memset(state, 0, sizeof(*state));
    state->m_nSlot = -1;
    state->m_wModelIndex = cObjManager::NO_MODEL_INDEX;
    state->m_nParent = -1;
    state->m_nParentTag = -1;
    state->m_bAttachFlags = 1;
    state->m_bReserved165 = 1;
    state->m_bLightMask = 0xFF;
}

cEntityReplicator* cObjEntity::GetReplicator()
{
    return &s_Replicator;
}

void cObjEntity::Destroy()
{
    guard(cObjEntity::Destroy);
    delete this;
    unguard;
}

void cObjEntity::DestroyPhysModel()
{
    guard(cObjEntity::DestroyPhysModel);
    if (!m_pPhysObj)
        return;
    // A shared body lives in the manager's table, which deletes it; another leaves its
    // manager before it goes.
    if (!m_pPhysObj->m_bShared || !m_pPhysObj->m_pPhysManager)
        delete m_pPhysObj;
    else if (m_pPhysObj->m_pEntity == this)
        m_pPhysObj->SetEntity(nullptr);
    m_pPhysObj = nullptr;
    unguard;
}

void cObjEntity::InternalRelease()
{
    guard(cObjEntity::InternalRelease);
    --m_nRefCount;
    if (m_nRefCount < 0)
        Printf(CH_RUNTIME, "InternalRelease: Negative reference count %d on entity '%s' (idx=%d)\n", m_nRefCount,
               GetReplicator()->m_pszLevelName, m_State.m_nSlot);
    if (m_nRefCount == 0)
        Destroy();
    unguard;
}

int cObjEntity::IsEntityKindOf(const char* levelName)
{
    for (const cEntityReplicator* record = GetReplicator(); record; record = record->m_pBase)
        if (levelName && strcmp(record->m_pszLevelName, levelName) == 0)
            return 1;
    return 0;
}

int cObjEntity::IsClassKindOf(const char* className)
{
    for (const cEntityReplicator* record = GetReplicator(); record; record = record->m_pBase)
        if (className && strcmp(record->m_pszClassName, className) == 0)
            return 1;
    return 0;
}

void cObjEntity::Update(float frameTime)
{
    guard(cObjEntity::Update);
    if (m_pModel)
        m_pModel->Update(frameTime);
    UpdatePos();
    UpdateAngle();
    unguard;
}

void cObjEntity::LinkWithPhysics(cPhysManager* manager)
{
    guard(cObjEntity::LinkWithPhysics);
    if (!manager || !m_pPhysObj || m_pPhysObj->m_pPhysManager)
        return;
    manager->AddObject(m_pPhysObj, 1);
    m_pPhysObj->SetEntity(this);
    unguard;
}

void cObjEntity::UnlinkWithPhysics(int destroy)
{
    guard(cObjEntity::UnlinkWithPhysics);
    if (!m_pPhysObj)
        return;
    if (m_pPhysObj->m_pPhysManager)
        m_pPhysObj->m_pPhysManager->RemoveObject(m_pPhysObj, 0, 1);
    if (destroy)
        DestroyPhysModel();
    unguard;
}

void cObjEntity::FreeDynLightIds()
{
    if (!m_pDynLightIds)
        return;
    cDebugSystem::SafeFree(m_pDynLightIds);
    m_pDynLightIds = nullptr;
}

void cObjEntity::RemoveModel()
{
    if (m_pModel && g_pModelManager)
        g_pModelManager->RemoveModel(&m_pModel, 0);
}

cObjEntity* cObjEntity::GetLiveEntity(int slot) const
{
    return m_pObjManager ? m_pObjManager->GetEntity(slot) : nullptr;
}
