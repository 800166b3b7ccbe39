/*
 * Builds and runs movable pieces of level geometry. Both loading constructors copy faces, points
 * and meshes into pools the instance owns, and the hull and face records point into those pools,
 * so the pools must not reallocate once filled. The setters only store a new position or rotation
 * and mark it dirty. Update then turns model-space data into world planes and bounds, which ray
 * tests, segment tests, bounds queries and drawing read. RayHitBrush tests one hull, and Nearest
 * runs it over the hulls with a shrinking segment. TexVecsFromSurf stands apart and derives
 * texture axes from three vertices.
 */
#include "engine/world/bsp/BspModel.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/RayHit.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderRecords.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspModelDecals.h"
#include "engine/world/bsp/BspTree.h"
#include "engine/world/bsp/BspVec.h"

// The level-definition constructor reads this once, while it fills its meshes. Changing it later
// affects only models made afterwards, because Draw picks its path from the buffer ids stored in
// each mesh.
int32_t g_bBspModelBuffers = 1;

cModelReplicator cBspModel::s_Replicator("BspModel", &cBspModel::CreateModel, &cModel::s_Replicator);

using namespace bspvec;

namespace {

constexpr uint32_t kDartColour = 0xFFFFFF00u;
constexpr float kDartLength = 0.3f;
// Greatest distance from its world plane at which a face's first point still gets a dart in Draw's
// plane view.
constexpr float kOnPlane = 0.01f;
// Buffer kinds of the device: indexes, the level's vertices, 32-byte mesh vertices.
constexpr int kIndexBuffer = 0;
constexpr int kLevelVertexBuffer = 1;
constexpr int kMeshVertexBuffer = 3;
constexpr int kTriangleList = 4;

// Turns the box inside out, min high and max low, so that the first point grown into it sets both
// corners. Growing by (1, 2, 3) gives min and max both equal to (1, 2, 3).
void Empty(tAABB& box)
{
    box.min = tVect3(cBoneStatic::EMPTY_BOUND, cBoneStatic::EMPTY_BOUND, cBoneStatic::EMPTY_BOUND);
    box.max = tVect3(-cBoneStatic::EMPTY_BOUND, -cBoneStatic::EMPTY_BOUND, -cBoneStatic::EMPTY_BOUND);
}

void Grow(tAABB& box, const tVect3& p)
{
    for (int i = 0; i < 3; ++i) {
        box.min[i] = std::fmin(box.min[i], p[i]);
        box.max[i] = std::fmax(box.max[i], p[i]);
    }
}

// Both corners are taken as plain points, so the other box must already hold something. An
// inside-out box from Empty would stretch this one to both extremes.
void Grow(tAABB& box, const tAABB& other)
{
    Grow(box, other.min);
    Grow(box, other.max);
}

void Shift(tAABB& box, const tVect3& d)
{
    box.min = Add(box.min, d);
    box.max = Add(box.max, d);
}

// The arrays must not overlap: out[3] is written from m[1] before m[3] is read. For a pure
// rotation the result is also the inverse, which is how the inverse rotation is made here.
void Transpose(const float* m, float* out)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[3 * c + r] = m[3 * r + c];
}

// The run-time shader of an entry of the level's brush-model shader table; -1 outside it.
int32_t RunTimeShader(const cBspTree& level, int32_t entry)
{
    return entry >= 0 && size_t(entry) < level.m_BrushModelShaders.size()
               ? level.m_BrushModelShaders[size_t(entry)].m_nIndex
               : -1;
}

// The point, in the two axes other than the face's dominant one, lies inside the face's polygon.
bool InsidePolygon(const tBspBrushModelFace& face, const tVect3& q)
{
    // The dominant axis is dropped and the test runs in the remaining two, so the projected
    // polygon keeps a usable area. A type of 2 gives a = 0 and b = 1, the x and y axes.
    const int type = face.m_wType % 3;
    const int a = (type + 1) % 3, b = (type + 2) % 3;
    const int n = face.m_nNumPoints;
    if (n <= 0 || !face.m_pPoints)
        return false;
    // The first edge sets the expected sign, so either winding works, but the polygon must be
    // convex.
    bool positive = false;
    for (int k = 0; k < n; ++k) {
        const tVect3& v0 = face.m_pPoints[k];
        const tVect3& v1 = face.m_pPoints[(k + 1) % n];
        // For the square (0,0), (2,0), (2,2), (0,2) with a = x and b = y, the point (1,1) gives -2
        // on the first two edges and stays in. The point (3,1) gives -2, then +2, and is rejected
        // at the second edge. A zero on a later edge passes.
        const float cross = (v0[b] - v1[b]) * (v0[a] - q[a]) - (v0[a] - v1[a]) * (v0[b] - q[b]);
        if (k == 0)
            positive = cross > 0.0f;
        else if (positive ? cross < 0.0f : cross > 0.0f)
            return false;
    }
    return true;
}

} // namespace

void* cBspModel::CreateModel()
{
    // Announced as every bone is, since the bone's Destroy takes the announcement back.
    cBspModel* model = new cBspModel;
    NewHelper(model);
    return model;
}

