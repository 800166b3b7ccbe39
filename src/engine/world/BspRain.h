#pragma once
// The level's rain volumes: streaks placed by the level builder, each a
// vertical quad between two vertices, sorted into the leaves that hold them.
// This holds what the level file's rain chunk holds; the drawing comes later.
//  - Load reads the chunk: version 3.15, the streaks, their width, one list
//    per leaf of the level, the two shader names, a reserved word and the
//    maximum distance. No streaks, another version or a short chunk leave
//    the level without rain, as does an index outside the streaks.
//  - Save writes the same layout; with no streaks nothing follows the count.

#include <cstdint>
#include <vector>

#include "engine/world/BspRecords.h"

class cBspTree;

class cBspRain
{
public:
    static constexpr float VERSION = 3.15f;
    static constexpr size_t SHADER_NAME = 256;

    cBspRain();
    virtual ~cBspRain();
    cBspRain(const cBspRain&) = delete;
    cBspRain& operator=(const cBspRain&) = delete;

    // Takes the level's leaf count as the number of leaf lists.
    void SetTree(cBspTree* level);
    // 1 on success, 0 otherwise.
    int Load(cBspReader& r, int loadShaders);
    void Save(cBspWriter& w) const;
    void Free();
    // Draws the streaks of the visible leaves (stand-in until the rain's drawing lands).
    virtual void Draw() {}

    float m_fVersion;
    uint32_t m_dwReserved;
    std::vector<tBspRainStreak> m_Streaks;
    float m_fWidth;
    // Per leaf, the streaks it holds.
    std::vector<std::vector<uint16_t>> m_LeafStreaks;
    int32_t m_nLeafs;
    char m_szRainShader[SHADER_NAME];
    char m_szSplashShader[SHADER_NAME];
    int32_t m_nRainShader;
    int32_t m_nSplashShader;
    float m_fMaxDistance;  // 0: no limit
    cBspTree* m_pLevel;
};
