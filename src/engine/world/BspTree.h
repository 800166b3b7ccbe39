#pragma once
// The BSP level: one cBspTree per loaded map, reachable through g_pLevel.
//  - Load reads the chunked level file "Bsp\<map>.bsp" into the level's
//    tables (BspRecords.h) through a bounded reader, then checks every count,
//    index and run against the tables it names before anything walks them; a
//    refused file frees what was read and logs why on the level's channel.
//  - The chunks of other subsystems go to their owners (terrain, grass, path
//    finders, rain); the static-light block is kept and handed to the light
//    engine.
//  - Save writes the same layout, only in the level builder's mode (the game
//    never turns it on).
//  - Stand-ins until the drawing, the entity links and the queries land: the
//    level is not drawn, linked, scaled or queried; it counts what its users
//    ask of it. Reset and AfterLoad do only what the load needs (the run-time
//    bits of its records, the all-set rows, the row cache).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/BspProfile.h"
#include "engine/world/BspRecords.h"
#include "engine/world/PvsCache.h"

class cBspRain;
class cFile;
class cObjEntity;
class cPathFinder;
class cTerrain;
class cTerrainGrass;

// Bits of the save flags of cBspTree::Save.
enum eBspSaveFlag : uint32_t
{
    BSP_SAVE_WORLD = 0x1,     // every chunk but the build block, the debug arrays and the entities
    BSP_SAVE_ENTITIES = 0x4,
    BSP_SAVE_PORTALS = 0x8,   // the portal file beside the level
};

class cBspTree
{
public:
    // A CTB entry: a name and its value.
    struct tCTBEntry
    {
        std::string m_Name;
        float m_fValue;
    };

    static constexpr int LATEST_MAJOR = 11;
    static constexpr int LATEST_MINOR = 2;
    static constexpr uint32_t EAX_VERSION = 54321;
    // Capacity of each dynamic debug list; the static lists grow by STATIC_DEBUG_STEP records.
    static constexpr size_t DYNAMIC_DEBUG_MAX = 2048;
    static constexpr size_t STATIC_DEBUG_STEP = 256;

    cBspTree();
    // Frees the level.
    virtual ~cBspTree();
    cBspTree(const cBspTree&) = delete;
    cBspTree& operator=(const cBspTree&) = delete;

    // Reads the level file, then Reset and AfterLoad; 1 on success, 0 on failure.
    // With useFileManager the file is opened through the file manager, else from disk by name.
    virtual int Load(const char* fileName, int loadFlags, int useFileManager);
    // Reads only the build block of a file on disk and logs the check report; 1 when it was opened.
    int Load(const char* fileName);
    // The chunk loop and the check of what it read, on an open file; nothing runs after it.
    // 1 when the file was taken; 0 when it was refused (the tables then hold what was read).
    int ReadChunks(cFile* file, int loadFlags);
    // Writes the level file; only in the level builder's mode. 1 when written.
    int Save(const char* fileName, int saveFlags);
    // The level builder's switch: the game never turns it on.
    static void SetBuilderMode(bool on);
    static bool IsBuilderMode();

    // Every member to its empty state, the profiling counters cleared.
    void InitMembers();
    // Frees all level data and empties the members.
    virtual void Free();
    // The run-time state back to that after loading.
    virtual void Reset();
    // Prepares a loaded level for play: the all-set rows and the visibility row cache.
    void AfterLoad(int loadFlags);
    // Empty hook, called at the end of Load and of Save.
    void Report() {}
    // With "-debug" on the command line, the closing line of the shader report.
    virtual void ShaderReport();
    // Scales all level geometry.
    virtual void Scale(float factor) { m_fScale *= factor; }

