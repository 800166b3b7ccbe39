#pragma once
// Saving and loading of objects by a static table of field descriptors. Plain
// values are copied byte for byte; whatever points somewhere is written in a
// form that survives a reload (texts and models by name, owned entities inline
// with their class, entity pointers by reference, static pointers by index).
// The kinds whose elements are of a type above the engine core are written by
// the savers their areas set (FieldSavers.h).

#include <cstdint>

#include "engine/core/containers/List.h"

class cStream;
class cObjEntity;

enum eSaveFieldType : int32_t
{
    // Copied byte for byte: 0, 1 and 4 bytes; 2 and 5 16-bit values; 3, 6, 7 and 9
    // 32-bit values; 8 and 10 64-bit values; they differ only in what they hold.
    SAVE_BYTE = 0,
    SAVE_CHAR = 1,
    SAVE_SHORT = 2,
    SAVE_INT = 3,
    SAVE_UCHAR = 4,
    SAVE_USHORT = 5,
    SAVE_UINT = 6,
    SAVE_FLOAT = 7,
    SAVE_INT64 = 8,
    SAVE_DWORD = 9,
    SAVE_DOUBLE = 10,
    SAVE_VECTOR = 11,        // tVect3, 12 bytes
    SAVE_MATRIX33 = 12,      // 36 bytes
    SAVE_MATRIX44 = 13,      // 64 bytes
    SAVE_STRING = 14,        // one owned text (char*)
    SAVE_MODEL = 15,         // cModel* elements (saver of the model area)
    SAVE_ENTITY = 16,        // owned cObjEntity* elements (saver of the object area)
    SAVE_ENTITY_REF = 17,    // cObjEntity* elements, by reference
    SAVE_ENTITY_LIST = 18,   // one cSafePtrList of entities, by reference (saver of the object area)
    SAVE_STATIC_PTR = 19,    // a static pointer target: nothing is written
    SAVE_PHYS_BODY = 20,     // the entity's cPhysicsObject* (saver of the object area)
    SAVE_PHYS_ITEM = 21,     // one cJoint* of the physics manager's second table (saver of the object area)
    SAVE_RECORD = 22,        // count records of the member size
    SAVE_RECORD_PTR = 23,    // pointer to one record of the member size
    SAVE_SHADER = 24,        // 32-bit shader indices, by name (saver of the shader area)
    SAVE_SCRIPT_NUMBER = 25, // 32-bit numbers the class manager translates at load
    SAVE_SCRIPT_OBJECT = 26, // one script object pointer, by id
    SAVE_SCRIPT_FUNCTION = 27, // one script function handle, by name and value
};

constexpr uint32_t SAVE_ABSOLUTE = 1;

struct tSaveField
{
    int32_t m_nType;
    // The member's byte offset in the object, or with SAVE_ABSOLUTE the address
    // of a process-wide variable; pointer-sized so that an address fits.
    intptr_t m_nOffset;
    int32_t m_nCount;
    // Bit 0: SAVE_ABSOLUTE. Bits 16 to 31: the member's size in bytes (the whole member).
    uint32_t m_dwFlags;
};

constexpr uint32_t SaveFieldSize(uint32_t bytes) { return bytes << 16; }

// Both answer 1, or 0 when the stream ended early, refused a write, held a value
// the field cannot take (a negative or oversized count or length) or the field's
// kind has no saver; the fields after the failing one are then left as they were.
int SaveFields(cStream* stream, const char* section, void* object, const tSaveField* fields, int count);
int LoadFields(cStream* stream, const char* section, void* object, const tSaveField* fields, int count);
// Adds the object, the entities it owns inline and its static pointer targets to
// the reference lists.
void EnumEntities(cList<cObjEntity*>* list, void* object, const tSaveField* fields, int count);

// A null text is the word 0; otherwise the length with the terminator, then the text.
int SaveString(cStream* stream, const char* text);
// Null for a length below 1, and for a length that the bytes left cannot hold;
// the caller releases the text with cDebugSystem::SafeFree.
char* LoadStringA(cStream* stream);
// The same, telling a failed read (0) from a null text (1 with null).
int LoadStringChecked(cStream* stream, char** text);
