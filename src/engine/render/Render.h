#pragma once
// The one renderer: the null back end, which draws nothing.
// Stand-in until the renderer lands with its hardware back end; it keeps the
// viewport, camera, fog, render target and debug shaders its callers set and
// read, and its frame counters stay 0.
//
// The render device is shared with the loading-screen thread: every device
// operation takes the one device lock, and so does that thread around each of
// its frames (cRenderLock).

#include <cstdint>
#include <mutex>

class cRenderCamera;
class cTexture;
struct tVect3;

// Vertex formats of dynamic geometry.
enum eRenderVertex : int
{
    RENDER_VERTEX_TMESH = 3,   // tRenderVertexTMesh
};
struct tRenderVertexTMesh
{
    float m_afPos[3];
    uint32_t m_dwColour;       // ARGB
    float m_afNormal[3];
    float m_afUV[2];
};
static_assert(sizeof(tRenderVertexTMesh) == 36, "a TMESH vertex is 36 bytes");

// A render-target description: the texture drawn into (null for the back buffer)
// and the viewport on it. Copied and given back whole.
class cRenderTarget
{
public:
    virtual ~cRenderTarget() = default;

    cTexture* m_pTexture = nullptr;
    float m_fViewLeft = 0.0f, m_fViewTop = 0.0f, m_fViewRight = 0.0f, m_fViewBottom = 0.0f;
    int32_t m_nViewWidth = 0, m_nViewHeight = 0;
};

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
    // Draws into the target's texture with its viewport from now on (mode 3: colour and depth).
    virtual void SetTarget(const cRenderTarget& target, int mode);
    // The current target with the current viewport.
    cRenderTarget GetTarget() const;
    // Fog with the colour (RGB in the low 24 bits) from start to end.
    virtual void EnableFog(int colour, float start, float end);
    // A 2D line between two screen points (pixels, ARGB).
    virtual void DrawLine2D(float x1, float y1, float x2, float y2, uint32_t colour);
    // Writes the current picture as a TGA file named from the local date and time; the null
    // back end has no picture.
    virtual void SnapShoot() {}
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

    void DisableFog() { m_bFogEnabled = 0; }

    // Stand-in until the renderer lands: dynamic geometry in front of the camera. The null
    // back end keeps the current shader and draws nothing.
    // Makes the shader current for the geometry pushed next; -1 none.
    virtual void SetShader(int shader) { m_nShader = shader; }
    // A point of the viewport (pixels) at depth z into camera space (x right, y up, z ahead),
    // through the current camera's field of view (90 degrees without a camera).
    virtual void ScreenToCamera(float x, float y, float z, tVect3* out) const;
    // The current camera's camera-to-world matrix: the rows right, up, forward and position;
    // the identity without a camera.
    void GetCameraToWorld(float matrix[16]) const;
    // The current camera's near-plane distance; 0 without a camera.
    float GetCameraZNear() const;
    // Queues the vertices of the format and their 16-bit indices (primitives triangles) for drawing.
    virtual void PushDynamicElements(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                                     int format, uint32_t key, int primitives, uint32_t key2)
    {
    }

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
    int32_t m_nShader = -1;
    int32_t m_bFogEnabled = 0;
    uint32_t m_dwFogColour = 0;
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 0.0f;
    cTexture* m_pTargetTexture = nullptr;
    // The frame's two triangle counters and its flush counter, the render buffers and
    // particle tanks there are, and the far clip distance.
    int32_t m_anTriangles[2] = { 0, 0 };
    int32_t m_nFlushes = 0;
    int32_t m_nBufferCount = 0;
    int32_t m_nParticleTankCount = 0;
    float m_fClipFar = 0.0f;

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
// Switches of the renderer and its back end that console variables link to.
extern int32_t rDrawTris;
extern int32_t rDrawNormals;
extern int32_t rViewOffsetX;
extern int32_t rViewOffsetY;
extern float rViewScaleX;
extern float rViewScaleY;
