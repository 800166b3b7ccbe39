/*
 * Implements the device interface on OpenGL 3.3. Render, texture, transform and light settings are
 * recorded in m_State with serial numbers, and a later draw turns them into GL state. A draw
 * checks its arguments, binds its array buffer, calls PrepareDraw for target, program and vertex
 * layout, then issues the GL call. Images go to the back buffer; Present copies it to the front
 * buffer and, on the main thread of a windowed device, shows that through the gamma ramp. Caches
 * kept for each context skip unchanged state, so code that sets GL state directly must call
 * ForgetDrawState afterwards.
 */
#include "platform/gfx/GlDevice.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <epoxy/egl.h>
#include <string>

#include "platform/gfx/GfxProgram.h"
#include "platform/gfx/GlBuiltinPrograms.h"
#include "platform/gfx/GlCore.h"
#include "platform/gfx/GlLoader.h"
#include "platform/gfx/GlProgram.h"
#include "platform/system/Thread.h"
#include "platform/system/UncountedScope.h"
#include "platform/window/Window.h"

namespace platform::gfx {

namespace {

using namespace gl;

// One text for each thread: a failure must be asked for on the thread that met it.
thread_local std::string t_Error;

// The window's copy of the front buffer: upright, through the gamma ramp.
const char* const kBlitVertex = R"(#version 330 core
out vec2 vUV;
void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* const kBlitFragment = R"(#version 330 core
uniform sampler2D uFront;
uniform sampler2D uRamp;
in vec2 vUV;
out vec4 oColour;
void main()
{
    vec4 c = texture(uFront, vUV);
    vec3 at = (floor(c.rgb * 255.0 + 0.5) + 0.5) / 256.0;
    oColour = vec4(texture(uRamp, vec2(at.r, 0.5)).r, texture(uRamp, vec2(at.g, 0.5)).g,
                   texture(uRamp, vec2(at.b, 0.5)).b, 1.0);
}
)";

// Four triangles take 12 vertices as a list and 6 as a strip or fan. An unknown type gives 0,
// which the draw calls refuse. For the indexed draws the result is the number of indices.
uint32_t VertexCount(eGfxPrimitiveType type, uint32_t primitives)
{
    switch (type) {
    case D3DPT_POINTLIST:
        return primitives;
    case D3DPT_LINELIST:
        return primitives * 2;
    case D3DPT_LINESTRIP:
        return primitives + 1;
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitives + 2;
    default:
        return 0;
    }
}

// Indexed by the device API's own numbers, which start at 1 for points and end at 6 for fans; slot
// 0 only fills the gap, so the order of the table matters.
GLenum Mode(eGfxPrimitiveType type)
{
    static const GLenum kModes[] = { GL_POINTS, GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP,
                                     GL_TRIANGLE_FAN };
    return type < 7 ? kModes[type] : GL_POINTS;
}

// Puts an object in a slot that owns one reference; a null object empties the slot. The new object
// is retained before the old is released, so setting the same object again cannot drop its last
// reference in between.
template <class T>
void Hold(T** slot, T* object)
{
    if (object)
        object->Retain();
    if (*slot)
        (*slot)->Release();
    *slot = object;
}

class GlSwapChain;

// The back, front and automatic depth surfaces are owned through the reference they were created
// with. The target, depth, textures, stream and indices own a further one taken by Hold, so a back
// buffer that is also the target counts two.
class GlDevice : public Device
{
public:
    // Touches no GL: the context does not exist until Open has run.
    GlDevice(const tGfxPresentParameters& params, const tGfxCaps& caps, uint32_t textureMemory)
        : m_pCore(std::make_shared<cGlCore>()), m_Params(params), m_Caps(caps), m_dwTextureMem(textureMemory)
    {
        DefaultState(&m_State);
        // The identity ramp: 257 spreads 0..255 evenly over 0..65535, as 255 * 257 is 65535. Open
        // sends it to the texture.
        for (uint16_t i = 0; i < 256; ++i)
            m_Ramp.red[i] = m_Ramp.green[i] = m_Ramp.blue[i] = uint16_t(i * 257);
    }

    bool Open(void* window);

    // The list of operations is a macro; the public methods defined further down get their
    // declarations from it.
    TOLVAR_GFX_DEVICE_OPERATIONS(TOLVAR_GFX_DEVICE_OPERATION)

    std::shared_ptr<cGlCore> m_pCore;

protected:
    // Protected, so holders give the device up through Release and do not delete it.
    ~GlDevice() override;

private:
    bool MakeBackBuffers();
    void ReleaseBackBuffers();
    // The current target and depth surface on this context's framebuffer, with the viewport.
    bool BindTarget();
    // The program and the vertex format for a draw from the array buffer bound.
    // The source names the array buffer: a buffer's serial, 0 for the stream of draws from memory.
    bool PrepareDraw(size_t offset, uint32_t stride, uint64_t source);
    // A vertex (with its declaration) or pixel program's handle; a named built-in is compiled.
    int32_t CreateProgram(bool vertex, const uint32_t* declaration, const void* function, uint32_t size,
                          uint32_t* handle);
    void BlitToWindow();

