/*
 * Drives the sky, sun, fog and rain from the game clock. UpdateKey picks the pair of time keys
 * around the present time, UpdateSun blends them into a sun angle, UpdateTOD maps the angle to a
 * time-of-day value, and UpdateSkyAndFogEffect passes that value and the rain factor on to shaders
 * and fog. Each stage reads what the one before left in the members, so their order in Update
 * matters. The rain factor comes from a state machine that ToggleRain sets going and
 * UpdateRainStatus carries on. Keys, fog parameters and late draws are handed in through methods,
 * and g_pTimeController points to the controller built last.
 */
#include "game/play/world/ObjTimeController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/stage/ShaderColorGen.h"
#include "engine/world/bsp/BspRecords.h"
#include "engine/world/bsp/BspTree.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/MapName.h"
#include "game/play/host/CameraLink.h"
#include "game/play/host/WorldState.h"
#include "game/play/world/GameClock.h"
#include "game/play/world/LensFlare.h"
#include "game/play/world/RainFxs.h"

IMPLEMENT_ENTITY_CLASS(cObjTimeController, "obj_timecontroller", &cObjScriptedEntity::s_Replicator)

cObjTimeController* g_pTimeController = nullptr;
uint32_t g_dwGameFogColour = 0;
float g_fLastFogStart = 0.0f;
float g_fLastFogEnd = 0.0f;

