/*
 * Builds small BSP levels in memory by code and turns them into the bytes of a level file and
 * back. A cLevelBuilder empties the tree it is given, then its methods append records and answer
 * their numbers, which later calls use to refer to them. Order matters: a quad joins the leaf
 * added last, brushes of one group must stand in a row, and Finish comes after them to flatten the
 * leaves' lists, link the records and validate. The Build functions drive this for whole levels.
 * SaveLevel and SavePortalFile go through a scratch file, ReadLevel loads bytes into a tree, and
 * SplitLevel and JoinLevel take a file's chunks apart and put them together.
 */
#include "tools/levelbuilder/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <unistd.h>

#include "engine/core/io/MemFile.h"
#include "engine/core/math/Vector.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspModel.h"
#include "engine/world/bsp/BspRain.h"

namespace tools {

namespace {

// How far the floor slabs of BuildRooms reach below y = 0. The bounds of the nodes and of the zone
// go down by the same amount, so they must change together. The arch over room 0 also takes its
// heights from it: 16 at the sides and 64 in the middle column.
constexpr float kFloorDepth = 16.0f;

tAABB Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return tAABB(x0, y0, z0, x1, y1, z1);
}

// The second texture set starts as a copy of the first; Sky overwrites it with the clouds'
// coordinates. Whatever else the vertex holds stays zero.
tBspVertex Vertex(const tVect3& pos, const tVect3& normal, float u, float v)
{
    tBspVertex vertex{};
    vertex.m_vPos = pos;
    vertex.m_vNormal = normal;
    vertex.m_fU = u;
    vertex.m_fV = v;
    vertex.m_fLU = u;
    vertex.m_fLV = v;
    return vertex;
}

// A sky point's place on a plane of clouds over the eye, by its direction alone, so that the
// faces that share an edge share their coordinates along it: the clouds run on across the
// edges, thinning out toward the horizon. The second texture set carries it.
void CloudCoordinates(const tVect3& pos, float& u, float& v)
{
    // The horizon term keeps the divisor at 0.3 or more, as a direction at or below the horizon
    // has its height clamped to 0. Straight up gives height 1.3 and u = v = 0.5; level along +x
    // gives u = 0.5 + 0.5 / 0.3, about 2.17. The position must not be the origin, or the length
    // divides by zero; Sky's points have one coordinate at 1 or -1, so their length is at least 1.
    constexpr float kHorizon = 0.3f, kScale = 0.5f;
    const float length = std::sqrt(pos.x * pos.x + pos.y * pos.y + pos.z * pos.z);
    const float height = std::max(pos.y / length, 0.0f) + kHorizon;
    u = 0.5f + kScale * pos.x / length / height;
    v = 0.5f + kScale * pos.z / length / height;
}

// Copies at most size - 1 characters, so a longer name is cut and still ends in a NUL. The whole
// field is zeroed, which keeps the bytes after the name the same from one build to the next. The
// size must be at least 1.
void Name(char* dst, size_t size, const char* name)
{
    memset(dst, 0, size);
    strncpy(dst, name, size - 1);
}

// The surface's own shader stays -1 here: the number a caller passes goes into the tBspSurfInfo
// with the same index, made by NewInfo. The two arrays must therefore grow together, as Quad and
// EmptySurface see to.
tBspSurf NewSurf(int plane, uint32_t flags)
{
    tBspSurf surf{};
    surf.m_dwPlane = uint32_t(plane);
    surf.m_dwFlags = flags;
    surf.m_nDrawPos = -1;
    surf.m_wFirstDecal = 0xFFFF;
    surf.m_nShader = -1;
    surf.m_nLightmap = -1;
    return surf;
}

// The shader number is cut to 16 bits. A light sample of -1 stands for none, and EmptySurface
// gives a light frame only when there is a sample.
tBspSurfInfo NewInfo(int shader, int32_t lightSample, uint16_t frames = 0)
{
    tBspSurfInfo info{};
    info.m_nShader = int16_t(shader);
    info.m_nLightSample = lightSample;
    info.m_wLightFrames = frames;
    return info;
}

// The six sides of a box as planes pointing out of it: +x, -x, +y, -y, +z, -z.
void BoxPlanes(cLevelBuilder& b, const tAABB& box, int (&planes)[6])
{
    // A plane holds the points where normal * p = dist, so the side at the box's minimum has its
    // distance negated along with its normal. A box from x = 100 to 150 gives (1, 0, 0) at 150 and
    // (-1, 0, 0) at -100. A minimum of 0 gives -0.0, which compares equal to 0.0 in Plane and so
    // finds the same record.
    for (int axis = 0; axis < 3; ++axis) {
        tVect3 normal(0.0f, 0.0f, 0.0f);
        normal[axis] = 1.0f;
        planes[2 * axis] = b.Plane(normal, box.max[axis]);
        normal[axis] = -1.0f;
        planes[2 * axis + 1] = b.Plane(normal, -box.min[axis]);
    }
}

// The faces of a box but its bottom, each on its side's plane; answers the surface of each
// side in BoxPlanes' order, -1 for the bottom.
std::array<int, 6> BoxFaces(cLevelBuilder& b, const tAABB& box, int shader, const int (&planes)[6])
{
    // The faces go through Quad, so they join the last leaf added; call it after that leaf's Leaf
    // and before the next one.
    std::array<int, 6> surfs{};
    for (int side = 0; side < 6; ++side) {
        // The two axes across the side follow its own in cyclic order: for y, side 2, u is z and v
        // is x. Between them the three assignments below fill all coordinates of a corner, and the
        // corners go round the face: (min, min), (max, min), (max, max), (min, max).
        const int axis = side / 2, u = (axis + 1) % 3, v = (axis + 2) % 3;
        // Side 3 is -y. Its slot still gets a value, so that the answer can be indexed by side
        // next to the planes.
        if (side == 3) {
            surfs[size_t(side)] = -1;
            continue;
        }
        tVect3 corners[4];
        for (int c = 0; c < 4; ++c) {
            corners[c][axis] = side % 2 == 0 ? box.max[axis] : box.min[axis];
            corners[c][u] = c == 1 || c == 2 ? box.max[u] : box.min[u];
            corners[c][v] = c >= 2 ? box.max[v] : box.min[v];
        }
        surfs[size_t(side)] = b.Quad(shader, planes[side], corners);
    }
    return surfs;
}

} // namespace

// Whatever the tree held is freed here, so a second builder on the same tree would throw away the
// first one's work. Fields set straight on the level, such as BuildRooms' version, have to be set
// after this.
cLevelBuilder::cLevelBuilder(cBspTree& level) : m_Level(level)
{
    m_Level.Free();
    // The major version sits in the high byte and the minor in the low one.
    m_Level.m_Info.m_wVersion = uint16_t(cBspTree::LATEST_MAJOR << 8 | cBspTree::LATEST_MINOR);
    m_Level.m_Info.m_nLightSamples = 0;
}

// Planes are shared: an equal normal and distance answers the plane already there. That is how a
// slab's top and the floor quad over it come to name one plane. The comparison is exact, so values
// reached by different roundings make two planes, and a plane and its opposite stay apart. The
// search is linear over the planes so far.
int cLevelBuilder::Plane(const tVect3& normal, float dist)
{
    std::vector<tBspPlane>& planes = m_Level.m_Planes;
    for (size_t i = 0; i < planes.size(); ++i)
        if (planes[i].m_vNormal.x == normal.x && planes[i].m_vNormal.y == normal.y
            && planes[i].m_vNormal.z == normal.z && planes[i].m_fDist == dist)
            return int(i);
    tBspPlane plane{};
    plane.m_vNormal = normal;
    plane.m_fDist = dist;
    // Types 0 to 2 are for normals along +x, +y and +z, and 3 to 5 for those along -x, -y and -z.
    // A slanted normal keeps the 3 set here. The tests are exact, so an axis plane needs a
    // component of exactly 1 or -1.
    plane.m_wType = 3;
    for (uint16_t axis = 0; axis < 3; ++axis)
        if (normal[axis] == 1.0f && normal[(axis + 1) % 3] == 0.0f && normal[(axis + 2) % 3] == 0.0f)
            plane.m_wType = axis;
        else if (normal[axis] == -1.0f && normal[(axis + 1) % 3] == 0.0f && normal[(axis + 2) % 3] == 0.0f)
            plane.m_wType = uint16_t(3 + axis);
    plane.m_wSignBits = BspSignBits(normal);
    planes.push_back(plane);
    return int(planes.size() - 1);
}

// Unlike Plane this looks for no equal record: two calls with one name make two shaders. Ask once
// and keep the number.
int cLevelBuilder::Shader(const char* name)
{
    tBspShader shader{};
    Name(shader.m_szName, sizeof shader.m_szName, name);
    shader.m_nIndex = -1;
    m_Level.m_Shaders.push_back(shader);
    return int(m_Level.m_Shaders.size() - 1);
}

