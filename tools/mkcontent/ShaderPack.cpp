#include "tools/mkcontent/ShaderPack.h"

#include <algorithm>
#include <string>

#include "engine/app/WorldLoad.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/stage/ShaderColorGen.h"
#include "tools/mkcontent/LakeLand.h"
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

// The time controller's shaders: the sky faces, whose light pass it reads and whose haze
// pass it colours (pass 6 with the advanced sky, pass 1 without), the fog colour it reads
// from pass 0, and the sun's and the rainbow's, which it gives the time of day.
const char* const kSkyShaders[] = { "sky_ypos", "sky_xpos", "sky_xneg", "sky_zpos", "sky_zneg" };
const char* const kSunShaders[] = { "fx_lensflare", "fx_sunrays", "fx_sunset", "fx_sunmask", "fx_rbow" };
constexpr const char* kFogColorShader = "sky_fogColor";
// Time-of-day values of noon (the end of the day's keys) and of deep night.
constexpr float kNoon = 3.0f;
constexpr float kNight = 1.5f;

const cShaderColorGen* PassColour(const cShader* shader, int pass)
{
    return shader && pass < shader->GetNumPasses(1) ? shader->GetPass(1, pass)->m_pColorGen : nullptr;
}

// The pass's colour functions at a time input; false when the pass has no functions to follow it.
bool ColourAt(cShaderManager& shaders, int index, int pass, float tod, float out[3])
{
    cShader* shader = shaders.GetShader(index);
    const cShaderColorGen* colour = PassColour(shader, pass);
    if (!colour || colour->m_bConstant)
        return false;
    shader->m_fParam1 = tod;
    shaders.RefreshParams(index);
    for (int c = 0; c < 3; ++c) {
        if (!colour->m_pDiffuse[c + 1])
            return false;
        out[c] = colour->m_pDiffuse[c + 1]->m_fValue;
    }
    return true;
}

// Colours that follow the time of day: present, and other at night than at noon.
bool FollowsTheDay(cShaderManager& shaders, int index, int pass)
{
    float noon[3], night[3];
    return ColourAt(shaders, index, pass, kNoon, noon) && ColourAt(shaders, index, pass, kNight, night)
           && !std::equal(noon, noon + 3, night);
}

void CheckSkyShaders(cVerify& verify, const std::string& path, cShaderManager& shaders)
{
    for (int advanced = 1; advanced >= 0; --advanced) {
        shaders.CallScriptFunction("SetAdvancedSky", 1, double(advanced));
        const std::string layout = advanced ? " with the advanced sky" : " without the advanced sky";
        const int haze = advanced ? 6 : 1;
        for (const char* name : kSkyShaders) {
            const int index = shaders.LoadShader(name);
            const cShader* shader = shaders.GetShader(index);
            if (!shader || shader->GetNumPasses(1) != haze + 1) {
                verify.Fault(path, std::string("the sky shader ") + name + layout + " has not " + std::to_string(haze + 1)
                                       + " passes");
            } else {
                float a = 0, r = 0, g = 0, b = 0;
                shaders.SetDiffuse(index, haze, 1.0f, 0.25f, 0.5f, 0.75f);
                shaders.GetDiffuse(index, haze, &a, &r, &g, &b);
                const cShaderColorGen* colour = PassColour(shader, haze);
                if (!colour || !colour->m_bConstant || r != 0.25f || g != 0.5f || b != 0.75f)
                    verify.Fault(path, std::string("the sky shader ") + name + layout + " takes no colour on pass "
                                           + std::to_string(haze));
                if (advanced && !FollowsTheDay(shaders, index, 4))
                    verify.Fault(path, std::string("the sky shader ") + name + "'s light pass does not follow the day");
            }
            shaders.DeleteShader(index);
        }
    }
    const int fog = shaders.LoadShader(kFogColorShader);
    if (!FollowsTheDay(shaders, fog, 0))
        verify.Fault(path, std::string("the shader ") + kFogColorShader + "'s colour does not follow the day");
    shaders.DeleteShader(fog);
    for (const char* name : kSunShaders) {
        const int index = shaders.LoadShader(name);
        if (!shaders.GetShader(index) || shaders.GetShader(index)->GetNumPasses(1) < 1)
            verify.Fault(path, std::string("the shader ") + name + " does not load with a pass");
        shaders.DeleteShader(index);
    }
}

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
    CheckSkyShaders(verify, path, shaders);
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

// The loose copy of the lake's script: the script the pack holds.
void ReadLooseLakeScript(cVerify& verify, const std::string& path)
{
    if (ReadBytes(verify.Root() / path) != LakeGroundScript())
        verify.Fault(path, "it is not the lake ground's script");
}

} // namespace

bool WriteShaderPack(cContentTree& tree, const std::filesystem::path& sources)
{
    bool read = false;
    const std::string script = ReadBytes(sources / kScriptSource, &read);
    if (!read)
        return tree.Fail((sources / kScriptSource).string() + ": cannot be read");
    // The lake's script also stands loose beside the base script, as the sources copy that.
    const std::string lake = LakeGroundScript();
    return tree.Write(kLakeGroundLoose, lake)
           && tree.Write(kShaderPack, tools::MakePack({ { kScriptPart, script }, { kLakeGroundScript, lake } }));
}

std::vector<tReader> ShaderPackReaders()
{
    return { { kShaderPack, ReadShaderPack }, { kLakeGroundLoose, ReadLooseLakeScript } };
}

} // namespace mkcontent
