#pragma once
// The interned directory names of all entries of all sources: one instance,
// created and destroyed by the file manager. Strings live in the file-entry pool.

#include <vector>

class cDirList
{
public:
    cDirList();
    virtual ~cDirList();

    // The interned directory part of path (up to and including its last '\'),
    // "" for a path without '\', null for a null path.
    const char* GetDir(const char* path);
    int GetCount() const { return static_cast<int>(m_Dirs.size()); }

    // The program's instance, or null.
    static cDirList* Get() { return s_pInstance; }

private:
    std::vector<const char*> m_Dirs;  // sorted in unsigned byte order
    static cDirList* s_pInstance;
};