// A new leaf's run of surfaces starts at the next surface to be added, so its quads must follow
// before another leaf is made. Tree nodes name leaf n as ~n.
int cLevelBuilder::Leaf(const tAABB& bounds, uint16_t content, uint16_t zone)
{
    tBspLeaf leaf{};
    leaf.m_nFirstSurf = int32_t(m_Level.m_Surfs.size());
    leaf.m_anFirstLink[0] = leaf.m_anFirstLink[1] = -1;
    leaf.m_Bounds = bounds;
    leaf.m_wContent = content;
    leaf.m_wZone = zone;
    m_Level.m_Leafs.push_back(leaf);
    // The builder's lists run in step with the level's leaves, and Finish reads both by one index.
    // A leaf pushed straight onto the level would have no lists there.
    m_LeafLists.emplace_back();
    return int(m_Level.m_Leafs.size() - 1);
}

// A child above 0 is a node, one below 0 is a leaf's number inverted (~0 = -1 is leaf 0), and 0
// leads nowhere, which is free to mean that as the root is nobody's child. Children may name nodes
// that are added later. The plane's number is cut to 16 bits, so planes of the tree should be made
// early.
int cLevelBuilder::Node(int plane, int16_t front, int16_t back, const tAABB& bounds)
{
    tBspNode node{};
    node.m_wPlane = uint16_t(plane);
    node.m_nFront = front;
    node.m_nBack = back;
    node.m_Bounds = bounds;
    m_Level.m_Nodes.push_back(node);
    return int(m_Level.m_Nodes.size() - 1);
}

// The corners must go round the face, in either direction, and lie on the plane given. The texture
// runs once across the quad: u is 1 at corners 1 and 2, v is 1 at corners 2 and 3.
int cLevelBuilder::Quad(int shader, int plane, const tVect3 (&corners)[4], int32_t lightSample)
{
    tBspSurf surf = NewSurf(plane, 0);
    const tVect3 normal = m_Level.m_Planes[plane].m_vNormal;
    tAABB bounds(corners[0], corners[0]);
    for (int i = 0; i < 4; ++i) {
        m_Level.m_SurfVerts.push_back(Vertex(corners[i], normal, float(i == 1 || i == 2), float(i >= 2)));
        for (int axis = 0; axis < 3; ++axis) {
            bounds.min[axis] = std::min(bounds.min[axis], corners[i][axis]);
            bounds.max[axis] = std::max(bounds.max[axis], corners[i][axis]);
        }
    }
    // The renderer keeps triangles clockwise as seen from their front: the plane's normal side.
    const tVect3 turn = VecCross(VecDiff(corners[1], corners[0]), VecDiff(corners[2], corners[0]));
    // The cross product of the first triangle tells which way the corners turn. For a floor with
    // corners (0, 0, 0), (s, 0, 0), (s, 0, s) it is (0, -s * s, 0), against the upward normal, so
    // the first row swaps the triangles round; otherwise the corners' own order is kept. The
    // indexes count from the surface's own first vertex, not from the start of the level's array.
    static constexpr uint16_t kFacing[2][6] = { { 0, 2, 1, 0, 3, 2 }, { 0, 1, 2, 0, 2, 3 } };
    for (uint16_t index : kFacing[VecDot(turn, normal) >= 0.0f ? 1 : 0])
        m_Level.m_SurfIndexes.push_back(index);
    surf.m_Bounds = bounds;
    surf.m_nNumVerts = 4;
    surf.m_wNumIndexes = 6;
    const int index = int(m_Level.m_Surfs.size());
    m_Level.m_Surfs.push_back(surf);
    m_Level.m_SurfInfos.push_back(NewInfo(shader, lightSample));
    // The surface joins the last leaf when it continues the leaf's run.
    if (!m_Level.m_Leafs.empty()) {
        tBspLeaf& leaf = m_Level.m_Leafs.back();
        // A leaf that starts at surface 5 and has 2 takes surface 7 and then counts 3. Once
        // EmptySurface has put records in between, the sum falls short of the index, so a later
        // quad is left out of the leaf rather than breaking its run.
        if (leaf.m_nFirstSurf + leaf.m_wNumSurfs == index)
            ++leaf.m_wNumSurfs;
    }
    return index;
}

// A surface without vertices or indexes, used by Patch3x3 as a placeholder for geometry that is
// made from control points. It is never counted in a leaf's run: a patch reaches its leaf through
// LeafPatch instead.
int cLevelBuilder::EmptySurface(int shader, int plane, int32_t lightSample)
{
    m_Level.m_Surfs.push_back(NewSurf(plane, BSP_SURF_STORED_EMPTY));
    m_Level.m_SurfInfos.push_back(NewInfo(shader, lightSample, lightSample >= 0 ? 1 : 0));
    return int(m_Level.m_Surfs.size() - 1);
}

// Takes the points in rows of three and lays down four empty surfaces in a row: the two caps, then
// the two strips between the rows. The answer is the patch's number, which the caller still has to
// give to a leaf with LeafPatch. The normalY goes into each attribute: 127 for a patch facing up,
// -127 for one facing down.
int cLevelBuilder::Patch3x3(int shader, int plane, int32_t lightSample, const tVect3 (&points)[9],
                            const tVect3 (&caps)[2], int8_t normalY)
{
    const int first = EmptySurface(shader, plane, lightSample);
    for (int s = 1; s < 4; ++s)
        EmptySurface(shader, plane, lightSample);
    tBspBezier patch{};
    patch.m_wNumSurfs = 4;
    patch.m_wWidth = 3;
    patch.m_nFirstSurf = first;
    patch.m_aCaps[0] = { first, 1, nullptr };
    patch.m_aCaps[1] = { first + 1, 1, nullptr };
    patch.m_nNumStrips = 2;
    patch.m_avCapCentre[0] = caps[0];
    patch.m_avCapCentre[1] = caps[1];
    // The low end above the high end makes the range empty, so no value lies within it as built.
    patch.m_fValidLow = 1.0f;
    patch.m_fValidHigh = -1.0f;
    m_Level.m_Beziers.push_back(patch);
    m_Level.m_PatchStrips.push_back({ first + 2, 0, nullptr });
    m_Level.m_PatchStrips.push_back({ first + 3, 0, nullptr });
    const bool lightmap = lightSample >= 0;
    // Texture coordinates go 0, 512, 1024 over the three points and lightmap ones 0, 16000, 32000,
    // which still fits 16 bits. Without a light sample the lightmap coordinates stay zero.
    auto attr = [&](int k, int row) {
        tBspPatchAttr a{};
        a.m_anNormal[1] = normalY;
        a.m_wU = uint16_t(k * 512);
        a.m_wV = uint16_t(row * 512);
        if (lightmap) {
            a.m_wLU = uint16_t(k * 16000);
            a.m_wLV = uint16_t(row * 16000);
        }
        return a;
    };
    // The order of the attributes has to match that of the surfaces above: caps first, then
    // strips. Each cap takes its middle point's attribute and then its three points', 4 for row 0
    // and 4 for row 2.
    for (int row : { 0, 2 }) {
        m_Level.m_PatchAttrs.push_back(attr(1, row));
        for (int k = 0; k < 3; ++k)
            m_Level.m_PatchAttrs.push_back(attr(k, row));
    }
    // A strip goes zigzag between its two rows: (k 0, row 0), (k 0, row 1), (k 1, row 0) and so
    // on, 6 to a strip. With the caps' 8 that makes 20 attributes per patch.
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 3; ++k) {
            m_Level.m_PatchAttrs.push_back(attr(k, r));
            m_Level.m_PatchAttrs.push_back(attr(k, r + 1));
        }
    for (const tVect3& point : points)
        m_Level.m_PatchPoints.push_back(point);
    return int(m_Level.m_Beziers.size()) - 1;
}

int cLevelBuilder::Zone(const tAABB& bounds, uint16_t firstLeaf, uint16_t leafs)
{
    tBspZone zone{};
    // The number of leaves goes in the low half and the first leaf in the high half: 4 leaves from
    // leaf 2 give 0x00020004. The zone's list, leaves and portals are not filled here; BuildRooms
    // appends them itself.
    zone.m_dwOpaque = uint32_t(leafs) | uint32_t(firstLeaf) << 16;
    zone.m_Bounds = bounds;
    m_Level.m_Zones.push_back(zone);
    return int(m_Level.m_Zones.size() - 1);
}

// The closing NUL is added to empty text too, so the array is not empty after this call and Finish
// adds no second one.
void cLevelBuilder::EntityText(const std::string& text)
{
    m_Level.m_EntityText = text;
    m_Level.m_EntityText.push_back('\0');
}

