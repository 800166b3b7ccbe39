#pragma once
// The lake shore's shed as the player sees it: a static model drawn over the level's solid
// box (kLakeShed, which the path grid and the collision keep): plank walls standing just
// outside the box's faces from below the bank up to the eaves, gables at both ends, a
// pitched roof whose eaves and verges overhang the walls, a door and a window on the side
// that faces the water and a window on the back, and corner boards. Three shaders under
// make-up "Default": the walls' boards (slot 0), the roof's shingles (1), the door,
// windows and trim (2), each with a texture of its own.

#include <string>
#include <vector>

#include "tools/mkcontent/Verify.h"
#include "tools/modelbuilder/SampleSkins.h"

namespace mkcontent {

class cContentTree;

inline constexpr const char* kLakeShedModelPath = "Tolvar/Objects/Static/shed/shed.model";
inline constexpr const char* kLakeShedSkinPath = "Tolvar/Objects/Static/shed/shed.skin";
// The name the entity text gives it; the shed's reader checks its entity.
inline constexpr const char* kLakeShedSkinName = "objects/static/shed/shed.skin";
inline constexpr const char* kLakeShedShaders[3] = { "shed/boards", "shed/roof", "shed/fittings" };

// The drawn shed's triangles per shader slot, in the model's space (metres from its
// origin, the solid box's floor middle).
struct tShedMesh
{
    std::vector<tools::tMeshVertex> m_Vertices[3];
    std::vector<uint16_t> m_Triangles[3];
};
tShedMesh ShedMesh();

bool WriteLakeShed(cContentTree& tree);
// The line of the lake's entity text that places the drawn shed.
std::string LakeShedEntity();
std::vector<tReader> LakeShedReaders();

} // namespace mkcontent
