#pragma once
// The level's rain volumes: streaks placed by the level builder, each a
// vertical quad between two vertices, sorted into the leaves that hold them.
// Streaks of the visible leaves are drawn once a frame as quads turned across
// the view; a streak's lower end splashes now and then, a small cone tinted by
// the light map below that fades out over 0.1 s of the rain clock (the
// platform's millisecond tick, replaceable, in seconds).
//  - Load reads the chunk: version 3.15, the streaks, their width, one list
//    per leaf of the level, the two shader names, a reserved word and the
//    maximum distance. No streaks, another version or a short chunk leave
//    the level without rain, as does an index outside the streaks.
//  - Save writes the same layout; with no streaks nothing follows the count.
//  - Loading with shaders takes the stored names, else the defaults; a level
//    with rain but no usable shader raises an error.

#include <cstdint>
#include <vector>

#include "engine/render/front/RenderRecords.h"
#include "engine/world/bsp/BspRecords.h"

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
    void Scale(float factor);
    // The frame's rain: splashes spawned, the visible leaves' streaks, the splashes.
    virtual void Draw();
    void DrawLeaf(int leaf);
    // Red outlines of the leaf's streaks, for the wire-frame view.
    void DrawLeafWire(int leaf);
    void DrawSlops();
    // A splash at the streak's lower end; none past the list's room.
    void AddSlop(const tBspRainStreak& streak);
    void CreateSlopMesh();

    static constexpr int MAX_SLOPS = 1024;
    static constexpr int SLOP_VERTS = 15;
    static constexpr int SLOP_INDEXES = 45;
    static constexpr float SLOP_LIFE = 0.1f;

    struct tSlop
    {
        tVect3 m_vPos;
        float m_fStart;
        int32_t m_nSurf;
    };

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
    float m_fLastSpawn = 0.0f;  // the rain clock of the last spawning; 0 not yet
    tVect3 m_vCameraPos, m_vCameraDir, m_vSide;
    std::vector<tSlop> m_Slops;
    tRenderVertexColor m_aSlopTemplate[SLOP_VERTS];
    tRenderVertexColor m_aSlopVerts[SLOP_VERTS];
    uint16_t m_awSlopIndexes[SLOP_INDEXES];
};

// Seconds of the rain clock, refreshed by every cBspRain::Draw.
extern float g_fRainClock;
