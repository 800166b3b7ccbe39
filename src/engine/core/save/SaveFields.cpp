#include "engine/core/save/SaveFields.h"

#include <cstring>

#include "engine/core/containers/SafePtrList.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "engine/core/io/StreamIO.h"
#include "engine/core/save/SaveLinks.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysManager.h"
#include "engine/physics/PhysicsObject.h"
#include "engine/shader/ShaderManager.h"

tSaveLinks g_SaveLinks;

namespace {

// Names hold at most 143 and 254 characters. The buffers take one more, so that
// a longer name, whose rest would stay in the stream, is seen and refused.
constexpr int ENTITY_NAME_SIZE = 145;
constexpr int FUNCTION_NAME_SIZE = 256;

// Owned entities are read through recursion: a deeper nesting is refused before
// it exhausts the stack.
constexpr int MAX_ENTITY_DEPTH = 256;
int s_nEntityDepth = 0;

struct tEntityNesting
{
    tEntityNesting() { ++s_nEntityDepth; }
    ~tEntityNesting() { --s_nEntityDepth; }
    tEntityNesting(const tEntityNesting&) = delete;
    tEntityNesting& operator=(const tEntityNesting&) = delete;
};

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
    block[length - 1] = 0;
    text = block;
    return true;
}

bool WriteModel(cStream* stream, cModel* model)
{
    if (!StreamWriteI32(stream, model ? 1 : 0))
        return false;
    if (!model)
        return true;
    if (!WriteText(stream, model->m_pszFileName))
        return false;
    if (!model->m_pszFileName || !model->m_pszFileName[0])
        return true;
    return model->Save(stream) != 0;
}

bool ReadModel(cStream* stream, void* owner, cModel*& model)
{
    model = nullptr;
    int32_t present = 0;
    if (!StreamReadI32(stream, present))
        return false;
    if (!present)
        return true;
    char* name = nullptr;
    if (!ReadText(stream, name))
        return false;
    if (!name || !name[0]) {
        if (name)
            cDebugSystem::SafeFree(name);
        return true;
    }
    model = g_pModelManager ? g_pModelManager->GetModel(name, 0) : nullptr;
    cDebugSystem::SafeFree(name);
    // The model's own state follows in the stream; without the model it cannot be passed over.
    if (!model)
        return false;
    model->SetSavedOwner(owner);
    return model->Load(stream) != 0;
}

bool WriteEntity(cStream* stream, cObjEntity* entity)
{
    if (!StreamWriteI32(stream, entity ? 1 : 0))
        return false;
    if (!entity)
        return true;
    const cEntityReplicator* record = entity->GetReplicator();
    const char* name = record && record->m_pszLevelName ? record->m_pszLevelName : "";
    return StreamWrite(stream, name, (int)strlen(name) + 1) && entity->Save(stream) != 0;
}

bool ReadEntity(cStream* stream, cObjEntity*& entity)
{
    guard(LoadEntity);
    entity = nullptr;
    int32_t present = 0;
    if (!StreamReadI32(stream, present))
        return false;
    if (!present)
        return true;
    char name[ENTITY_NAME_SIZE];
    if (!stream->ReadString(name, sizeof(name)) || strlen(name) >= sizeof(name) - 1)
        return false;
    if (!name[0])
        return true;
    const tEntityNesting nesting;
    if (s_nEntityDepth > MAX_ENTITY_DEPTH) {
        Printf(CH_LOADSAVE, "Saved entities nested more than %d deep\n", MAX_ENTITY_DEPTH);
        return false;
    }
    entity = cObjManager::CreateEntity(name, 0);
    if (!entity)
        error_exit(CH_LOADSAVE, "Cannot create entity '%s' of a saved game\n", name);
    return entity->Load(stream) != 0;
    unguard;
}

cObjEntity* EntityOf(void* object)
{
    return static_cast<cObjEntity*>(object);
}

cPhysManager* PhysManagerOf(cObjEntity* entity)
{
    return entity && entity->m_pObjManager ? entity->m_pObjManager->m_pPhysManager : nullptr;
}

