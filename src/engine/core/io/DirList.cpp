/*
 * Keeps a single copy of each directory string, so a directory met again yields the same pointer.
 * GetDir cuts the directory off a path, searches the sorted vector for it and adds a pool copy
 * when it is new. Constructing a list makes it the current one.
 */
#include "engine/core/io/DirList.h"

#include <algorithm>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileEntryPool.h"

cDirList* cDirList::s_pInstance = nullptr;

namespace {

bool ByteLess(const char* a, const char* b)
{
    return strcmp(a, b) < 0;  // strcmp compares as unsigned char
}

} // namespace

cDirList::cDirList()
{
    m_Dirs.reserve(100);
    s_pInstance = this;
}

cDirList::~cDirList()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

cDirList* cDirList::MakeCurrent(cDirList* list)
{
    cDirList* previous = s_pInstance;
    s_pInstance = list;
    return previous;
}

const char* cDirList::GetDir(const char* path)
{
    guard(cDirList::GetDir);
    if (!path)
        return nullptr;
    char dir[260];
    const char* slash = strrchr(path, '\\');
    size_t length = slash ? static_cast<size_t>(slash + 1 - path) : 0;
    if (length >= sizeof(dir))
        length = sizeof(dir) - 1;
    memcpy(dir, path, length);
    dir[length] = 0;
    // Finds the equal string or the place where inserting keeps the order that this binary search
    // relies on.
    auto at = std::lower_bound(m_Dirs.begin(), m_Dirs.end(), static_cast<const char*>(dir), ByteLess);
    if (at != m_Dirs.end() && strcmp(*at, dir) == 0)
        return *at;
    const char* copy = FileSystemStrdup(dir);
    if (!copy)
        return nullptr;
    m_Dirs.insert(at, copy);
    return copy;
    unguard;
}
