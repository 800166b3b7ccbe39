/*
 * Moves text fields through message streams as characters closed by a zero byte; the writer cuts a
 * text at the limit, while the reader consumes the whole field and drops what exceeds it.
 */
#include "engine/server/MessageString.h"

#include <cstdint>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"

namespace {

constexpr uint8_t END_OF_DATA = 255;

} // namespace

void WriteMessageString(cStream* stream, const char* text, int limit)
{
    guard(WriteMessageString);
    int length = 0;
    if (text)
        while (length < limit && text[length] && static_cast<uint8_t>(text[length]) != END_OF_DATA)
            ++length;
    const char terminator = 0;
    stream->InternalWrite(length, text);
    stream->InternalWrite(1, &terminator);
    unguard;
}

int ReadMessageString(cStream* stream, char* buffer, int limit)
{
    guard(ReadMessageString);
    int kept = 0;
    for (;;) {
        // Checked first: a bit stream reads zeros past its data, which would pass for a terminator.
        uint8_t c = END_OF_DATA;
        if (stream->Eos() || stream->InternalRead(1, &c) == 0 || c == END_OF_DATA) {
            buffer[kept] = 0;
            return 0;
        }
        if (c == 0)
            break;
        // With limit 3, "abcde" leaves "abc" in the buffer, yet d, e and the terminator are still
        // consumed, so the next read starts at the next field.
        if (kept < limit)
            buffer[kept++] = static_cast<char>(c);
    }
    buffer[kept] = 0;
    return 1;
    unguard;
}