    // As given at creation or by the last Reset; the sizes of the back buffers come from here.
    tGfxPresentParameters m_Params;
    // What the creator passed, lowered by Open to what the GL context can do.
    tGfxCaps m_Caps;
    uint32_t m_dwTextureMem;
    // The recorded state and its serials. A setter that changes a value raises the matching
    // serial, and the programs resend what has a new one.
    tGlState m_State;
    tGfxGammaRamp m_Ramp;
    // Draws with the fixed-function stages and a vertex format; m_Builtins borrows it to set the
    // stage textures.
    cGlProgram m_Program;
    cGlBuiltinPrograms m_Builtins;
    GLuint m_nBlitProgram = 0;
    GLuint m_nRampTexture = 0;
    bool m_bRamp8 = false;  // the ramp's texture holds 8 bits an entry (RGBA8), else 16 (RGB16)
    // This buffer and the next are refilled by each draw that takes its vertices or indices from
    // the caller's memory.
    GLuint m_nStreamVertices = 0;
    GLuint m_nStreamIndices = 0;
    // What GetBackBuffer hands out and Present copies from. It is the target until SetRenderTarget
    // names another.
    GlSurface* m_pBackBuffer = nullptr;
    GlSurface* m_pAutoDepth = nullptr;
    // The last presented image, kept apart so that GetFrontBuffer can read it while the next frame
    // is being drawn.
    GlSurface* m_pFront = nullptr;
    GlSurface* m_pTarget = nullptr;
    GlSurface* m_pDepth = nullptr;
    BaseTexture* m_apTextures[kGlStages] = {};
    VertexBuffer* m_pStream = nullptr;
    uint32_t m_dwStride = 0;
    IndexBuffer* m_pIndices = nullptr;
    // Added to each index by DrawIndexedPrimitive; the draws from memory do not use it.
    uint32_t m_dwBaseVertex = 0;
    // Holds either a vertex format or a program's handle. Handles are odd, so the low bit tells
    // them apart; 0 means nothing was set, and a draw is refused.
    uint32_t m_dwVertexShader = 0;
    uint32_t m_dwPixelShader = kNoShader;
    // The number of the next program; CreateProgram builds the handle from it.
    uint32_t m_dwNextShader = 1;
    // Raised when the target surfaces change. A context whose own serial differs attaches them
    // again; contexts start at 0 and return to it when they forget, so 0 must stay unused here.
    uint32_t m_dwTargetSerial = 1;
    // The last draw error printed, so that a draw failing in every frame does not print the same
    // line each time.
    std::string m_ReportedError;
    // Pairs BeginScene with EndScene; the draw calls do not look at it.
    bool m_bInScene = false;
};

// An extra back buffer with a life of its own. It takes over the creator's reference to the
// surface and adds one to the device, so the device lives at least as long as the chain.
class GlSwapChain : public SwapChain
{
public:
    GlSwapChain(GlDevice* device, GlSurface* back, void* window) : m_pDevice(device), m_pBack(back), m_pWindow(window)
    {
        m_pDevice->Retain();
    }
    ~GlSwapChain() override
    {
        // The surface goes first: the device's release may be the last one, which shuts the core
        // down and takes the contexts with it.
        m_pBack->Release();
        m_pDevice->Release();
    }
    // Its window is drawn by its own SDL window when it has one; headless it only keeps the image.
    int32_t Present(const tGfxRect*, const tGfxRect*, void*) override { return D3D_OK; }
    int32_t GetBackBuffer(uint32_t index, Surface** surface) override
    {
        if (index != 0 || !surface)
            return D3DERR_INVALIDCALL;
        m_pBack->Retain();
        *surface = m_pBack;
        return D3D_OK;
    }

private:
    GlDevice* m_pDevice;
    GlSurface* m_pBack;
    void* m_pWindow;
};

// Opens a context with no window or surface behind it, so drawing goes to framebuffer objects
// alone. The context is filed under this thread's id but not made current here; the scope in Open
// does that.
bool OpenHeadless(cGlCore& core)
{
    // An extension's function, so its address has to be asked for at run time and may be null.
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
        t_Error = "EGL: no platform displays";
        return false;
    }
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        t_Error = "EGL: the surfaceless display does not open";
        return false;
    }
    core.m_pDisplay = display;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        t_Error = "EGL: no OpenGL";
        return false;
    }
    const EGLint attributes[] = { EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE };
    // No config is named, since the context never draws to an EGL surface.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        t_Error = "EGL: no OpenGL 3.3 core context";
        return false;
    }
    core.m_pMainContext = context;
    core.m_Contexts[std::this_thread::get_id()].m_pContext = context;
    return true;
}

