// The box rooms of the ray benchmarks; see BoxRooms.h.

#include "tools/levelbuilder/BoxRooms.h"

#include <random>

#include "engine/shader/ShaderManager.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace tools {

namespace {

// The grid of rooms, in level units (1/100 m) before the loader's scaling.
constexpr int ROOMS_X = 16, ROOMS_Z = 16;
constexpr float CELL = 1200.0f, HEIGHT = 400.0f;
constexpr float GAP = 2.0f;     // between a room's brushes and its cell's faces
constexpr float THICK = 20.0f;  // floors, ceilings and walls
constexpr float DOOR = 160.0f;  // a door's width; doors are 240 high
constexpr float SCALE = 0.01f;

// Fills a level with a grid of rooms: six nodes for the outer box, a binary tree over the cells,
// one leaf a room and the brushes in it. Leafs are numbered z * ROOMS_X + x, and the leaf loop in
// Build, Split and Room must all keep to that.
class cRoomsBuilder
{
public:
    explicit cRoomsBuilder(cBspTree& level) : m_B(level), m_Level(level) {}

    bool Build(std::string& why)
    {
        const float sizeX = ROOMS_X * CELL, sizeZ = ROOMS_Z * CELL;
        const tAABB all(0, 0, 0, sizeX, HEIGHT, sizeZ);
        m_Level.m_Info.m_nFullVis = 1;
        // The outer box: solid space beyond its six faces.
        struct
        {
            tVect3 n;
            float d;
            bool insideFront;
        } outer[] = { { tVect3(1, 0, 0), 0, true },       { tVect3(1, 0, 0), sizeX, false },
                      { tVect3(0, 1, 0), 0, true },       { tVect3(0, 1, 0), HEIGHT, false },
                      { tVect3(0, 0, 1), 0, true },       { tVect3(0, 0, 1), sizeZ, false } };
        for (int i = 0; i < 6; ++i) {
            // Node i names node i + 1 as its inner child before that one exists, so these six must
            // be the first nodes made. Child 0 can stand for solid because node 0 is the root and
            // nobody's child.
            const int16_t next = int16_t(i + 1);
            m_B.Node(m_B.Plane(outer[i].n, outer[i].d), outer[i].insideFront ? next : 0,
                     outer[i].insideFront ? 0 : next, all);
        }
        for (int z = 0; z < ROOMS_Z; ++z)
            for (int x = 0; x < ROOMS_X; ++x)
                m_B.Leaf(Cell(x, z), 0);
        const int16_t last = Split(0, ROOMS_X, 0, ROOMS_Z);
        // Outer node 5 already points at node 6, so the top node of the cells' tree must have got
        // exactly that index.
        if (last >= 0 && size_t(last) != 6) {
            why = "the cells' tree does not follow the outer box";
            return false;
        }
        std::mt19937 random(4117);
        for (int z = 0; z < ROOMS_Z; ++z)
            for (int x = 0; x < ROOMS_X; ++x)
                Room(x, z, random);
        const size_t leafs = m_Level.m_Leafs.size();
        // One row of bits a leaf, all set, so every room sees every other: 256 leafs take 32 bytes
        // a row.
        m_B.PackedVis(std::vector<std::vector<uint8_t>>(leafs, std::vector<uint8_t>((leafs + 7) / 8, 0xFF)));
        return m_B.Finish(why);
    }

private:
    static tAABB Cell(int x, int z)
    {
        return tAABB(x * CELL, 0, z * CELL, (x + 1) * CELL, HEIGHT, (z + 1) * CELL);
    }

    // The cells x0..x1 by z0..z1 under one subtree, cut at their middle along the longer side.
    int16_t Split(int x0, int x1, int z0, int z1)
    {
        // A leaf is written as the complement of its number, which is negative and so distinct
        // from a node: room (3, 2) is leaf 35, written -36.
        if (x1 - x0 == 1 && z1 - z0 == 1)
            return int16_t(~(z0 * ROOMS_X + x0));
        const bool alongX = x1 - x0 >= z1 - z0;
        const int mid = alongX ? (x0 + x1) / 2 : (z0 + z1) / 2;
        const int node = m_B.Node(m_B.Plane(alongX ? tVect3(1, 0, 0) : tVect3(0, 0, 1), mid * CELL), 0, 0,
                                  tAABB(x0 * CELL, 0, z0 * CELL, x1 * CELL, HEIGHT, z1 * CELL));
        // The plane faces +x or +z, so the front half is the one with the higher coordinates.
        const int16_t front = alongX ? Split(mid, x1, z0, z1) : Split(x0, x1, mid, z1);
        const int16_t back = alongX ? Split(x0, mid, z0, z1) : Split(x0, x1, z0, mid);
        m_Level.m_Nodes[size_t(node)].m_nFront = front;
        m_Level.m_Nodes[size_t(node)].m_nBack = back;
        return int16_t(node);
    }

