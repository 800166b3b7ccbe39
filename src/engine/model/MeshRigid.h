#pragma once
// A mesh whose vertices all follow one bone ("MeshRigid"): positions and normals
// in that bone's space, in the plain mesh vertex layout (position, normal,
// texture coordinates). Its record is the base mesh record: the base block, the
// bone list, the geometry.
// Stand-in until rigid-mesh drawing lands: no renderer is made, so nothing is drawn.

#include "engine/model/Mesh.h"

class cMeshRigid : public cMesh
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();

    // One bone until the bone list is read.
    cMeshRigid() { m_wBoneCount = 1; }
    ~cMeshRigid() override = default;

    void Destroy() override;
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }
    bool Load(cModelFileLoad* reader) override;
    bool Save(cModelFileSave* writer) override;

    // The stored position carried by the mesh's bone's current world transform.
    tVect3* GetVertPos(tVect3* out, cBoneStatic** bones, uint16_t vertex) override;
    tVect3* GetVertPos(uint16_t vertex) override { return cMesh::GetVertPos(vertex); }
    using cMesh::GetVertNor;
    int GetVertFormat() const override { return RENDER_VERTEX_MESH; }
};
