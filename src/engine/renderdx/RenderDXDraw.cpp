// The drawing of cRenderDX: the batch flush, the mesh draws from memory, the
// buffer draws, the lights, the creation of buffers and tanks, and the two
// overlays (wireframe and normals).

#include <cstring>

#include "engine/render/tables/RenderStates.h"
#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderBufferDX.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/RenderParticleTankDX.h"

using namespace platform::gfx;

// Turns the front end's queued batch, mesh arrays and numbered buffers into device draws. A draw
// finds its shader by number, puts the world matrices and blend mode on the device, lets the
// shader set its states, deforms the vertices if the shader has a deformation, then repeats the
// device call for each pass that draws something. Flush, DrawMesh and DrawBuffer take the render
// lock, and the helpers and overlays under them rely on it. The overlays run last and lean on the
// device check of the draw that calls them.
tDXShaderFinder g_pfnDXFindShader = nullptr;

namespace {

constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
// Marks a vertex type without a normal. It has to be tested before it is added to a vertex
// address, because 255 would otherwise pass for an ordinary offset.
constexpr uint8_t kNone = 255;

// Byte offsets of what the deformation and the normal overlay read, by vertex type.
// The prelit blended mesh follows its vertex format: weight, normal, colour, coordinates.
struct tVertexLayout
{
    uint8_t m_nPosition, m_nNormal, m_nTexture;
};
// Indexed directly by vertex type, like g_anRenderVertexSize and g_DXVertexFVF, so the rows must
// keep the order of the vertex type numbers. Each row gives position, normal and texture
// coordinates.
constexpr tVertexLayout kLayouts[RENDER_VERTEX_COUNT] = {
    { 0, 12, 24 }, { 0, kNone, 16 }, { 0, 12, 24 }, { 0, 12, 28 },
    { 0, 16, 28 }, { 0, 28, 40 },    { 0, 12, 28 }, { 0, 16, 32 },
};

// The vertex type of a buffer type; -1 for the index buffer and the types without a format.
constexpr int kBufferVertexType[RENDER_BUFFER_TYPE_COUNT] = { -1, 0, 1, 2, 3, 4, -1, -1, 5, 6, -1, 7 };

// A negative number, or a finder that has not been filled in yet, gives null, which the draws take
// as nothing to draw.
cDXDrawShader* FindShader(int index)
{
    return index >= 0 && g_pfnDXFindShader ? g_pfnDXFindShader(index) : nullptr;
}

bool ValidType(int vertexType)
{
    return vertexType >= 0 && vertexType < RENDER_VERTEX_COUNT;
}

tDXDeformation DeformationOf(int vertexType, const uint8_t* from, uint8_t* to, int count)
{
    // The texture coordinates are passed from the source side alone, while positions and normals
    // have a source and a destination. Both sides share one stride, and from and to may be the
    // same block, as they are in Flush and DrawnVertices. A type without normals passes null for
    // both normal pointers.
    const tVertexLayout& l = kLayouts[vertexType];
    return { from + l.m_nPosition, l.m_nNormal == kNone ? nullptr : from + l.m_nNormal, from + l.m_nTexture,
             to + l.m_nPosition, l.m_nNormal == kNone ? nullptr : to + l.m_nNormal, g_anRenderVertexSize[vertexType],
             count };
}

void TransformPoint(const float* p, const float* m, float* out)
{
    // Row vector times matrix, with the translation in elements 12 to 14. With an identity matrix
    // whose element 12 is 10, the point (1, 2, 3) becomes (11, 2, 3). There is no divide by w.
    for (int c = 0; c < 3; ++c)
        out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
}

void TransformNormal(const float* n, const float* m, float* out)
{
    // Leaves the translation out, since a direction does not move. The result is not normalized,
    // so a world matrix that scales by 2 doubles the length of the line drawn for the normal.
    for (int c = 0; c < 3; ++c)
        out[c] = n[0] * m[c] + n[1] * m[4 + c] + n[2] * m[8 + c];
}

} // namespace

// Null stands for the identity. Both matrices are written on each call, even with blending off, so
// a second matrix from an earlier blended draw never lingers. The device must be open, which the
// draws test before they come here.
void cRenderDX::SetWorlds(const float* world0, const float* world1, uint32_t blend)
{
    g_pDXDevice->SetTransform(D3DTS_WORLDMATRIX(0), world0 ? world0 : kIdentity);
    g_pDXDevice->SetTransform(D3DTS_WORLDMATRIX(1), world1 ? world1 : kIdentity);
    DXSetRenderState(g_pDXDevice, RSI_VERTEXBLEND, blend);
}