// The names must come in the order +x, +y, +z, -x, -y, -z, as the face's number modulo 3 gives its
// axis and its half the sign.
void cLevelBuilder::Sky(const char* const (&faces)[tBspSkyFace::FACES], bool half)
{
    // Six faces of a unit cube, 8 x 8 cells each.
    m_Level.m_Sky.assign(tBspSkyFace::FACES, tBspSkyFace{});
    for (int f = 0; f < tBspSkyFace::FACES; ++f) {
        tBspSkyFace& face = m_Level.m_Sky[size_t(f)];
        Name(face.m_szShader, sizeof face.m_szShader, faces[f]);
        face.m_nShader = -1;
        const int axis = f % 3;
        const float sign = f < 3 ? 1.0f : -1.0f;
        for (int cell = 0; cell < 64; ++cell)
            for (int corner = 0; corner < 4; ++corner) {
                // Bit 0 of the corner steps to the next column and bit 1 to the next row. Corner 3
                // of cell 9, which is column 1 of row 1, gets u = v = 2 / 8. Neighbouring cells
                // work out their shared corners from the same numbers, so they meet exactly.
                const float u = float(cell % 8 + (corner & 1)) / 8.0f;
                const float v = float(cell / 8 + (corner >> 1)) / 8.0f;
                tVect3 pos(0.0f, 0.0f, 0.0f), normal(0.0f, 0.0f, 0.0f);
                pos[axis] = sign;
                // Rows climb the X faces, columns the Z faces: a half sky keeps their upper halves.
                const int uAxis = axis == 0 ? 2 : (axis == 1 ? 0 : 1);
                pos[uAxis] = 2.0f * u - 1.0f;
                // The axis numbers add up to 3, so this is the one left over: y for the X faces, z
                // for the Y faces and x for the Z faces.
                pos[3 - axis - uAxis] = 2.0f * v - 1.0f;
                // The sky is seen from within the cube, so the normals point in.
                normal[axis] = -sign;
                tBspVertex vertex = Vertex(pos, normal, u, v);
                CloudCoordinates(pos, vertex.m_fLU, vertex.m_fLV);
                face.m_aCells[cell].m_aCorners[corner] = vertex;
            }
    }
    m_Level.m_SkyInfo = { 1, half ? 1u : 0u, 0, 1.0f };
}

// The rows are kept as given, one after another in a single array with no offsets; the caller lays
// them out. BuildCTBRooms passes one byte per room.
void cLevelBuilder::PlainVis(const std::vector<uint8_t>& rows)
{
    m_Level.m_Vis = rows;
    m_Level.m_bPlainVis = true;
}

// Each row's offset is taken before its bytes are added, as packed rows differ in length. The
// arrays are emptied first, so a second call replaces the rows.
void cLevelBuilder::PackedVis(const std::vector<std::vector<uint8_t>>& rows)
{
    m_Level.m_VisOffsets.clear();
    m_Level.m_VisPacked.clear();
    for (const std::vector<uint8_t>& row : rows) {
        m_Level.m_VisOffsets.push_back(uint32_t(m_Level.m_VisPacked.size()));
        const std::string packed = PackVisRow(row);
        m_Level.m_VisPacked.insert(m_Level.m_VisPacked.end(), packed.begin(), packed.end());
    }
    m_Level.m_bPackedVis = true;
}

bool cLevelBuilder::Terrain(const std::string& block, const std::string& dirMap, uint32_t visLevel,
                            const std::vector<uint8_t>& visRows, std::string& why)
{
    return LoadTerrain(new cColormapTerrain, block, dirMap, visLevel, visRows, why);
}

bool cLevelBuilder::BlendTerrain(const std::string& chunk, std::string& why, const std::string& dirMap,
                                 uint32_t visLevel, const std::vector<uint8_t>& visRows)
{
    return LoadTerrain(new cBlendTerrain, chunk, dirMap, visLevel, visRows, why);
}

// Takes over the terrain it is given: the level holds it from the start, in place of any terrain
// it had. When the block fails, the terrain is deleted and the level's pointer cleared. When only
// the dir map fails, the terrain stays with the level, but the visibility level and rows are not
// set.
bool cLevelBuilder::LoadTerrain(cTerrain* terrain, const std::string& block, const std::string& dirMap,
                                uint32_t visLevel, const std::vector<uint8_t>& visRows, std::string& why)
{
    delete m_Level.m_pTerrain;
    m_Level.m_pTerrain = terrain;
    cMemFile body;
    body.Open(block.data(), int64_t(block.size()));
    if (!terrain->Load(&body, 0, 0)) {
        delete m_Level.m_pTerrain;
        m_Level.m_pTerrain = nullptr;
        why = "the terrain's block does not load";
        return false;
    }
    if (!dirMap.empty()) {
        cMemFile map;
        map.Open(dirMap.data(), int64_t(dirMap.size()));
        if (!terrain->LoadDirMap(&map)) {
            why = "the terrain's dir map does not load";
            return false;
        }
    }
    m_Level.m_dwTerVisLevel = visLevel;
    m_Level.m_TerVis = visRows;
    // No rows means a terrain without visibility, so the flag follows the rows rather than the
    // call.
    m_Level.m_bTerVis = !visRows.empty();
    return true;
}

// Call it last, once all leaves, surfaces and lists are in. It turns the lists gathered per leaf
// into the level's one flat array, links the records by their counts and answers what Validate
// says. Records changed afterwards need another Validate, as in BuildShaderRooms.
bool cLevelBuilder::Finish(std::string& why)
{
    cBspTree& level = m_Level;
    // The game refuses a level without entity text: one without entities holds its lone NUL.
    if (level.m_EntityText.empty())
        level.m_EntityText.push_back('\0');
    // Filled anew from the builder's lists, so that running Finish twice does not double them.
    level.m_LeafLists.clear();
    for (size_t i = 0; i < level.m_Leafs.size(); ++i) {
        tBspLeaf& leaf = level.m_Leafs[i];
        const auto& lists = m_LeafLists[i];
        // The lists stand in a fixed order: portals, patches, models, invisible brushes. The flat
        // array holds no marks between them, so the counts here and the order of the copying below
        // must agree for LinkLeafLists to find each part. The counts are cut to 16 bits.
        leaf.m_wNumPortals = uint16_t(lists[0].size());
        leaf.m_wNumPatches = uint16_t(lists[1].size());
        leaf.m_wNumModels = uint16_t(lists[2].size());
        leaf.m_wNumInvBrushes = uint16_t(lists[3].size());
        for (const std::vector<uint16_t>& list : lists)
            level.m_LeafLists.insert(level.m_LeafLists.end(), list.begin(), list.end());
    }
    for (tBspZonePortal& portal : level.m_ZonePortals)
        portal.m_dwState |= BSP_PORTAL_OPEN;
    level.RecomputeBrushGroupBounds();
    // A braced list runs its calls in the order written, and all eight have run before the first
    // answer is looked at. When several fail, why names the first in this order.
    const struct
    {
        bool m_bLinked;
        const char* m_pszWhat;
    } links[] = {
        { level.LinkLeafLists(), "the leaves' lists" },      { level.LinkSurfaces(), "the surfaces' geometry" },
        { level.LinkInvBrushes(), "the invisible brushes" }, { level.LinkBrushModels(), "the brush models" },
        { level.LinkZones(), "the zones' lists" },           { level.LinkFogGroups(), "the fog groups' lists" },
        { level.LinkEnvs(), "the environment points" },      { level.LinkPatches(), "the patches" },
    };
    for (const auto& link : links)
        if (!link.m_bLinked) {
            why = std::string(link.m_pszWhat) + " do not fit their counts";
            return false;
        }
    return level.Validate(why);
}

// Bytes 0x00 and 0xFF are written with a second byte for the length of their run less one; other
// bytes stand for themselves. So 00 00 00 05 FF packs to 00 02 05 FF 00. An empty row packs to
// nothing.
std::string PackVisRow(const std::vector<uint8_t>& row)
{
    std::string packed;
    for (size_t i = 0; i < row.size();) {
        const uint8_t b = row[i];
        if (b != 0x00 && b != 0xFF) {
            packed.push_back(char(b));
            ++i;
            continue;
        }
        size_t run = 1;
        // A run stops at 256, the longest that fits the length byte. A row of 300 zeros therefore
        // takes two runs, of 256 and 44: 00 FF 00 2B.
        while (i + run < row.size() && row[i + run] == b && run < 256)
            ++run;
        packed.push_back(char(b));
        packed.push_back(char(run - 1));
        i += run;
    }
    return packed;
}

// Makes the planes and the drawn faces but no brush. The faces must be added while their leaf is
// the last one, and the brush only when its group is being filled, so AddSolidBrush takes the
// answer later.
tSolidBox SolidBoxFaces(cLevelBuilder& b, const tAABB& box, int shader)
{
    tSolidBox solid;
    solid.m_Box = box;
    BoxPlanes(b, box, solid.m_anPlanes);
    solid.m_Surfs = BoxFaces(b, box, shader, solid.m_anPlanes);
    return solid;
}

// The sides keep the order of BoxPlanes, with a surface of -1 at the bottom, which has no face.
// The brush belongs to no leaf until a group's range covers it, so add it next to that group's
// other brushes.
void AddSolidBrush(cBspTree& level, const tSolidBox& box, int32_t texInfo)
{
    tBspBrush brush{};
    brush.m_nFirstSide = int32_t(level.m_BrushSides.size());
    brush.m_nNumSides = 6;
    brush.m_dwContents = BSP_CONTENT_SOLID_SHADER;
    brush.m_Bounds = box.m_Box;
    level.m_Brushes.push_back(brush);
    for (int side = 0; side < 6; ++side)
        level.m_BrushSides.push_back({ box.m_anPlanes[side], box.m_Surfs[size_t(side)], texInfo });
}

