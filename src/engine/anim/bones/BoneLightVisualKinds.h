#pragma once
// The six looks of a visible light: a lamp bulb, a fire, the sun, the setting
// sun, the moon and a spot lamp. Each names its shaders and composes coronas,
// glare, lens flares and the cone from the camera of the frame; the coronas
// keep their apparent size over distance and shrink with its square beyond 10.

#include <cstdint>

#include "engine/anim/bones/BoneLightVisual.h"

// Bit 0: near boost of the corona size (off); bit 1: lens flares of bulb, sun and setting sun (on).
extern uint32_t g_dwLightEffectFlags;

class cBoneLightVisualBulb : public cBoneLightVisual
{
public:
    DECLARE_MODEL_CLASS()

    cBoneLightVisualBulb();
    void Destroy() override;
    void Draw() override;
    void LoadShaders() override;};

class cBoneLightVisualFire : public cBoneLightVisual
{
public:
    DECLARE_MODEL_CLASS()

    cBoneLightVisualFire();
    void Destroy() override;
    void Draw() override;
    void LoadShaders() override;};

class cBoneLightVisualSun : public cBoneLightVisual
{
public:
    DECLARE_MODEL_CLASS()

    cBoneLightVisualSun();
    void Destroy() override;
    void Draw() override;
    void LoadShaders() override;};

class cBoneLightVisualSunSet : public cBoneLightVisual
{
public:
    DECLARE_MODEL_CLASS()

    cBoneLightVisualSunSet();
    void Destroy() override;
    void Draw() override;
    void LoadShaders() override;};

class cBoneLightVisualMoon : public cBoneLightVisual
{
public:
    DECLARE_MODEL_CLASS()

    cBoneLightVisualMoon();
    void Destroy() override;
    void Draw() override;
    void LoadShaders() override;};

class cBoneLightVisualSpot : public cBoneLightVisual
{
public:
    DECLARE_MODEL_CLASS()

    cBoneLightVisualSpot();
    void Destroy() override;
    void Draw() override;
    void LoadShaders() override;
    // The larger of the corona and the cone.
    virtual void GetAABB(tAABB* out);
};
