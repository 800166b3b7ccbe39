/*
 * Keeps indexed mesh data for a surface that can ripple, draws it with one bone matrix per mesh
 * and cuts its triangles at the near plane. The data enters by Load, which checks the stored form
 * and makes the device buffers, or by Instance, which builds it from a data-item tree for Save to
 * write in the form Load reads. The rest vertices stay untouched, while Animate writes a moved
 * copy to memory and to the vertex buffer, and Draw hands the stream to the shader's pipeline or
 * issues the calls itself. ClipNearPlane leaves its result in a scratch shared by the whole class,
 * so a result lasts only until the next clip. Holders of that scratch are counted, and ReleaseAll,
 * which also ends the failure paths of Load and Instance, frees it with the last one.
 */
#include "engine/shader/rsd/RSDPertRRDX.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/data/DataItem.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/Stream.h"
#include "engine/core/math/Matrix.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderDeviceLink.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/deform/ShaderVertexDeformation.h"
#include "engine/shader/rsd/DataItemView.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/GfxTypes.h"

using namespace platform::gfx;

// One scratch for the class, not one per stream. Flags hold one bit per vertex, and the two counts
// tell how much of the capacities the last clip filled.
cRSDPertRRDX::tClipVertex* cRSDPertRRDX::m_pClipVertices = nullptr;
uint16_t* cRSDPertRRDX::m_pClipIndices = nullptr;
uint8_t* cRSDPertRRDX::m_pClipFlags = nullptr;
int32_t cRSDPertRRDX::m_nClipVertices = 0;
int32_t cRSDPertRRDX::m_nClipIndices = 0;
int32_t cRSDPertRRDX::m_nClipVertexCapacity = 0;
int32_t cRSDPertRRDX::m_nClipIndexCapacity = 0;
// Streams whose m_bHoldsScratch is set. The flag and this count must change together, or the
// scratch is freed too early or not at all.
int32_t cRSDPertRRDX::m_nClipUsers = 0;

