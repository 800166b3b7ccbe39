#include "engine/core/io/ZipFile.h"

#include <cstdint>
#include <zlib.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/DiskFile.h"
#include "engine/core/io/LittleEndian.h"

namespace {
constexpr int kLocalHeaderSize = 30;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
// The CRC-32 and the sizes follow the data in a descriptor; the header holds zeros.
constexpr uint16_t kFlagDataDescriptor = 0x8;
// Sizes too large for the header, or unknown when it was written, stand in a Zip64 extra field.
constexpr uint32_t kZip64Size = 0xFFFFFFFF;
constexpr int64_t kExtraSlack = 64;
// The archive's size before it is measured: no bound on the first read.
constexpr int64_t kUnmeasured = INT64_MAX;
}

cZipFile::cZipFile()
    // Zip members are raw deflate data without a zlib header; a failed read of
    // the archive counts as input that ran out.
    : cInflateFile({ .m_nKind = FILE_KIND_ZIP,
                     .m_nWindowBits = -MAX_WBITS,
                     .m_pszStateTag = nullptr,
                     .m_bReadFailureFails = false,
                     .m_bHonoursStreaming = false }),
      m_LocalHeader{}, m_nHeaderOffset(0), m_nPackedSize(0), m_nMemberSize(0), m_bHasCrc(false), m_dwCrc(0)
{
    guard(cZipFile::cZipFile);
    // The member reads its header once and its data in chunks of its own input
    // buffer: a block cache below would only read ahead and copy once more.
    m_pFile = new cDiskFile();
    m_pFile->SetReadAhead(0);
    unguard;
}

cZipFile::~cZipFile()
{
    Close();
    delete m_pFile;
    m_pFile = nullptr;
}

cInflateFile::eStorage cZipFile::Storage() const
{
    return m_LocalHeader.m_wMethod == 0 ? STORAGE_STORED : STORAGE_DEFLATED;
}

int64_t cZipFile::DataStart() const
{
    return m_nHeaderOffset + kLocalHeaderSize + m_LocalHeader.m_wNameLength + m_LocalHeader.m_wExtraLength;
}

int64_t cZipFile::DeflatedSize() const
{
    return m_nPackedSize;
}

void cZipFile::LogInputEnded() const
{
    Printf(CH_PAK, "zip error! m_zips->avail_in = %d\n", 0);
}

void cZipFile::LogInflateFault(int result, const char* message) const
{
    Printf(CH_PAK, "zip Uncompress failed with code: %d, '%s'\n", result, message);
}

bool cZipFile::ExpectedCrc(uint32_t& crc) const
{
    crc = m_dwCrc;
    return m_bHasCrc;
}

int cZipFile::Open(const char* archivePath, int64_t offset)
{
    guard(cZipFile::Open);
    if (!archivePath)
        return 0;
    return Open(cDiskHandle::Open(archivePath), archivePath, offset);
    unguard;
}

int cZipFile::Open(const std::shared_ptr<cDiskHandle>& archive, const char* archivePath, int64_t offset)
{
    return OpenAt(archive, archivePath, offset, nullptr);
}

int cZipFile::Open(const std::shared_ptr<cDiskHandle>& archive, const char* archivePath, const tZipRecord& record)
{
    return OpenAt(archive, archivePath, record.m_nHeaderOffset, &record);
}

