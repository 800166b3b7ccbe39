// Decal squares and the decal meshes of rigid meshes.

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/MeshRigid.h"
#include "engine/model/ModelUtil.h"
#include "engine/terrain/DecalManager.h"
#include "platform/system/CrtRand.h"

namespace {

// Compared with the length of a cross product, which is twice the triangle's area.
constexpr float kMinCross = 1e-5f;
constexpr float kMinFacing = 0.0001f;
constexpr float kMaxPlaneDistance = 0.2f;
constexpr float kLift = 0.001f;
constexpr float kDegToRad = 0.017453292f;

// A decal vertex in the mesh layout: position, normal, u, v.
void Store(const tClipVertex& corner, tDecalBufferVertex* out)
{
    memcpy(out->m_afPos, &corner.pos, sizeof out->m_afPos);
    memcpy(out->m_afNormal, corner.carried, sizeof out->m_afNormal);
    out->m_fU = corner.interp[0];
    out->m_fV = corner.interp[1];
}

} // namespace

// Builds a row-vector frame whose third row is d at unit length and whose first row stays
// horizontal: d = (1,0,0) gives the rows (0,0,-1), (0,1,0), (1,0,0). A vertical d has no heading,
// so sy = 0 and cy = 1 stand in; a zero d keeps the identity axes.
void cMesh::DecalFrame(const tVect3& d, const tVect3& centre, const cBoneStatic* bone, float* F)
{
    memcpy(F, g_mIdentity44, sizeof(float) * 16);
    const float hz = std::sqrt(d.x * d.x + d.z * d.z), len = std::sqrt(hz * hz + d.y * d.y);
    if (len != 0.0f) {
        const float sy = hz != 0.0f ? d.x / hz : 0.0f, cy = hz != 0.0f ? d.z / hz : 1.0f;
        const float sp = -d.y / len, cp = hz / len;
        const float rows[3][3] = { { cy, 0.0f, -sy }, { sp * sy, cp, sp * cy }, { cp * sy, -sp, cp * cy } };
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                F[r * 4 + c] = rows[r][c];
    }
    // Takes the bone's scale out again: under a bone scaled evenly by 2 the frame's axes are
    // halved, so the decal has the style's size once the bone enlarges it. An axis of zero length
    // is skipped to avoid dividing by zero. The transform is read as it stands, so the caller has
    // to bring it up to date.
    if (bone)
        for (int r = 0; r < 3; r++) {
            const float* W = bone->GetTM();
            const tVect3 row(W[r * 4], W[r * 4 + 1], W[r * 4 + 2]);
            const float axis = VecLength(&row);
            if (axis != 0.0f)
                for (int c = 0; c < 3; c++)
                    F[r * 4 + c] /= axis;
        }
    F[12] = centre.x;
    F[13] = centre.y;
    F[14] = centre.z;
}

void cMesh::MakeDecal(const tDecalStyle* style, const float* frame, const tVect3& dir, tClipVertex* square)
{
    float F[16];
    memcpy(F, frame, sizeof F);
    // Turns the square in its own plane by a whole number of degrees from 0 to 359. The turn comes
    // before the frame in the product, so centre and facing do not change.
    if (style->m_bRandomRotation) {
        const float angle = float(platform::Rand() % 360) * kDegToRad, s = std::sin(angle), c = std::cos(angle);
        float turn[16];
        memcpy(turn, g_mIdentity44, sizeof turn);
        turn[0] = c;
        turn[1] = s;
        turn[4] = -s;
        turn[5] = c;
        MatMulMat43(turn, frame, F);
    }
    // The roll covers both ends: with sizes 1 to 3, a roll of 0 gives 1 and 32767 gives 3. A
    // maximum not above the minimum gives the minimum.
    const float size = style->m_fMaxSize > style->m_fMinSize
                           ? style->m_fMinSize + (style->m_fMaxSize - style->m_fMinSize) * float(platform::Rand() % 32768) / 32767.0f
                           : style->m_fMinSize;
    const float h = size * 0.5f;
    const float uA = style->m_fULeft, vA = style->m_fVTop, uB = style->m_fURight, vB = style->m_fVBottom;
    // The corners go round the square, with u falling as local x grows.
    // cMeshBlendedDecals::SplitOnTri counts on this order to find the square's edges and its
    // texture range.
    const float corners[4][4] = { { -h, -h, uB, vB }, { h, -h, uA, vB }, { h, h, uA, vA }, { -h, h, uB, vA } };
    for (int k = 0; k < 4; k++) {
        const tVect3 local(corners[k][0], corners[k][1], 0.0f);
        VecMulMat43(&local, F, &square[k].pos);
        square[k].carried[0] = dir.x;
        square[k].carried[1] = dir.y;
        square[k].carried[2] = dir.z;
        square[k].interp[0] = corners[k][2];
        square[k].interp[1] = corners[k][3];
    }
}

