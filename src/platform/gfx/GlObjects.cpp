/*
 * Holds the device's surfaces, textures and buffers as GL objects, together with the per-thread
 * contexts they are reached through. GL work runs inside a cGlScope, which takes the core's lock,
 * makes the calling thread's context current and, when the outermost scope ends, flushes and hands
 * the context back where another thread may need it. Texture levels are locked as copies in memory
 * that are read from GL and written back on unlock, while buffers keep their bytes in memory and
 * send what changed when their GL name is asked for. CopySurface joins the kinds of surface,
 * choosing between a memory copy, an upload, a readback and a framebuffer blit. Once the core has
 * shut down, scopes turn false and the objects skip their GL calls.
 */
#include "platform/gfx/GlCore.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <epoxy/egl.h>

#include "platform/gfx/GfxImage.h"
#include "platform/system/Thread.h"

namespace platform::gfx::gl {

namespace {

bool Is32BitColour(eGfxFormat format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// Sets the row length for both directions, in pixels: a pitch of 1024 bytes at 4 bytes a pixel
// gives 256. With bytes at 0 the length becomes 0, which GL takes as rows exactly as wide as the
// image. The alignment of 1 keeps GL from adding padding of its own at the end of a row.
void PixelStore(uint32_t pitch, uint32_t bytes)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const GLint length = bytes ? GLint(pitch / bytes) : 0;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, length);
    glPixelStorei(GL_PACK_ROW_LENGTH, length);
}

// X8L8V8U8 words (du, dv signed, luminance unsigned) as signed 16-bit channels of
// the same values, and back.
std::vector<int16_t> WidenLumBump(const uint8_t* bits, uint32_t width, uint32_t height, uint32_t pitch)
{
    // The fourth channel stays at this zero, since the format's X byte carries no value.
    std::vector<int16_t> wide(size_t(width) * height * 4, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* in = bits + size_t(y) * pitch + size_t(x) * 4;
            int16_t* out = &wide[(size_t(y) * width + x) * 4];
            // A signed byte reaches down to -128, which has no positive partner, so it is clamped
            // to -127 and both ends land on -32767 and 32767. A byte of 64 becomes 64 * 32767 /
            // 127 = 16512.
            out[0] = int16_t(std::max(-127, int(int8_t(in[0]))) * 32767 / 127);
            out[1] = int16_t(std::max(-127, int(int8_t(in[1]))) * 32767 / 127);
            out[2] = int16_t((in[2] * 32767 + 127) / 255);
        }
    return wide;
}

// The inverse of WidenLumBump. Half the divisor is added with the sign of the value, because
// integer division cuts towards zero: 16512 * 127 + 16383 over 32767 gives 64 again, the byte it
// was widened from. A byte of -128 comes back as -127, because widening clamps it.
void NarrowLumBump(const std::vector<int16_t>& wide, uint32_t width, uint32_t height, uint32_t pitch, uint8_t* bits)
{
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const int16_t* in = &wide[(size_t(y) * width + x) * 4];
            uint8_t* out = bits + size_t(y) * pitch + size_t(x) * 4;
            out[0] = uint8_t(int8_t((in[0] * 127 + (in[0] < 0 ? -16383 : 16383)) / 32767));
            out[1] = uint8_t(int8_t((in[1] * 127 + (in[1] < 0 ? -16383 : 16383)) / 32767));
            // Luminance has no sign, so a negative channel counts as 0. A byte of 128 widens to
            // 16448 and comes back here as 128.
            out[2] = uint8_t((std::max<int>(0, in[2]) * 255 + 16383) / 32767);
            out[3] = 0;
        }
}

// The EGL context this thread last made current through a core. The dispatch library asks
// the process's id on every EGL call (its check for a fork): asking EGL for the current
// context and API on every device call took a sixth of the drawing thread's time. Whoever
// else makes another context current on the thread puts this one back before the device
// is called again.
thread_local void* t_pEglCurrent = nullptr;

} // namespace

