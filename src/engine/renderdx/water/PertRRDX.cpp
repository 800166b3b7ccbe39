/*
 * Manages the device objects of the "PertRR" water pipeline and picks how each draw is done.
 * MakeDeviceObjects reads the device's abilities, then makes eight shader programs and the square
 * reflection and refraction targets; ReleaseDeviceObjects undoes this for destruction and device
 * resets. Process animates the geometry, combines support flags, settings and script states, and
 * hands over to one of four shader paths or a fixed-function one. It also logs whether the water
 * covers what is below, which HidesWhatLiesBelow answers from the last two frames. SetRenderTarget
 * and RestoreRenderTarget bracket the drawing of the reflection.
 */
#include "engine/renderdx/water/PertRRDX.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/RenderDeviceLink.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/renderdx/TextureDX.h"
#include "engine/renderdx/water/PertRRDXDraw.h"
#include "engine/renderdx/water/PertRRDXPrograms.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/rsd/RSDPertRRDX.h"
#include "platform/gfx/GfxProgram.h"

namespace pg = platform::gfx;

namespace {

const cRenderPipelineReplicator kPertRR = { "PertRR", &cPertRRDX::InstanceFunction, &cPertRRDX::RegisterLuaInterface };
// Registers the pipeline as a side effect of static initialisation, so it must follow the
// definition of kPertRR.
[[maybe_unused]] const bool s_bRegistered = (cRenderPipelineReplicator::AddPipelineReplicator(&kPertRR), true);

// The word of the shared pipeline block that asks for the deferred refraction.
constexpr int kRefractionRequestOffset = 12;

// Ties a handle member to how its program is made. The declaration doubles as the type flag:
// creation, deletion and object counting all treat null as a pixel program, so a vertex entry must
// have one.
struct tProgramSlot
{
    uint32_t cPertRRDX::*m_pHandle;
    const uint32_t* m_pDeclaration;  // null for a pixel program
    const char* m_szFailure;
};

// The order the programs are made in, with the message a failure prints.
const tProgramSlot kSlots[cPertRRDX::kPrograms] = {
    { &cPertRRDX::m_hRefractionPS, nullptr, "Pipeline: '%s' failed to create pixel shader\n" },
    { &cPertRRDX::m_hRefractionVS, kPertRRDeclarationA, "Pipeline: '%s' failed to create vertex shaider\n" },
    { &cPertRRDX::m_hRefractionClipVS, kPertRRDeclarationB, "Pipeline: '%s' failed to create vertex shaider\n" },
    { &cPertRRDX::m_hEnvReflectionVS, kPertRRDeclarationA, "Pipeline: '%s' failed to create  vertex shader\n" },
    { &cPertRRDX::m_hReflectionAlphaPS, nullptr, "Pipeline: '%s' failed to create pixel shaider\n" },
    { &cPertRRDX::m_hReflectionPS, nullptr, "Pipeline: '%s' failed to create pixel shader\n" },
    { &cPertRRDX::m_hReflectionVS, kPertRRDeclarationA, "Pipeline: '%s' failed to create vertex shaider\n" },
    { &cPertRRDX::m_hReflectionClipVS, kPertRRDeclarationB, "Pipeline: '%s' failed to create vertex shaider\n" },
};

// The script functions of the vertex wave.
enum : int
{
    kWavelength = 24,
    kPhaseU = 25,
    kPhaseV = 26,
    kAmplitude = 27,
    kNormalAmplitude = 28,
};

// The order the programs are deleted in: the environment program after the alpha one.
const int kDeleteOrder[cPertRRDX::kPrograms] = { 0, 1, 2, 4, 3, 5, 6, 7 };

// The largest power of two from 2^16 down to 2 not above the height; below 2 the height itself.
int32_t TargetSizeFor(int32_t height)
{
    // Also covers zero and negative heights, which come back unchanged. Otherwise 768 gives 512,
    // 1024 gives 1024 and 100000 stops at 65536.
    if (height < 2)
        return height;
    for (int k = 16; k >= 1; --k)
        if ((int32_t(1) << k) <= height)
            return int32_t(1) << k;
    return height;
}

// Clearing the pointer makes a second call harmless, which matters because a reset can release the
// objects once on teardown and again at the start of Restore.
template <class T>
void ReleaseObject(T** object)
{
    if (*object)
        (*object)->Release();
    *object = nullptr;
}

} // namespace

