/*
 * Checks how a base entity parses its target list, takes its keys, finds others by name, turns its
 * body, and saves and loads. Most tests use a bare entity on the stack; the search needs a
 * cObjManager, because it walks that manager's table in the order the entities were added. Targets
 * are one comma separated string that is split on reading, and null and empty are kept apart
 * throughout: a null list has no names, while an empty one has a single empty name.
 */
#include "common/objects/ObjBaseEntity.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/io/ByteStream.h"
#include "engine/object/ObjManager.h"
#include "support/ObjectFakes.h"

namespace {

// The name is set before the entity joins the table and may be null, which leaves the entity
// unnamed.
cObjBaseEntity* NewBase(cObjManager& manager, const char* targetName)
{
    auto* entity = static_cast<cObjBaseEntity*>(cObjManager::CreateEntity("obj_base_entity", 0));
    entity->SetTargetName(targetName);
    manager.AddEntity(entity);
    return entity;
}

} // namespace

TEST(ObjBaseEntity, TargetListsSplitAtCommasWithoutTheSpaces)
{
    const struct
    {
        const char* list;
        int count;
        std::vector<const char*> names;   // positions 0, 1, ...; null past the last
    } cases[] = {
        { " a , b ,c", 3, { "a", "b", "c", nullptr } },
        { "a,,b", 3, { "a", "", "b", nullptr } },
        { "", 1, { "", nullptr } },
        { "   ", 1, { "", nullptr } },
        { nullptr, 0, { nullptr } },
    };
    for (const auto& c : cases) {
        cObjBaseEntity entity;
        entity.SetTarget(c.list);
        const std::string what = c.list ? c.list : "(null)";
        EXPECT_EQ(entity.GetTargetCount(), c.count) << what;
        // Each names list ends in a null, so the loop also asks for the position just past the
        // last name.
        for (size_t i = 0; i < c.names.size(); i++) {
            const char* name = entity.GetTargetNext(int(i));
            if (c.names[i])
                EXPECT_STREQ(name, c.names[i]) << what << " at " << i;
            else
                EXPECT_EQ(name, nullptr) << what << " at " << i;
        }
    }
}

TEST(ObjBaseEntity, KeysSetTheTargetsAndPassTheRestOn)
{
    cObjBaseEntity entity;
    EXPECT_EQ(entity.HandleKey("target", "a,b"), 1);
    EXPECT_EQ(entity.HandleKey("TARGET", "c"), 1) << "keys ignore case; a second one replaces the first";
    EXPECT_EQ(entity.HandleKey("Target_Name", "door1"), 1);
    EXPECT_STREQ(entity.m_szTarget, "c");
    EXPECT_STREQ(entity.GetTargetName(), "door1");
    // The key's numbers are a hundred times the entity's units: 200 becomes a y of 2.
    EXPECT_EQ(entity.HandleKey("position", "100 200 300"), 1);
    EXPECT_FLOAT_EQ(entity.m_vPos.y, 2.0f);
    EXPECT_EQ(entity.HandleKey("targets", "x"), 0);
}

TEST(ObjBaseEntity, FindEntityMatchesTheNameInTheKindInTableOrder)
{
    cObjManager manager;
    NewBase(manager, nullptr);
    cObjBaseEntity* door = NewBase(manager, "door1");
    auto* scripted = static_cast<cObjBaseEntity*>(cObjManager::CreateEntity("obj_scripted_entity", 0));
    scripted->SetTargetName("Door1");
    manager.AddEntity(scripted);
    // An entity with an empty name really is in the table, so the search for "" below is refused
    // and does not merely find nothing.
    NewBase(manager, "");
    cObjBaseEntity* asker = NewBase(manager, "asker");

    EXPECT_EQ(asker->FindEntity("DOOR1", "obj_base_entity"), door) << "the first of the kind or derived ones";
    EXPECT_EQ(asker->FindEntity("DOOR1", "obj_scripted_entity"), scripted) << "a class not of the kind is skipped";
    EXPECT_EQ(asker->FindEntity("door2", "obj_base_entity"), nullptr);
    EXPECT_EQ(asker->FindEntity("", "obj_base_entity"), nullptr) << "empty names are never found";
    EXPECT_EQ(asker->FindEntity(nullptr, "obj_base_entity"), nullptr);
}

TEST(ObjBaseEntity, RotateTurnsTheBodyWithTheEntity)
{
    cObjBaseEntity entity;
    entity.Rotate(tVect3(10, 20, 30));
    EXPECT_FLOAT_EQ(entity.m_vAngles.z, 30.0f) << "without a body only the entity turns";

    auto* body = new test::cFakePhysicsObject;
    entity.m_pPhysObj = body;
    // Rotate sets the angles and does not add to them: after (10, 20, 30), a call with zeros gives
    // the body the identity.
    entity.Rotate(tVect3(0, 0, 0));
    ASSERT_EQ(body->m_Orientations.size(), 1u);
    EXPECT_EQ(body->m_Orientations[0], (std::vector<float>{ 1, 0, 0, 0, 1, 0, 0, 0, 1 }));
    entity.Rotate(tVect3(0, 90, 0));
    ASSERT_EQ(body->m_Orientations.size(), 2u);
    // The forward row of a quarter turn about the height axis.
    EXPECT_NEAR(body->m_Orientations[1][6], 1.0f, 1e-6f);
    // Elements 6 to 8 are the third row of the matrix. At yaw 90 it reads (1, 0, 0), so forward
    // points along +x.
    EXPECT_NEAR(body->m_Orientations[1][8], 0.0f, 1e-6f);
    entity.DestroyPhysModel();
    EXPECT_EQ(entity.m_pPhysObj, nullptr);
}

TEST(ObjBaseEntity, SaveAndLoadKeepTheTargetsAndNull)
{
    cByteStream stream;
    {
        cObjBaseEntity saved;
        saved.SetTarget("a, b");
        ASSERT_EQ(saved.Save(&stream), 1);
    }
    cObjBaseEntity loaded;
    // The old name has to be replaced by the saved null; a load that skipped null strings would
    // leave "stale" behind.
    loaded.SetTargetName("stale");
    stream.Rewind();
    ASSERT_EQ(loaded.Load(&stream), 1);
    // The load has to read exactly as many bytes as the save wrote, or whatever follows in a
    // stream would be read from the wrong place.
    EXPECT_EQ(stream.GetPos(), stream.GetSize());
    EXPECT_STREQ(loaded.m_szTarget, "a, b");
    EXPECT_EQ(loaded.m_szTargetName, nullptr) << "a null name loads back as null";
}
