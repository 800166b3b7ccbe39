#include "tools/mkcontent/ShaderPack.h"

#include <string>

#include "engine/app/WorldLoad.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "tools/mkcontent/Sources.h"
#include "tools/mkcontent/Tree.h"
#include "tools/writers/PackWriter.h"

namespace mkcontent {

namespace {

constexpr const char* kScriptSource = "scripts/base.script";
constexpr const char* kScriptPart = "Scripts\\base.script";

// The shaders the application loads at start-up.
const char* const kStartupShaders[] = { "LineShader", "TriangleShader", "WireShader",
                                        "LightEngine_DynamicLightsDecalShader", "LightEngine_DynamicRenderIntoShadow" };

// Every line logged while the pack and its shaders load, passed on to the log before;
// what the script commands, the pipelines and the loads report is a fault.
std::string s_Lines;
tPrintHook s_pfnPassOn = nullptr;

int Keep(const char* text)
{
    s_Lines += text;
    return s_pfnPassOn ? s_pfnPassOn(text) : 1;
}

void ReadShaderPack(cVerify& verify, const std::string& path)
{
    if (!g_pShaderManager || !g_pTextureManager) {
        verify.Fault(path, "there is no shader manager to load it");
        return;
    }
    s_Lines.clear();
    s_pfnPassOn = cDebugSystem::m_pfnPrintHook;
    cDebugSystem::m_pfnPrintHook = Keep;
    cShaderManager& shaders = *g_pShaderManager;
    // The start-up ran the pack already: a fresh state runs it again, its names unlocked.
    shaders.ResetScripts();
    shaders.m_bNamesLocked = 0;
    if (LoadMultiFile(GameSpelling(GameName(path)).c_str(), nullptr) != 1)
        verify.Fault(path, "LoadMultiFile does not take it for a pack");
    if (!shaders.IsScriptLoaded("SCRIPTS/BASE.SCRIPT"))
        verify.Fault(path, "its script part did not run");
    for (const char* name : kStartupShaders)
        if (shaders.GetShaderIndex(name) == -1 && shaders.LoadShader(name) == -1)
            verify.Fault(path, std::string("the start-up shader ") + name + " does not load");
    // The script's own names: every parameterless function it declares is a shader.
    if (shaders.GetNumShaderNames() < 30)
        verify.Fault(path, "its script declares " + std::to_string(shaders.GetNumShaderNames()) + " shaders");
    for (int i = 0; i < shaders.GetNumShaderNames(); ++i) {
        const int index = shaders.LoadShader(shaders.GetShaderName(i));
        if (index == -1)
            verify.Fault(path, std::string("the shader ") + shaders.GetShaderName(i) + " does not load");
        shaders.DeleteShader(index);
    }
    if (g_pTextureManager->GetTextureIndex("TEXTURES/WHITE.TGA") == -1)
        verify.Fault(path, "its start-up shaders hold no texture textures/white.tga");
    for (const char* name : kStartupShaders)
        shaders.DeleteShader(shaders.GetShaderIndex(name));
    cDebugSystem::m_pfnPrintHook = s_pfnPassOn;
    size_t start = 0;
    for (size_t end; (end = s_Lines.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = s_Lines.substr(start, end - start);
        for (const char* mark : { "from shader '", "Couldn't load shader", " in script: '", "Shader '", "Pipeline '" })
            if (line.find(mark) != std::string::npos) {
                verify.Fault(path, "the shader system logged: " + line);
                break;
            }
    }
}

} // namespace

bool WriteShaderPack(cContentTree& tree, const std::filesystem::path& sources)
{
    bool read = false;
    const std::string script = ReadBytes(sources / kScriptSource, &read);
    if (!read)
        return tree.Fail((sources / kScriptSource).string() + ": cannot be read");
    return tree.Write(kShaderPack, tools::MakePack({ { kScriptPart, script } }));
}

std::vector<tReader> ShaderPackReaders()
{
    return { { kShaderPack, ReadShaderPack } };
}

} // namespace mkcontent
