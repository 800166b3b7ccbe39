/*
 * Saves an entity from one object manager's table to a byte stream, rewinds the stream and loads
 * it into a fresh entity, usually in a second manager's table. What comes back is compared with
 * the source field by field, along with what loading rebuilds: the model, the physics body and the
 * dynamic light ids. Damaged input is covered too: a block that names another slot, blocks cut
 * short, and child counts that disagree with the child slots. Entities added to a manager are
 * released by it, while those kept out of the tables are released by the test itself.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/containers/List.h"
#include "engine/core/io/ByteStream.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "support/ObjectFakes.h"

using test::NewCounted;

namespace {

// Compares with exact equality: a saved float should come back unchanged, so a tolerance would
// hide a loss in the stream.
void ExpectVect(const tVect3& v, const tVect3& expected, const char* what)
{
    EXPECT_EQ(v.x, expected.x) << what;
    EXPECT_EQ(v.y, expected.y) << what;
    EXPECT_EQ(v.z, expected.z) << what;
}

// Two games sharing one physics manager: an entity saved from the first is loaded
// into the same slot of the second.
class ObjEntitySaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Source.m_pPhysManager = &m_Physics;
        m_Target.m_pPhysManager = &m_Physics;
    }

    // Members are destroyed in reverse order, so both managers release their entities while the
    // fake model and physics managers still exist. Moving the fakes below the managers would break
    // that.
    test::cFakeModelManager m_Models;
    test::cFakePhysManager m_Physics;
    cObjManager m_Source;
    cObjManager m_Target;
};

} // namespace

TEST_F(ObjEntitySaveTest, LoadRestoresWhatWasSaved)
{
    // The setting has to be in place before SetModel, and the three light ids checked at the end
    // depend on it.
    m_Models.m_Settings.m_nLights = 3;
    cObjEntity* saved = NewCounted();
    m_Source.AddEntity(saved);
    saved->SetModel("boat.mdl");
    const tVect3 at(1.5f, -2, 3), turned(10, 20, 30);
    saved->SetPos(&at);
    saved->SetAngle(&turned);
    saved->m_State.m_abyCustom[0] = 0x5A;
    saved->m_State.m_bLightMask = 0x0F;
    saved->m_nEntityFlags = 3;
    // The bit is added to whatever flags SetModel and the constructor left, which is why the check
    // below compares with the saved entity and not with a literal.
    saved->m_wRenderFlags |= 0x8;
    saved->m_nUserWord = 11;
    saved->m_aUserWords[0] = 21;
    // This word is given a value that must not come back; see the expected words below.
    saved->m_aUserWords[2] = 23;
    saved->m_aUserWords[4] = 25;
    memset(saved->m_aUserBlocks, 0xC3, sizeof(saved->m_aUserBlocks));
    saved->m_nUserWord2 = 31;
    saved->m_nUserWord3 = 32;
    saved->m_aChildren[3] = 7;
    saved->m_nChildCount = 1;
    saved->m_pPhysObj = new test::cFakePhysicsObject;
    saved->LinkWithPhysics(&m_Physics);
    // Written after LinkWithPhysics, so that nothing linking does to the body can replace the 4
    // before Save reads it.
    saved->m_pPhysObj->m_pBody->m_nObjIndex = 4;

    cByteStream stream;
    ASSERT_EQ(saved->Save(&stream), 1);

    cObjEntity* loaded = NewCounted();
    m_Target.AddEntity(loaded);
    // Saving leaves the stream at its end, so it has to be rewound before the same bytes can be
    // read.
    stream.Rewind();
    ASSERT_EQ(loaded->Load(&stream), 1);
    // Load must consume exactly what Save wrote. If the two drifted apart by a byte, whatever
    // followed the entity in a longer stream would be read from the wrong place.
    EXPECT_EQ(stream.GetPos(), stream.GetSize());

    // The whole record can be compared at once because both entities sit in slot 0 of their own
    // tables. In different slots m_nSlot would differ, since a loaded entity keeps the slot it is
    // in.
    EXPECT_EQ(memcmp(&loaded->m_State, &saved->m_State, sizeof(tEntityState)), 0);
    EXPECT_EQ(loaded->m_nEntityFlags, 3);
    EXPECT_EQ(loaded->m_wRenderFlags, saved->m_wRenderFlags);
    ExpectVect(loaded->m_AABB.min, saved->m_AABB.min, "box");
    ExpectVect(loaded->m_AABB.max, saved->m_AABB.max, "box");
    ExpectVect(loaded->m_vPos, at, "position");
    ExpectVect(loaded->m_vAngles, turned, "angles");
    EXPECT_EQ(loaded->m_nUserWord, 11);
    // Just the first and last of the five words survive the trip. Word 2 was saved from an entity
    // holding 23 but reads -1, the value a new entity starts with.
    const int32_t words[5] = { 21, -1, -1, -1, 25 };
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(loaded->m_aUserWords[i], words[i]) << "spare word " << i;
    EXPECT_EQ(memcmp(loaded->m_aUserBlocks, saved->m_aUserBlocks, sizeof(saved->m_aUserBlocks)), 0);
    EXPECT_EQ(loaded->m_nUserWord2, 31);
    EXPECT_EQ(loaded->m_nUserWord3, 32);
    EXPECT_EQ(memcmp(loaded->m_aChildren, saved->m_aChildren, sizeof(saved->m_aChildren)), 0);
    EXPECT_EQ(loaded->m_nChildCount, 1);

    EXPECT_STREQ(loaded->m_pszModelName, "boat.mdl");
    ASSERT_NE(loaded->m_pModel, nullptr);
    // Loading goes by the model name and builds a separate model owned by the loaded entity;
    // sharing the saved one would tie together two entities that are released independently.
    EXPECT_NE(loaded->m_pModel, saved->m_pModel);
    EXPECT_STREQ(loaded->m_pModel->GetName(), "boat.mdl");
    EXPECT_EQ(loaded->m_pModel->GetOwner(), loaded);
    ASSERT_NE(loaded->m_pPhysObj, nullptr);
    EXPECT_EQ(loaded->m_pPhysObj->m_pBody->m_nObjIndex, 4);
    EXPECT_EQ(loaded->m_pPhysObj->m_pEntity, loaded);
    ASSERT_NE(loaded->m_pDynLightIds, nullptr);
    // The number of lights is restored, but the ids start at -1.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(loaded->m_pDynLightIds[i], -1) << i;
}

TEST_F(ObjEntitySaveTest, TheLastByteCountsTheLightIds)
{
    // A bare entity: the fields of fixed size, an empty name, no model, no body, then the byte.
    constexpr int BARE_BYTES = 176 + 4 + 2 + 24 + 4 + 4 + 4 + 12 + 12 + 4 + 4 + 4 + 24 + 24 + 4 + 4 + 32 + 4 + 1;
    // The brush model is the telling case: the settings ask for three lights, yet its last byte is
    // 0, so the count depends on the type of model as well.
    const struct { const char* what; const char* model; int type; int lights; uint8_t last; } cases[] = {
        { "no model", nullptr, cModel::MODEL_MESH, 0, 0 },
        { "mesh with lights", "lamp.mdl", cModel::MODEL_MESH, 3, 3 },
        { "mesh without lights", "lamp.mdl", cModel::MODEL_MESH, 0, 0 },
        { "brush model", "door", cModel::MODEL_BRUSH, 3, 0 },
    };
    for (const auto& c : cases) {
        m_Models.m_Settings.m_nType = c.type;
        m_Models.m_Settings.m_nLights = c.lights;
        cObjEntity* entity = NewCounted();
        m_Source.AddEntity(entity);
        if (c.model)
            entity->SetModel(c.model);
        cByteStream stream;
        ASSERT_EQ(entity->Save(&stream), 1) << c.what;
        // The sum above is 347 bytes. It holds for the bare entity alone, as the others also write
        // a model name.
        if (!c.model) {
            EXPECT_EQ(stream.GetSize(), BARE_BYTES) << c.what;
        }
        ASSERT_GT(stream.GetSize(), 0) << c.what;
        EXPECT_EQ(stream.GetBuffer()[stream.GetSize() - 1], c.last) << c.what;

        cObjEntity* loaded = NewCounted();
        m_Target.AddEntity(loaded);
        stream.Rewind();
        ASSERT_EQ(loaded->Load(&stream), 1) << c.what;
        // The id array exists exactly when the byte is above zero; a count of 0 leaves the pointer
        // null.
        EXPECT_EQ(loaded->m_pDynLightIds != nullptr, c.last > 0) << c.what;
    }
}

// A damaged save whose block names another slot: the entity keeps the one it sits in,
// so that clearing the table releases every entity once. Taking the saved slot left
// the second entity held by the table for ever and cleared the first slot twice.
TEST_F(ObjEntitySaveTest, TheEntityKeepsItsTablesSlotWhateverTheBlockSays)
{
    cObjEntity* first = NewCounted();
    m_Source.AddEntity(first);
    cByteStream stream;
    ASSERT_EQ(first->Save(&stream), 1);
    // Makes sure the saved block names slot 0, so that it disagrees with slot 1, where it is
    // loaded below.
    ASSERT_EQ(first->GetSlot(), 0);

    cObjEntity* stays = NewCounted();
    cObjEntity* loaded = NewCounted();
    m_Target.Set(0, stays);
    m_Target.Set(1, loaded);
    stream.Rewind();
    ASSERT_EQ(loaded->Load(&stream), 1);
    EXPECT_EQ(loaded->GetSlot(), 1);
    EXPECT_EQ(stays->GetSlot(), 0);

    // The counter is static and runs on across tests, so a difference is taken. The first entity
    // belongs to m_Source and is not part of the 2.
    const int destroyed = test::cCountedEntity::s_nDestroyed;
    m_Target.DeleteAllObjects();
    EXPECT_EQ(test::cCountedEntity::s_nDestroyed - destroyed, 2) << "an entity of the table outlived it";
}

TEST_F(ObjEntitySaveTest, ATruncatedBlockFailsToLoad)
{
    cObjEntity* saved = NewCounted();
    m_Source.AddEntity(saved);
    cByteStream stream;
    ASSERT_EQ(saved->Save(&stream), 1);
    const std::vector<uint8_t> bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());

    // Inside the state record, inside the child slots, and without the light-id byte.
    for (const int kept : { 0, 100, (int)bytes.size() - 20, (int)bytes.size() - 1 }) {
        // With the bare 347 bytes the cuts fall at 0, 100, 327 and 346. The child slots take bytes
        // 310 to 341, so 327 ends in the middle of them. The vector is declared before the stream
        // that reads it and so outlives it.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + kept);
        cByteStream truncated;
        truncated.SetBuf(cut.data(), kept, kept);
        // This entity is in no table, so the test still holds the one reference and must release
        // it after the failed load.
        cObjEntity* loaded = NewCounted();
        EXPECT_EQ(loaded->Load(&truncated), 0) << kept << " bytes";
        loaded->Release();
    }
}

// The child count comes back as the child slots in use, whatever the block says:
// a saved count of INT_MIN with a child in its slot ran below its range when
// the entity, released, let its children go.
TEST_F(ObjEntitySaveTest, TheChildCountIsTheSlotsInUse)
{
    // Pairs a saved count with the slots really filled: below zero, above the 16 slots, correct,
    // and empty. For example 17 with no slot filled must load as 0.
    const struct
    {
        int32_t saved;
        int slots;
    } cases[] = { { INT32_MIN, 1 }, { -1, 2 }, { 17, 0 }, { INT32_MAX, 16 }, { 3, 3 }, { 0, 0 } };
    for (const auto& c : cases) {
        cObjEntity* saved = NewCounted();
        m_Source.AddEntity(saved);
        for (int i = 0; i < c.slots; i++)
            saved->m_aChildren[i] = static_cast<int16_t>(40 + i);
        saved->m_nChildCount = c.saved;
        cByteStream stream;
        ASSERT_EQ(saved->Save(&stream), 1) << c.saved;
        // The false count was needed for Save alone. The true one is put back because m_Source
        // later releases this entity, which lets its children go by that count.
        saved->m_nChildCount = c.slots;

        cObjEntity* loaded = NewCounted();
        stream.Rewind();
        EXPECT_EQ(loaded->Load(&stream), 1) << c.saved;
        EXPECT_EQ(loaded->m_nChildCount, c.slots) << c.saved;
        // Destroys the entity at once, so the release of its children runs with the loaded count
        // within the test.
        loaded->Release();
    }
}

TEST_F(ObjEntitySaveTest, EnumerationListsTheEntityOnce)
{
    cObjEntity* entity = NewCounted();
    m_Source.AddEntity(entity);
    cList<cObjEntity*> list(4, 4);
    // The second call must find the entity already in the list and add nothing.
    entity->EnumEntities(&list);
    entity->EnumEntities(&list);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(*list.GetAt(0), entity);
}
