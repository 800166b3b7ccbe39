#pragma once
// The render front end: the one interface the program draws through. A back end
// (the device one, or the null one without a device) derives from it and fills its
// device operations; the front end keeps what does not depend on the device.
// - The dynamic queue: small geometry is appended to one vertex and one index
//   staging and drawn in one Flush when the shader, the vertex type, the
//   primitive type, the transform flags, the world matrix or the fog colour
//   changes, or the staging would overflow. A push larger than the empty staging
//   goes out in slices of whole primitives (or, for strips and fans, directly).
// - Four resource lists: targets (0 the back buffer), depth buffers (0 the main
//   one; shared by size and format with a reference count), render buffers and
//   particle tanks (a freed slot is reused first). Indices are checked: a
//   stale or foreign index changes nothing.
// - Fog, four lights, gamma, the current camera (a copy of the one last set) and
//   the conversions between screen pixels of the default target and camera space.
// - Precache and restore: the state of the device objects goes into a flat block
//   before the device is destroyed and comes back on a new one.
// - The loading-screen thread draws while the main thread queues: the queue,
//   the lists and the counters are touched only under the render lock. A
//   drawing thread holds it for its whole frame, so that its sprites and lines
//   each take only the owner's nested step.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/containers/List.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/OOBB.h"
#include "engine/core/math/Shapes.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/render/front/RenderRecords.h"

// The render lock: recursive, and the calls its owner makes while holding it (every
// immediate call inside a frame, a sprite or line each) take no atomic exchange.
// A thread is known by the address of its own byte: only a thread that stored its
// address in m_pOwner can read it back. Constant-initialised, so that no static
// constructor can find it unready (std::thread::id has no constant constructor).
class cRenderDeviceLock
{
public:
    void lock()
    {
        const void* me = &t_Self;
        if (m_pOwner.load(std::memory_order_relaxed) == me) {
            ++m_nDepth;
            return;
        }
        m_Mutex.lock();
        m_pOwner.store(me, std::memory_order_relaxed);
        m_nDepth = 1;
    }
    void unlock()
    {
        if (--m_nDepth > 0)
            return;
        m_pOwner.store(nullptr, std::memory_order_relaxed);
        m_Mutex.unlock();
    }
    bool HeldHere() const { return m_pOwner.load(std::memory_order_relaxed) == &t_Self; }
    // Lets go however deep this thread holds the lock, for a wait on a thread that takes it
    // (the drawing thread holds it for its whole frame); the depth, 0 when not held here,
    // goes back to Reclaim.
    int32_t ReleaseAll()
    {
        if (!HeldHere())
            return 0;
        const int32_t depth = m_nDepth;
        m_nDepth = 0;
        m_pOwner.store(nullptr, std::memory_order_relaxed);
        m_Mutex.unlock();
        return depth;
    }
    void Reclaim(int32_t depth)
    {
        if (depth <= 0)
            return;
        m_Mutex.lock();
        m_pOwner.store(&t_Self, std::memory_order_relaxed);
        m_nDepth = depth;
    }

private:
    static inline thread_local char t_Self;
    std::mutex m_Mutex;
    std::atomic<const void*> m_pOwner{ nullptr };
    int32_t m_nDepth = 0;
};

class cRenderBuffer;
class cRenderParticleTank;
class cRenderPipelineParam;
class cRenderScreenShot;
struct lua_State;

// Indices of the frame statistics.
enum : int
{
    RENDER_STAT_PRIMS_MEMORY = 0,  // primitives requested from memory
    RENDER_STAT_PRIMS_BUFFER,      // primitives requested from buffers
    RENDER_STAT_TRIS_MEMORY,       // triangles drawn from memory
    RENDER_STAT_TRIS_BUFFER,       // triangles drawn from buffers
    RENDER_STAT_VERTS_MEMORY,      // vertices requested from memory
    RENDER_STAT_FLUSHES,
    RENDER_STAT_COUNT = 9,
};

// What geometry drawing hands a pipeline beside the arguments of Process: the
// bones' world matrices, their inverse bind matrices and the visible-bone bits
// (bone b is shown when bit b % 32 of word b / 32 is set). The arrays are the
// drawer's and hold only while its Process call runs.
struct tPipelineDrawData
{
    const float* const* m_ppBoneMatrices = nullptr;
    const float* const* m_ppBoneInvBind = nullptr;
    const uint32_t* m_pBoneVisible = nullptr;
};

