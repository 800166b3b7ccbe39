/*
 * Copies, joins, escapes, splits and searches C strings, either in heap blocks from cDebugSystem
 * or in fixed buffers of the caller. Functions that return a char* block pass its ownership to the
 * caller, while those taking a char** slot replace or free the block it holds. ParseString and
 * SplitString2 hand out lists whose pieces are separate blocks, so ClearParseList must release
 * pieces and list together. SplitString2 first records line bounds in a shared static table and
 * only then builds its list.
 */
#include "game/base/core/StrFuncs.h"

#include <cctype>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/ModChannels.h"

namespace {

// One line of SplitString2: the indexes of its first and last character, inclusive.
struct tSplitLine
{
    int m_nFirst;
    int m_nLast;
};

// Shared by every call: SplitString2 is not reentrant.
tSplitLine s_aSplitLines[SPLIT_MAX_LINES];

// The length may stop short of the source's end, which lets ParseString cut pieces out of the
// middle of a text; the terminator is added here.
char* CopyOf(const char* source, size_t length)
{
    char* block = static_cast<char*>(cDebugSystem::SafeMalloc(length + 1));
    memcpy(block, source, length);
    block[length] = 0;
    return block;
}

inline bool IsSeparator(char c)
{
    return c == ',' || c == ';';
}

// Moves back from index over spaces, never below first.
int BackOverSpaces(const char* text, int index, int first)
{
    while (index > first && text[index] == ' ')
        --index;
    return index;
}

// Skips spaces and line-break markers from index; answers the first other index.
int SkipBlanks(const char* text, int index, int length)
{
    while (index < length) {
        if (IsEndLine(text, index))
            index += 3;
        else if (text[index] == ' ')
            ++index;
        else
            break;
    }
    return index;
}

// Without a font each character is 0 wide, so with a limit of 0 or more only line-break markers
// end a line in SplitString2.
float CharWidth(const cFontMod* font, char c)
{
    return font ? font->GetCharWidthA(c) : 0.0f;
}

} // namespace

char* GetStringCopy(const char* source)
{
    guard(GetStringCopy);
    if (!source)
        error_exit(CH_MOD_GAME, "GetStringCopy: no source text\n");
    return CopyOf(source, strlen(source));
    unguard;
}

char* GetCheckedStringCopy(const char* source)
{
    guard(GetCheckedStringCopy);
    if (!source || !*source)
        return nullptr;
    return GetStringCopy(source);
    unguard;
}

// Makes the slot own a copy of the source, reusing its block where it can. A null or empty source
// frees the block and leaves the slot null, so a slot set through here does not hold an empty
// string.
void CopyString(char** slot, const char* source)
{
    guard(CopyString);
    if (source && *source) {
        const size_t length = strlen(source);
        if (!*slot) {
            *slot = CopyOf(source, length);
            return;
        }
        // The source may lie inside the slot's own block.
        if (source >= *slot && source <= *slot + strlen(*slot)) {
            // The copy is taken before the old block is freed, because freeing or resizing first
            // could destroy the text being read.
            char* copy = CopyOf(source, length);
            cDebugSystem::SafeFree(*slot);
            *slot = copy;
            return;
        }
        *slot = static_cast<char*>(cDebugSystem::SafeRealloc(length + 1, *slot));
        memcpy(*slot, source, length + 1);
        return;
    }
    if (*slot) {
        cDebugSystem::SafeFree(*slot);
        *slot = nullptr;
    }
    unguard;
}

// Appends to the slot; offset counts from the start of the source, not of the slot. Slot "ab",
// source "cdef", count 2 and offset 1 give "abde". A count of -1 stands for the source's full
// length, and offset plus count must stay within the source.
void InsertString(char** slot, const char* source, int count, int offset)
{
    guard(InsertString);
    if (!source || !*source)
        return;
    if (count == -1)
        count = static_cast<int>(strlen(source));
    if (count < 0 || offset < 0)
        return;
    const size_t oldLength = *slot ? strlen(*slot) : 0;
    // A new block, rather than a resized one, keeps the old text readable until both parts are
    // copied, so the source may lie in the slot's own block.
    char* block = static_cast<char*>(cDebugSystem::SafeMalloc(oldLength + static_cast<size_t>(count) + 1));
    if (oldLength)
        memcpy(block, *slot, oldLength);
    memcpy(block + oldLength, source + offset, static_cast<size_t>(count));
    block[oldLength + static_cast<size_t>(count)] = 0;
    if (*slot)
        cDebugSystem::SafeFree(*slot);
    *slot = block;
    unguard;
}

