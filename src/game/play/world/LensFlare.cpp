/*
 * Draws the sun's lens flares, its glare and the darkening of the night. LoadScript runs a script
 * class whose calls fill one flare set for above the water and one for below, and ChangeLens picks
 * the set in use. Update comes before Draw in a frame, since it stores the frame time and ages the
 * ray timer that drawing relies on. Draw with pass 0 puts down the glare and the screen flares;
 * pass 1 tests whether the sun is hidden, draws the world flares and lets the glare fall, so pass
 * 0 shows the state left by the latest pass 1. With the advanced sky, a grey image chosen by map
 * name is sampled where the sky's moving layer crosses the sun, and m_fMaskValue eases toward the
 * texel found there.
 */
#include "game/play/world/LensFlare.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/math/RayHit.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/deform/ShaderTextureDeformation.h"
#include "engine/shader/stage/ShaderStage.h"
#include "engine/world/bsp/BspRecords.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/MapName.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/host/WorldState.h"
#include "game/play/world/GameClock.h"
#include "game/play/world/ObjTimeController.h"

cLensFlare* g_pLensFlare = nullptr;

cClassReplicator cLensFlare::s_Replicator = { "cLensFlare", sizeof(cLensFlare), "cLensFlare", -1, 0, nullptr,
                                              nullptr, nullptr };
// The comma expression registers the class during static initialisation, so scripts and the class
// manager can find it by name; the 1 merely gives the variable a value.
[[maybe_unused]] static const int s_nLensFlareRegistered =
    (cLensFlare::s_Replicator.Register(cBaseClass::GetBaseReplicator(), &cLensFlare::Create), 1);

namespace {

constexpr const char* kDefaultClass = "cLensFlarePC";
constexpr const char* kScreenShader = "DarkScreen";
constexpr const char* kMaskShader = "sky_ypos";
constexpr int kMaskPass = 1;
// The mask value is never steered below the floor: by day a black texel still leaves 0.35, while
// the night floor of 1 makes the texel irrelevant.
constexpr float kMaskFloorDay = 0.35f;
constexpr float kMaskFloorNight = 1.0f;
constexpr float kMaskRate = 0.125f;      // per second
constexpr float kMaskZenithLift = 0.25f;
constexpr float kMaskScale = 0.2f;
constexpr float kNoSunPower = 0.001f;
constexpr float kGlareDot = 0.95f;
constexpr float kGlareRate = 1.7f;
constexpr float kGlareFall = 0.5f;
constexpr float kVisibilityRate = 4.0f;
// Holds the world flares half a unit short of the far distance, so that they do not lie on the
// clipping plane itself.
constexpr float kWorldFlareDepthMargin = 0.5f;
constexpr float kAboveWaterSky = 0.0f;
constexpr float kUnderWaterSky = 0.5f;

char s_szClassName[cLensFlare::CLASS_NAME_SIZE];
// What a running flare script fills; null outside LoadScript.
cLensFlare* s_pFilling = nullptr;
cList<tLensFlareElement>* s_pFillSet = nullptr;
// Index in s_pFillSet of the element the setters write to; -1 until AddLensFlare has run for the
// current set.
int s_nFillElement = -1;

constexpr float kNightScreen[4] = { 0.0f, 0.0f, 640.0f, 480.0f };
constexpr float kNoMap[4] = { 0.0f, 0.0f, 0.0f, 0.0f };

bool TimeControllerDrivesSky()
{
    return g_pTimeController && g_pTimeController->m_bSkyValid;
}

// Shared gate of the setters: it yields null outside LoadScript and before the first AddLensFlare
// of a set, so a stray script call changes nothing.
tLensFlareElement* FilledElement()
{
    if (!s_pFilling || !s_pFillSet || s_nFillElement < 0 || s_nFillElement >= s_pFillSet->GetCount())
        return nullptr;
    return s_pFillSet->GetAt(s_nFillElement);
}

// A cull distance of zero or less counts as not set, and the projection's own plane takes its
// place.
float FrustumNear(const cRenderCamera& camera)
{
    return camera.m_fCullNear > 0.0f ? camera.m_fCullNear : camera.m_fZNear;
}

// A frustum stopping beyond the projection's far plane would put the world flares past it.
float FrustumFar(const cRenderCamera& camera)
{
    return camera.m_fCullFar > 0.0f ? std::min(camera.m_fCullFar, camera.m_fZFar) : camera.m_fZFar;
}

// Newton's steps from half the square, until the estimate squared is within a thousandth of it.
float NewtonRoot(float square)
{
    // Zero would divide by zero in the step below, and rounding in the caller can make the square
    // slightly negative; both give 0.
    if (square <= 1e-6f)
        return 0.0f;
    // For 0.64 the estimates run 0.32, 1.16, 0.856, 0.802, 0.800, where the loop stops. The cap of
    // 64 steps guarantees an end.
    float x = square * 0.5f;
    for (int i = 0; i < 64 && std::fabs(x * x - square) > 0.001f * square; ++i)
        x = 0.5f * (x + square / x);
    return x;
}

// A coordinate of the mask: trunc(side * t) wrapped into 0 .. side - 1.
int MaskCoordinate(float t, int side)
{
    // fmod keeps the sign of its first argument, hence the correction below. With side 256, t =
    // 1.5 gives 384 and wraps to 128, while t = -0.25 gives -64 and becomes 192.
    const double wrapped = std::fmod(std::trunc(double(side) * double(t)), double(side));
    int c = int(wrapped);
    if (c < 0)
        c += side;
    return std::clamp(c, 0, side - 1);
}

} // namespace

