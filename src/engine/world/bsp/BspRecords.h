#pragma once
// The level's records. Each one is read and written through one list of its
// fields (Decode, Encode), DISK_SIZE bytes in the level file:
//  - run-time fields are kept as the file holds them unless the loader sets
//    them; pointer slots are skipped on read and written as 0, and the
//    records hold real pointers into the level's pools instead;
//  - opaque bytes are kept and written back as read;
//  - fixed char arrays always end with a NUL, whatever the file held.

#include <cstddef>
#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/world/bsp/BspChunk.h"

struct tBspInfo
{
    static constexpr size_t DISK_SIZE = 148;
    uint16_t m_wVersion;  // major in the high byte, minor in the low
    uint8_t m_abOpaque0[6];
    int32_t m_nMerge;
    int32_t m_nTJunc;
    int32_t m_nFlood;
    int32_t m_nFullVis;  // 0: the visibility was computed in the fast mode
    int32_t m_nLightSamples;
    int32_t m_nOnlyEnts;
    char m_szComputer[40];
    int32_t m_nBspTime;  // seconds, as the four below
    int32_t m_nVisTime;
    int32_t m_nLightTime;
    int32_t m_nPathTime;
    int32_t m_nEaxTime;
    int32_t m_nOnlyShaders;
    uint8_t m_abOpaque1[16];
    uint32_t m_dwPortalFileId;
    uint8_t m_abOpaque2[32];
};

struct tBspPlane
{
    static constexpr size_t DISK_SIZE = 20;
    tVect3 m_vNormal;
    float m_fDist;
    uint16_t m_wType;      // 0, 1, 2: perpendicular to x, y, z; 3 and above: general
    uint16_t m_wSignBits;  // computed at load: bit i when normal[i] < 0
};

struct tBspNode
{
    static constexpr size_t DISK_SIZE = 32;
    uint16_t m_wPlane;
    uint16_t m_wParent;  // run time
    // > 0 a node; < 0 the leaf ~child; 0 no child.
    int16_t m_nFront;
    int16_t m_nBack;
    tAABB m_Bounds;
};

// The content value of a water leaf.
constexpr uint16_t CONTENTS_WATER = 1;

struct tBspLeaf
{
    static constexpr size_t DISK_SIZE = 80;
    uint16_t m_wNumSurfs;
    uint16_t m_wNumBrushGroups;
    uint16_t m_wNumPatches;
    uint16_t m_wNumModels;
    uint16_t m_wNumInvBrushes;
    uint16_t m_wNumPortals;
    uint16_t m_wNumWaterEnts;  // run time
    uint16_t m_wFlags;         // run time: 0x1 an invisible brush with content 0x400, 0x4 a bush
    int32_t m_nFirstSurf;
    uint16_t m_wFirstBrushGroup;
    uint16_t m_wParent;        // run time
    uint16_t* m_pPortals;      // the four lists, null when empty
    uint16_t* m_pPatches;
    uint16_t* m_pModels;
    uint16_t* m_pInvBrushes;
    uint32_t m_dwDrawMark;
    int32_t m_anFirstLink[2];  // side 0 client, side 1 server; -1 none (set at load)
    tAABB m_Bounds;
    uint16_t m_wContent;       // CONTENTS_WATER, or another content
    uint16_t m_wZone;
};

struct tBspVertex
{
    static constexpr size_t DISK_SIZE = 40;
    tVect3 m_vPos;
    tVect3 m_vNormal;
    float m_fU, m_fV;
    float m_fLU, m_fLV;
};

enum eBspSurfFlag : uint32_t
{
    BSP_SURF_SKY = 0x1,
    BSP_SURF_FIRST_RANGE = 0x4,
    BSP_SURF_NO_GEOMETRY = 0x8,
    BSP_SURF_WATER = 0x20,
    BSP_SURF_STORED_EMPTY = 0x40,  // no geometry in the file
    BSP_SURF_LIGHT_PENDING = 0x100,
    BSP_SURF_DECAL_RELIGHT = 0x200,  // its decals take their light again when next drawn
    BSP_SURF_BUILT = 0x400,
};

