#pragma once
// What draws a mesh ("MeshRenderer"): the mesh makes one through its replicator,
// binds it with Create and forwards its drawing and vertex updates to it.
// - "MRHW_Rigid" keeps the mesh in static device buffers (one vertex buffer, an
//   index buffer per primitive group) and draws them under the world matrix of
//   the mesh's first bone.
// - The blended renderers: "MRSW_Blended" blends every vertex on the processor
//   each draw; "MRHW2_Blended" keeps static buffers in which each chunk's
//   vertices carry the weight of the chunk's first bone (a vertex shared by
//   chunks of other pairs duplicated) and lets the device blend two matrices per
//   chunk, the chunks without bones blended on the processor; and
//   "MRHW2_BlendedStripped" draws a one-strip mesh of at most two bones in one
//   two-matrix call. The palette and the processor's scratch are shared: blended
//   draws do not overlap.
// - The device buffers borrow the mesh's vertex and index blocks, which must
//   outlive the renderer; the render device must outlive the buffers, and when
//   it is gone the handles are left alone.

#include <cstdint>

#include "engine/model/ModelReplicator.h"

class cBoneStatic;
class cMesh;

class cMeshRenderer : public cReplicatedKind<cMeshRenderer>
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
    // False when Create found the mesh past what the renderer can draw.
    virtual bool IsReady() const { return true; }

};

class cMRHW_Rigid : public cMeshRenderer
{
public:
    DECLARE_MODEL_CLASS()

    ~cMRHW_Rigid() override;
    void Destroy() override;
    void Create(cMesh* mesh) override;
    void Draw(int shader, cBoneStatic** bones) override;
    void Update(int first, int last, int indexFlag) override;

    int m_nVB = -1;
    int* m_pIBs = nullptr;  // one per primitive group
    uint16_t m_wIBCount = 0;
    cMesh* m_pMesh = nullptr;
};

class cMRSW_Blended : public cMeshRenderer
{
public:
    DECLARE_MODEL_CLASS()

    void Destroy() override;
    void Create(cMesh* mesh) override { m_pMesh = mesh; }
    void Draw(int shader, cBoneStatic** bones) override;

    cMesh* m_pMesh = nullptr;
};

class cMRHW2_Blended : public cMeshRenderer
{
public:
    DECLARE_MODEL_CLASS()

    ~cMRHW2_Blended() override;
    void Destroy() override;
    void Create(cMesh* mesh) override;
    void Draw(int shader, cBoneStatic** bones) override;
    bool IsReady() const override { return m_bReady; }

    cMesh* m_pMesh = nullptr;
    uint8_t* m_pVerts = nullptr;     // blend vertices, duplicates included
    uint32_t m_nVertCount = 0;
    uint16_t* m_pIndices = nullptr;  // the mesh's, pointing at the duplicates
    int m_nVB = -1;
    int* m_pChunkIBs = nullptr;      // -1 for a chunk without bones
    uint16_t m_wChunkCount = 0;
    uint16_t m_wLeftTriCount = 0;
    uint16_t m_wLeftIndexCount = 0;
    uint16_t m_wLeftVertCount = 0;
    uint16_t* m_pLeftVerts = nullptr;    // mesh vertices of the chunks without bones
    uint16_t* m_pLeftIndices = nullptr;  // their triangles, into m_pLeftVerts
    bool m_bReady = true;
};

class cMRHW2_BlendedStripped : public cMeshRenderer
{
public:
    DECLARE_MODEL_CLASS()

    ~cMRHW2_BlendedStripped() override;
    void Destroy() override;
    void Create(cMesh* mesh) override;
    void Draw(int shader, cBoneStatic** bones) override;

    cMesh* m_pMesh = nullptr;
    int m_nVB = -1;
    int m_nIB = -1;
    uint8_t* m_pVerts = nullptr;
};

// The render buffer type of a mesh vertex layout; -1 past the table.
int MeshBufferType(int vertexFormat);
// The renderer of a skinned mesh: the processor's without hardware transform and
// lighting or without chunks; with both the stripped one for one strip group of
// at most two bones, the chunked one for triangle lists, else the processor's.
const cModelReplicator* ChooseBlendedRenderer(const cMesh* mesh, bool hardware);
