#pragma once
// What the units of the diagnostics share beyond the public header.

#include <mutex>

namespace debug_internal {

// Held around every output, the channel list and the message storage.
std::recursive_mutex& PrintLock();
// Appends raw text to the message storage while it is enabled.
void AppendStorage(const char* text);

} // namespace debug_internal