struct tBspSurf
{
    static constexpr size_t DISK_SIZE = 64;
    uint32_t m_dwPlane;
    uint32_t m_dwFlags;
    tAABB m_Bounds;
    int32_t m_nDrawPos;  // run time
    int32_t m_nNumVerts;
    uint16_t m_wNumIndexes;
    uint16_t m_wFirstDecal;  // run time, 0xFFFF none
    tBspVertex* m_pVerts;
    const uint16_t* m_pIndexes;
    uint32_t m_dwDrawMark;
    int32_t m_nShader;    // run time
    int32_t m_nLightmap;  // run time, -1 none
};

struct tBspSurfInfo
{
    static constexpr size_t DISK_SIZE = 16;
    uint32_t m_dwZero;  // set to 0 at load
    int16_t m_nShader;  // into the level's shader table
    uint16_t m_wOpaque;
    int32_t m_nLightSample;  // -1 no lightmap
    uint16_t m_wLightFrames; // nonzero: alternative light frames
    uint8_t m_bCurFrame;     // run time, 0 at load
    uint8_t m_bWantFrame;    // run time, 0 at load
};

constexpr uint32_t BSP_BRUSH_OPEN = 0x40;  // run time, cleared by Reset; saved with a game

struct tBspBrush
{
    static constexpr size_t DISK_SIZE = 40;
    int32_t m_nFirstSide;
    int32_t m_nNumSides;
    uint32_t m_dwContents;
    uint32_t m_dwDrawMark;
    tAABB m_Bounds;
};

struct tBspBrushSide
{
    static constexpr size_t DISK_SIZE = 12;
    int32_t m_nPlane;
    int32_t m_nSurf;    // -1 none
    int32_t m_nTexVec;
};

struct tBspBrushGroup
{
    static constexpr size_t DISK_SIZE = 36;
    uint16_t m_wFirstBrush;
    uint16_t m_wNumBrushes;
    uint32_t m_dwOpaque;
    uint32_t m_dwDrawMark;
    tAABB m_Bounds;  // recomputed at load
};

struct tBspInvBrush
{
    static constexpr size_t DISK_SIZE = 40;
    uint32_t m_dwContents;
    int32_t m_nNumPlanes;
    uint32_t* m_pPlanes;
    uint32_t m_dwStamp;
    tAABB m_Bounds;
};

struct tBspPortal
{
    static constexpr size_t DISK_SIZE = 4;
    uint16_t m_awLeafs[2];
};

// A leaf portal's polygon, from the portal file beside the level.
struct tBspPortalWinding
{
    static constexpr size_t DISK_SIZE = 36;
    uint32_t m_dwOpaque;
    int32_t m_nNumPoints;
    tVect3* m_pPoints;  // into the level's winding points
    tVect3 m_avPos[2];  // opaque; they scale with the level
};

// The planes that bound a leaf, from the portal file.
struct tBspLeafHull
{
    static constexpr size_t DISK_SIZE = 8;
    int32_t m_nNumPlanes;
    uint16_t* m_pPlanes;  // into the level's hull lists: indexes of level planes
};

struct tBspShader
{
    static constexpr size_t DISK_SIZE = 40;
    char m_szName[36];
    int32_t m_nIndex;  // run time, -1 at load
};

// One grid point's attributes: normal / 127, texture / 1024, lightmap / 65535.
struct tBspPatchAttr
{
    static constexpr size_t DISK_SIZE = 12;
    int8_t m_anNormal[3];
    uint8_t m_bPad;
    uint16_t m_wU, m_wV;
    uint16_t m_wLU, m_wLV;
};

