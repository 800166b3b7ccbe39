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
//  - AfterLoad prepares a loaded level for play; Reset returns its run-time
//    state between games; Free releases everything it took from the managers
//    and ends empty.
//  - Every entity of the server (side 1) and of the client (side 0) is linked
//    into the leaves its bounds touch, through per-side link tables.
//  - The ray, segment and box queries keep their working state in the level,
//    one at a time.
//
// The members by group, and the file of this folder that holds each:
//   BspTree.cpp         construction, InitMembers, Reset, Free and the table
//                       releases (ClearModels, ClearBrushModels, FreeSky), builder mode
//   BspLoad.cpp         Load, ReadChunks, the chunk readers, RecomputeBrushGroupBounds
//   BspValidate.cpp     Validate
//   BspPools.cpp        LinkLeafLists .. LinkEnvs: the records' pointers into the pools
//   BspPatch.cpp        LinkPatches, CheckPatches, the patch columns and patch detail
//   BspPortalFile.cpp   LoadPrtFile, SavePrtFile, LinkPortalFile, ReadLeafHulls
//   BspSave.cpp         Save, WriteChunks
//   BspAfterLoad.cpp    AfterLoad and its steps, ShaderReport, SetStaticModelSkin,
//                       SetParentsRec, SetLeafDepthRec
//   BspScale.cpp        Scale
//   BspRunState.cpp     the clock, wind, zone portals, query stamps, GetModel, the
//                       terrain's kind and shaders, ReallocSounds
//   BspEntityLinks.cpp  UpdateEntity, ClearEntity, the link tables and the two iterations
//   BspRay.cpp          RayHit, RayHit2, RayHitLastSky and the walk under them
//   BspRayLayout.cpp    the walk's copies of the tables
//   BspClip.cpp         the segment clip tests, PointInSurf
//   BspSegments.cpp     Point2Point, Point2PointBsp, the segment leaf lists,
//                       SurfsOnSegment, RayHitSky
//   BspHitCache.cpp     SetHitCache, HitCache and their gathering
//   BspQueries.cpp      GetLeaf, the ...InBound lists, PointInSolid, GetContent, the
//                       water queries, EntSeeEnt, EntSeeEntEyes
//   BspCollData.cpp     CollDataInBound, ProjSurfsInBound
//   BspVis.cpp          VegModelCount, GetVisData, SetVisData, ClipVisByFog
//   BspDraw.cpp         DrawMain, Draw, DrawMirror, the water reflection, the marking
//   BspFlush.cpp        Flush, DrawSurfRange, DrawSurfDecals, DrawSky, SwayBushes
//   BspCTB.cpp          distance fading of static models by size class
//   BspBushes.cpp       SetTreeTypes, TouchBushes, UpdateBushes, the sway speeds
//   BspShadow.cpp       DirShadow, PointShadowFake, CircleShadow, BoxShadow
//   BspLightLevel.cpp   what the lights ask (cLightLevel), GetSurfaceColor
//   BspPathLevel.cpp    what the path finders ask (cPathLevel)
//   BspDecalLevel.cpp   what the decals ask (cDecalLevel)
//   BspDebugDraw.cpp    DebugPass, the debug views, the debug lists
//   BspDrawProfile.cpp  DrawProfile
// Code outside the world that needs one part of the level includes the small
// header of that part in src/engine/world instead of this one: Level.h (the
// pointer and the link side), LevelRays.h (rays, clearance, sight, the hit
// cache and what a hit names), LevelLinks.h (an entity's links), LevelState.h
// (clock, entity text, zone portals, path finder, directional light) and
// BspPasses.h (which pass is drawing).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/containers/Sort.h"
#include "engine/nav/PathLevel.h"
#include "engine/terrain/DecalLevel.h"
#include "engine/terrain/lights/LightLevel.h"
#include "engine/world/Level.h"
#include "engine/world/PvsCache.h"
#include "engine/world/bsp/BspEntState.h"
#include "engine/world/bsp/BspProfile.h"
#include "engine/world/bsp/BspRecords.h"
#include "engine/world/bsp/BspShadow.h"

class cBspRain;
class cCollDatas;
class cFile;
class cModel;
class cObjEntity;
class cPathFinderInterface;
class cTerrain;
class cTerrainGrass;
struct tOOBB;
struct tProjPoly;
struct tRayHit;
struct tBspRayLayout;
struct tBspRayLayoutKey;
struct tBspRayBrush;
struct tBspRaySide;
class cRenderCamera;

// Bits of the save flags of cBspTree::Save.
enum eBspSaveFlag : uint32_t
{
    BSP_SAVE_WORLD = 0x1,     // every chunk but the build block, the debug arrays and the entities
    BSP_SAVE_ENTITIES = 0x4,
    BSP_SAVE_PORTALS = 0x8,   // the portal file beside the level
};

// A face of the sky as drawn: a grid of vertices in two render buffers.
struct tBspSkyMesh
{
    char m_szShader[36];
    int32_t m_nShader;
    int32_t m_nVertexBuffer;
    int32_t m_nIndexBuffer;
    std::vector<tBspVertex> m_Verts;
    std::vector<uint16_t> m_Indexes;
    tAABB m_Bounds;
};

// A visible leaf of a view and the planes its box still straddles.
struct tBspVisLeaf
{
    int32_t m_nLeaf;
    // Bits 24-31 the count n of planes left to test, bits 0-23 n four-bit plane numbers; 0 inside all.
    uint32_t m_dwPlaneMask;
};

// A visible static model of a view; the two chains run through the next fields.
struct tBspVisModel
{
    uint16_t m_wModel;
    uint16_t m_wFlags;  // the low half of the static model's flags
    uint16_t m_wNextA;
    uint16_t m_wNextB;
};

// A bush of the level: a static model of a tree type that bends and sways.
struct tBspBush
{
    static constexpr uint32_t BENT = 0x3;
    static constexpr uint32_t BENDING = 0x1;
    static constexpr uint32_t WATER_PLANT = 0x4;
    static constexpr int16_t NO_BEND = -1;
    tAABB m_TouchBox{};
    int32_t m_nModel = -1;
    cObjEntity* m_pToucher = nullptr;
    tVect3 m_vToucherPos{ 0.0f, 0.0f, 0.0f };
    int32_t m_nLastTouchFrame = 0;
    uint32_t m_dwFlags = 0;
    int16_t m_nBendSlot = NO_BEND;
    tVect3 m_vBendAxis{ 0.0f, 0.0f, 0.0f };
    float m_fBendAngle = 0.0f;
    tVect3 m_avRest[3] = { { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } };
    int32_t m_nSwayPhase = 0;
};

