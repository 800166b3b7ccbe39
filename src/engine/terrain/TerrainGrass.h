#pragma once
// The grass of the level's terrain. Stand-in until the grass lands: it is
// read only with a terrain, and its Load gives 0.

#include <string>

class cFile;
class cTerrain;

class cTerrainGrass
{
public:
    virtual ~cTerrainGrass() = default;

    void SetMap(cTerrain* terrain) { m_pTerrain = terrain; }
    // Reads the grass chunk (the file holds the chunk's body alone); 0 on failure.
    virtual int Load(cFile* file, int flag) { return 0; }
    virtual void Save(std::string& body) const {}
    // Draws the grass around the camera (stand-in until the grass lands).
    virtual void Draw() {}

    cTerrain* m_pTerrain = nullptr;
    // Seconds; the level's clock advances it.
    float m_fTime = 0.0f;
};