// One sprite of DrawPointSprites: the arguments DrawPointSprite takes, its angle given as
// the turn cRender::PointSpriteTurn makes of it.
struct tPointSprite
{
    tVect3 m_vCentre;
    float m_fSize;
    float m_fCos, m_fSin;
    uint32_t m_dwColour;
    float m_afUV[4];
};

class cRender
{
public:
    static constexpr int VERTEX_STAGING_BYTES = 31680;
    static constexpr int INDEX_STAGING_BYTES = 20480;
    static constexpr int LIGHT_COUNT = 4;

    // Draws every frame once more before a screenshot is taken.
    using tScreenShotCallback = void (*)();

    virtual ~cRender();
    cRender(const cRender&) = delete;
    cRender& operator=(const cRender&) = delete;

    // The 47 operations of every renderer, in order.

    // Makes the device, the lists, the default target, the main depth buffer and the default
    // camera; 1 on success.
    virtual int Init(void* window, const tRenderConfig* config) { return 0; }
    virtual void Close() {}
    virtual void SetConfig(const tRenderConfig* config);
    // Draws the queue and empties it.
    virtual void Flush() {}
    // Draws directly, not through the queue.
    virtual void DrawMesh(const void* vertices, int vertexCount, int primCount, const float* world, int shader,
                          int vertexType, int primType) {}
    virtual void DrawMesh(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                          int primCount, const float* world, const float* world2, int shader, int vertexType) {}
    virtual void DrawMesh(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                          int primCount, const float* world, int shader, int vertexType, int primType) {}
    virtual void SpareOp1(int, int, int) {}
    // Fills the record (viewport 0, 0, width, height; sizes below 1 become 1) and appends a copy
    // to the target list; 1 when made.
    virtual int CreateTarget(int width, int height, int format, cRenderTarget* target, int withDepth) { return 0; }
    virtual void DeleteTarget(cRenderTarget* target) {}
    virtual void SetTarget(cRenderTarget* target, int flags) {}
    // Back to the target before the last SetTarget.
    virtual void RestoreRenderTarget(int flags) {}
    virtual void SetCameraAndTarget(const cRenderCamera* camera, cRenderTarget* target, int flags) {}
    virtual void SetCameraAndRestoreTarget(const cRenderCamera* camera, int flags) {}
    // Makes the depth surface of the record at the slot.
    virtual void CreateZBuffer(int slot, int width, int height, int format) {}
    // The viewport of the current target, in pixels.
    virtual void SetViewPort(float left, float top, float right, float bottom, int flags) {}
    // The depths the viewport maps the near and far planes to, 0 and 1 until changed; with
    // both at 1 whatever is drawn lies behind everything drawn before it.
    virtual void SetDepthRange(float nearest, float farthest) {}
    // Fog in the colour (blue in the low byte) from start to end.
    virtual void EnableFog(uint32_t colour, float start, float end);
    virtual void DisableFog();
    // Groups the first count lights by type.
    virtual void ApplyLights(int count);
    // Makes the buffer at the slot, growing the list with free slots as needed.
    virtual void CreateBuffer(int slot, int type, void* data, int count) {}
    virtual int LoadBufferAt(int slot, void* argument) { return 0; }
    virtual void DeleteBuffer(int index);
    virtual void DrawBuffer(int vertexBuffer, int indexBuffer, const float* world, const float* world2, int shader,
                            int first, int count) {}
    virtual void DrawBuffer(int vertexBuffer, int indexBuffer, const float* world, int shader, int primCount,
                            int primType) {}
    virtual void SpareOp2(int, int, int) {}
    virtual void SpareOp3(int, int) {}
    // Makes the tank at the slot and counts it.
    virtual void CreateParticleTank(int slot, int capacity) {}
    // Sets the camera's view and projection and copies the camera.
    virtual void SetCamera(const cRenderCamera* camera);
    // Reads the frame into the image.
    virtual void TakeScreenShot(cRenderScreenShot* image, int flag) {}
    // flags: 1 colour, 2 depth.
    virtual void Clear(int flags, float depth, uint32_t colour, int stencil) {}
    // 1 when a frame begins; 0 inside a frame or on a lost device.
    virtual int BeginFrame() { return 0; }
    virtual void EndFrame() {}
    virtual void CopySurface(void* from, void* to) {}
    // 1 when presented; 0 on a lost device.
    virtual int Flip() { return 0; }
    virtual void ApplyGamma() {}
    virtual void* GetMotionBlurSource() { return nullptr; }
    // (display height x 4) / (display width x 3): 1 on a 4:3 display.
    virtual float GetAspectCorrection() const;
    // Kept for whoever reads it back; no renderer draws differently by it.
    virtual void SetModelFlag(int flag) { m_nModelFlag = flag; }
    int GetModelFlag() const { return m_nModelFlag; }
    // Bytes released.
    virtual int FreeUnusedMemory(int flags) { return 0; }
    // Empties the buffer, tank and depth-buffer lists, keeping depth buffer 0.
    virtual void ReallocBuffers();
    virtual int RenderSuspend() { return 1; }
    virtual void RenderRestore() {}
    virtual void ReleaseZBuffer(void* surface) {}
    virtual void SetView(const float* view) {}
    virtual void SetProj(const float* proj) {}
    // Writes the frame as a TGA file named from the local date and time.
    virtual void SnapShoot() {}
    // Calls run once, right after the next snapshot is written: what they log then
    // describes the frame the shot holds, not the one before it.
    void CallAfterSnapShoot(std::function<void()> call) { m_AfterSnapShoot.push_back(std::move(call)); }
    void RunAfterSnapShoot();

