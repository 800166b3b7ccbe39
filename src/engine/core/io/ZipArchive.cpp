/*
 * Turns the central directory of a zip file into searchable file entries and opens members from
 * them. SetHome opens the file, finds the end record with CentralDirectoryEnd, takes the
 * directory's place from ReadEndRecords, then checks and inserts the records one by one. Open
 * looks a name up and hands the entry's record and the shared m_pHandle to a new cZipFile, so a
 * successful SetHome comes first. SeekFirst and SeekNext ignore the directory and walk the local
 * headers through m_pFile; SeekFirst has to start that walk.
 */
#include "engine/core/io/ZipArchive.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/DiskFile.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/ZipFile.h"
#include "platform/system/FileSystem.h"

namespace {

// Signatures are compared after GetLe32, so 0x02014b50 stands for the bytes 'P', 'K', 1, 2 in the
// file.
constexpr uint32_t kDirSignature = 0x02014b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr int kZip64EndSize = 56;
constexpr int kZip64LocatorSize = 20;
constexpr uint16_t kZip64ExtraTag = 0x0001;
constexpr uint32_t kZip64Field = 0xFFFFFFFF;
constexpr uint16_t kFlagEncrypted = 0x1;

// Replaces the directory record's fields that hold 0xFFFFFFFF by the 64-bit
// values of its Zip64 extra field, in the order they stand there.
void ReadZip64Extra(const unsigned char* extra, uint32_t length, tZipRecord& record, bool sizeFull, bool packedFull,
                    bool offsetFull)
{
    uint32_t at = 0;
    while (at + 4 <= length) {
        const uint16_t tag = GetLe16(extra + at);
        const uint32_t size = GetLe16(extra + at + 2);
        const unsigned char* field = extra + at + 4;
        at += 4 + size;
        // A field that claims more bytes than remain ends the walk before its data are touched,
        // and the record keeps its 32-bit values.
        if (at > length)
            return;
        if (tag != kZip64ExtraTag)
            continue;
        uint32_t used = 0;
        // Takes the next 8 bytes only for a value marked full; the others occupy no room in the
        // field. With size and offset full but the packed size not, size is read at 0 and offset
        // at 8. A field that is too short leaves the value as it was.
        const auto take = [&](bool full, auto& value) {
            if (!full || used + 8 > size)
                return;
            value = static_cast<std::remove_reference_t<decltype(value)>>(GetLe64(field + used));
            used += 8;
        };
        take(sizeFull, record.m_nSize);
        take(packedFull, record.m_nCompressedSize);
        take(offsetFull, record.m_nHeaderOffset);
        return;
    }
}

// Owns one SafeMalloc block and frees it on leaving the scope, so the many early returns below
// need no cleanup of their own.
struct tBlock
{
    unsigned char* m_p = nullptr;
    ~tBlock()
    {
        if (m_p)
            cDebugSystem::SafeFree(m_p);
    }
};

} // namespace

// A seek offset of -1 makes SeekNext answer 0 until SeekFirst has set a start.
cZipArchive::cZipArchive() : m_pFile(nullptr), m_nSeekOffset(-1)
{
    m_nKind = KIND_ZIP;
}

cZipArchive::~cZipArchive()
{
    cZipArchive::Release();
}

void cZipArchive::Release()
{
    guard(cZipArchive::Release);
    // Goes before m_Records.clear(), because the entries hold pointers into m_Records.
    cArchive::Release();
    if (m_pFile) {
        delete m_pFile;
        m_pFile = nullptr;
    }
    // Drops only this archive's share of the handle; members still open hold their own and can go
    // on reading.
    m_pHandle.reset();
    m_Records.clear();
    m_szHome[0] = 0;
    m_DiskPath.clear();
    unguard;
}

