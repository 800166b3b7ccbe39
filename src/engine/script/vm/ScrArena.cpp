/*
 * Hands out blocks from one reserved address range and converts between host pointers and script
 * addresses, which are offsets from its base. Every allocation goes through Take, which reuses a
 * freed block of the same power-of-two class or cuts a new one at m_uTop after Commit has opened
 * the pages. The header before each block holds its state, class and kind; Free and the block
 * queries go by it only after LiveHeader has checked it. Blocks are never split or merged.
 */
#include "engine/script/vm/ScrArena.h"

#include <sys/mman.h>

#include "engine/core/debug/DebugSystem.h"

namespace {

// Take writes the live mark and Free the other one, so a second Free is refused as long as the
// block has not been taken again.
constexpr uint32_t kLiveMagic = 0x5CA1AB1Eu;
constexpr uint32_t kFreeMagic = 0xF4EEB10Cu;

// Adds in 64 bits and stops at the 32-bit limit: 0xFFFFFFF0 with step 4096 rounds to 0x100000000
// and comes back as 0xFFFFFFFF.
uint32_t RoundUp(uint64_t value, uint32_t step)
{
    const uint64_t rounded = (value + step - 1) / step * step;
    return rounded > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(rounded);
}

// Counts a block in the engine's memory statistics beside the heap's blocks.
void Count(uint32_t kind, int32_t bytes)
{
    if (!cDebugSystem::m_bCounting)
        return;
    cDebugSystem::m_nTotalMem += bytes;
    // Objects are booked as new and delete, other kinds as malloc and free; negative bytes mean a
    // release.
    if (kind == cScrArena::KIND_OBJECT) {
        cDebugSystem::m_nNewMem += bytes;
        if (bytes > 0)
            cDebugSystem::m_nNewCalls++;
        else
            cDebugSystem::m_nDeleteCalls++;
    } else {
        cDebugSystem::m_nMallocMem += bytes;
        if (bytes > 0)
            cDebugSystem::m_nMallocCalls++;
        else
            cDebugSystem::m_nFreeCalls++;
    }
    if (cDebugSystem::m_nTotalMem > cDebugSystem::m_nPeakMem)
        cDebugSystem::m_nPeakMem = cDebugSystem::m_nTotalMem;
}

} // namespace

cScrArena::cScrArena(uint32_t reserveBytes)
{
    guard(cScrArena::cScrArena);
    uint32_t size = RoundUp(reserveBytes < kFirst + kCommitStep ? kFirst + kCommitStep : reserveBytes, kCommitStep);
    if (size > kMaxReserve)
        size = kMaxReserve;
    // Takes address space only: touching a page faults until Commit has opened it.
    void* base = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        error_exit(CH_SCRIPT, "Unable to reserve %u bytes for the script arena\n", size);
    m_pBase = static_cast<uint8_t*>(base);
    m_uReserved = size;
    // The part below kFirst counts as committed but stays PROT_NONE, which leaves script address 0
    // free to mean null.
    m_uCommitted = kFirst;
    unguard;
}

cScrArena::~cScrArena()
{
    if (m_pBase)
        munmap(m_pBase, m_uReserved);
}

void cScrArena::Commit(uint32_t end)
{
    guard(cScrArena::Commit);
    if (end <= m_uCommitted)
        return;
    const uint32_t newEnd = RoundUp(end, kCommitStep) > m_uReserved ? m_uReserved : RoundUp(end, kCommitStep);
    // mprotect needs a page-aligned start, so kFirst and kCommitStep have to be multiples of the
    // page size.
    if (mprotect(m_pBase + m_uCommitted, newEnd - m_uCommitted, PROT_READ | PROT_WRITE) != 0)
        error_exit(CH_SCRIPT, "Unable to commit %u bytes of the script arena\n", newEnd);
    m_uCommitted = newEnd;
    unguard;
}

tScrAddr cScrArena::Alloc(uint32_t bytes, eKind kind)
{
    return Take(bytes, kind, 0);
}