    // The solid lies where every plane has n.p <= d, so normals must face outward. A brush's sides
    // form one run starting at m_nFirstSide.
    void Brush(std::initializer_list<std::pair<tVect3, float>> planes, const tAABB& bounds)
    {
        tBspBrush brush{};
        brush.m_nFirstSide = int32_t(m_Level.m_BrushSides.size());
        brush.m_nNumSides = int32_t(planes.size());
        brush.m_dwContents = 0;
        brush.m_Bounds = bounds;
        m_Level.m_Brushes.push_back(brush);
        for (const auto& plane : planes)
            m_Level.m_BrushSides.push_back({ m_B.Plane(plane.first, plane.second), -1, -1 });
    }

    void Box(float x0, float y0, float z0, float x1, float y1, float z1)
    {
        Brush({ { tVect3(1, 0, 0), x1 }, { tVect3(-1, 0, 0), -x0 }, { tVect3(0, 1, 0), y1 },
                { tVect3(0, -1, 0), -y0 }, { tVect3(0, 0, 1), z1 }, { tVect3(0, 0, -1), -z0 } },
              tAABB(x0, y0, z0, x1, y1, z1));
    }

    // A ramp rising along +x from y0 at x0 to y1 at x1.
    void Ramp(float x0, float y0, float z0, float x1, float y1, float z1)
    {
        // Perpendicular to the slope's direction (x1 - x0, y1 - y0); its plane passes through the
        // low edge at (x0, y0). Five planes are enough, as the slope meets the bottom there.
        tVect3 n(-(y1 - y0), x1 - x0, 0.0f);
        VecNormalize(&n);
        Brush({ { tVect3(1, 0, 0), x1 }, { tVect3(0, -1, 0), -y0 }, { tVect3(0, 0, 1), z1 }, { tVect3(0, 0, -1), -z0 },
                { n, n.x * x0 + n.y * y0 } },
              tAABB(x0, y0, z0, x1, y1, z1));
    }

    // A wall across the cell along one axis, with a door in its middle: three brushes.
    void Wall(bool alongX, float at, float from, float to)
    {
        // For a run from 2 to 1198 the door spans 520 to 680. The pieces reach from 22 up to 378,
        // which is 2 clear of floor and ceiling, and the lintel starts at 262.
        const float doorLow = (from + to - DOOR) * 0.5f, doorHigh = doorLow + DOOR;
        const float bottom = THICK + GAP, top = HEIGHT - THICK - GAP, lintel = bottom + 240.0f;
        auto box = [&](float a0, float y0, float a1, float y1) {
            if (alongX)
                Box(a0, y0, at, a1, y1, at + THICK);
            else
                Box(at, y0, a0, at + THICK, y1, a1);
        };
        box(from, bottom, doorLow, top);
        box(doorHigh, bottom, to, top);
        box(doorLow, lintel, doorHigh, top);
    }

