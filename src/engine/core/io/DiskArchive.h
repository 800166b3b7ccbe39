#pragma once
// A directory tree on disk as a source. Every file of the tree is entered
// under its normalised relative path and keeps its real spelling beside it.

#include "engine/core/io/Archive.h"

class cDiskArchive : public cArchive
{
public:
    explicit cDiskArchive(int sourceMode);
    ~cDiskArchive() override;

    int SetHome(const char* path) override;
    const char* FindNext() override;
    const char* FindFirst(const char* text) override;
    int FileExists(const char* name) override;
    cFile* Open(const char* name, int mode) override;

private:
    int RecSearch(const char* path);
    int RecSubdirSearch(const char* dir, int depth);
    // The disk path of a name that is not in the table.
    int BuildDiskPath(const char* name, char* out, size_t size) const;

    int m_nSourceMode;
    int m_nRootLen;
};
