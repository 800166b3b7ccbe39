#pragma once
// How the machine calls native code: every exported function is reached
// through a thunk made from its C++ signature (ScrNative.h), which takes the
// script argument words in order and converts each to its C++ type. Floats thus
// reach their registers and member functions are called as members, whatever
// the platform's calling convention.

#include <cstdint>

class cBaseClass;

// object: the native object of a member call (ignored by plain functions);
// args: the argument words, first argument first. Returns the result word.
typedef uint32_t (*tNativeThunk)(cBaseClass* object, const uint32_t* args);

// The class of a script word as a native function takes or returns it.
enum eScrWordKind : uint8_t
{
    WORD_VOID = 0,
    WORD_INT = 1,     // tInt, tBool, tChar, tShort
    WORD_FLOAT = 2,   // tFloat
    WORD_STRING = 3,  // tString: a script address of a text
    WORD_OBJECT = 4,  // a class index or tObject: a script address
    WORD_ANY = 5,     // a raw word, taken as it is
};

inline constexpr int kMaxNativeArgs = 9;

// 1 when the object is of the class a member function belongs to; null for plain functions.
typedef bool (*tNativeAccepts)(const cBaseClass* object);

struct tNativeSig
{
    tNativeThunk m_pfnCall;
    tNativeAccepts m_pfnAccepts;
    int32_t m_iArity;
    eScrWordKind m_eReturn;
    eScrWordKind m_aArgs[kMaxNativeArgs];
};

// The word class of an exported type code.
eScrWordKind WordKindOf(int32_t type);
