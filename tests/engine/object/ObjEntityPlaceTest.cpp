/*
 * Checks that an entity's place, its parent links and its model stay consistent with each other. A
 * position set on an entity goes to its model and its record, and on to attached children, which
 * stand at the parent's origin or tag plus a turned offset. While attached, the entity holds world
 * values and the record relative ones; Detach writes the world values back to the record. Parents
 * and children know each other by slot number, so the tests add entities to a manager before
 * attaching them. SetModel takes its models from the fake model manager and its indices from
 * cIndexingManager.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>

#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"
#include "support/VectorExpect.h"

using test::cFakeModel;
using test::ExpectVect;
using test::NewCounted;

namespace {

// The cast holds only for models that came from the fixture's fake model manager. An entity
// without a model gives null, so the tests call this after SetModel has succeeded.
cFakeModel* FakeOf(cObjEntity* entity)
{
    return static_cast<cFakeModel*>(entity->m_pModel);
}

// A manager with a model index table, as the local server keeps one.
class cIndexingManager : public cObjManager
{
public:
    // The index is the table's size before the insertion, so names count up from 0. A repeated
    // name keeps its first index, because emplace does not overwrite. Names must match letter for
    // letter, so another letter case makes a new entry.
    void PrecacheModel(const char* name) override { m_Indices.emplace(name, (uint16_t)m_Indices.size()); }
    uint16_t GetModelIndex(const char* name) override
    {
        // Counts found and failed lookups alike, so a test can tell a stored index from a fresh
        // question.
        m_nAsked++;
        const auto found = m_Indices.find(name);
        return found == m_Indices.end() ? NO_MODEL_INDEX : found->second;
    }
    std::map<std::string, uint16_t> m_Indices;
    int m_nAsked = 0;
};

class ObjEntityPlaceTest : public ::testing::Test
{
protected:
    // Adding the entity gives it the slot through which Attach finds it; an entity made without
    // this step cannot be attached.
    cObjEntity* Add()
    {
        cObjEntity* entity = NewCounted();
        m_Manager.AddEntity(entity);
        return entity;
    }

    // Declared before the manager and so destroyed after it, which lets entities still held there
    // return their models.
    test::cFakeModelManager m_Models;
    cIndexingManager m_Manager;
};

} // namespace

TEST_F(ObjEntityPlaceTest, RepeatedPlacementReachesTheModelOnce)
{
    cObjEntity* entity = Add();
    entity->SetModel("boat.mdl");
    // SetModel may place the new model itself, so the counts are taken after it and only their
    // growth is checked.
    const int placed = FakeOf(entity)->m_nSetPosCalls;
    const int turned = FakeOf(entity)->m_nSetAngleCalls;
    const tVect3 p(1, 2, 3), a(0, 45, 0);
    // The second round passes the same values and has to stop before it reaches the model.
    for (int i = 0; i < 2; i++) {
        entity->SetPos(&p);
        entity->SetAngle(&a);
    }
    EXPECT_EQ(FakeOf(entity)->m_nSetPosCalls, placed + 1);
    EXPECT_EQ(FakeOf(entity)->m_nSetAngleCalls, turned + 1);
    ExpectVect(FakeOf(entity)->m_vPos, 1, 2, 3, "model position");
    ExpectVect(entity->m_State.m_vOrigin, 1, 2, 3, "state origin");
    ExpectVect(entity->m_State.m_vAngles, 0, 45, 0, "state angles");

    // No deletion counter: the body outlives this test's frame, the fixture releases it.
    entity->m_pPhysObj = new test::cFakePhysicsObject();
    const tVect3 q(4, 5, 6);
    // Move hands the position on to the body, which SetPos does not do.
    entity->Move(&q);
    const auto& moved = static_cast<test::cFakePhysicsObject*>(entity->m_pPhysObj)->m_Positions;
    ASSERT_EQ(moved.size(), 1u);
    ExpectVect(moved[0], 4, 5, 6, "physics object");
}

TEST_F(ObjEntityPlaceTest, ChildFollowsItsParentWithTheTurnedOffset)
{
    cObjEntity* parent = Add();
    parent->SetModel("boat.mdl");
    const tVect3 yaw(0, 90, 0), at(10, 0, 5);
    parent->SetAngle(&yaw);
    parent->SetPos(&at);

    // Row vector times the parent's rotation: +z turns to +x, +x to -z, up stays.
    const struct { tVect3 offset; tVect3 expected; } cases[] = {
        { { 0, 0, 1 }, { 11, 0, 5 } },
        { { 1, 0, 0 }, { 10, 0, 4 } },
        { { 0, 1, 0 }, { 10, 1, 5 } },
        { { 0, 0, 0 }, { 10, 0, 5 } },
    };
    // Each child stays attached, so the later rows move the earlier children too and the parent's
    // count ends at 4.
    for (const auto& c : cases) {
        cObjEntity* child = Add();
        // Tag -1 stands for the parent's origin. The first offset (0, 0, 1), turned by 90 degrees,
        // is (1, 0, 0), and with the parent at (10, 0, 5) the child stands at (11, 0, 5).
        ASSERT_EQ(child->Attach(parent->GetSlot(), -1, 0, c.offset), 1);
        ExpectVect(child->m_vPos, c.expected.x, c.expected.y, c.expected.z, "attached");
        ExpectVect(child->m_State.m_vOrigin, 0, 0, 0, "attached origin");
        const tVect3 moved(at.x, at.y + 3, at.z);
        parent->SetPos(&moved);
        ExpectVect(child->m_vPos, c.expected.x, c.expected.y + 3, c.expected.z, "followed");
        // Puts the parent back, since the next row expects it at its starting place.
        parent->SetPos(&at);
    }
    EXPECT_EQ(parent->m_nChildCount, 4);
}

TEST_F(ObjEntityPlaceTest, ChildOnATagTakesTheBone)
{
    m_Models.m_Settings.m_TagNames = { "tag_rod" };
    m_Models.m_Settings.m_Tags.resize(1);
    m_Models.m_Settings.m_Tags[0].m_vPos = tVect3(1, 2, 3);
    m_Models.m_Settings.m_Tags[0].m_vAngles = tVect3(0, 90, 0);
    cObjEntity* parent = Add();
    parent->SetModel("angler.mdl");
    const int tag = parent->GetTagIndex("tag_rod");
    ASSERT_EQ(tag, 0);
    EXPECT_EQ(parent->GetTagIndex("tag_none"), -1);

    cObjEntity* child = Add();
    // The third argument, 1, makes the child take the tag's angles. The tag's yaw of 90 turns the
    // offset to (1, 0, 0), and adding the tag's position (1, 2, 3) gives (2, 2, 3).
    ASSERT_EQ(child->Attach(parent->GetSlot(), tag, 1, tVect3(0, 0, 1)), 1);
    ExpectVect(child->m_vPos, 2, 2, 3, "bone position plus the offset turned by the bone");
    ExpectVect(child->m_vAngles, 0, 90, 0, "bone angles");
    ExpectVect(child->m_State.m_vAngles, 0, 0, 0, "relative angles");

    // A tag the model lacks places at the zero vector.
    cObjEntity* lost = Add();
    // Attach accepts a tag number that the model does not have; only the resulting place shows it.
    ASSERT_EQ(lost->Attach(parent->GetSlot(), 5, 0, g_vZero), 1);
    ExpectVect(lost->m_vPos, 0, 0, 0, "missing tag");

    tVect3 out;
    cObjEntity* bare = Add();
    const tVect3 p(7, 8, 9);
    bare->SetPos(&p);
    // The origin tag works without a model, whereas a numbered tag without one gives zero and not
    // the entity's position.
    bare->GetTagPos(-1, &out);
    ExpectVect(out, 7, 8, 9, "origin tag");
    bare->GetTagPos(0, &out);
    ExpectVect(out, 0, 0, 0, "no model");
    EXPECT_EQ(bare->GetTagIndex("tag_rod"), -1);
}

TEST_F(ObjEntityPlaceTest, AttachmentsThatAreRefused)
{
    cObjEntity* parent = Add();
    // Sixteen is the most children a parent takes; the next one is refused below.
    cObjEntity* children[16];
    for (cObjEntity*& child : children)
        ASSERT_EQ((child = Add())->Attach(parent->GetSlot(), -1, 0, g_vZero), 1);
    EXPECT_EQ(parent->m_nChildCount, 16);

    cObjEntity* other = Add();
    cObjEntity* seventeenth = Add();
    // Attached elsewhere first, because Attach leaves the old parent before it finds the new one
    // full. The refusal therefore ends with no parent at all, not with the former one.
    ASSERT_EQ(seventeenth->Attach(other->GetSlot(), -1, 0, g_vZero), 1);
    EXPECT_EQ(seventeenth->Attach(parent->GetSlot(), -1, 0, g_vZero), 0);
    // The only lasting effect of a full parent: the former parent was left.
    EXPECT_FALSE(seventeenth->IsAttached());
    EXPECT_EQ(other->m_nChildCount, 0);

    cObjEntity* grandChild = Add();
    ASSERT_EQ(grandChild->Attach(other->GetSlot(), -1, 0, g_vZero), 1);
    cObjEntity loose;
    // Attaching to itself or to one of its children would close a loop in the parent chain. Unlike
    // the full parent, these refusals leave the parent field as it was.
    const struct { const char* what; cObjEntity* entity; int parentSlot; } cases[] = {
        { "itself", other, other->GetSlot() },
        { "its own child", other, grandChild->GetSlot() },
        { "a child of its child", parent, children[3]->GetSlot() },
        { "an empty slot", other, 900 },
        { "a negative slot", other, -1 },
        { "without a manager", &loose, parent->GetSlot() },
    };
    for (const auto& c : cases) {
        const int16_t before = c.entity->m_State.m_nParent;
        EXPECT_EQ(c.entity->Attach(c.parentSlot, -1, 0, g_vZero), 0) << c.what;
        EXPECT_EQ(c.entity->m_State.m_nParent, before) << c.what;
    }
    EXPECT_EQ(grandChild->m_State.m_nParent, other->GetSlot());
}

TEST_F(ObjEntityPlaceTest, AChainLeadingBackFromASaveStopsPlacing)
{
    // A saved game may join parent and child slots in a loop that Attach would refuse.
    cObjEntity* a = Add();
    cObjEntity* b = Add();
    // The first pair puts a under b and the second puts b under a, which closes the loop.
    for (auto [child, parent] : { std::pair{ a, b }, std::pair{ b, a } }) {
        child->m_State.m_nParent = parent->GetSlot();
        child->m_State.m_nParentTag = -1;
        child->m_State.m_bAttachFlags = cObjEntity::ATTACH_OFFSET | cObjEntity::ATTACH_ANGLES;
        child->m_State.m_vAttachOffset = tVect3(0, 1, 0);
        // The same child is listed twice, so each level of the loop branches in two. Without a
        // stop the work would double with every round.
        parent->m_aChildren[0] = parent->m_aChildren[1] = child->GetSlot();
        parent->m_nChildCount = 2;
    }
    test::cLogCapture log;
    // The offsets grow the positions on every round.
    a->UpdatePos();
    // Only one message is expected, although the doubled children lead back to the start along
    // several paths.
    EXPECT_EQ(log.Count("Attachment chain of entity 0 leads back to itself"), 1);
    // Angles that never equal their last value.
    a->m_vAngles = tVect3(std::nanf(""), 0, 0);
    b->UpdateAngle();
    // The count covers both walks, one message from the positions and one from the angles.
    EXPECT_EQ(log.Count("Attachment chain of entity"), 2);

    // The walk is whole again afterwards: an ordinary child still follows.
    cObjEntity* parent = Add();
    cObjEntity* child = Add();
    ASSERT_EQ(child->Attach(parent->GetSlot(), -1, 0, tVect3(0, 1, 0)), 1);
    const tVect3 to(4, 0, 0);
    parent->SetPos(&to);
    ExpectVect(child->m_vPos, 4, 1, 0, "followed");
}

TEST_F(ObjEntityPlaceTest, DetachKeepsThePlaceAndFreesTheSlot)
{
    cObjEntity* parent = Add();
    cObjEntity* child = Add();
    const tVect3 at(3, 0, 0);
    parent->SetPos(&at);
    ASSERT_EQ(child->Attach(parent->GetSlot(), -1, 0, tVect3(0, 1, 0)), 1);
    // The child stays at its world place, the parent's (3, 0, 0) plus the offset (0, 1, 0), and
    // does not drop back to the record's zero origin.
    child->Detach();
    EXPECT_FALSE(child->IsAttached());
    EXPECT_EQ(parent->m_nChildCount, 0);
    ExpectVect(child->m_vPos, 3, 1, 0, "kept");
    const tVect3 away(-5, 0, 0);
    parent->SetPos(&away);
    ExpectVect(child->m_vPos, 3, 1, 0, "no longer follows");

    // With a model, a place and angles that the detach leaves unchanged: the record
    // still takes them over from the attached values.
    cObjEntity* carried = Add();
    carried->SetModel("rod.mdl");
    const tVect3 own(0, 45, 0);
    carried->SetAngle(&own);
    // The entity now shows the parent's angles, which are 0, while the record keeps the former yaw
    // of 45 as relative angles.
    ASSERT_EQ(carried->Attach(parent->GetSlot(), -1, 1, tVect3(0, 0, 1)), 1);
    ExpectVect(carried->m_State.m_vAngles, 0, 45, 0, "relative angles");
    // The world values stay the same here, so setters that skip equal values would leave the
    // record with a zero origin and a yaw of 45. It has to end with (-5, 0, 1) and 0.
    carried->Detach();
    ExpectVect(carried->m_vPos, -5, 0, 1, "carried place");
    ExpectVect(carried->m_State.m_vOrigin, -5, 0, 1, "record origin");
    ExpectVect(carried->m_vAngles, 0, 0, 0, "carried angles");
    ExpectVect(carried->m_State.m_vAngles, 0, 0, 0, "record angles");

    // The parent slot taken over by another entity: the newcomer's children stay as they are.
    ASSERT_EQ(child->Attach(parent->GetSlot(), -1, 0, g_vZero), 1);
    const int slot = parent->GetSlot();
    m_Manager.RemoveEntity1(slot, 0);
    cObjEntity* newcomer = NewCounted();
    // The child still holds the slot number, which now leads to an entity that does not list it.
    // Lowering that entity's count would take it from 0 to -1.
    m_Manager.Set(slot, newcomer);
    child->Detach();
    EXPECT_EQ(newcomer->m_nChildCount, 0);
    EXPECT_FALSE(child->IsAttached());
    // The manager gave up the slot but the entity still exists, so the test releases it itself.
    parent->Release();
}

TEST_F(ObjEntityPlaceTest, SetModelTakesGivesBackAndKeepsTheName)
{
    cObjEntity* entity = Add();
    entity->SetModel("Boat.mdl");
    ASSERT_NE(entity->m_pModel, nullptr);
    EXPECT_EQ(entity->m_State.m_wModelIndex, 0);
    EXPECT_EQ(FakeOf(entity)->m_pOwner, entity);
    EXPECT_STREQ(entity->m_pszModelName, "Boat.mdl");
    ExpectVect(entity->m_AABB.max, 1, 2, 3, "box");

    // Another letter case keeps the stored copy; a model that cannot switch is replaced.
    const char* stored = entity->m_pszModelName;
    entity->SetModel("BOAT.MDL");
    // The pointers are compared and not the text: an equal address shows that no new copy was
    // made. The model is not kept in the same way; one is removed and another taken, which leaves
    // one live.
    EXPECT_EQ(entity->m_pszModelName, stored);
    EXPECT_EQ(m_Models.m_nRemoved, 1);
    EXPECT_EQ(m_Models.m_nLive, 1);

    // An empty name gives the model back and sets the index to 2047, the value for none, but the
    // last name is kept.
    entity->SetModel("");
    EXPECT_EQ(entity->m_pModel, nullptr);
    EXPECT_EQ(entity->m_State.m_wModelIndex, 2047);
    EXPECT_STREQ(entity->m_pszModelName, "Boat.mdl");
    EXPECT_EQ(m_Models.m_nLive, 0);
    // A null name is accepted too, here with no model left to give back.
    entity->SetModel(nullptr);

    entity->SetModel("missing.mdl");
    EXPECT_EQ(entity->m_pModel, nullptr);
    EXPECT_EQ(entity->m_State.m_wModelIndex, 2047);
    EXPECT_STREQ(entity->m_pszModelName, "Boat.mdl");
}

TEST_F(ObjEntityPlaceTest, SetModelAppliesTheModelKind)
{
    // Each entity starts with the flags 0x301. Blend mode 9 ends with 0x300 set and the other rows
    // with it cleared, while the lowest bit survives in each. Light ids belong to meshes with
    // lights: the brush row also asks for 3 lights and gets no ids.
    const struct { const char* what; int type; int blend; int lights; bool skins; uint16_t renderFlags; int ids; } cases[] = {
        { "mesh with lights", cModel::MODEL_MESH, 0, 3, false, 0, 3 },
        { "blend mode 9", cModel::MODEL_MESH, 9, 0, false, 0x300, 0 },
        { "brush", cModel::MODEL_BRUSH, 0, 3, false, 0, 0 },
        { "skin switched in place", cModel::MODEL_MESH, 0, 2, true, 0, 2 },
    };
    for (const auto& c : cases) {
        m_Models.m_Settings.m_nType = c.type;
        m_Models.m_Settings.m_nBlend = c.blend;
        m_Models.m_Settings.m_nLights = c.lights;
        m_Models.m_Settings.m_bTakesSkins = c.skins;
        cObjEntity* entity = Add();
        entity->m_wRenderFlags = 0x301;
        entity->SetModel("first.mdl");
        // The serial tells whether the same model object was kept; a new object could reuse the
        // old address, so comparing pointers would not prove it.
        const int first = FakeOf(entity)->m_nSerial;
        entity->SetModel("second.mdl");
        EXPECT_EQ(FakeOf(entity)->m_nSerial == first, c.skins) << c.what;
        EXPECT_EQ(entity->m_wRenderFlags, c.renderFlags | 1) << c.what;
        // Switching to a brush model sends it one update, while a mesh gets none.
        EXPECT_EQ(FakeOf(entity)->m_Updates.size(), c.type == cModel::MODEL_BRUSH ? 1u : 0u) << c.what;
        if (c.ids) {
            ASSERT_NE(entity->m_pDynLightIds, nullptr) << c.what;
            for (int i = 0; i < c.ids; i++)
                EXPECT_EQ(entity->m_pDynLightIds[i], -1) << c.what;
        } else {
            EXPECT_EQ(entity->m_pDynLightIds, nullptr) << c.what;
        }
        EXPECT_STREQ(entity->m_pszModelName, "second.mdl") << c.what;
    }
}

TEST_F(ObjEntityPlaceTest, ModelIndexComesFromTheManager)
{
    cObjEntity* entity = Add();
    entity->SetModel("boat.mdl");
    entity->SetModel("rod.mdl");
    // The name boat.mdl took index 0 and stays in the table after the switch, so rod.mdl has 1.
    EXPECT_EQ(entity->m_State.m_wModelIndex, 1);
    EXPECT_EQ(m_Manager.m_Indices.size(), 2u);

    // Asked again only while the state holds no index.
    const int asked = m_Manager.m_nAsked;
    EXPECT_EQ(entity->GetModelIndex(), 1);
    EXPECT_EQ(m_Manager.m_nAsked, asked);
    // With the stored index gone, the next call asks the manager again by the entity's own model
    // name, rod.mdl, and gets 1.
    entity->m_State.m_wModelIndex = 2047;
    EXPECT_EQ(entity->GetModelIndex(), 1);
    EXPECT_EQ(m_Manager.m_nAsked, asked + 1);

    // An entity without a manager still gets its model, but has no table to ask for an index, so
    // 2047 remains.
    cObjEntity loose;
    loose.SetModel("boat.mdl");
    EXPECT_NE(loose.m_pModel, nullptr);
    EXPECT_EQ(loose.GetModelIndex(), 2047);
}
