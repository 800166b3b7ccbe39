/*
 * Turns text and floats into the typed values of console variables and back, and manages the
 * copies held by string variables. The header's templates hold the fields and do the clamping;
 * they call the tVarTraits functions here to read, write or narrow one value. Byte, word, int and
 * dword reads share ReadInteger, and float-to-integer conversions share TruncateToWord; both give
 * 64 bits that are then cut to the type's width. String fields are replaced through Store, which
 * decides whether the old text may be released.
 */
#include "engine/core/console/ConsoleVar.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Reads a decimal integer the way "%d" and "%u" do: leading white space, a sign,
// digits. The result wraps, so callers keep the low bits of their width.
bool ReadInteger(const char* text, uint64_t* value)
{
    // isspace and isdigit are undefined for negative arguments, which a plain char above 127 can
    // be, hence the unsigned pointer.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (isspace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // One sign at most has been taken, so "+-5" fails here, as does an empty text; *value is then
    // left untouched.
    if (!isdigit(*p))
        return false;
    // Unsigned arithmetic gives overflow and negation a defined wrap: "-1" becomes all ones, which
    // a byte keeps as 255.
    uint64_t v = 0;
    while (isdigit(*p))
        v = v * 10 + (*p++ - '0');
    *value = negative ? uint64_t(0) - v : v;
    return true;
}

// Truncation toward zero through a 64-bit integer; out-of-range and NaN inputs are held in range.
uint64_t TruncateToWord(float value)
{
    if (std::isnan(value))
        return 0;
    // As a float this constant rounds to 2^63, the first value int64_t cannot hold; converting it
    // would be undefined. 1e20 therefore gives INT64_MAX, whose low 32 bits read as -1 in an int.
    if (value >= 9.2233720e18f)
        return uint64_t(INT64_MAX);
    if (value <= -9.2233720e18f)
        return uint64_t(INT64_MIN);
    return uint64_t(int64_t(value));
}

} // namespace

// Takes no size: buffer must hold the name and its terminator, 7 bytes for "string".
void CopyTypeName(char* buffer, const char* name)
{
    strcpy(buffer, name);
}

// The cut to 8 bits comes before cVarNumber::Scan clamps: with a maximum of 200, "300" becomes 44
// and passes the bound.
bool tVarTraits<uint8_t>::Read(const char* text, uint8_t* value)
{
    uint64_t v;
    if (!ReadInteger(text, &v))
        return false;
    *value = uint8_t(v);
    return true;
}
void tVarTraits<uint8_t>::Write(char* buffer, size_t size, uint8_t value) { snprintf(buffer, size, "%d", value); }
uint8_t tVarTraits<uint8_t>::FromNumber(float value) { return uint8_t(TruncateToWord(value)); }
uintptr_t tVarTraits<uint8_t>::Raw(uint8_t value) { return value; }

// A char is the first character of the text, nothing skipped before it.
bool tVarTraits<int8_t>::Read(const char* text, int8_t* value)
{
    // Only an empty text fails. A digit is stored as its character code, so "7" gives 55.
    if (!text[0])
        return false;
    *value = int8_t(text[0]);
    return true;
}
void tVarTraits<int8_t>::Write(char* buffer, size_t size, int8_t value) { snprintf(buffer, size, "%c", char(value)); }
// The number is taken as a character code: 65 prints as "A".
int8_t tVarTraits<int8_t>::FromNumber(float value) { return int8_t(TruncateToWord(value)); }
// Sign-extends to 32 bits, then fills with zeros: -1 gives 0xFFFFFFFF even where uintptr_t has 64
// bits.
uintptr_t tVarTraits<int8_t>::Raw(int8_t value) { return uint32_t(int32_t(value)); }

bool tVarTraits<uint16_t>::Read(const char* text, uint16_t* value)
{
    uint64_t v;
    if (!ReadInteger(text, &v))
        return false;
    *value = uint16_t(v);
    return true;
}
void tVarTraits<uint16_t>::Write(char* buffer, size_t size, uint16_t value) { snprintf(buffer, size, "%d", value); }
uint16_t tVarTraits<uint16_t>::FromNumber(float value) { return uint16_t(TruncateToWord(value)); }
uintptr_t tVarTraits<uint16_t>::Raw(uint16_t value) { return value; }

// Keeps the low 32 bits, so "4294967295" reads as -1.
bool tVarTraits<int32_t>::Read(const char* text, int32_t* value)
{
    uint64_t v;
    if (!ReadInteger(text, &v))
        return false;
    *value = int32_t(uint32_t(v));
    return true;
}
void tVarTraits<int32_t>::Write(char* buffer, size_t size, int32_t value) { snprintf(buffer, size, "%d", value); }
int32_t tVarTraits<int32_t>::FromNumber(float value) { return int32_t(uint32_t(TruncateToWord(value))); }
uintptr_t tVarTraits<int32_t>::Raw(int32_t value) { return uint32_t(value); }

