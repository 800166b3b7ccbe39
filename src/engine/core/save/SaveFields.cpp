/*
 * Writes an object to a stream, or fills it from one, by walking a table of field descriptors.
 * SaveField and LoadField make the same tests in the same order: raw copies, fixed records, kinds
 * handed to a registered saver, then the kinds that need a form of their own. They write no kind
 * tag or field count, so loading needs the same table in the same order. Entity references are
 * positions in the entity reference list, which must therefore be built before saving; loaded
 * entity slots stay null until they are relinked.
 */
#include "engine/core/save/SaveFields.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "engine/core/io/StreamIO.h"
#include "engine/core/save/FieldSavers.h"
#include "engine/core/save/SaveLinks.h"
#include "engine/core/save/SaveReferences.h"

tSaveLinks g_SaveLinks;

namespace {

// A function name holds at most 254 characters. The buffer takes one more, so
// that a longer name, whose rest would stay in the stream, is seen and refused.
constexpr int FUNCTION_NAME_SIZE = 256;

// Relies on SAVE_SCRIPT_FUNCTION being the highest kind (27, so 28 entries); a kind added after it
// must take its place here.
constexpr int SAVE_FIELD_TYPE_COUNT = SAVE_SCRIPT_FUNCTION + 1;

// The savers of the kinds served above the core, by kind; empty until their owners set them.
constinit tFieldSaver s_aSavers[SAVE_FIELD_TYPE_COUNT] = {};

// The name a log line gives a kind served above the core; null for the others.
const char* SaverTypeName(int32_t type)
{
    // Doubles as the membership test behind IsSaverFieldType: a kind named here is sent to
    // s_aSavers and no longer reaches the switches in SaveField and LoadField.
    switch (type) {
    case SAVE_MODEL: return "SAVE_MODEL";
    case SAVE_ENTITY: return "SAVE_ENTITY";
    case SAVE_ENTITY_LIST: return "SAVE_ENTITY_LIST";
    case SAVE_PHYS_BODY: return "SAVE_PHYS_BODY";
    case SAVE_PHYS_ITEM: return "SAVE_PHYS_ITEM";
    case SAVE_SHADER: return "SAVE_SHADER";
    default: return nullptr;
    }
}

// Null and empty texts stay distinct: null writes the word 0, "" writes 1 and its terminator,
// "abc" writes 4 and four bytes.
bool WriteText(cStream* stream, const char* text)
{
    if (!text)
        return StreamWriteI32(stream, 0);
    const size_t length = strlen(text) + 1;
    return StreamWriteI32(stream, (int32_t)length) && StreamWrite(stream, text, (int)length);
}

// The length comes from the stream: it must fit in what is left before anything is allocated.
bool ReadText(cStream* stream, char*& text)
{
    // Cleared first, so that each failing path below leaves null; LoadStringA depends on this
    // because it ignores the result.
    text = nullptr;
    int32_t length = 0;
    if (!StreamReadI32(stream, length))
        return false;
    if (length < 1)
        return true;
    if (length > StreamBytesLeft(stream)) {
        Printf(CH_LOADSAVE, "Saved string of %d bytes with %lld bytes left\n", length, (long long)StreamBytesLeft(stream));
        return false;
    }
    char* block = (char*)cDebugSystem::SafeMalloc((size_t)length);
    if (!StreamRead(stream, block, length)) {
        cDebugSystem::SafeFree(block);
        return false;
    }
    // Ends the text whatever the last byte read was; length is at least 1 here, so the index is in
    // range.
    block[length - 1] = 0;
    text = block;
    return true;
}

int32_t Translate(int32_t number)
{
    return g_SaveLinks.m_pfnTranslate ? g_SaveLinks.m_pfnTranslate(number) : -1;
}

// Writes a presence word, then the name with its terminator, then the value. A handle that has no
// name, or no hook to name it, is written as the word 0 alone and so loads as null.
bool WriteFunction(cStream* stream, void* handle)
{
    const char* name = handle && g_SaveLinks.m_pfnFunctionName ? g_SaveLinks.m_pfnFunctionName(handle) : nullptr;
    if (!StreamWriteI32(stream, name ? 1 : 0))
        return false;
    if (!name)
        return true;
    const int32_t value = g_SaveLinks.m_pfnFunctionValue ? g_SaveLinks.m_pfnFunctionValue(handle) : 0;
    return StreamWrite(stream, name, (int)strlen(name) + 1) && StreamWriteI32(stream, value);
}

bool ReadFunction(cStream* stream, void*& handle)
{
    // The handle is the object's own member, passed by reference, so a failed read leaves it null
    // and not at its old value.
    handle = nullptr;
    int32_t present = 0;
    if (!StreamReadI32(stream, present))
        return false;
    if (!present)
        return true;
    char name[FUNCTION_NAME_SIZE];
    int32_t value = 0;
    if (!stream->ReadString(name, sizeof(name)) || strlen(name) >= sizeof(name) - 1 || !StreamReadI32(stream, value))
        return false;
    // Without the hook the name and value have still been consumed, so the next field starts at
    // the right byte.
    if (g_SaveLinks.m_pfnFunctionHandle)
        handle = g_SaveLinks.m_pfnFunctionHandle(name, value);
    return true;
}

// With SAVE_ABSOLUTE the object is ignored and m_nOffset is itself the address.
uint8_t* FieldAddress(void* object, const tSaveField& field)
{
    return (field.m_dwFlags & SAVE_ABSOLUTE) ? reinterpret_cast<uint8_t*>(field.m_nOffset)
                                             : static_cast<uint8_t*>(object) + field.m_nOffset;
}

// Bytes of one element for the types copied as they stand; 0 for the others.
int RawSize(const tSaveField& field)
{
    // The 0 for other kinds is what makes SaveField and LoadField go on to their next tests.
    // Script numbers belong here because they are saved untouched and translated only after
    // loading.
    switch (field.m_nType) {
    case SAVE_BYTE:
    case SAVE_CHAR:
    case SAVE_UCHAR: return 1;
    case SAVE_SHORT:
    case SAVE_USHORT: return 2;
    case SAVE_INT:
    case SAVE_UINT:
    case SAVE_FLOAT:
    case SAVE_DWORD:
    case SAVE_SCRIPT_NUMBER: return 4;
    case SAVE_INT64:
    case SAVE_DOUBLE: return 8;
    case SAVE_VECTOR: return 12;
    case SAVE_MATRIX33: return 36;
    case SAVE_MATRIX44: return 64;
    default: return 0;
    }
}

// The saver of a kind served above the core; null, with a line naming the kind,
// while the entry misses the function asked for.
template <typename Function>
Function SaverOf(int32_t type, Function tFieldSaver::*entry, const char* what)
{
    // The type indexes the table unchecked, so callers must have passed it through
    // IsSaverFieldType first.
    const Function function = s_aSavers[type].*entry;
    if (!function)
        Printf(CH_LOADSAVE, "No saver can %s fields of kind %s (%d)\n", what, SaverTypeName(type), type);
    return function;
}

bool SaveField(cStream* stream, void* object, const tSaveField& field)
{
    uint8_t* address = FieldAddress(object, field);
    const int count = field.m_nCount;
    // Three SAVE_VECTOR elements are written as one block of 12 * 3 = 36 bytes.
    if (const int size = RawSize(field))
        return StreamWrite(stream, address, size * count);
    // The shift drops the flag bits and leaves the size: flags 0x000C0001 give 12, and a count of
    // 4 then writes 48 bytes.
    if (field.m_nType == SAVE_RECORD)
        return StreamWrite(stream, address, (int)(field.m_dwFlags >> 16) * count);
    if (IsSaverFieldType(field.m_nType)) {
        const auto save = SaverOf(field.m_nType, &tFieldSaver::m_pfnSave, "save");
        return save && save(stream, object, address, field);
    }
    switch (field.m_nType) {
    case SAVE_STRING: return WriteText(stream, *reinterpret_cast<char**>(address));
    case SAVE_ENTITY_REF:
        // Each element becomes its index in the entity reference list; a null pointer or an entity
        // that is not listed is written as -1.
        for (int i = 0; i < count; i++)
            if (!StreamWriteI32(stream, FindEntityReference(reinterpret_cast<cObjEntity**>(address) + i)))
                return false;
        return true;
    case SAVE_STATIC_PTR: return true;
    case SAVE_RECORD_PTR: {
        const void* record = *reinterpret_cast<void**>(address);
        return StreamWriteI32(stream, record ? 1 : 0) && (!record || StreamWrite(stream, record, (int)(field.m_dwFlags >> 16)));
    }
    case SAVE_SCRIPT_OBJECT: {
        void* scriptObject = *reinterpret_cast<void**>(address);
        const int32_t id = scriptObject && g_SaveLinks.m_pfnScriptObjectId ? g_SaveLinks.m_pfnScriptObjectId(scriptObject)
                                                                           : -1;
        return StreamWriteI32(stream, id);
    }
    case SAVE_SCRIPT_FUNCTION: return WriteFunction(stream, *reinterpret_cast<void**>(address));
    default: return false;
    }
}

// Must consume exactly the bytes SaveField writes for the same descriptor, or the fields after it
// are read from the wrong position.
bool LoadField(cStream* stream, void* object, const tSaveField& field)
{
    uint8_t* address = FieldAddress(object, field);
    const int count = field.m_nCount;
    if (const int size = RawSize(field)) {
        if (!StreamRead(stream, address, size * count))
            return false;
        // Translated in place after the raw read; a number with no translation becomes -1.
        if (field.m_nType == SAVE_SCRIPT_NUMBER)
            for (int i = 0; i < count; i++)
                reinterpret_cast<int32_t*>(address)[i] = Translate(reinterpret_cast<int32_t*>(address)[i]);
        return true;
    }
    if (field.m_nType == SAVE_RECORD)
        return StreamRead(stream, address, (int)(field.m_dwFlags >> 16) * count);
    if (IsSaverFieldType(field.m_nType)) {
        const auto load = SaverOf(field.m_nType, &tFieldSaver::m_pfnLoad, "load");
        return load && load(stream, object, address, field);
    }
    switch (field.m_nType) {
    case SAVE_STRING: {
        char*& member = *reinterpret_cast<char**>(address);
        char* text = nullptr;
        // The new text is read before the old one is released, so a failed read leaves the member
        // as it was. The member must hold null or a block that SafeFree can take, never an
        // uninitialised pointer.
        if (!ReadText(stream, text))
            return false;
        if (member)
            cDebugSystem::SafeFree(member);
        member = text;
        return true;
    }
    case SAVE_ENTITY_REF:
        for (int i = 0; i < count; i++) {
            int32_t reference = -1;
            if (!StreamReadI32(stream, reference))
                return false;
            // The slot carries the number as a pointer just long enough for AddEntityPtr4Relink to
            // take it out and null the slot. Widening through intptr_t keeps the sign, so -1 comes
            // back as -1.
            cObjEntity** slot = reinterpret_cast<cObjEntity**>(address) + i;
            *slot = reinterpret_cast<cObjEntity*>((intptr_t)reference);
            AddEntityPtr4Relink(slot);
        }
        return true;
    case SAVE_STATIC_PTR: return true;
    case SAVE_RECORD_PTR: {
        int32_t present = 0;
        if (!StreamReadI32(stream, present))
            return false;
        void* block = nullptr;
        if (present) {
            const int size = (int)(field.m_dwFlags >> 16);
            // Checked before allocating, so a truncated stream fails without a block to release.
            if (size > StreamBytesLeft(stream))
                return false;
            // A size of 0 still allocates one byte, so that a record saved as present does not
            // load as null.
            block = cDebugSystem::SafeMalloc(size > 0 ? (size_t)size : 1);
            if (!StreamRead(stream, block, size)) {
                cDebugSystem::SafeFree(block);
                return false;
            }
        }
        *reinterpret_cast<void**>(address) = block;
        return true;
    }
    case SAVE_SCRIPT_OBJECT: {
        int32_t id = -1;
        if (!StreamReadI32(stream, id))
            return false;
        // Two steps: the saved id is translated to an index, and the index is looked up as an
        // object. An id of -1 means null and skips the translation.
        const int32_t index = id != -1 ? Translate(id) : -1;
        *reinterpret_cast<void**>(address) =
            index != -1 && g_SaveLinks.m_pfnScriptObject ? g_SaveLinks.m_pfnScriptObject(index) : nullptr;
        return true;
    }
    case SAVE_SCRIPT_FUNCTION: return ReadFunction(stream, *reinterpret_cast<void**>(address));
    default: return false;
    }
}

} // namespace

