#pragma once
// The shapes of the sample models, made by the mesh kit over their skeletons,
// and the textures their skins name: a palette of flat colours with a little
// grain, one cell each, or for a fish a side view of its markings.
// - "boat": the hull with chines and spray rails, casting decks, console and
//   windshield, seats, the navigation lights' housings and the outboard, whose
//   propeller turns on "helix".
// - "human", "guide", "walker", "mhuman": one skinned mesh over the body,
//   weighted across hips, knees, ankles, waist, neck, shoulders and elbows.
// - "fish", "mfish", "sunfish": a body of revolution flattened sideways, forked
//   tail, dorsal, pectoral, pelvic and anal fins and a jaw, skinned over the body and tail bones.
// - the rods, the crankbait and the menu and light models of the same kit.

#include <cstdint>
#include <string>
#include <vector>

class cMesh;
class cModelDef;
class cModelLOD;

namespace tools {

// A small bird on the bone: its body along z, its wings spread across x, painted in the
// marker texture's white and grey. The sample "bird" and the lake's flyers show it.
cMesh* FlyerMesh(const char* bone, uint16_t shaderSlot);

// Adds the named sample's meshes to the level of detail; false when it has no shape of its own.
bool BuildSampleShapes(const std::string& sample, const cModelDef& def, cModelLOD& lod, uint16_t shaderSlot);

struct tSkinTexture
{
    const char* m_pszPath;  // in the generated tree; the shaders name it without "Tolvar/"
    int m_nSide;
};
// The skin textures, in the order they are written.
const std::vector<tSkinTexture>& SampleSkinTextures();
// The pixels (0xAARRGGBB, top row first) of the named skin texture; empty for a name of none.
std::vector<uint32_t> SampleSkinTexture(const std::string& path);

} // namespace tools
