#pragma once
// A named lock held by one process at a time, on a lock file.

#include <string>

namespace platform {

// The lock file of the name, for messages.
std::string InstanceMutexPath(const char* name);

// Opens the lock named `name` and tries to own it. *pAlreadyExists is set when
// another holder owns it already; the handle is returned either way and must be
// released. Null when the lock file cannot be opened at all (*pAlreadyExists false).
void* CreateInstanceMutex(const char* name, bool* pAlreadyExists);
// Gives up ownership (if held) and closes the handle. Null does nothing.
void ReleaseInstanceMutex(void* handle);

// Creates the file if need be, never truncating it, and takes its lock for this
// process: the lock to give back to UnlockFile, -1 when another process holds it
// or the file cannot be opened.
int LockFile(const char* path);
void UnlockFile(int lock);

} // namespace platform