// Stops at the first field that fails; what the earlier fields wrote stays in the stream, so the
// caller must discard it on 0.
int SaveFields(cStream* stream, const char* section, void* object, const tSaveField* fields, int count)
{
    guard(SaveFields);
    for (int i = 0; i < count; i++)
        if (!SaveField(stream, object, fields[i])) {
            Printf(CH_LOADSAVE, "%s: field %d (type %d) could not be saved\n", section ? section : "", i,
                   fields[i].m_nType);
            return 0;
        }
    return 1;
    unguard;
}

// On 0 the object is partly loaded: the fields before the failing one already hold their new
// values.
int LoadFields(cStream* stream, const char* section, void* object, const tSaveField* fields, int count)
{
    guard(LoadFields);
    for (int i = 0; i < count; i++)
        if (!LoadField(stream, object, fields[i])) {
            Printf(CH_LOADSAVE, "%s: field %d (type %d) could not be loaded\n", section ? section : "", i,
                   fields[i].m_nType);
            return 0;
        }
    return 1;
    unguard;
}

// The object must point to a cObjEntity exactly, since the cast from void* adjusts nothing. Static
// pointer targets go to the process-wide list, not to the list passed in. Plain SAVE_ENTITY_REF
// fields add nothing, as the entities they point to are not owned.
void EnumEntities(cList<cObjEntity*>* list, void* object, const tSaveField* fields, int count)
{
    guard(EnumEntities);
    AddEntityReference(list, nullptr, static_cast<cObjEntity*>(object));
    for (int i = 0; i < count; i++) {
        const tSaveField& field = fields[i];
        uint8_t* address = FieldAddress(object, field);
        if (field.m_nType == SAVE_STATIC_PTR)
            AddStaticPtr4Relink(address);
        // A kind without a saver lists nothing: its save fails and says so.
        else if (IsSaverFieldType(field.m_nType))
            if (const auto enumerate = s_aSavers[field.m_nType].m_pfnEnumEntities)
                enumerate(list, object, address, field);
    }
    unguard;
}

