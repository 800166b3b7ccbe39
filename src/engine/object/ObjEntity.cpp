/*
 * Gives entities their common behaviour: a cleared replicated state, a lifetime ended by reference
 * count, and links to a model, a physics body and the level. Each Update steps the model and then
 * brings position and angles up to date, while CheckPhysics copies the body's placement back into
 * the entity. The ray and visibility tests choose their path by model type, mesh or brush.
 * Releasing the last reference runs Destroy, whose destructor frees light ids, attachments, model
 * and body in turn.
 */
#include "engine/object/ObjEntity.h"

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/RayHit.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/world/bsp/BspModel.h"

// The root of all entity classes: no base record.
IMPLEMENT_ENTITY_CLASS(cObjEntity, "base_entity", nullptr)

float cObjEntity::s_fMass = 1.0f;

namespace {

// Far from any place a level uses, so that the first placement always reaches the model.
constexpr tVect3 NEVER_PLACED(12345.678f, 23456.789f, 34567.891f);

// The level reaches an entity's link state through this, as it cannot name the entity's class.
[[maybe_unused]] const bool s_bLevelAccess = [] {
    // Registered during static initialisation. The pointer handed out leads into the entity
    // itself, so it is valid only while that entity lives.
    SetBspEntStateAccess([](cObjEntity* entity) { return &entity->m_BspState; });
    SetBspEntSegmentTest([](cObjEntity* entity, const tVect3& p1, const tVect3& p2) { return entity->Point2Point(&p1, &p2); });
    return true;
}();

// What a brush-model entity lets through: everything solid but its own content classes.
constexpr int BRUSH_CLEAR_MASK = 0x147E3F;
// A mesh model's bone boxes give no depth: every hit counts this far in.
constexpr float MESH_HIT_DISTANCE = 0.2f;
// The direction form of RayHit turns its ray into a segment this many direction lengths long: a
// unit direction reaches 1000 units, one of length 2 reaches 2000.
constexpr float MESH_RAY_LENGTH = 1000.0f;
constexpr float BRUSH_RAY_LENGTH = 9999.0f;

// The type is tested first because static_cast does no check of its own; null comes back for no
// model and for other kinds.
cBspModel* AsBrushModel(cModel* model)
{
    return model && model->GetModelType() == cModel::MODEL_BRUSH ? static_cast<cBspModel*>(model) : nullptr;
}

bool IsMeshModel(cModel* model)
{
    return model && model->GetModelType() == cModel::MODEL_MESH;
}

// Resets the kind and indices only; the points keep their old values, so they mean something only
// after a hit.
void ClearHit(tRayHit* hit)
{
    hit->m_nKind = -1;
    hit->m_nBrush = 0;
    hit->m_nSide = 0;
}

// The hit face of a brush-model record, null when the record names none.
const tBspBrushModelFace* HitFace(const cBspModel& model, const tRayHit& hit)
{
    const auto& hulls = model.GetHulls();
    // The negative test must come first: cast to size_t, -1 would become a huge index.
    if (hit.m_nBrush < 0 || size_t(hit.m_nBrush) >= hulls.size())
        return nullptr;
    const tBspBrushModelHull& hull = hulls[size_t(hit.m_nBrush)];
    return hit.m_nSide >= 0 && hit.m_nSide < hull.m_nNumFaces ? &hull.m_pFaces[hit.m_nSide] : nullptr;
}

} // namespace

// Inverse of EntityRotMatrix, in degrees. Row 6-8 is the forward axis and gives pitch and yaw; row
// 3-5 is the up axis and gives roll. A forward row of (1, 0, 0) gives yaw atan2(1, 0) = 90. Since
// g is never negative, pitch stays within -90 to 90, so a pitch of 120 comes back as 60 with yaw
// and roll turned by 180. A zero forward row returns false and leaves angles untouched.
bool EntityAnglesFromRot(const float* r, tVect3* angles)
{
    const float x = r[6], y = r[7], z = r[8];
    const float h = std::sqrt(x * x + z * z);
    const float len = std::sqrt(h * h + y * y);
    if (len == 0.0f)
        return false;
    // These defaults mean yaw 0. They stay when forward points straight up or down, where yaw and
    // roll turn about the same axis and the whole turn is counted as roll.
    float sy = 0.0f, cy = 1.0f;
    if (h != 0.0f) {
        sy = -x / h;
        cy = z / h;
    }
    const float a = y / len, g = h / len;
    // Undo yaw and pitch; what is left of the up row is the roll.
    const float R[9] = { cy, a * sy, -g * sy, 0.0f, g, a, sy, -a * cy, g * cy };
    tVect3 up(r[3], r[4], r[5]);
    VecMulMat33(&up, R);
    angles->x = std::atan2(-a, g) * RAD2DEG;
    angles->y = std::atan2(-sy, cy) * RAD2DEG;
    angles->z = std::atan2(-up.x, up.y) * RAD2DEG;
    return true;
}

