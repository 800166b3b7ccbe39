// The physics manager's block of a saved game and the record of a single object.

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/core/io/StreamIO.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Hinge.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/constraint/Prismatic.h"
#include "engine/physics/manager/PhysManager.h"
#include "support/LogCapture.h"

namespace {

class PhysManagerSaveTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for every test, so the physics world is initialised
    // again before each body runs.
    PhysManagerSaveTest() { PhysWorldInit(); }
    // Returns a reference to a manager owned by the fixture. The vector holds pointers, so a later
    // call may reallocate it without moving the managers, and references from earlier calls stay
    // valid until the fixture is destroyed. The defaults give 8 object slots and 4 joints, and the
    // damaged block cases count on the 8.
    cPhysManager& Make(int objects = 8, int joints = 4)
    {
        m_Managers.push_back(std::make_unique<cPhysManager>(objects, joints));
        return *m_Managers.back();
    }
    // Returns a raw new object of type 4 whose x tells it apart from the others. The tests hand
    // these to AddObject and never delete them themselves.
    static cPhysicsObject* Box(float x)
    {
        auto* box = new cPhysicsObject(4, 0);
        box->SetDimensions(tVect3(0.5f, 0.5f, 0.5f));
        box->SetPosition(tVect3(x, 1.0f, 2.0f));
        return box;
    }
    // Copies by explicit size, because saved blocks are full of zero bytes that would end a C
    // string early.
    static std::string Bytes(cByteStream& stream)
    {
        return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), size_t(stream.GetSize()));
    }
    std::vector<std::unique_ptr<cPhysManager>> m_Managers;
};

// Layout of a block with nothing in it: the 8 byte name, four zero counters of 4 bytes, then the
// marker that closes each section. That makes 8 + 16 + 21 + 18 + 24 + 20 + 19 + 11 = 137 bytes.
// The last marker is stored without its terminating zero, which is why the comparison uses sizeof
// - 1.
const char EMPTY_BLOCK[] = "PhysMan\0"
                           "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
                           "PhysMan Counters out\0"
                           "PhysMan types out\0"
                           "PhysMan jnt indices out\0"
                           "PhysMan objects out\0"
                           "PhysMan joints out\0"
                           "PhysMan out";

