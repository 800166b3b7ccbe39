/*
 * Acts as a file of a given size whose reads only move the position. The size comes from the
 * constructor, Open sets up the cache over it, and Close drops both size and position through
 * Reset.
 */
#include "engine/core/io/CdFile.h"

#include "engine/core/debug/DebugSystem.h"

cCdFile::cCdFile() : m_pData(nullptr)
{
    guard(cCdFile::cCdFile);
    m_nKind = FILE_KIND_RANGE;
    m_pCache = new cFileCache();
    m_bReadAhead = 1;
    unguard;
}

cCdFile::cCdFile(const void* data, int64_t size) : cCdFile()
{
    m_pData = data;
    m_nSize = size;
}

cCdFile::~cCdFile()
{
    Reset();
    delete m_pCache;
    m_pCache = nullptr;
}

int cCdFile::Open(const char* name, int64_t)
{
    guard(cCdFile::Open);
    if (!name)
        return 0;
    if (m_bReadAhead) {
        if (m_nSize > 0)
            m_pCache->Init(this, 524288);
        else
            m_bReadAhead = 0;
    }
    m_bOpen = 1;
    return 1;
    unguard;
}

// Reports count as read but leaves dst unwritten.
int64_t cCdFile::LowRead(void* dst, int64_t count)
{
    if (!dst || count <= 0 || Tell() >= m_nSize)
        return 0;
    m_nPos += count;
    return count;
}

int64_t cCdFile::LowSeek(int64_t delta)
{
    if (!m_bOpen)
        return 0;
    m_nPos += delta;
    return Tell();
}

void cCdFile::Close()
{
    m_bOpen = 0;
    Reset();
}

// Also run by the destructor before it deletes the cache, which is emptied here.
void cCdFile::Reset()
{
    m_nPos = 0;
    m_nSize = 0;
    EmptyPushBack();
    if (m_pCache)
        m_pCache->Empty();
}