cBspModel::cBspModel()
{
    Init();
}

// Frees first, so it also works on an instance that already holds geometry. The inherited position
// and rotation are kept, not reset; the last position and the inverse rotation are brought into
// line with them.
void cBspModel::Init()
{
    Free();
    m_fAlpha = 1.0f;
    m_dwDirty = DIRTY_POS | DIRTY_ROT;
    m_dwDefFlags = 0;
    for (int i = 0; i < 3; ++i) {
        m_avAxes[i] = tVect3(0.0f, 0.0f, 0.0f);
        m_afHalf[i] = 0.0f;
    }
    m_WorldBounds = tAABB(0, 0, 0, 0, 0, 0);
    m_vLastPos = m_PosRel;
    Transpose(m_RotRel, m_afInvRot);
}

cBspModel::cBspModel(const cBspTree& level, int index)
{
    Init();
    const tBspBrushModel& def = level.m_BrushModels[size_t(index)];
    m_dwDefFlags = uint32_t(def.m_nValue);
    m_PosRel = m_vLastPos = def.m_vOrigin;
    m_WorldBounds = def.m_Bounds;
    // The definition's rotation is laid out as the transpose of the instance's, so it is turned on
    // the way in. The second transpose therefore ends up equal to the definition's own matrix.
    Transpose(def.m_afRot, m_RotRel);
    Transpose(m_RotRel, m_afInvRot);
    for (int i = 0; i < 16; ++i)
        m_TM[i] = i % 5 == 0 ? 1.0f : 0.0f;
    // Each axis of the definition carries its half length as its magnitude. An axis of (0, 3, 0)
    // splits into the half length 3 and the unit axis (0, 1, 0). A zero axis stays zero, which
    // avoids dividing by zero.
    for (int i = 0; i < 3; ++i) {
        tVect3 axis = def.m_avAxes[i];
        m_afHalf[i] = VecLength(&axis);
        if (m_afHalf[i] != 0.0f)
            VecScale(&axis, 1.0f / m_afHalf[i]);
        m_avAxes[i] = axis;
    }

    // Deep copies: the pools first, then every record pointed at its run.
    size_t faces = 0, points = 0;
    for (int h = 0; h < def.m_nNumHulls; ++h) {
        const tBspBrushModelHull& hull = def.m_pHulls[h];
        faces += size_t(hull.m_nNumFaces);
        for (int f = 0; f < hull.m_nNumFaces; ++f)
            points += size_t(hull.m_pFaces[f].m_nNumPoints);
    }
    // The copied hulls still point at the definition's faces here. The loop below reads that
    // pointer as its source before replacing it with one into this instance's pool.
    m_Hulls.assign(def.m_pHulls, def.m_pHulls + def.m_nNumHulls);
    // The counted totals are reserved up front because hulls and faces take raw pointers into
    // these vectors while they are still being filled. A reallocation would leave the earlier
    // pointers dangling, so the counting loop and the filling loop must visit the same records.
    m_Faces.reserve(faces);
    m_Points.reserve(points);
    m_Extras.reserve(points);
    for (tBspBrushModelHull& hull : m_Hulls) {
        const tBspBrushModelFace* source = hull.m_pFaces;
        hull.m_pFaces = m_Faces.data() + m_Faces.size();
        for (int f = 0; f < hull.m_nNumFaces; ++f) {
            tBspBrushModelFace face = source[f];
            face.m_nShader = RunTimeShader(level, face.m_nShader);
            face.m_nFirstDecal = -1;
            const size_t first = m_Points.size();
            m_Points.insert(m_Points.end(), face.m_pPoints, face.m_pPoints + face.m_nNumPoints);
            m_Extras.insert(m_Extras.end(), face.m_pExtras, face.m_pExtras + face.m_nNumPoints);
            face.m_pPoints = m_Points.data() + first;
            face.m_pExtras = m_Extras.data() + first;
            m_Faces.push_back(face);
        }
    }

    const bool buffers = g_bBspModelBuffers && g_pRender;
    m_Meshes.resize(size_t(def.m_nNumMeshes));
    for (int i = 0; i < def.m_nNumMeshes; ++i) {
        const tBspBrushModelMesh& source = def.m_pMeshes[i];
        tMesh& mesh = m_Meshes[size_t(i)];
        // The shader word is unsigned in the record but read as signed, so 0xFFFF becomes -1 and
        // Draw skips the mesh.
        mesh.m_nShader = int16_t(source.m_wShader) < 0 ? -1 : RunTimeShader(level, int16_t(source.m_wShader));
        mesh.m_wKind = source.m_wKind;
        mesh.m_wNumVerts = source.m_wNumVerts;
        if (source.m_wKind == 0) {
            const auto* verts = static_cast<const tBspMeshVertex*>(source.m_pVerts);
            mesh.m_Verts0.assign(verts, verts + source.m_wNumVerts);
        } else {
            const auto* verts = static_cast<const tBspVertex*>(source.m_pVerts);
            mesh.m_Verts1.assign(verts, verts + source.m_wNumVerts);
        }
        mesh.m_Indexes.assign(source.m_pIndexes, source.m_pIndexes + source.m_wNumIndexes);
        // Meshes without vertices or indexes get no buffers. The vertex and index buffers are
        // requested together, so Draw looks at the vertex buffer id alone to choose the buffered
        // path.
        if (buffers && mesh.m_wNumVerts && !mesh.m_Indexes.empty()) {
            void* verts = mesh.m_wKind == 0 ? static_cast<void*>(mesh.m_Verts0.data())
                                            : static_cast<void*>(mesh.m_Verts1.data());
            mesh.m_nVertexBuffer =
                g_pRender->CreateBuffer(mesh.m_wKind == 0 ? kMeshVertexBuffer : kLevelVertexBuffer, verts,
                                        mesh.m_wNumVerts);
            mesh.m_nIndexBuffer = g_pRender->CreateBuffer(kIndexBuffer, mesh.m_Indexes.data(),
                                                          int(mesh.m_Indexes.size()));
        }
    }
    // The rotation bit matters even for an unrotated model: only that branch of Update computes
    // world planes from scratch, while the translation branch adds to what is already there.
    m_dwDirty = DIRTY_POS | DIRTY_ROT;
    m_pDecals = std::make_unique<cBspModelDecals>(this);
}

