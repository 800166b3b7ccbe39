/*
 * Saves objects through tables of field descriptions, loads them into freshly made ones and
 * compares the two. Pointers cannot be saved as addresses, so entities, static pointers, shared
 * bodies and joints travel as indices and are looked up in the world being loaded. A pass sets the
 * entity list, builds the reference list, walks the entities in slot order and clears the list; a
 * load relinks before clearing. Reference lists, links, savers and the model manager are global,
 * so the fixture or the test that changed them puts them back.
 */
#include "engine/core/save/SaveFields.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/containers/SafePtrList.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/save/FieldSavers.h"
#include "engine/core/save/SaveLinks.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSaver.h"
#include "engine/object/EntitySavers.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "support/LogCapture.h"
#include "support/SaveWorldParts.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

// Saved through its address instead of an offset into an object, so a load writes to this same
// variable.
int g_nStatic = 0;
void OnCollision(void*, void*) {}

// A target of references.
class cTarget : public test::cSavedTarget<cTarget>
{
public:
    static cEntityReplicator s_Record;
};
// The string "test_target" is the name CreateEntity is asked for; it finds the class once the
// record has been passed to AddReplicator.
cEntityReplicator cTarget::s_Record = { "cTarget", sizeof(cTarget), "test_target", -1, 0, nullptr, cTarget::Create };

// The shared holder under a field list of the kinds a save of objects meets.
class cHolder : public test::cSavedHolder<cHolder, cTarget>
{
public:
    static constexpr const char* kSection = "cHolder";
    static const tSaveField* Fields(int& count);
    static cEntityReplicator s_Record;
};
cEntityReplicator cHolder::s_Record = { "cHolder", sizeof(cHolder), "test_holder", -1, 0, nullptr, cHolder::Create };

// Expands to a braced tSaveField, so it can stand in a table or directly behind the type name, as
// in ObjectsSaveLoadAndRelink.
#define FIELD(type, member, count) SAVED_MEMBER(cHolder, type, member, count)

// Save and load walk this one table, so its order is the order of the bytes in the stream. Two
// entries are spelled out by hand: the record pointer, whose size must be that of the record
// pointed to and not of the pointer, and g_nStatic, whose second value is an address, as
// SAVE_ABSOLUTE says.
const tSaveField* cHolder::Fields(int& count)
{
    static const tSaveField fields[] = {
        FIELD(SAVE_BYTE, m_aBytes, 3),
        FIELD(SAVE_SHORT, m_nShort, 1),
        FIELD(SAVE_INT, m_aInts, 2),
        FIELD(SAVE_FLOAT, m_fFloat, 1),
        FIELD(SAVE_DOUBLE, m_dDouble, 1),
        FIELD(SAVE_VECTOR, m_vVector, 1),
        FIELD(SAVE_MATRIX33, m_aMatrix33, 1),
        FIELD(SAVE_STRING, m_pszText, 1),
        FIELD(SAVE_ENTITY_REF, m_apRefs, 3),
        FIELD(SAVE_ENTITY_LIST, m_List, 1),
        FIELD(SAVE_ENTITY, m_apOwned[0], 1),
        FIELD(SAVE_STATIC_PTR, m_pfnCallback, 1),
        FIELD(SAVE_RECORD, m_Record, 1),
        { SAVE_RECORD_PTR, (intptr_t)offsetof(cHolder, m_pRecord), 1, SaveFieldSize(sizeof(test::tSavedRecord)) },
        FIELD(SAVE_SHADER, m_aShaders, 2),
        FIELD(SAVE_SCRIPT_NUMBER, m_aScriptNumbers[0], 1),
        FIELD(SAVE_SCRIPT_OBJECT, m_pScriptObject, 1),
        FIELD(SAVE_MODEL, m_apModels, 2),
        FIELD(SAVE_PHYS_ITEM, m_pJoint, 1),
        { SAVE_INT, (intptr_t)&g_nStatic, 1, SAVE_ABSOLUTE | SaveFieldSize(4) },
    };
    return Listed(fields, count);
}

int g_aScriptObjects[4];

