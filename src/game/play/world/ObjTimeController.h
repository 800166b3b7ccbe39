#pragma once
// The level's time of day: the one time controller entity of a map, which the
// game server spawns when a game is entered. It turns the AI manager's game clock
// into the sun, the sky and fog colours and distances, and the rain with its
// gathering and clearing of the sky; it owns the weather effects and the list of
// draws made after everything else in the frame.
//
// - The sun follows the time keys (chosen at most once a minute of game time);
//   the sun angle gives the time-of-day value through the time-of-day keys, which
//   gives the visibility through the visibility keys.
// - The sky is valid when every sky, fog colour and sun shader is present and the
//   map is not "menu"; otherwise only the sun shaders follow the time of day.
// - Sixteen time-of-day keys, sixteen visibility keys and sixteen late draws at
//   most; a key past that is refused with a log line, a late draw past that dropped.

#include <cstdint>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/containers/List.h"
#include "game/play/world/WeatherFxs.h"

struct tTimeKey
{
    float m_fTime;   // game seconds since midnight
    float m_fPower;  // sun power
    float m_fAngle;  // degrees
    float m_fFourth;
};

struct tTODKey
{
    float m_fAngle;  // sun angle at which the segment starts
    float m_fStart;  // time-of-day value there
    float m_fEnd;    // time-of-day value at the next key's angle
};

struct tVisFactorKey
{
    float m_fTOD;
    float m_fVis;
};

class cObjTimeController : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
public:
    static constexpr int MAX_KEYS = 16;
    static constexpr int MAX_LATE_DRAWS = 16;
    static constexpr float KEY_PERIOD = 60.0f; // game seconds between time-key choices
    static constexpr float WATER_TOD_OFFSET = 1000.0f;

    enum eRainState : uint8_t
    {
        RAIN_DRY = 0,
        RAIN_GATHERING = 1,
        RAIN_RAINING = 2,
        RAIN_CLEARING = 3,
    };

    enum eSkyShader
    {
        SKY_YPOS,
        SKY_XPOS,
        SKY_XNEG,
        SKY_ZPOS,
        SKY_ZNEG,
        SKY_COUNT
    };
    enum eSunShader
    {
        SUN_LENSFLARE,
        SUN_RAYS,
        SUN_SET,
        SUN_MASK,
        SUN_COUNT
    };

    // The argument is pointer-sized: a caller may hand over the address of what it draws.
    typedef void (*tLateDrawFn)(intptr_t);
    struct tLateDraw
    {
        tLateDrawFn m_pfnDraw;
        intptr_t m_nArg;
    };

    cObjTimeController();
    ~cObjTimeController() override;

    void Draw() override {}
    void Update(float dt) override;
    void Spawn() override;
    void UpdateAABB() override;

    void AddTimeKey(float time, float power, float angle, float fourth);
    void ClearTimeKeys();
    // 0 when all sixteen are in use (logged).
    int AddTODKey(float angle, float start, float end);
    int AddVisFactorKey(float tod, float vis);

    void UpdateKey();
    void UpdateSun();
    float UpdateTOD();
    float UpdateVisFactor(float todValue);
    void UpdateSkyAndFogEffect();
    void UpdateRainStatus(float hour);
    void ChangeRainStatus();
    // Pauses or resumes the effects by whether the camera is under water; also while paused.
    void UpdateFXState();

    void ToggleRain();
    void StartRain();
    void StopRain();
    void MakeRainBurst(float duration, float strengthPercent);
    void MakeThunder();

    void InitFogParams(float r, float g, float b, float waterFogStart, float waterFogEnd, float fogStartScale,
                       float fogEndScale);
    // Needs no controller: stores the game's last fog, sets the level's fog record and
    // hands the console "FogEnd ..; FogStart .." (in water "FogStart ..; FogEnd ..").
    static void SetFogStartEnd(float start, float end);
    void AddRainConstraint(float x, float z, float radius);
    void AddRainbowEffect();
    void UpdateRainbowStatus(float value);

    // Appends a draw for after the frame's other drawing; 0 when the list is full.
    int AddLateDraw(tLateDrawFn draw, intptr_t arg);
    // Removes the first entry of that function and argument; 0 when none.
    int RemoveLateDraw(tLateDrawFn draw, intptr_t arg);
    // The late effects, then the late draws in order; empties the list.
    virtual void DrawLast();
    // The level's drawing step after its entities: the lens flare inside mirrored views.
    static void DrawAfterEntity();

    void InitSkyAndFogEffect();
    void ReleaseSkyAndFogREffect();
    void Clear();

    // The clock in game seconds since midnight and the seconds of its last step.
    static float GameClock();
    static float GameClockStep();

    int32_t m_anSkyShaders[SKY_COUNT];
    int32_t m_anSunShaders[SUN_COUNT];
    int32_t m_nFogColorShader = -1;
    float m_afWaterFogColor[3] = {};
    float m_fWaterFogStart = 0.0f;
    float m_fWaterFogEnd = 0.0f;
    float m_fFogStartScale = 0.0f;
    float m_fFogEndScale = 0.0f;
    float m_fLastTOD = -1.0f;
    float m_fRainFactor = 0.0f;
    float m_fLastRainFactor = 0.0f;
    float m_fRainStart = 0.0f; // hours
    float m_fRainEnd = 0.0f;
    uint8_t m_byRainState = RAIN_DRY;
    int32_t m_bSkyValid = 0;
    int32_t m_nUpdateCount = 0;
    int32_t m_nTODKeys = 0;
    int32_t m_nTODCursor = -1;
    tVisFactorKey m_VisKeys[MAX_KEYS] = {};
    int32_t m_nVisKeys = 0;
    int32_t m_nVisCursor = -1;
    tTODKey m_TODKeys[MAX_KEYS] = {};
    int32_t m_nRainbowShader = -1;
    cRainFx m_RainFx;
    cCameraRainFx m_CameraFx;
    cCameraRaysFx m_RaysFx;
    cList<tTimeKey> m_TimeKeys;
    tLateDraw m_LateDraws[MAX_LATE_DRAWS] = {};
    uint8_t m_byLateDraws = 0;
    float m_afRefAngles[3] = { 90.0f, 90.0f, 100.0f };
    int8_t m_nCurrentKey = -1;
    float m_fSunAngle = 90.0f; // degrees, 0 and 180 at the horizon
    float m_fSunPower = 1.0f;
    float m_fSunFourth = 0.0f;
    float m_fKeyTimer = KEY_PERIOD;

    // The near plane, the far plane and the near cull distance the camera takes while
    // the sky is valid; the camera manager's far distance is the far cull.
    float m_afZ[3] = { 0.1f, 1000.0f, 0.1f };
};

// The instance or null: set by its constructor, cleared by its destructor.
extern cObjTimeController* g_pTimeController;
// Whether the instance's late draw list holds that entry; false without the instance.
bool FindLateDraw(void (*draw)(intptr_t), intptr_t arg);

// The game's fog colour, 0x00RRGGBB, as the level's ambience script set it last.
extern uint32_t g_dwGameFogColour;
// The fog of the last SetFogStartEnd.
extern float g_fLastFogStart;
extern float g_fLastFogEnd;
