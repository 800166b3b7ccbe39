/*
 * Keeps the table of runtime shaders, in which a shader's index stays the same for as long as it
 * lives. Loading by name runs the script function of that name into a new shader's description,
 * then compiles it at once or, inside a begin and end pair, when the outermost load ends. Removing
 * a shader empties its slot, and a later load may fill it. Reload and Restore rebuild shaders in
 * their old slots, together with their BSP duplicates, so that indices held elsewhere stay valid.
 */
#include "engine/shader/ShaderManager.h"

#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveLinks.h"
#include "engine/lua/LuaApi.h"
#include "engine/render/Font.h"
#include "engine/render/front/RenderBlock.h"
#include "engine/render/front/RenderScript.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/shader/model/ShaderInterfacePass.h"
#include "engine/shader/model/ShaderInterfaceScript.h"
#include "engine/shader/model/ShaderInterfaceStage.h"
#include "engine/shader/stage/ShaderColorGen.h"

cShaderManager* g_pShaderManager = nullptr;
int32_t rWaterReflect = 1;
int32_t rWaterRefract = 1;

namespace {

// The shader manager lives as long as the render interface and goes through its resets.
constexpr tRenderManager kShaderManagerLife = RenderManagerOf<cShaderManager, &g_pShaderManager>(10, 25, 10);
// The lambda runs during static initialisation and registers the manager and its hooks. The hooks
// look up the global pointer at each call, because there may be no manager at that moment.
[[maybe_unused]] const bool s_bRegistered = [] {
    RegisterRenderManager(&kShaderManagerLife);
    RenderHooks().m_pfnDeleteAllShaders = [] {
        if (g_pShaderManager)
            g_pShaderManager->DeleteAll();
    };
    g_RenderScriptLinks.m_pfnShaderState = [] { return g_pShaderManager ? g_pShaderManager->GetScriptState() : nullptr; };
    return true;
}();

// The manager whose shaders saved games name; the save hooks answer through it.
cShaderManager* s_pSavingManager = nullptr;

// Reads m_pName directly because GetName turns a missing name into an empty string. An empty slot,
// an index outside the table and an unnamed shader all give null.
const char* SavedShaderName(int index)
{
    const cShader* shader = s_pSavingManager ? s_pSavingManager->GetShader(index) : nullptr;
    return shader && shader->m_pName && *shader->m_pName ? shader->m_pName : nullptr;
}

int SavedShaderIndex(const char* name)
{
    return s_pSavingManager ? s_pSavingManager->GetShaderIndex(name) : -1;
}

// Appended to the source's name: the copy of "wall" is called "wall_duplicate_bsp", so a lookup of
// "wall" does not find the copy.
constexpr const char* kDuplicateSuffix = "_duplicate_bsp";
// Index, references, duplicate, the two parameters, the pass mask and the length of the
// shader's own data.
constexpr size_t kRecordWords = 7;

void EvaluateChanged(cList<cShaderFunction*>* functions, float input)
{
    for (int i = 0; functions && i < functions->GetCount(); ++i) {
        cShaderFunction* function = *functions->GetAt(i);
        // The comparison is exact and uses the input stored in the function itself, so a function
        // already evaluated for this value is skipped. A NaN input differs from everything and is
        // evaluated each time.
        if (function->m_fLastInput != input)
            function->Evaluate(input);
    }
}

// Null for a pass outside the set and for a pass without a colour generator. The set itself is not
// checked and must be 0 or 1.
cShaderColorGen* ColorOf(cShader* shader, int set, int pass)
{
    if (pass < 0 || pass >= shader->GetNumPasses(set))
        return nullptr;
    return shader->GetPass(set, pass)->m_pColorGen;
}

} // namespace

namespace {

// The fonts' shaders, through whichever manager is current.
const tFontShaderHooks kFontShaders = {
    [](const char* name) {
        if (!g_pShaderManager)
            return -1;
        // The pair makes the shader compile before the index is returned, unless an outer load is
        // open; then it waits for the end of that one.
        g_pShaderManager->BeginShadersLoad();
        const int index = g_pShaderManager->LoadShader(name);
        g_pShaderManager->EndShadersLoad();
        return index;
    },
    [](int index) {
        if (g_pShaderManager)
            g_pShaderManager->DeleteShader(index);
    },
};

} // namespace

