#pragma once
// The level's lights and their records in the light block.
//  - A record is a 48-byte base (position, colour, range, switch mode, on,
//    style, 4 reserved bytes), then for static lights a surface count S and S
//    pairs {surface, variant bit}, then the kind's own fields: directional the
//    direction, spot the inner and penumbra angles (degrees) and the direction.
//  - Load reads from (bytes, length) and answers the bytes it took, 0 for a
//    record that does not fit; surfaces the level lacks are dropped and logged.
//  - A switchable light (switch mode 1) flips its bit in the wanted variant
//    mask of each of its surfaces as it turns on and off.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math/AABB.h"
#include "engine/render/front/RenderRecords.h"

class cLightLevel;

enum eLightKind : int32_t
{
    LIGHT_OMNI = 0,
    LIGHT_SPOT = 1,
    LIGHT_DIRECTIONAL = 3,
};

class cBaseLight
{
public:
    static constexpr size_t BASE_SIZE = 48;

    cBaseLight() = default;
    virtual ~cBaseLight() = default;

    virtual size_t Load(const uint8_t* record, size_t length);
    virtual void Save(uint8_t* record) const;
    virtual size_t GetSize() const { return BASE_SIZE; }
    virtual void Draw(int frame) {}
    // The direction and colour of the light's contribution at the point; the intensity factor.
    virtual float GetDirectional(const tVect3& point, tVect3* direction, float* colour) const { return 0.0f; }
    virtual void GetLight(tRenderLight* light) const {}

    void SetAppearance(int style, float startTime)
    {
        m_nStyle = style;
        m_fStartTime = startTime;
    }
    void SetMap(cLightLevel* level) { m_pLevel = level; }

    // The three attenuation factors from a0, m and f over the record's range.
    static void CalcAten(tRenderLight* light, float a0, float m, float f);
    // The colour as alpha, red, green, blue bytes.
    uint32_t PackedColor() const;

    tVect3 m_vPos{ 0.0f, 0.0f, 0.0f };
    float m_afColor[4] = { 0.0f, 1.0f, 1.0f, 1.0f };
    float m_fRange = 500.0f;
    int32_t m_nKind = LIGHT_OMNI;
    int32_t m_nSwitchMode = 0;   // 0 fixed, 1 switchable, 3 dynamic
    int32_t m_nOn = 1;
    int32_t m_nStyle = 0;
    float m_fStartTime = 0.0f;
    int32_t m_nInitialStyle = 0;
    int32_t m_nLastFrame = -1;
    cLightLevel* m_pLevel = nullptr;
};

class cBaseStaticLight : public cBaseLight
{
public:
    struct tLitSurf
    {
        uint32_t m_dwSurf;
        uint32_t m_dwBit;
    };

    size_t Load(const uint8_t* record, size_t length) override;
    void Save(uint8_t* record) const override;
    size_t GetSize() const override { return BASE_SIZE + 4 + 8 * m_Surfs.size(); }
    virtual void TurnOn();
    virtual void TurnOff();
    virtual void Toggle();
    virtual int IsOn() const { return m_nOn; }

    std::vector<tLitSurf> m_Surfs;

private:
    void SwitchSurfaces(bool on);
};

// In a static light kind's class: its debug draw, its light at a point and its
// light for the renderer.
#define DECLARE_STATIC_LIGHT_SLOTS()                                                            \
    void Draw(int frame) override;                                                              \
    float GetDirectional(const tVect3& point, tVect3* direction, float* colour) const override; \
    void GetLight(tRenderLight* light) const override;

class cDirectionalLight : public cBaseStaticLight
{
public:
    cDirectionalLight() { m_nKind = LIGHT_DIRECTIONAL; }
    size_t Load(const uint8_t* record, size_t length) override;
    void Save(uint8_t* record) const override;
    size_t GetSize() const override { return cBaseStaticLight::GetSize() + 12; }
    DECLARE_STATIC_LIGHT_SLOTS()

    tVect3 m_vDir{ 0.0f, 0.0f, 0.0f };
};

class cPointRadialLight : public cBaseStaticLight
{
public:
    cPointRadialLight() { m_nKind = LIGHT_OMNI; }
    DECLARE_STATIC_LIGHT_SLOTS()
};

class cPointSpotLight : public cBaseStaticLight
{
public:
    cPointSpotLight() { m_nKind = LIGHT_SPOT; }
    size_t Load(const uint8_t* record, size_t length) override;
    void Save(uint8_t* record) const override;
    size_t GetSize() const override { return cBaseStaticLight::GetSize() + 20; }
    DECLARE_STATIC_LIGHT_SLOTS()

    float m_fInner = 30.0f;
    float m_fPenumbra = 15.0f;
    tVect3 m_vDir{ 0.0f, 0.0f, 1.0f };
};

// A moving light of the engine's per-frame pool: kind 0 point, 1 spot.
class cDynamicLight : public cBaseLight
{
public:
    cDynamicLight() { m_nSwitchMode = 3; }
    DECLARE_STATIC_LIGHT_SLOTS()

    float m_fInner = 30.0f;
    float m_fPenumbra = 15.0f;
    tVect3 m_vDir{ 0.0f, 0.0f, 1.0f };
    float m_fSpotRadius = 0.0f;
    tVect3 m_vSpotCentre{ 0.0f, 0.0f, 0.0f };
    tAABB m_SpotBox{ 9999999.0f, 9999999.0f, 9999999.0f, -9999999.0f, -9999999.0f, -9999999.0f };
    // The shader of the model light that placed it; -1 for none.
    int32_t m_nShader = -1;
};

// The attenuation every light of the engine uses.
inline constexpr float LIGHT_ATEN_CONST = 1.0f;
inline constexpr float LIGHT_ATEN_MIDDLE = 1.4285715f;
inline constexpr float LIGHT_ATEN_FAR = 2.0f;
