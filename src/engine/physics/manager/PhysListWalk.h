#pragma once
// The manager's walks over its lists: members by slot, in list order. The count is
// read again at every call, since entries added during a walk land at the end.

#include "engine/physics/object/PhysList.h"

inline int32_t ListCount(const cPhysList* list)
{
    return list->m_pList->m_iNumObjects;
}

inline int32_t ListSlot(const cPhysList* list, int32_t i)
{
    return list->m_pList->m_piObjects[i];
}

// False for a missing list; an empty one is not asked.
inline bool InList(const cPhysList* list, cPhysicsObject* object)
{
    return list && list->m_pList->m_iNumObjects != 0 && list->m_pList->IsInList(object) != 0;
}
