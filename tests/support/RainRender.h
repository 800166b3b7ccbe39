#pragma once
// A recording renderer whose particle tanks count their draws, with the camera at a
// place the test chooses, the water level at 0 and no camera manager: what the
// rain and the camera effects need. Everything is put back at the end.

#include "engine/render/null/RenderParticleTankNULL.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/server/GameServer.h"
#include "support/RecordingRender.h"

namespace test {

class cCountingTank : public cRenderParticleTankNULL
{
public:
    using cRenderParticleTankNULL::cRenderParticleTankNULL;
    void Draw(int shader) override
    {
        ++m_nDraws;
        m_nShader = shader;
    }
    void SetFacingPlane(const tVect3* height, const tVect3* width) override
    {
        m_vHeight = *height;
        m_vWidth = *width;
    }
    int m_nDraws = 0;
    int m_nShader = -1;
    tVect3 m_vHeight{};
    tVect3 m_vWidth{};
};

class cRainRender : public cRecordingRender
{
public:
    cRainRender() : cRecordingRender(640, 480), m_pRender(g_pRender), m_pManager(g_pCameraManager), m_fWater(g_fWaterLevel)
    {
        g_pRender = this;
        g_pCameraManager = nullptr;
        g_fWaterLevel = 0.0f;
        Place(tVect3(0.0f, 2.0f, 0.0f), tVect3(0.0f, 0.0f, 0.0f));
    }
    ~cRainRender() override
    {
        g_pRender = m_pRender;
        g_pCameraManager = m_pManager;
        g_fWaterLevel = m_fWater;
    }
    cRainRender(const cRainRender&) = delete;
    cRainRender& operator=(const cRainRender&) = delete;

    using cRender::CreateParticleTank;
    void CreateParticleTank(int slot, int capacity) override
    {
        cRenderParticleTank** at = FreeSlot(m_pParticleTanks, slot);
        if (!at)
            return;
        auto* tank = new cCountingTank(this);
        *at = tank;
        tank->Init(capacity);
        ++m_nParticleTankCount;
    }
    cCountingTank* Tank(int index) { return static_cast<cCountingTank*>(GetParticleTank(index)); }

    // Angles pitch, yaw, roll in degrees.
    void Place(const tVect3& position, const tVect3& angles)
    {
        cRenderCamera camera;
        camera.SetZ(0.1f, 300.0f, 0.0f, 0.0f);
        camera.SetPosRot(position, angles, 90.0f);
        SetCamera(&camera);
    }

private:
    cRender* m_pRender;
    cCameraManager* m_pManager;
    float m_fWater;
};

} // namespace test
