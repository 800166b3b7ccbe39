#pragma once
// The device back end of the render front end: the one graphics device of the
// process (platform/gfx, on OpenGL), its caches, the targets (the back buffer
// and swap chains of other windows), the depth buffers, the view and projection
// transforms, the viewport, the frame cycle, the gamma ramp, screenshots, and
// the release and rebuilding of the device around movie playback.
// - Init opens the device from the configuration; a device that refuses the
//   configured refresh rate is opened again at the adapter's default after one
//   "Driver conflict" line; a device that cannot open at all logs one line
//   naming what failed and Init answers 0.
// - Every render state of the state table, stage state, stage texture and
//   program goes through the caches (RenderStates.h, DXStages.h).
// - The view and projection are compared whole before they reach the device,
//   as the front end compares the world matrix.
// - RenderSuspend and RenderRestore run the render interface's whole reset
//   order around the device (every render manager, the front end and the
//   interface's own post-processing target), not only textures and shaders.
// - Buffers are device buffers (RenderBufferDX.h), tanks build their quads
//   (RenderParticleTankDX.h); every draw reaches its shader through the finder
//   of DXShaderLink.h and draws once a pass (RenderDXDraw.cpp).
// - A deformed copy of a mesh is made in a scratch block that grows to fit.
// The render lock guards everything; the device has its own lock as well.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/front/Render.h"
#include "platform/gfx/GfxDevice.h"

class cDXDrawShader;
class cRenderSuspension;

// The device and the description it came from; null while no device is open.
extern platform::gfx::System* g_pDXSystem;
extern platform::gfx::Device* g_pDXDevice;
// The texture filter triple (minification, magnification, mip) the stages take.
extern uint32_t g_adwDXFilter[3];

// The class names of the device's water pipeline, its stream data and the mesh
// component that the device back end depends on, from their registries; null
// while those registries hold no such record. The registries fill the finders.
struct tRenderRegistryFinders
{
    const char* (*m_pfnStreamClass)(const char* name) = nullptr;
    const char* (*m_pfnPipelineClass)(const char* name) = nullptr;
    const char* (*m_pfnModelComponent)(const char* name) = nullptr;
};
tRenderRegistryFinders& RenderRegistryFinders();
const char* ReplicateRSDPertRRDX();
const char* ReplicatePertRRDX();
const char* ReplicateMeshRSD();

class cRenderDX : public cRender
{
public:
    static constexpr int SCRATCH_BYTES = 90112;
    // Empty frames before a suspension, and the most it runs more to align the frame count.
    static constexpr int SUSPEND_FRAMES = 20;
    static constexpr int SUSPEND_ALIGN_FRAMES = 3;

    cRenderDX();
    ~cRenderDX() override;

    using cRender::CreateBuffer;
    using cRender::CreateParticleTank;
    using cRender::CreateZBuffer;
    using cRender::DrawMesh;
    using cRender::DrawBuffer;
    using cRender::SetViewPort;
    using cRender::TakeScreenShot;

    int Init(void* window, const tRenderConfig* config) override;
    void Close() override;
    // Draws the queue with its shader and empties it; a queue without a shader or
    // primitives stays as it is.
    void Flush() override;
    void DrawMesh(const void* vertices, int vertexCount, int primCount, const float* world, int shader,
                  int vertexType, int primType) override;
    void DrawMesh(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount, int primCount,
                  const float* world, const float* world2, int shader, int primType) override;
    void DrawMesh(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount, int primCount,
                  const float* world, int shader, int vertexType, int primType) override;
    void ApplyLights(int count) override;
    void DrawBuffer(int vertexBuffer, int indexBuffer, const float* world, const float* world2, int shader,
                    int primCount, int primType) override;
    void DrawBuffer(int vertexBuffer, int indexBuffer, const float* world, int shader, int primCount,
                    int primType) override;
    // The overlays, with the wire shader.
    void DrawTris(int primType, int vertexCount, int primCount, const uint16_t* indices, const void* vertices,
                  int vertexType);
    void DrawTris(int primType, int primCount, const void* vertices, int vertexType);
    void DrawTrisBuffer(int primType, int indexBuffer, int vertexBuffer, int primCount);
    void DrawNormals(int vertexType, const void* vertices, int count, const float* world);
    void DrawNormals(const void* vertices, int count, const float* world0, const float* world1);
    void DrawNormalsDynamicBuffer(int count);
    // Another window's swap chain of the size (the front end's format argument names the
    // colour format); 0 in a full-screen configuration or when the device refuses.
    int CreateTarget(int width, int height, int format, cRenderTarget* target, int withDepth) override;
    void DeleteTarget(cRenderTarget* target) override;
    void SetTarget(cRenderTarget* target, int flags) override;
    void RestoreRenderTarget(int flags) override;
    void SetCameraAndTarget(const cRenderCamera* camera, cRenderTarget* target, int flags) override;
    void SetCameraAndRestoreTarget(const cRenderCamera* camera, int flags) override;
    void CreateZBuffer(int slot, int width, int height, int format) override;
    void SetViewPort(float left, float top, float right, float bottom, int flags) override;
    void SetDepthRange(float nearest, float farthest) override;
    void CreateBuffer(int slot, int type, void* data, int count) override;
    void CreateParticleTank(int slot, int capacity) override;
    void TakeScreenShot(cRenderScreenShot* image, int flag) override;
    void Clear(int flags, float depth, uint32_t colour, int stencil) override;
    int BeginFrame() override;
    void EndFrame() override;
    void CopySurface(void* from, void* to) override;
    int Flip() override;
    void ApplyGamma() override;
    int RenderSuspend() override;
    void RenderRestore() override;
    void ReleaseZBuffer(void* surface) override;
    void SetView(const float* view) override;
    void SetProj(const float* proj) override;
    void SnapShoot() override;
    virtual void SetParrams(const tRenderConfig* config);

