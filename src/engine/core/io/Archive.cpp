/*
 * Keeps the table of a source's files and the path rules that go with it. CreateFileEntry
 * normalises a path and splits it into directory and name, Insert appends the entry, and Sort must
 * run after the last Insert, because BSearch, and FileExists through it, relies on the order.
 * FindFirst and FindNext walk the same table from front to back. A null m_ppEntries marks a
 * released source, on which lookups find nothing and Insert fails.
 */
#include "engine/core/io/Archive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/DirList.h"
#include "engine/core/io/FileEntryPool.h"

namespace {

// The result buffer of FindNext, shared by all sources.
char g_szFound[cArchive::PATH_MAX_LEN];

// Compares dir + name of an entry with dir + name of a key as unsigned bytes.
int ComparePaths(const char* dirA, const char* nameA, const char* dirB, const char* nameB)
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(dirA);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(dirB);
    bool aInName = false, bInName = false;
    for (;;) {
        // The end of the directory part is not the end of the path: the walk goes on in the name
        // before anything is compared. So "A\" with "B" equals "" with "A\B", wherever the two
        // sides are split.
        if (!*a && !aInName) {
            a = reinterpret_cast<const unsigned char*>(nameA);
            aInName = true;
            continue;
        }
        if (!*b && !bInName) {
            b = reinterpret_cast<const unsigned char*>(nameB);
            bInName = true;
            continue;
        }
        if (*a != *b || !*a)
            return static_cast<int>(*a) - static_cast<int>(*b);
        ++a;
        ++b;
    }
}

} // namespace

// A result of size or more tells the caller that the text was cut: "ABCDE" into 4 bytes leaves
// "ABC" and returns 5. A null source gives an empty text and 0.
size_t FsCopy(char* dst, const char* src, size_t size)
{
    if (!dst || size == 0)
        return 0;
    if (!src) {
        *dst = 0;
        return 0;
    }
    const size_t length = strlen(src);
    const size_t n = length < size - 1 ? length : size - 1;
    memcpy(dst, src, n);
    dst[n] = 0;
    return length;
}

int FsCmpFile(const tFileEntry* a, const tFileEntry* b)
{
    return ComparePaths(a->m_pDir, a->m_pName, b->m_pDir, b->m_pName);
}

cArchive::cArchive()
    : m_ppEntries(nullptr), m_nCapacity(TABLE_CAPACITY), m_nGrow(TABLE_GROW), m_nCount(0), m_nFindIndex(0), m_cDrive(0),
      m_nKind(KIND_BASE)
{
    guard(cArchive::cArchive);
    m_szHome[0] = 0;
    m_szFind[0] = 0;
    m_ppEntries = static_cast<tFileEntry**>(cDebugSystem::SafeMalloc(sizeof(tFileEntry*) * m_nCapacity));
    unguard;
}

cArchive::~cArchive()
{
    // The table holds pointers only; the entries belong to the pool and are not freed here.
    cArchive::Release();
}

void cArchive::Release()
{
    guard(cArchive::Release);
    // A released source holds nothing and refuses new entries.
    if (m_ppEntries) {
        cDebugSystem::SafeFree(m_ppEntries);
        m_ppEntries = nullptr;
    }
    m_nCount = 0;
    unguard;
}

int cArchive::SetHome(const char* path)
{
    guard(cArchive::SetHome);
    if (!m_ppEntries)
        return 0;
    if (path && path[0] && path[1] == ':')
        SetDrive(path[0]);  // drives do not exist here: only the letter is kept
    m_nCount = 0;
    return 1;
    unguard;
}

char cArchive::SetDrive(char letter)
{
    m_cDrive = letter;
    return letter;
}

char cArchive::GetDrive()
{
    return m_cDrive;
}

char* cArchive::FormatPath(char* path)
{
    if (!path)
        return nullptr;
    // The text is not moved, so callers must go on with the returned pointer: "/data/a.txt"
    // becomes "/DATA\A.TXT" and the result points at the D.
    char* start = path;
    while (*start == '\\' || *start == '/')
        ++start;
    for (char* p = start; *p; ++p) {
        if (*p == '/')
            *p = '\\';
        else if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    }
    return start;
}

