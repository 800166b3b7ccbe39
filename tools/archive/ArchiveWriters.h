#pragma once
// Small writers of the archive formats the file layer reads, for the fixtures
// of the tests and the benchmarks: .ARC archives, zip archives and multi-file packs.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <zlib.h>

namespace tools {

inline void PutLe16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

inline void PutLe32(std::string& out, uint32_t v)
{
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

// A zlib stream (header, deflate data, checksum).
inline std::string ZlibCompress(const std::string& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, 0);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), 6);
    out.resize(size);
    return out;
}

// Raw deflate data without header, as zip members hold it.
inline std::string RawDeflate(const std::string& data)
{
    z_stream z = {};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), 0);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Bytes that do not compress, so a member needs several input blocks.
inline std::string NoiseBytes(size_t size, uint32_t seed)
{
    std::string out(size, 0);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out[i] = static_cast<char>(seed >> 24);
    }
    return out;
}

struct tMember
{
    std::string m_Name;
    std::string m_Data;
    bool m_bCompressed = false;
};

// .ARC: members from sector 0 on, each at a sector start, then the zlib
// directory at a sector start, then the 24-byte header at the start of the
// last sector.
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

    static std::string Normalised(std::string name)
    {
        name.erase(0, name.find_first_not_of("\\/"));
        for (char& c : name)
            c = c == '/' ? '\\' : static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return name;
    }

    std::string Build() const
    {
        std::vector<tMember> members = m_Members;
        if (m_bSort)
            std::stable_sort(members.begin(), members.end(), [](const tMember& a, const tMember& b) {
                return Normalised(a.m_Name) < Normalised(b.m_Name);
            });
        std::string out, dir;
        for (size_t i = 0; i < members.size(); ++i) {
            const tMember& m = members[i];
            uint32_t sector = static_cast<uint32_t>(out.size() / 2048);
            const std::string stored = m.m_bCompressed ? ZlibCompress(m.m_Data) : m.m_Data;
            out += stored;
            out.resize((out.size() + 2047) / 2048 * 2048, 0);
            if (m_EditSector)
                sector = m_EditSector(i, sector);
            PutLe32(dir, 0x48435241);
            PutLe32(dir, sector);
            PutLe32(dir, 0);
            PutLe32(dir, static_cast<uint32_t>(m.m_Data.size()));
            PutLe32(dir, static_cast<uint32_t>(stored.size()));
            PutLe32(dir, m.m_bCompressed ? 1 : 0);
            PutLe32(dir, static_cast<uint32_t>(m.m_Name.size() + 1));
            dir += m.m_Name;
            dir += '\0';
        }
        if (m_EditDirectory)
            m_EditDirectory(dir);
        const std::string packed = ZlibCompress(dir);
        const uint32_t dirSector = static_cast<uint32_t>(out.size() / 2048);
        out += packed;
        out.resize((out.size() + 2047) / 2048 * 2048, 0);
        PutLe32(out, 0x00435241);
        PutLe32(out, 0x100);
        PutLe32(out, dirSector);
        PutLe32(out, static_cast<uint32_t>(dir.size()));
        PutLe32(out, static_cast<uint32_t>(packed.size()));
        PutLe32(out, static_cast<uint32_t>(members.size()));
        out.resize((out.size() + 2047) / 2048 * 2048 + m_nTail, 0);
        return out;
    }
};

// Zip: local headers with their data, the central directory, the end record.
struct cZipWriter
{
    std::vector<tMember> m_Members;
    std::string m_Comment;
    std::function<void(std::string&)> m_EditDirectory;
    int m_nMethodOverride = -1;

    void Add(const std::string& name, const std::string& data, bool deflated = false)
    {
        m_Members.push_back({ name, data, deflated });
    }

    std::string Build() const
    {
        std::string out, dir;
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
            PutLe16(out, 3);
            out += m.m_Name;
            out += "xyz";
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
            PutLe16(dir, 2);
            PutLe16(dir, 0);
            PutLe16(dir, 0);
            PutLe32(dir, 0);
            PutLe32(dir, offset);
            dir += m.m_Name;
            dir += "c!";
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
};

// Multi-file pack: "MULF", the entries, the name table, the contents.
inline std::string MakePack(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string out = "MULF", names, data;
    PutLe32(out, static_cast<uint32_t>(files.size()));
    for (const auto& f : files) {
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