namespace {

constexpr const char* kSkyShaderNames[cObjTimeController::SKY_COUNT] = { "sky_ypos", "sky_xpos", "sky_xneg",
                                                                        "sky_zpos", "sky_zneg" };
constexpr const char* kSunShaderNames[cObjTimeController::SUN_COUNT] = { "fx_lensflare", "fx_sunrays", "fx_sunset",
                                                                        "fx_sunmask" };
constexpr const char* kFogColorShader = "sky_fogColor";
constexpr const char* kRainbowShader = "fx_rbow";
constexpr const char* kCameraFx = "fx_suschunks";
constexpr const char* kRainFx = "fx_rain_weather";
constexpr float kDaySeconds = 86400.0f;
constexpr float kDayHours = 24.0f;
// A smaller change of the time-of-day value does not rebuild the sky and fog.
constexpr float kTODEpsilon = 0.001f;
// Passes read and coloured in the sky shaders and the fog colour shader.
constexpr int kSkyColorPass = 4;
constexpr int kFogColorPass = 0;
constexpr int kSkyDiffusePassAdvanced = 6;
constexpr int kSkyDiffusePassPlain = 1;
// A fog line is two commands with two numbers; %g keeps it far below the console's line.
constexpr size_t kFogLineSize = 96;

// Brings an angle into 0 to 360: 725 loses two turns and gives 5, while -30 loses none and is
// lifted to 330.
float ReduceAngle(float a)
{
    float r = a - 360.0f * std::trunc(a / 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    return r;
}

// Linear from a to b; a zero-width segment takes its start value.
float Lerp(float x0, float x1, float v0, float v1, float x)
{
    const float width = x1 - x0;
    if (width == 0.0f)
        return v0;
    return v0 + (x - x0) / width * (v1 - v0);
}

// Views of the two key kinds by their abscissa, so that one search serves both.
struct tTODView
{
    const tTODKey& k;
    float X() const { return k.m_fAngle; }
};
struct tVisView
{
    const tVisFactorKey& k;
    float X() const { return k.m_fTOD; }
};

// The search from the segment found last; the whole list only when it no longer holds.
template <typename View, typename Key>
int FindSegmentOf(const Key* keys, int count, int& cursor, float x)
{
    auto at = [&](int i) { return View{ keys[i] }.X(); };
    // Both ends belong to a segment, so a value right on a key fits two of them; the cursor's
    // segment is tried first and wins. The keys must stand in ascending order.
    auto holds = [&](int i) { return i >= 0 && i + 1 < count && at(i) <= x && x <= at(i + 1); };
    if (holds(cursor))
        return cursor;
    // Stays -1 when no segment holds x, as with fewer than two keys; the callers then use a fixed
    // value.
    cursor = -1;
    for (int i = 0; i + 1 < count; ++i)
        if (holds(i)) {
            cursor = i;
            break;
        }
    return cursor;
}

cShaderManager* Shaders()
{
    return g_pShaderManager;
}

void SetParam1(int index, float value)
{
    if (cShader* shader = Shaders() ? Shaders()->GetShader(index) : nullptr)
        shader->m_fParam1 = value;
}

void SetParam2(int index, float value)
{
    if (cShader* shader = Shaders() ? Shaders()->GetShader(index) : nullptr)
        shader->m_fParam2 = value;
}

void Refresh(int index)
{
    if (Shaders())
        Shaders()->RefreshParams(index);
}

// The present colour of a pass of the active pass list: its constant, or its functions' values.
void PassColor(int index, int pass, float out[3])
{
    // White is the answer when the shader, the pass or its colour is missing, so that the product
    // it goes into is left unchanged.
    out[0] = out[1] = out[2] = 1.0f;
    cShader* shader = Shaders() ? Shaders()->GetShader(index) : nullptr;
    if (!shader || !shader->m_pCurrentPasses || pass >= shader->m_pCurrentPasses->GetCount())
        return;
    const cShaderColorGen* color = (*shader->m_pCurrentPasses->GetAt(pass))->m_pColorGen;
    if (!color)
        return;
    // Entry 0 is passed over; entries 1 to 3 are the red, green and blue that the caller
    // multiplies.
    for (int c = 0; c < 3; ++c)
        out[c] = color->m_pDiffuse[c + 1] ? color->m_pDiffuse[c + 1]->m_fValue : color->m_fConstant[c + 1];
}

bool CameraUnderWater()
{
    return g_bCameraInWater != 0;
}

bool IsMenuMap()
{
    return strcasecmp(GetMapName(), kMenuMapName) == 0;
}

// Clamps first and then cuts the fraction off: 0.5 gives 127, and values above 1 give 255.
uint32_t PackFogChannel(float value)
{
    return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

} // namespace

float cObjTimeController::GameClock()
{
    return GameClockTime();
}

float cObjTimeController::GameClockStep()
{
    return GameClockTimeStep();
}

cObjTimeController::cObjTimeController() : m_TimeKeys(16, 4)
{
    // -1 marks a shader that is not loaded, so the destructor has nothing to release if Spawn has
    // not run.
    std::fill(std::begin(m_anSkyShaders), std::end(m_anSkyShaders), -1);
    std::fill(std::begin(m_anSunShaders), std::end(m_anSunShaders), -1);
    g_pTimeController = this;
}

cObjTimeController::~cObjTimeController()
{
    Clear();
    // A newer controller may have taken the pointer over, and it must then be left alone.
    if (g_pTimeController == this)
        g_pTimeController = nullptr;
    if (m_nRainbowShader != -1 && Shaders())
        Shaders()->DeleteShader(m_nRainbowShader);
    m_nRainbowShader = -1;
    ReleaseSkyAndFogREffect();
}

void cObjTimeController::UpdateAABB()
{
    const tVect3 extent{ 1000.0f, 1000.0f, 1000.0f };
    VecSub(&m_AABB.min, &m_vPos, &extent);
    VecAdd(&m_AABB.max, &m_vPos, &extent);
}

void cObjTimeController::Clear()
{
    // The controller plays no sound of its own: its sound handles stay empty.
}

// Prepares the effects and the shaders. The camera effect is started and paused at once;
// UpdateFXState resumes it when the camera goes under water.
void cObjTimeController::Spawn()
{
    guard(cObjTimeController::Spawn);
    cObjScriptedEntity::Spawn();
    UpdateKey();
    char name[96];
    // The name carries the map's name, so each map asks for its own camera effect.
    snprintf(name, sizeof name, "%s_%s", kCameraFx, GetMapName());
    m_CameraFx.Init(name);
    m_CameraFx.Start();
    m_CameraFx.Pause();
    m_RainFx.Init(kRainFx);
    m_RainFx.Pause();
    m_RaysFx.Init();
    InitSkyAndFogEffect();
    unguard;
}

// UpdateFXState comes before the effects' own updates, so that a change between air and water
// counts in the same tick.
void cObjTimeController::Update(float dt)
{
    guard(cObjTimeController::Update);
    cObjScriptedEntity::Update(dt);
    UpdateKey();
    UpdateSun();
    UpdateSkyAndFogEffect();
    UpdateFXState();
    m_CameraFx.Update(dt);
    m_RainFx.Update(dt);
    m_RaysFx.Update(dt);
    unguard;
}

// Keys must be added in ascending time, because UpdateKey looks for the present time between
// neighbours.
void cObjTimeController::AddTimeKey(float time, float power, float angle, float fourth)
{
    m_TimeKeys.Add(tTimeKey{ time, power, angle, fourth });
}

void cObjTimeController::ClearTimeKeys()
{
    m_TimeKeys.Reset();
}

// A key's start and end are the values at its own angle and at the next key's angle. Keys must
// come in ascending angle; a full table refuses the key and returns 0.
int cObjTimeController::AddTODKey(float angle, float start, float end)
{
    if (m_nTODKeys >= MAX_KEYS) {
        Printf(CH_MOD_GAME, "time controller: time-of-day key %g refused: %d keys at most\n", angle, MAX_KEYS);
        return 0;
    }
    m_TODKeys[m_nTODKeys++] = tTODKey{ angle, start, end };
    return 1;
}

int cObjTimeController::AddVisFactorKey(float tod, float vis)
{
    if (m_nVisKeys >= MAX_KEYS) {
        Printf(CH_MOD_GAME, "time controller: visibility key %g refused: %d keys at most\n", tod, MAX_KEYS);
        return 0;
    }
    m_VisKeys[m_nVisKeys++] = tVisFactorKey{ tod, vis };
    return 1;
}

// Searches once per KEY_PERIOD of game clock steps; in between, the index found last stays in use.
void cObjTimeController::UpdateKey()
{
    if (m_fKeyTimer < KEY_PERIOD) {
        m_fKeyTimer += GameClockStep();
        return;
    }
    m_fKeyTimer = 0.0f;
    const int n = m_TimeKeys.GetCount();
    if (n == 0) {
        m_nCurrentKey = -1;
        return;
    }
    if (n == 1) {
        // A single key is doubled, so that UpdateSun has a pair to blend. Both have the same time,
        // and the zero span then yields the key's own values.
        const tTimeKey only = *m_TimeKeys.GetAt(0);
        m_TimeKeys.Add(only);
        m_nCurrentKey = 0;
        return;
    }
    // Segment 0 stands when the search finds none, for instance when the time is exactly that of
    // the first key, which the strict comparison below leaves out.
    m_nCurrentKey = 0;
    const float now = GameClock();
    // The key index is 8-bit: a longer list is searched in the part it can name.
    const int last = std::min(n - 1, 127);
    for (int i = 0; i < last; ++i)
        if (m_TimeKeys.GetAt(i)->m_fTime < now && now <= m_TimeKeys.GetAt(i + 1)->m_fTime) {
            m_nCurrentKey = int8_t(i);
            break;
        }
}

void cObjTimeController::UpdateSun()
{
    // Also covers keys cleared since the last search: the old index is checked against the present
    // count before it is used.
    if (m_nCurrentKey < 0 || m_nCurrentKey + 1 >= m_TimeKeys.GetCount())
        return;
    const tTimeKey& k0 = *m_TimeKeys.GetAt(m_nCurrentKey);
    const tTimeKey& k1 = *m_TimeKeys.GetAt(m_nCurrentKey + 1);
    const float span = k1.m_fTime - k0.m_fTime;
    const float t = span == 0.0f ? 0.0f : (GameClock() - k0.m_fTime) / span;
    const float a0 = ReduceAngle(k0.m_fAngle);
    float d = ReduceAngle(k1.m_fAngle) - a0;
    // The sun moves forward through 360: from 350 to 10 the difference of -340 becomes 20, and
    // halfway the angle is 360, reduced to 0.
    if (d < 0.0f)
        d += 360.0f;
    m_fSunAngle = ReduceAngle(a0 + d * t);
    m_fSunPower = k0.m_fPower + (k1.m_fPower - k0.m_fPower) * t;
    m_fSunFourth = k0.m_fFourth + (k1.m_fFourth - k0.m_fFourth) * t;
}

// Maps the sun's angle to the time-of-day value, or to 0 when no segment holds the angle.
float cObjTimeController::UpdateTOD()
{
    const float x = m_fSunAngle;
    const int i = FindSegmentOf<tTODView>(m_TODKeys, m_nTODKeys, m_nTODCursor, x);
    if (i < 0)
        return 0.0f;
    const tTODKey& k = m_TODKeys[i];
    // Runs from the key's own start to its own end, not to the next key's start, so the value may
    // jump where two segments meet. The last key serves just to close the segment before it.
    return Lerp(k.m_fAngle, m_TODKeys[i + 1].m_fAngle, k.m_fStart, k.m_fEnd, x);
}

float cObjTimeController::UpdateVisFactor(float todValue)
{
    // Takes off the offset that UpdateSkyAndFogEffect added under water, since the visibility keys
    // are placed on the plain value.
    if (CameraUnderWater())
        todValue -= WATER_TOD_OFFSET;
    const int i = FindSegmentOf<tVisView>(m_VisKeys, m_nVisKeys, m_nVisCursor, todValue);
    if (i < 0)
        return -1.0f;
    const tVisFactorKey& a = m_VisKeys[i];
    const tVisFactorKey& b = m_VisKeys[i + 1];
    return Lerp(a.m_fTOD, b.m_fTOD, a.m_fVis, b.m_fVis, todValue);
}

// Works out the shader parameters, the sky colour and the fog for the present time, and does the
// costly part only when the time-of-day value or the rain has changed.
void cObjTimeController::UpdateSkyAndFogEffect()
{
    guard(cObjTimeController::UpdateSkyAndFogEffect);
    const float hour = GameClock() / 3600.0f;
    const bool inWater = CameraUnderWater();
    float v = UpdateTOD();
    // The offset moves the value past the epsilon when the camera enters or leaves the water, and
    // it gives the shaders a range of their own there.
    if (inWater)
        v += WATER_TOD_OFFSET;

    // On the menu map, or when a shader is missing, just the sun shaders follow the value; rain
    // and fog are left as they are.
    if (!m_bSkyValid) {
        if (v != m_fLastTOD) {
            m_fLastTOD = v;
            for (int shader : m_anSunShaders)
                if (shader >= 0) {
                    SetParam1(shader, v);
                    Refresh(shader);
                }
        }
        return;
    }

    // Must come before the comparison below, which needs this tick's rain factor.
    UpdateRainStatus(hour);
    if (std::fabs(v - m_fLastTOD) <= kTODEpsilon && m_fRainFactor == m_fLastRainFactor)
        return;

    ++m_nUpdateCount;
    // The first update keeps the old value, so that the next tick updates again.
    if (m_nUpdateCount > 1)
        m_fLastTOD = v;
    m_fLastRainFactor = m_fRainFactor;
    const float rain = m_fRainFactor;

    for (int shader : m_anSkyShaders) {
        SetParam1(shader, v);
        SetParam2(shader, rain);
    }
    // This shader and the fog colour shader are refreshed here because PassColor reads their
    // colours further down; the new parameters have to be in effect by then.
    Refresh(m_anSkyShaders[SKY_YPOS]);
    for (int shader : m_anSunShaders)
        SetParam1(shader, v);
    SetParam1(m_nFogColorShader, v);
    Refresh(m_nFogColorShader);

    const bool advanced = g_GameSettings.m_byAdvancedSky != 0;
    // Rain dims the picture: from 2 when dry to 0.5 in full rain with the advanced sky, and from 2
    // to 1.2 with the plain one.
    const float brightness = advanced ? 2.0f * ((1.0f - rain) * 0.75f + 0.25f) : 2.0f * ((1.0f - rain) * 0.4f + 0.6f);
    const float vis = UpdateVisFactor(v);
    // Half the visibility as grey is the plain sky's colour; the advanced sky replaces it with the
    // colour of a shader pass.
    float sky[3] = { vis * 0.5f, vis * 0.5f, vis * 0.5f };
    if (advanced)
        PassColor(m_anSkyShaders[SKY_YPOS], kSkyColorPass, sky);
    UpdateRainbowStatus(vis);

    float fog[3];
    float fogStart;
    float fogEnd;
    // 2 when dry and 1 in full rain; with the factor 0.5 used below, full rain halves the fog
    // distances under water and the fog end above it.
    const float clearing = (1.0f - rain) + 1.0f;
    if (inWater) {
        std::copy(std::begin(m_afWaterFogColor), std::end(m_afWaterFogColor), fog);
        fogStart = clearing * 0.5f * m_fWaterFogStart;
        fogEnd = clearing * 0.5f * m_fWaterFogEnd;
        // The rain counts as at least 0.5 here, so the rays reach half the visibility at most and
        // fade out as the rain nears 1.
        m_RaysFx.m_fBrightnessScale = std::clamp((1.0f - std::max(rain, 0.5f)) * vis, 0.0f, 1.0f);
    } else {
        PassColor(m_nFogColorShader, kFogColorPass, fog);
        // Full visibility gives the whole start scale, two thirds gives 0, and less puts the fog's
        // start behind the camera.
        const float s = (3.0f * vis - 2.0f) * m_fFogStartScale;
        // Rain pulls the start nearer on both sides of zero: at rain 1, a start of 100 becomes
        // -100 and one of -50 becomes -100.
        fogStart = s >= 0.0f ? s * (1.0f - 2.0f * rain) : s * (1.0f + rain);
        fogEnd = clearing * ((vis + 1.0f) * 0.5f * m_fFogEndScale) * 0.5f;
    }

    float out[3];
    for (int c = 0; c < 3; ++c)
        out[c] = fog[c] * sky[c] * brightness;
    const int diffusePass = advanced ? kSkyDiffusePassAdvanced : kSkyDiffusePassPlain;
    if (Shaders())
        for (int shader : m_anSkyShaders)
            Shaders()->SetDiffuse(shader, diffusePass, 1.0f, out[0], out[1], out[2]);

    SetFogStartEnd(fogStart, fogEnd);
    if (g_pRender) {
        // Each channel clamped, so that a bright one cannot spill into its neighbour.
        const uint32_t colour = PackFogChannel(out[0]) << 16 | PackFogChannel(out[1]) << 8 | PackFogChannel(out[2]);
        // Changes the colour alone: the renderer's present distances are handed back to it, as the
        // new ones travel through the console lines of SetFogStartEnd.
        g_pRender->EnableFog(colour, g_pRender->m_fFogStart, g_pRender->m_fFogEnd);
    }
    unguard;
}

// Sends the fog distances to the console and to the record of the medium the camera is in, which
// is the water's fog or the level's. The last pair is also kept in the two globals.
void cObjTimeController::SetFogStartEnd(float start, float end)
{
    guard(cObjTimeController::SetFogStartEnd);
    g_fLastFogStart = start;
    g_fLastFogEnd = end;
    const bool inWater = CameraUnderWater();
    char line[kFogLineSize];
    if (inWater) {
        snprintf(line, sizeof line, "FogStart %g; FogEnd %g", start, end);
        uint8_t r, g, b;
        float oldStart, oldEnd;
        int32_t on;
        // The old values are read first so that colour and switch go back unchanged and only the
        // distances are replaced.
        GetWaterFog(&r, &g, &b, &oldStart, &oldEnd, &on);
        SetWaterFog(r, g, b, start, end, on);
    } else {
        snprintf(line, sizeof line, "FogEnd %g; FogStart %g", end, start);
        if (g_pLevel) {
            g_pLevel->m_Fog.m_fStart = start;
            g_pLevel->m_Fog.m_fEnd = end;
        }
    }
    if (g_pConsole) {
        // A farther fog end shows at once; a nearer one waits for the console's next update.
        if (g_pRender && g_pRender->m_fFogEnd < end)
            g_pConsole->RealExec(line);
        else
            g_pConsole->Exec(line, 0);
    }
    // The camera's far distance takes the medium's full fog end, not the one shortened by rain or
    // poor visibility. Without a valid sky it is left alone.
    if (g_pTimeController && g_pTimeController->m_bSkyValid)
        SetCameraFarDistance(inWater ? g_pTimeController->m_fWaterFogEnd : g_pTimeController->m_fFogEndScale);
    unguard;
}

void cObjTimeController::ToggleRain()
{
    const float hour = GameClock() / 3600.0f;
    // The length of the change in game hours: a timeMulti of 30 makes it one hour.
    const float ramp = timeMulti / 30.0f;
    switch (m_byRainState) {
    case RAIN_RAINING:
        // The drops stop as soon as clearing begins, while the rain factor goes down over the
        // window set below.
        m_RainFx.Stop();
        [[fallthrough]];
    case RAIN_DRY:
        m_fRainStart = hour;
        m_fRainEnd = hour + ramp;
        // The window may pass midnight: a start of 23.5 with a ramp of 1 ends at 0.5, and
        // UpdateRainStatus handles an end below the start.
        if (m_fRainEnd >= kDayHours)
            m_fRainEnd -= kDayHours;
        m_byRainState = m_byRainState == RAIN_DRY ? RAIN_GATHERING : RAIN_CLEARING;
        break;
    default: {
        // Mirrored about the present moment, so that the rain factor goes on without a jump.
        float start = m_fRainStart;
        float end = m_fRainEnd;
        // Unrolls a window that passes midnight, so that start, hour and end lie in order for the
        // mirroring.
        if (end < start) {
            if (hour < start)
                start -= kDayHours;
            else
                end += kDayHours;
        }
        // Example: gathering from 10 to 12 and toggled at 10.5 has a factor of 0.25. The mirrored
        // window runs from 9 to 11, and clearing at 10.5 gives 1 - 0.75, again 0.25.
        float newEnd = 2.0f * hour - start;
        float newStart = 2.0f * hour - end;
        if (newEnd >= kDayHours)
            newEnd -= kDayHours;
        if (newStart < 0.0f)
            newStart += kDayHours;
        m_fRainStart = newStart;
        m_fRainEnd = newEnd;
        m_byRainState = m_byRainState == RAIN_GATHERING ? RAIN_CLEARING : RAIN_GATHERING;
        break;
    }
    }
}

// Turns the clock into the rain factor while rain gathers or clears; in the two settled states the
// factor stays as it is.
void cObjTimeController::UpdateRainStatus(float hour)
{
    if (m_byRainState != RAIN_GATHERING && m_byRainState != RAIN_CLEARING)
        return;
    const float start = m_fRainStart;
    const float end = m_fRainEnd;
    float f;
    bool complete;
    if (start < end) {
        complete = hour < start || hour >= end;
        f = (hour - start) / (end - start);
    } else if (hour > start) {
        complete = false;
        f = (hour - start) / (end + kDayHours - start);
    } else if (hour < end) {
        complete = false;
        // After midnight the hour and the end are both moved on by a day: with a window from 23.5
        // to 0.5, the hour 0.25 gives 0.75 / 1.
        f = (hour + kDayHours - start) / (end + kDayHours - start);
    } else {
        complete = true;
        f = 0.0f;
    }
    if (complete) {
        ChangeRainStatus();
        return;
    }
    m_fRainFactor = m_byRainState == RAIN_GATHERING ? f : 1.0f - f;
}

// Ends the change with an exact 0 or 1, as the last tick inside the window may have stopped short
// of it. The drops start here, once gathering is complete.
void cObjTimeController::ChangeRainStatus()
{
    if (m_byRainState == RAIN_GATHERING) {
        m_byRainState = RAIN_RAINING;
        m_fRainFactor = 1.0f;
        StartRain();
    } else {
        m_byRainState = RAIN_DRY;
        m_fRainFactor = 0.0f;
    }
}

// Under water the camera effect and the rays run and the rain pauses; above water it is the other
// way round.
void cObjTimeController::UpdateFXState()
{
    if (!CameraUnderWater()) {
        m_CameraFx.Pause();
        m_RainFx.Resume();
        m_RaysFx.m_bVisible = 0;
    } else {
        m_CameraFx.Resume();
        m_RainFx.Pause();
        m_RaysFx.m_bVisible = 1;
    }
}

void cObjTimeController::StartRain()
{
    m_RainFx.Start();
}

void cObjTimeController::StopRain()
{
    m_RainFx.Stop();
}

void cObjTimeController::MakeRainBurst(float duration, float strengthPercent)
{
    // The strength comes in percent and is passed on as a fraction: 50 becomes 0.5.
    m_RainFx.Burst(duration, strengthPercent / 100.0f);
}

void cObjTimeController::MakeThunder()
{
    m_RainFx.Thunder();
}

// Must be called after Spawn, because InitSkyAndFogEffect sets these members to zero.
void cObjTimeController::InitFogParams(float r, float g, float b, float waterFogStart, float waterFogEnd,
                                       float fogStartScale, float fogEndScale)
{
    m_afWaterFogColor[0] = std::clamp(r, 0.0f, 1.0f);
    m_afWaterFogColor[1] = std::clamp(g, 0.0f, 1.0f);
    m_afWaterFogColor[2] = std::clamp(b, 0.0f, 1.0f);
    m_fWaterFogStart = waterFogStart;
    m_fWaterFogEnd = waterFogEnd;
    m_fFogStartScale = fogStartScale;
    m_fFogEndScale = fogEndScale;
}

// There is one shelter, so a later call replaces the earlier one. The radius is stored squared,
// and the call does nothing without a rain object.
void cObjTimeController::AddRainConstraint(float x, float z, float radius)
{
    if (cRainFX* drops = m_RainFx.m_pRain) {
        drops->m_fShelterX = x;
        drops->m_fShelterZ = z;
        drops->m_fShelterRadiusSq = radius * radius;
        drops->m_bShelter = 1;
    }
}

void cObjTimeController::AddRainbowEffect()
{
    // The test for -1 keeps a second call from loading the shader again, since the destructor
    // deletes it once.
    if (Shaders() && m_nRainbowShader == -1)
        m_nRainbowShader = Shaders()->LoadShader(kRainbowShader);
}

void cObjTimeController::UpdateRainbowStatus(float value)
{
    if (m_nRainbowShader >= 0)
        SetParam1(m_nRainbowShader, value);
}

// A draw registered here lasts until the next DrawLast, which empties the list. A full list
// returns 0 and leaves the draw out.
int cObjTimeController::AddLateDraw(tLateDrawFn draw, intptr_t arg)
{
    if (m_byLateDraws >= MAX_LATE_DRAWS)
        return 0;
    m_LateDraws[m_byLateDraws++] = tLateDraw{ draw, arg };
    return 1;
}

// Function and argument must both match, and of several equal entries the first is taken out. The
// later ones move down, so the drawing order is kept.
int cObjTimeController::RemoveLateDraw(tLateDrawFn draw, intptr_t arg)
{
    for (int i = 0; i < m_byLateDraws; ++i)
        if (m_LateDraws[i].m_pfnDraw == draw && m_LateDraws[i].m_nArg == arg) {
            std::copy(m_LateDraws + i + 1, m_LateDraws + m_byLateDraws, m_LateDraws + i);
            --m_byLateDraws;
            return 1;
        }
    return 0;
}

bool FindLateDraw(void (*draw)(intptr_t), intptr_t arg)
{
    if (!g_pTimeController)
        return false;
    for (int i = 0; i < g_pTimeController->m_byLateDraws; ++i)
        if (g_pTimeController->m_LateDraws[i].m_pfnDraw == draw && g_pTimeController->m_LateDraws[i].m_nArg == arg)
            return true;
    return false;
}

// Draws the three effects first and then the registered calls in the order they were added.
void cObjTimeController::DrawLast()
{
    m_RaysFx.Draw();
    m_RainFx.Draw();
    m_CameraFx.Draw();
    for (int i = 0; i < m_byLateDraws; ++i)
        if (m_LateDraws[i].m_pfnDraw)
            m_LateDraws[i].m_pfnDraw(m_LateDraws[i].m_nArg);
    m_byLateDraws = 0;
}

// Draws the lens flare here just for the reflection pass.
void cObjTimeController::DrawAfterEntity()
{
    if (g_bBspDrawingReflection && g_pLensFlare)
        g_pLensFlare->Draw(1);
}

void cObjTimeController::InitSkyAndFogEffect()
{
    guard(cObjTimeController::InitSkyAndFogEffect);
    m_bSkyValid = IsMenuMap() ? 0 : 1;
    cShaderManager* shaders = Shaders();
    for (int i = 0; i < SKY_COUNT && m_bSkyValid; ++i) {
        // The lookup comes before the load, so that the test tells whether the shader was known
        // already; a shader that was not makes the sky invalid even if it then loads.
        const int known = shaders ? shaders->GetShaderIndex(kSkyShaderNames[i]) : -1;
        m_bSkyValid = known != -1 && shaders->GetShader(known) ? 1 : 0;
        m_anSkyShaders[i] = shaders ? shaders->LoadShader(kSkyShaderNames[i]) : -1;
        if (m_anSkyShaders[i] < 0)
            m_bSkyValid = 0;
    }
    if (m_bSkyValid) {
        // No null check is needed here: without a manager the loop above has already cleared
        // m_bSkyValid.
        m_nFogColorShader = shaders->LoadShader(kFogColorShader);
        if (m_nFogColorShader < 0)
            m_bSkyValid = 0;
    }
    // Loaded on the menu map too, because UpdateSkyAndFogEffect feeds the sun shaders even without
    // a valid sky.
    for (int i = 0; i < SUN_COUNT; ++i) {
        m_anSunShaders[i] = shaders ? shaders->LoadShader(kSunShaderNames[i]) : -1;
        if (m_anSunShaders[i] < 0)
            m_bSkyValid = 0;
    }
    m_fLastTOD = -1.0f;
    m_fLastRainFactor = 0.0f;
    m_fRainStart = m_fRainEnd = 0.0f;
    std::fill(std::begin(m_afWaterFogColor), std::end(m_afWaterFogColor), 0.0f);
    m_fWaterFogStart = m_fWaterFogEnd = m_fFogStartScale = m_fFogEndScale = 0.0f;
    m_nUpdateCount = 0;
    m_byRainState = RAIN_DRY;
    // An overcast map starts at half rain in the dry state. UpdateRainStatus leaves that state
    // alone, so the 0.5 stays until ToggleRain starts a change.
    m_fRainFactor = g_GameSettings.m_byWeather == MAP_WEATHER_OVERCAST ? 0.5f : 0.0f;
    unguard;
}

void cObjTimeController::ReleaseSkyAndFogREffect()
{
    cShaderManager* shaders = Shaders();
    // Gives back each loaded shader once; the index set to -1 makes a second release do nothing.
    auto release = [shaders](int32_t& index) {
        if (index >= 0 && shaders)
            shaders->DeleteShader(index);
        index = -1;
    };
    for (int32_t& index : m_anSkyShaders)
        release(index);
    release(m_nFogColorShader);
    for (int32_t& index : m_anSunShaders)
        release(index);
}
