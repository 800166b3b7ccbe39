#pragma once
// The stream data of water surfaces, class "RSDPertRRPC": vertices with position,
// normal and one texture coordinate, 16-bit indices, one record per mesh binding
// it to a bone, a system copy of all of it and a vertex and an index buffer on
// the device. Stored after the geometry block: striped flag (4), N (4), 32N bytes
// of vertices, I (4), 2I bytes of indices, when striped L (4) and 2L bytes of the
// triangle-list form, M (4) and 18M bytes of mesh records; little-endian.
// - Load checks every count and range against the file and each other (first +
//   count within the totals, every index a vertex, every bone a listed bone, at
//   most 128 meshes and 64 bones) and answers false, holding nothing, otherwise.
// - Without a device (the null back end) a stream loads its system copies and
//   makes no buffers; it draws nothing.
// - The buffers are released before a device reset and made again after it from
//   the rest pose.
// - One clip scratch serves every stream: sized as streams load, grown when a clip
//   would need more, freed with the last stream holding it. It keeps one clip
//   result at a time.
// - Animate runs the vertex wave at most once per renderer frame.

#include <cstdint>

#include "engine/shader/rsd/RSDGeometry.h"

namespace platform::gfx {
class IndexBuffer;
class VertexBuffer;
}

struct tPertRRVertex
{
    float m_afPos[3];
    float m_afNor[3];
    float m_afUV[2];
};
static_assert(sizeof(tPertRRVertex) == 32, "the stored and device vertex");

struct tPertRRMesh
{
    uint8_t m_byBone;          // in the stream's bone list
    uint8_t m_byReserved;
    uint16_t m_wFirstIndex;    // in the main list
    uint16_t m_wFirstListIndex;  // in the triangle-list form; 0 when not striped
    uint16_t m_wFirstVertex;
    uint16_t m_wVertices;
    uint16_t m_wIndices;       // in the main list: strip length, or 3 x triangles
    uint16_t m_wListIndices;   // 3 x triangles when striped, else 0
    uint16_t m_wPrimitives;    // in the main list
    uint16_t m_wListPrimitives;  // triangles when striped, else 0
};
static_assert(sizeof(tPertRRMesh) == 18, "the stored mesh record");

class cRSDPertRRDX : public cRSDGeometry
{
public:
    // A vertex of a near-plane clip: clip-space position, normal, texture coordinate.
    // Inside the class: the model clippers have a vertex record of this name.
    struct tClipVertex
    {
        float m_afPos[4];
        float m_afNor[3];
        float m_afUV[2];
    };
    static_assert(sizeof(tClipVertex) == 36, "the clip-space vertex stream");

    static constexpr int kMaxMeshes = 128;
    static constexpr int kMaxVertices = 65536;
    static constexpr int kPrimTriangleList = 4;
    static constexpr int kPrimTriangleStrip = 5;

    cRSDPertRRDX() = default;
    const char* GetClassName() const override { return "RSDPertRRPC"; }
    ~cRSDPertRRDX() override;
    void DeleteFunction() override;
    bool Load(cFile* file) override;
    int Save(cStream* out) override;
    int GetPrecacheSize() const override { return 0; }
    void Precache(void* block) override {}
    void DestroyPlatformData() override;
    void Restore(const void* block) override;
    void Draw(int shader, const float* const* boneMatrices, const float* const* boneInvBind,
              const uint32_t* boneVisible) override;
    bool Instance(cDataItemNode* node) override;

    // The wave of the rest pose into the working copy and the vertex buffer, once for
    // the frame: s = sin((time - a u - b v) 2 pi / wavelength), the position moved
    // s x amplitude along the normal, the normal's x moved by normalAmp x s. False,
    // nothing done, when both amplitudes are 0 or the frame is the one last animated.
    bool Animate(float wavelength, float a, float b, float amplitude, float normalAmp, float time, uint32_t frame);

    // One mesh as a triangle list against the near plane of modelToClip (rows of four,
    // row vectors) into the shared scratch: m_nClipVertices vertices, m_nClipIndices
    // indices. Reads nothing of the stream.
    static void ClipNearPlane(const tPertRRVertex* vertices, int firstVertex, int vertexCount,
                              const uint16_t* indices, int indexCount, const float* modelToClip);
    static bool IsBehind(int vertex) { return (m_pClipFlags[vertex >> 3] >> (vertex & 7)) & 1; }

    static void* InstanceFunction();

    int32_t m_bStriped = 0;
    int32_t m_nVertices = 0;
    tPertRRVertex* m_pVertices = nullptr;      // the rest pose
    tPertRRVertex* m_pAnimVertices = nullptr;  // the working copy; made by Load
    int32_t m_nIndices = 0;
    uint16_t* m_pIndices = nullptr;            // absolute
    int32_t m_nListIndices = 0;
    uint16_t* m_pListIndices = nullptr;        // absolute; striped streams only
    int32_t m_nMeshes = 0;
    tPertRRMesh* m_pMeshes = nullptr;
    platform::gfx::VertexBuffer* m_pVB = nullptr;
    platform::gfx::IndexBuffer* m_pIB = nullptr;
    int32_t m_nPrimitiveType = kPrimTriangleList;
    uint32_t m_nAnimFrame = 0;
    // Moves whenever the working copy does, and no two streams share a value: a result
    // drawn from the copy stays good while it holds.
    uint32_t m_nPose = 0;

    static tClipVertex* m_pClipVertices;
    static uint16_t* m_pClipIndices;
    static uint8_t* m_pClipFlags;
    static int32_t m_nClipVertices;
    static int32_t m_nClipIndices;
    static int32_t m_nClipVertexCapacity;
    static int32_t m_nClipIndexCapacity;
    static int32_t m_nClipUsers;

private:
    bool CreateVertexBuffer();
    bool CreateIndexBuffer();
    // Everything the stream holds released, its hold on the scratch included when it has one.
    void ReleaseAll();
    void FreeData();
    // The scratch large enough for the stream's largest mesh.
    void ReserveScratch();
    bool m_bHoldsScratch = false;
};