tFileEntry* cArchive::CreateFileEntry(char* path, int offset, void* record)
{
    guard(cArchive::CreateFileEntry);
    if (!path)
        return nullptr;
    char* normal = FormatPath(path);
    tFileEntry* entry = static_cast<tFileEntry*>(FileSystemGetStaticMemory(sizeof(tFileEntry), alignof(tFileEntry)));
    if (!entry)
        return nullptr;
    // Fields not set below, such as m_pDiskPath, stay null for the caller to fill in.
    memset(entry, 0, sizeof(*entry));
    const char* slash = strrchr(normal, '\\');
    entry->m_pName = FileSystemStrdup(slash ? slash + 1 : normal);
    cDirList* dirs = cDirList::Get();
    entry->m_pDir = dirs ? dirs->GetDir(normal) : nullptr;
    if (!entry->m_pDir)
        entry->m_pDir = "\\";
    if (!entry->m_pName)
        return nullptr;
    entry->m_nOffset = offset;
    entry->m_pRecord = record;
    return entry;
    unguard;
}

int cArchive::Insert(tFileEntry* entry)
{
    guard(cArchive::Insert);
    if (!entry || !m_ppEntries)
        return 0;
    // Grows in steps: entry 5001 takes the table from 5000 to 5200 slots. Only the pointer table
    // may move, so tFileEntry pointers held elsewhere stay valid.
    if (m_nCount >= m_nCapacity) {
        m_nCapacity += m_nGrow;
        m_ppEntries = static_cast<tFileEntry**>(
            cDebugSystem::SafeRealloc(sizeof(tFileEntry*) * m_nCapacity, m_ppEntries));
    }
    m_ppEntries[m_nCount++] = entry;
    return 1;
    unguard;
}

void cArchive::Sort()
{
    guard(cArchive::Sort);
    if (!m_ppEntries || m_nCount <= 0)
        return;
    // Entries with equal paths are all kept, in the order they were inserted.
    std::stable_sort(m_ppEntries, m_ppEntries + m_nCount,
                     [](const tFileEntry* a, const tFileEntry* b) { return FsCmpFile(a, b) < 0; });
    unguard;
}

// The name is taken as it stands, so it must be normalised already. Among entries with equal
// paths, whichever the halving meets first is returned.
tFileEntry* cArchive::BSearch(const char* name) const
{
    guard(cArchive::BSearch);
    if (!name || !m_ppEntries || m_nCount <= 0)
        return nullptr;
    char dir[PATH_MAX_LEN];
    const char* slash = strrchr(name, '\\');
    const char* keyName = name;
    dir[0] = 0;
    if (slash) {
        // The directory part keeps its backslash, as in the entries: "DATA\A.TXT" gives a length
        // of 5, "DATA\" and "A.TXT". One that does not fit with its terminator cannot be searched
        // for and counts as not found.
        const size_t length = static_cast<size_t>(slash + 1 - name);
        if (length >= sizeof(dir))
            return nullptr;
        memcpy(dir, name, length);
        dir[length] = 0;
        keyName = slash + 1;
    }
    int low = 0, high = m_nCount - 1;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        const tFileEntry* entry = m_ppEntries[mid];
        const int order = ComparePaths(entry->m_pDir, entry->m_pName, dir, keyName);
        if (order == 0)
            return m_ppEntries[mid];
        if (order < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return nullptr;
    unguard;
}

const char* cArchive::FindFirst(const char* text)
{
    guard(cArchive::FindFirst);
    if (!text || !m_ppEntries || m_nCount <= 0)
        return nullptr;
    // The text is compared as it stands with the stored paths, so it has to use their upper case
    // and backslashes.
    FsCopy(m_szFind, text, sizeof(m_szFind));
    m_nFindIndex = 0;
    return FindNext();
    unguard;
}

const char* cArchive::FindNext()
{
    guard(cArchive::FindNext);
    if (!m_ppEntries || m_nCount <= 0)
        return nullptr;
    while (m_nFindIndex < m_nCount) {
        // The index moves on before the test, so the next call resumes behind the entry returned
        // here.
        const tFileEntry* entry = m_ppEntries[m_nFindIndex++];
        snprintf(g_szFound, sizeof(g_szFound), "%s%s", entry->m_pDir, entry->m_pName);
        if (strstr(g_szFound, m_szFind))
            return g_szFound;
    }
    return nullptr;
    unguard;
}

int cArchive::FileExists(const char* name)
{
    guard(cArchive::FileExists);
    return BSearch(name) ? 1 : 0;
    unguard;
}

// The base class has no way to read a file; sources that can override this.
cFile* cArchive::Open(const char*, int)
{
    return nullptr;
}

int cArchive::IsInsideHome(const char* name)
{
    if (!name)
        return 0;
    if (name[0] && name[1] == ':')
        return 0;
    const char* part = name;
    for (;;) {
        const char* end = part;
        while (*end && *end != '\\' && *end != '/')
            ++end;
        // Only a component of exactly two dots is refused: "A\..\B" fails, while "A\..B" and
        // "A\...\B" pass.
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return 0;
        if (!*end)
            return 1;
        part = end + 1;
    }
}
