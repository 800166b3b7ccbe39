#pragma once
// The static model of the box level: a definition of one bone "root" and a
// skin of two rigid boxes side by side with a gap between them along x, box
// "A" on the -x side (make-up entry 0), box "B" on the +x side (entry 1). The
// make-up "Default" gives A the shader of material word 0 and B the one of
// word 2; "Red" swaps them. Sizes in metres.

#include "engine/core/math/AABB.h"

class cModelDef;
class cModelSkin;

namespace tools {

inline constexpr const char* kBoxPairModel = "boxpair.model";
inline constexpr const char* kBoxPairShaders[2] = { "box/crate", "box/stone" };
inline constexpr int kBoxPairMaterials[2] = { 0, 2 };
// The two boxes in the bone's space; the gap is x -0.1 to 0.1.
inline constexpr tAABB kBoxPairBoxes[2] = { tAABB(-0.5f, 0.0f, -0.4f, -0.1f, 0.8f, 0.4f),
                                            tAABB(0.1f, 0.0f, -0.4f, 0.5f, 0.8f, 0.4f) };

void BuildBoxPairModel(cModelDef& def);
// Fills an empty skin of the definition.
void BuildBoxPairSkin(cModelDef& def, cModelSkin& skin);

// The lake's reed: a definition of one bone "root" and a skin of one stalk rising from
// the model's origin, under make-up "Default" with one shader.
inline constexpr const char* kReedModel = "reed_a.model";
inline constexpr const char* kReedShader = "reed/stalk";
inline constexpr tAABB kReedStalk = tAABB(-0.04f, 0.0f, -0.04f, 0.04f, 1.6f, 0.04f);

void BuildReedModel(cModelDef& def);
void BuildReedSkin(cModelDef& def, cModelSkin& skin);

} // namespace tools
