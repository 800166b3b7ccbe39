// Swimmers in the level's water: the medium test, the water friction and buoyancy.

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/dynamics/PhysBridge.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "support/LakeLevel.h"

namespace {

class PhysMediumTest : public ::testing::Test
{
protected:
    PhysMediumTest()
    {
        m_pShaders = g_pShaderManager;
        g_pShaderManager = nullptr;
        SetBspSide(1);
        PhysWorldInit();
    }
    ~PhysMediumTest() override
    {
        g_pLevel = m_pPrevLevel;
        SetBspSide(0);
        g_pShaderManager = m_pShaders;
    }
    void TearDown() override
    {
        m_pManager.reset();
        EXPECT_EQ(g_pPhysBridge, nullptr);
    }

    void LoadLake()
    {
        std::string why;
        ASSERT_TRUE(test::LoadLake(m_Level, why)) << why;
        g_pLevel = &m_Level;
    }

    // A box body of mass 1 and half height h whose centre is at y, owned by a linked entity.
    cPhysicsObject* Body(float y, float h, bool swims, float mass = 1.0f)
    {
        auto* object = new cPhysicsObject(4, 0);
        object->SetDimensions(tVect3(0.5f, h, 0.5f));
        object->m_pBody->SetMass(mass);
        object->m_pBody->m_vPosition = tVect3(0.0f, y, 0.0f);
        if (swims)
            object->m_pBody->m_dwFlags |= PHYS_SWIMS;
        m_Entities.push_back(std::make_unique<cObjEntity>());
        cObjEntity* entity = m_Entities.back().get();
        entity->m_AABB = tAABB(tVect3(0.0f, y, 0.0f), 0.5f, h, 0.5f);
        m_Level.UpdateEntity(entity);
        object->SetEntity(entity);
        m_pManager->AddObject(object, 1);
        return object;
    }
    static tVect3 InstForce(const cPhysicsObject* object)
    {
        tVect3 sum = g_vZero;
        for (int i = 0; i < object->m_pBody->m_nInstForces; ++i)
            VectAddTo(&sum, &object->m_pBody->m_aInstForces[i].m_vForce);
        return sum;
    }