// An active bend of a bush.
struct tBspBushBend
{
    int32_t m_nBush;
    int32_t m_nStartMs;
    float m_fAmplitude;   // radians
    tVect3 m_vPush;       // at right angles to the bend axis and the rest up direction
};

// A plant model the game client names: the bushes are the static models that instance it.
struct tBspTreeType
{
    const char* m_pszName;
    int32_t m_nLevel;      // its order in the client's list
    float m_fSway;         // degrees
    float m_fMaxBend;      // degrees
    int32_t m_bWaterPlant;
    float m_fDuration;     // seconds, 0 the default
};

// Clip planes given to a view; inside where normal . p < dist.
struct tBspClipPlanes
{
    static constexpr int MAX_PLANES = 32;
    int32_t m_nPlanes;
    tBspPlane m_aPlanes[MAX_PLANES];
};

// A clip plane with the indexes of its near and far box corners: a box is the six
// floats min x, y, z, max x, y, z, and the near corner has the smallest dot product.
struct tBspCullPlane
{
    tVect3 m_vNormal;
    float m_fDist;
    uint8_t m_abNear[3];
    uint8_t m_abFar[3];
};

// What one view of the level sees. View 0 is the main camera's; its buffers are
// made after a load, view 1's by the mirror pass.
struct tBspView
{
    static constexpr int MAX_ENTITIES = 1024;
    static constexpr int MAX_MODELS = 2048;
    using tEntitySort = cSort<cObjEntity*, MAX_ENTITIES>;

    tVect3 m_vPos{ 0.0f, 0.0f, 0.0f };
    int32_t m_anPos[3] = { 0, 0, 0 };  // tenths of a unit, truncated toward zero
    uint32_t m_dwDrawMark = 0;
    uint32_t m_dwModelMask = 0;
    uint32_t m_dwLeafMask = 0;
    std::vector<uint32_t> m_SurfSet;      // one bit per draw position, surface count + 32 bits
    std::vector<uint32_t> m_DrawZoneSet;
    int32_t m_nVisLeafs = 0;
    std::vector<tBspVisLeaf> m_VisLeafs;  // room for every leaf
    int32_t m_nEntities = 0;
    cObjEntity* m_apEntities[MAX_ENTITIES] = {};
    tEntitySort m_Opaque;
    tEntitySort m_DepthSorted;
    tEntitySort m_Translucent;
    int32_t m_nModels = 0;
    std::vector<tBspVisModel> m_Models;   // room for min(static models, MAX_MODELS)
    int32_t m_nChainAHead = -1, m_nChainATail = -1;
    int32_t m_nChainBHead = -1, m_nChainBTail = -1;
    const uint8_t* m_pLeafRow = nullptr;
    const uint8_t* m_pModelRow = nullptr;
    std::vector<uint8_t> m_LeafRowBuffer;
    std::vector<uint8_t> m_ModelRowBuffer;
    tBspClipPlanes m_Planes{};
};

// The far and near squared distances of a size class, in squared tenths of a unit.
struct tBspCTBDistance
{
    int32_t m_nFar;
    int32_t m_nNear;
};

// Bits of a static model's run-time flags.
enum eBspStaticModelFlag : uint32_t
{
    BSP_MODEL_BUSH = 0x2,
    BSP_MODEL_BUSH_LINKED = 0x4,
    BSP_MODEL_CTB = 0x10,
    BSP_MODEL_BLENDS = 0x20,
    BSP_MODEL_WATER = 0x40,
    BSP_MODEL_FADE_IN = 0x100,
    BSP_MODEL_PERT_WATER = 0x400,
    BSP_MODEL_KEEP_LOOK = 0x2000,
    BSP_MODEL_NO_REFLECT_CTB = 0x4000,
};

// Bits of a model name's flags.
enum eBspModelNameFlag : uint32_t
{
    BSP_NAME_TREE = 0x1,
    BSP_NAME_BUSH = 0x2,
    BSP_NAME_CTB = 0x10,
    BSP_NAME_WATER = 0x40,
    BSP_NAME_FADE_IN = 0x80,
};

// A brush no solid test counts: a single surface, of which ray clips take the first side's plane.
constexpr uint32_t BSP_CONTENT_NONSOLID = 0x1;
// Content bits of brushes that the shaders decide.
constexpr uint32_t BSP_CONTENT_SOLID_SHADER = 0x4;
constexpr uint32_t BSP_CONTENT_NO_RAY = 0x10;
constexpr uint32_t BSP_CONTENT_SHADER_100 = 0x100;
constexpr uint32_t BSP_CONTENT_SHADER_800 = 0x800;
constexpr uint32_t BSP_CONTENT_SHADER_1000 = 0x1000;
constexpr uint32_t BSP_CONTENT_SHADER_2000 = 0x2000;

// The cull plane of a level plane, its near and far corners chosen by the normal's signs.
tBspCullPlane BspCullPlane(const tBspPlane& plane);
// The camera's frustum plane `index` as a level plane, and all six as cull planes in planes[0..5].
tBspPlane BspFrustumPlane(const cRenderCamera& camera, int index);
void FrustumCullPlanes(const cRenderCamera& camera, tBspCullPlane* planes);