void InstallLinks()
{
    // Shaders are saved by name because an index may differ between save and load: index 5 gives
    // "water", which comes back as 7. An index without a name gives null, and an unknown name
    // gives -1.
    g_SaveLinks.m_pfnShaderName = [](int index) -> const char* { return index == 5 ? "water" : nullptr; };
    g_SaveLinks.m_pfnShaderIndex = [](const char* name) { return strcmp(name, "water") == 0 ? 7 : -1; };
    g_SaveLinks.m_pfnTranslate = [](int32_t number) { return number >= 100 && number < 104 ? number - 100 : -1; };
    // Ids are array positions plus 100, which the translation above takes off again: object 3 has
    // id 103, translates to 3 and leads back to the same address.
    g_SaveLinks.m_pfnScriptObjectId = [](void* object) {
        return (int32_t)(static_cast<int*>(object) - g_aScriptObjects) + 100;
    };
    g_SaveLinks.m_pfnScriptObject = [](int32_t index) -> void* { return &g_aScriptObjects[index]; };
}

// One manager of a holder in slot 0 and two targets in slots 1 and 2.
struct cWorld : test::tSavedSlots<cHolder>
{
    cWorld() { Make("test_holder", "test_target"); }
};

class SaveFieldsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Replicator records are registered once for the suite, since they are static. The links
        // and the model manager are set anew for every test.
        cObjManager::AddReplicator(&cHolder::s_Record);
        cObjManager::AddReplicator(&cTarget::s_Record);
    }
    void SetUp() override
    {
        InstallLinks();
        g_pModelManager = &m_Models;
    }
    void TearDown() override
    {
        // Runs after a failed ASSERT as well, so a test that stopped halfway leaves no list or
        // link to the next one. g_pModelManager has to be cleared because m_Models ends with the
        // fixture.
        ClearReferenceList();
        SetReferenceEntityList(nullptr);
        g_SaveLinks = tSaveLinks();
        g_pModelManager = nullptr;
    }

    // Writes every entity of the world, in slot order, as a save does.
    void SaveWorld(cWorld& world, cByteStream& stream)
    {
        // The reference list is built from the manager set here, so this call must come first. It
        // must also be the world about to be saved, or its pointers would not be found and would
        // have no index.
        SetReferenceEntityList(&world.manager);
        BuildReferenceList();
        for (int i = 0; i < world.manager.m_nCount; i++)
            ASSERT_EQ(world.manager.m_ppEntities[i]->Save(&stream), 1) << i;
        // A failed ASSERT above returns from this helper before reaching this call; TearDown
        // clears the list then.
        ClearReferenceList();
    }

    // Reads every entity of the world back and relinks, as a load does.
    int LoadWorld(cWorld& world, cByteStream& stream)
    {
        // Saved indices are resolved against this world, so its entities must sit in the same
        // slots as those of the world that was saved.
        SetReferenceEntityList(&world.manager);
        BuildReferenceList();
        stream.Rewind();
        int loaded = 1;
        for (int i = 0; i < world.manager.m_nCount && loaded; i++)
            loaded = world.manager.m_ppEntities[i]->Load(&stream);
        // Relinking waits until all entities are read, because a reference may lead to a later
        // slot: the holder in slot 0 points at slots 1 and 2. After a failed load it is skipped.
        if (loaded)
            RelinkEntityReferences();
        ClearReferenceList();
        return loaded;
    }

    // g_pModelManager points here from SetUp to TearDown.
    test::cSavedModels m_Models;
};

void Fill(cWorld& world)
{
    cHolder& h = *world.holder;
    h.m_aBytes[0] = 1;
    h.m_aBytes[2] = 0xFE;
    h.m_nShort = -300;
    h.m_aInts[0] = 123456789;
    h.m_aInts[1] = -1;
    h.m_fFloat = 3.25f;
    h.m_dDouble = -1e100;
    h.m_vVector[0] = 1;
    h.m_vVector[1] = -2;
    h.m_vVector[2] = 0.5f;
    h.m_aMatrix33[1][2] = 9;
    // The text must come from sstrdup, as the holder owns it and a load replaces it.
    h.m_pszText = sstrdup("a saved text");
    // Storing a raw pointer does not count it, so each of the two slots needs its own AddRef. The
    // test later expects the loaded entity to carry the same references.
    h.m_apRefs[0] = world.a;
    h.m_apRefs[1] = world.a;
    world.a->AddRef();
    world.a->AddRef();
    h.FillListsAndRecords(world.a, world.b, &g_aScriptObjects[3]);
    test::cSavedModel* model = new test::cSavedModel;
    model->SetName("boat.mdl");
    model->m_nState = 77;
    h.m_apModels[1] = model;
    // Points into this world's joint array; the loaded holder must point at joint 2 of its own
    // world's array instead.
    h.m_pJoint = &world.physics.m_aJoints[2];
    g_nStatic = 31;
}

} // namespace

