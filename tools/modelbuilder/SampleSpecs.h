#pragma once
// The sample builders' tables: each entry is named by its m_pszName.

#include <string>
#include <vector>

namespace tools {

// The names in table order.
template <class tSpec>
std::vector<std::string> SpecNames(const std::vector<tSpec>& specs)
{
    std::vector<std::string> out;
    for (const tSpec& spec : specs)
        out.push_back(spec.m_pszName);
    return out;
}

// Null when no entry has that name.
template <class tSpec>
const tSpec* FindSpec(const std::vector<tSpec>& specs, const std::string& name)
{
    for (const tSpec& spec : specs)
        if (name == spec.m_pszName)
            return &spec;
    return nullptr;
}

} // namespace tools
