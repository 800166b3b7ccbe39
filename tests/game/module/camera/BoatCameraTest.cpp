// The boat's chase camera: its distance by the boat's speed, its ceiling over the
// water, its vertical angle and the raised look of "boat6".

#include "game/module/camera/BoatCamera.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/module/camera/CameraManager.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "support/CameraScope.h"

namespace {

using test::cCameraScope;

// Ties a boat to a physics body whose speed the tests set directly, with the boat camera already
// selected.
class BoatCamera : public ::testing::Test
{
protected:
    BoatCamera() : m_pPhysics(new cPhysicsObject(500.0f, 0))
    {
        m_Boat.m_pPhysObj = m_pPhysics.get();
        m_pCamera = static_cast<cBoatCamera*>(m_Scope.m_Manager.SelectCamera(cCameraManager::CAMERA_BOAT, 0));
    }
    // The physics object belongs to the unique_ptr, so the boat drops its plain pointer before the
    // members are destroyed.
    ~BoatCamera() override { m_Boat.m_pPhysObj = nullptr; }
    void Frames(int count, float frameTime)
    {
        for (int i = 0; i < count; ++i)
            m_pCamera->Update(frameTime, &m_Boat);
    }

    cCameraScope m_Scope;
    std::unique_ptr<cPhysicsObject> m_pPhysics;
    cObjBaseBoat m_Boat;
    cBoatCamera* m_pCamera = nullptr;
};

} // namespace

TEST_F(BoatCamera, PullsBackWithTheBoatsSpeed)
{
    // The distances fit 6 plus a fifth of the horizontal speed: (9, -12) has length 15, which
    // gives 6 + 3 = 9.
    const struct { tVect3 velocity; float distance; } cases[] = {
        { { 0.0f, 0.0f, 0.0f }, 6.0f },
        { { 0.0f, 0.0f, 15.0f }, 9.0f },
        { { 9.0f, 5.0f, -12.0f }, 9.0f },   // only the horizontal speed counts
        { { 7.5f, 0.0f, 0.0f }, 7.5f },
    };
    for (const auto& c : cases) {
        m_pPhysics->m_pBody->m_vLinearSpeed = c.velocity;
        // 20 s of frames let the distance settle. One camera runs all cases, so it must also come
        // back in, from 9 to 7.5.
        Frames(400, 0.05f);
        EXPECT_NEAR(cCameraScope::Var(g_CamDistanceSlot), c.distance, 1e-3f) << c.velocity.z;
    }
}

TEST_F(BoatCamera, NeverRisesMoreThan395AboveTheWater)
{
    g_fWaterLevel = 1.0f;
    // At a distance of 6 this angle asks for a height of 6 * sin 80, about 5.9 above the boat. The
    // ceiling counts from the water, here 1 + 3.95 = 4.95.
    SetCamVar(CAMVAR_ANGLE_UP, 80.0f);
    Frames(100, 0.05f);
    EXPECT_LE(m_pCamera->m_vPosition.y, 1.0f + 3.95f + 1e-5f);
}

TEST_F(BoatCamera, TheVerticalAngleStaysWithinItsRangeAndResetsTo17)
{
    // Values outside 7 to 52 degrees end at the nearer limit.
    m_pCamera->SetAngleUp(100.0f);
    EXPECT_EQ(cCameraScope::Var(g_CamAngleUpSlot), 52.0f);
    m_pCamera->SetAngleUp(-100.0f);
    EXPECT_EQ(cCameraScope::Var(g_CamAngleUpSlot), 7.0f);
    SetCamVar(CAMVAR_ANGLE, 40.0f);
    SetCameraDefaults();
    EXPECT_EQ(cCameraScope::Var(g_CamAngleUpSlot), 17.0f);
    EXPECT_EQ(cCameraScope::Var(g_CamAngleSlot), 0.0f);
}

TEST_F(BoatCamera, Boat6LooksFromHigher)
{
    for (const char* name : { "Boat6", "boat6" }) {
        // A new camera for each name, so that no look point is carried over.
        cBoatCamera camera;
        std::strcpy(m_Boat.m_szBoatName, name);
        camera.m_dwFlags |= cBaseCamera::FLAG_FORCE;
        camera.Update(0.05f, &m_Boat);
        // The name is compared with its case: "Boat6" keeps the usual 0.5 and only "boat6" gets
        // 2.0.
        EXPECT_FLOAT_EQ(camera.m_vLocalLookAt.y, std::strcmp(name, "boat6") == 0 ? 2.0f : 0.5f) << name;
    }
}