TEST_F(SaveFieldsTest, ObjectsSaveLoadAndRelink)
{
    cByteStream stream(8192);
    cWorld before;
    Fill(before);
    SaveWorld(before, stream);
    // The test made this model itself and frees it here. The holder stays in use below for
    // comparing records, so its pointer is cleared rather than left dangling.
    delete before.holder->m_apModels[1];
    before.holder->m_apModels[1] = nullptr;
    // Both worlds share this variable, so it is reset: 31 can then come only from the stream.
    g_nStatic = 0;

    cWorld after;
    after.holder->m_pszText = sstrdup("replaced on load");
    ASSERT_EQ(LoadWorld(after, stream), 1);
    // The load must consume exactly what the save wrote; a field read with another width would
    // leave the position short or run past the end.
    EXPECT_EQ(stream.GetPos(), stream.GetSize());

    const cHolder& h = *after.holder;
    EXPECT_EQ(h.m_aBytes[0], 1);
    EXPECT_EQ(h.m_aBytes[2], 0xFE);
    EXPECT_EQ(h.m_nShort, -300);
    EXPECT_EQ(h.m_aInts[0], 123456789);
    EXPECT_EQ(h.m_aInts[1], -1);
    EXPECT_EQ(h.m_fFloat, 3.25f);
    EXPECT_EQ(h.m_dDouble, -1e100);
    EXPECT_EQ(h.m_vVector[1], -2.0f);
    EXPECT_EQ(h.m_vVector[2], 0.5f);
    EXPECT_EQ(h.m_aMatrix33[1][2], 9.0f);
    EXPECT_STREQ(h.m_pszText, "a saved text");
    EXPECT_EQ(h.m_Record.a, 42);
    EXPECT_EQ(memcmp(h.m_Record.c, before.holder->m_Record.c, 5), 0);
    // The records go out as they sit in memory: their padding is saved as zeros, so that
    // the same world saves the same bytes.
    for (const tSaveField& field : { tSaveField FIELD(SAVE_RECORD, m_Record, 1),
                                     tSaveField{ SAVE_RECORD_PTR, (intptr_t)offsetof(cHolder, m_pRecord), 1,
                                                 SaveFieldSize(sizeof(test::tSavedRecord)) } }) {
        cByteStream record(64);
        ASSERT_EQ(SaveFields(&record, "record", before.holder, &field, 1), 1);
        // Makes sure that the whole record is there, so that stepping back from the end below
        // stays inside the buffer.
        ASSERT_GE(record.GetSize(), int(sizeof(test::tSavedRecord)));
        const uint8_t* end = record.GetBuffer() + record.GetSize();
        // The padding is what follows the five bytes of `c`: the record's size less the offset of
        // `c` less 5. Both kinds write the record last, so counting back from the end finds it
        // whatever comes in front.
        for (const uint8_t* padding = end - (sizeof(test::tSavedRecord) - offsetof(test::tSavedRecord, c) - 5);
             padding < end; ++padding)
            EXPECT_EQ(*padding, 0) << "type " << field.m_nType << " byte " << (padding - record.GetBuffer());
    }
    ASSERT_NE(h.m_pRecord, nullptr);
    EXPECT_EQ(h.m_pRecord->a, -7);
    EXPECT_EQ(h.m_pRecord->c[4], 5);
    EXPECT_EQ(g_nStatic, 31);

    // References come back as the entities re-created in the same slots.
    EXPECT_EQ(h.m_apRefs[0], after.a);
    EXPECT_EQ(h.m_apRefs[1], after.a);
    EXPECT_EQ(h.m_apRefs[2], nullptr);
    ASSERT_EQ(h.m_List.GetCount(), 3);
    EXPECT_EQ(h.m_List[0], after.a);
    EXPECT_EQ(h.m_List[1], nullptr);
    EXPECT_EQ(h.m_List[2], after.b);
    // Creation, two reference slots and the list hold one reference each.
    EXPECT_EQ(after.a->m_nRefCount, 4);
    EXPECT_EQ(after.b->m_nRefCount, 2);

    EXPECT_EQ(h.m_apOwned[0], nullptr);
    // Saved as index 5 under the name "water", which the load-side link maps to 7.
    EXPECT_EQ(h.m_aShaders[0], 7);
    EXPECT_EQ(h.m_aShaders[1], -1);
    EXPECT_EQ(h.m_aScriptNumbers[0], 2);
    EXPECT_EQ(h.m_pScriptObject, &g_aScriptObjects[3]);
    EXPECT_EQ(h.m_apModels[0], nullptr);
    ASSERT_NE(h.m_apModels[1], nullptr);
    EXPECT_STREQ(h.m_apModels[1]->GetName(), "boat.mdl");
    EXPECT_EQ(static_cast<test::cSavedModel*>(h.m_apModels[1])->m_nState, 77);
    // The owner is the holder that loaded the model, not the one that saved it.
    EXPECT_EQ(h.m_apModels[1]->GetOwner(), after.holder);
    EXPECT_EQ(h.m_pJoint, &after.physics.m_aJoints[2]);
}