// Runs draw once for each pass that is in the mask and has something to show. With 3 passes and
// mask 101 in binary, passes 0 and 2 run, so 10 primitives add 20 to the counter.
template <class tDraw>
void cRenderDX::DrawPasses(cDXDrawShader* shader, int primCount, int counter, const tDraw& draw)
{
    const uint32_t mask = shader->GetPassMask();
    const int passes = shader->GetPassCount();
    // The mask has 32 bits, and a shift by 32 or more would be undefined, so passes past the 32nd
    // are not visited.
    for (int i = 0; i < passes && i < 32; ++i) {
        if (!(mask & (1u << i)) || shader->PassDrawsNothing(i))
            continue;
        shader->SetPassStates(i);
        s_anStats[counter] += primCount;
        draw();
    }
}

// The block is shared by all deformed copies: the next call hands out the same bytes, and a larger
// request may move them. A returned pointer is good only until then.
uint8_t* cRenderDX::Scratch(size_t bytes)
{
    // Deformed copies of any size fit: the block grows past its first size when asked.
    if (bytes > m_Scratch.size())
        m_Scratch.resize(bytes);
    return m_Scratch.data();
}

void cRenderDX::Flush()
{
    const cRenderLock lock;
    cDXDrawShader* shader = FindShader(m_nShader);
    // These returns leave the queue as it was, so its contents are still there for a later flush.
    if (!shader || m_nQueuePrims <= 0 || !g_pDXDevice || !ValidType(m_nQueueVertexType))
        return;
    // Bit 1 keeps the camera's view, bit 2 applies the queue's world matrix as the first world
    // matrix and bit 4 applies it as the second. With none of them set, the vertices are taken as
    // already being in view space.
    const uint32_t flags = m_dwQueueFlags;
    if (!(flags & 1))
        g_pDXDevice->SetTransform(D3DTS_VIEW, kIdentity);
    SetWorlds(flags & 2 ? m_mWorld : kIdentity, flags & 4 ? m_mWorld : kIdentity, D3DVBF_DISABLE);
    shader->SetLightMap(m_nShaderParam);
    shader->SetStates();
    // The staging vertices are deformed in place. That does no harm to the next batch, because the
    // queue is emptied below and its vertices are written anew.
    if (shader->HasDeformation())
        shader->Deform(DeformationOf(m_nQueueVertexType, m_pVertexStaging, m_pVertexStaging, m_nQueueVertices));
    s_anStats[RENDER_STAT_PRIMS_MEMORY] += m_nQueuePrims;
    s_anStats[RENDER_STAT_VERTS_MEMORY] += m_nQueueVertices;
    const eGfxPrimitiveType type = eGfxPrimitiveType(m_nQueuePrimType);
    const uint32_t stride = uint32_t(g_anRenderVertexSize[m_nQueueVertexType]);
    DXSetVertexShader(g_pDXDevice, g_DXVertexFVF[m_nQueueVertexType]);
    DrawPasses(shader, m_nQueuePrims, RENDER_STAT_TRIS_MEMORY, [&] {
        g_pDXDevice->DrawIndexedPrimitiveUP(type, 0, uint32_t(m_nQueueVertices), uint32_t(m_nQueuePrims),
                                            m_pIndexStaging, D3DFMT_INDEX16, m_pVertexStaging, stride);
    });
    // Both overlays must run before the view is put back and the counts are cleared: they read the
    // staging arrays and need the transforms the batch was drawn with.
    if (rDrawTris)
        DrawTris(m_nQueuePrimType, m_nQueueVertices, m_nQueuePrims, m_pIndexStaging, m_pVertexStaging,
                 m_nQueueVertexType);
    if (rDrawNormals)
        DrawNormalsDynamicBuffer(m_nQueueVertices);
    // The identity view was written straight to the device, so m_mView still holds the camera's
    // matrix. Without this step, later draws would be made without the camera.
    if (!(flags & 1))
        g_pDXDevice->SetTransform(D3DTS_VIEW, m_mView);
    // The byte counts go back to zero with the element counts, so that the two keep describing the
    // same empty queue. The shader number and flags are left alone.
    m_nQueueVertices = m_nQueueVertexBytes = m_nQueueIndices = m_nQueueIndexBytes = m_nQueuePrims = 0;
    ++s_anStats[RENDER_STAT_FLUSHES];
}

