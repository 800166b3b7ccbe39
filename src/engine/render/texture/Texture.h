#pragma once
// The texture as every back end sees it, apart from the device:
// - what describes it (name, flags, pixel format, requested and made size,
//   scale, references, render-target record), which the texture manager fills
//   before the back end's Load;
// - the image services a back end loads with, on 32-bit images (one word a
//   pixel, alpha in the top byte and blue in the lowest, rows top first without
//   gaps): the TGA reader and writer, the resampler, the packer into any device
//   layout, the luminance and bump map, and the size rules of the device.
// The TGA reader takes outside files: it reads uncompressed true-colour images
// of 24 or 32 bits with sides of 1 to 16384, skipping the image ID and any
// colour map, and refuses through the error scheme any file whose header or
// size does not hold, after closing the file and freeing what it allocated.

#include <cstdint>
#include <string>

#include "engine/render/front/RenderRecords.h"

class cFile;

// How a texture gets its contents.
enum : int32_t
{
    TEXTURE_TYPE_FILE = 0,    // the named file
    TEXTURE_TYPE_MEMORY = 1,  // the source pixels
    TEXTURE_TYPE_EMPTY = 2,   // none: render targets, void textures
};

// Flags of a texture; the three lowest choose its configured format.
enum : uint32_t
{
    TEXTURE_FLAG_ALPHA = 0x1,
    TEXTURE_FLAG_TARGET = 0x2,
    TEXTURE_FLAG_CUBEMAP = 0x4,
    TEXTURE_FLAG_ZBUFFER = 0x8,        // a target with a depth buffer of its own
    TEXTURE_FLAG_LIGHTMAP = 0x10,
    TEXTURE_FLAG_NORESIZE = 0x20,      // the scale does not apply
    TEXTURE_FLAG_MIPMAP = 0x40,        // a full mip chain; sides become powers of two
    TEXTURE_FLAG_FRONTBUFFER = 0x100,
    TEXTURE_FLAG_ENVBUMP = 0x200,
    TEXTURE_FLAG_LUMENVBUMP = 0x400,
    TEXTURE_FLAG_DXT1 = 0x800,
    TEXTURE_FLAG_DXT3 = 0x1000,
    TEXTURE_FLAG_DXT5 = 0x2000,
};

// The face argument of a plain texture; cube faces are 0 to 5 (+X, -X, +Y, -Y, +Z, -Z).
constexpr int TEXTURE_FACE_PLAIN = 0x7FFFFFFF;

// The largest side a TGA file may give.
constexpr int TGA_MAX_SIDE = 16384;

class cTexture
{
public:
    cTexture();
    virtual ~cTexture();
    cTexture(const cTexture&) = delete;
    cTexture& operator=(const cTexture&) = delete;

    // Kept for its slot: no texture class gives it a meaning.
    virtual void Nop(int first, int second) {}
    virtual void Load() {}
    // After a device reset: the device objects again, from the same fields.
    virtual void Reload() {}
    // Locks the rectangle (left, top, right, bottom) of a level; 1 with the bits and the pitch.
    virtual int Loack(const int rect[4], void** bits, int* pitch, int level, int face) { return 0; }
    virtual int Unlock() { return 0; }
    // Writes the texture as a TGA file; a texture without a device has nothing to write.
    virtual void Save(const char* name) {}

    // A plain texture, or null when it cannot be made.
    static cTexture* InstanceTexture();

    // Keeps a copy of the name.
    void SetName(const char* name);
    const char* GetName() const { return m_pName ? m_pName : ""; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    // Opened through the file manager, or null (the manager has logged it).
    static cFile* OpenTextureFile(const char* name);
    // The image of a 24- or 32-bit TGA file, from the counted allocator and the
    // caller's to free; null when the file cannot be opened, and null with the
    // reason in why when it holds no such image.
    static uint32_t* ReadTga(const char* name, int* width, int* height, std::string* why);
    // The same; a file that holds no such image raises the error, with its reason.
    static uint32_t* LoadTga(const char* name, int* width, int* height);
    // A 32-bit TGA file, top row first; nothing when it cannot be created or a
    // side lies outside 1 to 65535.
    static void SaveTga(const char* name, int width, int height, const uint32_t* pixels);

    // Resamples src into dst (dstWidth x dstHeight pixels); writes nothing for a
    // zero size or the source's own.
    static void Resize(const uint32_t* src, uint32_t* dst, int srcWidth, int srcHeight, int dstWidth, int dstHeight);
    // The average colour of [left, right) x [top, bottom), per channel truncated; 0 when empty.
    static uint32_t GetRectColor(const int rect[4], const uint32_t* src, int srcWidth, int srcHeight);
    // Packs colours into a locked surface of the channel widths, low bits dropped;
    // row r starts at dst + r * dstPitch.
    static void Convert(const uint32_t* src, uint8_t* dst, int dstPitch, int width, int height, int xBits, int aBits,
                        int rBits, int gBits, int bBits);
    // The same for the width x height block at column xOffset of a source with rows of sourceWidth.
    static void Convert(const uint32_t* src, int sourceWidth, int xOffset, uint8_t* dst, int dstPitch, int width,
                        int height, int xBits, int aBits, int rBits, int gBits, int bBits);
    // Luminance (source alpha) in byte 0, dv in byte 1 and du in byte 2, from the
    // red channel as a height field with wrapping neighbours.
    static void GenLumPerturbanceMap(const uint32_t* src, uint32_t* dst, int width, int height);

    // The size to make for a request, by the scale and the device's limits.
    void GetTextureSize(int width, int height, int* outWidth, int* outHeight, uint32_t flags) const;
    // The largest power of two not above value, from 2 to 65536.
    static int GetPowOf2(int value);
    // Bytes at the source size in the texture's format.
    int GetMemoryOriginalSize() const;

    int32_t m_nRefCount = 1;
    float m_fScale = 1.0f;               // never above 1; set by the texture manager before Load
    uint32_t m_dwFlags = 0;
    char* m_pName = nullptr;             // owned
    int32_t m_nPixelFormat = PF_UNKNOWN; // chosen at load
    int32_t m_nType = TEXTURE_TYPE_EMPTY;
    const uint32_t* m_pSource = nullptr; // the creator's image, for TEXTURE_TYPE_MEMORY
    int32_t m_nSourceWidth = 0;
    int32_t m_nSourceHeight = 0;
    int32_t m_nWidth = 0;                // requested; after Load, made
    int32_t m_nHeight = 0;
    int32_t m_bLocked = 0;
    int32_t m_nMemorySize = 0;           // device bytes of the loaded texture
    cRenderTarget* m_pRenderTarget = nullptr;  // owned; for TEXTURE_FLAG_TARGET
};

// Makes the texture objects of the active back end.
using tInstanceTextureProc = cTexture* (*)();
extern tInstanceTextureProc InstanceTextureProc;
