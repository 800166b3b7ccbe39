#pragma once
// The full-screen modules of the HUD layer.
//
// - cModCinematic, an item of the tutorial map's "hud" group, slides black bars in
//   at the top and bottom while the world script plays one of its cinematic states
//   (10 and 11): full in 0.25 s, held until 7 s into the state, gone over the next
//   second; leaving the state takes them away at once.
// - cModMotionBlur holds the screen size, a shader and a render buffer; nothing gives
//   it a shader, so it has no pass to run and draws nothing.

#include <cstdint>

#include "engine/core/RootObject.h"
#include "interface/hud/HudItem.h"

class cModCinematic : public cHudItem
{
public:
    static constexpr float FULL = 57.0f;   // virtual units of the 480-unit height

    cModCinematic();
    void Update(const tClientData& data, float dt) override;
    void Draw() override;

    float m_fBarSize = 0.0f;
};

class cModMotionBlur : public cRootObject
{
public:
    ~cModMotionBlur() override { Release(); }
    void Init();
    void Draw();
    void Release();

    int32_t m_nShader = -1;
    int32_t m_nBuffer = -1;
    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
};