class cBspTree : public cLightLevel, public cPathLevel, public cDecalLevel
{
public:
    // What the path finders ask of the level (BspPathLevel.cpp).
    int PathRayHit(const tVect3& start, const tVect3& dir, float length, uint32_t mask, tVect3* point,
                   int32_t* leaf) override;
    int PathSegmentClear(const tVect3& a, const tVect3& b, uint32_t mask) override;
    void PathLeafsInBound(const tAABB& box, int32_t* leafs, int32_t* count) override;
    int PathLeafCount() const override { return int(m_Leafs.size()); }
    int PathLeafNeighbours(int leaf, int32_t* leafs, int capacity) override;
    const uint8_t* PathVisRow(int leaf) override;
    // What the lights ask of the level (BspLightLevel.cpp).
    int GetLightSurfCount() const override { return int(m_Surfs.size()); }
    bool GetLightSurfVariants(int surf, tLightSurfVariants& out) override;
    bool GetLightSurfGeometry(int surf, tLightSurfGeometry& out) const override;
    int LightRayHit(const tVect3& start, const tVect3& dir, float length, tVect3* point, uint32_t mask) override;
    cTerrain* GetLightTerrain() const override { return m_pTerrain; }
    void LightDirShadow(const tVect3& dir, float distance, const tAABB& bound, tShadowProj* proj, int build,
                        float strength, float lift) override;
    int LightLeafsInBound(const tAABB& box, int (*callback)(int leaf, void* user), void* user) override;
    int LightLeafReceivers(int leaf, const cObjEntity* caster, tShadowCandidate* out, int capacity) override;
    void LightDrawEntityShadowed(cObjEntity* entity, int shader, const float* projection, float strength) override;
    // What the decals ask of the level (BspDecalLevel.cpp).
    int GetDecalLeafCount() const override { return int(m_Leafs.size()); }
    int GetDecalSurfCount() const override { return int(m_Surfs.size()); }
    uint16_t* GetDecalSurfHead(int surf) override;
    int GetDecalSurfShader(int surf) const override;
    bool GetDecalSurf(int surf, tDecalSurf& out) const override;
    void GetDecalSurfColor(int surf, const tVect3& point, uint32_t* colour) const override;
    void DecalSurfsInBound(const tAABB& box, tProjPoly* polys, int32_t* count, int32_t capacity,
                           uint32_t contents) override;
    int GetDecalLeafNeighbours(int leaf, int32_t* leafs, int capacity) const override;
    int GetDecalLeafSurfs(int leaf, const tAABB& box, int32_t* surfs, int capacity) const override;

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
    // The portal file beside the level file (BspPortalFile.cpp): its name is the level
    // file's with the extension ".prt". Its counts are the level's portals and leaves,
    // so it is read after them; 1 when read, 0 with "Invalid portal file!" for a file
    // that is not this level's or does not hold what the level's counts ask.
    int LoadPrtFile(const char* fileName, int useFileManager);
    // 1 when written.
    int SavePrtFile(const char* fileName);
    // The portal file's data: one winding per portal, one hull per leaf; m_bPortalFile
    // when the level holds them (read, or made by the level builder).
    bool m_bPortalFile = false;
    std::vector<tBspPortalWinding> m_PortalWindings;
    std::vector<tVect3> m_PortalPoints;
    std::vector<tBspLeafHull> m_LeafHulls;
    std::vector<uint16_t> m_LeafHullPlanes;
    // Points the windings and hulls at their runs of the two pools, in order.
    bool LinkPortalFile();
    // The level builder's switch: the game never turns it on.
    static void SetBuilderMode(bool on);
    static bool IsBuilderMode();

    // Every member to its empty state, the profiling counters cleared.
    void InitMembers();
    // Frees all level data and empties the members.
    virtual void Free();
    // The run-time state back to that after loading.
    virtual void Reset();
    // Prepares a loaded level for play.
    // False when the level cannot be drawn: its surfaces' shaders and their fallback do not load.
    bool AfterLoad(int loadFlags);
    // Clears the vegetation marks and the bush records.
    void ResetTreeTypes();
    // Empty hook, called at the end of Load and of Save.
    void Report() {}
    // With "-debug" on the command line, the closing line of the shader report.
    virtual void ShaderReport();
    // Scales all level geometry; the texture axes by the inverse.
    virtual void Scale(float factor);
    // Re-instances a static model with another model or skin name; Reset restores it.
    void SetStaticModelSkin(int model, const char* name);
    // Releases every static-model instance and frees the model tables.
    void ClearModels();
    // Releases the brush-model shaders and frees the brush-model tables.
    void ClearBrushModels();

    // The draw-time profiler (BspDrawProfile.cpp): from a free point of every leaf, height above
    // the terrain, the milliseconds of one draw in each of the 16 profile directions,
    // averaged over count draws; logged per leaf and written to the named file (none: only
    // logged) as "%s.prf". Nothing is done when the file cannot be opened; without leaves or
    // a render device the file holds its header alone.
    virtual void DrawProfile(const char* fileName, float height, int count);
    static constexpr uint32_t PROFILE_SIGNATURE = 0xEEEEEEE1u;
    static constexpr int PROFILE_DIRECTIONS = 16;
    static constexpr uint32_t PROFILE_NOT_MEASURED = 0xFFFFFFFFu;
    static constexpr uint32_t PROFILE_DRAW_OPTIONS = 0x0FDE074Fu;

