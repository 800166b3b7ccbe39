/*
 * Turns a physics body about a hinge by pushing it along its own first axis, so the hinge bends
 * the push into a rotation. Spawn builds the body and then the hinge, Move sets the limits and the
 * signed speed, and Update pushes again on each tick until TargetReached reports the limit, when
 * Stop ends the motion. The members m_fSpeed and m_nDirection link these steps.
 */
#include "common/objects/ObjRotating.h"

#include <cmath>
#include <cstddef>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/object/KeyProperty.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Hinge.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/object/PhysicsObject.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// The class carries no colour: the editor shows it black, in a box of no size.
IMPLEMENT_ENTITY_CLASS(cObjRotating, "obj_rotating", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjRotating, cObjScriptedEntity, 4, 0x00000000, "generic rotating object",
                       "target,target_name,script class name", tVect3(0.0f, 0.0f, 0.0f), tVect3(0.0f, 0.0f, 0.0f))

namespace {

cKeyStringProperty s_kPivot("pivot", "object to rotate around", "");
[[maybe_unused]] const int s_nKeys = cObjRotating::s_KeyList.Add({ &s_kPivot });

#define ROTATING_FIELD(type, member) \
    { type, (intptr_t)offsetof(cObjRotating, member), 1, SaveFieldSize(sizeof(cObjRotating::member)) }
// Load, Save and EnumEntities share this table, so a member added here takes part in all three.
// The start ticks and the direction are not in it.
const tSaveField s_aFields[] = {
    ROTATING_FIELD(SAVE_STRING, m_szPivot),
    ROTATING_FIELD(SAVE_FLOAT, m_fSpeed),
    ROTATING_FIELD(SAVE_VECTOR, m_vPivot),
    ROTATING_FIELD(SAVE_VECTOR, m_vAxis),
};
#undef ROTATING_FIELD
constexpr int kFields = int(sizeof(s_aFields) / sizeof(s_aFields[0]));

constexpr float kBoxHalf = 1.0f;
constexpr float kHalfTurn = 180.0f;
// The values of LimitHit that TargetReached compares with the direction of the turn.
constexpr int32_t kLowerLimit = 1;
constexpr int32_t kUpperLimit = 2;

} // namespace

cObjRotating::cObjRotating()
{
    m_wRenderFlags |= FLAG_PHYS_ANGLES | FLAG_RAY_HITTABLE;
}

cObjRotating::~cObjRotating()
{
    FreeText(m_szPivot);
}

int cObjRotating::HandleKey(const char* key, const char* value)
{
    guard(cObjRotating::HandleKey);
    if (key && strcasecmp(key, s_kPivot.m_pszName) == 0) {
        // A key given twice replaces its copy.
        FreeText(m_szPivot);
        m_szPivot = s_kPivot.Read(value);
        return 1;
    }
    return cObjScriptedEntity::HandleKey(key, value);
    unguard;
}

int cObjRotating::Load(cStream* stream)
{
    guard(cObjRotating::Load);
    if (!cObjScriptedEntity::Load(stream))
        return 0;
    // The old copy is released before LoadFields fills the member again.
    FreeText(m_szPivot);
    m_nStartTicks = 0;
    // With direction 0, the next Move with a nonzero speed is not taken for a repeat.
    m_nDirection = 0;
    return LoadFields(stream, "cObjRotating", this, s_aFields, kFields);
    unguard;
}

int cObjRotating::Save(cStream* stream)
{
    guard(cObjRotating::Save);
    if (!cObjScriptedEntity::Save(stream))
        return 0;
    return SaveFields(stream, "cObjRotating", this, s_aFields, kFields);
    unguard;
}

void cObjRotating::EnumEntities(cList<cObjEntity*>* list)
{
    guard(cObjRotating::EnumEntities);
    cObjScriptedEntity::EnumEntities(list);
    ::EnumEntities(list, this, s_aFields, kFields);
    unguard;
}

cHinge* cObjRotating::Hinge() const
{
    return m_pJoint ? dynamic_cast<cHinge*>(m_pJoint->m_pConstraint) : nullptr;
}

