#pragma once
// The level builder: levels made in memory in the program's own cBspTree and
// saved through cBspTree::Save in the builder's mode, for the content
// generator, the tests and the fuzz seeds.
//  - cLevelBuilder adds records as the level file holds them (a leaf's
//    surfaces are the ones added after it) and, in Finish, lays out the pools
//    and leaves every run-time field as the loader leaves it, so that a
//    built level read back by the chunk loop saves to the same bytes.
//  - BuildRooms makes box rooms in a row along x, cut by axial planes, with
//    floors, brushes with side surfaces, invisible brushes, portals, the
//    visibility of neighbouring rooms packed in 0x00/0xFF runs, and (with
//    every chunk) every other chunk the level owns.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/world/bsp/BspTree.h"

namespace tools {

class cLevelBuilder
{
public:
    // Empties the level; its build block says version 11.2, all else zero.
    explicit cLevelBuilder(cBspTree& level);

    cBspTree& Level() { return m_Level; }

    // An axial plane takes the type of its axis; an equal plane already held is reused.
    int Plane(const tVect3& normal, float dist);
    int Shader(const char* name);
    // A leaf; the surfaces added after it, until the next leaf, are its surfaces.
    int Leaf(const tAABB& bounds, uint16_t content, uint16_t zone = 0);
    int Node(int plane, int16_t front, int16_t back, const tAABB& bounds);
    // A quad of two triangles, corners in order around it.
    int Quad(int shader, int plane, const tVect3 (&corners)[4], int32_t lightSample = -1);
    // A surface stored without geometry (a patch's).
    int EmptySurface(int shader, int plane, int32_t lightSample = -1);
    // A patch 3 points wide and 3 rows deep with both caps: points row by row, the caps'
    // centres, the y of every normal (+-127), and light-map coordinates when the
    // surfaces sample a light map. Answers the patch's index; the leaf lists are the caller's.
    int Patch3x3(int shader, int plane, int32_t lightSample, const tVect3 (&points)[9], const tVect3 (&caps)[2],
                 int8_t normalY);
    // A zone over the leaves first .. first + count - 1.
    int Zone(const tAABB& bounds, uint16_t firstLeaf, uint16_t leafs);
    // Adds to a leaf's lists.
    void LeafPortal(int leaf, uint16_t portal) { m_LeafLists[leaf][0].push_back(portal); }
    void LeafPatch(int leaf, uint16_t patch) { m_LeafLists[leaf][1].push_back(patch); }
    void LeafModel(int leaf, uint16_t model) { m_LeafLists[leaf][2].push_back(model); }
    void LeafInvBrush(int leaf, uint16_t brush) { m_LeafLists[leaf][3].push_back(brush); }
    // The text without its NUL; the level counts one.
    void EntityText(const std::string& text);
    // One row per leaf, as given.
    // A sky of six faces under the shaders named, in the order +x, +y, +z, -x, -y, -z;
    // a half sky keeps the side faces from the horizon up and drops the bottom face.
    void Sky(const char* const (&faces)[tBspSkyFace::FACES], bool half);
    void PlainVis(const std::vector<uint8_t>& rows);
    // One row per leaf, packed.
    void PackedVis(const std::vector<std::vector<uint8_t>>& rows);

    // A colour-mapped terrain read from its chunk bodies as the loader reads them (the dir map
    // when not empty), with one terrain visibility row per leaf at the split level (none when
    // empty); the level then writes them through the terrain's own Save and SaveDirMap.
    bool Terrain(const std::string& block, const std::string& dirMap, uint32_t visLevel,
                 const std::vector<uint8_t>& visRows, std::string& why);

    // A blended terrain read from its chunk body (the block and its extra block), as the loader
    // reads it, with its dir map and visibility rows as for Terrain; the level writes it
    // through the terrain's own Save and SaveExtra.
    bool BlendTerrain(const std::string& chunk, std::string& why, const std::string& dirMap = {},
                      uint32_t visLevel = 0, const std::vector<uint8_t>& visRows = {});

    // Lays out the pools and checks the level as the loader does; false with the reason.
    bool Finish(std::string& why);

private:
    bool LoadTerrain(cTerrain* terrain, const std::string& block, const std::string& dirMap, uint32_t visLevel,
                     const std::vector<uint8_t>& visRows, std::string& why);

