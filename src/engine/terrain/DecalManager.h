#pragma once
// The decals of the loaded map: styles, world decals and model decal buffers.
//  - Styles come from a style script run in a Lua state of its own
//    ("DecalManager") with DefineDecal and SetDecalLife; a style is named by its
//    place in the list.
//  - World decals are pieces already fitted onto level surfaces, kept in a ring
//    of 1000 records and chained per surface, so that the level draws and
//    relights only the decals of the surfaces it draws. Permanent decals enter at
//    the head, timed ones just below the tail; past 900 decals the oldest
//    permanent one is retired with a 2-second fade.
//  - Ten buffers of 32 triangles hold decals on models, which the model draws
//    with its own world matrix; the 33rd triangle pushes out the first.

#include <cstddef>
#include <cstdint>

#include "engine/core/containers/List.h"
#include "engine/core/math/Vector.h"
#include "engine/terrain/DecalLevel.h"

class cMaterialManager;
struct lua_State;

struct tDecalStyle
{
    int32_t m_nShader = -1;       // level surfaces and the static models' buffers
    int32_t m_nModelShader = -1;  // the level's own models
    float m_fULeft = 0.0f, m_fVTop = 0.0f, m_fURight = 1.0f, m_fVBottom = 1.0f;
    float m_fMinSize = 1.0f, m_fMaxSize = 1.0f;  // half width
    int32_t m_bRandomRotation = 0;
    int32_t m_nExtra = 0;
    float m_fLife = -1.0f;  // seconds; -1 permanent
};

// The renderer's coloured vertex.
struct tDecalVertex
{
    tVect3 m_vPos;
    uint32_t m_dwColour;  // ARGB
    float m_fU, m_fV;
};
static_assert(sizeof(tDecalVertex) == 24, "the coloured vertex of the renderer");

// A vertex of a model decal buffer: position, normal, one texture pair.
struct tDecalBufferVertex
{
    float m_afPos[3];
    float m_afNormal[3];
    float m_fU, m_fV;
};
static_assert(sizeof(tDecalBufferVertex) == 32, "the mesh vertex of the renderer");

struct tDecal
{
    int32_t m_nStyle = 0;
    int32_t m_nLeaf = 0;
    int32_t m_nSurface = -1;
    int32_t m_nPrev = -1, m_nNext = -1;  // the surface's chain, ring slots
    int32_t m_nShader = -1;
    int32_t m_nVerts = 0;
    tDecalVertex* m_pVerts = nullptr;
    int32_t m_nIndices = 0;
    uint16_t* m_pIndices = nullptr;
    tVect3 m_vPoint{ 0.0f, 0.0f, 0.0f };  // where its lighting is sampled
    float m_fLife = 0.0f;                 // seconds left; negative for a permanent decal
};

inline constexpr int g_nDecalBuffers = 10;
inline constexpr int g_nDecalBufferTris = 32;

struct tDecalBuffer
{
    static constexpr int VERTS = 3 * g_nDecalBufferTris;

    int32_t m_nShader = -1;
    const void* m_pOwner = nullptr;
    float m_fTime = 0.0f;  // the manager's clock at the last triangle
    int32_t m_nVerts = 0;
    tDecalBufferVertex* m_pVerts = nullptr;
    uint16_t* m_pIndices = nullptr;
    int32_t m_nVertexBuffer = -1;
    int32_t m_nIndexBuffer = -1;
};

class cDecalManager
{
public:
    static constexpr int MAX_DECALS = 1000;
    static constexpr int MAX_PIECES = 32;
    static constexpr int MAX_PIECE_VERTS = 1024;

    cDecalManager(cDecalLevel* level, cMaterialManager* materials);
    virtual ~cDecalManager();
    cDecalManager(const cDecalManager&) = delete;
    cDecalManager& operator=(const cDecalManager&) = delete;