// The first axis turns with the body, so the velocity must be worked out anew on each tick; a
// negative m_fSpeed pushes the other way.
void cObjRotating::Drive()
{
    if (!m_pPhysObj || !m_pPhysObj->m_pBody)
        return;
    // The hinge keeps the turning frame in the cached orientation.
    const float* first = m_pPhysObj->m_pBody->m_mBasis2;
    m_pPhysObj->SetLinearSpeed(first[0] * m_fSpeed, first[1] * m_fSpeed, first[2] * m_fSpeed);
}

void cObjRotating::Spawn()
{
    guard(cObjRotating::Spawn);
    m_pPhysObj = new cPhysicsObject(MASS, kBoxHalf, kBoxHalf, kBoxHalf, 0);
    HookCollision();
    m_pPhysObj->m_dwNotifyFlags = 1;
    // The hinge alone moves the body: it tests no collisions.
    m_pPhysObj->m_dwTestMask = cPhysicsObject::MASK_NONE;
    SettleNewBody();
    // Without a pivot entity of that name the object turns about its own position. The pivot must
    // be settled before the hinge is created from it.
    m_vPivot = m_vPos;
    if (cObjEntity* pivot = FindEntity(m_szPivot, "obj_base_entity"))
        m_vPivot = pivot->m_vPos;
    m_vAxis = tVect3(0.0f, 1.0f, 0.0f);
    Phys_CreateHinge(m_vPivot, m_vAxis);
    Stop();
    cObjScriptedEntity::Spawn();
    // Stop has set the mass to zero, so it is restored here once the base class has spawned.
    if (m_pPhysObj)
        m_pPhysObj->SetMass(MASS);
    unguard;
}

// Only the sign of the speed picks the direction. For example, Move(90, 50) gives direction 1 and
// the limits (180, 90), and the turn ends at the upper limit; Move(90, -50) gives direction -1 and
// (90, 180), and it ends at the lower one.
void cObjRotating::Move(float angle, float speed)
{
    guard(cObjRotating::Move);
    if (!m_pJoint)
        return;
    const int32_t direction = speed > 0.0f ? 1 : (speed < 0.0f ? -1 : 0);
    // A call in the current direction changes nothing, not even the speed or the angle. Stop
    // leaves m_nDirection alone, so this also holds after a stop.
    if (direction == m_nDirection)
        return;
    m_fSpeed = speed;
    if (cHinge* hinge = Hinge()) {
        if (direction == 1)
            hinge->SetAngleConstraintRel(kHalfTurn, angle);
        else if (direction == -1)
            hinge->SetAngleConstraintRel(angle, kHalfTurn);
        hinge->Init(m_vAxis, m_vPivot);
        hinge->SetLimitBounce(0.0f);
    }
    Drive();
    if (m_pPhysObj)
        m_pPhysObj->SetMass(MASS);
    // For this many checks TargetReached ignores the limits, so a hit left from the previous turn
    // can't end the new one at once.
    m_nStartTicks = START_TICKS;
    m_nDirection = direction;
    unguard;
}

void cObjRotating::Stop()
{
    guard(cObjRotating::Stop);
    m_fSpeed = 0.0f;
    if (m_pPhysObj)
        m_pPhysObj->SetMass(0.0f);
    unguard;
}

bool cObjRotating::TargetReached()
{
    if (m_nStartTicks > 0) {
        --m_nStartTicks;
        return false;
    }
    cHinge* hinge = Hinge();
    if (!hinge)
        return false;
    const int32_t hit = hinge->LimitHit();
    // Only the limit that lies ahead counts; touching the one behind does not end the turn.
    return (hit == kUpperLimit && m_nDirection == 1) || (hit == kLowerLimit && m_nDirection == -1);
}

void cObjRotating::Update(float frameTime)
{
    guard(cObjRotating::Update);
    if (!m_pPhysObj)
        return;
    // The absolute value lets turns in both directions through, while the zero speed set by Stop
    // skips the drive.
    if (std::fabs(m_fSpeed) > LEAST_SPEED) {
        if (TargetReached())
            Stop();
        else
            Drive();
    }
    cObjScriptedEntity::Update(frameTime);
    unguard;
}
