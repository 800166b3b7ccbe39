/*
 * Feeds 32-bit pixels to libjpeg row by row and returns the finished file as a string. Both public
 * functions only choose the colour spaces and the quality; one shared encoder does the work. The
 * compressed bytes collect in a buffer that libjpeg allocates, and they are copied out before it
 * is freed.
 */
#include "tools/writers/JpegWriter.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace tools {

namespace {

// The file stores the input's default colour space unless stored names another.
// Each pixel's channels as the colour space takes them: red for grey, RGB, or
// the inverted RGB with no black for four-component files.
std::string Encode(const std::vector<uint32_t>& pixels, int width, int height, int quality, J_COLOR_SPACE input,
                   J_COLOR_SPACE stored)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // Has to be set before jpeg_create_compress, which already reports errors through it. The
    // standard handler ends the process on a fatal error, so there is no failure result.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    const int components = input == JCS_GRAYSCALE ? 1 : input == JCS_CMYK ? 4 : 3;
    info.input_components = components;
    info.in_color_space = input;
    // Reads in_color_space, so that must be set first; it also resets the quality tables, so
    // jpeg_set_quality comes after it.
    jpeg_set_defaults(&info);
    // Equal spaces mean libjpeg's default, not a file without conversion: RGB input is stored as
    // YCbCr.
    if (stored != input)
        jpeg_set_colorspace(&info, stored);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * size_t(components));
    while (info.next_scanline < info.image_height) {
        const uint32_t* in = pixels.data() + size_t(info.next_scanline) * size_t(width);
        for (int x = 0; x < width; ++x) {
            JSAMPLE* out = row.data() + size_t(x) * size_t(components);
            for (int c = 0; c < components && c < 3; ++c) {
                // Shifts of 16, 8 and 0 pick red, green and blue; grey stops after red.
                const JSAMPLE value = JSAMPLE(in[x] >> (16 - 8 * c));
                // Pure red, 0xFF0000, becomes cyan 0, magenta 255, yellow 255.
                out[c] = components == 4 ? JSAMPLE(255 - value) : value;
            }
            if (components == 4)
                out[3] = 0;
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer and its size are final only after jpeg_finish_compress.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return out;
}

} // namespace

std::string Jpeg(const std::vector<uint32_t>& pixels, int width, int height, int quality, bool grey)
{
    const J_COLOR_SPACE space = grey ? JCS_GRAYSCALE : JCS_RGB;
    return Encode(pixels, width, height, quality, space, space);
}

std::string CmykJpeg(const std::vector<uint32_t>& pixels, int width, int height, bool ycck)
{
    return Encode(pixels, width, height, 90, JCS_CMYK, ycck ? JCS_YCCK : JCS_CMYK);
}

} // namespace tools
