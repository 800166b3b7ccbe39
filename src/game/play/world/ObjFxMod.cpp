/*
 * Runs one effect for a map entity, from the map's keys to the picture. HandleKey fills the
 * members; Spawn builds the effect, looks up the entity to follow and switches the effect on. From
 * then on Update checks the hour and the camera distance, keeps the results as bits in m_byState,
 * and calls Activate or Deactivate when they no longer agree with STATE_ACTIVE. m_vPos stays the
 * home place while m_vCurPos wanders, and Update copies m_vCurPos to the effect unless an entity
 * is followed. Draw advances the effect by the step that Update stored.
 */
#include "game/play/world/ObjFxMod.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/mods/ModEmission.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/KeyProperty.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/render/front/Render.h"
#include "game/base/core/StrFuncs.h"
#include "game/play/world/GameClock.h"
#include "platform/system/CrtRand.h"

IMPLEMENT_ENTITY_CLASS(cObjFxMod, "obj_fxPald", &cObjBaseEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjFxMod, cObjBaseEntity, 2, 0x00FF00, "obj fx - Mod Version", "GameType,Activated,entity_name",
                       tVect3(1.2f, 3.6f, 1.2f), tVect3(-1.2f, -3.6f, -1.2f))

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kCamCheckSpan = 0.5f;
// Bit 3 of the flag word: the entity's physics body carries its rotation.
constexpr int32_t kBodyRotates = 0x8;

// The list is linked back to front: the inner call makes the tail, "TRUE" with value 1, and the
// outer one puts "FALSE" with 0 before it. The function is called once per property, so each gets
// its own list.
tKeyListItem* TruthItems()
{
    return NewItemListElement(0, "FALSE", NewItemListElement(1, "TRUE", nullptr));
}

cKeyIntProperty s_kId("Id", "Fx id - Unique for Game", 1001);
cKeyStringProperty s_kFollow("Follow Entity", "Entity 2 Follow", "");
cKeyChoiceProperty s_kUseAngles("Use Angles", "Use Angles From Entity 2 Follow", 0, TruthItems());
cKeyChoiceProperty s_kOrientBySun("Orient By Sun", "The fx zAxis is set the axis 2 the sun", 0, TruthItems());
cKeyChoiceProperty s_kFadeBySun("Fade By Sun", "The color is moduleted by daytime", 0, TruthItems());
cKeyChoiceProperty s_kFadeByCamDist("Fade by Cam Dist", "Use dist 2 camera as mod input", 0, TruthItems());
cKeyChoiceProperty s_kGameTime("Game Time influenced", "Game Time influenced", 0, TruthItems());
cKeyIntProperty s_kStartHour("Start hour", "Start hour", 0);
cKeyIntProperty s_kStopHour("Stop hour", "Start hour", 24);
cKeyFloatProperty s_kMaxCamDist("Max Cam distance", "Max cam distance for drawing", 500.0f);
cKeyFloatProperty s_kSpawnRadius("Random Spawn radius", "Random Spawn radius", 0.0f);
cKeyChoiceProperty s_kRandomMove("Random move", "Random move", 0, TruthItems());
cKeyFloatProperty s_kRandomSpeed("Random speed", "Random speed", 0.0f);
// Add is run for its effect during static initialisation, and s_nKeys just gives it a place to
// run. It stays below the properties because objects of one source file are built in the order
// they are written.
[[maybe_unused]] const int s_nKeys = cObjFxMod::s_KeyList.Add(
    { &s_kId, &s_kFollow, &s_kUseAngles, &s_kOrientBySun, &s_kFadeBySun, &s_kFadeByCamDist, &s_kGameTime,
      &s_kStartHour, &s_kStopHour, &s_kMaxCamDist, &s_kSpawnRadius, &s_kRandomMove, &s_kRandomSpeed });

// An angle in radians from one value of the runtime's sequence.
float RandomAngle()
{
    // The division takes 32767 as the top of the sequence, so the result covers 0 to 2 pi: a value
    // of 16384 gives about 180 degrees, or 3.14.
    return float(platform::Rand()) / 32767.0f * 360.0f * kDegToRad;
}

// The rotation of angles (degrees about x, y, z), rows as the entity's frame has them.
void RotationOf(const tVect3& angles, float (&m)[9])
{
    const float p = angles.x * kDegToRad, h = angles.y * kDegToRad, r = angles.z * kDegToRad;
    const float sp = std::sin(p), cp = std::cos(p), sh = std::sin(h), ch = std::cos(h), sr = std::sin(r),
                cr = std::cos(r);
    // For a row vector this turns about z first, then x, then y. Angles of zero give the identity;
    // y = 90 alone gives the rows (0,0,-1), (0,1,0), (1,0,0).
    const float rows[9] = { sr * sh * sp + cr * ch, sr * cp, sr * ch * sp - cr * sh,
                            cr * sh * sp - sr * ch, cr * cp, cr * ch * sp + sr * sh,
                            sh * cp,                -sp,     ch * cp };
    for (int i = 0; i < 9; ++i)
        m[i] = rows[i];
}