TEST_F(SaveFieldsTest, CutOrCorruptStreamsFailTheLoad)
{
    cByteStream saved(8192);
    cWorld before;
    Fill(before);
    SaveWorld(before, saved);
    delete before.holder->m_apModels[1];
    before.holder->m_apModels[1] = nullptr;
    const std::vector<uint8_t> bytes(saved.GetBuffer(), saved.GetBuffer() + saved.GetSize());

    // Every cut of the holder's record fails instead of reading on.
    for (size_t cut = 0; cut < bytes.size(); cut += 3) {
        cByteStream stream;
        stream.SetBuf(const_cast<uint8_t*>(bytes.data()), (int)cut, -1);
        cWorld after;
        // The step of 3 lets the cuts fall at every offset within a four-byte word: 0, 3, 6 and 9
        // leave remainders 0, 3, 2 and 1. The uncut length is left out of the loop, as it would
        // load.
        EXPECT_EQ(LoadWorld(after, stream), 0) << cut;
    }

    // Lengths and counts that the bytes left cannot hold, or that are negative.
    const int32_t bad[] = { -1, 0x7FFFFFFF, 1000 };
    for (int32_t value : bad) {
        static const tSaveField text[] = { { SAVE_STRING, 0, 1, 0 } };
        static const tSaveField list[] = { { SAVE_ENTITY_LIST, 0, 1, 0 } };
        for (const tSaveField* fields : { text, list }) {
            // The value goes in low byte first, followed by four zero bytes. A length of 1000
            // therefore finds 4 bytes left and has to be refused before anything is allocated or
            // read for it.
            uint8_t word[8] = { (uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16),
                                (uint8_t)(value >> 24), 0, 0, 0, 0 };
            cByteStream stream;
            stream.SetBuf(word, sizeof(word), -1);
            struct { char* text; } textObject = { nullptr };
            cSafePtrList<cObjEntity> listObject(4);
            // Both tables use offset 0, so the object passed must itself be the field: a struct
            // that starts with the text pointer, or the list.
            void* object = fields == text ? (void*)&textObject : (void*)&listObject;
            // One combination loads: a string length of -1 is taken as no string and leaves the
            // pointer null. The same count for a list fails, as do the two large values for either
            // kind.
            EXPECT_EQ(LoadFields(&stream, "bad", object, fields, 1), value == -1 && fields == text ? 1 : 0)
                << value;
            EXPECT_EQ(textObject.text, nullptr);
            EXPECT_EQ(listObject.GetCount(), 0);
        }
    }

    // A saved model that cannot be had again leaves its state unread: the load fails.
    test::cSavedModel model;
    model.SetName("missing.mdl");
    cModel* models[1] = { &model };
    cByteStream stream(64);
    ASSERT_EQ(SaveModel(&stream, models, 0), 1);
    stream.Rewind();
    // Offset 0 again: the array of model pointers is passed as the object.
    static const tSaveField modelField[] = { { SAVE_MODEL, 0, 1, 0 } };
    cModel* loaded[1] = {};
    EXPECT_EQ(LoadFields(&stream, "model", loaded, modelField, 1), 0);
}