// True when the interface mode is 1 and the shared block's request word is 1. The size test comes
// before the read: the word occupies bytes 12 to 15, so the block needs at least 16.
bool cPertRRDX::IsMarkingDraw()
{
    const cRenderPipelineParam* block = g_pRender ? g_pRender->GetPipelineParam() : nullptr;
    return block && g_pRender->m_nInterfaceMode == 1 && block->GetSize() >= kRefractionRequestOffset + 4
           && block->GetInt(kRefractionRequestOffset) == 1;
}

cPertRRDX::cPertRRDX()
{
    guard(cPertRRDX::cPertRRDX);
    m_ppStreamClasses = static_cast<const char**>(cDebugSystem::SafeMalloc(sizeof(const char*)));
    m_ppStreamClasses[0] = "RSDPertRRPC";
    m_nStreamClasses = 1;
    // Raises the request that IsMarkingDraw later looks for.
    if (g_pRender && g_pRender->GetPipelineParam())
        g_pRender->GetPipelineParam()->SetInt(kRefractionRequestOffset, 1);
    // The two zeros are ignored, as saved support flags are only applied after a reset.
    MakeDeviceObjects(false, 0, 0);
    unguard;
}

cPertRRDX::~cPertRRDX()
{
    ReleaseDeviceObjects();
}

void cPertRRDX::DeleteFunction()
{
    DeleteHelper(this);
    delete this;
}

void* cPertRRDX::InstanceFunction()
{
    cPertRRDX* pipeline = new cPertRRDX;
    NewHelper(pipeline);
    return pipeline;
}

// Expects the texture and depth pointers to be null on entry: MakeTargets overwrites them without
// releasing, and the support flags are derived from them even when no targets are made. Restore
// therefore releases first.
void cPertRRDX::MakeDeviceObjects(bool fromReset, int32_t supportReflection, int32_t supportRefraction)
{
    guard(cPertRRDX::MakeDeviceObjects);
    // Cleared before anything can return, so a missing device leaves every feature off.
    m_bShaders = 0;
    m_bProjectedTextures = 0;
    m_bRefractionCopyPending = 0;
    m_bReflectionSupported = 0;
    m_bRefractionSupported = 0;
    // No device (the null back end, a dedicated server): nothing to make, nothing drawn.
    if (!g_pDXDevice)
        return;
    pg::tGfxCaps caps = {};
    if (!pg::Failed(g_pDXDevice->GetDeviceCaps(&caps))) {
        // The low 12 bits hold the version, major above minor: a version 1.1 word ends in 0x101
        // and passes, while a device without shaders reports 0 and fails.
        m_bShaders = (caps.VertexShaderVersion & 0xFFF) >= 0x10 && (caps.PixelShaderVersion & 0xFFF) >= 0x10;
        m_bProjectedTextures = (caps.TextureCaps & pg::D3DPTEXTURECAPS_PROJECTED) != 0;
    }
    if (m_bShaders) {
        MakePrograms();
        // Kept at 1 or more, even if the device reports a smaller limit.
        m_fMaxPixelShaderValue = caps.MaxPixelShaderValue < 1.0f ? 1.0f : caps.MaxPixelShaderValue;
    }
    if (m_bProjectedTextures) {
        // Also after a reset: a new window size brings textures for its height.
        if (g_pRender) {
            const cRenderTarget& current = g_pRender->GetDefaultTarget();
            // The view height sets the side of both square targets, so a view 768 high gives 512
            // by 512. Without a renderer the size already held is kept.
            m_nTargetSize = TargetSizeFor(int32_t(current.m_fViewBottom - current.m_fViewTop));
        }
        MakeTargets();
    }
    // Reflection needs both its colour texture and its depth surface. It does not ask for shaders,
    // whereas refraction does.
    m_bReflectionSupported = m_pReflectionTexture && m_pReflectionDepth;
    m_bRefractionSupported = m_bShaders && m_pRefractionTexture != nullptr;
    if (fromReset) {
        // The interface makes its screen-copy texture again only after the managers are
        // restored: the saved flag stands for it.
        m_bReflectionSupported &= supportReflection;
        m_bRefractionSupported &= supportRefraction;
    } else {
        // Outside a reset the interface's screen-copy texture can be checked directly; an index of
        // -1 means there is none and refraction stays off.
        m_bRefractionSupported &= g_pRenderInterface && g_pRenderInterface->m_nTargetTexture != -1;
    }
    unguard;
}