cLensFlare::cLensFlare() = default;

cLensFlare::~cLensFlare()
{
    ResetSunMask();
    ReleaseShaders(m_MapFlares);
    ReleaseShaders(m_WaterFlares);
    SafeDeleteShader(&m_nScreenShader);
    SafeDeleteShader(&m_nMaskShader);
    // If the object goes away while its own script is filling it, the statics must not keep
    // pointing into it.
    if (s_pFilling == this) {
        s_pFilling = nullptr;
        s_pFillSet = nullptr;
        s_nFillElement = -1;
    }
}

cBaseClass* cLensFlare::Create()
{
    return new cLensFlare;
}

cExportInf* cLensFlare::ScrExport()
{
    guard(cLensFlare::ScrExport);
    using namespace ScrType;
    using cThis = cLensFlare;
    // The type lists have to match the C++ parameters of each function, with -1 ending the return
    // part and the argument part. The flag constants are exported so that scripts can combine them
    // for SetFlags.
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cThis)), "cBaseClass");
    const struct
    {
        const char* name;
        uint32_t value;
    } flags[] = { { "FLARE_FADEBYPOWER", FLARE_FADEBYPOWER },       { "FLARE_FADEBYDOT", FLARE_FADEBYDOT },
                  { "FLARE_FADEBYOCCLUDER", FLARE_FADEBYOCCLUDER }, { "FLARE_SCALEBYPOWER", FLARE_SCALEBYPOWER },
                  { "FLARE_SCALEBYDOT", FLARE_SCALEBYDOT },         { "FLARE_SCALEBYOCCLUDER", FLARE_SCALEBYOCCLUDER },
                  { "FLARE_DRAWWORLD", FLARE_DRAWWORLD } };
    for (const auto& flag : flags)
        s_ExportConstantInt(flag.name, int32_t(flag.value), 0);
    const auto fn = [](const tNativeSig& native, cExportKey* record) { s_ExportStaticFunction(native, record, 0); };
    fn(ScrNative<&cThis::AddLensFlare>(), cExportKey::ExportFnc("AddLensFlare", 0, tVoid, -1, tFloat, -1));
    fn(ScrNative<&cThis::SetMap>(),
       cExportKey::ExportFnc("SetMap", 0, tVoid, -1, tFloat, tFloat, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::SetSize>(), cExportKey::ExportFnc("SetSize", 0, tVoid, -1, tFloat, tFloat, -1));
    fn(ScrNative<&cThis::SetColor>(), cExportKey::ExportFnc("SetColor", 0, tVoid, -1, tInt, tInt, tInt, -1));
    fn(ScrNative<&cThis::SetShader>(), cExportKey::ExportFnc("SetShader", 0, tVoid, -1, tString, -1));
    fn(ScrNative<&cThis::SetFlags>(), cExportKey::ExportFnc("SetFlags", 0, tVoid, -1, tInt, -1));
    fn(ScrNative<&cThis::SetDotFactor>(), cExportKey::ExportFnc("SetDotFactor", 0, tVoid, -1, tFloat, -1));
    return table;
    unguard;
}

void cLensFlare::DestroyClass()
{
    guard(cLensFlare::DestroyClass);
    // The object must come from Create or another plain new, and nothing may touch it after this
    // call.
    delete this;
    unguard;
}

void cLensFlare::ReleaseShaders(cList<tLensFlareElement>& flares)
{
    for (int i = 0; i < flares.GetCount(); ++i)
        SafeDeleteShader(&flares.GetAt(i)->m_nShader);
}