// Makes the main context and a spare that shares its objects, and leaves the main one current. The
// window must have been created with SDL's OpenGL flag.
bool OpenWindowed(cGlCore& core, void* window, uint32_t interval)
{
    SDL_Window* sdl = static_cast<SDL_Window*>(GetNativeWindow(static_cast<tWindow>(window)));
    if (!sdl || !(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL)) {
        t_Error = "SDL: the window takes no OpenGL";
        return false;
    }
    core.m_pWindow = sdl;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // The first context stands alone; whatever may be current at this point must not lend it
    // objects.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // The contexts and what the driver builds for them are the driver's own state.
    const UncountedScope driverState;
    SDL_GLContext main = SDL_GL_CreateContext(sdl);
    if (!main) {
        t_Error = std::string("SDL: no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    core.m_pMainContext = main;
    core.m_Contexts[std::this_thread::get_id()].m_pContext = main;
    // The loading-screen thread's context, made here where the main one is current to share with.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    // The spare is filed under the empty thread id, which no running thread has. Failing to make
    // it is not an error: the device opens without it.
    if (SDL_GLContext spare = SDL_GL_CreateContext(sdl))
        core.m_Contexts[std::thread::id()].m_pContext = spare;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // Making the spare left it current, and the swap interval applies to the current context, so
    // the main one must be brought back first.
    SDL_GL_MakeCurrent(sdl, main);
    SDL_GL_SetSwapInterval(interval ? 1 : 0);
    return true;
}

// Builds everything in order of need: context, limits, programs, ramp, back buffers. It may stop
// halfway; the creator then releases the device, and the destructor frees what was made. The
// calling thread becomes the one that may show frames.
bool GlDevice::Open(void* window)
{
    m_pCore->m_MainThread = std::this_thread::get_id();
    // That one interval value turns waiting for the display off; any other asks for an interval of
    // 1.
    const bool opened = window ? OpenWindowed(*m_pCore, window, m_Params.FullScreen_PresentationInterval != 0x80000000u)
                               : OpenHeadless(*m_pCore);
    if (!opened)
        return false;
    m_pCore->m_bAlive = true;
    platform::SetThreadStartHook(&FlushBeforeThreadStart);
    const cGlScope scope(*m_pCore);
    if (!scope) {
        t_Error = "the GL context cannot be made current";
        return false;
    }
    // The loader reports ten times the major version plus the minor, so 3.3 is 33.
    if (epoxy_gl_version() < 33) {
        t_Error = "GL: version 3.3 is not there";
        return false;
    }
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // Limits only shrink: a caller's 4096 stays 4096 on a context that allows 16384, and becomes
    // 2048 on one that allows no more.
    m_Caps.MaxTextureWidth = std::min(m_Caps.MaxTextureWidth, uint32_t(size));
    m_Caps.MaxTextureHeight = std::min(m_Caps.MaxTextureHeight, uint32_t(size));
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    // Two units are counted for each stage, so 16 units allow 8 textures at most, and kGlStages
    // may lower that further.
    m_Caps.MaxSimultaneousTextures = std::min(m_Caps.MaxSimultaneousTextures, std::min(uint32_t(units) / 2, kGlStages));
    m_Caps.MaxTextureBlendStages = std::min(m_Caps.MaxTextureBlendStages, kGlStages);

    std::string error;
    if (!m_Program.Build(&error)) {
        t_Error = error;
        return false;
    }
    // The window's copy and its gamma ramp.
    const GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(vs, 1, &kBlitVertex, nullptr);
    glShaderSource(fs, 1, &kBlitFragment, nullptr);
    glCompileShader(vs);
    glCompileShader(fs);
    m_nBlitProgram = glCreateProgram();
    glAttachShader(m_nBlitProgram, vs);
    glAttachShader(m_nBlitProgram, fs);
    glLinkProgram(m_nBlitProgram);
    // The shaders are still attached, so GL keeps them until the program itself is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(m_nBlitProgram, GL_LINK_STATUS, &linked);
    if (!linked) {
        t_Error = "GL: the window's copy program does not link";
        return false;
    }
    // glUniform needs the program in use. The units stay with the program, so BlitToWindow only
    // has to bind the front buffer to unit 0 and the ramp to unit 1.
    glUseProgram(m_nBlitProgram);
    glUniform1i(glGetUniformLocation(m_nBlitProgram, "uFront"), 0);
    glUniform1i(glGetUniformLocation(m_nBlitProgram, "uRamp"), 1);
    glGenTextures(1, &m_nRampTexture);
    glBindTexture(GL_TEXTURE_2D, m_nRampTexture);
    // Nearest, so that a lookup returns one ramp entry and never a blend of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // A window of 8 bits a channel takes the ramp's entries rounded to 8 bits, the values it
    // would round the 16-bit ones to: the copy then samples a texture of the rasteriser's
    // fast format. A deeper window, or none, keeps the 16 bits.
    m_bRamp8 = false;
    // Without a window the size stays 0 and the 16-bit ramp is chosen. A window with 8 red bits
    // takes the short one, a window with 10 does not.
    if (m_pCore->m_pWindow) {
        GLint red = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
        m_bRamp8 = red > 0 && red <= 8;
    }
    if (m_bRamp8)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, nullptr);
    // The storage has to exist by now, because the call replaces texels and does not allocate.
    // Passing the member itself uploads the identity ramp set by the constructor.
    SetGammaRamp(0, &m_Ramp);
    glGenBuffers(1, &m_nStreamVertices);
    glGenBuffers(1, &m_nStreamIndices);
    if (!MakeBackBuffers()) {
        t_Error = "GL: the back buffer cannot be made";
        return false;
    }
    // Removes the text an earlier failed attempt on this thread may have left.
    t_Error.clear();
    return true;
}

// Gives up the held objects and GL names while a context is still there. The inner block ends the
// scope, and so releases the lock, before Shutdown frees the contexts. Objects the application
// still holds keep the core itself alive.
GlDevice::~GlDevice()
{
    {
        const cGlScope scope(*m_pCore);
        for (BaseTexture*& texture : m_apTextures)
            Hold(&texture, static_cast<BaseTexture*>(nullptr));
        Hold(&m_pStream, static_cast<VertexBuffer*>(nullptr));
        Hold(&m_pIndices, static_cast<IndexBuffer*>(nullptr));
        ReleaseBackBuffers();
        // Without a current context nothing can be deleted by name; the names then go with the
        // contexts.
        if (scope) {
            m_Program.Delete();
            m_Builtins.DeleteAll();
            glDeleteProgram(m_nBlitProgram);
            glDeleteTextures(1, &m_nRampTexture);
            glDeleteBuffers(1, &m_nStreamVertices);
            glDeleteBuffers(1, &m_nStreamIndices);
        }
    }
    // The EGL display stays initialised: Mesa keeps its drivers for the process either way.
    m_pCore->Shutdown();
}

// Makes the back, front and optional depth surfaces and selects them as the target. The old ones
// must have been released, as the pointers are overwritten. After a failure the pointers are still
// set, so ReleaseBackBuffers can free them.
bool GlDevice::MakeBackBuffers()
{
    // A size of 0 becomes 1, since GL takes no empty texture as a target.
    const uint32_t w = std::max(1u, m_Params.BackBufferWidth), h = std::max(1u, m_Params.BackBufferHeight);
    m_pBackBuffer = new GlSurface(m_pCore, GlSurface::COLOUR, w, h, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET,
                                  D3DPOOL_DEFAULT);
    m_pFront = new GlSurface(m_pCore, GlSurface::COLOUR, w, h, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET,
                             D3DPOOL_DEFAULT);
    bool ok = m_pBackBuffer->Create() && m_pFront->Create();
    if (m_Params.EnableAutoDepthStencil) {
        // The depth buffer is D24S8 unless 16 bits were asked for.
        const eGfxFormat format = m_Params.AutoDepthStencilFormat == D3DFMT_D16 ? D3DFMT_D16 : D3DFMT_D24S8;
        m_pAutoDepth = new GlSurface(m_pCore, GlSurface::DEPTH, w, h, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT);
        ok = ok && m_pAutoDepth->Create();
    }
    // Takes a second reference beside the one from creation. Without an automatic depth surface
    // the next line leaves the device with no depth.
    Hold(&m_pTarget, m_pBackBuffer);
    Hold(&m_pDepth, m_pAutoDepth);
    m_State.m_Viewport = { 0, 0, w, h, 0.0f, 1.0f };
    // Both start black, as a new window does.
    if (ok && BindTarget()) {
        // A clear obeys the scissor and the colour mask, so both are opened first.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        CopySurface(*m_pCore, m_pBackBuffer, m_pFront);
        m_pCore->Current()->ForgetDrawState();
    }
    return ok;
}

// Empties the target slots, then gives up the device's own references. A surface handed out by
// GetBackBuffer lives on with its holder. A second call finds null pointers and does nothing.
void GlDevice::ReleaseBackBuffers()
{
    Hold(&m_pTarget, static_cast<GlSurface*>(nullptr));
    Hold(&m_pDepth, static_cast<GlSurface*>(nullptr));
    for (GlSurface** surface : { &m_pBackBuffer, &m_pFront, &m_pAutoDepth })
        if (*surface) {
            (*surface)->Release();
            *surface = nullptr;
        }
}

// Attaches the target and depth surfaces to this context's own framebuffer, since contexts do not
// share framebuffer objects, and sets viewport, scissor and depth range. False means there is no
// context, no target with a GL texture, or an incomplete framebuffer.
bool GlDevice::BindTarget()
{
    tThreadContext* context = m_pCore->Current();
    if (!context || !m_pTarget)
        return false;
    GLint level = 0;
    GLenum target = GL_TEXTURE_2D;
    const GLuint colour = m_pTarget->ColourName(&level, &target);
    if (!colour)
        return false;
    const GLuint depth = m_pDepth ? m_pDepth->DepthName() : 0;
    // Clears, copies and readbacks bind the framebuffer too: only a draw after a draw keeps it.
    const bool same = context->m_dwTargetSerial == m_dwTargetSerial && context->m_nBoundColour == colour
                      && context->m_nBoundLevel == level && context->m_eBoundTarget == target
                      && context->m_nBoundDepth == depth;
    glBindFramebuffer(GL_FRAMEBUFFER, context->m_nDrawFbo);
    if (!same) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, colour, level);
        const bool stencil = m_pDepth && m_pDepth->HasStencil();
        // Both depth and stencil are detached first; otherwise a depth-only surface would be
        // joined by the stencil part of the one before it.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, depth);
        // Checked when the attachments change and remembered, because the query is not needed for
        // a repeated draw to the same target.
        context->m_bTargetComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        context->m_dwTargetSerial = m_dwTargetSerial;
        context->m_nBoundColour = colour;
        context->m_nBoundLevel = level;
        context->m_eBoundTarget = target;
        context->m_nBoundDepth = depth;
    }
    const tGfxViewport& vp = m_State.m_Viewport;
    const uint32_t viewport[6] = { vp.X, vp.Y, vp.Width, vp.Height, 0, 0 };
    uint32_t range[2];
    // Copies MinZ and MaxZ as eight raw bytes, which needs the two to lie side by side in the
    // viewport. The cache keeps them in words 4 and 5, after the four integers.
    memcpy(range, &vp.MinZ, 8);
    // A clear or a window blit leaves its own viewport and scissor behind. ForgetDrawState then
    // zeroes the context's serial, so same is false and everything here is sent again.
    if (!same || memcmp(context->m_adwViewport, viewport, 16) != 0 || memcmp(context->m_adwViewport + 4, range, 8) != 0) {
        // One pixel wider and taller, as PixelScale has it; the extra column and row lie outside
        // the target unless the viewport stops short of its right or bottom edge.
        glViewport(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width + 1), GLsizei(vp.Height + 1));
        // A full viewport on a 640 by 480 target becomes 641 by 481 in GL, and the extra pixels
        // miss the target. A viewport 320 wide would draw into column 320, so the scissor cuts it
        // off.
        if (vp.X + vp.Width < m_pTarget->m_Desc.Width || vp.Y + vp.Height < m_pTarget->m_Desc.Height) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDepthRange(vp.MinZ, vp.MaxZ);
        memcpy(context->m_adwViewport, viewport, 16);
        memcpy(context->m_adwViewport + 4, range, 8);
    }
    return context->m_bTargetComplete;
}