// Adds a model of one hull: 6 faces, 4 points to a face and an extra record to each point. The
// records are given counts rather than starting numbers, so a model's hull, faces and points must
// go in together and in the models' order. Bounds are in the level's space, round the origin,
// while the hull's centre, faces and points are in the model's own space.
void AddBoxBrushModel(cBspTree& level, const char* name, int32_t flags, const tVect3& origin, const tVect3& half,
                      int32_t shader)
{
    tBspBrushModel model{};
    Name(model.m_szName, sizeof model.m_szName, name);
    model.m_nValue = flags;
    model.m_nNumHulls = 1;
    model.m_vOrigin = origin;
    // Elements 0, 4 and 8 are the diagonal of a 3 x 3 matrix: no rotation.
    for (int i = 0; i < 3; ++i)
        model.m_afRot[4 * i] = 1.0f;
    model.m_Bounds = tAABB(origin.x - half.x, origin.y - half.y, origin.z - half.z, origin.x + half.x,
                           origin.y + half.y, origin.z + half.z);
    model.m_avAxes[0] = tVect3(half.x, 0.0f, 0.0f);
    model.m_avAxes[1] = tVect3(0.0f, half.y, 0.0f);
    model.m_avAxes[2] = tVect3(0.0f, 0.0f, half.z);
    const int index = int(level.m_BrushModels.size());
    level.m_BrushModels.push_back(model);
    tBspBrushModelHull hull{};
    hull.m_nNumFaces = 6;
    hull.m_vCentre = tVect3(0.0f, 0.0f, 0.0f);
    hull.m_avAxes[0] = tVect3(1.0f, 0.0f, 0.0f);
    hull.m_avAxes[1] = tVect3(0.0f, 1.0f, 0.0f);
    hull.m_avAxes[2] = tVect3(0.0f, 0.0f, 1.0f);
    hull.m_vHalf = half;
    hull.m_Bounds = model.m_Bounds;
    level.m_BrushModelHulls.push_back(hull);
    for (int f = 0; f < 6; ++f) {
        const int axis = f / 2;
        const float sign = f % 2 ? -1.0f : 1.0f;
        tBspBrushModelFace face{};
        face.m_vNormal[axis] = sign;
        // The box is centred on the model's origin, so two opposite faces have the same distance
        // and differ only in their normals.
        face.m_fDist = half[axis];
        face.m_wType = uint16_t(sign > 0 ? axis : 3 + axis);
        face.m_wSignBits = BspSignBits(face.m_vNormal);
        face.m_nShader = shader;
        face.m_nNumPoints = 4;
        face.m_vS[(axis + 1) % 3] = 1.0f;
        face.m_vT[(axis + 2) % 3] = 1.0f;
        face.m_nFirstDecal = -1;
        level.m_BrushModelFaces.push_back(face);
        // Round the face, so that its edges turn one way.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int p = 0; p < 4; ++p) {
            tVect3 point(0.0f, 0.0f, 0.0f);
            point[axis] = sign * half[axis];
            point[u] = (p == 1 || p == 2) ? half[u] : -half[u];
            point[v] = p >= 2 ? half[v] : -half[v];
            level.m_FacePoints.push_back(point);
            tBspFacePointExtra extra{};
            // A pattern that changes with the model, face, point and byte, wrapping at 256: byte 3
            // of point 2 on face 1 of model 0 is 16 + 8 + 3 = 27.
            for (int k = 0; k < 12; ++k)
                extra.m_abData[k] = uint8_t(16 * f + 4 * p + k + 7 * index);
            level.m_FaceExtras.push_back(extra);
        }
    }
}

