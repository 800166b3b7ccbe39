#pragma once
// What the GL device and its objects share: the contexts, the lock, the format
// table and the objects' own classes. Internal to the graphics layer.
// - The core outlives the device while objects hold it; once the device has
//   gone (m_bAlive false) an object's GL names are gone with the contexts and
//   only its memory is left to free.
// - Every entry point takes a cGlScope: the lock, then this thread's context.

#include <atomic>
#include <cstdint>
#include <epoxy/gl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/GfxDevice.h"

struct SDL_Window;

namespace platform::gfx::gl {

// How a device format is kept and uploaded in GL.
struct tGlFormat
{
    GLenum m_eInternal;
    GLenum m_eFormat;
    GLenum m_eType;
    uint32_t m_dwBytes;      // bytes a pixel; 0 for block-compressed formats
    uint32_t m_dwBlockBytes; // bytes a 4x4 block of a compressed format
};
// Pixel centres fall on whole coordinates in the device API, half a pixel from GL's. The
// device draws into a GL viewport one pixel wider and taller than its own and scales clip
// space by this, so that every vertex moves half a pixel right and down while a vertex on the
// viewport's edge stays inside GL's clip volume (outside it the driver clips the whole draw).
inline float PixelScale(uint32_t size)
{
    return float(size) / float(size + 1);
}

// False for a format the GL device does not keep.
bool FormatOf(eGfxFormat format, tGlFormat* out);
bool IsDepthFormat(eGfxFormat format);
// Bytes of a row and number of rows of a level (compressed formats count block rows).
void LevelLayout(eGfxFormat format, uint32_t width, uint32_t height, uint32_t* pitch, uint32_t* rows);

// The objects a context does not share with the others.
struct tThreadContext
{
    void* m_pContext = nullptr;  // EGLContext or SDL_GLContext
    GLuint m_nDrawFbo = 0;
    GLuint m_nReadFbo = 0;
    GLuint m_nVao = 0;
    // What the draws last left on this context, so that a draw sends only changes.
    static constexpr int FIXED_WORDS = 20;
    uint32_t m_adwFixed[FIXED_WORDS] = {};
    bool m_bFixedKnown = false;
    GLuint m_nProgram = 0;
    bool m_bSamplersBound = false;
    // The target last attached to the draw framebuffer, and the device's serial of targets then.
    GLuint m_nBoundColour = 0, m_nBoundDepth = 0;
    GLint m_nBoundLevel = 0;
    GLenum m_eBoundTarget = 0;
    uint32_t m_dwTargetSerial = 0;
    bool m_bTargetComplete = false;
    uint32_t m_adwViewport[6] = {};
    // The vertex format last pointed at: format, stride, offset, the buffer's serial.
    uint64_t m_adwFormat[4] = {};
    bool m_bFormatKnown = false;

    // After a clear, a copy or the window's blit, which set GL state of their own.
    void ForgetDrawState()
    {
        m_bFixedKnown = false;
        m_nProgram = 0;
        m_dwTargetSerial = 0;
        m_bFormatKnown = false;
    }
};

class cGlCore
{
public:
    ~cGlCore();

    // This thread's context, made on first use from another thread; false when none can be.
    bool MakeCurrent();
    tThreadContext* Current();
    // Frees every context; the objects' names go with them.
    void Shutdown();

    std::recursive_mutex m_Lock;
    int m_nDepth = 0;
    bool m_bAlive = false;
    SDL_Window* m_pWindow = nullptr;
    void* m_pDisplay = nullptr;     // EGLDisplay when headless
    void* m_pMainContext = nullptr; // shared by every other context
    std::thread::id m_MainThread;
    std::map<std::thread::id, tThreadContext> m_Contexts;
    std::string m_Error;
};

// The counts behind GfxCounters.
extern std::atomic<uint64_t> g_qwDraws, g_qwStates, g_qwFlushes;
inline void CountDraw() { g_qwDraws.fetch_add(1, std::memory_order_relaxed); }
inline void CountState() { g_qwStates.fetch_add(1, std::memory_order_relaxed); }
// Sends this thread's queued GL work on, where another context must see it.
void FlushForOthers();
// The thread-start hook of the devices: flushes the calling thread's current context.
void FlushBeforeThreadStart();

// The lock and a current context for one call; depth counts nested calls.
class cGlScope
{
public:
    explicit cGlScope(cGlCore& core);
    ~cGlScope();
    cGlScope(const cGlScope&) = delete;
    cGlScope& operator=(const cGlScope&) = delete;
    explicit operator bool() const { return m_bOk; }

private:
    cGlCore& m_Core;
    std::lock_guard<std::recursive_mutex> m_Guard;
    bool m_bOk;
};

class GlTexture;

// Colour and depth surfaces: a GL texture or renderbuffer of their own, a level of
// a texture, or plain memory (image surfaces, which copies and readbacks fill).
class GlSurface : public Surface
{
public:
    enum eKind
    {
        COLOUR,  // a GL texture of its own: back buffers, swap chains' buffers
        DEPTH,   // a GL renderbuffer
        LEVEL,   // a level (and face) of a texture
        IMAGE,   // memory only
    };
    GlSurface(std::shared_ptr<cGlCore> core, eKind kind, uint32_t width, uint32_t height, eGfxFormat format,
              uint32_t usage, eGfxPool pool);
    // A level of the texture; the surface holds the texture's object.
    GlSurface(std::shared_ptr<cGlCore> core, BaseTexture* owner, GlTexture* texture, uint32_t face, uint32_t level);
    ~GlSurface() override;

