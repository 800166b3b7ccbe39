#pragma once
// What the units of the diagnostics share beyond the public header.

#include <mutex>

namespace debug_internal {

// Held around every output, the channel list and the message storage.
std::recursive_mutex& PrintLock();
// Appends raw text to the message storage while it is enabled.
void AppendStorage(const char* text);
// After a piece of the back trace: the line stays open for the next piece.
void OpenTraceLine();
// Before the next piece: it goes on the open line.
void ContinueTraceLine();
// A whole line to standard output on a line of its own: after what was printed last,
// above the line being typed.
void TerminalLine(const char* text);

} // namespace debug_internal