TEST_F(SaveFieldsTest, OwnedEntitiesAreSavedWithTheirClass)
{
    cHolder* owned = static_cast<cHolder*>(cObjManager::CreateEntity("test_holder", 0));
    owned->m_aInts[1] = 55;
    cByteStream stream(256);
    ASSERT_EQ(SaveEntity(&stream, owned), 1);
    // A null entity is saved too, so the loader can tell an empty slot from a missing one. The
    // second LoadEntity returns null for it, and the position check then shows that this was a
    // normal read.
    ASSERT_EQ(SaveEntity(&stream, nullptr), 1);
    owned->InternalRelease();

    stream.Rewind();
    cObjEntity* loaded = LoadEntity(&stream, nullptr);
    ASSERT_NE(loaded, nullptr);
    // The class was chosen from the name in the stream, as the caller passes no type.
    EXPECT_EQ(loaded->GetReplicator(), &cHolder::s_Record);
    EXPECT_EQ(static_cast<cHolder*>(loaded)->m_aInts[1], 55);
    EXPECT_EQ(LoadEntity(&stream, nullptr), nullptr);
    EXPECT_EQ(stream.GetPos(), stream.GetSize());
    ClearReferenceList();
    loaded->InternalRelease();

    // A class that no record carries stops the load with an error.
    cByteStream unknown(64);
    // Builds the start of a saved entity by hand: a word saying that one is present, then its
    // class name. The load throws at the name, before any field is needed.
    const int32_t present = 1;
    unknown.InternalWrite(4, &present);
    unknown.WriteString("no_such_class");
    unknown.Rewind();
    EXPECT_THROW(LoadEntity(&unknown, nullptr), cBackTraceException);
}

namespace {

// The save of a chain of holders, each owning the next.
std::string SavedChain(int depth)
{
    cHolder* outer = static_cast<cHolder*>(cObjManager::CreateEntity("test_holder", 0));
    cHolder* inner = outer;
    for (int i = 1; i < depth; i++) {
        cHolder* next = static_cast<cHolder*>(cObjManager::CreateEntity("test_holder", 0));
        // The owner takes over the reference that came with creation, so the one release of the
        // outermost holder below frees the whole chain.
        inner->m_apOwned[0] = next;
        inner = next;
    }
    cByteStream stream(1 << 16);
    EXPECT_EQ(SaveEntity(&stream, outer), 1) << depth;
    ClearReferenceList();
    outer->InternalRelease();
    // The length is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end.
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), static_cast<size_t>(stream.GetSize()));
}

} // namespace

// A chain of owned entities loads as deep as saves nest them; a deeper one is
// refused before the recursion exhausts the stack.
TEST_F(SaveFieldsTest, OwnedEntitiesNestAtMost256Deep)
{
    cDebugSystem::AddChannel(CH_LOADSAVE, "LOADSAVE");
    // One level of a chain: the bytes up to where the owned entity of a holder
    // that owns none differs from that of a holder that owns one.
    const std::string one = SavedChain(1), two = SavedChain(2);
    // Both saves agree until the word that says whether the outer holder owns another: 0 in the
    // first, 1 in the second. The bytes before it run from the outer holder's own present word up
    // to its owned field, so a copy placed behind them starts with the present word of the next
    // holder.
    const size_t level = static_cast<size_t>(std::mismatch(one.begin(), one.end(), two.begin()).first - one.begin());
    // Repeating that stretch gives the opening of a chain 30000 deep without creating or saving
    // one. It never closes its entities, which does not matter, since the load must stop at the
    // 257th.
    std::string far;
    for (int i = 0; i < 30000; i++)
        far += two.substr(0, level);
    const struct { const char* what; std::string bytes; bool loads; } cases[] = {
        { "256 deep", SavedChain(256), true },
        { "257 deep", SavedChain(257), false },
        { "far deeper than any stack", far, false },
    };
    for (const auto& c : cases) {
        test::cLogCapture log;
        cByteStream stream;
        stream.SetBuf(const_cast<char*>(c.bytes.data()), static_cast<int>(c.bytes.size()), -1);
        cObjEntity* loaded = LoadEntity(&stream, nullptr);
        EXPECT_EQ(loaded != nullptr, c.loads) << c.what;
        // The message has to appear exactly when the load is refused, so a null result for another
        // reason, such as a cut stream, does not pass.
        EXPECT_EQ(log.Has("Saved entities nested more than 256 deep\n"), !c.loads) << c.what;
        ClearReferenceList();
        if (loaded)
            loaded->InternalRelease();
        // A refused chain leaves no entity behind.
        EXPECT_EQ(cHolder::s_nLive, 0) << c.what;
    }
}

