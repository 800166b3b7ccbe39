#pragma once
// The base of every mesh of a skin ("Mesh"): one vertex block in a render
// vertex layout, 16-bit indices cut into primitive groups (4: triangle list,
// 5: triangle strip), the skeleton bones it is bound to with one box per bone,
// a shader index into the make-up, a flag word and the renderer that draws it.
// - A loaded mesh holds its bones' names until it is bound (InitBoneLUT): then
//   a lookup of skeleton bone indices, 0xFFFF for a name the skeleton lacks.
//   A mesh with a missing bone is never used: the binder raises an error.
// - Load refuses counts that disagree: the groups must sum to the index count,
//   every index must name a vertex, a strip holds 0 or at least 3 indices, and
//   a mesh has at least one bone.
// - A clone owns only its vertex block and its renderer; the rest is the
//   source's, which must outlive it.
// - Held by reference count (the LOD levels holding it); the manager's mesh
//   queue keeps one last-entry index per list in the mesh.

#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/model/ModelReplicator.h"
#include "engine/model/renderer/MeshRenderer.h"
#include "engine/render/front/RenderRecords.h"

class cBoneSkeleton;
class cBoneStatic;
class cModelFileLoad;
class cModelFileSave;
class cModelLOD;
class cModelSkin;
struct tMeshRayIndex;
struct tClipVertex;
struct tDecalStyle;
struct tDecalBufferVertex;

// Where each render vertex layout keeps its components; -1 marks one the layout lacks.
struct tRenderVertexFormat
{
    uint16_t m_wSize;
    int16_t m_nPos, m_nNor, m_nCol, m_nTex;
};
extern const tRenderVertexFormat g_aRenderVertexFormats[RENDER_VERTEX_COUNT];

struct tPrimGroup
{
    uint16_t m_wType;   // 4: triangle list, 5: triangle strip
    uint16_t m_wCount;  // indices
};

