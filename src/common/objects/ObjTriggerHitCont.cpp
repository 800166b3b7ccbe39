/*
 * Repeats a hit trigger's activation for entities that stay inside its box. The Activate override
 * lists each new toucher and activates at once; Update then counts m_fNext down and, on each pass,
 * drops entities that are gone or outside and activates the rest. Passes still go through
 * cObjTrigger's latch, so they have an effect only if the script has moved the state away from
 * "Activated".
 */
#include "common/objects/ObjTriggerHitCont.h"

#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/object/KeyProperty.h"
#include "engine/object/ObjManager.h"

IMPLEMENT_ENTITY_CLASS(cObjTriggerHitCont, "trigger_hit_cont", &cObjTriggerHit::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjTriggerHitCont, cObjTriggerHit, 4, 0x00FFFFFF, "Continuous trigger activated on collision",
                       "target,target_name,script class name,activator type,activation rate,collision type",
                       tVect3(1, 1, 1), tVect3(-1, -1, -1))

namespace {

cKeyFloatProperty s_kActivationRate("activation rate", "rate at which the entities are activated per second", 1.0f);
[[maybe_unused]] const int s_nKeys = cObjTriggerHitCont::s_KeyList.Add({ &s_kActivationRate });

} // namespace

int cObjTriggerHitCont::HandleKey(const char* key, const char* value)
{
    guard(cObjTriggerHitCont::HandleKey);
    if (key && strcasecmp(key, s_kActivationRate.m_pszName) == 0) {
        m_fFreq = s_kActivationRate.Read(value);
        return 1;
    }
    return cObjTriggerHit::HandleKey(key, value);
    unguard;
}

void cObjTriggerHitCont::Activate(cObjScriptedEntity* activator)
{
    guard(cObjTriggerHitCont::Activate);
    // Without an entity there is nothing a pass could look at again.
    if (!activator) {
        cObjTrigger::Activate(nullptr);
        return;
    }
    // An entity already listed is left to the passes in Update, so repeated hits neither add
    // duplicates nor exceed the rate.
    for (int i = 0; i < m_Activators.GetCount(); i++)
        if (m_Activators[i] == activator)
            return;
    // Listing comes before the activator type check, so an entity that the trigger refuses is
    // listed too and is checked again on each pass.
    m_Activators.Insert(activator);
    cObjTrigger::Activate(activator);
    unguard;
}

// The comparisons are strict on all three axes: boxes that merely share a face, such as one ending
// at x = 10 and one starting there, do not overlap.
bool cObjTriggerHitCont::Overlaps(const cObjEntity* entity) const
{
    const tAABB& a = entity->m_AABB;
    const tAABB& b = m_AABB;
    return a.max.x > b.min.x && b.max.x > a.min.x && a.max.y > b.min.y && b.max.y > a.min.y && a.max.z > b.min.z &&
           b.max.z > a.min.z;
}

void cObjTriggerHitCont::Update(float frameTime)
{
    guard(cObjTriggerHitCont::Update);
    cObjTriggerHit::Update(frameTime);
    if (m_Activators.GetCount() == 0 || m_fFreq <= 0.0f)
        return;
    m_fNext -= frameTime;
    if (m_fNext > 0.0f)
        return;
    // The wait restarts in full and the overshoot is dropped. At rate 4 with updates of 0.1
    // seconds, 0.25 falls to 0.15, 0.05 and -0.05, so a pass comes on every third update.
    m_fNext = 1.0f / m_fFreq;
    for (int i = 0; i < m_Activators.GetCount();) {
        cObjEntity* entity = m_Activators[i];
        // A removed entity may keep its slot number while the list holds it alive.
        if (entity->GetSlot() == -1 || GetLiveEntity(entity->GetSlot()) != entity || !Overlaps(entity)) {
            m_Activators.Delete(i);
            continue;
        }
        // Names the base version because this class's own Activate would find the entity in the
        // list and return.
        cObjTrigger::Activate(static_cast<cObjScriptedEntity*>(entity));
        i++;
    }
    unguard;
}

int cObjTriggerHitCont::GetDebugLines(tDebugLine* lines)
{
    // The parent writes up to two lines, and the two added here bring the total to at most four,
    // which is exactly MAX_DEBUG_LINES.
    int count = cObjTrigger::GetDebugLines(lines);
    char text[64];
    snprintf(text, sizeof(text), "Freq: %g calls/sec", double(m_fFreq));
    lines[count++] = { text, 0.4f };
    snprintf(text, sizeof(text), "Next: %g sec", double(m_fNext));
    lines[count++] = { text, 0.6f };
    return count;
}