    cShaderManager* m_pShaders;
    cBspTree* m_pPrevLevel = g_pLevel;
    cBspTree m_Level;
    std::vector<std::unique_ptr<cObjEntity>> m_Entities;
    std::unique_ptr<cPhysManager> m_pManager = std::make_unique<cPhysManager>(16, 4);
};

TEST_F(PhysMediumTest, AWhollyImmersedSwimmerIsPushedUpByItsWeightTimesK)
{
    LoadLake();
    cPhysicsObject* swimmer = Body(-3.0f, 0.5f, true);
    ASSERT_EQ(cPhysManager::GetMediumProps(swimmer), 1);
    const cPhysObj* body = swimmer->m_pBody;
    const tVect3 force = InstForce(swimmer);
    EXPECT_FLOAT_EQ(force.y, 10.64385f);
    EXPECT_EQ(force.x, 0.0f);
    EXPECT_EQ(force.z, 0.0f);
    EXPECT_EQ(body->m_fWaterLevel, 9e18f);
    EXPECT_FLOAT_EQ(body->m_fLinearFriction, 0.2f);
    EXPECT_FLOAT_EQ(body->m_fSavedFriction, 0.12f);
    EXPECT_NE(body->m_dwFlags & PHYS_IN_WATER, 0u);
    EXPECT_NE(body->m_dwFlags & PHYS_SAVED_FRICTION, 0u);
    EXPECT_EQ(cPhysManager::GetMediumProps(swimmer), 1);
    EXPECT_FLOAT_EQ(body->m_fSavedFriction, 0.12f) << "a second pass keeps the air friction";

    // Out of the water again: the air friction comes back.
    swimmer->m_pBody->m_vPosition.y = 5.0f;
    m_Entities[0]->m_AABB = tAABB(tVect3(0.0f, 5.0f, 0.0f), 0.5f, 0.5f, 0.5f);
    m_Level.UpdateEntity(m_Entities[0].get());
    EXPECT_EQ(cPhysManager::GetMediumProps(swimmer), 0);
    EXPECT_FLOAT_EQ(body->m_fLinearFriction, 0.12f);
    EXPECT_EQ(body->m_dwFlags & (PHYS_IN_WATER | PHYS_SAVED_FRICTION), 0u);
}

TEST_F(PhysMediumTest, APartlyImmersedSwimmerIsPushedByItsImmersedFraction)
{
    LoadLake();
    const struct
    {
        float centre;    // the surface is at 0, the half height 0.5
        float fraction;  // of the full force, 10.64385
    } cases[] = {
        { 0.0f, 0.5f },  // d = h
        { 0.25f, 0.25f },
        { -0.25f, 0.75f },
    };
    for (const auto& c : cases) {
        cPhysicsObject* swimmer = Body(c.centre, 0.5f, true);
        ASSERT_EQ(cPhysManager::GetMediumProps(swimmer), 1) << c.centre;
        EXPECT_EQ(swimmer->m_pBody->m_fWaterLevel, 0.0f);
        EXPECT_NEAR(InstForce(swimmer).y, 10.64385f * c.fraction, 1e-5f) << c.centre;
    }
}

TEST_F(PhysMediumTest, OnlyMovableSwimmersFloat)
{
    LoadLake();
    cPhysicsObject* stone = Body(-3.0f, 0.5f, false);
    EXPECT_EQ(cPhysManager::GetMediumProps(stone), 0);
    EXPECT_EQ(stone->m_pBody->m_dwFlags & PHYS_IN_WATER, 0u);
    m_pManager->Update(0.1f);
    EXPECT_EQ(stone->m_pBody->m_dwFlags & PHYS_IN_WATER, 0u) << "never, through the steps either";

    cPhysicsObject* pier = Body(-3.0f, 0.5f, true, 0.0f);
    EXPECT_EQ(cPhysManager::GetMediumProps(pier), 1);
    EXPECT_FLOAT_EQ(pier->m_pBody->m_fLinearFriction, 0.2f);
    EXPECT_EQ(pier->m_pBody->m_nInstForces, 0) << "no weight, no buoyancy";

    cPhysicsObject* loose = new cPhysicsObject(4, 0);
    loose->m_pBody->m_dwFlags |= PHYS_SWIMS;
    EXPECT_EQ(cPhysManager::GetMediumProps(loose), 0) << "no owner entity";
    EXPECT_EQ(cPhysManager::GetMediumProps(nullptr), 0);
    delete loose;
}

TEST_F(PhysMediumTest, ASwimmerFloatsAtItsEquilibriumDepth)
{
    LoadLake();
    // A boat-like swimmer put at rest where buoyancy meets its weight, d / 2h = 1 / 1.085,
    // stays there through 10 s of frames: water friction adds no damping, so nothing
    // else may push it off.
    const float h = 0.4f;
    const float rest = 1.0f / 1.085f;
    cPhysicsObject* boat = Body(h - 2.0f * h * rest, h, true);
    // The pass before the first step: the step integrates the buoyancy of the pass before it.
    cPhysManager::GetMediumProps(boat);
    for (int frame = 0; frame < 334; ++frame)
        m_pManager->Update(0.03f);
    const float d = 0.0f - (boat->m_pBody->m_vPosition.y - h);
    EXPECT_NEAR(d / (2.0f * h), 0.92f, 0.02f);
    EXPECT_TRUE(boat->IsInActiveList()) << "buoyancy keeps it awake";
}

TEST_F(PhysMediumTest, ASwimmerThatEntersOrWakesAtItsFloatingDepthDoesNotBob)
{
    LoadLake();
    const float h = 0.4f;
    const float rest = 1.0f / 1.085f;
    cPhysicsObject* boat = Body(h - 2.0f * h * rest, h, true);
    float worst = 0.0f;
    auto run = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            m_pManager->Update(0.03f);
            const float d = 0.0f - (boat->m_pBody->m_vPosition.y - h);
            worst = std::max(worst, std::fabs(d / (2.0f * h) - rest));
        }
    };
    run(60);
    EXPECT_LT(worst, 0.005f) << "entering the manager";
    boat->Stop();
    boat->Start();
    run(60);
    EXPECT_LT(worst, 0.005f) << "waking";
}

TEST_F(PhysMediumTest, ABoxLetGoAboveItsFloatingDepthSettlesThere)
{
    LoadLake();
    // A 20 kg box 0.6 m high, let go 0.2 m above where it floats: the water's friction
    // takes each swing down, and within 15 s it lies still at its depth.
    const float h = 0.3f;
    const float rest = h - 2.0f * h / 1.085f;
    cPhysicsObject* buoy = Body(rest + 0.2f, h, true, 20.0f);
    std::vector<float> swings;
    float last = buoy->m_pBody->m_vPosition.y;
    float rising = 0.0f;
    for (int step = 0; step < 750; ++step) {
        m_pManager->Update(PHYS_STEP);
        const float y = buoy->m_pBody->m_vPosition.y;
        // The water is found through the owner's box, which follows the body as in the game.
        m_Entities[0]->m_AABB = tAABB(tVect3(0.0f, y, 0.0f), 0.5f, h, 0.5f);
        m_Level.UpdateEntity(m_Entities[0].get());
        if ((y - last) * rising < 0.0f)
            swings.push_back(std::fabs(last - rest));
        if (y != last)
            rising = y - last;
        last = y;
    }
    ASSERT_GE(swings.size(), 3u);
    for (size_t i = 1; i < swings.size(); ++i)
        EXPECT_LT(swings[i], swings[i - 1]) << "swing " << i;
    EXPECT_NEAR(buoy->m_pBody->m_vPosition.y, rest, 0.01f);
    EXPECT_LT(std::fabs(buoy->m_pBody->m_vLinearSpeed.y), 0.01f);
}

TEST_F(PhysMediumTest, WithoutALevelNothingSwims)
{
    cPhysicsObject* swimmer = Body(-3.0f, 0.5f, true);
    g_pLevel = nullptr;
    EXPECT_EQ(cPhysManager::GetMediumProps(swimmer), 0);
    EXPECT_FLOAT_EQ(swimmer->m_pBody->m_fLinearFriction, 0.12f);
}

} // namespace
