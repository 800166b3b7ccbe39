/*
 * Checks a graphics device that writes each call down as a line of text. The tests make calls
 * through tDevice and compare the strings from GetCalls, then look at what the device keeps beside
 * the log: render states, reference counts, buffer contents and bound objects. Failures are
 * scripted by call name with FailNext, and a lost device is played through SetLost and brought
 * back by Reset.
 */
#include "platform/gfx/RecordingDevice.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform::gfx;

namespace {

tGfxPresentParameters Params(bool depth = true)
{
    // Fields that are not set below stay zero. The constructor and the later Reset get the same
    // values, so a reset keeps size and formats.
    tGfxPresentParameters params = {};
    params.BackBufferWidth = 640;
    params.BackBufferHeight = 480;
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = 1;
    params.EnableAutoDepthStencil = depth;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    return params;
}

// A recording device released at the end of the scope.
struct tDevice
{
    tDevice() : m_pDevice(new RecordingDevice(Params())) {}
    ~tDevice() { m_pDevice->Release(); }
    // A copy would release the one creation reference a second time, so copying is ruled out.
    tDevice(const tDevice&) = delete;
    tDevice& operator=(const tDevice&) = delete;
    RecordingDevice* operator->() const { return m_pDevice; }
    RecordingDevice* m_pDevice;
};

} // namespace

TEST(RecordingDevice, LogsEveryCallWithItsArguments)
{
    tDevice device;
    const float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    const tGfxViewport viewport = { 0, 0, 640, 480, 0.0f, 1.0f };
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(D3DRS_SRCBLEND, 5);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTransform(D3DTS_VIEW, identity);
    device->SetViewport(&viewport);
    device->SetVertexShader(0x112);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, identity, 16);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr);
    // Constants are logged as plain numbers, such as target and depth flags 1 | 2 as 3, while
    // colours and shader handles are in hex. Pointers leave no trace in Clear, DrawPrimitiveUP and
    // Present, but a matrix is written out in four rows.
    EXPECT_EQ(device->GetCalls(),
              (std::vector<std::string>{ "Clear(0, 3, 0xFF102030, 1, 0)", "BeginScene()", "SetRenderState(19, 5)",
                                         "SetTextureStageState(1, 1, 1)",
                                         "SetTransform(2, [1 0 0 0, 0 1 0 0, 0 0 1 0, 0 0 0 1])",
                                         "SetViewport(0, 0, 640, 480, 0, 1)", "SetVertexShader(0x112)",
                                         "DrawPrimitiveUP(4, 2, 16)", "EndScene()", "Present()" }));
    uint32_t value = 0;
    ASSERT_TRUE(device->GetRenderState(D3DRS_SRCBLEND, &value));
    EXPECT_EQ(value, 5u);
    // A state that was never set has no value to give, so the read answers false rather than a
    // default.
    EXPECT_FALSE(device->GetRenderState(D3DRS_DESTBLEND, &value));
    EXPECT_EQ(device->CountCalls("SetRenderState(19, 5)"), 1);
}

TEST(RecordingDevice, ObjectsAreNamedCountedAndHeldByStages)
{
    tDevice device;
    Texture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 32, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    EXPECT_EQ(device->GetCalls().back(), "CreateTexture(64, 32, 0, 0, 21, 1) -> texture1");
    // Zero levels asks for the whole chain: 64, 32, 16, 8, 4, 2, 1 makes seven. In level 6 the
    // height 32 has been halved past one and is held at 1.
    EXPECT_EQ(texture->GetLevelCount(), 7u);
    tGfxSurfaceDesc desc;
    ASSERT_EQ(texture->GetLevelDesc(6, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(desc.Type, D3DRTYPE_TEXTURE);

    // The stage holds the texture after the caller lets go; another texture takes its place.
    device->SetTexture(0, texture);
    // One reference is the caller's from creation, the other is the stage's.
    EXPECT_EQ(texture->GetRefCount(), 2u);
    texture->Release();
    EXPECT_EQ(device->GetTexture(0), texture);
    EXPECT_EQ(texture->GetLevelCount(), 7u);
    CubeTexture* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(16, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    device->SetTexture(0, cube);
    // The number in a name runs on across all kinds of object: texture1, cube2, then the vertex
    // buffer takes 3 and the depth surface below is surface4.
    EXPECT_EQ(device->GetCalls().back(), "SetTexture(0, cube2)");
    EXPECT_EQ(cube->GetRefCount(), 2u);
    device->SetTexture(0, nullptr);
    EXPECT_EQ(cube->GetRefCount(), 1u);
    EXPECT_EQ(device->GetTexture(0), nullptr);
    cube->Release();

    // What is locked holds memory that reads back.
    VertexBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(96, D3DUSAGE_WRITEONLY, 0x142, D3DPOOL_DEFAULT, &buffer), D3D_OK);
    uint8_t* bytes = nullptr;
    ASSERT_EQ(buffer->Lock(32, 64, &bytes, D3DLOCK_NOSYSLOCK), D3D_OK);
    // The lock began at byte 32, so this fills bytes 32 to 95. Byte 31 must still be zero
    // afterwards.
    memset(bytes, 0xAB, 64);
    // A buffer takes one lock at a time, and the refused second lock leaves the first one to be
    // unlocked as usual.
    EXPECT_TRUE(Failed(buffer->Lock(0, 0, &bytes, 0)));
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    ASSERT_EQ(buffer->Lock(0, 96, &bytes, 0), D3D_OK);
    EXPECT_EQ(bytes[31], 0);
    EXPECT_EQ(bytes[95], 0xAB);
    buffer->Unlock();
    // 90 + 8 is 98, past the end of the 96 bytes.
    EXPECT_TRUE(Failed(buffer->Lock(90, 8, &bytes, 0)));
    buffer->Release();

    // Targets are held while set; the back buffer answers by its own name.
    Surface* target = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(256, 256, D3DFMT_D16, D3DMULTISAMPLE_NONE, &target), D3D_OK);
    device->SetRenderTarget(nullptr, target);
    EXPECT_EQ(device->GetCalls().back(), "SetRenderTarget(null, surface4)");
    target->Release();
    Surface* got = nullptr;
    // The getters hand out a reference of their own, which the caller has to release.
    ASSERT_EQ(device->GetDepthStencilSurface(&got), D3D_OK);
    EXPECT_EQ(got, target);
    got->Release();
    ASSERT_EQ(device->GetRenderTarget(&got), D3D_OK);
    EXPECT_EQ(device->NameOf(got), "backbuffer");
    got->Release();
}

TEST(RecordingDevice, ScriptedFailuresAndALostDevice)
{
    tDevice device;
    device->FailNext("CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
    // A pointer that is not null to begin with shows that the failing call itself clears it.
    Texture* texture = reinterpret_cast<Texture*>(1);
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(device->GetCalls().back(), "CreateTexture(8, 8, 1, 0, 23, 1) -> failed");
    // Only the next one fails.
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture), D3D_OK);
    texture->Release();

    device->FailNext("CreatePixelShader", D3DERR_INVALIDCALL);
    uint32_t handle = 7;
    EXPECT_EQ(device->CreatePixelShader(nullptr, 12, &handle), D3DERR_INVALIDCALL);
    EXPECT_EQ(handle, kNoShader);
    EXPECT_EQ(device->GetCalls().back(), "CreatePixelShader(12) -> failed");

    device->SetLost(true);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->BeginScene(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    tGfxPresentParameters params = Params();
    // A failed Reset leaves the device lost; the next one, with no failure scripted, brings it
    // back.
    device->FailNext("Reset", D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr), D3D_OK);
}
