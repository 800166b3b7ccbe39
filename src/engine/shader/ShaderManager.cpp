#include "engine/shader/ShaderManager.h"

#include "engine/render/interface/RenderInterface.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderBlock.h"
#include "engine/render/front/RenderScript.h"
#include "engine/shader/function/ShaderFunctionManager.h"

cShaderManager* g_pShaderManager = nullptr;

namespace {

// The shader manager lives as long as the render interface and goes through its resets. The one
// it makes answers every name until shader scripts build shaders.
constexpr tRenderManager kShaderManagerLife = [] {
    tRenderManager life = RenderManagerOf<cShaderManager, &g_pShaderManager>(10, 25, 10);
    life.m_pfnInit = [] {
        if (!g_pShaderManager) {
            g_pShaderManager = new cShaderManager;
            g_pShaderManager->m_bAnswerEveryName = 1;
        }
    };
    return life;
}();
[[maybe_unused]] const bool s_bRegistered = [] {
    RegisterRenderManager(&kShaderManagerLife);
    RenderHooks().m_pfnDeleteAllShaders = [] {
        if (g_pShaderManager)
            g_pShaderManager->DeleteAll();
    };
    g_RenderScriptLinks.m_pfnShaderState = [] { return g_pShaderManager ? g_pShaderManager->GetScriptState() : nullptr; };
    return true;
}();

// Words of a record besides the name and its terminating zero: index, references, duplicate,
// the two parameters and the pass mask.
constexpr size_t kRecordWords = 6;

} // namespace

int32_t rWaterReflect = 1;
int32_t rWaterRefract = 1;

cShaderManager::cShaderManager()
{
    if (!g_pShaderFunctionManager) {
        g_pShaderFunctionManager = new cShaderFunctionManager;
        m_bOwnsFunctions = true;
    }
    CreateScriptLua();
}

cShaderManager::~cShaderManager()
{
    DeleteAll();
    DeleteScriptLua();
    if (m_bOwnsFunctions && g_pShaderFunctionManager) {
        delete g_pShaderFunctionManager;
        g_pShaderFunctionManager = nullptr;
    }
}

void cShaderManager::Animate(float step)
{
    m_fClock += step;
    if (g_pShaderFunctionManager)
        g_pShaderFunctionManager->EvaluateTimeFunction(m_fClock);
}

void cShaderManager::CreateScriptLua()
{
    guard(cShaderManager::CreateScriptLua);
    if (!m_pScriptState && g_RenderScriptLinks.m_pfnOpenState)
        m_pScriptState = g_RenderScriptLinks.m_pfnOpenState("ShaderManager");
    if (g_pRender)
        g_pRender->ExportRenderCapability(m_pScriptState);
    unguard;
}

void cShaderManager::DeleteScriptLua()
{
    guard(cShaderManager::DeleteScriptLua);
    if (m_pScriptState && g_RenderScriptLinks.m_pfnCloseState)
        g_RenderScriptLinks.m_pfnCloseState(m_pScriptState);
    m_pScriptState = nullptr;
    unguard;
}

void cShaderManager::ResetScripts()
{
    DeleteScriptLua();
    CreateScriptLua();
}

int cShaderManager::LoadShaderScriptInterface(cShader* shader, const char* name)
{
    return m_pScriptState && g_RenderScriptLinks.m_pfnCallFunction && name
           && g_RenderScriptLinks.m_pfnCallFunction(m_pScriptState, name);
}

int cShaderManager::LoadShader(const char* name)
{
    guard(cShaderManager::LoadShader);
    const int loaded = GetShaderIndex(name);
    if (loaded != -1) {
        ++m_Shaders[size_t(loaded)]->m_nRefCount;
        return loaded;
    }
    cShader* shader = new cShader;
    if (!LoadShaderScriptInterface(shader, name) && !(m_bAnswerEveryName && name)) {
        delete shader;
        Printf(CH_SHADERMAN, "Couldn't load shader '%s'\n", name ? name : "");
        return -1;
    }
    shader->SetName(name);
    return AddShader(shader);
    unguard;
}

int cShaderManager::AddShader(cShader* shader)
{
    ++m_nShaders;
    for (size_t i = 0; i < m_Shaders.size(); ++i)
        if (!m_Shaders[i]) {
            m_Shaders[i] = shader;
            return int(i);
        }
    m_Shaders.push_back(shader);
    return int(m_Shaders.size()) - 1;
}

