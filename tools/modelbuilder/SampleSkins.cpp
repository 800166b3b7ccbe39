/*
 * Turns plain vertex and triangle lists into engine meshes and fills a sample's skin with them.
 * BuildSampleSkin drives the work: it sets up the make-up and level of detail, brings the bones to
 * their bind pose, then asks BuildSampleShapes for the sample's own shapes. When that returns
 * false, it walks the skeleton and adds a skinned bar or a rigid box for each bone. The box, bar
 * and triangle-list paths all end in FillMesh, which copies names, vertices and indices into
 * storage set on the mesh.
 */
#include "tools/modelbuilder/SampleSkins.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/MeshBlended.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/Model.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelSkin.h"
#include "engine/model/ModelUtil.h"
#include "tools/modelbuilder/SampleShapes.h"

namespace tools {

namespace {

// The storage is raw: no constructor runs and nothing is cleared, so T must be a plain type and
// the caller must fill every element.
template <class T>
T* Alloc(size_t count)
{
    return static_cast<T*>(cDebugSystem::SafeMalloc(sizeof(T) * count));
}

constexpr float kTagHalf = 0.02f;

} // namespace

// Works on rigid and blended meshes alike, since the vertex stride and field positions come from
// the mesh. Counts and indices are 16 bits wide, so a mesh must stay within 65535 vertices.
void FillMesh(cMesh* mesh, const std::vector<const char*>& boneNames, const std::vector<tMeshVertex>& vertices,
              const std::vector<uint16_t>& triangles, uint16_t shaderSlot)
{
    mesh->m_wShaderSlot = shaderSlot;
    mesh->m_wBoneCount = uint16_t(boneNames.size());
    // Each name is copied with its terminator, so the caller's strings need not outlive the call.
    // Their order gives the bone indices that a blended mesh's links refer to.
    mesh->m_ppBoneNames = Alloc<char*>(boneNames.size());
    for (size_t b = 0; b < boneNames.size(); b++) {
        const size_t length = strlen(boneNames[b]) + 1;
        mesh->m_ppBoneNames[b] = Alloc<char>(length);
        memcpy(mesh->m_ppBoneNames[b], boneNames[b], length);
    }
    // Made first: it frees the vertex block.
    mesh->CreateTriList(uint16_t(triangles.size() / 3));
    mesh->m_wVertCount = uint16_t(vertices.size());
    const uint16_t size = mesh->GetVertSize();
    mesh->m_pVertices = Alloc<uint8_t>(size_t(size) * vertices.size());
    // Only position, normal and texture coordinates are written below; clearing first leaves the
    // rest of a wider vertex at zero.
    memset(mesh->m_pVertices, 0, size_t(size) * vertices.size());
    for (uint16_t v = 0; v < mesh->m_wVertCount; v++) {
        *mesh->GetVertPos(v) = vertices[v].m_vPos;
        *mesh->GetVertNor(v) = vertices[v].m_vNormal;
        float* tex = mesh->GetVertTex(v);
        tex[0] = vertices[v].m_fU;
        tex[1] = vertices[v].m_fV;
    }
    // Copies the whole list into a buffer sized from size() / 3 triangles, so the list's length
    // must be a multiple of three: 36 indices make 12 triangles.
    memcpy(mesh->m_pIndices, triangles.data(), triangles.size() * sizeof(uint16_t));
    mesh->m_wUsedCount = mesh->GetIndCount();
}

namespace {

// The box's faces, each its own four vertices with its normal, as twelve triangles.
void FillBox(cMesh* mesh, const std::vector<const char*>& boneNames, const tVect3& min, const tVect3& max,
             uint16_t shaderSlot)
{
    // Per face: the axis it faces, its sign, and two axes spanning it.
    struct tFace
    {
        int m_nAxis;
        float m_fSign;
        int m_nU, m_nV;
    };
    // The u and v axes are ordered so that u cross v points along the signed normal, as y cross z
    // gives +x and z cross y gives -x. Swapping a pair would reverse that face's winding.
    static const tFace kFaces[6] = { { 0, 1, 1, 2 }, { 0, -1, 2, 1 }, { 1, 1, 2, 0 },
                                     { 1, -1, 0, 2 }, { 2, 1, 0, 1 }, { 2, -1, 1, 0 } };
    const float lo[3] = { min.x, min.y, min.z };
    const float hi[3] = { max.x, max.y, max.z };
    std::vector<tMeshVertex> vertices;
    std::vector<uint16_t> triangles;
    for (int f = 0; f < 6; f++) {
        const tFace& face = kFaces[f];
        // Corners run round the face as (lo, lo), (hi, lo), (hi, hi), (lo, hi) in u and v.
        // Triangles 0-1-2 and 0-2-3 then share its diagonal; face 2 starts at vertex 8 and gives
        // 8, 9, 10 and 8, 10, 11.
        for (int c = 0; c < 4; c++) {
            float p[3], n[3] = { 0, 0, 0 };
            p[face.m_nAxis] = face.m_fSign > 0 ? hi[face.m_nAxis] : lo[face.m_nAxis];
            p[face.m_nU] = (c == 1 || c == 2) ? hi[face.m_nU] : lo[face.m_nU];
            p[face.m_nV] = (c >= 2) ? hi[face.m_nV] : lo[face.m_nV];
            n[face.m_nAxis] = face.m_fSign;
            vertices.push_back({ tVect3(p[0], p[1], p[2]), tVect3(n[0], n[1], n[2]), (c == 1 || c == 2) ? 1.0f : 0.0f,
                                 c >= 2 ? 1.0f : 0.0f });
        }
        const uint16_t at = uint16_t(f * 4);
        triangles.insert(triangles.end(), { at, uint16_t(at + 1), uint16_t(at + 2), at, uint16_t(at + 2),
                                            uint16_t(at + 3) });
    }
    FillMesh(mesh, boneNames, vertices, triangles, shaderSlot);
}

// The limbs drawn skinned: a bar from the first bone to the second, its vertices
// at the first bone's end following that bone, those at the other end the second.
struct tLimb
{
    const char* m_pszFrom;
    const char* m_pszTo;
    // Padding on every side of the box round the two bone positions: bones at x 0 and 0.3 with
    // 0.04 give a bar from -0.04 to 0.34, 0.08 thick.
    float m_fHalf;
};
constexpr tLimb kLimbs[] = { { "arm_r", "hand_r", 0.04f }, { "fish", "spine", 0.06f } };

// Reads the bones' world matrices, so MakeTMCurrent must have run on them. Returns null when
// either bone is not found, and the caller then draws a box instead.
cMeshBlended* LimbMesh(const cBoneSkeleton& skeleton, const tLimb& limb, uint16_t shaderSlot)
{
    const cBoneStatic* from = skeleton.BoneAt(skeleton.GetBoneIndex(limb.m_pszFrom));
    const cBoneStatic* to = skeleton.BoneAt(skeleton.GetBoneIndex(limb.m_pszTo));
    if (!from || !to)
        return nullptr;
    // Model space in the bind pose: the bones' rebuilt world positions.
    const tVect3 a(from->GetTM()[12], from->GetTM()[13], from->GetTM()[14]);
    const tVect3 b(to->GetTM()[12], to->GetTM()[13], to->GetTM()[14]);
    const float h = limb.m_fHalf;
    const tVect3 lo(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::min(a.z, b.z) - h);
    const tVect3 hi(std::max(a.x, b.x) + h, std::max(a.y, b.y) + h, std::max(a.z, b.z) + h);
    auto* mesh = static_cast<cMeshBlended*>(cMeshBlended::CreateModel());
    FillBox(mesh, { limb.m_pszFrom, limb.m_pszTo }, lo, hi, shaderSlot);
    std::vector<tMeshLink> links(mesh->m_wVertCount);
    // Each vertex follows the nearer bone with full weight, a tie going to the first. Links 0 and
    // 1 are positions in the name list given to FillBox, so both orders must agree. No vertex is
    // shared between the bones; the bar bends because its long faces have corners on both.
    for (uint16_t v = 0; v < mesh->m_wVertCount; v++) {
        const tVect3 p = *mesh->GetVertPos(v);
        const tVect3 da(p.x - a.x, p.y - a.y, p.z - a.z), db(p.x - b.x, p.y - b.y, p.z - b.z);
        const float toA = VecLengthSq(&da), toB = VecLengthSq(&db);
        links[v] = toA <= toB ? tMeshLink{ 1.0f, 0, cMesh::NO_BONE } : tMeshLink{ 1.0f, 1, cMesh::NO_BONE };
    }
    mesh->SetLinks(links.data());
    mesh->GenerateMeshChunks();
    return mesh;
}

} // namespace

cMeshRigid* BoxMesh(const char* boneName, const tVect3& min, const tVect3& max, uint16_t shaderSlot)
{
    auto* mesh = static_cast<cMeshRigid*>(cMeshRigid::CreateModel());
    FillBox(mesh, { boneName }, min, max, shaderSlot);
    return mesh;
}

tAABB VerticesBound(const std::vector<tMeshVertex>& vertices)
{
    // Starting from the first vertex rather than zero keeps the origin out of the box: x values 2
    // and 5 give 2 to 5, not 0 to 5.
    tAABB bound(vertices[0].m_vPos, vertices[0].m_vPos);
    for (const tMeshVertex& vertex : vertices)
        for (int a = 0; a < 3; ++a) {
            bound.min[a] = std::min(bound.min[a], vertex.m_vPos[a]);
            bound.max[a] = std::max(bound.max[a], vertex.m_vPos[a]);
        }
    return bound;
}

cMeshRigid* TriangleMesh(const char* boneName, const std::vector<tMeshVertex>& vertices,
                         const std::vector<uint16_t>& triangles, uint16_t shaderSlot)
{
    auto* mesh = static_cast<cMeshRigid*>(cMeshRigid::CreateModel());
    FillMesh(mesh, { boneName }, vertices, triangles, shaderSlot);
    return mesh;
}

// Expects a skin without make-up or levels of detail. The skin keeps a pointer to the definition,
// not a copy, and a null skeleton skips both bone loops.
void BuildSampleSkin(cModelDef& def, cModelSkin& skin, const char* shaderName)
{
    skin.m_pDef = &def;
    skin.m_dwFlags = 0;
    cModelMakeup* makeup = skin.CreateMakeup();
    makeup->SetName("Default");
    const uint16_t shader = makeup->AddShader(shaderName);
    auto* lod = static_cast<cModelLOD*>(cModelLOD::CreateModel());
    skin.CreateLOD(lod);
    cBoneSkeleton* skeleton = def.m_pSkeleton;
    for (uint16_t i = 0; skeleton && i < skeleton->GetBoneCount(); i++) {
        // The bind pose as a loaded definition takes it: its skinned meshes' boxes are made in it.
        cBoneStatic* bone = skeleton->BoneAt(i);
        // The matrix has to be rebuilt before it is inverted, and this loop must finish before any
        // mesh is made, because LimbMesh reads the same matrices.
        bone->MakeTMCurrent();
        float inverse[16];
        ModelMatInv(inverse, bone->GetTM());
        bone->SetInvInitTM(inverse);
    }
    // The builder names a sample's definition "<sample>.model"; the definition keeps it as a path.
    std::string sample = def.GetName();
    // "models/boat.model" becomes "boat". Without a slash, find_last_of gives npos, which wraps to
    // 0 when one is added, so nothing is erased.
    sample.erase(0, sample.find_last_of('/') + 1);
    if (sample.ends_with(".model"))
        sample.resize(sample.size() - 6);
    if (BuildSampleShapes(sample, def, *lod, shader))
        return;
    for (uint16_t i = 0; skeleton && i < skeleton->GetBoneCount(); i++) {
        const cBoneStatic* bone = skeleton->BoneAt(i);
        const tLimb* limb = nullptr;
        for (const tLimb& l : kLimbs)
            if (strcmp(l.m_pszFrom, bone->GetName()) == 0)
                limb = &l;
        // The bar replaces the box of its first bone only; the bone at its far end still gets a
        // box when the loop reaches it.
        if (cMeshBlended* mesh = limb ? LimbMesh(*skeleton, *limb, shader) : nullptr) {
            lod->AddMesh(mesh);
            continue;
        }
        tAABB box;
        bone->GetInitBound_AABB(&box);
        // A flat box is swapped for a cube 0.04 on a side, centred on the bone's origin, so that
        // the bone still shows.
        if (IsFlatBound(box))
            box = tAABB(-kTagHalf, -kTagHalf, -kTagHalf, kTagHalf, kTagHalf, kTagHalf);
        lod->AddMesh(BoxMesh(bone->GetName(), box.min, box.max, shader));
    }
}

} // namespace tools
