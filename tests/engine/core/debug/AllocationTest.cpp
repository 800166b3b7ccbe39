/*
 * Checks the memory accounting of cDebugSystem: what its allocation functions and the global new
 * and delete add to the static counters, what is logged, and how the totals are reported. Counting
 * happens while m_bCounting is set, so a test sets the flag, takes a tCounters snapshot, allocates
 * and frees, takes another and clears the flag. The counters are shared by the whole program, so
 * tests compare differences between snapshots or save and restore the values. The last tests cover
 * the print hook, the hex dump's text column and the module id.
 */
#include "support/DebugFixture.h"

#include <cstdint>
#include <malloc.h>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "platform/system/UncountedScope.h"

namespace {

class Allocation : public test::cDebugTest
{
protected:
    // The test framework calls just this override, so the base set-up has to be called explicitly.
    void SetUp() override
    {
        cDebugTest::SetUp();
        AddCoreChannels();
    }
};

// The counters, read together.
struct tCounters
{
    // Now fills these by position, so the order here and in its initialiser must change together.
    int32_t malloc, free, news, deletes, total, peak, newMem, mallocMem;
    static tCounters Now()
    {
        return { cDebugSystem::m_nMallocCalls, cDebugSystem::m_nFreeCalls, cDebugSystem::m_nNewCalls,
                 cDebugSystem::m_nDeleteCalls, cDebugSystem::m_nTotalMem, cDebugSystem::m_nPeakMem,
                 cDebugSystem::m_nNewMem, cDebugSystem::m_nMallocMem };
    }
};

// The heap may hand out more than was asked for, and the counters follow the real block size.
// Expected sums are therefore built from this value and not from the requested size.
int32_t Usable(void* block)
{
    return static_cast<int32_t>(malloc_usable_size(block));
}

struct tObject
{
    char m_aBytes[40];
};

// An alignment of 64 is above what plain new guarantees, so creating this type goes through the
// aligned forms of new and delete. Its 100 bytes are padded to 128.
struct alignas(64) tAlignedObject
{
    char m_aBytes[100];
};

} // namespace

TEST_F(Allocation, MallocAndFreeBalance)
{
    cDebugSystem::m_bCounting = true;
    const tCounters before = tCounters::Now();
    void* block = cDebugSystem::SafeMalloc(100);
    // Has to be read while the block is alive; after SafeFree the pointer may no longer be
    // queried.
    const int32_t size = Usable(block);
    cDebugSystem::SafeFree(block);
    const tCounters after = tCounters::Now();
    cDebugSystem::m_bCounting = false;

    EXPECT_GE(size, 100);
    EXPECT_EQ(after.malloc, before.malloc + 1);
    EXPECT_EQ(after.free, before.free + 1);
    EXPECT_EQ(after.total, before.total);
    EXPECT_EQ(after.mallocMem, before.mallocMem);
    // The peak may already have been higher from earlier work, so only a lower bound can be
    // checked.
    EXPECT_GE(after.peak, before.total + size);
}

TEST_F(Allocation, ReallocCountsOnlyNewBlocks)
{
    cDebugSystem::m_bCounting = true;
    tCounters before = tCounters::Now();
    // The size comes first and the block second. A null block makes this a fresh allocation,
    // counted as one malloc call.
    void* block = cDebugSystem::SafeRealloc(16, nullptr);
    const int32_t small = Usable(block);
    EXPECT_EQ(cDebugSystem::m_nMallocCalls, before.malloc + 1);
    EXPECT_EQ(cDebugSystem::m_nMallocMem, before.mallocMem + small);

    // A new baseline, so the checks below see the resize alone. It adds no malloc call and moves
    // the totals by the difference of the two real sizes.
    before = tCounters::Now();
    block = cDebugSystem::SafeRealloc(5000, block);
    const int32_t large = Usable(block);
    EXPECT_EQ(cDebugSystem::m_nMallocCalls, before.malloc);
    EXPECT_EQ(cDebugSystem::m_nMallocMem, before.mallocMem + large - small);
    EXPECT_EQ(cDebugSystem::m_nTotalMem, before.total + large - small);
    cDebugSystem::SafeFree(block);
    cDebugSystem::m_bCounting = false;
}

