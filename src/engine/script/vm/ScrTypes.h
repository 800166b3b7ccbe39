#pragma once
// Script type codes: one signed 32-bit word names the type of every script
// value. -1 is no type, 0 and up a script class index, and the built-in codes
// below; export records, the class export file, compiled projects, the compiler
// and the machine all use these values, so they are part of those formats.

#include <cstdint>

namespace ScrType {

inline constexpr int32_t tNone = -1;
inline constexpr int32_t tObject = 0x7FFFFFD5;   // a reference to an object of any class
inline constexpr int32_t tShort = 0x7FFFFFD7;
inline constexpr int32_t tVoid = 0x7FFFFFD8;
inline constexpr int32_t tVect3 = 0x7FFFFFDB;
inline constexpr int32_t tVect2 = 0x7FFFFFDC;
inline constexpr int32_t tBool = 0x7FFFFFDD;
inline constexpr int32_t tString = 0x7FFFFFE7;
inline constexpr int32_t tChar = 0x7FFFFFE8;
inline constexpr int32_t tFloat = 0x7FFFFFE9;
inline constexpr int32_t tInt = 0x7FFFFFEA;

inline constexpr int32_t kFirstBuiltin = 0x7FFFFFD5;   // codes below are class indices
inline constexpr int32_t kLastBuiltin = 0x7FFFFFEA;

// An object reference takes three words; the third is the object id.
inline constexpr int32_t kRefWords = 3;

// Conversion codes: the instruction variant of an assignment or binary operation.
enum eConvert : int32_t
{
    CONV_INT = 0,           // integer-class operation; no conversion
    CONV_FLOAT = 1,         // float operation; also a class-typed value used as tObject
    CONV_INT_TO_FLOAT = 2,
    CONV_FLOAT_TO_INT = 3,  // reversed: an integer operand converted, the result float
    CONV_STRING = 4,
    CONV_CHAR_TO_STRING = 5,
    CONV_CHAR_WITH_STRING = 6,
    CONV_VECT2 = 7,
    CONV_VECT3 = 8,
};

// Stack words of a value type: 0 for tVoid, 1, 2 or 3; -1 for any other code.
int SizeOf(int32_t type);
// Bytes of a value type in script memory; -1 for any other code.
int GetBaseSize(int32_t type);
// The same-type conversion code of a value type (0 for anything else).
int GetConvert(int32_t type);
// The result type of using a source value where the target type is wanted, with
// its conversion code; -1 when they do not combine. With reverse set (operands
// of a binary operator) either side may be converted. Codes compare by their
// absolute value, so a negated class index is the same type as its positive form.
int32_t CheckType(int32_t target, int32_t source, int32_t* convert, bool reverse);
// tInt, tShort and tChar are the types allowed as an index.
bool IsIndexType(int32_t type);

} // namespace ScrType
