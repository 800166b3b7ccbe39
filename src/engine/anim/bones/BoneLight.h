#pragma once
// Bones that carry a dynamic light of their model: the owning entity reads
// them each frame and asks the light engine for an omni ("BoneLightOmni") or a
// spot ("BoneLightSpot") light from their parameters. The bones themselves only
// keep the parameters and an optional light shader, and draw debug shapes.
// - Flag 0x8000: a shader name is stored after the bone record.
// - The light parameters are set on an instance's bones; clones start at the
//   constructor's values.

#include <cstdint>

#include "engine/anim/Bone.h"
#include "engine/model/ModelLight.h"

class cBoneLight : public cBone, public cModelLightSource
{
public:
    enum : uint16_t
    {
        FLAG_HAS_SHADER = 0x8000,
    };
    enum eLightType : int
    {
        LIGHT_NONE = -1,
        LIGHT_OMNI = 1,
        LIGHT_SPOT = 2,
    };

    DECLARE_MODEL_CLASS()

    ~cBoneLight() override;
    DECLARE_BONE_KIND_SLOTS()
    uint32_t GetRequestMask() override { return 0; }
    void PostLoad() override;
    void SetParam(const char* name, const char* value) override;

    virtual int GetLightType() { return LIGHT_NONE; }
    // The base carries no light of its own kind; the omni and the spot do.
    bool GetModelLight(tModelLight* out) override;

    // The debug colour: the light's colour, no alpha.
    uint32_t DebugColour() const;

    float m_fIntensity = 0.0f;
    tVect3 m_vColor = g_vZero;
    float m_fFallOff = -1.0f;
    float m_fHotSpot = -1.0f;
    float m_fRange = 0.0f;
    uint32_t m_adwUnused[3] = {};
    char* m_pszShader = nullptr;
    int m_hShader = -1;
};

class cBoneLightOmni : public cBoneLight
{
public:
    DECLARE_MODEL_CLASS()

    void Destroy() override;
    // A wire sphere of the light's range.
    void Draw() override;
    int GetLightType() override { return LIGHT_OMNI; }
};

class cBoneLightSpot : public cBoneLight
{
public:
    DECLARE_MODEL_CLASS()

    void Destroy() override;
    // A dart along the bone's Z axis and a wire cone of the light's range.
    void Draw() override;
    int GetLightType() override { return LIGHT_SPOT; }
};