cShaderManager::cShaderManager()
{
    guard(cShaderManager::cShaderManager);
    cFont::SetShaderHooks(&kFontShaders);
    CreateScriptLua();
    m_pShaderNames = new cList<char*>(16, 16);
    m_pShaders = new cList<cShader*>(4096, 4096);
    // A function manager that already exists is shared; otherwise this one makes it and publishes
    // it as the global. The flag records which case applied, and the destructor deletes only what
    // was made here.
    if (g_pShaderFunctionManager) {
        m_pFunctionManager = g_pShaderFunctionManager;
        m_bSharedFunctionManager = 1;
    } else {
        m_pFunctionManager = new cShaderFunctionManager;
        g_pShaderFunctionManager = m_pFunctionManager;
        m_bSharedFunctionManager = 0;
    }
    m_pLoadedScripts = new cList<char*>(407, 32);
    // The manager constructed last is the one that answers for saved games.
    s_pSavingManager = this;
    g_SaveLinks.m_pfnShaderName = SavedShaderName;
    g_SaveLinks.m_pfnShaderIndex = SavedShaderIndex;
    unguard;
}

cShaderManager::~cShaderManager()
{
    // A newer manager may have taken over the save hooks, so they are cleared only by the manager
    // they still belong to, and only where they still point to the functions here.
    if (s_pSavingManager == this) {
        s_pSavingManager = nullptr;
        if (g_SaveLinks.m_pfnShaderName == SavedShaderName)
            g_SaveLinks.m_pfnShaderName = nullptr;
        if (g_SaveLinks.m_pfnShaderIndex == SavedShaderIndex)
            g_SaveLinks.m_pfnShaderIndex = nullptr;
    }
    // The shaders are deleted while the function manager still exists, since they keep pointers to
    // shader functions.
    DeleteAll();
    delete m_pShaders;
    DeleteScriptLua();
    for (int i = 0; i < m_pShaderNames->GetCount(); ++i)
        cDebugSystem::SafeFree(*m_pShaderNames->GetAt(i));
    delete m_pShaderNames;
    if (!m_bSharedFunctionManager) {
        if (g_pShaderFunctionManager == m_pFunctionManager)
            g_pShaderFunctionManager = nullptr;
        delete m_pFunctionManager;
    }
    m_pFunctionManager = nullptr;
    delete m_pLoadedScripts;
}

void cShaderManager::CompileNow(cShader* shader) const
{
    // Compile reads the global switch, so this manager's own setting is copied there before each
    // compile.
    g_bShaderLoadTextures = m_bLoadTextures;
    shader->Compile();
}

// The name of the shader is also the name of the Lua function that describes it. Returns nonzero
// only if the load instance was cleared during the call, which is how a finished description is
// told from one left open. The shader's settings are processed in either case.
int cShaderManager::LoadShaderScriptInterface(cShader* shader, const char* name)
{
    guard(cShaderManager::LoadShaderScriptInterface);
    if (!shader || !name || !m_pLua)
        return 0;
    int reached = 0;
    {
        // Whatever the function leaves open, also when it raises an error, no later script
        // text may write into this shader.
        struct tEndLoad
        {
            ~tEndLoad() { cShaderInterfaceScript::SetLoadInstance(nullptr, nullptr); }
        } endLoad;
        // From here until the instance is cleared, script calls write into the description of this
        // shader.
        cShaderInterfaceScript::SetLoadInstance(shader->m_pScriptInterface, name);
        lua_getglobal(m_pLua, name);
        // The call is not protected: a Lua error, including one for a name that is no function,
        // leaves this method before ProcessStates.
        lua_call(m_pLua, 0, 0);
        // Has to be read inside the block. The guard object clears the instance when the block
        // ends, and after that the test would be true for any script.
        reached = cShaderInterfaceScript::GetLoadInstance() == nullptr;
    }
    shader->ProcessStates();
    return reached;
    unguard;
}

// A name already in the table costs no script run: two loads of one name return the same index
// with a reference count of 2, and each needs its own DeleteShader. Null or a failed script gives
// -1.
int cShaderManager::LoadShader(const char* name)
{
    guard(cShaderManager::LoadShader);
    if (!name)
        return -1;
    const int loaded = GetShaderIndex(name);
    if (loaded != -1) {
        ++GetShader(loaded)->m_nRefCount;
        return loaded;
    }
    cShader* shader = InstanceShaderProc();
    if (!LoadShaderScriptInterface(shader, name)) {
        // The shader is not in the table yet, so deleting it leaves no slot behind.
        delete shader;
        Printf(CH_SYSTEM, "Couldn't load shader '%s'\n", name);
        return -1;
    }
    shader->SetName(name);
    // Inside an open load the shader stays uncompiled, and EndShadersLoad finds it through
    // m_bCompiled.
    if (m_nLoadNesting == 0)
        CompileNow(shader);
    return AddShader(shader);
    unguard;
}