// Builds the rows right, up and forward from pitch (x), yaw (y) and roll (z) in degrees. For a row
// vector multiplied by m, roll acts first, then pitch, then yaw. EntityAnglesFromRot depends on
// this order and layout, so change both together.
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
    // Has to follow ClearState, which zeroes the flags.
    m_State.m_wFlags = STATE_LIT;
    for (int32_t& word : m_aUserWords)
        word = -1;
    for (int16_t& child : m_aChildren)
        child = -1;
    // Static, so shared by all entities: constructing one drops whatever mass was set before.
    s_fMass = 1.0f;
    // The level sees bounds, origin and model through these pointers, so later changes need no
    // update here. They point into this object, which therefore must not be moved in memory by a
    // plain copy.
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
    // Takes the body out of its manager and then lets DestroyPhysModel decide whether to delete
    // it.
    UnlinkWithPhysics(1);
    unguard;
}

void cObjEntity::ClearState(tEntityState* state)
{
    // Clears the reserved bytes too, as the record is saved raw. The fields set below are those
    // whose starting value is not 0.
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

// The entity must come from new, and nothing may use it after this call.
void cObjEntity::Destroy()
{
    guard(cObjEntity::Destroy);
    delete this;
    unguard;
}

// Leaves m_pPhysObj null in each case. A shared body that has a manager is only let go, and its
// entity pointer is cleared only if it still names this entity, since another may have taken the
// body over.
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
    // Tests for exactly 0: a count going from 1 to 0 destroys the entity, while one going from 0
    // to -1 is only logged. After Destroy no member may be touched.
    if (m_nRefCount == 0)
        Destroy();
    unguard;
}

// Climbs from the entity's own class through the base records, so a class counts as its own kind
// and "base_entity" matches at the root. A null name matches nothing.
int cObjEntity::IsEntityKindOf(const char* levelName)
{
    for (const cEntityReplicator* record = GetReplicator(); record; record = record->m_pBase)
        if (levelName && strcmp(record->m_pszLevelName, levelName) == 0)
            return 1;
    return 0;
}

// The same climb, but comparing the C++ class name instead of the level name.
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
    // A body that already has a manager is left there, so a repeated call does nothing.
    if (!manager || !m_pPhysObj || m_pPhysObj->m_pPhysManager)
        return;
    manager->AddObject(m_pPhysObj, 1);
    m_pPhysObj->SetEntity(this);
    unguard;
}

// With destroy 0 the entity keeps its body, now outside the manager.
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

void cObjEntity::CheckPhysics()
{
    guard(cObjEntity::CheckPhysics);
    if (!m_pPhysObj || !m_pPhysObj->m_pBody)
        return;
    const cPhysObj* body = m_pPhysObj->m_pBody;
    SetPos(&body->m_vPosition);
    tVect3 angles;
    // The flag is tested first, and angles is read only after a successful conversion, because a
    // failed one does not write it.
    if ((m_wRenderFlags & RENDER_PHYS_ANGLES) && EntityAnglesFromRot(body->m_mBasis, &angles))
        SetAngle(&angles);
    unguard;
}

void cObjEntity::Impulse(int32_t unused, const tVect3* direction, float force)
{
    guard(cObjEntity::Impulse);
    if (!m_pPhysObj)
        return;
    // Works on a copy, so the caller's vector is unchanged and its length does not matter: (0, 0,
    // 5) with force 10 gives (0, 0, 10).
    tVect3 impulse = *direction;
    VecNormalize(&impulse);
    VecScale(&impulse, force);
    m_pPhysObj->AddImpulse(impulse, g_vZero);
    unguard;
}