int64_t cZipArchive::CentralDirectoryEnd()
{
    guard(cZipArchive::CentralDirectoryEnd);
    if (!m_pFile) {
        Printf(CH_PAK, "zip m_pFile == NULL!\n");
        return 0;
    }
    const int64_t size = m_pFile->GetSize();
    // Only the tail of the file is searched. For 1,000,000 bytes, back is 65535 and the read
    // starts at 934465; the first position tried is 65513, which is file offset 999978, exactly 22
    // bytes before the end.
    const int64_t back = size < int64_t{MAX_BACK} ? size : int64_t{MAX_BACK};
    if (back < END_RECORD_SIZE) {
        Printf(CH_PAK, "zip signature not found! '%s'\n", m_szHome);
        return 0;
    }
    tBlock buffer;
    buffer.m_p = static_cast<unsigned char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(back)));
    m_pFile->Seek(size - back, 0);
    int64_t got = m_pFile->Read(buffer.m_p, back);
    if (got != back) {
        Printf(CH_PAK, "zip max_back != read(max_back) ret = %d\n", static_cast<int>(got));
        // With got at 0 the search below starts at -22 and ends at once, giving the ordinary "not
        // found" answer.
        if (got < 0)
            got = 0;
    }
    // The last signature whose whole record fits in what was read.
    for (int64_t pos = got - END_RECORD_SIZE; pos >= 0; --pos) {
        const unsigned char* p = buffer.m_p + pos;
        if (p[0] == 'P' && p[1] == 'K' && p[2] == 5 && p[3] == 6)
            return (size - back) + pos;
    }
    Printf(CH_PAK, "zip signature not found! '%s'\n", m_szHome);
    return 0;
    unguard;
}

// Answers 1 once the directory is read and sorted, 0 on any failure. One malformed record fails
// the whole archive, while a record with an unusable name is merely skipped.
int cZipArchive::SetHome(const char* path)
{
    guard(cZipArchive::SetHome);
    if (!cArchive::SetHome(path) || !path)
        return 0;
    if (strlen(path) >= sizeof(m_szHome)) {
        Printf(CH_PAK, "zip path too long: '%s'\n", path);
        return 0;
    }
    FsCopy(m_szHome, path, sizeof(m_szHome));
    if (!FsResolvePath(path, m_DiskPath))
        m_DiskPath = path;
    if (m_pFile) {
        delete m_pFile;
    }
    m_pFile = new cDiskFile();
    m_pHandle = cDiskHandle::Open(m_DiskPath.c_str());
    if (!m_pFile->Open(m_pHandle)) {
        delete m_pFile;
        m_pFile = nullptr;
        m_pHandle.reset();
        return 0;
    }
    const int64_t end = CentralDirectoryEnd();
    if (end == 0)
        return 0;

    uint64_t count = 0, dirSize = 0, dirOffset = 0;
    if (!ReadEndRecords(end, dirOffset, dirSize, count))
        return 0;
    // Subtracting instead of adding keeps huge 64-bit values from wrapping round. With end 1000
    // and offset 900, a size of 200 exceeds the 100 left and is refused. This also bounds the
    // allocation below by the file's size.
    if (dirOffset > static_cast<uint64_t>(end) || dirSize > static_cast<uint64_t>(end) - dirOffset) {
        Printf(CH_PAK, "Error, zip central directory lies outside '%s'!\n", m_szHome);
        return 0;
    }
    tBlock dir;
    dir.m_p = static_cast<unsigned char*>(cDebugSystem::SafeMalloc(dirSize ? dirSize : 1));
    const int64_t dirAt = static_cast<int64_t>(dirOffset);
    if (m_pFile->Seek(dirAt, 0) != dirAt ||
        m_pFile->Read(dir.m_p, static_cast<int64_t>(dirSize)) != static_cast<int64_t>(dirSize)) {
        Printf(CH_PAK, "Error, can't read the zip central directory of '%s'!\n", m_szHome);
        return 0;
    }
    // The directory is now in memory. The m_pFile object stays, closed, for SeekFirst to reopen on
    // the same handle.
    m_pFile->Close();

    // Every record with its three variable fields must lie inside the directory.
    m_Records.clear();
    // The count is only the file's claim, so the reservation is capped by what the directory can
    // hold: 4600 bytes give at most 100 records, whatever count says.
    m_Records.reserve(static_cast<size_t>(std::min<uint64_t>(count, dirSize / DIR_RECORD_SIZE)));
    uint64_t offset = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* at = dir.m_p + offset;
        if (offset + DIR_RECORD_SIZE > dirSize) {
            Printf(CH_PAK, "Error, zip directory record %llu runs past the directory!\n",
                   static_cast<unsigned long long>(i));
            return 0;
        }
        if (GetLe32(at) != kDirSignature) {
            Printf(CH_PAK, "Error, zip file header signature incorrect!\n");
            return 0;
        }
        const uint32_t nameLength = GetLe16(at + 28);
        const uint32_t extraLength = GetLe16(at + 30);
        const uint32_t step = DIR_RECORD_SIZE + nameLength + extraLength + GetLe16(at + 32);
        if (offset + step > dirSize) {
            Printf(CH_PAK, "Error, zip directory record %llu runs past the directory!\n",
                   static_cast<unsigned long long>(i));
            return 0;
        }
        tZipRecord record{};
        record.m_wFlags = GetLe16(at + 8);
        record.m_wMethod = GetLe16(at + 10);
        record.m_wNameLength = static_cast<uint16_t>(nameLength);
        record.m_wExtraLength = static_cast<uint16_t>(extraLength);
        record.m_dwCrc32 = GetLe32(at + 16);
        record.m_nCompressedSize = GetLe32(at + 20);
        record.m_nSize = GetLe32(at + 24);
        const uint32_t headerOffset = GetLe32(at + 42);
        record.m_nHeaderOffset = headerOffset;
        ReadZip64Extra(at + DIR_RECORD_SIZE + nameLength, extraLength, record, record.m_nSize == kZip64Field,
                       record.m_nCompressedSize == kZip64Field, headerOffset == kZip64Field);
        // Advanced before the name checks, so that a skipped record still leads on to the next
        // one.
        offset += step;
        char name[PATH_MAX_LEN];
        // Growing past the reserved capacity would move the records and leave earlier entries
        // pointing at freed memory, so a full vector takes no more.
        if (nameLength == 0 || nameLength >= sizeof(name) || m_Records.size() == m_Records.capacity())
            continue;
        memcpy(name, at + DIR_RECORD_SIZE, nameLength);
        name[nameLength] = 0;
        // A zero byte inside the stored name ends it early, so the length is measured again and
        // can be 0 here.
        const size_t length = strlen(name);
        // Directory records end in a separator of either kind.
        if (length == 0 || name[length - 1] == '\\' || name[length - 1] == '/' || strstr(name, "CVS\\"))
            continue;
        m_Records.push_back(record);
        // The entry's 32-bit offset can't hold a Zip64 position; Open uses the record, whose
        // offset is 64 bits wide.
        Insert(CreateFileEntry(name, static_cast<int32_t>(headerOffset), &m_Records.back()));
    }
    Sort();
    return 1;
    unguard;
}

