/*
 * Lets a permitted activator run a script function and uses the entity's state name as the latch
 * against repeats. Spawn sets "Inactive", and Activate works only while the state is something
 * other than "Activated", which it sets at its end. The function handle is derived from the script
 * object, so Spawn and Load both look it up, while the activator type is what gets saved. Derived
 * triggers feed Activate and extend GetDebugLines, which DrawDebug calls virtually.
 */
#include "common/objects/ObjTrigger.h"

#include <cstddef>
#include <cstring>
#include <strings.h>

#include "common/CommonDll.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/object/KeyProperty.h"
#include "engine/render/Font.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/FncHandle.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjTrigger, "obj_trigger", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjTrigger, cObjScriptedEntity, 1, 0x00000000, "Generic trigger",
                       "target,target_name,script class name,activator type", tVect3(0, 0, 0), tVect3(0, 0, 0))

namespace {

constexpr const char* kActivated = "Activated";
constexpr const char* kInactive = "Inactive";

cKeyChoiceProperty s_kActivatorType("activator type", "activator type", cObjTrigger::ACTIVATOR_PLAYER,
                                    NewItemListElement(cObjTrigger::ACTIVATOR_ANYONE, "anyone",
                                                       NewItemListElement(cObjTrigger::ACTIVATOR_PLAYER,
                                                                          "player only", nullptr)));
[[maybe_unused]] const int s_nKeys = cObjTrigger::s_KeyList.Add({ &s_kActivatorType });

// Save, Load and EnumEntities each pass this table with a literal count of 1, so a new row takes
// effect only when all three counts are raised.
const tSaveField s_aTriggerFields[] = {
    { SAVE_INT, (intptr_t)offsetof(cObjTrigger, m_nActivatorType), 1, SaveFieldSize(sizeof(int32_t)) },
};

} // namespace

cObjTrigger::cObjTrigger()
{
    m_wRenderFlags |= FLAG_HIDDEN;
}

cObjTrigger::~cObjTrigger()
{
    DestroyHandle(m_hActivate);
}

int cObjTrigger::HandleKey(const char* key, const char* value)
{
    guard(cObjTrigger::HandleKey);
    if (key && strcasecmp(key, s_kActivatorType.m_pszName) == 0) {
        m_nActivatorType = s_kActivatorType.Read(value);
        return 1;
    }
    return cObjScriptedEntity::HandleKey(key, value);
    unguard;
}

// Spawn and Load both come here, so the handle already held is destroyed before another is
// fetched. Without a script object (-1) or a class manager the lookup is skipped.
void cObjTrigger::LookUpActivate()
{
    DestroyHandle(m_hActivate);
    if (m_nScriptObject != -1 && g_pClassManager && g_pClassManager->FindObject(m_nScriptObject))
        m_hActivate = g_pClassManager->GetFunctionHandle(m_nScriptObject, "Activate");
}

void cObjTrigger::Spawn()
{
    guard(cObjTrigger::Spawn);
    cObjScriptedEntity::Spawn();
    SetState(kInactive);
    // This class overrides UpdateAABB to do nothing, so the base version has to be named to
    // compute the box here.
    cObjEntity::UpdateAABB();
    LookUpActivate();
    unguard;
}

void cObjTrigger::Activate(cObjScriptedEntity* activator)
{
    guard(cObjTrigger::Activate);
    if (strcmp(GetStateName(), kActivated) == 0)
        return;
    // Type 2 refuses a null activator before IsPlayer could be called on it. Type 1 admits null as
    // well, and a value that is neither 1 nor 2 admits nobody.
    if (m_nActivatorType == ACTIVATOR_PLAYER) {
        if (!activator || !activator->IsPlayer())
            return;
    } else if (m_nActivatorType != ACTIVATOR_ANYONE) {
        return;
    }
    // A null activator reaches the script as id -1. With no handle the call is skipped, yet the
    // state still becomes "Activated".
    if (m_hActivate && g_pClassManager)
        g_pClassManager->ExecuteByClass(m_hActivate, m_nScriptObject, { activator ? activator->m_nScriptObject : -1 });
    SetState(kActivated);
    unguard;
}

// Writes one line, or two with a script class name. Overrides append after the returned count and
// must stay within MAX_DEBUG_LINES, the size of DrawDebug's array.
int cObjTrigger::GetDebugLines(tDebugLine* lines)
{
    int count = 0;
    if (m_szScriptClassName && *m_szScriptClassName)
        lines[count++] = { m_szScriptClassName, 0.0f };
    lines[count++] = { GetReplicator()->m_pszLevelName, 0.2f };
    return count;
}

void cObjTrigger::DrawDebug()
{
    guard(cObjTrigger::DrawDebug);
    cFont* font = GetDebugFont();
    if (!font)
        return;
    tDebugLine lines[MAX_DEBUG_LINES];
    const int count = GetDebugLines(lines);
    for (int i = 0; i < count; i++)
        font->Printf3D(m_vPos.x, m_vPos.y + lines[i].m_fRise, m_vPos.z, "%s", lines[i].m_Text.c_str());
    unguard;
}

int cObjTrigger::Save(cStream* stream)
{
    guard(cObjTrigger::Save);
    if (!cObjScriptedEntity::Save(stream))
        return 0;
    return SaveFields(stream, "cObjTrigger", this, s_aTriggerFields, 1);
    unguard;
}

int cObjTrigger::Load(cStream* stream)
{
    guard(cObjTrigger::Load);
    if (!cObjScriptedEntity::Load(stream))
        return 0;
    const int result = LoadFields(stream, "cObjTrigger", this, s_aTriggerFields, 1);
    // The handle is not among the saved fields, so it is looked up again after the base class has
    // loaded.
    LookUpActivate();
    return result;
    unguard;
}

void cObjTrigger::EnumEntities(cList<cObjEntity*>* list)
{
    guard(cObjTrigger::EnumEntities);
    cObjScriptedEntity::EnumEntities(list);
    ::EnumEntities(list, this, s_aTriggerFields, 1);
    unguard;
}
