#pragma once
// What the shader tests stand on: a renderer with the stage limits the test asks
// for, a texture manager, a pipeline manager and the shader manager as the
// program's own, with the shader channels logged into a capture. Scripts run in
// the manager's state.

#include <initializer_list>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/lua/LuaApi.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"

namespace test {

// The null back end with a number of stages and the stage operations it supports.
class cStageRender : public cRecordingRender
{
public:
    cStageRender() : cRecordingRender(640, 480) {}
    void SetStages(int stages, std::initializer_list<int> ops)
    {
        m_Caps.m_nMaxStages = stages;
        for (int32_t& op : m_Caps.m_abStageOp)
            op = 0;
        for (int op : ops)
            m_Caps.m_abStageOp[op] = 1;
    }
    void SetPostProcessing(int on) { m_Caps.m_bPostProcessing = on; }
};

class cShaderWorld
{
public:
    cShaderWorld() : m_Scope(&m_Render)
    {
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        cDebugSystem::AddChannel(CH_SHADERMAN, "SHADERMAN");
        cDebugSystem::AddChannel(CH_RENDER, "RENDER");
        cDebugSystem::AddChannel(CH_SCRIPT, "SCRIPT");
        m_pPreviousTextures = g_pTextureManager;
        m_pPreviousPipelines = g_pRenderPipelineManager;
        m_pPreviousShaders = g_pShaderManager;
        g_pTextureManager = new cTextureManager;
        g_pRenderPipelineManager = new cRenderPipelineManager;
        g_pShaderManager = m_pShaders = new cShaderManager;
        m_Render.SetStages(2, { 0, 2, 3 });
    }
    ~cShaderWorld()
    {
        delete m_pShaders;
        delete g_pRenderPipelineManager;
        delete g_pTextureManager;
        g_pShaderManager = m_pPreviousShaders;
        g_pRenderPipelineManager = m_pPreviousPipelines;
        g_pTextureManager = m_pPreviousTextures;
    }
    cShaderWorld(const cShaderWorld&) = delete;
    cShaderWorld& operator=(const cShaderWorld&) = delete;

    // Runs script text in the shader state; false when it failed.
    bool Run(const std::string& text) { return lua_dostring(m_pShaders->GetScriptState(), text.c_str()) == 0; }
    cShaderManager& Shaders() { return *m_pShaders; }

    cLogCapture m_Log;
    cStageRender m_Render;

private:
    cRenderScope m_Scope;
    cShaderManager* m_pShaders = nullptr;
    cTextureManager* m_pPreviousTextures = nullptr;
    cRenderPipelineManager* m_pPreviousPipelines = nullptr;
    cShaderManager* m_pPreviousShaders = nullptr;
};

} // namespace test