    int32_t GetDesc(tGfxSurfaceDesc* desc) override;
    int32_t LockRect(tGfxLockedRect* locked, const tGfxRect* rect, uint32_t flags) override;
    int32_t UnlockRect() override;

    // The GL texture and level a framebuffer attaches for colour; 0 for none.
    GLuint ColourName(GLint* level, GLenum* target) const;
    GLuint DepthName() const { return m_eKind == DEPTH ? m_nName : 0; }
    bool HasStencil() const { return m_Desc.Format == D3DFMT_D24S8 || m_Desc.Format == D3DFMT_D24X4S4 || m_Desc.Format == D3DFMT_D15S1; }
    // Makes the GL object; false when GL refused.
    bool Create();
    GlTexture* LevelTexture() const { return m_pTexture; }
    uint32_t Face() const { return m_dwFace; }
    uint32_t Level() const { return m_dwLevel; }

    eKind m_eKind;
    tGfxSurfaceDesc m_Desc;
    std::vector<uint8_t> m_Bits;  // IMAGE surfaces
    uint32_t m_dwPitch = 0;
    bool m_bLocked = false;

private:
    std::shared_ptr<cGlCore> m_pCore;
    GLuint m_nName = 0;
    BaseTexture* m_pOwner = nullptr;
    GlTexture* m_pTexture = nullptr;
    uint32_t m_dwFace = 0;
    uint32_t m_dwLevel = 0;
};

// Plain and cube textures. Each level has a memory copy while it is locked; the
// unlock sends the whole level to GL. Render targets (RENDERTARGET usage) cannot be locked.
// Scratch-pool textures live in memory alone: they are locked, copied and
// converted from, but never drawn.
class GlTexture
{
public:
    GlTexture(std::shared_ptr<cGlCore> core, bool cube, uint32_t width, uint32_t height, uint32_t levels,
              uint32_t usage, eGfxFormat format, eGfxPool pool);
    ~GlTexture();
    bool Create();

    uint32_t LevelCount() const { return m_dwLevels; }
    int32_t LevelDesc(uint32_t level, tGfxSurfaceDesc* desc) const;
    int32_t Lock(uint32_t face, uint32_t level, tGfxLockedRect* locked, const tGfxRect* rect, uint32_t flags);
    int32_t Unlock(uint32_t face, uint32_t level);
    // Sends a level's image, laid out as a lock would, to GL.
    void Upload(uint32_t face, uint32_t level, const uint8_t* bits);
    // Reads a level back, laid out as a lock would.
    void Download(uint32_t face, uint32_t level, uint8_t* bits);
    GLenum Target() const { return m_bCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D; }
    GLenum FaceTarget(uint32_t face) const
    {
        return m_bCube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D;
    }

    const std::shared_ptr<cGlCore>& Core() const { return m_pCore; }

    GLuint m_nName = 0;
    bool m_bCube;
    uint32_t m_dwWidth, m_dwHeight, m_dwLevels, m_dwUsage;
    eGfxFormat m_eFormat;
    eGfxPool m_ePool;

private:
    struct tLock
    {
        bool m_bHeld = false;
        bool m_bReadOnly = false;
        std::vector<uint8_t> m_Bits;
    };
    tLock& LockOf(uint32_t face, uint32_t level) { return m_Locks[face * m_dwLevels + level]; }
    // move(GL format, width, height, pitch, rows) on the level with the texture bound in the
    // core's context, the pixel store plain after; nothing without a name or a known format.
    template <typename Move>
    void MoveLevel(uint32_t level, Move&& move);

    std::shared_ptr<cGlCore> m_pCore;
    std::vector<tLock> m_Locks;
    // The levels of a D3DPOOL_SCRATCH texture, face after face: memory only, no GL name.
    std::vector<std::vector<uint8_t>> m_Scratch;
};

class GlPlainTexture : public Texture
{
public:
    GlPlainTexture(std::shared_ptr<cGlCore> core, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                   eGfxFormat format, eGfxPool pool)
        : m_Texture(std::move(core), false, width, height, levels, usage, format, pool)
    {
    }
    uint32_t GetLevelCount() const override { return m_Texture.LevelCount(); }
    int32_t GetLevelDesc(uint32_t level, tGfxSurfaceDesc* desc) override { return m_Texture.LevelDesc(level, desc); }
    int32_t GetSurfaceLevel(uint32_t level, Surface** surface) override;
    int32_t LockRect(uint32_t level, tGfxLockedRect* locked, const tGfxRect* rect, uint32_t flags) override
    {
        return m_Texture.Lock(0, level, locked, rect, flags);
    }
    int32_t UnlockRect(uint32_t level) override { return m_Texture.Unlock(0, level); }

