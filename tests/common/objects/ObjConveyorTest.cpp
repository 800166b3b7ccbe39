// The conveyor: its belt velocity towards its pivot, a missing pivot, and the saved
// velocity of a loaded belt.

#include "common/objects/ObjConveyor.h"

#include <gtest/gtest.h>

#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/object/PhysRollingBand.h"
#include "engine/physics/object/PhysicsObject.h"
#include "support/DrawnLines.h"
#include "support/LogCapture.h"
#include "support/SavedEntity.h"

namespace {

class Conveyor : public ::testing::Test
{
protected:
    // A conveyor at the origin with these keys, in the manager.
    cObjConveyor* Placed(cObjManager& manager, const char* target, const char* speed)
    {
        auto* conveyor = static_cast<cObjConveyor*>(cObjManager::CreateEntity("obj_conveyor", 0));
        manager.AddEntity(conveyor);
        // A null key is left out instead of being sent empty, so the conveyor keeps its
        // constructed value; the row with no speed relies on this to see a belt that stands still.
        if (target)
            conveyor->HandleKey("target", target);
        if (speed)
            conveyor->HandleKey("Speed", speed);
        return conveyor;
    }
    // A pivot of that name at the position.
    void Pivot(const char* name, const tVect3& at)
    {
        cObjEntity* pivot = cObjManager::CreateEntity("info_pivot_point", 0);
        // Pivots go into m_Manager even when Placed was given another manager, so a conveyor in a
        // manager of its own has no pivot beside it.
        m_Manager.AddEntity(pivot);
        pivot->HandleKey("target_name", name);
        pivot->SetPos(&at);
    }

    cObjManager m_Manager;
};

} // namespace

TEST_F(Conveyor, TheBeltRunsTowardsItsPivotAtItsSpeed)
{
    Pivot("p", tVect3(10.0f, 0.0f, 0.0f));
    Pivot("here", g_vZero);
    // The belt is the unit direction to the pivot times the speed: (10, 0, 0) gives (1, 0, 0), and
    // speed 2 makes it (2, 0, 0). "P" must find the pivot named "p", a negative speed runs away
    // from the pivot, and a pivot at the conveyor's own position gives no direction and so a zero
    // belt.
    const struct { const char* target; const char* speed; tVect3 belt; } cases[] = {
        { "P", "2", tVect3(2.0f, 0.0f, 0.0f) },
        { "p", "-0.5", tVect3(-0.5f, 0.0f, 0.0f) },
        { "here", "2", g_vZero },
        { "p", nullptr, g_vZero },
    };
    for (const auto& c : cases) {
        cObjConveyor* conveyor = Placed(m_Manager, c.target, c.speed);
        EXPECT_EQ(conveyor->m_wRenderFlags & 0x43, 0x43);
        conveyor->Spawn();
        const tVect3& belt = conveyor->m_vBeltVelocity;
        EXPECT_FLOAT_EQ(belt.x, c.belt.x) << c.target << " " << (c.speed ? c.speed : "no speed");
        EXPECT_FLOAT_EQ(belt.y, 0.0f);
        cPhysicsObject* band = conveyor->m_pPhysObj;
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->m_iType, 1);
        auto* body = dynamic_cast<cPhysRollingBand*>(band->m_pBody);
        ASSERT_NE(body, nullptr);
        // The body gets a length and not a direction, so the belt of -0.5 is expected here as 0.5.
        EXPECT_FLOAT_EQ(body->m_fConveyorSpeed, VecLength(&belt)) << c.target;
    }
}

TEST_F(Conveyor, AMissingPivotLeavesTheBeltAsItIsAndALoadedBeltKeepsItsVelocity)
{
    cByteStream stream;
    {
        cObjManager source;
        cObjConveyor* saved = Placed(source, "p", "3");
        // Set by hand because this conveyor is never spawned; the value has to reach the loaded
        // one through the stream alone.
        saved->m_vBeltVelocity = tVect3(0.0f, 0.0f, -3.0f);
        ASSERT_EQ(test::SaveWithReferences(saved, source, stream), 1);
    }
    // The loaded record keeps the saved slot, 0.
    cObjConveyor* loaded = Placed(m_Manager, "gone", nullptr);
    Pivot("p", tVect3(0.0f, 0.0f, -4.0f));
    ASSERT_EQ(test::LoadWithReferences(loaded, m_Manager, stream), 1);
    // Load must consume exactly what Save wrote; a field missing on either side would leave the
    // position off the end.
    EXPECT_EQ(stream.GetPos(), stream.GetSize());
    EXPECT_FLOAT_EQ(loaded->m_vBeltVelocity.z, -3.0f);

    test::cLogCapture log;
    // The target is changed after loading, so Spawn looks for a pivot that does not exist. It must
    // log that and still build the band from the kept velocity, whose length is 3.
    loaded->HandleKey("target", "gone");
    loaded->Spawn();
    EXPECT_TRUE(log.Has("Conveyor pivot gone not found!\n")) << log.Get();
    EXPECT_FLOAT_EQ(loaded->m_vBeltVelocity.z, -3.0f) << "the pivot is gone: the saved belt runs on";
    ASSERT_NE(loaded->m_pPhysObj, nullptr);
    EXPECT_FLOAT_EQ(static_cast<cPhysRollingBand*>(loaded->m_pPhysObj->m_pBody)->m_fConveyorSpeed, 3.0f);
}

TEST_F(Conveyor, TheDebugDrawingShowsTheBeltAsARedDart)
{
    Pivot("p", tVect3(0.0f, 0.0f, 10.0f));
    cObjConveyor* conveyor = Placed(m_Manager, "p", "2");
    const tVect3 at(0.0f, 0.0f, 5.0f);
    conveyor->SetPos(&at);
    conveyor->Spawn();
    const uint32_t red = 0xFFFF0000;
    const auto drawn = test::LinesByColour([&] { conveyor->DrawDebug(); });
    const auto dart = test::LinesByColour([&] {
        // The conveyor stands at z 5 and its pivot at z 10, so the direction is +z and speed 2
        // gives this vector.
        const tVect3 belt(0.0f, 0.0f, 2.0f);
        g_pRender->DrawDart(&at, &belt, red, 1.0f);
    });
    // Two empty drawings would also compare equal, so the red lines are checked first. The
    // comparison after it covers every colour, so the conveyor may draw nothing besides the dart.
    ASSERT_TRUE(drawn.count(red)) << "no red lines";
    EXPECT_EQ(drawn, dart);
}