namespace {

// An entity whose physics body is saved, with its collision callback as a static pointer.
class cBodyEntity : public cObjEntity
{
public:
    static const tSaveField s_aFields[2];
    // A shared body is an element of the physics manager's array and not this entity's to destroy,
    // so the pointer is dropped before DestroyPhysModel can act on it. A body of its own is left
    // for that call.
    ~cBodyEntity() override
    {
        if (m_pPhysObj && m_pPhysObj->m_bShared)
            m_pPhysObj = nullptr;
        DestroyPhysModel();
    }
    // Save, load and enumeration must use the same table and count; otherwise the references
    // listed would not be those that are written.
    int Save(cStream* stream) override { return SaveFields(stream, "cBodyEntity", this, s_aFields, 2); }
    int Load(cStream* stream) override { return LoadFields(stream, "cBodyEntity", this, s_aFields, 2); }
    // The leading :: is required, as the member of the same name hides the free function.
    void EnumEntities(cList<cObjEntity*>* list) override { ::EnumEntities(list, this, s_aFields, 2); }
};
// The first entry describes no member: it lists the address of OnCollision itself. A body's
// callback can then be saved as an index into the static pointers and found again on load.
const tSaveField cBodyEntity::s_aFields[2] = {
    { SAVE_STATIC_PTR, (intptr_t)&OnCollision, 1, SAVE_ABSOLUTE },
    { SAVE_PHYS_BODY, (intptr_t)offsetof(cBodyEntity, m_pPhysObj), 1, SaveFieldSize(sizeof(void*)) },
};

cBodyEntity* NewBodyEntity(cObjManager& manager, int slot)
{
    cBodyEntity* entity = new cBodyEntity;
    manager.Set(slot, entity);
    return entity;
}

} // namespace

TEST_F(SaveFieldsTest, PhysicsBodiesAndTheirCallbacks)
{
    cByteStream stream(256);
    {
        // The saved world lives in this block and is gone before the second one is built, so no
        // pointer can carry over by accident. The physics object is declared before the manager
        // and so outlives it, as the entities hold pointers into its bodies.
        test::cSavedPhysics physics;
        cObjManager manager;
        manager.m_pPhysManager = &physics;
        cBodyEntity* own = NewBodyEntity(manager, 0);
        // Three cases follow: a body the entity made itself, saved with its contents; a body
        // shared with the physics manager; and no body at all.
        own->m_pPhysObj = new cPhysicsObject;
        own->m_pPhysObj->m_pBody->m_nObjIndex = 5;
        own->m_pPhysObj->m_pfnOnCollision = &OnCollision;
        own->m_pPhysObj->m_dwNotifyFlags = 9;
        cBodyEntity* shared = NewBodyEntity(manager, 1);
        shared->m_pPhysObj = &physics.m_aBodies[1];
        NewBodyEntity(manager, 2);
        SetReferenceEntityList(&manager);
        BuildReferenceList();
        for (int i = 0; i < 3; i++)
            ASSERT_EQ(manager.m_ppEntities[i]->Save(&stream), 1);
        ClearReferenceList();
    }

    test::cSavedPhysics physics;
    cObjManager manager;
    manager.m_pPhysManager = &physics;
    cBodyEntity* own = NewBodyEntity(manager, 0);
    cBodyEntity* shared = NewBodyEntity(manager, 1);
    cBodyEntity* none = NewBodyEntity(manager, 2);
    // Given a body on purpose although the third saved entity had none, to show that the load
    // takes it away.
    none->m_pPhysObj = new cPhysicsObject;
    SetReferenceEntityList(&manager);
    BuildReferenceList();
    stream.Rewind();
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(manager.m_ppEntities[i]->Load(&stream), 1);
    ClearReferenceList();

    ASSERT_NE(own->m_pPhysObj, nullptr);
    EXPECT_EQ(own->m_pPhysObj->m_pBody->m_nObjIndex, 5);
    EXPECT_EQ(own->m_pPhysObj->m_pEntity, own);
    EXPECT_EQ(own->m_pPhysObj->m_pfnOnCollision, &OnCollision);
    EXPECT_EQ(own->m_pPhysObj->m_dwNotifyFlags, 9u);
    // The callback's owner is not set on the saved side; the load makes it the entity that holds
    // the body.
    EXPECT_EQ(own->m_pPhysObj->m_pCallbackOwner, own);
    EXPECT_EQ(shared->m_pPhysObj, &physics.m_aBodies[1]);
    EXPECT_EQ(physics.m_aBodies[1].m_pEntity, shared);
    EXPECT_EQ(physics.m_aBodies[1].m_pfnOnCollision, nullptr);
    // Just the shared body is reported to the physics manager, as its index and its new entity.
    // The entity's own body does not appear in the list.
    ASSERT_EQ(physics.m_Restored.size(), 1u);
    EXPECT_EQ(physics.m_Restored[0], std::make_pair(1, (cObjEntity*)shared));
    // A body held before loading is released when the save holds none.
    EXPECT_EQ(none->m_pPhysObj, nullptr);
}

