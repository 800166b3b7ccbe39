// string.find, match, gmatch and gsub with the interpreter library's pattern
// language and results, each matching step counted against the run's budget:
// a pattern that backtracks without end fails the run as a loop would, since
// the library's own functions run to the end inside one instruction.
//
// Everything here may be left by a Lua error (a longjmp): no value with a
// destructor lives in these frames.

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/lua/LuaBudget.h"
#include "engine/lua/LuaInternal.h"
#include "platform/system/Thread.h"

namespace lua_core::internal {

namespace {

constexpr char ESCAPE = '%';
// find searches plainly when its pattern holds none of these characters. ']' is missing because,
// without a '[' before it, it matches itself.
constexpr const char* SPECIALS = "^$*+?.([%-";
constexpr int MAX_CAPTURES = 32;
// Both marks are negative, so they cannot be mistaken for the length of a closed capture, which is
// zero or more.
constexpr ptrdiff_t CAPTURE_UNFINISHED = -1;
constexpr ptrdiff_t CAPTURE_POSITION = -2;
// Each pattern item may nest one call of the matcher. The nesting is bounded by
// the thread's own stack, less a reserve for the error's way out and what the
// library calls from inside a match; where the system gives no stack, by a depth.
constexpr size_t STACK_RESERVE_MIN = 256 * 1024;
constexpr int MAX_DEPTH_UNKNOWN_STACK = 1000;

// State of one library call, shared by all nested matcher calls. Backtracking restores the
// captures by hand: whoever opens or closes one undoes it when the rest of the pattern fails.
struct tMatchState
{
    const char* m_pSourceInit;
    const char* m_pSourceEnd;
    lua_State* m_pState;
    // Captures opened so far, closed or not. Entries at or above this number are leftovers of
    // abandoned attempts and must not be read.
    int m_nLevel;
    int m_nDepth;
    int m_nSteps;   // since the budget was last charged
    const char* m_pStackFloor;  // the matcher's frames stay above it; null: bounded by depth
    struct
    {
        const char* m_pInit;
        ptrdiff_t m_nLength;
    } m_aCapture[MAX_CAPTURES];
};

// The ctype functions need a value in the range of unsigned char, while a plain char may be
// negative: the byte 0xE9 must arrive as 233, not as -23.
unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

// One matching step; a budget step's worth of them charges the run's budget.
void Step(tMatchState* ms)
{
    if (++ms->m_nSteps >= LUA_BUDGET_STEP) {
        // Reset before the charge, which may leave by an error instead of returning.
        ms->m_nSteps = 0;
        ChargeBudget(ms->m_pState);
    }
}

// Turns the digit of a back reference into an array index: '1' gives 0, and '0' gives -1 and is
// refused. A capture that is still open is refused too, as in "(a%1)", since it has no length yet.
int CheckCapture(tMatchState* ms, int index)
{
    index -= '1';
    if (index < 0 || index >= ms->m_nLevel || ms->m_aCapture[index].m_nLength == CAPTURE_UNFINISHED)
        return luaL_error(ms->m_pState, "invalid capture index");
    return index;
}

// A ')' closes the innermost capture still open. In "((a)b)" the first ')' finds level 1; the
// second finds level 1 closed and takes level 0.
int CaptureToClose(tMatchState* ms)
{
    for (int level = ms->m_nLevel - 1; level >= 0; --level)
        if (ms->m_aCapture[level].m_nLength == CAPTURE_UNFINISHED)
            return level;
    return luaL_error(ms->m_pState, "invalid pattern capture");
}

// Returns the position just past one single-character item, where a quantifier may stand: for
// "%a+" and "[a-z]+" that is the '+'. p must not be at the pattern's terminating zero, because the
// first character is skipped unchecked.
const char* ClassEnd(tMatchState* ms, const char* p)
{
    switch (*p++) {
    case ESCAPE:
        if (*p == '\0')
            luaL_error(ms->m_pState, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            ++p;
        // The body runs before ']' is tested, so a ']' directly after '[' or "[^" is a member:
        // "[]]" is the set holding ']'.
        do {
            if (*p == '\0')
                luaL_error(ms->m_pState, "malformed pattern (missing ']')");
            // An escaped character is skipped together with its '%', so the "%]" in "[%]]" does
            // not end the set.
            if (*(p++) == ESCAPE && *p != '\0')
                ++p;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// The lower-case letter selects the test and an upper-case one inverts it: %d accepts '7', %D
// everything but digits.
bool MatchClass(int c, int cl)
{
    bool result;
    switch (tolower(cl)) {
    case 'a': result = isalpha(c); break;
    case 'c': result = iscntrl(c); break;
    case 'd': result = isdigit(c); break;
    case 'l': result = islower(c); break;
    case 's': result = isspace(c); break;
    case 'u': result = isupper(c); break;
    case 'w': result = isalnum(c); break;
    case 'x': result = isxdigit(c); break;
    case 'p': result = ispunct(c); break;
    // A zero byte ends the pattern, so %z is the way to name one that occurs in the subject.
    case 'z': result = c == 0; break;
    // Not a class letter: the character stands for itself and skips the inversion below, so "%."
    // matches a dot and "%Q" a 'Q'.
    default: return cl == c;
    }
    return isupper(cl) ? !result : result;
}

// p is at the '[' of a set whose ']' is at end.
bool MatchBracketClass(int c, const char* p, const char* end)
{
    bool in = true;
    if (*(p + 1) == '^') {
        in = false;
        // Now at the '^'; the loop's own increment then moves on to the first member.
        ++p;
    }
    while (++p < end) {
        if (*p == ESCAPE) {
            ++p;
            if (MatchClass(c, Byte(*p)))
                return in;
        } else if (*(p + 1) == '-' && p + 2 < end) {
            // A range needs an upper bound before the ']'. For "[a-z]" p moves from 'a' to 'z' and
            // the lower bound is read back at p - 2; in "[a-]" the '-' is an ordinary member.
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
                return in;
        } else if (Byte(*p) == c) {
            return in;
        }
    }
    return !in;
}

// Tests one character against the item from p to end, as ClassEnd delimits it; for a set, end - 1
// is therefore its ']'. Callers check first that the subject has a character left.
bool SingleMatch(int c, const char* p, const char* end)
{
    switch (*p) {
    case '.': return true;
    case ESCAPE: return MatchClass(c, Byte(*(p + 1)));
    case '[': return MatchBracketClass(c, p, end - 1);
    default: return Byte(*p) == c;
    }
}

const char* Match(tMatchState* ms, const char* s, const char* p);

const char* MatchBalance(tMatchState* ms, const char* s, const char* p)
{
    // p is at the two delimiters that follow "%b". With "()" and the subject "(a(b)c)d" the depth
    // goes 1, 2, 1, 0, and the result points at 'd'.
    if (*p == '\0' || *(p + 1) == '\0')
        luaL_error(ms->m_pState, "unbalanced pattern");
    // s may be at the subject's end. Lua ends its strings with a zero byte, which cannot equal a
    // delimiter that passed the check above.
    if (*s != *p)
        return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms->m_pSourceEnd) {
        Step(ms);
        // The closing delimiter is tested first, so a pair of equal delimiters ends at the next
        // occurrence instead of nesting.
        if (*s == close) {
            if (--depth == 0)
                return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// The run of one item is one step: a step per character would cost more than
// the comparison it counts, and each way back from the run is a step of its own.
const char* MaxExpand(tMatchState* ms, const char* s, const char* p, const char* end)
{
    ptrdiff_t count = 0;
    const ptrdiff_t most = ms->m_pSourceEnd - s;
    while (count < most && SingleMatch(Byte(s[count]), p, end))
        ++count;
    Step(ms);
    // Gives back one character at a time until the rest of the pattern, after the quantifier at
    // end, matches. For "a*ab" on "aaab" the count starts at 3, where "ab" fails, and succeeds at
    // 2. Zero is tried as well, so '*' accepts an empty run.
    for (; count >= 0; --count) {
        if (const char* result = Match(ms, s + count, end + 1))
            return result;
    }
    return nullptr;
}

const char* MinExpand(tMatchState* ms, const char* s, const char* p, const char* end)
{
    // The shortest run comes first: the rest of the pattern is tried before one more character is
    // taken. No step is counted here, since each round's Match counts its own.
    for (;;) {
        if (const char* result = Match(ms, s, end + 1))
            return result;
        if (s < ms->m_pSourceEnd && SingleMatch(Byte(*s), p, end))
            ++s;
        else
            return nullptr;
    }
}

// Opens a capture and matches the whole rest of the pattern inside this call, so that a failure
// can drop the capture again. On success the level stays raised for PushCaptures.
const char* StartCapture(tMatchState* ms, const char* s, const char* p, ptrdiff_t what)
{
    const int level = ms->m_nLevel;
    if (level >= MAX_CAPTURES)
        luaL_error(ms->m_pState, "too many captures");
    ms->m_aCapture[level].m_pInit = s;
    ms->m_aCapture[level].m_nLength = what;
    ms->m_nLevel = level + 1;
    const char* result = Match(ms, s, p);
    if (!result)
        --ms->m_nLevel;
    return result;
}

const char* EndCapture(tMatchState* ms, const char* s, const char* p)
{
    const int level = CaptureToClose(ms);
    // The length is set before the rest is matched, because a later %1 may refer to it.
    ms->m_aCapture[level].m_nLength = s - ms->m_aCapture[level].m_pInit;
    const char* result = Match(ms, s, p);
    if (!result)
        ms->m_aCapture[level].m_nLength = CAPTURE_UNFINISHED;
    return result;
}

const char* MatchCapture(tMatchState* ms, const char* s, int index)
{
    index = CheckCapture(ms, index);
    // The mark of a position capture (-2) becomes a huge unsigned length here, so a back reference
    // to one fails the comparison below and does not match.
    const size_t length = static_cast<size_t>(ms->m_aCapture[index].m_nLength);
    if (static_cast<size_t>(ms->m_pSourceEnd - s) >= length && memcmp(ms->m_aCapture[index].m_pInit, s, length) == 0)
        return s + length;
    return nullptr;
}

// Walks the pattern in a loop and calls Match only where another choice may have to be tried or a
// capture undone. Plain characters therefore add no nesting, however long the pattern is.
const char* MatchItems(tMatchState* ms, const char* s, const char* p)
{
    for (;;) {
        Step(ms);
        switch (*p) {
        case '(':
            if (*(p + 1) == ')')
                return StartCapture(ms, s, p + 2, CAPTURE_POSITION);
            return StartCapture(ms, s, p + 1, CAPTURE_UNFINISHED);
        case ')':
            return EndCapture(ms, s, p + 1);
        case '\0':
            // The pattern is used up, and s is the end of the match.
            return s;
        case ESCAPE:
            if (*(p + 1) == 'b') {
                s = MatchBalance(ms, s, p + 2);
                if (!s)
                    return nullptr;
                p += 4;
                continue;
            }
            if (*(p + 1) == 'f') {
                p += 2;
                if (*p != '[')
                    luaL_error(ms->m_pState, "missing '[' after '%%f' in pattern");
                const char* end = ClassEnd(ms, p);
                // A frontier consumes nothing: it holds where the previous character is outside
                // the set and the current one inside. Both ends of the subject count as a zero
                // byte. "%f[%a]" on "ab" matches before 'a' but not before 'b', whose predecessor
                // is a letter.
                const char previous = s == ms->m_pSourceInit ? '\0' : *(s - 1);
                if (MatchBracketClass(Byte(previous), p, end - 1) || !MatchBracketClass(Byte(*s), p, end - 1))
                    return nullptr;
                p = end;
                continue;
            }
            if (isdigit(Byte(*(p + 1)))) {
                s = MatchCapture(ms, s, Byte(*(p + 1)));
                if (!s)
                    return nullptr;
                p += 2;
                continue;
            }
            break;
        case '$':
            // '$' is an anchor only as the pattern's last character; elsewhere it falls through
            // and matches itself.
            if (*(p + 1) == '\0')
                return s == ms->m_pSourceEnd ? s : nullptr;
            break;
        default:
            break;
        }
        const char* end = ClassEnd(ms, p);
        // At the subject's end nothing matches, not even '.', but '?', '*' and '-' can still go on
        // with an empty run.
        const bool matched = s < ms->m_pSourceEnd && SingleMatch(Byte(*s), p, end);
        switch (*end) {
        case '?':
            if (matched) {
                if (const char* result = Match(ms, s + 1, end + 1))
                    return result;
            }
            // Leaving the optional character out needs no way back, so the loop goes on without
            // nesting.
            p = end + 1;
            continue;
        case '*':
            return MaxExpand(ms, s, p, end);
        case '+':
            // One character is already matched, so the remainder behaves like '*'.
            return matched ? MaxExpand(ms, s + 1, p, end) : nullptr;
        case '-':
            return MinExpand(ms, s, p, end);
        default:
            if (!matched)
                return nullptr;
            ++s;
            p = end;
            continue;
        }
    }
}

const char* Match(tMatchState* ms, const char* s, const char* p)
{
    // The depth is lowered only on a normal return. After an error the whole match state is
    // abandoned with the frame that holds it.
    ++ms->m_nDepth;
    // The stack grows downwards, so a frame address below the floor means that the reserve has
    // been reached.
    const bool deep = ms->m_pStackFloor ? static_cast<const char*>(__builtin_frame_address(0)) < ms->m_pStackFloor
                                        : ms->m_nDepth > MAX_DEPTH_UNKNOWN_STACK;
    if (deep)
        luaL_error(ms->m_pState, "pattern too complex");
    const char* result = MatchItems(ms, s, p);
    --ms->m_nDepth;
    return result;
}

void InitMatch(tMatchState* ms, lua_State* L, const char* source, size_t length)
{
    ms->m_pSourceInit = source;
    ms->m_pSourceEnd = source + length;
    ms->m_pState = L;
    ms->m_nLevel = 0;
    ms->m_nDepth = 0;
    ms->m_nSteps = 0;
    size_t size = 0;
    const char* low = platform::CurrentStackLow(&size);
    // An 8 MiB stack keeps 1 MiB in reserve, a 1 MiB stack the minimum of 256 KiB.
    const size_t reserve = std::max(STACK_RESERVE_MIN, size / 8);
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    const bool onStack = low && here >= low && here < low + size;
    // The depth bound applies when this frame lies outside the reported stack, or when the stack
    // is no larger than twice the reserve, as at 512 KiB.
    ms->m_pStackFloor = onStack && size > 2 * reserve ? low + reserve : nullptr;
}

void PushOneCapture(tMatchState* ms, int index, const char* s, const char* e)
{
    // With no captures, index 0 means the whole match from s to e, which is why "%1" works in a
    // gsub pattern without parentheses.
    if (index >= ms->m_nLevel) {
        if (index != 0)
            luaL_error(ms->m_pState, "invalid capture index");
        lua_pushlstring(ms->m_pState, s, static_cast<size_t>(e - s));
        return;
    }
    const ptrdiff_t length = ms->m_aCapture[index].m_nLength;
    // The pattern ended with a '(' still open, as in "(a"; the matcher itself accepts that, so it
    // is reported here.
    if (length == CAPTURE_UNFINISHED)
        luaL_error(ms->m_pState, "unfinished capture");
    if (length == CAPTURE_POSITION)
        lua_pushinteger(ms->m_pState, ms->m_aCapture[index].m_pInit - ms->m_pSourceInit + 1);
    else
        lua_pushlstring(ms->m_pState, ms->m_aCapture[index].m_pInit, static_cast<size_t>(length));
}

int PushCaptures(tMatchState* ms, const char* s, const char* e)
{
    // A null s suppresses the whole match as a substitute: find has already pushed its positions
    // and adds only real captures.
    const int count = (ms->m_nLevel == 0 && s) ? 1 : ms->m_nLevel;
    luaL_checkstack(ms->m_pState, count, "too many captures");
    for (int i = 0; i < count; ++i)
        PushOneCapture(ms, i, s, e);
    return count;
}

// Negative positions count from the end: with length 5, -1 gives 5 and -5 gives 1. Those before
// the start, such as -9, give 0.
ptrdiff_t RelativePosition(ptrdiff_t position, size_t length)
{
    if (position < 0)
        position += static_cast<ptrdiff_t>(length) + 1;
    return position >= 0 ? position : 0;
}

// A plain search, each candidate a step.
const char* FindPlain(tMatchState* ms, const char* s, size_t length, const char* sought, size_t soughtLength)
{
    if (soughtLength == 0)
        return s;
    if (soughtLength > length)
        return nullptr;
    const size_t rest = soughtLength - 1;
    // The number of places where the text can start: 3 for a length of 5 and a sought length of 3.
    // The check above keeps this subtraction from wrapping.
    size_t left = length - rest;
    while (left > 0) {
        const char* at = static_cast<const char*>(memchr(s, *sought, left));
        if (!at)
            return nullptr;
        Step(ms);
        if (memcmp(at + 1, sought + 1, rest) == 0)
            return at;
        // Drops the candidates memchr skipped as well as the one just tried.
        left -= static_cast<size_t>(at + 1 - s);
        s = at + 1;
    }
    return nullptr;
}

int FindOrMatch(lua_State* L, bool find)
{
    size_t length = 0;
    size_t patternLength = 0;
    const char* s = luaL_checklstring(L, 1, &length);
    const char* p = luaL_checklstring(L, 2, &patternLength);
    // From the script's 1-based position to an offset, clamped to the subject. At the offset equal
    // to the length only an empty match is possible.
    ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), length) - 1;
    if (init < 0)
        init = 0;
    else if (static_cast<size_t>(init) > length)
        init = static_cast<ptrdiff_t>(length);
    tMatchState ms;
    InitMatch(&ms, L, s, length);
    if (find && (lua_toboolean(L, 4) || strpbrk(p, SPECIALS) == nullptr)) {
        if (const char* at = FindPlain(&ms, s + init, length - static_cast<size_t>(init), p, patternLength)) {
            lua_pushinteger(L, at - s + 1);
            lua_pushinteger(L, at - s + static_cast<ptrdiff_t>(patternLength));
            return 2;
        }
    } else {
        const bool anchor = *p == '^';
        if (anchor)
            ++p;
        const char* start = s + init;
        do {
            ms.m_nLevel = 0;
            if (const char* end = Match(&ms, start, p)) {
                if (!find)
                    return PushCaptures(&ms, start, end);
                // Offsets become 1-based inclusive positions: "l+" in "hello" runs from offset 2
                // up to 4 and yields 3 and 4.
                lua_pushinteger(L, start - s + 1);
                lua_pushinteger(L, end - s);
                return PushCaptures(&ms, nullptr, nullptr) + 2;
            }
        } while (start++ < ms.m_pSourceEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L)
{
    return FindOrMatch(L, true);
}

int MatchFunction(lua_State* L)
{
    return FindOrMatch(L, false);
}

// The iterator of gmatch: the subject, the pattern and where the next search starts.
int GmatchNext(lua_State* L)
{
    size_t length = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &length);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    tMatchState ms;
    InitMatch(&ms, L, s, length);
    for (const char* start = s + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3))); start <= ms.m_pSourceEnd;
         ++start) {
        ms.m_nLevel = 0;
        if (const char* end = Match(&ms, start, p)) {
            // The third upvalue carries the next offset between calls. After an empty match it
            // moves one further, or the same match would be found forever.
            lua_Integer next = end - s;
            if (end == start)
                ++next;
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, start, end);
        }
    }
    return 0;
}

int Gmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Extra arguments are dropped so that subject, pattern and offset become upvalues 1, 2 and 3
    // in that order.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchNext, 3);
    return 1;
}

void AddString(tMatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    size_t length = 0;
    const char* replacement = lua_tolstring(ms->m_pState, 3, &length);
    for (size_t i = 0; i < length; ++i) {
        if (replacement[i] != ESCAPE) {
            luaL_addchar(b, replacement[i]);
            continue;
        }
        // A '%' at the end takes the string's terminating zero, as the library does.
        ++i;
        if (!isdigit(Byte(replacement[i]))) {
            luaL_addchar(b, replacement[i]);
        } else if (replacement[i] == '0') {
            luaL_addlstring(b, s, static_cast<size_t>(e - s));
        } else {
            PushOneCapture(ms, replacement[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

// Appends the replacement for the match from s to e. A table is looked up by the first capture, or
// by the whole match when there is none; a function receives all captures.
void AddValue(tMatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    lua_State* L = ms->m_pState;
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        AddString(ms, b, s, e);
        return;
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int count = PushCaptures(ms, s, e);
        lua_call(L, count, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        break;
    }
    // nil or false from the table or function keeps the matched text as it was.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int Gsub(lua_State* L)
{
    size_t length = 0;
    const char* s = luaL_checklstring(L, 1, &length);
    const char* p = luaL_checkstring(L, 2);
    const int type = lua_type(L, 3);
    // The default is the highest possible number of matches, one before each character and one at
    // the end: replacing "" by "-" in "ab" gives "-a-b-" with a count of 3.
    const int most = luaL_optint(L, 4, static_cast<int>(length + 1));
    const bool anchor = *p == '^';
    if (anchor)
        ++p;
    luaL_argcheck(L, type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION || type == LUA_TTABLE, 3,
                  "string/function/table expected");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    tMatchState ms;
    InitMatch(&ms, L, s, length);
    int count = 0;
    while (count < most) {
        // A successful match leaves its captures open to reading, so they are cleared before the
        // next attempt.
        ms.m_nLevel = 0;
        const char* end = Match(&ms, s, p);
        if (end) {
            ++count;
            AddValue(&ms, &b, s, end);
        }
        if (end && end > s)
            s = end;
        else if (s < ms.m_pSourceEnd)
            luaL_addchar(&b, *s++);
        else
            break;
        if (anchor)
            break;
    }
    luaL_addlstring(&b, s, static_cast<size_t>(ms.m_pSourceEnd - s));
    luaL_pushresult(&b);
    lua_pushinteger(L, count);
    return 2;
}

} // namespace

// Needs the string table to exist already, and must run before OpenLibraries copies the older
// global names, so that strfind and the global gsub are these versions.
void OpenPatterns(lua_State* L)
{
    constexpr struct
    {
        const char* m_pszName;
        lua_CFunction m_pFunction;
    } FUNCTIONS[] = { { "find", Find }, { "match", MatchFunction }, { "gmatch", Gmatch }, { "gsub", Gsub } };
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    for (const auto& function : FUNCTIONS) {
        lua_pushcfunction(L, function.m_pFunction);
        lua_setfield(L, -2, function.m_pszName);
    }
    // The older name of gmatch, where the library keeps it, is the same function.
    lua_getfield(L, -1, "gfind");
    const bool older = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (older) {
        lua_getfield(L, -1, "gmatch");
        lua_setfield(L, -2, "gfind");
    }
    lua_pop(L, 1);
}

} // namespace lua_core::internal
