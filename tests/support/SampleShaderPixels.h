#pragma once
// The renderer's pixel fixture with the sample content's shaders run and the water
// at the level the test puts it, both given back after the test.

#include <memory>
#include <string>

#include "game/play/host/WorldState.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"
#include "support/SampleLake.h"

namespace test {

class cSampleShaderPixels : public cRenderDXPixels
{
protected:
    cSampleShaderPixels(int side, float water) : cRenderDXPixels(side, side), m_fTestWater(water), m_fWater(g_fWaterLevel) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        std::string game;
        m_pManagers = SampleShaders(game);
        ASSERT_TRUE(m_pManagers);
        g_fWaterLevel = m_fTestWater;
    }
    void TearDown() override
    {
        g_fWaterLevel = m_fWater;
        m_pManagers.reset();
        cRenderDXPixels::TearDown();
    }

    cLogCapture m_Log;
    std::unique_ptr<cShaderManagers> m_pManagers;

private:
    const float m_fTestWater;
    float m_fWater;
};

} // namespace test
