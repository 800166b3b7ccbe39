/*
 * Frees the symbol's name, if set, when the record is destroyed.
 */
#include "engine/script/compiler/ExternLink.h"

#include "engine/core/debug/DebugSystem.h"

cExternLink::~cExternLink()
{
    if (m_pName)
        cDebugSystem::SafeFree(m_pName);
}
