#pragma once
// The string functions the game and interface modules share.
//
// - Heap strings come from the counted allocator, sized to their text plus the
//   terminator; their owner releases them with cDebugSystem::SafeFree, or through
//   CopyString with an empty source.
// - A string slot is a char* owned by its holder: null or a heap string. CopyString
//   and InsertString replace what a slot holds and release the old block.
// - Fixed buffers are given with their capacity, the terminator included. A text that
//   does not fit raises an error (Copy2StaticString) or an assertion
//   (InsertIntoStaticString); nothing is cut silently and nothing is written past the end.
// - String lists belong to the caller, who releases them with ClearParseList.
// - The line-break marker of SplitString2 is the three characters "##5".

#include "engine/core/containers/List.h"

class cFontMod;
class cStream;

char* GetStringCopy(const char* source);
// Null or empty gives null.
char* GetCheckedStringCopy(const char* source);
// A null or empty source releases the slot's block and leaves null.
void CopyString(char** slot, const char* source);
// Appends count characters of the source from the offset (count -1: the length of
// the whole source); the caller guarantees that the source holds them.
void InsertString(char** slot, const char* source, int count, int offset);
void InsertIntoStaticString(char* buffer, const char* text, int capacity);
void Copy2StaticString(char* buffer, const char* source, int capacity);
// Whether Copy2StaticString would take the source; when not, prints its text as a
// message on the game's channel instead of raising it. Console commands ask first.
bool FitsStaticString(const char* source, int capacity);

// At most 4095 characters; the rest of a longer stored string stays in the stream.
char* ReadSafeString(cStream* stream);
void ReadStaticSafeString(cStream* stream, char* buffer, int capacity);

// escape: every apostrophe becomes "[{"; otherwise every "[{" becomes an apostrophe.
char* TransformString(bool escape, const char* text);

// The pieces between ',' and ';', spaces and empty pieces kept; null for a null or empty text.
cList<char*>* ParseString(const char* text);
// The same, with an even count required (names and values in turn).
cList<char*>* GetPairParseString(const char* text);
void ClearParseList(cList<char*>** list);

// The lines of the text no wider than maxWidth in the font's widths; words are never
// broken and "##5" forces a break. At most SPLIT_MAX_LINES lines; more are dropped, logged.
constexpr int SPLIT_MAX_LINES = 52;
void SplitString2(const char* text, float maxWidth, cFontMod* font, cList<char*>** list);
bool IsEndLine(const char* text, int index);
// The index of the last space from high down to low, or -1.
int FindSpaceInStr(const char* text, int low, int high);
// The first match of the pattern, ignoring the case of A to Z, inside the text given.
const char* StriStr(const char* text, const char* pattern);
inline char* StriStr(char* text, const char* pattern)
{
    return const_cast<char*>(StriStr(static_cast<const char*>(text), pattern));
}
