/*
 * Maps an error number to its text by scanning a small constant table.
 */
#include "platform/system/ErrorText.h"

namespace platform {

const char* GetSystemErrorText(uint32_t code)
{
    // Static storage keeps the returned pointer valid for the life of the program, and the caller
    // must not free it.
    static const struct
    {
        uint32_t m_code;
        const char* m_text;
    } kTexts[] = {
        { 0, "The operation completed successfully.\n" },
        { 1, "The function is not supported.\n" },
        { 2, "The file or entry was not found.\n" },
        { 3, "The path was not found.\n" },
        { 5, "Access is denied.\n" },
        { 6, "The handle is invalid.\n" },
        { 8, "There is not enough memory for this operation.\n" },
        { 13, "The data is invalid.\n" },
        { 87, "A parameter is incorrect.\n" },
        { 122, "The buffer given is too small.\n" },
        { 126, "The module could not be found.\n" },
        { 127, "The procedure could not be found.\n" },
        { 183, "The object already exists.\n" },
        { 234, "More data is available than the buffer holds.\n" },
        { 1015, "The key store is corrupt.\n" },
        { 1016, "Reading or writing the key store failed.\n" },
        { 1018, "The key was deleted while it was open.\n" },
    };
    // The scan does not depend on the entries' order; if a number were listed twice, the first
    // entry would win.
    for (const auto& entry : kTexts)
        if (entry.m_code == code)
            return entry.m_text;
    // A number between entries gets null too, such as 4, so callers must check before printing.
    return nullptr;
}

} // namespace platform
