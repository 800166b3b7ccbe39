// The skinned meshes' renderers: the bone palette, processor blending into a
// shared scratch, and the device-blended buffers per chunk or per strip.

#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/MeshBlended.h"
#include "engine/model/renderer/MeshRenderer.h"
#include "engine/render/front/Render.h"

// Each replicator pairs a class name with its factory and the base renderer's replicator.
// ChooseBlendedRenderer returns the address of one of these three, so a renderer is picked without
// building it.
cModelReplicator cMRSW_Blended::s_Replicator("MRSW_Blended", cMRSW_Blended::CreateModel,
                                             &cMeshRenderer::s_Replicator);
cModelReplicator cMRHW2_Blended::s_Replicator("MRHW2_Blended", cMRHW2_Blended::CreateModel,
                                              &cMeshRenderer::s_Replicator);
cModelReplicator cMRHW2_BlendedStripped::s_Replicator("MRHW2_BlendedStripped", cMRHW2_BlendedStripped::CreateModel,
                                                      &cMeshRenderer::s_Replicator);

namespace {

// Marks a device record that no chunk has claimed yet. Create compares it exactly, so it must stay
// a value no link weight takes.
constexpr float kNoWeight = -1.0f;
constexpr uint32_t kMaxVertices = 65536;  // what 16-bit indices reach

// Entry i: the skin matrix of mesh bone i during one draw.
float s_Palette[cMeshBlended::MAX_BONES][16];
// The processor's output; grows to the largest mesh drawn.
std::vector<uint8_t> s_Scratch;

// Null for a null mesh as well as for a mesh of another kind, so callers can test the result
// alone.
const cMeshBlended* Blended(const cMesh* mesh)
{
    return dynamic_cast<const cMeshBlended*>(mesh);
}

// The palette is shared by all meshes drawn here, so each Draw must refill it before it blends or
// hands matrices to the device. A slot without a bone (no LUT, no bone array, a NO_BONE entry or a
// null bone) gets the identity, which leaves its vertices where the mesh has them.
void FillPalette(const cMesh* mesh, cBoneStatic** bones)
{
    // The second bound keeps a mesh with more bones than MAX_BONES from writing past the palette;
    // PaletteOf answers the identity for those bones.
    for (uint16_t i = 0; i < mesh->m_wBoneCount && i < cMeshBlended::MAX_BONES; i++) {
        const uint16_t index = mesh->m_pBoneLUT ? mesh->m_pBoneLUT[i] : cMesh::NO_BONE;
        cBoneStatic* bone = bones && index != cMesh::NO_BONE ? bones[index] : nullptr;
        if (bone)
            BoneSkinMatrix(bone, s_Palette[i]);
        else
            memcpy(s_Palette[i], g_mIdentity44, sizeof(s_Palette[i]));
    }
}

const float* PaletteOf(uint16_t bone)
{
    return bone < cMeshBlended::MAX_BONES ? s_Palette[bone] : g_mIdentity44;
}

// Mesh vertex v blended by the palette into out, in the mesh's own layout.
void BlendVertex(cMesh* mesh, const tMeshLink* links, uint16_t v, uint8_t* out)
{
    const uint16_t size = mesh->GetVertSize();
    // The whole vertex is copied first so that what is not blended, such as colour and texture
    // pair, passes through; position and normal are then overwritten at their offsets.
    memcpy(out, mesh->m_pVertices + size_t(v) * size, size);
    // Without links a vertex hangs with full weight on palette entry 0 and has no second bone.
    const tMeshLink link = links ? links[v] : tMeshLink{ 1.0f, 0, cMesh::NO_BONE };
    const float* m0 = PaletteOf(link.m_wBone0);
    const float* m1 = link.m_wBone1 != cMesh::NO_BONE ? PaletteOf(link.m_wBone1) : nullptr;
    const tVect3 pos = BlendByLink(*mesh->GetVertPos(v), link, m0, m1, true);
    memcpy(out + mesh->GetVertPosOffset(), &pos, sizeof pos);
    // A negative offset means the layout has no normal.
    if (mesh->GetVertNorOffset() >= 0) {
        const tVect3 nor = BlendByLink(*mesh->GetVertNor(v), link, m0, m1, false);
        memcpy(out + mesh->GetVertNorOffset(), &nor, sizeof nor);
    }
}

// The buffer is shared and grows but does not shrink. The pointer is good until the next call,
// which may move the bytes or hand the same ones to another mesh.
uint8_t* Scratch(size_t bytes)
{
    if (s_Scratch.size() < bytes)
        s_Scratch.resize(bytes);
    return s_Scratch.data();
}

// The device layout of blend vertices: position, the weight, normal, [colour,] texture pair.
struct tBlendLayout
{
    // Size and offsets are in bytes. m_nColour is -1 for a layout without colour; the weight sits
    // at 12 and the normal at 16 in both layouts.
    int m_nBufferType, m_nSize, m_nColour, m_nTex;
};

// Offsets add up from the parts: with colour, 12 position + 4 weight + 12 normal puts the colour
// at 28, the texture pair at 32 and the end at 40. Other vertex formats give false and leave out
// untouched.
bool BlendLayoutOf(int vertexFormat, tBlendLayout* out)
{
    if (vertexFormat == RENDER_VERTEX_MESH)
        *out = { 5, 36, -1, 28 };
    else if (vertexFormat == RENDER_VERTEX_TMESH)
        *out = { 11, 40, 28, 32 };
    else
        return false;
    return true;
}

void MakeBlendVertex(cMesh* mesh, const tBlendLayout& layout, uint16_t v, float weight, uint8_t* out)
{
    // Zeroed first so that a missing normal or texture pair has defined bytes; Create compares
    // whole records with memcmp.
    memset(out, 0, size_t(layout.m_nSize));
    memcpy(out, mesh->GetVertPos(v), 12);
    memcpy(out + 12, &weight, 4);
    if (const tVect3* nor = mesh->GetVertNor(v))
        memcpy(out + 16, nor, 12);
    if (layout.m_nColour >= 0)
        memcpy(out + layout.m_nColour, mesh->GetVertCol(v), 4);
    if (const float* tex = mesh->GetVertTex(v))
        memcpy(out + layout.m_nTex, tex, 8);
}

float WeightAt(const uint8_t* vertex)
{
    // Read through memcpy because the record is raw bytes, not a float object.
    float weight;
    memcpy(&weight, vertex + 12, 4);
    return weight;
}

// Resetting the handle to -1 makes a second call on it harmless. With no render interface the
// handle is just forgotten.
void DeleteBuffer(int& handle)
{
    if (handle != -1 && g_pRender)
        g_pRender->DeleteBuffer(handle);
    handle = -1;
}

// The weight of the pair's first bone in a vertex linked by the link.
float WeightOfFirst(const tMeshLink& link, uint16_t bone0)
{
    // bone0 must be one of the link's two bones, as anything else is taken for the second. A link
    // of 0.75 on bone 3 and the rest on bone 5 gives 0.75 for bone 3 and 0.25 for bone 5.
    return link.m_wBone0 == bone0 ? link.m_fWeight : 1.0f - link.m_fWeight;
}

} // namespace