TEST_F(Allocation, AlignedBlocksKeepTheTakenBlockBelow)
{
    for (size_t alignment : { size_t(32), size_t(64) }) {
        cDebugSystem::m_bCounting = true;
        const tCounters before = tCounters::Now();
        void* block = cDebugSystem::SafeMalign(10, alignment);
        const uintptr_t address = reinterpret_cast<uintptr_t>(block);
        // The word directly below the aligned block holds the address the heap returned, which is
        // what must be given back on freeing.
        const uintptr_t taken = reinterpret_cast<uintptr_t>(static_cast<void**>(block)[-1]);
        EXPECT_EQ(address % alignment, 0u);
        EXPECT_GE(address, taken + sizeof(void*));
        // The shift is at most one alignment. If the heap returns a multiple of 64 and 64 is asked
        // for, the pointer slot does not fit below that address, so the block moves up by the full
        // 64 bytes.
        EXPECT_LE(address + 10, taken + 10 + alignment);
        // Filling the requested bytes must not disturb the stored address, or the free that
        // follows would fail.
        memset(block, 0xab, 10);
        cDebugSystem::SafeFreeAlign(block);
        const tCounters after = tCounters::Now();
        cDebugSystem::m_bCounting = false;
        EXPECT_EQ(after.free, before.free + 1);
        EXPECT_EQ(after.total, before.total);
    }
    // Null is accepted silently here, while SafeFree reports it in the log.
    cDebugSystem::SafeFreeAlign(nullptr);
    EXPECT_EQ(Log(), "");
}

TEST_F(Allocation, ObjectCreationIsCounted)
{
    constexpr int COUNT = 100;
    // Taken before counting starts and released after it ends, so the table itself does not appear
    // in the numbers.
    std::unique_ptr<tObject*[]> objects(new tObject*[COUNT]);
    cDebugSystem::m_bCounting = true;
    const tCounters before = tCounters::Now();
    int32_t sum = 0;
    for (int i = 0; i < COUNT; ++i) {
        objects[i] = new tObject;
        sum += Usable(objects[i]);
    }
    // Read while the 100 objects are all alive, so it must equal the starting total plus the sum
    // of their real sizes.
    const int32_t highest = cDebugSystem::m_nTotalMem;
    for (int i = 0; i < COUNT; ++i)
        delete objects[i];
    // Arrays, aligned objects and the nothrow form go the same way; the volatile
    // stores keep the compiler from leaving the pairs out.
    tObject* volatile array = new tObject[3];
    delete[] array;
    tAlignedObject* volatile aligned = new tAlignedObject;
    delete aligned;
    tObject* volatile quiet = new (std::nothrow) tObject;
    delete quiet;
    const tCounters after = tCounters::Now();
    cDebugSystem::m_bCounting = false;

    // The 3 are the array, the aligned object and the nothrow object; an array counts as one call
    // whatever its length.
    EXPECT_EQ(after.news, before.news + COUNT + 3);
    EXPECT_EQ(after.deletes, before.deletes + COUNT + 3);
    EXPECT_EQ(after.newMem, before.newMem);
    EXPECT_EQ(after.total, before.total);
    EXPECT_EQ(highest, before.total + sum);
    EXPECT_GE(after.peak, highest);
    // Deleting null is left out of the counts and the log.
    tObject* none = nullptr;
    cDebugSystem::m_bCounting = true;
    delete none;
    cDebugSystem::m_bCounting = false;
    EXPECT_EQ(cDebugSystem::m_nDeleteCalls, after.deletes);
    EXPECT_EQ(Log(), "");
}

