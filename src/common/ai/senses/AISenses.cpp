/*
 * Lets a brain perceive other entities by range, view cone and line of sight. Each sense counts
 * down its own timer, and when it runs out takes the owner's eye position and view direction,
 * tests the candidates one by one and hands those that pass to the brain through AddSenseSignal.
 * The sight sense goes through the object manager's slots, the other through the first character
 * registry, keeping only foes. Without a brain or an owner a look ends early, but its timer has
 * already been set for the next one.
 */
#include "common/ai/senses/AISenses.h"

#include <cmath>

#include "common/ai/AIBrain.h"
#include "common/ai/brains/AIBrainCharacter.h"
#include "common/objects/ObjHuman.h"
#include "engine/core/system/Random.h"
#include "engine/object/ObjManager.h"
#include "engine/world/LevelRays.h"

cModelReplicator cAISense::s_Replicator("AISense", nullptr, nullptr);
cModelReplicator cAISense_Sight::s_Replicator("Sense_Sight", &cAISense_Sight::CreateModel, &cAISense::s_Replicator);
cModelReplicator cAISense_See::s_Replicator("Sense_See", &cAISense_See::CreateModel, &cAISense::s_Replicator);
float cAISense_Sight::s_fStartPhase = 0.0f;

namespace {
constexpr float kRadians = 0.017453292f;
constexpr uint32_t kSightMask = 0x143AB3;

// The cosine of the direction to the other point, the unnormalised product when it is the eye itself.
float CosineTo(const tVect3& d, const tVect3& view)
{
    // For a point at the eye itself the product is 0, so it is in view only when the cosine limit
    // is 0 or less.
    const tVect3 unit = AINormalised(d);
    return unit.x * view.x + unit.y * view.y + unit.z * view.z;
}
}  // namespace