    // Level drawing (BspDraw.cpp), for the render device's current camera.
    // The main view of a frame: the main-view switch raised for the call.
    virtual void DrawMain();
    // One frame: the water reflection pre-pass when the water pipeline takes its target, then view 0.
    void Draw();
    // Marks and flushes one view; planes null takes the camera's six. The value and the zone
    // change nothing; leafs replaces the camera leaf's rows by the union of theirs.
    void Draw(uint32_t view, uint32_t value, const tBspClipPlanes* planes, int zone, int leafCount,
              const int32_t* leafs);
    // The level mirrored in the mirror's plane, with the clip planes mirrored too and the
    // leaves of its run: only for depth -1 (into view 0), then 1; else 0 and nothing drawn.
    // The mirror record: u16 plane index at 0, u16 leaf-run count at 8, u16 first zone leaf at 10.
    int DrawMirror(const tBspClipPlanes* planes, const uint8_t* mirror, int zone, int depth, uint32_t value);
    // The reflection in the plane n.x = d: rows 0-2 I - 2 n n^T, row 3 (2 d n, 1).
    static void BuildReflectionMatrix(const tBspPlane& plane, float (&out)[16]);
    // Moves the perspective camera's near plane onto the horizontal plane at the level, keeping
    // the side above it (or below): the mirror then shows nothing from the other side of the water.
    static void ClipAtWaterPlane(cRenderCamera& camera, float level, bool keepAbove);
    // View 0 mirrored in the water level into the water pipeline's reflection target.
    void DrawWaterReflection();
    // Whether the frame's water hides what lies under it from the camera: the camera above
    // it, the water drawn opaque without refraction.
    bool WaterHidesBed() const;
    // Whether the main view draws a water model of the reflecting pipeline: one in a leaf
    // the camera's leaf sees, its bounds in the camera's frustum. Only then is the mirrored
    // scene worth drawing.
    bool ShowsPipelineWater();
    void MarkSimple(tBspView& view, const tBspCullPlane (&planes)[6]);
    void MarkLeafsRec(int node, tBspView& view, const tBspCullPlane (&planes)[6], uint32_t mask);
    // modelMask: 0x10, or 0x4010 while a reflection is drawn.
    void MarkModels(tBspView& view, const tBspCullPlane (&planes)[6], uint32_t modelMask);
    void MarkEnts(tBspView& view, const tBspCullPlane (&planes)[6]);
    void GetViewRows(tBspView& view, int leaf);
    void MergeViewRows(tBspView& view, const int32_t* leafs, int count);
    // Hands the terrain the camera leaf, or the leaf of the point when one is given.
    void SetTerrainLeaf(int leaf, const tVect3* point);
    // The next draw count; past the largest every draw mark is cleared and counting restarts at 0.
    void NewDrawCount();
    void ResetDrawCount();
    // The draw marks of the records a view marks (leafs, surfaces, brushes and their groups,
    // patches, static models, zones, portals and draw zones); the count stays.
    void ClearDrawMarks();
    // Draws the lists of a marked view in the fixed order (BspFlush.cpp): sky, terrain,
    // opaque surfaces, entities, static models, lights, translucent surfaces, water
    // models, depth-sorted entities, rain and grass, then the debug pass.
    virtual void Flush(uint32_t view);
    // The flagged surfaces of draw positions first .. end - 1, batched by shader and lightmap.
    void DrawSurfRange(uint32_t view, int first, int end);
    // The decals of the surfaces a range drew, relit first where the surface asks.
    void DrawSurfDecals(const int32_t* surfs, int count);
    // The sky's faces around the camera, fog off: with base their leading passes that
    // blend nothing, else the passes after those.
    void DrawSky(uint32_t view, bool base);
    // The wind and wave sway of the visible bushes, before the static models draw.
    void SwayBushes(tBspView& view);
    // The level script's sway speed factors: 1 / a and 1 / b, 0 for an argument of 0.
    void SetBushSpdMul(float a, float b);
    // Vegetation bending (BspBushes.cpp). The plant models of the list bend when their level
    // lies within lowest .. highest; every static model instancing one becomes a bush.
    void SetTreeTypes(const tBspTreeType* types, int count, int lowest, int highest);
    // Bends the bushes of the entity's leaves that the box touches; direction may be null.
    void TouchBushes(cObjEntity* entity, const tOOBB& box, const tVect3* direction, float extra);
    // Advances every bend by the level clock, ends the finished ones and starts a new bush frame.
    void UpdateBushes();
    // The bushes touched in the current bush frame, at most max.
    void GetTouchedBushes(int32_t* bushes, int32_t* count, int32_t max) const;
    static constexpr int MAX_BENDS = 256;
    tBspBushBend m_aBends[MAX_BENDS];
    int32_t m_nBends = 0;
    int32_t m_nBushFrame = 0;
    // Debug drawing (BspDebugDraw.cpp), through the render device's debug primitives.
    // The debug pass at the end of every view: bounds, invisible brushes, normals, zones,
    // the draw mode's false-colour views, portals, brush bounds, then the debug lists
    // (the dynamic ones emptied after).
    virtual void DebugPass(uint32_t view);
    // Invisible brushes and surface-less brushes within the invisible-drawing distance.
    void DrawInvBrushes(uint32_t view);
    // The side polygons of the invisible brushes and of the brushes without side surfaces,
    // built once; freed by Free.
    void GenerateInvBrushesSides();
    void ClearInvBrushesSides();
    // Per leaf, the triangles of what its visibility row lets it see facing it; built once.
    void MakeVisCount();
    void DrawVisCount(uint32_t view);
    void DrawWire(uint32_t view);
    void DrawLeafSurfs(uint32_t view);
    void DrawZoneSurfs(uint32_t view);
    void DrawLeafValues(uint32_t view);
    // The hit cache's items and its box; nothing when no cache was set.
    void DrawHitCache();
    // The leaf's hull from the portal file, each plane's winding clipped by the others.
    void DrawLeafHull(int leaf);
    // Side polygons: per invisible brush, then per brush, a polygon per side plane (empty
    // when it collapsed); an entry without sides has none. Empty until generated.
    std::vector<std::vector<std::vector<tVect3>>> m_InvBrushSides;
    bool m_bInvBrushSides = false;
    // Visible-triangle counts per leaf and their spread; empty until made.
    std::vector<int32_t> m_VisCounts;
    int32_t m_nVisCountMin = 0;
    int32_t m_nVisCountMax = 0;
    float m_fVisCountMean = 0.0f;
    // Per-leaf values of the after-load step and their range; empty when none were made.
    std::vector<int32_t> m_LeafValues;
    int32_t m_nLeafValueMin = 0;
    int32_t m_nLeafValueMax = 0;
    // The directional light entity registers itself here when it spawns and clears it when removed.
    cObjEntity* m_pDirLight = nullptr;
    // The bushes the static models' bush indexes name.
    std::vector<tBspBush> m_Bushes;
    float m_fBushSpd1 = 1.0f;
    float m_fBushSpd2 = 1.0f;
    tBspView& GetView(int view) { return m_aViews[view & 1]; }
    // The draw count: a record is marked in a view when its draw mark equals the view's copy.
    uint32_t m_dwDrawCount = 0;
    // The view most recently drawn, and the visible leaves of the one most recently marked.
    uint32_t m_dwCurView = 0;
    const tBspVisLeaf* m_pLastVisLeafs = nullptr;
    int32_t m_nLastVisLeafs = 0;
    // The field of view the last view was aimed with, degrees.
    float m_fLastFov = 0.0f;

    // Distance fading of static models by size class (BspCTB.cpp).
    // Sets the CTB size of the first model name equal to the file name (case-blind): a
    // negative size fades the model in with distance, 0 turns the classing off.
    void SetCTBSize(const char* name, float size);
    static void SetCTBScale(float scale);
    // Each run only when its tables are marked for recomputation.
    void UpdateCTBClasses();
    void UpdateCTBDistances();
    static bool CTBClassesDirty();
    static bool CTBDistancesDirty();
    static void MarkCTBDistancesDirty();
    // Both tables marked for recomputation (member initialisation).
    static void ResetCTB();
    float m_afCTBSizes[256];
    tBspCTBDistance m_aCTBDistances[256];