    // The queue. A new shader flushes and drops the shader parameter.
    void SetShader(int shader);
    // The shader with its parameter (the level's lightmap); flushes when either changes.
    void SetShader(int shader, int param);
    int GetShaderParam() const { return m_nShaderParam; }
    void PushDynamicElements(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                             int vertexType, int primType, int primCount, uint32_t flags);
    void SetWorld0(const float* world);

    // Resources. Each create answers the index; LoadBuffer answers -1 when refused.
    int CreateBuffer(int type, void* data, int count);
    int LoadBuffer(void* argument);
    int CreateParticleTank(int capacity);
    void DeleteParticleTank(int index);
    int CreateZBuffer(int width, int height, int format);
    void DeleteZBuffer(int index);
    // The record holding the surface; a surface no record holds is ignored.
    void DeleteZBuffer(void* surface);
    // Null for an index outside the list or a free slot.
    cRenderTarget* GetTarget(int index) const;
    cRenderParticleTank* GetParticleTank(int index) const;
    cRenderBuffer* GetBuffer(int index) const;
    const cRenderZBuffer* GetZBuffer(int index) const;
    int GetTargetCount() const { return m_pTargets ? m_pTargets->GetCount() : 0; }
    int GetZBufferListCount() const { return m_pZBuffers ? m_pZBuffers->GetCount() : 0; }
    int GetBufferListCount() const { return m_pBuffers ? m_pBuffers->GetCount() : 0; }
    int GetParticleTankListCount() const { return m_pParticleTanks ? m_pParticleTanks->GetCount() : 0; }

    // The viewport 0, 0, width, height of the current target.
    void SetViewPort(int width, int height, int flags);

    // Lights; index 0 to 3.
    void SetLight(int index, const tRenderLight& light);
    const tRenderLight& GetLight(int index) const { return m_aLights[index & (LIGHT_COUNT - 1)]; }
    int GetLightsOfType(int type) const { return m_anLightsPerType[type]; }
    int GetLightOfType(int type, int n) const { return m_aanLightIndices[type][n]; }

    // Publishes the sixteen named capabilities as globals of the script state.
    void ExportRenderCapability(lua_State* state) const;

    // Gamma triples (red, green, blue); none applies the ramp: the caller calls ApplyGamma.
    void SetGamma(float red, float green, float blue);
    void SetBrightness(float red, float green, float blue);
    void SetContrast(float red, float green, float blue);
    void SetGammaDefaults();
    void SetGammaI(int setting);
    void SetContrastI(int setting);
    void SetBrightnessI(int setting);