// Lays rooms in a row along x, each a cube of the plan's size. The steps depend on each other:
// nodes first, then for each room its leaf with floor and wall faces, then the brushes in groups,
// and with every chunk asked for a sample of each remaining kind of record. On false the level may
// be left half built.
bool BuildRooms(cBspTree& level, const tRoomsPlan& plan, std::string& why)
{
    cLevelBuilder b(level);
    const int rooms = plan.m_nRooms;
    const float size = plan.m_fSize;
    // Rooms are named by 16-bit numbers that may be inverted for the tree, so 30000 stays within
    // what a node's child can hold.
    if (rooms < 1 || rooms > 30000) {
        why = "a level of " + std::to_string(rooms) + " rooms";
        return false;
    }
    const bool every = plan.m_bEveryChunk;
    level.m_Info.m_wVersion = plan.m_wVersion;
    level.m_Info.m_nFullVis = 1;
    Name(level.m_Info.m_szComputer, sizeof level.m_Info.m_szComputer, "tolvar level builder");

    const int floorShader = b.Shader("textures/floor");
    const int patchShader = b.Shader("textures/arch");
    const int floorPlane = b.Plane(tVect3(0.0f, 1.0f, 0.0f), 0.0f);
    auto room = [&](int i) { return Box(i * size, 0.0f, 0.0f, (i + 1) * size, size, size); };
    const tAABB all = Box(0.0f, -kFloorDepth, 0.0f, rooms * size, size, size);

    // The tree: node k cuts at x = (k + 1) * size, room k behind it.
    for (int k = 0; k + 1 < rooms; ++k) {
        const int plane = b.Plane(tVect3(1.0f, 0.0f, 0.0f), (k + 1) * size);
        // With 3 rooms of 512, node 0 cuts at 512 with node 1 in front and room 0 behind; node 1
        // cuts at 1024 with room 2 in front and room 1 behind. The last node ends in two leaves. A
        // single room makes no node at all.
        const int16_t front = k + 2 < rooms ? int16_t(k + 1) : int16_t(~(rooms - 1));
        b.Node(plane, front, int16_t(~k), Box(k * size, -kFloorDepth, 0.0f, rooms * size, size, size));
    }
    std::vector<int> floors;
    // Per room, its walls: each one's planes and faces.
    std::vector<std::vector<tSolidBox>> walls(static_cast<size_t>(rooms));
    for (int i = 0; i < rooms; ++i) {
        b.Leaf(room(i), 0, 0);
        const tVect3 corners[4] = { tVect3(i * size, 0.0f, 0.0f), tVect3((i + 1) * size, 0.0f, 0.0f),
                                    tVect3((i + 1) * size, 0.0f, size), tVect3(i * size, 0.0f, size) };
        // The floor must be the leaf's first surface: the brush side below takes it from floors,
        // and BuildShaderRooms finds it by the leaf's m_nFirstSurf.
        floors.push_back(b.Quad(floorShader, floorPlane, corners, every ? 0 : -1));
        for (const tAABB& box : plan.m_Walls) {
            const tAABB inside = room(i);
            // A wall must fit into one room whole; touching its sides is allowed. One that crosses
            // from room to room fits neither, is skipped by both and shows up in the count after
            // the loop.
            if (box.min.x < inside.min.x || box.max.x > inside.max.x || box.min.z < inside.min.z
                || box.max.z > inside.max.z || box.min.y < 0.0f || box.max.y > size)
                continue;
            walls[size_t(i)].push_back(SolidBoxFaces(b, box, floorShader));
        }
    }
    size_t placedWalls = 0;
    for (const auto& inRoom : walls)
        placedWalls += inRoom.size();
    if (placedWalls != plan.m_Walls.size()) {
        why = "a wall outside every room";
        return false;
    }

    // A floor slab under each room, its top side the room's floor; an invisible box in its middle.
    for (int i = 0; i < rooms; ++i) {
        const tAABB slab = Box(i * size, -kFloorDepth, 0.0f, (i + 1) * size, 0.0f, size);
        int planes[6];
        BoxPlanes(b, slab, planes);
        tBspBrush brush{};
        brush.m_nFirstSide = int32_t(level.m_BrushSides.size());
        brush.m_nNumSides = 6;
        brush.m_dwContents = plan.m_dwFloorContents;
        brush.m_Bounds = slab;
        tBspBrushGroup group{};
        group.m_wFirstBrush = uint16_t(level.m_Brushes.size());
        // The group is a range of brushes: the slab, then this room's walls. Both must be pushed
        // in this pass of the loop, before the next room's slab.
        group.m_wNumBrushes = uint16_t(1 + walls[size_t(i)].size());
        level.m_Brushes.push_back(brush);
        for (int side = 0; side < 6; ++side)
            level.m_BrushSides.push_back({ planes[side], side == 2 ? floors[i] : -1, every ? 0 : -1 });
        for (const tSolidBox& wall : walls[size_t(i)])
            AddSolidBrush(level, wall, every ? 0 : -1);
        level.m_BrushGroups.push_back(group);
        level.m_Leafs[i].m_wFirstBrushGroup = uint16_t(i);
        level.m_Leafs[i].m_wNumBrushGroups = 1;

        const float q = size / 4;
        // A quarter of the room is left free on each side: in room 1 of size 512 the box goes from
        // 640 to 896 in x and from 128 to 384 in y and z.
        const tAABB clip = Box(i * size + q, q, q, (i + 1) * size - q, size - q, size - q);
        BoxPlanes(b, clip, planes);
        tBspInvBrush inv{};
        inv.m_dwContents = i == 0 ? 0x400 : 0x200;
        inv.m_nNumPlanes = 6;
        inv.m_Bounds = clip;
        level.m_InvBrushes.push_back(inv);
        for (int plane : planes)
            level.m_InvBrushPlanes.push_back(uint32_t(plane));
        // One owner entry per invisible brush, in step with m_InvBrushes; -1 where there is none.
        level.m_InvOwners.push_back(every && i == 0 ? 0 : -1);
        b.LeafInvBrush(i, uint16_t(i));
    }
    for (int i = 0; i + 1 < rooms; ++i) {
        // Portal i joins rooms i and i + 1, and both leaves list it.
        level.m_Portals.push_back({ { uint16_t(i), uint16_t(i + 1) } });
        b.LeafPortal(i, uint16_t(i));
        b.LeafPortal(i + 1, uint16_t(i));
    }
    // Each room sees itself and its neighbours.
    std::vector<std::vector<uint8_t>> rows(size_t(rooms), std::vector<uint8_t>(size_t(rooms + 7) / 8, 0));
    for (int i = 0; i < rooms; ++i)
        for (int j = std::max(0, i - 1); j <= std::min(rooms - 1, i + 1); ++j)
            rows[i][j / 8] |= uint8_t(1 << (j % 8));
    b.PackedVis(rows);

    if (every) {
        const char* const faces[] = { "sky/clouds_px", "sky/clouds_py", "sky/clouds_pz",
                                      "sky/clouds_nx", "sky/clouds_ny", "sky/clouds_nz" };
        b.Sky(faces, plan.m_bHalfSky);

        // An arch over room 0: a patch 3 points wide and 3 rows deep, with both caps.
        const float q = size / 4;
        tVect3 arch[9];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                arch[3 * r + k] = tVect3((k + 1) * q, k == 1 ? 4 * kFloorDepth : kFloorDepth, (r + 1) * q);
        b.Patch3x3(patchShader, floorPlane, 0, arch, { tVect3(2 * q, 8.0f, q), tVect3(2 * q, 8.0f, 3 * q) }, 127);
        b.LeafPatch(0, 0);

        // Brush models, in model space about their origins: a door in the wall between rooms 0
        // and 1 (one hull of six faces, bounds from its box, and two meshes, one of each vertex
        // kind), a pool of water in the last room (one hull, bounds from its points), and a
        // ladder in room 1 (one hull, bounds from its box).
        tBspShader doorShader{};
        Name(doorShader.m_szName, sizeof doorShader.m_szName, "models/door");
        doorShader.m_nIndex = -1;
        level.m_BrushModelShaders.push_back(doorShader);
        // Added first, so the door is brush model 0; the mesh count set further down relies on
        // that. Its box reaches 8 to each side of the plane between the rooms, from the floor up
        // to half the room's height.
        AddBoxBrushModel(level, kRoomsDoorName, cBspModel::DEF_BOX_BOUNDS, tVect3(size, q, 2 * q),
                         tVect3(8.0f, q, q), 0);
        AddBoxBrushModel(level, kRoomsWaterName, 0, tVect3((rooms - 0.5f) * size, q / 2, 2 * q),
                         tVect3(q, q / 2, q), 0);
        for (const tRoomsPlan::tBoxModel& box : plan.m_BoxModels)
            AddBoxBrushModel(level, box.m_pszName, cBspModel::DEF_BOX_BOUNDS, box.m_vOrigin, box.m_vHalf, 0);
        // The ladder stands in room 1, so a level of one room goes without it.
        if (rooms > 1)
            AddBoxBrushModel(level, kRoomsLadderName, cBspModel::DEF_BOX_BOUNDS,
                             tVect3(kRoomsLadderX, kRoomsLadderY, kRoomsLadderZ),
                             tVect3(kRoomsLadderHalfWidth, kRoomsLadderHalfHeight, kRoomsLadderHalfWidth), 0);
        level.m_BrushModels[0].m_nNumMeshes = 2;
        // Kind 0 stores a position, a normal and one texture set, and kind 1 a whole tBspVertex.
        // Each kind's vertices go to an array of their own, while the indexes of both go to one.
        for (uint16_t kind : { 0, 1 }) {
            tBspBrushModelMesh mesh{};
            mesh.m_wKind = kind;
            mesh.m_wNumVerts = 4;
            mesh.m_wNumIndexes = 6;
            level.m_BrushModelMeshes.push_back(mesh);
            for (int p = 0; p < 4; ++p) {
                const tVect3 pos(0.0f, -q + (p >> 1) * 2 * q, -q + (p & 1) * 2 * q);
                const tVect3 normal(1.0f, 0.0f, 0.0f);
                if (kind == 0)
                    level.m_MeshVerts0.push_back({ pos, normal, float(p & 1), float(p >> 1) });
                else
                    level.m_MeshVerts1.push_back(Vertex(pos, normal, float(p & 1), float(p >> 1)));
            }
            // Clockwise seen from the side the normal names.
            for (uint16_t index : { 0, 3, 1, 0, 2, 3 })
                level.m_MeshIndexes.push_back(index);
        }

        // Static models: a rock and reeds, the reeds past the models with a visibility bit.
        for (const char* name : { "models/rock", "models/reed_a" }) {
            tBspModelName modelName{};
            Name(modelName.m_szName, sizeof modelName.m_szName, name);
            modelName.m_nTreeLevel = -1;
            level.m_ModelNames.push_back(modelName);
        }
        const struct
        {
            uint8_t m_bName;
            int m_nRoom;
            uint32_t m_dwFlags;
        } statics[] = { { 0, 0, 0x10 }, { 0, rooms - 1, 0 }, { 1, 0, 0 } };
        // The loop's number is also the static model's number in the level, as none was added
        // before. Model, placement and leaf entry have to stay in step.
        for (size_t i = 0; i < 3; ++i) {
            tBspStaticModel placed{};
            placed.m_bName = statics[i].m_bName;
            placed.m_wBush = 0xFFFF;
            placed.m_dwFlags = statics[i].m_dwFlags;
            const float x = (statics[i].m_nRoom + 0.5f) * size;
            placed.m_Bounds = Box(x - 16.0f, 0.0f, q - 16.0f, x + 16.0f, 32.0f, q + 16.0f);
            level.m_StaticModels.push_back(placed);
            level.m_Placements.push_back(
                { tVect3(x, 0.0f, q), tVect3(0.0f, 90.0f * i, 0.0f), tVect3(1.0f, 1.0f, 1.0f) });
            b.LeafModel(statics[i].m_nRoom, uint16_t(i));
        }
        level.m_adwVegModels[0] = 1;
        // One byte per room, with bits 0 and 1 set for the two rocks: each room sees both. The
        // reeds, model 2, are the one model counted in m_adwVegModels above and have no bit.
        level.m_ModelsVis.assign(size_t(rooms), 0x03);
        level.m_bModelsVis = true;

        // One zone of every room, a portal where the first room meets the second.
        const int zone = b.Zone(all, 0, uint16_t(rooms));
        // Must match the entries pushed to m_ZoneLists for this zone, as LinkZones checks lists
        // against counts.
        level.m_Zones[zone].m_wNumList = 1;
        level.m_ZoneLists.push_back(0);
        for (int i = 0; i < rooms; ++i) {
            tBspZoneLeaf leaf{};
            leaf.m_nLeaf = int16_t(i);
            level.m_ZoneLeafs.push_back(leaf);
        }
        tBspZonePortal portal{};
        portal.m_dwState = BSP_PORTAL_OPEN;
        // The corners go row by row, not round the edge: z changes with bit 0 and y with bit 1.
        // The portal is flat, so its bounds have no depth in x.
        for (int c = 0; c < 4; ++c)
            portal.m_avCorners[c] = tVect3(size, (c >> 1) * size, (c & 1) * size);
        portal.m_Bounds = Box(size, 0.0f, 0.0f, size, size, size);
        level.m_ZonePortals.push_back(portal);
        level.m_DrawZones.push_back({ 0, 0, all });

        level.m_TexVecs.push_back({ tVect3(1.0f / 64, 0.0f, 0.0f), tVect3(0.0f, 0.0f, 1.0f / 64), 0.0f, 0.0f });
        tBspFogInfo fogInfo{};
        for (int k = 0; k < 40; ++k)
            fogInfo.m_abData[k] = uint8_t(k);
        level.m_FogInfos.push_back(fogInfo);
        tBspFogGroup fogGroup{};
        fogGroup.m_wNumList = 1;
        level.m_FogGroups.push_back(fogGroup);
        level.m_FogGroupLists.push_back(0);
        level.m_Fog = { 0xFF8090A0u, 100.0f, 8000.0f, 1 };

        // Two light samples on one 4 x 4 lightmap, and a static-light block.
        for (int s = 0; s < 2; ++s) {
            tBspLightSample sample{};
            sample.m_fU = 0.5f * s;
            sample.m_vS = tVect3(1.0f / 128, 0.0f, 0.0f);
            sample.m_vT = tVect3(0.0f, 0.0f, 1.0f / 128);
            level.m_LightSamples.push_back(sample);
        }
        // Replaces the 0 set by the builder's constructor and must equal the samples pushed above.
        // The floors and the arch refer to sample 0.
        level.m_Info.m_nLightSamples = 2;
        level.m_nLightmaps = 1;
        level.m_nLightmapWidth = 4;
        level.m_nLightmapHeight = 4;
        level.m_fLightWorldSize = 1.0f;
        // A ramp of greys with full alpha over the 16 texels. The last is 15 * 0x0F = 0xE1 in each
        // channel, so no channel carries into the next.
        for (uint32_t t = 0; t < 16; ++t)
            level.m_Lightmaps.push_back(0xFF000000u | t * 0x0F0F0F);
        tLightSpec lamp;
        lamp.m_vPos = tVect3(256.0f, 64.0f, 256.0f);
        lamp.m_fRange = 256.0f;
        level.m_LightBlock = LightBlock({ 0.25f, 0.25f, 0.25f, 1.0f }, { lamp });

        tBspEnv env{};
        env.m_dwValue = 7;
        env.m_vPos = tVect3(size / 2, size / 2, size / 2);
        level.m_Envs.push_back(env);
        level.m_EnvNames.push_back("sounds/birds");
        level.m_bEax = true;
        tBspEaxZone eaxZone{};
        tBspEaxRecord eaxRecord{};
        for (int k = 0; k < 136; ++k)
            eaxZone.m_abData[k] = uint8_t(255 - k);
        for (int k = 0; k < 20; ++k)
            eaxRecord.m_abData[k] = uint8_t(3 * k);
        level.m_EaxZones.push_back(eaxZone);
        level.m_EaxRecords.push_back(eaxRecord);

        level.m_DebugLines.push_back({ tVect3(0.0f, 1.0f, 0.0f), tVect3(size, 1.0f, size), 0xFFFF0000u });
        level.m_DebugTris.push_back(
            { { tVect3(0.0f, 2.0f, 0.0f), tVect3(q, 2.0f, 0.0f), tVect3(0.0f, 2.0f, q) }, 0xFF00FF00u });
        level.m_DebugBoxes.push_back({ tVect3(q, q, q), tVect3(2 * q, 2 * q, 2 * q), 0xFF0000FFu });

        // Two streaks of rain in the first room, over its floor.
        auto* rain = new cBspRain;
        rain->SetTree(&level);
        for (int s = 0; s < 2; ++s) {
            tBspRainStreak streak{};
            const float x = q + s * q;
            streak.m_Upper = Vertex(tVect3(x, size - 8.0f, 2 * q), tVect3(0.0f, 0.0f, 1.0f), 0.0f, 0.0f);
            streak.m_Lower = Vertex(tVect3(x, 0.0f, 2 * q), tVect3(0.0f, 0.0f, 1.0f), 0.0f, 1.0f);
            streak.m_bFlags = 1;
            streak.m_nSurf = floors[0];
            rain->m_Streaks.push_back(streak);
        }
        rain->m_fWidth = 1.0f;
        // One list per room is needed, even though only room 0 names its two streaks.
        rain->m_LeafStreaks.assign(size_t(rooms), {});
        rain->m_LeafStreaks[0] = { 0, 1 };
        Name(rain->m_szRainShader, cBspRain::SHADER_NAME, "rain/streak");
        Name(rain->m_szSplashShader, cBspRain::SHADER_NAME, "rain/splash");
        level.m_pRain = rain;
    }
    b.EntityText(plan.m_EntityText);
    if (!b.Finish(why))
        return false;
    // Only after Finish has passed: MakePortalFile indexes leaves by the portals' numbers and
    // follows the nodes' children without checking them.
    if (every) {
        level.m_Info.m_dwPortalFileId = kRoomsPortalFileId;
        MakePortalFile(level);
    }
    return true;
}