uint32_t GlDevice::GetAvailableTextureMem()
{
    return m_dwTextureMem;
}

int32_t GlDevice::TestCooperativeLevel()
{
    return m_pCore->m_bAlive ? D3D_OK : D3DERR_DEVICELOST;
}

// Replaces the back buffers by ones of the new size. Textures, buffers, programs and recorded
// states stay as they are.
int32_t GlDevice::Reset(tGfxPresentParameters* params)
{
    const cGlScope scope(*m_pCore);
    if (!scope || !params)
        return D3DERR_INVALIDCALL;
    ReleaseBackBuffers();
    m_Params = *params;
    m_bInScene = false;
    // GL may give a new texture the name of a deleted one, so comparing names alone could take the
    // old attachment for the new.
    ++m_dwTargetSerial;
    return MakeBackBuffers() ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Draws the front buffer over the whole window and swaps. The caller holds the scope, and the
// device must have a window.
void GlDevice::BlitToWindow()
{
    // Showing a frame makes the window system and the driver keep buffers of their own.
    const UncountedScope driverState;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_pCore->m_pWindow, &width, &height);
    // The calls below change state the draw caches believe they know, so the caches are dropped
    // for this context, the bound samplers included.
    m_pCore->Current()->ForgetDrawState();
    m_pCore->Current()->m_bSamplersBound = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The drawable may differ in size from the front buffer; the image is then stretched, smoothed
    // by the linear filter set below.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(m_nBlitProgram);
    GLint level = 0;
    GLenum target = GL_TEXTURE_2D;
    glActiveTexture(GL_TEXTURE0);
    // A bound sampler object would override the texture's own filters, so units 0 and 1 go without
    // one here.
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, m_pFront->ColourName(&level, &target));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glActiveTexture(GL_TEXTURE1);
    glBindSampler(1, 0);
    glBindTexture(GL_TEXTURE_2D, m_nRampTexture);
    glActiveTexture(GL_TEXTURE0);
    // The vertices come from gl_VertexID alone: corners (0,0), (2,0) and (0,2) reach clip
    // positions (-1,-1), (3,-1) and (-1,3), one triangle that covers the window.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    SDL_GL_SwapWindow(m_pCore->m_pWindow);
}

// Shows whole frames; the rectangles and the window passed are ignored. The back buffer is copied,
// not exchanged, so its image is still there for the next frame.
int32_t GlDevice::Present(const tGfxRect*, const tGfxRect*, void*)
{
    const cGlScope scope(*m_pCore);
    if (!scope)
        return D3DERR_DEVICELOST;
    CopySurface(*m_pCore, m_pBackBuffer, m_pFront);
    // Called from another thread, or headless, the front buffer is still updated but nothing
    // reaches a window.
    if (m_pCore->m_pWindow && std::this_thread::get_id() == m_pCore->m_MainThread)
        BlitToWindow();
    return D3D_OK;
}

// Sets a flag and sends nothing to GL. A second call without EndScene is refused.
int32_t GlDevice::BeginScene()
{
    const cGlScope scope(*m_pCore);
    if (!scope)
        return D3DERR_DEVICELOST;
    if (m_bInScene)
        return D3DERR_INVALIDCALL;
    m_bInScene = true;
    return D3D_OK;
}

int32_t GlDevice::EndScene()
{
    const cGlScope scope(*m_pCore);
    if (!m_bInScene)
        return D3DERR_INVALIDCALL;
    m_bInScene = false;
    return D3D_OK;
}

// Clears the chosen buffers within the viewport, over all of it when no rectangles are given.
// Asking for depth or stencil that the target does not have is no error.
int32_t GlDevice::Clear(uint32_t count, const tGfxRect* rects, uint32_t flags, uint32_t colour, float z,
                        uint32_t stencil)
{
    const cGlScope scope(*m_pCore);
    if (!scope)
        return D3DERR_DEVICELOST;
    // What the target lacks is not cleared; the rest is.
    if (!m_pDepth)
        flags &= ~uint32_t(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    else if (!m_pDepth->HasStencil())
        flags &= ~uint32_t(D3DCLEAR_STENCIL);
    if (!BindTarget())
        return D3DERR_INVALIDCALL;
    GLbitfield mask = 0;
    // glClear obeys the write masks the last draw left, so the mask of each buffer to be cleared
    // is opened. ForgetDrawState at the end makes the next draw set its own again.
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The colour is packed as alpha, red, green, blue from the top byte: 0x80FF0000 is full
        // red with an alpha of 128 / 255.
        glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                     float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
    }
    if (flags & D3DCLEAR_STENCIL) {
        mask |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(0xFFFFFFFF);
        glClearStencil(GLint(stencil));
    }
    // The viewport, or each rectangle within it; rows count from the top, as the targets keep them.
    const tGfxViewport& vp = m_State.m_Viewport;
    const tGfxRect whole = { int32_t(vp.X), int32_t(vp.Y), int32_t(vp.X + vp.Width), int32_t(vp.Y + vp.Height) };
    // The whole target needs no scissor, and a rasteriser clears it fastest without one.
    if (!(rects && count) && vp.X == 0 && vp.Y == 0 && vp.Width == m_pTarget->m_Desc.Width
        && vp.Height == m_pTarget->m_Desc.Height) {
        glDisable(GL_SCISSOR_TEST);
        glClear(mask);
        m_pCore->Current()->ForgetDrawState();
        return D3D_OK;
    }
    glEnable(GL_SCISSOR_TEST);
    // With no rectangles the loop runs once, for the viewport itself.
    for (uint32_t i = 0; i < (rects && count ? count : 1); ++i) {
        const tGfxRect r = rects && count ? rects[i] : whole;
        // Cut to the viewport: a rectangle from 600 to 700 in a viewport ending at 640 clears 600
        // to 640.
        const int32_t left = std::max(r.left, whole.left), top = std::max(r.top, whole.top);
        const int32_t right = std::min(r.right, whole.right), bottom = std::min(r.bottom, whole.bottom);
        // A rectangle outside the viewport leaves nothing, and glScissor refuses negative sizes.
        if (right <= left || bottom <= top)
            continue;
        glScissor(left, top, right - left, bottom - top);
        glClear(mask);
    }
    glDisable(GL_SCISSOR_TEST);
    m_pCore->Current()->ForgetDrawState();
    return D3D_OK;
}

