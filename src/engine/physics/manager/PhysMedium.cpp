// The medium of a body: air or the level's water. Only swimmers take part; in water
// they take the water friction and a buoyancy force in proportion to how much of
// their height lies under the surface.

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysLevel.h"
#include "engine/physics/manager/PhysManager.h"

// Decides for one body whether it is in air or water and applies the result to it. GetMediumProps
// asks the level through its callbacks, then switches the body's friction and water flag. When the
// answer is water, it passes the surface height to AddArchimedicForce, which adds the lift as an
// instant force. The friction from before the water stays on the body between calls, so leaving
// the water can restore it.
int cPhysManager::s_nMediumDebug = 0;

namespace {

constexpr float WHOLLY_UNDER = 9e18f;  // the level of a body found wholly under water
constexpr uint32_t PROBE_COLOUR = 0xFF77FF55;
constexpr float PROBE_HALF_WIDTH = 0.01f;

const char* NameOf(cObjEntity* entity)
{
    const tPhysLevel* level = GetPhysLevel();
    // A missing level, callback or name ends as an empty string, so the %s in the debug prints
    // never gets null.
    const char* name = level && level->EntityName ? level->EntityName(entity) : nullptr;
    return name ? name : "";
}

} // namespace

int cPhysManager::GetMediumProps(cPhysicsObject* object)
{
    guard(cPhysManager::GetMediumProps);
    if (!object || !object->m_pBody || !object->m_pEntity)
        return 0;
    cPhysObj* const body = object->m_pBody;
    if (object->m_pPhysManager)
        object->m_nWaterTestStep = object->m_pPhysManager->m_nStepCount;
    if (!(body->m_dwFlags & PHYS_SWIMS)) {
        if (s_nMediumDebug == 1)
            Printf(CH_SYSTEM, "Object %s can't sweem\n", NameOf(object->m_pEntity));
        return 0;
    }
    const tPhysLevel* const level = GetPhysLevel();
    if (!level || !level->IsLoaded || !level->IsLoaded() || !level->EntInWater)
        return 0;
    const tAABB probe(body->m_vPosition, PROBE_HALF_WIDTH, object->m_vDimensions.y, PROBE_HALF_WIDTH);
    if (s_nMediumDebug == 2 && level->AddDebugAABB)
        level->AddDebugAABB(probe, PROBE_COLOUR);
    // Stays in place unless the level writes a height; the depth then far exceeds the body's
    // height and the lift is not scaled down.
    float surface = WHOLLY_UNDER;
    const int answer = level->EntInWater(object->m_pEntity, probe, &surface);
    if (answer == 1 || answer == 2) {
        body->m_fWaterLevel = surface;
        // Saved on the first wet call only; a later one would save the water friction over the
        // original.
        if (!(body->m_dwFlags & PHYS_SAVED_FRICTION)) {
            body->m_fSavedFriction = body->m_fLinearFriction;
            body->m_dwFlags |= PHYS_SAVED_FRICTION;
        }
        body->m_fLinearFriction = body->m_fWaterFriction;
        body->m_dwFlags |= PHYS_IN_WATER;
        AddArchimedicForce(object, surface);
        if (s_nMediumDebug == 1)
            Printf(CH_SYSTEM, "Object %s in water\n", NameOf(object->m_pEntity));
        return 1;
    }
    body->m_dwFlags &= ~PHYS_IN_WATER;
    if (body->m_dwFlags & PHYS_SAVED_FRICTION) {
        body->m_fLinearFriction = body->m_fSavedFriction;
        body->m_dwFlags &= ~PHYS_SAVED_FRICTION;
    }
    if (s_nMediumDebug == 1)
        Printf(CH_SYSTEM, "Object %s NOT in water\n", NameOf(object->m_pEntity));
    return 0;
    unguard;
}

void cPhysManager::AddArchimedicForce(cPhysicsObject* object, float waterLevel)
{
    guard(cPhysManager::AddArchimedicForce);
    const cPhysObj* const body = object->m_pBody;
    const float h = object->m_vDimensions.y;
    const float depth = waterLevel - (body->m_vPosition.y - h);
    const int32_t id = body->m_nWeightForceId;
    // Without a valid weight slot the weight is zero, and so is the lift.
    const tVect3 weight = id >= 0 && id < PHYS_PERM_FORCES ? body->m_aPermForces[id].m_vForce : g_vZero;
    const float k = body->m_fBuoyancy;
    // Opposes the weight: a buoyancy of 0.1 cancels it exactly when wholly under.
    tVect3 force(-10.0f * k * weight.x, -10.0f * k * weight.y, -10.0f * k * weight.z);
    // h is half the height: with h = 1, centre at 5 and surface at 4.5, depth is 0.5 and a quarter
    // of the force remains.
    if (depth > 0.0f && depth < 2.0f * h)
        VecScale(&force, depth / (2.0f * h));
    object->AddInstForce(force);
    unguard;
}
