#pragma once
// Text fields of server and client messages. A message has no length of its
// own, so a text must be read up to its terminator whatever the receiver keeps
// of it, or its tail would be parsed as the next fields and message ids.

class cStream;

// Writes at most limit characters of the text and the terminator; a byte 255,
// which receivers take as the end of the data, ends the text early. Null is
// written as the empty text.
void WriteMessageString(cStream* stream, const char* text, int limit);
// Reads through the terminator and keeps the first limit characters in buffer,
// which holds limit + 1. Answers 0 when the data ends (or a byte 255 comes)
// before the terminator; the buffer then holds what was read.
int ReadMessageString(cStream* stream, char* buffer, int limit);