void cPertRRDX::MakePrograms()
{
    // One index walks both kSlots and kPertRRPrograms, so their orders must agree. A failure is
    // reported and the loop goes on with the remaining programs.
    for (int i = 0; i < kPrograms; ++i) {
        const tProgramSlot& slot = kSlots[i];
        const pg::tGfxBuiltinProgram* program = &kPertRRPrograms[i];
        uint32_t handle = kNoProgram;
        const int32_t result = slot.m_pDeclaration
                                   ? g_pDXDevice->CreateVertexShader(slot.m_pDeclaration, program,
                                                                     sizeof(*program), &handle)
                                   : g_pDXDevice->CreatePixelShader(program, sizeof(*program), &handle);
        if (pg::Failed(result)) {
            this->*slot.m_pHandle = kNoProgram;
            Printf(CH_SYSTEM, slot.m_szFailure, GetClassName());
            continue;
        }
        this->*slot.m_pHandle = handle;
        // Only successes are counted, matching ReleaseDeviceObjects, which counts down only for
        // handles that hold a program.
        CountRenderDeviceObject(slot.m_pDeclaration ? RENDER_OBJECT_VERTEX_SHADER : RENDER_OBJECT_PIXEL_SHADER, 1);
    }
}

void cPertRRDX::MakeTargets()
{
    // Refraction is drawn by shaders alone, so without them its texture is not made and support
    // for it stays off.
    if (m_bShaders)
        m_pRefractionTexture = DXCreateTargetTexture(m_nTargetSize, m_nTargetSize);
    m_pReflectionTexture = DXCreateTargetTexture(m_nTargetSize, m_nTargetSize);
    if (pg::Failed(g_pDXDevice->CreateDepthStencilSurface(uint32_t(m_nTargetSize), uint32_t(m_nTargetSize),
                                                          pg::D3DFMT_D16, pg::D3DMULTISAMPLE_NONE,
                                                          &m_pReflectionDepth)))
        m_pReflectionDepth = nullptr;
    if (!m_pReflectionTexture)
        return;
    // The target keeps its reference to the level: a level surface here is an object of
    // its own, which the texture does not keep alive.
    pg::Surface* level = nullptr;
    if (pg::Failed(m_pReflectionTexture->GetSurfaceLevel(0, &level)))
        level = nullptr;
    m_ReflectionTarget = cRenderTarget();
    // The target owns this level reference and ReleaseDeviceObjects gives it back. The depth
    // surface beside it is only borrowed from m_pReflectionDepth and is released through that
    // member.
    m_ReflectionTarget.m_pSurface = level;
    m_ReflectionTarget.m_pDepthSurface = m_pReflectionDepth;
    m_ReflectionTarget.m_fViewLeft = m_ReflectionTarget.m_fViewTop = 0.0f;
    m_ReflectionTarget.m_fViewRight = m_ReflectionTarget.m_fViewBottom = float(m_nTargetSize);
    m_ReflectionTarget.m_nWidth = m_ReflectionTarget.m_nHeight = m_nTargetSize;
    m_ReflectionTarget.m_nKind = RENDER_TARGET_TEXTURE;
}

// Safe to repeat: handles go back to kNoProgram and pointers to null as they are released, so a
// second run finds nothing to do.
void cPertRRDX::ReleaseDeviceObjects()
{
    for (const int i : kDeleteOrder) {
        const tProgramSlot& slot = kSlots[i];
        uint32_t& handle = this->*slot.m_pHandle;
        if (handle == kNoProgram)
            continue;
        // Without a device there is nothing to delete the program from, but the handle is still
        // dropped and the object count still goes down.
        if (g_pDXDevice) {
            if (slot.m_pDeclaration)
                g_pDXDevice->DeleteVertexShader(handle);
            else
                g_pDXDevice->DeletePixelShader(handle);
        }
        CountRenderDeviceObject(slot.m_pDeclaration ? RENDER_OBJECT_VERTEX_SHADER : RENDER_OBJECT_PIXEL_SHADER, -1);
        handle = kNoProgram;
    }
    ReleaseObject(&m_pRefractionTexture);
    ReleaseObject(&m_pReflectionTexture);
    ReleaseObject(&m_pReflectionDepth);
    // The level reference taken in MakeTargets has to be released before the target is reset
    // below, since the target holds the only pointer to it.
    auto* level = static_cast<pg::Surface*>(m_ReflectionTarget.m_pSurface);
    ReleaseObject(&level);
    m_ReflectionTarget = cRenderTarget();
    m_SavedTarget = cRenderTarget();
    m_bReflectionSupported = 0;
    m_bRefractionSupported = 0;
}