    // Stand-ins of what is to come.
    // Draws the level for the renderer's current camera.
    virtual void DrawMain() { ++m_nDraws; }
    // Profiles the level drawing from sample camera positions into the named file.
    virtual void DrawProfile(const char* fileName, float value, int count);
    virtual void SetCTBSize(const char* name, float value);
    // Links the entity into the leaves its bounds touch, again when it is linked.
    void UpdateEntity(cObjEntity* entity) { ++m_nEntityUpdates; }
    // Removes all leaf links of the entity.
    void ClearEntity(cObjEntity* entity) { ++m_nEntityClears; }
    // Advances the level's clock (surface animation).
    void AdvanceTime(float dt) { m_fTime += dt; }
    // Opens (1) or closes (0) a zone portal; portals outside the level are ignored.
    void SetPortalState(int portal, int open);

    // The level's entity text, a Lua chunk; empty when the level has none.
    const char* GetEntityText() const { return m_EntityText.c_str(); }
    // The path the level was loaded from, which names its entity text in messages.
    const char* GetFileName() const { return m_FileName.c_str(); }

    // The index of the leaf that holds the point, -1 outside the level.
    int GetLeaf(const tVect3& point) const;

    // Visibility, for level tools. The plain matrix, or 0xFF everywhere without one.
    void GetVisData(uint8_t* buffer) const;
    void SetVisData(const uint8_t* buffer);
    // Hides pairs of leaves farther apart than the fog's end.
    void ClipVisByFog();
    // Bytes of a leaf row and of a models-vis row.
    size_t VisRowBytes() const { return (m_Leafs.size() + 7) / 8; }
    size_t ModelRowBytes() const { return (size_t(VegModelCount()) + 7) / 8; }
    // Static models that have a bit in the models-vis rows.
    int VegModelCount() const;
    // The rows used where there is no leaf, or no models-vis matrix.
    const uint8_t* AllLeafRow() const { return m_AllLeafRow.data(); }
    const uint8_t* AllModelRow() const { return m_AllModelRow.data(); }
    cPvsCache* GetPvsCache() { return m_pPvsCache.get(); }

    // Patches: rebuilds the vertices of the patch's surfaces for the columns of the
    // mask (its first and last columns are always kept).
    void SetPatchColumns(tBspBezier& patch, uint32_t mask);
    // The square root of the largest middle-column error of all patches; 0 without patches.
    float GetMaxPatchError() const;

    // Debug lists: the dynamic ones hold 2048 records and drop the rest; the
    // static ones (read from and written to the level file) grow.
    void AddDebugLine(const tVect3& a, const tVect3& b, uint32_t colour);
    void AddDebugTri(const tVect3& a, const tVect3& b, const tVect3& c, uint32_t colour);
    void AddDebugAABB(const float* bounds, uint32_t colour);
    void AddStaticDebugLine(const tVect3& a, const tVect3& b, uint32_t colour);
    void AddStaticDebugTri(const tVect3& a, const tVect3& b, const tVect3& c, uint32_t colour);
    void AddStaticDebugAABB(const float* bounds, uint32_t colour);

    // The records' pointers into the pools, laid out in record order as the
    // file holds them: after each chunk the loader reads, and after the level
    // builder fills the pools. False when a pool is too short for its records.
    bool LinkLeafLists();
    bool LinkSurfaces();
    bool LinkInvBrushes();
    // Also zeroes the patches' surfaces and builds each at the full column mask.
    bool LinkPatches();
    bool LinkBrushModels();
    bool LinkZones();
    bool LinkFogGroups();
    bool LinkEnvs();
    // Each brush group's bounds: the union of its brushes' grown by 0.5, as the loader makes them.
    void RecomputeBrushGroupBounds();
    // Every count, index and run in the tables it names; false with the reason.
    bool Validate(std::string& why) const;

    // The build block and the single values.
    tBspInfo m_Info;
    tVect3 m_vOrigin;
    tBspFog m_Fog;
    tBspSkyInfo m_SkyInfo;
    float m_fWaterLevel;
    // The entity text as the file holds it, its counted NUL included; c_str() ends it in any case.
    std::string m_EntityText;
    uint32_t m_adwVegModels[4];  // the first: where the models without a models-vis bit begin
    uint32_t m_dwTerVisLevel;