// Finds the part of the square that falls on triangle p. On false, normal is untouched, but out
// and count may already have been written.
bool cMesh::ClipDecal(const tVect3* p, const tClipVertex* square, tVect3* normal, tClipVertex* out, uint16_t* count)
{
    const tVect3 X = VecCross(VecDiff(p[0], p[1]), VecDiff(p[0], p[2]));
    const float length = VecLength(&X);
    if (length < kMinCross)
        return false;
    const tVect3 n = VecTimes(X, 1.0f / length);
    const tVect3 facing(square[0].carried[0], square[0].carried[1], square[0].carried[2]);
    // Turns down triangles that face away from the decal's direction or stand edge-on to it. All
    // four corners carry the same direction, so the first one is enough.
    if (VecDot(facing, n) < kMinFacing)
        return false;
    const float plane = VecDot(n, p[0]);
    tClipVertex flat[4];
    for (int k = 0; k < 4; k++) {
        const float dist = VecDot(n, square[k].pos) - plane;
        // One corner too far from the triangle's plane rejects the whole triangle: over a triangle
        // in z = 0, a corner at z = 0.3 is refused. This keeps the decal off surfaces well behind
        // or in front of it.
        if (std::fabs(dist) > kMaxPlaneDistance)
            return false;
        flat[k] = square[k];
        // Drops the corner along the triangle's normal so that both polygons lie in one plane for
        // the clipping; (1, 2, 0.1) over the plane z = 0 becomes (1, 2, 0). Texture coordinates
        // stay as they were.
        flat[k].pos = tVect3(square[k].pos.x - n.x * dist, square[k].pos.y - n.y * dist, square[k].pos.z - n.z * dist);
    }
    if (!ModelClipPoly2(3, p, 4, flat, count, out) || *count < 3)
        return false;
    *normal = n;
    return true;
}

cMesh* cMeshRigid::CreateDecalMesh(int capacity, int shader)
{
    guard(cMeshRigid::CreateDecalMesh);
    // A prelit source makes a plain rigid decal mesh too.
    auto* decal = CreateInstance<cMeshRigid>(&cMeshRigid::s_Replicator);
    if (!decal)
        return nullptr;
    // Each unit of capacity is two triangles, or six vertices, and vertex numbers have to fit 16
    // bits, so 10922 (65532 vertices) is the largest accepted. The range is tested before the
    // casts, which would otherwise cut the counts short.
    if (capacity <= 0 || capacity * 6 > 0xFFFF ||
        !decal->InitDecalMesh(this, uint16_t(shader), uint16_t(capacity * 6), uint16_t(capacity * 2), true)) {
        decal->Destroy();
        return nullptr;
    }
    decal->CreateMeshRenderer();
    return decal;
    unguard;
}

