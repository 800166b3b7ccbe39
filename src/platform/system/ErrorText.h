#pragma once
// Texts of the system error numbers that the platform layer returns.

#include <cstdint>

namespace platform {

// One line ending in "\n", or null when the number has no text.
const char* GetSystemErrorText(uint32_t code);

} // namespace platform
