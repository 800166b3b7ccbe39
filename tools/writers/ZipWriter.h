#pragma once
// Zip: local headers with their data, the central directory, the end record.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/writers/Member.h"

namespace tools {

struct cZipWriter
{
    std::vector<tMember> m_Members;
    std::string m_Comment;
    // Changes the central directory before it is written.
    std::function<void(std::string&)> m_EditDirectory;
    // The method every header names in place of the true one; -1 keeps the true one.
    int m_nMethodOverride = -1;
    // An extra field and a comment on every member, for readers to step over;
    // content made for the game carries neither.
    bool m_bTestExtras = true;
    // As a tool writing to a pipe does: zeros in the local header, flag bit 3,
    // the CRC-32 and sizes in a descriptor after the data.
    bool m_bDataDescriptor = false;
    // Sizes and offsets only in Zip64 extra fields and the Zip64 end record.
    bool m_bZip64 = false;
    // Flags every header carries besides the writer's own (1: encrypted).
    uint16_t m_wFlags = 0;

    void Add(const std::string& name, const std::string& data, bool deflated = false)
    {
        m_Members.push_back({ name, data, deflated });
    }

    std::string Build() const;
};

} // namespace tools