cBspModel::cBspModel(const cBspTree& level, const tBspBrush& brush)
{
    Init();
    // The model's origin becomes the middle of the brush's bounds. Bounds from (0, 0, 0) to (4, 2,
    // 8) give the centre (2, 1, 4) and the half lengths (2, 1, 4).
    const tVect3 centre = Scaled(Add(brush.m_Bounds.min, brush.m_Bounds.max), 0.5f);
    const tVect3 half = Scaled(Sub(brush.m_Bounds.max, brush.m_Bounds.min), 0.5f);
    m_PosRel = m_vLastPos = centre;
    for (int i = 0; i < 9; ++i)
        m_RotRel[i] = m_afInvRot[i] = i % 4 == 0 ? 1.0f : 0.0f;
    for (int i = 0; i < 16; ++i)
        m_TM[i] = i % 5 == 0 ? 1.0f : 0.0f;
    m_WorldBounds = brush.m_Bounds;
    for (int i = 0; i < 3; ++i) {
        m_avAxes[i] = tVect3(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f);
        m_afHalf[i] = half[i];
    }
    // A side without a surface ends construction early. The model then keeps its position and box
    // but has no hulls, meshes or decals, so users of GetDecals must allow for null.
    const tBspBrushSide* sides = &level.m_BrushSides[size_t(brush.m_nFirstSide)];
    // Only a brush whose every side has a surface has faces to give.
    for (int s = 0; s < brush.m_nNumSides; ++s)
        if (sides[s].m_nSurf < 0)
            return;
    size_t points = 0;
    for (int s = 0; s < brush.m_nNumSides; ++s)
        points += size_t(level.m_Surfs[size_t(sides[s].m_nSurf)].m_nNumVerts);
    // One face per side and the summed vertex counts are reserved, since the faces keep pointers
    // into the point pools as these grow.
    m_Faces.reserve(size_t(brush.m_nNumSides));
    m_Points.reserve(points);
    m_Extras.reserve(points);

    int shader = -1;
    if (g_pShaderManager && brush.m_nNumSides > 0) {
        g_pShaderManager->BeginShadersLoad();
        shader = g_pShaderManager->DuplicateBspShader(level.m_Surfs[size_t(sides[0].m_nSurf)].m_nShader);
        g_pShaderManager->EndShadersLoad();
    }
    tMesh mesh;
    mesh.m_nShader = shader;
    for (int s = 0; s < brush.m_nNumSides; ++s) {
        const tBspSurf& surf = level.m_Surfs[size_t(sides[s].m_nSurf)];
        const tBspPlane& plane = level.m_Planes[size_t(sides[s].m_nPlane)];
        tBspBrushModelFace face{};
        face.m_vNormal = plane.m_vNormal;
        // Moving the origin to the centre lowers the plane distance by the centre's projection on
        // the normal. A plane at x = 10 with the centre at x = 6 gets the distance 4.
        face.m_fDist = plane.m_fDist - Dot(plane.m_vNormal, centre);
        face.m_wType = plane.m_wType;
        face.m_wSignBits = plane.m_wSignBits;
        face.m_nShader = shader;
        face.m_nNumPoints = surf.m_nNumVerts;
        face.m_nFirstDecal = -1;
        if (sides[s].m_nTexVec >= 0 && size_t(sides[s].m_nTexVec) < level.m_TexVecs.size()) {
            // s of p is p . S + offset in the level; about the centre and from the face's plane here.
            const tBspTexVecs& vecs = level.m_TexVecs[size_t(sides[s].m_nTexVec)];
            face.m_vS = vecs.m_vS;
            face.m_vT = vecs.m_vT;
            // A level point is centre + distance x normal + a remainder in the parallel plane
            // through the origin. Dotting each part with S gives the level's s, so the two fixed
            // parts go into the offset and only the remainder is left for each vertex. T works the
            // same way.
            face.m_fSOffset =
                vecs.m_fSOffset + Dot(centre, vecs.m_vS) + face.m_fDist * Dot(face.m_vNormal, vecs.m_vS);
            face.m_fTOffset =
                vecs.m_fTOffset + Dot(centre, vecs.m_vT) + face.m_fDist * Dot(face.m_vNormal, vecs.m_vT);
        }
        const size_t first = m_Points.size();
        // Indexes count from the start of the shared mesh, so each face's triangles are offset by
        // the vertices already added for earlier faces.
        const uint16_t base = uint16_t(mesh.m_Verts0.size());
        for (int v = 0; v < surf.m_nNumVerts; ++v) {
            const tBspVertex& vertex = surf.m_pVerts[v];
            const tVect3 p = Sub(vertex.m_vPos, centre);
            m_Points.push_back(p);
            tBspFacePointExtra normal{};
            memcpy(normal.m_abData, &vertex.m_vNormal, sizeof normal.m_abData);
            m_Extras.push_back(normal);
            // Removes the part along the normal, as the adjusted offsets expect. Leaving it in
            // would count the plane distance twice whenever the texture axis is not square to the
            // normal.
            const tVect3 onPlane = Sub(p, Scaled(face.m_vNormal, face.m_fDist));
            mesh.m_Verts0.push_back({ p, vertex.m_vNormal, Dot(onPlane, face.m_vS) + face.m_fSOffset,
                                      Dot(onPlane, face.m_vT) + face.m_fTOffset });
        }
        // Fans the face from its first vertex: four vertices give the triangles 0-1-2 and 0-2-3.
        // Fewer than three give no triangle. A fan covers the face correctly only when it is
        // convex.
        for (int j = 1; j + 1 < surf.m_nNumVerts; ++j)
            for (const int k : { 0, j, j + 1 })
                mesh.m_Indexes.push_back(uint16_t(base + k));
        face.m_pPoints = m_Points.data() + first;
        face.m_pExtras = m_Extras.data() + first;
        m_Faces.push_back(face);
    }
    tBspBrushModelHull hull{};
    hull.m_nNumFaces = brush.m_nNumSides;
    hull.m_pFaces = m_Faces.data();
    // The brush's contents word serves directly as the hull's flags, so its bits 0x1, 0x4 and 0x8
    // are the ones tested as HULL_FLAT, HULL_NO_CLEAR and HULL_NO_RAY.
    hull.m_dwFlags = brush.m_dwContents;
    hull.m_avAxes[0] = m_avAxes[0];
    hull.m_avAxes[1] = m_avAxes[1];
    hull.m_avAxes[2] = m_avAxes[2];
    hull.m_vHalf = half;
    hull.m_Bounds = brush.m_Bounds;
    m_Hulls.push_back(hull);
    mesh.m_wNumVerts = uint16_t(mesh.m_Verts0.size());
    // No device buffers are made for this mesh, so Draw sends it through the DrawMesh path, where
    // the model's alpha takes effect.
    m_Meshes.push_back(std::move(mesh));
    m_dwDirty = DIRTY_POS | DIRTY_ROT;
    m_pDecals = std::make_unique<cBspModelDecals>(this);
}