// Fills in, by position, the internal format, the transfer format and type, the bytes of a pixel
// and the bytes of a compressed block; one of the last two is 0 in each entry. An unknown format
// returns false and leaves the output untouched, so a caller that ignores the result must zero it
// first.
bool FormatOf(eGfxFormat format, tGlFormat* out)
{
    // The device's channel order is kept in memory: A8R8G8B8 is the bytes B, G, R, A.
    switch (format) {
    case D3DFMT_A8R8G8B8:
        *out = { GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, 0 };
        return true;
    // The internal format has no alpha, so the X byte is dropped on upload and sampling gives an
    // alpha of 1.
    case D3DFMT_X8R8G8B8:
        *out = { GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, 4, 0 };
        return true;
    case D3DFMT_R8G8B8:
        *out = { GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 3, 0 };
        return true;
    // Here red sits in the top bits of the word, which is GL_RGB with the plain packed type; the
    // 1555 and 4444 words have alpha on top and need GL_BGRA with the reversed types.
    case D3DFMT_R5G6B5:
        *out = { GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, 0 };
        return true;
    case D3DFMT_X1R5G5B5:
        *out = { GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, 0 };
        return true;
    case D3DFMT_A1R5G5B5:
        *out = { GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, 0 };
        return true;
    case D3DFMT_A4R4G4B4:
        *out = { GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, 0 };
        return true;
    case D3DFMT_V8U8:
        *out = { GL_RG8_SNORM, GL_RG, GL_BYTE, 2, 0 };
        return true;
    case D3DFMT_X8L8V8U8:
        // Signed du and dv beside an unsigned luminance, as the programs read them
        // (rg the offset, b the luminance): 16-bit signed channels, converted at upload.
        *out = { GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, 4, 0 };
        return true;
    case D3DFMT_Q8W8V8U8:
        *out = { GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 4, 0 };
        return true;
    case D3DFMT_DXT1:
        *out = { GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 0, 8 };
        return true;
    // DXT2 and DXT3 share one block layout and differ in whether the colours count as
    // premultiplied by alpha, which GL does not record. DXT4 and DXT5 pair up below in the same
    // way.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
        *out = { GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 0, 16 };
        return true;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        *out = { GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 0, 16 };
        return true;
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
        *out = { GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, 0 };
        return true;
    // Each depth format that carries stencil bits gets 8 of them, whatever its own count.
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D15S1:
        *out = { GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, 0 };
        return true;
    case D3DFMT_D24X8:
    case D3DFMT_D32:
        *out = { GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4, 0 };
        return true;
    default:
        return false;
    }
}

// A range test: it holds as long as the enumeration keeps the depth formats' values between these
// two and puts no colour format among them.
bool IsDepthFormat(eGfxFormat format)
{
    return format >= D3DFMT_D16_LOCKABLE && format <= D3DFMT_D16;
}

// Compressed and unknown formats have 0 bytes a pixel in the table, so 4 is passed in their place.
// The result of FormatOf can be ignored because the structure starts zeroed.
void LevelLayout(eGfxFormat format, uint32_t width, uint32_t height, uint32_t* pitch, uint32_t* rows)
{
    tGlFormat gl = {};
    FormatOf(format, &gl);
    gfx::LevelLayout(format, width, height, gl.m_dwBytes ? gl.m_dwBytes : 4, pitch, rows);
}

// ---------------------------------------------------------------------------
// Contexts

cGlCore::~cGlCore()
{
    Shutdown();
}

// Looks up the context by the calling thread's id without creating one, so it is null on a thread
// that has not yet been through MakeCurrent.
tThreadContext* cGlCore::Current()
{
    const auto found = m_Contexts.find(std::this_thread::get_id());
    return found == m_Contexts.end() ? nullptr : &found->second;
}

// Gives the calling thread a context and makes it current; false means that no GL call may follow.
// It changes the map of contexts, so the core's lock must be held, as cGlScope does.
bool cGlCore::MakeCurrent()
{
    if (!m_bAlive)
        return false;
    tThreadContext* context = Current();
    if (!context) {
        // A thread of its own: a context sharing the main one's objects. A window
        // has one spare context, made beside the main one on the main thread.
        tThreadContext made;
        if (m_pDisplay) {
            // The API is chosen per thread.
            eglBindAPI(EGL_OPENGL_API);
            const EGLint attributes[] = { EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                          EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                          EGL_NONE };
            made.m_pContext = eglCreateContext(m_pDisplay, EGL_NO_CONFIG_KHR, m_pMainContext, attributes);
        } else {
            // The spare, or the context of a thread beside the main one that has let go of
            // it (they do after each call): a second loading screen needs one too.
            auto spare = m_Contexts.find(std::thread::id());
            // The spare is filed under the default thread id, which belongs to no running thread.
            // When it is taken already, an entry of a thread other than the main one is moved over
            // to this thread instead.
            if (spare == m_Contexts.end())
                spare = std::find_if(m_Contexts.begin(), m_Contexts.end(),
                                     [this](const auto& entry) { return entry.first != m_MainThread; });
            if (spare != m_Contexts.end()) {
                made = spare->second;
                m_Contexts.erase(spare);
            }
        }
        // Nothing has been filed for this thread yet, so a later call tries again from the start.
        if (!made.m_pContext)
            return false;
        context = &(m_Contexts[std::this_thread::get_id()] = made);
    }
    if (m_pDisplay) {
        // When the remembered context matches, no EGL call is made at all. This holds only if
        // every place that lets go of the context also clears the pointer.
        if (t_pEglCurrent != context->m_pContext) {
            // eglGetCurrentContext answers for the API bound on this thread, so the API has to be
            // right before the question is asked.
            if (eglQueryAPI() != EGL_OPENGL_API)
                eglBindAPI(EGL_OPENGL_API);
            if (eglGetCurrentContext() != context->m_pContext
                && !eglMakeCurrent(m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, context->m_pContext))
                return false;
            t_pEglCurrent = context->m_pContext;
        }
    } else if (SDL_GL_GetCurrentContext() != context->m_pContext
               && SDL_GL_MakeCurrent(m_pWindow, context->m_pContext) != 0) {
        return false;
    }
    // Vertex arrays and framebuffers are not shared between contexts, unlike textures and buffers,
    // so each context makes its own on first use. The core profile draws nothing without a bound
    // vertex array, so this one is bound at once. A context taken over from another thread arrives
    // with its names already set and skips this.
    if (!context->m_nVao) {
        glGenVertexArrays(1, &context->m_nVao);
        glGenFramebuffers(1, &context->m_nDrawFbo);
        glGenFramebuffers(1, &context->m_nReadFbo);
        glBindVertexArray(context->m_nVao);
    }
    return true;
}