// Takes the lowest empty slot and grows the table only when there is none. With slots 0 and 2 in
// use and 1 empty, the shader gets index 1.
int cShaderManager::AddShader(cShader* shader)
{
    ++m_nShaders;
    for (int i = 0; i < m_pShaders->GetCount(); ++i)
        if (!*m_pShaders->GetAt(i)) {
            *m_pShaders->GetAt(i) = shader;
            return i;
        }
    m_pShaders->Insert(shader);
    return m_pShaders->GetCount() - 1;
}

// Deletes without regard to the reference count. The slot is emptied rather than taken out of the
// list, because that would shift the indices of the shaders after it.
void cShaderManager::RemoveShader(int index)
{
    cShader* shader = GetShader(index);
    if (!shader)
        return;
    delete shader;
    *m_pShaders->GetAt(index) = nullptr;
    --m_nShaders;
}

// Places a new shader at a given index and refuses an occupied slot with null. With three slots
// and index 5, three empty slots are added first. The shader count is not changed here:
// ReloadShader replaces shaders already counted, and Restore counts afresh at its end.
cShader* cShaderManager::CreateShader(int index)
{
    if (index < 0)
        return nullptr;
    while (m_pShaders->GetCount() <= index)
        m_pShaders->Insert(nullptr);
    if (*m_pShaders->GetAt(index))
        return nullptr;
    cShader* shader = InstanceShaderProc();
    *m_pShaders->GetAt(index) = shader;
    return shader;
}

cShader* cShaderManager::GetShader(int index)
{
    // An empty slot also gives null, so callers need a single test.
    return index >= 0 && index < m_pShaders->GetCount() ? *m_pShaders->GetAt(index) : nullptr;
}

int cShaderManager::GetShaderIndex(const char* name) const
{
    if (!name)
        return -1;
    // Searches the table from the start and compares whole names, with upper and lower case
    // distinct.
    for (int i = 0; i < m_pShaders->GetCount(); ++i) {
        const cShader* shader = *m_pShaders->GetAt(i);
        if (shader && strcmp(shader->GetName(), name) == 0)
            return i;
    }
    return -1;
}

void cShaderManager::DeleteShader(int index)
{
    guard(cShaderManager::DeleteShader);
    cShader* shader = cShaderManager::GetShader(index);
    // The shader goes with its last reference; until then the call only lowers the count.
    if (!shader || --shader->m_nRefCount > 0)
        return;
    // The duplicate goes with its source whatever its own count. It is removed first because its
    // index is read from the source, which the next call deletes. A link to the shader itself is
    // passed over so it is not removed here.
    if (shader->m_nBspDuplicate != -1 && shader->m_nBspDuplicate != index)
        RemoveShader(shader->m_nBspDuplicate);
    RemoveShader(index);
    unguard;
}

// Reference counts are ignored, and empty slots are skipped by RemoveShader. The slots themselves
// remain.
void cShaderManager::DeleteAll()
{
    for (int i = 0; i < m_pShaders->GetCount(); ++i)
        RemoveShader(i);
}

void cShaderManager::BeginShadersLoad()
{
    // Loads may nest. While the depth is above zero, LoadShader and DuplicateBspShader only
    // describe shaders and leave them uncompiled.
    ++m_nLoadNesting;
}

void cShaderManager::EndShadersLoad()
{
    guard(cShaderManager::EndShadersLoad);
    // An end without a begin is ignored, so the depth cannot become negative.
    if (m_nLoadNesting <= 0)
        return;
    if (--m_nLoadNesting > 0)
        return;
    // Reached by the outermost end alone. Shaders compiled earlier are left as they are, because
    // Compile sets m_bCompiled.
    for (int i = 0; i < m_pShaders->GetCount(); ++i)
        if (cShader* shader = *m_pShaders->GetAt(i))
            if (!shader->m_bCompiled)
                CompileNow(shader);
    unguard;
}

