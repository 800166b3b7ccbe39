/*
 * Shows movie frames: Blit copies the pixels into a managed texture, draws it over the destination
 * rectangle and presents to the window that CreatePrimary recorded. CreateSource must first have
 * succeeded with the same size, since m_pTexture, m_nWidth and m_nHeight decide whether Blit does
 * anything. ReleaseSource clears all three, so later Blits return at once until a new source is
 * made.
 */
#include "engine/renderdx/MovieSinkDX.h"

#include <cstring>

namespace pg = platform::gfx;

namespace {

// Matches kMovieFvf field for field: the position with rhw is 16 bytes and the one texture
// coordinate pair 8, so the stride is 24. Reordering or adding a field needs the format changed
// with it.
struct tMovieVertex
{
    float x, y, z, rhw;
    float u, v;
};
constexpr uint32_t kMovieFvf = pg::D3DFVF_XYZRHW | pg::D3DFVF_TEX1;

} // namespace

bool cMovieSinkDX::CreatePrimary(void* window)
{
    m_pWindow = window;
    return m_pDevice != nullptr;
}

bool cMovieSinkDX::CreateSource(int width, int height)
{
    // The old texture goes first, so a refused size or a failed creation leaves no source rather
    // than the previous one.
    ReleaseSource();
    if (!m_pDevice || width <= 0 || height <= 0)
        return false;
    if (pg::Failed(m_pDevice->CreateTexture(uint32_t(width), uint32_t(height), 1, 0, pg::D3DFMT_A8R8G8B8,
                                            pg::D3DPOOL_MANAGED, &m_pTexture)))
        return false;
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

void cMovieSinkDX::Blit(const uint32_t* pixels, int width, int height, const platform::tRect* destination)
{
    if (!m_pTexture || width != m_nWidth || height != m_nHeight || !destination)
        return;
    pg::tGfxLockedRect locked;
    if (pg::Failed(m_pTexture->LockRect(0, &locked, nullptr, 0)))
        return;
    // BGRA bytes are the device's A8R8G8B8 words; the movie is opaque.
    for (int y = 0; y < height; ++y) {
        // Rows step by the locked Pitch, which may exceed width * 4, while the source rows are
        // packed.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch);
        for (int x = 0; x < width; ++x)
            row[x] = pixels[size_t(y) * width + x] | 0xFF000000u;
    }
    m_pTexture->UnlockRect(0);

    m_pDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    if (pg::Failed(m_pDevice->BeginScene()))
        return;
    m_pDevice->SetRenderState(pg::D3DRS_ZENABLE, 0);
    m_pDevice->SetRenderState(pg::D3DRS_CULLMODE, pg::D3DCULL_NONE);
    m_pDevice->SetRenderState(pg::D3DRS_LIGHTING, 0);
    m_pDevice->SetRenderState(pg::D3DRS_ALPHABLENDENABLE, 0);
    m_pDevice->SetTextureStageState(0, pg::D3DTSS_COLOROP, pg::D3DTOP_SELECTARG1);
    m_pDevice->SetTextureStageState(0, pg::D3DTSS_COLORARG1, pg::D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, pg::D3DTSS_ALPHAOP, pg::D3DTOP_SELECTARG1);
    m_pDevice->SetTextureStageState(0, pg::D3DTSS_ALPHAARG1, pg::D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(1, pg::D3DTSS_COLOROP, pg::D3DTOP_DISABLE);
    m_pDevice->SetTexture(0, m_pTexture);
    m_pDevice->SetVertexShader(kMovieFvf);
    const float l = float(destination->m_nLeft), t = float(destination->m_nTop);
    const float r = float(destination->m_nRight), b = float(destination->m_nBottom);
    const tMovieVertex quad[4] = { { l, t, 0.5f, 1.0f, 0.0f, 0.0f },
                                   { r, t, 0.5f, 1.0f, 1.0f, 0.0f },
                                   { l, b, 0.5f, 1.0f, 0.0f, 1.0f },
                                   { r, b, 0.5f, 1.0f, 1.0f, 1.0f } };
    m_pDevice->DrawPrimitiveUP(pg::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(tMovieVertex));
    // Unbound so that the device keeps no hold on the texture once ReleaseSource lets it go.
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->EndScene();
    m_pDevice->Present(nullptr, nullptr, m_pWindow);
}

void cMovieSinkDX::ReleaseSource()
{
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
    m_nWidth = m_nHeight = 0;
}
