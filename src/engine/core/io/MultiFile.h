#pragma once
// A multi-file pack: many small files back to back in one container, read
// front to back. LoadNext presents the packed files one after the other, each
// as if it were the whole file.

#include <cstdint>

#include "engine/core/io/File.h"

class cMultiFile : public cFile
{
public:
    static constexpr uint32_t SIGNATURE = 0x464C554D;  // "MULF"

    cMultiFile();
    ~cMultiFile() override;

    int64_t LowRead(void* dst, int64_t count) override;
    int64_t LowSeek(int64_t delta) override;
    void Reset() override {}
    // size 0 or less: nameOrBlock names the pack, opened through the file
    // manager; otherwise it is a block of size bytes holding the whole pack,
    // which stays the caller's. 1 when the directory was read.
    int Open(const char* nameOrBlock, int64_t size) override;
    void Close() override;

    // Presents the next packed file and returns its name (valid while the pack
    // is open), or null after the last one.
    const char* LoadNext();

    int GetCount() const { return m_nCount; }

private:
    struct tEntry
    {
        uint32_t m_dwSize;
        uint32_t m_dwNameOffset;
    };

    cFile* m_pSource;
    int m_nCurrent;
    tEntry* m_pEntries;
    char* m_pNames;
    int m_nCount;
    int m_bOwnSource;
};
