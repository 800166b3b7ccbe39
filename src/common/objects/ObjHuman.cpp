/*
 * Gives a character an upright body that shrinks and grows between two heights. Update compares
 * the physics body with the height that m_bCrouched asks for and moves it there step by step,
 * while PlaceBody keeps the feet at the entity's position. CheckPhysics goes the other way and
 * derives the feet from the body's centre. The physics object stores half extents, whereas the
 * height and width members are full sizes, so the conversions by 0.5 must stay in step. A dead
 * human no longer resizes; its model parts are straightened instead.
 */
#include "common/objects/ObjHuman.h"

#include <cmath>
#include <cstddef>

#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/RayHit.h"
#include "engine/core/save/SaveFields.h"
#include "engine/model/Model.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/world/LevelRays.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjHuman, "obj_human", &cObjCharacter::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjHuman, cObjCharacter, 2, 0x0000FF00, "generic human",
                       "model_name,script class name,target,target_name", tVect3(1.2f, 3.6f, 1.2f),
                       tVect3(-1.2f, -3.6f, -1.2f))

namespace {

constexpr uint16_t kHumanBit = 0x4;
constexpr float kHumanMass = 80.0f;
constexpr float kEyeBelowTop = 0.1f;
// Compared with a difference of half heights, so it allows 0.02 on the full height.
constexpr float kSteadyWithin = 0.01f;
// The level's solid contents that a standing body cannot pass.
constexpr uint32_t kHeadRoomMask = RAYMASK_COMMON;
// Collision mask bits of the physics objects.
constexpr uint32_t kMaskLevel = 1;
constexpr uint32_t kMaskObjects = 2;

// The running size change is not part of the record; Load resets it.
const tSaveField s_aHumanFields[] = {
    { SAVE_INT, (intptr_t)offsetof(cObjHuman, m_bCrouched), 1, SaveFieldSize(4) },
    { SAVE_FLOAT, (intptr_t)offsetof(cObjHuman, m_fCrouchHeight), 1, SaveFieldSize(4) },
    { SAVE_FLOAT, (intptr_t)offsetof(cObjHuman, m_fStandHeight), 1, SaveFieldSize(4) },
    { SAVE_FLOAT, (intptr_t)offsetof(cObjHuman, m_fWidth), 1, SaveFieldSize(4) },
};
constexpr int kHumanFieldCount = int(sizeof(s_aHumanFields) / sizeof(s_aHumanFields[0]));

} // namespace

cObjHuman::cObjHuman()
{
    m_wRenderFlags |= kHumanBit;
    SetScriptClassName("cScrHuman");
}

cObjHuman::~cObjHuman() = default;

void cObjHuman::Destroy()
{
    cObjCharacter::Destroy();
}

void cObjHuman::DestroyPhysModel()
{
    cObjCharacter::DestroyPhysModel();
}

int cObjHuman::HandleKey(const char* key, const char* value)
{
    return cObjCharacter::HandleKey(key, value);
}

int cObjHuman::Save(cStream* stream)
{
    guard(cObjHuman::Save);
    if (!cObjCharacter::Save(stream))
        return 0;
    return SaveFields(stream, "cObjHuman", this, s_aHumanFields, kHumanFieldCount);
    unguard;
}

int cObjHuman::Load(cStream* stream)
{
    guard(cObjHuman::Load);
    if (!cObjCharacter::Load(stream))
        return 0;
    // A loaded human starts as steady. If the body does not match the crouched flag, the next
    // Update notices it and starts a fresh change.
    m_fSizeTime = 0.0f;
    m_nSizeState = SIZE_STEADY;
    return LoadFields(stream, "cObjHuman", this, s_aHumanFields, kHumanFieldCount);
    unguard;
}

// The leading :: on the second call picks the free function that walks the field table; without it
// the name would resolve to this method.
void cObjHuman::EnumEntities(cList<cObjEntity*>* list)
{
    guard(cObjHuman::EnumEntities);
    cObjCharacter::EnumEntities(list);
    ::EnumEntities(list, this, s_aHumanFields, kHumanFieldCount);
    unguard;
}

void cObjHuman::Spawn()
{
    guard(cObjHuman::Spawn);
    Phys_SetMass(kHumanMass);
    cObjCharacter::Spawn();
    unguard;
}

// Uses the wanted height rather than the body's, so the eyes move as soon as m_bCrouched flips,
// while the body is still changing. Standing at 1.8 with the feet at y 2.0 puts them at 3.7.
void cObjHuman::GetEyePos(tVect3* out)
{
    *out = tVect3(m_vPos.x, m_vPos.y + CurrentHeight() - kEyeBelowTop, m_vPos.z);
}

// The entity adds its yaw alone; its pitch and roll are replaced by the part's. An entity yaw of
// 90 with part angles (10, 20, 0) gives (-10, 110, 0).
tVect3 cObjHuman::GetHumanViewAngle(cObjEntity* entity)
{
    const tVect3 angles = entity->m_vAngles;
    cModelPart* part = entity->m_pModel ? entity->m_pModel->GetPart(1) : nullptr;
    if (!part)
        return angles;
    tVect3 r;
    part->GetRotAngles(&r);
    return tVect3(-r.x, angles.y + r.y, r.z);
}

