#pragma once
// A fake mesh model carrying the light bones it is given, noting the shaders it is
// drawn into shadow maps with and the shadows it receives.

#include <vector>

#include "engine/anim/bones/BoneLight.h"
#include "support/ObjectFakes.h"

namespace test {

class cLitModel : public cFakeModel
{
public:
    ~cLitModel() override
    {
        for (cBoneStatic* bone : m_Lights)
            bone->Destroy();
    }
    int GetLightCount() override { return int(m_Lights.size()); }
    cBoneStatic* GetLight(int index) override
    {
        return index >= 0 && index < GetLightCount() ? m_Lights[size_t(index)] : nullptr;
    }
    void DrawWithShader(int shader) override { m_Casts.push_back(shader); }
    using cFakeModel::DrawShadow;
    void DrawShadow(int shader, const float*, float) override { m_Receives.push_back(shader); }

    // An omni or spot light bone at the point, colour (1, 0.5, 0.25), range 6, cone 20 to 50.
    cBoneLight* AddLight(bool spot, const char* name, float intensity, tVect3 at)
    {
        auto* bone = static_cast<cBoneLight*>(spot ? cBoneLightSpot::CreateModel() : cBoneLightOmni::CreateModel());
        bone->SetName(name);
        bone->m_fIntensity = intensity;
        bone->m_vColor = tVect3(1.0f, 0.5f, 0.25f);
        bone->m_fRange = 6.0f;
        bone->m_fHotSpot = 20.0f;
        bone->m_fFallOff = 50.0f;
        bone->SetPos(&at);
        m_Lights.push_back(bone);
        return bone;
    }

    std::vector<cBoneStatic*> m_Lights;
    std::vector<int> m_Casts;
    std::vector<int> m_Receives;
};

} // namespace test
