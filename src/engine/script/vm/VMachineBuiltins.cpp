// The built-in functions of the script language (group 5). Each pops its
// arguments, the last one first, and pushes one result. A string function
// either makes a new string, which the enclosing scope frees, or answers a
// pointer into its argument, valid as long as the argument is.

#include "engine/script/vm/VMachineOps.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/core/math/Vector.h"
#include "engine/core/system/Random.h"
#include "engine/script/vm/Opcodes.h"

using namespace ScrValue;
using Ops = cVMachineOps;

namespace {

// Numbers.

void AbsI(cVMachine& vm)
{
    const int32_t x = Ops::Pop(vm);
    // The absolute value of -2147483648 is itself.
    Ops::Push(vm, x < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(x)) : x);
}

void AbsF(cVMachine& vm) { Ops::PushFloat(vm, std::fabs(Ops::PopFloat(vm))); }
// Taking the absolute value as a double gives 2147483648.0 for the smallest integer, where AbsI
// has to return it unchanged.
void AbsFI(cVMachine& vm) { Ops::PushFloat(vm, static_cast<float>(std::fabs(static_cast<double>(Ops::Pop(vm))))); }

using tMathFn = double (*)(double);

// Cosine and sine narrow their argument to a float and use the engine's functions, while the other
// wrappers compute with the standard library in double precision.
double Cos(double x) { return FCos(static_cast<float>(x)); }
double Sin(double x) { return FSin(static_cast<float>(x)); }
double Atan(double x) { return std::atan(x); }
double Exp(double x) { return std::exp(x); }
// Zero gives minus infinity and a negative argument NaN; neither ends the run.
double Log(double x) { return std::log(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }

// The three variants: an integer, a float, an integer converted to float.
template <tMathFn kFn>
void MathI(cVMachine& vm) { Ops::PushFloat(vm, static_cast<float>(kFn(static_cast<double>(Ops::Pop(vm))))); }
// The argument is widened to a double and the result rounded to a float at the end.
template <tMathFn kFn>
void MathF(cVMachine& vm) { Ops::PushFloat(vm, static_cast<float>(kFn(Ops::PopFloat(vm)))); }
// Unlike MathI, which hands over the exact integer, this rounds it to a float first: 16777217
// reaches the function as 16777216.
template <tMathFn kFn>
void MathFI(cVMachine& vm) { Ops::PushFloat(vm, static_cast<float>(kFn(IntToFloat(Ops::Pop(vm))))); }

void Rand(cVMachine& vm) { Ops::Push(vm, RandomInt()); }

// The smaller of two values. max() uses these too and so also gives the
// smaller one; scripts rely on it.
void MinI(cVMachine& vm)
{
    const int32_t b = Ops::Pop(vm);
    const int32_t a = Ops::Pop(vm);
    Ops::Push(vm, b < a ? b : a);
}

// When either value is NaN the comparison is false and a, the first argument, is the result.
void MinF(cVMachine& vm)
{
    const float b = Ops::PopFloat(vm);
    const float a = Ops::PopFloat(vm);
    Ops::PushFloat(vm, b < a ? b : a);
}

// Compares the exact values as doubles, and only the chosen one is converted, so the result is
// always a float. A NaN in a fails the test and is returned.
void MinFI(cVMachine& vm)
{
    const int32_t b = Ops::Pop(vm);
    const float a = Ops::PopFloat(vm);
    Ops::PushFloat(vm, double(a) > double(b) ? IntToFloat(b) : a);
}

// The mirror of MinFI with the integer as first argument. If b is NaN the test fails and the NaN
// is returned.
void MinIF(cVMachine& vm)
{
    const float b = Ops::PopFloat(vm);
    const int32_t a = Ops::Pop(vm);
    Ops::PushFloat(vm, double(a) <= double(b) ? IntToFloat(a) : b);
}

// The lower bound is tested first. With crossed bounds, lo = 5 and hi = 1, a value of 3 gives 5
// and a value of 7 gives 1. A NaN value passes through unchanged.
void Clamp(cVMachine& vm)
{
    const float hi = Ops::PopFloat(vm);
    const float lo = Ops::PopFloat(vm);
    const float v = Ops::PopFloat(vm);
    Ops::PushFloat(vm, v < lo ? lo : v > hi ? hi : v);
}

// Strings.

// The popped string argument and its length; false when the run has ended.
bool PopText(cVMachine& vm, tScrAddr& word, const char*& text, int32_t& length)
{
    // The script address is handed back beside the text, because several functions answer with an
    // address inside the argument and cannot build it from the native pointer alone.
    word = static_cast<tScrAddr>(Ops::Pop(vm));
    uint32_t bytes = 0;
    if (!Ops::Text(vm, word, text, bytes))
        return false;
    // Script integers are signed, so a length beyond INT32_MAX is cut to it rather than turning
    // negative.
    length = bytes > uint32_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(bytes);
    return true;
}

// The low bound wins if the two cross; the callers pass 0 and a length that is not negative.
int32_t Clip(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// New strings go through PushResult so that the enclosing scope frees them. Addresses inside an
// argument use the plain Push, since they own nothing.
void PushNew(cVMachine& vm, const char* bytes, int32_t length)
{
    Ops::PushResult(vm, cScrArena::Get().AllocString(bytes, static_cast<uint32_t>(length)));
}

void Len(cVMachine& vm)
{
    tScrAddr word = 0;
    const char* text = nullptr;
    int32_t length = 0;
    if (PopText(vm, word, text, length))
        Ops::Push(vm, length);
}

// Changes the argument itself and returns the same address, unless the argument is a constant. Any
// other variable holding that string sees the capitals too.
void Caps(cVMachine& vm)
{
    tScrAddr word = 0;
    const char* text = nullptr;
    int32_t length = 0;
    if (!PopText(vm, word, text, length))
        return;
    if (!text) {
        Ops::Push(vm, 0);
        return;
    }
    // A constant is shared by every later use of it: it gets a copy to change.
    if (vm.IsStringConstant(word)) {
        word = cScrArena::Get().AllocString(text, static_cast<uint32_t>(length));
        Ops::PushResult(vm, word);
    } else {
        Ops::Push(vm, static_cast<int32_t>(word));
    }
    // The pointer is taken from word after the branch, so it leads to the copy if one was made and
    // a constant is never written.
    char* bytes = static_cast<char*>(cScrArena::Get().ToPtr(word, static_cast<uint32_t>(length)));
    for (int32_t i = 0; i < length; i++) {
        // Only the letters a to z change, whatever the locale; the bytes of accented letters stay
        // as they are.
        if (bytes[i] >= 'a' && bytes[i] <= 'z')
            bytes[i] = static_cast<char>(bytes[i] - ('a' - 'A'));
    }
}

// The count is limited to the string: for "abc" a count of 5 gives all of it and -1 gives an empty
// string. The result is a new string even when it equals the argument.
void Left(cVMachine& vm)
{
    const int32_t n = Ops::Pop(vm);
    tScrAddr word = 0;
    const char* text = nullptr;
    int32_t length = 0;
    if (PopText(vm, word, text, length))
        PushNew(vm, text, Clip(n, 0, length));
}

void Mid(cVMachine& vm)
{
    const int32_t n = Ops::Pop(vm);
    const int32_t start = Ops::Pop(vm);
    tScrAddr word = 0;
    const char* text = nullptr;
    int32_t length = 0;
    if (!PopText(vm, word, text, length))
        return;
    // This also covers an empty argument with a start of 0, and leaves at least one character
    // after the start for the code below.
    if (start >= length) {
        // The empty string at the end of the argument: nothing new.
        Ops::Push(vm, text ? static_cast<int32_t>(word + static_cast<uint32_t>(length)) : 0);
        return;
    }
    // A negative start moves to the beginning without shortening the count: start -2 and count 3
    // on "hello" give "hel".
    const int32_t from = start < 0 ? 0 : start;
    // A count past the end stops there: start 3 and count 10 on "hello" give "lo".
    PushNew(vm, text + from, Clip(n, 0, length - from));
}

// The rest of a string needs no copy, because it already ends where the argument ends. Start 2 on
// "hello" answers word + 2, "llo"; a start past the end answers the address of the terminator, an
// empty string.
void MidEnd(cVMachine& vm)
{
    const int32_t start = Ops::Pop(vm);
    tScrAddr word = 0;
    const char* text = nullptr;
    int32_t length = 0;
    if (PopText(vm, word, text, length))
        Ops::Push(vm, text ? static_cast<int32_t>(word + static_cast<uint32_t>(Clip(start, 0, length))) : 0);
}

// Also an address inside the argument: for "hello" and a count of 2 it is word + 5 - 2, "lo". A
// negative count gives the empty string at the end, a count that is too large the whole string.
void Right(cVMachine& vm)
{
    const int32_t n = Ops::Pop(vm);
    tScrAddr word = 0;
    const char* text = nullptr;
    int32_t length = 0;
    if (PopText(vm, word, text, length))
        Ops::Push(vm, text ? static_cast<int32_t>(word + static_cast<uint32_t>(length - Clip(n, 0, length))) : 0);
}

// Answers the zero-based byte position of the first match, or -1. An empty or null search string
// is found at position 0, even in an empty text.
void StrIn(cVMachine& vm)
{
    const tScrAddr subWord = static_cast<tScrAddr>(Ops::Pop(vm));
    const tScrAddr word = static_cast<tScrAddr>(Ops::Pop(vm));
    const char* sub = nullptr;
    const char* text = nullptr;
    if (!Ops::Text(vm, subWord, sub) || !Ops::Text(vm, word, text))
        return;
    const char* haystack = text ? text : "";
    const char* found = std::strstr(haystack, sub ? sub : "");
    Ops::Push(vm, found ? static_cast<int32_t>(found - haystack) : -1);
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed. Plain
// comparisons avoid the locale, and they accept negative char values, which isspace does not.
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Leading blanks, one sign, decimal digits; a value beyond the integers gives
// the nearest one.
int32_t ParseInt(const char* text)
{
    if (!text)
        return 0;
    while (IsBlank(*text))
        text++;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    int64_t value = 0;
    for (; IsDigit(*text); text++) {
        value = value * 10 + (*text - '0');
        // Capping after each digit keeps any number of digits from overflowing. The cap is one
        // above INT32_MAX because the magnitude of -2147483648 has to survive until the sign is
        // applied.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    // "2147483648" gives 2147483647 and "-9999999999" gives -2147483648. Text without digits gives
    // 0.
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

// Leading blanks, sign, digits, point, exponent; nothing else (no hexadecimal,
// no infinity words). Converted in double precision, whatever the locale says.
float ParseFloat(const char* text)
{
    if (!text)
        return 0.0f;
    while (IsBlank(*text))
        text++;
    // The sign is taken off here and applied at the end, because from_chars does not accept a
    // leading plus.
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    // The scan below moves p to the end of what counts as a number, and from_chars sees only that
    // range. Words such as "inf" leave no digits and give 0.
    const char* start = text;
    const char* p = text;
    int digits = 0, whole = 0;
    for (; IsDigit(*p); p++)
        digits++, whole++;
    // Digits may stand on either side of the point, so "5." and ".5" are both numbers, while a
    // lone point is not.
    if (*p == '.') {
        for (p++; IsDigit(*p); p++)
            digits++;
    }
    if (!digits)
        return 0.0f;
    long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        // The exponent is read through a separate pointer, and p follows only once a digit is
        // found. "2e" and "2e+" are therefore read as 2.
        const char* e = p + 1;
        const bool negativeExponent = *e == '-';
        if (*e == '-' || *e == '+')
            e++;
        if (IsDigit(*e)) {
            // Once the exponent reaches 100000 further digits are skipped, so it stays below
            // 1000000 and cannot overflow.
            for (; IsDigit(*e); e++)
                exponent = exponent < 100000 ? exponent * 10 + (*e - '0') : exponent;
            if (negativeExponent)
                exponent = -exponent;
            p = e;
        }
    }
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(start, p, value);
    // from_chars reports numbers that are too large and too small with the same error and leaves
    // value alone, so the estimated size decides. "1e999" has 1 + 999 > 0 and gives infinity;
    // "1e-999" has 1 - 999 and gives 0.
    if (result.ec == std::errc::result_out_of_range)
        value = whole + exponent > 0 ? HUGE_VAL : 0.0;
    return static_cast<float>(negative ? -value : value);
}

void AtoI(cVMachine& vm)
{
    tScrAddr word = 0;
    const char* text = nullptr;
    int32_t length = 0;
    if (PopText(vm, word, text, length))
        Ops::Push(vm, ParseInt(text));
}

void AtoF(cVMachine& vm)
{
    tScrAddr word = 0;
    const char* text = nullptr;
    int32_t length = 0;
    if (PopText(vm, word, text, length))
        Ops::PushFloat(vm, ParseFloat(text));
}

// A buffer of n blanks: its length is n, so a later sprintf into it may write
// up to n characters.
void Alloc(cVMachine& vm)
{
    const int32_t n = Ops::Pop(vm);
    // A negative size gives an empty buffer instead of a huge unsigned length.
    const uint32_t length = n < 0 ? 0u : static_cast<uint32_t>(n);
    // Refusing equality keeps room for the extra byte added to length below. On failure the run
    // ends and nothing is pushed.
    if (length >= cScrArena::kMaxReserve - cScrArena::kFirst) {
        Ops::Fail(vm, "A buffer of %d bytes does not fit in script memory at IP %i\n", n, Ops::PC(vm));
        return;
    }
    cScrArena& arena = cScrArena::Get();
    const tScrAddr buffer = arena.Alloc(length + 1, cScrArena::KIND_STRING);
    std::memset(arena.ToPtr(buffer, length), ' ', length);
    Ops::PushResult(vm, buffer);
}

// The integer, float and converted forms must have consecutive opcodes in exactly this order,
// starting at first.
template <tMathFn kFn>
void BindMath(cVMachineOps::tDispatch& dispatch, int first)
{
    Ops::Bind<MathI<kFn>>(dispatch, GROUP_FNC, first);
    Ops::Bind<MathF<kFn>>(dispatch, GROUP_FNC, first + 1);
    Ops::Bind<MathFI<kFn>>(dispatch, GROUP_FNC, first + 2);
}

} // namespace

// Gives the bare function behind a float opcode, or null for any other opcode. The table has to
// agree with the BindMath calls below, or the same opcode would compute different things by the
// two routes. The result is a double, which MathF rounds to a float before pushing.
ScrMath::tFn ScrMath::OfFloatVariant(uint8_t opcode)
{
    switch (opcode) {
    case FNC_ATAN_F: return Atan;
    case FNC_COS_F: return Cos;
    case FNC_EXP_F: return Exp;
    case FNC_LOG_F: return Log;
    case FNC_SIN_F: return Sin;
    case FNC_SQRT_F: return Sqrt;
    case FNC_TAN_F: return Tan;
    default: return nullptr;
    }
}

// Fills the function group of the dispatch table. Where only a first opcode is given, the variants
// must follow it without gaps.
void cVMachineOps::BindBuiltins(tDispatch& dispatch)
{
    Bind<AbsI>(dispatch, GROUP_FNC, FNC_ABS_I);
    Bind<AbsF>(dispatch, GROUP_FNC, FNC_ABS_F);
    Bind<AbsFI>(dispatch, GROUP_FNC, FNC_ABS_FI);
    BindMath<Atan>(dispatch, FNC_ATAN_I);
    BindMath<Cos>(dispatch, FNC_COS_I);
    BindMath<Exp>(dispatch, FNC_EXP_I);
    BindMath<Log>(dispatch, FNC_LOG_I);
    BindMath<Sin>(dispatch, FNC_SIN_I);
    BindMath<Sqrt>(dispatch, FNC_SQRT_I);
    BindMath<Tan>(dispatch, FNC_TAN_I);
    Bind<Rand>(dispatch, GROUP_FNC, FNC_RAND);
    // Both families get the same four handlers, in the order integer, float, float with integer,
    // integer with float.
    for (int first : { FNC_MIN_I, FNC_MAX_I }) {
        Bind<MinI>(dispatch, GROUP_FNC, first);
        Bind<MinF>(dispatch, GROUP_FNC, first + 1);
        Bind<MinFI>(dispatch, GROUP_FNC, first + 2);
        Bind<MinIF>(dispatch, GROUP_FNC, first + 3);
    }
    Bind<Clamp>(dispatch, GROUP_FNC, FNC_CLAMP);
    Bind<Len>(dispatch, GROUP_FNC, FNC_LEN);
    Bind<Caps>(dispatch, GROUP_FNC, FNC_CAPS);
    Bind<Left>(dispatch, GROUP_FNC, FNC_LEFT);
    Bind<Mid>(dispatch, GROUP_FNC, FNC_MID);
    Bind<MidEnd>(dispatch, GROUP_FNC, FNC_MIDEND);
    Bind<Right>(dispatch, GROUP_FNC, FNC_RIGHT);
    Bind<StrIn>(dispatch, GROUP_FNC, FNC_STRIN);
    Bind<AtoI>(dispatch, GROUP_FNC, FNC_ATOI);
    Bind<AtoF>(dispatch, GROUP_FNC, FNC_ATOF);
    Bind<Alloc>(dispatch, GROUP_FNC, FNC_ALLOC);
}