    // Box, point, water and sight queries (BspQueries.cpp). A box overlaps another only
    // when it reaches strictly into it on every axis. Lists with an in/out count
    // take the capacity in and give the number written; full lists stop silently.
    using tLeafCallback = int (*)(int leaf, void* user);
    // Calls back for each leaf whose bounds overlap the box; 0 when a callback ended the walk.
    int LeafsInBoundRec(const tAABB& box, int node, tLeafCallback callback, void* user);
    // Leaves by the node planes alone, in walk order; a null list is logged.
    void LeafsInBound(const tAABB& box, int32_t* leafs, int32_t* count);
    void LeafsInBoundListRec(const tAABB& box, int node, int32_t* leafs, int32_t* count, int32_t capacity);
    void EntsInBound(const tAABB& box, cObjEntity** list, int32_t* count);
    // Only entities whose flags hold all of these: 0 for every entity.
    void EntsInBoundRec(const tAABB& box, int node, cObjEntity** list, int32_t* count, int32_t capacity,
                        uint32_t flags = 0);
    // As EntsInBound, for entities with the AI flag.
    void AIsInBound(const tAABB& box, cObjEntity** list, int32_t* count);
    void AIsInBoundRec(const tAABB& box, int node, cObjEntity** list, int32_t* count, int32_t capacity);
    void ModelsInBound(const tAABB& box, int32_t* models, int32_t* count);
    // Breakable brushes not yet opened; one reachable from two leaves is listed twice.
    void BreakableInBound(const tAABB& box, int32_t* brushes, int32_t* count);
    void BreakableInBoundRec(const tAABB& box, int node, int32_t* brushes, int32_t* count, int32_t capacity);
    void SurfsInBound(const tAABB& box, int32_t* surfs, int32_t* count, int32_t capacity);
    // The surfaces in the box that a light at the point can reach.
    void LightSurfsInBound(const tAABB& box, const tVect3& light, int32_t* surfs, int32_t* count,
                           int32_t capacity) override;
    // 1 when the point is in solid matter of the mask; outside every leaf is solid.
    int PointInSolid(const tVect3& point, uint32_t mask);
    int GetContent(const tVect3& point);
    cObjEntity* GetWaterEntAt(const tVect3& point);
    // 0 not in water, 1 under water, 2 partly in water with the water's top written.
    int EntInWater(cObjEntity* entity, const tAABB& box, float* height);
    // 1 when a leaf of the viewer may see a leaf of the target.
    int EntSeeEnt(cObjEntity* viewer, cObjEntity* target);
    // As EntSeeEnt, then the clearance of the segment from the eye to the point.
    int EntSeeEntEyes(cObjEntity* viewer, const tVect3& eye, cObjEntity* target, const tVect3& point, uint32_t mask);
    // Gatherers of the geometry around a box (BspCollData.cpp); both tessellate patches
    // on the fly and end quietly when a store or list is full.
    // The collision's triangles and volumes; the flags say what is gathered and carry
    // the content mask (0x107ABD for the rigid-body collision).
    void CollDataInBound(const tAABB& box, cCollDatas* store, uint32_t flags);
    // Polygons to project onto, their vertices in the level's projection pool, which the
    // next call overwrites; count says how many records were written.
    void ProjSurfsInBound(const tAABB& box, tProjPoly* polys, int32_t* count, int32_t capacity, uint32_t flags);
    static constexpr int PROJ_POOL = 1024;
    // Shadows on the terrain (BspShadow.cpp), into the level's shadow buffers.
    static constexpr int SHADOW_VERTICES = 512;
    static constexpr int SHADOW_INDICES = 1024;
    // The shadow frame of the bounds under a directional light; with project 1 also the
    // terrain triangles the shadow reaches (at least 10 units below the bounds' top),
    // textured over the frame and faded with depth. The pointer is not read.
    void DirShadow(const tVect3& light, float reach, const void* unused, const tAABB& bounds, tShadowProj* proj,
                   int project, float intensity, float lift);
    // The same for a point light, as if it shone from its position through the bounds' centre;
    // the reach is what its range leaves below the bounds.
    void PointShadowFake(const tVect3& light, float range, const void* unused, const tAABB& bounds,
                         tShadowProj* proj, int project, float lift);
    // Appends the terrain triangles inside the shadow volume of the quad, raised by the lift.
    void DirProjectWinding(const tVect3& light, const tVect3 (&quad)[4], float reach, const tAABB& bounds,
                           tShadowProj* proj, float lift);
    // Draws a round shadow on the terrain below the centre.
    void CircleShadow(const tVect3& centre, float radius, float depth, float intensity, int shader, float lift);
    // Draws the shadow of the box's bottom face, inflated and moved along its normal, on the
    // terrain below it.
    void BoxShadow(const tOOBB& box, float inflation, float offset, float depth, float intensity, int shader,
                   float lift);
    // The shadow buffers as the last shadow call left them.
    const tShadowVertex* GetShadowVertices() const { return m_pShadowVerts.get(); }
    const uint16_t* GetShadowIndices() const { return m_pShadowIndices.get(); }
    // Entity links, on the side last selected with SetBspSide (BspEntityLinks.cpp).
    // Re-links the entity after its bounds changed.
    void UpdateEntity(cObjEntity* entity);
    // Takes the entity out of every list.
    void ClearEntity(cObjEntity* entity);
    // The entity-leaf iteration: -1 for a null or unlinked entity and at the end.
    int GetEntFirstLeaf(cObjEntity* entity);
    int GetEntNextLeaf();
    // The leaf-entity iteration: null at the end.
    cObjEntity* GetLeafFirstEnt(int leaf);
    cObjEntity* GetLeafNextEnt();
    void AddLeaf2Cache(cObjEntity* entity, int leaf);
    void AddLeaf2Ent(int leaf, cObjEntity* entity);
    void AddEnt2Leaf(cObjEntity* entity, int leaf);
    void AddEnt2Leafs(cObjEntity* entity);
    void RemEntFromLeaf(cObjEntity* entity, int leaf);
    void RemEntFromLeafs(cObjEntity* entity);
    void ClearEntityCache(cObjEntity* entity);
    void ClearEntityLeafs(cObjEntity* entity);
    void CacheLeafsRec(cObjEntity* entity, int node);
    // The tables' records, for the debug view and tests.
    enum eLinkTable { LINKS_LEAF_ENTS, LINKS_ENT_LEAFS, LINKS_ENT_CACHE, LINK_TABLES };
    static constexpr int32_t LINK_TABLE_STEP = 2048;
    int32_t GetLinkCount(int side, int table) const;
    int32_t GetLinkCapacity(int side, int table) const;
    const tBspEntLink* GetLinks(int side, int table) const;

