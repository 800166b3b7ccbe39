#include "engine/core/io/FileEntryPool.h"

#include <cstdint>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"

namespace {

// A 4096-byte block: this header, then the data.
struct tPoolBlock
{
    int32_t m_nCapacity;
    int32_t m_nUsed;
    tPoolBlock* m_pNext;
};

constexpr int kBlockBytes = 4096;
constexpr int kCapacity = 4080;
static_assert(sizeof(tPoolBlock) + kCapacity <= kBlockBytes, "block header and data fit in 4 KB");

tPoolBlock* g_pPool = nullptr;

unsigned char* DataOf(tPoolBlock* block)
{
    return reinterpret_cast<unsigned char*>(block) + kBlockBytes - kCapacity;
}

int GapFor(tPoolBlock* block, int alignment)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(DataOf(block) + block->m_nUsed);
    return static_cast<int>((alignment - address % alignment) % alignment);
}

} // namespace

void* FileSystemGetStaticMemory(int size, int alignment)
{
    guard(FileSystemGetStaticMemory);
    if (size < 1 || size > kCapacity - 1)
        return nullptr;
    if (alignment < 1)
        alignment = 1;
    if (!g_pPool || size >= g_pPool->m_nCapacity - g_pPool->m_nUsed - GapFor(g_pPool, alignment)) {
        tPoolBlock* block = static_cast<tPoolBlock*>(cDebugSystem::SafeMalloc(kBlockBytes));
        block->m_nCapacity = kCapacity;
        block->m_nUsed = 0;
        block->m_pNext = g_pPool;
        g_pPool = block;
        if (size > kCapacity - GapFor(block, alignment))
            return nullptr;
    }
    const int gap = GapFor(g_pPool, alignment);
    void* memory = DataOf(g_pPool) + g_pPool->m_nUsed + gap;
    g_pPool->m_nUsed += gap + size;
    return memory;
    unguard;
}

void FileSystemFreeAllStaticMemory()
{
    guard(FileSystemFreeAllStaticMemory);
    while (g_pPool) {
        tPoolBlock* next = g_pPool->m_pNext;
        cDebugSystem::SafeFree(g_pPool);
        g_pPool = next;
    }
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