const void* cRenderDX::DrawnVertices(cDXDrawShader* shader, const void* vertices, int vertexCount, int vertexType)
{
    // Without a deformation the caller's own array is drawn and nothing is copied.
    if (!shader->HasDeformation())
        return vertices;
    const size_t bytes = size_t(vertexCount) * size_t(g_anRenderVertexSize[vertexType]);
    uint8_t* copy = Scratch(bytes);
    // The whole vertex is copied first because the deformation is given destinations for positions
    // and normals alone; colours, weights and coordinates have to come from this copy. The
    // caller's array is never written.
    memcpy(copy, vertices, bytes);
    shader->Deform(DeformationOf(vertexType, copy, copy, vertexCount));
    return copy;
}

void cRenderDX::DrawMesh(const void* vertices, int vertexCount, int primCount, const float* world, int shaderIndex,
                         int vertexType, int primType)
{
    const cRenderLock lock;
    cDXDrawShader* shader = FindShader(shaderIndex);
    if (!shader || !vertices || vertexCount <= 0 || primCount <= 0 || !ValidType(vertexType) || !g_pDXDevice)
        return;
    // A null world draws the mesh untransformed, as SetWorlds puts the identity in its place.
    SetWorlds(world, kIdentity, D3DVBF_DISABLE);
    shader->SetStates();
    const uint32_t stride = uint32_t(g_anRenderVertexSize[vertexType]);
    const void* drawn = DrawnVertices(shader, vertices, vertexCount, vertexType);
    s_anStats[RENDER_STAT_PRIMS_MEMORY] += primCount;
    DXSetVertexShader(g_pDXDevice, g_DXVertexFVF[vertexType]);
    DrawPasses(shader, primCount, RENDER_STAT_TRIS_MEMORY, [&] {
        g_pDXDevice->DrawPrimitiveUP(eGfxPrimitiveType(primType), uint32_t(primCount), drawn, stride);
    });
    if (rDrawTris)
        DrawTris(primType, primCount, drawn, vertexType);
    if (rDrawNormals)
        DrawNormals(vertexType, drawn, vertexCount, world);
}

void cRenderDX::DrawMesh(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                         int primCount, const float* world, const float* world2, int shaderIndex, int primType)
{
    const cRenderLock lock;
    cDXDrawShader* shader = FindShader(shaderIndex);
    if (!shader || !vertices || !indices || vertexCount <= 0 || primCount <= 0 || !g_pDXDevice)
        return;
    // With one weight per vertex the device mixes the two worlds: the weight goes to the first
    // matrix and the remainder to the second. This overload has no vertex type argument because
    // its vertices are always RENDER_VERTEX_BMESH.
    SetWorlds(world, world2, D3DVBF_1WEIGHTS);
    DrawIndexedFromMemory(shader, vertices, vertexCount, indices, primCount, RENDER_VERTEX_BMESH, primType);
    // The normals are taken from m_pLastDrawn and not from the argument, so they sit on the
    // deformed shape when the shader has a deformation.
    if (rDrawNormals)
        DrawNormals(m_pLastDrawn, vertexCount, world, world2);
}

void cRenderDX::DrawMesh(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                         int primCount, const float* world, int shaderIndex, int vertexType, int primType)
{
    const cRenderLock lock;
    cDXDrawShader* shader = FindShader(shaderIndex);
    if (!shader || !vertices || !indices || vertexCount <= 0 || primCount <= 0 || !ValidType(vertexType)
        || !g_pDXDevice)
        return;
    SetWorlds(world, kIdentity, D3DVBF_DISABLE);
    DrawIndexedFromMemory(shader, vertices, vertexCount, indices, primCount, vertexType, primType);
    if (rDrawNormals)
        DrawNormals(vertexType, m_pLastDrawn, vertexCount, world);
}