// Makes the duplicate once and returns the same index on later calls. The result is -1 when there
// is no such shader or the copy cannot be built.
int cShaderManager::DuplicateBspShader(int index)
{
    guard(cShaderManager::DuplicateBspShader);
    cShader* shader = GetShader(index);
    if (!shader)
        return -1;
    if (shader->m_nBspDuplicate != -1)
        return shader->m_nBspDuplicate;
    const int duplicate = AddShader(InstanceShaderProc());
    // On failure the other overload has already emptied the new slot, and the source keeps -1, so
    // a later call tries again.
    if (!DuplicateBspShader(index, duplicate))
        return -1;
    // The table may have grown: look the shader up again.
    GetShader(index)->m_nBspDuplicate = duplicate;
    return duplicate;
    unguard;
}

// Fills the new shader waiting in the slot duplicate. Each failure after that shader is found
// removes it, so the caller must not use the slot after a result of 0.
int cShaderManager::DuplicateBspShader(int index, int duplicate)
{
    guard(cShaderManager::DuplicateBspShader);
    cShader* source = GetShader(index);
    cShader* copy = GetShader(duplicate);
    if (!copy)
        return 0;
    if (!source || source == copy) {
        RemoveShader(duplicate);
        return 0;
    }
    const char* name = source->GetName();
    if (strlen(name) > size_t(kMaxDuplicateSource)) {
        RemoveShader(duplicate);
        Printf(CH_SYSTEM, "Couldn't load shader '%.*s...': a duplicated name holds at most %d characters\n",
               kMaxDuplicateSource, name, kMaxDuplicateSource);
        return 0;
    }
    // Built as a string of its own, because the source's name is still needed to run the script.
    const std::string copyName = std::string(name) + kDuplicateSuffix;
    cShaderInterfaceScript* script = copy->m_pScriptInterface;
    // The copy blends its first pass and lights its first stage: both must be there.
    const bool built = LoadShaderScriptInterface(copy, name) && script->m_Passes.GetCount() > 0
                       && (*script->m_Passes.GetAt(0))->m_Stages.GetCount() > 0;
    if (!built) {
        RemoveShader(duplicate);
        Printf(CH_SYSTEM, "Couldn't load shader '%s'\n", name);
        return 0;
    }
    copy->SetName(copyName.c_str());
    // The script gave the copy a description of its own, so these changes leave the source as it
    // is. The old blend and colour generator are deleted before being replaced, as the description
    // owns them.
    cShaderInterfacePass* pass = *script->m_Passes.GetAt(0);
    delete pass->m_pBlend;
    pass->m_pBlend = new cShaderInterfaceBlend;
    pass->m_pBlend->m_nType = 1;
    pass->m_pBlend->m_nSource = 4;
    pass->m_pBlend->m_nDestination = 5;
    cShaderInterfaceStage* stage = *pass->m_Stages.GetAt(0);
    delete stage->m_pColorGen;
    stage->m_pColorGen = new cShaderInterfaceColorGen;
    stage->m_pColorGen->m_nMode = 1;
    // The compile has to follow the changes above, because the runtime passes are built from the
    // description.
    if (m_nLoadNesting == 0)
        CompileNow(copy);
    // Replaces all flags from the script. This flag keeps the copy out of GetPrecacheSize and
    // Precache; Restore makes it again from its source.
    copy->m_dwFlags = SHADER_BSP_DUPLICATE;
    return 1;
    unguard;
}

void cShaderManager::ReloadShader(int index)
{
    guard(cShaderManager::ReloadShader);
    cShader* shader = GetShader(index);
    if (!shader)
        return;
    if (strlen(shader->GetName()) > size_t(kMaxReloadName)) {
        Printf(CH_SYSTEM, "ReloadShader: a name of %zu characters is refused: at most %d\n", strlen(shader->GetName()),
               kMaxReloadName);
        return;
    }
    // These values and the name are copied out first, since deleting the shader frees them.
    const int refs = shader->m_nRefCount;
    const int duplicate = shader->m_nBspDuplicate;
    const std::string name = shader->GetName();
    delete shader;
    *m_pShaders->GetAt(index) = nullptr;
    // Opening a load puts off the compile until both the shader and its duplicate are described
    // again.
    BeginShadersLoad();
    cShader* fresh = CreateShader(index);
    fresh->SetName(name.c_str());
    LoadShaderScriptInterface(fresh, name.c_str());
    fresh->m_nBspDuplicate = duplicate;
    if (duplicate != -1 && duplicate != index) {
        // The old copy has to go first, because CreateShader refuses an occupied slot. It is
        // deleted directly, so the shader count still includes the slot when its replacement
        // arrives.
        if (cShader* old = GetShader(duplicate)) {
            delete old;
            *m_pShaders->GetAt(duplicate) = nullptr;
        }
        CreateShader(duplicate);
        // A copy that fails takes its slot with it.
        if (!DuplicateBspShader(index, duplicate))
            fresh->m_nBspDuplicate = -1;
    }
    // A new shader starts with one reference, so with 3 before the reload this gives 1 + 3 - 1 =
    // 3.
    fresh->m_nRefCount += refs - 1;
    EndShadersLoad();
    unguard;
}

