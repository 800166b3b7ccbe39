#include "tools/writers/DdsWriter.h"

#include "tools/writers/Bytes.h"

namespace tools {

std::string Dds(const tDds& dds)
{
    std::string out;
    out += "DDS ";
    PutLe32(out, 124);
    // Caps, height, width, pixel format, with the mip count or the linear size as they apply.
    PutLe32(out, 0x1007 | (dds.mipCount ? 0x20000u : 0u) | (dds.fourCC ? 0x80000u : 0x8u));
    PutLe32(out, dds.height);
    PutLe32(out, dds.width);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, dds.mipCount);
    for (int i = 0; i < 11; ++i)
        PutLe32(out, 0);
    PutLe32(out, 32);
    PutLe32(out, dds.fourCC ? 0x4u : dds.pixelFlags);
    PutLe32(out, dds.fourCC);
    PutLe32(out, dds.bitCount);
    for (const uint32_t mask : dds.masks)
        PutLe32(out, mask);
    PutLe32(out, 0x1000 | (dds.mipCount ? 0x400008u : 0u) | (dds.caps2 ? 0x8u : 0u));
    PutLe32(out, dds.caps2);
    for (int i = 0; i < 3; ++i)
        PutLe32(out, 0);
    return out + dds.data;
}

} // namespace tools
