#pragma once
// A directory tree on disk as a source. Every file of the tree is entered
// under its normalised relative path and keeps its real spelling beside it.

#include <string>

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

    // The home as found on disk, with '/' separators.
    const std::string& GetDiskHome() const { return m_DiskHome; }

private:
    // Enters the files of one directory and, recursively, of its subdirectories;
    // links to directories are not followed, so the scan cannot loop.
    int RecSubdirSearch(const std::string& diskDir, const std::string& relative, const std::string& relativeOnDisk);

    int m_nSourceMode;
    int m_nRootLen;
    std::string m_DiskHome;
};