int32_t GlDevice::GetDeviceCaps(tGfxCaps* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = m_Caps;
    return D3D_OK;
}

int32_t GlDevice::GetDisplayMode(tGfxDisplayMode* mode)
{
    if (!mode)
        return D3DERR_INVALIDCALL;
    // The front buffer is the device's own, of the back buffer's size, windowed or not.
    *mode = { m_Params.BackBufferWidth, m_Params.BackBufferHeight, m_Params.FullScreen_RefreshRateInHz,
              m_Params.Windowed ? D3DFMT_X8R8G8B8 : m_Params.BackBufferFormat };
    return D3D_OK;
}

// Keeps the ramp and rewrites its texture; the window shows it from the next blit on. A null ramp
// changes nothing.
void GlDevice::SetGammaRamp(uint32_t, const tGfxGammaRamp* ramp)
{
    if (!ramp)
        return;
    const cGlScope scope(*m_pCore);
    m_Ramp = *ramp;
    if (!scope)
        return;
    glBindTexture(GL_TEXTURE_2D, m_nRampTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_bRamp8) {
        // v / 65535 as the window rounds it to 8 bits; no entry falls halfway.
        const auto byte = [](uint16_t v) { return uint8_t((uint32_t(v) * 255u + 32767u) / 65535u); };
        uint8_t texels[256 * 4];
        for (int i = 0; i < 256; ++i) {
            // Identity entry 128 is 128 * 257 = 32896, and (32896 * 255 + 32767) / 65535 gives
            // back 128, so the default ramp leaves an 8-bit colour unchanged.
            texels[i * 4] = byte(m_Ramp.red[i]);
            texels[i * 4 + 1] = byte(m_Ramp.green[i]);
            texels[i * 4 + 2] = byte(m_Ramp.blue[i]);
            texels[i * 4 + 3] = 255;
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        return;
    }
    uint16_t texels[256 * 3];
    for (int i = 0; i < 256; ++i) {
        texels[i * 3] = m_Ramp.red[i];
        texels[i * 3 + 1] = m_Ramp.green[i];
        texels[i * 3 + 2] = m_Ramp.blue[i];
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGB, GL_UNSIGNED_SHORT, texels);
}

// Makes a chain with a colour buffer of at least 1 by 1 and no depth surface. The chain takes over
// the surface's first reference, so it is not released here on success.
int32_t GlDevice::CreateAdditionalSwapChain(tGfxPresentParameters* params, SwapChain** chain)
{
    if (!chain || !params)
        return D3DERR_INVALIDCALL;
    *chain = nullptr;
    auto* back = new GlSurface(m_pCore, GlSurface::COLOUR, std::max(1u, params->BackBufferWidth),
                               std::max(1u, params->BackBufferHeight), D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET,
                               D3DPOOL_DEFAULT);
    if (!back->Create()) {
        back->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *chain = new GlSwapChain(this, back, params->hDeviceWindow);
    return D3D_OK;
}

// The device has one back buffer, so index 0 alone is valid. The caller gets a reference of its
// own and must release it.
int32_t GlDevice::GetBackBuffer(uint32_t index, Surface** surface)
{
    const cGlScope scope(*m_pCore);
    if (index != 0 || !surface || !m_pBackBuffer)
        return D3DERR_INVALIDCALL;
    m_pBackBuffer->Retain();
    *surface = m_pBackBuffer;
    return D3D_OK;
}

// Reads the front buffer into a memory surface, whose size may differ; the top left part common to
// both is copied. Both accepted formats have four bytes a pixel, so the rows need no conversion.
int32_t GlDevice::GetFrontBuffer(Surface* dest)
{
    const cGlScope scope(*m_pCore);
    auto* image = dynamic_cast<GlSurface*>(dest);
    if (!image || image->m_eKind != GlSurface::IMAGE
        || (image->m_Desc.Format != D3DFMT_A8R8G8B8 && image->m_Desc.Format != D3DFMT_X8R8G8B8))
        return D3DERR_INVALIDCALL;
    if (!scope)
        return D3DERR_DEVICELOST;
    const uint32_t w = m_pFront->m_Desc.Width, h = m_pFront->m_Desc.Height;
    std::vector<uint8_t> front(size_t(w) * h * 4);
    GLint level = 0;
    GLenum target = GL_TEXTURE_2D;
    ReadColour(*m_pCore, m_pFront->ColourName(&level, &target), w, h, front.data(), w * 4);
    // What the image holds beyond the front buffer stays black.
    std::fill(image->m_Bits.begin(), image->m_Bits.end(), 0);
    // From 640 by 480 into an image of 800 by 600, this copies 480 rows of 2560 bytes. Source and
    // image each step by their own pitch.
    const uint32_t rows = std::min(h, image->m_Desc.Height), bytes = std::min(w, image->m_Desc.Width) * 4;
    for (uint32_t y = 0; y < rows; ++y)
        memcpy(image->m_Bits.data() + size_t(y) * image->m_dwPitch, front.data() + size_t(y) * w * 4, bytes);
    return D3D_OK;
}

// The format is looked up just to refuse unknown ones. An image surface lives in memory, so no GL
// object is made.
int32_t GlDevice::CreateImageSurface(uint32_t width, uint32_t height, eGfxFormat format, Surface** surface)
{
    tGlFormat gl;
    if (!surface || !width || !height || !FormatOf(format, &gl))
        return D3DERR_INVALIDCALL;
    *surface = new GlSurface(m_pCore, GlSurface::IMAGE, width, height, format, 0, D3DPOOL_SYSTEMMEM);
    return D3D_OK;
}

// The multisample type is ignored. The pointer is nulled before the checks, so a refused call
// leaves the caller no stale surface.
int32_t GlDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, eGfxFormat format, eGfxMultiSample,
                                            Surface** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!IsDepthFormat(format) || !width || !height)
        return D3DERR_INVALIDCALL;
    auto* depth = new GlSurface(m_pCore, GlSurface::DEPTH, width, height, format, D3DUSAGE_DEPTHSTENCIL,
                                D3DPOOL_DEFAULT);
    if (!depth->Create()) {
        depth->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *surface = depth;
    return D3D_OK;
}

int32_t GlDevice::CopyRects(Surface* source, const tGfxRect* sourceRects, uint32_t count, Surface* dest,
                            const tGfxPoint*)
{
    // Whole surfaces only: the renderer copies nothing else.
    if (sourceRects && count)
        return D3DERR_INVALIDCALL;
    return CopySurface(*m_pCore, dynamic_cast<GlSurface*>(source), dynamic_cast<GlSurface*>(dest));
}

// A null depth surface takes depth away, while a null target leaves the current one in place.
// Colour surfaces and texture levels can be targets; plain memory and depth surfaces cannot.
int32_t GlDevice::SetRenderTarget(Surface* target, Surface* depth)
{
    const cGlScope scope(*m_pCore);
    auto* colour = dynamic_cast<GlSurface*>(target);
    auto* z = dynamic_cast<GlSurface*>(depth);
    if (target && (!colour || colour->m_eKind == GlSurface::IMAGE || colour->m_eKind == GlSurface::DEPTH))
        return D3DERR_INVALIDCALL;
    if (depth && (!z || z->m_eKind != GlSurface::DEPTH))
        return D3DERR_INVALIDCALL;
    // No target keeps the current one; the viewport becomes the whole new target.
    if (colour)
        Hold(&m_pTarget, colour);
    Hold(&m_pDepth, z);
    CountState();
    m_State.m_Viewport = { 0, 0, m_pTarget->m_Desc.Width, m_pTarget->m_Desc.Height, 0.0f, 1.0f };
    // The pixel scale sent to the shaders depends on the viewport's size, which has just changed.
    ++m_State.m_dwTransformSerial;
    ++m_dwTargetSerial;
    return D3D_OK;
}

int32_t GlDevice::GetRenderTarget(Surface** target)
{
    const cGlScope scope(*m_pCore);
    if (!target || !m_pTarget)
        return D3DERR_INVALIDCALL;
    m_pTarget->Retain();
    *target = m_pTarget;
    return D3D_OK;
}

int32_t GlDevice::GetDepthStencilSurface(Surface** depth)
{
    const cGlScope scope(*m_pCore);
    if (!depth)
        return D3DERR_INVALIDCALL;
    *depth = m_pDepth;
    if (!m_pDepth)
        return D3DERR_NOTFOUND;
    m_pDepth->Retain();
    return D3D_OK;
}

// Takes a viewport that lies wholly within the target and refuses any other, without clipping it.
int32_t GlDevice::SetViewport(const tGfxViewport* viewport)
{
    const cGlScope scope(*m_pCore);
    if (!viewport || !m_pTarget)
        return D3DERR_INVALIDCALL;
    // Added in 64 bits: an X of 0xFFFFFFFF with a width of 2 would wrap to 1 in 32 bits and pass
    // the check.
    const uint64_t right = uint64_t(viewport->X) + viewport->Width, bottom = uint64_t(viewport->Y) + viewport->Height;
    if (right > m_pTarget->m_Desc.Width || bottom > m_pTarget->m_Desc.Height)
        return D3DERR_INVALIDCALL;
    m_State.m_Viewport = *viewport;
    ++m_State.m_dwTransformSerial;
    return D3D_OK;
}

// Sizes above the limits Open found are refused before any object is made. On success the caller
// owns the texture's first reference.
int32_t GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, eGfxFormat format,
                                eGfxPool pool, Texture** texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!width || !height || width > m_Caps.MaxTextureWidth || height > m_Caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    auto* made = new GlPlainTexture(m_pCore, width, height, levels, usage, format, pool);
    if (!made->m_Texture.Create()) {
        made->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *texture = made;
    return D3D_OK;
}

int32_t GlDevice::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, eGfxFormat format, eGfxPool pool,
                                    CubeTexture** texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!edge || edge > m_Caps.MaxTextureWidth)
        return D3DERR_INVALIDCALL;
    auto* made = new GlCubeTexture(m_pCore, edge, levels, usage, format, pool);
    if (!made->m_Texture.Create()) {
        made->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *texture = made;
    return D3D_OK;
}