namespace {

// The poses of every stream, counted from 1.
uint32_t NextPose()
{
    // Incremented before it is returned, so 0 is not handed out until the 32-bit counter wraps.
    // The counter is shared, so two streams do not get the same number before then.
    static uint32_t s_nPoses = 0;
    return ++s_nPoses;
}

using tClipVertex = cRSDPertRRDX::tClipVertex;

// Runs during static initialisation. The comma expression is there only to turn the registering
// call into the initialiser of a constant.
const cRenderPipelineReplicator kRSDPertRRDX = { "RSDPertRRPC", &cRSDPertRRDX::InstanceFunction, nullptr };
[[maybe_unused]] const bool s_bRegistered = (cRenderPipelineReplicator::AddStreamReplicator(&kRSDPertRRDX), true);

// Position (12 bytes), normal (12) and one coordinate pair (8) make 32 bytes, which has to stay
// the size and field order of tPertRRVertex.
constexpr uint32_t kFixedFunctionFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr float kTwoPi = 6.2831855f;

// Gives null for a count of 0, so callers must test the pointer or the count before they touch the
// block. The contents are not set here.
template <class T>
T* AllocArray(int count)
{
    return count > 0 ? static_cast<T*>(cDebugSystem::SafeMalloc(sizeof(T) * size_t(count))) : nullptr;
}

// Takes the pointer by reference and nulls it, which lets the release methods run twice on the
// same stream.
template <class T>
void FreeArray(T*& block)
{
    if (block)
        cDebugSystem::SafeFree(block);
    block = nullptr;
}

// Reads whole fields or fails; a count is held against the bytes the file has left.
class cFieldReader
{
public:
    explicit cFieldReader(cFile* file) : m_pFile(file) {}
    // A count of 0 succeeds without a read, so an empty vector's data pointer does not reach the
    // file.
    bool Bytes(void* out, int64_t count) { return count == 0 || m_pFile->Read(out, count) == count; }
    bool U32(uint32_t* value)
    {
        unsigned char bytes[4];
        if (!Bytes(bytes, 4))
            return false;
        *value = GetLe32(bytes);
        return true;
    }
    // A count of records of size bytes in 0..limit that the file can still hold.
    bool Count(int32_t* count, int64_t size, int64_t limit)
    {
        // Read as unsigned, so a stored -1 becomes 4294967295 and fails the limit test like any
        // other count that is too large.
        uint32_t value = 0;
        if (!U32(&value) || value > uint64_t(limit))
            return false;
        // Multiplied in 64 bits and tested before the caller allocates: 1000 records of 32 bytes
        // need 32000 bytes still unread. The output is written only on success, so a refused count
        // leaves the member at 0.
        if (int64_t(value) * size > m_pFile->GetSize() - m_pFile->Tell())
            return false;
        *count = int32_t(value);
        return true;
    }
    bool Indices(uint16_t* out, int count)
    {
        std::vector<unsigned char> bytes(size_t(count) * 2);
        if (!Bytes(bytes.data(), int64_t(bytes.size())))
            return false;
        for (int i = 0; i < count; i++)
            out[i] = GetLe16(&bytes[size_t(i) * 2]);
        return true;
    }

private:
    cFile* m_pFile;
};

// Moves the bit pattern by memcpy, which avoids the aliasing and alignment trouble of reading the
// bytes through a float pointer.
float FloatAt(const unsigned char* bytes)
{
    const uint32_t bits = GetLe32(bytes);
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

// Low byte first whatever the host's byte order, to match GetLe16 on the way in.
void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16(out, uint16_t(value));
    PutU16(out, uint16_t(value >> 16));
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

// Every index of the range names a vertex of the mesh.
bool IndicesInside(const uint16_t* indices, int first, int count, int firstVertex, int vertices)
{
    for (int i = first; i < first + count; i++)
        if (indices[i] < firstVertex || indices[i] >= firstVertex + vertices)
            return false;
    return true;
}

// Blends the nine floats of a vertex as one row: four of position, three of normal, two of
// coordinates. This is right for the position because it is still homogeneous, before the division
// by w. Both inputs are copied before the output is written.
void Lerp(const tClipVertex& from, const tClipVertex& to, float t, tClipVertex* out)
{
    float a[9], b[9], o[9];
    memcpy(a, &from, sizeof a);
    memcpy(b, &to, sizeof b);
    for (int i = 0; i < 9; i++)
        o[i] = a[i] + (b[i] - a[i]) * t;
    memcpy(out, o, sizeof o);
}

// The scratch made again with at least these capacities; what it holds is kept.
void GrowScratch(int vertices, int indices)
{
    if (vertices > cRSDPertRRDX::m_nClipVertexCapacity) {
        // The block may move, so a pointer or reference into the scratch must not be kept across a
        // call of this function.
        cRSDPertRRDX::m_pClipVertices = static_cast<tClipVertex*>(
            cDebugSystem::SafeRealloc(sizeof(tClipVertex) * size_t(vertices), cRSDPertRRDX::m_pClipVertices));
        // One bit per vertex, rounded up to whole bytes: 9 vertices take 2 bytes. Added bytes are
        // not cleared here; ClipNearPlane clears the ones it reads.
        cRSDPertRRDX::m_pClipFlags = static_cast<uint8_t*>(
            cDebugSystem::SafeRealloc(size_t(vertices + 7) / 8, cRSDPertRRDX::m_pClipFlags));
        cRSDPertRRDX::m_nClipVertexCapacity = vertices;
    }
    if (indices > cRSDPertRRDX::m_nClipIndexCapacity) {
        cRSDPertRRDX::m_pClipIndices = static_cast<uint16_t*>(
            cDebugSystem::SafeRealloc(sizeof(uint16_t) * size_t(indices), cRSDPertRRDX::m_pClipIndices));
        cRSDPertRRDX::m_nClipIndexCapacity = indices;
    }
}

} // namespace

// NewHelper here is paired with DeleteHelper in DeleteFunction, so a stream made here should be
// ended there and not by a plain delete.
void* cRSDPertRRDX::InstanceFunction()
{
    auto* stream = new cRSDPertRRDX;
    NewHelper(stream);
    return stream;
}

cRSDPertRRDX::~cRSDPertRRDX()
{
    ReleaseAll();
}

void cRSDPertRRDX::DeleteFunction()
{
    DeleteHelper(this);
    delete this;
}

// Drops the stream's own arrays and puts the counts back to 0 with them, so loops over a released
// stream do nothing. The bones, the device buffers and the scratch are left to ReleaseAll.
void cRSDPertRRDX::FreeData()
{
    FreeArray(m_pVertices);
    FreeArray(m_pAnimVertices);
    FreeArray(m_pIndices);
    FreeArray(m_pListIndices);
    FreeArray(m_pMeshes);
    m_bStriped = 0;
    m_nVertices = m_nIndices = m_nListIndices = m_nMeshes = 0;
    m_nPrimitiveType = kPrimTriangleList;
}

// Can be called in any state, also half built, because each step tests what it frees.
void cRSDPertRRDX::ReleaseAll()
{
    DestroyPlatformData();
    FreeData();
    // The flag makes a stream give up its share once, however often this runs. Without it a second
    // call would take away another stream's share.
    if (m_bHoldsScratch) {
        m_bHoldsScratch = false;
        if (--m_nClipUsers <= 0) {
            m_nClipUsers = 0;
            FreeArray(m_pClipVertices);
            FreeArray(m_pClipIndices);
            FreeArray(m_pClipFlags);
            // Capacities return to 0 with the pointers, otherwise GrowScratch would take the freed
            // room for present and skip the allocation.
            m_nClipVertices = m_nClipIndices = 0;
            m_nClipVertexCapacity = m_nClipIndexCapacity = 0;
        }
    }
    FreeGeometry();
}

// Reads in the order Save writes. From the first failed step on, ok stays false and the later
// reads are skipped; one exit then releases whatever was already allocated.
bool cRSDPertRRDX::Load(cFile* file)
{
    guard(cRSDPertRRDX::Load);
    // Has to come before the base class loads, since it also frees the bone names and boxes.
    ReleaseAll();
    if (!cRSDGeometry::Load(file))
        return false;
    cFieldReader in(file);
    uint32_t striped = 0;
    bool ok = in.U32(&striped);
    m_bStriped = striped != 0;
    ok = ok && in.Count(&m_nVertices, sizeof(tPertRRVertex), kMaxVertices) && m_nVertices > 0;
    if (ok) {
        std::vector<unsigned char> bytes(size_t(m_nVertices) * sizeof(tPertRRVertex));
        ok = in.Bytes(bytes.data(), int64_t(bytes.size()));
        // Allocated even after a short read; the failure exit below frees it.
        m_pVertices = AllocArray<tPertRRVertex>(m_nVertices);
        // Positions, normals and coordinates all go into the clip, the waves and the bounds.
        static const char* const kFields[8] = { "position x", "position y", "position z", "normal x",
                                                "normal y",   "normal z",   "u",          "v" };
        for (int i = 0; ok && i < m_nVertices; i++) {
            float fields[8];
            for (int f = 0; ok && f < 8; f++) {
                fields[f] = FloatAt(&bytes[size_t(i) * 32 + size_t(f) * 4]);
                if (!std::isfinite(fields[f])) {
                    const char* name = file->GetName();
                    Printf(CH_SYSTEM, "Water stream%s%s%s refused: vertex %d holds %g in its %s\n", *name ? " of '" : "",
                           name, *name ? "'" : "", i, double(fields[f]), kFields[f]);
                    ok = false;
                }
            }
            if (ok)
                memcpy(&m_pVertices[i], fields, sizeof fields);
        }
    }
    // The limit only keeps the count inside an int. The real bound is the bytes left in the file,
    // at two per index.
    ok = ok && in.Count(&m_nIndices, 2, 0x7FFFFFFF) && m_nIndices > 0;
    if (ok) {
        m_pIndices = AllocArray<uint16_t>(m_nIndices);
        ok = in.Indices(m_pIndices, m_nIndices);
    }
    // The triangle-list copy is stored only for striped streams. Unlike the main indices it may be
    // empty.
    if (ok && m_bStriped) {
        ok = in.Count(&m_nListIndices, 2, 0x7FFFFFFF);
        if (ok) {
            m_pListIndices = AllocArray<uint16_t>(m_nListIndices);
            ok = in.Indices(m_pListIndices, m_nListIndices);
        }
    }
    ok = ok && in.Count(&m_nMeshes, sizeof(tPertRRMesh), kMaxMeshes);
    if (ok && m_nMeshes > 0) {
        std::vector<unsigned char> bytes(size_t(m_nMeshes) * sizeof(tPertRRMesh));
        ok = in.Bytes(bytes.data(), int64_t(bytes.size()));
        m_pMeshes = AllocArray<tPertRRMesh>(m_nMeshes);
        for (int i = 0; ok && i < m_nMeshes; i++) {
            // Fields are picked out by byte offset, 18 bytes a record, so neither byte order nor
            // the alignment of the read buffer matters.
            const unsigned char* record = &bytes[size_t(i) * sizeof(tPertRRMesh)];
            tPertRRMesh& mesh = m_pMeshes[i];
            // Used unchecked by Draw to index the matrices and the visible bits, so the test below
            // against the bone count must stay. The sums there are done in int, so 65535 + 10 does
            // not wrap to a small number. A strip of 8 primitives needs 10 indices, a list of 8
            // needs 24.
            mesh.m_byBone = record[0];
            mesh.m_byReserved = record[1];
            mesh.m_wFirstIndex = GetLe16(record + 2);
            mesh.m_wFirstListIndex = GetLe16(record + 4);
            mesh.m_wFirstVertex = GetLe16(record + 6);
            mesh.m_wVertices = GetLe16(record + 8);
            mesh.m_wIndices = GetLe16(record + 10);
            mesh.m_wListIndices = GetLe16(record + 12);
            mesh.m_wPrimitives = GetLe16(record + 14);
            mesh.m_wListPrimitives = GetLe16(record + 16);
            // Every range inside the totals, every index a vertex of the mesh, the primitives inside the indices.
            ok = mesh.m_byBone < m_nBones && mesh.m_wFirstVertex + mesh.m_wVertices <= m_nVertices &&
                 mesh.m_wFirstIndex + mesh.m_wIndices <= m_nIndices &&
                 IndicesInside(m_pIndices, mesh.m_wFirstIndex, mesh.m_wIndices, mesh.m_wFirstVertex,
                               mesh.m_wVertices) &&
                 (m_bStriped ? mesh.m_wPrimitives + 2 <= mesh.m_wIndices || mesh.m_wPrimitives == 0
                             : 3 * mesh.m_wPrimitives <= mesh.m_wIndices);
            // The list form gets the same tests against its own array, at three indices per
            // primitive.
            if (ok && m_bStriped)
                ok = mesh.m_wFirstListIndex + mesh.m_wListIndices <= m_nListIndices &&
                     IndicesInside(m_pListIndices, mesh.m_wFirstListIndex, mesh.m_wListIndices, mesh.m_wFirstVertex,
                                   mesh.m_wVertices) &&
                     3 * mesh.m_wListPrimitives <= mesh.m_wListIndices;
        }
    }
    if (!ok) {
        ReleaseAll();
        return false;
    }
    // Starts as a copy of the rest vertices, so the animated array is usable before the first
    // Animate.
    m_pAnimVertices = AllocArray<tPertRRVertex>(m_nVertices);
    memcpy(m_pAnimVertices, m_pVertices, sizeof(tPertRRVertex) * size_t(m_nVertices));
    m_nPose = NextPose();
    // Without a device both calls succeed and make nothing. The stream is then loaded in memory
    // only, and Restore can make the buffers later.
    if (!CreateVertexBuffer() || !CreateIndexBuffer()) {
        ReleaseAll();
        return false;
    }
    m_nPrimitiveType = m_bStriped ? kPrimTriangleStrip : kPrimTriangleList;
    // Must run before the user count goes up: ReserveScratch takes a count of 0 to mean that no
    // other stream relies on the present scratch.
    ReserveScratch();
    m_bHoldsScratch = true;
    ++m_nClipUsers;
    return true;
    unguard;
}

// Sizes for the largest single mesh, not the sum, because each clip starts again at the front. It
// counts list indices, the form that gets clipped. A largest mesh of 100 vertices and 300 indices
// asks for 300 vertices and 900 indices; ClipNearPlane grows the scratch if a cut needs more.
void cRSDPertRRDX::ReserveScratch()
{
    int maxVertices = 0;
    int maxIndices = 0;
    for (int i = 0; i < m_nMeshes; i++) {
        const tPertRRMesh& mesh = m_pMeshes[i];
        const int indices = m_bStriped ? mesh.m_wListIndices : mesh.m_wIndices;
        maxVertices = mesh.m_wVertices > maxVertices ? mesh.m_wVertices : maxVertices;
        maxIndices = indices > maxIndices ? indices : maxIndices;
    }
    const int needVertices = 3 * maxVertices;
    const int needIndices = 3 * maxIndices;
    if (m_nClipUsers == 0) {
        // The first holder sizes it exactly.
        FreeArray(m_pClipVertices);
        FreeArray(m_pClipIndices);
        FreeArray(m_pClipFlags);
        // Reset with the pointers so that GrowScratch allocates afresh instead of trusting the old
        // sizes.
        m_nClipVertexCapacity = m_nClipIndexCapacity = 0;
    }
    GrowScratch(needVertices, needIndices);
}

// False only when a device exists and refuses the buffer. The contents come from the rest
// vertices, also when Restore calls this. The default pool does not survive a device reset, which
// is why the buffer must be released and made again.
bool cRSDPertRRDX::CreateVertexBuffer()
{
    Device* device = GetRenderDevice();
    if (!device)
        return true;
    const uint32_t bytes = uint32_t(m_nVertices) * sizeof(tPertRRVertex);
    if (Failed(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &m_pVB)) || !m_pVB) {
        m_pVB = nullptr;
        return false;
    }
    CountRenderDeviceObject(RENDER_OBJECT_VERTEX_BUFFER, 1);
    uint8_t* data = nullptr;
    if (!Failed(m_pVB->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK)) && data) {
        memcpy(data, m_pVertices, bytes);
        m_pVB->Unlock();
    }
    return true;
}

