/*
 * Collects names and contents in separate strings while the entries go straight to the output,
 * then joins the three.
 */
#include "tools/writers/PackWriter.h"

#include <cstdint>

#include "tools/writers/Bytes.h"

namespace tools {

std::string MakePack(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string out = "MULF", names, data;
    PutLe32(out, static_cast<uint32_t>(files.size()));
    for (const auto& f : files) {
        // An entry holds the content's size and the name's offset in the name table. A content's
        // place follows from the sizes before it, so contents must keep the entry order.
        PutLe32(out, static_cast<uint32_t>(f.second.size()));
        PutLe32(out, static_cast<uint32_t>(names.size()));
        names += f.first;
        names += '\0';
        data += f.second;
    }
    PutLe32(out, static_cast<uint32_t>(names.size()));
    return out + names + data;
}

} // namespace tools
