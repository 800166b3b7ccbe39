/*
 * Handles live on the heap: Create allocates one, Destroy deletes it along with its name.
 */
#include "engine/script/vm/FncHandle.h"

#include "engine/core/debug/DebugSystem.h"

cFncHandle::~cFncHandle()
{
    if (m_pName)
        cDebugSystem::SafeFree(m_pName);
}

void cFncHandle::Destroy()
{
    delete this;
}

cFncHandle* cFncHandle::Create()
{
    cFncHandle* handle = new cFncHandle;
    return handle;
}
