/*
 * Turns text into an item tree and a tree back into text. Loading reads the whole file into
 * memory, and the scanners take their characters through one function that drops comments and
 * counts lines; the root node then pulls its content from them recursively. Saving runs the other
 * way: items print through a formatter that adds indentation and hands the text to the output
 * stream. Both directions share the file name and line counter used in messages, so an object does
 * one at a time, and each open closes what was open before. Definitions must be declared before a
 * load.
 */
#include "engine/core/data/DataItemFile.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/FileSystem.h"

namespace {

// Indexed by the trace level, 0 to 3.
const char* const s_apLevelWords[] = { "error", "warning", "info", "suggestion" };

bool IsWhite(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

bool IsRadixDigit(int c, int radix)
{
    switch (radix) {
    case 2: return c == '0' || c == '1';
    case 8: return c >= '0' && c <= '7';
    case 16: return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    default: return IsDigit(c);
    }
}

// Expects a digit already accepted by IsRadixDigit: 'a' gives 10 and 'F' gives 15.
int DigitValue(int c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

} // namespace

// The first character sets the class of the whole token. A sign cannot continue a number, so 12-3
// splits into 12 and -3. Punctuation does join: two adjacent braces form one token, and a sign
// directly after a brace sticks to it, which the white space written by BeginBlock prevents.
bool cDataItemFile::TokenContinues(char first, char c)
{
    if (IsWhite(c))
        return false;
    if (IsLetter(first) || first == '_')
        return IsLetter(c) || IsDigit(c) || c == '_' || c == '-' || c == '(' || c == ')' || c == '.';
    if (IsDigit(first) || first == '.' || first == '-' || first == '+')
        return IsDigit(c) || c == '.';
    return !(IsLetter(c) || c == '_' || IsDigit(c) || c == '.' || c == '"');
}

FILE* cDataItemFile::OpenPlatformFile(const char* path, const char* mode)
{
    if (ISSTREMPTY(path))
        return nullptr;
    return FsFopen(path, mode);
}

cDataItemFile::cDataItemFile()
{
    m_szFileName[0] = 0;
    m_szToken[0] = 0;
    Init();
}

cDataItemFile::~cDataItemFile()
{
    if (m_pRoot) {
        delete m_pRoot;
        m_pRoot = nullptr;
    }
    if (m_pFile)
        fclose(m_pFile);
    m_pFile = nullptr;
    if (m_pBuffer)
        cDebugSystem::SafeFree(m_pBuffer);
}

// Resets the name and the counters only. The root, the definitions and any open buffer or stream
// are left alone, so the open functions call Close first.
void cDataItemFile::Init()
{
    m_szFileName[0] = 0;
    m_nLine = 0;
    m_nDepth = 0;
    m_nIndent = 0;
    m_bLineStart = 0;
}

bool cDataItemFile::OpenRead(const char* path)
{
    guard(cDataItemFile::OpenRead);
    Close();
    Init();
    snprintf(m_szFileName, sizeof(m_szFileName), "%s", path ? path : "");
    FILE* f = OpenPlatformFile(path, "rb");
    if (!f)
        return false;
    long length = -1;
    if (fseek(f, 0, SEEK_END) == 0)
        length = ftell(f);
    // Sizes and positions are 32-bit, so a file of 4294967295 bytes or more is refused. The same
    // test rewinds the file for reading.
    if (length < 0 || (unsigned long)length >= 0xFFFFFFFFul || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return false;
    }
    // An empty file still gets one byte, while its size of 0 makes Eof true at once.
    m_pBuffer = (char*)cDebugSystem::SafeMalloc(length > 0 ? (size_t)length : 1);
    const size_t got = length > 0 ? fread(m_pBuffer, 1, (size_t)length, f) : 0;
    fclose(f);
    // A short read counts as a failed open, so a partly filled buffer is not parsed.
    if (got != (size_t)length) {
        Close();
        return false;
    }
    m_nSize = (uint32_t)length;
    m_nPos = 0;
    return true;
    unguard;
}

bool cDataItemFile::OpenWrite(const char* path)
{
    guard(cDataItemFile::OpenWrite);
    Close();
    Init();
    snprintf(m_szFileName, sizeof(m_szFileName), "%s", path ? path : "");
    // Binary mode matters: WriteOut makes the line ends itself, and a text-mode stream could
    // translate them again.
    m_pFile = OpenPlatformFile(path, "wb");
    return m_pFile != nullptr;
    unguard;
}

void cDataItemFile::Close()
{
    guard(cDataItemFile::Close);
    if (m_pFile) {
        fclose(m_pFile);
        m_pFile = nullptr;
        return;
    }
    if (m_pBuffer)
        cDebugSystem::SafeFree(m_pBuffer);
    m_pBuffer = nullptr;
    m_nPos = 0;
    m_nSize = 0;
    unguard;
}

// Takes the raw byte: comments are not skipped and lines are not counted, unlike in ScanChar.
char cDataItemFile::GetChar()
{
    if (Eof())
        return 0;
    return m_pBuffer[m_nPos++];
}

int cDataItemFile::NextChar()
{
    for (;;) {
        if (Eof())
            return -1;
        const char c = m_pBuffer[m_nPos++];
        if (c == '\n') {
            m_nLine++;
            return c;
        }
        // The cast keeps byte 255 apart from the -1 that marks the end. A slash that is the last
        // byte is returned as it is.
        if (c != '/' || Eof())
            return (unsigned char)c;
        const char next = m_pBuffer[m_nPos];
        if (next == '*') {
            // The opening star counts towards the close, so "/*/" is a whole comment.
            m_nPos++;
            char previous = '*';
            for (;;) {
                if (Eof())
                    return -1;
                const char b = m_pBuffer[m_nPos++];
                if (b == '\n')
                    m_nLine++;
                if (b == '/' && previous == '*')
                    break;
                previous = b;
            }
            // A comment yields no character, so ab and cd with only a block comment between them
            // scan as one token, abcd.
            continue;
        }
        if (next == '/') {
            // The line end goes with the comment; it is counted here because the caller does not
            // get to see it.
            m_nPos++;
            for (;;) {
                if (Eof())
                    return -1;
                if (m_pBuffer[m_nPos++] == '\n') {
                    m_nLine++;
                    break;
                }
            }
            continue;
        }
        return '/';
    }
}

char cDataItemFile::ScanChar()
{
    const int c = NextChar();
    return c < 0 ? 0 : (char)c;
}

// One step back is enough even after a skipped comment, since the character handed out is the last
// byte consumed. Passing the true character keeps the line count right.
void cDataItemFile::PutBackChar(char ch)
{
    if (m_nPos == 0)
        return;
    m_nPos--;
    if (ch == '\n')
        m_nLine--;
}

void cDataItemFile::PutBackChars(int n)
{
    // Stops at the start of the buffer: 5 back from position 3 gives 0. A count of zero or less
    // changes nothing, and line numbers are left to the caller.
    m_nPos = n > 0 && (uint32_t)n <= m_nPos ? m_nPos - n : (n > 0 ? 0 : m_nPos);
}

void cDataItemFile::PutBackToken(const char* token)
{
    // The last token goes back to where its scan began, comments inside it included.
    if (!token || token == m_szToken) {
        m_nPos = m_nTokenPos;
        m_nLine = m_nTokenLine;
        return;
    }
    // Any other text is taken to be the bytes just read, so only its length and its line ends are
    // undone.
    for (const char* p = token; *p; p++)
        if (*p == '\n')
            m_nLine--;
    PutBackChars((int)strlen(token));
}

void cDataItemFile::SkipWhiteSpaces()
{
    for (;;) {
        const int c = NextChar();
        if (c < 0)
            return;
        if (!IsWhite(c)) {
            PutBackChar((char)c);
            return;
        }
    }
}

int cDataItemFile::BeginToken()
{
    SkipWhiteSpaces();
    // Recorded after white space and comments, so a token given back is scanned again from its
    // first character.
    m_nTokenPos = m_nPos;
    m_nTokenLine = m_nLine;
    return NextChar();
}

// Gives null at the end of the data. The result lies in m_szToken, which the next token or string
// scan overwrites, so a caller that needs it longer must copy it.
const char* cDataItemFile::ScanToken()
{
    guard(cDataItemFile::ScanToken);
    int c = BeginToken();
    if (c < 0)
        return nullptr;
    const char first = (char)c;
    int length = 0;
    m_szToken[length++] = first;
    for (;;) {
        c = NextChar();
        if (c < 0)
            break;
        if (!TokenContinues(first, (char)c)) {
            PutBackChar((char)c);
            break;
        }
        // A token holds at most 511 characters. The text is terminated first so that the buffer is
        // a valid string when the error is raised.
        if (length >= DATAITEM_TOKEN_SIZE - 2) {
            m_szToken[length] = 0;
            Trace(0, "token too long");
        }
        m_szToken[length++] = (char)c;
    }
    m_szToken[length] = 0;
    return m_szToken;
    unguard;
}

// Returns the text between the quotes, which may span lines. There are no escapes: a backslash is
// an ordinary character and the next quote ends the string. An empty string gives "", while null
// means the data ended before a string began.
const char* cDataItemFile::ScanString()
{
    guard(cDataItemFile::ScanString);
    int c = BeginToken();
    if (c < 0)
        return nullptr;
    if (c != '"')
        Trace(0, "expected '\"' but found '%c'", c);
    int length = 0;
    for (;;) {
        c = NextChar();
        if (c < 0) {
            m_szToken[length] = 0;
            Trace(0, "eof found in string");
        }
        if (c == '"')
            break;
        // Up to 512 characters fit, with the terminator in the last place.
        if (length >= DATAITEM_TOKEN_SIZE - 1) {
            m_szToken[length] = 0;
            Trace(0, "string too long");
        }
        m_szToken[length++] = (char)c;
    }
    m_szToken[length] = 0;
    return m_szToken;
    unguard;
}

// Reads decimal, or binary, octal and hexadecimal after 0b, 0o and 0x, and reports the base
// through radix if given. At the end of the data it returns 0 without a message.
int cDataItemFile::ScanInt(uint16_t* radix)
{
    guard(cDataItemFile::ScanInt);
    SkipWhiteSpaces();
    if (Eof())
        return 0;
    char text[DATAITEM_TOKEN_SIZE];
    int length = 0;
    int prefix = 0;
    int base = 10;
    bool ended = false;
    int c = NextChar();
    if (c == '-' || c == '+') {
        text[length++] = (char)c;
        c = NextChar();
    }
    if (c == '0') {
        text[length++] = '0';
        c = NextChar();
        if (c == 'b')
            base = 2;
        else if (c == 'o')
            base = 8;
        else if (c == 'x')
            base = 16;
        else if (!IsDigit(c))
            ended = true;
        // Skips the zero and the base letter in the later conversion. For 0x1F, length is 1 and
        // prefix 2, so the digits 1 and F give 1 * 16 + 15 = 31.
        if (base != 10)
            prefix = length + 1;
    }
    if (!ended && c >= 0) {
        // The first pass stores its character unchecked because it may be the base letter; later
        // ones must be digits of the base.
        do {
            text[length++] = (char)c;
            c = NextChar();
        } while (c >= 0 && length < DATAITEM_TOKEN_SIZE - 1 && IsRadixDigit(c, base));
    }
    if (c >= 0)
        PutBackChar((char)c);
    text[length] = 0;
    if (radix)
        *radix = (uint16_t)base;
    // The value is reduced to 32 bits, so 4294967295 becomes -1, as 0xFFFFFFFF does below.
    if (base == 10)
        return (int)(int32_t)(uint32_t)strtoll(text, nullptr, 10);
    uint32_t value = 0;
    for (int i = prefix; i < length; i++)
        value = value * (uint32_t)base + (uint32_t)DigitValue(text[i]);
    return (int)(int32_t)value;
    unguard;
}

float cDataItemFile::ScanFloat()
{
    guard(cDataItemFile::ScanFloat);
    SkipWhiteSpaces();
    if (Eof())
        return 0.0f;
    char text[DATAITEM_TOKEN_SIZE];
    int length = 0;
    bool dot = false;
    int c = NextChar();
    if (c == '-' || c == '+') {
        text[length++] = (char)c;
        c = NextChar();
    }
    while (c >= 0 && length < DATAITEM_TOKEN_SIZE - 1) {
        if (c == '.') {
            // A second dot ends the number: 1.2.3 gives 1.2 and leaves .3 for the next scan.
            if (dot)
                break;
            dot = true;
        } else if (c == 'e' || c == 'E') {
            text[length] = 0;
            const float mantissa = (float)strtod(text, nullptr);
            // The letter is already consumed, so ScanInt reads the signed exponent: 1.5e3 gives
            // 1.5 * 1000 = 1500.
            const int exponent = ScanInt(nullptr);
            return (float)((double)mantissa * pow(10.0, exponent));
        } else if (!IsDigit(c)) {
            break;
        }
        text[length++] = (char)c;
        c = NextChar();
    }
    if (c >= 0)
        PutBackChar((char)c);
    text[length] = 0;
    return (float)strtod(text, nullptr);
    unguard;
}

// Consumes the next token whether or not it matches; the end of the data is reported as an empty
// token.
void cDataItemFile::CheckToken(const char* expected)
{
    guard(cDataItemFile::CheckToken);
    const char* token = ScanToken();
    if (ISSTREMPTY(token) || strcmp(token, expected) != 0)
        Trace(0, "expected '%s' but found '%s'", expected, token ? token : "");
    unguard;
}

// Lines are counted from 0 and shown from 1, and a message is cut to 255 characters. The scanners
// have no fallback after a level-0 call, so error_exit must not return to them.
void cDataItemFile::Trace(int level, const char* format, ...)
{
    guard(cDataItemFile::Trace);
    char message[256];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    const char* word = level >= 0 && level <= 3 ? s_apLevelWords[level] : "";
    ::Printf(CH_MESHMAN, "%s(%d) : %s : %s\n", m_szFileName, m_nLine + 1, word, message);
    if (level == 0)
        error_exit(CH_MESHMAN, "cannot continue\n");
    unguard;
}

// The writer

void cDataItemFile::WriteOut(const char* text, size_t length)
{
    if (!m_pFile)
        return;
    // The format's line end is carriage return and line feed.
    size_t start = 0;
    // Writes the stretch before each line feed, then the two-byte line end, and the remainder
    // after the loop.
    for (size_t i = 0; i < length; i++)
        if (text[i] == '\n') {
            fwrite(text + start, 1, i - start, m_pFile);
            fwrite("\r\n", 1, 2, m_pFile);
            start = i + 1;
        }
    fwrite(text + start, 1, length - start, m_pFile);
}

void cDataItemFile::Printf(const char* format, ...)
{
    guard(cDataItemFile::Printf);
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first formatting pass only measures and uses up its argument list, so it works on a
    // copy.
    va_copy(copy, args);
    const int needed = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> text((size_t)(needed > 0 ? needed : 0) + 1);
    vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    const size_t length = text.size() - 1;

    std::string out;
    out.reserve(length + 16);
    // Indentation waits until the next text arrives, so a change of m_nIndent between two calls
    // still applies to the new line. Blank lines get no tabs.
    if (m_bLineStart && length > 0 && text[0] != '\n' && m_nIndent > 0) {
        out.append((size_t)m_nIndent, '\t');
        m_bLineStart = 0;
    }
    for (size_t i = 0; i < length; i++) {
        out += text[i];
        if (text[i] != '\n')
            continue;
        m_nLine++;
        // A final line feed only sets the flag. At indent 1, "a\nb\n" puts a tab before a and b,
        // and none after the last line end.
        if (i + 1 == length) {
            m_bLineStart = 1;
            break;
        }
        if (text[i + 1] != '\n' && m_nIndent > 0)
            out.append((size_t)m_nIndent, '\t');
    }
    WriteOut(out.data(), out.size());
    unguard;
}

void cDataItemFile::BeginBlock(bool multiLine)
{
    guard(cDataItemFile::BeginBlock);
    if (multiLine) {
        Printf("\n{\n");
        // Raised after the brace is printed, so the brace stays at the outer level and only the
        // content moves in.
        m_nIndent++;
    } else {
        Printf("\t{\t");
    }
    unguard;
}

// Needs the same flag as the matching BeginBlock, or the indentation drifts. It is lowered first
// so that the closing brace lines up with the opening one.
void cDataItemFile::EndBlock(bool multiLine)
{
    guard(cDataItemFile::EndBlock);
    if (multiLine)
        m_nIndent--;
    Printf("}\n");
    unguard;
}

void cDataItemFile::NextLine()
{
    guard(cDataItemFile::NextLine);
    Printf("\n");
    unguard;
}

// Whole files

bool cDataItemFile::Load(const char* path)
{
    guard(cDataItemFile::Load);
    if (!OpenRead(path))
        return false;
    try {
        // The old tree goes only once the new file is open, so a failed open leaves it in place.
        if (m_pRoot) {
            delete m_pRoot;
            m_pRoot = nullptr;
        }
        const char* name = ScanToken();
        if (!name)
            name = "";
        if (strlen(name) >= (size_t)DATAITEM_NAME_SIZE)
            Trace(0, "invalid item name '%s'", name);
        // The file owns the root before its content is read, so a tree left half built by an error
        // is still freed later.
        m_pRoot = new cDataItemNode(name);
        m_pRoot->Load(*this);
    } catch (...) {
        // Releases the text buffer before the error travels on to the caller.
        Close();
        throw;
    }
    Close();
    return true;
    unguard;
}

bool cDataItemFile::Save(const char* path)
{
    guard(cDataItemFile::Save);
    // The root is tested first so that saving without a tree does not create or empty the target
    // file.
    if (!m_pRoot || !OpenWrite(path))
        return false;
    try {
        m_pRoot->Save(*this);
    } catch (...) {
        Close();
        throw;
    }
    // Flushing brings out write errors still held back by buffering. It must come before Close,
    // which clears m_pFile.
    const bool written = fflush(m_pFile) == 0 && !ferror(m_pFile);
    Close();
    return written;
    unguard;
}
