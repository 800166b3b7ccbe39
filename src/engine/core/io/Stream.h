#pragma once
// The abstract stream: virtual byte operations with harmless defaults, and the
// strings and quantised directions built on them.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cStream
{
public:
    virtual ~cStream() = default;

    virtual int InternalRead(int size, void* destination) { return 0; }
    virtual int InternalWrite(int size, const void* source) { return 0; }
    virtual void Close() {}
    virtual void SetMaxSize(int bytes) {}
    virtual int GetPos() { return 0; }
    virtual int Seek(int bytes) { return 0; }
    virtual int GetSize() { return 0; }
    virtual int GetBitSize() { return 0; }
    virtual int Eos() { return 0; }
    virtual void Rewind() {}
    virtual void Empty() {}
    virtual uint8_t* GetBuffer() { return nullptr; }
    virtual void SetBuf(void* buffer, int size, int used) {}

    // Reads a terminated text into a buffer of maximum bytes: at most maximum - 1
    // characters and always the terminator; the rest of a longer text stays unread.
    // Answers 0 when the stream delivers no byte (or a byte 255) before the
    // terminator, and when maximum is below 1 (then nothing is read or stored).
    virtual int ReadString(char* buffer, int maximum);
    // Writes the text and its terminator; a null text is written as an empty one.
    virtual int WriteString(const char* text);

    // One byte: the index of the table direction nearest to the vector.
    void WriteDirection(const tVect3* direction);
    // One byte: an index below 162 gives that table direction, any other the zero vector.
    void ReadDirection(tVect3* out);

    static constexpr int DIRECTION_COUNT = 162;
    static const tVect3 s_aDirections[DIRECTION_COUNT];
};