// Fills a light engine with the lights described and answers the bytes it saves. A directional or
// a spot light takes the direction as well; another kind becomes a point light, whose direction in
// the spec is ignored.
std::vector<uint8_t> LightBlock(const float (&ambient)[4], const std::vector<tLightSpec>& lights)
{
    cLightEngine engine;
    std::copy(ambient, ambient + 4, engine.m_afAmbient);
    for (const tLightSpec& spec : lights) {
        std::unique_ptr<cBaseStaticLight> light;
        if (spec.m_nKind == LIGHT_DIRECTIONAL) {
            auto sun = std::make_unique<cDirectionalLight>();
            sun->m_vDir = spec.m_vDir;
            light = std::move(sun);
        } else if (spec.m_nKind == LIGHT_SPOT) {
            auto spot = std::make_unique<cPointSpotLight>();
            spot->m_vDir = spec.m_vDir;
            light = std::move(spot);
        } else {
            light = std::make_unique<cPointRadialLight>();
        }
        light->m_vPos = spec.m_vPos;
        std::copy(spec.m_afColor, spec.m_afColor + 4, light->m_afColor);
        light->m_fRange = spec.m_fRange;
        light->m_nSwitchMode = spec.m_nSwitchMode;
        light->m_nStyle = spec.m_nStyle;
        for (const auto& [surf, bit] : spec.m_Surfs)
            light->m_Surfs.push_back({ surf, bit });
        engine.m_StaticLightList.push_back(std::move(light));
    }
    // The size is asked once, with all lights listed, and the second save goes into the same
    // buffer.
    std::vector<uint8_t> block(engine.GetSize());
    engine.Save(block.data());
    // The states the lights reach as they load, so that a loaded block saves to its own bytes.
    engine.Load(block.data(), block.size());
    engine.Save(block.data());
    return block;
}

// Takes BuildRooms' level and swaps its shaders for kShaderRoomNames, so that the floor of room i
// wears shader i. The list must hold a name for each of the 6 rooms. The shader is set in the
// surface's info, as the surface itself carries none.
bool BuildShaderRooms(cBspTree& level, std::string& why)
{
    tRoomsPlan plan;
    plan.m_nRooms = 6;
    plan.m_bEveryChunk = false;
    if (!BuildRooms(level, plan, why))
        return false;
    level.m_Shaders.clear();
    for (const char* name : kShaderRoomNames) {
        tBspShader shader{};
        Name(shader.m_szName, sizeof shader.m_szName, name);
        shader.m_nIndex = -1;
        level.m_Shaders.push_back(shader);
    }
    // Each room's surfaces are its floor alone.
    for (int i = 0; i < plan.m_nRooms; ++i)
        level.m_SurfInfos[size_t(level.m_Leafs[size_t(i)].m_nFirstSurf)].m_nShader = int16_t(i);
    level.m_Surfs[size_t(level.m_Leafs[0].m_nFirstSurf)].m_dwFlags |= BSP_SURF_FIRST_RANGE;
    // The level was changed after BuildRooms had it checked, so it is checked again.
    return level.Validate(why);
}