// Remembers the texture for a stage; PrepareDraw fetches its GL name at the draw. A null texture
// empties the stage. Scratch textures have no GL name and are refused, as are objects of another
// kind.
int32_t GlDevice::SetTexture(uint32_t stage, BaseTexture* texture)
{
    const cGlScope scope(*m_pCore);
    const GlTexture* gl = texture ? GlTextureOf(texture) : nullptr;
    if (stage >= kGlStages || (texture && (!gl || gl->m_ePool == D3DPOOL_SCRATCH)))
        return D3DERR_INVALIDCALL;
    if (m_apTextures[stage] != texture)
        CountState();
    Hold(&m_apTextures[stage], texture);
    return D3D_OK;
}

// The usage's dynamic flag decides how the buffer is refilled; the vertex format and the pool are
// ignored. A length of 0 yields a null buffer and an error.
int32_t GlDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t, eGfxPool, VertexBuffer** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = length ? new GlVertexBuffer(m_pCore, length, (usage & D3DUSAGE_DYNAMIC) != 0) : nullptr;
    return length ? D3D_OK : D3DERR_INVALIDCALL;
}

int32_t GlDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, eGfxFormat format, eGfxPool, IndexBuffer** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (!length || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *buffer = new GlIndexBuffer(m_pCore, length, format, (usage & D3DUSAGE_DYNAMIC) != 0);
    return D3D_OK;
}

// There is one stream, number 0. A null buffer or a stride of 0 is accepted here and refused by
// the draw that would use it.
int32_t GlDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride)
{
    const cGlScope scope(*m_pCore);
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    if (m_pStream != buffer)
        CountState();
    Hold(&m_pStream, buffer);
    m_dwStride = stride;
    return D3D_OK;
}

int32_t GlDevice::SetIndices(IndexBuffer* buffer, uint32_t baseVertex)
{
    const cGlScope scope(*m_pCore);
    if (m_pIndices != buffer)
        CountState();
    Hold(&m_pIndices, buffer);
    m_dwBaseVertex = baseVertex;
    return D3D_OK;
}

// A repeated value leaves the serial alone, so setting the same state again makes no later draw
// resend anything.
int32_t GlDevice::SetRenderState(eGfxRenderState state, uint32_t value)
{
    const cGlScope scope(*m_pCore);
    if (uint32_t(state) >= 256)
        return D3DERR_INVALIDCALL;
    if (m_State.m_adwRender[state] != value) {
        m_State.m_adwRender[state] = value;
        ++m_State.m_dwRenderSerial;
        CountState();
    }
    return D3D_OK;
}

// Stage states share the render serial, so a change here also makes a built-in pair send its fog
// and alpha values again.
int32_t GlDevice::SetTextureStageState(uint32_t stage, eGfxTextureStageState state, uint32_t value)
{
    const cGlScope scope(*m_pCore);
    if (stage >= kGlStages || uint32_t(state) >= 32)
        return D3DERR_INVALIDCALL;
    if (m_State.m_adwStage[stage][state] != value) {
        m_State.m_adwStage[stage][state] = value;
        ++m_State.m_dwRenderSerial;
        CountState();
    }
    return D3D_OK;
}

int32_t GlDevice::SetTransform(eGfxTransformState state, const float* matrix)
{
    const cGlScope scope(*m_pCore);
    if (!matrix)
        return D3DERR_INVALIDCALL;
    // Picks the matrix by its state number: D3DTS_WORLD + 2 is m_amWorld[2], and D3DTS_WORLD + 4
    // is refused. View, projection and the texture matrices have slots of their own.
    float* slot = state == D3DTS_VIEW ? m_State.m_mView
                  : state == D3DTS_PROJECTION ? m_State.m_mProj
                  : state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + kGlStages ? m_State.m_amTexture[state - D3DTS_TEXTURE0]
                  : state >= D3DTS_WORLD && state < D3DTS_WORLD + 4 ? m_State.m_amWorld[state - D3DTS_WORLD]
                                                                  : nullptr;
    if (!slot)
        return D3DERR_INVALIDCALL;
    memcpy(slot, matrix, 16 * sizeof(float));
    ++m_State.m_dwTransformSerial;
    return D3D_OK;
}

