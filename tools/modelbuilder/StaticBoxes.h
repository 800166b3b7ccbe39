#pragma once
// The static model of the box level: a definition of one bone "root" and a
// skin of two rigid boxes side by side with a gap between them along x, box
// "A" on the -x side (make-up entry 0), box "B" on the +x side (entry 1). The
// make-up "Default" gives A the shader of material word 0 and B the one of
// word 2; "Red" swaps them. Sizes in metres.

#include <initializer_list>

#include "engine/core/math/AABB.h"

class cMesh;
class cModelDef;
class cModelLOD;
class cModelSkin;

namespace tools {

// A definition of that name of one static bone "root" bounded by the box.
void BuildOneBoneModel(cModelDef& def, const char* name, const tAABB& bound);
// Fills an empty skin of the definition with the one mesh (whose reference it takes) under
// make-up "Default" of the one shader.
void OneMeshSkin(cModelDef& def, cModelSkin& skin, const char* shader, cMesh* mesh);
// An empty skin's make-up "Default" of the shaders, in slot order, and its one level of
// detail, for the caller's meshes.
cModelLOD* DefaultSkinLOD(cModelDef& def, cModelSkin& skin, std::initializer_list<const char*> shaders);

inline constexpr const char* kBoxPairModel = "boxpair.model";
inline constexpr const char* kBoxPairShaders[2] = { "box/crate", "box/stone" };
inline constexpr int kBoxPairMaterials[2] = { 0, 2 };
// The two boxes in the bone's space; the gap is x -0.1 to 0.1.
inline constexpr tAABB kBoxPairBoxes[2] = { tAABB(-0.5f, 0.0f, -0.4f, -0.1f, 0.8f, 0.4f),
                                            tAABB(0.1f, 0.0f, -0.4f, 0.5f, 0.8f, 0.4f) };

void BuildBoxPairModel(cModelDef& def);
// Fills an empty skin of the definition.
void BuildBoxPairSkin(cModelDef& def, cModelSkin& skin);

// The lake's reed: a definition of one bone "root" and a skin of a tuft of thin flat
// blades rising from about the model's origin, each leaning out and narrowing to its tip
// in steps, under make-up "Default" with one shader, whose texture runs along the blades
// (v 0 at the foot, 1 at the tip). kReedStalk bounds the tuft.
inline constexpr const char* kReedModel = "reed_a.model";
inline constexpr const char* kReedShader = "reed/stalk";
inline constexpr tAABB kReedStalk = tAABB(-0.25f, 0.0f, -0.25f, 0.25f, 1.6f, 0.25f);
inline constexpr int kReedBlades = 7;
inline constexpr int kReedBladeSteps = 2;

void BuildReedModel(cModelDef& def);
void BuildReedSkin(cModelDef& def, cModelSkin& skin);

// The floating weed's clump: a definition of one bone "root" and a skin of strands lying on
// the water from about the model's origin, each a flat ribbon waving out from the clump's
// heart and narrowing to its tip, a little above the water at the middle and down to it at
// the tips, under make-up "Default" with the leaves' shader. kWeedClump bounds it.
inline constexpr const char* kWeedModel = "weed_a.model";
inline constexpr tAABB kWeedClump = tAABB(-0.45f, -0.02f, -0.45f, 0.45f, 0.06f, 0.45f);
inline constexpr int kWeedStrands = 9;
inline constexpr int kWeedStrandSteps = 5;

void BuildWeedModel(cModelDef& def);
void BuildWeedSkin(cModelDef& def, cModelSkin& skin);

// The lake's hills' tree and bush: a definition of one bone "root" each; the tree's skin a
// trunk narrowing upwards under the bark's shader (make-up slot 0) and a lumpy rounded
// crown filling the two tiers' boxes under the leaves' (slot 1), whose texture runs up it
// (v 0 at its foot, 1 at its top); the bush's a low lumpy dome under the leaves'. Both
// under make-up "Default".
inline constexpr const char* kTreeModel = "tree_a.model";
inline constexpr const char* kBushModel = "bush_a.model";
inline constexpr const char* kTreeShaders[2] = { "tree/bark", "tree/leaves" };
inline constexpr tAABB kTreeTrunk = tAABB(-0.2f, 0.0f, -0.2f, 0.2f, 4.0f, 0.2f);
inline constexpr tAABB kTreeCrown[2] = { tAABB(-2.0f, 2.8f, -2.0f, 2.0f, 6.0f, 2.0f),
                                         tAABB(-1.2f, 6.0f, -1.2f, 1.2f, 8.0f, 1.2f) };
inline constexpr int kTreeCrownPoints = 6;
inline constexpr tAABB kBushCrown = tAABB(-1.0f, 0.0f, -1.0f, 1.0f, 1.4f, 1.0f);

void BuildTreeModel(cModelDef& def);
void BuildTreeSkin(cModelDef& def, cModelSkin& skin);
void BuildBushModel(cModelDef& def);
void BuildBushSkin(cModelDef& def, cModelSkin& skin);

// The lake's bird for the flyers: a definition of one bone "root" and a skin of the
// sample bird's body and spread wings under make-up "Default"; the box bounds them.
inline constexpr const char* kBirdModel = "bird.model";
inline constexpr const char* kBirdShader = "bird/feathers";
inline constexpr tAABB kBirdBody = tAABB(-0.42f, -0.05f, -0.17f, 0.42f, 0.06f, 0.15f);

void BuildBirdModel(cModelDef& def);
void BuildBirdSkin(cModelDef& def, cModelSkin& skin);

// The lake dock's crate: a definition of one bone "root" and a skin of one box of planks
// standing on the model's origin, under make-up "Default".
inline constexpr const char* kCrateModel = "crate.model";
inline constexpr const char* kCrateShader = "box/crate";
inline constexpr tAABB kCrateBox = tAABB(-0.25f, 0.0f, -0.25f, 0.25f, 0.5f, 0.25f);

void BuildCrateModel(cModelDef& def);
void BuildCrateSkin(cModelDef& def, cModelSkin& skin);

// The lake's buoy: a definition of one bone "root" and a skin of a round body of
// revolution about y, a red float below its widest ring (kBuoyRing over the origin, which
// floats at the water) and a white top rising to a point, under make-up "Default": the
// float's shader slot 0, the top's 1.
inline constexpr const char* kBuoyModel = "buoy.model";
inline constexpr const char* kBuoyShaders[2] = { "buoy/float", "buoy/top" };
inline constexpr tAABB kBuoyBound = tAABB(-0.22f, -0.35f, -0.22f, 0.22f, 0.7f, 0.22f);
inline constexpr float kBuoyRing = 0.2f;
// Its wash: the effect "F1002" on the bone "wash" at the water, whose drops bounce off
// the bone "hull", a box over the float and the top's foot (the bone's scale is the box's
// size), just clear of where the drops are born.
inline constexpr const char* kBuoyWashBone = "wash";
inline constexpr const char* kBuoyWashFx = "F1002";
inline constexpr const char* kBuoyHullBone = "hull";
inline constexpr tAABB kBuoyHull = tAABB(-0.2f, 0.06f, -0.2f, 0.2f, 0.45f, 0.2f);

void BuildBuoyModel(cModelDef& def);
void BuildBuoySkin(cModelDef& def, cModelSkin& skin);

// The tutorial's pad: a bone "root" with the two sticks "LStick_01" and "RStick_01" as
// its children, a box each, under make-up "Default".
inline constexpr const char* kPadModel = "Pad.model";
inline constexpr const char* kPadShader = "menu/pad";
inline constexpr const char* kPadSticks[2] = { "LStick_01", "RStick_01" };
inline constexpr tAABB kPadBody = tAABB(-3.0f, -1.0f, -0.5f, 3.0f, 1.0f, 0.5f);
inline constexpr tAABB kPadStickBoxes[2] = { tAABB(-2.2f, -0.3f, -0.9f, -1.6f, 0.3f, -0.5f),
                                             tAABB(1.6f, -0.3f, -0.9f, 2.2f, 0.3f, -0.5f) };

void BuildPadModel(cModelDef& def);
void BuildPadSkin(cModelDef& def, cModelSkin& skin);

} // namespace tools
