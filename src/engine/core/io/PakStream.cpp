/*
 * Thin wrappers over the C stream calls that answer a null stream with a failure value instead of
 * passing it on; opening goes through FsFopen, and a stream from PakFopen is to be closed with
 * PakFclose.
 */
#include "engine/core/io/PakStream.h"

#include <cstdarg>

#include "platform/system/FileSystem.h"

FILE* PakFopen(const char* name, const char* mode)
{
    return FsFopen(name, mode);
}

int PakFclose(FILE* stream)
{
    return stream ? fclose(stream) : EOF;
}

int PakFprintf(FILE* stream, const char* format, ...)
{
    if (!stream || !format)
        return -1;
    va_list args;
    va_start(args, format);
    const int n = vfprintf(stream, format, args);
    va_end(args);
    return n;
}

size_t PakFwrite(const void* data, size_t size, size_t count, FILE* stream)
{
    return stream ? fwrite(data, size, count, stream) : 0;
}

size_t PakFread(void* data, size_t size, size_t count, FILE* stream)
{
    return stream ? fread(data, size, count, stream) : 0;
}

int PakFseek(FILE* stream, long offset, int origin)
{
    return stream ? fseek(stream, offset, origin) : -1;
}

long PakFtell(FILE* stream)
{
    return stream ? ftell(stream) : -1;
}

// A null stream counts as ended, so a loop that reads until the end stops after a failed open.
int PakFeof(FILE* stream)
{
    return stream ? feof(stream) : 1;
}

char* PakFgets(char* text, int size, FILE* stream)
{
    return stream ? fgets(text, size, stream) : nullptr;
}

int PakFputs(const char* text, FILE* stream)
{
    return stream && text ? fputs(text, stream) : EOF;
}