// Lights, their switches and the material share one serial, so changing any of them marks the
// whole lighting state as new. Setting a light does not turn it on; LightEnable does.
int32_t GlDevice::SetLight(uint32_t index, const tGfxLight* light)
{
    const cGlScope scope(*m_pCore);
    if (index >= kGlLights || !light)
        return D3DERR_INVALIDCALL;
    m_State.m_aLights[index] = *light;
    ++m_State.m_dwLightSerial;
    return D3D_OK;
}

int32_t GlDevice::LightEnable(uint32_t index, bool enable)
{
    const cGlScope scope(*m_pCore);
    if (index >= kGlLights)
        return D3DERR_INVALIDCALL;
    m_State.m_abLightOn[index] = enable;
    ++m_State.m_dwLightSerial;
    return D3D_OK;
}

int32_t GlDevice::SetMaterial(const tGfxMaterial* material)
{
    const cGlScope scope(*m_pCore);
    if (!material)
        return D3DERR_INVALIDCALL;
    m_State.m_Material = *material;
    ++m_State.m_dwLightSerial;
    return D3D_OK;
}

// Programs are kept by handle (odd, so that no vertex format is taken for one).
// Named built-ins compile and run; token code is kept but not run: a draw with it
// is refused.
int32_t GlDevice::CreateProgram(bool vertex, const uint32_t* declaration, const void* function, uint32_t size,
                                uint32_t* handle)
{
    const cGlScope scope(*m_pCore);
    if (!handle)
        return D3DERR_INVALIDCALL;
    *handle = kNoShader;
    // Number 3 gives the handle 0x30001. The number is used up even when the compile fails, so no
    // two calls share one.
    const uint32_t made = (m_dwNextShader++ << 16) | 1;
    if (const tGfxBuiltinProgram* program = BuiltinProgramOf(function, size)) {
        std::string error;
        // A context is needed only to compile; other code gets its handle without one, and
        // PrepareDraw later refuses it.
        if (!scope)
            return D3DERR_DEVICELOST;
        if (!m_Builtins.Create(made, vertex, declaration, *program, &error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return D3DERR_INVALIDCALL;
        }
    }
    *handle = made;
    return D3D_OK;
}

int32_t GlDevice::CreateVertexShader(const uint32_t* declaration, const void* function, uint32_t size,
                                     uint32_t* handle)
{
    return CreateProgram(true, declaration, function, size, handle);
}

int32_t GlDevice::CreatePixelShader(const void* function, uint32_t size, uint32_t* handle)
{
    return CreateProgram(false, nullptr, function, size, handle);
}

// A handle without a compiled stage is accepted too, so the result of Delete is not looked at. If
// the handle is still set, later draws with it are refused.
int32_t GlDevice::DeleteVertexShader(uint32_t handle)
{
    const cGlScope scope(*m_pCore);
    if (scope)
        m_Builtins.Delete(handle);
    return D3D_OK;
}

int32_t GlDevice::DeletePixelShader(uint32_t handle)
{
    const cGlScope scope(*m_pCore);
    if (scope)
        m_Builtins.Delete(handle);
    return D3D_OK;
}

// The value is not checked here: it may be a vertex format or a program's handle, and PrepareDraw
// decides at the draw.
int32_t GlDevice::SetVertexShader(uint32_t handle)
{
    const cGlScope scope(*m_pCore);
    if (m_dwVertexShader != handle)
        CountState();
    m_dwVertexShader = handle;
    return D3D_OK;
}

int32_t GlDevice::SetPixelShader(uint32_t handle)
{
    const cGlScope scope(*m_pCore);
    if (m_dwPixelShader != handle)
        CountState();
    m_dwPixelShader = handle;
    return D3D_OK;
}

// Constants belong to the device and not to a program, so they may be set before the program is
// chosen and survive a change of program.
int32_t GlDevice::SetVertexShaderConstant(uint32_t reg, const float* data, uint32_t count)
{
    const cGlScope scope(*m_pCore);
    return m_Builtins.SetConstants(true, reg, data, count) ? D3D_OK : D3DERR_INVALIDCALL;
}

int32_t GlDevice::SetPixelShaderConstant(uint32_t reg, const float* data, uint32_t count)
{
    const cGlScope scope(*m_pCore);
    return m_Builtins.SetConstants(false, reg, data, count) ? D3D_OK : D3DERR_INVALIDCALL;
}

// Chooses between a built-in pair and the fixed-function program and readies everything but the
// draw itself. The caller must have bound its array buffer, because the attribute pointers take
// the buffer bound at that moment.
bool GlDevice::PrepareDraw(size_t offset, uint32_t stride, uint64_t source)
{
    const bool builtin = m_Builtins.Has(m_dwVertexShader);
    // Without a compiled vertex program, the draw needs a vertex format that is even and not 0,
    // and no pixel program. The handle 0x30001 of code that was not compiled fails on its low bit.
    if (!builtin && ((m_dwVertexShader & 1) || m_dwPixelShader != kNoShader || !m_dwVertexShader))
        return false;
    if (!BindTarget())
        return false;
    // Names are fetched at every draw, so the recorded state follows the textures now held; an
    // empty stage gets 0.
    for (uint32_t i = 0; i < kGlStages; ++i) {
        GlTexture* texture = GlTextureOf(m_apTextures[i]);
        m_State.m_anTexture[i] = texture ? texture->m_nName : 0;
        m_State.m_abCube[i] = texture && texture->m_bCube;
    }
    if (builtin) {
        if (!m_Builtins.Apply(*m_pCore->Current(), m_State, m_Program, m_dwVertexShader, m_dwPixelShader,
                              m_pDepth != nullptr, m_pDepth && m_pDepth->HasStencil(), stride, offset)) {
            // A refused pair may leave no text, for example when no pixel program is set, so an
            // empty error is not printed.
            if (!m_Builtins.GetError().empty() && m_Builtins.GetError() != m_ReportedError) {
                m_ReportedError = m_Builtins.GetError();
                fprintf(stderr, "%s\n", m_ReportedError.c_str());
            }
            return false;
        }
        return true;
    }
    if (!m_Program.Apply(*m_pCore->Current(), m_State, m_dwVertexShader, m_pDepth != nullptr,
                         m_pDepth && m_pDepth->HasStencil())) {
        if (m_Program.GetError() != m_ReportedError) {
            m_ReportedError = m_Program.GetError();
            fprintf(stderr, "%s\n", m_ReportedError.c_str());
        }
        return false;
    }
    // The array buffer bound by the caller is the one the format reads.
    tThreadContext& context = *m_pCore->Current();
    // The buffer's serial is part of the comparison because GL may reuse a deleted buffer's name,
    // and the old pointers would then seem valid.
    const uint64_t format[4] = { m_dwVertexShader, stride, offset, source };
    if (!context.m_bFormatKnown || memcmp(context.m_adwFormat, format, sizeof(format)) != 0) {
        cGlProgram::SetVertexFormat(m_dwVertexShader, stride, offset);
        memcpy(context.m_adwFormat, format, sizeof(format));
        context.m_bFormatKnown = true;
    }
    return true;
}

// Draws from the set vertex buffer. A range beyond its end is refused, as are an unknown type and
// a missing stream or stride.
int32_t GlDevice::DrawPrimitive(eGfxPrimitiveType type, uint32_t startVertex, uint32_t primitives)
{
    const cGlScope scope(*m_pCore);
    if (!scope)
        return D3DERR_DEVICELOST;
    auto* stream = dynamic_cast<GlVertexBuffer*>(m_pStream);
    const uint32_t count = VertexCount(type, primitives);
    // In 64 bits, so large values cannot wrap: 6 vertices from vertex 100 at a stride of 32 need
    // 3392 bytes.
    if (!stream || !m_dwStride || !count || (uint64_t(startVertex) + count) * m_dwStride > stream->m_Buffer.m_Bytes.size())
        return D3DERR_INVALIDCALL;
    glBindBuffer(GL_ARRAY_BUFFER, stream->m_Buffer.Name());
    if (!PrepareDraw(0, m_dwStride, stream->m_Buffer.m_qwSerial))
        return D3DERR_INVALIDCALL;
    glDrawArrays(Mode(type), GLint(startVertex), GLsizei(count));
    CountDraw();
    return D3D_OK;
}

// Ignores the vertex range the caller states. The range of indices is checked against the size of
// the index buffer.
int32_t GlDevice::DrawIndexedPrimitive(eGfxPrimitiveType type, uint32_t, uint32_t, uint32_t startIndex,
                                       uint32_t primitives)
{
    const cGlScope scope(*m_pCore);
    if (!scope)
        return D3DERR_DEVICELOST;
    auto* stream = dynamic_cast<GlVertexBuffer*>(m_pStream);
    auto* indices = dynamic_cast<GlIndexBuffer*>(m_pIndices);
    const uint32_t count = VertexCount(type, primitives);
    if (!stream || !indices || !m_dwStride || !count)
        return D3DERR_INVALIDCALL;
    const uint32_t size = indices->m_eFormat == D3DFMT_INDEX32 ? 4 : 2;
    if ((uint64_t(startIndex) + count) * size > indices->m_Buffer.m_Bytes.size())
        return D3DERR_INVALIDCALL;
    glBindBuffer(GL_ARRAY_BUFFER, stream->m_Buffer.Name());
    if (!PrepareDraw(0, m_dwStride, stream->m_Buffer.m_qwSerial))
        return D3DERR_INVALIDCALL;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->m_Buffer.Name());
    // With an index buffer bound, GL reads this pointer as a byte offset: start 6 with 16-bit
    // indices is 12.
    const void* first = reinterpret_cast<const void*>(size_t(startIndex) * size);
    if (m_dwBaseVertex)
        glDrawElementsBaseVertex(Mode(type), GLsizei(count), size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, first,
                                 GLint(m_dwBaseVertex));
    else
        glDrawElements(Mode(type), GLsizei(count), size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, first);
    CountDraw();
    return D3D_OK;
}

