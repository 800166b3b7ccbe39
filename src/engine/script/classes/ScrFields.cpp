/*
 * Writes and reads object fields in table order, each row's size coming from its descriptor.
 * Nothing in the stream identifies a row, so LoadFields needs the table that SaveFields used, or
 * later rows are read from the wrong position. Strings and object links have their own branches,
 * and a link travels as an object id. Both functions stop at the first failing row and return 0,
 * with the earlier rows already written or loaded.
 */
#include "engine/script/classes/ScrFields.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/script/classes/BaseClass.h"

namespace {

// Bytes per element of the fixed-size kinds; -1 for the others.
int32_t ElementSize(const tScrFieldDesc& field)
{
    switch (field.m_iKind) {
    case 0:
    case 1: return 1;
    case 2: return 2;
    case 3:
    case 4:
    case 5:
    case 7: return 4;
    case 6:
    case 8: return 8;
    case 9: return 12;
    case 10: return 36;
    case 11: return 64;
    // SfSize(20) stores 20 << 16, which shifts back to 20 here. The result is signed, so a stored
    // size of 0x8000 or more turns negative and FieldBytes gives 0.
    case 14: return static_cast<int16_t>(static_cast<uint32_t>(field.m_iFlags) >> 16);
    default: return -1;
    }
}

uint8_t* FieldAddress(void* object, const tScrFieldDesc& field)
{
    if (field.m_iFlags & SFF_ABSOLUTE)
        return reinterpret_cast<uint8_t*>(field.m_iOffset);
    return static_cast<uint8_t*>(object) + field.m_iOffset;
}

int64_t FieldBytes(const tScrFieldDesc& field)
{
    const int32_t size = ElementSize(field);
    // Kind 9 with a count of 3 gives 36 bytes. A result of 0, from a kind without a fixed size or
    // a count below 1, makes both callers skip the row without an error.
    return size > 0 && field.m_iCount > 0 ? int64_t(size) * field.m_iCount : 0;
}

} // namespace

int SaveFields(cStream* stream, const char* className, void* object, const tScrFieldDesc* fields, int count)
{
    guard(SaveFields);
    for (int i = 0; i < count; i++) {
        const tScrFieldDesc& field = fields[i];
        uint8_t* address = FieldAddress(object, field);
        bool ok = true;
        if (field.m_iKind == SFK_STRING) {
            ok = SaveString(stream, *reinterpret_cast<char**>(address));
        } else if (field.m_iKind == SFK_OBJLINK) {
            const cBaseClass* target = reinterpret_cast<tScrObjLink*>(address)->Get();
            // An empty link is written as -1, so the row always takes four bytes.
            ok = StreamWriteI32(stream, target ? target->m_iObjectId : -1);
        } else if (const int64_t bytes = FieldBytes(field)) {
            ok = stream->InternalWrite(static_cast<int>(bytes), address) != 0;
        }
        if (!ok) {
            Printf(CH_SCRIPT, "%s: unable to write field %d\n", className ? className : "", i);
            return 0;
        }
    }
    return 1;
    unguard;
}

int LoadFields(cStream* stream, const char* className, void* object, const tScrFieldDesc* fields, int count)
{
    guard(LoadFields);
    for (int i = 0; i < count; i++) {
        const tScrFieldDesc& field = fields[i];
        uint8_t* address = FieldAddress(object, field);
        bool ok = true;
        if (field.m_iKind == SFK_STRING) {
            char* text = nullptr;
            // The text is read into a local first, so a failed read leaves the member's present
            // text in place.
            ok = LoadStringChecked(stream, &text);
            if (ok) {
                // The loaded text replaces the one the object was created with.
                char*& member = *reinterpret_cast<char**>(address);
                if (member)
                    cDebugSystem::SafeFree(member);
                member = text;
            }
        } else if (field.m_iKind == SFK_OBJLINK) {
            int32_t id = 0;
            ok = StreamReadI32(stream, id);
            if (ok)
                cBaseClass::s_AddReference(reinterpret_cast<tScrObjLink*>(address), id);
        } else if (const int64_t bytes = FieldBytes(field)) {
            ok = stream->InternalRead(static_cast<int>(bytes), address) != 0;
        }
        if (!ok) {
            Printf(CH_SCRIPT, "%s: unable to read field %d\n", className ? className : "", i);
            // The object is only partly loaded, so the links registered by earlier rows are
            // dropped too.
            cBaseClass::s_ClearReferences();
            return 0;
        }
    }
    return 1;
    unguard;
}