    // The tables and their pools.
    std::vector<tBspPlane> m_Planes;
    std::vector<tBspNode> m_Nodes;
    std::vector<tBspLeaf> m_Leafs;
    std::vector<uint16_t> m_LeafLists;  // per leaf: portals, patches, models, invisible brushes
    std::vector<tBspSurf> m_Surfs;
    std::vector<tBspSurfInfo> m_SurfInfos;
    std::vector<tBspVertex> m_SurfVerts;
    std::vector<uint16_t> m_SurfIndexes;
    std::vector<tBspBrush> m_Brushes;
    std::vector<tBspBrushSide> m_BrushSides;
    std::vector<tBspBrushGroup> m_BrushGroups;
    std::vector<tBspInvBrush> m_InvBrushes;
    std::vector<uint32_t> m_InvBrushPlanes;
    std::vector<int32_t> m_InvOwners;  // -1: the world's
    std::vector<tBspBezier> m_Beziers;
    std::vector<tBspPatchPart> m_PatchStrips;
    std::vector<tBspPatchAttr> m_PatchAttrs;  // per patch: its caps, then its strips
    std::vector<tVect3> m_PatchPoints;
    std::vector<uint8_t> m_PatchErrors;
    std::vector<tBspVertex> m_PatchVerts;
    std::vector<tBspPortal> m_Portals;
    std::vector<tBspShader> m_Shaders;
    std::vector<tBspShader> m_BrushModelShaders;
    std::vector<tBspBrushModel> m_BrushModels;
    std::vector<tBspBrushModelHull> m_BrushModelHulls;
    std::vector<tBspBrushModelFace> m_BrushModelFaces;
    std::vector<tVect3> m_FacePoints;
    std::vector<tBspFacePointExtra> m_FaceExtras;
    std::vector<tBspBrushModelMesh> m_BrushModelMeshes;
    std::vector<tBspMeshVertex> m_MeshVerts0;  // the meshes of kind 0
    std::vector<tBspVertex> m_MeshVerts1;      // the meshes of kind 1
    std::vector<uint16_t> m_MeshIndexes;
    std::vector<tBspModelName> m_ModelNames;
    std::vector<tBspStaticModel> m_StaticModels;
    std::vector<tBspModelPlacement> m_Placements;
    std::vector<tBspZone> m_Zones;
    std::vector<uint16_t> m_ZoneLists;
    std::vector<tBspZoneLeaf> m_ZoneLeafs;
    std::vector<tBspZonePortal> m_ZonePortals;
    std::vector<tBspDrawZone> m_DrawZones;
    std::vector<tBspTexVecs> m_TexVecs;
    std::vector<tBspFogInfo> m_FogInfos;
    std::vector<tBspFogGroup> m_FogGroups;
    std::vector<uint16_t> m_FogGroupLists;
    std::vector<tBspSkyFace> m_Sky;  // six faces, or none
    std::vector<tBspEnv> m_Envs;
    std::vector<std::string> m_EnvNames;
    bool m_bEax;
    std::vector<tBspEaxZone> m_EaxZones;
    std::vector<tBspEaxRecord> m_EaxRecords;
    std::vector<tBspDebugLine> m_DebugLines;
    std::vector<tBspDebugTri> m_DebugTris;
    std::vector<tBspDebugBox> m_DebugBoxes;
    std::vector<tBspDebugLine> m_DynamicLines;
    std::vector<tBspDebugTri> m_DynamicTris;
    std::vector<tBspDebugBox> m_DynamicBoxes;

