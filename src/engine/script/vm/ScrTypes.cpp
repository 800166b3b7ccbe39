/*
 * Answers questions about type codes from fixed tables, without any state. CheckType first drops
 * the sign of both codes, then tries an equal type, then conversions of the source, and last, for
 * binary operators, conversions of the target. The first match decides both the result type and
 * the conversion code.
 */
#include "engine/script/vm/ScrTypes.h"

namespace ScrType {

namespace {

int32_t Abs(int32_t code)
{
    // INT32_MIN has no positive counterpart and negating it would overflow, so it is returned as
    // it is.
    return code < 0 && code != INT32_MIN ? -code : code;
}

bool IsIntegerSource(int32_t code)
{
    // tBool is left out, so a boolean converts to tInt but not to tFloat.
    return code == tChar || code == tInt || code == tShort;
}

} // namespace

int SizeOf(int32_t type)
{
    switch (type) {
    case tVoid: return 0;
    case tBool:
    case tInt:
    case tFloat:
    case tString:
    case tChar:
    case tShort: return 1;
    case tVect2: return 2;
    case tVect3: return 3;
    default: return -1;
    }
}

// Differs from SizeOf for small types: a tShort fills a whole stack word but two bytes here.
int GetBaseSize(int32_t type)
{
    switch (type) {
    case tChar: return 1;
    case tShort: return 2;
    case tVoid:
    case tBool:
    case tInt:
    case tFloat:
    case tString: return 4;
    case tVect2: return 8;
    case tVect3: return 12;
    default: return -1;
    }
}

int GetConvert(int32_t type)
{
    switch (type) {
    case tVect3: return CONV_VECT3;
    case tVect2: return CONV_VECT2;
    case tString: return CONV_STRING;
    case tFloat: return CONV_FLOAT;
    default: return CONV_INT;
    }
}

int32_t CheckType(int32_t target, int32_t source, int32_t* convert, bool reverse)
{
    target = Abs(target);
    source = Abs(source);
    int32_t code = CONV_INT;
    int32_t result = -1;

    if (target == source) {
        result = target;
        code = GetConvert(target);
    } else if (target == tObject && source < kFirstBuiltin) {
        // Works one way only: a class index is accepted as tObject, but tObject is not accepted
        // where a class is wanted.
        result = tObject;
        code = CONV_FLOAT;
    } else if (target == tString && source == tChar) {
        result = tString;
        code = CONV_CHAR_TO_STRING;
    } else if (target == tFloat && IsIntegerSource(source)) {
        result = tFloat;
        code = CONV_INT_TO_FLOAT;
    } else if (target == tInt && (source == tChar || source == tShort || source == tBool)) {
        result = tInt;
        code = CONV_INT;
    } else if (target == tInt && source == tFloat) {
        result = tInt;
        code = CONV_FLOAT_TO_INT;
    } else if (reverse && source == tString && target == tChar) {
        // Here the target operand is the one converted, so the result takes the source's type:
        // tChar combined with tString gives tString.
        result = tString;
        code = CONV_CHAR_WITH_STRING;
    } else if (reverse && source == tFloat && IsIntegerSource(target)) {
        result = tFloat;
        code = CONV_FLOAT_TO_INT;
    } else if (reverse && source == tInt && (target == tChar || target == tShort)) {
        result = tInt;
        code = CONV_INT;
    }
    // On failure the caller's variable keeps its old value; a null pointer asks for the result
    // type alone.
    if (result != -1 && convert)
        *convert = code;
    return result;
}

bool IsIndexType(int32_t type)
{
    return type == tInt || type == tShort || type == tChar;
}

} // namespace ScrType
