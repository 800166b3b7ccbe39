#include "engine/render/tables/RenderStates.h"

#include <gtest/gtest.h>

#include "platform/gfx/RecordingDevice.h"

using namespace platform::gfx;

namespace {

tGfxPresentParameters Params()
{
    tGfxPresentParameters params = {};
    params.BackBufferWidth = params.BackBufferHeight = 64;
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    return params;
}

// A recording device and a table that starts with every value not known.
class cStates : public ::testing::Test
{
protected:
    cStates() : m_pDevice(new RecordingDevice(Params())) { ResetState(); }
    ~cStates() override
    {
        ResetState();
        m_pDevice->Release();
    }
    RecordingDevice* m_pDevice;
};

} // namespace

TEST_F(cStates, TheTableNumbersTheDeviceStates)
{
    const uint32_t expected[RENDER_STATE_COUNT] = { 7,  23, 14, 47,  22,  137, 29,  145, 60,  27,  19, 20, 15,
                                                    24, 25, 28, 34,  36,  37,  52,  56,  54,  53,  57, 58, 59,
                                                    55, 139, 151, 35, 140, 8,  146, 147, 148, 141, 26, 136 };
    for (int i = 0; i < RENDER_STATE_COUNT; ++i) {
        EXPECT_EQ(g_DXRenderState[i].m_eState, expected[i]) << i;
        EXPECT_EQ(g_DXRenderState[i].m_dwValue, RENDER_STATE_UNKNOWN) << i;
    }
    EXPECT_EQ(g_DXRenderState[RSI_SRCBLEND].m_eState, D3DRS_SRCBLEND);
    EXPECT_EQ(g_DXRenderState[RSI_CLIPPING].m_eState, D3DRS_CLIPPING);
}

TEST_F(cStates, OnlyChangesReachTheDevice)
{
    DXSetRenderState(m_pDevice, 10, 5);
    DXSetRenderState(m_pDevice, 10, 5);
    EXPECT_EQ(m_pDevice->GetCalls(), (std::vector<std::string>{ "SetRenderState(19, 5)" }));
    DXSetRenderState(m_pDevice, 10, 6);
    DXSetRenderState(m_pDevice, 4, 2);
    EXPECT_EQ(m_pDevice->CountCalls("SetRenderState(19, 6)"), 1);
    EXPECT_EQ(g_DXRenderState[4].m_dwValue, 2u);

    // After a reset the value the device already has is sent again.
    ResetState();
    m_pDevice->ClearCalls();
    DXSetRenderState(m_pDevice, 4, 2);
    EXPECT_EQ(m_pDevice->GetCalls(), (std::vector<std::string>{ "SetRenderState(22, 2)" }));

    // The marker itself over the marker is the one value the table cannot force.
    ResetState();
    m_pDevice->ClearCalls();
    DXSetRenderState(m_pDevice, 4, RENDER_STATE_UNKNOWN);
    EXPECT_TRUE(m_pDevice->GetCalls().empty());
    uint32_t value = 0;
    ASSERT_TRUE(m_pDevice->GetRenderState(D3DRS_CULLMODE, &value));
    EXPECT_EQ(value, 2u);
}

TEST_F(cStates, TheValueIsKeptWhateverTheDeviceAnswers)
{
    m_pDevice->FailNext("SetRenderState", D3DERR_INVALIDCALL);
    DXSetRenderState(m_pDevice, RSI_FOGENABLE, 1);
    DXSetRenderState(m_pDevice, RSI_FOGENABLE, 1);
    EXPECT_EQ(m_pDevice->CountCalls("SetRenderState(28, 1)"), 1);
    EXPECT_EQ(g_DXRenderState[RSI_FOGENABLE].m_dwValue, 1u);
}
