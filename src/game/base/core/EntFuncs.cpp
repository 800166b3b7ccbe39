/*
 * Searches the engine's table of server entities and reads or sets the states of script objects.
 * The table is reached through function pointers in g_EngineTable, and EntityCount guards them:
 * without them it answers 0, so the loops do not run and the lookups find nothing. Slots may be
 * empty, so each search tests the entity before using it. The entity state functions turn an index
 * into an entity, take its script object handle and hand that to the handle versions.
 */
#include "game/base/core/EntFuncs.h"

#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"

namespace {

// Both pointers are tested here, though only one is called, because EntityAt calls the other
// without a test.
int EntityCount()
{
    return g_EngineTable.EngSvGetEntityCount && g_EngineTable.EngSvGet ? g_EngineTable.EngSvGetEntityCount() : 0;
}

// An index below EntityCount(), which answers 0 without the table's getter.
cObjEntity* EntityAt(int index)
{
    return g_EngineTable.EngSvGet(index);
}

} // namespace

cObjEntity* GetSvEntity(int index)
{
    return index >= 0 && index < EntityCount() ? EntityAt(index) : nullptr;
}

int FindSvEntity(const char* name)
{
    guard(FindSvEntity);
    if (!name)
        return -1;
    const int count = EntityCount();
    for (int i = 0; i < count; ++i) {
        const cObjEntity* entity = EntityAt(i);
        const char* target = entity ? entity->GetTargetName() : nullptr;
        // Unnamed entities are passed over, so searching for an empty name gives -1.
        if (target && *target && strcasecmp(target, name) == 0)
            return i;
    }
    return -1;
    unguard;
}

int FindFirstEntityIndex(const char* kind)
{
    guard(FindFirstEntityIndex);
    const int count = EntityCount();
    for (int i = 0; i < count; ++i)
        if (cObjEntity* entity = EntityAt(i); entity && entity->IsEntityKindOf(kind))
            return i;
    return -1;
    unguard;
}

cObjEntity* FindFirstEntity(const char* kind)
{
    const int index = FindFirstEntityIndex(kind);
    return index >= 0 ? EntityAt(index) : nullptr;
}

int EnumSvEntities(void (*callback)(cObjEntity* entity), const char* kind)
{
    guard(EnumSvEntities);
    int found = 0;
    // The count is read once: entities that a callback adds beyond it are not visited in this
    // call.
    const int count = EntityCount();
    for (int i = 0; i < count; ++i) {
        cObjEntity* entity = EntityAt(i);
        if (!entity || !entity->IsEntityKindOf(kind))
            continue;
        ++found;
        // A null callback makes this a plain count of the kind.
        if (callback)
            callback(entity);
    }
    return found;
    unguard;
}

void SetScrObjState(int handle, const char* state)
{
    guard(SetScrObjState);
    if (handle != -1 && state && *state && g_pClassManager)
        g_pClassManager->SetState(handle, state);
    unguard;
}

const char* GetScrObjState(int handle)
{
    guard(GetScrObjState);
    if (handle == -1 || !g_pClassManager)
        return nullptr;
    // The returned pointer is the class manager's answer passed straight on, not a copy.
    return g_pClassManager->GetCurrentStateName(handle);
    unguard;
}

void SetEntState(int index, const char* state)
{
    guard(SetEntState);
    if (index == -1 || !state || !*state)
        return;
    if (const cObjEntity* entity = GetSvEntity(index))
        SetScrObjState(entity->m_nScrObjIdx, state);
    unguard;
}

const char* GetEntState(int index)
{
    guard(GetEntState);
    if (index == -1)
        return nullptr;
    const cObjEntity* entity = GetSvEntity(index);
    // Null stands for an empty slot or an index out of range, as well as for a handle without a
    // state to name.
    return entity ? GetScrObjState(entity->m_nScrObjIdx) : nullptr;
    unguard;
}
