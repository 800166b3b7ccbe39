#pragma once
// The renderer's pixel fixture with the sample content's shaders run and, as the test
// asks, a model manager of its own as the program's, given back after the test.

#include <memory>
#include <string>

#include "engine/model/ModelManager.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"
#include "support/SampleLake.h"

namespace test {

class cSampleShaderPixels : public cRenderDXPixels
{
protected:
    enum eModels { SHARED_MODELS, OWN_MODELS };

    cSampleShaderPixels(int width, int height, eModels models = SHARED_MODELS)
        : cRenderDXPixels(width, height), m_eModels(models)
    {
    }
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        if (!Opened())
            return;
        m_pManagers = SampleShaders(m_Game);
        ASSERT_TRUE(m_pManagers);
        if (m_eModels == OWN_MODELS) {
            m_pModels = g_pModelManager;
            g_pModelManager = &m_Models;
            m_bModelsSwapped = true;
        }
    }
    void TearDown() override
    {
        if (m_bModelsSwapped)
            g_pModelManager = m_pModels;
        m_pManagers.reset();
        cRenderDXPixels::TearDown();
    }
    cLogCapture m_Log;
    cModelManager m_Models;
    std::unique_ptr<cShaderManagers> m_pManagers;
    std::string m_Game;  // the sample content's directory

private:
    const eModels m_eModels;
    cModelManager* m_pModels = nullptr;
    bool m_bModelsSwapped = false;
};

} // namespace test
