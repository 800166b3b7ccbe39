/*
 * Serves the files of a directory tree by scanning it and then looking names up in the entries.
 * SetHome stores and resolves the home, lets RecSubdirSearch enter the files it accepts, and then
 * sorts the entries for the lookups. FileExists and Open ask the entries first and fall back to
 * the disk for names the scan did not enter. Open hands the caller a new cDiskFile.
 */
#include "engine/core/io/DiskArchive.h"

#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/DiskFile.h"
#include "engine/core/io/FileEntryPool.h"
#include "platform/system/FileSystem.h"

cDiskArchive::cDiskArchive(int sourceMode) : m_nSourceMode(sourceMode), m_nRootLen(0)
{
    m_nKind = KIND_DISK;
}

cDiskArchive::~cDiskArchive() {}

int cDiskArchive::SetHome(const char* path)
{
    guard(cDiskArchive::SetHome);
    if (!cArchive::SetHome(path) || !path)
        return 0;
    if (strlen(path) >= sizeof(m_szHome)) {
        Printf(CH_PAK, "home path too long: '%.64s...'\n", path);
        return 0;
    }
    FsCopy(m_szHome, path, sizeof(m_szHome));
    m_nRootLen = static_cast<int>(strlen(m_szHome));
    // One trailing separator is left out of the root length, so 'data\' counts 4, as 'data' does;
    // m_szHome itself keeps it.
    if (m_nRootLen > 0 && (m_szHome[m_nRootLen - 1] == '\\' || m_szHome[m_nRootLen - 1] == '/'))
        --m_nRootLen;
    if (!FsResolvePath(m_szHome[0] ? m_szHome : ".", m_DiskHome)) {
        Printf(CH_PAK, "RecSubdirSearch FAILED!\n");
        return 0;
    }
    // Paths are joined to the home with a '/' of their own, so a trailing one is dropped here; the
    // size test keeps a home that is just '/'.
    while (m_DiskHome.size() > 1 && m_DiskHome.back() == '/')
        m_DiskHome.pop_back();
    if (!RecSubdirSearch(m_DiskHome, "", ""))
        return 0;
    Sort();
    return 1;
    unguard;
}

int cDiskArchive::RecSubdirSearch(const std::string& diskDir, const std::string& relative,
                                  const std::string& relativeOnDisk)
{
    guard(cDiskArchive::RecSubdirSearch);
    std::vector<tFsDirEntry> entries;
    if (!FsListDir(diskDir.c_str(), entries)) {
        Printf(CH_PAK, "RecSubdirSearch FAILED!\n");
        return 0;
    }
    for (const tFsDirEntry& e : entries) {
        if (e.m_Name.empty())
            continue;
        if (e.m_bDir) {
            // The result is not looked at: a subdirectory that cannot be listed is logged and left
            // out while the scan goes on. A failure at the top level, by contrast, makes SetHome
            // return 0.
            if (!e.m_bLink)
                RecSubdirSearch(diskDir + "/" + e.m_Name, relative + e.m_Name + "\\", relativeOnDisk + e.m_Name + "/");
            continue;
        }
        const std::string path = relative + e.m_Name;
        if (path.find("CVS\\") != std::string::npos)
            continue;
        if (path.size() >= PATH_MAX_LEN) {
            Printf(CH_PAK, "path too long, not entered: '%.64s...'\n", path.c_str());
            continue;
        }
        char key[PATH_MAX_LEN];
        FsCopy(key, path.c_str(), sizeof(key));
        tFileEntry* entry = CreateFileEntry(key, 0, nullptr);
        if (!entry)
            continue;
        // Open joins this path to m_DiskHome; an entry left without one is resolved by name
        // instead.
        entry->m_pDiskPath = FileSystemStrdup((relativeOnDisk + e.m_Name).c_str());
        Insert(entry);
    }
    return 1;
    unguard;
}

const char* cDiskArchive::FindFirst(const char* text)
{
    return cArchive::FindFirst(text);
}

const char* cDiskArchive::FindNext()
{
    return cArchive::FindNext();
}

int cDiskArchive::FileExists(const char* name)
{
    guard(cDiskArchive::FileExists);
    if (!name || !m_ppEntries)
        return 0;
    if (BSearch(name))
        return 1;
    if (!IsInsideHome(name))
        return 0;
    std::string real;
    return FsResolveUnder(m_DiskHome.c_str(), name, real) && FsFileExists(real.c_str());
    unguard;
}

cFile* cDiskArchive::Open(const char* name, int mode)
{
    guard(cDiskArchive::Open);
    if (!m_ppEntries || !name || !IsInsideHome(name))
        return nullptr;
    char key[254];
    FsCopy(key, name, sizeof(key));
    const tFileEntry* entry = BSearch(key);
    const bool scanned = entry && entry->m_pDiskPath;
    std::string real;
    if (scanned) {
        real = m_DiskHome + "/" + entry->m_pDiskPath;
    } else if (!FsResolveUnder(m_DiskHome.c_str(), name, real)) {
        // Files that appeared after the scan are still found; a name that is
        // on disk in no spelling is left to the archives without an open.
        return nullptr;
    }
    cDiskFile* file = new cDiskFile();
    // A file reached by name alone keeps FILE_MODE_READ from its constructor.
    if (scanned)
        file->SetOpenMode(static_cast<unsigned short>(mode));
    if (!file->Open(real.c_str(), 0)) {
        delete file;
        return nullptr;
    }
    return file;
    unguard;
}
