#pragma once
// Reading, writing and deleting registry values. Each function opens the keys
// it needs, does one operation and closes them again; 1 on success, 0 on a
// failure, which is logged on the "APP" channel.

#include <cstdint>

#include "platform/system/Registry.h"

// Creates (or opens) keyName under the existing root\parentPath and writes the text.
int SetRegVal(platform::tRegKey root, const char* parentPath, const char* keyName, const char* valueName, uint32_t type, const char* text);
// Creates (or opens) root\keyPath, with any missing keys above it, and writes the text.
int SetRegVal(platform::tRegKey root, const char* keyPath, const char* valueName, uint32_t type, const char* text);
// The key form under HKEY_LOCAL_MACHINE with type REG_SZ.
int SetRegVal(const char* keyPath, const char* valueName, const char* text);

// Reads the value into buffer; *size is the buffer's size in bytes, and the value's on return.
// A text value always comes back terminated: one stored without its terminator
// that leaves no room for it fails as a buffer too small.
int GetRegVal(platform::tRegKey root, const char* keyPath, const char* valueName, uint32_t* type, void* buffer, uint32_t* size);
// Reads the value as text of 16-bit characters and converts it to the program's
// 8-bit text into buffer; *sizeChars is the buffer's size in characters,
// terminator included, and the value's length in 16-bit characters on return.
int GetRegVal(platform::tRegKey root, const char* keyPath, const char* valueName, uint32_t* type, char* buffer, int32_t* sizeChars);
// The full form under HKEY_LOCAL_MACHINE; the type is discarded.
int GetRegVal(const char* keyPath, const char* valueName, void* buffer, uint32_t* size);

int DelRegVal(platform::tRegKey root, const char* keyPath, const char* valueName);
int DelRegVal(const char* keyPath, const char* valueName);

// The system's text for an error number, in one static buffer valid until the next call.
const char* GetRegErrorText(uint32_t code);
// The kind of drive the letter names (platform::DRIVE_*).
uint32_t GetDriveTypeOf(char letter);