// Picks the renderer class from the mesh's shape, with the processor renderer as the fallback that
// takes every primitive type and bone count.
const cModelReplicator* ChooseBlendedRenderer(const cMesh* mesh, bool hardware)
{
    const cMeshBlended* blended = Blended(mesh);
    // Without chunks the device would be handed nothing to draw.
    if (!hardware || !blended || !mesh->m_wGroupCount || !blended->GetChunkCount())
        return &cMRSW_Blended::s_Replicator;
    // Tested before the list check below, which would send every strip to the processor. One strip
    // over two bones passes; one over three bones, or two strips, falls through and is blended on
    // the processor.
    if (mesh->m_wGroupCount == 1 && mesh->GetPrimGroupRenderType(0) != cMesh::PRIM_TRILIST && mesh->m_wBoneCount <= 2)
        return &cMRHW2_BlendedStripped::s_Replicator;
    // The chunks cut the index buffer as one triangle list.
    for (uint16_t g = 0; g < mesh->m_wGroupCount; g++)
        if (mesh->GetPrimGroupRenderType(g) != cMesh::PRIM_TRILIST)
            return &cMRSW_Blended::s_Replicator;
    return &cMRHW2_Blended::s_Replicator;
}

// ---- processor

void* cMRSW_Blended::CreateModel()
{
    cMRSW_Blended* renderer = new cMRSW_Blended;
    NewHelper(renderer);
    return renderer;
}

// DeleteHelper needs the object still alive, so it comes before the delete; nothing may touch the
// renderer after this call.
void cMRSW_Blended::Destroy()
{
    DeleteHelper(this);
    delete this;
}