    GlTexture m_Texture;
};

class GlCubeTexture : public CubeTexture
{
public:
    GlCubeTexture(std::shared_ptr<cGlCore> core, uint32_t edge, uint32_t levels, uint32_t usage, eGfxFormat format,
                  eGfxPool pool)
        : m_Texture(std::move(core), true, edge, edge, levels, usage, format, pool)
    {
    }
    uint32_t GetLevelCount() const override { return m_Texture.LevelCount(); }
    int32_t GetLevelDesc(uint32_t level, tGfxSurfaceDesc* desc) override { return m_Texture.LevelDesc(level, desc); }
    int32_t GetCubeMapSurface(eGfxCubeFace face, uint32_t level, Surface** surface) override;
    int32_t LockRect(eGfxCubeFace face, uint32_t level, tGfxLockedRect* locked, const tGfxRect* rect,
                     uint32_t flags) override
    {
        return face < 6 ? m_Texture.Lock(face, level, locked, rect, flags) : D3DERR_INVALIDCALL;
    }
    int32_t UnlockRect(eGfxCubeFace face, uint32_t level) override
    {
        return face < 6 ? m_Texture.Unlock(face, level) : D3DERR_INVALIDCALL;
    }

    GlTexture m_Texture;
};

// The GL texture behind a texture object of this device; null for any other.
GlTexture* GlTextureOf(BaseTexture* texture);

// Vertex and index buffers: memory that the next draw sends to a GL buffer.
// - A static buffer sends the bytes of its locks since the last draw into its
//   storage; a dynamic one locked with D3DLOCK_DISCARD orphans its storage and
//   sends the whole buffer into new storage, so that a draw still reading the old
//   never waits for the write.
// - A lock of size 0 is the whole buffer from the offset.
class GlBuffer
{
public:
    GlBuffer(std::shared_ptr<cGlCore> core, uint32_t length, bool dynamic)
        : m_Bytes(length, 0), m_bDynamic(dynamic), m_qwSerial(NextSerial()), m_pCore(std::move(core))
    {
    }
    ~GlBuffer();
    int32_t Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags);
    int32_t Unlock();
    // The GL buffer holding what was last unlocked.
    GLuint Name();

    std::vector<uint8_t> m_Bytes;
    bool m_bLocked = false;
    const bool m_bDynamic;
    // Never the same for two buffers of the process, so that a GL name made again is not taken for the old.
    const uint64_t m_qwSerial;
    // What the next draw sends: the byte range, or with the orphan flag all of it anew.
    uint32_t m_dwDirtyFrom = 0, m_dwDirtyTo = 0;
    bool m_bOrphan = true;
    // GL storage made anew, for tests and benchmarks.
    uint32_t m_dwStorageCount = 0;

private:
    static uint64_t NextSerial()
    {
        static std::atomic<uint64_t> s_qwNext{ 1 };
        return s_qwNext++;
    }

    std::shared_ptr<cGlCore> m_pCore;
    GLuint m_nName = 0;
    uint32_t m_dwLockFrom = 0, m_dwLockTo = 0;
    bool m_bLockDiscard = false;
};

class GlVertexBuffer : public VertexBuffer
{
public:
    GlVertexBuffer(std::shared_ptr<cGlCore> core, uint32_t length, bool dynamic)
        : m_Buffer(std::move(core), length, dynamic)
    {
    }
    int32_t Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) override
    {
        return m_Buffer.Lock(offset, size, data, flags);
    }
    int32_t Unlock() override { return m_Buffer.Unlock(); }
    GlBuffer m_Buffer;
};

class GlIndexBuffer : public IndexBuffer
{
public:
    GlIndexBuffer(std::shared_ptr<cGlCore> core, uint32_t length, eGfxFormat format, bool dynamic)
        : m_Buffer(std::move(core), length, dynamic), m_eFormat(format)
    {
    }
    int32_t Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) override
    {
        return m_Buffer.Lock(offset, size, data, flags);
    }
    int32_t Unlock() override { return m_Buffer.Unlock(); }
    GlBuffer m_Buffer;
    eGfxFormat m_eFormat;
};

// Copies between surfaces of the same size: GL to GL by a framebuffer blit, GL to
// memory by a readback, memory to a texture level by an upload. Formats must be the
// same, or both 32-bit colour. D3DERR_INVALIDCALL for anything else.
int32_t CopySurface(cGlCore& core, GlSurface* from, GlSurface* to);
// Reads the colour texture's level 0 as BGRA words, row 0 the top.
void ReadColour(cGlCore& core, GLuint texture, uint32_t width, uint32_t height, uint8_t* out, uint32_t pitch);

} // namespace platform::gfx::gl
