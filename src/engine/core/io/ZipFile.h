#pragma once
// One member of a zip archive, stored or deflated; the sizes come from its local
// header, or from the central directory where the header holds none.

#include <cstdint>
#include <memory>

#include "engine/core/io/InflateFile.h"

class cDiskHandle;

// What the central directory says of one member: tools that stream a member
// write its CRC-32 and sizes only there and after its data.
struct tZipRecord
{
    int64_t m_nHeaderOffset;
    uint64_t m_nCompressedSize;
    uint64_t m_nSize;
    uint32_t m_dwCrc32;
    uint16_t m_wFlags;
    uint16_t m_wMethod;
    uint16_t m_wNameLength;     // the directory's: the local header's are most often the same
    uint16_t m_wExtraLength;
};

// The local file header, decoded field by field.
struct tZipLocalHeader
{
    uint32_t m_dwSignature;
    uint16_t m_wVersionNeeded;
    uint16_t m_wFlags;
    uint16_t m_wMethod;
    uint16_t m_wTime;
    uint16_t m_wDate;
    uint32_t m_dwCrc32;
    uint32_t m_dwCompressedSize;
    uint32_t m_dwSize;
    uint16_t m_wNameLength;
    uint16_t m_wExtraLength;
};

class cZipFile : public cInflateFile
{
public:
    cZipFile();
    ~cZipFile() override;

    // Reads the local header at offset in the archive at archivePath.
    int Open(const char* archivePath, int64_t offset) override;
    // The same in the archive already open through archive, named archivePath
    // in the messages; the member keeps the archive's file open while it lives.
    int Open(const std::shared_ptr<cDiskHandle>& archive, const char* archivePath, int64_t offset);
    // The same for the member the directory recorded so: its CRC-32 and sizes
    // come from there where the local header leaves them out.
    int Open(const std::shared_ptr<cDiskHandle>& archive, const char* archivePath, const tZipRecord& record);
    void Close() override;

private:
    DECLARE_INFLATE_MEMBER()
    bool ExpectedCrc(uint32_t& crc) const override;

    int OpenAt(const std::shared_ptr<cDiskHandle>& archive, const char* archivePath, int64_t offset,
               const tZipRecord* record);

    tZipLocalHeader m_LocalHeader;
    int64_t m_nHeaderOffset;
    int64_t m_nPackedSize;  // the member's bytes in the archive
    int64_t m_nMemberSize;
    bool m_bHasCrc;
    uint32_t m_dwCrc;
};
