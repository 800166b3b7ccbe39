#include "engine/anim/bones/BoneParam.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "engine/core/debug/DebugSystem.h"

namespace {

locale_t CLocale()
{
    static const locale_t s_Locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_Locale;
}

// What Next found at the text.
enum eScan
{
    SCAN_NONE,   // no number: the text and the value are left as they were
    SCAN_LAST,   // a number with no ',' after it
    SCAN_MORE,   // a number, and the text past the ',' after it
};

// One number at *text, then past one ','.
template <typename T>
eScan Next(const char** text, T* out, bool integer)
{
    char* end = nullptr;
    const locale_t c = CLocale();
    if (integer) {
        const long v = strtol(*text, &end, 10);
        if (end == *text)
            return SCAN_NONE;
        *out = T(v);
    } else {
        const double v = c ? strtod_l(*text, &end, c) : strtod(*text, &end);
        if (end == *text)
            return SCAN_NONE;
        *out = T(v);
    }
    *text = end;
    if (**text != ',')
        return SCAN_LAST;
    ++*text;
    return SCAN_MORE;
}

// Reads count floats; the number read, *text past the last separator.
int Floats(const char** text, float* values, int count, bool* more)
{
    int n = 0;
    *more = false;
    while (n < count) {
        float v;
        const eScan scan = Next(text, &v, false);
        if (scan == SCAN_NONE)
            return n;
        values[n++] = v;
        if (scan == SCAN_LAST)
            return n;
    }
    *more = true;
    return n;
}

} // namespace

int ScanBoneFloats(const char* text, float* values, int count)
{
    if (!text)
        return 0;
    bool more;
    return Floats(&text, values, count, &more);
}

int ScanBoneFloatsInt(const char* text, float* values, int count, int* last)
{
    if (!text)
        return 0;
    bool more;
    const int n = Floats(&text, values, count, &more);
    if (n < count || !more)
        return n;
    long v;
    if (Next(&text, &v, true) == SCAN_NONE)
        return n;
    *last = int(v);
    return n + 1;
}

char* DuplicateBoneText(const char* text)
{
    const char* from = text ? text : "";
    const size_t n = strlen(from);
    auto* copy = static_cast<char*>(cDebugSystem::SafeMalloc(n + 1));
    memcpy(copy, from, n + 1);
    return copy;
}

void FreeBoneText(char** text)
{
    if (*text)
        cDebugSystem::SafeFree(*text);
    *text = nullptr;
}
