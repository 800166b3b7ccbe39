/*
 * Draws meshes that follow a single bone from device buffers: one vertex buffer for the mesh and
 * one index buffer per primitive group. Create uploads the mesh's arrays and must come before
 * Draw, which places all groups with the first bone's matrix, and before Update, which copies a
 * changed range of those arrays into the buffers again. The renderer keeps a pointer to the mesh
 * and reads it on later calls, so the mesh has to outlive that use. A handle of -1 stands for no
 * buffer throughout. The file also maps vertex formats to buffer types.
 */
#include "engine/model/renderer/MeshRenderer.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Mesh.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderBuffer.h"

cModelReplicator cMeshRenderer::s_Replicator("MeshRenderer", cMeshRenderer::CreateModel, nullptr);
cModelReplicator cMRHW_Rigid::s_Replicator("MRHW_Rigid", cMRHW_Rigid::CreateModel, &cMeshRenderer::s_Replicator);

namespace {

// Render buffer types of the mesh vertex layouts 0 .. 7.
constexpr int kBufferTypes[RENDER_VERTEX_COUNT] = { 1, 2, 3, 4, 5, 8, 9, 11 };

// Leaves the handle at -1, so deleting it again does nothing.
void DeleteBuffer(int& handle)
{
    if (handle != -1 && g_pRender)
        g_pRender->DeleteBuffer(handle);
    handle = -1;
}

// Copies bytes into the buffer from the byte offset; nothing when it will not lock.
void CopyInto(int handle, int offset, const void* from, int bytes)
{
    // A missing renderer, a handle of -1 or an empty range all end as a null buffer and skip the
    // copy.
    cRenderBuffer* buffer = g_pRender && handle != -1 && bytes > 0 ? g_pRender->GetBuffer(handle) : nullptr;
    void* bits = nullptr;
    if (!buffer || !buffer->Lock(&bits, offset, bytes) || !bits)
        return;
    memcpy(bits, from, size_t(bytes));
    buffer->UnLock();
}

} // namespace

int MeshBufferType(int vertexFormat)
{
    // A format outside the table gives -1, for which Create makes no vertex buffer.
    return vertexFormat >= 0 && vertexFormat < RENDER_VERTEX_COUNT ? kBufferTypes[vertexFormat] : -1;
}

void* cMeshRenderer::CreateModel()
{
    cMeshRenderer* renderer = new cMeshRenderer;
    NewHelper(renderer);
    return renderer;
}

// ---- rigid

void* cMRHW_Rigid::CreateModel()
{
    cMRHW_Rigid* renderer = new cMRHW_Rigid;
    NewHelper(renderer);
    return renderer;
}

void cMRHW_Rigid::Destroy()
{
    DeleteHelper(this);
    delete this;
}

cMRHW_Rigid::~cMRHW_Rigid()
{
    guard(cMRHW_Rigid::~cMRHW_Rigid);
    if (g_pRender) {
        DeleteBuffer(m_nVB);
        for (uint16_t g = 0; g < m_wIBCount; g++)
            DeleteBuffer(m_pIBs[g]);
    }
    delete[] m_pIBs;
    unguard;
}

void cMRHW_Rigid::Create(cMesh* mesh)
{
    guard(cMRHW_Rigid::Create);
    m_pMesh = mesh;
    if (!mesh || !g_pRender)
        return;
    const int type = MeshBufferType(mesh->GetVertFormat());
    if (type >= 0 && mesh->m_pVertices && mesh->m_wVertCount)
        m_nVB = g_pRender->CreateBuffer(type, mesh->m_pVertices, mesh->m_wVertCount);
    // The array runs beside the mesh's groups; an empty group keeps its slot with -1 so that later
    // groups do not shift.
    m_wIBCount = mesh->m_wGroupCount;
    m_pIBs = m_wIBCount ? new int[m_wIBCount] : nullptr;
    uint32_t offset = 0;
    for (uint16_t g = 0; g < m_wIBCount; g++) {
        const uint16_t count = mesh->m_pGroups[g].m_wCount;
        m_pIBs[g] = count ? g_pRender->CreateBuffer(0, mesh->m_pIndices + offset, count) : -1;
        offset += count;
    }
    unguard;
}

void cMRHW_Rigid::Draw(int shader, cBoneStatic** bones)
{
    guard(cMRHW_Rigid::Draw);
    if (!g_pRender || !m_pMesh || !bones || m_nVB == -1)
        return;
    // The index is checked before it is used on bones; a mesh without a first bone is not drawn.
    const int index = m_pMesh->GetFirstBone();
    cBoneStatic* bone = index >= 0 && index != cMesh::NO_BONE ? bones[index] : nullptr;
    if (!bone)
        return;
    // The matrix is brought up to date before it is read.
    bone->MakeTMCurrent();
    float world[16];
    memcpy(world, bone->GetTM(), sizeof(world));
    for (uint16_t g = 0; g < m_wIBCount; g++)
        if (m_pIBs[g] != -1)
            g_pRender->DrawBuffer(m_nVB, m_pIBs[g], world, shader, m_pMesh->GetPrimGroupPrimCount(g),
                                  m_pMesh->GetPrimGroupRenderType(g));
    unguard;
}

// Takes the half-open range first to last, counted in vertices, or in indices when indexFlag is
// set. A range that is empty, negative or past the end is ignored whole, not trimmed.
void cMRHW_Rigid::Update(int first, int last, int indexFlag)
{
    guard(cMRHW_Rigid::Update);
    if (!m_pMesh || first < 0 || last <= first)
        return;
    if (!indexFlag) {
        if (last > m_pMesh->m_wVertCount)
            return;
        const int size = m_pMesh->GetVertSize();
        // Vertices become bytes: 10 to 14 at 32 bytes each copies 128 bytes from byte 320.
        CopyInto(m_nVB, first * size, m_pMesh->m_pVertices + first * size, (last - first) * size);
    } else if (m_wIBCount && last <= m_pMesh->m_pGroups[0].m_wCount) {
        // Index updates reach the first group alone, whose indices start the mesh's array, so one
        // offset fits both sides. An index takes two bytes.
        CopyInto(m_pIBs[0], first * 2, m_pMesh->m_pIndices + first, (last - first) * 2);
    }
    unguard;
}
