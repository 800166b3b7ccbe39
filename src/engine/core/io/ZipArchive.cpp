#include "engine/core/io/ZipArchive.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/DiskFile.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/ZipFile.h"
#include "platform/system/FileSystem.h"

namespace {

constexpr uint32_t kDirSignature = 0x02014b50;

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
    cArchive::Release();
    if (m_pFile) {
        delete m_pFile;
        m_pFile = nullptr;
    }
    m_pHandle.reset();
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
    const int64_t back = size < int64_t{MAX_BACK} ? size : int64_t{MAX_BACK};
    if (back < END_RECORD_SIZE) {
        Printf(CH_PAK, "zip signature not found!\n");
        return 0;
    }
    tBlock buffer;
    buffer.m_p = static_cast<unsigned char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(back)));
    m_pFile->Seek(size - back, 0);
    int64_t got = m_pFile->Read(buffer.m_p, back);
    if (got != back) {
        Printf(CH_PAK, "zip max_back != read(max_back) ret = %d\n", static_cast<int>(got));
        if (got < 0)
            got = 0;
    }
    // The last signature whose whole record fits in what was read.
    for (int64_t pos = got - END_RECORD_SIZE; pos >= 0; --pos) {
        const unsigned char* p = buffer.m_p + pos;
        if (p[0] == 'P' && p[1] == 'K' && p[2] == 5 && p[3] == 6)
            return (size - back) + pos;
    }
    Printf(CH_PAK, "zip signature not found!\n");
    return 0;
    unguard;
}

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

    unsigned char record[END_RECORD_SIZE];
    if (m_pFile->Seek(end, 0) != end || m_pFile->Read(record, END_RECORD_SIZE) != END_RECORD_SIZE)
        return 0;
    const uint16_t count = GetLe16(record + 10);
    const uint32_t dirSize = GetLe32(record + 12);
    const uint32_t dirOffset = GetLe32(record + 16);
    if (static_cast<int64_t>(dirOffset) + dirSize > end) {
        Printf(CH_PAK, "Error, zip central directory lies outside '%s'!\n", m_szHome);
        return 0;
    }
    tBlock dir;
    dir.m_p = static_cast<unsigned char*>(cDebugSystem::SafeMalloc(dirSize ? dirSize : 1));
    if (m_pFile->Seek(dirOffset, 0) != dirOffset || m_pFile->Read(dir.m_p, dirSize) != dirSize) {
        Printf(CH_PAK, "Error, can't read the zip central directory of '%s'!\n", m_szHome);
        return 0;
    }
    m_pFile->Close();

    // Every record with its three variable fields must lie inside the directory.
    uint64_t offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* at = dir.m_p + offset;
        if (offset + DIR_RECORD_SIZE > dirSize) {
            Printf(CH_PAK, "Error, zip directory record %u runs past the directory!\n", i);
            return 0;
        }
        if (GetLe32(at) != kDirSignature) {
            Printf(CH_PAK, "Error, zip file header signature incorrect!\n");
            return 0;
        }
        const uint32_t nameLength = GetLe16(at + 28);
        const uint32_t step = DIR_RECORD_SIZE + nameLength + GetLe16(at + 30) + GetLe16(at + 32);
        if (offset + step > dirSize) {
            Printf(CH_PAK, "Error, zip directory record %u runs past the directory!\n", i);
            return 0;
        }
        const int32_t headerOffset = static_cast<int32_t>(GetLe32(at + 42));
        offset += step;
        char name[PATH_MAX_LEN];
        if (nameLength == 0 || nameLength >= sizeof(name))
            continue;
        memcpy(name, at + DIR_RECORD_SIZE, nameLength);
        name[nameLength] = 0;
        if (strlen(name) == 0 || name[strlen(name) - 1] == '\\' || strstr(name, "CVS\\"))
            continue;
        Insert(CreateFileEntry(name, headerOffset, nullptr));
    }
    Sort();
    return 1;
    unguard;
}

cFile* cZipArchive::Open(const char* name, int mode)
{
    guard(cZipArchive::Open);
    if (!m_ppEntries || !name)
        return nullptr;
    const tFileEntry* entry = BSearch(name);
    if (!entry)
        return nullptr;
    cZipFile* member = new cZipFile();
    member->SetOpenMode(static_cast<unsigned short>(mode));
    member->SetMemberName(entry->m_pDir, entry->m_pName);
    if (!member->Open(m_pHandle, m_DiskPath.c_str(), static_cast<uint32_t>(entry->m_nOffset))) {
        delete member;
        return nullptr;
    }
    return member;
    unguard;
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
    m_nSeekOffset = -1;
    if (at + LOCAL_HEADER_SIZE > m_pFile->GetSize() || m_pFile->Seek(at, 0) != at ||
        m_pFile->Read(h, LOCAL_HEADER_SIZE) != LOCAL_HEADER_SIZE || GetLe32(h) != 0x04034b50) {
        m_pFile->Close();
        return 0;
    }
    const uint32_t nameLength = GetLe16(h + 26);
    const uint32_t kept = nameLength < 256 ? nameLength : 256;
    if (m_pFile->Read(name, kept) != kept) {
        m_pFile->Close();
        return 0;
    }
    name[kept] = 0;
    *offset = at;
    // Sizes kept in a data descriptor after the data leave no way to the next header.
    const uint32_t stored = GetLe32(h + 18);
    const bool descriptor = (GetLe16(h + 6) & 8) != 0 && stored == 0;
    if (!descriptor)
        m_nSeekOffset = at + LOCAL_HEADER_SIZE + nameLength + GetLe16(h + 28) + stored;
    return 1;
    unguard;
}
