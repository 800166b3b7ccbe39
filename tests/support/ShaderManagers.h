#pragma once
// Fresh texture, pipeline and shader managers for a scope, over a file manager
// whose home is the directory given; the previous ones come back after it.

#include <string>

#include "engine/core/io/FileManager.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"

namespace test {

class cShaderManagers
{
public:
    // home ends with a slash.
    explicit cShaderManagers(const std::string& home)
        : m_pFiles(g_pFileManager), m_pTextures(g_pTextureManager), m_pPipelines(g_pRenderPipelineManager),
          m_pShaders(g_pShaderManager)
    {
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(home.c_str(), 0);
        g_pTextureManager = new cTextureManager;
        g_pRenderPipelineManager = new cRenderPipelineManager;
        g_pShaderManager = new cShaderManager;
    }
    ~cShaderManagers()
    {
        delete g_pShaderManager;
        delete g_pRenderPipelineManager;
        delete g_pTextureManager;
        delete g_pFileManager;
        g_pShaderManager = m_pShaders;
        g_pRenderPipelineManager = m_pPipelines;
        g_pTextureManager = m_pTextures;
        g_pFileManager = m_pFiles;
    }
    cShaderManagers(const cShaderManagers&) = delete;
    cShaderManagers& operator=(const cShaderManagers&) = delete;

    // Runs the script text in the shader state and lists its shaders; false when it failed.
    bool Run(const std::string& text)
    {
        if (g_pShaderManager->ExecuteBuffer(text.c_str()) != 1)
            return false;
        g_pShaderManager->UpdateShaderNameList(text.c_str());
        return true;
    }

private:
    cFileManager* m_pFiles;
    cTextureManager* m_pTextures;
    cRenderPipelineManager* m_pPipelines;
    cShaderManager* m_pShaders;
};

// The same managers over whatever file manager is in place, made and deleted at the
// fixture's own moments: Keep notes the managers in place, Install makes new ones
// (keeping first if that was not done), Restore deletes what Install made and puts the
// kept ones back.
class cFreshShaderManagers
{
public:
    void Keep()
    {
        m_pTextures = g_pTextureManager;
        m_pPipelines = g_pRenderPipelineManager;
        m_pShaders = g_pShaderManager;
        m_bKept = true;
    }
    void Install()
    {
        if (!m_bKept)
            Keep();
        g_pTextureManager = new cTextureManager;
        g_pRenderPipelineManager = new cRenderPipelineManager;
        g_pShaderManager = new cShaderManager;
        m_bInstalled = true;
    }
    void Restore()
    {
        if (m_bInstalled) {
            delete g_pShaderManager;
            delete g_pRenderPipelineManager;
            delete g_pTextureManager;
        }
        if (m_bKept) {
            g_pShaderManager = m_pShaders;
            g_pRenderPipelineManager = m_pPipelines;
            g_pTextureManager = m_pTextures;
        }
        m_bKept = m_bInstalled = false;
    }

private:
    bool m_bKept = false, m_bInstalled = false;
    cTextureManager* m_pTextures = nullptr;
    cRenderPipelineManager* m_pPipelines = nullptr;
    cShaderManager* m_pShaders = nullptr;
};

} // namespace test