    // The running level (BspRunState.cpp).
    // The level clock, in seconds; the millisecond copy truncates toward zero.
    void SetTime(float time);
    void AdvanceTime(float dt);
    float GetTime() const { return m_fTime; }
    int32_t GetTimeMs() const { return m_nTimeMs; }
    // The wind; its horizontal direction and the perpendicular to it are unit vectors.
    void SetWind(const tVect3& wind);
    // Opens (non-zero) or closes a zone portal; an index outside the level is ignored with a line.
    void SetPortalState(int portal, int open);
    // The lightmap colour (0x00RRGGBB) under the point; white without a lightmap.
    void GetSurfaceColor(int surf, const tVect3& point, uint32_t* colour) const;
    // A new instance of the first brush-model definition of that name (case-blind, a
    // leading "~" dropped), owned by the caller; null when the level has none.
    cModel* GetModel(const char* name);
    // The next query stamp; after an overflow every stamp is cleared and counting restarts at 1.
    int32_t NewCheckCount();
    void ResetCheckCount();
    // The current query stamp.
    int32_t m_nCheckCount = 0;
    void SetParentsRec(int node, int parent);
    void SetLeafDepthRec(int node, int depth);
    void ReloadTerrainShaders();
    void CreateColormapTerrain();
    void CreateBlendTerrain();
    // Room for count environment points, keeping those held.
    void ReallocSounds(int count);

    // The level's entity text, a Lua chunk; empty when the level has none.
    const char* GetEntityText() const { return m_EntityText.c_str(); }
    // The path the level was loaded from, which names its entity text in messages.
    const char* GetFileName() const { return m_FileName.c_str(); }

    // The index of the leaf that holds the point, -1 outside the level (BspQueries.cpp).
    int GetLeaf(const tVect3& point) const;

    // Segment clip tests (BspClip.cpp). -1 the start lies inside, 0 miss, 1 hit; the record may be null.
    int ClipSegmentBrush(const tBspBrush& brush, const tVect3& s, const tVect3& e, tRayHit* hit) const;
    // The same clip on the brush's planes in side order (the ray layout's copies).
    int ClipSegmentBrushPlanes(const tBspBrush& brush, const tBspRaySide* sides, const tVect3& s, const tVect3& e,
                               tRayHit* hit) const;
    int ClipSegmentInvBrush(const tVect3& s, const tVect3& e, const tBspInvBrush& brush, tRayHit* hit) const;
    // 1 when a triangle of the patch is crossed; with a record the nearest one from its front.
    int ClipSegmentBezier(const tVect3& s, const tVect3& e, const tBspBezier& patch, tRayHit* hit, int detail) const;
    // 1 when the segment crosses the surface's polygon.
    int SegmentHitSurf(const tVect3& s, const tVect3& e, const tBspSurf& surf, tVect3* point, tVect3* normal) const;
    // Signed distance of a point from a level plane; inline, since every walk and clip asks it.
    static float PlaneDist(const tBspPlane& plane, const tVect3& p)
    {
        static_assert(sizeof(tVect3) == 3 * sizeof(float));
        if (plane.m_wType < 3)
            // The component by its offset (the vector is its three floats in a row):
            // the vector's accessor chooses through a chain of tests.
            return reinterpret_cast<const float*>(&p)[plane.m_wType] - plane.m_fDist;
        return VecDot(&plane.m_vNormal, &p) - plane.m_fDist;
    }
    // The point, projected on the plane's two axes, lies inside the surface's polygon.
    bool PointInSurf(const tBspSurf& surf, const tVect3& p) const;

    // Ray queries (BspRay.cpp): the end is start + direction x length.
    // 0 no hit, 1 hit, -1 the start lies inside something solid, 2 no surface holds a solid hit.
    int RayHit(const tVect3& start, const tVect3& dir, float length, tRayHit* hit, uint32_t mask);
    // As RayHit, and where the segment leaves what it entered (exit kind -1 when none).
    int RayHit2(const tVect3& start, const tVect3& dir, float length, tRayHit* entry, tRayHit* exit, uint32_t mask);
    // A sky surface of the last empty leaf on the segment, met on the whole line.
    int RayHitLastSky(const tVect3& start, const tVect3& dir, float length, tRayHit* hit);
    // A sky surface crossed in a leaf the segment passes (the first 1024 leaves; BspSegments.cpp).
    int RayHitSky(const tVect3& start, const tVect3& dir, float length, tVect3* point, tVect3* normal);
    int RayHitRec(const tBspRayLayout& layout, const tVect3& s, const tVect3& e, uint32_t mask, int node);
    int LastLeafOnSegment(const tVect3& s, const tVect3& e, int node);
    int RayHitContentRec(const tVect3& s, const tVect3& e, uint32_t mask, int node, int32_t* leafs, int32_t* count);

    // The hit cache (BspHitCache.cpp): one box's brushes, invisible brushes, surfaces and
    // patches, gathered once; rays that stay strictly inside the box are tested against
    // them alone. A ray leaving the box, or a cache that overflowed or was never set for
    // this level, is answered by RayHit under the cached mask (0x107ABD until one is set).
    void SetHitCache(const tAABB& box, uint32_t mask);
    int HitCache(const tVect3& start, const tVect3& dir, float length, tRayHit* hit);
    // 1 when every item in the box fitted into the lists, else 0.
    int GatherHitCache(const tAABB& box, uint32_t mask);
    // The same gathering by a walk of the nodes below the node.
    int GatherHitCacheRec(const tAABB& box, uint32_t mask, int node);
    struct tHitCache
    {
        static constexpr int MAX_ITEMS = 64;
        static constexpr int MAX_PATCHES = 16;
        int32_t m_nBrushes = 0;
        int32_t m_anBrushes[MAX_ITEMS];
        int32_t m_nInvBrushes = 0;
        int32_t m_anInvBrushes[MAX_ITEMS];
        int32_t m_nSurfs = 0;
        int32_t m_anSurfs[MAX_ITEMS];
        int32_t m_nPatches = 0;
        int32_t m_anPatches[MAX_PATCHES];
        tAABB m_Box;
        uint32_t m_dwMask = 0;
        int32_t m_bValid = 0;
    };
    const tHitCache& GetHitCache() const { return m_HitCache; }

