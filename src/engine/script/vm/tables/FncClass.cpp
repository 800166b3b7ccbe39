/*
 * Destructors that free the counted name and parameter-type blocks these records own; null ones
 * are skipped.
 */
#include "engine/script/vm/tables/FncClass.h"

#include "engine/core/debug/DebugSystem.h"

cFncClass::~cFncClass()
{
    if (m_pName)
        cDebugSystem::SafeFree(m_pName);
    if (m_pParamTypes)
        cDebugSystem::SafeFree(m_pParamTypes);
}

cVarClass::~cVarClass()
{
    if (m_pName)
        cDebugSystem::SafeFree(m_pName);
}
