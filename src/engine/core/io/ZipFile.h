#pragma once
// One member of a zip archive, stored or deflated; the sizes come from its local header.

#include <cstdint>
#include <memory>

#include "engine/core/io/InflateFile.h"

class cDiskHandle;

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
    void Close() override;

private:
    eStorage Storage() const override;
    int64_t DataStart() const override;
    int64_t DeflatedSize() const override;
    void LogInputEnded() const override;
    void LogInflateFault(int result, const char* message) const override;
    bool ExpectedCrc(uint32_t& crc) const override;

    tZipLocalHeader m_LocalHeader;
    int64_t m_nHeaderOffset;
};
