/*
 * Wraps the platform's registry calls into single operations that open a key, act on one value,
 * close the key and turn the error number into 1 or 0. The writing forms meet in WriteValue, which
 * also closes the key it is given. Reading has a byte form, which repairs missing terminators, and
 * a character form, which fetches 16-bit text and converts it to UTF-8. Failures after the key is
 * open go through Answer, which logs the system's text from the static buffer of GetRegErrorText.
 */
#include "engine/core/system/Registry.h"

#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "platform/system/Drive.h"
#include "platform/system/ErrorText.h"

namespace {

void LogOpenFailure()
{
    Printf(CH_APP, "Registry error: unable to open registry !\n");
}

// The system's text already ends its line.
void LogError(uint32_t code)
{
    Printf(CH_APP, "Registry error #%i : %s", static_cast<int>(code), GetRegErrorText(code));
}

// 1 for success; any other answer of the store is logged and gives 0.
int Answer(uint32_t error)
{
    if (error == platform::ERROR_SUCCESS)
        return 1;
    LogError(error);
    return 0;
}

// Opens the key, or logs that it could not.
bool OpenKey(platform::tRegKey root, const char* keyPath, uint32_t access, platform::tRegKey* key)
{
    if (platform::OpenRegKey(root, keyPath, access, key) == platform::ERROR_SUCCESS)
        return true;
    LogOpenFailure();
    return false;
}

// Size in bytes with the terminator. Null counts like an empty text, in step with the pointer
// WriteValue passes for it.
uint32_t TextSize(const char* text)
{
    return static_cast<uint32_t>(strlen(text ? text : "") + 1);
}

bool IsText(uint32_t type)
{
    return type == platform::REG_SZ || type == platform::REG_EXPAND_SZ || type == platform::REG_MULTI_SZ;
}

// A text value may have been stored without its terminator: add one when the
// buffer has room, so that callers can always read the result as a string.
bool Terminate(char* buffer, uint32_t* size, uint32_t capacity)
{
    if (memchr(buffer, 0, *size))
        return true;
    // With no room left, the size is raised to what would be needed: "abc" stored as 3 bytes in a
    // 3-byte buffer reports 4 and fails. In a 4-byte buffer the zero goes to index 3 and the size
    // stays 3.
    if (*size >= capacity) {
        *size += 1;
        return false;
    }
    buffer[*size] = '\0';
    return true;
}

// Takes over the open key and closes it whether or not the write succeeds, so callers must not use
// or close it afterwards.
int WriteValue(platform::tRegKey key, const char* valueName, uint32_t type, const char* text)
{
    const uint32_t error = platform::SetRegValue(key, valueName, type, text ? text : "", TextSize(text));
    platform::CloseRegKey(key);
    return Answer(error);
}

// 16-bit characters (little-endian bytes) to UTF-8 into at most `capacity`
// bytes, terminator included; a character that does not fit whole is left out.
void WideToText(const unsigned char* wide, size_t units, char* out, size_t capacity)
{
    if (capacity == 0)
        return;
    size_t used = 0;
    for (size_t i = 0; i < units; ++i) {
        uint32_t code = wide[2 * i] | (wide[2 * i + 1] << 8);
        if (code == 0)
            break;
        // A high surrogate followed by a low one forms a single character, and the extra increment
        // skips the second unit: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (code >= 0xd800 && code <= 0xdbff && i + 1 < units) {
            const uint32_t low = wide[2 * i + 2] | (wide[2 * i + 3] << 8);
            if (low >= 0xdc00 && low <= 0xdfff) {
                code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                ++i;
            }
        }
        // A surrogate still in this range had no partner; it becomes the replacement character,
        // since UTF-8 has no form for it.
        if (code >= 0xd800 && code <= 0xdfff)
            code = 0xfffd;
        char bytes[4];
        size_t count;
        if (code < 0x80) {
            bytes[0] = static_cast<char>(code);
            count = 1;
        } else if (code < 0x800) {
            bytes[0] = static_cast<char>(0xc0 | (code >> 6));
            bytes[1] = static_cast<char>(0x80 | (code & 0x3f));
            count = 2;
        } else if (code < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
            bytes[0] = static_cast<char>(0xe0 | (code >> 12));
            bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            bytes[2] = static_cast<char>(0x80 | (code & 0x3f));
            count = 3;
        } else {
            bytes[0] = static_cast<char>(0xf0 | (code >> 18));
            bytes[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3f));
            bytes[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            bytes[3] = static_cast<char>(0x80 | (code & 0x3f));
            count = 4;
        }
        // The comparison keeps one byte free for the terminator. Conversion stops at the first
        // character that does not fit, even if a shorter one follows.
        if (used + count >= capacity)
            break;
        memcpy(out + used, bytes, count);
        used += count;
    }
    out[used] = '\0';
}

} // namespace

int SetRegVal(platform::tRegKey root, const char* parentPath, const char* keyName, const char* valueName, uint32_t type, const char* text)
{
    guard(SetRegVal);
    platform::tRegKey parent;
    if (!OpenKey(root, parentPath, platform::KEY_ALL_ACCESS, &parent))
        return 0;
    platform::tRegKey key;
    const uint32_t created = platform::CreateRegKey(parent, keyName, platform::KEY_ALL_ACCESS, &key);
    // The parent is needed only to create the key, so it is closed before the result is looked at
    // and neither path leaves it open.
    platform::CloseRegKey(parent);
    if (created != platform::ERROR_SUCCESS) {
        Printf(CH_APP, "Registry error: unable create key !\n");
        return 0;
    }
    return WriteValue(key, valueName, type, text);
    unguard;
}

