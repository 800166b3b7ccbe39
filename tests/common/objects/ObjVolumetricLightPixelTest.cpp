// A light shaft's particle on the headless GL device: seen from above, added over
// black by its alpha, it is brighter in the middle of its chord than near its ends.

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "common/objects/ObjVolumetricLight.h"
#include "engine/object/ObjManager.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"
#include "support/RenderDXPixels.h"

namespace {

constexpr int kSide = 64;

// The vertex colour added to what is there by its alpha.
struct cAddedShader : test::cVertexColourShader
{
    void SetPassStates(int pass) override
    {
        cVertexColourShader::SetPassStates(pass);
        DXSetRenderState(g_pDXDevice, RSI_ALPHABLENDENABLE, 1);
        DXSetRenderState(g_pDXDevice, RSI_SRCBLEND, platform::gfx::D3DBLEND_SRCALPHA);
        DXSetRenderState(g_pDXDevice, RSI_DESTBLEND, platform::gfx::D3DBLEND_ONE);
    }
};
cAddedShader s_Added;

class cClientManager : public cObjManager
{
public:
    int IsServer() override { return 0; }
    int IsClient() override { return 1; }
};

class ShaftPixels : public test::cRenderDXPixels
{
protected:
    ShaftPixels() : cRenderDXPixels(kSide, kSide) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        g_pfnDXFindShader = [](int index) -> cDXDrawShader* { return index == 0 ? &s_Added : nullptr; };
        m_pLight = static_cast<cObjVolumetricLight*>(CreatecObjVolumetricLight());
        m_Manager.AddEntity(m_pLight);
        // One particle whose chord crosses the view along x, 20 units below the eye.
        m_pLight->m_bBuilt = true;
        m_pLight->m_nParticles = 1;
        m_pLight->m_fParticleSize = 3.0f;
        m_pLight->m_fOpacity = 1.0f;
        m_pLight->m_nShader = 0;
        m_pLight->CreateParticles();
        cObjVolumetricLight::tParticle& particle = m_pLight->m_pParticles[0];
        particle.m_vStart = tVect3(-12, 0, 0);
        particle.m_vEnd = tVect3(12, 0, 0);
        particle.m_fTravelTime = 10.0f;
    }
    void TearDown() override
    {
        if (Opened()) {
            m_pLight->m_nShader = -1;
            g_pfnDXFindShader = nullptr;
        }
        cRenderDXPixels::TearDown();
    }
    // The brightest pixel of a frame with the particle at that time on its chord.
    int Brightest(float time)
    {
        m_pLight->m_pParticles[0].m_fTime = time;
        BeginLookingDown(tVect3(0, 20, 0));
        m_pLight->Draw();
        const std::vector<uint32_t> pixels = Back();
        m_pRender->EndFrame();
        int best = 0;
        for (const uint32_t p : pixels)
            best = std::max(best, int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF));
        return best;
    }

    test::cLogCapture m_Log;
    test::cFakeModelManager m_Models;
    cClientManager m_Manager;
    cObjVolumetricLight* m_pLight = nullptr;
};

} // namespace

TEST_F(ShaftPixels, AParticleIsBrighterInTheMiddleOfItsChordThanNearItsEnds)
{
    if (!Opened())
        return;
    const int start = Brightest(0.0f), early = Brightest(1.0f), middle = Brightest(5.0f), late = Brightest(9.5f);
    EXPECT_EQ(start, 0) << "fully transparent where it enters";
    EXPECT_GT(middle, 700) << "white at full opacity";
    EXPECT_GT(middle, early + 200);
    EXPECT_GT(middle, late + 200);
    EXPECT_GT(early, 0);
}
