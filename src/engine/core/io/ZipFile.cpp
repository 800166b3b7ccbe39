#include "engine/core/io/ZipFile.h"

#include <cstring>
#include <zlib.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/DiskFile.h"
#include "engine/core/io/LittleEndian.h"

namespace {
constexpr int kLocalHeaderSize = 30;
}

cZipFile::cZipFile()
    : m_pZStream(nullptr), m_bZInit(0), m_LocalHeader{}, m_pszName(nullptr), m_pFile(nullptr), m_nHeaderOffset(0),
      m_aInBuf(nullptr), m_nInLeft(0)
{
    guard(cZipFile::cZipFile);
    m_nKind = FILE_KIND_ZIP;
    m_pZStream = static_cast<z_stream*>(cDebugSystem::SafeMalloc(sizeof(z_stream)));
    memset(m_pZStream, 0, sizeof(z_stream));
    m_pFile = new cDiskFile();
    m_pCache = new cFileCache();
    m_bReadAhead = 1;
    m_aInBuf = static_cast<unsigned char*>(cDebugSystem::SafeMalloc(IN_BUFFER_SIZE));
    unguard;
}

cZipFile::~cZipFile()
{
    Close();
    delete m_pFile;
    delete m_pCache;
    m_pCache = nullptr;
    cDebugSystem::SafeFree(m_pZStream);
    cDebugSystem::SafeFree(m_aInBuf);
    if (m_pszName)
        cDebugSystem::SafeFree(m_pszName);
}

void cZipFile::InitZlib(int op)
{
    guard(cZipFile::InitZlib);
    if ((op == 2 || op == 4) && m_bZInit) {
        inflateEnd(m_pZStream);
        m_bZInit = 0;
    }
    if (op == 1 || op == 2) {
        memset(m_pZStream, 0, sizeof(z_stream));
        // Zip members are raw deflate data without a zlib header.
        if (inflateInit2(m_pZStream, -MAX_WBITS) == Z_OK)
            m_bZInit = 1;
    }
    unguard;
}

int64_t cZipFile::DataStart() const
{
    return m_nHeaderOffset + kLocalHeaderSize + m_LocalHeader.m_wNameLength + m_LocalHeader.m_wExtraLength;
}

int cZipFile::Open(const char* archivePath, int64_t offset)
{
    guard(cZipFile::Open);
    if (!archivePath)
        return 0;
    if (m_pszName)
        cDebugSystem::SafeFree(m_pszName);
    const size_t length = strlen(archivePath);
    m_pszName = static_cast<char*>(cDebugSystem::SafeMalloc(length + 1));
    memcpy(m_pszName, archivePath, length + 1);
    m_nHeaderOffset = offset;
    InitZlib(2);
    if (!m_pFile->Open(archivePath, 0)) {
        Printf(CH_PAK, "zip failed to open: '%s'\n", archivePath);
        return 0;
    }
    unsigned char h[kLocalHeaderSize];
    if (offset < 0 || offset + kLocalHeaderSize > m_pFile->GetSize() || m_pFile->Seek(offset, 0) != offset ||
        m_pFile->Read(h, kLocalHeaderSize) != kLocalHeaderSize) {
        Printf(CH_PAK, "zip: no local header at %lld in '%s'\n", static_cast<long long>(offset), archivePath);
        m_pFile->Close();
        return 0;
    }
    m_LocalHeader.m_dwSignature = GetLe32(h);
    m_LocalHeader.m_wVersionNeeded = GetLe16(h + 4);
    m_LocalHeader.m_wFlags = GetLe16(h + 6);
    m_LocalHeader.m_wMethod = GetLe16(h + 8);
    m_LocalHeader.m_wTime = GetLe16(h + 10);
    m_LocalHeader.m_wDate = GetLe16(h + 12);
    m_LocalHeader.m_dwCrc32 = GetLe32(h + 14);
    m_LocalHeader.m_dwCompressedSize = GetLe32(h + 18);
    m_LocalHeader.m_dwSize = GetLe32(h + 22);
    m_LocalHeader.m_wNameLength = GetLe16(h + 26);
    m_LocalHeader.m_wExtraLength = GetLe16(h + 28);

    const int method = m_LocalHeader.m_wMethod;
    if (method != 0 && method != 8) {
        Printf(CH_PAK, "'%s', file: '%s'\n", archivePath, m_pszFileName ? m_pszFileName : "");
        Printf(CH_PAK, "unsupported compression method : %d (0x%X)\n", method, method);
        Printf(CH_PAK, "version needed to extract : %d (0x%X)\n", m_LocalHeader.m_wVersionNeeded,
               m_LocalHeader.m_wVersionNeeded);
        Printf(CH_PAK, "bit-flag : %d (0x%X)\n", m_LocalHeader.m_wFlags, m_LocalHeader.m_wFlags);
        m_pFile->Close();
        return 0;
    }
    const int64_t stored = method == 0 ? m_LocalHeader.m_dwSize : m_LocalHeader.m_dwCompressedSize;
    if (DataStart() + stored > m_pFile->GetSize() || m_pFile->Seek(DataStart(), 0) != DataStart()) {
        Printf(CH_PAK, "zip: member data at %lld runs past '%s'\n", static_cast<long long>(offset), archivePath);
        m_pFile->Close();
        return 0;
    }
    m_nSize = m_LocalHeader.m_dwSize;
    m_nPos = 0;
    m_nInLeft = m_LocalHeader.m_dwCompressedSize;
    EmptyPushBack();
    if (m_bReadAhead)
        m_pCache->Init(this, static_cast<int>(m_nSize > 0 && m_nSize < IN_BUFFER_SIZE ? m_nSize : IN_BUFFER_SIZE));
    m_bOpen = 1;
    return 1;
    unguard;
}

