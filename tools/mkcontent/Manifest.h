#pragma once
// The manifest of a generated tree: a line "path size crc32" per file, the path
// relative to the tree's root with '/', the size in bytes, zlib's CRC-32 in
// eight lower-case hex digits; sorted by path in byte order.

#include <cstdint>
#include <string>
#include <vector>

namespace mkcontent {

struct tManifestEntry
{
    std::string m_Path;
    uint64_t m_nSize = 0;
    uint32_t m_dwCrc = 0;

    bool operator==(const tManifestEntry&) const = default;
};

uint32_t Crc32(const std::string& bytes);
tManifestEntry EntryOf(const std::string& path, const std::string& bytes);

// The manifest's text: the entries sorted by path, one line each.
std::string FormatManifest(std::vector<tManifestEntry> entries);

// Reads a manifest's text. False, with the line and what is wrong in error, for
// a malformed line or a path out of order or listed twice.
bool ParseManifest(const std::string& text, std::vector<tManifestEntry>& entries, std::string& error);

} // namespace mkcontent
