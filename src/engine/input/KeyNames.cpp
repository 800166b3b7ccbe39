/*
 * Builds the built-in key-name table at compile time from two short lists, one giving key codes
 * their printable names and the other the characters they type. MakeTable spreads both lists over
 * one array indexed by key code, so that a lookup at run time is plain indexing without a search.
 * The lists may skip codes and need no order, because the code inside an entry decides where it
 * lands. BuiltInKeyNames hands out the finished array, which is constant.
 */
#include "engine/input/KeyNames.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// Pairs a code with its name. The code becomes an index into the table, so it must lie within 0 to
// KEY_NAMED_COUNT - 1.
struct tNamedKey
{
    // Eight bits would not do: the codes run up to 325.
    int16_t m_nKey;
    const char* m_pszName;
};

// Codes missing here, such as 0, 84 and 85, keep the name "<>". The game-device part covers the 56
// codes of device 1 only: buttons from 270, axis directions from 270 + 32 = 302, hats from 270 +
// 48 = 318 to 325. The device axes list minus before plus, while the mouse directions list plus
// before minus; swapping a pair would name the wrong direction.
constexpr tNamedKey kNames[] = {
    { 1, "escape" },        { 2, "1" },              { 3, "2" },             { 4, "3" },
    { 5, "4" },             { 6, "5" },              { 7, "6" },             { 8, "7" },
    { 9, "8" },             { 10, "9" },             { 11, "0" },            { 12, "minus" },
    { 13, "equals" },       { 14, "back" },          { 15, "tab" },          { 16, "q" },
    { 17, "w" },            { 18, "e" },             { 19, "r" },            { 20, "t" },
    { 21, "y" },            { 22, "u" },             { 23, "i" },            { 24, "o" },
    { 25, "p" },            { 26, "lbracket" },      { 27, "rbracket" },     { 28, "return" },
    { 29, "lcontrol" },     { 30, "a" },             { 31, "s" },            { 32, "d" },
    { 33, "f" },            { 34, "g" },             { 35, "h" },            { 36, "j" },
    { 37, "k" },            { 38, "l" },             { 39, "semicolon" },    { 40, "apostrophe" },
    { 41, "grave" },        { 42, "lshift" },        { 43, "backslash" },    { 44, "z" },
    { 45, "x" },            { 46, "c" },             { 47, "v" },            { 48, "b" },
    { 49, "n" },            { 50, "m" },             { 51, "comma" },        { 52, "period" },
    { 53, "slash" },        { 54, "rshift" },        { 55, "multiply" },     { 56, "l-alt" },
    { 57, "space" },        { 58, "caps lock" },     { 59, "F1" },           { 60, "F2" },
    { 61, "F3" },           { 62, "F4" },            { 63, "F5" },           { 64, "F6" },
    { 65, "F7" },           { 66, "F8" },            { 67, "F9" },           { 68, "F10" },
    { 69, "numlock" },      { 70, "scroll" },        { 71, "numpad7" },      { 72, "numpad8" },
    { 73, "numpad9" },      { 74, "subtract" },      { 75, "numpad4" },      { 76, "numpad5" },
    { 77, "numpad6" },      { 78, "add" },           { 79, "numpad1" },      { 80, "numpad2" },
    { 81, "numpad3" },      { 82, "numpad0" },       { 83, "decimal" },      { 86, "oem_102" },
    { 87, "F11" },          { 88, "F12" },           { 100, "F13" },         { 101, "F14" },
    { 102, "F15" },         { 112, "kana" },         { 115, "abnt_c1" },     { 121, "convert" },
    { 123, "noconvert" },   { 125, "yen" },          { 126, "abnt_c2" },     { 141, "numpadequals" },
    { 144, "prevtrack" },   { 145, "at" },           { 146, "colon" },       { 147, "underline" },
    { 148, "kanji" },       { 149, "stop" },         { 150, "ax" },          { 151, "unlabeled" },
    { 153, "nexttrack" },   { 156, "numenter" },     { 157, "rcontrol" },    { 160, "mute" },
    { 161, "calculator" },  { 162, "playpause" },    { 164, "mediastop" },   { 174, "volumedown" },
    { 176, "volumeup" },    { 178, "webhome" },      { 179, "numpadcomma" }, { 181, "divide" },
    { 183, "sysrq" },       { 184, "r-alt" },        { 197, "pause" },       { 199, "home" },
    { 200, "up" },          { 201, "PgUp" },         { 203, "left" },        { 205, "right" },
    { 207, "end" },         { 208, "down" },         { 209, "PgDown" },      { 210, "insert" },
    { 211, "delete" },      { 219, "lwin" },         { 220, "rwin" },        { 221, "apps" },
    { 222, "power" },       { 223, "sleep" },        { 227, "wake" },        { 229, "websearch" },
    { 230, "webfavorites" }, { 231, "webrefresh" },  { 232, "webstop" },     { 233, "webforward" },
    { 234, "webback" },     { 235, "mycomputer" },   { 236, "mail" },        { 237, "mediaselect" },
    { 256, "Mouse 1" },     { 257, "Mouse 2" },      { 258, "Mouse 3" },     { 259, "Mouse 4" },
    { 260, "Mouse 5" },     { 261, "Mouse 6" },      { 262, "Mouse 7" },     { 263, "Mouse 8" },
    { 264, "Mouse x+" },    { 265, "Mouse x-" },     { 266, "Mouse y+" },    { 267, "Mouse y-" },
    { 268, "Wheel Up" },    { 269, "Wheel Dn" },
    { 270, "B1" },          { 271, "B2" },           { 272, "B3" },          { 273, "B4" },
    { 274, "B5" },          { 275, "B6" },           { 276, "B7" },          { 277, "B8" },
    { 278, "B9" },          { 279, "B10" },          { 280, "B11" },         { 281, "B12" },
    { 282, "B13" },         { 283, "B14" },          { 284, "B15" },         { 285, "B16" },
    { 286, "B17" },         { 287, "B18" },          { 288, "B19" },         { 289, "B20" },
    { 290, "B21" },         { 291, "B22" },          { 292, "B23" },         { 293, "B24" },
    { 294, "B25" },         { 295, "B26" },          { 296, "B27" },         { 297, "B28" },
    { 298, "B29" },         { 299, "B30" },          { 300, "B31" },         { 301, "B32" },
    { 302, "AxeX-" },       { 303, "AxeX+" },        { 304, "AxeY-" },       { 305, "AxeY+" },
    { 306, "AxeZ-" },       { 307, "AxeZ+" },        { 308, "RotX-" },       { 309, "RotX+" },
    { 310, "RotY-" },       { 311, "RotY+" },        { 312, "RotZ-" },       { 313, "RotZ+" },
    { 314, "S1-" },         { 315, "S1+" },          { 316, "S2-" },         { 317, "S2+" },
    { 318, "Hat1" },        { 319, "Hat2" },         { 320, "Hat3" },        { 321, "Hat4" },
    { 322, "Hat5" },        { 323, "Hat6" },         { 324, "Hat7" },        { 325, "Hat8" },
};

