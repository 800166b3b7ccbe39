/*
 * Turns a list of bone pairs into a chain of particles joined by rigid links, with a control for
 * each link. All bone names are checked before anything is created, so a refusal leaves the
 * definition untouched. Each pair then fetches or makes its two particles, sets the link's length
 * from their positions and ties a control to the link by its index.
 */
#include "tools/modelbuilder/ParticleSkeleton.h"

#include <string>

#include "engine/anim/DynaControlLink.h"
#include "engine/anim/DynaSkeletonComplex.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelDef.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysComplex.h"

namespace tools {

namespace {

// The particle at the bone, made on first use.
cPhysBase* ParticleAt(cPhysComplex* chain, std::vector<std::pair<std::string, cPhysBase*>>& made, cBoneStatic* bone)
{
    // Looked up by bone name, so pairs that share a bone share its particle and hang together: A-B
    // and B-C make three particles and two links.
    for (const auto& [name, particle] : made)
        if (name == bone->GetName())
            return particle;
    cPhysBase* particle = chain->GetModel(chain->cPhysMan::AddModel(PHYS_MODEL_MOV));
    tVect3 at;
    bone->GetPos(&at);
    particle->SetPosition(at);
    // Both positions start equal, so the particle begins with no movement between them.
    particle->SetPrevPosition(at);
    made.emplace_back(bone->GetName(), particle);
    return particle;
}

} // namespace

cDynaSkeletonComplex* AddParticleSkeleton(cModelDef& def, const std::vector<tParticleLink>& links)
{
    if (def.m_pDynaSkel || !def.m_pSkeleton)
        return nullptr;
    for (const tParticleLink& l : links)
        if (!def.m_pSkeleton->GetBone(l.m_pszBone) || !def.m_pSkeleton->GetBone(l.m_pszBone2))
            return nullptr;
    auto* skeleton = static_cast<cDynaSkeletonComplex*>(def.CreateDynaSkel(&cDynaSkeletonComplex::s_Replicator));
    skeleton->CreatePhysModel(PHYS_MODEL_COMPLEX);
    cPhysComplex* chain = skeleton->GetChain();
    std::vector<std::pair<std::string, cPhysBase*>> made;
    for (const tParticleLink& l : links) {
        cPhysBase* a = ParticleAt(chain, made, def.m_pSkeleton->GetBone(l.m_pszBone));
        cPhysBase* b = ParticleAt(chain, made, def.m_pSkeleton->GetBone(l.m_pszBone2));
        const int32_t index = chain->cPhysMan::AddLink(PHYS_LINK_RIGID);
        cPhysBaseLink* link = chain->GetLink(index);
        link->SetAtoms(a, b);
        tVect3 pa, pb, d;
        a->GetPosition(&pa);
        b->GetPosition(&pb);
        VecSub(&d, &pb, &pa);
        float params[PHYS_LINK_PARAMS] = {};
        // The link's length is the distance between the bones in the bind pose: (0,0,0) and
        // (0,3,4) give 5. The other parameters stay zero.
        params[4] = VecLength(&d);
        link->SetParams(params);
        auto* control = static_cast<cDynaControlLink*>(skeleton->CreateControl("DynaLink"));
        control->SetParam("name", l.m_pszBone);
        control->SetParam("bone", l.m_pszBone);
        control->SetParam("bone2", l.m_pszBone2);
        // Parameters are passed as text, so the index AddLink returned is written out as a number.
        control->SetParam("link", std::to_string(index).c_str());
        int type = l.m_nRotType;
        control->SetRotType(type);
    }
    return skeleton;
}

} // namespace tools
