#pragma once
// The decal mesh of a skinned mesh ("MeshBlendedDecals"): a ring of 2048
// triangle slots holding whole copies of the source's bind-pose triangles with
// their links, so that the decals bend with the skin; drawn on the processor.
// - A decal starts at the source's triangle that the short segment through the
//   decal's centre hits; from there it spreads over neighbours sharing an edge
//   (one triangle list) or tries every triangle (strips, several groups).
// - A copied triangle moves 0.001 off the surface along the decal's direction.

#include "engine/model/MeshBlended.h"

struct tClipVertex;

class cMeshBlendedDecals : public cMeshBlended
{
public:
    DECLARE_MODEL_CLASS()
    static constexpr uint16_t VERTICES = 6144;
    static constexpr uint16_t TRIANGLES = 2048;

    void Destroy() override;
    // Keeps the processor's renderer.
    void CreateMeshRenderer() override;
    // 1 when the segment through the centre hit a triangle of the source.
    bool AddDecal(const tVect3* pos, const tVect3* dir, int style, cBoneStatic** bones, int buffer) override;
    // 1 when the triangle was copied.
    int SplitOnTri(const tVect3* p, const tMeshLink* links, const tClipVertex* square);
    void AddDecalSplit(const tClipVertex* vertices, int i, const tVect3* p, const tMeshLink* links);

    // The source's triangles as index triples in the order the hit test and the
    // copies take them (odd strip triangles reversed, degenerate ones left out).
    struct tTriangle
    {
        uint16_t m_awIndex[3];
        uint16_t m_wNumber;  // in its group
    };

private:
    bool CopyTriangle(const tTriangle& triangle, const tClipVertex* square);
};