// Holds the main indices, strip or list. The list copy of a striped stream stays in memory for
// clipping.
bool cRSDPertRRDX::CreateIndexBuffer()
{
    Device* device = GetRenderDevice();
    if (!device)
        return true;
    const uint32_t bytes = uint32_t(m_nIndices) * 2;
    if (Failed(device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_pIB)) ||
        !m_pIB) {
        m_pIB = nullptr;
        return false;
    }
    CountRenderDeviceObject(RENDER_OBJECT_INDEX_BUFFER, 1);
    uint8_t* data = nullptr;
    if (!Failed(m_pIB->Lock(0, bytes, &data, D3DLOCK_NOSYSLOCK)) && data) {
        memcpy(data, m_pIndices, bytes);
        m_pIB->Unlock();
    }
    return true;
}

// Each buffer is tested, released, nulled and counted down by itself, so the object count stays in
// step when only one was made. The null pointers are also what lets Restore act.
void cRSDPertRRDX::DestroyPlatformData()
{
    if (m_pVB) {
        m_pVB->Release();
        m_pVB = nullptr;
        CountRenderDeviceObject(RENDER_OBJECT_VERTEX_BUFFER, -1);
    }
    if (m_pIB) {
        m_pIB->Release();
        m_pIB = nullptr;
        CountRenderDeviceObject(RENDER_OBJECT_INDEX_BUFFER, -1);
    }
}