// Builds two closed rooms side by side along x with a doorway between them, and gives them a
// one-sided and a two-sided surface, solid and invisible brushes, a trough and two static models.
// Numbers are written out by hand in places: the root's children, the ranges of the groups and the
// brush order depend on one another.
bool BuildBoxRooms(cBspTree& level, std::string& why)
{
    cLevelBuilder b(level);
    level.m_Info.m_nFullVis = 1;
    Name(level.m_Info.m_szComputer, sizeof level.m_Info.m_szComputer, "tolvar level builder");
    const int wall = b.Shader("box/wall");
    const int sky = b.Shader("box/sky");
    const float S = 512.0f, T = 16.0f;

    // Each room cut out of solid space by five planes; the plane x = 512 parts them.
    auto chain = [&](bool second) {
        // The five nodes follow each other from here, each leading to the next on the room's side
        // and to 0, solid space, on the other. The first room's chain is nodes 6 to 10: x = 0
        // leads on in front, y = 0 in front, y = 512 behind, z = 0 in front, and z = 512 has leaf
        // 0 behind it.
        const int16_t first = int16_t(level.m_Nodes.size());
        const int16_t leaf = second ? ~int16_t(1) : ~int16_t(0);
        const tAABB box = second ? Box(S, 0, 0, 2 * S, S, S) : Box(0, 0, 0, S, S, S);
        if (second)
            b.Node(b.Plane(tVect3(1, 0, 0), 2 * S), 0, int16_t(first + 1), box);
        else
            b.Node(b.Plane(tVect3(1, 0, 0), 0), int16_t(first + 1), 0, box);
        b.Node(b.Plane(tVect3(0, 1, 0), 0), int16_t(first + 2), 0, box);
        b.Node(b.Plane(tVect3(0, 1, 0), S), 0, int16_t(first + 3), box);
        b.Node(b.Plane(tVect3(0, 0, 1), 0), int16_t(first + 4), 0, box);
        b.Node(b.Plane(tVect3(0, 0, 1), S), 0, leaf, box);
    };
    // The children's numbers are fixed: the front chain takes nodes 1 to 5 and the back one 6 to
    // 10. The room beyond x = 512 is in front, so its chain must be made first.
    b.Node(b.Plane(tVect3(1, 0, 0), S), 1, 6, Box(0, 0, 0, 2 * S, S, S));
    chain(true);
    chain(false);

    // Takes a box with no depth along the axis given and starts each corner from its minimum, so
    // that this coordinate is already right and only the other two change.
    auto quad = [&](int shader, int plane, const tAABB& flat, int axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        tVect3 c[4];
        for (int i = 0; i < 4; ++i) {
            c[i] = flat.min;
            c[i][u] = (i == 1 || i == 2) ? flat.max[u] : flat.min[u];
            c[i][v] = i >= 2 ? flat.max[v] : flat.min[v];
        }
        return b.Quad(shader, plane, c);
    };
    // Room 0's three quads must come before the second leaf, since a quad joins the leaf added
    // last.
    b.Leaf(Box(0, 0, 0, S, S, S), 0);
    const int floorPlane = b.Plane(tVect3(0, 1, 0), T);
    const int floorA = quad(wall, floorPlane, Box(0, T, 0, S - 8, T, S), 1);
    const int onePlane = b.Plane(tVect3(-1, 0, 0), -300);
    const int oneSided = quad(wall, onePlane, Box(300, 100, 350, 300, 200, 450), 0);
    const int twoPlane = b.Plane(tVect3(0, 0, 1), 100);
    const int twoBack = b.Plane(tVect3(0, 0, -1), -100);
    const int twoSided = quad(wall, twoPlane, Box(350, 100, 100, 450, 200, 100), 2);
    b.Leaf(Box(S, 0, 0, 2 * S, S, S), CONTENTS_WATER);
    const int floorB = quad(wall, floorPlane, Box(S + 8, T, 0, 2 * S, T, S), 1);
    quad(sky, b.Plane(tVect3(0, 1, 0), S), Box(S, S, 0, 2 * S, S, S), 1);

    // The six planes go in BoxPlanes' order, so side 2 is the top; it is the only side that can
    // name a surface, and -1 leaves it without one.
    auto box = [&](const tAABB& bounds, uint32_t contents, int topSurf) {
        int planes[6];
        BoxPlanes(b, bounds, planes);
        tBspBrush brush{};
        brush.m_nFirstSide = int32_t(level.m_BrushSides.size());
        brush.m_nNumSides = 6;
        brush.m_dwContents = contents;
        brush.m_Bounds = bounds;
        level.m_Brushes.push_back(brush);
        for (int side = 0; side < 6; ++side)
            level.m_BrushSides.push_back({ planes[side], side == 2 ? topSurf : -1, -1 });
    };
    // A brush of one or two planes for a flat surface, each side naming that same surface. The
    // two-sided one has the plane and its opposite, while the one-sided has only the plane it
    // faces along.
    auto surface = [&](const tAABB& bounds, std::initializer_list<int> planes, int surf) {
        tBspBrush brush{};
        brush.m_nFirstSide = int32_t(level.m_BrushSides.size());
        brush.m_nNumSides = int32_t(planes.size());
        brush.m_dwContents = 0x1;
        brush.m_Bounds = bounds;
        level.m_Brushes.push_back(brush);
        for (int plane : planes)
            level.m_BrushSides.push_back({ plane, surf, -1 });
    };
    // Room 0 alone: brushes 0 to 8.
    box(Box(0, 0, 0, S - 8, T, S), 0, floorA);
    box(Box(0, S - T, 0, S - 8, S, S), 0, -1);
    box(Box(0, T, 0, T, S - T, S), 0, -1);
    box(Box(T, T, 0, S - 8, S - T, T), 0, -1);
    box(Box(T, T, S - T, S - 8, S - T, S), 0, -1);
    box(Box(200, T, 200, 260, 300, 260), 0x2, -1);
    surface(Box(300, 100, 350, 300, 200, 450), { onePlane }, oneSided);
    surface(Box(350, 100, 100, 450, 200, 100), { twoPlane, twoBack }, twoSided);
    box(Box(100, T, 400, 150, 100, 450), 0, -1);
    // The wall between the rooms, round a door: brushes 9 to 11, listed by both.
    box(Box(S - 8, T, T, S + 8, S - T, 200), 0, -1);
    box(Box(S - 8, T, 312, S + 8, S - T, S - T), 0, -1);
    box(Box(S - 8, 300, 200, S + 8, S - T, 312), 0, -1);
    // Room 1 alone: brushes 12 to 16.
    box(Box(S + 8, 0, 0, 2 * S, T, S), 0, floorB);
    box(Box(2 * S - T, T, 0, 2 * S, S, S), 0, -1);
    box(Box(S + 8, T, 0, 2 * S - T, S, T), 0, -1);
    box(Box(S + 8, T, S - T, 2 * S - T, S, S), 0, -1);
    box(Box(700, T, 100, 760, 200, 400), 0, -1);
    tBspBrushGroup groups[2] = {};
    // The ranges overlap: room 0 has brushes 0 to 11 and room 1 brushes 9 to 16, so the wall's 9
    // to 11 are stored once and found from both sides. A brush added or moved above shifts these
    // numbers.
    groups[0].m_wFirstBrush = 0;
    groups[0].m_wNumBrushes = 12;
    groups[1].m_wFirstBrush = 9;
    groups[1].m_wNumBrushes = 8;
    for (int i = 0; i < 2; ++i) {
        level.m_BrushGroups.push_back(groups[i]);
        level.m_Leafs[size_t(i)].m_wFirstBrushGroup = uint16_t(i);
        level.m_Leafs[size_t(i)].m_wNumBrushGroups = 1;
    }

    const struct
    {
        tAABB m_Bounds;
        uint32_t m_dwContents;
    } invisible[] = { { Box(300, 350, 50, 400, 450, 150), 0x400 }, { Box(800, 300, 300, 900, 400, 400), 0x8 } };
    for (int i = 0; i < 2; ++i) {
        int planes[6];
        BoxPlanes(b, invisible[i].m_Bounds, planes);
        tBspInvBrush inv{};
        inv.m_dwContents = invisible[i].m_dwContents;
        inv.m_nNumPlanes = 6;
        inv.m_Bounds = invisible[i].m_Bounds;
        level.m_InvBrushes.push_back(inv);
        for (int plane : planes)
            level.m_InvBrushPlanes.push_back(uint32_t(plane));
        level.m_InvOwners.push_back(-1);
        // Invisible brush i lies in room i, so one number serves for both.
        b.LeafInvBrush(i, uint16_t(i));
    }
    // Room 0's trough: a patch 3 points wide and 3 rows deep, both caps, seen from below.
    tVect3 trough[9];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            trough[3 * r + k] = tVect3(kBoxPatchX[k], k == 1 ? kBoxPatchLowY : kBoxPatchEdgeY, kBoxPatchZ[r]);
    b.Patch3x3(wall, floorPlane, -1, trough,
               { tVect3(kBoxPatchX[1], kBoxPatchCapY, kBoxPatchZ[0]), tVect3(kBoxPatchX[1], kBoxPatchCapY, kBoxPatchZ[2]) },
               -127);
    b.LeafPatch(0, 0);

    for (const char* name : kBoxModelNames) {
        tBspModelName modelName{};
        Name(modelName.m_szName, sizeof modelName.m_szName, name);
        modelName.m_nTreeLevel = -1;
        level.m_ModelNames.push_back(modelName);
    }
    for (uint8_t i = 0; i < 2; ++i) {
        const float* p = kBoxModelPos[i];
        tBspStaticModel placed{};
        placed.m_bName = i;
        placed.m_wBush = 0xFFFF;
        // The bounds come from the tables of half sizes and the height, not from the placement.
        // Model 1 is turned by 90 degrees and stretched by 1.5 along z, so its table entry has to
        // allow for that.
        placed.m_Bounds = Box(p[0] - kBoxModelHalf[i][0], p[1], p[2] - kBoxModelHalf[i][1], p[0] + kBoxModelHalf[i][0],
                              p[1] + kBoxModelHeight, p[2] + kBoxModelHalf[i][1]);
        // The number is taken before the push, while the array's size is still the index the model
        // will get.
        b.LeafModel(i, uint16_t(level.m_StaticModels.size()));
        level.m_StaticModels.push_back(placed);
        level.m_Placements.push_back({ tVect3(p[0], p[1], p[2]), i ? tVect3(0.0f, 90.0f, 0.0f) : tVect3(0.0f, 0.0f, 0.0f),
                                       i ? tVect3(1.0f, 1.0f, 1.5f) : tVect3(1.0f, 1.0f, 1.0f) });
    }

    level.m_Portals.push_back({ { 0, 1 } });
    b.LeafPortal(0, 0);
    b.LeafPortal(1, 0);
    // Two rows of one byte, bits 0 and 1 set: each room sees itself and the other.
    b.PackedVis({ { 0x3 }, { 0x3 } });
    return b.Finish(why);
}

// Two rooms split at x = 512, with drawn floors but no brushes, and three static models in each,
// flagged BSP_MODEL_CTB.
bool BuildCTBRooms(cBspTree& level, std::string& why)
{
    cLevelBuilder b(level);
    level.m_Info.m_nFullVis = 1;
    const float size = 512.0f;
    const int floorShader = b.Shader("textures/floor");
    const int floorPlane = b.Plane(tVect3(0.0f, 1.0f, 0.0f), 0.0f);
    const int split = b.Plane(tVect3(1.0f, 0.0f, 0.0f), size);
    // Room 1 is in front of the split and room 0 behind it. The leaves are named before they exist
    // and must then be added in this order.
    b.Node(split, ~1, ~0, Box(0.0f, 0.0f, 0.0f, 2 * size, size, size));
    for (int room = 0; room < 2; ++room) {
        b.Leaf(Box(room * size, 0.0f, 0.0f, (room + 1) * size, size, size), 0);
        const tVect3 corners[4] = { tVect3(room * size, 0.0f, 0.0f), tVect3((room + 1) * size, 0.0f, 0.0f),
                                    tVect3((room + 1) * size, 0.0f, size), tVect3(room * size, 0.0f, size) };
        b.Quad(floorShader, floorPlane, corners);
    }
    for (const char* name : kCTBModelNames) {
        tBspModelName modelName{};
        Name(modelName.m_szName, sizeof modelName.m_szName, name);
        modelName.m_nTreeLevel = -1;
        level.m_ModelNames.push_back(modelName);
    }
    // Each name's model stands in both rooms.
    for (uint8_t n = 0; n < 3; ++n)
        for (int room = 0; room < 2; ++room) {
            const float half = kCTBModelSizes[n] / 2;
            // Models stand at a quarter, a half and three quarters of the room: x = 128, 256, 384
            // in room 0 and 640, 768, 896 in room 1.
            const float x = (room + 0.25f + 0.25f * n) * size, z = size / 2;
            tBspStaticModel placed{};
            placed.m_bName = n;
            placed.m_wBush = 0xFFFF;
            placed.m_dwFlags = BSP_MODEL_CTB;
            placed.m_Bounds = Box(x - half, 0.0f, z - half, x + half, 2 * half, z + half);
            b.LeafModel(room, uint16_t(level.m_StaticModels.size()));
            level.m_StaticModels.push_back(placed);
            level.m_Placements.push_back({ tVect3(x, 0.0f, z), tVect3(0.0f, 0.0f, 0.0f), tVect3(1.0f, 1.0f, 1.0f) });
        }
    // All six models are counted here, so none is left that would need a visibility bit, and no
    // m_ModelsVis is made.
    level.m_adwVegModels[0] = uint32_t(level.m_StaticModels.size());
    b.PlainVis({ 0x03, 0x03 });
    return b.Finish(why);
}

