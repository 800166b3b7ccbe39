#pragma once
// A movable piece of the level's geometry: an instance of one of the level's
// brush-model definitions, made by cBspTree::GetModel when the model manager
// is asked for "~name". It keeps its own copies of the definition's convex
// hulls (their faces with points) and meshes in model space, a position and a
// 3 x 3 rotation (the bone base's relative position and rotation).
//  - Moving only marks the model dirty (0x1 position, 0x2 rotation); the world
//    planes and bounds are made again by Update, which Draw, GetAABB, RayHit,
//    Point2Point and UpdateTM run first. A move that only translates shifts
//    every plane and bound; a rotation recomputes them from model space.
//  - Rays: a volume hull clips the segment face by face (a start inside gives
//    -1), a flat hull is one polygon; the nearest hull hit wins.
//  - Decals that land on it live in its own space (cBspModelDecals), drawn
//    after it and gone with it.
//  - It depends on the level that made it (shader handles) and must not
//    outlive it. Registered as "BspModel".

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/Model.h"
#include "engine/world/bsp/BspRecords.h"

class cBspModelDecals;
class cBspTree;

class cBspModel : public cModel
{
public:
    // Bits of the dirty word.
    static constexpr uint32_t DIRTY_POS = 0x1;
    static constexpr uint32_t DIRTY_ROT = 0x2;
    // Bits of a hull's flags.
    static constexpr uint32_t HULL_FLAT = 0x1;
    static constexpr uint32_t HULL_NO_CLEAR = 0x4;  // not tested by Point2Point
    static constexpr uint32_t HULL_NO_RAY = 0x8;    // neither hit by rays nor tested by Point2Point
    // The definition flag that gives every hull the bounds of its oriented box.
    static constexpr uint32_t DEF_BOX_BOUNDS = 0x1;
    // Rotations whose elements all lie this close count as equal.
    static constexpr float ROT_EPSILON = 1e-7f;
    static constexpr float MIN_THICKNESS = 0.4f;

    // A mesh of the instance: its shader (-1 not drawn), its kind (0: 32-byte vertices,
    // 1: the level's vertices), its vertices and indexes, and its device buffers (-1 none).
    struct tMesh
    {
        int32_t m_nShader = -1;
        uint16_t m_wKind = 0;
        uint16_t m_wNumVerts = 0;
        std::vector<tBspMeshVertex> m_Verts0;
        std::vector<tBspVertex> m_Verts1;
        std::vector<uint16_t> m_Indexes;
        int32_t m_nVertexBuffer = -1;
        int32_t m_nIndexBuffer = -1;
    };

    DECLARE_MODEL_CLASS()
    // The empty state.

    cBspModel();
    // The instance of the level's definition at that index.
    cBspModel(const cBspTree& level, int index);
    // One level brush whose sides all carry surfaces, about the centre of its bounds: one hull of
    // a face per side, one mesh that fans the faces with the level's duplicate of the first
    // side's surface shader.
    cBspModel(const cBspTree& level, const tBspBrush& brush);
    ~cBspModel() override;

    // The empty state: alpha 1, no hulls or meshes.
    void Init();
    void UpdateTM(bool ignoreParent) override;
    void SetPos(const tVect3* pos) override;
    void GetPos(tVect3* out) override;
    void SetRot(const float* rot) override;
    void GetRot(float* out) override;
    // Position from the fourth row, rotation from the upper-left 3 x 3.
    void SetTM(const float* tm) override;
    void Draw() override;
    // Recomputes the world data when dirty; the argument is not used.
    void Update(float elapsed) override;
    int GetModelType() override { return MODEL_BRUSH; }
    // The flags words of the shaders of the meshes that have one, ORed.
    int GetBlend() override;
    void GetAABB(tAABB* box) override;
    // 1 hit, 0 none, -1 the start lies inside a volume hull. The record gets the point,
    // the hull (brush field), the face (side field) and both in model space.
    int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit, int flags) override;
    // As above; the exit record gets where the segment leaves the nearest hull entered.
    int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit, tRayHit* exit, int flags) override;
    // 1 when the segment crosses no hull that blocks segments.
    int Point2Point(const tVect3* from, const tVect3* to, int flags) override;

    // One hull in world space: 1 hit (the record's point and side), 0 none, -1 inside.
    int RayHitBrush(const tVect3& start, const tVect3& end, const tBspBrushModelHull& hull, tRayHit* hit,
                    tRayHit* exit) const;
    // 1 when a volume hull holds the point, by the world planes of the last update.
    int PointInside(const tVect3& point) const;
    void SetAlpha(float alpha) { m_fAlpha = alpha; }
    float GetAlpha() const { return m_fAlpha; }
    uint32_t GetDirty() const { return m_dwDirty; }
    const tAABB& GetWorldBounds() const { return m_WorldBounds; }
    const std::vector<tBspBrushModelHull>& GetHulls() const { return m_Hulls; }
    const std::vector<tMesh>& GetMeshes() const { return m_Meshes; }
    // The decals on its faces, made with the level's instances; null for an empty model.
    cBspModelDecals* GetDecals() const { return m_pDecals.get(); }

    tVect3 m_avAxes[3];     // unit axes of the model's box, model space
    float m_afHalf[3];      // its half lengths
    tAABB m_WorldBounds;
    float m_fAlpha = 1.0f;
    tVect3 m_vLastPos;
    float m_afInvRot[9];    // the transpose of the rotation, as of the last update
    uint32_t m_dwDirty = DIRTY_POS | DIRTY_ROT;
    uint32_t m_dwDefFlags = 0;

private:
    void Free();
    // The nearest hull hit along the segment, with the exit found with it.
    int Nearest(const tVect3& start, const tVect3& end, tRayHit* hit, tRayHit* exit);
    // The record's point and face in model space.
    void ToModelSpace(tRayHit* hit) const;

    std::vector<tBspBrushModelHull> m_Hulls;
    std::vector<tBspBrushModelFace> m_Faces;
    std::vector<tVect3> m_Points;
    std::vector<tBspFacePointExtra> m_Extras;
    std::vector<tMesh> m_Meshes;
    std::unique_ptr<cBspModelDecals> m_pDecals;
};

// Texture vectors in the brush-model face convention (s axis, t axis, s offset, t offset)
// from the plane and texture coordinates of a level surface's first three vertices.
void TexVecsFromSurf(const tBspSurf& surf, float* out);

// Brush models keep their meshes in device buffers while this is on (the default);
// off, every draw queues or draws their vertices.
extern int32_t g_bBspModelBuffers;
