/*
 * Builds a throwaway world of three entities and runs each one's Save or Load against a stream, in
 * slot order, stopping at the first that fails. The world works through process-wide state: its
 * constructor points g_SaveLinks, g_pModelManager and the reference list at itself and at the
 * tables here, and its destructor takes them down again. Two worlds therefore must not be alive at
 * once. Saving fills the world according to the variant first; loading starts from an unfilled one
 * and relinks at the end.
 */
#include "SaveWorld.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/containers/SafePtrList.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "engine/core/save/SaveFields.h"
#include "engine/core/save/SaveLinks.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/model/Model.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/object/PhysicsObject.h"
#include "support/SaveWorldParts.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace fuzz {

namespace {

// Lives outside the holder and is reached through its address in the field table, so its value
// carries over from one world to the next.
int32_t g_nAbsolute = 0;
// Only the addresses of these elements matter. The links find an element's index by subtracting
// the array's start, so a handle must point into its own array.
int g_aScriptObjects[4];
int g_aFunctions[2];
const char* const s_apFunctionNames[2] = { "OnBite", "OnCast" };
// The body is empty because only the address is used, both as a listed static pointer and as a
// physics object's collision callback.
void OnCollision(void*, void*) {}

class cTarget : public test::cSavedTarget<cTarget>
{
public:
    static cEntityReplicator s_Record;
};
cEntityReplicator cTarget::s_Record = { "cFuzzTarget", sizeof(cTarget), "fuzz_target", -1, 0, nullptr, cTarget::Create };

class cHolder : public test::cSavedHolder<cHolder, cTarget>
{
public:
    static constexpr const char* kSection = "cFuzzHolder";
    static const tSaveField* Fields(int& count);
    static cEntityReplicator s_Record;
};
cEntityReplicator cHolder::s_Record = { "cFuzzHolder", sizeof(cHolder), "fuzz_holder", -1, 0, nullptr, cHolder::Create };

#define FIELD(type, member, count) SAVED_MEMBER(cHolder, type, member, count)

const tSaveField* cHolder::Fields(int& count)
{
    // An entry's second value is an offset into cHolder, except under SAVE_ABSOLUTE, where it is
    // the address itself.
    static const tSaveField fields[] = {
        FIELD(SAVE_BYTE, m_aBytes, 3),
        FIELD(SAVE_CHAR, m_cChar, 1),
        FIELD(SAVE_SHORT, m_nShort, 1),
        FIELD(SAVE_UCHAR, m_nUChar, 1),
        FIELD(SAVE_USHORT, m_nUShort, 1),
        FIELD(SAVE_UINT, m_nUInt, 1),
        FIELD(SAVE_INT64, m_nInt64, 1),
        FIELD(SAVE_DWORD, m_dwWord, 1),
        FIELD(SAVE_INT, m_aInts, 2),
        FIELD(SAVE_FLOAT, m_fFloat, 1),
        FIELD(SAVE_DOUBLE, m_dDouble, 1),
        FIELD(SAVE_VECTOR, m_vVector, 1),
        FIELD(SAVE_MATRIX33, m_aMatrix33, 1),
        FIELD(SAVE_MATRIX44, m_aMatrix44, 1),
        FIELD(SAVE_STRING, m_pszText, 1),
        FIELD(SAVE_ENTITY_REF, m_apRefs, 3),
        FIELD(SAVE_ENTITY_LIST, m_List, 1),
        FIELD(SAVE_ENTITY, m_apOwned, 2),
        FIELD(SAVE_STATIC_PTR, m_pfnCallback, 1),
        { SAVE_STATIC_PTR, (intptr_t)&OnCollision, 1, SAVE_ABSOLUTE },
        FIELD(SAVE_RECORD, m_Record, 1),
        { SAVE_RECORD_PTR, (intptr_t)offsetof(cHolder, m_pRecord), 1, SaveFieldSize(sizeof(test::tSavedRecord)) },
        FIELD(SAVE_SHADER, m_aShaders, 2),
        FIELD(SAVE_SCRIPT_NUMBER, m_aScriptNumbers, 2),
        FIELD(SAVE_SCRIPT_OBJECT, m_pScriptObject, 1),
        FIELD(SAVE_SCRIPT_FUNCTION, m_pScriptFunction, 1),
        FIELD(SAVE_MODEL, m_apModels, 2),
        FIELD(SAVE_PHYS_ITEM, m_pJoint, 1),
        { SAVE_PHYS_BODY, (intptr_t)offsetof(cHolder, m_pPhysObj), 1, SaveFieldSize(sizeof(void*)) },
        { SAVE_INT, (intptr_t)&g_nAbsolute, 1, SAVE_ABSOLUTE | SaveFieldSize(4) },
    };
    return Listed(fields, count);
}

void InstallLinks()
{
    // The shader pair knows a single shader: 5 becomes "water" and "water" becomes 5. Other
    // indices give null and other names -1.
    g_SaveLinks.m_pfnShaderName = [](int index) -> const char* { return index == 5 ? "water" : nullptr; };
    g_SaveLinks.m_pfnShaderIndex = [](const char* name) { return strcmp(name, "water") == 0 ? 5 : -1; };
    // Undoes the offset of 100 that m_pfnScriptObjectId adds: element 3 is saved as 103, which
    // translates back to 3, while 99 or 104 gives -1.
    g_SaveLinks.m_pfnTranslate = [](int32_t number) { return number >= 100 && number < 104 ? number - 100 : -1; };
    g_SaveLinks.m_pfnScriptObjectId = [](void* object) {
        return (int32_t)(static_cast<int*>(object) - g_aScriptObjects) + 100;
    };
    g_SaveLinks.m_pfnScriptObject = [](int32_t index) -> void* {
        return index >= 0 && index < 4 ? &g_aScriptObjects[index] : nullptr;
    };
    g_SaveLinks.m_pfnFunctionName = [](void* handle) -> const char* {
        return s_apFunctionNames[static_cast<int*>(handle) - g_aFunctions];
    };
    g_SaveLinks.m_pfnFunctionValue = [](void* handle) { return (int32_t)(static_cast<int*>(handle) - g_aFunctions); };
    // Name and value must both match: "OnCast" with 1 finds the second handle, "OnCast" with 0
    // finds nothing.
    g_SaveLinks.m_pfnFunctionHandle = [](const char* name, int32_t value) -> void* {
        for (int i = 0; i < 2; i++)
            if (strcmp(name, s_apFunctionNames[i]) == 0 && value == i)
                return &g_aFunctions[i];
        return nullptr;
    };
}

void Register()
{
    // The static's initialiser runs once per process, so building a world for every input does not
    // add the same two records again.
    static const bool s_bDone = [] {
        cObjManager::AddReplicator(&cHolder::s_Record);
        cObjManager::AddReplicator(&cTarget::s_Record);
        return true;
    }();
    (void)s_bDone;
}

// A holder in slot 0 and two targets in slots 1 and 2; the links and the model
// manager are installed while it lives.
struct cWorld : test::tSavedSlots<cHolder>
{
    test::cSavedModels models;

