#pragma once
// The screen side of the movie player on the graphics device: each frame goes
// into a texture of the movie's size and is drawn as one quad stretched over
// the destination rectangle of a black back buffer, then presented. The
// renderer's back end registers one for its device while the device lives.

#include "engine/movie/Movie.h"
#include "platform/gfx/GfxDevice.h"

class cMovieSinkDX : public cMovieSink
{
public:
    explicit cMovieSinkDX(platform::gfx::Device* device) : m_pDevice(device) {}
    ~cMovieSinkDX() override { ReleaseSource(); }

    bool CreatePrimary(void* window) override;
    bool CreateSource(int width, int height) override;
    void Blit(const uint32_t* pixels, int width, int height, const platform::tRect* destination) override;
    void ReleaseSource() override;
    void ReleasePrimary() override { m_pWindow = nullptr; }

private:
    platform::gfx::Device* m_pDevice;
    platform::gfx::Texture* m_pTexture = nullptr;
    void* m_pWindow = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
