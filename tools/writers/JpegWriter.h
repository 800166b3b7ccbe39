#pragma once
// JPEG files through libjpeg, from 32-bit pixels (red in bits 16-23, blue in the
// lowest byte, alpha left out) or, for greyscale files, from the red channel.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

std::string Jpeg(const std::vector<uint32_t>& pixels, int width, int height, int quality = 95, bool grey = false);
// Four components, as print tools write: CMYK, or YCCK with ycck set.
std::string CmykJpeg(const std::vector<uint32_t>& pixels, int width, int height, bool ycck = false);

} // namespace tools
