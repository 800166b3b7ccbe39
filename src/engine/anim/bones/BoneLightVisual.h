#pragma once
// Bones that show a light to the eye: coronas at the light, lens flares across
// the screen and, for spot lamps, a light cone. They light nothing.
// - The base ("BoneLightVisual") keeps the parameters, tests every 0.2 s
//   whether the segment from the eye is clear (sky lights every frame, placed
//   just in front of the sky along their axis) and fades towards visible or
//   hidden; the six kinds compose the drawing primitives in their Draw.
// - Flag 0x8000 ("ignorebound"): the bound is a 0.02 box at the bone.
// - A sharing clone (the skeleton's) shares its source's shaders and never
//   releases them; a full copy takes its own.

#include <cstdint>

#include "engine/anim/Bone.h"

class cObjEntity;

struct tFlareElement
{
    float m_fPosition;  // -1 at the light, 0 at the screen centre, 1 at the mirror point
    float m_fWidth;     // fractions of the viewport width
    float m_fHeight;
    float m_afRect[4];  // left, top, right, bottom
    int m_nShader;
    float m_afColour[4];
};

class cBoneLightVisual : public cBone
{
public:
    enum : uint16_t
    {
        FLAG_IGNORE_BOUND = 0x8000,
    };
    static constexpr int SHADER_SLOTS = 4;
    static constexpr int MAX_CONE_FACES = 32;
    static constexpr int MIN_CONE_FACES = 3;
    static constexpr float TEST_PERIOD = 0.2f;
    static constexpr uint32_t SEGMENT_MASK = 0x141CA3;
    static constexpr uint32_t SKY_RAY_MASK = 0x107EB7;

    // Whether the segment is clear; the level's Point2Point unless replaced.
    using tSegmentTest = int (*)(const tVect3& from, const tVect3& to, uint32_t mask);
    static tSegmentTest s_pfnSegmentClear;
    // The level's directional light entity.
    using tLevelSun = cObjEntity* (*)();
    static tLevelSun s_pfnLevelSun;

    DECLARE_MODEL_CLASS()

    cBoneLightVisual();
    ~cBoneLightVisual() override;
    DECLARE_BONE_KIND_SLOTS()
    uint32_t GetRequestMask() override { return 3; }
    // The visibility test and the fade; the kinds draw after it.
    void Draw() override;
    void Update(float elapsed) override;
    void SetParam(const char* name, const char* value) override;

    virtual void LoadShaders() {}
    virtual void GetBound(tBoxCorners* out);
    virtual void GetBound(tAABB* out);

    void DrawCoronas(float size, float angle, const float* rect, const float* colour, int shader);
    void DrawLensFlare(const tFlareElement* elements, int count);
    void DrawCone3D(float r, float g, float b, float a, int shader);

    int32_t m_bSky = 0;
    int32_t m_bTestVisibility = 1;
    float m_fFadeSpeed = 8.0f;
    float m_fRadiusScale = 0.14f;
    float m_fConeStart = 0.0f;
    float m_fConeEnd = 4.0f;
    float m_fConeRadiusStart = 0.1f;
    float m_fConeRadiusEnd = 0.8f;
    int32_t m_nConeFaces = 8;
    int32_t m_bLightOn = 1;
    float m_fIntensity = 1.0f;
    uint32_t m_dwColor = 0xFFFFFFFF;
    tVect3 m_vPos = g_vZero;
    tVect3 m_vDir = tVect3(0.0f, 0.0f, 1.0f);
    float m_fFade = 0.0f;
    float m_fFadeTarget = 1.0f;
    float m_fTestTimer = 0.0f;
    int32_t m_bVisible = 0;
    int m_hShaders[SHADER_SLOTS] = { -1, -1, -1, -1 };
    uint32_t m_dwUpdateArg = 0;
    uint32_t m_dwLastTick;

protected:
    // Loads the shaders into slots 0 and 1 in one batch; null names none.
    void LoadShaderPair(const char* slot0, const char* slot1);

private:
    // The shaders belong to the bone this one was cloned from.
    bool m_bSharedShaders = false;
};
