#pragma once
// The decals of one movable brush model, kept in the model's own space so that
// they move with it: an 80-slot ring of small triangle fans, each on one brush
// face and linked into that face's list. Past 72 decals the oldest starts to
// fade and Update removes it once its two seconds have run; a full ring loses
// its oldest to a new one.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/terrain/DecalManager.h"

class cBspModel;
struct tBspBrushModelFace;

class cBspModelDecals
{
public:
    static constexpr int CAPACITY = 80;
    static constexpr int MAX_PIECES = 32;
    static constexpr int MAX_PIECE_VERTS = 32;
    static constexpr int MAX_VERTS = MAX_PIECES * MAX_PIECE_VERTS;

    struct tDecal
    {
        int32_t m_nStyle = -1;
        tBspBrushModelFace* m_pFace = nullptr;
        int32_t m_nPrev = -1, m_nNext = -1;
        uint32_t m_dwReserved = 0;
        int32_t m_nShader = -1;
        int32_t m_nVertCount = 0;
        tDecalBufferVertex* m_pVerts = nullptr;
        int32_t m_nIndexCount = 0;
        uint16_t* m_pIndices = nullptr;
        tVect3 m_vPos;
        float m_fLife = -1.0f;
    };
    // A cut piece: its face and its run of the caller's vertices.
    struct tPiece
    {
        tBspBrushModelFace* m_pFace;
        int32_t m_nFirstVert;
        int32_t m_nVertCount;
    };

    explicit cBspModelDecals(cBspModel* owner);
    virtual ~cBspModelDecals();
    cBspModelDecals(const cBspModelDecals&) = delete;
    cBspModelDecals& operator=(const cBspModelDecals&) = delete;

    // A decal at the impact, along the surface normal there (normalised in
    // place); decalType picks the style through the surface's material (-1 its
    // default), scale multiplies its size. Refusals add nothing, silently.
    void AddDecal(const tVect3& position, tVect3& direction, int decalType, float scale);
    // Keeps one piece; the store takes both arrays (cDebugSystem::SafeMalloc).
    void AddDecalData(tBspBrushModelFace* face, int style, int shader, tDecalBufferVertex* verts, int vertCount,
                      uint16_t* indices, int indexCount, const tVect3& position);
    void DelDecal();
    void Update(float elapsed);
    void Draw();
    // The square cut to the faces within about 49 degrees of the direction;
    // shader and colour are carried for the callers and not used.
    void SplitRect(const tVect3& position, const tVect3& direction, int shader, const float* uvRect, float size,
                   float angleDeg, uint32_t colour, int* pieceCount, tPiece* pieces, tDecalBufferVertex* verts);
    // Clips a convex polygon to the side of the plane where n.p - d > 0;
    // at most 32 vertices come out.
    static void CutPolyByPlane(const tVect3& normal, float dist, int count, const tDecalBufferVertex* in,
                               int* outCount, tDecalBufferVertex* out);

    int GetCount() const { return m_nDecals; }
    bool IsEmpty() const { return m_bEmpty != 0; }
    const tDecal& GetDecal(int slot) const { return m_pDecals[slot]; }
    int GetTail() const { return m_nTail; }
    int GetHead() const { return m_nHead; }

    float m_fFadeTime = 2.0f;

private:
    int32_t m_nDecals = 0;
    int32_t m_nCapacity = CAPACITY;
    tDecal* m_pDecals = nullptr;
    int32_t m_nHead = 0;
    int32_t m_nTail = 0;
    int32_t m_bEmpty = 1;
    cBspModel* m_pOwner = nullptr;
};