bool tVarTraits<uint32_t>::Read(const char* text, uint32_t* value)
{
    uint64_t v;
    if (!ReadInteger(text, &v))
        return false;
    *value = uint32_t(v);
    return true;
}
void tVarTraits<uint32_t>::Write(char* buffer, size_t size, uint32_t value) { snprintf(buffer, size, "%u", value); }
uint32_t tVarTraits<uint32_t>::FromNumber(float value) { return uint32_t(TruncateToWord(value)); }
uintptr_t tVarTraits<uint32_t>::Raw(uint32_t value) { return value; }

bool tVarTraits<float>::Read(const char* text, float* value)
{
    char* end = nullptr;
    const float v = strtof(text, &end);
    // strtof leaves end at the start when it finds no number; text after a number is ignored, so
    // "1.5x" gives 1.5.
    if (end == text)
        return false;
    *value = v;
    return true;
}
// %g writes six significant digits: 0.1234567 becomes "0.123457".
void tVarTraits<float>::Write(char* buffer, size_t size, float value) { snprintf(buffer, size, "%g", double(value)); }
float tVarTraits<float>::FromNumber(float value) { return value; }
uintptr_t tVarTraits<float>::Raw(float value)
{
    uint32_t bits;
    // Copies the bit pattern rather than converting the number: 1.0 gives 0x3F800000.
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

void cVarString::Store(char** destination, const char* text)
{
    guard(cVarString::Store);
    // Copied before anything is released, because text may be the very string being replaced.
    char* copy = MakeString(text);
    if (destination == m_pLinked) {
        // If the program has since pointed its variable elsewhere, the pointers differ and its
        // text is left alone.
        if (*destination && *destination == m_pLinkedOwn)
            ReleaseString(destination);
        m_pLinkedOwn = copy;
    } else {
        ReleaseString(destination);
    }
    *destination = copy;
    unguard;
}

void cVarString::Scan(const char* text, char** destination)
{
    guard(cVarString::Scan);
    while (*text == ' ')
        ++text;
    const char* end;
    if (*text == '\'') {
        ++text;
        end = strchr(text, '\'');
    } else {
        end = strchr(text, ' ');
    }
    // Without a closing quote or a following space the text runs to its end: "'a b' c" gives "a
    // b", "ab c" gives "ab".
    const size_t length = end ? size_t(end - text) : strlen(text);
    Store(destination, std::string(text, length).c_str());
    NotifyChangedValue();
    unguard;
}

void cVarString::Print(char* buffer, size_t size, char* const* source)
{
    // The quotes let Scan read a text with spaces back whole, which LinkWithVar relies on; a null
    // text prints as ''.
    snprintf(buffer, size, "%c%s%c", '\'', *source ? *source : "", '\'');
}

void cVarString::ResetToDefault()
{
    // In a cCVarString this also updates the linked text and notifies, while the template's
    // version only assigns m_Value.
    SetString(m_Default);
}

void cVarString::SetValue(char* value)
{
    // UpdateFromLatch passes the latch's own pointer here; copying keeps value and latch from
    // sharing one string.
    Store(&m_Value, value);
}

void cVarString::SetLatch(char* value)
{
    Store(&m_Latch, value);
    m_nFlags |= SLOT_LATCH_PENDING;
}

void cVarString::SetDefault(char* value)
{
    Store(&m_Default, value);
}

cCVarString::cCVarString(const char* name, const char* defaultText) : cVarString(name)
{
    // Must be set first, since ResetToDefault copies the value from it.
    m_Default = MakeString(defaultText);
    ResetToDefault();
}

cCVarString::~cCVarString()
{
    // A linked program text stays with the program, which may read it after the console is gone.
    ReleaseString(&m_Value);
    ReleaseString(&m_Default);
    ReleaseString(&m_Latch);
    ReleaseString(&m_Min);
    ReleaseString(&m_Max);
}

// Takes the text whole, spaces and quotes included, where Scan would pick out one word or quoted
// part.
void cCVarString::SetString(const char* text)
{
    guard(cCVarString::SetString);
    Store(&m_Value, text);
    if (m_pLinked)
        Store(m_pLinked, text);
    NotifyChangedValue();
    unguard;
}

cConsoleVar* CreateVar(const char* name, int type)
{
    guard(CreateVar);
    cConsoleVar* var = nullptr;
    switch (type) {
    case CVAR_BYTE: var = new cCVarByte(name); break;
    case CVAR_CHAR: var = new cCVarChar(name); break;
    case CVAR_WORD: var = new cCVarWord(name); break;
    case CVAR_INT: var = new cCVarInt(name); break;
    case CVAR_DWORD: var = new cCVarDWord(name); break;
    case CVAR_FLOAT: var = new cCVarFloat(name); break;
    case CVAR_STRING: var = new cCVarString(name, ""); break;
    default: return nullptr;
    }
    return var;
    unguard;
}

int TypeNameToVarType(const char* typeName)
{
    // The order must follow eConsoleVarType, as the index plus one is the type number: "dword" at
    // index 4 gives 5, CVAR_DWORD.
    static const char* const kNames[] = { "byte", "char", "word", "int", "dword", "float", "string" };
    if (!typeName)
        return -1;
    for (int i = 0; i < 7; ++i)
        if (strcasecmp(typeName, kNames[i]) == 0)
            return i + 1;
    return -1;
}
