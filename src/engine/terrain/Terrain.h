#pragma once
// The level's height-field terrain, in its two kinds. Stand-in until the
// terrain lands: the level file's terrain chunk is handed to it and refused
// (Load gives 0), so a level keeps no terrain, and neither its direction map,
// grass nor terrain visibility is read.

#include <cstdint>
#include <string>

class cFile;
struct tRayHit;
struct tVect3;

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
