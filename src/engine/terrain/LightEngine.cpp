/*
 * Builds the level's static lights from a binary block, switches them on and off by their
 * appearance styles, and sets the ambient colour and the one directional light for the next model
 * drawn. SetMap comes before Load, because the lights are handed the level before they read their
 * records. Changes of style run through UpdateLight, which evaluates the style at the shared clock
 * m_fTime and toggles the light when the result differs from its state. Saved states carry no
 * light index, so writer and reader must walk the light list in the same order with the same
 * filter. EnableLights leaves its result in slot 0, where GetLight reads it back.
 */
#include "engine/terrain/LightEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/debug/CountedNew.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/lights/LightBytes.h"

cLightEngine* g_pLightEngine = nullptr;

namespace {

// The light engine lives as long as the render interface.
constexpr tRenderManager kLightEngineLife = RenderManagerOf<cLightEngine, &g_pLightEngine>(30);
// The flag exists to run this lambda during static initialisation, which registers the engine's
// life and its hooks. The hooks may be called while no engine exists, so they test the global
// pointer first.
[[maybe_unused]] const bool s_bRegistered = [] {
    RegisterRenderManager(&kLightEngineLife);
    tRenderHooks& hooks = RenderHooks();
    hooks.m_pfnSetShadowMapRes = [](int resolution) {
        if (g_pLightEngine)
            g_pLightEngine->m_nShadowMapRes = resolution;
    };
    hooks.m_pfnLoadShadowMapShaders = [] {
        if (g_pLightEngine)
            g_pLightEngine->LoadShadowMapShaders();
    };
    hooks.m_pfnDeleteShadowMapShader = [] {
        if (g_pLightEngine)
            g_pLightEngine->DeleteShadowMapShader();
    };
    return true;
}();

// Four ambient floats take 16 bytes and the light count 4.
constexpr size_t kHeaderSize = 20;
// One style byte and a four-byte start time, packed without padding.
constexpr int kStateSize = 5;

using lightbytes::F32;
using lightbytes::PutF32;
using lightbytes::PutU32;
using lightbytes::U32;

// A component 0..1 as a colour byte, truncated.
uint32_t ColorByte(float c)
{
    // 0.5 gives 127.5 and so 127. The clamp keeps an out-of-range component from spilling into the
    // neighbouring byte when the colour is packed.
    return uint32_t(std::clamp(c, 0.0f, 1.0f) * 255.0f);
}

std::unique_ptr<cBaseStaticLight> MakeLight(uint32_t kind)
{
    switch (kind) {
    case LIGHT_OMNI:
        return std::make_unique<cPointRadialLight>();
    case LIGHT_SPOT:
        return std::make_unique<cPointSpotLight>();
    case LIGHT_DIRECTIONAL:
        return std::make_unique<cDirectionalLight>();
    // Null tells Load to stop: the length of a record is known only to its class, so an unknown
    // kind cannot be skipped.
    default:
        return nullptr;
    }
}

} // namespace

// One pair a class of the light module.
#define LIGHT_FACTORY(Name, Class)                                       \
    Class* Instance##Name() { return CountedNew<Class>(); }              \
    void Delete##Name(Class* object) { CountedDelete(object); }
LIGHT_FACTORY(CLightEngine, cLightEngine)
LIGHT_FACTORY(CBaseLight, cBaseLight)
LIGHT_FACTORY(CBaseStaticLight, cBaseStaticLight)
LIGHT_FACTORY(CDirectionalLight, cDirectionalLight)
LIGHT_FACTORY(CPointRadialLight, cPointRadialLight)
LIGHT_FACTORY(CPointSpotLight, cPointSpotLight)
LIGHT_FACTORY(CDynamicLight, cDynamicLight)
LIGHT_FACTORY(CLightAppearance, cLightAppearance)
#undef LIGHT_FACTORY

int32_t g_bDrawTerrainGrass = 1;
int32_t g_nTerrainQuality = 4;
float bspBlendDistance = 1.0f;
int32_t rDrawLights = 0;
int32_t rUseLights = 1;
float rShadowDist = 10.0f;