TEST_F(SaveFieldsTest, StringEncoding)
{
    // The length counts the terminating zero, so 0 is left free to mean a null pointer, and an
    // empty string has length 1. "ab" is saved as 3 followed by its two letters and the zero.
    const struct { const char* text; std::vector<uint8_t> bytes; } cases[] = {
        { nullptr, { 0, 0, 0, 0 } },
        { "", { 1, 0, 0, 0, 0 } },
        { "ab", { 3, 0, 0, 0, 'a', 'b', 0 } },
    };
    for (const auto& c : cases) {
        cByteStream stream(64);
        ASSERT_EQ(SaveString(&stream, c.text), 1);
        EXPECT_EQ(std::vector<uint8_t>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize()), c.bytes);
        stream.Rewind();
        char* text = LoadStringA(&stream);
        if (!c.text) {
            EXPECT_EQ(text, nullptr);
        } else {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, c.text);
            // The loaded text belongs to the caller, who gives it back through SafeFree.
            cDebugSystem::SafeFree(text);
        }
    }
}

TEST_F(SaveFieldsTest, ReferenceLists)
{
    cWorld world;
    cHolder& h = *world.holder;
    // This entity is not in the manager, so the list has no index for it, and a holder pointing at
    // it gets -1.
    cObjEntity* stranger = cObjManager::CreateEntity("test_target", 0);
    h.m_apRefs[0] = stranger;
    SetReferenceEntityList(&world.manager);
    BuildReferenceList();
    EXPECT_EQ(FindEntityReference(&h.m_apRefs[0]), -1);
    EXPECT_EQ(FindEntityReference(&world.b), 2);
    EXPECT_EQ(GetEntityFromReference(2), world.b);
    EXPECT_EQ(GetEntityFromReference(3), nullptr);
    EXPECT_EQ(GetEntityFromReference(-1), nullptr);
    // The static pointer target field is listed by its address.
    EXPECT_EQ(FindPtrReference(&h.m_pfnCallback), 0);
    EXPECT_EQ(GetPtrFromReference(0), (void*)&h.m_pfnCallback);
    // The list has the address of the member that holds the callback, not of the function. The
    // function is found only where a table names it directly, as that of cBodyEntity does.
    EXPECT_EQ(FindPtrReference((void*)&OnCollision), -1);
    // The slot was filled without AddRef, so it must be emptied before the entity is released; the
    // holder would otherwise be left with a pointer it has no reference for.
    h.m_apRefs[0] = nullptr;
    stranger->InternalRelease();

    // A loaded reference holds its index in place of a pointer until it is relinked. Adding the
    // slot takes the index out and leaves null, so nobody can follow the number as an address.
    cObjEntity* slot = reinterpret_cast<cObjEntity*>((intptr_t)1);
    const int count = AddEntityPtr4Relink(&slot);
    EXPECT_EQ(slot, nullptr);
    slot = reinterpret_cast<cObjEntity*>((intptr_t)2);
    // Adding the same slot again replaces its index instead of making a second entry: the result
    // is unchanged, and relinking yields the entity of slot 2, not 1.
    EXPECT_EQ(AddEntityPtr4Relink(&slot), count);
    RelinkEntityReferences();
    EXPECT_EQ(slot, world.b);
    // Creation holds one reference and relinking has added the other. A local variable does not
    // release it, so the test does so next.
    EXPECT_EQ(world.b->m_nRefCount, 2);
    slot->InternalRelease();

    ClearReferenceList();
    EXPECT_EQ(FindEntityReference(&world.b), -1);
    EXPECT_EQ(GetEntityFromReference(0), nullptr);
}