// Blends every vertex into the scratch on each call, then draws group by group. The palette has
// already placed the vertices, hence the identity matrix passed to DrawMesh.
void cMRSW_Blended::Draw(int shader, cBoneStatic** bones)
{
    guard(cMRSW_Blended::Draw);
    cMesh* mesh = m_pMesh;
    if (!g_pRender || !mesh || !mesh->m_wVertCount)
        return;
    FillPalette(mesh, bones);
    const cMeshBlended* blended = Blended(mesh);
    const tMeshLink* links = blended ? blended->GetLinks() : nullptr;
    const uint16_t size = mesh->GetVertSize();
    uint8_t* out = Scratch(size_t(mesh->m_wVertCount) * size);
    for (uint16_t v = 0; v < mesh->m_wVertCount; v++)
        BlendVertex(mesh, links, v, out + size_t(v) * size);
    // The groups lie back to back in the index array, so a group starts at the sum of the counts
    // before it: counts of 30 and 12 start at 0 and 30.
    uint32_t offset = 0;
    for (uint16_t g = 0; g < mesh->m_wGroupCount; g++) {
        const uint16_t count = mesh->m_pGroups[g].m_wCount;
        if (count)
            g_pRender->DrawMesh(out, mesh->m_wVertCount, mesh->m_pIndices + offset, count,
                                mesh->GetPrimGroupPrimCount(g), g_mIdentity44, shader, mesh->GetVertFormat(),
                                mesh->GetPrimGroupRenderType(g));
        offset += count;
    }
    unguard;
}

// ---- chunks blended on the device

void* cMRHW2_Blended::CreateModel()
{
    cMRHW2_Blended* renderer = new cMRHW2_Blended;
    NewHelper(renderer);
    return renderer;
}

void cMRHW2_Blended::Destroy()
{
    DeleteHelper(this);
    delete this;
}

// Device buffers can be released only while the render interface exists; the arrays are freed
// either way.
cMRHW2_Blended::~cMRHW2_Blended()
{
    guard(cMRHW2_Blended::~cMRHW2_Blended);
    if (g_pRender) {
        DeleteBuffer(m_nVB);
        for (uint16_t h = 0; h < m_wChunkCount; h++)
            DeleteBuffer(m_pChunkIBs[h]);
    }
    delete[] m_pChunkIBs;
    delete[] m_pIndices;
    delete[] m_pVerts;
    delete[] m_pLeftIndices;
    delete[] m_pLeftVerts;
    unguard;
}

