#include "engine/core/io/ArcFile.h"

#include <cstring>
#include <zlib.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ArcArchive.h"
#include "engine/core/io/DiskFile.h"

cArcFile::cArcFile(tArcHandler* handler, const tArcRecord* record)
    : m_pZStream(nullptr), m_bZInit(0), m_pRecord(record), m_pFile(nullptr), m_pszName(nullptr), m_aInBuf(nullptr),
      m_bOwnFile(0), m_pHandler(handler), m_nInLeft(0)
{
    guard(cArcFile::cArcFile);
    if (handler) {
        m_pFile = handler->m_pFile;
        handler->m_bFree = 0;
    }
    m_nKind = FILE_KIND_ARC;
    m_pCache = new cFileCache();
    m_bReadAhead = 1;
    m_pZStream = static_cast<z_stream*>(cDebugSystem::SafeMalloc(sizeof(z_stream)));
    memset(m_pZStream, 0, sizeof(z_stream));
    m_aInBuf = static_cast<unsigned char*>(cDebugSystem::SafeMalloc(IN_BUFFER_SIZE));
    InitZlib(1);
    unguard;
}

cArcFile::~cArcFile()
{
    Close();
    if (m_bOwnFile && m_pFile) {
        delete m_pFile;
    }
    m_pFile = nullptr;
    delete m_pCache;
    m_pCache = nullptr;
    cDebugSystem::SafeFree(m_pZStream);
    cDebugSystem::SafeFree(m_aInBuf);
    if (m_pszName)
        cDebugSystem::SafeFree(m_pszName);
}

void cArcFile::InitZlib(int op)
{
    guard(cArcFile::InitZlib);
    if ((op == 2 || op == 4) && m_bZInit) {
        if (inflateEnd(m_pZStream) != Z_OK)
            Printf(CH_PAK, "arc inflateEnd fail\n");
        m_bZInit = 0;
    }
    if (op == 1 || op == 2) {
        memset(m_pZStream, 0, sizeof(z_stream));
        if (inflateInit(m_pZStream) != Z_OK)
            Printf(CH_PAK, "arc inflateInit2 fail\n");
        else
            m_bZInit = 1;
    }
    unguard;
}

int64_t cArcFile::DataStart() const
{
    return static_cast<int64_t>(m_pRecord->m_dwDataSector) * cArcArchive::SECTOR_SIZE;
}

int cArcFile::Open(const char* name, int64_t)
{
    guard(cArcFile::Open);
    if (!name || !m_pRecord)
        return 0;
    if (m_pszName)
        cDebugSystem::SafeFree(m_pszName);
    const size_t length = strlen(name);
    m_pszName = static_cast<char*>(cDebugSystem::SafeMalloc(length + 1));
    memcpy(m_pszName, name, length + 1);
    InitZlib(2);

    if (!m_pFile || (m_bOwnFile && !m_pFile->IsOpen())) {
        if (!m_pFile) {
            m_pFile = new cDiskFile();
            m_bOwnFile = 1;
        }
        if (!m_pFile->Open(name, 0)) {
            Printf(CH_PAK, "cArcFile::Open('%s') failed!\n", name);
            return 0;
        }
    }

    // The member's data must lie inside the archive; one retry of the move, then failure.
    const int64_t start = DataStart();
    const int64_t stored = m_pRecord->m_dwCompressed ? m_pRecord->m_dwStoredSize : m_pRecord->m_dwSize;
    if (start + stored > m_pFile->GetSize() ||
        (m_pFile->Seek(start, 0) != start && m_pFile->Seek(start, 0) != start)) {
        Printf(CH_PAK, "cArcFile::Open('%s') failed!\n", name);
        return 0;
    }

    m_nSize = m_pRecord->m_dwSize;
    m_nPos = 0;
    m_nInLeft = m_pRecord->m_dwStoredSize;
    EmptyPushBack();
    const int block = static_cast<int>(m_nSize > 0 && m_nSize < IN_BUFFER_SIZE ? m_nSize : IN_BUFFER_SIZE);
    m_pCache->Init(this, block);
    m_bOpen = 1;
    return 1;
    unguard;
}

