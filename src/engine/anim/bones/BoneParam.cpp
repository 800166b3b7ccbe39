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

// One number at *text, then past one ','; false when none stands there.
template <typename T>
bool Next(const char** text, T* out, bool integer)
{
    char* end = nullptr;
    const locale_t c = CLocale();
    if (integer) {
        const long v = strtol(*text, &end, 10);
        if (end == *text)
            return false;
        *out = T(v);
    } else {
        const double v = c ? strtod_l(*text, &end, c) : strtod(*text, &end);
        if (end == *text)
            return false;
        *out = T(v);
    }
    *text = end;
    if (**text != ',')
        return false;
    ++*text;
    return true;
}

// Reads count floats; the number read, *text past the last separator.
int Floats(const char** text, float* values, int count, bool* more)
{
    int n = 0;
    *more = false;
    while (n < count) {
        const char* before = *text;
        float v;
        const bool sep = Next(text, &v, false);
        if (*text == before)
            return n;
        values[n++] = v;
        if (!sep)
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
    const char* before = text;
    long v;
    Next(&text, &v, true);
    if (text == before)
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
