#pragma once
// One member of an .ARC archive, stored or inflated on the fly.

#include <cstdint>

#include "engine/core/io/File.h"

struct tArcRecord;
struct tArcHandler;
struct z_stream_s;
class cDiskFile;

class cArcFile : public cFile
{
public:
    static constexpr int64_t IN_BUFFER_SIZE = 524288;

    cArcFile(tArcHandler* handler, const tArcRecord* record);
    ~cArcFile() override;

    int64_t LowRead(void* buffer, int64_t count) override;
    int64_t LowSeek(int64_t offset) override;
    void Reset() override;
    // Opens the member from the archive at name; the size is not used.
    int Open(const char* name, int64_t size = 0) override;
    void Close() override;

    // 1 initialises the inflate state, 2 ends and initialises it, 4 ends it.
    void InitZlib(int op);

private:
    int64_t DataStart() const;
    int Streaming() const { return (m_wOpenMode & FILE_MODE_STREAM) != 0; }

    z_stream_s* m_pZStream;
    int m_bZInit;
    const tArcRecord* m_pRecord;
    cDiskFile* m_pFile;
    char* m_pszName;
    unsigned char* m_aInBuf;
    int m_bOwnFile;
    tArcHandler* m_pHandler;
    int64_t m_nInLeft;  // compressed bytes of the member not yet read
};
