/*
 * Reads a file on disk either through a handle of its own or through one shared by several
 * objects. Both Open overloads obtain the handle and leave it to Begin to set size and position
 * and prepare the block cache, which then reads through LowRead. The two cases differ in who holds
 * the offset: the system for an own handle, m_nPos for a shared one. Close and the destructor
 * release everything through Reset.
 */
#include "engine/core/io/DiskFile.h"

#include <cstdint>

#include "engine/core/debug/DebugSystem.h"
#include "platform/system/FileSystem.h"

cDiskFile::cDiskFile() : m_hFile(-1)
{
    guard(cDiskFile::cDiskFile);
    m_nKind = FILE_KIND_DISK;
    m_pCache = new cFileCache();
    m_bReadAhead = 1;
    unguard;
}

cDiskFile::~cDiskFile()
{
    // Reset must come first, as it empties the cache; it also clears the freed name pointer, so
    // the base destructor does not free it again.
    Reset();
    delete m_pCache;
    m_pCache = nullptr;
}

cDiskHandle::~cDiskHandle()
{
    FsClose(m_hFile);
}

std::shared_ptr<cDiskHandle> cDiskHandle::Open(const char* path)
{
    const int handle = path ? FsOpenRead(path) : -1;
    if (handle < 0)
        return nullptr;
    return std::make_shared<cDiskHandle>(handle);
}

int cDiskFile::Open(const char* path, int64_t size)
{
    guard(cDiskFile::Open);
    if (!path)
        return 0;
    if (m_hFile >= 0)
        Close();
    m_hFile = FsOpenRead(path);
    if (m_hFile < 0)
        return 0;
    // When Begin fails, the handle stays in m_hFile with m_bOpen unset until Reset releases it, at
    // the latest in the destructor.
    return Begin(size);
    unguard;
}

int cDiskFile::Open(const std::shared_ptr<cDiskHandle>& handle, int64_t size)
{
    guard(cDiskFile::Open);
    if (m_hFile >= 0)
        Close();
    if (!handle)
        return 0;
    m_pShared = handle;
    m_hFile = handle->Get();
    return Begin(size);
    unguard;
}

int cDiskFile::SetSize(int64_t size)
{
    if (size == 0) {
        const int64_t end = FsFileSize(m_hFile);
        if (end < 0)
            return 0;
        m_nSize = end;
    } else {
        m_nSize = size;
    }
    return 1;
}

int cDiskFile::Begin(int64_t size)
{
    // The size comes first because the cache block is cut to it: a 1000-byte file gets a block of
    // 1000, one of 600000 bytes a block of 524288.
    if (!SetSize(size))
        return 0;
    m_nPos = 0;
    EmptyPushBack();
    // Blocks of 512 KB; a smaller file needs no more than its own size.
    if (m_bReadAhead)
        m_pCache->Init(this, m_nSize > 0 && m_nSize < BLOCK_SIZE ? static_cast<int>(m_nSize) : BLOCK_SIZE);
    m_bOpen = 1;
    return 1;
}

int64_t cDiskFile::LowRead(void* dst, int64_t count)
{
    guard(cDiskFile::LowRead);
    if (!dst || m_hFile < 0 || count <= 0 || Tell() >= m_nSize)
        return 0;
    if (count > INT32_MAX)
        count = INT32_MAX;
    // A shared handle is read at m_nPos explicitly, because other files may have read through it
    // in between; an own handle goes on from its system offset, which moves in step with m_nPos.
    const int64_t got = m_pShared ? FsReadAt(m_hFile, dst, static_cast<uint32_t>(count), m_nPos)
                                  : FsRead(m_hFile, dst, static_cast<uint32_t>(count));
    if (got < 0) {
        Printf(CH_PAK, "_read() failed %d\n", -1);
        return -1;
    }
    m_nPos += got;
    return got;
    unguard;
}

int64_t cDiskFile::LowSeek(int64_t delta)
{
    guard(cDiskFile::LowSeek);
    if (m_hFile < 0)
        return 0;
    if (delta == 0)
        return Tell();
    // A shared handle's offset is nobody's: the position is this file's own.
    const int64_t pos = !m_pShared ? FsSeek(m_hFile, delta, 1) : m_nPos + delta >= 0 ? m_nPos + delta : -1;
    if (pos < 0)
        Printf(CH_PAK, "_lseek() failed\n");
    else
        m_nPos = pos;
    return Tell();
    unguard;
}

void cDiskFile::Close()
{
    guard(cDiskFile::Close);
    m_bOpen = 0;
    Reset();
    unguard;
}

void cDiskFile::Reset()
{
    guard(cDiskFile::Reset);
    if (m_hFile >= 0) {
        ResetStreamming();
        if (!m_pShared)
            FsClose(m_hFile);
        m_pShared.reset();
        m_hFile = -1;
    }
    m_nPos = 0;
    m_nSize = 0;
    EmptyPushBack();
    if (m_bReadAhead && m_pCache)
        m_pCache->Empty();
    if (m_pszFileName) {
        cDebugSystem::SafeFree(m_pszFileName);
        m_pszFileName = nullptr;
    }
    unguard;
}