// Builds the four bytes of a saved integer, lowest byte first whatever the host order.
// Word(0xFFFF) gives FF FF 00 00, so the mark for an empty slot or absent body is 65535 in a 32
// bit field, not -1.
std::string Word(uint32_t v)
{
    const char b[4] = { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
    return std::string(b, 4);
}

TEST_F(PhysManagerSaveTest, AnEmptyManagerWritesTheBareBlockAndLoadingEmptiesAManager)
{
    cByteStream stream(256);
    ASSERT_EQ(Make().Save1(&stream), 1);
    ASSERT_EQ(stream.GetSize(), 137);
    EXPECT_EQ(Bytes(stream), std::string(EMPTY_BLOCK, sizeof(EMPTY_BLOCK) - 1));

    // The target already holds a box, so the checks below show that loading replaces the contents
    // rather than adding to them.
    cPhysManager& full = Make();
    full.AddObject(Box(0.0f), 1);
    stream.Rewind();
    ASSERT_EQ(full.Load1(&stream), 1);
    EXPECT_EQ(stream.GetPos(), 137);
    EXPECT_EQ(full.m_nObjects, 0);
    EXPECT_EQ(full.GetObject(0), nullptr);
}

TEST_F(PhysManagerSaveTest, ObjectsComeBackIntoTheirSlots)
{
    cPhysManager& saved = Make();
    cPhysicsObject* boxes[3] = { Box(1.0f), Box(2.0f), Box(3.0f) };
    for (cPhysicsObject* box : boxes)
        saved.AddObject(box, 1);
    // Removing the middle box leaves a hole: two objects remain, but the slot count stays 3
    // because slot 2 is still in use.
    saved.RemoveObject(boxes[1], 1, 1);
    cByteStream stream(4096);
    ASSERT_EQ(saved.Save1(&stream), 1);
    const std::string bytes = Bytes(stream);
    // The counters start at offset 8, after the name: objects, object slots, then the two for
    // joints. Offset 45 below is 8 + 16 + 21, just past the counters marker, where the types
    // begin.
    EXPECT_EQ(bytes.substr(8, 16), Word(2) + Word(3) + Word(0) + Word(0));
    EXPECT_EQ(bytes.substr(45, 12), Word(4) + Word(0xFFFF) + Word(4)) << "the types by slot";
    // The empty block plus three 4 byte types and two records of 868 bytes. The hole costs a type
    // word but no record.
    EXPECT_EQ(stream.GetSize(), 137 + 12 + 2 * 868);

    cPhysManager& loaded = Make();
    // This box takes slot 0 before the load. The position check for slot 0 expects 1, so the 9
    // must be gone afterwards.
    loaded.AddObject(Box(9.0f), 1);
    stream.Rewind();
    ASSERT_EQ(loaded.Load1(&stream), 1);
    EXPECT_EQ(stream.GetPos(), stream.GetSize());
    EXPECT_EQ(loaded.m_nObjects, 2);
    EXPECT_EQ(loaded.m_nObjectSlots, 3);
    EXPECT_EQ(loaded.GetObject(1), nullptr);
    for (int slot : { 0, 2 }) {
        cPhysicsObject* object = loaded.GetObject(slot);
        ASSERT_NE(object, nullptr) << slot;
        EXPECT_EQ(object->m_pBody->m_nObjIndex, slot);
        // The boxes were made at x = 1, 2 and 3 and added in that order, so slot 0 holds 1 and
        // slot 2 holds 3.
        EXPECT_EQ(object->m_pBody->m_vPosition.x, float(slot + 1));
        EXPECT_EQ(object->m_pPhysManager, &loaded);
        EXPECT_EQ(object->m_dwTestFlags, boxes[slot]->m_dwTestFlags);
        ASSERT_NE(loaded.GetGeomObject(slot), nullptr) << "its record moved with it";
    }
    // The slot below the top is free for the next object.
    loaded.AddObject(Box(5.0f), 1);
    EXPECT_NE(loaded.GetObject(1), nullptr);
}

TEST_F(PhysManagerSaveTest, AGameHoldingJointsSavesThemWhole)
{
    cPhysManager& manager = Make();
    cPhysicsObject* cart = Box(0.0f);
    cPhysicsObject* door = Box(3.0f);
    manager.AddObject(cart, 1);
    manager.AddObject(door, 1);
    // The rail has no second body and the hinge is given no first one, so both sides of the index
    // pairs are exercised. The cart is in slot 0 and the door in slot 1.
    auto* railJoint = new cJoint(cJoint::TYPE_PRISMATIC);
    railJoint->SetBodies(cart, nullptr);
    auto* rail = static_cast<cPrismatic*>(railJoint->m_pConstraint);
    rail->Init(tVect3(0, 1, 2), tVect3(0, 1, 12));
    // State and tolerance are set by hand after Init, so finding them again after the load shows
    // that the record carries them.
    rail->m_nState = 2;
    rail->m_fTolerance = 0.01f;
    auto* hingeJoint = new cJoint(cJoint::TYPE_HINGE);
    hingeJoint->SetBodies(nullptr, door);
    auto* hinge = static_cast<cHinge*>(hingeJoint->m_pConstraint);
    hinge->SetAngleConstraint(0.0f, 90.0f);
    hinge->Init(g_vAxisY, tVect3(2, 1, 2));
    ASSERT_EQ(manager.AddJoint(railJoint), 1);
    ASSERT_EQ(manager.AddJoint(new cJoint(cJoint::TYPE_SPRING)), 1);
    ASSERT_EQ(manager.AddJoint(hingeJoint), 1);

    cByteStream stream(8192);
    ASSERT_EQ(manager.Save1(&stream), 1);
    const std::string bytes = Bytes(stream);
    // The explicit length 18 makes the search include the marker's zero byte, and adding 18 lands
    // on the first index. Each joint then has two words, first body and second body, giving 24
    // bytes for three joints.
    const size_t indices = bytes.find(std::string("PhysMan types out\0", 18)) + 18;
    EXPECT_EQ(bytes.substr(indices, 24), Word(0) + Word(0xFFFF) + Word(0xFFFF) + Word(0xFFFF) + Word(0xFFFF) +
                                             Word(1))
        << "the rail's body, the bodiless spring, the hinge's own first body left out";
    const size_t joints = bytes.find(std::string("PhysMan objects out\0", 20)) + 20;
    // The spring is counted and has a type and an index pair, but adds no bytes here, so three
    // joints leave two records.
    EXPECT_EQ(bytes.find(std::string("PhysMan joints out\0", 19)), joints + 2 * 72) << "two records of 72 bytes";

    stream.Rewind();
    cPhysManager& loaded = Make();
    ASSERT_EQ(loaded.Load1(&stream), 1);
    ASSERT_EQ(loaded.m_nJoints, 3);
    const auto* back = dynamic_cast<cPrismatic*>(loaded.GetJoint(0)->m_pConstraint);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_pFirst, loaded.GetObject(0));
    EXPECT_EQ(back->m_vEnd.z, 12.0f);
    // The rail runs from z = 2 to z = 12, hence a length of 10.
    EXPECT_EQ(back->m_fLength, 10.0f);
    EXPECT_EQ(back->m_nState, 2);
    EXPECT_EQ(back->m_fTolerance, 0.01f);
    const auto* door2 = dynamic_cast<cHinge*>(loaded.GetJoint(2)->m_pConstraint);
    ASSERT_NE(door2, nullptr);
    EXPECT_EQ(door2->m_pSecond, loaded.GetObject(1));
    ASSERT_NE(door2->m_pFirst, nullptr) << "the hinge makes its own first body again";
    EXPECT_EQ(door2->m_bOwnsFirst, 1);
    EXPECT_EQ(door2->m_fUpper, 90.0f);
    EXPECT_EQ(door2->m_fRadius, hinge->m_fRadius);
    EXPECT_EQ(door2->m_vInitialPos.x, 3.0f);

    // A joint record cut short raises its error rather than misaligning the rest.
    const std::string cut = bytes.substr(0, joints + 72 + 40);
    cByteStream shortStream(8192);
    shortStream.InternalWrite(int(cut.size()), cut.data());
    shortStream.Rewind();
    test::cLogCapture log;
    EXPECT_ANY_THROW(Make().Load1(&shortStream));
    EXPECT_TRUE(log.Has("Couldn't load structure")) << log.Get();
}