cBspModel::~cBspModel()
{
    Free();
}

// Shared by Init and the destructor, and harmless to repeat, because the ids return to -1 and the
// pools are left empty. Without a renderer the ids are simply dropped.
void cBspModel::Free()
{
    // The decals unlink themselves from the faces, which go next.
    m_pDecals.reset();
    for (tMesh& mesh : m_Meshes)
        for (int32_t* buffer : { &mesh.m_nVertexBuffer, &mesh.m_nIndexBuffer })
            if (*buffer != -1) {
                if (g_pRender)
                    g_pRender->DeleteBuffer(*buffer);
                *buffer = -1;
            }
    m_Meshes.clear();
    m_Hulls.clear();
    m_Faces.clear();
    m_Points.clear();
    m_Extras.clear();
}

void cBspModel::UpdateTM(bool ignoreParent)
{
    // The parent argument is not read; either value gives the same matrix.
    if (m_dwDirty)
        Update(0.0f);
}

void cBspModel::SetPos(const tVect3* pos)
{
    // The comparison is exact, so any change marks the model dirty. The last updated position is
    // left alone, which lets several moves before one Update collapse into a single shift.
    if (pos->x == m_PosRel.x && pos->y == m_PosRel.y && pos->z == m_PosRel.z)
        return;
    m_PosRel = *pos;
    m_dwDirty |= DIRTY_POS;
}

void cBspModel::GetPos(tVect3* out)
{
    *out = m_PosRel;
}

void cBspModel::SetRot(const float* rot)
{
    // All nine elements: two rotations about one axis by opposite angles share their diagonal.
    bool same = true;
    // A rotation judged equal is not stored, so slow turning is measured against the last accepted
    // matrix and takes effect once the difference passes the tolerance.
    for (int i = 0; i < 9 && same; ++i)
        same = std::fabs(rot[i] - m_RotRel[i]) <= ROT_EPSILON;
    if (same)
        return;
    memcpy(m_RotRel, rot, sizeof m_RotRel);
    m_dwDirty |= DIRTY_ROT;
}