    // Light: the header's values, the samples, the texels of every lightmap
    // (held only with samples) and the static-light block.
    int32_t m_nLightmaps;
    int32_t m_nLightmapWidth;
    int32_t m_nLightmapHeight;
    uint32_t m_dwLightOpaque;
    float m_fLightWorldSize;
    std::vector<tBspLightSample> m_LightSamples;
    std::vector<uint32_t> m_Lightmaps;
    std::vector<uint8_t> m_LightBlock;

    // Visibility: the plain rows, the packed rows, the models-vis rows and the terrain's.
    bool m_bPlainVis;
    std::vector<uint8_t> m_Vis;
    bool m_bPackedVis;
    std::vector<uint32_t> m_VisOffsets;
    std::vector<uint8_t> m_VisPacked;
    bool m_bModelsVis;
    std::vector<uint8_t> m_ModelsVis;
    bool m_bTerVis;
    std::vector<uint8_t> m_TerVis;

    // Objects of other subsystems the file feeds, owned; null when none.
    cTerrain* m_pTerrain;
    cTerrainGrass* m_pGrass;
    cPathFinder* m_pPathFinder;
    cBspRain* m_pRain;

    std::vector<tCTBEntry> m_CTB;
    std::string m_FileName;
    // This frame's counts of visible models, entities and leaves.
    int32_t m_nVisModels = 0;
    int32_t m_nVisEntities = 0;
    int32_t m_nVisLeafs = 0;

    float m_fScale = 1.0f;
    // Called by the level's drawing once its entities are drawn; the game's sky effects
    // (stand-in: set and kept, nothing calls it yet). Null draws nothing.
    void (*m_pfnDrawAfterEntities)() = nullptr;
    int32_t m_nDraws = 0;
    int32_t m_nEntityUpdates = 0;
    int32_t m_nEntityClears = 0;
    float m_fTime = 0.0f;

private:
    // The chunk loop and its readers (BspLoad.cpp).
    bool ReadChunk(int32_t id, cBspReader& r, int loadFlags);
    bool CheckOrder(int32_t id, std::string& why) const;
    bool ReadLeafs(cBspReader& r);
    bool ReadSurfs(cBspReader& r);
    bool ReadBrushes(cBspReader& r);
    bool ReadInvBrushes(cBspReader& r);
    bool ReadRecordsU32(cBspReader& r, int64_t count);
    bool ReadBezier(cBspReader& r);
    bool ReadBrushModels(cBspReader& r);
    bool ReadModels(cBspReader& r);
    bool ReadZones(cBspReader& r);
    bool ReadFogGroups(cBspReader& r);
    bool ReadLight(cBspReader& r);
    bool ReadEnv(cBspReader& r);
    bool ReadEax(cBspReader& r);
    bool ReadSky(cBspReader& r);
    bool ReadVis(cBspReader& r);
    bool ReadVisPacked(cBspReader& r);
    bool ReadModelsVis(cBspReader& r);
    bool ReadTerVis(cBspReader& r);
    bool ReadDebug(cBspReader& r);
    bool ReadRain(cBspReader& r, int loadFlags);
    bool ReadSubsystem(int32_t id, cBspReader& r, int loadFlags);
    // The patches' widths, surfaces and strips, before their surfaces are built.
    bool CheckPatches(std::string& why) const;
    // The chunk bodies of the writer (BspSave.cpp).
    void WriteChunks(std::string& out, int saveFlags);

    std::vector<uint8_t> m_AllLeafRow;
    std::vector<uint8_t> m_AllModelRow;
    std::unique_ptr<cPvsCache> m_pPvsCache;
    std::array<bool, CHUNK_COUNT> m_abChunkRead;
};

// The largest squared distance of a grid point of the patch's column k from
// the line between the column's two reference columns, over all rows; 0 for
// k outside 1 .. width - 2.
float PatchColumnError(const tBspBezier& patch, int column);

// The loaded level, null when none; created and deleted only by the world loader.
extern cBspTree* g_pLevel;
// Counts the full loads of the level; entities unlink only from the level they linked into.
extern int32_t g_nWorldLoadCount;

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
