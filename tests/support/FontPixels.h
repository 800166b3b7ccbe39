#pragma once
// What the interface's pixel tests share: the headless GL device with the base
// shaders and the game's font loaded while the test runs.

#include <gtest/gtest.h>
#include <memory>

#include "game/base/core/FontMod.h"
#include "support/RenderDXPixels.h"
#include "support/SampleLake.h"
#include "support/ShaderManagers.h"

namespace test {

class cFontPixels : public cRenderDXPixels
{
protected:
    cFontPixels(int width, int height) : cRenderDXPixels(width, height) {}
    // Without a device nothing is loaded; a test asks Opened.
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        m_pManagers = BaseShaders();
        ASSERT_NE(m_pManagers, nullptr);
        m_pFont = std::make_unique<cFontMod>();
        m_pFont->Load("Fonts/fontmod.fnt");
    }
    void TearDown() override
    {
        m_pFont.reset();
        m_pManagers.reset();
        cRenderDXPixels::TearDown();
    }

    std::unique_ptr<cShaderManagers> m_pManagers;
    std::unique_ptr<cFontMod> m_pFont;
};

} // namespace test
