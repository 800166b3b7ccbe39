#pragma once
// Directory creation under the game's directories and the check of names that
// data files and the console give for files to be written.

// 1 when the directory exists or was created, 0 otherwise.
int IoToolMakeDirectory(const char* path);
// Creates every directory along a path whose last component is a file name.
void IoToolMakePath(const char* path);
// 1 for a non-empty relative name that stays under the working directory: no leading
// separator, no drive or stream colon, no ".." component. Names from data files and the
// console pass here before anything is written under them.
int IoToolIsSafeOutputName(const char* name);