// Builds one device vertex buffer for the mesh and one index buffer per chunk with bones. A record
// holds a single weight, that of the chunk's first bone, so a vertex shared by chunks that need
// different weights is copied. Chunks without bones are gathered into lists that Draw blends on
// the processor.
void cMRHW2_Blended::Create(cMesh* mesh)
{
    guard(cMRHW2_Blended::Create);
    m_pMesh = mesh;
    const cMeshBlended* blended = Blended(mesh);
    if (!mesh || !blended)
        return;
    tassert(mesh->m_wGroupCount == 0 || mesh->GetPrimGroupRenderType(0) == RENDER_PRIM_TRILIST);
    tBlendLayout layout;
    if (!BlendLayoutOf(mesh->GetVertFormat(), &layout))
        error_exit(CH_MESHMAN, "Invalid vertex type!\n");
    const tMeshLink* links = blended->GetLinks();
    const uint16_t indexCount = mesh->GetIndCount();
    // A private copy, because the loop below points some indices at copied records that the mesh's
    // own vertex array does not have.
    m_pIndices = indexCount ? new uint16_t[indexCount] : nullptr;
    if (indexCount)
        memcpy(m_pIndices, mesh->m_pIndices, sizeof(uint16_t) * indexCount);
    const size_t size = size_t(layout.m_nSize);
    std::vector<uint8_t> verts(size_t(mesh->m_wVertCount) * size);
    // The first m_wVertCount records match the mesh's vertices one to one, so the mesh's indices
    // stay valid until one is redirected.
    for (uint16_t v = 0; v < mesh->m_wVertCount; v++)
        MakeBlendVertex(mesh, layout, v, kNoWeight, &verts[v * size]);
    std::vector<uint16_t> leftVerts, leftIndices;
    std::vector<uint8_t> candidate(size);

    m_wChunkCount = blended->GetChunkCount();
    m_pChunkIBs = m_wChunkCount ? new int[m_wChunkCount] : nullptr;
    // All handles are set before the chunk loop, which can return early; the destructor walks the
    // whole array. Chunks left to the processor keep -1, and Draw skips them.
    for (uint16_t h = 0; h < m_wChunkCount; h++)
        m_pChunkIBs[h] = -1;
    for (uint16_t h = 0; h < m_wChunkCount; h++) {
        const tMeshChunk& chunk = blended->GetChunks()[h];
        if (!chunk.HasBones()) {
            for (uint16_t j = 0; j < chunk.m_wCount; j++) {
                const uint16_t v = mesh->m_pIndices[chunk.m_wFirst + j];
                // Each vertex is listed once, in order of first use, and the index stored is its
                // place in that list. Vertices 9, 4, 9 give the list 9, 4 and the indices 0, 1, 0.
                size_t at = 0;
                while (at < leftVerts.size() && leftVerts[at] != v)
                    ++at;
                if (at == leftVerts.size())
                    leftVerts.push_back(v);
                leftIndices.push_back(uint16_t(at));
            }
            continue;
        }
        for (uint16_t j = 0; j < chunk.m_wCount; j++) {
            const uint16_t v = mesh->m_pIndices[chunk.m_wFirst + j];
            const float w = links ? WeightOfFirst(links[v], chunk.m_wBone0) : 1.0f;
            uint8_t* own = &verts[v * size];
            // The first chunk to use a vertex claims its record by writing its weight; later
            // chunks wanting the same weight share it.
            if (WeightAt(own) == kNoWeight)
                memcpy(own + 12, &w, 4);
            if (WeightAt(own) == w)
                continue;
            memcpy(candidate.data(), own, size);
            memcpy(candidate.data() + 12, &w, 4);
            // Copies start after the mesh's own vertices, so the search does too. In a mesh of 100
            // vertices, vertex 7 wholly on bone 3 gets weight 1 in a chunk of bones 3 and 5. A
            // later chunk of bones 5 and 3 needs 0, so a copy is appended as record 100 and that
            // chunk's index becomes 100. Another chunk needing 0 finds record 100 again.
            size_t dup = mesh->m_wVertCount;
            const size_t count = verts.size() / size;
            while (dup < count && memcmp(&verts[dup * size], candidate.data(), size) != 0)
                ++dup;
            if (dup == count) {
                // The copy would take index count, so 65535 is the last that fits. Index buffers
                // made so far stay in m_pChunkIBs for the destructor.
                if (count >= kMaxVertices) {
                    // Past what 16-bit indices reach: the mesh goes to the processor.
                    m_bReady = false;
                    return;
                }
                verts.insert(verts.end(), candidate.begin(), candidate.end());
            }
            m_pIndices[chunk.m_wFirst + j] = uint16_t(dup);
        }
        // Created after the chunk's indices have been redirected, since the buffer is filled from
        // them.
        if (g_pRender && chunk.m_wCount)
            m_pChunkIBs[h] = g_pRender->CreateBuffer(0, m_pIndices + chunk.m_wFirst, chunk.m_wCount);
    }
    m_wLeftVertCount = uint16_t(leftVerts.size());
    m_wLeftIndexCount = uint16_t(leftIndices.size());
    m_wLeftTriCount = uint16_t(m_wLeftIndexCount / 3);
    if (m_wLeftVertCount) {
        m_pLeftVerts = new uint16_t[m_wLeftVertCount];
        memcpy(m_pLeftVerts, leftVerts.data(), sizeof(uint16_t) * m_wLeftVertCount);
        m_pLeftIndices = new uint16_t[m_wLeftIndexCount];
        memcpy(m_pLeftIndices, leftIndices.data(), sizeof(uint16_t) * m_wLeftIndexCount);
    }
    // The vertex buffer waits until all chunks are done, because each may have appended records.
    m_nVertCount = uint32_t(verts.size() / size);
    m_pVerts = verts.empty() ? nullptr : new uint8_t[verts.size()];
    if (m_pVerts)
        memcpy(m_pVerts, verts.data(), verts.size());
    if (g_pRender && m_pVerts)
        m_nVB = g_pRender->CreateBuffer(layout.m_nBufferType, m_pVerts, int(m_nVertCount));
    unguard;
}