// The vector is a row on the left of the matrix, so the result is a sum of the rows: with y = 90
// the vector (1,0,0) becomes (0,0,-1). Spawn and Update must both use this order, or the stored
// offset would not turn back to where it was.
tVect3 RowTimes(const tVect3& v, const float* m)
{
    return tVect3(v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
                  v.x * m[2] + v.y * m[5] + v.z * m[8]);
}

// The entity's current rotation: its model's, else its rotating body's; false for none.
bool CurrentRotation(cObjEntity* entity, float (&m)[9])
{
    if (entity->m_pModel) {
        entity->m_pModel->GetRot(m);
        return true;
    }
    // The body's basis counts only with the flag bit set; without it the caller is told there is
    // no rotation.
    if (entity->m_pPhysObj && entity->m_pPhysObj->m_pBody && (entity->m_nEntityFlags & kBodyRotates)) {
        for (int i = 0; i < 9; ++i)
            m[i] = entity->m_pPhysObj->m_pBody->m_mBasis[i];
        return true;
    }
    return false;
}

bool Paused()
{
    return g_EngineTable.EngSvGetGameData && g_EngineTable.EngSvGetGameData()[0] != 0;
}

// True means that the key's name matched, not that the value was good; HandleKey's chain of ||
// therefore stops at the property that took the key. The cast fits the value to the member, such
// as an hour into a uint8_t.
template <typename T, typename K>
bool ReadInto(const char* key, const char* value, const K& property, T& field)
{
    if (strcasecmp(key, property.m_pszName) != 0)
        return false;
    field = T(property.Read(value));
    return true;
}

} // namespace

cModInput* GetFXModOfKind(cFXBase* fx)
{
    return FXFindInput(fx);
}

cObjFxMod::cObjFxMod()
{
    m_nEntityFlags |= 0x300;
}

// The reference taken in Spawn is given back here, and the effect goes back through the manager
// that made it, provided the manager still exists.
cObjFxMod::~cObjFxMod()
{
    m_nFxId = 0;
    DropRef(m_pFollow);
    if (g_fxManager && m_pFx)
        g_fxManager->DestroyFX(&m_pFx);
    CopyString(&m_pszFollowName, nullptr);
}

// Both go through the base entity: the counted delete, and a body's manager keeps a shared body.
void cObjFxMod::Destroy()
{
    cObjBaseEntity::Destroy();
}

void cObjFxMod::DestroyPhysModel()
{
    cObjBaseEntity::DestroyPhysModel();
}

int cObjFxMod::HandleKey(const char* key, const char* value)
{
    guard(cObjFxMod::HandleKey);
    if (!key)
        return cObjBaseEntity::HandleKey(key, value);
    if (strcasecmp(key, s_kFollow.m_pszName) == 0) {
        // Read hands over a string that belongs to this method, so it is copied into the member
        // and then freed.
        char* name = s_kFollow.Read(value);
        CopyString(&m_pszFollowName, name);
        if (name)
            cDebugSystem::SafeFree(name);
        return 1;
    }
    if (ReadInto(key, value, s_kId, m_nFxId) || ReadInto(key, value, s_kUseAngles, m_bUseAngles) ||
        ReadInto(key, value, s_kOrientBySun, m_bOrientBySun) || ReadInto(key, value, s_kFadeBySun, m_bFadeBySun) ||
        ReadInto(key, value, s_kFadeByCamDist, m_bFadeByCamDist) ||
        ReadInto(key, value, s_kMaxCamDist, m_fMaxCamDist) || ReadInto(key, value, s_kSpawnRadius, m_fSpawnRadius) ||
        ReadInto(key, value, s_kGameTime, m_bGameTime) || ReadInto(key, value, s_kStartHour, m_byStartHour) ||
        ReadInto(key, value, s_kStopHour, m_byStopHour) || ReadInto(key, value, s_kRandomSpeed, m_fRandomSpeed))
        return 1;
    return cObjBaseEntity::HandleKey(key, value);
    unguard;
}

