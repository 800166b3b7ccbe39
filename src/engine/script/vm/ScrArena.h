#pragma once
// The script arena: everything a 32-bit script word can address lives in one
// reserved range, and a script address is a byte offset from its base. Offset 0
// is null and offsets stay below 2^31, because compiled code tests validity with
// a signed comparison. This class is the only place where script addresses and
// real pointers are converted, and every access through a script address is
// checked against the committed part of the range.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/containers/Immortal.h"

typedef uint32_t tScrAddr;

class cScrArena
{
public:
    static constexpr uint32_t kMaxReserve = 0x80000000u;  // 2 GiB: offsets below 2^31
    static constexpr uint32_t kFirst = 0x1000;            // page 0 is never committed: 0 is null
    static constexpr uint32_t kAlign = 16;                // alignment of every block
    static constexpr uint32_t kHeader = 16;               // bytes in front of every block
    static constexpr uint32_t kCommitStep = 0x40000;      // committed in steps of 256 KiB

    // What a block holds; objects are counted apart in the engine's memory
    // statistics. Only string blocks are ever freed through a script's string
    // variable, so a word a script overwrote cannot free a stack or an object.
    enum eKind : uint32_t { KIND_RAW = 0, KIND_OBJECT = 1, KIND_STRING = 2 };

    // Reserves the range without committing it; the size is rounded up to the
    // commit step and limited to kMaxReserve.
    explicit cScrArena(uint32_t reserveBytes = kMaxReserve);
    ~cScrArena();
    cScrArena(const cScrArena&) = delete;
    cScrArena& operator=(const cScrArena&) = delete;

    // The process's arena, reserved on first use.
    static cScrArena& Get();

    // A zeroed block of at least the given bytes, aligned to kAlign; never 0.
    // An exhausted arena is an error of the engine's error scheme.
    tScrAddr Alloc(uint32_t bytes, eKind kind = KIND_RAW);
    // Releases a block from Alloc; 0 does nothing. An address that is not a live
    // block is an error.
    void Free(tScrAddr addr);
    // 1 when the address is the start of a live block (of that kind).
    bool IsBlock(tScrAddr addr) const;
    bool IsBlock(tScrAddr addr, eKind kind) const;
    // Bytes usable in a live block (at least what was asked for).
    uint32_t BlockSize(tScrAddr addr) const;

    // Conversions. ToPtr checks that [addr, addr + bytes) lies in the committed
    // part of the arena (0 gives null only when bytes is 0); ToAddr checks that
    // the pointer lies in the arena (null gives 0).
    void* ToPtr(tScrAddr addr, uint32_t bytes) const
    {
        if (Contains(addr, bytes)) [[likely]]
            return m_pBase + addr;
        if (addr == 0 && bytes == 0)
            return nullptr;
        Fault(addr, bytes);
    }
    tScrAddr ToAddr(const void* pointer) const;
    bool Contains(tScrAddr addr, uint32_t bytes) const
    {
        return addr >= kFirst && addr <= m_uCommitted && bytes <= m_uCommitted - addr;
    }
    bool ContainsPtr(const void* pointer) const;

    template <typename T>
    T* Ptr(tScrAddr addr) const { return static_cast<T*>(ToPtr(addr, sizeof(T))); }

    // Checked loads and stores of script memory; unaligned addresses are allowed.
    uint32_t Load32(tScrAddr addr) const { uint32_t v; std::memcpy(&v, ToPtr(addr, 4), 4); return v; }
    uint16_t Load16(tScrAddr addr) const { uint16_t v; std::memcpy(&v, ToPtr(addr, 2), 2); return v; }
    uint8_t Load8(tScrAddr addr) const { return *static_cast<const uint8_t*>(ToPtr(addr, 1)); }
    void Store32(tScrAddr addr, uint32_t v) { std::memcpy(ToPtr(addr, 4), &v, 4); }
    void Store16(tScrAddr addr, uint16_t v) { std::memcpy(ToPtr(addr, 2), &v, 2); }
    void Store8(tScrAddr addr, uint8_t v) { *static_cast<uint8_t*>(ToPtr(addr, 1)) = v; }
    void LoadBytes(tScrAddr addr, void* out, uint32_t bytes) const;
    void StoreBytes(tScrAddr addr, const void* in, uint32_t bytes);

    // A NUL-terminated text at a script address; the terminator must lie in the
    // committed part. 0 gives null.
    const char* CStr(tScrAddr addr) const;
    // A new string block holding a copy of the text (an empty text for null).
    tScrAddr AllocString(const char* text);
    // A new string block of length + 1 bytes, the last one zero.
    tScrAddr AllocString(const char* bytes, uint32_t length);
    // A new string block holding the two byte runs one after the other and a
    // zero; below kMaxReserve bytes together.
    tScrAddr AllocString(const char* head, uint32_t headBytes, const char* tail, uint32_t tailBytes);

    uint32_t GetReserved() const { return m_uReserved; }
    uint32_t GetCommitted() const { return m_uCommitted; }
    int32_t GetBlockCount() const { return m_nBlocks; }
    uint32_t GetBytesInUse() const { return m_uInUse; }

private:
    struct tHeader
    {
        uint32_t m_uMagic;
        uint32_t m_uClass;   // the block takes 1 << m_uClass bytes with its header
        uint32_t m_uKind;
        uint32_t m_uNextFree;
    };
    static_assert(sizeof(tHeader) == kHeader, "the header keeps blocks aligned");

    static constexpr uint32_t kMinClass = 5;   // 32 bytes: header and 16 usable
    static constexpr uint32_t kMaxClass = 31;

    // A block as Alloc makes it, zeroed only from byte `written` on: the caller fills the bytes before it.
    tScrAddr Take(uint32_t bytes, eKind kind, uint32_t written);
    tHeader* HeaderOf(tScrAddr addr) const;
    const tHeader* LiveHeader(tScrAddr addr) const;
    bool IsFreeBlock(uint32_t block, uint32_t cls) const;
    void Commit(uint32_t end);
    [[noreturn]] void Fault(tScrAddr addr, uint32_t bytes) const;

    uint8_t* m_pBase = nullptr;
    uint32_t m_uReserved = 0;
    uint32_t m_uCommitted = 0;   // [kFirst, m_uCommitted) is readable and writable
    uint32_t m_uTop = kFirst;    // blocks are cut from [kFirst, m_uTop)
    uint32_t m_aFree[kMaxClass + 1] = {};
    int32_t m_nBlocks = 0;
    uint32_t m_uInUse = 0;
};

inline cScrArena& cScrArena::Get()
{
    static cImmortal<cScrArena> s_Arena;   // never destroyed: objects may outlive statics
    return *s_Arena;
}

// The process arena's conversions, for brevity at the call sites.
inline void* ScrPtr(tScrAddr addr, uint32_t bytes) { return cScrArena::Get().ToPtr(addr, bytes); }
inline tScrAddr ScrAddr(const void* pointer) { return cScrArena::Get().ToAddr(pointer); }