// Frees each context the core holds and may be called again, as the destructor does after an
// explicit shutdown. A core that is not alive but still has contexts goes on, so that those are
// freed too.
void cGlCore::Shutdown()
{
    if (!m_bAlive && m_Contexts.empty())
        return;
    // From here on MakeCurrent fails, so objects released later find their scope false and make no
    // GL call.
    m_bAlive = false;
    for (auto& [thread, context] : m_Contexts) {
        if (!context.m_pContext)
            continue;
        if (m_pDisplay) {
            // Unbinds the context from this thread before it is destroyed, since EGL puts off
            // destroying a context while it is current. The remembered pointer must go too: a
            // later context at the same address would otherwise be taken as current already.
            if (eglGetCurrentContext() == context.m_pContext)
                eglMakeCurrent(m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (t_pEglCurrent == context.m_pContext)
                t_pEglCurrent = nullptr;
            eglDestroyContext(m_pDisplay, context.m_pContext);
        } else {
            if (SDL_GL_GetCurrentContext() == context.m_pContext)
                SDL_GL_MakeCurrent(m_pWindow, nullptr);
            SDL_GL_DeleteContext(context.m_pContext);
        }
    }
    m_Contexts.clear();
    m_pMainContext = nullptr;
}

std::atomic<uint64_t> g_qwDraws{ 0 }, g_qwStates{ 0 }, g_qwFlushes{ 0 };

// Needs a context current on the calling thread. The flush submits the commands so far, without
// waiting for them to finish, so that contexts sharing the objects can come to see the results.
void FlushForOthers()
{
    glFlush();
    g_qwFlushes.fetch_add(1, std::memory_order_relaxed);
}

void FlushBeforeThreadStart()
{
    // What the starting thread made (the loading screen's pictures) must reach the new one.
    if (SDL_GL_GetCurrentContext() || eglGetCurrentContext() != EGL_NO_CONTEXT)
        FlushForOthers();
}

// The depth goes up even when no context could be made current, because the destructor counts down
// in either case. Callers test the scope before touching GL.
cGlScope::cGlScope(cGlCore& core) : m_Core(core), m_Guard(core.m_Lock), m_bOk(core.MakeCurrent())
{
    ++m_Core.m_nDepth;
}

cGlScope::~cGlScope()
{
    // Scopes nest: CopySurface holds one while Upload opens another through MoveLevel. Letting go
    // of the context in the inner one would leave the outer with none, so the handing over waits
    // for depth 0. The lock is still held here, as members are destroyed after this body has run.
    if (--m_Core.m_nDepth != 0 || !m_bOk || !m_Core.m_bAlive)
        return;
    // What one thread's context did must reach the others before they draw with it: a
    // thread beside the main one hands its work over after each call, and the main thread
    // hands over while such a thread runs (the loading screen's). Flushing after every call
    // otherwise would wake the rasteriser's threads a thousand times a frame.
    const bool guest = std::this_thread::get_id() != m_Core.m_MainThread;
    // With a window the spare context alone makes the count two, so there the number of running
    // threads decides.
    if (guest || (m_Core.m_Contexts.size() > 1 && platform::RunningThreads() > 0))
        FlushForOthers();
    // Another thread lets go of its context after each call, so that the device can free
    // it whether or not that thread is still there.
    if (guest) {
        if (m_Core.m_pDisplay) {
            eglMakeCurrent(m_Core.m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            // Without this the next MakeCurrent on this thread would believe the context still
            // current and skip making it so.
            t_pEglCurrent = nullptr;
        } else {
            SDL_GL_MakeCurrent(m_Core.m_pWindow, nullptr);
        }
    }
}

// ---------------------------------------------------------------------------
// Surfaces

GlSurface::GlSurface(std::shared_ptr<cGlCore> core, eKind kind, uint32_t width, uint32_t height, eGfxFormat format,
                     uint32_t usage, eGfxPool pool)
    : m_eKind(kind), m_Desc{ format, D3DRTYPE_SURFACE, usage, pool, 0, D3DMULTISAMPLE_NONE, width, height },
      m_pCore(std::move(core))
{
    uint32_t rows = 0;
    LevelLayout(format, width, height, &m_dwPitch, &rows);
    m_Desc.Size = m_dwPitch * rows;
    // Only an IMAGE keeps its pixels here, zeroed at first. The other kinds made by this
    // constructor get their GL storage in Create, and a level uses its texture's.
    if (kind == IMAGE)
        m_Bits.assign(m_Desc.Size, 0);
}

GlSurface::GlSurface(std::shared_ptr<cGlCore> core, BaseTexture* owner, GlTexture* texture, uint32_t face,
                     uint32_t level)
    : m_eKind(LEVEL), m_Desc{}, m_pCore(std::move(core)), m_pOwner(owner), m_pTexture(texture), m_dwFace(face),
      m_dwLevel(level)
{
    // The texture pointer is a plain one, so the reference held on the owner keeps it valid for as
    // long as the surface lives.
    m_pOwner->Retain();
    texture->LevelDesc(level, &m_Desc);
    // LevelDesc reports the type of the texture, while a level handed out as a surface has to call
    // itself a surface.
    m_Desc.Type = D3DRTYPE_SURFACE;
    uint32_t rows = 0;
    LevelLayout(m_Desc.Format, m_Desc.Width, m_Desc.Height, &m_dwPitch, &rows);
}

// A level has no GL name of its own and just gives back its reference, which may destroy the
// texture. For the other kinds a false scope means that the device is gone, and the names with its
// contexts, so nothing is left to delete.
GlSurface::~GlSurface()
{
    if (m_pOwner)
        m_pOwner->Release();
    if (m_nName) {
        const cGlScope scope(*m_pCore);
        if (scope) {
            if (m_eKind == DEPTH)
                glDeleteRenderbuffers(1, &m_nName);
            else
                glDeleteTextures(1, &m_nName);
        }
    }
}

// Makes the storage of a DEPTH or COLOUR surface. On failure a generated name stays in the object,
// and the destructor frees it.
bool GlSurface::Create()
{
    tGlFormat gl;
    if (!FormatOf(m_Desc.Format, &gl))
        return false;
    const cGlScope scope(*m_pCore);
    if (!scope)
        return false;
    // Old errors are drained first so that the check at the end reports on the calls made here.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (m_eKind == DEPTH) {
        glGenRenderbuffers(1, &m_nName);
        glBindRenderbuffer(GL_RENDERBUFFER, m_nName);
        glRenderbufferStorage(GL_RENDERBUFFER, gl.m_eInternal, GLsizei(m_Desc.Width), GLsizei(m_Desc.Height));
    } else if (m_eKind == COLOUR) {
        glGenTextures(1, &m_nName);
        glBindTexture(GL_TEXTURE_2D, m_nName);
        // GL's default minifying filter reads mipmaps, and a texture with a single level would be
        // incomplete under it. One level and nearest filters make it usable as it is.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(gl.m_eInternal), GLsizei(m_Desc.Width), GLsizei(m_Desc.Height), 0,
                     gl.m_eFormat, gl.m_eType, nullptr);
    }
    return glGetError() == GL_NO_ERROR;
}