// A cap or a strip of a patch: its surface and its attributes.
struct tBspPatchPart
{
    int32_t m_nSurf;
    uint32_t m_dwStored;    // a cap's word in the file: nonzero when the cap exists
    tBspPatchAttr* m_pAttrs;  // null: no cap
};

constexpr int BSP_PATCH_MAX_WIDTH = 17;

struct tBspBezier
{
    static constexpr size_t DISK_SIZE = 116;
    static constexpr size_t STRIP_DISK_SIZE = 8;
    uint16_t m_wNumSurfs;
    uint16_t m_wWidth;  // points per row
    int32_t m_nFirstSurf;
    uint32_t m_dwFlags;  // 0x1 reversed winding
    uint32_t m_dwMask;   // run time: the column mask in use
    uint8_t m_abOpaque[4];
    uint32_t m_dwDrawMark;
    uint32_t m_dwStamp;
    tBspPatchPart m_aCaps[2];
    int32_t m_nNumStrips;
    tBspPatchPart* m_pStrips;
    tVect3 m_avCapCentre[2];
    tVect3* m_pPoints;      // (strips + 1) rows of width points
    uint8_t* m_pErrors;     // width - 2 error indexes
    tAABB m_Bounds;         // run time
    float m_fValidLow;      // run time
    float m_fValidHigh;
};

struct tBspModelName
{
    static constexpr size_t DISK_SIZE = 256;
    char m_szName[232];
    int32_t m_nTreeLevel;
    float m_fSway;
    float m_fMaxBend;
    float m_fBendTime;
    float m_fCTBSize;
    uint32_t m_dwFlags;
};

class cModelStatic;

struct tBspStaticModel
{
    static constexpr size_t DISK_SIZE = 64;
    uint8_t m_bName;  // into the model names
    uint8_t m_bCTBClass;
    uint16_t m_wBush;
    cModelStatic* m_pInstance;  // null at load
    uint32_t m_dwDrawMark;
    uint32_t m_dwStamp;
    int32_t m_anCTBCentre[3];  // run time: the centre in the size classes' integer units
    int32_t m_nCTBNegRadius2;  // run time: minus the square of the integer half size
    tAABB m_Bounds;
    uint32_t m_dwFlags;
    uint8_t m_abOpaque[4];
};

struct tBspModelPlacement
{
    static constexpr size_t DISK_SIZE = 36;
    tVect3 m_vPos;
    tVect3 m_vAngles;
    tVect3 m_vScale;
};

struct tBspBrushModelHull;
struct tBspBrushModelMesh;

struct tBspBrushModel
{
    static constexpr size_t DISK_SIZE = 136;
    char m_szName[8];
    int32_t m_nValue;
    int32_t m_nNumHulls;
    tBspBrushModelHull* m_pHulls;
    int32_t m_nNumMeshes;
    tBspBrushModelMesh* m_pMeshes;
    tVect3 m_vOrigin;
    float m_afRot[9];
    tAABB m_Bounds;
    tVect3 m_avAxes[3];
};

struct tBspBrushModelFace;

struct tBspBrushModelHull
{
    static constexpr size_t DISK_SIZE = 96;
    int32_t m_nNumFaces;
    tBspBrushModelFace* m_pFaces;
    uint32_t m_dwFlags;
    tVect3 m_vCentre;
    tVect3 m_avAxes[3];
    tVect3 m_vHalf;
    tAABB m_Bounds;
};

// The face's second per-point record, opaque.
struct tBspFacePointExtra
{
    static constexpr size_t DISK_SIZE = 12;
    uint8_t m_abData[12];
};

struct tBspBrushModelFace
{
    static constexpr size_t DISK_SIZE = 92;
    tVect3 m_vNormal;
    float m_fDist;
    uint16_t m_wType;
    uint16_t m_wSignBits;
    int32_t m_nShader;  // into the brush-model shaders
    int32_t m_nNumPoints;
    tVect3* m_pPoints;
    tBspFacePointExtra* m_pExtras;
    tVect3 m_vS;
    tVect3 m_vT;
    float m_fSOffset;
    float m_fTOffset;
    tVect3 m_vWorldNormal;  // run time
    float m_fWorldDist;
    uint32_t m_dwCopied;
    int32_t m_nFirstDecal;  // run time
};