// The characters of one key, kept apart from the names because many named keys, such as "escape"
// or "F1", type nothing. A key without an entry here has 0 for both characters.
struct tKeyChars
{
    int16_t m_nKey;
    // 0 where the key types nothing without shift, as for code 71, which gives '7' only with
    // shift.
    char m_cPlain;
    char m_cShifted;
};

// The numeric pad's digits type only with shift; the other pad keys type either way.
constexpr tKeyChars kChars[] = {
    { 2, '1', '!' },   { 3, '2', '@' },   { 4, '3', '#' },   { 5, '4', '$' },   { 6, '5', '%' },
    { 7, '6', '^' },   { 8, '7', '&' },   { 9, '8', '*' },   { 10, '9', '(' },  { 11, '0', ')' },
    { 12, '-', '_' },  { 13, '=', '+' },  { 16, 'q', 'Q' },  { 17, 'w', 'W' },  { 18, 'e', 'E' },
    { 19, 'r', 'R' },  { 20, 't', 'T' },  { 21, 'y', 'Y' },  { 22, 'u', 'U' },  { 23, 'i', 'I' },
    { 24, 'o', 'O' },  { 25, 'p', 'P' },  { 26, '[', '{' },  { 27, ']', '}' },  { 30, 'a', 'A' },
    { 31, 's', 'S' },  { 32, 'd', 'D' },  { 33, 'f', 'F' },  { 34, 'g', 'G' },  { 35, 'h', 'H' },
    { 36, 'j', 'J' },  { 37, 'k', 'K' },  { 38, 'l', 'L' },  { 39, ';', ':' },  { 40, '\'', '"' },
    { 41, '`', '~' },  { 43, '\\', '|' }, { 44, 'z', 'Z' },  { 45, 'x', 'X' },  { 46, 'c', 'C' },
    { 47, 'v', 'V' },  { 48, 'b', 'B' },  { 49, 'n', 'N' },  { 50, 'm', 'M' },  { 51, ',', '<' },
    { 52, '.', '>' },  { 53, '/', '?' },  { 55, '*', '*' },  { 57, ' ', ' ' },  { 74, '-', '-' },
    { 78, '+', '+' },  { 83, '.', '.' },  { 141, '=', '=' }, { 147, '_', '_' }, { 179, ',', ',' },
    { 181, '/', '/' }, { 71, 0, '7' },    { 72, 0, '8' },    { 73, 0, '9' },    { 75, 0, '4' },
    { 76, 0, '5' },    { 77, 0, '6' },    { 79, 0, '1' },    { 80, 0, '2' },    { 81, 0, '3' },
    { 82, 0, '0' },
};

// Works in three passes: defaults for every code, then names, then characters. Code 30 thus ends
// as 'a', 'A', "a"; code 28 as 0, 0, "return"; code 84 as 0, 0, "<>". Because the result
// initializes a constexpr variable, a list entry whose code is outside the array stops the build
// instead of writing out of bounds.
constexpr std::array<tKeyName, KEY_NAMED_COUNT> MakeTable()
{
    // The default pass has to come first, since it overwrites whole entries and would wipe names
    // and characters set before it. It also leaves no name pointer null, so a reader can print the
    // name of any code in the table.
    std::array<tKeyName, KEY_NAMED_COUNT> table{};
    for (tKeyName& entry : table)
        entry = tKeyName{ 0, 0, "<>" };
    // If a code were listed twice, the later name would silently replace the earlier one.
    for (const tNamedKey& named : kNames)
        table[size_t(named.m_nKey)].m_pszName = named.m_pszName;
    // Sets the two characters only, so the name from the pass before stays.
    for (const tKeyChars& chars : kChars) {
        table[size_t(chars.m_nKey)].m_cPlain = chars.m_cPlain;
        table[size_t(chars.m_nKey)].m_cShifted = chars.m_cShifted;
    }
    return table;
}

// Being constexpr, the table is ready before any code runs, so other static initializers can
// already use it.
constexpr std::array<tKeyName, KEY_NAMED_COUNT> kTable = MakeTable();

} // namespace

// The pointer stays valid for the whole run and is not to be freed. No end marker follows the last
// entry, so a caller must check that a code is within 0 to 325 before indexing; the codes of game
// devices 2 to 4 start at 326 and lie beyond it.
const tKeyName* BuiltInKeyNames()
{
    return kTable.data();
}