int64_t cArcFile::LowRead(void* buffer, int64_t count)
{
    guard(cArcFile::LowRead);
    if (!buffer || count <= 0 || !m_pFile || !m_pRecord)
        return 0;
    if (!m_pRecord->m_dwCompressed) {
        const int64_t got = m_pFile->Read(buffer, count);
        if (got < 0)
            return -1;
        m_nPos += got;
        return got;
    }
    if (!m_bZInit)
        return 0;

    z_stream& z = *m_pZStream;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int64_t want = count;
    int64_t already = 0;
    if (Streaming()) {
        // The caller repeats the same read: go on where the last call stopped.
        already = static_cast<int64_t>(z.total_out) - Tell();
        if (already < 0)
            already = 0;
        if (already > count)
            already = count;
        out += already;
        want = count - already;
    }
    z.next_out = out;
    z.avail_out = static_cast<uInt>(want);
    int64_t produced = 0;
    bool failed = false;
    while (produced < want) {
        bool last = false;
        if (z.avail_in == 0) {
            const int64_t chunk = m_nInLeft < IN_BUFFER_SIZE ? m_nInLeft : IN_BUFFER_SIZE;
            const int64_t got = chunk > 0 ? m_pFile->Read(m_aInBuf, chunk) : 0;
            if (got < 0)
                return -1;
            if (got == 0) {
                Printf(CH_PAK, "arc error! m_zs->avail_in = %d\n", static_cast<int>(z.avail_in));
                last = true;
            } else {
                m_nInLeft -= got;
                z.next_in = m_aInBuf;
                z.avail_in = static_cast<uInt>(got);
            }
        }
        const int result = inflate(&z, Z_SYNC_FLUSH);
        produced = want - z.avail_out;
        if (result != Z_OK) {
            if (result != Z_STREAM_END) {
                Printf(CH_PAK, "arc Uncompress fail: '%s'\n", z.msg ? z.msg : "");
                failed = true;
            }
            break;
        }
        if (last) {
            failed = true;
            break;
        }
    }

    int64_t result = produced;
    if (Streaming()) {
        // A stream that stopped short will never complete: that is a failure, not a wait.
        if (already + produced >= count)
            result = count;
        else if (failed)
            return -1;
        else
            result = 0;
    }
    m_nPos += result;
    return result;
    unguard;
}

int64_t cArcFile::LowSeek(int64_t offset)
{
    guard(cArcFile::LowSeek);
    if (!m_pFile || !m_pRecord)
        return -1;
    if (!m_pRecord->m_dwCompressed) {
        const int64_t before = m_pFile->Tell();
        const int64_t after = m_pFile->Seek(offset, 1);
        m_nPos += after - before;
        return Tell();
    }
    if (offset <= 0) {
        // Inflate again from the start of the member.
        const int64_t target = Tell() + offset;
        Reset();
        return Seek(target, 0);
    }
    return SkipByReading(offset);
    unguard;
}

void cArcFile::Reset()
{
    guard(cArcFile::Reset);
    if (Streaming() && m_pFile)
        m_pFile->ResetStreamming();
    InitZlib(2);
    EmptyPushBack();
    EmptyCache();
    m_nPos = 0;
    m_nInLeft = m_pRecord ? m_pRecord->m_dwStoredSize : 0;
    if (m_pFile && m_pRecord)
        m_pFile->Seek(DataStart(), 0);
    unguard;
}

void cArcFile::Close()
{
    guard(cArcFile::Close);
    m_bOpen = 0;
    if (Streaming() && m_pFile)
        m_pFile->ResetStreamming();
    m_nPos = 0;
    EmptyPushBack();
    EmptyCache();
    InitZlib(4);
    if (m_bOwnFile) {
        if (m_pFile)
            m_pFile->Close();
    } else {
        if (m_pHandler)
            m_pHandler->m_bFree = 1;
        m_pHandler = nullptr;
        m_pFile = nullptr;
    }
    unguard;
}