cLightEngine::cLightEngine()
    : m_pAppearance(std::make_unique<cLightAppearance>()), m_LitSurfs(size_t(MAX_DYNAMIC_LIGHTS) * MAX_LIT_SURFS, 0)
{
    // The pool's objects are made once here; frames reuse them and only m_nDynamicLights moves.
    for (auto& light : m_apDynamicLights)
        light = std::make_unique<cDynamicLight>();
    std::fill(std::begin(m_anShadowShaders), std::end(m_anShadowShaders), -1);
    // The built-in script is read here so that styles can be looked up before a script file is
    // loaded.
    m_pAppearance->LoadBuffer(cLightAppearance::BuiltinScript());
}

cLightEngine::~cLightEngine()
{
    DeleteShadowMapShader();
    Free();
}

void cLightEngine::SetMap(cLightLevel* level)
{
    std::fill(std::begin(m_afAmbient), std::end(m_afAmbient), 0.5f);
    m_StaticLightList.clear();
    m_nDirLights = 0;
    m_nDynamicLights = 0;
    m_pLevel = level;
}

int cLightEngine::Load(const uint8_t* block, size_t size)
{
    guard(cLightEngine::Load);
    // The old lights go before the header is checked, so a refused block leaves the engine with
    // none.
    FreeLights();
    if (!block || size < kHeaderSize) {
        Printf(CH_LIGHTENGINE, "light block of %zu bytes: no room for its header\n", size);
        return 0;
    }
    m_fTime = LOAD_TIME;
    for (int i = 0; i < 4; ++i)
        m_afAmbient[i] = F32(block + 4 * i);
    // The block stores red, green, blue, alpha, while the packed colour has alpha in the top byte.
    // Components 1, 0.5, 0, 1 give 0xFFFF7F00.
    m_dwAmbient = ColorByte(m_afAmbient[3]) << 24 | ColorByte(m_afAmbient[0]) << 16 | ColorByte(m_afAmbient[1]) << 8
                  | ColorByte(m_afAmbient[2]);
    const uint32_t count = U32(block + 16);
    int ok = 1;
    size_t at = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        // The sizes are unsigned, so this subtraction relies on at never passing size: the header
        // test ensures it at first, and later a record's Load must not report more bytes than it
        // was given.
        std::unique_ptr<cBaseStaticLight> light = size - at >= 4 ? MakeLight(U32(block + at)) : nullptr;
        if (!light) {
            if (size - at >= 4)
                Printf(CH_LIGHTENGINE, "light %u of %u: unknown kind %u, the block ends here\n", i, count, U32(block + at));
            else
                Printf(CH_LIGHTENGINE, "light %u of %u: the block ends at byte %zu\n", i, count, at);
            ok = 0;
            break;
        }
        light->SetMap(m_pLevel);
        const size_t used = light->Load(block + at + 4, size - at - 4);
        if (!used) {
            Printf(CH_LIGHTENGINE, "light %u of %u: its record does not fit in the block's %zu bytes\n", i, count, size);
            ok = 0;
            break;
        }
        if (light->m_nKind == LIGHT_DIRECTIONAL)
            ++m_nDirLights;
        // The initial style is replaced too, or ResetLights would bring the unknown one back.
        if (light->m_nStyle < 0 || light->m_nStyle >= m_pAppearance->GetCount())
            light->m_nStyle = light->m_nInitialStyle = 0;
        // The light joins the list before it is switched, because UpdateLight finds it by its
        // index.
        m_StaticLightList.push_back(std::move(light));
        cBaseStaticLight& made = *m_StaticLightList.back();
        // A light without surfaces is simply marked on; its style is not evaluated here and the
        // saved states leave it out.
        if (made.m_Surfs.empty()) {
            made.m_nOn = 1;
        } else {
            if (made.m_nOn == 0)
                made.TurnOn();
            else
                made.TurnOff();
            UpdateLight(GetStaticLightCount() - 1);
        }
        // The kind word is not part of what the record's Load counts, hence the extra 4.
        at += 4 + used;
    }
    m_fTime = 0.0f;
    return ok;
    unguard;
}

void cLightEngine::Save(uint8_t* block) const
{
    // The block must hold GetSize bytes. The position moves on by each light's GetSize, so that
    // must equal what its Save writes, or the following records land in the wrong place.
    for (int i = 0; i < 4; ++i)
        PutF32(block + 4 * i, m_afAmbient[i]);
    PutU32(block + 16, uint32_t(m_StaticLightList.size()));
    size_t at = kHeaderSize;
    for (const auto& light : m_StaticLightList) {
        PutU32(block + at, uint32_t(light->m_nKind));
        light->Save(block + at + 4);
        at += 4 + light->GetSize();
    }
}

