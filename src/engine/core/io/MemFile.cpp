/*
 * Serves reads and seeks from one memory block, clamping both to its size. The owner flag decides
 * who frees the block: Reset, which Close and the destructor run, releases an owned one and clears
 * the flag, so ownership has to be given again for the next block.
 */
#include "engine/core/io/MemFile.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"

cMemFile::cMemFile() : m_pBlock(nullptr), m_bOwnBlock(0)
{
    m_nKind = FILE_KIND_MEMORY;
}

cMemFile::cMemFile(int ownBlock) : m_pBlock(nullptr), m_bOwnBlock(ownBlock)
{
    m_nKind = FILE_KIND_MEMORY;
}

cMemFile::~cMemFile()
{
    Reset();
}

int cMemFile::Open(const char* block, int64_t size)
{
    guard(cMemFile::Open);
    if (!block)
        return 0;
    if (size <= 0) {
        // Only a block handed over to this file is released.
        if (m_bOwnBlock) {
            cDebugSystem::SafeFree(const_cast<char*>(block));
            if (m_pBlock == block)
                m_pBlock = nullptr;
            m_bOwnBlock = 0;
        }
        return 0;
    }
    // Opening the block already held frees nothing; a different one first releases the old block
    // if it is owned.
    if (m_pBlock && m_pBlock != block && m_bOwnBlock)
        cDebugSystem::SafeFree(const_cast<char*>(m_pBlock));
    m_nSize = size;
    m_pBlock = block;
    m_nPos = 0;
    EmptyPushBack();
    m_bOpen = 1;
    return 1;
    unguard;
}

int64_t cMemFile::LowRead(void* dst, int64_t count)
{
    if (!m_pBlock || !dst || count <= 0)
        return 0;
    if (count > m_nSize - m_nPos)
        count = m_nSize - m_nPos;
    if (count <= 0)
        return 0;
    memcpy(dst, m_pBlock + m_nPos, static_cast<size_t>(count));
    m_nPos += count;
    return count;
}

int64_t cMemFile::LowSeek(int64_t delta)
{
    if (!m_pBlock)
        return 0;
    // At position 10 of 100, a delta of -20 stops at 0 and one of 200 stops at 100.
    m_nPos += delta;
    if (m_nPos < 0)
        m_nPos = 0;
    if (m_nPos > m_nSize)
        m_nPos = m_nSize;
    return Tell();
}

void cMemFile::Close()
{
    guard(cMemFile::Close);
    m_bOpen = 0;
    Reset();
    unguard;
}

void cMemFile::Reset()
{
    guard(cMemFile::Reset);
    m_nPos = 0;
    m_nSize = 0;
    EmptyPushBack();
    if (m_bOwnBlock && m_pBlock)
        cDebugSystem::SafeFree(const_cast<char*>(m_pBlock));
    m_bOwnBlock = 0;
    m_pBlock = nullptr;
    unguard;
}
