#pragma once
// The paths of the models the game spawns, built into the caller's buffer.

// The formatted path when it fits in capacity bytes; else out empty, logged, 0.
int FormatModelPath(char* out, int capacity, const char* what, const char* format, const char* a, const char* b,
                    const char* c);
// The skin of a lure or rod item, in the folder named by the item name's part before
// its first "_": 1 written; 0, out empty and logged, when it does not fit.
int GetLurePath(const char* name, char* out, int capacity);
int GetRodsPath(const char* name, char* out, int capacity);
