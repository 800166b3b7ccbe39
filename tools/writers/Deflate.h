#pragma once
// The two forms of deflated data the archives hold, made with zlib.

#include <string>

namespace tools {

// A zlib stream (header, deflate data, checksum).
std::string ZlibCompress(const std::string& data);

// Raw deflate data without header, as zip members hold it.
std::string RawDeflate(const std::string& data);

} // namespace tools
