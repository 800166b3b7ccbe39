#pragma once
// The one renderer: the null back end, which draws nothing.
// Stand-in until the renderer lands with its hardware back end; it keeps the
// viewport, camera, fog and debug shaders its callers set and read.
//
// The render device is shared with the loading-screen thread: every device
// operation takes the one device lock, and so does that thread around each of
// its frames (cRenderLock).

#include <cstdint>
#include <mutex>

class cRenderCamera;

class cRender
{
public:
    cRender(int width, int height);
    virtual ~cRender();
    cRender(const cRender&) = delete;
    cRender& operator=(const cRender&) = delete;

    // flags: 1 colour, 2 depth.
    virtual void Clear(int flags, float depth, uint32_t colour, int stencil);
    // 0 when the device is lost.
    virtual int BeginFrame();
    virtual void EndFrame();
    // 0 when the device is lost.
    virtual int Flip();
    virtual void SetViewPort(int left, int top, int width, int height, int apply);
    virtual void SetCamera(cRenderCamera* camera);
    // A filled 2D rectangle (left, top, right, bottom in pixels, ARGB) through the triangle shader;
    // nothing without one.
    virtual void DrawBar(const float rect[4], uint32_t colour);
    // The screen rectangle drawn with the shader over the mapping (uMin, vMin, uMax, vMax), tinted
    // by the ARGB colour; nothing for shader -1.
    virtual void DrawSprite(const float rect[4], const float mapping[4], int shader, uint32_t colour);
    // Stand-in until the font draws its glyphs as sprites: the font hands each text here whole,
    // its top-left corner at (x, y).
    virtual void DrawText(float x, float y, const char* text, uint32_t colour) {}
    // (display height × 4) / (display width × 3).
    virtual float GetAspectCorrection() const;
    // Bytes the back end released.
    virtual int FreeUnusedMemory(int flags) { return 0; }
    virtual int RenderSuspend() { return 1; }
    virtual int RenderRestore() { return 1; }
    // The size of the display changed (r_apply).
    virtual void Resize(int width, int height);

    void SetLineShader(int index) { m_nLineShader = index; }
    void SetTriangleShader(int index) { m_nTriangleShader = index; }
    void SetWireShader(int index) { m_nWireShader = index; }

    int GetFrameCount() const { return m_nFrames; }

    static std::recursive_mutex& DeviceLock();

    float m_fViewLeft, m_fViewTop, m_fViewRight, m_fViewBottom;
    int32_t m_nViewWidth, m_nViewHeight;
    int32_t m_nDisplayWidth, m_nDisplayHeight;
    cRenderCamera* m_pCamera = nullptr;
    int32_t m_nLineShader = -1;
    int32_t m_nTriangleShader = -1;
    int32_t m_nWireShader = -1;
    int32_t m_bFogEnabled = 0;
    uint32_t m_dwFogColour = 0;
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 0.0f;

private:
    int32_t m_nFrames = 0;
};

// Holds the device lock for its scope.
class cRenderLock
{
public:
    cRenderLock() : m_Lock(cRender::DeviceLock()) {}

private:
    std::lock_guard<std::recursive_mutex> m_Lock;
};

// The one renderer; null before cRenderInterface::CreateRender and after DestroyRender.
extern cRender* g_pRender;
// The triangle-debug switch of the renderer.
extern int32_t rDrawTris;
