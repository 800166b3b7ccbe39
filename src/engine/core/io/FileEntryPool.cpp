/*
 * Hands out small pieces of memory by moving a fill mark through 4 KB blocks, chained from newest
 * to oldest. FileSystemStrdup takes its room through FileSystemGetStaticMemory, which asks the
 * calling thread's current pool, or the process-wide one when none is set. A piece stays valid
 * until its pool is emptied or destroyed.
 */
#include "engine/core/io/FileEntryPool.h"

#include <cstdint>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"

// A 4096-byte block: this header, then the data.
struct cFileEntryPool::tBlock
{
    int32_t m_nCapacity;
    int32_t m_nUsed;
    tBlock* m_pNext;
};

namespace {

using tBlock = cFileEntryPool::tBlock;

constexpr int kBlockBytes = 4096;
constexpr int kCapacity = 4080;
static_assert(sizeof(tBlock) + kCapacity <= kBlockBytes, "block header and data fit in 4 KB");

// Initialised before, and so destroyed after, every object made at run time.
constinit cFileEntryPool g_ProcessPool;

thread_local cFileEntryPool* g_pCurrent = nullptr;

cFileEntryPool& Current()
{
    return g_pCurrent ? *g_pCurrent : g_ProcessPool;
}

unsigned char* DataOf(tBlock* block)
{
    return reinterpret_cast<unsigned char*>(block) + kBlockBytes - kCapacity;
}

// Bytes to skip before the next piece. With alignment 8, an address that leaves 5 needs 8 - 5 = 3;
// one that leaves 0 gives 8, which the outer remainder turns into 0.
int GapFor(tBlock* block, int alignment)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(DataOf(block) + block->m_nUsed);
    return static_cast<int>((alignment - address % alignment) % alignment);
}

} // namespace

cFileEntryPool::~cFileEntryPool()
{
    FreeAll();
}

void* cFileEntryPool::Get(int size, int alignment)
{
    guard(cFileEntryPool::Get);
    if (size < 1 || size > kCapacity - 1)
        return nullptr;
    if (alignment < 1)
        alignment = 1;
    // Only the newest block is tried; room left in older ones is not used again. A block is never
    // filled to its last byte: 80 bytes at m_nUsed 4000 with no gap open a new one.
    if (!m_pBlocks || size >= m_pBlocks->m_nCapacity - m_pBlocks->m_nUsed - GapFor(m_pBlocks, alignment)) {
        tBlock* block = static_cast<tBlock*>(cDebugSystem::SafeMalloc(kBlockBytes));
        block->m_nCapacity = kCapacity;
        block->m_nUsed = 0;
        block->m_pNext = m_pBlocks;
        m_pBlocks = block;
        if (size > kCapacity - GapFor(block, alignment))
            return nullptr;
    }
    const int gap = GapFor(m_pBlocks, alignment);
    void* memory = DataOf(m_pBlocks) + m_pBlocks->m_nUsed + gap;
    m_pBlocks->m_nUsed += gap + size;
    return memory;
    unguard;
}

void cFileEntryPool::FreeAll()
{
    while (m_pBlocks) {
        // The link lies inside the block, so it is read before the block is freed.
        tBlock* next = m_pBlocks->m_pNext;
        cDebugSystem::SafeFree(m_pBlocks);
        m_pBlocks = next;
    }
}

cFileEntryPool* cFileEntryPool::MakeCurrent(cFileEntryPool* pool)
{
    cFileEntryPool* previous = g_pCurrent;
    g_pCurrent = pool;
    return previous;
}

void* FileSystemGetStaticMemory(int size, int alignment)
{
    return Current().Get(size, alignment);
}

void FileSystemFreeAllStaticMemory()
{
    guard(FileSystemFreeAllStaticMemory);
    g_ProcessPool.FreeAll();
    unguard;
}

char* FileSystemStrdup(const char* text)
{
    guard(FileSystemStrdup);
    if (!text)
        return nullptr;
    const size_t length = strlen(text);
    char* copy = static_cast<char*>(FileSystemGetStaticMemory(static_cast<int>(length + 1), 1));
    if (copy)
        memcpy(copy, text, length + 1);
    return copy;
    unguard;
}