void InsertIntoStaticString(char* buffer, const char* text, int capacity)
{
    guard(InsertIntoStaticString);
    const size_t destLen = strlen(buffer);
    const size_t str2InsLen = strlen(text);
    // Widened to a signed type so that a negative capacity compares as negative instead of turning
    // into a huge unsigned number. "abc" plus "defg" needs 3 + 4 + 1 = 8 and just fits a capacity
    // of 8.
    const long long destMaxLength = capacity;
    if (static_cast<long long>(destLen + str2InsLen + 1) > destMaxLength) {
        cDebugSystem::AssertHelper(StaticPrintf("%s\nReason: %s", "(destLen + str2InsLen + 1 <= destMaxLength)",
                                                "Cannot insert string in function InsertIntoStaticString\n"),
                                   __FILE__, __LINE__);
        // Answered with "continue": the buffer keeps what it held.
        return;
    }
    memcpy(buffer + destLen, text, str2InsLen + 1);
    unguard;
}

void Copy2StaticString(char* buffer, const char* source, int capacity)
{
    guard(Copy2StaticString);
    if (!buffer)
        return;
    if (!source || !*source || capacity < 1) {
        buffer[0] = 0;
        return;
    }
    const size_t length = strlen(source);
    if (length > static_cast<size_t>(capacity - 1))
        error_exit(CH_MOD_GAME, "Source String 2 Long in function Copy2StaticString - maxLength = %d; string for copy: %s\n",
                   capacity, source);
    memcpy(buffer, source, length + 1);
    unguard;
}

// Applies the length test of Copy2StaticString but logs and answers false instead of ending in
// error_exit, so a caller can ask first.
bool FitsStaticString(const char* source, int capacity)
{
    if (!source || !*source)
        return true;
    // The capacity is checked first, since 0 - 1 cast to size_t would let any length pass.
    if (capacity >= 1 && strlen(source) <= static_cast<size_t>(capacity - 1))
        return true;
    Printf(CH_MOD_GAME, "Source String 2 Long in function Copy2StaticString - maxLength = %d; string for copy: %s\n",
           capacity, source);
    return false;
}

char* ReadSafeString(cStream* stream)
{
    guard(ReadSafeString);
    char work[8192];
    memset(work, 0, sizeof work);
    stream->ReadString(work, 4096);
    return GetStringCopy(work);
    unguard;
}

void ReadStaticSafeString(cStream* stream, char* buffer, int capacity)
{
    guard(ReadStaticSafeString);
    if (!buffer || capacity < 1)
        return;
    char* text = ReadSafeString(stream);
    // The temporary block has to be freed on both ways out, as the copy can leave by an exception
    // when the text is too long.
    try {
        Copy2StaticString(buffer, text, capacity);
    } catch (...) {
        cDebugSystem::SafeFree(text);
        throw;
    }
    cDebugSystem::SafeFree(text);
    unguard;
}

// Escaping writes each apostrophe as "[{" and unescaping turns that pair back: "it's" becomes
// "it[{s". The result is a new block in both directions.
char* TransformString(bool escape, const char* text)
{
    guard(TransformString);
    const size_t length = strlen(text);
    if (escape) {
        size_t apostrophes = 0;
        for (size_t i = 0; i < length; ++i)
            apostrophes += text[i] == '\'';
        char* out = static_cast<char*>(cDebugSystem::SafeMalloc(length + apostrophes + 1));
        size_t o = 0;
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == '\'') {
                out[o++] = '[';
                out[o++] = '{';
            } else {
                out[o++] = text[i];
            }
        }
        out[o] = 0;
        return out;
    }
    // Unescaping only shortens the text, so its own length is enough room.
    char* out = static_cast<char*>(cDebugSystem::SafeMalloc(length + 1));
    size_t o = 0;
    for (size_t i = 0; i < length; ++i) {
        // Looking one character ahead stays in bounds, because after the last character comes the
        // terminator.
        if (text[i] == '[' && text[i + 1] == '{') {
            out[o++] = '\'';
            ++i;
        } else {
            out[o++] = text[i];
        }
    }
    out[o] = 0;
    return out;
    unguard;
}

// Cuts at each comma or semicolon and keeps empty pieces, so there is one piece more than
// separators: "a,b;" gives "a", "b" and "". A null or empty text gives no list at all.
cList<char*>* ParseString(const char* text)
{
    guard(ParseString);
    if (!text || !*text)
        return nullptr;
    cList<char*>* list = new cList<char*>(2, 2);
    // Pieces are kept whole, whatever their length.
    const char* start = text;
    for (const char* at = text;; ++at) {
        if (*at == 0 || IsSeparator(*at)) {
            list->Insert(CopyOf(start, static_cast<size_t>(at - start)));
            if (*at == 0)
                break;
            start = at + 1;
        }
    }
    return list;
    unguard;
}

cList<char*>* GetPairParseString(const char* text)
{
    guard(GetPairParseString);
    cList<char*>* list = ParseString(text);
    // "a,1;b,2" gives four pieces and passes; "a,1;" gives three, since the trailing separator
    // adds an empty one, and is refused. The list is cleared before error_exit so that it does not
    // leak.
    if (list && (list->GetCount() & 1)) {
        ClearParseList(&list);
        error_exit(CH_MOD_GAME, "Invalid Pairs In Parse List - %s\n", text);
    }
    return list;
    unguard;
}

