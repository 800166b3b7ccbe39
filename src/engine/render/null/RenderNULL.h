#pragma once
// The null back end: the renderer of the dedicated server and of the tests that
// run without a display. It draws nothing, but keeps the front end's lists,
// counters and indices working, so that every area can create, fill and submit
// resources without a device:
// - Init makes the lists, appends the back buffer's target and depth buffer 0,
//   reports small fixed capabilities and the surface formats a device would,
//   and publishes the capabilities to the shader scripts;
// - targets and depth buffers hold token surfaces of their own (no pixels), so
//   depth buffers are shared and released as on a device;
// - buffers and particle tanks keep their data in memory;
// - Flush counts and empties the queue, EndFrame flushes, Flip counts frames;
// - while it lives, textures are made as cTextureNULL, and shaders and passes as
//   the null classes the shader area registers here (it lies above this one).

#include <cstdint>
#include <vector>

#include "engine/render/front/Render.h"

// Makes the null shader and pass classes current (true), or gives back the shader
// module's own where they still are (false).
using tNullShaderSwitch = void (*)(bool install);
void RegisterNullShaderClasses(tNullShaderSwitch install);

class cRenderNULL : public cRender
{
public:
    cRenderNULL();
    ~cRenderNULL() override;

    using cRender::CreateBuffer;
    using cRender::CreateParticleTank;
    using cRender::CreateZBuffer;
    using cRender::DrawMesh;
    using cRender::SetViewPort;
    using cRender::TakeScreenShot;

    int Init(void* window, const tRenderConfig* config) override;
    void Close() override;
    void Flush() override;
    void DrawMesh(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount, int primCount,
                  const float* world, const float* world2, int shader, int vertexType) override {}
    void DrawMesh(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount, int primCount,
                  const float* world, int shader, int vertexType, int primType) override {}
    // 0 in a full-screen configuration.
    int CreateTarget(int width, int height, int format, cRenderTarget* target, int withDepth) override;
    void DeleteTarget(cRenderTarget* target) override {}
    void SetTarget(cRenderTarget* target, int flags) override {}
    void CreateZBuffer(int slot, int width, int height, int format) override;
    void SetViewPort(float left, float top, float right, float bottom, int flags) override {}
    void ApplyLights(int count) override {}
    void CreateBuffer(int slot, int type, void* data, int count) override;
    void DrawBuffer(int vertexBuffer, int indexBuffer, const float* world, const float* world2, int shader,
                    int first, int count) override {}
    void DrawBuffer(int vertexBuffer, int indexBuffer, const float* world, int shader, int primCount,
                    int primType) override {}
    void SpareOp3(int, int) override {}
    void CreateParticleTank(int slot, int capacity) override;
    void Clear(int flags, float depth, uint32_t colour, int stencil) override {}
    int BeginFrame() override;
    void EndFrame() override;
    int Flip() override;
    void ApplyGamma() override {}
    void ReleaseZBuffer(void* surface) override;
    void SetView(const float* view) override {}
    void SetProj(const float* proj) override {}
    virtual void ExtraNop1(int, int, int) {}
    virtual void ExtraNop2(int, int, int) {}

    // Token surfaces alive: the targets' and the depth buffers'.
    int GetSurfaceCount() const { return int(m_Surfaces.size()); }

private:
    void* MakeSurface();
    void ReleaseSurface(void* surface);

    std::vector<void*> m_Surfaces;
};