void cRenderDX::DrawIndexedFromMemory(cDXDrawShader* shader, const void* vertices, int vertexCount,
                                      const uint16_t* indices, int primCount, int vertexType, int primType)
{
    shader->SetStates();
    const uint32_t stride = uint32_t(g_anRenderVertexSize[vertexType]);
    // The copy is made once, before the passes, so every pass and the overlay draw the same shape.
    const void* drawn = DrawnVertices(shader, vertices, vertexCount, vertexType);
    s_anStats[RENDER_STAT_PRIMS_MEMORY] += primCount;
    s_anStats[RENDER_STAT_VERTS_MEMORY] += vertexCount;
    DXSetVertexShader(g_pDXDevice, g_DXVertexFVF[vertexType]);
    DrawPasses(shader, primCount, RENDER_STAT_TRIS_MEMORY, [&] {
        g_pDXDevice->DrawIndexedPrimitiveUP(eGfxPrimitiveType(primType), 0, uint32_t(vertexCount), uint32_t(primCount),
                                            indices, D3DFMT_INDEX16, drawn, stride);
    });
    // May point into the scratch block, so it is to be read straight after this call, before
    // another deforming draw overwrites it. The normal overlay can use it because it takes no
    // scratch memory itself.
    m_pLastDrawn = drawn;
    if (rDrawTris)
        DrawTris(primType, vertexCount, primCount, indices, drawn, vertexType);
}

void cRenderDX::DrawBuffer(int vertexBuffer, int indexBuffer, const float* world, const float* world2,
                           int shaderIndex, int primCount, int primType)
{
    const cRenderLock lock;
    DrawFromBuffers(vertexBuffer, indexBuffer, world, world2, shaderIndex, primCount, primType, true);
}

void cRenderDX::DrawBuffer(int vertexBuffer, int indexBuffer, const float* world, int shaderIndex, int primCount,
                           int primType)
{
    const cRenderLock lock;
    DrawFromBuffers(vertexBuffer, indexBuffer, world, kIdentity, shaderIndex, primCount, primType, false);
}

void cRenderDX::DrawFromBuffers(int vertexBuffer, int indexBuffer, const float* world, const float* world2,
                                int shaderIndex, int primCount, int primType, bool blended)
{
    cDXDrawShader* shader = FindShader(shaderIndex);
    // The cast gives null for an empty slot as well as for a buffer of another class, so the
    // single test below covers both.
    auto* vertices = dynamic_cast<cRenderBufferDX*>(GetBuffer(vertexBuffer));
    auto* indices = dynamic_cast<cRenderBufferDX*>(GetBuffer(indexBuffer));
    if (!shader || !vertices || !indices || !vertices->GetVertexBuffer() || !indices->GetIndexBuffer()
        || primCount <= 0 || !g_pDXDevice)
        return;
    SetWorlds(world, world2, blended ? D3DVBF_1WEIGHTS : D3DVBF_DISABLE);
    shader->SetStates();
    // Is -1 for buffer types without a vertex format, and must be checked before it is used as an
    // index into the layout or size tables.
    const int vertexType = kBufferVertexType[vertices->GetType()];
    // Once a frame and shader time; buffers without a vertex type are drawn as they are.
    if (!blended && shader->HasDeformation() && vertexType >= 0 && vertices->GetSource()
        && (vertices->m_nDeformFrame != m_nFrameNumber || vertices->m_fDeformTime != shader->GetTime())) {
        void* bits = nullptr;
        // If the lock fails, the buffer is drawn with what it holds and is not stamped, so the
        // next draw tries the deformation again.
        if (vertices->Lock(&bits, 0, vertices->GetSize())) {
            // Starting again from the undeformed source keeps one frame's deformation from piling
            // up on the last, and fills in the fields that the deformation does not write.
            memcpy(bits, vertices->GetSource(), size_t(vertices->GetSize()));
            shader->Deform(DeformationOf(vertexType, static_cast<const uint8_t*>(vertices->GetSource()),
                                         static_cast<uint8_t*>(bits), vertices->GetCount()));
            // The two stamps let later draws of the same buffer skip the work. A second draw in
            // frame 40 at time 1.5 reuses the vertices; a draw in frame 41, or at another time,
            // deforms them anew.
            vertices->m_nDeformFrame = m_nFrameNumber;
            vertices->m_fDeformTime = shader->GetTime();
            vertices->UnLock();
        }
    }
    s_anStats[RENDER_STAT_PRIMS_BUFFER] += primCount;
    g_pDXDevice->SetStreamSource(0, vertices->GetVertexBuffer(), uint32_t(vertices->GetStride()));
    g_pDXDevice->SetIndices(indices->GetIndexBuffer(), 0);
    DXSetVertexShader(g_pDXDevice, vertices->GetFVF());
    DrawPasses(shader, primCount, RENDER_STAT_TRIS_BUFFER, [&] {
        g_pDXDevice->DrawIndexedPrimitive(eGfxPrimitiveType(primType), 0, uint32_t(vertices->GetCount()), 0,
                                          uint32_t(primCount));
    });
    // Unbinding leaves the device without a hold on either buffer, so a buffer can be released or
    // locked between draws.
    g_pDXDevice->SetStreamSource(0, nullptr, 0);
    g_pDXDevice->SetIndices(nullptr, 0);
    if (rDrawTris)
        DrawTrisBuffer(primType, indexBuffer, vertexBuffer, primCount);
    // These lines come from the source vertices, so they show the normals as they were before any
    // deformation. Blended buffers get no normal lines.
    if (rDrawNormals && !blended && vertexType >= 0 && vertices->GetSource())
        DrawNormals(vertexType, vertices->GetSource(), vertices->GetCount(), world);
}

