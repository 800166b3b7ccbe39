#pragma once
// One member of a zip archive, stored or deflated; the sizes come from its local header.

#include <cstdint>

#include "engine/core/io/File.h"

struct z_stream_s;
class cDiskFile;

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

class cZipFile : public cFile
{
public:
    static constexpr int64_t IN_BUFFER_SIZE = 524288;

    cZipFile();
    ~cZipFile() override;

    int64_t LowRead(void* buffer, int64_t count) override;
    int64_t LowSeek(int64_t offset) override;
    void Reset() override;
    // Reads the local header at offset in the archive at archivePath.
    int Open(const char* archivePath, int64_t offset) override;
    void Close() override;

    // 1 initialises the raw inflate state, 2 ends and initialises it, 4 ends it.
    void InitZlib(int op);

private:
    int64_t DataStart() const;

    z_stream_s* m_pZStream;
    int m_bZInit;
    tZipLocalHeader m_LocalHeader;
    char* m_pszName;
    cDiskFile* m_pFile;
    int64_t m_nHeaderOffset;
    unsigned char* m_aInBuf;
    int64_t m_nInLeft;  // compressed bytes of the member not yet read
};