// A block with one box and one joint of the type (a spring unless told) whose second object
// is missing, joined to the box's slot.
std::string JointBlock(const std::string& boxRecord, uint32_t firstSlot, uint32_t jointType = 0)
{
    std::string b("PhysMan\0", 8);
    b += Word(1) + Word(1) + Word(1) + Word(1);
    b += std::string("PhysMan Counters out\0", 21) + Word(4) + Word(jointType);
    b += std::string("PhysMan types out\0", 18) + Word(firstSlot) + Word(0xFFFF);
    b += std::string("PhysMan jnt indices out\0", 24) + boxRecord;
    b += std::string("PhysMan objects out\0", 20);
    b += std::string("PhysMan joints out\0", 19) + "PhysMan out";
    return b;
}

TEST_F(PhysManagerSaveTest, AJointIsGivenItsSavedObjects)
{
    cPhysicsObject box(4, 0);
    box.SetDimensions(tVect3(0.5f, 0.5f, 0.5f));
    cByteStream record(1024);
    // The object's own Save writes the bare record. Its type is not part of it and goes into the
    // block's type table instead.
    box.Save(&record);
    const std::string block = JointBlock(Bytes(record), 0);
    cByteStream stream(4096);
    stream.InternalWrite(int(block.size()), block.data());
    stream.Rewind();
    cPhysManager& loaded = Make();
    ASSERT_EQ(loaded.Load1(&stream), 1);
    cJoint* joint = loaded.GetJoint(0);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(loaded.m_nJoints, 1);
    EXPECT_EQ(joint->m_pConstraint->m_pFirst, loaded.GetObject(0));
    EXPECT_EQ(joint->m_pConstraint->m_pSecond, nullptr);
}

TEST_F(PhysManagerSaveTest, ADamagedBlockRaisesItsError)
{
    cPhysManager& saved = Make();
    saved.AddObject(Box(1.0f), 1);
    cByteStream good(4096);
    ASSERT_EQ(saved.Save1(&good), 1);
    const std::string bytes = Bytes(good);
    // This box needs no dimensions: both blocks built from its record are expected to fail in the
    // types or joint indices, which come before the objects.
    cPhysicsObject box(4, 0);
    cByteStream record(1024);
    box.Save(&record);

    struct tCase
    {
        const char* what;
        std::string block;
        const char* message;
    };
    std::string tooMany = bytes;
    // Offset 8 is the object count and offset 12 the slot count. Nine objects against one slot
    // breaks the rule that objects cannot outnumber slots.
    tooMany.replace(8, 4, Word(9));
    std::string badSlot = bytes;
    badSlot.replace(12, 4, Word(9)); // more slots than the capacity of 8
    std::string badEnd = bytes;
    badEnd.back() = 'X';
    // The cuts follow the layout. Byte 47 is halfway through the one type word at 45, and byte 300
    // lies inside the object record, which starts at 45 + 4 + 18 + 24 = 91.
    const tCase cases[] = {
        { "not the block", "PhysMen", "[PHYS] ERROR: start loading physManager" },
        { "ends after its name", bytes.substr(0, 8), "[PHYS] ERROR: counters out" },
        { "more objects than slots", tooMany, "[PHYS] ERROR: counters out" },
        { "more slots than the table", badSlot, "[PHYS] ERROR: counters out" },
        { "ends in the types", bytes.substr(0, 47), "[PHYS] ERROR: types out" },
        { "a joint of a slot beyond the objects", JointBlock(Bytes(record), 5), "[PHYS] ERROR: jnt indices out" },
        { "a joint type that names none", JointBlock(Bytes(record), 0, 9), "[PHYS] ERROR: types out" },
        { "ends in a record", bytes.substr(0, 300), "[PHYS] ERROR reading object" },
        { "a wrong end", badEnd, "[PHYS] Error: End loading PhysManager" },
    };
    // Every case gets its own stream, manager and log, so nothing left by one failed load can
    // affect the next or satisfy its message check.
    for (const tCase& c : cases) {
        cByteStream stream(4096);
        stream.InternalWrite(int(c.block.size()), c.block.data());
        stream.Rewind();
        cPhysManager& loaded = Make();
        test::cLogCapture log;
        EXPECT_ANY_THROW(loaded.Load1(&stream)) << c.what;
        EXPECT_TRUE(log.Has(c.message)) << c.what << ": " << log.Get();
    }
}