    // The parameters of the device of the configuration.
    static void GetPresParams(void* window, const tRenderConfig& config, platform::gfx::tGfxPresentParameters* out);
    // 1 with the device made, the second time at the adapter's default refresh rate.
    static int CreateDevice(platform::gfx::System* system, void* window, const tRenderConfig& config,
                            platform::gfx::Device** device);
    static void GetCapability(uint32_t adapter, platform::gfx::System* system, platform::gfx::Device* device,
                              tRenderCaps* caps, int postProcessing);
    void GetResolution(platform::gfx::Device* device);
    void CreateBackBufferTarget(cRenderTarget* target, platform::gfx::Device* device, void* window,
                                const tRenderConfig& config);
    static void ReleaseTarget(cRenderTarget* target);

    const float* GetViewProj() const { return m_mViewProj; }
    // The ramp last handed to the device.
    const platform::gfx::tGfxGammaRamp& GetGammaRamp() const { return m_GammaRamp; }
    bool IsSuspended() const { return m_pSuspension != nullptr; }

    int32_t m_nDisplayRefreshRate = 0;  // Hz of the display mode, beside the front end's width and height
    int32_t m_nVertexShaderCount = 0;
    int32_t m_nPixelShaderCount = 0;
    int32_t m_nVertexBufferCount = 0;
    int32_t m_nIndexBufferCount = 0;

private:
    // The filter triple of the configured filter.
    void ChooseFilter();
    void SetWorlds(const float* world0, const float* world1, uint32_t blend);
    template <class tDraw>
    void DrawPasses(cDXDrawShader* shader, int primCount, int counter, const tDraw& draw);
    uint8_t* Scratch(size_t bytes);
    // The camera fitted to the view port's aspect, its projection and view then set.
    void FitCameraToView();
    // Keeps a changed view or projection matrix for the device, flushing what was queued under the old one.
    void SetCameraMatrix(float (&kept)[16], const float* matrix, platform::gfx::eGfxTransformState state);
    // The vertices a shader draws: a deformed copy in the scratch when it deforms, else
    // the given ones.
    const void* DrawnVertices(cDXDrawShader* shader, const void* vertices, int vertexCount, int vertexType);
    void DrawIndexedFromMemory(cDXDrawShader* shader, const void* vertices, int vertexCount, const uint16_t* indices,
                               int primCount, int vertexType, int primType);
    void DrawFromBuffers(int vertexBuffer, int indexBuffer, const float* world, const float* world2, int shader,
                         int primCount, int primType, bool blended);
    void DrawNormalLine(cDXDrawShader* wire, const float* from, const float* normal);

    float m_mViewProj[16];
    // Per channel, for each ramp entry: the clamped value, the curve, contrast and brightness used.
    float m_aafGammaTables[3][4][256] = {};
    platform::gfx::tGfxGammaRamp m_GammaRamp = {};
    std::vector<uint8_t> m_Scratch;
    const void* m_pLastDrawn = nullptr;  // the vertices the last indexed draw from memory drew
    cRenderSuspension* m_pSuspension = nullptr;
    float m_afDepthRange[2] = { 0.0f, 1.0f };
};
