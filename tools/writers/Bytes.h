#pragma once
// Little-endian words and filler bytes, the parts every format writer is made of.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tools {

void PutLe16(std::string& out, uint32_t v);
void PutLe32(std::string& out, uint32_t v);

// Bytes that do not compress, so a member needs several input blocks.
std::string NoiseBytes(size_t size, uint32_t seed);

} // namespace tools