// With buffer -1 this mesh is the decal mesh: it reads triangles from m_pDecalSource and stores
// the pieces in its own slots. With any other buffer it is the geometry itself, and the pieces go
// to the decal manager. True means the input was usable, not that a triangle was covered.
bool cMeshRigid::AddDecal(const tVect3* pos, const tVect3* dir, int styleIndex, cBoneStatic** bones, int buffer)
{
    guard(cMeshRigid::AddDecal);
    const tDecalStyle* style = g_pDecalManager ? g_pDecalManager->GetStyle(styleIndex) : nullptr;
    if (!style || !pos || !dir)
        return false;
    float F[16];
    DecalFrame(*dir, *pos, CurrentBone(bones), F);
    tClipVertex square[4];
    MakeDecal(style, F, *dir, square);
    // Only a decal mesh takes the style's shader as its own.
    if (buffer == -1 && m_wShaderSlot == NO_SHADER)
        m_wShaderSlot = uint16_t(style->m_nShader);
    cMesh* geometry = buffer == -1 ? m_pDecalSource : this;
    const int shader = buffer == -1 ? m_wShaderSlot : style->m_nShader;
    if (!geometry || !geometry->m_pIndices)
        return false;
    uint32_t start = 0;
    for (uint16_t g = 0; g < geometry->m_wGroupCount; g++) {
        const uint16_t type = geometry->GetPrimGroupRenderType(g);
        const uint16_t n = geometry->GetPrimGroupPrimCount(g), step = geometry->GetPrimGroupIndexStep(g);
        const uint16_t* at = geometry->m_pIndices + start;
        for (uint16_t t = 0; t < n && type; t++, at += step) {
            uint16_t i[3] = { at[0], at[1], at[2] };
            if (type == PRIM_TRISTRIP) {
                if (i[0] == i[1] || i[1] == i[2] || i[0] == i[2])
                    continue;
                // t counts skipped degenerate triangles as well, so its parity still tells the
                // winding within the strip.
                if (t & 1)
                    std::swap(i[0], i[2]);
            }
            tVect3 p[3], normals[3];
            for (int k = 0; k < 3; k++) {
                const tVect3* stored = geometry->GetVertPos(i[k]);
                const tVect3* normal = geometry->GetVertNor(i[k]);
                p[k] = stored ? *stored : g_vZero;
                normals[k] = normal ? *normal : g_vZero;
            }
            SplitOnTri(p, normals, square, buffer, shader);
        }
        // The next group starts past this one's indices, the two extra of a strip included.
        start += geometry->m_pGroups[g].m_wCount;
    }
    // Runs once, after all pieces are written. With a manager buffer this mesh's vertices have not
    // changed, so its renderer needs no update.
    if (buffer == -1 && m_pRenderer)
        m_pRenderer->Update(0, m_wVertCount, 0);
    return true;
    unguard;
}

void cMeshRigid::SplitOnTri(const tVect3* p, const tVect3* normals, const tClipVertex* square, int buffer, int shader)
{
    tClipVertex polygon[MODEL_CLIP_MAX];
    uint16_t count = 0;
    tVect3 n;
    if (!ClipDecal(p, square, &n, polygon, &count))
        return;
    float frame[9] = { p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z };
    // The weights come from expressing a point as a sum of the three corners, which a determinant
    // near zero does not allow.
    const float det = Mat33Determinant(frame);
    for (uint16_t k = 0; k < count; k++) {
        tVect3 lift = n;
        // A plane through the bone's origin has no weights: the triangle's own normal lifts it.
        if (std::fabs(det) > 1e-12f) {
            tVect3 w;
            ModelComputeBarycentric(frame, det, &polygon[k].pos, &w);
            // Blends the corner normals by the point's weights, so that pieces on neighbouring
            // triangles with common normals rise alike at the shared edge. Weights (0.5, 0.5, 0)
            // give the mean of the first two normals.
            lift = tVect3(w.x * normals[0].x + w.y * normals[1].x + w.z * normals[2].x,
                          w.x * normals[0].y + w.y * normals[1].y + w.z * normals[2].y,
                          w.x * normals[0].z + w.y * normals[1].z + w.z * normals[2].z);
        }
        polygon[k].pos = tVect3(polygon[k].pos.x + lift.x * kLift, polygon[k].pos.y + lift.y * kLift,
                                polygon[k].pos.z + lift.z * kLift);
    }
    // Cuts the convex polygon into a fan around corner 0: five corners give (0,1,2), (0,2,3) and
    // (0,3,4). In a decal mesh each of these takes a slot of its own.
    for (int i = 1; i + 1 < count; i++)
        AddDecalSplit(polygon, i, buffer, shader);
}

void cMeshRigid::AddDecalSplit(const tClipVertex* polygon, int i, int buffer, int shader)
{
    const tClipVertex* corners[3] = { &polygon[0], &polygon[i], &polygon[i + 1] };
    if (buffer != -1) {
        tDecalBufferVertex vertices[3];
        for (int k = 0; k < 3; k++)
            Store(*corners[k], &vertices[k]);
        if (g_pDecalManager)
            g_pDecalManager->AddDecalInBuffer(buffer, shader, 3, vertices);
        return;
    }
    const uint32_t first = uint32_t(m_wDecalCursor) * 3u;
    // Store writes eight floats, 32 bytes, so a smaller vertex would be overrun into the next one.
    // Larger vertices keep their remaining bytes, as the address below steps by the real vertex
    // size.
    if (!m_pVertices || first + 3u > m_wVertCount || GetVertSize() < 32)
        return;
    for (int k = 0; k < 3; k++)
        Store(*corners[k], reinterpret_cast<tDecalBufferVertex*>(m_pVertices + (first + uint32_t(k)) * GetVertSize()));
    // Moves on only after a complete write; a piece turned away above uses up no slot.
    NextDecalSlot();
}
