// The TGA reader and writer of cTexture.

#include "engine/render/texture/Texture.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/PakStream.h"

namespace {

constexpr int kHeaderSize = 18;
constexpr int kTrueColour = 2;
// The bit of the descriptor byte, the header's last, that says the top row is stored first; when
// clear, the bottom row comes first.
constexpr uint8_t kTopFirst = 0x20;

// Gives the file back to the file manager however the reader leaves.
struct tOpenFile
{
    cFile* m_pFile;
    ~tOpenFile()
    {
        // Close gets the address of the pointer. Without a manager the file is deleted directly,
        // and with no file open the delete of null does nothing.
        if (m_pFile && g_pFileManager)
            g_pFileManager->Close(&m_pFile);
        else
            delete m_pFile;
    }
};

// Frees the image unless it was handed out.
struct tImage
{
    uint32_t* m_pPixels = nullptr;
    // SafeFree matches the SafeMalloc in ReadTga; the two must stay a pair.
    ~tImage()
    {
        if (m_pPixels)
            cDebugSystem::SafeFree(m_pPixels);
    }
    // Clears the pointer so that the destructor frees nothing; from here the caller owns the
    // image.
    uint32_t* Release()
    {
        uint32_t* pixels = m_pPixels;
        m_pPixels = nullptr;
        return pixels;
    }
};

// Says why the file is refused; null, for the reader to return.
[[gnu::format(printf, 2, 3)]] uint32_t* Refuse(std::string* why, const char* format, ...)
{
    // A longer message is cut to fit, still terminated.
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    *why = text;
    return nullptr;
}

} // namespace

// Writes width and height only on success; after a null they hold what the caller had in them.
uint32_t* cTexture::ReadTga(const char* name, int* width, int* height, std::string* why)
{
    guard(cTexture::ReadTga);
    // Emptied first, because LoadTga tells a file that did not open (null, no reason) from a
    // refused one by this string.
    why->clear();
    tOpenFile file{ OpenTextureFile(name) };
    if (!file.m_pFile)
        return nullptr;

    const int64_t fileSize = file.m_pFile->GetSize();
    uint8_t header[kHeaderSize];
    // The size is tested before the read, so a file shorter than the header is refused without
    // touching the header bytes.
    if (fileSize < kHeaderSize || file.m_pFile->Read(header, kHeaderSize) != kHeaderSize)
        return Refuse(why, "invalid format: %lld bytes hold no targa header", static_cast<long long>(fileSize));
    const int idLength = header[0];
    const int colourMapType = header[1];
    const int imageType = header[2];
    const int colourMapLength = GetLe16(header + 5);
    const int colourMapBits = header[7];
    const int w = GetLe16(header + 12);
    const int h = GetLe16(header + 14);
    const int depth = header[16];
    const bool topFirst = (header[17] & kTopFirst) != 0;

    // Checked before the image type, so an 8-bit palette image is refused for its depth.
    if (depth != 24 && depth != 32)
        return Refuse(why, "invalid format use 24bit or 32bit targa instead of %dbit", depth);
    if (imageType != kTrueColour)
        return Refuse(why, "invalid format use uncompressed true colour targa instead of image type %d", imageType);
    // The header can give sides up to 65535; the limit keeps the image below at 1 GiB or less.
    if (w < 1 || h < 1 || w > TGA_MAX_SIDE || h > TGA_MAX_SIDE)
        return Refuse(why, "invalid format: %dx%d lies outside 1 to %d pixels a side", w, h, TGA_MAX_SIDE);
    // A map of another type or of no entry size would make the pixels start at a guess.
    if (colourMapType > 1)
        return Refuse(why, "invalid format: colour map type %d is neither 0 nor 1", colourMapType);
    // The entry size matters only when a map is present. Entries take whole bytes, 15 bits
    // counting as 2: an ID of 10 bytes and 256 entries of 24 bits put the pixels at 18 + 10 + 768
    // = 796.
    if (colourMapType == 1 && colourMapBits != 15 && colourMapBits != 16 && colourMapBits != 24 && colourMapBits != 32)
        return Refuse(why, "invalid format: colour map entries of %d bits are not 15, 16, 24 or 32", colourMapBits);
    // The pixels follow the image ID and a colour map, which a true-colour image may carry unused.
    const int64_t pixelsAt = int64_t(kHeaderSize) + idLength
                             + (colourMapType == 1 ? int64_t(colourMapLength) * ((colourMapBits + 7) / 8) : 0);
    const int64_t bytesPerPixel = depth / 8;
    const int64_t dataSize = int64_t(w) * h * bytesPerPixel;
    // Compared before anything is allocated, so a header cannot ask for more memory than the
    // file's own length backs. Bytes after the pixels are accepted and ignored.
    if (pixelsAt + dataSize > fileSize)
        return Refuse(why, "invalid format: the pixels need %lld bytes from %lld, the file holds %lld",
                      static_cast<long long>(dataSize), static_cast<long long>(pixelsAt),
                      static_cast<long long>(fileSize));

    std::vector<uint8_t> data(static_cast<size_t>(dataSize));
    if (file.m_pFile->Seek(pixelsAt, 0) != pixelsAt || file.m_pFile->Read(data.data(), dataSize) != dataSize)
        return Refuse(why, "invalid format: the pixels cannot be read");

    tImage image;
    image.m_pPixels = static_cast<uint32_t*>(cDebugSystem::SafeMalloc(size_t(w) * size_t(h) * 4));
    // In a bottom-first file of 4 rows, file row 0 goes to image row 3 and file row 3 to image row
    // 0.
    for (int row = 0; row < h; ++row) {
        // Rows stored bottom first come out top first.
        uint32_t* out = image.m_pPixels + size_t(topFirst ? row : h - 1 - row) * size_t(w);
        const uint8_t* in = data.data() + size_t(row) * size_t(w) * size_t(bytesPerPixel);
        for (int x = 0; x < w; ++x, in += bytesPerPixel) {
            // A 24-bit pixel has no fourth byte and comes out opaque.
            const uint32_t alpha = depth == 32 ? in[3] : 0xFFu;
            out[x] = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | alpha << 24;
        }
    }
    *width = w;
    *height = h;
    return image.Release();
    unguard;
}

