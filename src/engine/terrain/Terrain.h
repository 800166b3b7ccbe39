#pragma once
// The level's height-field terrain, in its two kinds. Stand-in until the
// terrain lands: the level file's terrain chunk is handed to it and refused
// (Load gives 0), so a level keeps no terrain, and neither its direction map,
// grass nor terrain visibility is read.

#include <cstdint>
#include <string>

#include "engine/core/math/AABB.h"

class cFile;
struct tRayHit;

class cTerrain
{
public:
    enum eKind
    {
        KIND_COLORMAP = 1,
        KIND_BLEND = 2,
    };

    virtual ~cTerrain() = default;

    // Kept for every terrain, present and to come: the game's console sets it before any terrain exists.
    static void SetMipMapKBias(float bias) { s_fMipMapKBias = bias; }
    static float GetMipMapKBias() { return s_fMipMapKBias; }

    virtual int GetType() const = 0;
    // Reads the terrain chunk (the file holds the chunk's body alone); 0 on failure.
    virtual int Load(cFile* file, int flag, int unused) { return 0; }
    // Reads the direction-map chunk; 0 on failure.
    virtual int LoadDirMap(cFile* file) { return 0; }
    // Append the bodies of the two chunks.
    virtual void Save(std::string& body) const {}
    virtual void SaveDirMap(std::string& body) const {}
    virtual int HasDirMap() const { return 0; }
    // Blocks, and samples on a block's side: the size of a leaf's terrain visibility row.
    virtual int GetBlockCount() const { return 0; }
    virtual int GetBlockSide() const { return 0; }
    // Nonzero when the segment meets the height field, with the hit's point and normal set.
    virtual int RayHit(const tVect3* start, const tVect3* end, tRayHit* hit) { return 0; }
    // 1 when the segment stays clear of the height field, 0 when it crosses it.
    virtual int Point2Point(const tVect3* p1, const tVect3* p2) { return 1; }

    // What the level hands over each view, recorded until the terrain draws.
    // Limits the visible blocks to the box grown by 0.01 on each side; null removes the limit.
    virtual void SetBound(const tAABB* box)
    {
        ++m_nSetBounds;
        m_bBounded = box != nullptr;
        if (box)
            m_Bound = *box;
    }
    // The cell visibility of the current leaf; null makes every cell visible.
    virtual void SetPvs(const uint8_t* row)
    {
        ++m_nSetPvs;
        m_pPvs = row;
    }
    // The per-frame visibility and detail update of the blocks for the camera position.
    virtual void Update(const tVect3& camera) { ++m_nUpdates; }

    uint32_t m_dwDebugDrawMode = 1;  // the level's debug draw mode, copied every view
    int32_t m_nReflectMode = 0;      // 0 none, 1 camera below the water, 2 above
    int32_t m_bLeafBounded = 0;      // 1 while bounded by a level leaf
    bool m_bBounded = false;
    tAABB m_Bound{};
    const uint8_t* m_pPvs = nullptr;
    int32_t m_nSetBounds = 0;
    int32_t m_nSetPvs = 0;
    int32_t m_nUpdates = 0;

private:
    static float s_fMipMapKBias;
};

// The blended terrain's level-of-detail value, which its block level of detail is
// divided by; 1.0 at start, set by the game when a map is entered.
extern float g_fBlendTerrainLod;

class cColormapTerrain : public cTerrain
{
public:
    int GetType() const override { return KIND_COLORMAP; }
};

class cBlendTerrain : public cTerrain
{
public:
    int GetType() const override { return KIND_BLEND; }
};