int cPertRRDX::GetPrecacheSize() const
{
    return 3 * int(sizeof(int32_t));
}

void cPertRRDX::Precache(void* block)
{
    if (!block)
        return;
    // Restore reads these words back in the same order: size, reflection, refraction. They must be
    // saved before the objects are released, because releasing sets both flags to 0.
    const int32_t words[3] = { m_nTargetSize, m_bReflectionSupported, m_bRefractionSupported };
    memcpy(block, words, sizeof(words));
}

void cPertRRDX::DestroyPlatformData()
{
    guard(cPertRRDX::DestroyPlatformData);
    ReleaseDeviceObjects();
    unguard;
}

void cPertRRDX::Restore(const void* block)
{
    guard(cPertRRDX::Restore);
    ReleaseDeviceObjects();
    // Without a saved block the flags default to 1, which leaves the decision to what the new
    // objects support.
    int32_t words[3] = { m_nTargetSize, 1, 1 };
    if (block)
        memcpy(words, block, sizeof(words));
    // A starting value only: with a renderer and projected textures, MakeDeviceObjects works the
    // size out again from the current view height.
    m_nTargetSize = words[0];
    MakeDeviceObjects(true, words[1], words[2]);
    unguard;
}

bool cPertRRDX::HidesWhatLiesBelow() const
{
    // The water of this frame so far and of the one before: drawn, and hiding in every draw.
    const uint32_t now = g_pRender ? uint32_t(g_pRender->GetFrameCount()) : 0u;
    bool drawn = false;
    for (int i = 0; i < 2; ++i) {
        // Frame 0 marks an unused entry. The unsigned difference accepts this frame and the one
        // before: at frame 10, entries 10 and 9 count and 8 does not. An entry ahead of the
        // current frame wraps to a huge difference and is skipped too.
        if (m_adwDrawnFrame[i] == 0u || now - m_adwDrawnFrame[i] > 1u)
            continue;
        // One recent frame with uncovered water is enough to say no; with no recent water at all
        // the answer is also no.
        if (!m_abHidingFrame[i])
            return false;
        drawn = true;
    }
    return drawn;
}

// Keeps a two-entry log, one entry a frame, of whether the water drawn in that frame covered what
// lies under it.
void cPertRRDX::NoteHiding(bool refract, const cRenderPipelineScriptParam* scriptParams)
{
    if (!g_pRender)
        return;
    // The base pass hides when it writes without blending, or blends by an alpha of one
    // (function 4, the alpha of its colour).
    const uint32_t source = pertrr::State(scriptParams, 2), dest = pertrr::State(scriptParams, 3);
    const bool plain = source == uint32_t(SHADER_ONE) && dest == uint32_t(SHADER_ZERO);
    const bool full = source == uint32_t(SHADER_SRCALPHA) && dest == uint32_t(SHADER_INVSRCALPHA)
                      && pertrr::Function(scriptParams, 4) >= 1.0f;
    // A refracting draw shows what is below by design, so it never counts as hiding, whatever its
    // blend states.
    const bool hiding = !refract && (plain || full);
    const uint32_t frame = uint32_t(g_pRender->GetFrameCount());
    const int slot = m_adwDrawnFrame[0] == frame ? 0 : m_adwDrawnFrame[1] == frame ? 1 : -1;
    if (slot >= 0) {
        // A frame hides only if all its draws do: once one draw clears the flag, later draws in
        // that frame cannot set it again.
        m_abHidingFrame[slot] = m_abHidingFrame[slot] && hiding;
        return;
    }
    // A new frame replaces the entry with the lower frame number. With 9 and 10 stored, frame 11
    // overwrites 9, so the previous frame stays available to HidesWhatLiesBelow.
    const int older = m_adwDrawnFrame[0] <= m_adwDrawnFrame[1] ? 0 : 1;
    m_adwDrawnFrame[older] = frame;
    m_abHidingFrame[older] = hiding;
}