bool WriteBody(cStream* stream, cObjEntity* entity, cPhysicsObject* body)
{
    if (!StreamWriteI32(stream, body ? 1 : 0))
        return false;
    if (!body)
        return true;
    const uint8_t shared = body->m_bShared ? 1 : 0;
    if (!StreamWriteI32(stream, body->m_nIndex) || !StreamWrite(stream, &shared, 1))
        return false;
    if (!shared) {
        cPhysManager* manager = body->m_pPhysManager ? body->m_pPhysManager : PhysManagerOf(entity);
        if (!manager || !manager->Save(stream, body))
            return false;
    }
    return StreamWriteI32(stream, FindPtrReference(body->m_pfnColCallback)) && StreamWriteI32(stream, body->m_nCallbackMask);
}

bool ReadBody(cStream* stream, cObjEntity* entity, cPhysicsObject*& member)
{
    if (member) {
        entity->DestroyPhysModel();
        member = nullptr;
    }
    int32_t present = 0;
    if (!StreamReadI32(stream, present))
        return false;
    if (!present)
        return true;
    int32_t index = -1;
    uint8_t shared = 0;
    if (!StreamReadI32(stream, index) || !StreamRead(stream, &shared, 1) || shared > 1)
        return false;
    cPhysManager* manager = PhysManagerOf(entity);
    cPhysicsObject* body = nullptr;
    if (shared == 1) {
        if (manager) {
            body = manager->GetObject(index);
            manager->RestoreObjEntity(index, entity);
        }
    } else {
        // The body's record follows; only the manager can read past it.
        if (!manager || !manager->Load(stream, &body))
            return false;
    }
    member = body;
    if (body)
        body->m_pOwner = entity;
    int32_t callback = -1;
    int32_t word = 0;
    if (!StreamReadI32(stream, callback) || !StreamReadI32(stream, word))
        return false;
    if (body)
        if (void* address = GetPtrFromReference(callback)) {
            body->m_pfnColCallback = address;
            body->m_nCallbackMask = word;
            body->m_pCallbackUser = entity;
        }
    return true;
}

bool WriteShader(cStream* stream, int32_t index)
{
    const char* name = index != -1 && g_SaveLinks.m_pfnShaderName ? g_SaveLinks.m_pfnShaderName(index) : nullptr;
    return WriteText(stream, name);
}

bool ReadShader(cStream* stream, int32_t& index)
{
    char* name = nullptr;
    if (!ReadText(stream, name))
        return false;
    index = -1;
    if (!name)
        return true;
    if (g_SaveLinks.m_pfnShaderIndex)
        index = g_SaveLinks.m_pfnShaderIndex(name);
    if (index == -1 && g_pShaderManager) {
        g_pShaderManager->BeginShadersLoad();
        index = g_pShaderManager->LoadShader(name);
        g_pShaderManager->EndShadersLoad();
    }
    cDebugSystem::SafeFree(name);
    return true;
}

int32_t Translate(int32_t number)
{
    return g_SaveLinks.m_pfnTranslate ? g_SaveLinks.m_pfnTranslate(number) : -1;
}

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
    if (g_SaveLinks.m_pfnFunctionHandle)
        handle = g_SaveLinks.m_pfnFunctionHandle(name, value);
    return true;
}

uint8_t* FieldAddress(void* object, const tSaveField& field)
{
    return (field.m_dwFlags & SAVE_ABSOLUTE) ? reinterpret_cast<uint8_t*>(field.m_nOffset)
                                             : static_cast<uint8_t*>(object) + field.m_nOffset;
}

