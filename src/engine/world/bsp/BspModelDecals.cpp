// Decals of a movable brush model (see BspModelDecals.h).

#include "engine/world/bsp/BspModelDecals.h"

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/render/front/Render.h"
#include "engine/shader/MaterialBase.h"
#include "engine/shader/MaterialManager.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspModel.h"
#include "platform/system/CrtRand.h"

namespace {

// Projects a square onto the brush faces around an impact, cuts it to each face and keeps the
// pieces as small triangle fans in a ring. AddDecal picks style, size and angle, has SplitRect cut
// the pieces, welds them and hands them to AddDecalData. AddDecalData fills the head of the ring
// and DelDecal empties the tail, both keeping the faces' lists of slots in step, while Update and
// Draw walk from the oldest slot. When head equals tail the ring is either full or empty, and
// m_bEmpty tells which.
constexpr float kMinFacing = 0.65f;  // about 49 degrees
// Lifting each piece along its own normal parts the shared vertices: at a right angle two copies
// end up 0.008 * sqrt(2), about 0.011, apart, so the weld limit has to stay above that.
constexpr float kWeldDistance = 0.016f;
// Raises a piece off its face, as coplanar surfaces would fight in the depth buffer.
constexpr float kLift = 0.008f;
constexpr float kDegToRad = 0.017453292f;
constexpr int kTriangleList = 4;
constexpr int kDynamicFlags = 3;

tVect3 PosOf(const tDecalBufferVertex& v)
{
    return tVect3(v.m_afPos[0], v.m_afPos[1], v.m_afPos[2]);
}

void SetPos(tDecalBufferVertex& v, const tVect3& p)
{
    v.m_afPos[0] = p.x, v.m_afPos[1] = p.y, v.m_afPos[2] = p.z;
}

float Dot3(const tVect3& a, const tVect3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The material behind a run-time shader index, or null.
cMaterialBase* MaterialOf(int shader)
{
    if (shader < 0 || !g_pShaderManager || !g_pDecalManager || !g_pDecalManager->m_pMaterials)
        return nullptr;
    const cShader* record = g_pShaderManager->GetShader(shader);
    return record ? g_pDecalManager->m_pMaterials->GetMaterial(record->m_nMaterial) : nullptr;
}

} // namespace

cBspModelDecals::cBspModelDecals(cBspModel* owner) : m_pOwner(owner)
{
    // SafeMalloc gives raw storage, so each slot is constructed in place to get its -1 links and
    // null arrays.
    m_pDecals = static_cast<tDecal*>(cDebugSystem::SafeMalloc(sizeof(tDecal) * size_t(m_nCapacity)));
    for (int i = 0; i < m_nCapacity; ++i)
        new (&m_pDecals[i]) tDecal;
}

cBspModelDecals::~cBspModelDecals()
{
    // DelDecal also writes to the face of the slot it frees, so the owner's faces must still exist
    // here.
    while (!m_bEmpty)
        DelDecal();
    cDebugSystem::SafeFree(m_pDecals);
}

// The first face of the first hull decides the style for the whole decal, and pieces on other
// faces are held against that style at the end. One call can take several ring slots, one for each
// piece kept.
void cBspModelDecals::AddDecal(const tVect3& position, tVect3& direction, int decalType, float scale)
{
    guard(cBspModelDecals::AddDecal);
    if (!g_pDecalManager || !g_pDecalManager->m_pMaterials || !m_pOwner)
        return;
    if (decalType < -1 || decalType >= g_pDecalManager->GetStyleCount())
        decalType = -1;
    // A zero direction stays zero; no face then passes the facing test in SplitRect and nothing is
    // added.
    const float length = std::sqrt(Dot3(direction, direction));
    if (length != 0.0f)
        direction = tVect3(direction.x / length, direction.y / length, direction.z / length);
    const std::vector<tBspBrushModelHull>& hulls = m_pOwner->GetHulls();
    if (hulls.empty() || hulls[0].m_nNumFaces <= 0 || hulls[0].m_pFaces[0].m_nShader == -1)
        return;
    cMaterialBase* material = MaterialOf(hulls[0].m_pFaces[0].m_nShader);
    if (!material)
        return;
    const int style = material->GetDecal(decalType);
    const tDecalStyle* record = g_pDecalManager->GetStyle(style);
    if (!record)
        return;
    // With bounds 4 and 8, a draw of 0 gives 4 and a draw of 32767 gives 8, before scale is
    // applied.
    float size = record->m_fMinSize;
    if (record->m_fMinSize != record->m_fMaxSize)
        size = record->m_fMinSize
               + float(platform::Rand()) * (1.0f / 32767.0f) * (record->m_fMaxSize - record->m_fMinSize);
    size *= scale;
    const float angle = record->m_bRandomRotation ? float(platform::Rand() % 360) : 0.0f;

    tPiece pieces[MAX_PIECES];
    // Scratch room for 32 pieces of 32 vertices, 1024 in all, the most SplitRect can fill.
    tDecalBufferVertex* verts =
        static_cast<tDecalBufferVertex*>(cDebugSystem::SafeMalloc(sizeof(tDecalBufferVertex) * MAX_VERTS));
    int count = 0;
    const float rect[4] = { record->m_fULeft, record->m_fVTop, record->m_fURight, record->m_fVBottom };
    SplitRect(position, direction, record->m_nModelShader, rect, size, angle, 0xFFFFFFFFu, &count, pieces, verts);

    // Neighbouring faces share their edge vertices.
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b)
            for (int i = 0; i < pieces[a].m_nVertCount; ++i)
                for (int j = 0; j < pieces[b].m_nVertCount; ++j) {
                    // Positions are read again for each pair, so a vertex moved by an earlier weld
                    // is compared from its new place. Normals and texture coordinates stay as they
                    // were.
                    tDecalBufferVertex& va = verts[pieces[a].m_nFirstVert + i];
                    tDecalBufferVertex& vb = verts[pieces[b].m_nFirstVert + j];
                    const tVect3 pa = PosOf(va), pb = PosOf(vb);
                    const tVect3 d(pa.x - pb.x, pa.y - pb.y, pa.z - pb.z);
                    if (std::sqrt(Dot3(d, d)) < kWeldDistance) {
                        const tVect3 mid((pa.x + pb.x) * 0.5f, (pa.y + pb.y) * 0.5f, (pa.z + pb.z) * 0.5f);
                        SetPos(va, mid);
                        SetPos(vb, mid);
                    }
                }

