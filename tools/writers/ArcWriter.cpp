/*
 * Lays the archive out in one growing string while a second string collects the directory records.
 * The directory goes in after the members, because its records need their final sectors and stored
 * sizes. The edit hooks change only the records, so the member data stays where it was written.
 */
#include "tools/writers/ArcWriter.h"

#include <algorithm>
#include <cctype>

#include "tools/writers/Bytes.h"
#include "tools/writers/Deflate.h"

namespace tools {

std::string cArcWriter::Normalised(std::string name)
{
    // A name made only of separators becomes empty, as the search then returns npos and the erase
    // takes everything.
    name.erase(0, name.find_first_not_of("\\/"));
    for (char& c : name)
        c = c == '/' ? '\\' : static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string cArcWriter::Build() const
{
    // The sort works on a copy, so the index given to m_EditSector is the place in the written
    // order, not the order of Add.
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
        // Rounds up to whole sectors: 2049 bytes become 4096, while 2048 stay. An empty member
        // adds nothing, so the next one gets the same sector number.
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
    // Both sizes are taken after m_EditDirectory has run, so they fit the edited directory.
    PutLe32(out, static_cast<uint32_t>(dir.size()));
    PutLe32(out, static_cast<uint32_t>(packed.size()));
    PutLe32(out, static_cast<uint32_t>(members.size()));
    out.resize((out.size() + 2047) / 2048 * 2048 + m_nTail, 0);
    return out;
}

} // namespace tools