// Copies the caller's vertices into the stream buffer, so the memory is free again on return.
// glBufferData gives it new contents whole, and an earlier draw keeps the data it was issued with.
int32_t GlDevice::DrawPrimitiveUP(eGfxPrimitiveType type, uint32_t primitives, const void* vertices, uint32_t stride)
{
    const cGlScope scope(*m_pCore);
    if (!scope)
        return D3DERR_DEVICELOST;
    const uint32_t count = VertexCount(type, primitives);
    if (!vertices || !stride || !count)
        return D3DERR_INVALIDCALL;
    glBindBuffer(GL_ARRAY_BUFFER, m_nStreamVertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(count) * stride), vertices, GL_STREAM_DRAW);
    if (!PrepareDraw(0, stride, 0))
        return D3DERR_INVALIDCALL;
    glDrawArrays(Mode(type), 0, GLsizei(count));
    CountDraw();
    // The device API drops its stream source after a draw from memory.
    Hold(&m_pStream, static_cast<VertexBuffer*>(nullptr));
    return D3D_OK;
}

// Draws with both vertices and indices from the caller's memory. After a successful draw the
// device holds neither a stream nor an index buffer, so both must be set again before a draw from
// buffers.
int32_t GlDevice::DrawIndexedPrimitiveUP(eGfxPrimitiveType type, uint32_t minIndex, uint32_t vertices,
                                         uint32_t primitives, const void* indices, eGfxFormat indexFormat,
                                         const void* vertexData, uint32_t stride)
{
    const cGlScope scope(*m_pCore);
    if (!scope)
        return D3DERR_DEVICELOST;
    const uint32_t count = VertexCount(type, primitives);
    if (!indices || !vertexData || !stride || !count || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    const uint32_t size = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    glBindBuffer(GL_ARRAY_BUFFER, m_nStreamVertices);
    // Indices count from the start of the vertex data, so the part below the lowest index is sent
    // too: a lowest index of 10 with 20 vertices at a stride of 24 sends 720 bytes, all of which
    // the caller must supply.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr((size_t(minIndex) + vertices) * stride), vertexData, GL_STREAM_DRAW);
    if (!PrepareDraw(0, stride, 0))
        return D3DERR_INVALIDCALL;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_nStreamIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(count) * size), indices, GL_STREAM_DRAW);
    // A null pointer here means offset 0 in the index buffer just filled.
    glDrawElements(Mode(type), GLsizei(count), size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    CountDraw();
    Hold(&m_pStream, static_cast<VertexBuffer*>(nullptr));
    Hold(&m_pIndices, static_cast<IndexBuffer*>(nullptr));
    return D3D_OK;
}

} // namespace

// Loads the GL entry points before anything else, then makes and opens the device. On success the
// caller owns its one reference; on failure the pointer stays null and GetGlDeviceError has the
// reason.
int32_t CreateGlDevice(void* window, const tGfxPresentParameters& params, const tGfxCaps& caps,
                       uint32_t textureMemory, Device** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (!LoadEpoxy(&t_Error))
        return D3DERR_NOTAVAILABLE;
    auto* made = new GlDevice(params, caps, textureMemory);
    if (!made->Open(window)) {
        // Kept aside while the half-opened device is torn down on this same thread, so the text
        // that explains the failure is the one that remains.
        const std::string error = t_Error;
        made->Release();
        t_Error = error;
        return D3DERR_NOTAVAILABLE;
    }
    *device = made;
    return D3D_OK;
}

// The pointer belongs to this thread's text and holds until that text changes or the thread ends.
// After a successful creation it is empty.
const char* GetGlDeviceError()
{
    return t_Error.c_str();
}

} // namespace platform::gfx
