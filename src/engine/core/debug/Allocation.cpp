// Counted allocation: running totals of the heap's block sizes, and the reports of them.

#include "engine/core/debug/DebugSystem.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/uio.h>
#include <unistd.h>

// Wraps malloc, realloc and free and offers bookkeeping for new and delete, keeping call counts,
// bytes per family, a total and its peak. The counters move only while m_bCounting is set. They
// use the heap's own block size, so a free can subtract without a stored size. A block taken with
// counting off and freed with it on is only subtracted, so the sums fit just the span in which the
// switch stays on. The reports print these counters through the memory channel.
int32_t cDebugSystem::m_nMallocCalls = 0;
int32_t cDebugSystem::m_nFreeCalls = 0;
int32_t cDebugSystem::m_nNewCalls = 0;
int32_t cDebugSystem::m_nDeleteCalls = 0;
int32_t cDebugSystem::m_nTotalMem = 0;
int32_t cDebugSystem::m_nPeakMem = 0;
int32_t cDebugSystem::m_nNewMem = 0;
int32_t cDebugSystem::m_nMallocMem = 0;
bool cDebugSystem::m_bCounting = false;

namespace {

// The usable size may exceed the request; with 64-bit glibc a 1-byte block counts as 24. The block
// must still be allocated when this is called.
int32_t BlockSize(void* block)
{
    return static_cast<int32_t>(malloc_usable_size(block));
}

// Other threads allocate too: the counters are plain integers updated atomically.
void Add(int32_t& counter, int32_t delta)
{
    __atomic_add_fetch(&counter, delta, __ATOMIC_RELAXED);
}

void AddTotal(int32_t delta)
{
    const int32_t total = __atomic_add_fetch(&cDebugSystem::m_nTotalMem, delta, __ATOMIC_RELAXED);
    int32_t peak = __atomic_load_n(&cDebugSystem::m_nPeakMem, __ATOMIC_RELAXED);
    // A failed exchange loads the current peak into the local variable, so the test runs again
    // with fresh numbers. If this thread brings 500 against 400 while another stores 600, the
    // exchange fails, peak reads 600 and the loop ends without lowering it.
    while (total > peak &&
           !__atomic_compare_exchange_n(&cDebugSystem::m_nPeakMem, &peak, total, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
    }
}

void CountMalloc(int32_t delta)
{
    Add(cDebugSystem::m_nMallocMem, delta);
    AddTotal(delta);
}

void PrintTotalLine()
{
    // Read once, so that the three figures on the line agree while other threads allocate. The
    // divisions round toward zero: 1500000 bytes show as 1464Kb and 1Mb.
    const int32_t total = cDebugSystem::m_nTotalMem;
    Printf(CH_MEMORY, "Total allocated memory %d (%dKb) (%dMb) peek: %d\n", total, total / 1024, total / 1048576,
           cDebugSystem::m_nPeakMem);
}

void PrintCallCounts()
{
    Printf(CH_MEMORY, "smalloc called %d times\n", cDebugSystem::m_nMallocCalls);
    Printf(CH_MEMORY, "sfree called %d times\n", cDebugSystem::m_nFreeCalls);
    Printf(CH_MEMORY, "snew called %d times\n", cDebugSystem::m_nNewCalls);
    Printf(CH_MEMORY, "sdelete called %d times\n", cDebugSystem::m_nDeleteCalls);
}

} // namespace

void* cDebugSystem::SafeMalloc(size_t size)
{
    guard(cDebugSystem::SafeMalloc);
    // A zero-byte request still gets a block of its own, so null always means exhaustion.
    void* block = malloc(size ? size : 1);
    if (!block)
        error_exit(CH_MEMORY, "Out of memory at line %d in file '%s'\n", -1, __FILE__);
    if (m_bCounting) {
        CountMalloc(BlockSize(block));
        Add(m_nMallocCalls, 1);
    }
    return block;
    unguard;
}

void* cDebugSystem::SafeRealloc(size_t size, void* block)
{
    guard(cDebugSystem::SafeRealloc);
    if (!block)
        return SafeMalloc(size);
    // The old size has to be read now, since the old block may be gone after realloc.
    const int32_t oldSize = BlockSize(block);
    // realloc to 0 bytes would free the block and answer null.
    void* moved = realloc(block, size ? size : 1);
    if (!moved)
        error_exit(CH_MEMORY, "Out of memory at line %d in file '%s'\n", -1, __FILE__);
    // Only the difference is added: a block growing from 104 to 1032 usable bytes adds 928. The
    // call itself raises no call counter, except that a null block goes through SafeMalloc and
    // counts there.
    if (m_bCounting)
        CountMalloc(BlockSize(moved) - oldSize);
    return moved;
    unguard;
}

void cDebugSystem::SafeFree(void* block)
{
    // Null is logged and ignored, whether or not counting is on.
    if (!block) {
        Printf(CH_MEMORY, "Passed NULL pointer for freeing in function '%s' file '%s' line %d !\n",
               "cDebugSystem::SafeFree", __FILE__, -1);
        return;
    }
    if (m_bCounting) {
        Add(m_nFreeCalls, 1);
        // The size is taken before free, after which the block may no longer be asked about.
        CountMalloc(-BlockSize(block));
    }
    free(block);
}

void* cDebugSystem::SafeMalign(size_t size, size_t alignment)
{
    // The word below the result holds the taken block, so the alignment is at least a pointer.
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    char* taken = static_cast<char*>(SafeMalloc(size + alignment));
    // Alignment must be a power of two for this mask. With taken at 0x1010 and alignment 0x40 the
    // sum 0x1050 is masked to 0x1040, and the word at 0x1038 keeps 0x1010. A block that is already
    // aligned still moves up by a full alignment, so there is room for that word, and the extra
    // bytes requested cover the shift.
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(taken) + alignment) & ~(uintptr_t(alignment) - 1);
    void** result = reinterpret_cast<void**>(aligned);
    result[-1] = taken;
    return result;
}