void cBspModel::GetRot(float* out)
{
    memcpy(out, m_RotRel, sizeof m_RotRel);
}

// Elements 3, 7, 11 and 15 are ignored. The 3 x 3 part must be a pure rotation, since its
// transpose is later used as its inverse and no scale is taken out.
void cBspModel::SetTM(const float* tm)
{
    const tVect3 pos(tm[12], tm[13], tm[14]);
    SetPos(&pos);
    const float rot[9] = { tm[0], tm[1], tm[2], tm[4], tm[5], tm[6], tm[8], tm[9], tm[10] };
    SetRot(rot);
}

void cBspModel::Update(float elapsed)
{
    if (!m_dwDirty)
        return;
    const tVect3& pos = m_PosRel;
    m_TM[12] = pos.x;
    m_TM[13] = pos.y;
    m_TM[14] = pos.z;
    // A rotation rebuilds everything from model space and includes the position, so a model that
    // both moved and turned needs only this branch.
    if (m_dwDirty & DIRTY_ROT) {
        const float* rot = m_RotRel;
        Transpose(rot, m_afInvRot);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m_TM[4 * r + c] = rot[3 * r + c];
        Empty(m_WorldBounds);
        for (tBspBrushModelHull& hull : m_Hulls) {
            for (int f = 0; f < hull.m_nNumFaces; ++f) {
                tBspBrushModelFace& face = hull.m_pFaces[f];
                face.m_vWorldNormal = Times(face.m_vNormal, rot);
                // Carries the plane's point nearest the model origin into the world and measures
                // it along the turned normal. With normal (1, 0, 0), distance 4, no rotation and
                // position (10, 0, 0), the point is (14, 0, 0) and the world distance 14.
                const tVect3 onPlane = Add(Times(Scaled(face.m_vNormal, face.m_fDist), rot), pos);
                face.m_fWorldDist = Dot(face.m_vWorldNormal, onPlane);
            }
            Empty(hull.m_Bounds);
            // Volume hulls get tight bounds from their face points. Flat hulls, and all hulls of a
            // model with the box flag, get the bounds of their oriented box instead.
            if (!(hull.m_dwFlags & HULL_FLAT) && !(m_dwDefFlags & DEF_BOX_BOUNDS)) {
                for (int f = 0; f < hull.m_nNumFaces; ++f) {
                    const tBspBrushModelFace& face = hull.m_pFaces[f];
                    for (int p = 0; p < face.m_nNumPoints; ++p)
                        Grow(hull.m_Bounds, Add(Times(face.m_pPoints[p], rot), pos));
                }
            } else {
                const tVect3 u = Times(Scaled(hull.m_avAxes[0], hull.m_vHalf.x), rot);
                const tVect3 v = Times(Scaled(hull.m_avAxes[1], hull.m_vHalf.y), rot);
                const tVect3 w = Times(Scaled(hull.m_avAxes[2], hull.m_vHalf.z), rot);
                const tVect3 m = Add(Times(hull.m_vCentre, rot), pos);
                // The three low bits of the counter choose the sign along each box axis, which
                // covers all eight corners. Corner 5, binary 101, is +u, -v, +w.
                for (int corner = 0; corner < 8; ++corner)
                    Grow(hull.m_Bounds, Add(Add(Add(m, Scaled(u, corner & 1 ? 1.0f : -1.0f)),
                                                Scaled(v, corner & 2 ? 1.0f : -1.0f)),
                                            Scaled(w, corner & 4 ? 1.0f : -1.0f)));
            }
            Grow(m_WorldBounds, hull.m_Bounds);
        }
        // A flat model (a water surface) still gets a box to meet.
        for (int i = 0; i < 3; ++i)
            if (m_WorldBounds.max[i] - m_WorldBounds.min[i] < MIN_THICKNESS) {
                const float middle = (m_WorldBounds.min[i] + m_WorldBounds.max[i]) * 0.5f;
                m_WorldBounds.min[i] = middle - MIN_THICKNESS * 0.5f;
                m_WorldBounds.max[i] = middle + MIN_THICKNESS * 0.5f;
            }
    } else {
        // Everything in world space is moved by the distance travelled since the last update. A
        // face with normal (1, 0, 0) on a model moved by (3, 5, 0) has its distance raised by 3,
        // as sliding along the plane changes nothing.
        const tVect3 delta = Sub(pos, m_vLastPos);
        Shift(m_WorldBounds, delta);
        for (tBspBrushModelHull& hull : m_Hulls) {
            Shift(hull.m_Bounds, delta);
            for (int f = 0; f < hull.m_nNumFaces; ++f)
                hull.m_pFaces[f].m_fWorldDist += Dot(hull.m_pFaces[f].m_vWorldNormal, delta);
        }
    }
    m_dwDirty = 0;
    // Must follow both branches. With a stale value here the next translation would apply this
    // move again.
    m_vLastPos = pos;
}

