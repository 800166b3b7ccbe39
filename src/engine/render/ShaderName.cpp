/*
 * Finds and escapes bytes outside 33 to 126 in zero-terminated shader names; both functions share
 * one test, so a name without a fault is also logged unchanged.
 */
#include "engine/render/ShaderName.h"

#include <cstdio>

namespace {

bool Printable(unsigned byte)
{
    return byte >= 33 && byte <= 126;
}

} // namespace

std::string ShaderNameFault(const char* name)
{
    for (size_t i = 0; name[i]; ++i) {
        // Through unsigned char, 0xb9 stays 0xb9; a signed char would widen to 0xffffffb9.
        const unsigned byte = static_cast<unsigned char>(name[i]);
        if (!Printable(byte)) {
            char why[48];
            snprintf(why, sizeof why, "byte 0x%02x at %zu", byte, i);
            return why;
        }
    }
    return {};
}

std::string ShaderNameText(const char* name)
{
    std::string text;
    for (size_t i = 0; name[i]; ++i) {
        const unsigned byte = static_cast<unsigned char>(name[i]);
        if (Printable(byte)) {
            text += name[i];
        } else {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        }
    }
    return text;
}
