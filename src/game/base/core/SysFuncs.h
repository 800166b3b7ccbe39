#pragma once
// Calendar times of the game module: catches, saves and profiles are dated in
// seconds since 1 January 1970, kept in 32 bits.

#include <cstdint>

int32_t GetSysTime();
// The file's last write time, comparable with GetSysTime; the path is found without
// regard to case or separator. 0 when there is no such file.
int32_t GetFileWriteTime(const char* path);
