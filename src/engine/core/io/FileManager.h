#pragma once
// The one front end through which the program opens files for reading by a
// name relative to its home directories. Names are case-blind, take either
// separator and are normalised (leading separators dropped, '/' to '\', upper
// case) before any source sees them. Each home gives, in this order, its
// directory tree, the .ARC archives found in it and the zip archives found in
// it; the first source that has a name serves it. Each manager owns the tables
// of its sources: deleting one leaves every other manager's files as they were.

#include <vector>

#include "engine/core/io/File.h"
#include "engine/core/io/FileEntryPool.h"

class cArchive;
class cDirList;

class cFileManager
{
public:
    cFileManager(const char* archiveExt, int sourceMode);
    virtual ~cFileManager();

    // Adds a home directory and the archives in it, after the sources present
    // or, with atFront, ahead of them.
    void AddHomeDirectory(const char* path, int atFront);
    // Deletes every source.
    void Release();

    // A new file positioned at its start, owned by the caller (give it back
    // with Close), or null. Ordinary readers pass FILE_MODE_READ.
    cFile* Open(const char* name, int mode = FILE_MODE_READ);
    void Close(cFile** ppFile);

    // A search across all sources for paths that contain the text. The result
    // is the relative path in normalised form, valid until the next search call.
    const char* FindFirst(const char* text);
    const char* FindNext();

    int FileExists(const char* name);

    // Path texts in one buffer, valid until the next call of any of the three.
    // The disk path of name under the first home; empty when the name would
    // leave the home or the path does not fit.
    const char* GetFullPath(const char* name);
    const char* GetInstallPath(const char* name);
    // The next free numbered name: base, a number, '.', ext (without the directory).
    const char* CreateFileName(const char* dir, const char* base, const char* ext);

    // Set while a pack loads: files read from disk meanwhile are reported.
    void SetMultiFile(int on) { m_bMultiFile = on; }
    int GetMultiFile() const { return m_bMultiFile; }

    int GetSourceCount() const { return static_cast<int>(m_Sources.size()); }
    cArchive* GetSource(int index) const { return m_Sources[index]; }

private:
    void InsertSource(cArchive* source, int atFront, int* insertIndex);

    int m_nSourceMode;
    char m_szArchiveExt[10];
    std::vector<cArchive*> m_Sources;
    int m_nFindSource;
    char m_szFind[256];
    char m_bFindRestart;
    char m_szInstallPath[256];
    char m_szPath[256];
    int m_bMultiFile;
    // The entries, names and directory names of this manager's sources; freed
    // with the manager, never by another one.
    cFileEntryPool m_Pool;
    cDirList* m_pDirList;
};

extern cFileManager* g_pFileManager;

// Creates g_pFileManager and registers the shutdown record "DonePakFileManager".
void InitFileManager(const char* archiveExt, int sourceMode);
void DoneFileManager();

// The file-access log: the names of the files opened between two marks.
void PakEnableLog(int on);
void PakBeginLog();
void PakLogAddFile(const char* name);
// Writes the names to listName, or to "default_%d.log" when that is empty or cannot be created.
void PakEndLog(const char* listName);