// Acts only when both buffers are gone, so DestroyPlatformData has to run first. A stream from
// Instance is recognised by its missing animated array. If either buffer can't be made, the whole
// stream is released, so none is left with just one of the two.
void cRSDPertRRDX::Restore(const void*)
{
    guard(cRSDPertRRDX::Restore);
    // A stream that holds nothing (released, or built to be saved) has nothing to make.
    if (!m_pVertices || !m_pAnimVertices || m_pVB || m_pIB)
        return;
    if (!CreateVertexBuffer()) {
        Printf(CH_SYSTEM, "Error on Re Creating the VertexBuffer in cPertRRDX::Restore\n");
        ReleaseAll();
        return;
    }
    if (!CreateIndexBuffer()) {
        Printf(CH_SYSTEM, "Error on Re Creating the IndexBuffer in cPertRRDX::Restore\n");
        ReleaseAll();
    }
    unguard;
}

// Returns the bytes written, the base part included. This class's part is gathered in one block,
// and its size is added only if the write reports success.
int cRSDPertRRDX::Save(cStream* out)
{
    guard(cRSDPertRRDX::Save);
    int written = cRSDGeometry::Save(out);
    std::vector<uint8_t> bytes;
    // Only a reservation. An unstriped stream of 100 vertices, 300 indices and one mesh takes 16 +
    // 3200 + 600 + 18 = 3834 bytes; a striped one has a further 4-byte count, for which the vector
    // grows if needed.
    bytes.reserve(16 + 32 * size_t(m_nVertices) + 2 * size_t(m_nIndices + m_nListIndices) + 18 * size_t(m_nMeshes));
    PutU32(bytes, uint32_t(m_bStriped));
    PutU32(bytes, uint32_t(m_nVertices));
    for (int i = 0; i < m_nVertices; i++) {
        float fields[8];
        memcpy(fields, &m_pVertices[i], sizeof fields);
        for (int f = 0; f < 8; f++)
            PutFloat(bytes, fields[f]);
    }
    PutU32(bytes, uint32_t(m_nIndices));
    for (int i = 0; i < m_nIndices; i++)
        PutU16(bytes, m_pIndices[i]);
    // Load expects this part only when the striped word is not 0, so the condition must be the
    // same on both sides.
    if (m_bStriped) {
        PutU32(bytes, uint32_t(m_nListIndices));
        for (int i = 0; i < m_nListIndices; i++)
            PutU16(bytes, m_pListIndices[i]);
    }
    PutU32(bytes, uint32_t(m_nMeshes));
    for (int i = 0; i < m_nMeshes; i++) {
        const tPertRRMesh& mesh = m_pMeshes[i];
        bytes.push_back(mesh.m_byBone);
        bytes.push_back(mesh.m_byReserved);
        // This order is the stored one: Load finds these fields at offsets 2, 4, 6 and so on up to
        // 16.
        for (const uint16_t field : { mesh.m_wFirstIndex, mesh.m_wFirstListIndex, mesh.m_wFirstVertex,
                                      mesh.m_wVertices, mesh.m_wIndices, mesh.m_wListIndices, mesh.m_wPrimitives,
                                      mesh.m_wListPrimitives })
            PutU16(bytes, field);
    }
    const int size = int(bytes.size());
    if (out->InternalWrite(size, bytes.data()) > 0)
        written += size;
    return written;
    unguard;
}