tVect3 AIViewDirection(cObjEntity* owner)
{
    const tVect3 angles = cObjHuman::GetHumanViewAngle(owner);
    const float pitch = angles.x * kRadians;
    const float yaw = angles.y * kRadians;
    // A unit vector, as CosineTo needs, with the same signs as AIAngles::LookAngles: yaw 90 with
    // pitch 0 gives (1, 0, 0), and pitch 90 points straight down.
    return tVect3(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
}

void* cAISense_Sight::CreateModel()
{
    return new cAISense_Sight;
}

cAISense_Sight::cAISense_Sight() : m_fPhase(s_fStartPhase)
{
    // Senses made one after another start 0.05 apart, which spreads their looks over different
    // ticks instead of scanning all in one.
    s_fStartPhase += 0.05f;
    if (s_fStartPhase > 1.0f)
        s_fStartPhase -= 1.0f;
}

void cAISense_Sight::SetFOV(float degrees, float range)
{
    m_fFOV = degrees;
    m_fRange = range;
    // The factor turns degrees into radians and halves them, because the cone is measured from its
    // axis: 120 degrees gives the cosine of 60, 0.5. InView uses this and the squared range, so
    // both must be set here whenever the angle or range changes.
    m_fCosLimit = std::cos(degrees * 0.008726646f);
    m_fRangeSq = range * range;
}

bool cAISense_Sight::InView(const tVect3& eye, const tVect3& view, const tVect3& other) const
{
    const tVect3 d(other.x - eye.x, other.y - eye.y, other.z - eye.z);
    if (d.x * d.x + d.y * d.y + d.z * d.z > m_fRangeSq)
        return false;
    // A larger cosine means a smaller angle, hence at least the limit: with a limit of 0.5, a
    // point 45 degrees off the axis gives about 0.71 and is seen.
    return CosineTo(d, view) >= m_fCosLimit;
}

void cAISense_Sight::Update(float dt)
{
    m_fPhase -= dt;
    if (m_fPhase > 0.0f)
        return;
    // A long tick gives one look, not several: at a rate of 2, a phase of -0.7 rises by 0.5 twice
    // to 0.3. The loop relies on a positive rate.
    while (m_fPhase < 0.0f)
        m_fPhase += 1.0f / m_fRate;
    cObjEntity* owner = m_pBrain ? m_pBrain->m_pOwner : nullptr;
    if (!owner || !owner->m_pObjManager)
        return;
    const tVect3 view = AIViewDirection(owner);
    tVect3 eye;
    owner->GetEyePos(&eye);
    cObjManager* manager = owner->m_pObjManager;
    for (int slot = 0; slot < manager->m_nCount; slot++) {
        cObjEntity* other = manager->GetEntity(slot);
        // Empty slots, entities without the flag and the owner itself drop out before any
        // geometry; the line of sight, the costlier test, waits until range and cone have passed.
        if (!other || !(other->m_nEntityFlags & cObjScriptedEntity::ENTITY_SEEN_BY_AI) ||
            other->GetSlot() == owner->GetSlot())
            continue;
        tVect3 otherEye;
        other->GetEyePos(&otherEye);
        if (!InView(eye, view, otherEye))
            continue;
        // Without a level there is nothing to trace against, and range and cone alone decide.
        if (g_pLevel && !BspEntSeeEntEyes(*g_pLevel, owner, eye, other, otherEye, kSightMask))
            continue;
        if (!other->IsEntityKindOf("obj_scripted_entity"))
            continue;
        // A 32-bit source cannot hold the sense itself: its kind stands for it.
        m_pBrain->AddSenseSignal(uint32_t(GetSenseType()), other);
    }
}

void* cAISense_See::CreateModel()
{
    return new cAISense_See;
}

// A random share of the period makes the first look of each sense fall at a different time. It
// reads m_fPeriod, which must have its value before m_fCountdown is initialised.
cAISense_See::cAISense_See() : m_fCountdown(m_fPeriod * float(RandomInt()) / 32767.0f) {}

void cAISense_See::Update(float dt)
{
    m_fCountdown -= dt;
    if (m_fCountdown > 0.0f)
        return;
    // Starts a full period again and drops the overshoot, unlike the sight sense, which keeps its
    // phase.
    m_fCountdown = m_fPeriod;
    cObjEntity* owner = m_pBrain ? m_pBrain->m_pOwner : nullptr;
    // Null while no character has the first registry flag set, so the check below also covers an
    // empty registry.
    cList<cObjEntity*>* registry = g_apCharacterRegistries[0];
    // The line of sight needs a level; no brain of the game makes this sense.
    if (!owner || !registry || !g_pLevel || !owner->IsEntityKindOf("obj_character"))
        return;
    // Valid only because of the kind check above; the same check guards the cast of each registry
    // member.
    auto* character = static_cast<cObjCharacter*>(owner);
    const tVect3 view = AIViewDirection(owner);
    tVect3 eye;
    owner->GetEyePos(&eye);
    for (int i = 0; i < registry->GetCount(); i++) {
        cObjEntity* other = *registry->GetAt(i);
        if (!other || !other->IsEntityKindOf("obj_character") ||
            character->GetRelation(static_cast<cObjCharacter*>(other)) != cObjCharacter::REL_FOE)
            continue;
        tVect3 otherEye;
        other->GetEyePos(&otherEye);
        const tVect3 d(otherEye.x - eye.x, otherEye.y - eye.y, otherEye.z - eye.z);
        if (d.x * d.x + d.y * d.y + d.z * d.z > m_fRangeSq || CosineTo(d, view) < m_fCosLimit)
            continue;
        owner->m_wRenderFlags &= uint16_t(~cObjScriptedEntity::FLAG_RAY_HITTABLE);
        other->m_wRenderFlags &= uint16_t(~cObjScriptedEntity::FLAG_RAY_HITTABLE);
        const bool clear = BspEntSeeEntEyes(*g_pLevel, owner, eye, other, otherEye, kSightMask) != 0;
        owner->m_wRenderFlags |= cObjScriptedEntity::FLAG_RAY_HITTABLE;
        other->m_wRenderFlags |= cObjScriptedEntity::FLAG_RAY_HITTABLE;
        // The source is 0 here, whereas the sight sense passes its sense type.
        if (clear)
            m_pBrain->AddSenseSignal(0, other);
    }
}
