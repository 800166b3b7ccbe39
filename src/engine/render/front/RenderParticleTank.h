#pragma once
// A particle tank: a fixed number of camera-facing quads, one a particle, whose
// five streams (position, size, colour, rotation, texture rectangle) the effects
// lock and write. The front end owns tanks by index; the back end makes them.
// The base holds the counts and the centre; the device back end derives its
// own tank with the buffers, the null back end one that draws nothing.

#include <cstdint>

#include "engine/core/math/Vector.h"

// One stream as Lock hands it out: the first element and the bytes between elements.
struct tRenderStream
{
    void* m_pData;
    int32_t m_nStride;
};

enum : int
{
    RENDER_STREAM_POSITION = 0,  // three floats
    RENDER_STREAM_SIZE = 1,      // width, height
    RENDER_STREAM_COLOUR = 2,    // ARGB
    RENDER_STREAM_ROTATION = 3,  // radians
    RENDER_STREAM_RECT = 4,      // uMin, vMin, uMax, vMax
    RENDER_STREAM_COUNT = 5,
};

// Bytes of one particle in each stream.
inline constexpr int32_t g_anRenderStreamSize[RENDER_STREAM_COUNT] = { 12, 8, 4, 4, 16 };

class cRenderParticleTank
{
public:
    virtual ~cRenderParticleTank() = default;

    virtual void Init(int capacity) {}
    // Another stream index leaves out as it is.
    virtual int Lock(int stream, tRenderStream* out) { return 0; }
    virtual void Unlock() {}
    virtual void SetCenter(const float center[2]) {}
    virtual void SetDrawingParticleCount(int count) {}
    virtual void Draw(int shader) {}
    // The indices of the tank's own render buffers, -1 when it has none.
    virtual int GetVertexBuffer() const { return -1; }
    virtual int GetIndexBuffer() const { return -1; }
    virtual void SetFacingPlane(const tVect3* heightAxis, const tVect3* widthAxis) {}

    int GetCapacity() const { return m_nCapacity; }
    int GetDrawingParticleCount() const { return m_nDrawCount; }
    const float* GetCenter() const { return m_afCenter; }

protected:
    int32_t m_nCapacity = 0;
    int32_t m_nDrawCount = 0;
    int32_t m_nVertexCount = 0;
    int32_t m_nTriangleCount = 0;
    float m_afCenter[2] = { 0.0f, 0.0f };
};