// The first written bytes of the payload are left uncleared for the caller to fill. They must fit
// the payload, or the length of the memset wraps.
tScrAddr cScrArena::Take(uint32_t bytes, eKind kind, uint32_t written)
{
    guard(cScrArena::Alloc);
    uint32_t cls = kMinClass;
    // Finds the smallest power of two that holds payload and header: 129 bytes in all need class
    // 8, 256 bytes, unless kMinClass is higher.
    while (cls <= kMaxClass && (uint64_t(1) << cls) < uint64_t(bytes) + kHeader)
        cls++;
    if (cls > kMaxClass)
        error_exit(CH_SCRIPT, "Script arena: a block of %u bytes is too large\n", bytes);
    const uint32_t blockSize = uint32_t(1) << cls;

    uint32_t block = m_aFree[cls];
    // Free headers lie in script-writable memory: a link that does not lead to
    // a free block of this class inside the arena ends the list there.
    if (block && !IsFreeBlock(block, cls)) {
        Printf(CH_SCRIPT, "Script arena: the free list of %u-byte blocks was overwritten at 0x%08x\n", blockSize,
               block);
        block = m_aFree[cls] = 0;
    }
    if (block) {
        tHeader* header = reinterpret_cast<tHeader*>(m_pBase + block);
        // The new head is taken over unchecked; the next Take of this class tests it.
        m_aFree[cls] = header->m_uNextFree;
    } else {
        if (uint64_t(m_uTop) + blockSize > m_uReserved)
            error_exit(CH_SCRIPT, "Script arena exhausted: %u bytes asked, %u of %u in use\n", bytes, m_uTop, m_uReserved);
        block = m_uTop;
        // Has to come before the header is written, as the pages may still be closed.
        Commit(m_uTop + blockSize);
        m_uTop += blockSize;
    }
    tHeader* header = reinterpret_cast<tHeader*>(m_pBase + block);
    header->m_uMagic = kLiveMagic;
    header->m_uClass = cls;
    header->m_uKind = kind;
    header->m_uNextFree = 0;
    std::memset(m_pBase + block + kHeader + written, 0, blockSize - kHeader - written);
    m_nBlocks++;
    m_uInUse += blockSize;
    Count(kind, int32_t(blockSize));
    return block + kHeader;
    unguard;
}

// The header of a block that is live; null for any other address. The header
// lies in script-writable memory, so nothing in it is trusted unchecked.
const cScrArena::tHeader* cScrArena::LiveHeader(tScrAddr addr) const
{
    // addr is the payload, so the header lies below it. The bound by m_uTop keeps the read inside
    // opened pages.
    if (addr % kAlign != 0 || addr < kFirst + kHeader || addr > m_uTop)
        return nullptr;
    const tHeader* header = reinterpret_cast<const tHeader*>(m_pBase + addr - kHeader);
    // The class has to be in range before it serves as a shift count below.
    if (header->m_uMagic != kLiveMagic || header->m_uClass < kMinClass || header->m_uClass > kMaxClass)
        return nullptr;
    if (uint64_t(addr) - kHeader + (uint64_t(1) << header->m_uClass) > m_uTop)
        return nullptr;
    return header;
}

bool cScrArena::IsBlock(tScrAddr addr) const
{
    return LiveHeader(addr) != nullptr;
}

bool cScrArena::IsBlock(tScrAddr addr, eKind kind) const
{
    const tHeader* header = LiveHeader(addr);
    return header && header->m_uKind == kind;
}

bool cScrArena::IsFreeBlock(uint32_t block, uint32_t cls) const
{
    if (block % kAlign != 0 || block < kFirst || uint64_t(block) + (uint64_t(1) << cls) > m_uTop)
        return false;
    const tHeader* header = reinterpret_cast<const tHeader*>(m_pBase + block);
    return header->m_uMagic == kFreeMagic && header->m_uClass == cls;
}

uint32_t cScrArena::BlockSize(tScrAddr addr) const
{
    const tHeader* header = LiveHeader(addr);
    return header ? (uint32_t(1) << header->m_uClass) - kHeader : 0;
}

void cScrArena::Free(tScrAddr addr)
{
    guard(cScrArena::Free);
    if (!addr)
        return;
    tHeader* header = const_cast<tHeader*>(LiveHeader(addr));
    if (!header)
        error_exit(CH_SCRIPT, "Script arena: 0x%08x is not a live block\n", addr);
    const uint32_t cls = header->m_uClass;
    header->m_uMagic = kFreeMagic;
    header->m_uNextFree = m_aFree[cls];
    // The list links header offsets, not the payload addresses that callers hold.
    m_aFree[cls] = addr - kHeader;
    m_nBlocks--;
    m_uInUse -= uint32_t(1) << cls;
    Count(header->m_uKind == KIND_OBJECT ? KIND_OBJECT : KIND_RAW, -int32_t(uint32_t(1) << cls));
    unguard;
}