void cLensFlare::SetBsp(cBspTree* level)
{
    guard(cLensFlare::SetBsp);
    // The screen shader is loaded once and kept over level changes; only the glare and the
    // visibility start afresh, so the sun of the new level fades in from nothing.
    if (m_nScreenShader == -1 && g_pShaderManager)
        m_nScreenShader = g_pShaderManager->LoadShader(kScreenShader);
    m_fGlare = 0.0f;
    m_fVisibility = 0.0f;
    unguard;
}

int cLensFlare::LoadScript(const char* className)
{
    guard(cLensFlare::LoadScript);
    // The script functions find their target through these statics. While s_pFillSet is still
    // null, a call arriving during CreateInstance is dropped.
    s_pFilling = this;
    s_pFillSet = nullptr;
    s_nFillElement = -1;
    // The name is taken from the argument first, then from SetLensFlareClass, and last from the
    // built-in default.
    const char* name = className && *className ? className : s_szClassName;
    if (!*name)
        name = kDefaultClass;
    if (g_GameSettings.m_byAdvancedSky) {
        LoadSunMask();
        // Our own reference of the sky's shader, so that the release at the end is ours.
        SafeDeleteShader(&m_nMaskShader);
        // The shader is taken only when the manager already has an index for it; with
        // m_nMaskShader at -1, UpdateSunMaskVal leaves the mask value alone.
        if (g_pShaderManager && g_pShaderManager->GetShaderIndex(kMaskShader) != -1)
            m_nMaskShader = g_pShaderManager->LoadShader(kMaskShader);
    }
    const int32_t id = g_pClassManager ? g_pClassManager->CreateInstance(name, 0, nullptr) : -1;
    if (id == -1) {
        // s_pFillSet and s_nFillElement were not changed since the top, so s_pFilling is the only
        // static left to clear.
        s_pFilling = nullptr;
        return 0;
    }
    s_pFillSet = &m_MapFlares;
    ScrExecute(id, "SetMapLensFlare");
    s_pFillSet = &m_WaterFlares;
    // Without this reset, a setter called before the first AddLensFlare of the water set would use
    // an index that belongs to the map set.
    s_nFillElement = -1;
    ScrExecute(id, "SetWaterLensFlare");
    // The script instance is needed only while the sets are filled; the elements hold all that
    // drawing reads.
    g_pClassManager->RemoveObject(id);
    m_pCurrentFlares = &m_MapFlares;
    s_pFilling = nullptr;
    s_pFillSet = nullptr;
    s_nFillElement = -1;
    return 1;
    unguard;
}

void cLensFlare::AddLensFlare(float position)
{
    if (!s_pFilling || !s_pFillSet)
        return;
    // The element starts zeroed, and flags of 0 mean a screen flare with no fading or scaling. The
    // shader needs -1 instead, because SetShader and ReleaseShaders give back whatever index the
    // field holds.
    tLensFlareElement element{};
    element.m_nShader = -1;
    element.m_fPosition = position;
    s_nFillElement = s_pFillSet->Add(element);
}

void cLensFlare::SetMap(float left, float top, float right, float bottom)
{
    if (tLensFlareElement* e = FilledElement()) {
        e->m_afMap[0] = left;
        e->m_afMap[1] = top;
        e->m_afMap[2] = right;
        e->m_afMap[3] = bottom;
    }
}

void cLensFlare::SetSize(float halfWidth, float halfHeight)
{
    if (tLensFlareElement* e = FilledElement()) {
        e->m_afSize[0] = halfWidth;
        e->m_afSize[1] = halfHeight;
    }
}

void cLensFlare::SetColor(int32_t red, int32_t green, int32_t blue)
{
    const auto byte = [](int32_t v) { return uint32_t(std::clamp(v, 0, 255)); };
    // Channels are clamped before packing so that one cannot spill into its neighbour, and alpha
    // is always full: (300, 128, -5) becomes 0xFFFF8000.
    if (tLensFlareElement* e = FilledElement())
        e->m_dwColor = 0xFF000000u | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

void cLensFlare::SetShader(const char* name)
{
    guard(cLensFlare::SetShader);
    tLensFlareElement* e = FilledElement();
    if (!e || !g_pShaderManager)
        return;
    // A second shader for the element gives the first one back.
    SafeDeleteShader(&e->m_nShader);
    e->m_nShader = name ? g_pShaderManager->LoadShader(name) : -1;
    unguard;
}

void cLensFlare::SetFlags(int32_t flags)
{
    if (tLensFlareElement* e = FilledElement())
        e->m_dwFlags = uint32_t(flags);
}

void cLensFlare::SetDotFactor(float factor)
{
    if (tLensFlareElement* e = FilledElement())
        e->m_fDotFactor = factor;
}

void cLensFlare::SetLensFlareClass(const char* name)
{
    // Null is stored as an empty name, which makes LoadScript fall through to its default; a name
    // too long for the buffer is cut.
    snprintf(s_szClassName, sizeof s_szClassName, "%s", name ? name : "");
}

const char* cLensFlare::GetLensFlareClass()
{
    return s_szClassName;
}

uint32_t cLensFlare::LerpColor(uint32_t c0, uint32_t c1, float t)
{
    // NaN passes through clamp unchanged, and converting it to int would be undefined, so it is
    // turned into 0 first.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    uint32_t out = 0;
    // All four bytes are blended alike, alpha included, and the added 0.5 rounds to nearest: from
    // 0 to 255 at t = 0.5 gives 128. Blending from colour 0 therefore fades a flare in brightness
    // and opacity together.
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = float((c0 >> shift) & 0xFF), b = float((c1 >> shift) & 0xFF);
        out |= uint32_t(int(a + (b - a) * t + 0.5f) & 0xFF) << shift;
    }
    return out;
}

