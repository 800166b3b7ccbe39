#pragma once
// The data pool of a model definition or animation pak: one byte block holding
// the bulk data of its animations. Objects keep offsets into it in files; every
// offset read is resolved through one check, and every pointer saved through
// another. Pool bytes are reached by copies, never by cast structs.

#include <cstdint>

class cModelFileLoad;
class cModelFileSave;
class cModelDef;
class cModelAnimPak;

class cDataPool
{
public:
    cDataPool() = default;
    ~cDataPool();
    cDataPool(const cDataPool&) = delete;
    cDataPool& operator=(const cDataPool&) = delete;

    // Makes the block exactly n bytes large, keeping the first bytes.
    void SetSize(uint32_t n);
    // Reads a pool at the reader's position; a size past the chunk is refused.
    static void Read(cModelFileLoad* reader, cDataPool* pool);

    uint8_t* m_pData = nullptr;
    uint32_t m_nUsed = 0;
    uint32_t m_nCapacity = 0;
};

void WriteDataPool(cModelFileSave* writer, cDataPool* pool);

class cModelDataPool
{
public:
    static constexpr uint32_t ALLOC_FAILED = 0xFFFFFFFFu;

    virtual ~cModelDataPool() = default;

    // The offset of size bytes at the alignment, or ALLOC_FAILED (nothing
    // reserved) when the block has no room: the block never moves, so writers
    // reserve its capacity with SetSize first.
    uint32_t Alloc(uint32_t size, uint32_t alignment);
    // The same as a pointer, null when there is no room.
    uint8_t* AllocPtr(uint32_t size, uint32_t alignment);

    // The data of count records of size bytes at the offset, or null when they
    // do not lie inside the used bytes at the alignment.
    const uint8_t* Resolve(uint32_t offset, uint32_t count, uint32_t size, uint32_t alignment) const;
    // The offset of a pointer inside the used bytes; false for any other pointer.
    bool OffsetOf(const void* data, uint32_t* offset) const;

    cDataPool m_Pool;
};

// The owner of the pool in which pool data is resolved and allocated.
void SetCurrentModelDef(cModelDef* def);
void SetCurrentAnimPak(cModelAnimPak* pak);
void ResetCurrentDataPool();
// The current owners; null when the other one, or none, is current.
cModelDef* GetCurrentModelDef();
cModelAnimPak* GetCurrentAnimPak();
// The current owner's pool; an error when neither owner is set.
cModelDataPool* GetCurrentDataPool();
// Resolves through the current pool; an error for data outside it.
const uint8_t* ResolvePoolData(uint32_t offset, uint32_t count, uint32_t size, uint32_t alignment);
uint32_t SavePoolData(const void* data);