    cWorld()
    {
        // Registration comes before Make, which asks for the entities by their class names.
        Register();
        InstallLinks();
        g_pModelManager = &models;
        Make("fuzz_holder", "fuzz_target");
        SetReferenceEntityList(&manager);
        BuildReferenceList();
    }
    ~cWorld()
    {
        // References are dropped while the targets they point to still exist; the links and the
        // model manager are reset only after the entities are gone.
        holder->DropReferences();
        ClearReferenceList();
        SetReferenceEntityList(nullptr);
        manager.DeleteAllObjects();
        g_SaveLinks = tSaveLinks();
        g_pModelManager = nullptr;
    }
};

// Variants other than 2 borrow one of the world's bodies; variant 2 nests a second holder and gets
// a physics object of its own.
void Fill(cWorld& world, int variant)
{
    cHolder& h = *world.holder;
    h.m_aBytes[0] = 1;
    h.m_aBytes[2] = 0xFE;
    h.m_cChar = 'q';
    h.m_nShort = -300;
    h.m_nUShort = 65000;
    h.m_nInt64 = -1234567890123LL;
    h.m_aInts[1] = -1;
    h.m_fFloat = 3.25f;
    h.m_dDouble = -1e100;
    h.m_vVector[1] = -2;
    h.m_aMatrix44[3][3] = 1;
    h.m_pszText = sstrdup(variant == 1 ? "a saved text" : "");
    h.m_apRefs[0] = world.a;
    h.m_apRefs[2] = world.b;
    // The pointers above were stored directly, so the targets' counts are raised by hand.
    world.a->AddRef();
    world.b->AddRef();
    h.FillListsAndRecords(world.a, world.b, &g_aScriptObjects[3]);
    h.m_pScriptFunction = &g_aFunctions[1];
    h.m_apModels[1] = world.models.GetModel("boat.mdl", 0);
    h.m_pJoint = &world.physics.m_aJoints[2];
    g_nAbsolute = 31;
    if (variant == 2) {
        // An owned holder inside, and an own body with the collision callback.
        cHolder* inner = static_cast<cHolder*>(cObjManager::CreateEntity("fuzz_holder", 0));
        inner->m_pszText = sstrdup("inner");
        h.m_apOwned[1] = inner;
        h.m_pPhysObj = new cPhysicsObject;
        h.m_pPhysObj->m_pBody->m_nObjIndex = 9;
        h.m_pPhysObj->m_pfnOnCollision = &OnCollision;
    } else {
        h.m_pPhysObj = &world.physics.m_aBodies[1];
    }
}

} // namespace

int SaveWorld(cStream* stream, int variant)
{
    cWorld world;
    // kOtherSlot is filled as variant 1, so what sets it apart is the slot changed below.
    if (variant)
        Fill(world, variant == kOtherSlot ? 1 : variant);
    // Owned entities and static pointers are listed once filled.
    BuildReferenceList();
    // The first target's block names the second's slot, as a damaged save did; the
    // world's own table gets it back before it is cleared.
    const int16_t slot = world.a->m_State.m_nSlot;
    // With the targets in slots 1 and 2, both blocks are now written with slot 2.
    if (variant == kOtherSlot)
        world.a->m_State.m_nSlot = world.b->m_State.m_nSlot;
    int saved = 1;
    for (int i = 0; i < world.manager.m_nCount && saved; i++)
        saved = world.manager.m_ppEntities[i]->Save(stream);
    // Reached after a failed save too, since the loop ends instead of returning.
    world.a->m_State.m_nSlot = slot;
    return saved ? 1 : 0;
}

int LoadWorld(cStream* stream)
{
    cWorld world;
    int loaded = 1;
    for (int i = 0; i < world.manager.m_nCount && loaded; i++)
        loaded = world.manager.m_ppEntities[i]->Load(stream);
    // Relinking waits for the whole loop because the holder in slot 0 is read before the targets
    // it may refer to.
    if (loaded)
        RelinkEntityReferences();
    return loaded;
}

} // namespace fuzz