int cLensFlare::IsSun()
{
    if (!g_pTimeController)
        return 0;
    const float angle = g_pTimeController->m_fSunAngle;
    // The sun counts as up outside the arc from 200 to 340 degrees. Without a time controller the
    // answer is 0, and Draw then shows neither glare nor flares.
    return angle < 200.0f || angle > 340.0f ? 1 : 0;
}

// The argument is non-zero when the camera is above the water. The sky is left alone while the
// time controller drives it, but the flare set is switched in either case.
void cLensFlare::CameraInWater(int aboveWater)
{
    guard(cLensFlare::CameraInWater);
    if (!TimeControllerDrivesSky())
        ChangeSky(aboveWater);
    ChangeLens(aboveWater);
    unguard;
}

void cLensFlare::ChangeLens(int aboveWater)
{
    m_pCurrentFlares = aboveWater ? &m_MapFlares : &m_WaterFlares;
}

void cLensFlare::ChangeSky(int aboveWater)
{
    guard(cLensFlare::ChangeSky);
    if (!g_pLevel || !g_pShaderManager)
        return;
    for (const tBspSkyFace& face : g_pLevel->m_Sky) {
        cShader* shader = g_pShaderManager->GetShader(face.m_nShader);
        if (!shader)
            continue;
        // The parameter belongs to the shader, not to the face, so everything drawn with that
        // shader sees the change once RefreshParams has run.
        shader->m_fParam1 = aboveWater ? kAboveWaterSky : kUnderWaterSky;
        g_pShaderManager->RefreshParams(face.m_nShader);
    }
    unguard;
}

void cLensFlare::Update(float frameTime)
{
    guard(cLensFlare::Update);
    m_fFrameTime = frameTime;
    // Counts down to the next occlusion ray; TestOcclusion casts it and winds the timer up again.
    if (m_fRayTimer > 0.0f)
        m_fRayTimer -= frameTime;
    if (g_GameSettings.m_byAdvancedSky) {
        // The floor must be set before the mask value is moved toward it. UpdateNight runs later,
        // so the floor follows the night flag of the frame before.
        UpdateSkyShaders();
        UpdateSunMaskVal(frameTime);
    }
    if (!TimeControllerDrivesSky())
        UpdateNight(frameTime);
    unguard;
}

void cLensFlare::UpdateSkyShaders()
{
    m_fMaskFloor = m_bNight ? kMaskFloorNight : kMaskFloorDay;
}

