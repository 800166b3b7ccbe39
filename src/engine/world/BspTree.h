#pragma once
// The BSP level. Stand-in until the BSP world lands: the level file holds
// nothing but the level's entity text, so a level has no geometry, no CTB
// entries and no path finder of its own; its brushes and portals are what a
// caller puts there, and the calls of its users are counted. The profiling
// users, the entity-link side and the drawing switches the console and the
// developer keys set are kept.

#include <cstdint>
#include <string>
#include <vector>

class cAreaPathFinder;
class cObjEntity;
struct tVect3;

class cBspTree
{
public:
    // A CTB entry: a name and its value.
    struct tCTBEntry
    {
        std::string m_Name;
        float m_fValue;
    };
    struct tBrush
    {
        uint32_t m_dwFlags;
        int32_t m_nPortal; // the portal the brush opens, -1 none
    };
    static constexpr uint32_t BRUSH_OPEN = 0x40;
    // Longest level file the stand-in takes.
    static constexpr int64_t MAX_FILE_BYTES = 16 << 20;

    cBspTree();
    // Frees the level.
    virtual ~cBspTree();
    cBspTree(const cBspTree&) = delete;
    cBspTree& operator=(const cBspTree&) = delete;

    // Nonzero when the level file was read. A file with a zero byte holds no text
    // and is refused, as is one past MAX_FILE_BYTES.
    virtual int Load(const char* path, int loadMask, int flag);
    // Scales all level geometry.
    virtual void Scale(float factor) { m_fScale *= factor; }
    // The run-time state (portals, zones, lights) back to that after loading.
    virtual void Reset() { ++m_nResets; }
    // Frees all level data and empties the members.
    virtual void Free();
    // Draws the level for the renderer's current camera.
    virtual void DrawMain() { ++m_nDraws; }
    // Profiles the level drawing from sample camera positions into the named file.
    virtual void DrawProfile(const char* fileName, float value, int count);
    virtual void SetCTBSize(const char* name, float value);
    virtual void ShaderReport();
    // Links the entity into the leaves its bounds touch, again when it is linked.
    void UpdateEntity(cObjEntity* entity) { ++m_nEntityUpdates; }
    // Removes all leaf links of the entity.
    void ClearEntity(cObjEntity* entity) { ++m_nEntityClears; }
    // Advances the level's clock (surface animation).
    void AdvanceTime(float dt) { m_fTime += dt; }
    // Opens (1) or closes (0) a portal; portals outside the level are ignored.
    void SetPortalState(int portal, int open);
    // The level's entity text, a Lua chunk; empty when the level has none.
    const char* GetEntityText() const { return m_EntityText.c_str(); }
    // The path the level was loaded from, which names its entity text in messages.
    const char* GetFileName() const { return m_FileName.c_str(); }

    // A leaf of the level: its contents and, in water, the height of the surface.
    struct tLeaf
    {
        uint16_t m_wContents;
        float m_fWaterHeight;
    };
    static constexpr uint16_t CONTENTS_WATER = 1;
    // The index in m_Leafs of the leaf that holds the point, -1 when none. Stand-in:
    // the level has no node tree yet, so no point lies in a leaf.
    virtual int GetLeaf(const tVect3& point) { return -1; }
    std::vector<tLeaf> m_Leafs;

    std::vector<tCTBEntry> m_CTB;
    std::string m_EntityText;
    std::string m_FileName;
    std::vector<tBrush> m_Brushes;
    std::vector<int32_t> m_PortalStates; // 1 open
    // The path finder, owned; null when the level has none.
    cAreaPathFinder* m_pPathFinder = nullptr;
    // This frame's counts of visible models, entities and leaves.
    int32_t m_nVisModels = 0;
    int32_t m_nVisEntities = 0;
    int32_t m_nVisLeafs = 0;

    float m_fScale = 1.0f;
    int32_t m_nResets = 0;
    int32_t m_nDraws = 0;
    int32_t m_nEntityUpdates = 0;
    int32_t m_nEntityClears = 0;
    float m_fTime = 0.0f;
};

// The loaded level, null when none; created and deleted only by the world loader.
extern cBspTree* g_pLevel;
// Counts the full loads of the level; entities unlink only from the level they linked into.
extern int32_t g_nWorldLoadCount;

// Profiling users of the level.
enum eBspUser : int
{
    BSP_USER_AI = 0,
    BSP_USER_PHYSICS = 1,
    BSP_USER_LIGHT = 2,
    BSP_USER_SOUND = 3,
    BSP_USER_PATHFIND = 4,
};
// Makes a profiling user current; every login is matched by a logout of the same user.
void BspLogin(int user);
void BspLogout(int user);
// The current profiling user, -1 when none.
int BspCurrentUser();

// Selects the server's (1) or the client's (0) copy of the level's entity links.
void SetBspSide(int server);
int GetBspSide();

// The level draw mode: 1 normal; bit 1 textures, bit 16 wire frame; 4 leaves, 8 zones, 0 normals.
enum eBspDrawMode : int32_t
{
    BSP_DRAW_NORMALS = 0,
    BSP_DRAW_TEXTURE = 1,
    BSP_DRAW_LEAFS = 4,
    BSP_DRAW_ZONES = 8,
    BSP_DRAW_WIRE = 16,
};
extern int32_t g_nBspDrawMode;
// Drawing of invisible surfaces, and the distance up to which they are drawn.
extern int32_t g_bBspDrawInvisible;
extern float g_fBspInvisibleDistance;
// Marking of entities in the level drawing (debug).
extern int32_t g_bBspMarkEntities;

// Drawing of the level's terrain and sky, toggled between 0 and 1 by developer keys.
extern int32_t g_bLevelDrawTerrain;
extern int32_t g_bLevelDrawSky;

// Switches of the level drawing that console variables link to.
extern int32_t bspDrawDetail;
extern int32_t bspUseLightmap;
extern int32_t bspUseTexture;
extern int32_t bspUseVis;
extern int32_t bspDrawSky;
extern int32_t bspDrawGrass;
extern int32_t bspDrawRain;
extern int32_t bspUnderWaterReflect;
extern int32_t rDrawModelStatic;
extern int32_t rDrawPlanes;
extern int32_t rDrawBSPBound;