    for (int p = 0; p < count; ++p) {
        const tPiece& piece = pieces[p];
        // Only faces whose own material gives the same style for this decal type carry a piece.
        cMaterialBase* own = MaterialOf(piece.m_pFace->m_nShader);
        if (!own || own->GetDecal(decalType) != style)
            continue;
        const int n = piece.m_nVertCount;
        // Each kept piece needs arrays of its own, because DelDecal frees them one slot at a time.
        auto* copy = static_cast<tDecalBufferVertex*>(cDebugSystem::SafeMalloc(sizeof(tDecalBufferVertex) * size_t(n)));
        memcpy(copy, verts + piece.m_nFirstVert, sizeof(tDecalBufferVertex) * size_t(n));
        // SplitRect returns no piece under three vertices, so n - 2 is at least 1. Four vertices
        // give the triangles 0 2 1 and 0 3 2, which wind against the polygon's order.
        auto* indices = static_cast<uint16_t*>(cDebugSystem::SafeMalloc(sizeof(uint16_t) * size_t(3 * (n - 2))));
        for (int i = 0; i < n - 2; ++i) {
            indices[3 * i] = 0;
            indices[3 * i + 1] = uint16_t(i + 2);
            indices[3 * i + 2] = uint16_t(i + 1);
        }
        AddDecalData(piece.m_pFace, style, record->m_nModelShader, copy, n, indices, 3 * (n - 2), position);
    }
    cDebugSystem::SafeFree(verts);
    unguard;
}

