#pragma once
// Files on disk as the engine expects them: names with either separator and in
// any letter case find the file whatever its spelling on disk.

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

// Turns separators into '/' and finds every component without regard to case.
// Returns 1 when the whole path exists; otherwise 0, with the components from
// the first missing one on appended as given (so a new file keeps its name).
int FsResolvePath(const char* path, std::string& out);
// The same for a relative path below base, a directory as FsResolvePath gave it:
// the base's own parts are not searched again while it exists as spelled.
int FsResolveUnder(const char* base, const char* relative, std::string& out);

// Unbuffered reading: a handle or -1.
int FsOpenRead(const char* path);
// Bytes read, or -1.
int64_t FsRead(int handle, void* dst, uint32_t count);
// Bytes read at offset, the handle's own position left where it was; or -1.
int64_t FsReadAt(int handle, void* dst, uint32_t count, int64_t offset);
// origin 0 start, 1 current, 2 end; the new position, or -1.
int64_t FsSeek(int handle, int64_t offset, int origin);
void FsClose(int handle);
// The size of the open file, the position left where it was; -1 when it has none.
int64_t FsFileSize(int handle);

// A buffered stream; the text mode letter 't' is accepted and ignored.
FILE* FsFopen(const char* path, const char* mode);

// 1 when the path names a readable file (any case, either separator).
int FsFileExists(const char* path);

// Moves a file over another in one step, so that readers see the old or the
// new file and never a partial one. 1 on success.
int FsRename(const char* from, const char* to);
// 1 when the file was removed.
int FsRemove(const char* path);
// Writes the bytes to "<path>.tmp" beside the file, checks that every byte went out,
// flushes it to the disk, moves it over the file and flushes the directory, so that
// a crash or a full disk leaves the old file or the new one whole. 1 on success; on
// any failure 0, the temporary file removed and the file untouched.
int FsReplaceFile(const char* path, const void* bytes, size_t size);
// The write FsReplaceFile goes through: ::write unless a test replaces it.
extern ssize_t (*g_pfnFsWrite)(int handle, const void* bytes, size_t size);

struct tFsDirEntry
{
    std::string m_Name;
    bool m_bDir = false;   // a directory, also through a link
    bool m_bLink = false;  // a symbolic link
};

// The entries of a directory without "." and "..", sorted by name; 0 when it cannot be listed.
int FsListDir(const char* path, std::vector<tFsDirEntry>& entries);