int cBspModel::GetBlend()
{
    int blend = 0;
    if (!g_pShaderManager)
        return 0;
    for (const tMesh& mesh : m_Meshes)
        if (mesh.m_nShader != -1)
            if (const cShader* shader = g_pShaderManager->GetShader(mesh.m_nShader))
                blend |= int(shader->m_dwFlags);
    return blend;
}

void cBspModel::GetAABB(tAABB* box)
{
    if (m_dwDirty)
        Update(0.0f);
    *box = m_WorldBounds;
}

// Reads the world planes and inverse rotation as they stand and does not update them, so the
// caller must have run Update after the last move. The tests in this class do so before their
// loops.
int cBspModel::RayHitBrush(const tVect3& start, const tVect3& end, const tBspBrushModelHull& hull, tRayHit* hit,
                           tRayHit* exit) const
{
    if (!(hull.m_dwFlags & HULL_FLAT)) {
        tVect3 s = start, e = end;
        int entering = -1, leaving = -1;
        for (int f = 0; f < hull.m_nNumFaces; ++f) {
            const tBspBrushModelFace& face = hull.m_pFaces[f];
            const float ds = Dot(face.m_vWorldNormal, s) - face.m_fWorldDist;
            const float de = Dot(face.m_vWorldNormal, e) - face.m_fWorldDist;
            // Positive distances lie outside a face. When both ends are on one side, being outside
            // one plane means missing the convex hull, while being inside leaves the segment
            // uncut. A start exactly on a plane counts as outside.
            if (ds * de >= 0.0f) {
                if (ds >= 0.0f)
                    return 0;
                continue;
            }
            // With the start at x = 5, the end at x = -5 and a face at x = 1, the distances are 4
            // and -6, the fraction is 0.4 and the cut falls at x = 1. The signs differ here, so
            // the divisor cannot be zero.
            const tVect3 q = Add(s, Scaled(Sub(e, s), ds / (ds - de)));
            // Coming from inside, the cut becomes the new end; from outside, the new start. Later
            // faces test the shortened segment, so the last cut of each kind names the true entry
            // and exit faces.
            if (ds <= 0.0f) {
                e = q;
                leaving = f;
            } else {
                s = q;
                entering = f;
            }
        }
        // No face moved the start, so it lies behind every plane and there is no entry point to
        // report. The records are left untouched.
        if (entering == -1)
            return -1;
        if (hit) {
            hit->m_vPoint = s;
            hit->m_nSide = entering;
        }
        if (exit) {
            // A side of -1 means that the segment ends within the hull; the exit point is then not
            // written.
            exit->m_nSide = leaving;
            if (leaving != -1)
                exit->m_vPoint = e;
        }
        return 1;
    }
    if (hull.m_nNumFaces <= 0)
        return 0;
    const tBspBrushModelFace& face = hull.m_pFaces[0];
    const float ds = Dot(face.m_vWorldNormal, start) - face.m_fWorldDist;
    const float de = Dot(face.m_vWorldNormal, end) - face.m_fWorldDist;
    // One face is one-sided.
    if (hull.m_nNumFaces == 1 && ds <= 0.0f)
        return 0;
    // Merely touching the plane is no hit, and this also keeps the divisor below from being zero.
    if (ds * de >= 0.0f)
        return 0;
    const tVect3 q = Add(start, Scaled(Sub(end, start), ds / (ds - de)));
    // The polygon's points are in model space, so the crossing is taken back there by removing the
    // position and applying the inverse rotation.
    if (!InsidePolygon(face, Times(Sub(q, m_PosRel), m_afInvRot)))
        return 0;
    // Side 0 is the front of the first face and side 1 its back. A flat hull has no thickness, so
    // the exit is the opposite side at the same point, or -1 when there is only one face.
    const int entering = ds <= 0.0f ? 1 : 0;
    if (hit) {
        hit->m_vPoint = q;
        hit->m_nSide = entering;
    }
    if (exit) {
        exit->m_nSide = entering == 1 ? 0 : (hull.m_nNumFaces >= 2 ? 1 : -1);
        if (exit->m_nSide != -1)
            exit->m_vPoint = q;
    }
    return 1;
}

// The record's hull index must be valid, which is why Nearest skips this for an exit of -1. The
// normal is left as it was when the side names no face.
void cBspModel::ToModelSpace(tRayHit* hit) const
{
    hit->m_vLocalPoint = Times(Sub(hit->m_vPoint, m_PosRel), m_afInvRot);
    const tBspBrushModelHull& hull = m_Hulls[size_t(hit->m_nBrush)];
    if (hit->m_nSide >= 0 && hit->m_nSide < hull.m_nNumFaces)
        hit->m_vLocalNormal = hull.m_pFaces[hit->m_nSide].m_vNormal;
}