// Bytes of one element for the types copied as they stand; 0 for the others.
int RawSize(const tSaveField& field)
{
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

bool SaveField(cStream* stream, void* object, const tSaveField& field)
{
    uint8_t* address = FieldAddress(object, field);
    const int count = field.m_nCount;
    if (const int size = RawSize(field))
        return StreamWrite(stream, address, size * count);
    if (field.m_nType == SAVE_RECORD)
        return StreamWrite(stream, address, (int)(field.m_dwFlags >> 16) * count);
    switch (field.m_nType) {
    case SAVE_STRING: return WriteText(stream, *reinterpret_cast<char**>(address));
    case SAVE_MODEL:
        for (int i = 0; i < count; i++)
            if (!WriteModel(stream, reinterpret_cast<cModel**>(address)[i]))
                return false;
        return true;
    case SAVE_ENTITY:
        for (int i = 0; i < count; i++)
            if (!WriteEntity(stream, reinterpret_cast<cObjEntity**>(address)[i]))
                return false;
        return true;
    case SAVE_ENTITY_REF:
        for (int i = 0; i < count; i++)
            if (!StreamWriteI32(stream, FindEntityReference(reinterpret_cast<cObjEntity**>(address) + i)))
                return false;
        return true;
    case SAVE_ENTITY_LIST: {
        cSafePtrList<cObjEntity>* list = reinterpret_cast<cSafePtrList<cObjEntity>*>(address);
        if (!StreamWriteI32(stream, list->GetCount()))
            return false;
        cObjEntity** slots = list->GetData();
        for (int i = 0; i < list->GetCount(); i++)
            if (!StreamWriteI32(stream, FindEntityReference(slots + i)))
                return false;
        return true;
    }
    case SAVE_STATIC_PTR: return true;
    case SAVE_PHYS_BODY:
        return WriteBody(stream, EntityOf(object), *reinterpret_cast<cPhysicsObject**>(address));
    case SAVE_PHYS_ITEM: {
        const cJoint* item = *reinterpret_cast<cJoint**>(address);
        return StreamWriteI32(stream, item ? item->m_nIndex : -1);
    }
    case SAVE_RECORD_PTR: {
        const void* record = *reinterpret_cast<void**>(address);
        return StreamWriteI32(stream, record ? 1 : 0) && (!record || StreamWrite(stream, record, (int)(field.m_dwFlags >> 16)));
    }
    case SAVE_SHADER:
        for (int i = 0; i < count; i++)
            if (!WriteShader(stream, reinterpret_cast<int32_t*>(address)[i]))
                return false;
        return true;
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

bool LoadField(cStream* stream, void* object, const tSaveField& field)
{
    uint8_t* address = FieldAddress(object, field);
    const int count = field.m_nCount;
    if (const int size = RawSize(field)) {
        if (!StreamRead(stream, address, size * count))
            return false;
        if (field.m_nType == SAVE_SCRIPT_NUMBER)
            for (int i = 0; i < count; i++)
                reinterpret_cast<int32_t*>(address)[i] = Translate(reinterpret_cast<int32_t*>(address)[i]);
        return true;
    }
    if (field.m_nType == SAVE_RECORD)
        return StreamRead(stream, address, (int)(field.m_dwFlags >> 16) * count);
    switch (field.m_nType) {
    case SAVE_STRING: {
        char*& member = *reinterpret_cast<char**>(address);
        char* text = nullptr;
        if (!ReadText(stream, text))
            return false;
        if (member)
            cDebugSystem::SafeFree(member);
        member = text;
        return true;
    }
    case SAVE_MODEL:
        for (int i = 0; i < count; i++)
            if (!ReadModel(stream, object, reinterpret_cast<cModel**>(address)[i]))
                return false;
        return true;
    case SAVE_ENTITY:
        for (int i = 0; i < count; i++)
            if (!ReadEntity(stream, reinterpret_cast<cObjEntity**>(address)[i]))
                return false;
        return true;
    case SAVE_ENTITY_REF:
        for (int i = 0; i < count; i++) {
            int32_t reference = -1;
            if (!StreamReadI32(stream, reference))
                return false;
            cObjEntity** slot = reinterpret_cast<cObjEntity**>(address) + i;
            *slot = reinterpret_cast<cObjEntity*>((intptr_t)reference);
            AddEntityPtr4Relink(slot);
        }
        return true;
    case SAVE_ENTITY_LIST: {
        int32_t entries = 0;
        // The count comes from the stream: each entry needs its word in what is left.
        if (!StreamReadI32(stream, entries) || entries < 0 || (int64_t)entries * 4 > StreamBytesLeft(stream))
            return false;
        cSafePtrList<cObjEntity>* list = reinterpret_cast<cSafePtrList<cObjEntity>*>(address);
        list->SetSize(entries);
        cObjEntity** slots = list->GetData();
        for (int i = 0; i < entries; i++) {
            int32_t reference = -1;
            if (!StreamReadI32(stream, reference))
                return false;
            slots[i] = reinterpret_cast<cObjEntity*>((intptr_t)reference);
            AddEntityPtr4Relink(slots + i);
        }
        return true;
    }
    case SAVE_STATIC_PTR: return true;
    case SAVE_PHYS_BODY:
        return ReadBody(stream, EntityOf(object), *reinterpret_cast<cPhysicsObject**>(address));
    case SAVE_PHYS_ITEM: {
        int32_t index = -1;
        if (!StreamReadI32(stream, index))
            return false;
        cPhysManager* manager = PhysManagerOf(EntityOf(object));
        *reinterpret_cast<cJoint**>(address) = index != -1 && manager ? manager->GetJoint(index) : nullptr;
        return true;
    }
    case SAVE_RECORD_PTR: {
        int32_t present = 0;
        if (!StreamReadI32(stream, present))
            return false;
        void* block = nullptr;
        if (present) {
            const int size = (int)(field.m_dwFlags >> 16);
            if (size > StreamBytesLeft(stream))
                return false;
            block = cDebugSystem::SafeMalloc(size > 0 ? (size_t)size : 1);
            if (!StreamRead(stream, block, size)) {
                cDebugSystem::SafeFree(block);
                return false;
            }
        }
        *reinterpret_cast<void**>(address) = block;
        return true;
    }
    case SAVE_SHADER:
        for (int i = 0; i < count; i++)
            if (!ReadShader(stream, reinterpret_cast<int32_t*>(address)[i]))
                return false;
        return true;
    case SAVE_SCRIPT_OBJECT: {
        int32_t id = -1;
        if (!StreamReadI32(stream, id))
            return false;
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

void EnumEntities(cList<cObjEntity*>* list, void* object, const tSaveField* fields, int count)
{
    guard(EnumEntities);
    AddEntityReference(list, nullptr, EntityOf(object));
    for (int i = 0; i < count; i++) {
        const tSaveField& field = fields[i];
        uint8_t* address = FieldAddress(object, field);
        if (field.m_nType == SAVE_ENTITY) {
            for (int k = 0; k < field.m_nCount; k++)
                if (cObjEntity* owned = reinterpret_cast<cObjEntity**>(address)[k])
                    AddEntityReference(list, EntityOf(object), owned);
        } else if (field.m_nType == SAVE_STATIC_PTR) {
            AddStaticPtr4Relink(address);
        }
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

int LoadStringChecked(cStream* stream, char** text)
{
    guard(LoadStringChecked);
    return ReadText(stream, *text) ? 1 : 0;
    unguard;
}

int SaveModel(cStream* stream, cModel** models, int index)
{
    guard(SaveModel);
    return WriteModel(stream, models[index]) ? 1 : 0;
    unguard;
}

cModel* LoadModel(cStream* stream, void* owner)
{
    guard(LoadModel);
    cModel* model = nullptr;
    return ReadModel(stream, owner, model) ? model : nullptr;
    unguard;
}

int SaveEntity(cStream* stream, cObjEntity* entity)
{
    guard(SaveEntity);
    return WriteEntity(stream, entity) ? 1 : 0;
    unguard;
}

cObjEntity* LoadEntity(cStream* stream, void* owner)
{
    guard(LoadEntity);
    cObjEntity* entity = nullptr;
    if (ReadEntity(stream, entity))
        return entity;
    // The caller gets nothing to release: an entity whose load failed goes here.
    if (entity)
        entity->InternalRelease();
    return nullptr;
    unguard;
}