// The blocks a library or a table for the whole run takes inside an uncounted
// scope are left out when taken and when given back, wherever that happens.
TEST_F(Allocation, BlocksOfAnUncountedScopeAreLeftOutBothWays)
{
    // Taken before counting starts (as in static initialisation), given back while counting.
    tObject* early = nullptr;
    {
        const platform::UncountedScope scope;
        early = new tObject;
    }
    cDebugSystem::m_bCounting = true;
    const tCounters before = tCounters::Now();
    // The vector grows inside the uncounted scopes, so its own storage is left out along with the
    // objects it points to.
    std::vector<tObject*> kept;
    tObject* volatile counted = nullptr;  // else the optimiser drops its new and delete
    {
        const platform::UncountedScope scope;
        {
            const platform::UncountedScope nested;
            kept.push_back(new tObject);
        }
        // Leaving the nested scope must not end the outer one.
        EXPECT_TRUE(platform::UncountedScope::Active());
        for (int i = 0; i < 2000; ++i)  // enough to make the set of them grow
            kept.push_back(new tObject);
        tAlignedObject* volatile aligned = new tAlignedObject;
        delete aligned;
    }
    EXPECT_FALSE(platform::UncountedScope::Active());
    const tCounters inside = tCounters::Now();
    // One ordinary allocation made while thousands of uncounted blocks are still alive, to show
    // that it is counted and later taken off as usual.
    counted = new tObject;
    const tCounters outside = tCounters::Now();
    // No scope is active here and counting is on, so the blocks must be recognised by themselves.
    // Were they subtracted, the totals would fall below what had been added.
    for (tObject* object : kept)
        delete object;
    delete early;
    const tCounters released = tCounters::Now();
    delete counted;
    const tCounters after = tCounters::Now();
    cDebugSystem::m_bCounting = false;

    EXPECT_EQ(inside.news, before.news);
    EXPECT_EQ(inside.total, before.total);
    EXPECT_EQ(outside.news, before.news + 1);
    EXPECT_EQ(released.deletes, before.deletes) << "none of them is taken off";
    EXPECT_EQ(released.total, outside.total);
    EXPECT_EQ(after.deletes, before.deletes + 1);
    EXPECT_EQ(after.total, before.total);
}

TEST_F(Allocation, NullReleasesAreReported)
{
    const std::string file = "src/engine/core/debug/Allocation.cpp";
    cDebugSystem::SafeFree(nullptr);
    const std::string log = Log();
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // log begins.
    EXPECT_EQ(log.rfind("[MEMORY  ] Passed NULL pointer for freeing in function 'cDebugSystem::SafeFree' file '", 0), 0u) << log;
    EXPECT_NE(log.find(file + "' line -1 !\n"), std::string::npos) << log;

    cDebugSystem::ClearLogFile();
    // With counting off a null is ignored. With counting on, the second call below logs a line but
    // still leaves the delete count alone.
    DeleteHelper(nullptr);
    EXPECT_EQ(Log(), "");
    cDebugSystem::m_bCounting = true;
    const int32_t deletes = cDebugSystem::m_nDeleteCalls;
    DeleteHelper(nullptr);
    cDebugSystem::m_bCounting = false;
    EXPECT_EQ(cDebugSystem::m_nDeleteCalls, deletes);
    const std::string deleted = Log();
    EXPECT_EQ(deleted.rfind("[MEMORY  ] Passed NULL pointer for delete in '", 0), 0u) << deleted;
    EXPECT_NE(deleted.find(file + "' at line -1 in function 'DeleteHelper'!\n"), std::string::npos) << deleted;
}

TEST_F(Allocation, ExhaustedHeapIsAnError)
{
    cDebugSystem::EnableMsgStorage(0);
    try {
        // A null block stands for a failed allocation, so the error path runs without using up any
        // memory.
        NewHelper(nullptr);
        FAIL() << "no error";
    } catch (const cBackTraceException& e) {
        EXPECT_EQ(e.m_nCount, 0);
    }
    const std::string log = Log();
    EXPECT_EQ(log.rfind("'Error' in file '", 0), 0u) << log;
    EXPECT_NE(log.find("in function 'NewHelper':\n[SYSTEM  ] Out of memory at line -1 in file '"), std::string::npos) << log;
    EXPECT_NE(log.find("Allocation.cpp' in function 'NewHelper' !\nCaught in function NewHelper"), std::string::npos) << log;
}

