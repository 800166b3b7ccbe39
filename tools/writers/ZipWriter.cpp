#include "tools/writers/ZipWriter.h"

#include <cstdint>
#include <zlib.h>

#include "tools/writers/Bytes.h"
#include "tools/writers/Deflate.h"

namespace tools {

std::string cZipWriter::Build() const
{
    std::string out, dir;
    const std::string extra = m_bTestExtras ? "xyz" : "";
    const std::string comment = m_bTestExtras ? "c!" : "";
    for (const tMember& m : m_Members) {
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const std::string stored = m.m_bCompressed ? RawDeflate(m.m_Data) : m.m_Data;
        const uint32_t method = m_nMethodOverride >= 0 ? m_nMethodOverride : (m.m_bCompressed ? 8 : 0);
        const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(m.m_Data.data()),
                                   static_cast<uInt>(m.m_Data.size()));
        PutLe32(out, 0x04034b50);
        PutLe16(out, 20);
        PutLe16(out, 0);
        PutLe16(out, method);
        PutLe16(out, 0);
        PutLe16(out, 0);
        PutLe32(out, crc);
        PutLe32(out, static_cast<uint32_t>(stored.size()));
        PutLe32(out, static_cast<uint32_t>(m.m_Data.size()));
        PutLe16(out, static_cast<uint32_t>(m.m_Name.size()));
        PutLe16(out, static_cast<uint32_t>(extra.size()));
        out += m.m_Name;
        out += extra;
        out += stored;

        PutLe32(dir, 0x02014b50);
        PutLe16(dir, 20);
        PutLe16(dir, 20);
        PutLe16(dir, 0);
        PutLe16(dir, method);
        PutLe16(dir, 0);
        PutLe16(dir, 0);
        PutLe32(dir, crc);
        PutLe32(dir, static_cast<uint32_t>(stored.size()));
        PutLe32(dir, static_cast<uint32_t>(m.m_Data.size()));
        PutLe16(dir, static_cast<uint32_t>(m.m_Name.size()));
        PutLe16(dir, 0);
        PutLe16(dir, static_cast<uint32_t>(comment.size()));
        PutLe16(dir, 0);
        PutLe16(dir, 0);
        PutLe32(dir, 0);
        PutLe32(dir, offset);
        dir += m.m_Name;
        dir += comment;
    }
    if (m_EditDirectory)
        m_EditDirectory(dir);
    const uint32_t dirOffset = static_cast<uint32_t>(out.size());
    out += dir;
    PutLe32(out, 0x06054b50);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, static_cast<uint32_t>(m_Members.size()));
    PutLe16(out, static_cast<uint32_t>(m_Members.size()));
    PutLe32(out, static_cast<uint32_t>(dir.size()));
    PutLe32(out, dirOffset);
    PutLe16(out, static_cast<uint32_t>(m_Comment.size()));
    out += m_Comment;
    return out;
}

} // namespace tools