// Must count just what Precache writes, with the same test for which shaders are included. A
// single shader "wall" with one constant colour needs 4 for the count, 5 for the name, 28 for the
// seven words and 16 for the colour: 53 bytes.
int cShaderManager::GetPrecacheSize() const
{
    size_t size = 4;
    for (int i = 0; i < m_pShaders->GetCount(); ++i) {
        const cShader* shader = *m_pShaders->GetAt(i);
        if (shader && shader->m_bCompiled && !(shader->m_dwFlags & SHADER_BSP_DUPLICATE))
            size += strlen(shader->GetName()) + 1 + 4 * kRecordWords + size_t(shader->GetPrecacheSize());
    }
    return int(size);
}

// The block: the record count, then for each compiled shader that is no duplicate its name
// with the terminating zero, slot, references, duplicate, the two parameters, the pass mask,
// the length of its own data and that data.
void cShaderManager::Precache(void* block) const
{
    guard(cShaderManager::Precache);
    cRenderBlockWriter out(block);
    // The place of the count is reserved now and filled after the loop, when the number of records
    // is known.
    void* count = out.Take(4);
    uint32_t records = 0;
    for (int i = 0; i < m_pShaders->GetCount(); ++i) {
        const cShader* shader = *m_pShaders->GetAt(i);
        if (!shader || !shader->m_bCompiled || (shader->m_dwFlags & SHADER_BSP_DUPLICATE))
            continue;
        out.Bytes(shader->GetName(), strlen(shader->GetName()) + 1);
        out.Int(i);
        out.Int(shader->m_nRefCount);
        out.Int(shader->m_nBspDuplicate);
        out.Float(shader->m_fParam1);
        out.Float(shader->m_fParam2);
        out.Word(shader->m_wPassMask);
        // The length goes before the data, so Restore can step over the data without knowing the
        // shader.
        const int own = shader->GetPrecacheSize();
        out.Int(own);
        shader->Precache(out.Take(size_t(own)));
        ++records;
    }
    cRenderBlockWriter(count).Word(records);
    unguard;
}

void cShaderManager::Restore(const void* block)
{
    guard(cShaderManager::Restore);
    if (!block)
        return;
    cRenderBlockReader in(block);
    const uint32_t records = in.Word();
    for (uint32_t n = 0; n < records; ++n) {
        // Taking zero bytes gives the current position without moving on. The name is copied from
        // there, and the next call steps over it and its terminating zero.
        const std::string name = static_cast<const char*>(in.Take(0));
        in.Take(name.size() + 1);
        // The reads must follow the order in which Precache wrote the fields. Each is a statement
        // of its own, which fixes that order.
        const int index = in.Int();
        const int refs = in.Int();
        const int duplicate = in.Int();
        const float param1 = in.Float();
        const float param2 = in.Float();
        const uint16_t mask = uint16_t(in.Word());
        const int own = in.Int();
        // Taken before the slot is checked, so that a skipped record still leaves the reader at
        // the start of the next one. A negative length counts as none.
        const void* data = in.Take(size_t(own > 0 ? own : 0));
        cShader* shader = CreateShader(index);
        // The slot is already in use: the shader there stays, and the record is dropped.
        if (!shader)
            continue;
        shader->SetName(name.c_str());
        LoadShaderScriptInterface(shader, name.c_str());
        shader->m_nBspDuplicate = duplicate;
        // Duplicates have no records, so the copy is made again from its source, at its old index.
        // If the slot is occupied or the copy fails, the link is cleared.
        if (duplicate != -1 && !(CreateShader(duplicate) && DuplicateBspShader(index, duplicate)))
            shader->m_nBspDuplicate = -1;
        shader->m_nRefCount += refs - 1;
        // The compile comes before the values below, because the passes and parameter functions
        // they act on do not exist until then.
        CompileNow(shader);
        shader->m_fParam1 = param1;
        shader->m_fParam2 = param2;
        shader->m_wPassMask = mask;
        // The compile evaluated the parameter functions with the new shader's initial values; this
        // brings them to the restored ones.
        RefreshParams(index);
        shader->Restore(data, own);
    }
    // The live count: the shaders and the duplicates made again.
    m_nShaders = 0;
    for (int i = 0; i < m_pShaders->GetCount(); ++i)
        m_nShaders += *m_pShaders->GetAt(i) ? 1 : 0;
    unguard;
}