void cRenderDX::ApplyLights(int count)
{
    const cRenderLock lock;
    // A count outside 0 to LIGHT_COUNT is clamped, as it indexes m_aLights and the device's lights
    // below.
    count = count < 0 ? 0 : count > LIGHT_COUNT ? LIGHT_COUNT : count;
    if (count > 0)
        cRender::ApplyLights(count);
    m_nActiveLights = count;
    if (!g_pDXDevice)
        return;
    // The ambient colour is sent even with a count of 0, so a scene without lights still gets its
    // own ambient.
    DXSetRenderState(g_pDXDevice, RSI_AMBIENT, m_dwAmbient);
    for (int i = 0; i < count; ++i) {
        // The stored types count from 0; the device's from 1.
        tGfxLight light;
        static_assert(sizeof(light) == sizeof(m_aLights[i]), "the same record");
        // A byte copy carries the record between the two types, and the assertion above stops the
        // build if their sizes drift apart. The type is then overwritten.
        memcpy(&light, &m_aLights[i], sizeof(light));
        light.Type = uint32_t(m_aLights[i].m_nType + 1);
        g_pDXDevice->SetLight(uint32_t(i), &light);
        g_pDXDevice->LightEnable(uint32_t(i), true);
    }
    // Lights stay enabled on the device until told otherwise. Going from 5 lights to 2 would leave
    // lights 2, 3 and 4 shining without this loop.
    for (int i = count; i < LIGHT_COUNT; ++i)
        g_pDXDevice->LightEnable(uint32_t(i), false);
}

void cRenderDX::CreateBuffer(int slot, int type, void* data, int count)
{
    const cRenderLock lock;
    // A slot the front end hands out is free; one that is not keeps what it holds.
    cRenderBuffer** at = FreeSlot(m_pBuffers, slot);
    if (!at)
        return;
    auto* buffer = new cRenderBufferDX(this);
    // The buffer is filled before it is put in its slot, so a lookup by number never meets one
    // that is half made.
    buffer->Init(type, data, count);
    *at = buffer;
}

void cRenderDX::CreateParticleTank(int slot, int capacity)
{
    const cRenderLock lock;
    cRenderParticleTank** at = FreeSlot(m_pParticleTanks, slot);
    if (!at)
        return;
    auto* tank = new cRenderParticleTankDX(this);
    *at = tank;
    // Unlike a buffer, the tank is already in its slot while Init runs, so code called from there
    // can find it by number.
    tank->Init(capacity);
    ++m_nParticleTankCount;
}

// ---------------------------------------------------------------------------
// Overlays

