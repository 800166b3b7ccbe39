#pragma once
// What the camera tests share: the engine's four camera variables in a console of
// their own, a camera manager as the one instance, and interface hooks that record
// the fades the cameras start, answer the fade-in bit the test sets and keep the
// depth-of-field and motion-blur flags. Everything is put back at the end.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/module/camera/BaitCamera.h"
#include "game/module/camera/BaseCamera.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/server/GameServer.h"

namespace test {

class cCameraScope
{
public:
    cCameraScope() : m_Engine(g_EngineTable), m_fWater(g_fWaterLevel)
    {
        g_CamFovSlot = m_Console.AddVar("cam_fov", CVAR_INT, "90.0", nullptr, "1.0f", "179.0f");
        g_CamAngleSlot = m_Console.AddVar("cam_angle", CVAR_FLOAT, "0.0");
        g_CamAngleUpSlot = m_Console.AddVar("cam_angleUp", CVAR_FLOAT, "10.0");
        g_CamDistanceSlot = m_Console.AddVar("cam_distance", CVAR_FLOAT, "1.5");
        g_pCameraManager = &m_Manager;
        s_Fades.clear();
        s_bFadingIn = 0;
        s_nDOF = s_nBlur = -1;
        tInterfaceHooks hooks = {};
        hooks.FadeTime = [](float seconds) { s_Fades.push_back("time " + std::to_string(seconds).substr(0, 4)); };
        hooks.FadeIn = [](const char* command) { s_Fades.push_back(std::string("in ") + command); };
        hooks.FadeInRunning = [] { return s_bFadingIn; };
        hooks.SetDOFActive = [](int on) { s_nDOF = on; };
        hooks.SetMotionBlur = [](int on) { s_nBlur = on; };
        SetInterfaceHooks(&hooks);
        cBaitCamera::s_fSmoothedFrameTime = 1.0f;
        g_fWaterLevel = 0.0f;
    }
    ~cCameraScope()
    {
        SetInterfaceHooks(nullptr);
        g_pCameraManager = nullptr;
        g_CamFovSlot = g_CamAngleSlot = g_CamAngleUpSlot = g_CamDistanceSlot = nullptr;
        g_EngineTable = m_Engine;
        g_fWaterLevel = m_fWater;
    }
    cCameraScope(const cCameraScope&) = delete;
    cCameraScope& operator=(const cCameraScope&) = delete;

    static float Var(cConsoleSlot* slot) { return slot->GetNumber(); }

    // An entity of the view-entity kind in the slot.
    static void MakeViewEntity(cObjEntity& entity, uint8_t kind, int16_t slot, const tVect3& position)
    {
        entity.m_State.m_abyCustom[0] = kind;
        entity.m_State.m_nSlot = slot;
        entity.m_vPos = position;
    }

    static inline std::vector<std::string> s_Fades;
    static inline int s_bFadingIn = 0;
    static inline int s_nDOF = -1;   // -1 while never set
    static inline int s_nBlur = -1;

    cConsole m_Console;
    cCameraManager m_Manager;

private:
    tEngineExports m_Engine;
    float m_fWater;
};

inline void ExpectNearVec(const tVect3& got, const tVect3& want, float tolerance, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

} // namespace test