int cZipFile::OpenAt(const std::shared_ptr<cDiskHandle>& archive, const char* archivePath, int64_t offset,
                     const tZipRecord* record)
{
    guard(cZipFile::OpenAt);
    if (!archivePath)
        return 0;
    KeepName(archivePath);
    m_nHeaderOffset = offset;
    InitZlib(2);
    // A deflated member the directory describes is read before the archive's size is
    // measured: a first read that holds all its data shows them there, and only a member
    // whose data run past that read has the size measured for its check.
    const bool unmeasured = record && record->m_wMethod == 8 && offset >= 0;
    if (!m_pFile->Open(archive, unmeasured ? kUnmeasured : 0)) {
        Printf(CH_PAK, "zip failed to open: '%s'\n", archivePath);
        return 0;
    }
    // A deflated member the directory describes reads its header and the start of its
    // data in one read, as much of them as one input buffer takes. A local extra field
    // is often longer than the directory's (time stamps, Zip64 sizes): a little more is read.
    int64_t ahead = kLocalHeaderSize;
    if (record && record->m_wMethod == 8 && offset >= 0 && offset < m_pFile->GetSize()) {
        const uint64_t packed = record->m_nCompressedSize < static_cast<uint64_t>(IN_BUFFER_SIZE)
                                    ? record->m_nCompressedSize
                                    : static_cast<uint64_t>(IN_BUFFER_SIZE);
        ahead += record->m_wNameLength + record->m_wExtraLength + kExtraSlack + static_cast<int64_t>(packed);
        if (ahead > m_pFile->GetSize() - offset)
            ahead = m_pFile->GetSize() - offset;
        if (ahead < kLocalHeaderSize)
            ahead = kLocalHeaderSize;
    }
    const unsigned char* h = nullptr;
    int64_t got = 0;
    if (offset < 0 || offset + kLocalHeaderSize > m_pFile->GetSize() || m_pFile->Seek(offset, 0) != offset ||
        (got = ReadInput(ahead, &h)) < kLocalHeaderSize) {
        Printf(CH_PAK, "zip: no local header of '%s' at %lld in '%s'\n", MemberName(), static_cast<long long>(offset),
               archivePath);
        m_pFile->Close();
        return 0;
    }
    m_LocalHeader.m_dwSignature = GetLe32(h);
    if (m_LocalHeader.m_dwSignature != kLocalHeaderSignature) {
        Printf(CH_PAK, "zip: the local header of '%s' at %lld in '%s' has signature %08x\n", MemberName(),
               static_cast<long long>(offset), archivePath, m_LocalHeader.m_dwSignature);
        m_pFile->Close();
        return 0;
    }
    m_LocalHeader.m_wVersionNeeded = GetLe16(h + 4);
    m_LocalHeader.m_wFlags = GetLe16(h + 6);
    m_LocalHeader.m_wMethod = GetLe16(h + 8);
    m_LocalHeader.m_wTime = GetLe16(h + 10);
    m_LocalHeader.m_wDate = GetLe16(h + 12);
    m_LocalHeader.m_dwCrc32 = GetLe32(h + 14);
    m_LocalHeader.m_dwCompressedSize = GetLe32(h + 18);
    m_LocalHeader.m_dwSize = GetLe32(h + 22);
    m_LocalHeader.m_wNameLength = GetLe16(h + 26);
    m_LocalHeader.m_wExtraLength = GetLe16(h + 28);

    const int method = m_LocalHeader.m_wMethod;
    if (method != 0 && method != 8) {
        Printf(CH_PAK, "'%s', file: '%s'\n", archivePath, MemberName());
        Printf(CH_PAK, "unsupported compression method : %d (0x%X)\n", method, method);
        Printf(CH_PAK, "version needed to extract : %d (0x%X)\n", m_LocalHeader.m_wVersionNeeded,
               m_LocalHeader.m_wVersionNeeded);
        Printf(CH_PAK, "bit-flag : %d (0x%X)\n", m_LocalHeader.m_wFlags, m_LocalHeader.m_wFlags);
        m_pFile->Close();
        return 0;
    }
    // A streamed member's header holds no sizes; the directory's are the true ones.
    const bool fromDirectory = record && ((m_LocalHeader.m_wFlags & kFlagDataDescriptor) ||
                                          m_LocalHeader.m_dwCompressedSize == kZip64Size ||
                                          m_LocalHeader.m_dwSize == kZip64Size);
    if (fromDirectory) {
        m_nPackedSize = static_cast<int64_t>(record->m_nCompressedSize);
        m_nMemberSize = static_cast<int64_t>(record->m_nSize);
        m_dwCrc = record->m_dwCrc32;
        m_bHasCrc = true;
    } else {
        m_nPackedSize = m_LocalHeader.m_dwCompressedSize;
        m_nMemberSize = m_LocalHeader.m_dwSize;
        m_dwCrc = m_LocalHeader.m_dwCrc32;
        // Without the directory a streamed member's CRC-32 is unknown.
        m_bHasCrc = (m_LocalHeader.m_wFlags & kFlagDataDescriptor) == 0;
    }
    const int64_t held = offset + got;
    const int64_t data = Storage() == STORAGE_STORED ? m_nMemberSize : m_nPackedSize;
    const bool whole = data >= 0 && data <= held - DataStart();
    const bool sized = !unmeasured || m_pFile->SetSize(whole ? held : 0);
    if (!sized || m_nPackedSize < 0 || m_nMemberSize < 0 || !ReachData(m_nMemberSize, 1)) {
        Printf(CH_PAK, "zip: the data of '%s' at %lld run past '%s'\n", MemberName(), static_cast<long long>(offset),
               archivePath);
        m_pFile->Close();
        return 0;
    }
    BeginMember(m_nMemberSize);
    TakeInput(DataStart() - offset, offset + got - DataStart());
    return 1;
    unguard;
}

void cZipFile::Close()
{
    guard(cZipFile::Close);
    EndMember();
    if (m_pFile)
        m_pFile->Close();
    unguard;
}
