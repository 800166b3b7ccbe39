#pragma once
// The device back end's particle tank: five streams in memory, one quad of four
// RENDER_VERTEX_COLOR vertices and six indices a particle, and a vertex and an
// index buffer of its renderer made from them.
// - The quads face the camera (its first two rows) or the plane given by
//   SetFacingPlane, each turned by the particle's rotation through a shared table
//   of 2048 cosines, k = (rotation x 325.94931, truncated) AND 2047.
// - They are rebuilt only in Draw, after a Lock or SetFacingPlane, or when the
//   camera's viewing axis has moved by more than 0.1 since the last rebuild.
// - Every quad is built in the tank's own vertex array, which is the vertex
//   buffer's system-memory copy, and then copied into the buffer, so that a
//   deformation starting from that copy starts from the quads.
// - The drawing count stays within 0 and the capacity; a capacity stays within
//   what 16-bit indices reach (16,384 particles).

#include <cstdint>
#include <vector>

#include "engine/render/front/RenderParticleTank.h"
#include "engine/render/front/RenderRecords.h"

class cRender;

class cRenderParticleTankDX : public cRenderParticleTank
{
public:
    static constexpr int MAX_CAPACITY = 16384;
    static constexpr float ANGLE_TO_INDEX = 325.94931f;

    explicit cRenderParticleTankDX(cRender* owner);
    ~cRenderParticleTankDX() override;
    cRenderParticleTankDX(const cRenderParticleTankDX&) = delete;
    cRenderParticleTankDX& operator=(const cRenderParticleTankDX&) = delete;

    void Init(int capacity) override;
    int Lock(int stream, tRenderStream* out) override;
    void Unlock() override {}
    void SetCenter(const float center[2]) override;
    void SetDrawingParticleCount(int count) override;
    void Draw(int shader) override;
    int GetVertexBuffer() const override { return m_nVertexBuffer; }
    int GetIndexBuffer() const override { return m_nIndexBuffer; }
    void SetFacingPlane(const tVect3* heightAxis, const tVect3* widthAxis) override;
    void UpdateGeometry();

    static const float* CosTable();
    // The table index of a rotation in radians: the product is taken wider than a float
    // and truncated, so that pi/2 as a float lands just below a quarter turn.
    static int AngleIndex(float rotation) { return int(double(rotation) * double(ANGLE_TO_INDEX)) & 2047; }
    const tRenderVertexColor* GetVertices() const { return m_aVertices.data(); }
    int GetRebuildCount() const { return m_nRebuilds; }

private:
    void ReleaseBuffers();

    cRender* m_pOwner;
    std::vector<uint8_t> m_aStreams[RENDER_STREAM_COUNT];
    std::vector<tRenderVertexColor> m_aVertices;
    std::vector<uint16_t> m_aIndices;
    int32_t m_nVertexBuffer = -1;
    int32_t m_nIndexBuffer = -1;
    tVect3 m_vLastAxis{ 0.0f, 0.0f, 0.0f };
    tVect3 m_vHeightAxis{ 0.0f, 0.0f, 0.0f };
    tVect3 m_vWidthAxis{ 0.0f, 0.0f, 0.0f };
    int32_t m_bRebuild = 1;
    int32_t m_bFacingPlane = 0;
    int32_t m_nRebuilds = 0;
};