    // Bytes Precache writes; Restore reads the block on a renderer whose Init succeeded.
    int GetPrecacheSize() const;
    void Precache(void* block) const;
    void Restore(const void* block);

    // "ScreenShoot%02d.tga" of the next number; refused without a callback or inside a frame.
    void TakeScreenShot();
    static void SetScreenShotCallback(tScreenShotCallback callback) { s_pfnScreenShotCallback = callback; }
    static int GetScreenShotNumber() { return s_nShotNumber; }
    static void SetScreenShotNumber(int number) { s_nShotNumber = number; }

    // Pixels of the default target's viewport (x right, y down) to camera space and back.
    void ScreenToCamera(const tVect3& screen, tVect3* out) const;
    void CameraToScreen(const tVect3& point, float* x, float* y) const;

    // Immediate drawing: each call builds its few vertices (RENDER_VERTEX_COLOR) on the stack
    // and queues them, so that consecutive primitives of one shader share a draw call.
    // - 2D points and rectangles (left, top, right, bottom) are pixels of the default target's
    //   viewport; they become camera-space vertices at the current camera's near distance
    //   + 0.5, queued with flags 0. Lines and sprites are clipped to m_afClipRect while
    //   m_bClipping is set; triangles never are.
    // - 3D points are world space (flags 1); the ...World forms first make their matrix the
    //   world matrix (flags 3).
    // - Lines use the line shader, bars, plain triangles and the faces of the debug shapes
    //   the triangle shader; the faces take the fill colour (FillColour). A checked shader
    //   left at -1 draws nothing.
    // - Colours are ARGB; texture rectangles (ua, va, ub, vb).
    enum eSpriteFacing : int
    {
        SPRITE_FACING_PLANE = 0,     // parallel to the camera plane
        SPRITE_FACING_POSITION = 1,  // turned towards the camera position
    };

    // A rectangle stores it and turns clipping on; null clips to the whole default viewport
    // and leaves the switch as it is.
    void SetClippingRect(const float* rect);
    void DrawLine3D(const tVect3* p0, const tVect3* p1, uint32_t colour);
    void DrawLine3DWorld(const float* world, const tVect3* p0, const tVect3* p1, uint32_t colour);
    void DrawLine2D(const float* p0, const float* p1, uint32_t colour);
    void DrawLine2D(const float* p0, const float* p1, uint32_t colour0, uint32_t colour1);
    // The sprite over (0, 0, 0.5, 0.5) with the triangle shader.
    void DrawBar(const float* rect, uint32_t colour);
    void DrawSprite(const float* rect, const float* uv, int shader, uint32_t colour);
    // A billboard of size (width, height) around the centre.
    void DrawSprite(const tVect3* centre, const float* size, const float* uv, int shader, uint32_t colour,
                    eSpriteFacing facing = SPRITE_FACING_PLANE);
    void DrawTriangle2D(const float* p0, const float* p1, const float* p2, const float* uv0, const float* uv1,
                        const float* uv2, int shader, uint32_t colour);
    void DrawTriangle2D(const float* p0, const float* p1, const float* p2, uint32_t colour);
    void DrawTriangle3D(const tVect3* p0, const tVect3* p1, const tVect3* p2, uint32_t colour);
    void DrawTriangle3D(const tVect3* p0, const float* uv0, const tVect3* p1, const float* uv1, const tVect3* p2,
                        const float* uv2, int shader, uint32_t colour);
    void DrawTriangle3DWorld(const float* world, const tVect3* p0, const tVect3* p1, const tVect3* p2,
                             uint32_t colour);
    // A square turned by the angle (degrees, counter-clockwise) facing the camera, each corner
    // at the size from the centre; at 0 the first corner is the top left.
    void DrawPointSprite(const tVect3* centre, float size, float angle, uint32_t colour, const float* uv, int shader);
    // The cosine and sine that turn a point sprite by the angle; a caller drawing a sprite at
    // one angle frame after frame may keep them.
    static void PointSpriteTurn(float angle, float* cosine, float* sine);
    // The sprites in order under one hold of the lock, queued as one DrawPointSprite call each
    // would queue them.
    void DrawPointSprites(const tPointSprite* sprites, int count, int shader);
    // A band from p0 to p1 in the plane through the eye, w0 and w1 its half widths at the ends.
    void DrawLineSprite(const tVect3* p0, const tVect3* p1, float w0, float w1, uint32_t colour, const float* uv,
                        int shader);
    // Three axis lines of length 2 through the point.
    void DrawPoint(const tVect3* point, uint32_t colour);
    static void DrawRay(const tRay* ray, uint32_t colour, float length);
    static void DrawSeg(const tSegment* segment, uint32_t colour);
    void DrawBox(const tOOBB* box, uint32_t colour);
    // The twelve edges only.
    void DrawBox(const tAABB* box, uint32_t colour);
    void DrawCylinder(const tCylinder* cylinder, int sides, uint32_t colour);
    void DrawCircle3D(tVect3 centre, tVect3 normal, float radius, uint32_t colour);
    void DrawCone3D(tVect3 apex, tVect3 base, float innerRadius, float outerRadius, uint32_t colour);
    // Culled against the current camera first; 96 faces and 288 edges.
    void DrawSphere(const tSphere* sphere, uint32_t colour);
    // The unit sphere under the matrix, not culled.
    void DrawElipsoid(const float* world, uint32_t colour);
    // One face of a sphere, halved down to depth 3.
    void DrawSR(const tVect3* centre, const tVect3* p1, const tVect3* p2, const tVect3* p3, float radius, int depth,
                uint32_t colour, int edgesOnly);
    void DrawSR(const float* world, const tVect3* centre, const tVect3* p1, const tVect3* p2, const tVect3* p3,
                float radius, int depth, uint32_t colour, int edgesOnly);
    void DrawPlane(const tPlane* plane, uint32_t colour, float halfSize);
    // An arrow of the length from the origin along the direction (+z for a zero direction).
    void DrawDart(const tVect3* origin, const tVect3* direction, uint32_t colour, float length);