// Moves each vertex along its rest normal by a sine wave that runs over the coordinates. With
// wavelength 2, time 0.5 and a = b = 0 the sine is sin(pi / 2) = 1, so amplitude 0.1 lifts a
// vertex with normal (0, 1, 0) by 0.1. The wavelength must not be 0, as k divides by it. False
// means that nothing was changed.
bool cRSDPertRRDX::Animate(float wavelength, float a, float b, float amplitude, float normalAmp, float time,
                           uint32_t frame)
{
    guard(cRSDPertRRDX::Animate);
    if (m_nAnimFrame == frame || (amplitude == 0.0f && normalAmp == 0.0f) || !m_pVertices || !m_pAnimVertices)
        return false;
    // Draw uses the same mark for its vertex deformation, so in one frame whichever of the two
    // comes first fills the vertex buffer and the other leaves it alone.
    m_nAnimFrame = frame;
    // A new number marks the changed vertices, so a user of the animated array can tell one pose
    // from another.
    m_nPose = NextPose();
    const float k = kTwoPi / wavelength;
    for (int i = 0; i < m_nVertices; i++) {
        // Computed from the rest vertex and not from the last pose, so rounding errors do not add
        // up over the frames.
        const tPertRRVertex& rest = m_pVertices[i];
        tPertRRVertex& out = m_pAnimVertices[i];
        const float s = sinf((time - a * rest.m_afUV[0] - b * rest.m_afUV[1]) * k);
        for (int axis = 0; axis < 3; axis++)
            out.m_afPos[axis] = (s * rest.m_afNor[axis]) * amplitude + rest.m_afPos[axis];
        // Only the x component tilts with the wave; the result is not brought back to unit length.
        out.m_afNor[0] = rest.m_afNor[0] + normalAmp * s;
        out.m_afNor[1] = rest.m_afNor[1];
        out.m_afNor[2] = rest.m_afNor[2];
    }
    // With no buffer the pose lives in m_pAnimVertices alone, and the call still returns true.
    uint8_t* data = nullptr;
    if (m_pVB && !Failed(m_pVB->Lock(0, 0, &data, 0)) && data) {
        memcpy(data, m_pAnimVertices, sizeof(tPertRRVertex) * size_t(m_nVertices));
        m_pVB->Unlock();
    }
    return true;
    unguard;
}

// Takes one of two routes. A shader with a pipeline gets the whole stream and does the rest;
// otherwise the meshes are drawn here through the fixed-function vertex format, pass by pass.
void cRSDPertRRDX::Draw(int shaderIndex, const float* const* boneMatrices, const float* const* boneInvBind,
                        const uint32_t* boneVisible)
{
    guard(cRSDPertRRDX::Draw);
    cShader* shader = g_pShaderManager ? g_pShaderManager->GetShader(shaderIndex) : nullptr;
    if (!shader || !g_pRender)
        return;
    UpdateParamFunctions(shader);
    if (shader->m_pPipeline) {
        // The inverse bind matrices stay as the last drawer left them.
        g_pRender->GetPipelineDrawData().m_ppBoneMatrices = boneMatrices;
        g_pRender->GetPipelineDrawData().m_pBoneVisible = boneVisible;
        shader->m_pPipeline->Process(this, &shader->m_fParam1, shader->m_pScriptParam, shader->m_pPipelineParam,
                                     g_mIdentity44);
        return;
    }
    // Only this route needs the buffers and both bone arrays, so they are tested after the
    // pipeline has had its chance.
    Device* device = GetRenderDevice();
    if (!device || !m_pVB || !m_pIB || !boneMatrices || !boneVisible)
        return;
    const uint32_t frame = uint32_t(g_pRender->GetFrameCount());
    // Runs at most once a frame for a stream; further draws in that frame use the vertices already
    // in the buffer.
    if (shader->m_pVertexDeformation && m_nAnimFrame != frame) {
        m_nAnimFrame = frame;
        uint8_t* data = nullptr;
        if (!Failed(m_pVB->Lock(0, 0, &data, 0)) && data) {
            // The whole vertex is copied first, because Deform is given targets for the position
            // and, 12 bytes on, the normal only. The coordinates in the buffer come from this
            // copy.
            memcpy(data, m_pVertices, sizeof(tPertRRVertex) * size_t(m_nVertices));
            shader->m_pVertexDeformation->Deform(m_pVertices[0].m_afPos, m_pVertices[0].m_afNor,
                                                 m_pVertices[0].m_afUV, data, data + 12, int(sizeof(tPertRRVertex)),
                                                 m_nVertices);
            m_pVB->Unlock();
        }
    }
    device->SetStreamSource(0, m_pVB, sizeof(tPertRRVertex));
    // Base vertex 0, since the stored indices already count from the start of the whole buffer and
    // not from the mesh.
    device->SetIndices(m_pIB, 0);
    SetRenderVertexShader(kFixedFunctionFormat);
    // Each mesh hangs on a single bone, whose matrix is set as the world matrix below, so no
    // blending is wanted.
    DXSetRenderState(device, RSI_VERTEXBLEND, D3DVBF_DISABLE);
    shader->SetStates();
    cList<cShaderPass*>* passes = shader->m_pCurrentPasses;
    for (int p = 0; passes && p < passes->GetCount(); p++) {
        (*passes->GetAt(p))->SetStates();
        for (int i = 0; i < m_nMeshes; i++) {
            const tPertRRMesh& mesh = m_pMeshes[i];
            const int bone = mesh.m_byBone;
            // 32 bones to a word: bone 37 is bit 5 of word 1. A bone without a matrix is skipped
            // as well.
            if (!((boneVisible[bone >> 5] >> (bone & 31)) & 1) || !boneMatrices[bone])
                continue;
            device->SetTransform(D3DTS_WORLD, boneMatrices[bone]);
            // Inside the pass loop, so a mesh drawn in two passes counts twice.
            cRender::s_anStats[RENDER_STAT_TRIS_BUFFER] += mesh.m_wPrimitives;
            device->DrawIndexedPrimitive(eGfxPrimitiveType(m_nPrimitiveType), mesh.m_wFirstVertex, mesh.m_wVertices,
                                         mesh.m_wFirstIndex, mesh.m_wPrimitives);
        }
    }
    unguard;
}