size_t cLightEngine::GetSize() const
{
    // Exactly what Save writes: no unwritten bytes after the last record.
    size_t size = kHeaderSize;
    for (const auto& light : m_StaticLightList)
        size += 4 + light->GetSize();
    return size;
}

void cLightEngine::Free()
{
    FreeLights();
    m_pLevel = nullptr;
}

void cLightEngine::FreeLights()
{
    m_StaticLightList.clear();
    m_nDirLights = 0;
    m_nDynamicLights = 0;
}

int cLightEngine::TurnOn(int index)
{
    // The index is not checked here or in the three methods below, so it must name an existing
    // light. The answer is the light's state after the call.
    GetStaticLight(index)->TurnOn();
    return GetStaticLight(index)->IsOn();
}

int cLightEngine::TurnOff(int index)
{
    GetStaticLight(index)->TurnOff();
    return GetStaticLight(index)->IsOn();
}

int cLightEngine::Toggle(int index)
{
    GetStaticLight(index)->Toggle();
    return GetStaticLight(index)->IsOn();
}

int cLightEngine::IsOn(int index) const
{
    return GetStaticLight(index)->IsOn();
}

int cLightEngine::GetLightState(int index) const
{
    if (index == -1)
        return 1;
    const int count = GetStaticLightCount();
    if (index >= count) {
        // With 10 static lights, index 12 is pool entry 2, and index 74 would be entry 64, past
        // the pool, so it answers 0.
        const int k = index - count;
        return k < MAX_DYNAMIC_LIGHTS ? m_apDynamicLights[size_t(k)]->m_nOn : 0;
    }
    return index >= 0 ? IsOn(index) : 0;
}

void cLightEngine::SetAppearance(int index, int style)
{
    if (!InRange(index) || style < 0 || style >= m_pAppearance->GetCount())
        return;
    // The style starts at the current time and is evaluated at once, so the light does not keep
    // the old style's state until a later update.
    GetStaticLight(index)->SetAppearance(style, m_fTime);
    UpdateLight(index);
}

// Evaluates the style on copies of the colour and start time, so the light keeps its own; just the
// on state is taken from the result. A light of switch mode 0 is left alone.
void cLightEngine::UpdateLight(int index)
{
    cBaseStaticLight& light = *GetStaticLight(index);
    if (light.m_nSwitchMode == 0)
        return;
    int32_t wanted = light.m_nOn;
    float colour[4];
    memcpy(colour, light.m_afColor, sizeof colour);
    float start = light.m_fStartTime;
    if (light.m_nStyle >= 0 && light.m_nStyle < m_pAppearance->GetCount())
        m_pAppearance->UpdateParams(light.m_nStyle, m_fTime, &start, colour, &wanted);
    if (wanted != light.m_nOn)
        light.Toggle();
}

void cLightEngine::ResetLights()
{
    ++m_nResets;
    // The clock must be at LOAD_TIME while the styles restart from 0, and goes back to 0 only
    // after the last light is updated.
    m_fTime = LOAD_TIME;
    for (int i = 0; i < GetStaticLightCount(); ++i) {
        GetStaticLight(i)->SetAppearance(GetStaticLight(i)->m_nInitialStyle, 0.0f);
        UpdateLight(i);
    }
    m_fTime = 0.0f;
    m_nDynamicLights = 0;
}

int cLightEngine::GetLightsStatesSize() const
{
    // Three lights with surfaces out of eight make 15 bytes.
    int lights = 0;
    for (const auto& light : m_StaticLightList)
        lights += light->m_Surfs.empty() ? 0 : 1;
    return kStateSize * lights;
}

uint8_t* cLightEngine::GetLightsStates(uint8_t** out) const
{
    // At least one byte is requested, so a level without such lights does not ask for a block of
    // size 0. The end returned minus the start is the length SetLightsStates expects.
    uint8_t* buffer = static_cast<uint8_t*>(cDebugSystem::SafeMalloc(size_t(std::max(GetLightsStatesSize(), 1))));
    *out = buffer;
    uint8_t* at = buffer;
    for (const auto& light : m_StaticLightList) {
        if (light->m_Surfs.empty())
            continue;
        at[0] = uint8_t(light->m_nStyle);
        PutF32(at + 1, light->m_fStartTime);
        at += kStateSize;
    }
    return at;
}

