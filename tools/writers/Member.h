#pragma once
// One file of an archive the writers build.

#include <string>

namespace tools {

struct tMember
{
    std::string m_Name;
    std::string m_Data;
    bool m_bCompressed = false;
};

} // namespace tools
