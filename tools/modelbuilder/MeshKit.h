#pragma once
// Shapes for the sample models' meshes: lofts between cross-sections, bodies of
// revolution, tubes along a path, flat slabs and bevelled boxes, each a list of
// vertices with smooth normals and UVs and a triangle list, then made into the
// program's rigid or skinned meshes.
// - Rings run counter-clockwise about the way they advance (right-handed), so
//   that faces point outwards; a closed ring repeats its first point at its end
//   for the UV seam.
// - UVs span 0..1 over a part; Paint moves them into one cell of a model's
//   texture, whose cells each hold one colour of its palette.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math/Vector.h"
#include "engine/model/MeshBlended.h"
#include "tools/modelbuilder/SampleSkins.h"

class cMeshRigid;

namespace tools {

struct tMeshPart
{
    std::vector<tMeshVertex> m_Vertices;
    std::vector<uint16_t> m_Triangles;
};

using tRing = std::vector<tVect3>;

struct tPoint2
{
    float x, y;
};

// The cells a side of a model's texture.
constexpr int kPaletteCells = 4;

// An ellipse of `points` points about (centre), across x and y, at the centre's z.
tRing Ellipse(const tVect3& centre, float halfWidth, float halfHeight, int points);
// Joins the rings in order (each of the same count), smooth-shaded; caps close the
// first and last rings with flat fans about their middles.
tMeshPart Loft(const std::vector<tRing>& rings, bool caps);
// A body of revolution along z: the profile's (z, radius) pairs, head first,
// scaled across by xScale and up by yScale.
tMeshPart Revolve(const std::vector<tPoint2>& profile, int points, float xScale = 1.0f, float yScale = 1.0f);
// A round tube along the path, of the radius given at each of its points, capped.
tMeshPart Tube(const std::vector<tVect3>& path, const std::vector<float>& radii, int points);
// A flat outline (x, y) in the plane z = 0, extruded to `thickness` about it; the
// outline, either way round, is convex from its first point.
tMeshPart Slab(const std::vector<tPoint2>& outline, float thickness);
// A box from min to max whose edges are cut by `bevel`.
tMeshPart BevelBox(const tVect3& min, const tVect3& max, float bevel);

// The part turned by `degrees` about the x (0), y (1) or z (2) axis, right-handed.
void Turn(tMeshPart& part, int axis, float degrees);
void Move(tMeshPart& part, const tVect3& offset);
// A flat fan over a ring (without its repeated point) about its middle, facing `normal`.
void Fan(tMeshPart& part, const tRing& ring, const tVect3& normal);
// The part's UVs into the palette cell given (0 .. kPaletteCells squared - 1).
void Paint(tMeshPart& part, int cell);
// The UVs projected from the side: u along z from front to back, v from top to bottom.
void SideProjection(tMeshPart& part, float front, float back, float top, float bottom);
void Append(tMeshPart& to, const tMeshPart& from);

cMeshRigid* RigidMesh(const char* boneName, const tMeshPart& part, uint16_t shaderSlot);
// Weights of a vertex in the bind pose (model space): the first bone and its
// weight, the second taking the rest (ignored at weight 1).
struct tBlend
{
    uint16_t m_wBone0, m_wBone1;
    float m_fWeight;
};
cMeshBlended* BlendedMesh(const std::vector<const char*>& boneNames, const tMeshPart& part,
                          const std::function<tBlend(const tVect3&)>& weigh, uint16_t shaderSlot);

} // namespace tools