class cMesh
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();
    static constexpr uint16_t NO_ENTRY = 0xFFFF;
    static constexpr uint16_t NO_SHADER = 0xFFFF;
    static constexpr uint16_t NO_BONE = 0xFFFF;
    static constexpr uint16_t PRIM_TRILIST = 4;
    static constexpr uint16_t PRIM_TRISTRIP = 5;
    static constexpr uint16_t FLAG_SHADOW = 0x1;

    cMesh() = default;
    // Lets the renderer destroy itself, frees what the mesh owns.
    virtual ~cMesh();
    cMesh(const cMesh&) = delete;
    cMesh& operator=(const cMesh&) = delete;

    virtual void Destroy();
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    // After the type id: shader index, flags, a reserved word; a class's load
    // then runs LoadBoneList and LoadMeshData.
    virtual bool Load(cModelFileLoad* reader);
    // The type id, shader index, flags and a zero word; binds first.
    virtual bool Save(cModelFileSave* writer);
    // True when bound (also at once when already bound); false after a warning
    // per bone name the skeleton lacks.
    virtual bool InitBoneLUT();
    // The box of the vertices linked to mesh bone i, in that bone's space; the
    // zero box when they are flat.
    virtual void AddBoneBound(uint16_t bone, tAABB* box);
    virtual void GenerateBoundingBoxes();
    // Each bound bone's initial bound takes in the mesh's box of that bone.
    virtual void UpdateBoundingBoxes(cBoneStatic** bones);
    virtual void Draw(int shader, cBoneStatic** bones);
    // Into a projected shadow: the light's shader, the shadow-map projection and a value passed on.
    virtual void DrawShadowed(int shader, cBoneStatic** bones, const float* projection, float strength) {}
    // "meshformat", "stripmethod", "set_flags", "reset_flags" (exact); any other raises an error.
    virtual void SetParam(const char* name, const char* value);
    // Binds (raising an error when a bone is missing); the classes then make their renderer.
    virtual void CreateMeshRenderer();
    // A clone's vertices back from its source.
    virtual void Restore();
    // A negative first is 0; a negative count or one past the vertices is all of them.
    virtual void UpdateMeshRenderer(int first, int count);
    virtual cMesh* Clone(cModelLOD* newOwner);

    // Posed accessors: the base answers the zero vector.
    virtual tVect3* GetVertPos(tVect3* out, cBoneStatic** bones, uint16_t vertex);
    virtual tVect3* GetVertNor(tVect3* out, cBoneStatic** bones, uint16_t vertex);
    // Addresses in the vertex block; null for a component the format lacks.
    virtual tVect3* GetVertPos(uint16_t vertex);
    virtual tVect3* GetVertNor(uint16_t vertex);
    virtual float* GetVertTex(uint16_t vertex);
    // A mesh of RENDER_VERTEX_MESH has no colour: a shared word of opaque white.
    virtual uint32_t* GetVertCol(uint16_t vertex);
    virtual bool IsVertLinked(uint16_t vertex, uint16_t bone) { return bone == 0; }
    virtual bool IsTriLinked(const uint16_t* triangle, uint16_t bone) { return bone == 0; }
    virtual int GetVertFormat() const { return -1; }
    virtual uint16_t GetVertSize() const;
    virtual int GetVertPosOffset() const;
    virtual int GetVertNorOffset() const;
    virtual int GetVertTexOffset() const;
    virtual int GetVertColOffset() const;
    virtual cMesh* CreateDecalMesh(int triangles, int flags) { return nullptr; }
    // Centre and direction in the space of the mesh's first bone; buffer -1 is the decal mesh itself.
    virtual bool AddDecal(const tVect3* pos, const tVect3* dir, int style, cBoneStatic** bones, int buffer)
    {
        return false;
    }
    // The decal square of the style about the frame (MeshDecal.cpp): corners of
    // position, normal (the direction) and texture coordinates, turned by a
    // random whole degree about the frame's z axis when the style asks.
    static void MakeDecal(const tDecalStyle* style, const float* frame, const tVect3& dir, tClipVertex* square);
    // The frame of a decal along dir about centre, each axis divided by the
    // world length of that axis of the bone, so that a scaled bone keeps the size.
    static void DecalFrame(const tVect3& dir, const tVect3& centre, const cBoneStatic* bone, float* frame);
    // The square flattened onto the triangle's plane and clipped by it: false for
    // a degenerate triangle, one facing away from the square's normal, a corner
    // farther than 0.2 from the plane, or fewer than three corners left.
    static bool ClipDecal(const tVect3* p, const tClipVertex* square, tVect3* normal, tClipVertex* out,
                          uint16_t* count);

    // The decal quad of the style about the placement (MakeDecal above), as mesh
    // vertices with the given normal, or as positions alone.
    static void MakeDecal(tDecalBufferVertex* quad, const tDecalStyle* style, const float* placement,
                          const tVect3& normal);
    static void MakeDecal(tVect3* positions, const tDecalStyle* style, const float* placement);

    // Geometry tools (MeshStrip.cpp). Each connected patch of triangles moves its
    // texture coordinates by whole numbers toward the origin; a patch wider than
    // the limit (u, v) is warned about and moved all the same.
    void OptimizeTexCoords(const float* limit);
    // The mesh again as strips: 0 none, 1 cache-aware, 2 one joined strip, 3 and 4
    // the program's own with and without the winding kept; the statistics are
    // logged. A mesh of more than two bones is left alone; one a generator
    // refuses, or whose strips pass the 16-bit counts, is left as it was.
    void GenerateStrips(int method);

    // Positions as points, normals as directions through the upper 3x3, then unit length.
    virtual void TransformGeometry(const float* matrix);

    // Segment queries in the frame of the mesh's first bone (MeshRay.cpp). A
    // mesh of two or more bones answers through its posed forms below. A mesh
    // without bones, or bound to a bone the skeleton lacks, is never hit.
    // 1 and the nearest hit's point and (not normalised) normal; 0 leaves them.
    virtual int RayHit(const tVect3& start, const tVect3& end, tVect3* hit, tVect3* normal, cBoneStatic** bones);
    // 1 when no triangle blocks the segment.
    virtual int Point2Point(const tVect3& start, const tVect3& end, cBoneStatic** bones);
    // The posed forms: the hit test runs only when the line meets a bone's box.
    int RayHitMulti(const tVect3& start, const tVect3& end, tVect3* hit, tVect3* normal, cBoneStatic** bones);
    int Point2PointMulti(const tVect3& start, const tVect3& end, cBoneStatic** bones);
    // Whether every mesh bone names a skeleton bone.
    bool HasAllBones() const;
    // The one-bone queries keep an index of the stored triangles, made on the
    // first query; whatever changes the positions or indices outside the mesh's
    // own operations forgets it.
    void ForgetRayIndex();
    // ModelMatInv of the mesh's bone matrix for its ray queries: the last one is
    // kept and given again, the same bits, while the matrix stays the same bits;
    // it stands until the next call.
    const float* RayInverse(const float* tm);

    bool LoadBoneList(cModelFileLoad* reader);
    // False, reported, when the record's counts disagree; the mesh is then empty.
    void SaveBoneList(cModelFileSave* writer);
    bool LoadMeshData(cModelFileLoad* reader);
    void SaveMeshData(cModelFileSave* writer);
    void FreeBoneNames();
    // Binds, then sets each bound bone's initial bound to the zero box.
    void InitBoundingBoxes(cBoneStatic** bones);

    cModelSkin* GetSkin() const;
    cBoneSkeleton* GetBoneSkel() const;

    uint16_t GetIndCount() const;
    uint16_t GetPrimGroupPrimCount(uint16_t group) const;
    uint16_t GetPrimGroupRenderType(uint16_t group) const;
    uint16_t GetPrimGroupIndexStep(uint16_t group) const;
    // One group of n triangles with room for its indices; false, reported, past 16-bit counts.
    bool CreateTriList(uint16_t triangles);
    bool CreateTriStrip(uint16_t triangles);

    void AddRef() { ++m_wRefCount; }
    // Destroys the mesh with its last reference.
    void Release();
    // The skeleton bone of mesh bone 0, -1 while unbound.
    int GetFirstBone() const { return m_pBoneLUT && m_wBoneCount ? m_pBoneLUT[0] : -1; }
    bool IsBound() const { return m_pBoneLUT != nullptr; }
    const char* GetBoneName(uint16_t bone) const;

    cModelLOD* m_pOwner = nullptr;
    cMesh* m_pSource = nullptr;
    cMeshRenderer* m_pRenderer = nullptr;
    tPrimGroup* m_pGroups = nullptr;
    uint8_t* m_pVertices = nullptr;
    uint16_t* m_pIndices = nullptr;
    uint16_t* m_pBoneLUT = nullptr;
    tAABB* m_pBoneBoxes = nullptr;
    char** m_ppBoneNames = nullptr;
    uint16_t m_wRefCount = 1;
    uint16_t m_wBoneCount = 0;
    uint16_t m_wVertCount = 0;
    uint16_t m_wUsedCount = 0;
    uint16_t m_wDecalCursor = 0;
    uint16_t m_wGroupCount = 0;
    uint16_t m_wShaderSlot = NO_SHADER;  // the make-up entry
    uint16_t m_wFlags = 0;
    uint16_t m_wMeshFormat = 0;
    uint16_t m_wStripMethod = 0;
    uint16_t m_awLastEntry[2] = { NO_ENTRY, NO_ENTRY };
    tMeshRayIndex* m_pRayIndex = nullptr;  // MeshRay.cpp
    cMesh* m_pDecalSource = nullptr;       // a decal mesh's: the mesh whose triangles it takes; not owned

protected:
    // A decal mesh of this source: its own tri-list of slots with index k = k,
    // zeroed vertices, the source's bone lookup and (when asked) boxes; false when refused.
    bool InitDecalMesh(cMesh* source, uint16_t shader, uint16_t vertices, uint16_t triangles, bool copyBoxes);
    // Advances the triangle write slot round the ring.
    void NextDecalSlot();

private:
    // Binds or raises the error that stops the caller.
    void Bind();
    // Whether the record's counts agree; the reason is reported.
    bool CheckCounts(const char* name);
    // False, with a line naming the skin, the vertex or bone and the value, for a NaN or an
    // infinity in a vertex's position, normal or texture coordinates or in a bone's box.
    bool CheckNumbers(const char* name);
    void FreeMeshData();
};