// Transforms the vertices by m into the scratch and rebuilds the triangle list without the parts
// behind z = 0. The vertices pointer is the start of the whole array, while indices points at the
// first index to clip. Input indices are absolute; those put out count from firstVertex. One or
// two indices left over after the last full triangle are ignored.
void cRSDPertRRDX::ClipNearPlane(const tPertRRVertex* vertices, int firstVertex, int vertexCount,
                                 const uint16_t* indices, int indexCount, const float* m)
{
    guard(cRSDPertRRDX::ClipNearPlane);
    if (vertexCount < 0)
        vertexCount = 0;
    if (vertexCount > kMaxVertices)
        vertexCount = kMaxVertices;
    const int triangles = indexCount > 0 ? indexCount / 3 : 0;
    // Room for the copied vertices and for a first cut; more grows on the way.
    GrowScratch(vertexCount + (triangles ? 2 : 0), triangles ? 6 : 0);
    // Bits are only ever set further down, so those of the previous clip would mark wrong vertices
    // as behind.
    if (vertexCount > 0)
        memset(m_pClipFlags, 0, size_t(vertexCount + 7) / 8);
    for (int i = 0; i < vertexCount; i++) {
        const tPertRRVertex& v = vertices[firstVertex + i];
        tClipVertex& out = m_pClipVertices[i];
        const float x = v.m_afPos[0], y = v.m_afPos[1], z = v.m_afPos[2];
        // Row vector times matrix, with the translation in elements 12 to 15. The fourth component
        // is kept because the cut blends it too.
        for (int column = 0; column < 4; column++)
            out.m_afPos[column] = x * m[column] + y * m[4 + column] + z * m[8 + column] + m[12 + column];
        memcpy(out.m_afNor, v.m_afNor, sizeof(out.m_afNor));
        memcpy(out.m_afUV, v.m_afUV, sizeof(out.m_afUV));
        // A vertex exactly on the plane counts as behind. That leaves every front vertex with z
        // above 0, which the division in cut relies on.
        if (out.m_afPos[2] <= 0.0f)
            m_pClipFlags[i >> 3] |= uint8_t(1u << (i & 7));
    }
    m_nClipVertices = vertexCount;
    m_nClipIndices = 0;
    // Adds the point where an edge meets the plane and returns its index. Callers pass the front
    // corner first, so the divisor is positive: z from 3 to -1 gives t = 3 / 4 and a new z of 3 -
    // 4 * 0.75 = 0. Room for the vertex must have been made beforehand.
    const auto cut = [](int from, int to) {
        const tClipVertex& a = m_pClipVertices[from];
        const tClipVertex& b = m_pClipVertices[to];
        const float t = a.m_afPos[2] / (a.m_afPos[2] - b.m_afPos[2]);
        Lerp(a, b, t, &m_pClipVertices[m_nClipVertices]);
        return uint16_t(m_nClipVertices++);
    };
    const auto emit = [](uint16_t index) { m_pClipIndices[m_nClipIndices++] = index; };
    for (int t = 0; t < triangles; t++) {
        uint16_t corner[3];
        int behind = 0;
        bool inside = true;
        for (int k = 0; k < 3; k++) {
            // An index below firstVertex wraps to a high number, 5 - 10 to 65531, so the one
            // comparison with vertexCount usually covers both ends.
            corner[k] = uint16_t(indices[3 * t + k] - firstVertex);
            inside = inside && corner[k] < vertexCount;
            // The flag is read only for corners inside the mesh, because the bits past vertexCount
            // may be stale or not allocated.
            behind += inside && IsBehind(corner[k]) ? 1 : 0;
        }
        // A corner outside the mesh's vertices names nothing the clip has made.
        if (!inside || behind == 3)
            continue;
        // New vertices are indexed in 16 bits.
        if (behind > 0 && m_nClipVertices + 2 > 65536)
            continue;
        // A triangle adds at most 2 vertices and 6 indices, so one test per triangle is enough.
        // The added 2 and 6 let the growth get going from a capacity of 0.
        if (m_nClipVertices + 2 > m_nClipVertexCapacity || m_nClipIndices + 6 > m_nClipIndexCapacity)
            GrowScratch(2 * m_nClipVertexCapacity + 2, 2 * m_nClipIndexCapacity + 6);
        if (behind == 0) {
            for (int k = 0; k < 3; k++)
                emit(corner[k]);
            continue;
        }
        // The odd corner: the one in front when two are behind, the one behind when one is.
        int odd = 0;
        while (odd < 3 && IsBehind(corner[odd]) != (behind == 1))
            odd++;
        const uint16_t a = corner[odd];
        // The other two corners are taken in cyclic order, which keeps the winding of the input
        // triangle.
        const uint16_t b = corner[(odd + 1) % 3];
        const uint16_t d = corner[(odd + 2) % 3];
        // One corner in front: the triangle shrinks to that corner and the two cut points.
        if (behind == 2) {
            emit(a);
            emit(cut(a, b));
            emit(cut(a, d));
        } else {
            // One corner behind leaves four points, put out as two triangles that share the edge
            // from d to p. For corners 7, 8, 9 with 8 behind, a is 8, b is 9 and d is 7: the
            // output is p, 9, 7 and 7, q, p.
            const uint16_t p = cut(b, a);
            const uint16_t q = cut(d, a);
            emit(p);
            emit(b);
            emit(d);
            emit(d);
            emit(q);
            emit(p);
        }
    }
    unguard;
}