void cRenderDX::DrawTris(int primType, int vertexCount, int primCount, const uint16_t* indices, const void* vertices,
                         int vertexType)
{
    cDXDrawShader* wire = FindShader(s_nWireShader);
    if (!wire || !ValidType(vertexType))
        return;
    // The fill mode goes through the state cache and is set to 3 at the end, whatever it was
    // before, so a shader that wants another mode has to set it again.
    DXSetRenderState(g_pDXDevice, RSI_FILLMODE, 2);
    s_anStats[RENDER_STAT_PRIMS_MEMORY] += primCount;
    s_anStats[RENDER_STAT_VERTS_MEMORY] += vertexCount;
    DXSetVertexShader(g_pDXDevice, g_DXVertexFVF[vertexType]);
    const uint32_t stride = uint32_t(g_anRenderVertexSize[vertexType]);
    // The mesh's world matrices and blend mode are still on the device, which is why the wires
    // fall exactly on the mesh just drawn.
    DrawPasses(wire, primCount, RENDER_STAT_TRIS_MEMORY, [&] {
        g_pDXDevice->DrawIndexedPrimitiveUP(eGfxPrimitiveType(primType), 0, uint32_t(vertexCount), uint32_t(primCount),
                                            indices, D3DFMT_INDEX16, vertices, stride);
    });
    DXSetRenderState(g_pDXDevice, RSI_FILLMODE, 3);
}

void cRenderDX::DrawTris(int primType, int primCount, const void* vertices, int vertexType)
{
    cDXDrawShader* wire = FindShader(s_nWireShader);
    if (!wire || !ValidType(vertexType))
        return;
    DXSetRenderState(g_pDXDevice, RSI_FILLMODE, 2);
    s_anStats[RENDER_STAT_PRIMS_MEMORY] += primCount;
    DXSetVertexShader(g_pDXDevice, g_DXVertexFVF[vertexType]);
    const uint32_t stride = uint32_t(g_anRenderVertexSize[vertexType]);
    DrawPasses(wire, primCount, RENDER_STAT_TRIS_MEMORY, [&] {
        g_pDXDevice->DrawPrimitiveUP(eGfxPrimitiveType(primType), uint32_t(primCount), vertices, stride);
    });
    DXSetRenderState(g_pDXDevice, RSI_FILLMODE, 3);
}

void cRenderDX::DrawTrisBuffer(int primType, int indexBuffer, int vertexBuffer, int primCount)
{
    cDXDrawShader* wire = FindShader(s_nWireShader);
    auto* vertices = dynamic_cast<cRenderBufferDX*>(GetBuffer(vertexBuffer));
    auto* indices = dynamic_cast<cRenderBufferDX*>(GetBuffer(indexBuffer));
    if (!wire || !vertices || !indices)
        return;
    DXSetRenderState(g_pDXDevice, RSI_FILLMODE, 2);
    s_anStats[RENDER_STAT_PRIMS_BUFFER] += primCount;
    // DrawFromBuffers has unbound both buffers before it calls this, so they are bound again here
    // and released again at the end.
    g_pDXDevice->SetStreamSource(0, vertices->GetVertexBuffer(), uint32_t(vertices->GetStride()));
    g_pDXDevice->SetIndices(indices->GetIndexBuffer(), 0);
    DXSetVertexShader(g_pDXDevice, vertices->GetFVF());
    DrawPasses(wire, primCount, RENDER_STAT_TRIS_BUFFER, [&] {
        g_pDXDevice->DrawIndexedPrimitive(eGfxPrimitiveType(primType), 0, uint32_t(vertices->GetCount()), 0,
                                          uint32_t(primCount));
    });
    g_pDXDevice->SetStreamSource(0, nullptr, 0);
    g_pDXDevice->SetIndices(nullptr, 0);
    DXSetRenderState(g_pDXDevice, RSI_FILLMODE, 3);
}

void cRenderDX::DrawNormalLine(cDXDrawShader* wire, const float* from, const float* normal)
{
    // The third vertex stays zero and no index refers to it. The line runs from the point to the
    // point plus the normal: (1, 0, 0) with normal (0, 1, 0) ends at (1, 1, 0).
    tRenderVertexColor line[3] = {};
    static const uint16_t kLine[2] = { 0, 1 };
    for (int c = 0; c < 3; ++c) {
        line[0].m_afPos[c] = from[c];
        line[1].m_afPos[c] = from[c] + normal[c];
    }
    line[0].m_dwColour = line[1].m_dwColour = 0xFFFFFFFF;
    s_anStats[RENDER_STAT_PRIMS_MEMORY] += 1;
    s_anStats[RENDER_STAT_VERTS_MEMORY] += 3;
    DrawPasses(wire, 1, RENDER_STAT_TRIS_MEMORY, [&] {
        g_pDXDevice->DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, 3, 1, kLine, D3DFMT_INDEX16, line,
                                            sizeof(tRenderVertexColor));
    });
}

