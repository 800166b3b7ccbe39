#pragma once
// A stream over an open file of the C library, for the joints' file records. The file
// stays the caller's.

#include <cstdio>

#include "engine/core/io/Stream.h"

class cFileStream : public cStream
{
public:
    explicit cFileStream(FILE* file) : m_pFile(file) {}
    int InternalRead(int size, void* destination) override;
    int InternalWrite(int size, const void* source) override;
    int GetPos() override;
    int GetSize() override;

private:
    FILE* m_pFile;
};