    // Appends the styles a style script defines; nothing for a null or empty name.
    void LoadDecalStyles(const char* fileName);
    static int s_DefineDecal(lua_State* L);
    static int s_SetDecalLife(lua_State* L);
    int GetStyleCount() const { return m_Styles.GetCount(); }
    // Null outside the styles.
    const tDecalStyle* GetStyle(int index) const
    {
        return index >= 0 && index < GetStyleCount() ? *m_Styles.GetAt(index) : nullptr;
    }
    // Appends a style; the manager owns it.
    tDecalStyle* AddStyle(const tDecalStyle& style);

    // Fits a decal of the style onto the level around the point and keeps its pieces.
    void AddDecal(int leaf, int surface, const tVect3& point, const tVect3& normal, int style, float scale,
                  float angle);
    // Keeps a fitted piece; the manager takes both arrays (allocated with cDebugSystem::SafeMalloc).
    void AddDecalData(int leaf, int surface, int style, int shader, tDecalVertex* verts, int vertCount,
                      uint16_t* indices, int indexCount, const tVect3& point);
    void DelDecal(int slot);
    void DelAllDecals();
    // Ages and fades the timed decals by the step, in seconds.
    void Update(float dt);
    void Draw();
    // One decal of the ring, with its shader, as blended dynamic geometry.
    void DrawDecal(int slot) const;

    // White when the lighting is off; otherwise the surface's colour at the point, opaque.
    void GetSurfaceColor(int surface, const tVect3& point, uint32_t* colour) const;
    void UpdateLightOnSrf(int surface);
    void ForceUpdateLight();
    // flags: 2 rotates by the 3 x 3 matrix, then 1 adds the translation.
    void UpdatePosRotOnSrf(int first, const tVect3& translation, const float* rotation, uint32_t flags);

    // A buffer for the owner: the first empty one, else the one written longest ago.
    int FindFreeBuffer(const void* owner, int shader);
    // One triangle (count 3) into the buffer; -1 for another count or a buffer past the ten.
    int AddDecalInBuffer(int index, int shader, int count, const tDecalBufferVertex* vertices);
    void DrawDBuffer(int index, const float* world);
    int GetBufferCount() const { return g_nDecalBuffers; }
    // Null for a buffer past the ten.
    const void* GetBufferOwner(int index) const
    {
        return index >= 0 && index < g_nDecalBuffers ? m_pBuffers[index].m_pOwner : nullptr;
    }
    const tDecalBuffer& GetBuffer(int index) const { return m_pBuffers[index]; }

    // The ring, for the level's drawing of its surfaces.
    const tDecal& GetDecal(int slot) const { return m_pDecals[slot]; }
    // The slot of the surface's first decal, -1 none.
    int GetSurfaceFirstDecal(int surface) const;
    bool IsEmpty() const { return m_bEmpty != 0; }
    // Calls visit(slot) for each occupied slot from the oldest while it answers true.
    template <class F>
    void WalkRing(F visit) const
    {
        if (m_bEmpty)
            return;
        for (int slot = m_nTail;;) {
            const int next = (slot + 1) % m_nMaxDecals;
            if (!visit(slot) || next == m_nHead)
                return;
            slot = next;
        }
    }

    float m_fFadeTime = 2.0f;
    int32_t m_nMaxDecals = MAX_DECALS;
    cList<tDecalStyle*> m_Styles{ 16, 16 };
    int32_t m_nDecals = 0;
    tDecal* m_pDecals = nullptr;
    int32_t m_nHead = 0;
    int32_t m_nTail = 0;
    uint32_t m_bEmpty = 1;
    tDecalBuffer* m_pBuffers = nullptr;
    cDecalLevel* m_pBsp = nullptr;
    cMaterialManager* m_pMaterials = nullptr;
    uint32_t m_bLightDirty = 0;
    uint32_t m_bLighting = 1;
    float m_fTime = 0.0f;

private:
    int FirstPermanent() const;
    void Link(int slot, int surface);
    void Unlink(int slot);
    void Upload(const tDecalBuffer& buffer) const;
    void Relight(tDecal& decal) const;
};