uint32_t* cTexture::LoadTga(const char* name, int* width, int* height)
{
    guard(cTexture::LoadTga);
    std::string why;
    // By the time this returns the file is closed and a refused image freed, so raising the error
    // below leaves neither behind.
    uint32_t* pixels = ReadTga(name, width, height, &why);
    if (!why.empty())
        error_exit(CH_SYSTEM, "%s - %s\n", name, why.c_str());
    return pixels;
    unguard;
}

void cTexture::SaveTga(const char* name, int width, int height, const uint32_t* pixels)
{
    guard(cTexture::SaveTga);
    // The header keeps 16 bits a side: a larger image would be written as another.
    if (!name || !pixels || width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF)
        return;
    FILE* file = PakFopen(name, "wb");
    if (!file)
        return;
    const size_t count = size_t(width) * size_t(height);
    // Zero-filled, so the header fields not set below say no image ID, no colour map and an origin
    // of 0.
    std::vector<uint8_t> bytes(kHeaderSize + count * 4, 0);
    bytes[2] = kTrueColour;
    // Sides are stored low byte first: 300 becomes 0x2C, 0x01.
    bytes[12] = uint8_t(width);
    bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height);
    bytes[15] = uint8_t(height >> 8);
    bytes[16] = 32;
    // Marks the top row as first, which lets the pixels be copied in order and makes ReadTga
    // return them unflipped.
    bytes[17] = kTopFirst;
    uint8_t* at = bytes.data() + kHeaderSize;
    for (size_t i = 0; i < count; ++i, at += 4) {
        at[0] = uint8_t(pixels[i]);
        at[1] = uint8_t(pixels[i] >> 8);
        at[2] = uint8_t(pixels[i] >> 16);
        at[3] = uint8_t(pixels[i] >> 24);
    }
    PakFwrite(bytes.data(), 1, bytes.size(), file);
    PakFclose(file);
    unguard;
}
