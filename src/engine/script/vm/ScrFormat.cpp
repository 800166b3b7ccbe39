/*
 * Walks a format text and rebuilds each conversion as a small spec of its own, which goes to
 * snprintf together with one value of the matching C++ type. The words are consumed strictly left
 * to right, by "*" fields as well as by conversions, so one reader is shared across the whole
 * call. Results collect in an output that cuts at the buffer's end and stays terminated after each
 * append. Script addresses are resolved through the arena before their text is printed.
 */
#include "engine/script/vm/ScrFormat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Widths and precisions beyond this are taken as this: nothing formats that far.
constexpr int32_t kMaxField = 4096;

class cWordReader
{
public:
    cWordReader(const int32_t* words, int32_t count) : m_pWords(words), m_iCount(count) {}
    // The index moves on even past the end, where the word reads as 0, so the array is not touched
    // beyond its count.
    uint32_t Next() { return m_iNext < m_iCount ? static_cast<uint32_t>(m_pWords[m_iNext++]) : (m_iNext++, 0u); }
    uint64_t Next64()
    {
        // The low word is taken in a statement of its own because the operands of | have no fixed
        // order of evaluation.
        const uint64_t low = Next();
        return low | (uint64_t(Next()) << 32);
    }

private:
    const int32_t* m_pWords;
    int32_t m_iCount;
    int32_t m_iNext = 0;
};

class cOutput
{
public:
    // Needs size to be at least 1, which ScrFormat checks first: the terminator is written at
    // once.
    cOutput(char* out, int32_t size) : m_pOut(out), m_iSize(size) { m_pOut[0] = 0; }
    void Append(const char* text, size_t length)
    {
        // One byte is kept for the terminator, so room never goes negative: size 8 with 5 written
        // leaves 2.
        const size_t room = static_cast<size_t>(m_iSize - 1 - m_iLength);
        const size_t taken = length < room ? length : room;
        std::memcpy(m_pOut + m_iLength, text, taken);
        m_iLength += static_cast<int32_t>(taken);
        m_pOut[m_iLength] = 0;
    }
    template <typename T>
    void Format(const std::string& spec, T value)
    {
        char buffer[256];
        const int needed = std::snprintf(buffer, sizeof(buffer), spec.c_str(), value);
        if (needed < 0)
            return;
        // snprintf returns the full length without the terminator: 255 fits the buffer, 256 needs
        // the second pass on the heap.
        if (static_cast<size_t>(needed) < sizeof(buffer)) {
            Append(buffer, static_cast<size_t>(needed));
            return;
        }
        std::string large(static_cast<size_t>(needed) + 1, '\0');
        std::snprintf(large.data(), large.size(), spec.c_str(), value);
        Append(large.data(), static_cast<size_t>(needed));
    }
    int32_t Length() const { return m_iLength; }

private:
    char* m_pOut;
    int32_t m_iSize;
    int32_t m_iLength = 0;
};

bool IsFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

// A width or precision: digits, or "*" taking a word; clamped.
const char* ReadField(const char* p, cWordReader& words, std::string& spec, bool precision)
{
    // Stays -1 when no width is given, and nothing is then added to the spec.
    int64_t value = -1;
    if (*p == '*') {
        value = static_cast<int32_t>(words.Next());
        p++;
        // A negative width means left-aligned: -8 becomes "-8" in the spec. The 64-bit value lets
        // even INT32_MIN be negated.
        if (value < 0 && !precision) {
            spec += '-';
            value = -value;
        }
    } else if (*p >= '0' && *p <= '9') {
        value = 0;
        while (*p >= '0' && *p <= '9') {
            // Digits past the limit are skipped but no longer added, so the value peaks at 40969
            // and cannot overflow.
            if (value <= kMaxField)
                value = value * 10 + (*p - '0');
            p++;
        }
    } else if (precision) {
        value = 0;
    }
    if (value >= 0)
        spec += std::to_string(value > kMaxField ? kMaxField : value);
    return p;
}

} // namespace

const char* ScrText(tScrAddr address)
{
    const cScrArena& arena = cScrArena::Get();
    if (!address || !arena.Contains(address, 1))
        return nullptr;
    const char* text = static_cast<const char*>(arena.ToPtr(address, 1));
    // The search stops at the end of the committed range, so a text without a terminator gives
    // null instead of a read beyond it.
    return std::memchr(text, 0, arena.GetCommitted() - address) ? text : nullptr;
}

int32_t ScrFormat(char* out, int32_t size, const char* format, const int32_t* words, int32_t count)
{
    if (!out || size <= 0)
        return 0;
    cOutput output(out, size);
    cWordReader reader(words, count);
    if (!format)
        format = "(null)";
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* next = std::strchr(p, '%');
            const size_t length = next ? static_cast<size_t>(next - p) : std::strlen(p);
            output.Append(p, length);
            p += length;
            continue;
        }
        // Kept so that an unknown or cut-off conversion can be printed just as it was written.
        const char* start = p++;
        if (*p == '%') {
            output.Append("%", 1);
            p++;
            continue;
        }
        std::string spec = "%";
        while (IsFlag(*p))
            spec += *p++;
        p = ReadField(p, reader, spec, false);
        if (*p == '.') {
            spec += *p++;
            p = ReadField(p, reader, spec, true);
        }
        bool wide = false;   // a 64-bit integer: two words
        // Length modifiers stay out of the spec because the value's C++ type is fixed below: "%ld"
        // reads one word as int32_t, and "ll" is put back for wide values.
        while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'j' || *p == 'z' || *p == 't' || *p == 'q') {
            if ((p[0] == 'l' && p[1] == 'l') || *p == 'j' || *p == 'q')
                wide = true;
            p += (p[0] == 'l' && p[1] == 'l') || (p[0] == 'h' && p[1] == 'h') ? 2 : 1;
        }
        const char conversion = *p;
        // The format ended inside a conversion. This test must come before p moves on, or the loop
        // would step over the terminator.
        if (!conversion) {
            output.Append(start, static_cast<size_t>(p - start));
            break;
        }
        p++;
        switch (conversion) {
        case 'd':
        case 'i':
            if (wide)
                output.Format(spec + "lld", static_cast<long long>(reader.Next64()));
            else
                output.Format(spec + conversion, static_cast<int32_t>(reader.Next()));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            if (wide)
                output.Format(spec + "ll" + conversion, static_cast<unsigned long long>(reader.Next64()));
            else
                output.Format(spec + conversion, reader.Next());
            break;
        case 'c':
            output.Format(spec + 'c', static_cast<int>(static_cast<unsigned char>(reader.Next())));
            break;
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': {
            // The two words are the bits of a double: 0 followed by 0x3FF00000 prints as 1.0.
            const uint64_t bits = reader.Next64();
            double value;
            std::memcpy(&value, &bits, sizeof(value));
            output.Format(spec + conversion, value);
            break;
        }
        case 's': {
            const char* text = ScrText(reader.Next());
            output.Format(spec + 's', text ? text : "(null)");
            break;
        }
        case 'p':
            // A bare "%p" gives eight digits, 0x1000 as 00001000; with flags or a width those
            // apply instead, "%12p" becoming "%12X".
            output.Format(spec == "%" ? std::string("%08X") : spec + 'X', reader.Next());
            break;
        case 'n':
            reader.Next();   // never a store through a script word
            break;
        default:
            output.Append(start, static_cast<size_t>(p - start));
            break;
        }
    }
    return output.Length();
}