void cRenderDX::DrawNormals(int vertexType, const void* vertices, int count, const float* world)
{
    cDXDrawShader* wire = FindShader(s_nWireShader);
    if (!wire || !vertices || !ValidType(vertexType) || kLayouts[vertexType].m_nNormal == kNone)
        return;
    // The points are moved to world space here on the processor, so the device must not apply a
    // world matrix a second time.
    SetWorlds(kIdentity, kIdentity, D3DVBF_DISABLE);
    DXSetVertexShader(g_pDXDevice, g_DXVertexFVF[RENDER_VERTEX_COLOR]);
    const tVertexLayout& layout = kLayouts[vertexType];
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    const float* m = world ? world : kIdentity;
    for (int i = 0; i < count; ++i) {
        const uint8_t* vertex = bytes + size_t(i) * size_t(g_anRenderVertexSize[vertexType]);
        float p[3], n[3], pw[3], nw[3];
        memcpy(p, vertex + layout.m_nPosition, sizeof(p));
        memcpy(n, vertex + layout.m_nNormal, sizeof(n));
        TransformPoint(p, m, pw);
        TransformNormal(n, m, nw);
        DrawNormalLine(wire, pw, nw);
    }
}

void cRenderDX::DrawNormals(const void* vertices, int count, const float* world0, const float* world1)
{
    cDXDrawShader* wire = FindShader(s_nWireShader);
    if (!wire || !vertices)
        return;
    SetWorlds(kIdentity, kIdentity, D3DVBF_DISABLE);
    DXSetVertexShader(g_pDXDevice, g_DXVertexFVF[RENDER_VERTEX_COLOR]);
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    const float* m0 = world0 ? world0 : kIdentity;
    const float* m1 = world1 ? world1 : kIdentity;
    for (int i = 0; i < count; ++i) {
        // A blended vertex is 36 bytes: position at 0, weight at 12, normal at 16 and two texture
        // coordinates at 28. The stride and the offsets below must change together with that
        // format.
        const uint8_t* vertex = bytes + size_t(i) * 36;
        float p[3], n[3], w, p0[3], p1[3], n0[3], n1[3], from[3], normal[3];
        memcpy(p, vertex, sizeof(p));
        memcpy(&w, vertex + 12, sizeof(w));
        memcpy(n, vertex + 16, sizeof(n));
        TransformPoint(p, m0, p0);
        TransformPoint(p, m1, p1);
        TransformNormal(n, m0, n0);
        TransformNormal(n, m1, n1);
        for (int c = 0; c < 3; ++c) {
            // Repeats the device's blending, so the lines start on the drawn surface. A weight of
            // 1 gives the first matrix alone and 0 the second; with 10 from the first, 2 from the
            // second and weight 0.25, the result is 2 + 8 * 0.25 = 4.
            from[c] = p1[c] + (p0[c] - p1[c]) * w;
            normal[c] = n1[c] + (n0[c] - n1[c]) * w;
        }
        DrawNormalLine(wire, from, normal);
    }
}

void cRenderDX::DrawNormalsDynamicBuffer(int count)
{
    cDXDrawShader* wire = FindShader(s_nWireShader);
    if (!wire || !ValidType(m_nQueueVertexType) || kLayouts[m_nQueueVertexType].m_nNormal == kNone
        || m_nQueuePrimType == RENDER_PRIM_LINELIST)
        return;
    // No world matrices are set here: Flush calls this while the batch's own transforms are on the
    // device, so the staging positions go out untransformed.
    DXSetVertexShader(g_pDXDevice, g_DXVertexFVF[RENDER_VERTEX_COLOR]);
    const tVertexLayout& layout = kLayouts[m_nQueueVertexType];
    for (int i = 0; i < count && i < m_nQueueVertices; ++i) {
        const uint8_t* vertex = m_pVertexStaging + size_t(i) * size_t(g_anRenderVertexSize[m_nQueueVertexType]);
        float p[3], n[3];
        memcpy(p, vertex + layout.m_nPosition, sizeof(p));
        memcpy(n, vertex + layout.m_nNormal, sizeof(n));
        DrawNormalLine(wire, p, n);
    }
}