int32_t GlSurface::GetDesc(tGfxSurfaceDesc* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

// Levels pass the lock on to their texture, an IMAGE gives a pointer straight into its own bytes,
// and COLOUR and DEPTH surfaces cannot be locked. One lock at a time is allowed, and the flags
// matter to levels alone.
int32_t GlSurface::LockRect(tGfxLockedRect* locked, const tGfxRect* rect, uint32_t flags)
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    if (m_eKind == LEVEL)
        return m_pTexture->Lock(m_dwFace, m_dwLevel, locked, rect, flags);
    if (m_eKind != IMAGE || m_bLocked)
        return D3DERR_INVALIDCALL;
    // The casts are sound because left and top are not negative and right and bottom are no
    // smaller than they. An empty rectangle passes.
    if (rect && (rect->left < 0 || rect->top < 0 || rect->left > rect->right || rect->top > rect->bottom
                 || uint32_t(rect->right) > m_Desc.Width || uint32_t(rect->bottom) > m_Desc.Height))
        return D3DERR_INVALIDCALL;
    tGlFormat gl = {};
    FormatOf(m_Desc.Format, &gl);
    // For a 32-bit image with a pitch of 1024, a rectangle at left 8, top 2 starts at 2 * 1024 + 8
    // * 4 = 2080. The pitch returned is still that of the whole image.
    const size_t offset = rect ? size_t(rect->top) * m_dwPitch + size_t(rect->left) * gl.m_dwBytes : 0;
    locked->Pitch = int32_t(m_dwPitch);
    locked->pBits = m_Bits.data() + offset;
    m_bLocked = true;
    return D3D_OK;
}

int32_t GlSurface::UnlockRect()
{
    if (m_eKind == LEVEL)
        return m_pTexture->Unlock(m_dwFace, m_dwLevel);
    if (m_eKind != IMAGE || !m_bLocked)
        return D3DERR_INVALIDCALL;
    m_bLocked = false;
    return D3D_OK;
}

