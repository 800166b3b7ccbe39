#include "engine/model/ModelLOD.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/Mesh.h"

cModelReplicator cModelLOD::s_Replicator("ModelLOD", cModelLOD::CreateModel, nullptr);

void* cModelLOD::CreateModel()
{
    cModelLOD* lod = new cModelLOD;
    NewHelper(lod);
    return lod;
}

cModelLOD::~cModelLOD()
{
    ReleaseMeshes();
}

void cModelLOD::Destroy()
{
    DeleteHelper(this);
    delete this;
}

void cModelLOD::ReleaseMeshes()
{
    for (cMesh* mesh : m_Meshes)
        if (mesh)
            mesh->Release();
    m_Meshes.clear();
}

void cModelLOD::Create(uint16_t n)
{
    ReleaseMeshes();
    m_Meshes.assign(n, nullptr);
}
