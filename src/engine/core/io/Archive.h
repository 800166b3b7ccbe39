#pragma once
// A source of files for the file manager: a table of the source's files,
// sorted by normalised path and searched by binary search.

#include <cstddef>
#include <cstdint>

class cFile;

// One file of a source. Allocated from the file-entry pool, never freed one by one.
struct tFileEntry
{
    const char* m_pDir;       // interned directory part with its trailing '\'; "" at the top
    const char* m_pName;      // the part after the last '\'
    int32_t m_nOffset;        // zip members: offset of the local header
    void* m_pRecord;          // .ARC members: the directory record
    const char* m_pDiskPath;  // directory trees: the relative path as spelled on disk
};

// Compares the full paths of two entries as unsigned bytes.
int FsCmpFile(const tFileEntry* a, const tFileEntry* b);

class cArchive
{
public:
    enum eKind { KIND_BASE = 1, KIND_DISK = 2, KIND_ZIP = 3, KIND_ARC = 4 };
    enum { TABLE_CAPACITY = 5000, TABLE_GROW = 200, PATH_MAX_LEN = 260 };

    cArchive();
    virtual ~cArchive();

    virtual void Release();
    // Non-zero when the source is usable.
    virtual int SetHome(const char* path);
    virtual char SetDrive(char letter);
    virtual char GetDrive();
    // The full path of the next entry that contains the find text, or null. One
    // buffer shared by all sources, valid until the next FindNext on any source.
    virtual const char* FindNext();
    virtual const char* FindFirst(const char* text);
    virtual int FileExists(const char* name);
    virtual cFile* Open(const char* name, int mode);

    // Normalises in place: leading separators skipped, '/' to '\', a-z upper-cased.
    // Returns the first character after the skipped separators, or null.
    static char* FormatPath(char* path);
    // 1 when a normalised name stays inside its home: no ".." component and no drive letter.
    static int IsInsideHome(const char* name);

    tFileEntry* CreateFileEntry(char* path, int offset, void* record);
    int Insert(tFileEntry* entry);
    void Sort();
    tFileEntry* BSearch(const char* name) const;

    const char* GetHome() const { return m_szHome; }
    int GetCount() const { return m_nCount; }
    tFileEntry* GetEntry(int index) const { return m_ppEntries[index]; }
    int GetKind() const { return m_nKind; }

protected:
    char m_szHome[256];
    tFileEntry** m_ppEntries;
    int m_nCapacity;
    int m_nGrow;
    int m_nCount;
    int m_nFindIndex;
    char m_cDrive;
    char m_szFind[256];
    int m_nKind;
};

// Copies at most size - 1 characters and terminates; the length of the source text.
size_t FsCopy(char* dst, const char* src, size_t size);
