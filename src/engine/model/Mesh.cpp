#include "engine/model/Mesh.h"

#include "engine/core/debug/DebugSystem.h"

cMesh::~cMesh()
{
    if (m_pBoneLUT)
        cDebugSystem::SafeFree(m_pBoneLUT);
}

void cMesh::Release()
{
    if (--m_nRefCount <= 0)
        delete this;
}
