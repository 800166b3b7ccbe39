#pragma once
// The HUD's widgets: seven that show rod, line and lure while the player fishes,
// five that show the game's state. Each reads the client data record in Update,
// keeps a smoothed copy of what it shows and fades on its own; positions are of
// the 640 x 480 virtual screen. Shaders are loaded by name in the constructors and
// released in the destructors.

#include <cstdint>

#include "interface/hud/HudItem.h"

class cModel;

// A widget's handle of a shader loaded by name; released with the widget.
class cHudShader
{
public:
    explicit cHudShader(const char* name);
    ~cHudShader();
    cHudShader(const cHudShader&) = delete;
    cHudShader& operator=(const cHudShader&) = delete;
    int Get() const { return m_nShader; }

private:
    int m_nShader = -1;
};

// ---- tackle and line ----

// The rod seen from the side while the camera is under water.
class cRodInclination : public cHudItem
{
public:
    cRodInclination();
    void Draw() override;
    void Update(const tClientData& data, float dt) override;
};

// A small 3D view of the current lure in a box, its fill flashing red after an attack.
class cLureItem : public cHudItem
{
public:
    static constexpr uint32_t ORANGE = 0xFFEA9004u;
    static constexpr uint32_t RED = 0xFFFF0000u;

    cLureItem();
    void Draw() override;
    void Update(const tClientData& data, float dt) override;
    void Pulsate();
    // One frame's step of the fill colour while pulsing.
    uint32_t StepFillColour();

    float m_fPulseTime = 0.0f;
    uint32_t m_dwFillColour = ORANGE;
    cHudShader m_MenuSh{ "MenuSh" };
    int32_t m_nPulsing = 0;   // 0 off; +1 towards red, -1 towards orange

private:
    void DrawBox() const;
};

class cTensionBar : public cHudItem
{
public:
    cTensionBar();
    void Draw() override;
    void Update(const tClientData& data, float dt) override;

    float m_fTension = 0.0f;   // percent
    float m_fMax = 100.0f;
    float m_afMarkerUV[4], m_afSegmentUV[3][4], m_afFrameUV[4];
    float m_afMarker[4], m_afSegment[3][4], m_afFrame[4];
    cHudShader m_HudSh1{ "HudSh1" };
    cHudShader m_HudSh2{ "HudSh2" };
};

// Reel drag and lure depth.
class cLineInfo : public cHudItem
{
public:
    cLineInfo();
    void Draw() override;
    void Update(const tClientData& data, float dt) override;

    uint8_t m_byDrag = 1;
    float m_fDepth = 0.0f;   // feet
    cHudShader m_HudSh1{ "HudSh1" };
};

// The hook-set dial.
class cHookBar : public cHudItem
{
public:
    cHookBar();
    void Draw() override;
    void Update(const tClientData& data, float dt) override;
    // The glow rectangle of this frame and its colour.
    void GlowRect(float* rect, uint32_t* colour);

    float m_fAngle = 0.0f;
    int8_t m_cGlowDir = 1;
    float m_fGlowTime = 0.0f;
    float m_afPivot[2] = { 330.0f, 130.336f };
    cHudShader m_HudSh1{ "HudSh1" };
    cHudShader m_HudSh2{ "HudSh2" };
    int32_t m_bArmed = 0;
    int32_t m_bFlash = 0;
};

// The line-release bar of a cast; drawn opaque, whatever the fade.
class cReleaseBar : public cHudItem
{
public:
    cReleaseBar();
    void Draw() override;
    void Update(const tClientData& data, float dt) override;

    float m_afBar[4] = { 182.0f, 395.0f, 500.0f, 410.0f };
    cHudShader m_MenuSh{ "MenuSh" };
    cHudShader m_HudSh1{ "HudSh1" };
    float m_fValue = 0.0f;
};

class cLureDistance : public cHudItem
{
public:
    // The icon stops at this many metres; the text keeps counting.
    static constexpr float ICON_STOP = 26.0f;

    cLureDistance();
    void Draw() override;
    void Update(const tClientData& data, float dt) override;
    // How far right of its base the lure icon is drawn, in virtual units.
    float IconOffset() const;

    float m_fDistance = 0.0f;   // metres
    cHudShader m_HudSh1{ "HudSh1" };
};

// ---- game state ----

// The compass with a wind flag, shown while the player drives the boat.
class cCompass : public cHudItem
{
public:
    static constexpr const char* FLAG_MODEL = "Objects/misc/Flag/Flag.skin";

    cCompass();
    ~cCompass() override;
    void Draw() override;
    void Update(const tClientData& data, float dt) override;

    float m_fHeading = 0.0f;
    float m_fWind = 0.0f;
    float m_afPivot[2] = { 562.5f, 407.5f };
    cHudShader m_HudSh1{ "HudSh1" };
    cModel* m_pFlag = nullptr;
};

// The angler's current activity and cast type, for 5 s after each change.
class cActionInfo : public cHudItem
{
public:
    cActionInfo();
    void Draw() override;
    void Update(const tClientData& data, float dt) override;

    uint8_t m_byActivity = 0xFF;
    uint8_t m_byCastType = 0;
    cHudShader m_HudSh1{ "HudSh1" };
    float m_fTimer = 0.0f;
};

// The tournament clock.
class cCountdownTimer : public cHudItem
{
public:
    enum eFlags : uint32_t { ZOOM_IN = 0x1, TICKING = 0x2, BLINK_ON = 0x4 };

    cCountdownTimer();
    ~cCountdownTimer() override;
    void Draw() override;
    void Update(const tClientData& data, float dt) override;
    void UpdateOpacity(float dt) override;
    void SetParams(float timeLeft, float showTime, int ticking);
    // "m:ss" of the whole seconds left.
    static void FormatTime(float seconds, char* text, int size);

    uint32_t m_dwFlags = 0;
    float m_fTimeLeft = 0.0f;
    float m_fShowTime = 0.0f;
    float m_fAnimTimer = 0.0f;
    int m_nAlarm = -1;
    int m_nTick = -1;
    cHudShader m_HudSh1{ "HudSh1" };

private:
    void PlayAtCamera(int sound) const;
};

// The fish-fight instruction: a text in a frame and an arrow, for 2 s.
class cFishFight : public cHudItem
{
public:
    static constexpr int MESSAGES = 4;

    cFishFight();
    void Draw() override;
    void Update(const tClientData& data, float dt) override;
    // Ids outside 0 to 3 are logged and ignored.
    void SetMessage(int id);

    cHudShader m_HudSh1{ "HudSh1" };
    float m_fAlpha = 1.0f;
    float m_fPulse = 1.0f;
    float m_fPulseDir = -1.0f;
    float m_afText[4] = { 440.0f, 370.0f, 585.0f, 393.0f };
    int32_t m_nMessage = -1;
    float m_fTimeLeft = 2.0f;
};

// The game-pad help of the tutorial map, drawn by its entity.
class cHelpPad : public cHudItem
{
public:
    static constexpr const char* ENTITY_CLASS = "obj_help_pad";

    cHelpPad();
    void Draw() override;

    int16_t m_nEntity = -1;
};
