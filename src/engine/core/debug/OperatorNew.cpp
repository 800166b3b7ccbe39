// Every object creation and deletion of the program is announced to the counters:
// the global allocation functions are replaced here, on the C heap.

#include "engine/core/debug/DebugSystem.h"

#include <cstdlib>
#include <new>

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

// A null block is an exhausted heap: NewHelper raises the error.
void* Announce(void* block)
{
    NewHelper(block);
    return block;
}

void* AnnounceQuiet(void* block) noexcept
{
    if (block)
        NewHelper(block);
    return block;
}

// Deleting null is legal and frequent in the standard containers: only real blocks
// are announced, so the null-delete message stays for explicit DeleteHelper calls.
void Release(void* block) noexcept
{
    if (!block)
        return;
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