// Each facing face gets the whole square, projected onto its plane and then clipped by the planes
// of the other faces of its hull, which relies on the hulls being convex. The caller provides
// MAX_PIECES pieces and MAX_VERTS vertices.
void cBspModelDecals::SplitRect(const tVect3& position, const tVect3& direction, int shader, const float* uvRect,
                                float size, float angleDeg, uint32_t colour, int* pieceCount, tPiece* pieces,
                                tDecalBufferVertex* verts)
{
    (void)shader;
    (void)colour;
    *pieceCount = 0;
    if (!m_pOwner)
        return;
    int total = 0;
    tDecalBufferVertex bufferA[MAX_PIECE_VERTS], bufferB[MAX_PIECE_VERTS];

    const float a = angleDeg * kDegToRad, sa = FSin(a), ca = FCos(a);
    float R[16];
    memcpy(R, g_mIdentity44, sizeof R);
    R[0] = ca, R[1] = sa, R[4] = -sa, R[5] = ca;
    float O[16];
    memcpy(O, g_mIdentity44, sizeof O);
    const tVect3& d = direction;
    const float h = std::sqrt(d.x * d.x + d.z * d.z), l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (l != 0.0f) {
        // A vertical direction has no heading: h is 0, and sine 0 with cosine 1 are used instead
        // of a division by zero. For (0, 1, 0) the first two arguments below become -1 and 0.
        const float sy = h != 0.0f ? d.x / h : 0.0f, cy = h != 0.0f ? d.z / h : 1.0f;
        Matrix4FromSinCos(O, -d.y / l, h / l, sy, cy);
        O[3] = O[7] = O[11] = 0.0f;
        O[15] = 1.0f;
    }
    O[12] = position.x, O[13] = position.y, O[14] = position.z;
    float M[16];
    // The spin R goes before O, so the square turns about its own centre and not about the model's
    // origin.
    MatMulMat43(R, O, M);

    for (const tBspBrushModelHull& hull : m_pOwner->GetHulls())
        for (int fi = 0; fi < hull.m_nNumFaces; ++fi) {
            tBspBrushModelFace& face = hull.m_pFaces[fi];
            const tVect3& n = face.m_vNormal;
            // The distance is signed. A point on a convex hull lies behind the planes of the faces
            // it is not on, so those pass here, and the clipping drops them if the square does not
            // reach them.
            if (Dot3(n, direction) < kMinFacing || Dot3(n, position) - face.m_fDist >= size)
                continue;
            // size is half the side, so a size of 4 covers 8 units.
            const float corners[4][4] = { { -size, size, uvRect[0], uvRect[1] },
                                          { size, size, uvRect[2], uvRect[1] },
                                          { size, -size, uvRect[2], uvRect[3] },
                                          { -size, -size, uvRect[0], uvRect[3] } };
            for (int k = 0; k < 4; ++k) {
                tVect3 p(corners[k][0], corners[k][1], 0.0f);
                VecMulMat43InPlace(&p, M);
                // Moving the corner back along the normal by its signed distance puts it on the
                // plane, provided the normal has unit length.
                const float off = Dot3(n, p) - face.m_fDist;
                SetPos(bufferA[k], tVect3(p.x - off * n.x, p.y - off * n.y, p.z - off * n.z));
                memcpy(bufferA[k].m_afNormal, &n, sizeof bufferA[k].m_afNormal);
                bufferA[k].m_fU = corners[k][2];
                bufferA[k].m_fV = corners[k][3];
            }
            int count = 4;
            // Each cut reads one buffer and writes the other; after the swap, from holds the
            // newest polygon.
            tDecalBufferVertex *from = bufferA, *to = bufferB;
            for (int gi = 0; gi < hull.m_nNumFaces && count >= 3; ++gi) {
                if (gi == fi)
                    continue;
                const tBspBrushModelFace& other = hull.m_pFaces[gi];
                // The reversed plane keeps the part inside the brush.
                const tVect3 inward(-other.m_vNormal.x, -other.m_vNormal.y, -other.m_vNormal.z);
                int out = 0;
                CutPolyByPlane(inward, -other.m_fDist, count < MAX_PIECE_VERTS ? count : MAX_PIECE_VERTS, from, &out,
                               to);
                count = out;
                std::swap(from, to);
            }
            if (count < 3)
                continue;
            for (int k = 0; k < count; ++k) {
                // The lift waits until the cuts are done, so that they work on points in the
                // face's own plane.
                tDecalBufferVertex& v = verts[total + k];
                v = from[k];
                const tVect3 p = PosOf(v);
                SetPos(v, tVect3(p.x + kLift * n.x, p.y + kLift * n.y, p.z + kLift * n.z));
            }
            pieces[*pieceCount] = { &face, total, count };
            total += count;
            // Stopping at 32 pieces of at most 32 vertices keeps both of the caller's arrays in
            // bounds.
            if (++*pieceCount == MAX_PIECES)
                return;
        }
}

void cBspModelDecals::CutPolyByPlane(const tVect3& normal, float dist, int count, const tDecalBufferVertex* in,
                                     int* outCount, tDecalBufferVertex* out)
{
    // The normal of a crossing is its start's.
    CutPolygonByPlane(normal, dist, count, in, outCount, out, MAX_PIECE_VERTS, PosOf,
                      [](const tDecalBufferVertex& a, const tDecalBufferVertex& b, float t) {
                          // Texture coordinates of 0.25 and 0.75 crossed at t = 0.5 give 0.5.
                          // SplitRect's polygons carry one normal throughout, so copying it loses
                          // nothing there.
                          tDecalBufferVertex cross = a;
                          for (int k = 0; k < 3; ++k)
                              cross.m_afPos[k] = a.m_afPos[k] + t * (b.m_afPos[k] - a.m_afPos[k]);
                          cross.m_fU = a.m_fU + t * (b.m_fU - a.m_fU);
                          cross.m_fV = a.m_fV + t * (b.m_fV - a.m_fV);
                          return cross;
                      });
}

