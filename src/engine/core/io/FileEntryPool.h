#pragma once
// The pools the archive tables take their entries and names from: 4 KB blocks,
// nothing released one by one, everything freed at once.
// - Each file manager owns a pool and makes it the current one while it adds
//   a home, so that the entries of its sources live and die with it.
// - Outside that the process-wide pool serves: archives made on their own, as
//   the tests and the fuzz targets make them.

class cFileEntryPool
{
public:
    cFileEntryPool() = default;
    ~cFileEntryPool();
    cFileEntryPool(const cFileEntryPool&) = delete;
    cFileEntryPool& operator=(const cFileEntryPool&) = delete;

    // Memory of size bytes at the given alignment, or null for a size below 1 or above 4079.
    void* Get(int size, int alignment);
    void FreeAll();

    // Makes pool the one this thread's entries come from (null: the
    // process-wide one); returns the one it replaces, null for the process-wide one.
    static cFileEntryPool* MakeCurrent(cFileEntryPool* pool);

    struct tBlock;  // a 4 KB block, defined in the source

private:
    tBlock* m_pBlocks = nullptr;
};

// From the current pool: memory of size bytes at the given alignment, or null
// for a size below 1 or above 4079.
void* FileSystemGetStaticMemory(int size, int alignment);
// Frees the process-wide pool; a file manager's pool is freed with its manager.
void FileSystemFreeAllStaticMemory();
// A copy of text in the current pool (texts up to 4078 characters), or null.
char* FileSystemStrdup(const char* text);
