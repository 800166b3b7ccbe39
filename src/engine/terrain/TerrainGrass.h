#pragma once
// Grass blades around the camera on the level's terrain.
//  - The level's grass block is 532 bytes (version 3.15 as a float, shader and
//    mask names of 256 bytes, size, cells, blade width and height); a block with
//    fewer than 8 or more than 1024 cells, a size outside 0.1 to 10000, a blade
//    size not above 0 or past the size, or a name without its end, is refused.
//  - The mask file ("x.msk", version 0x0201) holds four image heights and a byte
//    map: the low nibble the images that may grow, the high nibble a height level.
//  - N x N cells, N a multiple of 8, follow the camera in a ring store of 8 x 8
//    blocks, one particle tank each; a move of one cell renews one column or row,
//    moves of up to N cells whole blocks, longer jumps everything.
//  - Blades fade with the distance in cells, sway near the camera and are culled
//    in 16 groups of 2 x 2 blocks, drawn farthest first.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/containers/Sort.h"
#include "engine/core/math/AABB.h"

class cFile;
class cRLEMatrixData;
class cRenderParticleTank;
class cTerrain;
class cRenderCamera;

// The blades of one block as its tank's streams hold them.
struct tGrassBlock
{
    std::vector<float> m_Positions;  // x, y, z
    std::vector<float> m_Sizes;      // width, height
    std::vector<uint32_t> m_Colours; // ARGB
    std::vector<float> m_Rotations;
    std::vector<float> m_Rects;      // left u, top v, right u, bottom v
    bool m_bDirty = true;
    // The blades' own bound, renewed only after a blade of the block moved.
    tAABB m_Bound;
    bool m_bMoved = true;
};

class cTerrainGrass
{
public:
    static constexpr float VERSION = 3.15f;
    static constexpr uint16_t MASK_VERSION = 0x0201;
    static constexpr int NAME_SIZE = 256;
    static constexpr int BLOCK_SIZE = 532;
    static constexpr int BLOCKS = 64;
    static constexpr int GROUPS = 16;
    static constexpr int MIN_CELLS = 8;
    static constexpr int MAX_CELLS = 1024;
    // The side of the grid around the camera, in world units.
    static constexpr float MIN_SIZE = 0.1f;
    static constexpr float MAX_SIZE = 10000.0f;

    cTerrainGrass();
    virtual ~cTerrainGrass();
    cTerrainGrass(const cTerrainGrass&) = delete;
    cTerrainGrass& operator=(const cTerrainGrass&) = delete;

    // Attaches the terrain and scales the mask over it.
    void SetMap(cTerrain* terrain);
    // Reads the grass block from the file's position; with init, also makes the grass. 0 on failure.
    virtual int Load(cFile* file, int init);
    // Appends the grass block.
    virtual void Save(std::string& body) const;
    // 1 when the mask and a shader were found and the tanks made.
    int Init(const char* shader, const char* maskFile, float size, int cells, const float* bladeSize);
    // The mask after its version: four image heights, then the byte map.
    void LoadGrassMap(cFile* file);
    // Updates and draws for the render's current camera.
    virtual void Draw();
    // Moves the grid with the camera position.
    void Update(const tVect3& camera);
    void UpdateFull(int cx, int cz);
    void UpdateMoveOneCellX(int cx, int cz);
    void UpdateMoveOneCellZ(int cx, int cz);
    void UpdateMoveX(int cx, int cz);
    void UpdateMoveZ(int cx, int cz);
    void UpdateColorAndBound(int cx, int cz);
    void UpdateDynamicParameters(int blockRow, int blockColumn, int cx, int cz, float dt);
    // True when the mask lets any image grow at the world position.
    bool OnGrass(float x, float z) const;

    const tGrassBlock& GetBlock(int block) const { return m_aBlocks[block]; }
    // The blade of world cell (wx, wz), which must lie in the grid.
    int BladeOf(int wx, int wz, int* block) const;
    float CellSize() const { return m_fSize / float(m_nCells); }

    char m_szShader[NAME_SIZE] = {};
    char m_szMaskFile[NAME_SIZE] = {};
    float m_fSize = 0.0f;
    int32_t m_nCells = 0;
    int32_t m_nHalfCells = 0;
    float m_fBladeWidth = 0.0f, m_fBladeHeight = 0.0f;
    float m_fMaskScaleX = 0.0f, m_fMaskScaleZ = 0.0f;
    int32_t m_anBlockBlades[BLOCKS] = {};
    cRLEMatrixData* m_pMask = nullptr;
    float m_afImageHeight[4] = {};
    uint32_t m_nRandom = 0;
    int32_t m_bFullUpdate = 1;
    cTerrain* m_pTerrain = nullptr;
    int32_t m_nShader = -1;
    int32_t m_nCellX = -1, m_nCellZ = -1;
    int32_t m_anTank[BLOCKS];
    cRenderParticleTank* m_apTank[BLOCKS] = {};
    float m_afPhase[BLOCKS] = {};
    tAABB m_aBlockBox[BLOCKS] = {};
    tAABB m_aGroupBox[GROUPS] = {};
    int32_t m_nBlockCells = 0;
    cSort<uint32_t, BLOCKS, float> m_Sort;
    int32_t m_nMaskWidth = 256, m_nMaskHeight = 256;
    // Seconds, advanced by the level.
    float m_fTime = 0.0f;
    float m_fDrawTime = 0.0f;

private:
    void Generate(int block, int place, int wx, int wz, bool counted);
    void RenewBlock(int bx, int bz, int cx, int cz);
    void UpdateMaskScale();
    int MaskAt(float x, float z) const;
    // The world column (or row) held by store column s for camera cell c.
    int WorldOf(int s, int c) const;
    int StoreOf(int w) const;
    // The block columns (or rows) a move from old to c renews, in increasing world order.
    int MovedBlockLines(int c, int old, int (&lines)[8]) const;
    void Upload(int block);

    tGrassBlock m_aBlocks[BLOCKS];
    float m_afSway[256];
    int32_t m_aanGroupBlocks[GROUPS][4];
};

// The grass drawing switch of the developer key.
extern int32_t g_bDrawTerrainGrass;

cTerrainGrass* CreateTerrainGrass();
void DeleteTerrainGrass(cTerrainGrass*& grass);