int cLightEngine::SetLightsStates(const uint8_t* buffer, size_t length)
{
    // The length is tested before a light is touched, so a refusal leaves them all as they were.
    if (length != size_t(GetLightsStatesSize()) || (length && !buffer)) {
        Printf(CH_LIGHTENGINE, "light states of %zu bytes refused: the level's lights take %d\n", length,
               GetLightsStatesSize());
        return 0;
    }
    const uint8_t* at = buffer;
    for (int i = 0; i < GetStaticLightCount(); ++i) {
        cBaseStaticLight& light = *GetStaticLight(i);
        if (light.m_Surfs.empty())
            continue;
        // A style the current script lacks becomes 0. The saved start time is kept, unlike in
        // SetAppearance, so the style carries on from where it was.
        const int style = at[0] < m_pAppearance->GetCount() ? at[0] : 0;
        light.SetAppearance(style, F32(at + 1));
        UpdateLight(i);
        at += kStateSize;
    }
    return 1;
}

int cLightEngine::LoadApperanceScript(const char* fileName)
{
    return m_pAppearance->LoadScript(fileName);
}

int cLightEngine::GetAppearanceStyle(int style) const
{
    if (style < 0 || style >= m_pAppearance->GetCount())
        return -1;
    return m_pAppearance->GetStyle(style);
}

int cLightEngine::GetAppearanceStyle(int a, int b) const
{
    const int count = m_pAppearance->GetCount();
    if (a < 0 || a >= count || b < 0 || b >= count)
        return -1;
    return m_pAppearance->GetStyle(a, b);
}

void cLightEngine::EnableLights(const tAABB& box, uint32_t ambient)
{
    ++m_nEnableCalls;
    if (!g_pRender)
        return;
    // The first directional light in the list is the one used; further ones have no effect.
    const cBaseStaticLight* sun = nullptr;
    if (rUseLights && m_nDirLights >= 1)
        for (const auto& light : m_StaticLightList)
            if (light->m_nKind == LIGHT_DIRECTIONAL) {
                sun = light.get();
                break;
            }
    if (!sun) {
        // White ambient with no lights draws the model at full brightness.
        g_pRender->m_dwAmbient = 0x00FFFFFF;
        g_pRender->ApplyLights(0);
        return;
    }
    tRenderLight record;
    sun->GetLight(&record);
    const cTerrain* terrain = m_pLevel ? m_pLevel->GetLightTerrain() : nullptr;
    if (terrain && terrain->HasDirMap()) {
        // The map is sampled once, under the centre of the box, so the whole model gets one
        // factor.
        const float f = terrain->GetDirMapFactor((box.min.x + box.max.x) / 2.0f, (box.min.z + box.max.z) / 2.0f);
        for (int i = 0; i < 3; ++i)
            record.m_afDiffuse[i] *= f;
        uint32_t dimmed = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            // The ambient byte scales between half and nearly all of itself: 128 becomes 64 at
            // factor 0 and 96 at 0.5, and 255 becomes 254 at 1. The loop covers the three colour
            // bytes, so the top byte ends as 0.
            const uint32_t byte = std::min(uint32_t(float((ambient >> shift & 0xFF) >> 1) * (f + 1.0f)), 255u);
            dimmed |= byte << shift;
        }
        ambient = dimmed;
    }
    g_pRender->m_dwAmbient = ambient;
    g_pRender->SetLight(0, record);
    g_pRender->ApplyLights(1);
    // The slot keeps the light as dimmed by the map, not as the sun gave it.
    m_nSlots = 1;
    m_aSlots[0].m_nKind = LIGHT_DIRECTIONAL;
    m_aSlots[0].m_fWeight = 1.0f;
    m_aSlots[0].m_Light = record;
}

void cLightEngine::GetLight(int slot, tRenderLight* light, int32_t* value) const
{
    // The mask wraps the slot, so 5 reads slot 1; it needs LIGHT_SLOTS to be a power of two.
    const tLightSlot& s = m_aSlots[slot & (LIGHT_SLOTS - 1)];
    *light = s.m_Light;
    *value = s.m_nValue;
    if (rDrawLights && g_pRender)
        g_pRender->DrawLine3D(&s.m_vStart, &s.m_vEnd, 0xFFFFFFFF);
}