// Takes only blocks from SafeMalign, because it reads the taken block's address from the word
// below. Null has no such word and is passed over without a log line.
void cDebugSystem::SafeFreeAlign(void* block)
{
    if (!block)
        return;
    SafeFree(static_cast<void**>(block)[-1]);
}

// Books a block that new has already made. The null test runs even with counting off.
void NewHelper(void* block)
{
    guard(NewHelper);
    if (!block)
        error_exit(CH_MEMORY, "Out of memory at line %d in file '%s' in function '%s' !\n", -1, __FILE__, "NewHelper");
    if (cDebugSystem::m_bCounting) {
        const int32_t size = BlockSize(block);
        Add(cDebugSystem::m_nNewMem, size);
        Add(cDebugSystem::m_nNewCalls, 1);
        AddTotal(size);
    }
    unguard;
}

// Has to run before the delete, because the block's size is read here. With counting off it
// returns before the null test, so null is not logged then.
void DeleteHelper(void* block)
{
    if (!cDebugSystem::m_bCounting)
        return;
    if (!block) {
        Printf(CH_MEMORY, "Passed NULL pointer for delete in '%s' at line %d in function '%s'!\n", __FILE__, -1,
               "DeleteHelper");
        return;
    }
    const int32_t size = BlockSize(block);
    Add(cDebugSystem::m_nDeleteCalls, 1);
    Add(cDebugSystem::m_nNewMem, -size);
    AddTotal(-size);
}

// The first call sets the id to 1, and later calls return the same number.
int GetModuleId()
{
    static int s_nCounter = 0;
    static int s_nId = -1;
    if (s_nId == -1)
        s_nId = ++s_nCounter;
    return s_nId;
}

void cDebugSystem::DumpMemoryState(const char*)
{
    PrintMemoryState(0);
}

void cDebugSystem::PrintMemoryState(int)
{
    // These lines stay out of the console.
    const tPrintHook previous = m_pfnPrintHook;
    // The default hook ignores its text, so these lines skip the hook output while the channel's
    // other outputs still receive them. The previous hook is put back at the end.
    m_pfnPrintHook = DefaultPrintHook;
    Printf(CH_MEMORY, "=======================================================\n");
    PrintTotalLine();
    PrintCallCounts();
    Printf(CH_MEMORY, "malloc mem = %d\n", m_nMallocMem);
    Printf(CH_MEMORY, "new mem = %d\n", m_nNewMem);
    Printf(CH_MEMORY, "=======================================================\n");
    m_pfnPrintHook = previous;
}

void DumpStatistics()
{
    Printf(CH_MEMORY, "------------------ Allocation Statistics ------------------\n");
    // The total can fall below zero because frees are subtracted even when their allocation was
    // never counted.
    if (cDebugSystem::m_nTotalMem >= 0)
        PrintTotalLine();
    else
        Printf(CH_MEMORY,
               "Total allocated memory is negative (%d). Probably you've allocated memory with libc functions (malloc, "
               "realloc etc.) and freed it with sfree.\n",
               cDebugSystem::m_nTotalMem);
    PrintCallCounts();
}

void cDebugSystem::SearchProblems(int)
{
}

void cDebugSystem::FormatDumpLine(char* text, const void* bytes, int count)
{
    // The line holds max(count, 48) characters between "Dump [" and "]".
    constexpr int WIDTH = 48;
    // The caller's buffer needs max(count, 48) + 8 characters: six for "Dump [", one for the
    // bracket and one for the zero. That makes 56 for a count of 10 and 108 for 100.
    if (count < 0)
        count = 0;
    char* out = text + sprintf(text, "Dump [");
    char* const start = out;

    // Copy through the kernel so that unreadable bytes are answered, not faulted on.
    bool readable = true;
    for (int done = 0; readable && done < count;) {
        unsigned char chunk[256];
        const int n = count - done < int(sizeof chunk) ? count - done : int(sizeof chunk);
        iovec local = { chunk, size_t(n) };
        iovec remote = { const_cast<char*>(static_cast<const char*>(bytes)) + done, size_t(n) };
        // A failure gives -1 and a range that is readable only in part may give fewer bytes; both
        // differ from n and count as unreadable.
        if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) != n) {
            readable = false;
            break;
        }
        for (int i = 0; i < n; ++i)
            *out++ = isprint(chunk[i]) ? char(chunk[i]) : '.';
        done += n;
    }
    // Going back to start drops characters from earlier chunks, so the line holds either all the
    // bytes or only the notice.
    if (!readable)
        out = start + sprintf(start, "%s", " <<< Not accessible >>>");
    while (out - start < WIDTH)
        *out++ = ' ';
    *out++ = ']';
    *out = '\0';
}
