#include "tools/writers/JpegWriter.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace tools {

std::string Jpeg(const std::vector<uint32_t>& pixels, int width, int height, int quality, bool grey)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3);
    while (info.next_scanline < info.image_height) {
        const uint32_t* in = pixels.data() + size_t(info.next_scanline) * size_t(width);
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * info.input_components] = JSAMPLE(in[x] >> 16);
            if (!grey) {
                row[size_t(x) * 3 + 1] = JSAMPLE(in[x] >> 8);
                row[size_t(x) * 3 + 2] = JSAMPLE(in[x]);
            }
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return out;
}

} // namespace tools
