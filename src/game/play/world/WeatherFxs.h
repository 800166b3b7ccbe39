#pragma once
// The time controller's three effects that follow the camera:
// - cCameraRainFx holds one effect just in front of the camera, turned with it, and
//   feeds the camera's speed into the effect's input so particles stream past a
//   moving camera; the controller uses it for the dirt suspended under water
//   ("mod_dirt"). It advances at most once per drawn frame and never while paused.
// - cRainFx is the rain: its particles (RainFxs.h), the "rain" loop that stops while
//   the camera is under water and plays again on surfacing while it rains, bursts
//   and thunder claps.
// - cCameraRaysFx draws the light rays model facing the camera under water, brighter
//   when the camera looks against the light and fading with depth ("mod_rays").

#include <cstdint>

#include "engine/core/RootObject.h"
#include "engine/core/math/Vector.h"

class cFXBase;
class cModInput;
class cModel;
class cRainFX;

class cCameraRainFx : public cRootObject
{
public:
    ~cCameraRainFx() override;

    virtual void Update(float dt);
    virtual void Init(const char* name);
    virtual void Draw();
    virtual void Start();
    virtual void Stop();
    // The camera's speed since the last draw; 0 for a zero frame time.
    virtual float GetInput();
    virtual tVect3* GetPos(tVect3* out);
    virtual tVect3* GetAngle(tVect3* out);
    virtual void Pause() { m_bPaused = 1; }
    virtual void Resume() { m_bPaused = 0; }

    cFXBase* m_pEffect = nullptr;  // owned
    cModInput* m_pInput = nullptr;
    tVect3 m_vLastCameraPos{};
    uint8_t m_bStarted = 0;
    uint8_t m_bPaused = 1;
    uint8_t m_bDrawn = 0;
    float m_fFrameTime = 0.0f;
};

class cRainFx : public cCameraRainFx
{
public:
    enum eState : int8_t
    {
        STATE_STEADY = 0,
        STATE_STARTING = 1,
        STATE_STOPPING = -1,
        STATE_BURST = 2,
    };
    static constexpr float STEADY_INPUT = 5.0f;

    ~cRainFx() override;

    void Update(float dt) override;
    void Init(const char* name) override;
    void Draw() override;
    void Start() override;
    void Stop() override;
    // The rain's intensity: the start and stop ramps and the bursts.
    float GetInput() override;
    tVect3* GetPos(tVect3* out) override;
    tVect3* GetAngle(tVect3* out) override;
    void Pause() override;
    void Resume() override;

    void Burst(float duration, float amplitude);
    void Thunder();

    cRainFX* m_pRain = nullptr;  // owned
    float m_fTime = 0.0f;
    float m_fBurstTime = 0.0f;   // left
    float m_fBurstPhase = 0.0f;
    float m_fBurstSpeed = 1.5707964f;
    float m_fBurstAmplitude = 0.0f;
    int8_t m_nState = STATE_STEADY;
    int32_t m_nRainSource = -1;
    int32_t m_nRainProto = -1;
    int32_t m_nThunderProto = -1;

private:
    void StopRainSound();
};

class cCameraRaysFx : public cRootObject
{
public:
    static constexpr const char* MODEL = "objects/fx/fx_waterrays/fx_waterrays.skin";
    static constexpr int PROJECTION_PERIOD = 60;  // frames between projection updates, less one

    ~cCameraRaysFx() override;

    void Init();
    void Update(float) {}
    void Draw();
    void UpdateProjMat();
    // Rows right, up, forward and a zero translation; right and up stay zero for a
    // vertical direction.
    static void GetOrientationMat(const tVect3* direction, float* out);
    static void SetCamModelFxScale(float x, float y, float z);

    // Shared by every instance: the first call updates, then every 61st.
    static inline int32_t s_nProjCounter = PROJECTION_PERIOD;

    cModel* m_pModel = nullptr;  // owned
    tVect3 m_vRayDir{ 0.0f, -1.0f, 0.0f };
    int32_t m_nShader = -1;
    float m_fBrightnessScale = 1.0f;
    uint8_t m_bVisible = 0;
    float m_fLastAlpha = 0.0f;  // the brightness of the last draw
};
