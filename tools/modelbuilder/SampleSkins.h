#pragma once
// Skins of the sample models, made through the program's own classes: flags 0,
// one "Default" make-up of every shader the meshes use, and one level of detail
// holding the sample's shapes (SampleShapes.h); a definition without a shape of
// its own takes a mesh per bone: a rigid box in that bone's space (the bone's
// initial box, or a small cube for a bone without one), but for the human's arm
// and the fish's tail a skinned bar from the bone to the next, bending between the two.

#include <cstdint>
#include <vector>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/model/MeshRigid.h"

class cMesh;
class cModelDef;
class cModelSkin;

namespace tools {

// The shader every sample mesh uses until the shader scripts name others.
constexpr const char* kSampleMeshShader = "DefaultMESHShader";

// A box from min to max on the named bone, each face its own four vertices
// with its normal, as a list of twelve triangles. The bone name is bound when
// the mesh's skin is saved or drawn.
cMeshRigid* BoxMesh(const char* boneName, const tVect3& min, const tVect3& max, uint16_t shaderSlot);
// One vertex of a mesh: its position and normal in the bone's space, its texture u and v.
struct tMeshVertex
{
    tVect3 m_vPos;
    tVect3 m_vNormal;
    float m_fU, m_fV;
};
// The box round the vertices' positions; there is at least one.
tAABB VerticesBound(const std::vector<tMeshVertex>& vertices);
// Vertices and a triangle list into a mesh of one vertex layout on the named bones.
void FillMesh(cMesh* mesh, const std::vector<const char*>& boneNames, const std::vector<tMeshVertex>& vertices,
              const std::vector<uint16_t>& triangles, uint16_t shaderSlot);
// The vertices as a list of triangles (three indices each) on the named bone.
cMeshRigid* TriangleMesh(const char* boneName, const std::vector<tMeshVertex>& vertices,
                         const std::vector<uint16_t>& triangles, uint16_t shaderSlot);
// Fills an empty skin of the definition (whose skeleton is built) as above, its
// make-up naming the shader given.
void BuildSampleSkin(cModelDef& def, cModelSkin& skin, const char* shaderName = kSampleMeshShader);

} // namespace tools
