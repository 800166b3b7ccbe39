#pragma once
// A skinned mesh ("MeshBlended"): each vertex follows one bone, or two with a
// weight, from the bind pose in model space; "MeshBlendedPrelit" adds a colour
// per vertex. The record is the base mesh record, then one link per vertex, the
// chunk count and the chunk table: runs of triangles whose vertices use at most
// two bones, so that a device can blend each run with two matrices.
// - Load refuses a chunk past the index buffer or naming a bone the mesh lacks,
//   a link naming a bone the mesh lacks or weighing less than 1 without a second
//   bone, and meshes of more than 64 bones (the renderers' palette).
// - A clone shares the source's links and chunks through one counted block.
// - The renderer follows the device: processor blending without hardware
//   transform and lighting, else device blending per chunk, or of the whole
//   mesh for one strip of at most two bones.

#include <cstdint>

#include "engine/model/Mesh.h"

// Weight of bone 0; bone 1 takes the rest. Bones index the mesh's bone list.
struct tMeshLink
{
    float m_fWeight;
    uint16_t m_wBone0, m_wBone1;
};
static_assert(sizeof(tMeshLink) == 8);

struct tMeshChunk
{
    uint16_t m_wFirst;  // index position
    uint16_t m_wCount;  // indices
    uint16_t m_wBone0 = cMesh::NO_BONE, m_wBone1 = cMesh::NO_BONE;

    bool HasBones() const { return m_wBone0 != cMesh::NO_BONE || m_wBone1 != cMesh::NO_BONE; }
    // The other chunk's bones joined to this pair; raises an error on a third bone.
    void AddChunk(const tMeshChunk& other);
};
static_assert(sizeof(tMeshChunk) == 8);

class cMeshBlended : public cMesh
{
public:
    DECLARE_MODEL_CLASS()
    static constexpr uint16_t MAX_BONES = 64;

    cMeshBlended() = default;
    ~cMeshBlended() override;

    void Destroy() override;
    bool Load(cModelFileLoad* reader) override;
    bool Save(cModelFileSave* writer) override;
    void DrawShadowed(int shader, cBoneStatic** bones, const float* projection, float strength) override;
    // Keeps a renderer of the kind the device and the shape ask, replaces another.
    void CreateMeshRenderer() override;
    cMesh* Clone(cModelLOD* newOwner) override;

    tVect3* GetVertPos(tVect3* out, cBoneStatic** bones, uint16_t vertex) override;
    tVect3* GetVertNor(tVect3* out, cBoneStatic** bones, uint16_t vertex) override;
    tVect3* GetVertPos(uint16_t vertex) override { return cMesh::GetVertPos(vertex); }
    tVect3* GetVertNor(uint16_t vertex) override { return cMesh::GetVertNor(vertex); }
    bool IsVertLinked(uint16_t vertex, uint16_t bone) override;
    bool IsTriLinked(const uint16_t* triangle, uint16_t bone) override;
    int GetVertFormat() const override { return RENDER_VERTEX_MESH; }

    // The one-triangle chunk of the triangle at index position first.
    void CreateMeshChunk(tMeshChunk* out, uint16_t first) const;
    // The chunk table built from the links over group 0 as one triangle list; the
    // triangles are reordered chunk by chunk. Raises an error on a bad link.
    void GenerateMeshChunks();
    // The links, a block of vertex-count entries owned with the chunks.
    void SetLinks(const tMeshLink* links);

    const tMeshLink* GetLinks() const { return m_pShared ? m_pShared->m_pLinks : nullptr; }
    // A cMeshBlendedDecals of 2048 triangle slots over this mesh, drawn on the processor (MeshBlendedDecals.cpp).
    cMesh* CreateDecalMesh(int capacity, int shader) override;
    const tMeshChunk* GetChunks() const { return m_pShared ? m_pShared->m_pChunks : nullptr; }
    uint16_t GetChunkCount() const { return m_pShared ? m_pShared->m_wChunkCount : 0; }

protected:
    // The mesh's own links, for a mesh that writes them (null without any).
    tMeshLink* OwnLinks() { return m_pShared && m_pShared->m_nRefs == 1 ? m_pShared->m_pLinks : nullptr; }

private:
    struct tShared
    {
        int m_nRefs = 1;
        tMeshLink* m_pLinks = nullptr;
        tMeshChunk* m_pChunks = nullptr;
        uint16_t m_wChunkCount = 0;
    };
    tShared* Own();
    void ReleaseShared();
    // The skin matrix of mesh bone b: the bone's inverse bind times its current world transform.
    bool SkinMatrix(cBoneStatic** bones, uint16_t b, float* out) const;
    bool Blend(cBoneStatic** bones, uint16_t vertex, const tVect3* stored, bool point, tVect3* out) const;
    bool CheckLinks() const;

    tShared* m_pShared = nullptr;
};

class cMeshBlendedPrelit : public cMeshBlended
{
public:
    DECLARE_MODEL_CLASS()

    void Destroy() override;
    int GetVertFormat() const override { return RENDER_VERTEX_TMESH; }
};

// The vertex component carried by the link between the matrices of its two bones:
// m0 alone for a weight of exactly 1, else weight x m0 + (1 - weight) x m1. A point
// takes the translation, a direction not; the result is not normalised.
tVect3 BlendByLink(const tVect3& v, const tMeshLink& link, const float* m0, const float* m1, bool point);
// The skin matrix of a bone: its inverse bind times its current world transform,
// brought up to date first.
void BoneSkinMatrix(cBoneStatic* bone, float* out);
