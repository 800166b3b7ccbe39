/*
 * Builds the archive in one pass over the members, appending each local header and its data to the
 * output while a second string collects the central directory. The directory follows the last
 * member, then the zip64 records if asked for, then the end record. The options change how the
 * same members are described, so unusual archives can be made from ordinary content. The directory
 * hook runs before the directory's size is taken, so the end records fit the edited bytes.
 */
#include "tools/writers/ZipWriter.h"

#include <cstdint>
#include <zlib.h>

#include "tools/writers/Bytes.h"
#include "tools/writers/Deflate.h"

namespace tools {

namespace {

// In a 32-bit field this value sends the reader to the zip64 data for the real one.
constexpr uint32_t kZip64Field = 0xFFFFFFFF;

void PutLe64(std::string& out, uint64_t value)
{
    PutLe32(out, static_cast<uint32_t>(value));
    PutLe32(out, static_cast<uint32_t>(value >> 32));
}

} // namespace

std::string cZipWriter::Build() const
{
    std::string out, dir;
    // The extra field goes into the local headers only, the comment into the directory only.
    const std::string extra = m_bTestExtras ? "xyz" : "";
    const std::string comment = m_bTestExtras ? "c!" : "";
    // Bit 3 announces that the checksum and sizes follow the data.
    const uint32_t flags = m_wFlags | (m_bDataDescriptor ? 8u : 0u);
    for (const tMember& m : m_Members) {
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const std::string stored = m.m_bCompressed ? RawDeflate(m.m_Data) : m.m_Data;
        // The override changes only the method number; the bytes stay deflated or stored as the
        // member asks.
        const uint32_t method = m_nMethodOverride >= 0 ? m_nMethodOverride : (m.m_bCompressed ? 8 : 0);
        // Taken over the uncompressed data, as the zip format asks, also for deflated members.
        const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(m.m_Data.data()),
                                   static_cast<uInt>(m.m_Data.size()));
        const uint32_t packed = static_cast<uint32_t>(stored.size());
        const uint32_t size = static_cast<uint32_t>(m.m_Data.size());
        PutLe32(out, 0x04034b50);
        PutLe16(out, 20);
        PutLe16(out, flags);
        PutLe16(out, method);
        PutLe16(out, 0);
        PutLe16(out, 0);
        // With a data descriptor the local fields are zero and the real values come after the
        // data; the directory record holds the real checksum either way.
        PutLe32(out, m_bDataDescriptor ? 0 : crc);
        PutLe32(out, m_bDataDescriptor ? 0 : packed);
        PutLe32(out, m_bDataDescriptor ? 0 : size);
        PutLe16(out, static_cast<uint32_t>(m.m_Name.size()));
        PutLe16(out, static_cast<uint32_t>(extra.size()));
        out += m.m_Name;
        out += extra;
        out += stored;
        if (m_bDataDescriptor) {
            PutLe32(out, 0x08074b50);
            PutLe32(out, crc);
            PutLe32(out, packed);
            PutLe32(out, size);
        }

        std::string zip64;
        if (m_bZip64) {
            // Field id 1, then the length of three 8-byte values. Their order is fixed by the
            // format: uncompressed size, compressed size, offset.
            PutLe16(zip64, 1);
            PutLe16(zip64, 24);
            PutLe64(zip64, size);
            PutLe64(zip64, packed);
            PutLe64(zip64, offset);
        }
        PutLe32(dir, 0x02014b50);
        PutLe16(dir, 20);
        PutLe16(dir, 20);
        PutLe16(dir, flags);
        PutLe16(dir, method);
        PutLe16(dir, 0);
        PutLe16(dir, 0);
        PutLe32(dir, crc);
        // The compressed size comes before the uncompressed one here, the reverse of the zip64
        // field.
        PutLe32(dir, m_bZip64 ? kZip64Field : packed);
        PutLe32(dir, m_bZip64 ? kZip64Field : size);
        PutLe16(dir, static_cast<uint32_t>(m.m_Name.size()));
        PutLe16(dir, static_cast<uint32_t>(zip64.size()));
        PutLe16(dir, static_cast<uint32_t>(comment.size()));
        PutLe16(dir, 0);
        PutLe16(dir, 0);
        PutLe32(dir, 0);
        PutLe32(dir, m_bZip64 ? kZip64Field : offset);
        dir += m.m_Name;
        dir += zip64;
        dir += comment;
    }
    if (m_EditDirectory)
        m_EditDirectory(dir);
    // Must be read before the directory is appended, as it is the directory's start.
    const uint32_t dirOffset = static_cast<uint32_t>(out.size());
    out += dir;
    if (m_bZip64) {
        const uint64_t zip64At = out.size();
        PutLe32(out, 0x06064b50);
        // The record's size without its signature and this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
        PutLe64(out, 44);
        PutLe16(out, 45);
        PutLe16(out, 45);
        PutLe32(out, 0);
        PutLe32(out, 0);
        PutLe64(out, m_Members.size());
        PutLe64(out, m_Members.size());
        PutLe64(out, dir.size());
        PutLe64(out, dirOffset);
        // The locator, which gives the place of the zip64 end record; readers look for it just
        // before the ordinary end record.
        PutLe32(out, 0x07064b50);
        PutLe32(out, 0);
        PutLe64(out, zip64At);
        PutLe32(out, 1);
    }
    PutLe32(out, 0x06054b50);
    PutLe16(out, 0);
    PutLe16(out, 0);
    // The counts come from m_Members, so records that m_EditDirectory adds or removes don't change
    // them.
    PutLe16(out, m_bZip64 ? 0xFFFF : static_cast<uint32_t>(m_Members.size()));
    PutLe16(out, m_bZip64 ? 0xFFFF : static_cast<uint32_t>(m_Members.size()));
    PutLe32(out, m_bZip64 ? kZip64Field : static_cast<uint32_t>(dir.size()));
    PutLe32(out, m_bZip64 ? kZip64Field : dirOffset);
    PutLe16(out, static_cast<uint32_t>(m_Comment.size()));
    out += m_Comment;
    return out;
}

} // namespace tools
