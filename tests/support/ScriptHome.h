#pragma once
// A fresh home directory behind a file manager of its own and a shader manager
// that makes any shader, both the globals for the scope and restored after it.

#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/shader/ShaderManager.h"
#include "support/Files.h"
#include "support/ModelFakes.h"

namespace test {

class cScriptHome
{
public:
    cScriptHome()
    {
        cDebugSystem::AddChannel(CH_SYSTEM, "SYSTEM");
        m_pPreviousFiles = g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory((m_Home.Path().string() + "/").c_str(), 0);
        m_pPreviousShaders = g_pShaderManager;
        g_pShaderManager = &m_Shaders;
    }
    ~cScriptHome()
    {
        delete g_pFileManager;
        g_pFileManager = m_pPreviousFiles;
        g_pShaderManager = m_pPreviousShaders;
    }
    cScriptHome(const cScriptHome&) = delete;
    cScriptHome& operator=(const cScriptHome&) = delete;

    // Writes the file under the home directory.
    void Write(const std::string& name, const std::string& bytes) const { WriteFile(m_Home / name, bytes); }

    cTempDir m_Home;
    cAnyShaders m_Shaders;

private:
    cFileManager* m_pPreviousFiles = nullptr;
    cShaderManager* m_pPreviousShaders = nullptr;
};

} // namespace test
