#pragma once
// A static model of the level: a placement matrix, the skin and make-up it
// shows, its drawing words and the index of the level's record that placed it.
// It owns nothing and has no bones of its own: every query and draw borrows
// the skeleton of the skin's definition, setting its root bone to the matrix
// first, since other instances share that skeleton.
// - Rays and segments are tested against the skin's first level of detail,
//   whatever level is drawn; a skin without levels is never hit.
// - A mesh without bones, or bound to a bone the skeleton lacks, is skipped.
// - The skin's definition chooses the level drawn for the placement's position
//   and which meshes take rays.

#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/terrain/LightEngine.h"

class cBoneStatic;
class cMesh;
class cModelDef;
class cModelLOD;
class cModelMakeup;
class cModelSkin;
struct tRayHit;

class cModelStatic : public cShadowReceiver
{
public:
    static constexpr uint16_t FLAG_MODEL = 0x1;  // the flag of the last Draw, the renderer's model flag
    static constexpr uint16_t NO_DECAL = 0xFFFF;

    cModelStatic();
    virtual ~cModelStatic() = default;
    cModelStatic(const cModelStatic&) = delete;
    cModelStatic& operator=(const cModelStatic&) = delete;

    // The skin and make-up the name gives (skin path, then "$" and the make-up);
    // false, nothing changed, for a missing skin or make-up or a null definition.
    // Unless flags has bit 1, the skin's mesh renderers are made anew; the
    // bones' bounds are rebuilt over every level of the skin either way.
    bool SetSkin(cModelDef* def, const char* name, uint32_t flags);
    // The same with the current skin's definition; false without a skin.
    bool SetSkin(const char* name, uint32_t flags);
    // The definition's name; empty without a skin.
    const char* GetName() const;
    // The make-up's combined shader flags, 0 without a make-up.
    uint32_t GetBlend() const;

    void SetTM(const float* matrix);
    // Three rows of three into the rotation rows; position and the fourth column stay.
    void SetRot(const float* rot);
    // Degrees about x, y and z.
    void SetRot(const tVect3& angles);
    // Scales rows 0, 1, 2 by x, y, z; a component of exactly 1.0 leaves its row.
    void SetScale(const tVect3& scale);

    cModelLOD* GetCurrentLOD();
    // Queues the meshes of the current level with the model manager, then the decals.
    void Draw(bool flag);
    void DrawDecals();
    // Each mesh of the current level into the shadow, the arguments passed on.
    void DrawShadowed(int shader, const float* projection, float strength) override;

    // The nearest hit along the segment (world): point, unit normal, the mesh's
    // index as model part and its shader's material (-1 none). 0 leaves the record.
    int RayHit(const tVect3& start, const tVect3& end, tRayHit* hit);
    // 1 when no mesh blocks the segment; meshes whose shader blends never block.
    int Point2Point(const tVect3& from, const tVect3& to);
    // The world box of the skeleton's bones; the empty box without levels.
    void GetAABB(tAABB& out);
    // A decal on a rigid mesh of the first level, in the decal manager's buffer
    // for this instance; false when refused.
    bool AddDecal(const tVect3& position, const tVect3& direction, int meshIndex, int decalStyle);

    float m_TM[16];
    cModelMakeup* m_pMakeup = nullptr;
    cModelSkin* m_pSkin = nullptr;
    uint16_t m_wDrawFlags = 0;
    uint16_t m_wDecal = NO_DECAL;  // the decal manager's buffer
    float m_fBlend = 1.0f;         // the shader alpha of the batch
    uint16_t m_wIndex = 0;         // the level's static-model record

private:
    // The shared skeleton's bones with the root set to the matrix; null without one.
    cBoneStatic** PlaceSkeleton();
    // The skeleton bone of the mesh's first bone, brought up to date; null when
    // the mesh is skipped.
    cBoneStatic* MeshBone(cMesh* mesh, cBoneStatic** bones) const;
    cModelLOD* FirstLOD() const;
};