    // Segment clearance (BspSegments.cpp): 1 when the segment is clear.
    int Point2Point(const tVect3& p1, const tVect3& p2, uint32_t mask);
    int Point2PointBsp(const tVect3& p1, const tVect3& p2);
    int Point2PointBspRec(const tVect3& p1, const tVect3& p2, int node);
    // 0 when the segment enters solid space; else 1 with its empty leaves appended in order.
    int SegmentLeafsRec(const tBspRayLayout& layout, const tVect3& p1, const tVect3& p2, int node,
                        std::vector<int32_t>& leafs);
    // The leaves the segment can reach; those beyond the capacity are dropped.
    void SegmentLeafList(const tVect3& p1, const tVect3& p2, int32_t* leafs, int32_t* count, int32_t capacity);
    void SegmentLeafListRec(const tVect3& p1, const tVect3& p2, int node, int32_t* leafs, int32_t* count, int32_t capacity);
    // The surfaces the segment crosses, up to the capacity.
    void SurfsOnSegment(const tVect3& p1, const tVect3& p2, int32_t* surfs, int32_t* count, int32_t capacity);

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
    // The distance at which each error stops showing, for the render camera's field
    // of view and the quality distance; every patch then chooses its columns afresh.
    void PreparePatchLod();
    // The columns a camera at the position still sees, applied when they change;
    // nothing is done while the camera stays in the patch's still-valid range.
    void UpdatePatchLod(tBspBezier& patch, const tVect3& camera);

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
    cPathFinderInterface* m_pPathFinder;
    cBspRain* m_pRain;

    std::string m_FileName;
    // Static models the after-load instanced as water, and of them those of the reflecting
    // pipeline. A level with drawn water models leaves its water surfaces undrawn.
    int32_t m_nWaterModels = 0;
    int32_t m_nPipelineWaterModels = 0;
    // This frame's counts of visible models, entities and leaves ("vis models", "vis ents").
    int32_t m_nVisModels = 0;
    int32_t m_nVisEntities = 0;
    int32_t m_nVisLeafs = 0;

    float m_fScale = 1.0f;
    // Called by the level's drawing once its entities are drawn, while
    // g_bBspDrawAfterEntities is set; the game sets its sky effects here. Null draws nothing.
    void (*m_pfnDrawAfterEntities)() = nullptr;
    // Main views drawn.
    int32_t m_nDraws = 0;

    // Run-time state of the after-load pass.
    std::array<tBspSkyMesh, tBspSkyFace::FACES> m_aSkyMeshes;
    bool m_bSkyMesh = false;
    bool m_bNoSkyBottom = false;
    float m_afBendA[128];
    float m_afBendB[128];
    std::vector<tBspPlane> m_PatchPlanes;     // entry 0 a copy of plane 0
    std::vector<int32_t> m_SurfPatchPlane;    // per surface, 0 none
    float m_afPatchErrors[256];
    float m_afPatchDistances[256];  // squared camera distances below which each error shows
    std::vector<uint8_t> m_Shades;            // per surface
    std::vector<int32_t> m_DrawOrder;         // the surfaces by draw position
    int32_t m_anDrawRanges[4][2];             // start, count
    int32_t m_nLightMapShader = -1;
    int32_t m_nInvBrushShader = -1;
    std::vector<int32_t> m_LightmapTextures;
    std::vector<int32_t> m_ChangedSkins;
    std::vector<int32_t> m_LeafDepths;
    int32_t m_nVegModels = 0;

    // Wind.
    tVect3 m_vWindDir{ 0.0f, 0.0f, 0.0f };
    tVect3 m_vWindPerp{ 0.0f, 0.0f, 0.0f };
    float m_fWindLength = 0.0f;
    int32_t m_bHasWind = 0;

private:
    struct tLinkTable
    {
        tBspEntLink* m_pRecords = nullptr;
        int32_t m_nCount = 0;
        int32_t m_nCapacity = 0;
    };
    tLinkTable& Table(int kind);
    // The head of the list that holds the record.
    int32_t* ListHead(int kind, const tBspEntLink& record);
    void AppendLink(int kind, int32_t* head, cObjEntity* entity, int32_t leaf);
    void RemoveLink(int kind, int32_t index);
    // True when the head is a record of the entity's; a stale head becomes -1.
    bool CheckHead(int kind, int32_t& head, cObjEntity* entity);
    void CreateLinkTables();
    void FreeLinkTables();
    void EmptyLinkTables(int side);
    // The after-load steps (BspAfterLoad.cpp).
    void BuildSkyMeshes();
    void InstanceStaticModels();
    void BuildPatchTables();
    void LoadLightmaps();
    void ComputeShades();
    bool LoadShaders();
    void OrderSurfaces();
    void SetContentFlags();
    void FreeSky();

    float m_fTime = 0.0f;
    int32_t m_nTimeMs = 0;
    tLinkTable m_aLinkTables[2][LINK_TABLES];
    int32_t m_nCurEntLeafLink = -1;
    int32_t m_nCurLeafEntLink = -1;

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
    // False, with a line and the rows dropped, when a chunk's rows leave more than its padding.
    bool DropsRowsLeftOver(cBspReader& r, int32_t id, std::vector<uint8_t>& rows, const std::string& what);
    bool ReadDebug(cBspReader& r);
    bool ReadRain(cBspReader& r, int loadFlags);
    // The leaf hull table and its lists of an open portal file.
    bool ReadLeafHulls(cBspReader& r);
    bool ReadSubsystem(int32_t id, cBspReader& r, int loadFlags);
    // The patches' widths, surfaces and strips, before their surfaces are built.
    bool CheckPatches(std::string& why) const;
    // The chunk bodies of the writer (BspSave.cpp).
    void WriteChunks(std::string& out, int saveFlags);

    tHitCache m_HitCache;
    // The shadow buffers.
    std::unique_ptr<tShadowVertex[]> m_pShadowVerts;
    std::unique_ptr<uint16_t[]> m_pShadowIndices;
    // The projection pool of ProjSurfsInBound.
    tVect3 m_avProjPool[PROJ_POOL];
    int32_t m_nProjPool = 0;
    // Gathers one leaf's items into the hit cache; false when a list overflowed.
    bool GatherHitCacheLeaf(const tBspRayLayout& layout, const tAABB& box, uint32_t mask, int leaf);

