#pragma once
// The interned directory names of the entries of sources. A new list becomes
// the current instance; a file manager keeps one of its own and makes it
// current while it adds a home. Strings live in the current file-entry pool.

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

    // The current instance, or null.
    static cDirList* Get() { return s_pInstance; }
    // Makes list the current instance; returns the one it replaces.
    static cDirList* MakeCurrent(cDirList* list);

private:
    std::vector<const char*> m_Dirs;  // sorted in unsigned byte order
    static cDirList* s_pInstance;
};
