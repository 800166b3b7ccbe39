/*
 * Keeps the lists that let pointers cross a save as numbers. On saving, BuildReferenceList fills
 * the entity list and FindEntityReference turns a pointer into its position. On loading,
 * AddEntityPtr4Relink collects slots with their numbers, and RelinkEntityReferences fills them
 * once the entity list has been built. The numbers match only if entities are listed in the same
 * order both times. ClearReferenceList ends the cycle.
 */
#include "engine/core/save/SaveReferences.h"

#include <cstdint>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/FieldSavers.h"

namespace {

struct tRelinkSlot
{
    cObjEntity** m_ppSlot;
    int32_t m_nReference;
};

cList<cObjEntity*>* s_pEntities = nullptr;
cList<tRelinkSlot>* s_pRelink = nullptr;
cList<void*>* s_pStatics = nullptr;
cObjManager* s_pManager = nullptr;
// Set by the object area; constant-initialised, so whole before its initialiser runs.
constinit tReferenceLinks s_Links = {};

template <typename T>
cList<T>* NewList()
{
    cList<T>* list = new cList<T>(16, 16);
    return list;
}

template <typename T>
void FreeList(cList<T>*& list)
{
    if (!list)
        return;
    delete list;
    list = nullptr;
}

} // namespace

// Skips an entity already listed, so it keeps its first position and numbers already given out
// stay true.
void AddEntityReference(cList<cObjEntity*>* list, cObjEntity* owner, cObjEntity* entity)
{
    guard(AddEntityReference);
    if (!list || !entity)
        return;
    for (int i = 0; i < list->GetCount(); i++)
        if (*list->GetAt(i) == entity)
            return;
    list->Add(entity);
    unguard;
}

int FindEntityReference(cObjEntity** slot)
{
    guard(FindEntityReference);
    if (!s_pEntities || !slot || !*slot)
        return -1;
    for (int i = 0; i < s_pEntities->GetCount(); i++)
        if (*s_pEntities->GetAt(i) == *slot)
            return i;
    return -1;
    unguard;
}

// The range check is also what turns a saved -1 back into null.
cObjEntity* GetEntityFromReference(int index)
{
    if (!s_pEntities || index < 0 || index >= s_pEntities->GetCount())
        return nullptr;
    return *s_pEntities->GetAt(index);
}

int AddEntityPtr4Relink(cObjEntity** slot)
{
    guard(AddEntityPtr4Relink);
    if (!s_pRelink)
        s_pRelink = NewList<tRelinkSlot>();
    // Read before the slot is cleared on the next line, because the slot itself is where the
    // number is held.
    const int32_t reference = (int32_t)reinterpret_cast<intptr_t>(*slot);
    *slot = nullptr;
    // One record per slot matters: with two, relinking would count two references for a single
    // pointer.
    for (int i = 0; i < s_pRelink->GetCount(); i++)
        if (s_pRelink->GetAt(i)->m_ppSlot == slot) {
            s_pRelink->GetAt(i)->m_nReference = reference;
            return s_pRelink->GetCount();
        }
    s_pRelink->Add({ slot, reference });
    return s_pRelink->GetCount();
    unguard;
}

void AddStaticPtr4Relink(void* address)
{
    guard(AddStaticPtr4Relink);
    if (!s_pStatics)
        s_pStatics = NewList<void*>();
    if (FindPtrReference(address) < 0)
        s_pStatics->Add(address);
    unguard;
}

int FindPtrReference(void* address)
{
    if (!s_pStatics || !address)
        return -1;
    for (int i = 0; i < s_pStatics->GetCount(); i++)
        if (*s_pStatics->GetAt(i) == address)
            return i;
    return -1;
}

void* GetPtrFromReference(int index)
{
    if (!s_pStatics || index < 0 || index >= s_pStatics->GetCount())
        return nullptr;
    return *s_pStatics->GetAt(index);
}

void SetReferenceEntityList(cObjManager* manager)
{
    s_pManager = manager;
}

// Without a manager it returns early and leaves an earlier list standing. Only the entity list is
// rebuilt; recorded slots and static pointers are kept.
void BuildReferenceList()
{
    guard(BuildReferenceList);
    if (!s_pManager)
        return;
    FreeList(s_pEntities);
    s_pEntities = NewList<cObjEntity*>();
    if (!s_Links.m_pfnListEntities) {
        Printf(CH_LOADSAVE, "No entity lister is set: the entity reference list stays empty\n");
        return;
    }
    s_Links.m_pfnListEntities(s_pManager, s_pEntities);
    unguard;
}

// Call it after the entity list is complete and while the recorded slots still exist in memory,
// since it writes through their addresses. The records are not removed here, so a second call
// before ClearReferenceList would count each reference again.
void RelinkEntityReferences()
{
    guard(RelinkEntityReferences);
    if (!s_pRelink)
        return;
    // A slot must hold the reference it is given; without the counter the slots stay empty.
    if (!s_Links.m_pfnAddRef) {
        Printf(CH_LOADSAVE, "No entity reference counter is set: %d saved references stay empty\n",
               s_pRelink->GetCount());
        return;
    }
    for (int i = 0; i < s_pRelink->GetCount(); i++) {
        const tRelinkSlot& record = *s_pRelink->GetAt(i);
        // A number outside the list gives null, which is stored without counting a reference.
        cObjEntity* entity = GetEntityFromReference(record.m_nReference);
        *record.m_ppSlot = entity;
        if (entity)
            s_Links.m_pfnAddRef(entity);
    }
    unguard;
}

void ClearReferenceList()
{
    guard(ClearReferenceList);
    FreeList(s_pEntities);
    FreeList(s_pRelink);
    FreeList(s_pStatics);
    unguard;
}

// The pointer is good until the next BuildReferenceList or ClearReferenceList, as both delete the
// list.
cList<cObjEntity*>* GetEntityReferenceList()
{
    return s_pEntities;
}

tReferenceLinks SetReferenceLinks(const tReferenceLinks& links)
{
    const tReferenceLinks previous = s_Links;
    s_Links = links;
    return previous;
}