tVect3 cObjHuman::GetEyeAngle()
{
    return GetHumanViewAngle(this);
}

void cObjHuman::CheckPhysics()
{
    guard(cObjHuman::CheckPhysics);
    if (!m_pPhysObj || !m_pPhysObj->m_pBody)
        return;
    tVect3 feet = m_pPhysObj->m_pBody->m_vPosition;
    // The dimension is a half height: a centre at 2.9 with 0.9 gives feet at 2.0.
    feet.y -= m_pPhysObj->m_vDimensions.y;
    SetPos(&feet);
    unguard;
}

// Reads m_pPhysObj without a check, so callers must make sure it exists.
void cObjHuman::PlaceBody(float halfHeight)
{
    tVect3 centre = m_pPhysObj->m_pBody ? m_pPhysObj->m_pBody->m_vPosition : m_vPos;
    centre.x = m_vPos.x;
    centre.z = m_vPos.z;
    centre.y = m_vPos.y + halfHeight;
    m_pPhysObj->SetPosition(centre);
}

void cObjHuman::SetHumanSize(float stand, float crouch, float width)
{
    guard(cObjHuman::SetHumanSize);
    m_fStandHeight = stand;
    m_fCrouchHeight = crouch;
    m_fWidth = width;
    const float height = CurrentHeight();
    // Must precede PlaceBody, which needs the physics object this call creates when missing. It
    // takes full sizes, unlike SetDimensions in Update, which takes halves.
    Phys_SetDimension(width, height, width);
    PlaceBody(height * 0.5f);
    unguard;
}

void cObjHuman::StraightenParts()
{
    if (!m_pModel)
        return;
    const int parts = m_pModel->GetPartCount();
    for (int i = 0; i < parts; i++)
        if (cModelPart* part = m_pModel->GetPart(i))
            part->SetRotAngles(g_vZero);
}

void cObjHuman::Update(float frameTime)
{
    guard(cObjHuman::Update);
    if (m_wRenderFlags & FLAG_DEAD) {
        cObjCharacter::Update(frameTime);
        // Runs after the base update, so the zero angles are the last ones written here in the
        // frame.
        StraightenParts();
        return;
    }
    if (!m_pPhysObj) {
        cObjCharacter::Update(frameTime);
        return;
    }
    const float target = CurrentHeight();
    // Positive when the body is taller than wanted, negative when it is shorter; both sides are
    // half heights.
    const float d = m_pPhysObj->m_vDimensions.y - target * 0.5f;
    if (std::fabs(d) <= kSteadyWithin) {
        m_nSizeState = SIZE_STEADY;
    } else {
        const int32_t wanted = d > 0.0f ? SIZE_SHRINKING : SIZE_GROWING;
        // Time counts from zero for a new direction. Coming from SIZE_STEADY also lands here, so
        // the old m_fSizeTime never leaks into the next change.
        if (wanted != m_nSizeState) {
            m_fSizeTime = 0.0f;
            m_nSizeState = wanted;
        }
        m_fSizeTime += frameTime;
        if (m_fSizeTime > SIZE_CHANGE_TIME)
            m_fSizeTime = SIZE_CHANGE_TIME;
        // The height covered so far. With heights 1.8 and 1.0, at 0.05 seconds g is 0.4, and the
        // half height is 0.7 in either direction. The clamp above makes the last step end exactly
        // on the target.
        const float g = (m_fStandHeight - m_fCrouchHeight) * m_fSizeTime / SIZE_CHANGE_TIME;
        const float half = wanted == SIZE_SHRINKING ? (m_fStandHeight - g) * 0.5f : (g + m_fCrouchHeight) * 0.5f;
        m_pPhysObj->SetDimensions(m_fWidth * 0.5f, half, m_fWidth * 0.5f);
        PlaceBody(half);
    }
    cObjCharacter::Update(frameTime);
    unguard;
}

// Casts five upward rays from the crouching top. With heights 1.0 and 1.8 they start 1.0 above the
// feet and run 0.8; one hit is enough to refuse. Without a level there is nothing to bump into, so
// the answer is yes.
bool cObjHuman::CanStandUp()
{
    guard(cObjHuman::CanStandUp);
    if (!g_pLevel)
        return true;
    const tVect3 base(m_vPos.x, m_vPos.y + m_fCrouchHeight, m_vPos.z);
    const float length = m_fStandHeight - m_fCrouchHeight;
    const float r = m_fWidth * 0.5f;
    const tVect3 up(0.0f, 1.0f, 0.0f);
    const float corners[5][2] = { { 0.0f, 0.0f }, { r, r }, { r, -r }, { -r, r }, { -r, -r } };
    for (const auto& corner : corners) {
        const tVect3 start(base.x + corner[0], base.y, base.z + corner[1]);
        tRayHit hit{};
        if (BspRayHit(*g_pLevel, start, up, length, &hit, kHeadRoomMask) == 1)
            return false;
    }
    return true;
    unguard;
}

void cObjHuman::OnDie()
{
    guard(cObjHuman::OnDie);
    cObjCharacter::OnDie();
    if (m_pPhysObj) {
        // The body falls through other bodies onto the level.
        m_pPhysObj->m_dwTestMask = kMaskLevel;
        m_pPhysObj->m_dwIgnoreMask = kMaskObjects;
    }
    StraightenParts();
    unguard;
}