void cObjFxMod::Spawn()
{
    guard(cObjFxMod::Spawn);
    cObjBaseEntity::Spawn();
    char name[32];
    // An id of 1001 asks for the effect "F1001". If it cannot be loaded, m_pFx stays null and
    // Update and Draw leave after their base calls.
    std::snprintf(name, sizeof name, "F%d", m_nFxId);
    if (g_fxManager && g_fxManager->LoadFX(name))
        m_pFx = g_fxManager->CreateFX(name);
    if (m_pFx) {
        m_pFx->Init();
        m_pFx->pos = m_vPos;
        m_pFx->rot = m_vAngles;
        if (m_bFadeByCamDist)
            m_pInput = GetFXModOfKind(m_pFx);
        // One update comes before UpdateAABB, which copies the box that the effect holds at that
        // moment.
        m_pFx->Update(1.0f);
        UpdateAABB();
    }
    // The name is looked up once and then freed, so an entity that is not found at this point is
    // not searched for again. The slot is kept beside the pointer for the check in Followed.
    if (m_pszFollowName) {
        cObjEntity* followed = FindEntity(m_pszFollowName, "obj_base_entity");
        HoldRef(m_pFollow, followed);
        m_nFollowSlot = followed ? followed->GetSlot() : int16_t(-1);
        CopyString(&m_pszFollowName, nullptr);
    }
    // The world offset is turned by the inverse rotation into the followed entity's frame, and
    // Update turns it forward again. With the entity at y = 90, an offset of (0,0,-1) is stored as
    // (1,0,0).
    if (m_pFollow) {
        float rotation[9], inverse[9];
        RotationOf(m_pFollow->m_vAngles, rotation);
        Mat33Inverse(inverse, rotation);
        const tVect3 offset(m_vPos.x - m_pFollow->m_vPos.x, m_vPos.y - m_pFollow->m_vPos.y,
                            m_vPos.z - m_pFollow->m_vPos.z);
        m_vFollowOffset = RowTimes(offset, inverse);
    }
    // Home must be in both points before Activate, which may replace the current one with a random
    // start.
    m_vCurPos = m_vMoveTarget = m_vPos;
    Activate();
    // The map's window holds only for an effect the game time rules.
    if (!m_bGameTime) {
        m_byStartHour = 0;
        m_byStopHour = 24;
    }
    unguard;
}

// Angle 0 points along +z and a quarter turn along +x; the height stays that of the entity.
tVect3 cObjFxMod::AroundHome(float angle, float distance) const
{
    return tVect3(m_vPos.x + std::sin(angle) * distance, m_vPos.y, m_vPos.z + std::cos(angle) * distance);
}

// Picks the start by case: a random speed starts at home and leaves the wandering to
// UpdateRandomMove, a spawn radius alone gives a random point, and neither gives home. The speed
// is tested first, so with both set the radius serves as the reach of the walk.
void cObjFxMod::Activate()
{
    m_byState |= STATE_ACTIVE;
    if (m_pFx && m_pFx->state != FXSTATE_PLAYING)
        m_pFx->SendCmd(FXCMD_PLAY);
    if (m_fRandomSpeed > 0.0f) {
        m_vCurPos = m_vMoveTarget = m_vPos;
    } else if (m_fSpawnRadius > 0.0f) {
        const float angle = RandomAngle();
        // The distance is spread evenly, not the area, so starting points gather towards the
        // middle of the circle.
        const float distance = float(platform::Rand()) / 32767.0f * m_fSpawnRadius;
        m_vCurPos = AroundHome(angle, distance);
    } else {
        m_vCurPos = m_vPos;
    }
    if (m_pFx)
        m_pFx->pos = m_vCurPos;
}

// The effect object is kept and merely told to stop, so that Activate can play it again.
void cObjFxMod::Deactivate()
{
    m_byState &= uint8_t(~STATE_ACTIVE);
    if (m_pFx && m_pFx->state == FXSTATE_PLAYING)
        m_pFx->SendCmd(FXCMD_STOP);
}

cObjEntity* cObjFxMod::Followed()
{
    if (!m_pFollow)
        return nullptr;
    // The server's table is asked for the slot remembered at spawn. An empty slot, or one that
    // holds a different entity, means the followed one has gone.
    if (!g_EngineTable.EngSvGet || g_EngineTable.EngSvGet(m_nFollowSlot) != m_pFollow) {
        DropRef(m_pFollow);
        m_nFollowSlot = -1;
    }
    return m_pFollow;
}

