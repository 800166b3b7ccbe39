/*
 * Reads a pack's directory into memory, checks it against the container's size, then hands out the
 * packed files in order over one shared source. Open must succeed before LoadNext, and LoadNext
 * must come before reading, since it sets the size and restarts the position. Reads and seeks move
 * the source itself, so the next file is found only because LoadNext first passes over what is
 * left of the present one.
 */
#include "engine/core/io/MultiFile.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/LittleEndian.h"
#include "engine/core/io/MemFile.h"

cMultiFile::cMultiFile()
    : m_pSource(nullptr), m_nCurrent(0), m_pEntries(nullptr), m_pNames(nullptr), m_nCount(0), m_bOwnSource(0)
{
    m_nKind = FILE_KIND_PACK;
    m_bReadAhead = 0;
}

cMultiFile::~cMultiFile()
{
    Close();
}

int cMultiFile::Open(const char* nameOrBlock, int64_t size)
{
    guard(cMultiFile::Open);
    if (!nameOrBlock)
        return 0;
    Close();
    if (size <= 0) {
        if (!g_pFileManager)
            return 0;
        m_pSource = g_pFileManager->Open(nameOrBlock, FILE_MODE_READ);
        if (!m_pSource)
            return 0;
    } else {
        // This cMemFile does not own its block, so deleting it in Close leaves the caller's memory
        // alone.
        cMemFile* block = new cMemFile();
        block->Open(nameOrBlock, size);
        m_pSource = block;
        m_bOwnSource = 1;
    }

    unsigned char word[8];
    // From here on a failure leaves the source and any tables allocated; Close, the destructor or
    // the next Open releases them, and m_nCount still being 0 keeps LoadNext at null.
    if (m_pSource->Read(word, 8) != 8)
        return 0;
    if (GetLe32(word) != SIGNATURE) {
        Printf(CH_PAK, "cMultiFile bad archive signature\n");
        return 0;
    }
    // The directory and the name table must fit the container before anything is allocated.
    const int64_t container = m_pSource->GetSize();
    const uint32_t count = GetLe32(word + 4);
    // The 12 bytes are the signature, the entry count and the name table's size, and each entry
    // takes 8: three entries need at least 36 bytes. The sum is 64-bit so that a huge count cannot
    // wrap it.
    if (12 + 8 * static_cast<int64_t>(count) > container) {
        Printf(CH_PAK, "cMultiFile bad directory: %u entries do not fit\n", count);
        return 0;
    }
    if (count > 0) {
        m_pEntries = static_cast<tEntry*>(cDebugSystem::SafeMalloc(sizeof(tEntry) * count));
        for (uint32_t i = 0; i < count; ++i) {
            if (m_pSource->Read(word, 8) != 8)
                return 0;
            m_pEntries[i].m_dwSize = GetLe32(word);
            m_pEntries[i].m_dwNameOffset = GetLe32(word + 4);
        }
    }
    if (m_pSource->Read(word, 4) != 4)
        return 0;
    const uint32_t names = GetLe32(word);
    if (12 + 8 * static_cast<int64_t>(count) + names > container) {
        Printf(CH_PAK, "cMultiFile bad directory: a name table of %u bytes does not fit\n", names);
        return 0;
    }
    if (names > 0) {
        m_pNames = static_cast<char*>(cDebugSystem::SafeMalloc(names));
        if (m_pSource->Read(m_pNames, names) != names)
            return 0;
    }
    // Every name starts inside the table and ends there with its zero byte.
    for (uint32_t i = 0; i < count; ++i) {
        // A zero in the table's last byte ends any name that starts inside it. With an empty table
        // every offset fails the first test, so the null m_pNames is not read.
        if (m_pEntries[i].m_dwNameOffset >= names || m_pNames[names - 1] != 0) {
            Printf(CH_PAK, "cMultiFile bad directory: name of entry %u outside the name table\n", i);
            return 0;
        }
    }
    // The packed files follow the name table: a cut pack would hand out its last ones short.
    int64_t packed = 0;
    for (uint32_t i = 0; i < count; ++i)
        packed += m_pEntries[i].m_dwSize;
    const int64_t left = container - (12 + 8 * static_cast<int64_t>(count) + names);
    if (packed > left) {
        Printf(CH_PAK, "cMultiFile bad directory: the files need %lld bytes, %lld follow the directory\n",
               static_cast<long long>(packed), static_cast<long long>(left));
        return 0;
    }
    m_nCurrent = 0;
    m_nCount = static_cast<int>(count);
    return 1;
    unguard;
}

const char* cMultiFile::LoadNext()
{
    guard(cMultiFile::LoadNext);
    // With 30 of 100 bytes read, the source moves on by 70 to reach the next file's first byte.
    if (m_bOpen && Tell() < m_nSize)
        Seek(m_nSize - Tell(), 1);
    if (!m_pSource || m_nCurrent >= m_nCount)
        return nullptr;
    const tEntry& entry = m_pEntries[m_nCurrent++];
    m_nSize = entry.m_dwSize;
    m_nPos = 0;
    EmptyPushBack();
    m_bOpen = 1;
    return m_pNames + entry.m_dwNameOffset;
    unguard;
}

int64_t cMultiFile::LowRead(void* dst, int64_t count)
{
    guard(cMultiFile::LowRead);
    if (!m_pSource)
        return 0;
    const int64_t got = m_pSource->Read(dst, count);
    if (got > 0)
        m_nPos += got;
    return got;
    unguard;
}

int64_t cMultiFile::LowSeek(int64_t delta)
{
    guard(cMultiFile::LowSeek);
    if (!m_pSource)
        return Tell();
    const int64_t before = m_pSource->Tell();
    const int64_t after = m_pSource->Seek(delta, 1);
    // The distance the source really moved is added, so both positions stay in step when it stops
    // short of delta.
    m_nPos += after - before;
    return Tell();
    unguard;
}

void cMultiFile::Close()
{
    guard(cMultiFile::Close);
    if (m_pEntries)
        cDebugSystem::SafeFree(m_pEntries);
    if (m_pNames)
        cDebugSystem::SafeFree(m_pNames);
    m_pEntries = nullptr;
    m_pNames = nullptr;
    m_nCount = 0;
    m_nCurrent = 0;
    if (m_pSource) {
        if (m_bOwnSource || !g_pFileManager) {
            delete m_pSource;
            m_pSource = nullptr;
        } else {
            g_pFileManager->Close(&m_pSource);
        }
    }
    m_bOwnSource = 0;
    m_bOpen = 0;
    m_nSize = 0;
    m_nPos = 0;
    unguard;
}
