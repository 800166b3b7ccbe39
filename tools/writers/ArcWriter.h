#pragma once
// .ARC: members from sector 0 on, each at a sector start, then the zlib
// directory at a sector start, then the 24-byte header at the start of the
// last sector.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/writers/Member.h"

namespace tools {

struct cArcWriter
{
    std::vector<tMember> m_Members;
    // Changes the inflated directory before it is compressed.
    std::function<void(std::string&)> m_EditDirectory;
    // Changes a member's record: its data sector.
    std::function<uint32_t(size_t index, uint32_t sector)> m_EditSector;
    // Bytes after the header's sector; fewer than 24 put the header one sector earlier.
    uint32_t m_nTail = 0;
    bool m_bSort = true;

    void Add(const std::string& name, const std::string& data, bool compressed = false)
    {
        m_Members.push_back({ name, data, compressed });
    }

    // The name as the directory is sorted by: no leading separators, back slashes, upper case.
    static std::string Normalised(std::string name);

    std::string Build() const;
};

} // namespace tools
