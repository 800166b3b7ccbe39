#pragma once
// What draws a mesh ("MeshRenderer"): the mesh makes one through its replicator,
// binds it with Create and forwards its drawing and vertex updates to it.
// - "MRHW_Rigid" keeps the mesh in static device buffers (one vertex buffer, an
//   index buffer per primitive group) and draws them under the world matrix of
//   the mesh's first bone.
// - The device buffers borrow the mesh's vertex and index blocks, which must
//   outlive the renderer; the render device must outlive the buffers, and when
//   it is gone the handles are left alone.

#include <cstdint>

#include "engine/model/ModelReplicator.h"

class cBoneStatic;
class cMesh;

class cMeshRenderer
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cMeshRenderer() = default;
    virtual ~cMeshRenderer() = default;
    cMeshRenderer(const cMeshRenderer&) = delete;
    cMeshRenderer& operator=(const cMeshRenderer&) = delete;

    virtual void Destroy() { delete this; }
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    // Binds to the mesh and builds the device data; once, right after creation.
    virtual void Create(cMesh* mesh) {}
    virtual void Draw(int shader, cBoneStatic** bones) {}
    // Positions first to last - 1 of the mesh's vertices (index flag 0) or indices
    // (flag not 0) copied into the device buffers.
    virtual void Update(int first, int last, int indexFlag) {}

    const char* GetClassType() const { return GetReplicator()->GetName(); }
    bool IsKindOf(const char* typeName) const { return GetReplicator()->IsKindOf(typeName); }
    bool IsKindOf(const cModelReplicator* other) const { return GetReplicator()->IsKindOf(other); }
};

class cMRHW_Rigid : public cMeshRenderer
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();

    ~cMRHW_Rigid() override;
    void Destroy() override;
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }
    void Create(cMesh* mesh) override;
    void Draw(int shader, cBoneStatic** bones) override;
    void Update(int first, int last, int indexFlag) override;

    int m_nVB = -1;
    int* m_pIBs = nullptr;  // one per primitive group
    uint16_t m_wIBCount = 0;
    cMesh* m_pMesh = nullptr;
};

// The render buffer type of a mesh vertex layout; -1 past the table.
int MeshBufferType(int vertexFormat);
