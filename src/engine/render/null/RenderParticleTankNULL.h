#pragma once
// The null back end's particle tank: the five streams live in memory (12, 8, 4, 4
// and 16 bytes a particle, zeroed), so effects can write and the front end can keep
// them across a reset; nothing is drawn. Like a device's tank it owns a vertex and
// an index buffer made through its renderer, and gives them back when deleted.

#include <cstdint>
#include <vector>

#include "engine/render/front/RenderParticleTank.h"

class cRender;

class cRenderParticleTankNULL : public cRenderParticleTank
{
public:
    explicit cRenderParticleTankNULL(cRender* owner) : m_pOwner(owner) {}
    ~cRenderParticleTankNULL() override;
    cRenderParticleTankNULL(const cRenderParticleTankNULL&) = delete;
    cRenderParticleTankNULL& operator=(const cRenderParticleTankNULL&) = delete;

    // Draws all it holds until told otherwise.
    void Init(int capacity) override;
    int Lock(int stream, tRenderStream* out) override;
    void SetCenter(const float center[2]) override;
    void SetDrawingParticleCount(int count) override;
    int GetVertexBuffer() const override { return m_nVertexBuffer; }
    int GetIndexBuffer() const override { return m_nIndexBuffer; }

private:
    void ReleaseBuffers();

    cRender* m_pOwner;
    std::vector<uint8_t> m_aStreams[RENDER_STREAM_COUNT];
    int32_t m_nVertexBuffer = -1;
    int32_t m_nIndexBuffer = -1;
};