void cObjFxMod::Update(float frameTime)
{
    guard(cObjFxMod::Update);
    m_fLastDt = frameTime;
    cObjBaseEntity::Update(frameTime);
    if (!m_pFx)
        return;
    cObjEntity* followed = Followed();
    if (followed) {
        float rotation[9];
        // When the followed entity has neither a model nor a rotating body there is no frame to
        // turn the offset in, so the effect sits right on the entity.
        const tVect3 offset = CurrentRotation(followed, rotation) ? RowTimes(m_vFollowOffset, rotation) : g_vZero;
        const tVect3& at = followed->m_vPos;
        m_pFx->pos = tVect3(at.x + offset.x, at.y + offset.y, at.z + offset.z);
        if (m_bUseAngles)
            m_pFx->rot = followed->m_vAngles;
        // Widens the effect's box until it takes in the followed entity's position.
        for (int i = 0; i < 3; ++i) {
            m_pFx->boxMin[i] = std::fmin(m_pFx->boxMin[i], at[i]);
            m_pFx->boxMax[i] = std::fmax(m_pFx->boxMax[i], at[i]);
        }
    }
    UpdateByGameTime();
    // The checks are nested: outside the hours the camera timer stands still and the too-far bit
    // keeps its last value.
    if (!(m_byState & STATE_OUT_OF_HOURS)) {
        UpdateByCamDist(frameTime);
        if (!(m_byState & STATE_TOO_FAR))
            UpdateBySun(frameTime);
    }
    // Comparing the wanted state with STATE_ACTIVE makes the switch happen once per change instead
    // of on every tick.
    const bool off = (m_byState & (STATE_OUT_OF_HOURS | STATE_TOO_FAR)) != 0;
    if (!off && !(m_byState & STATE_ACTIVE))
        Activate();
    else if (off && (m_byState & STATE_ACTIVE))
        Deactivate();
    if (m_fRandomSpeed != 0.0f && (m_byState & STATE_ACTIVE))
        UpdateRandomMove(frameTime);
    if (!followed)
        m_pFx->pos = m_vCurPos;
    unguard;
}

void cObjFxMod::UpdateByGameTime()
{
    int hours = 0, minutes = 0;
    GameClockHourMinute(&hours, &minutes);
    const uint16_t hour = uint16_t(hours);
    // Both ends belong to the window: 8 to 10 plays from 8:00 up to 10:59, and 0 to 24 takes in
    // the whole day.
    if (uint16_t(m_byStartHour) <= hour && hour <= uint16_t(m_byStopHour))
        m_byState &= uint8_t(~STATE_OUT_OF_HOURS);
    else
        m_byState |= STATE_OUT_OF_HOURS;
}

void cObjFxMod::UpdateByCamDist(float dt)
{
    // Between two measurements the too-far bit and the modifier's input keep their last values.
    m_fCamTimer += dt;
    if (m_fCamTimer < kCamCheckSpan)
        return;
    m_fCamTimer = 0.0f;
    const tVect3 camera = g_pRender ? g_pRender->GetCamera().GetPosition() : g_vZero;
    // Measured from the entity's own place, even while the effect follows something else.
    const float dx = m_vPos.x - camera.x, dz = m_vPos.z - camera.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance > m_fMaxCamDist) {
        m_byState |= STATE_TOO_FAR;
        return;
    }
    m_byState &= uint8_t(~STATE_TOO_FAR);
    if (m_bFadeByCamDist && m_pInput)
        m_pInput->value = distance;
}

void cObjFxMod::UpdateRandomMove(float dt)
{
    const tVect3 d(m_vMoveTarget.x - m_vCurPos.x, m_vMoveTarget.y - m_vCurPos.y, m_vMoveTarget.z - m_vCurPos.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.0f) {
        // Dividing by the length makes the move dt * speed long: at speed 2, dt 0.1 and 4 units to
        // go, the step is 0.05 and the move 0.2 units.
        const float step = dt * m_fRandomSpeed / length;
        m_vCurPos = tVect3(m_vCurPos.x + d.x * step, m_vCurPos.y + d.y * step, m_vCurPos.z + d.z * step);
    }
    // The length is the one before this tick's move; below 0.5 the target counts as reached.
    if (length >= 0.5f)
        return;
    // Exact comparison works because a target at home is a plain copy of m_vPos. The walk thus
    // alternates between home and a new random point.
    const bool home = m_vMoveTarget.x == m_vPos.x && m_vMoveTarget.y == m_vPos.y && m_vMoveTarget.z == m_vPos.z;
    m_vMoveTarget = home ? AroundHome(RandomAngle(), m_fSpawnRadius) : m_vPos;
}

void cObjFxMod::Draw()
{
    guard(cObjFxMod::Draw);
    cObjBaseEntity::Draw();
    if (!m_pFx)
        return;
    // The level draws its entities once a frame, in neither a mirror nor a reflection pass.
    if (!Paused())
        m_pFx->Update(m_fLastDt);
    m_pFx->Draw();
    unguard;
}

void cObjFxMod::UpdateAABB()
{
    if (!m_pFx)
        return;
    m_AABB.min = m_pFx->boxMin;
    m_AABB.max = m_pFx->boxMax;
}
