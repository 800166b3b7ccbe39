#pragma once
// A file on disk, read through 512 KB blocks. The path is found without
// regard to case and with either separator.

#include "engine/core/io/File.h"

class cDiskFile : public cFile
{
public:
    enum { BLOCK_SIZE = 524288 };

    cDiskFile();
    ~cDiskFile() override;

    int64_t LowRead(void* dst, int64_t count) override;
    int64_t LowSeek(int64_t delta) override;
    void Reset() override;
    // size 0: the size is measured; otherwise it is taken as given.
    int Open(const char* path, int64_t size = 0) override;
    void Close() override;

    void ResetStreamming() {}

private:
    int m_hFile;
};
