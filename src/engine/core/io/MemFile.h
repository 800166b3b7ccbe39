#pragma once
// A file over a block of memory, owned only when asked to.

#include "engine/core/io/File.h"

class cMemFile : public cFile
{
public:
    cMemFile();
    explicit cMemFile(int ownBlock);
    ~cMemFile() override;

    int64_t LowRead(void* dst, int64_t count) override;
    int64_t LowSeek(int64_t delta) override;
    void Reset() override;
    int Open(const char* block, int64_t size) override;
    void Close() override;

    virtual const char* GetBuffer() { return m_pBlock; }
    // An owned block is released with cDebugSystem::SafeFree.
    virtual void SetOwnBlock(int own) { m_bOwnBlock = own; }

private:
    const char* m_pBlock;
    int m_bOwnBlock;
};
