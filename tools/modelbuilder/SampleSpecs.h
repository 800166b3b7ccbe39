#pragma once
// The sample builders' tables: each entry is named by its m_pszName.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/ModelAnim.h"
#include "tools/modelbuilder/ModelBuilder.h"

namespace tools {

// The names in table order.
template <class tSpec>
std::vector<std::string> SpecNames(const std::vector<tSpec>& specs)
{
    std::vector<std::string> out;
    for (const tSpec& spec : specs)
        out.push_back(spec.m_pszName);
    return out;
}

// Null when no entry has that name.
template <class tSpec>
const tSpec* FindSpec(const std::vector<tSpec>& specs, const std::string& name)
{
    for (const tSpec& spec : specs)
        if (name == spec.m_pszName)
            return &spec;
    return nullptr;
}

// An animation of the entry's name, length, loop and velocity, blending in and out over
// the time given, with a control slot per bone.
template <class tSpec>
cModelAnimBone* NewBoneAnim(const tSpec& a, uint16_t bones, float blend)
{
    auto* anim = static_cast<cModelAnimBone*>(cModelAnimBone::CreateModel());
    anim->SetName(a.m_pszName);
    anim->m_fLength = a.m_fLength;
    anim->m_bLoop = a.m_bLoop;
    anim->m_vVelocity = a.m_vVelocity;
    anim->m_fBlendIn = anim->m_fBlendOut = blend;
    anim->Create(bones);
    return anim;
}

// A bone animation of the entry's name, length, loop and velocity, blending in
// and out over 0.1, whose bones each turn by the entry's degrees (about its axis from
// its start angle where the entry gives them); a bone takes the base's control instead
// where the base has one.
template <class tSpec>
cModelAnimBone* BuildSampleAnim(cModelBuilder& builder, const tSpec& a, uint16_t bones, cModelAnimBone* base)
{
    cModelAnimBone* anim = NewBoneAnim(a, bones, 0.1f);
    anim->m_pBaseAnim = base;
    for (uint16_t k = 0; k < bones; k++) {
        cAnimControl* control = base ? base->GetControl(k) : nullptr;
        if (!control) {
            cAnimKeyTimeChannel<tSimpleRotKey>* turn = nullptr;
            if constexpr (requires { a.m_vAxis; })
                turn = builder.TwoKeyRotation(a.m_fDegrees, a.m_vAxis, a.m_fFrom);
            else
                turn = builder.TwoKeyRotation(a.m_fDegrees);
            cAnimControlRepl* own = builder.ChannelControl(nullptr, turn);
            own->m_pOwner = anim;
            control = own;
        }
        anim->SetControl(k, control);
    }
    return anim;
}

} // namespace tools
