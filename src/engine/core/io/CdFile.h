#pragma once
// A byte range that delivers no bytes of its own: only its position moves.

#include "engine/core/io/File.h"

class cCdFile : public cFile
{
public:
    cCdFile();
    cCdFile(const void* data, int64_t size);
    ~cCdFile() override;

    int64_t LowRead(void* dst, int64_t count) override;
    int64_t LowSeek(int64_t delta) override;
    void Reset() override;
    int Open(const char* name, int64_t size = 0) override;
    void Close() override;

    void ResetStreamming() {}

private:
    const void* m_pData;
};