// The caller receives a new cZipFile, or null. Each member reads through its own cDiskFile on the
// shared handle, so the position and open state of m_pFile don't matter here.
cFile* cZipArchive::Open(const char* name, int mode)
{
    guard(cZipArchive::Open);
    if (!m_ppEntries || !name)
        return nullptr;
    const tFileEntry* entry = BSearch(name);
    if (!entry)
        return nullptr;
    const auto* record = static_cast<const tZipRecord*>(entry->m_pRecord);
    if (!record)
        return nullptr;
    // Not read at all: its bytes would reach the reader as ciphertext.
    if (record->m_wFlags & kFlagEncrypted) {
        Printf(CH_PAK, "zip: '%s%s' in '%s' is encrypted: not read\n", entry->m_pDir, entry->m_pName, m_szHome);
        return nullptr;
    }
    cZipFile* member = new cZipFile();
    member->SetOpenMode(static_cast<unsigned short>(mode));
    // Set before Open, whose failure messages print the member's name.
    member->SetMemberName(entry->m_pDir, entry->m_pName);
    if (!member->Open(m_pHandle, m_DiskPath.c_str(), *record)) {
        delete member;
        return nullptr;
    }
    return member;
    unguard;
}

// Having no locator is normal and leaves the plain end record's values in force; a locator that
// leads to no valid Zip64 record is an error.
bool cZipArchive::ReadEndRecords(int64_t end, uint64_t& dirOffset, uint64_t& dirSize, uint64_t& count)
{
    unsigned char record[END_RECORD_SIZE];
    if (m_pFile->Seek(end, 0) != end || m_pFile->Read(record, END_RECORD_SIZE) != END_RECORD_SIZE)
        return false;
    count = GetLe16(record + 10);
    dirSize = GetLe32(record + 12);
    dirOffset = GetLe32(record + 16);

    // A Zip64 locator right before the end record names the Zip64 end record,
    // whose fields are the true ones.
    unsigned char locator[kZip64LocatorSize];
    const int64_t locatorAt = end - kZip64LocatorSize;
    if (locatorAt < 0 || m_pFile->Seek(locatorAt, 0) != locatorAt ||
        m_pFile->Read(locator, kZip64LocatorSize) != kZip64LocatorSize || GetLe32(locator) != kZip64LocatorSignature)
        return true;
    const uint64_t zip64At = GetLe64(locator + 8);
    unsigned char zip64[kZip64EndSize];
    // The whole 56-byte record must end at or before the locator: with locatorAt 1000, zip64At may
    // be 944 at most. The first test keeps the subtraction from going negative and turning into a
    // huge unsigned bound.
    if (locatorAt < kZip64EndSize || zip64At > static_cast<uint64_t>(locatorAt - kZip64EndSize) ||
        m_pFile->Seek(static_cast<int64_t>(zip64At), 0) != static_cast<int64_t>(zip64At) ||
        m_pFile->Read(zip64, kZip64EndSize) != kZip64EndSize || GetLe32(zip64) != kZip64EndSignature) {
        Printf(CH_PAK, "Error, no zip64 end record where the locator of '%s' says!\n", m_szHome);
        return false;
    }
    count = GetLe64(zip64 + 32);
    dirSize = GetLe64(zip64 + 40);
    dirOffset = GetLe64(zip64 + 48);
    return true;
}