int64_t cZipFile::LowRead(void* buffer, int64_t count)
{
    guard(cZipFile::LowRead);
    if (!buffer || count <= 0)
        return 0;
    if (m_LocalHeader.m_wMethod == 0) {
        const int64_t got = m_pFile->Read(buffer, count);
        if (got > 0)
            m_nPos += got;
        return got;
    }
    if (!m_bZInit)
        return 0;
    z_stream& z = *m_pZStream;
    z.next_out = static_cast<unsigned char*>(buffer);
    z.avail_out = static_cast<uInt>(count);
    int64_t produced = 0;
    while (produced < count) {
        bool last = false;
        if (z.avail_in == 0) {
            const int64_t chunk = m_nInLeft < IN_BUFFER_SIZE ? m_nInLeft : IN_BUFFER_SIZE;
            int64_t got = chunk > 0 ? m_pFile->Read(m_aInBuf, chunk) : 0;
            if (got <= 0) {
                Printf(CH_PAK, "zip error! m_zips->avail_in = %d\n", 0);
                last = true;
                got = 0;
            }
            m_nInLeft -= got;
            z.next_in = m_aInBuf;
            z.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&z, Z_SYNC_FLUSH);
        produced = count - z.avail_out;
        if (result != Z_OK) {
            if (result != Z_STREAM_END)
                Printf(CH_PAK, "zip Uncompress failed with code: %d, '%s'\n", result, z.msg ? z.msg : "");
            break;
        }
        if (last)
            break;
    }
    m_nPos += produced;
    return produced;
    unguard;
}

int64_t cZipFile::LowSeek(int64_t offset)
{
    guard(cZipFile::LowSeek);
    if (m_LocalHeader.m_wMethod == 0) {
        const int64_t before = m_pFile->Tell();
        const int64_t after = m_pFile->Seek(offset, 1);
        m_nPos += after - before;
        return Tell();
    }
    if (offset < 0) {
        const int64_t target = Tell() + offset;
        Reset();
        return Seek(target, 0);
    }
    return SkipByReading(offset);
    unguard;
}

void cZipFile::Reset()
{
    guard(cZipFile::Reset);
    InitZlib(2);
    EmptyPushBack();
    EmptyCache();
    m_nPos = 0;
    m_nInLeft = m_LocalHeader.m_dwCompressedSize;
    if (m_pFile->IsOpen())
        m_pFile->Seek(DataStart(), 0);
    unguard;
}

void cZipFile::Close()
{
    guard(cZipFile::Close);
    m_nPos = 0;
    m_bOpen = 0;
    EmptyPushBack();
    EmptyCache();
    InitZlib(4);
    if (m_pFile)
        m_pFile->Close();
    if (m_pszFileName) {
        cDebugSystem::SafeFree(m_pszFileName);
        m_pszFileName = nullptr;
    }
    unguard;
}