TEST_F(Allocation, ReportsFormatTheTotals)
{
    // The test overwrites the live counters and puts them back at the end. Use only EXPECT checks
    // in between, since a failing ASSERT would return early and skip the restore.
    const tCounters saved = tCounters::Now();
    // Kb and Mb are cut towards zero: 1048575 is one byte short of a megabyte and shows 1023Kb and
    // 0Mb, and -2047 shows -1Kb. For a negative total DumpStatistics prints a warning in place of
    // the sums.
    const struct { int32_t total; const char* state; const char* statistics; } cases[] = {
        { 1048575, "Total allocated memory 1048575 (1023Kb) (0Mb) peek: 7\n",
                   "Total allocated memory 1048575 (1023Kb) (0Mb) peek: 7\n" },
        { 3 * 1048576, "Total allocated memory 3145728 (3072Kb) (3Mb) peek: 7\n",
                       "Total allocated memory 3145728 (3072Kb) (3Mb) peek: 7\n" },
        { -2047, "Total allocated memory -2047 (-1Kb) (0Mb) peek: 7\n",
                 "Total allocated memory is negative (-2047). Probably you've allocated memory with libc functions "
                 "(malloc, realloc etc.) and freed it with sfree.\n" },
    };
    // Distinct values, so that a report printing the wrong counter shows up in the text.
    cDebugSystem::m_nMallocCalls = 1;
    cDebugSystem::m_nFreeCalls = 2;
    cDebugSystem::m_nNewCalls = 3;
    cDebugSystem::m_nDeleteCalls = 4;
    cDebugSystem::m_nMallocMem = 5;
    cDebugSystem::m_nNewMem = 6;
    cDebugSystem::m_nPeakMem = 7;
    const std::string counts = "[MEMORY  ] smalloc called 1 times\n[MEMORY  ] sfree called 2 times\n"
                               "[MEMORY  ] snew called 3 times\n[MEMORY  ] sdelete called 4 times\n";
    const std::string rule = "[MEMORY  ] =======================================================\n";
    for (const auto& c : cases) {
        cDebugSystem::m_nTotalMem = c.total;
        // The log accumulates, so it is cleared before each report to allow an exact comparison.
        cDebugSystem::ClearLogFile();
        cDebugSystem::PrintMemoryState(0);
        EXPECT_EQ(Log(), rule + "[MEMORY  ] " + c.state + counts + "[MEMORY  ] malloc mem = 5\n" +
                             "[MEMORY  ] new mem = 6\n" + rule);
        cDebugSystem::ClearLogFile();
        DumpStatistics();
        EXPECT_EQ(Log(), "[MEMORY  ] ------------------ Allocation Statistics ------------------\n[MEMORY  ] " +
                             std::string(c.statistics) + counts);
    }
    cDebugSystem::m_nMallocCalls = saved.malloc;
    cDebugSystem::m_nFreeCalls = saved.free;
    cDebugSystem::m_nNewCalls = saved.news;
    cDebugSystem::m_nDeleteCalls = saved.deletes;
    cDebugSystem::m_nTotalMem = saved.total;
    cDebugSystem::m_nPeakMem = saved.peak;
    cDebugSystem::m_nNewMem = saved.newMem;
    cDebugSystem::m_nMallocMem = saved.mallocMem;
}

namespace {
int g_nHooked = 0;
// Counts how often the print hook is called and ignores the text.
int CountingHook(const char*)
{
    ++g_nHooked;
    return 0;
}
} // namespace

TEST_F(Allocation, MemoryStateStaysOutOfTheHook)
{
    cDebugSystem::m_pfnPrintHook = CountingHook;
    g_nHooked = 0;
    // The dump must still reach the log without passing through the hook, and the hook must be in
    // place again afterwards.
    cDebugSystem::DumpMemoryState("MemDump_on_F10_");
    EXPECT_EQ(g_nHooked, 0);
    EXPECT_EQ(cDebugSystem::m_pfnPrintHook, CountingHook);
    EXPECT_FALSE(Log().empty());
    DumpStatistics();
    // One call per line: the heading, the total and the four call counts.
    EXPECT_EQ(g_nHooked, 6);
}

TEST(FormatDumpLine, PadsToFortyEightColumns)
{
    char line[128];
    // Seven bytes go in. The two control characters become dots, and 41 spaces fill the column up
    // to 48.
    cDebugSystem::FormatDumpLine(line, "ab\x01\n c~", 7);
    EXPECT_EQ(std::string(line), "Dump [ab.. c~" + std::string(41, ' ') + "]");

    // Text wider than 48 columns is neither cut nor padded.
    const std::string wide(60, 'w');
    cDebugSystem::FormatDumpLine(line, wide.data(), 60);
    EXPECT_EQ(std::string(line), "Dump [" + wide + "]");

    const long page = sysconf(_SC_PAGESIZE);
    // A page mapped without access rights: the address is valid but reading it would fault, so the
    // formatter has to notice this and print a note instead.
    void* closed = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(closed, MAP_FAILED);
    cDebugSystem::FormatDumpLine(line, closed, 16);
    munmap(closed, page);
    // The note is 23 characters long with its leading space, so 25 more fill the 48 columns.
    EXPECT_EQ(std::string(line), "Dump [ <<< Not accessible >>>" + std::string(48 - 23, ' ') + "]");
}

TEST(GetModuleId, IsOneForTheWholeProgram)
{
    // Asked twice, because an id that counted up per call would give 2 the second time.
    EXPECT_EQ(GetModuleId(), 1);
    EXPECT_EQ(GetModuleId(), 1);
}
