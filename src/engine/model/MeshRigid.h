#pragma once
// A mesh whose vertices all follow one bone ("MeshRigid"): positions and normals
// in the space of mesh bone 0, in the plain mesh vertex layout (position, normal,
// texture coordinates); "MeshRigidPrelit" adds a colour per vertex. The record
// is the base mesh record: the base block, the bone list, the geometry.
// - Drawn from static device buffers ("MRHW_Rigid"), whatever the device can do.
// - Shadowed only with flag bit 0 set, and only when the bone's box reaches the
//   unit square of the shadow's projection.

#include "engine/model/Mesh.h"

class cMeshRigid : public cMesh
{
public:
    DECLARE_MODEL_CLASS()

    // One bone until the bone list is read.
    cMeshRigid() { m_wBoneCount = 1; }
    ~cMeshRigid() override = default;

    void Destroy() override;
    bool Load(cModelFileLoad* reader) override;
    bool Save(cModelFileSave* writer) override;
    void DrawShadowed(int shader, cBoneStatic** bones, const float* projection, float strength) override;
    // Keeps a renderer it has.
    void CreateMeshRenderer() override;

    // Carried by the bone's current world transform; the normal is not renormalised.
    tVect3* GetVertPos(tVect3* out, cBoneStatic** bones, uint16_t vertex) override;
    tVect3* GetVertNor(tVect3* out, cBoneStatic** bones, uint16_t vertex) override;
    tVect3* GetVertPos(uint16_t vertex) override { return cMesh::GetVertPos(vertex); }
    tVect3* GetVertNor(uint16_t vertex) override { return cMesh::GetVertNor(vertex); }
    int GetVertFormat() const override { return RENDER_VERTEX_MESH; }

    // A plain rigid mesh of 2 x capacity triangle slots over this mesh, with its renderer (MeshDecal.cpp).
    cMesh* CreateDecalMesh(int capacity, int shader) override;
    // Clips the geometry's triangles against the decal square: the source's into
    // this decal mesh's ring for buffer -1, else this mesh's into the decal
    // manager's buffer. Centre and direction in the space of the first bone.
    bool AddDecal(const tVect3* pos, const tVect3* dir, int style, cBoneStatic** bones, int buffer) override;
    void SplitOnTri(const tVect3* p, const tVect3* normals, const tClipVertex* square, int buffer, int shader);
    // The triangle (corner 0, corner i, corner i + 1) of the polygon.
    void AddDecalSplit(const tClipVertex* polygon, int i, int buffer, int shader);

protected:
    // Mesh bone 0 in the array, its transform brought up to date; null when unbound.
    cBoneStatic* CurrentBone(cBoneStatic** bones) const;
};

class cMeshRigidPrelit : public cMeshRigid
{
public:
    DECLARE_MODEL_CLASS()

    void Destroy() override;
    int GetVertFormat() const override { return RENDER_VERTEX_TMESH; }
};
