#pragma once
// The pool the archive tables take their entries and names from: 4 KB blocks,
// nothing released one by one, everything freed at once.

// Memory of size bytes at the given alignment, or null for a size below 1 or above 4079.
void* FileSystemGetStaticMemory(int size, int alignment);
void FileSystemFreeAllStaticMemory();
// A copy of text in the pool (texts up to 4078 characters), or null.
char* FileSystemStrdup(const char* text);