// A brush-model mesh vertex of kind 0.
struct tBspMeshVertex
{
    static constexpr size_t DISK_SIZE = 32;
    tVect3 m_vPos;
    tVect3 m_vNormal;
    float m_fU, m_fV;
};

struct tBspBrushModelMesh
{
    static constexpr size_t DISK_SIZE = 16;
    uint16_t m_wShader;
    uint16_t m_wKind;  // 0 tBspMeshVertex, 1 tBspVertex
    uint16_t m_wNumVerts;
    uint16_t m_wNumIndexes;
    void* m_pVerts;
    uint16_t* m_pIndexes;
};

struct tBspZone
{
    static constexpr size_t DISK_SIZE = 52;
    uint32_t m_dwOpaque;  // its low half the leaf count, its high half the first leaf
    uint16_t m_wNumList;
    uint16_t m_wOpaque;
    uint16_t* m_pList;
    uint32_t m_dwDrawMark;
    tAABB m_Bounds;
    uint16_t m_wValue;
    uint8_t m_abOpaque[10];
};

struct tBspZoneLeaf
{
    static constexpr size_t DISK_SIZE = 8;
    int16_t m_nLeaf;
    uint8_t m_abOpaque[6];
};

constexpr uint32_t BSP_PORTAL_OPEN = 0x1;

struct tBspZonePortal
{
    static constexpr size_t DISK_SIZE = 92;
    uint8_t m_abOpaque[12];
    uint32_t m_dwState;  // bit 0 open (every portal after load)
    uint32_t m_dwDrawMark;
    tVect3 m_avCorners[4];
    tAABB m_Bounds;
};

struct tBspDrawZone
{
    static constexpr size_t DISK_SIZE = 32;
    uint32_t m_dwOpaque;
    uint32_t m_dwDrawMark;
    tAABB m_Bounds;
};

struct tBspTexVecs
{
    static constexpr size_t DISK_SIZE = 32;
    tVect3 m_vS;
    tVect3 m_vT;
    float m_fSOffset;
    float m_fTOffset;
};

struct tBspFogInfo
{
    static constexpr size_t DISK_SIZE = 40;
    uint8_t m_abData[40];
};

struct tBspFogGroup
{
    static constexpr size_t DISK_SIZE = 16;
    uint8_t m_abOpaque0[6];
    uint16_t m_wNumList;
    uint16_t* m_pList;
    uint8_t m_abOpaque1[4];
};

struct tBspFog
{
    static constexpr size_t DISK_SIZE = 16;
    uint32_t m_dwColour;
    float m_fStart;
    float m_fEnd;
    uint32_t m_dwEnabled;
};

struct tBspSkyInfo
{
    static constexpr size_t DISK_SIZE = 16;
    uint32_t m_dwSkyMesh;
    uint32_t m_dwHalfSky;
    uint32_t m_dwNoBottom;
    float m_fHeightScale;
};

struct tBspSkyCell
{
    static constexpr size_t DISK_SIZE = 176;
    tBspVertex m_aCorners[4];  // corner (u, v) at u + 2v
    uint8_t m_abOpaque[12];
    uint32_t m_dwDrawMark;
};

// Faces for +X, +Y, +Z, -X, -Y, -Z in that order.
struct tBspSkyFace
{
    static constexpr size_t DISK_SIZE = 11304;
    static constexpr int FACES = 6;
    char m_szShader[36];
    int32_t m_nShader;  // run time
    tBspSkyCell m_aCells[64];  // 8 x 8, row-major
};

struct tBspLightSample
{
    static constexpr size_t DISK_SIZE = 64;
    int32_t m_nLightmap;
    float m_fU;
    float m_fV;
    uint8_t m_abOpaque[16];
    tVect3 m_vOrigin;
    tVect3 m_vS;
    tVect3 m_vT;
};

