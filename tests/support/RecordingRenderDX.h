#pragma once
// What the device back end's fixtures share: the back end opened on the fake
// system's recording device with the fixture's configuration and current as the
// renderer while it lives, the previous one put back at its close, and a log.

#include <gtest/gtest.h>

#include "engine/render/front/Render.h"
#include "engine/renderdx/RenderDX.h"
#include "support/DeviceConfig.h"
#include "support/FakeGfx.h"
#include "support/LogCapture.h"

namespace test {

class cRecordingRenderDX : public testing::Test
{
protected:
    explicit cRecordingRenderDX(const tRenderConfig& config) : m_Config(config) {}

    void OpenRender()
    {
        m_pPrevious = g_pRender;
        m_pRender = new cRenderDX;
        g_pRender = m_pRender;
        ASSERT_EQ(m_pRender->Init(nullptr, &m_Config), 1);
    }
    void CloseRender()
    {
        m_pRender->Close();
        delete m_pRender;
        g_pRender = m_pPrevious;
    }
    platform::gfx::RecordingDevice& Device() { return *m_System.Fake().m_pLastDevice; }

    gfx::cSystemScope m_System;
    cLogCapture m_Log;
    tRenderConfig m_Config;
    cRender* m_pPrevious = nullptr;
    cRenderDX* m_pRender = nullptr;
};

} // namespace test