void ClearParseList(cList<char*>** list)
{
    guard(ClearParseList);
    if (!*list)
        return;
    for (int i = 0; i < (*list)->GetCount(); ++i) {
        char** piece = (*list)->GetAt(i);
        if (*piece) {
            cDebugSystem::SafeFree(*piece);
            *piece = nullptr;
        }
    }
    delete *list;
    *list = nullptr;
    unguard;
}

// Wraps the text into lines no wider than maxWidth where spaces allow, also breaking at markers.
// Blanks around a break are dropped and markers in a row leave no empty line: "a##5##5b" gives "a"
// and "b". The list pointer is left untouched when the text is null, empty or only blanks;
// otherwise it is overwritten without freeing an earlier list, which the caller must clear first.
void SplitString2(const char* text, float maxWidth, cFontMod* font, cList<char*>** list)
{
    guard(SplitString2);
    if (!text || !*text)
        return;
    memset(s_aSplitLines, 0, sizeof s_aSplitLines);
    const int length = static_cast<int>(strlen(text));
    int i = SkipBlanks(text, 0, length);
    if (i >= length)
        return;

    int lines = 0;
    // Kept across lines without a reset; the comparison with first further down discards a space
    // that belongs to an earlier line.
    int lastSpace = -1;
    while (i < length) {
        if (lines == SPLIT_MAX_LINES) {
            Printf(CH_MOD_GAME, "SplitString2: the text needs more than %d lines; the lines from character %d on are "
                   "dropped\n", SPLIT_MAX_LINES, i);
            break;
        }
        const int first = i;
        // Stays -1 unless a marker or the width ends the line, which tells that the text ran out.
        int last = -1;
        float sum = 0.0f;
        while (i < length) {
            if (IsEndLine(text, i)) {
                last = i > first ? BackOverSpaces(text, i - 1, first) : first;
                break;
            }
            // Noted before the width is added, so a space that itself overflows can end the line.
            // With characters 1 wide and a limit of 5, "ab cd ef" overflows at the space at index
            // 5 and gives "ab cd", then "ef".
            if (text[i] == ' ')
                lastSpace = i;
            sum += CharWidth(font, text[i]);
            if (sum > maxWidth) {
                if (lastSpace >= first) {
                    last = BackOverSpaces(text, lastSpace, first);
                } else {
                    // A word wider than the line runs on to the next space, which it keeps.
                    int j = i;
                    while (j < length && text[j] != ' ')
                        ++j;
                    last = j < length ? j : length - 1;
                }
                break;
            }
            ++i;
        }
        if (last < 0)
            last = BackOverSpaces(text, length - 1, first);
        s_aSplitLines[lines].m_nFirst = first;
        s_aSplitLines[lines].m_nLast = last;
        ++lines;
        // The last index is at least first, so each round moves forward and the loop ends.
        i = SkipBlanks(text, last + 1, length);
    }

    *list = new cList<char*>(lines, 2);
    for (int n = 0; n < lines; ++n) {
        char* line = nullptr;
        InsertString(&line, text, s_aSplitLines[n].m_nLast - s_aSplitLines[n].m_nFirst + 1, s_aSplitLines[n].m_nFirst);
        (*list)->Insert(line);
    }
    unguard;
}

// The tests run left to right and stop at the first mismatch, so a terminator is not read past.
// SkipBlanks steps over the marker's three characters.
bool IsEndLine(const char* text, int index)
{
    return text[index] == '#' && text[index + 1] == '#' && text[index + 2] == '5';
}

// Searches backwards, so the last space in the inclusive range wins: "ab cd ef" from 0 to 6 gives
// 5. Bounds outside the text are clamped, and an empty text or range gives -1.
int FindSpaceInStr(const char* text, int low, int high)
{
    const int length = static_cast<int>(strlen(text));
    if (high >= length)
        high = length - 1;
    if (low < 0)
        low = 0;
    for (int i = high; i >= low; --i)
        if (text[i] == ' ')
            return i;
    return -1;
}

// Finds the first match regardless of case and answers a pointer into the text itself; an empty
// pattern matches at its start.
const char* StriStr(const char* text, const char* pattern)
{
    // Searched in place: nothing is copied.
    for (const char* at = text;; ++at) {
        // The text's terminator differs from any remaining pattern character, which stops the
        // comparison at the end. The casts are needed because tolower is undefined for negative
        // char values other than EOF.
        size_t k = 0;
        while (pattern[k] && tolower(static_cast<unsigned char>(at[k])) ==
                                 tolower(static_cast<unsigned char>(pattern[k])))
            ++k;
        if (!pattern[k])
            return at;
        if (!*at)
            return nullptr;
    }
}
