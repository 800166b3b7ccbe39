// JPEG files of cTextureDX, through libjpeg.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/render/front/Render.h"
#include "engine/renderdx/TextureDX.h"

namespace {

const JOCTET kEndOfImage[2] = { 0xFF, 0xD9 };

// The whole file as the decompressor's one buffer.
struct tMemorySource
{
    jpeg_source_mgr m_Manager;
    bool m_bEnded;  // the end was supplied once already
    const char* m_pName;  // the file, for the log
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// The data ran out: an end-of-image marker lets the decompressor finish what it has.
// The decoder may ask again for every block left; the shortfall is logged once.
boolean FillInput(j_decompress_ptr info)
{
    tMemorySource* source = reinterpret_cast<tMemorySource*>(info->src);
    if (!source->m_bEnded)
        Printf(CH_SYSTEM, "JPG - Premature end of file '%s'\n", source->m_pName);
    source->m_bEnded = true;
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    if (size_t(count) >= info->src->bytes_in_buffer) {
        FillInput(info);
        return;
    }
    info->src->next_input_byte += count;
    info->src->bytes_in_buffer -= size_t(count);
}

// The standard manager ends the process on a fatal error: here the decode unwinds
// to its start instead, with the library's message.
struct tJpegError
{
    jpeg_error_mgr m_Manager;
    jmp_buf m_Jump;
    char m_szMessage[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    tJpegError* error = reinterpret_cast<tJpegError*>(info->err);
    info->err->format_message(info, error->m_szMessage);
    longjmp(error->m_Jump, 1);
}

// Warnings of a damaged file go to the log, never to the terminal.
void OutputMessage(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    Printf(CH_BASETEXTURE, "JPG - %s\n", message);
}

enum eJpegResult
{
    JPEG_OK,
    JPEG_FAILED,     // the library's message in the error record
    JPEG_GREYSCALE,
    JPEG_CMYK,  // four components: CMYK or YCCK
    JPEG_TOO_LARGE,
};

// Decodes into 32-bit pixels (alpha 0) from the counted allocator. Nothing here
// may need a destructor: a fatal error jumps back over this frame.
eJpegResult Decode(const char* name, const uint8_t* data, size_t size, int maxWidth, int maxHeight, tJpegError* error,
                   uint32_t** pixels, int* width, int* height)
{
    jpeg_decompress_struct info;
    memset(&info, 0, sizeof(info));
    info.err = jpeg_std_error(&error->m_Manager);
    error->m_Manager.error_exit = ErrorExit;
    error->m_Manager.output_message = OutputMessage;
    uint32_t* volatile image = nullptr;
    if (setjmp(error->m_Jump)) {
        jpeg_destroy_decompress(&info);
        if (image)
            cDebugSystem::SafeFree(image);
        return JPEG_FAILED;
    }
    jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof(info));
    auto* source = static_cast<tMemorySource*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(tMemorySource)));
    source->m_Manager.init_source = InitSource;
    source->m_Manager.fill_input_buffer = FillInput;
    source->m_Manager.skip_input_data = SkipInput;
    source->m_Manager.resync_to_restart = jpeg_resync_to_restart;
    source->m_Manager.term_source = TermSource;
    source->m_Manager.next_input_byte = data;
    source->m_Manager.bytes_in_buffer = size;
    source->m_bEnded = false;
    source->m_pName = name;
    info.src = &source->m_Manager;

    jpeg_read_header(&info, TRUE);
    info.dct_method = JDCT_FLOAT;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    const int w = int(info.output_width), h = int(info.output_height);
    *width = w;
    *height = h;
    eJpegResult result = JPEG_OK;
    if (info.out_color_space == JCS_GRAYSCALE) {
        result = JPEG_GREYSCALE;
    } else if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        result = JPEG_CMYK;
    } else if (info.output_components != 3) {
        snprintf(error->m_szMessage, sizeof(error->m_szMessage), "%d colour components", info.output_components);
        result = JPEG_FAILED;
    } else if (w < 1 || h < 1 || w > maxWidth || h > maxHeight)
        result = JPEG_TOO_LARGE;
    if (result != JPEG_OK) {
        jpeg_destroy_decompress(&info);
        return result;
    }
    image = static_cast<uint32_t*>(cDebugSystem::SafeMalloc(size_t(w) * size_t(h) * 4));
    // Packed RGB rows into the start of the buffer, widened in place from the end.
    uint8_t* rgb = reinterpret_cast<uint8_t*>(image);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb + size_t(info.output_scanline) * size_t(w) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    for (size_t i = size_t(w) * size_t(h); i-- > 0;)
        image[i] = uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | uint32_t(rgb[i * 3 + 2]);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    *pixels = image;
    return JPEG_OK;
}

} // namespace

uint32_t* cTextureDX::JPGLoadTexture(const char* name, int* width, int* height, std::string* why)
{
    guard(cTextureDX::JPGLoadTexture);
    *width = *height = 0;
    std::vector<uint8_t> data;
    if (!ReadWholeFile(name, &data))
        return nullptr;
    std::string reason;
    if (data.empty())
        reason = "an empty JPEG";
    // No size is allocated on the file's word beyond what the board can hold.
    const tRenderCaps* caps = g_pRender ? &g_pRender->GetCaps() : nullptr;
    const int maxWidth = caps && caps->m_nTextureMaxWidth > 0 ? int(caps->m_nTextureMaxWidth) : TGA_MAX_SIDE;
    const int maxHeight = caps && caps->m_nTextureMaxHeight > 0 ? int(caps->m_nTextureMaxHeight) : TGA_MAX_SIDE;
    tJpegError error;
    uint32_t* pixels = nullptr;
    int w = 0, h = 0;
    switch (reason.empty() ? Decode(name, data.data(), data.size(), maxWidth, maxHeight, &error, &pixels, &w, &h)
                           : JPEG_FAILED) {
    case JPEG_OK:
        *width = w;
        *height = h;
        return pixels;
    // The callers, verify among them, are told in the words of the line.
    case JPEG_GREYSCALE:
        reason = "greyscale: only RGB files are read";
        break;
    case JPEG_CMYK:
        reason = "CMYK: only RGB files are read";
        break;
    case JPEG_TOO_LARGE:
        reason = std::to_string(w) + " x " + std::to_string(h) + ", above the board's largest texture ("
                 + std::to_string(maxWidth) + ", " + std::to_string(maxHeight) + ")";
        break;
    case JPEG_FAILED:
        // The decoder's own message stands as it came.
        if (reason.empty()) {
            Printf(CH_SYSTEM, "JPG - %s: %s\n", name, error.m_szMessage);
            reason = std::string("a damaged JPEG: ") + error.m_szMessage;
        } else {
            Printf(CH_SYSTEM, "JPG - %s is empty\n", name);
        }
        if (why)
            *why = reason;
        return nullptr;
    }
    Printf(CH_SYSTEM, "JPG - %s is %s\n", name, reason.c_str());
    if (why)
        *why = reason;
    return nullptr;
    unguard;
}