int SaveString(cStream* stream, const char* text)
{
    guard(SaveString);
    return WriteText(stream, text) ? 1 : 0;
    unguard;
}

char* LoadStringA(cStream* stream)
{
    guard(LoadStringA);
    char* text = nullptr;
    ReadText(stream, text);
    return text;
    unguard;
}

// Overwrites *text without releasing it, so the caller must not leave its last reference to a
// block there.
int LoadStringChecked(cStream* stream, char** text)
{
    guard(LoadStringChecked);
    return ReadText(stream, *text) ? 1 : 0;
    unguard;
}

// Also serves as the bounds check for s_aSavers, as the kinds it accepts all lie below
// SAVE_FIELD_TYPE_COUNT.
bool IsSaverFieldType(int32_t type)
{
    return SaverTypeName(type) != nullptr;
}

// Answers the entry it replaces, so a caller can put it back later; an empty saver clears the
// entry.
tFieldSaver SetFieldSaver(int32_t type, const tFieldSaver& saver)
{
    if (!IsSaverFieldType(type)) {
        Printf(CH_LOADSAVE, "Fields of kind %d are served by the serialiser itself: no saver is set\n", type);
        return {};
    }
    const tFieldSaver previous = s_aSavers[type];
    s_aSavers[type] = saver;
    return previous;
}

tFieldSaver GetFieldSaver(int32_t type)
{
    return IsSaverFieldType(type) ? s_aSavers[type] : tFieldSaver{};
}