    // Clips the segment to the clipping rectangle in place, its points in the order given;
    // 1 when a part is left.
    int ClipLine2D(float* p0, float* p1) const;
    // Clips the polygon (x, y pairs) to the clipping rectangle in place. The array holds
    // capacity points; a polygon that would grow past it, or past the 8 points of the
    // working array, is dropped (count 0, result 0). 1 when points are left.
    int ClipPoly(float* points, int* count, int capacity) const;
    // One edge of ClipPoly: at most outCapacity points are written; 0 when more were due.
    int ClipPolyLeft(const float* in, int inCount, float* out, int* outCount, int outCapacity) const;
    int ClipPolyRight(const float* in, int inCount, float* out, int* outCount, int outCapacity) const;
    int ClipPolyTop(const float* in, int inCount, float* out, int* outCount, int outCapacity) const;
    int ClipPolyBottom(const float* in, int inCount, float* out, int* outCount, int outCapacity) const;

    // Red, green and blue halved, alpha quartered.
    static uint32_t FillColour(uint32_t colour)
    {
        return ((colour >> 26) << 24) | ((colour >> 1) & 0x007F7F7F);
    }

    // Shaders of the immediate drawing.
    static void SetLineShader(int shader) { s_nLineShader = shader; }
    static void SetWireShader(int shader) { s_nWireShader = shader; }
    static void SetTriangleShader(int shader) { s_nTriangleShader = shader; }
    static int GetLineShader() { return s_nLineShader; }
    static int GetWireShader() { return s_nWireShader; }
    static int GetTriangleShader() { return s_nTriangleShader; }

    const cRenderCamera& GetCamera() const { return m_Camera; }
    const cRenderTarget& GetDefaultTarget() const { return m_DefaultTarget; }
    const tRenderConfig& GetConfig() const { return m_Config; }
    const tRenderCaps& GetCaps() const { return m_Caps; }
    int GetFrameCount() const { return m_nFrameNumber; }
    // What the geometry drawer left for the pipeline it calls.
    tPipelineDrawData& GetPipelineDrawData() { return m_PipelineDrawData; }
    int IsInFrame() const { return m_bInFrame; }
    int GetShader() const { return m_nShader; }
    int GetQueuedVertexCount() const { return m_nQueueVertices; }
    int GetQueuedIndexCount() const { return m_nQueueIndices; }
    const float* GetWorld() const { return m_mWorld; }
    // The 128-byte block the pipelines share; its word at byte 12 asks for the deferred refraction.
    cRenderPipelineParam* GetPipelineParam() const { return m_pPipelineParam; }

