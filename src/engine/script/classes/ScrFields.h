#pragma once
// The small field serialiser of script objects: a table of field descriptors
// written and read in order, little-endian, with no header. Its kind numbers
// are its own; the entity field serialiser numbers its kinds differently.

#include <cstdint>

// Strings are written as the entity saves write them.
#include "engine/core/save/SaveFields.h"

class cStream;

enum eScrFieldKind : int32_t
{
    SFK_BYTE0 = 0, SFK_BYTE = 1,                  // 1 byte
    SFK_WORD = 2,                                  // 2 bytes
    SFK_DWORD3 = 3, SFK_DWORD4 = 4, SFK_FLOAT = 5, SFK_INT = 7,   // 4 bytes
    SFK_QWORD6 = 6, SFK_QWORD8 = 8,                // 8 bytes
    SFK_VECT3 = 9,                                 // 12 bytes
    SFK_MAT33 = 10,                                // 36 bytes
    SFK_MAT44 = 11,                                // 64 bytes
    SFK_STRING = 12,                               // a counted char* (SaveString)
    SFK_NOTHING = 13,
    SFK_SIZED = 14,                                // element size in the high 16 bits of the flags
    SFK_OBJLINK = 15,                              // a tScrObjLink: the object id
};

struct tScrFieldDesc
{
    int32_t m_iKind;
    intptr_t m_iOffset;   // from the object, or an address with SFF_ABSOLUTE
    int32_t m_iCount;
    int32_t m_iFlags;
};

inline constexpr int32_t SFF_ABSOLUTE = 1;
inline constexpr int32_t SfSize(int32_t bytes) { return bytes << 16; }

// Write and read the rows of a table in order; 0 when a write or read fell short.
int SaveFields(cStream* stream, const char* className, void* object, const tScrFieldDesc* fields, int count);
int LoadFields(cStream* stream, const char* className, void* object, const tScrFieldDesc* fields, int count);