int SetRegVal(platform::tRegKey root, const char* keyPath, const char* valueName, uint32_t type, const char* text)
{
    guard(SetRegVal);
    platform::tRegKey key;
    if (platform::CreateRegKey(root, keyPath, platform::KEY_ALL_ACCESS, &key) != platform::ERROR_SUCCESS) {
        LogOpenFailure();
        return 0;
    }
    return WriteValue(key, valueName, type, text);
    unguard;
}

int SetRegVal(const char* keyPath, const char* valueName, const char* text)
{
    return SetRegVal(platform::HKEY_LOCAL_MACHINE, keyPath, valueName, platform::REG_SZ, text);
}

int GetRegVal(platform::tRegKey root, const char* keyPath, const char* valueName, uint32_t* type, void* buffer, uint32_t* size)
{
    guard(GetRegVal);
    platform::tRegKey key;
    if (!OpenKey(root, keyPath, platform::KEY_QUERY_VALUE, &key))
        return 0;
    uint32_t valueType = platform::REG_NONE;
    // Saved before the query, which replaces *size with the value's length; Terminate needs both
    // numbers.
    const uint32_t capacity = size ? *size : 0;
    uint32_t error = platform::QueryRegValue(key, valueName, &valueType, buffer, size);
    platform::CloseRegKey(key);
    // The type is handed out even when the query failed; it is REG_NONE unless the query stored
    // another.
    if (type)
        *type = valueType;
    // Only a successful read into a real buffer is checked for a terminator; a null buffer skips
    // the check. Text that cannot be terminated turns the success into ERROR_MORE_DATA, which
    // Answer then logs.
    if (error == platform::ERROR_SUCCESS && buffer && IsText(valueType) && !Terminate(static_cast<char*>(buffer), size, capacity))
        error = platform::ERROR_MORE_DATA;
    return Answer(error);
    unguard;
}

// The type of the size pointer selects this form: int32_t* counts characters, while uint32_t* in
// the other form counts bytes.
int GetRegVal(platform::tRegKey root, const char* keyPath, const char* valueName, uint32_t* type, char* buffer, int32_t* sizeChars)
{
    guard(GetRegVal);
    if (!sizeChars || *sizeChars <= 0 || !buffer)
        return 0;
    platform::tRegKey key;
    if (!OpenKey(root, keyPath, platform::KEY_QUERY_VALUE, &key))
        return 0;
    const size_t capacity = static_cast<size_t>(*sizeChars);
    // Two bytes for each 16-bit character: a buffer of 64 characters gets 128 bytes of scratch.
    uint32_t bytes = static_cast<uint32_t>(capacity * 2);
    unsigned char* scratch = static_cast<unsigned char*>(cDebugSystem::SafeMalloc(bytes));
    const uint32_t error = platform::QueryRegValueWide(key, valueName, type, scratch, &bytes);
    platform::CloseRegKey(key);
    *sizeChars = static_cast<int32_t>(bytes / 2);
    // UTF-8 may need more room than the 16-bit text did. Three characters U+00E9 and a terminator
    // fit a capacity of 4 here, but the output then holds just the first, as the second would
    // leave no byte for the terminator; the result is still 1.
    if (error == platform::ERROR_SUCCESS)
        WideToText(scratch, bytes / 2, buffer, capacity);
    cDebugSystem::SafeFree(scratch);
    return Answer(error);
    unguard;
}

int GetRegVal(const char* keyPath, const char* valueName, void* buffer, uint32_t* size)
{
    uint32_t type;
    return GetRegVal(platform::HKEY_LOCAL_MACHINE, keyPath, valueName, &type, buffer, size);
}

int DelRegVal(platform::tRegKey root, const char* keyPath, const char* valueName)
{
    guard(DelRegVal);
    platform::tRegKey key;
    if (!OpenKey(root, keyPath, platform::KEY_ALL_ACCESS, &key))
        return 0;
    const uint32_t error = platform::DeleteRegValue(key, valueName);
    platform::CloseRegKey(key);
    return Answer(error);
    unguard;
}

int DelRegVal(const char* keyPath, const char* valueName)
{
    return DelRegVal(platform::HKEY_LOCAL_MACHINE, keyPath, valueName);
}

// LogError calls this too, so a logged registry failure also overwrites the text returned earlier.
// Copy it if it must last.
const char* GetRegErrorText(uint32_t code)
{
    static char s_szText[512];
    const char* text = platform::GetSystemErrorText(code);
    if (text)
        snprintf(s_szText, sizeof(s_szText), "%s", text);
    else
        snprintf(s_szText, sizeof(s_szText), "Unknown error.\n");
    return s_szText;
}

uint32_t GetDriveTypeOf(char letter)
{
    // Exactly the letter, the colon, the backslash and the terminator.
    char root[4];
    snprintf(root, sizeof(root), "%c:\\", letter);
    return platform::GetDriveType(root);
}