// Works in two passes: the first counts and fills the mesh records, the second fills the arrays
// sized from those totals. It makes neither device buffers nor the animated array, so the result
// is for Save and not for drawing.
bool cRSDPertRRDX::Instance(cDataItemNode* node)
{
    guard(cRSDPertRRDX::Instance);
    ReleaseAll();
    // Taken at once, so that ReleaseAll on each failure exit gives back a share that was really
    // counted. No room is reserved here.
    m_bHoldsScratch = true;
    ++m_nClipUsers;
    cList<const cDataItem*> meshes(16, 16);
    if (!InstanceGeometry(node, &meshes)) {
        ReleaseAll();
        return false;
    }
    // Striping holds for the whole stream: a single mesh without a strip turns all of them into
    // lists.
    m_bStriped = 1;
    for (int i = 0; i < meshes.GetCount(); i++) {
        const cDataItem* mesh = *meshes.GetAt(i);
        if (!cDataItemView::Child(mesh, "triangle_strip_indexed"))
            m_bStriped = 0;
        // Every stream clips the triangle-list form, striped or not.
        if (!cDataItemView::Child(mesh, "triangle_indexed")) {
            Printf(CH_SYSTEM, "Input format error! Format should be indexed with pos, nor, mapping\n");
            ReleaseAll();
            return false;
        }
    }
    const int meshCount = meshes.GetCount();
    if (meshCount > kMaxMeshes) {
        Printf(CH_SYSTEM, "Stream of %d meshes holds more than %d\n", meshCount, kMaxMeshes);
        ReleaseAll();
        return false;
    }
    m_nMeshes = meshCount;
    m_pMeshes = AllocArray<tPertRRMesh>(m_nMeshes);
    // Clears the reserved byte and, for an unstriped stream, the list fields that are not set
    // below, so that Save writes zeros there.
    memset(m_pMeshes, 0, sizeof(tPertRRMesh) * size_t(m_nMeshes));
    int vertexTotal = 0, mainTotal = 0, listTotal = 0;
    for (int i = 0; i < m_nMeshes; i++) {
        const cDataItem* mesh = *meshes.GetAt(i);
        tPertRRMesh& record = m_pMeshes[i];
        // The name is looked up among the stream's bones. If none is equal, the record keeps bone
        // 0 from the clearing above.
        const char* boneName = cDataItemView::Element(cDataItemView::Child(mesh, "bone"), 0, 0).m_pszText;
        for (int b = 0; b < m_nBones; b++)
            if (strcmp(m_ppBoneNames[b], boneName) == 0)
                record.m_byBone = uint8_t(b);
        const int vertices = cDataItemView::Count(cDataItemView::Child(mesh, "vertex_pos"));
        const int triangles = cDataItemView::Count(cDataItemView::Child(mesh, "triangle_indexed"));
        const int strip = m_bStriped ? cDataItemView::Count(cDataItemView::Child(mesh, "triangle_strip_indexed")) : 0;
        // The index totals are tested before this mesh is added, since only its start must fit 16
        // bits. With 39999 indices a mesh, the first two start at 0 and 39999 and pass; a third
        // would start at 79998 and is refused. The vertex total is tested with the mesh included.
        const int mainIndices = m_bStriped ? strip : 3 * triangles;
        // The record's fields and the indices are 16-bit.
        if (vertices > 0xFFFF || mainIndices > 0xFFFF || 3 * triangles > 0xFFFF || vertexTotal > 0xFFFF ||
            mainTotal > 0xFFFF || listTotal > 0xFFFF || vertexTotal + vertices > kMaxVertices ||
            (m_bStriped && strip < 3)) {
            Printf(CH_SYSTEM, "Mesh %d does not fit the 16-bit counts of a water stream\n", i);
            ReleaseAll();
            return false;
        }
        record.m_wFirstIndex = uint16_t(mainTotal);
        record.m_wFirstVertex = uint16_t(vertexTotal);
        record.m_wVertices = uint16_t(vertices);
        record.m_wIndices = uint16_t(mainIndices);
        // Each strip index after the first two makes a triangle, so 10 indices give 8. The test
        // above has refused strips shorter than 3.
        record.m_wPrimitives = uint16_t(m_bStriped ? strip - 2 : triangles);
        if (m_bStriped) {
            record.m_wFirstListIndex = uint16_t(listTotal);
            record.m_wListIndices = uint16_t(3 * triangles);
            record.m_wListPrimitives = uint16_t(triangles);
            listTotal += 3 * triangles;
        }
        mainTotal += mainIndices;
        vertexTotal += vertices;
    }
    m_nVertices = vertexTotal;
    m_nIndices = mainTotal;
    m_nListIndices = listTotal;
    m_pVertices = AllocArray<tPertRRVertex>(m_nVertices);
    m_pIndices = AllocArray<uint16_t>(m_nIndices);
    m_pListIndices = AllocArray<uint16_t>(m_nListIndices);
    if (m_pVertices)
        memset(m_pVertices, 0, sizeof(tPertRRVertex) * size_t(m_nVertices));
    // These run on across the meshes in the same order as the totals did, so each mesh lands at
    // the offsets noted in its record.
    int vertex = 0, mainIndex = 0, listIndex = 0;
    for (int i = 0; i < m_nMeshes; i++) {
        const cDataItem* mesh = *meshes.GetAt(i);
        const tPertRRMesh& record = m_pMeshes[i];
        const cDataItem* pos = cDataItemView::Child(mesh, "vertex_pos");
        const cDataItem* nor = cDataItemView::Child(mesh, "vertex_nor");
        const cDataItem* uv = cDataItemView::Child(mesh, "vertex_uv");
        for (int k = 0; k < record.m_wVertices; k++, vertex++) {
            tPertRRVertex& out = m_pVertices[vertex];
            for (int axis = 0; axis < 3; axis++) {
                out.m_afPos[axis] = cDataItemView::Element(pos, axis, k).m_fValue;
                out.m_afNor[axis] = cDataItemView::Element(nor, axis, k).m_fValue;
            }
            out.m_afUV[0] = cDataItemView::Element(uv, 0, k).m_fValue;
            out.m_afUV[1] = cDataItemView::Element(uv, 1, k).m_fValue;
            // The box is made from rest positions, so the movement added by Animate is not in it.
            WidenBound(record.m_byBone, out.m_afPos);
        }
        // Input indices are the mesh's own; one outside its vertices would name another mesh's.
        const auto absolute = [&](const tItemElement& element, uint16_t* out) {
            // Tested before the cast, which would cut a large or negative value down to a
            // valid-looking index. Index 2 of a mesh that starts at vertex 100 is stored as 102.
            if (element.m_nValue < 0 || element.m_nValue >= record.m_wVertices)
                return false;
            *out = uint16_t(element.m_nValue + record.m_wFirstVertex);
            return true;
        };
        const cDataItem* tris = cDataItemView::Child(mesh, "triangle_indexed");
        const cDataItem* strip = cDataItemView::Child(mesh, "triangle_strip_indexed");
        bool ok = true;
        const int triangles = cDataItemView::Count(tris);
        // The triangle list is the main form of an unstriped stream and the second form of a
        // striped one. The cursor is a reference, so its progress carries over to the next mesh.
        uint16_t* listOut = m_bStriped ? m_pListIndices : m_pIndices;
        int& listCursor = m_bStriped ? listIndex : mainIndex;
        for (int t = 0; ok && t < triangles; t++)
            for (int c = 0; ok && c < 3; c++)
                ok = absolute(cDataItemView::Element(tris, c, t), &listOut[listCursor++]);
        // Only striped streams get here with work to do; the strip then fills the main indices
        // that the loop above left alone.
        for (int s = 0; ok && m_bStriped && s < record.m_wIndices; s++)
            ok = absolute(cDataItemView::Element(strip, 0, s), &m_pIndices[mainIndex++]);
        if (!ok) {
            Printf(CH_SYSTEM, "Mesh %d has an index outside its %d vertices\n", i, int(record.m_wVertices));
            ReleaseAll();
            return false;
        }
    }
    // Logs the finished records. The two NS values come from the list fields, so they are 0 for an
    // unstriped stream.
    Printf(CH_SYSTEM, "Stream class: '%s'\n", GetClassName());
    Printf(CH_SYSTEM, "   Num meshes: %d\n", m_nMeshes);
    for (int i = 0; i < m_nMeshes; i++) {
        const tPertRRMesh& record = m_pMeshes[i];
        Printf(CH_SYSTEM, "   Mesh %d\n", i);
        Printf(CH_SYSTEM, "      NumPrimitives: %d\n", int(record.m_wPrimitives));
        Printf(CH_SYSTEM, "      NumVertexes: %d\n", int(record.m_wVertices));
        Printf(CH_SYSTEM, "      NumIndexes: %d\n", int(record.m_wIndices));
        Printf(CH_SYSTEM, "      NumPrimitivesNS: %d\n", int(record.m_wListPrimitives));
        Printf(CH_SYSTEM, "      NumIndexesNS: %d\n", int(record.m_wListIndices));
        Printf(CH_SYSTEM, "      Striped: '%s'\n", m_bStriped ? "TRUE" : "FALSE");
    }
    Printf(CH_SYSTEM, "   Num Bones: %d\n", m_nBones);
    for (int i = 0; i < m_nBones; i++)
        Printf(CH_SYSTEM, "      Bone '%s'\n", m_ppBoneNames[i]);
    return true;
    unguard;
}