int cBspModel::Nearest(const tVect3& start, const tVect3& end, tRayHit* hit, tRayHit* exit)
{
    if (m_dwDirty)
        Update(0.0f);
    // The segment's end is pulled in to each hit, so a later hull is reported only if it is
    // nearer. With hulls entered at distances 10, 4 and 7 in that order, the third is tested
    // against a segment ending at 4 and misses.
    tVect3 cur = end;
    bool found = false;
    for (size_t h = 0; h < m_Hulls.size(); ++h) {
        const tBspBrushModelHull& hull = m_Hulls[h];
        if (hull.m_dwFlags & HULL_NO_RAY)
            continue;
        tRayHit entry{}, out{};
        out.m_nSide = -1;
        const int r = RayHitBrush(start, cur, hull, &entry, exit ? &out : nullptr);
        // A start inside any tested hull ends the search with -1, even after an earlier hit. The
        // hit record may then already hold that earlier hull's values, so callers should use it
        // only on a result of 1.
        if (r != 0 && r != 1)
            return -1;
        if (r != 1)
            continue;
        found = true;
        cur = entry.m_vPoint;
        hit->m_vPoint = entry.m_vPoint;
        hit->m_nBrush = int32_t(h);
        hit->m_nSide = entry.m_nSide;
        if (exit) {
            // The brush field of -1 marks an entry without an exit. It is rewritten at every
            // nearer hit, so an exit from a farther hull does not survive.
            exit->m_nBrush = out.m_nSide == -1 ? -1 : int32_t(h);
            exit->m_nSide = out.m_nSide;
            if (out.m_nSide != -1)
                exit->m_vPoint = out.m_vPoint;
        }
    }
    if (!found)
        return 0;
    ToModelSpace(hit);
    if (exit && exit->m_nBrush != -1)
        ToModelSpace(exit);
    return 1;
}

int cBspModel::RayHit(const tVect3* start, const tVect3* end, tRayHit* hit, int flags)
{
    return Nearest(*start, *end, hit, nullptr);
}

int cBspModel::RayHit(const tVect3* start, const tVect3* end, tRayHit* hit, tRayHit* exit, int flags)
{
    return Nearest(*start, *end, hit, exit);
}

int cBspModel::Point2Point(const tVect3* from, const tVect3* to, int flags)
{
    if (m_dwDirty)
        Update(0.0f);
    // Any nonzero result blocks, so a segment that starts inside a volume hull is not clear
    // either. Order does not matter here, and the search stops at the first obstacle.
    for (const tBspBrushModelHull& hull : m_Hulls)
        if (!(hull.m_dwFlags & (HULL_NO_CLEAR | HULL_NO_RAY)) && RayHitBrush(*from, *to, hull, nullptr, nullptr) != 0)
            return 0;
    return 1;
}

// Does not refresh the planes, so a pending move is ignored until something runs Update. Points
// exactly on a face count as inside, and hulls exempt from rays are still tested.
int cBspModel::PointInside(const tVect3& point) const
{
    for (const tBspBrushModelHull& hull : m_Hulls) {
        if (hull.m_dwFlags & HULL_FLAT)
            continue;
        bool inside = true;
        for (int f = 0; f < hull.m_nNumFaces && inside; ++f)
            inside = Dot(hull.m_pFaces[f].m_vWorldNormal, point) <= hull.m_pFaces[f].m_fWorldDist;
        if (inside)
            return 1;
    }
    return 0;
}

void cBspModel::Draw()
{
    guard(cBspModel::Draw);
    if (m_dwDirty)
        Update(0.0f);
    if (g_pRender) {
        for (tMesh& mesh : m_Meshes) {
            if (mesh.m_nShader == -1)
                continue;
            const int indexes = int(mesh.m_Indexes.size());
            // Buffered meshes stay in model space on the device and need only the matrix, so
            // moving the model uploads no vertices.
            if (mesh.m_nVertexBuffer != -1) {
                g_pRender->DrawBuffer(mesh.m_nVertexBuffer, mesh.m_nIndexBuffer, m_TM, mesh.m_nShader, indexes / 3,
                                      kTriangleList);
            } else if (mesh.m_wKind == 1) {
                g_pRender->SetWorld0(m_TM);
                g_pRender->SetShader(mesh.m_nShader);
                g_pRender->PushDynamicElements(mesh.m_Verts1.data(), mesh.m_wNumVerts, mesh.m_Indexes.data(), indexes,
                                               RENDER_VERTEX_BSP, kTriangleList, indexes / 3,
                                               RENDER_FLAG_WORLD_SPACE | RENDER_FLAG_WORLD);
            } else {
                // The alpha fades only the 32-byte meshes drawn without buffers.
                if (g_pShaderManager) {
                    float a = 1.0f, r = 1.0f, g = 1.0f, b = 1.0f;
                    // The current colour is read first so that only the alpha is replaced and the
                    // red, green and blue go back as they were.
                    g_pShaderManager->GetDiffuse(mesh.m_nShader, 0, &a, &r, &g, &b);
                    g_pShaderManager->SetDiffuse(mesh.m_nShader, 0, m_fAlpha, r, g, b);
                }
                g_pRender->DrawMesh(mesh.m_Verts0.data(), mesh.m_wNumVerts, mesh.m_Indexes.data(), indexes,
                                    indexes / 3, m_TM, mesh.m_nShader, RENDER_VERTEX_MESH, kTriangleList);
            }
        }
        if (m_pDecals)
            m_pDecals->Draw();
        if (rDrawPlanes) {
            for (const tBspBrushModelHull& hull : m_Hulls)
                for (int f = 0; f < hull.m_nNumFaces; ++f) {
                    const tBspBrushModelFace& face = hull.m_pFaces[f];
                    if (face.m_nNumPoints <= 0)
                        continue;
                    const tVect3 p = Add(Times(face.m_pPoints[0], m_RotRel), m_PosRel);
                    // A dart is drawn only where the face's first point, carried into the world,
                    // agrees with the stored world plane.
                    if (std::fabs(Dot(face.m_vWorldNormal, p) - face.m_fWorldDist) <= kOnPlane)
                        g_pRender->DrawDart(&p, &face.m_vWorldNormal, kDartColour, kDartLength);
                }
        }
    }
    unguard;
}