void cLensFlare::UpdateSunMaskVal(float frameTime)
{
    guard(cLensFlare::UpdateSunMaskVal);
    if (!m_bSunMaskLoaded || m_nMaskShader == -1 || !m_pSunMask || m_nSunMaskWidth <= 0 || m_nSunMaskHeight <= 0)
        return;
    tVect3 v = m_vSunDir;
    VecNormalize(&v);
    // Lifted toward the zenith, where the cloud layer lies over the eye.
    v.y += (1.0f - v.y) * kMaskZenithLift;
    VecNormalize(&v);
    float a = 0.0f, b = 0.0f;
    if (v.y != 0.0f) {
        // Scaling the direction to height 1 finds where it meets a flat layer above the eye. The
        // point is then turned by 45 degrees and shrunk into texture units; at height 0 there is
        // no such point and both stay 0.
        const tVect3 p = VecTimes(v, 1.0f / v.y);
        a = kMaskScale * ((p.x + p.z) / std::sqrt(2.0f));
        b = kMaskScale * ((p.x - p.z) / std::sqrt(2.0f));
    }
    const cShader* shader = g_pShaderManager ? g_pShaderManager->GetShader(m_nMaskShader) : nullptr;
    if (!shader || !shader->m_pCurrentPasses || shader->m_pCurrentPasses->GetCount() <= kMaskPass)
        return;
    const cShaderPass* pass = *shader->m_pCurrentPasses->GetAt(kMaskPass);
    if (!pass || !pass->m_pStages || pass->GetNumStages() < 1 || !pass->GetStage(0))
        return;
    const cShaderStage* stage = pass->GetStage(0);
    // Running the stage's own deformations over an identity matrix gives the transform the layer
    // is drawn with, so the sampled spot moves along with the texture.
    float m[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    if (stage->m_pDeformations)
        for (int i = 0; i < stage->m_pDeformations->GetCount(); ++i)
            if (cShaderTextureDeformation* deformation = *stage->m_pDeformations->GetAt(i))
                deformation->Apply(m);
    // The third texture coordinate is taken as 1, which makes m[8] and m[9] the offset.
    const float u = m[0] * a + m[4] * b + m[8];
    const float t = m[1] * a + m[5] * b + m[9];
    if (!std::isfinite(u) || !std::isfinite(t))
        return;
    const int x = MaskCoordinate(u, m_nSunMaskWidth);
    const int y = MaskCoordinate(t, m_nSunMaskHeight);
    const float s = float(m_pSunMask[size_t(y) * size_t(m_nSunMaskWidth) + size_t(x)]) / 255.0f;
    const float target = std::max(s, m_fMaskFloor);
    const float step = kMaskRate * frameTime;
    // At 0.125 per second a full swing takes 8 seconds, so a cloud edge dims the sun gradually. A
    // texel of 51 reads as 0.2 and is raised to the day floor of 0.35. The frame time must not be
    // negative, as clamp needs its lower bound first.
    m_fMaskValue += std::clamp(target - m_fMaskValue, -step, step);
    m_fMaskValue = std::clamp(m_fMaskValue, 0.0f, 1.0f);
    unguard;
}

float cLensFlare::GetVisibilityNightFactor() const
{
    // Hours of the game day. The factor is 1 from 22:00 to 4:00, 0 from 5:30 to 20:30, and runs
    // straight between them over an hour and a half: 5:00 gives 0.33 and 21:30 gives 0.67.
    const float h = cObjTimeController::GameClock() / 3600.0f;
    if (h <= 4.0f || h >= 22.0f)
        return 1.0f;
    if (h < 5.5f)
        return (5.5f - h) * (2.0f / 3.0f);
    if (h <= 20.5f)
        return 0.0f;
    return (h - 20.5f) * (2.0f / 3.0f);
}

void cLensFlare::UpdateNight(float frameTime)
{
    // The flag is already set during dusk and dawn, as soon as the factor leaves 0, because
    // DrawNight returns early without it.
    m_bNight = GetVisibilityNightFactor() > 0.0f ? 1 : 0;
}

void cLensFlare::DrawNight()
{
    guard(cLensFlare::DrawNight);
    if (!m_bNight)
        return;
    const float n = GetVisibilityNightFactor();
    // The rainbow gets the night factor even when the screen shader is absent, so this has to stay
    // ahead of that check.
    if (g_pTimeController)
        g_pTimeController->UpdateRainbowStatus(n);
    if (m_nScreenShader == -1)
        return;
    const float k = g_bCameraInWater ? NIGHT_UNDER_WATER : NIGHT_ABOVE_WATER;
    const uint32_t alpha = uint32_t(std::clamp(int(k * n * 255.0f), 0, 255));
    DrawSpriteMod(kNightScreen, kNoMap, m_nScreenShader, alpha << 24 | 0x00FFFFFFu);
    unguard;
}

void cLensFlare::Draw(int pass)
{
    guard(cLensFlare::Draw);
    if (!TimeControllerDrivesSky())
        DrawNight();
    // With practically no sun power both values drop at once instead of fading, so a returning sun
    // builds them up from zero.
    if (m_fSunPower <= kNoSunPower) {
        m_fGlare = 0.0f;
        m_fVisibility = 0.0f;
        return;
    }
    if (!IsSun() || !g_pRender)
        return;
    const cRenderCamera camera = g_pRender->GetCamera();
    const float width = g_pRender->GetDefaultTarget().GetViewWidth();
    const float height = g_pRender->GetDefaultTarget().GetViewHeight();
    if (pass == 0 && m_fGlare > 0.0f) {
        const float screen[4] = { 0.0f, 0.0f, width, height };
        // The glare turns into an alpha of 150 per unit, held at 160: 0.5 gives 75, and anything
        // from about 1.07 up looks the same.
        const uint32_t alpha = uint32_t(std::min(int(m_fGlare * 150.0f), 160));
        g_pRender->DrawSprite(screen, kNoMap, m_nScreenShader, alpha << 24 | 0x00FFFFFFu);
    }
    tVect3 sun = m_vSunDir;
    VecNormalize(&sun);
    // Only the direction is expressed in the camera's axes; the camera's position plays no part,
    // as for a body infinitely far away. A sun behind the camera has a negative z and fails the
    // test below.
    const tVect3 view(VecDot(sun, camera.GetRight()), VecDot(sun, camera.GetUp()), VecDot(sun, camera.GetForward()));
    if (view.z >= FrustumNear(camera)) {
        float sunX = 0.0f, sunY = 0.0f;
        g_pRender->CameraToScreen(view, &sunX, &sunY);
        tVect3 unit = view;
        VecNormalize(&unit);
        // For a unit vector, z is the cosine of the angle between the view axis and the sun: 1
        // when looking straight at it.
        const float d = unit.z;
        if (d >= 0.0f) {
            // The occlusion result has to be up to date before the world flares of this same pass
            // read it.
            if (pass == 1)
                TestOcclusion(d);
            DrawFlares(pass, sunX, sunY, d, width, height, FrustumFar(camera) - kWorldFlareDepthMargin);
        }
    }
    if (pass == 1) {
        // The fall comes after any gain from TestOcclusion. Looking straight at an open sun with
        // intensity 1, the glare gains 1.7 and loses 0.5 per second, a net rise of 1.2 until it
        // nears its limit.
        const float fall = kGlareFall * m_fFrameTime;
        m_fGlare = m_fGlare > 0.0f ? std::max(0.0f, m_fGlare - fall) : std::min(0.0f, m_fGlare + fall);
    }
    unguard;
}

void cLensFlare::TestOcclusion(float viewFactor)
{
    const cRenderCamera& camera = g_pRender->GetCamera();
    tVect3 sun = m_vSunDir;
    VecNormalize(&sun);
    tVect3 start = camera.GetPosition();
    if (g_bCameraInWater) {
        // Up from where the line toward the sun leaves the water.
        const float g = std::sqrt(sun.x * sun.x + sun.z * sun.z);
        // The height part of the unit direction is recovered from its flat part: 0.6 across leaves
        // 0.8 up. A level sun gives 0, and then the start stays at the eye.
        const float e = NewtonRoot(1.0f - g * g);
        if (e > 0.0f) {
            // Distance along the ray to the surface. An eye 2 units under water with e = 0.8 and
            // sun.x = 0.6 needs t = 2.5 and moves 1.5 along x; the start is then set just over the
            // surface so that the ray does not begin on it.
            const float t = (g_fWaterLevel - start.y) / e;
            start.x += t * sun.x;
            start.z += t * sun.z;
            start.y = g_fWaterLevel + 0.1f;
        }
    }
    // The ray is cast only when the timer has run out, and m_bOccluded keeps its answer for the
    // frames between. Without a level nothing hides the sun, nor does a hit of the see-through
    // kind.
    if (m_fRayTimer <= 0.0f) {
        tRayHit hit{};
        const int hits = g_pLevel ? g_pLevel->RayHit(start, sun, RAY_LENGTH, &hit, RAY_MASK) : 0;
        m_bOccluded = hits && hit.m_nKind != RAY_KIND_SEETHROUGH ? 1 : 0;
        m_fRayTimer = RAY_PERIOD;
    }
    const float dt = m_fFrameTime;
    // The glare grows only within about 18 degrees of the view axis, with the sun open and the
    // game running; the fall in Draw has no such conditions.
    if (viewFactor > kGlareDot && !m_bOccluded && GameClockRunning())
        m_fGlare = std::min(MAX_GLARE, m_fGlare + viewFactor * Intensity() * dt * kGlareRate);
    // At 4 per second the visibility crosses its whole range in a quarter of a second, so flares
    // fade rather than blink when the ray's answer flips.
    if (!m_bOccluded)
        m_fVisibility = std::min(1.0f, m_fVisibility + kVisibilityRate * dt);
    else
        m_fVisibility = std::max(0.0f, m_fVisibility - kVisibilityRate * dt);
}

void cLensFlare::DrawFlares(int pass, float sunX, float sunY, float viewFactor, float width, float height,
                            float farDepth)
{
    const float intensity = Intensity();
    const float centreX = width * 0.5f, centreY = height * 0.5f;
    const cList<tLensFlareElement>& flares = *m_pCurrentFlares;
    for (int i = 0; i < flares.GetCount(); ++i) {
        const tLensFlareElement& e = *flares.GetAt(i);
        const uint32_t flags = e.m_dwFlags;
        // World flares belong to pass 1 and all others to pass 0, so each element is drawn in
        // exactly one of the two.
        if (((flags & FLARE_DRAWWORLD) != 0) != (pass == 1))
            continue;
        float f = 1.0f;
        if (flags & (FLARE_FADEBYDOT | FLARE_SCALEBYDOT)) {
            // A higher dot factor narrows the flare around the view axis: a cosine of 0.9 with
            // factor 8 leaves 0.43. The negated test also drops a NaN.
            f = std::pow(viewFactor, e.m_fDotFactor);
            if (!(f > 0.0f))
                continue;
        }
        if ((flags & (FLARE_FADEBYPOWER | FLARE_SCALEBYPOWER)) && intensity <= 0.0f)
            continue;
        if ((flags & (FLARE_FADEBYOCCLUDER | FLARE_SCALEBYOCCLUDER)) && m_fVisibility <= 0.0f)
            continue;
        // Position 0 lies on the sun, 1 at the screen centre and 2 mirrored beyond it: with the
        // sun at x = 100 on a 640 wide view, 2 lands at 540.
        const float x = sunX + (centreX - sunX) * e.m_fPosition;
        const float y = sunY + (centreY - sunY) * e.m_fPosition;
        float w = e.m_afSize[0], h = e.m_afSize[1];
        if (flags & FLARE_SCALEBYDOT) {
            w *= f;
            h *= f;
        }
        if (flags & FLARE_SCALEBYPOWER) {
            w *= intensity;
            h *= intensity;
        }
        if (flags & FLARE_SCALEBYOCCLUDER) {
            w *= m_fVisibility;
            h *= m_fVisibility;
        }
        // Sizes are half extents on a 640 by 480 screen, scaled to the real view: 32 on a 1280
        // wide view becomes 64 to each side.
        const float halfW = width * w / 640.0f, halfH = height * h / 480.0f;
        const float rect[4] = { x - halfW, y - halfH, x + halfW, y + halfH };
        uint32_t colour = e.m_dwColor;
        // The fades are applied one after another and so multiply, apart from rounding, when an
        // element carries several flags.
        if (flags & FLARE_FADEBYDOT)
            colour = LerpColor(0, colour, f);
        if (flags & FLARE_FADEBYPOWER)
            colour = LerpColor(0, colour, intensity);
        if (flags & FLARE_FADEBYOCCLUDER)
            colour = LerpColor(0, colour, m_fVisibility);
        if (flags & FLARE_DRAWWORLD)
            DrawZSprite(rect, e.m_afMap, e.m_nShader, colour, farDepth);
        else
            g_pRender->DrawSprite(rect, e.m_afMap, e.m_nShader, colour);
    }
}

void DrawZSprite(const float* rect, const float* uv, int shader, uint32_t colour, float depth)
{
    guard(DrawZSprite);
    if (!g_pRender)
        return;
    tVect3 centre, topLeft, bottomRight;
    // The rectangle's centre and two corners are taken back into camera space at the given depth.
    // The sprite thus covers the same screen area while having a real place in the world's depth.
    g_pRender->ScreenToCamera(tVect3((rect[0] + rect[2]) * 0.5f, (rect[1] + rect[3]) * 0.5f, depth), &centre);
    g_pRender->ScreenToCamera(tVect3(rect[0], rect[1], depth), &topLeft);
    g_pRender->ScreenToCamera(tVect3(rect[2], rect[3], depth), &bottomRight);
    const cRenderCamera& camera = g_pRender->GetCamera();
    // From camera space to the world: each coordinate times its axis, plus the camera's position.
    const tVect3 world = VecSum(VecSum(VecSum(VecTimes(camera.GetRight(), centre.x), VecTimes(camera.GetUp(), centre.y)),
                                       VecTimes(camera.GetForward(), centre.z)),
                                camera.GetPosition());
    // Screen y grows downward and camera y upward, hence the swapped order for the height.
    const float size[2] = { bottomRight.x - topLeft.x, topLeft.y - bottomRight.y };
    g_pRender->DrawSprite(&world, size, uv, shader, colour);
    unguard;
}

namespace {

constexpr int kTgaHeaderSize = 18;
constexpr uint8_t kTgaGrey = 3;      // uncompressed black and white
constexpr uint8_t kTgaTopFirst = 0x20;

// Closes the file on every way out of StaticLoadTga, including the early refusals.
struct tTgaFile
{
    cFile* m_pFile = nullptr;
    ~tTgaFile()
    {
        if (m_pFile)
            g_pFileManager->Close(&m_pFile);
    }
};

} // namespace

// Returns 1 with image filled, or 0 with image untouched. On success the caller owns m_pPixels and
// must free it with cDebugSystem::SafeFree.
int cLensFlare::StaticLoadTga(const char* fileName, tTgaImage* image, int bytesPerPixel)
{
    guard(cLensFlare::StaticLoadTga);
    if (!fileName || !image || !g_pFileManager || bytesPerPixel < 1 || bytesPerPixel > 4)
        return 0;
    tTgaFile file{ g_pFileManager->Open(fileName) };
    if (!file.m_pFile)
        return 0;
    uint8_t h[kTgaHeaderSize];
    const int64_t fileSize = file.m_pFile->GetSize();
    if (fileSize < kTgaHeaderSize || file.m_pFile->Read(h, kTgaHeaderSize) != kTgaHeaderSize)
        return 0;
    const int idLength = h[0];
    const uint8_t type = h[2];
    // The sides are stored low byte first: bytes 0x00 and 0x01 make 256.
    const int width = h[12] | h[13] << 8;
    const int height = h[14] | h[15] << 8;
    // Only uncompressed 8-bit grey images without a colour map.
    const bool plain = h[1] == 0 && type == kTgaGrey && h[16] == 8;
    if (!plain || h[16] / 8 != bytesPerPixel || width == 0 || height == 0 || width > MAX_TGA_SIDE
        || height > MAX_TGA_SIDE)
        return 0;
    const int64_t rowSize = int64_t(width) * bytesPerPixel;
    const int64_t dataSize = rowSize * height;
    // The header's sizes are checked against the real file length before anything is allocated, so
    // a cut file is refused early. The sum is 64-bit and cannot overflow.
    if (kTgaHeaderSize + idLength + dataSize > fileSize)
        return 0;
    if (idLength && file.m_pFile->Seek(kTgaHeaderSize + idLength, 0) < 0)
        return 0;
    uint8_t* pixels = static_cast<uint8_t*>(cDebugSystem::SafeMalloc(size_t(dataSize)));
    if (!pixels)
        return 0;
    const bool topFirst = (h[17] & kTgaTopFirst) != 0;
    bool complete = true;
    for (int row = 0; row < height && complete; ++row) {
        // Rows are stored top first in memory whatever the file's order: in a bottom-first image
        // of height 4, the first row read goes to row 3.
        const int to = topFirst ? row : height - 1 - row;
        complete = file.m_pFile->Read(pixels + rowSize * to, rowSize) == rowSize;
    }
    if (!complete) {
        cDebugSystem::SafeFree(pixels);
        return 0;
    }
    image->m_wWidth = uint16_t(width);
    image->m_wHeight = uint16_t(height);
    image->m_byBits = h[16];
    image->m_byDescriptor = h[17];
    image->m_pPixels = pixels;
    return 1;
    unguard;
}

const char* cLensFlare::GetSunName()
{
    // The result lives in one static buffer, which the next call overwrites; callers should use or
    // copy it at once.
    static char s_szName[MAP_NAME_SIZE];
    snprintf(s_szName, sizeof s_szName, "%s", GetMapName());
    for (char* c = s_szName; *c; ++c)
        *c = char(std::tolower(static_cast<unsigned char>(*c)));
    return s_szName;
}

// Can be called with or without a mask loaded; it also clears the sizes, so no old dimensions
// remain beside a null pointer.
void cLensFlare::ResetSunMask()
{
    if (m_pSunMask)
        cDebugSystem::SafeFree(m_pSunMask);
    m_pSunMask = nullptr;
    m_nSunMaskWidth = m_nSunMaskHeight = 0;
    m_bSunMaskLoaded = 0;
}

void cLensFlare::LoadSunMask()
{
    ResetSunMask();
    char name[64];
    snprintf(name, sizeof name, "Textures/Sun/%s_smask.tga", GetSunName());
    // Starts at fully uncovered and stays there if loading fails, because UpdateSunMaskVal returns
    // early without a mask.
    m_fMaskValue = 1.0f;
    tTgaImage image;
    if (!StaticLoadTga(name, &image, 1)) {
        // A mask that is there but refused: the sun counts as uncovered, and the line says why.
        if (g_pFileManager && g_pFileManager->FileExists(name))
            Printf(CH_MOD_GAME, "sun mask '%s' refused: not an uncut 8-bit grey image; the sun counts as uncovered\n",
                   name);
        return;
    }
    // Ownership of the pixels passes to the object here; ResetSunMask frees them at the next load
    // or in the destructor.
    m_pSunMask = image.m_pPixels;
    m_nSunMaskWidth = image.m_wWidth;
    m_nSunMaskHeight = image.m_wHeight;
    m_bSunMaskLoaded = 1;
}
