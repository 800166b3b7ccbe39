#pragma once
// The formatting of the trace and sprintf instructions: a format text in the
// conventions of the standard formatted print, applied to script words.
// Integer and character conversions take one word (two with ll, j or q),
// floating-point conversions two (a double, low word first), "%s" a script
// address (printed "(null)" when it is null or leads to no text), "*" one word.
// "%n" writes nothing and takes its word, and missing words read as 0.

#include <cstdint>

#include "engine/script/vm/ScrArena.h"

// Writes at most size bytes, the last one the terminator; returns the length written.
int32_t ScrFormat(char* out, int32_t size, const char* format, const int32_t* words, int32_t count);

// The text at a script address, or null when the address is null or no
// terminated text lies there.
const char* ScrText(tScrAddr address);