void TexVecsFromSurf(const tBspSurf& surf, float* out)
{
    // Zeroed first, so each early return below leaves eight zeros: too few vertices, three points
    // on one line, or a degenerate turned triangle.
    for (int i = 0; i < 8; ++i)
        out[i] = 0.0f;
    if (surf.m_nNumVerts < 3 || !surf.m_pVerts)
        return;
    const tBspVertex& v0 = surf.m_pVerts[0];
    const tBspVertex& v1 = surf.m_pVerts[1];
    const tBspVertex& v2 = surf.m_pVerts[2];
    tVect3 e1 = Sub(v1.m_vPos, v0.m_vPos), e2 = Sub(v2.m_vPos, v0.m_vPos), n;
    VecCross(&n, &e1, &e2);
    if (VecNormalize(&n) == 0)
        return;
    // A turn that lays the plane's normal along z: about n x z, or about y when n is along z.
    float turn[9];
    const tVect3 z(0.0f, 0.0f, 1.0f);
    tVect3 axis;
    VecCross(&axis, &n, &z);
    float angle;
    // When the normal is already along z the cross product vanishes and cannot be normalised. Any
    // axis square to z will then do, with no turn for +z and a half turn for -z.
    if (VecLength(&axis) < 1e-6f) {
        axis = tVect3(0.0f, 1.0f, 0.0f);
        angle = n.z > 0.0f ? 0.0f : float(M_PI);
    } else {
        VecNormalize(&axis);
        // The normal has unit length, so its z is the cosine of the angle. Clamping keeps a
        // rounding excess such as 1.0000001 from making acos return NaN.
        angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, n.z)));
    }
    // Rodrigues' rotation as rows acting on row vectors: p x turn rotates p by angle about axis.
    const float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    const float x = axis.x, y = axis.y, zz = axis.z;
    const float columnMajor[9] = { c + x * x * k,      x * y * k - zz * s, x * zz * k + y * s,
                                   y * x * k + zz * s, c + y * y * k,      y * zz * k - x * s,
                                   zz * x * k - y * s, zz * y * k + x * s, c + zz * zz * k };
    Transpose(columnMajor, turn);
    const tVect3 p1 = Times(e1, turn), p2 = Times(e2, turn);
    // Solve u = a . (x, y) for the two edges in the turned plane; likewise v.
    const float det = p1.x * p2.y - p1.y * p2.x;
    if (std::fabs(det) < 1e-12f)
        return;
    const float du1 = v1.m_fU - v0.m_fU, du2 = v2.m_fU - v0.m_fU;
    const float dv1 = v1.m_fV - v0.m_fV, dv2 = v2.m_fV - v0.m_fV;
    // Cramer's rule on the two edges. Edges (4, 0) and (0, 4) with u rising by 1 and 0 give a
    // determinant of 16 and the gradient (0.25, 0), a quarter of a texture per unit of x.
    const tVect3 gu((du1 * p2.y - du2 * p1.y) / det, (p1.x * du2 - p2.x * du1) / det, 0.0f);
    const tVect3 gv((dv1 * p2.y - dv2 * p1.y) / det, (p1.x * dv2 - p2.x * dv1) / det, 0.0f);
    float back[9];
    Transpose(turn, back);
    // The gradients lie in the turned plane, so the transposed turn brings them back to the
    // surface's own orientation.
    const tVect3 sAxis = Times(gu, back), tAxis = Times(gv, back);
    // s of p is (p - dist n) . s axis + s offset; the first vertex keeps its coordinates.
    const float dist = Dot(n, v0.m_vPos);
    const tVect3 onPlane = Sub(v0.m_vPos, Scaled(n, dist));
    out[0] = sAxis.x;
    out[1] = sAxis.y;
    out[2] = sAxis.z;
    out[3] = tAxis.x;
    out[4] = tAxis.y;
    out[5] = tAxis.z;
    // With a first vertex at (8, 0, 0) on the plane z = 0, u = 0.5 and an s axis of (0.25, 0, 0),
    // the offset is 0.5 - 2 = -1.5, and 8 x 0.25 - 1.5 gives 0.5 again.
    out[6] = v0.m_fU - Dot(onPlane, sAxis);
    out[7] = v0.m_fV - Dot(onPlane, tAxis);
}