void cScrArena::Fault(tScrAddr addr, uint32_t bytes) const
{
    // CStr ends here too, so an unterminated string is also reported under the name of ToPtr.
    error_exit_in("cScrArena::ToPtr", CH_SCRIPT,
                  "Script address 0x%08x (%u bytes) outside the script arena (%u bytes committed)\n",
                  addr, bytes, m_uCommitted);
}

bool cScrArena::ContainsPtr(const void* pointer) const
{
    const uint8_t* p = static_cast<const uint8_t*>(pointer);
    // The upper bound is inclusive: a pointer just past the last committed byte still counts as
    // inside.
    return p >= m_pBase + kFirst && p <= m_pBase + m_uCommitted;
}

tScrAddr cScrArena::ToAddr(const void* pointer) const
{
    if (!pointer)
        return 0;
    if (!ContainsPtr(pointer))
        error_exit_in("cScrArena::ToAddr", CH_SCRIPT, "Pointer %p does not lie in the script arena\n", pointer);
    return static_cast<tScrAddr>(static_cast<const uint8_t*>(pointer) - m_pBase);
}

void cScrArena::LoadBytes(tScrAddr addr, void* out, uint32_t bytes) const
{
    // With zero bytes the address is not checked at all.
    if (bytes)
        std::memcpy(out, ToPtr(addr, bytes), bytes);
}

void cScrArena::StoreBytes(tScrAddr addr, const void* in, uint32_t bytes)
{
    if (bytes)
        std::memcpy(ToPtr(addr, bytes), in, bytes);
}

const char* cScrArena::CStr(tScrAddr addr) const
{
    if (!addr)
        return nullptr;
    const char* text = static_cast<const char*>(ToPtr(addr, 1));
    // The search runs to the end of committed memory, not of the block. With 6 bytes left and no
    // terminator, Fault reports 7.
    if (!std::memchr(text, 0, m_uCommitted - addr))
        Fault(addr, m_uCommitted - addr + 1);
    return text;
}

tScrAddr cScrArena::AllocString(const char* text)
{
    // Null text still gets a block of its own, holding just the terminator, so the result is not
    // address 0.
    return text ? AllocString(text, static_cast<uint32_t>(std::strlen(text))) : AllocString("", 0);
}

tScrAddr cScrArena::AllocString(const char* bytes, uint32_t length)
{
    return AllocString(bytes, length, nullptr, 0);
}

tScrAddr cScrArena::AllocString(const char* head, uint32_t headBytes, const char* tail, uint32_t tailBytes)
{
    const uint64_t total = uint64_t(headBytes) + tailBytes;
    // The sum is 64 bits wide, so two parts of 3000000000 bytes are refused instead of wrapping to
    // 1705032704.
    if (total >= kMaxReserve)
        error_exit_in("cScrArena::AllocString", CH_SCRIPT, "Script arena: a string of %llu bytes is too large\n",
                      static_cast<unsigned long long>(total));
    const uint32_t length = static_cast<uint32_t>(total);
    // Text inside a freed block may be handed in and that block taken: it is
    // zeroed first and copied over itself, as a block zeroed whole would be.
    auto inside = [&](const char* bytes, uint32_t count, tScrAddr addr) {
        const uint8_t* from = reinterpret_cast<const uint8_t*>(bytes);
        // Tests whether two half-open ranges overlap; an empty part never does.
        return count && from < m_pBase + addr + BlockSize(addr) && from + count > m_pBase + addr;
    };
    // Take clears from byte length onwards, which also writes the terminator.
    const tScrAddr addr = Take(length + 1, KIND_STRING, length);
    uint8_t* block = m_pBase + addr;
    if (inside(head, headBytes, addr) || inside(tail, tailBytes, addr)) {
        // Source bytes within the new string's range read as zero from here on. The copies need
        // memmove because source and target may overlap.
        std::memset(block, 0, length);
        std::memmove(block, head, headBytes);
        std::memmove(block + headBytes, tail, tailBytes);
        return addr;
    }
    if (headBytes)
        std::memcpy(block, head, headBytes);
    // tail is null when a single part is given, and memcpy must not get a null pointer even for
    // zero bytes.
    if (tailBytes)
        std::memcpy(block + headBytes, tail, tailBytes);
    return addr;
}
