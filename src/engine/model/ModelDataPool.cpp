// The model data pool and its current owner.

#include "engine/model/ModelDataPool.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"

namespace {
// One pair for the whole program; each setter clears the other pointer, so at most one of them is
// set.
cModelDef* s_pCurrentDef = nullptr;
cModelAnimPak* s_pCurrentPak = nullptr;
} // namespace

cDataPool::~cDataPool()
{
    SetSize(0);
}

// Moves the contents to a new block, so pointers into the old one become invalid while offsets
// stay good. Going from 100 to 40 bytes with 70 used keeps the first 40 and lowers m_nUsed to 40.
void cDataPool::SetSize(uint32_t n)
{
    if (m_nCapacity == n)
        return;
    if (n == 0) {
        cDebugSystem::SafeFree(m_pData);
        m_pData = nullptr;
    } else {
        uint8_t* block = static_cast<uint8_t*>(cDebugSystem::SafeMalloc(n));
        if (m_pData) {
            memcpy(block, m_pData, m_nCapacity < n ? m_nCapacity : n);
            cDebugSystem::SafeFree(m_pData);
        }
        m_pData = block;
    }
    m_nCapacity = n;
    if (m_nUsed > n)
        m_nUsed = n;
}

void cDataPool::Read(cModelFileLoad* reader, cDataPool* pool)
{
    const uint32_t size = reader->ReadU32();
    reader->CheckCount(size, 1, "Data pool byte");
    // Emptying the pool first spares copying old bytes that are about to be replaced. The size was
    // checked before this, so a refused one leaves the pool as it was.
    pool->SetSize(0);
    pool->SetSize(size);
    pool->m_nUsed = size;
    reader->Read(pool->m_pData, size);
}

void WriteDataPool(cModelFileSave* writer, cDataPool* pool)
{
    // Only used bytes are written: a pool of capacity 1000 with 600 used comes back with both at
    // 600, and Alloc finds no room until SetSize enlarges it.
    writer->WriteU32(pool->m_nUsed);
    writer->Write(pool->m_pData, pool->m_nUsed);
}

uint32_t cModelDataPool::Alloc(uint32_t size, uint32_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    // With 10 bytes used and alignment 4 the remainder is 2, so the gap is 2 and the offset 12.
    uint32_t gap = m_Pool.m_nUsed % alignment;
    if (gap)
        gap = alignment - gap;
    // The sum is made in 64 bits so that it cannot wrap and slip under the capacity.
    const uint64_t offset = uint64_t(m_Pool.m_nUsed) + gap;
    if (offset + size > m_Pool.m_nCapacity)
        return ALLOC_FAILED;
    m_Pool.m_nUsed = static_cast<uint32_t>(offset + size);
    return static_cast<uint32_t>(offset);
}

uint8_t* cModelDataPool::AllocPtr(uint32_t size, uint32_t alignment)
{
    const uint32_t offset = Alloc(size, alignment);
    return offset == ALLOC_FAILED ? nullptr : m_Pool.m_pData + offset;
}

const uint8_t* cModelDataPool::Resolve(uint32_t offset, uint32_t count, uint32_t size, uint32_t alignment) const
{
    if (alignment != 0 && offset % alignment != 0)
        return nullptr;
    // Three records of 12 bytes at offset 16 end at 52, so at least 52 bytes must be used. The
    // 64-bit product cannot overflow.
    if (uint64_t(offset) + uint64_t(count) * size > m_Pool.m_nUsed)
        return nullptr;
    // An empty request on a pool without a block gets a non-null pointer, because callers take
    // null as failure.
    if (!m_Pool.m_pData)
        return count == 0 || size == 0 ? reinterpret_cast<const uint8_t*>("") : nullptr;
    return m_Pool.m_pData + offset;
}

bool cModelDataPool::OffsetOf(const void* data, uint32_t* offset) const
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(data), start = reinterpret_cast<uintptr_t>(m_Pool.m_pData);
    // The position just past the last used byte is accepted too, where an empty run of records may
    // stand.
    if (!m_Pool.m_pData || at < start || at - start > m_Pool.m_nUsed)
        return false;
    *offset = static_cast<uint32_t>(at - start);
    return true;
}

void SetCurrentModelDef(cModelDef* def)
{
    s_pCurrentDef = def;
    s_pCurrentPak = nullptr;
}

void SetCurrentAnimPak(cModelAnimPak* pak)
{
    s_pCurrentPak = pak;
    s_pCurrentDef = nullptr;
}

void ResetCurrentDataPool()
{
    s_pCurrentDef = nullptr;
    s_pCurrentPak = nullptr;
}

cModelDef* GetCurrentModelDef()
{
    return s_pCurrentDef;
}

cModelAnimPak* GetCurrentAnimPak()
{
    return s_pCurrentPak;
}

cModelDataPool* GetCurrentDataPool()
{
    if (s_pCurrentDef)
        return GetDataPool(s_pCurrentDef);
    if (s_pCurrentPak)
        return GetDataPool(s_pCurrentPak);
    Printf(CH_MESHMAN, "Model data pool used with no current model definition or animation pak\n");
    ModelErrorExit();
}

const uint8_t* ResolvePoolData(uint32_t offset, uint32_t count, uint32_t size, uint32_t alignment)
{
    const uint8_t* data = GetCurrentDataPool()->Resolve(offset, count, size, alignment);
    if (!data) {
        Printf(CH_MESHMAN, "Model data %u x %u bytes at offset %u outside the data pool\n", count, size, offset);
        ModelErrorExit();
    }
    return data;
}

uint32_t SavePoolData(const void* data)
{
    uint32_t offset = 0;
    if (!GetCurrentDataPool()->OffsetOf(data, &offset)) {
        Printf(CH_MESHMAN, "Model data saved from outside the current data pool\n");
        ModelErrorExit();
    }
    return offset;
}