// An empty string means failure. Only a failed build is reported on stderr; the reason for a
// failed save is dropped with why.
std::string BoxRoomsLevel()
{
    cBspTree level;
    std::string why;
    if (!BuildBoxRooms(level, why)) {
        std::fprintf(stderr, "level builder: %s\n", why.c_str());
        return {};
    }
    return SaveLevel(level, why);
}

// AfterLoad runs only when the chunks were read. On false the tree may hold part of a level and
// should not be used.
bool ReadLevel(cBspTree& level, const std::string& bytes)
{
    cMemFile file;
    if (bytes.empty() || file.Open(bytes.data(), int64_t(bytes.size())) != 1 || level.ReadChunks(&file, BSP_LOAD_MAP) != 1)
        return false;
    level.AfterLoad(BSP_LOAD_MAP);
    return true;
}

// Writes the level to a scratch file and reads it back whole, as Save takes a file name. An empty
// answer comes with the reason in why.
std::string SaveLevel(cBspTree& level, std::string& why)
{
    std::string name = (std::filesystem::temp_directory_path() / "tolvar-level-XXXXXX").string();
    // mkstemp replaces the X's in place and creates the file, which is why it gets the string's
    // own buffer. Only the name is needed, so the descriptor is closed before Save opens the file
    // itself.
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        why = "no scratch file";
        return {};
    }
    close(fd);
    // Builder mode is one setting for all trees, so the earlier value is put back right after the
    // save, whether it worked or not.
    const bool wasBuilder = cBspTree::IsBuilderMode();
    cBspTree::SetBuilderMode(true);
    const int saved = level.Save(name.c_str(), BSP_SAVE_WORLD | BSP_SAVE_ENTITIES);
    cBspTree::SetBuilderMode(wasBuilder);
    std::ifstream in(name, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    in.close();
    std::remove(name.c_str());
    // Tested only after the scratch file is gone, so that a failed save leaves nothing behind.
    if (!saved) {
        why = "cBspTree::Save wrote no file";
        return {};
    }
    return bytes;
}

namespace {

// The node planes on the way down to each leaf, by a walk from the root.
void HullPlanes(const cBspTree& level, int node, std::vector<uint16_t>& path,
                std::vector<std::vector<uint16_t>>& hulls)
{
    if (node < 0) {
        hulls[size_t(~node)] = path;
        return;
    }
    const tBspNode& record = level.m_Nodes[size_t(node)];
    path.push_back(record.m_wPlane);
    for (const int16_t child : { record.m_nFront, record.m_nBack })
        if (child != 0)
            HullPlanes(level, child, path, hulls);
    path.pop_back();
}

} // namespace

// Derives the portal file's records from the tree: a rectangle for each portal and the planes
// round each leaf. Earlier windings, points and hulls are replaced, so it can run again after a
// change. It needs portals and nodes whose numbers are valid.
void MakePortalFile(cBspTree& level)
{
    level.m_PortalWindings.clear();
    level.m_PortalPoints.clear();
    for (const tBspPortal& portal : level.m_Portals) {
        const tAABB& a = level.m_Leafs[portal.m_awLeafs[0]].m_Bounds;
        const tAABB& b = level.m_Leafs[portal.m_awLeafs[1]].m_Bounds;
        tAABB face;
        int flat = 0;
        for (int i = 0; i < 3; ++i) {
            // The overlap of the two leaves' boxes. Rooms 0 and 1 of size 512 share x from 512 to
            // 512 and y and z from 0 to 512, so the thinnest axis is x and the portal lies across
            // it. With equal widths the lower axis wins.
            face.min[i] = std::max(a.min[i], b.min[i]);
            face.max[i] = std::min(a.max[i], b.max[i]);
            if (face.max[i] - face.min[i] < face.max[flat] - face.min[flat])
                flat = i;
        }
        const int u = (flat + 1) % 3, v = (flat + 2) % 3;
        tBspPortalWinding winding{};
        winding.m_nNumPoints = 4;
        winding.m_avPos[0] = face.min;
        winding.m_avPos[1] = face.max;
        level.m_PortalWindings.push_back(winding);
        // Four points per winding, round the rectangle, in the windings' order: the points carry
        // no winding number of their own. The coordinate along the thin axis stays at the
        // overlap's minimum.
        for (int corner = 0; corner < 4; ++corner) {
            tVect3 p = face.min;
            p[u] = (corner == 1 || corner == 2) ? face.max[u] : face.min[u];
            p[v] = corner >= 2 ? face.max[v] : face.min[v];
            level.m_PortalPoints.push_back(p);
        }
    }
    std::vector<std::vector<uint16_t>> hulls(level.m_Leafs.size());
    std::vector<uint16_t> path;
    // A level of one room has no nodes; its leaf then keeps an empty hull of 0 planes.
    if (!level.m_Nodes.empty())
        HullPlanes(level, 0, path, hulls);
    level.m_LeafHulls.assign(level.m_Leafs.size(), tBspLeafHull{});
    level.m_LeafHullPlanes.clear();
    for (size_t i = 0; i < hulls.size(); ++i) {
        level.m_LeafHulls[i].m_nNumPlanes = int32_t(hulls[i].size());
        // The hulls' planes go into one array in leaf order, to be cut apart again by the counts.
        level.m_LeafHullPlanes.insert(level.m_LeafHullPlanes.end(), hulls[i].begin(), hulls[i].end());
    }
    level.LinkPortalFile();
    level.m_bPortalFile = true;
}

// Works like SaveLevel, but SavePrtFile's output is read from the name with .prt added. The file
// mkstemp made only reserves the name, so both have to be removed.
std::string SavePortalFile(cBspTree& level, std::string& why)
{
    std::string name = (std::filesystem::temp_directory_path() / "tolvar-portals-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        why = "no scratch file";
        return {};
    }
    close(fd);
    const std::string portals = name + ".prt";
    const int saved = level.SavePrtFile(name.c_str());
    std::ifstream in(portals, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    in.close();
    std::remove(portals.c_str());
    std::remove(name.c_str());
    if (!saved) {
        why = "cBspTree::SavePrtFile wrote no file";
        return {};
    }
    return bytes;
}

// Builds and saves in one step. Failure gives an empty string, and the reason reaches stderr only
// when the build failed.
std::string RoomsLevel(const tRoomsPlan& plan)
{
    cBspTree level;
    std::string why;
    if (!BuildRooms(level, plan, why)) {
        std::fprintf(stderr, "level builder: %s\n", why.c_str());
        return {};
    }
    return SaveLevel(level, why);
}

std::string LevelWithText(const std::string& text)
{
    tRoomsPlan plan;
    plan.m_EntityText = text;
    return RoomsLevel(plan);
}

// Reads chunks as an id, a size and a body until less than a header is left; such a rest is
// dropped. Nothing is checked beyond that, so damaged files can be taken apart too.
std::vector<tLevelChunk> SplitLevel(const std::string& file)
{
    std::vector<tLevelChunk> chunks;
    size_t pos = 0;
    // The low byte comes first: 01 02 00 00 reads as 0x0201 = 513. The cast to uint8_t matters, as
    // a negative char would otherwise set all the higher bits.
    auto word = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | uint8_t(file[at + i]);
        return v;
    };
    while (file.size() - pos >= BSP_CHUNK_HEADER) {
        const int32_t id = int32_t(word(pos));
        // A size larger than the rest of the file is cut to the rest: one of 100 with 40 bytes
        // left gives a body of 40. It also keeps pos from passing the file's end, where the loop's
        // unsigned subtraction would wrap.
        const size_t size = std::min<size_t>(word(pos + 4), file.size() - pos - BSP_CHUNK_HEADER);
        chunks.push_back({ id, file.substr(pos + BSP_CHUNK_HEADER, size) });
        pos += BSP_CHUNK_HEADER + size;
    }
    return chunks;
}

// Each size is taken from the body as it is now, so a body may be edited or resized between
// SplitLevel and here. A file of whole chunks with nothing left over comes back byte for byte.
std::string JoinLevel(const std::vector<tLevelChunk>& chunks)
{
    std::string file;
    for (const tLevelChunk& chunk : chunks) {
        cBspWriter header;
        header.I32(chunk.m_nId);
        header.I32(int32_t(chunk.m_Body.size()));
        file += header.Bytes() + chunk.m_Body;
    }
    return file;
}

} // namespace tools