// Draws each chunk with the matrices of its own two bones, then the boneless chunks' vertices from
// the scratch. Chunk h belongs to index buffer h, so the mesh's chunks must still be those Create
// saw.
void cMRHW2_Blended::Draw(int shader, cBoneStatic** bones)
{
    guard(cMRHW2_Blended::Draw);
    const cMeshBlended* blended = Blended(m_pMesh);
    if (!g_pRender || !blended)
        return;
    FillPalette(m_pMesh, bones);
    // The vertex buffer is tested in the loop condition, so without one the processor part below
    // still runs.
    for (uint16_t h = 0; h < m_wChunkCount && m_nVB != -1; h++) {
        const tMeshChunk& chunk = blended->GetChunks()[h];
        if (chunk.m_wBone0 == cMesh::NO_BONE || m_pChunkIBs[h] == -1)
            continue;
        const float* m1 = chunk.m_wBone1 != cMesh::NO_BONE ? PaletteOf(chunk.m_wBone1) : g_mIdentity44;
        g_pRender->DrawBuffer(m_nVB, m_pChunkIBs[h], PaletteOf(chunk.m_wBone0), m1, shader, chunk.m_wCount / 3,
                              RENDER_PRIM_TRILIST);
    }
    if (!m_wLeftVertCount)
        return;
    // The scratch is filled in the order of m_pLeftVerts, which is what m_pLeftIndices counts in.
    // These vertices use the mesh's own layout, without the blend weight.
    const uint16_t size = m_pMesh->GetVertSize();
    uint8_t* out = Scratch(size_t(m_wLeftVertCount) * size);
    for (uint16_t i = 0; i < m_wLeftVertCount; i++)
        BlendVertex(m_pMesh, blended->GetLinks(), m_pLeftVerts[i], out + size_t(i) * size);
    g_pRender->DrawMesh(out, m_wLeftVertCount, m_pLeftIndices, m_wLeftIndexCount, m_wLeftTriCount, g_mIdentity44,
                        shader, m_pMesh->GetVertFormat(), RENDER_PRIM_TRILIST);
    unguard;
}

// ---- one strip blended on the device

void* cMRHW2_BlendedStripped::CreateModel()
{
    cMRHW2_BlendedStripped* renderer = new cMRHW2_BlendedStripped;
    NewHelper(renderer);
    return renderer;
}

void cMRHW2_BlendedStripped::Destroy()
{
    DeleteHelper(this);
    delete this;
}

cMRHW2_BlendedStripped::~cMRHW2_BlendedStripped()
{
    guard(cMRHW2_BlendedStripped::~cMRHW2_BlendedStripped);
    if (g_pRender) {
        DeleteBuffer(m_nVB);
        DeleteBuffer(m_nIB);
    }
    delete[] m_pVerts;
    unguard;
}

// One bone pair serves the whole strip, so each vertex needs one weight: no records are copied and
// the mesh's own indices go to the device unchanged.
void cMRHW2_BlendedStripped::Create(cMesh* mesh)
{
    guard(cMRHW2_BlendedStripped::Create);
    m_pMesh = mesh;
    const cMeshBlended* blended = Blended(mesh);
    if (!mesh || !blended)
        return;
    tBlendLayout layout;
    if (!BlendLayoutOf(mesh->GetVertFormat(), &layout))
        error_exit(CH_MESHMAN, "Invalid vertex type!\n");
    // Weights of the first bone of the draw's pair.
    const uint16_t first = blended->GetChunkCount() ? blended->GetChunks()[0].m_wBone0 : 0;
    const tMeshLink* links = blended->GetLinks();
    const size_t size = size_t(layout.m_nSize);
    m_pVerts = mesh->m_wVertCount ? new uint8_t[mesh->m_wVertCount * size] : nullptr;
    for (uint16_t v = 0; v < mesh->m_wVertCount; v++)
        MakeBlendVertex(mesh, layout, v, links ? WeightOfFirst(links[v], first) : 1.0f, m_pVerts + v * size);
    if (!g_pRender || !m_pVerts)
        return;
    m_nVB = g_pRender->CreateBuffer(layout.m_nBufferType, m_pVerts, mesh->m_wVertCount);
    if (mesh->GetIndCount())
        m_nIB = g_pRender->CreateBuffer(0, mesh->m_pIndices, mesh->GetIndCount());
    unguard;
}

// The first matrix must be that of chunk 0's first bone, because Create measured the weights
// against it. A missing second bone is given the identity.
void cMRHW2_BlendedStripped::Draw(int shader, cBoneStatic** bones)
{
    guard(cMRHW2_BlendedStripped::Draw);
    const cMeshBlended* blended = Blended(m_pMesh);
    if (!g_pRender || !blended || m_nVB == -1 || m_nIB == -1 || !blended->GetChunkCount() || !m_pMesh->m_wGroupCount)
        return;
    FillPalette(m_pMesh, bones);
    const tMeshChunk& chunk = blended->GetChunks()[0];
    const float* m1 = chunk.m_wBone1 != cMesh::NO_BONE ? PaletteOf(chunk.m_wBone1) : g_mIdentity44;
    g_pRender->DrawBuffer(m_nVB, m_nIB, PaletteOf(chunk.m_wBone0), m1, shader, m_pMesh->GetPrimGroupPrimCount(0),
                          m_pMesh->GetPrimGroupRenderType(0));
    unguard;
}