// Tests a segment. Here distance is the depth passed through the model, not the way from start to
// the hit. Without a model, distance and word are zeroed but both hit records stay as they were.
int cObjEntity::RayHit(const tVect3* start, const tVect3* end, tRayHit* first, tRayHit* second, float* distance,
                       int32_t* word)
{
    guard(cObjEntity::RayHit);
    *distance = 0.0f;
    *word = 0;
    if (!m_pModel)
        return 0;
    ClearHit(first);
    ClearHit(second);
    if (IsMeshModel(m_pModel)) {
        // The bone test's second point is the hit in the bone's own space, not a normal.
        if (!m_pModel->RayHitBone(start, end, &first->m_vPoint, &first->m_vLocalPoint))
            return 0;
        *distance = MESH_HIT_DISTANCE;
        first->m_nKind = RAYHIT_ENTITY;
        return 1;
    }
    if (cBspModel* brush = AsBrushModel(m_pModel)) {
        // A segment that ends inside the hull leaves it at its end.
        second->m_vPoint = *end;
        if (brush->RayHit(start, end, first, second, 0) != 1)
            return 0;
        // Entering at x = 10 and leaving at x = 14 gives 4; a segment ending inside at x = 12
        // gives 2.
        const tVect3 through = VecDiff(second->m_vPoint, first->m_vPoint);
        *distance = VecLength(&through);
        // Set after the model's test, so that the hit reads as one on an entity whatever kind that
        // test stored.
        first->m_nKind = RAYHIT_ENTITY;
        second->m_nKind = RAYHIT_ENTITY;
        return 1;
    }
    return 0;
    unguard;
}

// Tests a ray given by origin and direction. The values preset here remain on a miss; normal and
// point are not preset, and normal is written only when a brush face is found.
int cObjEntity::RayHit(const tVect3* origin, const tVect3* direction, tVect3* normal, tVect3* point, float* distance,
                       int32_t* word, tVect3* vector, int32_t* part, int32_t* face)
{
    guard(cObjEntity::RayHit);
    *distance = 0.0f;
    *word = 0;
    *vector = g_vAxisX;
    *part = -1;
    *face = -1;
    if (!m_pModel)
        return 0;
    if (IsMeshModel(m_pModel)) {
        // The distance below is a projection on direction, so it is in world units only for a unit
        // direction: a hit at (0, 0, 7) from the zero origin along (0, 0, 1) gives 7.
        const tVect3 end = VecSum(*origin, VecTimes(*direction, MESH_RAY_LENGTH));
        tVect3 local;
        if (!m_pModel->RayHitBone(origin, &end, point, &local))
            return 0;
        *distance = VecDot(VecDiff(*point, *origin), *direction);
        return 1;
    }
    if (cBspModel* brush = AsBrushModel(m_pModel)) {
        const tVect3 end = VecSum(*origin, VecTimes(*direction, BRUSH_RAY_LENGTH));
        tRayHit hit{};
        if (brush->RayHit(origin, &end, &hit, 0) != 1)
            return 0;
        *point = hit.m_vPoint;
        *part = hit.m_nBrush;
        *face = hit.m_nSide;
        // A hit that names no face still returns 1, with normal unwritten and vector left at the x
        // axis.
        if (const tBspBrushModelFace* hitFace = HitFace(*brush, hit)) {
            *normal = hitFace->m_vWorldNormal;
            // The face's texture s axis, turned with the model.
            float rot[9];
            brush->GetRot(rot);
            tVect3 s;
            VecMulMat33To(&s, &hitFace->m_vS, rot);
            // An axis without length cannot be normalised, so the preset x axis stays.
            if (VecNormalize(&s))
                *vector = s;
        }
        return 1;
    }
    return 0;
    unguard;
}

int cObjEntity::Point2Point(const tVect3* p1, const tVect3* p2)
{
    guard(cObjEntity::Point2Point);
    // 1 means the way is clear: an entity without a model blocks nothing, while one whose model is
    // not a brush model answers 0 for any segment.
    if (!m_pModel)
        return 1;
    if (cBspModel* brush = AsBrushModel(m_pModel))
        return brush->Point2Point(p1, p2, BRUSH_CLEAR_MASK);
    return 0;
    unguard;
}

void cObjEntity::FreeDynLightIds()
{
    if (!m_pDynLightIds)
        return;
    cDebugSystem::SafeFree(m_pDynLightIds);
    // Cleared so that a second call finds nothing to free.
    m_pDynLightIds = nullptr;
}

void cObjEntity::RemoveModel()
{
    // The model is given back through the manager, not deleted here; with no manager, m_pModel
    // keeps its value.
    if (m_pModel && g_pModelManager)
        g_pModelManager->RemoveModel(&m_pModel, 0);
}

cObjEntity* cObjEntity::GetLiveEntity(int slot) const
{
    // An entity that belongs to no manager gets null for any slot.
    return m_pObjManager ? m_pObjManager->GetEntity(slot) : nullptr;
}