    static cRenderDeviceLock& DeviceLock() { return s_DeviceLock; }

    // The frame statistics, counted by the back end.
    static int32_t s_anStats[RENDER_STAT_COUNT];

    int32_t m_bFogEnabled = 0;
    uint32_t m_dwFogColour = 0x00FFFFFF;  // white, alpha 0
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 300.0f;
    uint32_t m_dwAmbient = 0;             // ARGB, applied by the back end's ApplyLights
    int32_t m_nActiveLights = 0;
    int32_t m_nBufferCount = 0;           // live render buffers
    int32_t m_nParticleTankCount = 0;     // live tanks
    int32_t m_nZBufferCount = 0;          // live depth buffers
    int32_t m_nDisplayWidth = 640;
    int32_t m_nDisplayHeight = 480;
    float m_fClipNear = 0.0f;             // the current camera's near and far distances
    float m_fClipFar = 0.0f;
    float m_afClipRect[4] = { 0.0f, 0.0f, 0.0f, 0.0f };  // 2D clipping: left, top, right, bottom
    int32_t m_bClipping = 1;
    int32_t m_nModelFlag = 0;
    // The render interface's mode: 1 has the level draw its water models twice, offset 12 of
    // the pipeline parameter block raised for the first.
    int32_t m_nInterfaceMode = 0;

protected:
    // A screenshot is refused without a callback or inside a frame; says which on the system channel.
    bool ScreenShotRefused() const;
    // The slot of a list the back ends fill, the list grown to hold it; null for a
    // missing list, a negative slot or one that still holds its object.
    template <class T>
    static T** FreeSlot(cList<T*>* list, int slot)
    {
        if (!list || slot < 0)
            return nullptr;
        while (list->GetCount() <= slot)
            list->Add(nullptr);
        T** at = list->GetAt(slot);
        return *at ? nullptr : at;
    }

    cRender();

    // The lists, empty, with their capacities and grow steps.
    void CreateLists();
    // Drops the lists; what their entries point to is the caller's.
    void DeleteLists();
    // A back end's teardown: the particle tanks, then the buffers, then the lists.
    void DeleteTanksAndBuffers();
    void FlushLocked();
    // The queue's operations for a caller that holds the render lock; the vertices and
    // indices are the caller's to check.
    void SetShaderLocked(int shader);
    void PushDynamicElementsLocked(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                                   int vertexType, int primType, int primCount, uint32_t flags);

    tRenderConfig m_Config;
    tRenderCaps m_Caps;
    void* m_pWindow = nullptr;
    float m_mWorld[16];
    float m_mProj[16];
    float m_mView[16];

    uint8_t* m_pVertexStaging = nullptr;
    uint16_t* m_pIndexStaging = nullptr;
    int32_t m_nQueueVertices = 0;
    int32_t m_nQueueVertexBytes = 0;
    int32_t m_nQueueIndices = 0;
    int32_t m_nQueueIndexBytes = 0;
    int32_t m_nQueuePrims = 0;
    int32_t m_nShaderParam = -1;
    int32_t m_nShader = -1;
    int32_t m_nQueueVertexType = RENDER_VERTEX_BSP;
    int32_t m_nQueuePrimType = RENDER_PRIM_TRILIST;
    uint32_t m_dwQueueFlags = RENDER_FLAG_WORLD_SPACE;

    cRenderTarget m_DefaultTarget;
    cList<cRenderTarget>* m_pTargets = nullptr;
    cList<cRenderZBuffer>* m_pZBuffers = nullptr;
    cList<cRenderBuffer*>* m_pBuffers = nullptr;
    cList<cRenderParticleTank*>* m_pParticleTanks = nullptr;

    tRenderLight m_aLights[LIGHT_COUNT];
    int16_t m_anLightsPerType[RENDER_LIGHT_TYPES] = { 0, 0, 0 };
    int16_t m_aanLightIndices[RENDER_LIGHT_TYPES][LIGHT_COUNT] = {};