    // The ray queries' working state.
    std::unique_ptr<tRayHit> m_pBestHit;
    // The side of a brush hit as the walk's run holds it, null for other hits.
    const tBspRaySide* m_pBestSide = nullptr;
    int32_t m_nCurLeaf = -1;
    int32_t m_nLastLeaf = -1;
    int32_t m_nStartContent = -1;
    tVect3 m_vExtend{ 0.0f, 0.0f, 0.0f };
    std::vector<int32_t> m_SegmentLeafs;  // Point2Point's leaves, grown as needed
    // The tables as the ray walks read them (BspRayLayout.cpp), made again after
    // they change; loading, scaling and resetting the level drop them.
    std::unique_ptr<tBspRayLayout> m_pRayLayout;
    const tBspRayLayout& RayLayout();
    __attribute__((noinline)) const tBspRayLayout& MakeRayLayout(const tBspRayLayoutKey& key);
    tBspRayLayoutKey RayLayoutKey() const;
    void ForgetRayLayout();
    // Fills the record from the best hit; the result of RayHit.
    int FillRayHit(const tBspRayLayout& layout, tRayHit* hit, uint32_t mask);
    // The ray start..start + dir * length walked through the level with the best hit reset: its
    // end, the mask as the walk read it, and what the walk answered; -1 for a level of no leaf.
    int WalkRay(const tVect3& start, const tVect3& dir, float length, uint32_t& mask, tVect3& end);
    // The terrain's hit on start..to as the level's hit of that kind, point and normal, the rest cleared.
    int TerrainRayHit(const tVect3& start, const tVect3& to, tRayHit* hit);
    // The first surface of the leaf that holds the point; -1 when none.
    int FindLeafSurf(int leaf, const tVect3& point) const;
    int32_t SurfMaterial(int surf) const;
    // Whether a leaf the viewer is linked into sees one the target is linked into; false when
    // either is not linked or the level has no visibility.
    bool LinkedLeafsSee(cObjEntity* viewer, cObjEntity* target);

    // The drawing's state.
    tBspView m_aViews[2];
    // The first water entity of the leaf that holds the point, or null.
    cObjEntity* WaterEntHolding(int leaf, const tVect3& point);
    // The render device's current camera; a default camera without a device.
    static const cRenderCamera& CurrentCamera();
    // Makes view 0's buffers for the level's tables.
    void AllocViewBuffers(tBspView& view);
    // True when the box (min x, y, z, max x, y, z) lies wholly outside the plane.
    static bool Culled(const tBspCullPlane& plane, const float* box);

    std::vector<uint8_t> m_AllLeafRow;
    std::vector<uint8_t> m_AllModelRow;
    std::unique_ptr<cPvsCache> m_pPvsCache;
    std::array<bool, CHUNK_COUNT> m_abChunkRead;
};

// The largest squared distance of a grid point of the patch's column k from
// the line between the column's two reference columns, over all rows; 0 for
// k outside 1 .. width - 2.
float PatchColumnError(const tBspBezier& patch, int column);

// Patch detail: quality levels 0..3 stand for the quality distances 200, 350, 480
// and 600 (clamped); until a level is chosen the drawing keeps every patch at the
// full detail it got at load. The factor is 1 / quality distance.
constexpr float kPatchQualityDistances[4] = { 200.0f, 350.0f, 480.0f, 600.0f };
void SetPatchQuality(int level);
void SetPatchLodFactor(float factor);
extern float g_fPatchLodFactor;
extern int32_t g_nPatchQuality;      // -1 while none is chosen
extern int32_t g_bPatchLodRecompute;  // the distance tables wait for PreparePatchLod

// The water fog: colour = red << 16 | green << 8 | blue; a switch of 0 turns it off.
void SetWaterFog(uint8_t red, uint8_t green, uint8_t blue, float start, float end, int32_t on);
void GetWaterFog(uint8_t* red, uint8_t* green, uint8_t* blue, float* start, float* end, int32_t* on);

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

// Switches of the level drawing without a console variable (BspDraw.cpp), all on at start.
extern int32_t g_bBspDrawAfterEntities;  // the after-entity callback runs
extern int32_t g_bBspDrawEntities;       // the entities' passes of the flush
extern int32_t g_bBspMarking;            // 0: views keep the lists of their last marking
extern int32_t g_bBspMainView;           // raised by DrawMain for its call
extern int32_t g_bBspProfilePresent;     // the profiler presents every profiled frame
// The marking flags the surfaces of each visible leaf in the view's surface set, by
// draw position; without it no surface range draws.
extern int32_t g_bBspMarkSurfaces;
// Render-pass flags: a static model (A) or leaf (B) sharing a bit is not drawn; 0
// except while the reflection pre-pass runs.
extern uint32_t g_dwBspPassFlagsA;
extern uint32_t g_dwBspPassFlagsB;
// Set while a reflection is drawn: static models with flag 0x4000 are not faded.
extern int32_t g_bBspDrawingReflection;

// Debug switches without a console variable: surface normals (0x200000), zone leaf
// bounds (0x8000), portal windings (0x800), brush-group and patch bounds (0x2000).
extern int32_t g_bBspDrawNormals;
extern int32_t g_bBspDrawZones;
extern int32_t g_bBspDrawPortals;
extern int32_t g_bBspDrawBrushes;
// The debug draw mode's false-colour views.
constexpr int32_t BSP_DEBUG_LEAF_SURFS = 0x4;
constexpr int32_t BSP_DEBUG_ZONE_SURFS = 0x8;
constexpr int32_t BSP_DEBUG_WIRE = 0x10;
constexpr int32_t BSP_DEBUG_LEAF_VALUES = 0x20;
constexpr int32_t BSP_DEBUG_VIS_COUNT = 0x1000;
// The visible-triangle thresholds of the vis-count view: green at or below the low,
// red at or above the high, a ramp from the middle one between.
extern int32_t g_nBspVisCountLow;
extern int32_t g_nBspVisCountMiddle;
extern int32_t g_nBspVisCountHigh;
// The four corners on the plane spanning the box along the two axes other than the
// plane's major one (its type modulo 3).
void BaseWindingInBox(const float* box, const tBspPlane& plane, tVect3 (&corners)[4]);

// The packed draw-options word: each switch on sets its bit.
uint32_t BspGetDrawOptions();
// Each switch takes (word AND its bit), so a switch that was 1 reads back as its bit.
void BspSetDrawOptions(uint32_t options);