void cPertRRDX::Process(cRSD* geometry, const float* shaderParams, cRenderPipelineScriptParam* scriptParams,
                        cRenderPipelineParam* param, const float* world)
{
    guard(cPertRRDX::Process);
    if (!g_pDXDevice || !scriptParams || scriptParams->m_nStates < kStates)
        return;
    // Other geometry gives null here and is drawn without the wave animation.
    auto* water = dynamic_cast<cRSDPertRRDX*>(geometry);
    if (water && g_pRender) {
        const float time = g_pShaderManager ? g_pShaderManager->GetClock() : 0.0f;
        water->Animate(pertrr::Function(scriptParams, kWavelength), pertrr::Function(scriptParams, kPhaseU),
                       pertrr::Function(scriptParams, kPhaseV), pertrr::Function(scriptParams, kAmplitude),
                       pertrr::Function(scriptParams, kNormalAmplitude), time, uint32_t(g_pRender->GetFrameCount()));
    }
    const uint32_t reflectState = scriptParams->GetState(0), refractState = scriptParams->GetState(1);
    // Bitwise: the console variables and the script states count by their lowest bit.
    const int32_t postProcess = g_pRenderInterface ? g_pRenderInterface->m_Config.m_bPostProcess : 0;
    // The support flag is 0 or 1, so the AND reduces to the lowest bit: a script state of 3 turns
    // refraction on when the rest agree, a state of 2 does not.
    const bool refract = m_bShaders
                         && (uint32_t(m_bRefractionSupported) & uint32_t(UseRefraction()) & uint32_t(postProcess)
                             & refractState) != 0;
    // A marking draw has no purpose without refraction. It leaves before NoteHiding, so a draw
    // that puts nothing on screen does not enter the log.
    if (!refract && IsMarkingDraw())
        return;
    NoteHiding(refract, scriptParams);
    if (!m_bShaders) {
        // The fixed path asks for projected textures instead of the reflection support flag used
        // further down.
        const int reflect = int(uint32_t(UseReflection()) & 1u & uint32_t(m_bProjectedTextures) & reflectState);
        ProcessFixed(reflect, geometry, shaderParams, scriptParams, param, world);
        return;
    }
    const bool reflect = (uint32_t(m_bReflectionSupported) & uint32_t(UseReflection()) & reflectState) != 0;
    if (refract && reflect)
        ProcessRefractionReflection(geometry, shaderParams, scriptParams, param, world);
    else if (refract)
        ProcessRefractionNoReflection(geometry, shaderParams, scriptParams, param, world);
    else if (reflect)
        ProcessNoRefractionReflection(geometry, shaderParams, scriptParams, param, world);
    else
        ProcessNoRefractionNoReflection(geometry, shaderParams, scriptParams, param, world);
    unguard;
}

// Returns 1 only when the reflection target has been set and cleared. The caller should draw the
// reflection and call RestoreRenderTarget only in that case, since the latter sets m_SavedTarget
// without checking it.
int cPertRRDX::SetRenderTarget()
{
    guard(cPertRRDX::SetRenderTarget);
    // The whole value here, not its lowest bit.
    if (!UseReflection() || !m_bReflectionSupported || !g_pRender)
        return 0;
    // Has to be saved before the switch. There is room for one target, so calls cannot be nested.
    m_SavedTarget = g_pRender->GetDefaultTarget();
    g_pRender->SetTarget(&m_ReflectionTarget, 0);
    // Starting from the fog colour lets empty parts of the reflection match the fogged distance;
    // without fog they start at 0.
    g_pRender->Clear(int(pg::D3DCLEAR_TARGET | pg::D3DCLEAR_ZBUFFER), 1.0f,
                     g_pRender->m_bFogEnabled ? g_pRender->m_dwFogColour : 0u, 0);
    return 1;
    unguard;
}

void cPertRRDX::RestoreRenderTarget()
{
    guard(cPertRRDX::RestoreRenderTarget);
    if (!g_pRender)
        return;
    g_pRender->SetTarget(&m_SavedTarget, 0);
    // Clears depth alone, so the colour already in the restored target survives. Whatever was
    // drawn there earlier no longer takes part in depth tests.
    g_pRender->Clear(int(pg::D3DCLEAR_ZBUFFER), 1.0f, 0u, 0);
    unguard;
}