    cRenderCamera m_Camera;
    // Byte 12 is the deferred-refraction request; the bone data travels typed beside it.
    cRenderPipelineParam* m_pPipelineParam = nullptr;
    tPipelineDrawData m_PipelineDrawData;
    int32_t m_bInFrame = 0;
    std::vector<std::function<void()>> m_AfterSnapShoot;
    int32_t m_nFrameNumber = 0;
    float m_afGamma[3] = { 1.0f, 1.0f, 1.0f };
    float m_afContrast[3] = { 1.0f, 1.0f, 1.0f };
    float m_afBrightness[3] = { 0.0f, 0.0f, 0.0f };

    static constexpr int BUFFER_LIST_SIZE = 512, BUFFER_LIST_GROW = 512;
    static constexpr int TANK_LIST_SIZE = 128, TANK_LIST_GROW = 128;
    static constexpr int ZBUFFER_LIST_SIZE = 1, ZBUFFER_LIST_GROW = 16;
    static constexpr int TARGET_LIST_SIZE = 1, TARGET_LIST_GROW = 16;
    static constexpr int PIPELINE_PARAM_SIZE = 128;

    static int32_t s_nLineShader;
    static int32_t s_nWireShader;
    static int32_t s_nTriangleShader;
    static tScreenShotCallback s_pfnScreenShotCallback;
    static int32_t s_nShotNumber;

private:
    static cRenderDeviceLock s_DeviceLock;

    void PushSliced(const uint8_t* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                    int vertexBytes, int primType, int primCount);
    void AppendToQueue(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount, int primCount);
    int FreeBufferSlot() const;
    int StandaloneBufferCount() const;
    bool IsTankBuffer(int index) const;
    // The map of viewport pixels to camera space at the 2D depth, for the current camera.
    struct tScreenMap
    {
        float m_fScaleX, m_fOffsetX, m_fScaleY, m_fOffsetY, m_fDepth;
    };
    tScreenMap ScreenMap2D() const;
    static void Vertex2D(const tScreenMap& map, float x, float y, uint32_t colour, float u, float v,
                         tRenderVertexColor* out);
    // The immediate drawing's way into the queue, under the render lock and after its shader
    // is current: room for a few colour vertices, flushing first where a push of them would;
    // then the indices (from 0) and the counts.
    tRenderVertexColor* ReserveColour(int vertexCount, int indexCount, int primType, uint32_t flags);
    void CommitColour(int vertexCount, const uint16_t* indices, int indexCount, int primCount);
    void QueueLines(const tRenderVertexColor* vertices, uint32_t flags);
    void QueueQuad(const tRenderVertexColor* vertices, uint32_t flags);
    void QueueTriangle(const tRenderVertexColor* vertices, uint32_t flags);
    // One edge pass of ClipPoly; edge 0 left, 1 right, 2 top, 3 bottom.
    int ClipPolyEdge(int edge, const float* in, int inCount, float* out, int* outCount, int outCapacity) const;
};

// Holds the device lock for its scope.
class cRenderLock
{
public:
    cRenderLock() : m_Lock(cRender::DeviceLock()) {}

private:
    std::lock_guard<cRenderDeviceLock> m_Lock;
};

// Lets go of the device lock for its scope, if this thread holds it, and takes it back as
// deep as it was: a thread that holds it waiting for another that takes it waits forever.
class cRenderUnlock
{
public:
    cRenderUnlock() : m_nDepth(cRender::DeviceLock().ReleaseAll()) {}
    ~cRenderUnlock() { cRender::DeviceLock().Reclaim(m_nDepth); }
    cRenderUnlock(const cRenderUnlock&) = delete;
    cRenderUnlock& operator=(const cRenderUnlock&) = delete;

private:
    int32_t m_nDepth;
};

// The one renderer; null before cRenderInterface::CreateRender and after DestroyRender.
extern cRender* g_pRender;
// While set, shader passes take the mirrored cull mode; the level's mirror view toggles it.
extern int32_t g_bMirrorCull;
// Switches of the renderer and its back end that console variables link to.
extern int32_t rDrawTris;
extern int32_t rDrawNormals;
extern int32_t rViewOffsetX;
extern int32_t rViewOffsetY;
extern float rViewScaleX;
extern float rViewScaleY;
