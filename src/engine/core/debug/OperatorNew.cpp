// Every object creation and deletion of the program is announced to the counters:
// the global allocation functions are replaced here, on the C heap.

#include "engine/core/debug/DebugSystem.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include "platform/system/UncountedScope.h"

namespace {

void* Take(std::size_t size)
{
    return malloc(size ? size : 1);
}

void* TakeAligned(std::size_t size, std::align_val_t alignment)
{
    std::size_t align = static_cast<std::size_t>(alignment);
    if (align < sizeof(void*))
        align = sizeof(void*);
    void* block = nullptr;
    return posix_memalign(&block, align, size ? size : 1) == 0 ? block : nullptr;
}

// The blocks taken inside an uncounted scope, so that giving one back is left
// out too. An open-addressed set on the C heap (it must not allocate
// through operator new), locked: the libraries allocate on threads of their own.
class cUncountedBlocks
{
public:
    void Insert(void* block)
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        if ((m_nCount + 1) * 2 > m_nCapacity && !Grow())
            return;  // without room the block is simply counted when it goes
        Place(m_pSlots, m_nCapacity, block);
        m_nCount.store(m_nCount + 1, std::memory_order_relaxed);
    }
    // True when the block was one of them; it is one no longer.
    bool Erase(void* block)
    {
        if (m_nCount.load(std::memory_order_relaxed) == 0)
            return false;
        const std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_nCapacity)
            return false;
        size_t i = Slot(block, m_nCapacity);
        while (m_pSlots[i] != block) {
            if (!m_pSlots[i])
                return false;
            i = (i + 1) & (m_nCapacity - 1);
        }
        // Shift the run behind the hole back, so that every probe still reaches its block.
        for (size_t next = (i + 1) & (m_nCapacity - 1); m_pSlots[next]; next = (next + 1) & (m_nCapacity - 1)) {
            const size_t home = Slot(m_pSlots[next], m_nCapacity);
            if (((next - home) & (m_nCapacity - 1)) >= ((next - i) & (m_nCapacity - 1))) {
                m_pSlots[i] = m_pSlots[next];
                i = next;
            }
        }
        m_pSlots[i] = nullptr;
        m_nCount.store(m_nCount - 1, std::memory_order_relaxed);
        return true;
    }

private:
    static size_t Slot(const void* block, size_t capacity)
    {
        return size_t((uintptr_t(block) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & (capacity - 1);
    }
    static void Place(void** slots, size_t capacity, void* block)
    {
        size_t i = Slot(block, capacity);
        while (slots[i])
            i = (i + 1) & (capacity - 1);
        slots[i] = block;
    }
    bool Grow()
    {
        const size_t capacity = m_nCapacity ? m_nCapacity * 2 : 1024;
        void** slots = static_cast<void**>(calloc(capacity, sizeof(void*)));
        if (!slots)
            return false;
        for (size_t i = 0; i < m_nCapacity; ++i)
            if (m_pSlots[i])
                Place(slots, capacity, m_pSlots[i]);
        free(m_pSlots);
        m_pSlots = slots;
        m_nCapacity = capacity;
        return true;
    }

    std::mutex m_Mutex;
    void** m_pSlots = nullptr;
    size_t m_nCapacity = 0;
    std::atomic<size_t> m_nCount{ 0 };
};

// Constant-initialised and never destroyed: blocks go back after static destruction too.
cUncountedBlocks& UncountedBlocks()
{
    alignas(cUncountedBlocks) static unsigned char storage[sizeof(cUncountedBlocks)];
    static cUncountedBlocks* blocks = new (storage) cUncountedBlocks;
    return *blocks;
}

// A block of a scope is remembered even before counting starts: the tables made
// during static initialisation may be given back while counting.
void Count(void* block)
{
    if (platform::UncountedScope::Active())
        UncountedBlocks().Insert(block);
    else
        NewHelper(block);
}

// A null block is an exhausted heap: NewHelper raises the error.
void* Announce(void* block)
{
    if (!block)
        NewHelper(block);
    else
        Count(block);
    return block;
}

void* AnnounceQuiet(void* block) noexcept
{
    if (block)
        Count(block);
    return block;
}

// Deleting null is legal and frequent in the standard containers: only real blocks
// are announced, so the null-delete message stays for explicit DeleteHelper calls.
void Release(void* block) noexcept
{
    if (!block)
        return;
    if (!UncountedBlocks().Erase(block))
        DeleteHelper(block);
    free(block);
}

} // namespace

void* operator new(std::size_t size) { return Announce(Take(size)); }
void* operator new[](std::size_t size) { return Announce(Take(size)); }
void* operator new(std::size_t size, std::align_val_t al) { return Announce(TakeAligned(size, al)); }
void* operator new[](std::size_t size, std::align_val_t al) { return Announce(TakeAligned(size, al)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AnnounceQuiet(Take(size)); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AnnounceQuiet(Take(size)); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return AnnounceQuiet(TakeAligned(size, al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return AnnounceQuiet(TakeAligned(size, al));
}

void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