// Returns 0 for IMAGE and DEPTH surfaces and leaves level and target as they were. A level of a
// scratch texture gives 0 too, as no GL texture was made for it, so callers must check the name.
GLuint GlSurface::ColourName(GLint* level, GLenum* target) const
{
    if (m_eKind == COLOUR) {
        *level = 0;
        *target = GL_TEXTURE_2D;
        return m_nName;
    }
    if (m_eKind == LEVEL) {
        *level = GLint(m_dwLevel);
        *target = m_pTexture->FaceTarget(m_dwFace);
        return m_pTexture->m_nName;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Textures

GlTexture::GlTexture(std::shared_ptr<cGlCore> core, bool cube, uint32_t width, uint32_t height, uint32_t levels,
                     uint32_t usage, eGfxFormat format, eGfxPool pool)
    : m_bCube(cube), m_dwWidth(std::max(1u, width)), m_dwHeight(std::max(1u, height)), m_dwUsage(usage),
      m_eFormat(format), m_ePool(pool), m_pCore(std::move(core))
{
    // Counts the levels down to 1 by 1 from the longer side: 256 by 64 halves eight times and has
    // 9 levels. A request for 0 levels, or for more than the chain has, gets the full chain; a
    // request for 3 gets 3.
    uint32_t chain = 1;
    for (uint32_t side = std::max(m_dwWidth, m_dwHeight); side > 1; side /= 2)
        ++chain;
    m_dwLevels = levels == 0 || levels > chain ? chain : levels;
    m_Locks.resize(size_t(cube ? 6 : 1) * m_dwLevels);
}

GlTexture::~GlTexture()
{
    if (!m_nName)
        return;
    const cGlScope scope(*m_pCore);
    if (scope)
        glDeleteTextures(1, &m_nName);
}

bool GlTexture::Create()
{
    tGlFormat gl;
    if (!FormatOf(m_eFormat, &gl) || IsDepthFormat(m_eFormat))
        return false;
    // Render targets are drawn into, which compressed and signed formats cannot be.
    if ((m_dwUsage & D3DUSAGE_RENDERTARGET) && (IsDxtFormat(m_eFormat) || gl.m_eType == GL_BYTE || gl.m_eType == GL_SHORT))
        return false;
    if (m_ePool == D3DPOOL_SCRATCH) {
        // Memory the device never draws from: any format it knows, compressed ones too.
        if (m_dwUsage & D3DUSAGE_RENDERTARGET)
            return false;
        // Filled face by face, and level by level within a face, which is the order Upload and
        // Download count in: with 3 levels, face 2 level 1 is entry 2 * 3 + 1 = 7.
        for (uint32_t face = 0; face < (m_bCube ? 6u : 1u); ++face)
            for (uint32_t level = 0; level < m_dwLevels; ++level) {
                uint32_t pitch = 0, rows = 0;
                LevelLayout(m_eFormat, std::max(1u, m_dwWidth >> level), std::max(1u, m_dwHeight >> level), &pitch,
                            &rows);
                m_Scratch.emplace_back(size_t(pitch) * rows, 0);
            }
        return true;
    }
    const cGlScope scope(*m_pCore);
    if (!scope)
        return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &m_nName);
    glBindTexture(Target(), m_nName);
    // GL expects levels down to 1 by 1 unless told otherwise, and a shorter chain would be
    // incomplete when sampled with mipmaps.
    glTexParameteri(Target(), GL_TEXTURE_MAX_LEVEL, GLint(m_dwLevels - 1));
    for (uint32_t face = 0; face < (m_bCube ? 6u : 1u); ++face)
        for (uint32_t level = 0; level < m_dwLevels; ++level) {
            const GLsizei w = GLsizei(std::max(1u, m_dwWidth >> level));
            const GLsizei h = GLsizei(std::max(1u, m_dwHeight >> level));
            if (IsDxtFormat(m_eFormat)) {
                uint32_t pitch = 0, rows = 0;
                LevelLayout(m_eFormat, uint32_t(w), uint32_t(h), &pitch, &rows);
                // Compressed levels are given zeroed blocks as their first contents; the
                // uncompressed ones below are allocated with no data, which leaves their contents
                // undefined until written.
                std::vector<uint8_t> zero(size_t(pitch) * rows, 0);
                glCompressedTexImage2D(FaceTarget(face), GLint(level), gl.m_eInternal, w, h, 0,
                                       GLsizei(zero.size()), zero.data());
            } else {
                glTexImage2D(FaceTarget(face), GLint(level), GLint(gl.m_eInternal), w, h, 0, gl.m_eFormat,
                             gl.m_eType, nullptr);
            }
        }
    return glGetError() == GL_NO_ERROR;
}

int32_t GlTexture::LevelDesc(uint32_t level, tGfxSurfaceDesc* desc) const
{
    if (level >= m_dwLevels || !desc)
        return D3DERR_INVALIDCALL;
    const uint32_t w = std::max(1u, m_dwWidth >> level), h = std::max(1u, m_dwHeight >> level);
    uint32_t pitch = 0, rows = 0;
    LevelLayout(m_eFormat, w, h, &pitch, &rows);
    *desc = { m_eFormat, m_bCube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE, m_dwUsage, m_ePool, pitch * rows,
              D3DMULTISAMPLE_NONE, w, h };
    return D3D_OK;
}

// Hands out a copy of the level in memory; GL sees no change until Unlock. Each face and level has
// a lock of its own, so several can be held together, but not the same one twice. Render targets
// are refused.
int32_t GlTexture::Lock(uint32_t face, uint32_t level, tGfxLockedRect* locked, const tGfxRect* rect, uint32_t flags)
{
    if (level >= m_dwLevels || face >= (m_bCube ? 6u : 1u) || !locked || (m_dwUsage & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    tLock& lock = LockOf(face, level);
    if (lock.m_bHeld)
        return D3DERR_INVALIDCALL;
    const uint32_t w = std::max(1u, m_dwWidth >> level), h = std::max(1u, m_dwHeight >> level);
    if (rect && (rect->left < 0 || rect->top < 0 || rect->left > rect->right || rect->top > rect->bottom
                 || uint32_t(rect->right) > w || uint32_t(rect->bottom) > h))
        return D3DERR_INVALIDCALL;
    uint32_t pitch = 0, rows = 0;
    LevelLayout(m_eFormat, w, h, &pitch, &rows);
    // The whole level is held even for a rectangle, because Unlock sends the whole level back.
    // With D3DLOCK_DISCARD it starts as zeros, so whatever the caller does not write becomes zero.
    lock.m_Bits.assign(size_t(pitch) * rows, 0);
    // A lock that keeps what is there starts from the level's contents.
    if (!(flags & D3DLOCK_DISCARD))
        Download(face, level, lock.m_Bits.data());
    tGlFormat gl = {};
    FormatOf(m_eFormat, &gl);
    size_t offset = 0;
    // Compressed levels are addressed by 4 by 4 blocks: in DXT1 with a pitch of 128, left 8 and
    // top 4 give 1 * 128 + 2 * 8 = 144. A corner inside a block points at the start of that block.
    if (rect)
        offset = IsDxtFormat(m_eFormat) ? size_t(rect->top / 4) * pitch + size_t(rect->left / 4) * gl.m_dwBlockBytes
                                         : size_t(rect->top) * pitch + size_t(rect->left) * gl.m_dwBytes;
    lock.m_bHeld = true;
    lock.m_bReadOnly = (flags & D3DLOCK_READONLY) != 0;
    locked->Pitch = int32_t(pitch);
    locked->pBits = lock.m_Bits.data() + offset;
    return D3D_OK;
}

int32_t GlTexture::Unlock(uint32_t face, uint32_t level)
{
    if (level >= m_dwLevels || face >= (m_bCube ? 6u : 1u))
        return D3DERR_INVALIDCALL;
    tLock& lock = LockOf(face, level);
    if (!lock.m_bHeld)
        return D3DERR_INVALIDCALL;
    // A read-only lock writes nothing back, so changes made through its pointer are lost.
    if (!lock.m_bReadOnly)
        Upload(face, level, lock.m_Bits.data());
    lock.m_bHeld = false;
    // Assigning a fresh vector gives the memory back, where clear would keep its capacity. The
    // pointer handed out by Lock is invalid from here on.
    lock.m_Bits = std::vector<uint8_t>();
    return D3D_OK;
}

// The frame shared by Upload and Download: it opens the scope, works out the level's layout, binds
// the texture and lets the callback do the transfer. Without a GL texture or a context it returns
// silently, so a lock after the device is gone shows zeros and its unlock drops the bytes.
template <typename Move>
void GlTexture::MoveLevel(uint32_t level, Move&& move)
{
    tGlFormat gl;
    if (!m_nName || !FormatOf(m_eFormat, &gl))
        return;
    const cGlScope scope(*m_pCore);
    if (!scope)
        return;
    const uint32_t w = std::max(1u, m_dwWidth >> level), h = std::max(1u, m_dwHeight >> level);
    uint32_t pitch = 0, rows = 0;
    LevelLayout(m_eFormat, w, h, &pitch, &rows);
    glBindTexture(Target(), m_nName);
    move(gl, w, h, pitch, rows);
    // Row lengths are global to the context, so they go back to 0 for transfers that do not set
    // them.
    PixelStore(0, 0);
}

// Replaces the whole level, so the bytes must cover it in LevelLayout's pitch and rows. It does
// not look at the locks, and CopySurface calls it directly.
void GlTexture::Upload(uint32_t face, uint32_t level, const uint8_t* bits)
{
    if (m_ePool == D3DPOOL_SCRATCH) {
        std::vector<uint8_t>& kept = m_Scratch[size_t(face) * m_dwLevels + level];
        memcpy(kept.data(), bits, kept.size());
        return;
    }
    MoveLevel(level, [&](const tGlFormat& gl, uint32_t w, uint32_t h, uint32_t pitch, uint32_t rows) {
        if (IsDxtFormat(m_eFormat)) {
            PixelStore(0, 0);
            glCompressedTexSubImage2D(FaceTarget(face), GLint(level), 0, 0, GLsizei(w), GLsizei(h), gl.m_eInternal,
                                      GLsizei(pitch * rows), bits);
        } else if (m_eFormat == D3DFMT_X8L8V8U8) {
            // The widened rows are packed without gaps, so the pitch is dealt with in the
            // conversion and the row length must be 0.
            const std::vector<int16_t> wide = WidenLumBump(bits, w, h, pitch);
            PixelStore(0, 0);
            glTexSubImage2D(FaceTarget(face), GLint(level), 0, 0, GLsizei(w), GLsizei(h), gl.m_eFormat, gl.m_eType,
                            wide.data());
        } else {
            PixelStore(pitch, gl.m_dwBytes);
            glTexSubImage2D(FaceTarget(face), GLint(level), 0, 0, GLsizei(w), GLsizei(h), gl.m_eFormat, gl.m_eType,
                            bits);
        }
    });
}

// The counterpart of Upload. GL is told no buffer size, so the destination must hold pitch times
// rows bytes for the level.
void GlTexture::Download(uint32_t face, uint32_t level, uint8_t* bits)
{
    if (m_ePool == D3DPOOL_SCRATCH) {
        const std::vector<uint8_t>& kept = m_Scratch[size_t(face) * m_dwLevels + level];
        memcpy(bits, kept.data(), kept.size());
        return;
    }
    MoveLevel(level, [&](const tGlFormat& gl, uint32_t w, uint32_t h, uint32_t pitch, uint32_t) {
        if (IsDxtFormat(m_eFormat)) {
            PixelStore(0, 0);
            glGetCompressedTexImage(FaceTarget(face), GLint(level), bits);
        } else if (m_eFormat == D3DFMT_X8L8V8U8) {
            std::vector<int16_t> wide(size_t(w) * h * 4, 0);
            PixelStore(0, 0);
            glGetTexImage(FaceTarget(face), GLint(level), gl.m_eFormat, gl.m_eType, wide.data());
            NarrowLumBump(wide, w, h, pitch, bits);
        } else {
            PixelStore(pitch, gl.m_dwBytes);
            glGetTexImage(FaceTarget(face), GLint(level), gl.m_eFormat, gl.m_eType, bits);
        }
    });
}

// Each call makes a new surface object, which holds a reference on this texture. Two surfaces of
// one level still share its lock, as that is kept in the texture.
int32_t GlPlainTexture::GetSurfaceLevel(uint32_t level, Surface** surface)
{
    if (!surface || level >= m_Texture.LevelCount())
        return D3DERR_INVALIDCALL;
    *surface = new GlSurface(m_Texture.Core(), this, &m_Texture, 0, level);
    return D3D_OK;
}

int32_t GlCubeTexture::GetCubeMapSurface(eGfxCubeFace face, uint32_t level, Surface** surface)
{
    if (!surface || face >= 6 || level >= m_Texture.LevelCount())
        return D3DERR_INVALIDCALL;
    *surface = new GlSurface(m_Texture.Core(), this, &m_Texture, face, level);
    return D3D_OK;
}

// Null for a null pointer as well as for a texture of another class, since dynamic_cast yields
// null for both.
GlTexture* GlTextureOf(BaseTexture* texture)
{
    if (auto* plain = dynamic_cast<GlPlainTexture*>(texture))
        return &plain->m_Texture;
    if (auto* cube = dynamic_cast<GlCubeTexture*>(texture))
        return &cube->m_Texture;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Buffers

GlBuffer::~GlBuffer()
{
    if (!m_nName)
        return;
    const cGlScope scope(*m_pCore);
    if (scope)
        glDeleteBuffers(1, &m_nName);
}

// Gives a pointer into the bytes kept in memory, without any GL call, so it needs no context. The
// range is noted for Unlock.
int32_t GlBuffer::Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags)
{
    // Subtracting avoids a wrap: with offset 40 and size 0xFFFFFFF0 the 32-bit sum would be 24 and
    // pass for a small range.
    if (!data || m_bLocked || offset > m_Bytes.size() || size > m_Bytes.size() - offset)
        return D3DERR_INVALIDCALL;
    m_bLocked = true;
    m_dwLockFrom = offset;
    // A size of 0 means everything from the offset to the end of the buffer.
    m_dwLockTo = size ? offset + size : uint32_t(m_Bytes.size());
    // Discarding counts for dynamic buffers alone; on others the flag is ignored and the range is
    // sent as a plain change.
    m_bLockDiscard = m_bDynamic && (flags & D3DLOCK_DISCARD) != 0;
    *data = m_Bytes.data() + offset;
    return D3D_OK;
}

int32_t GlBuffer::Unlock()
{
    if (!m_bLocked)
        return D3DERR_INVALIDCALL;
    m_bLocked = false;
    if (m_bLockDiscard) {
        // New storage is filled from all the bytes, so no range needs to be kept for it.
        m_bOrphan = true;
    } else if (m_dwDirtyFrom == m_dwDirtyTo) {
        m_dwDirtyFrom = m_dwLockFrom;
        m_dwDirtyTo = m_dwLockTo;
    } else {
        // Keeps one range that spans all changes: 0 to 64 and then 256 to 320 become 0 to 320. The
        // unchanged bytes between are sent again with the values they already have. Equal ends
        // stand for no change.
        m_dwDirtyFrom = std::min(m_dwDirtyFrom, m_dwLockFrom);
        m_dwDirtyTo = std::max(m_dwDirtyTo, m_dwLockTo);
    }
    return D3D_OK;
}

// Brings the GL buffer up to date and returns its name, so it is to be called each time the buffer
// is used rather than its name kept. It opens no scope, so the caller must hold one.
GLuint GlBuffer::Name()
{
    if (!m_nName) {
        glGenBuffers(1, &m_nName);
        m_bOrphan = true;
    }
    if (m_bOrphan) {
        // The copy target is used because binding to the element array target would change the
        // bound vertex array.
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_nName);
        // Giving the buffer new storage lets draws already submitted keep reading the old one, so
        // the driver need not wait for them.
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(m_Bytes.size()), m_Bytes.data(),
                     m_bDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        ++m_dwStorageCount;
    } else if (m_dwDirtyFrom < m_dwDirtyTo) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_nName);
        glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(m_dwDirtyFrom), GLsizeiptr(m_dwDirtyTo - m_dwDirtyFrom),
                        m_Bytes.data() + m_dwDirtyFrom);
    }
    m_bOrphan = false;
    m_dwDirtyFrom = m_dwDirtyTo = 0;
    return m_nName;
}

