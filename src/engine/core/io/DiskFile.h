#pragma once
// A file on disk, read through 512 KB blocks. The path is found without
// regard to case and with either separator.

#include <memory>

#include "engine/core/io/File.h"

// A file open for reading that several cDiskFiles read, each at a position of
// its own (so none moves another's); closed with the last of them.
class cDiskHandle
{
public:
    explicit cDiskHandle(int handle) : m_hFile(handle) {}
    ~cDiskHandle();
    cDiskHandle(const cDiskHandle&) = delete;
    cDiskHandle& operator=(const cDiskHandle&) = delete;

    // The file at path, or null.
    static std::shared_ptr<cDiskHandle> Open(const char* path);
    int Get() const { return m_hFile; }

private:
    int m_hFile;
};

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
    // Opens the file through a shared handle, at position 0 and with its present size;
    // with a size not 0 that one is taken without measuring.
    int Open(const std::shared_ptr<cDiskHandle>& handle, int64_t size = 0);
    // Takes the size given, or measures it for 0; 0 when it cannot be measured.
    int SetSize(int64_t size);
    void Close() override;

    void ResetStreamming() {}

private:
    // Size, position and block cache of a file just opened.
    int Begin(int64_t size);

    int m_hFile;
    std::shared_ptr<cDiskHandle> m_pShared;  // set: reads are positioned, m_hFile is the shared one's
};
