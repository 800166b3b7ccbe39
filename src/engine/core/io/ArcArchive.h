#pragma once
// The program's own archive: 2048-byte sectors holding the members, a zlib
// directory, and a 24-byte header in the sector that holds the last 24 bytes.

#include <cstdint>
#include <memory>

#include "engine/core/io/Archive.h"

class cDiskFile;
class cDiskHandle;

// One directory record, decoded field by field; kept in the file-entry pool.
struct tArcRecord
{
    uint32_t m_dwSignature;   // "ARCH"
    uint32_t m_dwDataSector;
    uint32_t m_dwUnused;
    uint32_t m_dwSize;        // uncompressed
    uint32_t m_dwStoredSize;  // bytes in the archive
    uint32_t m_dwCompressed;  // 0: stored as is; otherwise a zlib stream
    uint32_t m_dwNameLength;
};

// An open file on the archive that members read through; free while no member
// uses it. Shared with the member using it, so a member outliving its archive
// keeps reading.
struct tArcHandler
{
    tArcHandler() = default;
    ~tArcHandler();
    tArcHandler(const tArcHandler&) = delete;
    tArcHandler& operator=(const tArcHandler&) = delete;

    cDiskFile* m_pFile = nullptr;
    int m_bFree = 0;
};

class cArcArchive : public cArchive
{
public:
    enum { MAX_HANDLERS = 10, SECTOR_SIZE = 2048, HEADER_SIZE = 24, RECORD_SIZE = 28 };
    static constexpr uint32_t SIGNATURE = 0x00435241;         // "ARC\0"
    static constexpr uint32_t RECORD_SIGNATURE = 0x48435241;  // "ARCH"

    cArcArchive();
    ~cArcArchive() override;

    int SetHome(const char* path) override;
    cFile* Open(const char* name, int mode) override;

    int GetHandlerCount() const { return m_nHandlers; }

private:
    int m_nHandlers;
    std::shared_ptr<tArcHandler> m_aHandlers[MAX_HANDLERS];
    // The file the directory was read from: every handler reads it at a
    // position of its own, so a file put in the archive's place is not read.
    std::shared_ptr<cDiskHandle> m_pHandle;
};