// The one decal manager; null while no map is loaded.
extern cDecalManager* g_pDecalManager;

// Clears the decals of every model; the model manager fills it in.
extern void (*g_pfnClearModelDecals)();

// Creates the decal manager of the level (an earlier one goes).
void InitDecalManager(cDecalLevel* level, cMaterialManager* materials);
void CloseDecalManager();

// Fitting a decal square onto level surfaces. Each writes at most MAX_PIECES pieces and
// no more than the vertex capacity; a piece that might not fit ends the fitting.
struct tDecalPoly
{
    int32_t m_nLeaf;
    int32_t m_nSurface;
    int32_t m_nFirstVert;
    int32_t m_nVerts;
};

// The texture rectangle: u left, v top, u right, v bottom.
struct tDecalRect
{
    float m_fULeft, m_fVTop, m_fURight, m_fVBottom;
};

// Onto the surfaces the level reports in the box around the point.
void SplitRectEx(cDecalLevel* level, int leaf, int surface, const tVect3& point, const tVect3& normal, int shader,
                 const tDecalRect& rect, float size, float angle, uint32_t colour, int* polyCount,
                 tDecalPoly* polys, tDecalVertex* verts, int vertCapacity);
// Onto the surfaces of the leaves reachable from the leaf.
void SplitRect(cDecalLevel* level, int leaf, int surface, const tVect3& point, const tVect3& normal, int shader,
               const tDecalRect& rect, float size, float angle, uint32_t colour, int* polyCount, tDecalPoly* polys,
               tDecalVertex* verts, int vertCapacity);

// The clip buffers hold the square's 4 vertices and one more per clip edge.
inline constexpr int DECAL_CLIP_EDGES = 32;
inline constexpr int DECAL_CLIP_VERTS = 4 + DECAL_CLIP_EDGES;
// The part of the subject (at most DECAL_CLIP_VERTS vertices) inside the convex clip
// polygon (at most DECAL_CLIP_EDGES vertices); fewer than 3 vertices mean nothing is left.
void ClipPolyByPoly(int clipCount, const tVect3* clip, int count, const tDecalVertex* subject, int* resultCount,
                    tDecalVertex* result);
// One clipping step for any kind of decal vertex: the vertices on or in front
// of the plane (n.p - d >= 0) and the crossings between, at most capacity;
// pos(v) is a vertex's position, between(a, b, t) the crossing t along a to b.
template <class V, class Pos, class Between>
void CutPolygonByPlane(const tVect3& normal, float dist, int count, const V* poly, int* resultCount, V* result,
                       int capacity, Pos pos, Between between)
{
    *resultCount = 0;
    if (count < 3)
        return;
    int written = 0;
    for (int i = 0; i < count && written < capacity; ++i) {
        const V& a = poly[i];
        const V& b = poly[(i + 1) % count];
        const tVect3 pa = pos(a), pb = pos(b);
        const float da = normal.x * pa.x + normal.y * pa.y + normal.z * pa.z - dist;
        const float db = normal.x * pb.x + normal.y * pb.y + normal.z * pb.z - dist;
        if (da >= 0.0f)
            result[written++] = a;
        if (da * db < 0.0f && written < capacity) {
            const float ta = da < 0.0f ? -da : da, tb = db < 0.0f ? -db : db;
            result[written++] = between(a, b, ta / (ta + tb));
        }
    }
    *resultCount = written;
}
// The part of the polygon in front of the plane, at most capacity vertices.
void CutPolyByPlane(const tPlane& plane, int count, const tDecalVertex* poly, int* resultCount, tDecalVertex* result,
                    int capacity);
// The leaves reachable through portals from the start, breadth-first, at most 64.
void GetLeafs(const cDecalLevel* level, int start, int* count, int32_t* leafs);