void cShaderManager::RemoveShader(int index)
{
    if (index < 0 || size_t(index) >= m_Shaders.size() || !m_Shaders[size_t(index)])
        return;
    delete m_Shaders[size_t(index)];
    m_Shaders[size_t(index)] = nullptr;
    --m_nShaders;
}

void cShaderManager::DeleteShader(int index)
{
    guard(cShaderManager::DeleteShader);
    cShader* shader = cShaderManager::GetShader(index);
    if (!shader || --shader->m_nRefCount > 0)
        return;
    RemoveShader(index);
    unguard;
}

cShader* cShaderManager::GetShader(int index)
{
    return index >= 0 && size_t(index) < m_Shaders.size() ? m_Shaders[size_t(index)] : nullptr;
}

void cShaderManager::SetAlpha(int index, float alpha, int flags)
{
    if (cShader* shader = GetShader(index))
        shader->m_fAlpha = alpha;
}

int cShaderManager::GetShaderIndex(const char* name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < m_Shaders.size(); ++i)
        if (m_Shaders[i] && strcmp(m_Shaders[i]->GetName(), name) == 0)
            return int(i);
    return -1;
}

void cShaderManager::DeleteAll()
{
    for (size_t i = 0; i < m_Shaders.size(); ++i)
        RemoveShader(int(i));
}

// The block: the record count, then for each shader its name with the terminating zero, slot,
// references, BSP duplicate, the two parameters and the pass mask.
int cShaderManager::GetPrecacheSize() const
{
    size_t size = 4;
    for (const cShader* shader : m_Shaders)
        if (shader)
            size += strlen(shader->GetName()) + 1 + 4 * kRecordWords;
    return int(size);
}

void cShaderManager::Precache(void* block) const
{
    cRenderBlockWriter out(block);
    void* count = out.Take(4);
    uint32_t records = 0;
    for (size_t i = 0; i < m_Shaders.size(); ++i) {
        const cShader* shader = m_Shaders[i];
        if (!shader)
            continue;
        out.Bytes(shader->GetName(), strlen(shader->GetName()) + 1);
        out.Int(int32_t(i));
        out.Int(shader->m_nRefCount);
        out.Int(shader->m_nBspDuplicate);
        out.Float(shader->m_fParam1);
        out.Float(shader->m_fParam2);
        out.Word(shader->m_wPassMask);
        ++records;
    }
    cRenderBlockWriter(count).Word(records);
}

void cShaderManager::Restore(const void* block)
{
    guard(cShaderManager::Restore);
    if (!block)
        return;
    cRenderBlockReader in(block);
    const uint32_t records = in.Word();
    for (uint32_t n = 0; n < records; ++n) {
        const char* name = static_cast<const char*>(in.Take(0));
        in.Take(strlen(name) + 1);
        const int index = in.Int();
        const int refs = in.Int();
        const int duplicate = in.Int();
        const float param1 = in.Float();
        const float param2 = in.Float();
        const uint16_t mask = uint16_t(in.Word());
        if (index < 0)
            continue;
        if (m_Shaders.size() <= size_t(index))
            m_Shaders.resize(size_t(index) + 1, nullptr);
        if (m_Shaders[size_t(index)])
            continue;
        cShader* shader = new cShader(name);
        // As after a load: the result is not examined, the shader keeps its slot.
        LoadShaderScriptInterface(shader, name);
        shader->m_nRefCount = refs;
        shader->m_nBspDuplicate = duplicate;
        shader->m_fParam1 = param1;
        shader->m_fParam2 = param2;
        shader->m_wPassMask = mask;
        m_Shaders[size_t(index)] = shader;
    }
    m_nShaders = 0;
    for (const cShader* shader : m_Shaders)
        m_nShaders += shader ? 1 : 0;
    unguard;
}

void cShaderManager::FastReport()
{
    guard(cShaderManager::FastReport);
    for (const cShader* shader : m_Shaders)
        if (shader)
            Printf(CH_SYSTEM, "Shader Name \"'%s'\". Reference %d\n", shader->GetName(), shader->m_nRefCount);
    Printf(CH_SYSTEM, "Shaders count %d\n", m_nShaders);
    unguard;
}