int cZipArchive::SeekFirst(char* name, int64_t* offset)
{
    guard(cZipArchive::SeekFirst);
    if (!m_pFile || !m_szHome[0])
        return 0;
    if (!m_pFile->IsOpen() && !m_pFile->Open(m_pHandle))
        return 0;
    m_nSeekOffset = 0;
    return SeekNext(name, offset);
    unguard;
}

int cZipArchive::SeekNext(char* name, int64_t* offset)
{
    guard(cZipArchive::SeekNext);
    if (!m_pFile || !m_pFile->IsOpen() || m_nSeekOffset < 0 || !name || !offset)
        return 0;
    unsigned char h[LOCAL_HEADER_SIZE];
    const int64_t at = m_nSeekOffset;
    // Cleared up front, so every failure below ends the walk; only a header with a known successor
    // sets it again.
    m_nSeekOffset = -1;
    // After the last member the offset normally lands on the central directory, whose different
    // signature ends the walk here.
    if (at + LOCAL_HEADER_SIZE > m_pFile->GetSize() || m_pFile->Seek(at, 0) != at ||
        m_pFile->Read(h, LOCAL_HEADER_SIZE) != LOCAL_HEADER_SIZE || GetLe32(h) != 0x04034b50) {
        m_pFile->Close();
        return 0;
    }
    const uint32_t nameLength = GetLe16(h + 26);
    // A longer name is cut to 256 characters plus the terminator, but the step to the next header
    // still uses its full length.
    const uint32_t kept = nameLength < 256 ? nameLength : 256;
    if (m_pFile->Read(name, kept) != kept) {
        m_pFile->Close();
        return 0;
    }
    name[kept] = 0;
    *offset = at;
    // Sizes kept in a data descriptor after the data leave no way to the next header.
    const uint32_t stored = GetLe32(h + 18);
    // The member itself is still reported; it is the next call that answers 0. Otherwise a header
    // at 0 with a 9-byte name, no extra field and 100 stored bytes puts the next one at 30 + 9 + 0
    // + 100 = 139.
    const bool descriptor = (GetLe16(h + 6) & 8) != 0 && stored == 0;
    if (!descriptor)
        m_nSeekOffset = at + LOCAL_HEADER_SIZE + nameLength + GetLe16(h + 28) + stored;
    return 1;
    unguard;
}