TEST_F(PhysManagerSaveTest, ASingleObjectRecordNamesItsKindAndPlayerFlag)
{
    cPhysManager& manager = Make();
    cByteStream stream(4096);
    // A null object is refused with 0 and leaves the stream empty, so the sizes checked below
    // start from nothing.
    EXPECT_EQ(manager.Save(&stream, nullptr), 0);
    EXPECT_EQ(stream.GetSize(), 0);

    cPhysicsObject player(2, 0);
    player.SetDimensions(tVect3(0.4f, 0.9f, 0.4f));
    player.MakePlayer(true);
    player.SetPosition(tVect3(3.0f, 4.0f, 5.0f));
    ASSERT_EQ(manager.Save(&stream, &player), 1);
    // A single record is preceded by two words, the type and the player flag, which the manager's
    // block does not put before its records.
    ASSERT_EQ(stream.GetSize(), 8 + 868);
    EXPECT_EQ(Bytes(stream).substr(0, 8), Word(2) + Word(1));

    stream.Rewind();
    cPhysicsObject* loaded = nullptr;
    ASSERT_EQ(manager.Load(&stream, &loaded), 1);
    // Load hands back a new object that the caller must delete. Taking ownership before the next
    // assertion means an early return still frees it.
    std::unique_ptr<cPhysicsObject> owned(loaded);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_iType, 2);
    EXPECT_NE(loaded->m_pBody->m_dwFlags & PHYS_PLAYER, 0u);
    EXPECT_EQ(loaded->m_pBody->m_vPosition.z, 5.0f);
    // The object comes back detached: Load does not add it to the manager that read it.
    EXPECT_EQ(loaded->m_pPhysManager, nullptr);
}

} // namespace

TEST_F(PhysManagerSaveTest, AnObjectOfALevelBrushModelWeighs300ABrushVolume)
{
    // The hook is static and shared by all managers, so its old value is kept and put back at the
    // end. The checks in between are EXPECTs, which do not return early and skip the restore.
    float (*const kept)(cModel*) = cPhysManager::s_pfnBrushVolume;
    // Every model given has a brush volume of 8, so the base mass is 8 * 300 = 2400. An object
    // volume of 80 or 100 is at least ten times that and doubles the result to 4800. A mass of
    // zero stays zero.
    cPhysManager::s_pfnBrushVolume = [](cModel* model) { return model ? 8.0f : 0.0f; };
    cModel* const brushModel = reinterpret_cast<cModel*>(&m_Managers); // only passed on to the hook
    const struct
    {
        const char* what;
        float mass;
        float volume;
        cModel* model;
        float expected;
    } cases[] = {
        { "volume 1", 1.0f, 1.0f, brushModel, 2400.0f },
        { "ten times the brushes", 1.0f, 80.0f, brushModel, 4800.0f },
        { "a hundred", 1.0f, 100.0f, brushModel, 4800.0f },
        { "immovable", 0.0f, 1.0f, brushModel, 0.0f },
        { "no brushes", 1.0f, 1.0f, nullptr, 0.0f },
    };
    cPhysManager& manager = Make();
    for (const auto& c : cases) {
        cPhysicsObject object(c.mass, 0.5f, 0.5f, 0.5f, 0);
        object.m_fVolume = c.volume;
        EXPECT_EQ(manager.ComputeObjectMass(&object, c.model), c.expected) << c.what;
    }
    cPhysManager::s_pfnBrushVolume = nullptr;
    cPhysicsObject object(1.0f, 0.5f, 0.5f, 0.5f, 0);
    EXPECT_EQ(manager.ComputeObjectMass(&object, brushModel), 0.0f) << "no hook registered";
    cPhysManager::s_pfnBrushVolume = kept;
}