// An environment sound source; in the file {value, name length, name, position}.
struct tBspEnv
{
    uint32_t m_dwRunTime;
    uint32_t m_dwValue;
    const char* m_pszName;
    tVect3 m_vPos;
};

struct tBspEaxZone
{
    static constexpr size_t DISK_SIZE = 136;
    uint8_t m_abData[136];
};

struct tBspEaxRecord
{
    static constexpr size_t DISK_SIZE = 20;
    uint8_t m_abData[20];
};

struct tBspDebugLine
{
    static constexpr size_t DISK_SIZE = 28;
    tVect3 m_vA, m_vB;
    uint32_t m_dwColour;
};

struct tBspDebugTri
{
    static constexpr size_t DISK_SIZE = 40;
    tVect3 m_avCorners[3];
    uint32_t m_dwColour;
};

struct tBspDebugBox
{
    static constexpr size_t DISK_SIZE = 28;
    tVect3 m_vMins, m_vMaxs;
    uint32_t m_dwColour;
};

// A rain streak: a vertical quad between two vertices.
struct tBspRainStreak
{
    static constexpr size_t DISK_SIZE = 96;
    tBspVertex m_Upper;
    tBspVertex m_Lower;  // a splash is drawn at its position
    uint32_t m_dwFrame;  // run time
    float m_fSplashTime; // run time
    uint8_t m_bFlags;    // bit 0: makes splashes
    uint8_t m_abOpaque[3];
    int32_t m_nSurf;     // under the lower end, -1 none
};

// Every record with a codec. Decode and Encode go through the one field list of
// the record; Encode checks that it wrote DISK_SIZE bytes.
#define BSP_RECORD_TYPES(X) \
    X(tBspInfo) \
    X(tBspPlane) \
    X(tBspNode) \
    X(tBspLeaf) \
    X(tBspVertex) \
    X(tBspSurf) \
    X(tBspSurfInfo) \
    X(tBspBrush) \
    X(tBspBrushSide) \
    X(tBspBrushGroup) \
    X(tBspInvBrush) \
    X(tBspPortal) \
    X(tBspShader) \
    X(tBspPatchAttr) \
    X(tBspBezier) \
    X(tBspModelName) \
    X(tBspStaticModel) \
    X(tBspModelPlacement) \
    X(tBspBrushModel) \
    X(tBspBrushModelHull) \
    X(tBspFacePointExtra) \
    X(tBspBrushModelFace) \
    X(tBspMeshVertex) \
    X(tBspBrushModelMesh) \
    X(tBspZone) \
    X(tBspZoneLeaf) \
    X(tBspZonePortal) \
    X(tBspDrawZone) \
    X(tBspTexVecs) \
    X(tBspFogInfo) \
    X(tBspFogGroup) \
    X(tBspFog) \
    X(tBspSkyInfo) \
    X(tBspSkyCell) \
    X(tBspSkyFace) \
    X(tBspLightSample) \
    X(tBspEaxZone) \
    X(tBspEaxRecord) \
    X(tBspDebugLine) \
    X(tBspDebugTri) \
    X(tBspDebugBox) \
    X(tBspRainStreak)

#define BSP_RECORD_CODEC(T)                \
    void Decode(cBspReader& r, T& record); \
    void Encode(cBspWriter& w, const T& record);
BSP_RECORD_TYPES(BSP_RECORD_CODEC)
#undef BSP_RECORD_CODEC

// The strip array entry of a patch: {i32 surface, u32 replaced by the attribute pointer}.
void DecodeStrip(cBspReader& r, tBspPatchPart& strip);
void EncodeStrip(cBspWriter& w, const tBspPatchPart& strip);

// Signbits of a normal: bit i when component i is negative.
uint16_t BspSignBits(const tVect3& normal);
