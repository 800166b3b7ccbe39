/*
 * Splits a source text in memory into tokens for the parser. ScrLexScanBuffer selects the text,
 * and each call of ScrLex skips blanks and comments, then returns one token and leaves s_pPos
 * behind it. Words, numbers and strings go to their own scan functions, which put the token's
 * value in g_ScrLVal. The scanner writes into the text while it works, so the text must be
 * writable and stay alive until scanning ends. All state is global, so only one text can be
 * scanned at a time.
 */
#include "engine/script/compiler/ScrLex.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/vm/StrTable.h"

// Set only by tokens that carry a value: constants and identifiers. After a keyword or an operator
// it still holds an earlier value.
tScrValue g_ScrLVal = {};

// Points into the caller's text without owning it.
struct tScrLexBuffer
{
    char* m_pText;
    char* m_pEnd;   // the first of the two closing NUL bytes
};

namespace {

tScrLexBuffer* s_pCurrent = nullptr;
// The next character to read. Every path that returns a token moves it forward first, so the
// scanner cannot return the same token twice.
char* s_pPos = nullptr;

struct tKeyword
{
    const char* m_pText;
    int32_t m_iToken;
};

// Matched by exact length and case, so "format" is not taken for "for" and "If" is an identifier.
const tKeyword KEYWORDS[] = {
    { "extends", TOK_EXTENDS }, { "bool", TOK_BOOL }, { "break", TOK_BREAK }, { "case", TOK_CASE },
    { "class", TOK_CLASS }, { "continue", TOK_CONTINUE }, { "atoi", TOK_ATOI }, { "atof", TOK_ATOF },
    { "alloc", TOK_ALLOC }, { "default", TOK_DEFAULT }, { "do", TOK_DO }, { "else", TOK_ELSE },
    { "for", TOK_FOR }, { "float", TOK_FLOAT }, { "final", TOK_FINAL }, { "private", TOK_PRIVATE },
    { "public", TOK_PUBLIC }, { "function", TOK_FUNCTION }, { "if", TOK_IF }, { "int", TOK_INT },
    { "or", TOK_OR }, { "return", TOK_RETURN }, { "managed", TOK_MANAGED }, { "latent", TOK_LATENT },
    { "setstate", TOK_SETSTATE }, { "instance", TOK_INSTANCE }, { "state", TOK_STATE },
    { "string", TOK_STRING }, { "switch", TOK_SWITCH }, { "trace", TOK_TRACE }, { "getidx", TOK_GETIDX },
    { "setidx", TOK_SETIDX }, { "settarget", TOK_SETTARGET }, { "tVect2", TOK_TVECT2 },
    { "tVect3", TOK_TVECT3 }, { "while", TOK_WHILE }, { "isvalid", TOK_ISVALID },
    { "include", TOK_INCLUDE }, { "invalidate", TOK_INVALIDATE }, { "abs", TOK_ABS }, { "atan", TOK_ATAN },
    { "caps", TOK_CAPS }, { "clamp", TOK_CLAMP }, { "cos", TOK_COS }, { "exp", TOK_EXP }, { "log", TOK_LOG },
    { "len", TOK_LEN }, { "left", TOK_LEFT }, { "min", TOK_MIN }, { "mid", TOK_MID }, { "max", TOK_MAX },
    { "rand", TOK_RAND }, { "right", TOK_RIGHT }, { "sin", TOK_SIN }, { "sqrt", TOK_SQRT },
    { "strin", TOK_STRIN }, { "tan", TOK_TAN }, { "void", TOK_VOID }, { "sscanf", TOK_SSCANF },
    { "sprintf", TOK_SPRINTF }, { "breakpoint", TOK_BREAKPOINT },
};

struct tOperator
{
    const char* m_pText;
    int32_t m_iToken;
};

// Longer operators first: the longest match wins.
const tOperator OPERATORS[] = {
    { "<<=", TOK_SHL_ASSIGN }, { ">>=", TOK_SHR_ASSIGN }, { "==", TOK_EQ }, { "~=", TOK_STR_EQ },
    { "!=", TOK_NE }, { ">=", TOK_GE }, { "<=", TOK_LE }, { "&&", TOK_AND }, { "||", TOK_OR_OR },
    { "::", TOK_SCOPE }, { "--", TOK_DEC }, { "++", TOK_INC }, { "<<", TOK_SHL }, { ">>", TOK_SHR },
    { "+=", TOK_ADD_ASSIGN }, { "-=", TOK_SUB_ASSIGN }, { "*=", TOK_MUL_ASSIGN }, { "/=", TOK_DIV_ASSIGN },
    { "%=", TOK_MOD_ASSIGN }, { "&=", TOK_AND_ASSIGN }, { "^=", TOK_XOR_ASSIGN }, { "|=", TOK_OR_ASSIGN },
};

// Each of these characters is a token whose code is the character itself. They are tried after
// OPERATORS, so "+=" is not split into "+" and "=".
const char SINGLES[] = "?[]()+-*/%<>.!:;{},&|^~=";

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Setting bit 0x20 turns an upper-case letter into lower case, so both "B" and "b" give 11. The
// character must have passed IsHex.
int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// The length of an exponent (e, optional sign, digits) at p, or 0.
size_t ExponentAt(const char* p, const char* end)
{
    if (p >= end || (*p != 'e' && *p != 'E'))
        return 0;
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-'))
        q++;
    // Without a digit the e is no exponent: "2else" gives the number 2 and then the keyword else.
    if (q >= end || !IsDigit(*q))
        return 0;
    while (q < end && IsDigit(*q))
        q++;
    return static_cast<size_t>(q - p);
}

// Converts the escapes of a literal's text in place and ends it with NUL. A
// malformed \x or \c sequence stops the conversion: it and the rest stay as written.
void ConvertEscapes(char* text, char* end)
{
    // Indexed by the digit after \c: \c0 stores 2 and \c9 stores 14.
    static const char COLOURS[10] = { 2, 3, 4, 5, 6, 7, 8, 11, 12, 14 };
    char* r = text;
    char* w = text;
    while (r < end) {
        // A sequence is never shorter than the one byte it becomes, so w cannot overtake r and the
        // conversion needs no second buffer.
        if (*r != '\\' || r + 1 >= end) {
            *w++ = *r++;
            continue;
        }
        const char next = r[1];
        if (next == 'n' || next == 'r' || next == 't') {
            *w++ = next == 'n' ? 10 : next == 'r' ? 13 : 9;
            r += 2;
        } else if (next == 'x') {
            // Both hex digits must lie inside the literal: \x41 becomes the single byte 65.
            if (r + 3 >= end || !IsHex(r[2]) || !IsHex(r[3]))
                break;
            *w++ = static_cast<char>(HexValue(r[2]) * 16 + HexValue(r[3]));
            r += 4;
        } else if (next == 'c') {
            const char code = r + 2 < end ? r[2] : 0;
            if (code == 'r')
                *w++ = 15;
            else if (code == 'p')
                *w++ = 16;
            else if (code == 'o')
                *w++ = 17;
            else if (IsDigit(code))
                *w++ = COLOURS[code - '0'];
            else
                break;
            r += 3;
        } else {
            *w++ = next;
            r += 2;
        }
    }
    // Reached with text left only after a malformed sequence. The rest closes up to the converted
    // part, and memmove is needed because the two ranges can overlap.
    if (r < end && w != r)
        std::memmove(w, r, static_cast<size_t>(end - r));
    w += end - r;
    *w = 0;
}

// A float literal's text as a double rounded to a float: a literal beyond the
// range is infinite, one below it zero (the rounding to float does the same).
float ToFloat(const char* start, const char* end)
{
    static_assert(std::numeric_limits<float>::is_iec559, "the rounding to float reaches infinity");
    double value = 0.0;
    // For example, 1e400 becomes infinity and 1e-400 becomes zero.
    if (std::from_chars(start, end, value).ec == std::errc::result_out_of_range) {
        // Out of a double's range the value is left alone: the exponent's sign tells which end.
        const char* exponent = start;
        while (exponent < end && *exponent != 'e' && *exponent != 'E')
            exponent++;
        const bool tiny = exponent + 1 < end && exponent[1] == '-';
        return tiny ? 0.0f : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// Returns the index of the name in g_pScrIdents, or -1 when there is no table. The character at
// end must be writable; at the end of the text it is the first closing NUL.
int32_t InternIdentifier(char* start, char* end)
{
    // The text is ended in place for the table calls and put back after.
    const char saved = *end;
    *end = 0;
    int32_t index = -1;
    if (g_pScrIdents) {
        index = g_pScrIdents->Search(start);
        if (index == -1)
            index = g_pScrIdents->Add(start);
    }
    *end = saved;
    return index;
}

int32_t ScanWord(char* start, char* end)
{
    char* p = start;
    while (p < end && (IsLetter(*p) || IsDigit(*p)))
        p++;
    const size_t length = static_cast<size_t>(p - start);
    // "switch$" is one token of its own. It is tested before the keywords, which would otherwise
    // match "switch" and leave the "$" behind.
    if (length == 6 && p < end && *p == '$' && std::memcmp(start, "switch", 6) == 0) {
        s_pPos = p + 1;
        return TOK_SWITCH_STR;
    }
    // Set before the lookups because every return below consumes the same word.
    s_pPos = p;
    if ((length == 4 && std::memcmp(start, "true", 4) == 0) || (length == 5 && std::memcmp(start, "false", 5) == 0)) {
        g_ScrLVal.m_iValue = length == 4 ? 1 : 0;
        return TOK_BOOL_CONST;
    }
    for (const tKeyword& keyword : KEYWORDS)
        if (std::strlen(keyword.m_pText) == length && std::memcmp(keyword.m_pText, start, length) == 0)
            return keyword.m_iToken;
    g_ScrLVal.m_iValue = InternIdentifier(start, p);
    return TOK_IDENT;
}

int32_t ScanNumber(char* start, char* end)
{
    // A hex digit must follow the x; otherwise "0x" reads as the integer 0 followed by a word
    // starting with x.
    if (start[0] == '0' && start + 2 < end && (start[1] == 'x' || start[1] == 'X') && IsHex(start[2])) {
        // More than eight digits keep the low 32 bits.
        uint32_t value = 0;
        char* p = start + 2;
        while (p < end && IsHex(*p))
            value = value * 16 + static_cast<uint32_t>(HexValue(*p++));
        s_pPos = p;
        // The bits are kept as they are, so 0xFFFFFFFF gives -1.
        g_ScrLVal.m_iValue = static_cast<int32_t>(value);
        return TOK_INT_CONST;
    }
    char* p = start;
    while (p < end && IsDigit(*p))
        p++;
    char* floatEnd = nullptr;
    // A dot belongs to the number only when a digit follows: 1.5e3 is one float, while "1." is the
    // integer 1 and a dot token.
    if (p + 1 < end && *p == '.' && IsDigit(p[1])) {
        char* q = p + 1;
        while (q < end && IsDigit(*q))
            q++;
        floatEnd = q + ExponentAt(q, end);
    } else if (const size_t exponent = ExponentAt(p, end)) {
        floatEnd = p + exponent;
    }
    if (floatEnd) {
        s_pPos = floatEnd;
        g_ScrLVal.m_fValue = ToFloat(start, floatEnd);
        return TOK_FLOAT_CONST;
    }
    // Beyond 2147483647 the literal wraps modulo 2^32.
    uint32_t value = 0;
    for (const char* q = start; q < p; q++)
        value = value * 10 + static_cast<uint32_t>(*q - '0');
    s_pPos = p;
    // 2147483648 becomes -2147483648 and 4294967297 becomes 1.
    g_ScrLVal.m_iValue = static_cast<int32_t>(value);
    return TOK_INT_CONST;
}

// A string literal at start; TOK_BADCHAR for its quote when it does not close on its line.
int32_t ScanString(char* start, char* end)
{
    char* q = start + 1;
    while (q < end) {
        const char c = *q;
        if (c == '"')
            break;
        // Only the quote is consumed, so scanning goes on with the characters after it and the
        // line feed is still there to be counted.
        if (c == '\r' || c == '\n')
            return (s_pPos = start + 1), TOK_BADCHAR;
        if (c == '\\') {
            if (q + 1 >= end || q[1] == '\n')
                return (s_pPos = start + 1), TOK_BADCHAR;
            // Skipping both characters keeps an escaped quote from closing the literal.
            q += 2;
            continue;
        }
        q++;
    }
    if (q >= end) {
        s_pPos = start + 1;
        return TOK_BADCHAR;
    }
    s_pPos = q + 1;
    // The closing NUL lands on the closing quote or before it, so the text after the literal is
    // untouched. The literal itself is changed and cannot be scanned a second time.
    ConvertEscapes(start + 1, q);
    g_ScrLVal.m_iValue = g_pScrStrings ? g_pScrStrings->Add(start + 1) : -1;
    return TOK_STRING_CONST;
}

} // namespace

// Returns the next token, or TOK_EOF at the end of the text, on every further call there, and when
// no buffer is selected.
int32_t ScrLex()
{
    guard(ScrLex);
    if (!s_pCurrent)
        return TOK_EOF;
    char* const end = s_pCurrent->m_pEnd;
    for (;;) {
        char* p = s_pPos;
        // The end is a position, not a NUL: a NUL inside the text is returned as TOK_BADCHAR.
        if (p >= end)
            return TOK_EOF;
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r') {
            s_pPos = p + 1;
            continue;
        }
        if (c == '\n') {
            g_iScrLine++;
            s_pPos = p + 1;
            continue;
        }
        if (c == '/' && p + 1 < end && p[1] == '*') {
            // Block comments do not nest; the end of the text ends one silently.
            char* q = p + 2;
            // The loop counts line feeds itself because the main loop never sees the characters
            // skipped here.
            while (q < end && !(q[0] == '*' && q + 1 < end && q[1] == '/')) {
                if (*q == '\n')
                    g_iScrLine++;
                q++;
            }
            s_pPos = q < end ? q + 2 : end;
            continue;
        }
        if (c == '/' && p + 1 < end && p[1] == '/') {
            char* q = p + 2;
            // Stops in front of the line end so that the main loop counts the line feed.
            while (q < end && *q != '\r' && *q != '\n')
                q++;
            s_pPos = q;
            continue;
        }
        if (c == '"')
            return ScanString(p, end);
        if (c == '\'') {
            // Exactly one raw character between the quotes; escapes are not converted here. The
            // cast keeps bytes above 127 positive.
            if (p + 2 < end && p[1] != '\n' && p[2] == '\'') {
                g_ScrLVal.m_iValue = static_cast<uint8_t>(p[1]);
                s_pPos = p + 3;
                return TOK_CHAR_CONST;
            }
            s_pPos = p + 1;
            return TOK_BADCHAR;
        }
        for (const tOperator& op : OPERATORS) {
            const size_t length = std::strlen(op.m_pText);
            if (static_cast<size_t>(end - p) >= length && std::memcmp(p, op.m_pText, length) == 0) {
                s_pPos = p + length;
                return op.m_iToken;
            }
        }
        // strchr also finds the closing NUL of SINGLES, so a zero byte must be excluded first.
        if (c != 0 && std::strchr(SINGLES, c)) {
            s_pPos = p + 1;
            return static_cast<unsigned char>(c);
        }
        if (IsLetter(c))
            return ScanWord(p, end);
        if (IsDigit(c))
            return ScanNumber(p, end);
        s_pPos = p + 1;
        return TOK_BADCHAR;
    }
    unguard;
}

// Size includes the two closing NUL bytes. Without them the result is null and the buffer selected
// before stays current. The line counter is not reset here.
tScrLexBuffer* ScrLexScanBuffer(char* text, size_t size)
{
    guard(ScrLexScanBuffer);
    if (!text || size < 2 || text[size - 1] != 0 || text[size - 2] != 0)
        return nullptr;
    auto* buffer = static_cast<tScrLexBuffer*>(ScrLexAlloc(sizeof(tScrLexBuffer)));
    buffer->m_pText = text;
    buffer->m_pEnd = text + size - 2;
    s_pCurrent = buffer;
    s_pPos = text;
    return buffer;
    unguard;
}

// Frees the record but not the text. If it was the current one, later ScrLex calls return TOK_EOF.
void ScrLexDeleteBuffer(tScrLexBuffer* buffer)
{
    if (!buffer)
        return;
    if (buffer == s_pCurrent) {
        s_pCurrent = nullptr;
        s_pPos = nullptr;
    }
    ScrLexFree(buffer);
}

void* ScrLexAlloc(size_t size)
{
    return cDebugSystem::SafeMalloc(size);
}

void* ScrLexReAlloc(void* block, size_t size)
{
    return cDebugSystem::SafeRealloc(size, block);
}

void ScrLexFree(void* block)
{
    cDebugSystem::SafeFree(block);
}
