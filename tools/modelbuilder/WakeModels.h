#pragma once
// The boat's wake models, one set per boat type: flat meshes on the water around
// the model's origin, +z the way the boat moves, +y up, in metres.
// - "f", the bow wave: a chevron of two bands from its tip at the origin back and
//   out, each band a low crest between two edges on the water;
// - "b", the wave of a boat backing up: a smaller chevron of the same build;
// - "s", the ring of ripples round a still boat: a flat band between two ellipses
//   clear of its hull.
// Each is a definition of one bone "root" and a skin of one rigid mesh under the
// make-up "Default" with one shader: the two waves share "boat_trail/wave", whose
// texture scrolls with the shader's parameter, the ring has "boat_trail/ring".
// Both fade by their pass's alpha. Texture u runs across a band, 0 to 1; v along it.

#include <cstdint>

class cModelDef;
class cModelSkin;

namespace tools {

struct tWakeModel
{
    const char* m_pszKind;    // "f", "b" or "s"
    const char* m_pszModel;   // the definition's file, beside the skin
    const char* m_pszShader;  // the make-up's one shader
};

// The sample boat's, whose type name is "boat".
inline constexpr const char* kWakeBoat = "boat";
inline constexpr const char* kWaveShader = "boat_trail/wave";
inline constexpr const char* kRingShader = "boat_trail/ring";
inline constexpr tWakeModel kWakeModels[3] = { { "f", "bt_f_boat.model", kWaveShader },
                                               { "b", "bt_b_boat.model", kWaveShader },
                                               { "s", "bt_s_boat.model", kRingShader } };
// The highest point of any of them: the waves' crests before the boat scales them.
inline constexpr float kWakeCrest = 0.4f;

void BuildWakeModel(const tWakeModel& model, cModelDef& def);
// Fills an empty skin of the definition.
void BuildWakeSkin(const tWakeModel& model, cModelDef& def, cModelSkin& skin);

} // namespace tools
