/*
 * Turns file contents into size and CRC-32 records and converts lists of them to and from manifest
 * text. FormatManifest sorts by the same string comparison that ParseManifest checks, so text
 * written from distinct paths without line breaks reads back.
 */
#include "tools/mkcontent/Manifest.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <zlib.h>

namespace mkcontent {

namespace {

// The path may hold blanks; the two numbers after it never do.
bool SplitLine(const std::string& line, tManifestEntry& entry)
{
    const size_t crcAt = line.rfind(' ');
    // Searching from the right gives "a b.txt 12 0000ffff" the path "a b.txt"; the test for 0
    // keeps crcAt - 1 from wrapping.
    const size_t sizeAt = crcAt == std::string::npos || crcAt == 0 ? std::string::npos : line.rfind(' ', crcAt - 1);
    if (sizeAt == std::string::npos || sizeAt == 0)
        return false;
    const std::string size = line.substr(sizeAt + 1, crcAt - sizeAt - 1);
    const std::string crc = line.substr(crcAt + 1);
    // Nineteen digits are at most 9999999999999999999, below 2^64, so stoull cannot throw.
    if (size.empty() || size.size() > 19 || size.find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (crc.size() != 8 || crc.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    entry = { line.substr(0, sizeAt), std::stoull(size), static_cast<uint32_t>(std::stoul(crc, nullptr, 16)) };
    return true;
}

} // namespace

uint32_t Crc32(const std::string& bytes)
{
    uLong crc = crc32(0, Z_NULL, 0);
    // zlib takes at most a 32-bit count per call.
    for (size_t at = 0; at < bytes.size();) {
        const size_t piece = std::min<size_t>(bytes.size() - at, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(piece));
        at += piece;
    }
    return static_cast<uint32_t>(crc);
}

tManifestEntry EntryOf(const std::string& path, const std::string& bytes)
{
    return { path, bytes.size(), Crc32(bytes) };
}

std::string FormatManifest(std::vector<tManifestEntry> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const tManifestEntry& a, const tManifestEntry& b) { return a.m_Path < b.m_Path; });
    std::string text;
    for (const tManifestEntry& e : entries) {
        // The longest text is 32 bytes: two blanks, 20 size digits, 8 CRC digits, newline and NUL.
        char numbers[40];
        snprintf(numbers, sizeof(numbers), " %" PRIu64 " %08" PRIx32 "\n", e.m_nSize, e.m_dwCrc);
        text += e.m_Path + numbers;
    }
    return text;
}

bool ParseManifest(const std::string& text, std::vector<tManifestEntry>& entries, std::string& error)
{
    // After a failure, entries still holds the lines accepted before the bad one.
    entries.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        tManifestEntry entry;
        if (!SplitLine(line, entry)) {
            error = "line " + std::to_string(number) + " is not \"path size crc32\": " + line;
            return false;
        }
        // Paths must strictly ascend, so comparing with the last entry alone also finds every
        // duplicate.
        if (!entries.empty() && !(entries.back().m_Path < entry.m_Path)) {
            error = "line " + std::to_string(number) + ": " + entry.m_Path
                + (entries.back().m_Path == entry.m_Path ? " is listed twice" : " is out of order");
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace mkcontent
