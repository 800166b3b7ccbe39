#pragma once
// A particle physics skeleton for a model definition, made through the
// program's own classes: one chain body of particles (one per bone named, at
// the bone's place in the bind pose), a rigid link per pair of bones, and one
// "DynaLink" control per pair, named after its first bone, driving that bone
// from the link. The definition saves it with its own Save.

#include <vector>

class cDynaSkeletonComplex;
class cModelDef;

namespace tools {

struct tParticleLink
{
    const char* m_pszBone;   // at the link's first particle: the bone the control turns
    const char* m_pszBone2;  // at its second particle
    int m_nRotType;          // 0 picks the kind from the pose at activation
};

// The definition's new physics skeleton; null, the definition unchanged, when
// it has one already, has no skeleton, or lacks a bone named.
cDynaSkeletonComplex* AddParticleSkeleton(cModelDef& def, const std::vector<tParticleLink>& links);

} // namespace tools