    cBspTree& m_Level;
    // Per leaf: portals, patches, models, invisible brushes.
    std::vector<std::array<std::vector<uint16_t>, 4>> m_LeafLists;
};

// A solid box (BSP_CONTENT_SOLID_SHADER) in a level: SolidBoxFaces adds its planes and its
// faces but the bottom, drawn with the shader, to the last leaf's surfaces; AddSolidBrush
// makes its brush, which the caller's brush group holds.
struct tSolidBox
{
    tAABB m_Box = tAABB(0, 0, 0, 0, 0, 0);
    int m_anPlanes[6] = {};
    std::array<int, 6> m_Surfs = {};
};
tSolidBox SolidBoxFaces(cLevelBuilder& b, const tAABB& box, int shader);
void AddSolidBrush(cBspTree& level, const tSolidBox& box, int32_t texInfo);

// A leaf row in 0x00 and 0xFF runs of at most 256 bytes; other bytes stand as they are.
std::string PackVisRow(const std::vector<uint8_t>& row);

struct tRoomsPlan
{
    int m_nRooms = 2;
    float m_fSize = 512.0f;  // a room's edge in level units (1/100 m)
    uint16_t m_wVersion = 0x0B02;
    std::string m_EntityText;  // without its NUL
    // Sky, patches, brush models, static models, zones, fog, lights, environment and
    // audio records, rain and debug arrays besides the rooms.
    bool m_bEveryChunk = true;
    // The sky's side faces only from the horizon up, and no bottom face.
    bool m_bHalfSky = false;
    // Further box brush models after the door and the water, in level units, drawn with
    // the door's shader; only with every chunk.
    struct tBoxModel
    {
        const char* m_pszName;
        tVect3 m_vOrigin;
        tVect3 m_vHalf;
    };
    std::vector<tBoxModel> m_BoxModels;
    // The content of the floor slabs under the rooms.
    uint32_t m_dwFloorContents = 0x2;
    // Solid boxes (BSP_CONTENT_SOLID_SHADER) standing on the floors, drawn with the floor's shader, in
    // level units; each lies within one room.
    std::vector<tAABB> m_Walls;
};

// With every chunk the rooms hold three brush models: a door of six faces in the wall
// between rooms 0 and 1 (its bounds from its box), a volume of water in the last room,
// and a ladder's box standing on the floor of room 1.
inline constexpr const char* kRoomsDoorName = "door";
inline constexpr const char* kRoomsWaterName = "water";
inline constexpr const char* kRoomsLadderName = "ladder";
// The ladder's origin and half sizes, level units.
inline constexpr float kRoomsLadderX = 450.0f, kRoomsLadderY = 128.0f, kRoomsLadderZ = 450.0f;
inline constexpr float kRoomsLadderHalfWidth = 16.0f, kRoomsLadderHalfHeight = 128.0f;
// A brush model of one box hull, its six faces in model space about the origin.
void AddBoxBrushModel(cBspTree& level, const char* name, int32_t flags, const tVect3& origin, const tVect3& half,
                      int32_t shader);
// With every chunk the rooms also hold a portal file's data, under this id.
inline constexpr uint32_t kRoomsPortalFileId = 0x70A7F11E;
bool BuildRooms(cBspTree& level, const tRoomsPlan& plan, std::string& why);

// The portal file's data of a finished level: each portal's winding on the face
// its two leaves' bounds share, each leaf's hull the node planes above it.
void MakePortalFile(cBspTree& level);
// The level's portal file through cBspTree::SavePrtFile; empty with the reason on failure.
std::string SavePortalFile(cBspTree& level, std::string& why);

// The shaders of the shader rooms, one per room's floor and its slab: the first
// floor marked for the first draw range, a sky, an opaque, a blending and a
// water shader, and one that no shader script makes.
inline constexpr const char* kShaderRoomNames[6] = { "shd6/first", "shd6/sky", "shd6/opaque",
                                                     "shd6/blend", "shd6/Water", "Missing" };
// Six rooms without the other chunks, room i's floor drawn with shader i.
bool BuildShaderRooms(cBspTree& level, std::string& why);

// Two box rooms side by side along x (each 512 units on every edge), walled by
// solid brushes with side surfaces, joined by a door in a wall both rooms list;
// outside them solid space. Room 0: a pillar of content 0x2, an invisible brush
// of content 0x400, a one-sided and a two-sided surface brush and a brush that
// kBoxOpenBrush names (the game marks it 0x40 when opened). Room 1: content 1,
// no ceiling brush but a sky surface there, a pillar, an invisible brush of content 0x8.
// Room 0 also holds patch 0, a trough: rows at the z of kBoxPatchZ, columns at the
// x of kBoxPatchX, the outer columns at kBoxPatchEdgeY and the middle one lower, at
// kBoxPatchLowY; its caps close the rows' ends up to their centres at kBoxPatchCapY.
// The strips' triangles face down, the caps' out along z.
inline constexpr int kBoxOneSidedBrush = 6;
inline constexpr int kBoxTwoSidedBrush = 7;
inline constexpr int kBoxOpenBrush = 8;
inline constexpr float kBoxPatchX[3] = { 30.0f, 105.0f, 180.0f };
inline constexpr float kBoxPatchZ[3] = { 220.0f, 295.0f, 370.0f };
inline constexpr float kBoxPatchEdgeY = 180.0f;
inline constexpr float kBoxPatchLowY = 120.0f;
inline constexpr float kBoxPatchCapY = 196.0f;
// Two static models of the skin kBoxModelSkin, a metre across: model 0 in room 0
// at kBoxModelPos[0] as placed, model 1 in room 1 at kBoxModelPos[1] under the
// make-up "Red", turned 90 degrees about y and stretched 1.5 along its own z.
// Their bounds reach kBoxModelHalf[i] from the position along x and z and
// kBoxModelHeight up from it.
inline constexpr const char* kBoxModelSkin = "objects/static/boxpair/boxpair.skin";
inline constexpr const char* kBoxModelNames[2] = { "objects/static/boxpair/boxpair.skin",
                                                   "objects/static/boxpair/boxpair.skin$Red" };
inline constexpr float kBoxModelPos[2][3] = { { 400.0f, 16.0f, 250.0f }, { 880.0f, 16.0f, 250.0f } };
inline constexpr float kBoxModelHalf[2][2] = { { 55.0f, 45.0f }, { 65.0f, 55.0f } };
inline constexpr float kBoxModelHeight = 85.0f;
bool BuildBoxRooms(cBspTree& level, std::string& why);
// The box rooms as a level file; empty when they could not be built.
std::string BoxRoomsLevel();

// Two rooms of 512 units split at x = 512 (room 0 behind the plane), whose static
// models are placed from names the level file marks for size classing; the first
// name's models are the smallest, the last's the largest, so that both the lowest
// and the highest size class are used.
inline constexpr const char* kCTBModelNames[3] = { "models/ctb_pebble", "models/ctb_shrub", "models/ctb_pine" };
inline constexpr float kCTBModelSizes[3] = { 4.0f, 48.0f, 400.0f };
bool BuildCTBRooms(cBspTree& level, std::string& why);

// A static light of a light block: its kind (0 omni, 1 spot, 3 directional) and fields.
struct tLightSpec
{
    int32_t m_nKind = 0;
    tVect3 m_vPos{ 0.0f, 0.0f, 0.0f };
    float m_afColor[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    float m_fRange = 500.0f;
    int32_t m_nSwitchMode = 0;
    int32_t m_nStyle = 0;
    tVect3 m_vDir{ 0.0f, 0.0f, 1.0f };
    std::vector<std::pair<uint32_t, uint32_t>> m_Surfs;   // surface, variant bit
};
// The light block of the ambient colour and the lights, written by the light engine's Save
// with the on flags the lights load to.
std::vector<uint8_t> LightBlock(const float (&ambient)[4], const std::vector<tLightSpec>& lights);

// The level saved through cBspTree::Save (every chunk and the entities); empty with the reason on failure.
std::string SaveLevel(cBspTree& level, std::string& why);
// The chunks of the bytes as the map loader reads them, then the after-load pass;
// false when there are none or the file is refused.
bool ReadLevel(cBspTree& level, const std::string& bytes);
// A level of rooms as its file's bytes; empty when it could not be built.
std::string RoomsLevel(const tRoomsPlan& plan);
// The level tests write: two rooms with every chunk, holding the entity text.
std::string LevelWithText(const std::string& text);

// A level file's chunks as they stand, for tests that take files apart.
struct tLevelChunk
{
    int32_t m_nId;
    std::string m_Body;
};
std::vector<tLevelChunk> SplitLevel(const std::string& file);
// Chunks back into a file; each body as given, its size field its length.
std::string JoinLevel(const std::vector<tLevelChunk>& chunks);

} // namespace tools