// ---------------------------------------------------------------------------
// Copies

void ReadColour(cGlCore& core, GLuint texture, uint32_t width, uint32_t height, uint8_t* out, uint32_t pitch)
{
    // Relies on the caller's scope for the lock and the current context; without a context or a
    // texture the output stays untouched. Reading goes through the context's read framebuffer, so
    // the one being drawn into stays bound.
    tThreadContext* context = core.Current();
    if (!context || !texture)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, context->m_nReadFbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    PixelStore(pitch, 4);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE, out);
    PixelStore(0, 0);
}

// Picks the way by the kinds of the two surfaces, and the memory cases must be settled first,
// because an IMAGE has no GL name to blit with. Copies to or from memory need equal sizes and the
// same pixel layout, while a blit converts formats and scales by itself.
int32_t CopySurface(cGlCore& core, GlSurface* from, GlSurface* to)
{
    if (!from || !to || from == to)
        return D3DERR_INVALIDCALL;
    // Between GL surfaces the copy scales to the destination's size: the screen's copy for
    // the water's refraction is a texture the device may have made a power of two a side.
    const bool sameSize = from->m_Desc.Width == to->m_Desc.Width && from->m_Desc.Height == to->m_Desc.Height;
    if (!sameSize && (from->m_eKind == GlSurface::IMAGE || to->m_eKind == GlSurface::IMAGE))
        return D3DERR_INVALIDCALL;
    const eGfxFormat a = from->m_Desc.Format, b = to->m_Desc.Format;
    // A8R8G8B8 and X8R8G8B8 differ only in what the top byte means, so their bytes can be copied
    // across as they are.
    const bool sameLayout = a == b || (Is32BitColour(a) && Is32BitColour(b));
    // Held even for a copy between two images, so that one also reports a lost device once the
    // core is shut down.
    const cGlScope scope(core);
    if (!scope)
        return D3DERR_DEVICELOST;
    tThreadContext* context = core.Current();
    const uint32_t w = from->m_Desc.Width, h = from->m_Desc.Height;
    GLint fromLevel = 0, toLevel = 0;
    GLenum fromTarget = GL_TEXTURE_2D, toTarget = GL_TEXTURE_2D;
    const GLuint fromName = from->ColourName(&fromLevel, &fromTarget);
    const GLuint toName = to->ColourName(&toLevel, &toTarget);

    if (from->m_eKind == GlSurface::IMAGE && to->m_eKind == GlSurface::IMAGE) {
        if (!sameLayout)
            return D3DERR_INVALIDCALL;
        to->m_Bits = from->m_Bits;
        return D3D_OK;
    }
    if (from->m_eKind == GlSurface::IMAGE) {
        if (!sameLayout || to->m_eKind != GlSurface::LEVEL)
            return D3DERR_INVALIDCALL;
        // Equal sizes and layouts mean that the image's bytes have exactly the shape Upload
        // expects of the level.
        to->LevelTexture()->Upload(to->Face(), to->Level(), from->m_Bits.data());
        return D3D_OK;
    }
    if (to->m_eKind == GlSurface::IMAGE) {
        if (!sameLayout)
            return D3DERR_INVALIDCALL;
        if (from->m_eKind == GlSurface::LEVEL)
            from->LevelTexture()->Download(from->Face(), from->Level(), to->m_Bits.data());
        else if (fromName)
            ReadColour(core, fromName, w, h, to->m_Bits.data(), to->m_dwPitch);
        else
            return D3DERR_INVALIDCALL;
        return D3D_OK;
    }
    // Catches DEPTH surfaces and levels of scratch textures, which have no colour texture to
    // attach.
    if (!fromName || !toName)
        return D3DERR_INVALIDCALL;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, context->m_nReadFbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, fromTarget, fromName, fromLevel);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context->m_nDrawFbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, toTarget, toName, toLevel);
    // The draw framebuffer may still carry a depth buffer from earlier drawing, and one smaller
    // than the destination would limit the area that can be written.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    context->ForgetDrawState();
    // The scissor test applies to blits as well and would cut the copy down to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    const GLint tw = GLint(to->m_Desc.Width), th = GLint(to->m_Desc.Height);
    // Nearest keeps the texels exact when the sizes match; linear smooths a scaled copy, such as
    // 800 by 600 into 1024 by 512.
    glBlitFramebuffer(0, 0, GLint(w), GLint(h), 0, 0, tw, th, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    return D3D_OK;
}

} // namespace platform::gfx::gl

namespace platform::gfx {

tGfxCounters GfxCounters()
{
    // The three counters are read one after another, so while another thread is at work they need
    // not belong to the same moment.
    return { gl::g_qwDraws.load(), gl::g_qwStates.load(), gl::g_qwFlushes.load() };
}

} // namespace platform::gfx