// A kind whose saver is missing fails its save and its load and names the kind;
// the kinds the serialiser serves itself cannot be taken over.
TEST_F(SaveFieldsTest, KindsWithoutASaverFail)
{
    cDebugSystem::AddChannel(CH_LOADSAVE, "LOADSAVE");
    const struct { tSaveField field; const char* name; } cases[] = {
        { FIELD(SAVE_MODEL, m_apModels, 2), "SAVE_MODEL (15)" },
        { FIELD(SAVE_ENTITY, m_apOwned[0], 1), "SAVE_ENTITY (16)" },
        { FIELD(SAVE_ENTITY_LIST, m_List, 1), "SAVE_ENTITY_LIST (18)" },
        { { SAVE_PHYS_BODY, (intptr_t)offsetof(cHolder, m_pPhysObj), 1, SaveFieldSize(sizeof(void*)) },
          "SAVE_PHYS_BODY (20)" },
        { FIELD(SAVE_PHYS_ITEM, m_pJoint, 1), "SAVE_PHYS_ITEM (21)" },
        { FIELD(SAVE_SHADER, m_aShaders, 2), "SAVE_SHADER (24)" },
    };
    cHolder* holder = static_cast<cHolder*>(cObjManager::CreateEntity("test_holder", 0));
    for (const auto& c : cases) {
        const int32_t type = c.field.m_nType;
        const uint8_t words[16] = {};
        // An empty saver takes the kind out of service and returns the one it had, which must be
        // put back before the next case: the table is global and TearDown does not restore it.
        // That is why the checks in between are EXPECTs, which do not leave the test.
        const tFieldSaver saver = SetFieldSaver(type, {});
        ASSERT_NE(saver.m_pfnSave, nullptr) << c.name;
        {
            test::cLogCapture log;
            cByteStream out(64);
            EXPECT_EQ(SaveFields(&out, "bare", holder, &c.field, 1), 0) << c.name;
            // The refusal comes before the first byte, so a failed field leaves no partial data
            // behind.
            EXPECT_EQ(out.GetSize(), 0) << c.name;
            EXPECT_TRUE(log.Has(std::string("No saver can save fields of kind ") + c.name)) << c.name;
            cByteStream in;
            // The input is not empty, so the load cannot fail merely for having nothing to read;
            // the log line confirms that the saver was the reason.
            in.SetBuf(const_cast<uint8_t*>(words), sizeof(words), -1);
            EXPECT_EQ(LoadFields(&in, "bare", holder, &c.field, 1), 0) << c.name;
            EXPECT_TRUE(log.Has(std::string("No saver can load fields of kind ") + c.name)) << c.name;
        }
        // The same field saves and loads once its saver is back.
        SetFieldSaver(type, saver);
        cByteStream out(64);
        EXPECT_EQ(SaveFields(&out, "bare", holder, &c.field, 1), 1) << c.name;
        out.Rewind();
        EXPECT_EQ(LoadFields(&out, "bare", holder, &c.field, 1), 1) << c.name;
        EXPECT_EQ(out.GetPos(), out.GetSize()) << c.name;
    }
    holder->InternalRelease();

    {
        test::cLogCapture log;
        // Tries to put the model saver in charge of plain integers. The call is refused and
        // returns an empty saver, and the integer below still takes its usual four bytes.
        const tFieldSaver none = SetFieldSaver(SAVE_INT, GetFieldSaver(SAVE_MODEL));
        EXPECT_EQ(none.m_pfnSave, nullptr);
        EXPECT_EQ(GetFieldSaver(SAVE_INT).m_pfnSave, nullptr);
        EXPECT_TRUE(log.Has("Fields of kind 3 are served by the serialiser itself"));
        int32_t value = 7;
        static const tSaveField intField[] = { { SAVE_INT, 0, 1, 0 } };
        cByteStream out(64);
        EXPECT_EQ(SaveFields(&out, "int", &value, intField, 1), 1);
        EXPECT_EQ(out.GetSize(), 4);
    }
}

// Without the object area's calls the reference lists stay empty and saved
// references stay null, rather than being held without a reference.
TEST_F(SaveFieldsTest, ReferenceListsWithoutTheirLinks)
{
    cDebugSystem::AddChannel(CH_LOADSAVE, "LOADSAVE");
    cWorld world;
    // Removes both links and keeps the old ones for the last line of the test, which is needed
    // because TearDown does not reset them.
    const tReferenceLinks links = SetReferenceLinks({});
    test::cLogCapture log;
    SetReferenceEntityList(&world.manager);
    BuildReferenceList();
    EXPECT_TRUE(log.Has("No entity lister is set"));
    EXPECT_EQ(FindEntityReference(&world.b), -1);
    // Brings back the lister alone: entities are found again, but references still cannot be
    // counted.
    SetReferenceLinks({ links.m_pfnListEntities, nullptr });
    BuildReferenceList();
    EXPECT_EQ(FindEntityReference(&world.b), 2);
    cObjEntity* slot = reinterpret_cast<cObjEntity*>((intptr_t)2);
    AddEntityPtr4Relink(&slot);
    RelinkEntityReferences();
    EXPECT_TRUE(log.Has("No entity reference counter is set: 1 saved references stay empty"));
    EXPECT_EQ(slot, nullptr);
    // The count is still the one from creation. Storing the pointer without counting it would let
    // the entity be freed while the slot still pointed at it, so the slot stays null.
    EXPECT_EQ(world.b->m_nRefCount, 1);
    SetReferenceLinks(links);
}