// Advances the clock by the frame's time and evaluates the time functions once for all shaders.
void cShaderManager::Animate(float frameTime)
{
    m_fTime += frameTime;
    if (m_pFunctionManager)
        m_pFunctionManager->EvaluateTimeFunction(m_fTime);
}

// Sets the clock instead of advancing it, and evaluates at once so that the functions match the
// new time before the next Animate.
void cShaderManager::SetTime(float time)
{
    m_fTime = time;
    if (m_pFunctionManager)
        m_pFunctionManager->EvaluateTimeFunction(m_fTime);
}

void cShaderManager::FastReport()
{
    guard(cShaderManager::FastReport);
    for (int i = 0; i < m_pShaders->GetCount(); ++i)
        if (const cShader* shader = *m_pShaders->GetAt(i))
            Printf(CH_SYSTEM, "Shader Name \"'%s'\". Reference %d\n", shader->GetName(), shader->m_nRefCount);
    Printf(CH_SYSTEM, "Shaders count %d\n", m_nShaders);
    unguard;
}

// Needed after a change to m_fParam1 or m_fParam2, since writing those fields evaluates nothing.
void cShaderManager::RefreshParams(int index)
{
    cShader* shader = GetShader(index);
    if (!shader)
        return;
    EvaluateChanged(shader->m_pParam1Functions, shader->m_fParam1);
    EvaluateChanged(shader->m_pParam2Functions, shader->m_fParam2);
}

void cShaderManager::SetDiffuse(int index, int pass, float a, float r, float g, float b)
{
    cShader* shader = GetShader(index);
    if (!shader)
        return;
    // Both sets are written, so the colour stays the same when drawing changes from one set to the
    // other. A set without that pass is skipped.
    for (int set = 0; set < 2; ++set)
        if (cShaderColorGen* color = ColorOf(shader, set, pass)) {
            // The constant colour holds alpha first, whereas the shader's m_fColor holds it last.
            color->m_fConstant[0] = a;
            color->m_fConstant[1] = r;
            color->m_fConstant[2] = g;
            color->m_fConstant[3] = b;
        }
}

void cShaderManager::GetDiffuse(int index, int pass, float* a, float* r, float* g, float* b)
{
    cShader* shader = GetShader(index);
    const cShaderColorGen* color = shader ? ColorOf(shader, 1, pass) : nullptr;
    // Without a shader, pass or colour generator the outputs are left untouched, so callers should
    // set them beforehand. Any of the four pointers may be null.
    if (!color)
        return;
    if (a)
        *a = color->m_fConstant[0];
    if (r)
        *r = color->m_fConstant[1];
    if (g)
        *g = color->m_fConstant[2];
    if (b)
        *b = color->m_fConstant[3];
}

void cShaderManager::SetAlpha(int index, float alpha, int pass)
{
    cShader* shader = GetShader(index);
    if (!shader)
        return;
    // The alpha is stored in the shader's own colour in either case. A shader with a custom
    // pipeline has no passes to update, so it stops there.
    shader->m_fColor[3] = alpha;
    if (shader->m_pPipeline)
        return;
    for (int set = 0; set < 2; ++set)
        if (cShaderColorGen* color = ColorOf(shader, set, pass))
            color->m_fConstant[0] = alpha;
}

float cShaderManager::GetAlpha(int index, int pass)
{
    cShader* shader = GetShader(index);
    const cShaderColorGen* color = shader ? ColorOf(shader, 1, pass) : nullptr;
    // Answers fully opaque, 1.0, when there is no shader, pass or colour generator. The value is
    // read from set 1, while SetAlpha writes both sets.
    return color ? color->m_fConstant[0] : 1.0f;
}