void cBspModelDecals::AddDecalData(tBspBrushModelFace* face, int style, int shader, tDecalBufferVertex* verts,
                                   int vertCount, uint16_t* indices, int indexCount, const tVect3& position)
{
    // The oldest must go before the list is walked: it may be in this same face's list, and its
    // slot is the one about to be filled.
    if (!m_bEmpty && m_nHead == m_nTail)
        DelDecal();
    const int slot = m_nHead;
    tDecal& decal = m_pDecals[slot];
    int last = -1;
    // Appending at the end keeps the face's list in order from oldest to newest.
    for (int at = face->m_nFirstDecal; at != -1; at = m_pDecals[at].m_nNext)
        last = at;
    decal.m_nPrev = last;
    decal.m_nNext = -1;
    if (last == -1)
        face->m_nFirstDecal = slot;
    else
        m_pDecals[last].m_nNext = slot;
    decal.m_nStyle = style;
    decal.m_pFace = face;
    decal.m_dwReserved = 0;
    decal.m_nShader = shader;
    decal.m_nVertCount = vertCount;
    decal.m_pVerts = verts;
    decal.m_nIndexCount = indexCount;
    decal.m_pIndices = indices;
    decal.m_vPos = position;
    decal.m_fLife = -1.0f;
    m_nHead = (m_nHead + 1) % m_nCapacity;
    m_bEmpty = 0;
    ++m_nDecals;
    // Going from 72 to 73 decals starts one fade, and so does each further add above 72. Picking
    // the first negative life from the tail keeps the fading decals together at the old end.
    if (float(m_nDecals) > 0.9f * float(m_nCapacity))
        for (int at = m_nTail, seen = 0; seen < m_nDecals; at = (at + 1) % m_nCapacity, ++seen)
            if (m_pDecals[at].m_fLife < 0.0f) {
                m_pDecals[at].m_fLife = m_fFadeTime;
                break;
            }
}

void cBspModelDecals::DelDecal()
{
    if (m_bEmpty)
        return;
    tDecal& decal = m_pDecals[m_nTail];
    cDebugSystem::SafeFree(decal.m_pVerts);
    cDebugSystem::SafeFree(decal.m_pIndices);
    decal.m_pVerts = nullptr;
    decal.m_pIndices = nullptr;
    // Without a predecessor the slot is the face's first, so the face itself must be pointed at
    // the next one.
    if (decal.m_nPrev != -1)
        m_pDecals[decal.m_nPrev].m_nNext = decal.m_nNext;
    else if (decal.m_pFace)
        decal.m_pFace->m_nFirstDecal = decal.m_nNext;
    if (decal.m_nNext != -1)
        m_pDecals[decal.m_nNext].m_nPrev = decal.m_nPrev;
    decal.m_pFace = nullptr;
    decal.m_nPrev = decal.m_nNext = -1;
    m_nTail = (m_nTail + 1) % m_nCapacity;
    // Equal ends after a removal can only mean empty; after an add they mean full.
    m_bEmpty = m_nTail == m_nHead;
    --m_nDecals;
}

void cBspModelDecals::Update(float elapsed)
{
    // Fading decals are a run of the oldest, so the one removed is the one whose life ran out.
    for (int at = m_nTail, seen = 0, count = m_nDecals; seen < count && !m_bEmpty; ++seen) {
        tDecal& decal = m_pDecals[at];
        // A negative life marks a decal that has not begun to fade. A fading one is removed in the
        // same step that brings it to zero or below, so the two cannot be confused.
        if (decal.m_fLife < 0.0f)
            return;
        decal.m_fLife -= elapsed;
        at = (at + 1) % m_nCapacity;
        if (decal.m_fLife <= 0.0f)
            DelDecal();
    }
}

void cBspModelDecals::Draw()
{
    if (m_bEmpty || !g_pRender || !m_pOwner)
        return;
    // The vertices are in model space, so the world matrix must be brought up to date and set
    // before they are pushed.
    m_pOwner->UpdateTM(false);
    g_pRender->SetWorld0(m_pOwner->GetTM());
    // Counting decals, rather than comparing with the head, also draws a full ring, where head and
    // tail are equal.
    for (int at = m_nTail, seen = 0; seen < m_nDecals; at = (at + 1) % m_nCapacity, ++seen) {
        const tDecal& decal = m_pDecals[at];
        g_pRender->SetShader(decal.m_nShader);
        g_pRender->PushDynamicElements(decal.m_pVerts, decal.m_nVertCount, decal.m_pIndices, decal.m_nIndexCount,
                                       RENDER_VERTEX_MESH, kTriangleList, decal.m_nIndexCount / 3, kDynamicFlags);
    }
}