    // A room's brushes, all inside its cell, grouped as a level compiler groups
    // neighbours: the floor, the ceiling, each wall's three pieces, each piece of furniture.
    void Room(int x, int z, std::mt19937& random)
    {
        const tAABB cell = Cell(x, z);
        const float x0 = cell.min.x + GAP, x1 = cell.max.x - GAP, z0 = cell.min.z + GAP, z1 = cell.max.z - GAP;
        tBspLeaf& leaf = m_Level.m_Leafs[size_t(z * ROOMS_X + x)];
        leaf.m_wFirstBrushGroup = uint16_t(m_Level.m_BrushGroups.size());
        size_t first = m_Level.m_Brushes.size();
        // Closes the brushes added since the last call into one group, so it must follow each
        // piece; brushes left open would fall into the next group.
        auto group = [&]() {
            tBspBrushGroup g{};
            g.m_wFirstBrush = uint16_t(first);
            g.m_wNumBrushes = uint16_t(m_Level.m_Brushes.size() - first);
            m_Level.m_BrushGroups.push_back(g);
            first = m_Level.m_Brushes.size();
        };
        Box(x0, GAP, z0, x1, THICK, z1);
        group();
        Box(x0, HEIGHT - THICK, z0, x1, HEIGHT - GAP, z1);
        group();
        // A room builds its low-x and low-z walls; its neighbours' walls close the other sides, so
        // the last column and row must add their own.
        Wall(false, x0, z0, z1);
        group();
        Wall(true, z0, x0 + THICK, x1);
        group();
        if (x == ROOMS_X - 1) {
            Wall(false, x1 - THICK, z0 + THICK, z1);
            group();
        }
        if (z == ROOMS_Z - 1) {
            // In the corner room this wall stops short of the high-x wall, which already fills the
            // corner.
            Wall(true, z1 - THICK, x0 + THICK, x1 - (x == ROOMS_X - 1 ? THICK : 0.0f));
            group();
        }

        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // Furniture keeps 60 from the walls. The free span is 1036 and the longest ramp 350, so
        // the range left for a position stays positive.
        const float inner0x = x0 + THICK + 60, inner1x = x1 - THICK - 60;
        const float inner0z = z0 + THICK + 60, inner1z = z1 - THICK - 60;
        auto place = [&](float width, float depth, float& px, float& pz) {
            px = inner0x + unit(random) * (inner1x - inner0x - width);
            pz = inner0z + unit(random) * (inner1z - inner0z - depth);
        };
        float px, pz;
        for (int pillar = 0; pillar < 2; ++pillar) {
            const float w = 30 + unit(random) * 50;
            place(w, w, px, pz);
            Box(px, THICK, pz, px + w, HEIGHT - THICK, pz + w);
            group();
        }
        const float cw = 60 + unit(random) * 80, cd = 60 + unit(random) * 80, ch = 40 + unit(random) * 80;
        place(cw, cd, px, pz);
        Box(px, THICK, pz, px + cw, THICK + ch, pz + cd);
        group();
        const float rw = 200 + unit(random) * 150, rd = 100 + unit(random) * 60, rh = 60 + unit(random) * 100;
        place(rw, rd, px, pz);
        Ramp(px, THICK, pz, px + rw, THICK + rh, pz + rd);
        group();
        leaf.m_wNumBrushGroups = uint16_t(m_Level.m_BrushGroups.size() - leaf.m_wFirstBrushGroup);
    }

    cLevelBuilder m_B;
    cBspTree& m_Level;
};

} // namespace

// Builds the level in memory, saves it to bytes and reads those back into the caller's level, so
// the result has passed through the loader. Scaling comes last and makes a cell 12 m wide.
bool MakeBoxRooms(cBspTree& level, std::string& why)
{
    // No shader manager: the rooms name no shader, and the loader asks none.
    cShaderManager* shaders = g_pShaderManager;
    g_pShaderManager = nullptr;
    bool loaded = false;
    {
        // The inner scope destroys the built level while the shader manager is still null.
        cBspTree built;
        cRoomsBuilder rooms(built);
        if (rooms.Build(why)) {
            const std::string bytes = SaveLevel(built, why);
            loaded = ReadLevel(level, bytes);
            if (!loaded)
                why = "the generated level does not load: " + why;
        }
    }
    g_pShaderManager = shaders;
    if (loaded)
        level.Scale(SCALE);
    return loaded;
}

tVect3 BoxRoomsSize()
{
    return tVect3(ROOMS_X * CELL * SCALE, HEIGHT * SCALE, ROOMS_Z * CELL * SCALE);
}

// Draws starts until enough lie outside the brushes. The level must already be scaled by
// MakeBoxRooms, as starts are drawn in BoxRoomsSize's metres.
std::vector<tBoxRoomsSegment> BoxRoomsSegments(const cBspTree& level, size_t count)
{
    const tVect3 size = BoxRoomsSize();
    std::vector<tBoxRoomsSegment> segments;
    std::mt19937 random(38);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    while (segments.size() < count) {
        // Heights run from 0.05 to 0.95 of 4 m, so from the floor's top at 0.2 to the ceiling's
        // underside at 3.8.
        const tVect3 s(unit(random) * size.x, size.y * (0.05f + 0.9f * unit(random)), unit(random) * size.z);
        // Clipping a segment from s to s tests the point itself.
        bool inside = false;
        for (const tBspBrush& brush : level.m_Brushes)
            if (level.ClipSegmentBrush(brush, s, s, nullptr) != 0) {
                inside = true;
                break;
            }
        if (inside)
            continue;
        tVect3 d(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f);
        if (VecNormalize(&d) < 0.01f)
            continue;
        segments.push_back({ s, d, 1.0f + 29.0f * unit(random) });
    }
    return segments;
}

} // namespace tools
