#pragma once
// The class manager's check that a record's native object and id were taken,
// inline for the update's path: the look-up runs only where one is missing.

#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/vm/State.h"
#include "engine/script/vm/VMStack.h"

inline bool cClassManager::EnsureObject(cObjRecord* record)
{
    const cBaseClass* object = record->GetObject();
    const cState* state = record->m_pState;
    if (object && object->m_iObjectId >= 0 && state && state->m_pThis && state->m_pData && state->m_pData->GetAddr())
        return true;
    return TakeObject(record);
}
