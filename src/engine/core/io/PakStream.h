#pragma once
// The buffered streams the program writes its files through. Names are found
// without regard to case and with either separator; a name that does not exist
// yet keeps its spelling in a directory that does.

#include <cstdio>

FILE* PakFopen(const char* name, const char* mode);
int PakFclose(FILE* stream);
int PakFprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
size_t PakFwrite(const void* data, size_t size, size_t count, FILE* stream);
size_t PakFread(void* data, size_t size, size_t count, FILE* stream);
int PakFseek(FILE* stream, long offset, int origin);
long PakFtell(FILE* stream);
int PakFeof(FILE* stream);
char* PakFgets(char* text, int size, FILE* stream);
int PakFputs(const char* text, FILE* stream);
