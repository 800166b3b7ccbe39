#pragma once
// Zip: local headers with their data, the central directory, the end record.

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

    void Add(const std::string& name, const std::string& data, bool deflated = false)
    {
        m_Members.push_back({ name, data, deflated });
    }

    std::string Build() const;
};

} // namespace tools
