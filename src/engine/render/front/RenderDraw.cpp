// Immediate drawing of lines, triangles and sprites, in 2D and in the world, and
// the 2D clipping rectangle with its line and polygon clippers.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/render/front/Render.h"

namespace {

// Below this width ClipLine2D takes a line as vertical and keeps its slope at 0, since dividing by
// so small a dx would give a huge slope.
constexpr float VERTICAL_DX = 0.001f;
// Points that fit the working array of ClipPoly. A convex polygon gains at most one point per
// side, so five points are the largest convex input sure to fit: 6 after left, 7 after right, 8
// after top.
constexpr int CLIP_WORK_POINTS = 8;
constexpr uint32_t FLAGS_2D = 0;
// For vertices already in world space; FLAGS_3D_WORLD is for points that still need the matrix
// given to SetWorld0.
constexpr uint32_t FLAGS_3D = RENDER_FLAG_WORLD_SPACE;
constexpr uint32_t FLAGS_3D_WORLD = RENDER_FLAG_WORLD_SPACE | RENDER_FLAG_WORLD;

const uint16_t s_aLineIndices[2] = { 0, 1 };
const uint16_t s_aTriangleIndices[3] = { 0, 1, 2 };
// The 2D sprite's corners run top left, top right, bottom right, bottom left.
const uint16_t s_aSpriteIndices[6] = { 0, 2, 3, 0, 1, 2 };
// Expects the corners in order round the outline. It makes the same two triangles as the sprite's
// indices, split along the diagonal 0-2, but in the other order.
const uint16_t s_aFanIndices[6] = { 0, 1, 2, 0, 2, 3 };

void SetVertex(tRenderVertexColor* v, const tVect3& p, uint32_t colour, float u, float tv)
{
    v->m_afPos[0] = p.x;
    v->m_afPos[1] = p.y;
    v->m_afPos[2] = p.z;
    v->m_dwColour = colour;
    v->m_afUV[0] = u;
    v->m_afUV[1] = tv;
}

// Inside the half-open clipping rectangle, as ClipLine2D codes a point: most lines lie
// wholly inside and need no call.
bool InsideClip(const float* rect, const float* p)
{
    return p[0] >= rect[0] && p[0] < rect[2] && p[1] >= rect[1] && p[1] < rect[3];
}

// Returns a + b * s, so a negative s steps backwards along b.
tVect3 Sum(const tVect3& a, const tVect3& b, float s)
{
    return tVect3(a.x + b.x * s, a.y + b.y * s, a.z + b.z * s);
}

} // namespace

// Works out the scale and offset that take a pixel to camera space on a plane half a unit beyond
// the near distance. The view's width and height are divisors and must not be zero.
cRender::tScreenMap cRender::ScreenMap2D() const
{
    const float w = m_DefaultTarget.GetViewWidth(), h = m_DefaultTarget.GetViewHeight();
    const float z = m_Camera.m_fZNear + 0.5f;
    if (m_Camera.IsParallel()) {
        const float pw = m_Camera.m_fParallelWidth, ph = m_Camera.m_fParallelHeight;
        return { pw / w, -0.5f * pw, -ph / h, 0.5f * ph, z };
    }
    // The half width of the view grows with depth. With m_fTanX 1, a near distance of 0.01 and a
    // view 640 wide, z and tx are 0.51, so pixel 0 maps to -0.51 and pixel 640 to 0.51. The y
    // scale is negative because pixels count downwards while camera y points up.
    const float tx = m_Camera.m_fTanX * z, ty = m_Camera.m_fTanY * z;
    return { 2.0f * tx / w, -tx, -2.0f * ty / h, ty, z };
}

// The point as ScreenToCamera places it, with the factors worked out once per primitive.
void cRender::Vertex2D(const tScreenMap& map, float x, float y, uint32_t colour, float u, float v,
                       tRenderVertexColor* out)
{
    out->m_afPos[0] = x * map.m_fScaleX + map.m_fOffsetX;
    out->m_afPos[1] = y * map.m_fScaleY + map.m_fOffsetY;
    out->m_afPos[2] = map.m_fDepth;
    out->m_dwColour = colour;
    out->m_afUV[0] = u;
    out->m_afUV[1] = v;
}

// Makes room for one primitive and returns where its vertices go. The counters stay as they are
// until CommitColour, which has to follow with the same counts and under the same lock. Callers
// set the shader before reserving, so nothing comes between the returned pointer and the writes
// through it.
tRenderVertexColor* cRender::ReserveColour(int vertexCount, int indexCount, int primType, uint32_t flags)
{
    const int bytes = vertexCount * int(sizeof(tRenderVertexColor));
    if (m_nQueueVertexType != RENDER_VERTEX_COLOR || primType != m_nQueuePrimType || flags != m_dwQueueFlags
        || m_nQueueIndexBytes + 2 * indexCount > INDEX_STAGING_BYTES
        || m_nQueueVertexBytes + bytes > VERTEX_STAGING_BYTES) {
        // A batch has a single vertex type, primitive type and set of flags, so a change in one of
        // them ends it, as does a staging buffer without room for the whole primitive.
        FlushLocked();
        m_nQueueVertexType = RENDER_VERTEX_COLOR;
        m_nQueuePrimType = primType;
        m_dwQueueFlags = flags;
    }
    return reinterpret_cast<tRenderVertexColor*>(m_pVertexStaging + m_nQueueVertexBytes);
}

void cRender::CommitColour(int vertexCount, const uint16_t* indices, int indexCount, int primCount)
{
    // The indices passed in count from the primitive's own first vertex and are shifted by the
    // vertices already queued: with 4 queued, a sprite's 0, 2, 3 becomes 4, 6, 7. The vertex
    // counter therefore moves on only after this loop. The sum is cut to 16 bits, so a batch must
    // not exceed 65536 vertices.
    uint16_t* to = m_pIndexStaging + m_nQueueIndices;
    for (int i = 0; i < indexCount; ++i)
        to[i] = uint16_t(indices[i] + m_nQueueVertices);
    m_nQueueVertices += vertexCount;
    m_nQueueVertexBytes += vertexCount * int(sizeof(tRenderVertexColor));
    m_nQueueIndices += indexCount;
    m_nQueueIndexBytes += 2 * indexCount;
    m_nQueuePrims += primCount;
}

void cRender::QueueLines(const tRenderVertexColor* vertices, uint32_t flags)
{
    tRenderVertexColor* to = ReserveColour(2, 2, RENDER_PRIM_LINELIST, flags);
    to[0] = vertices[0];
    to[1] = vertices[1];
    CommitColour(2, s_aLineIndices, 2, 1);
}

void cRender::QueueTriangle(const tRenderVertexColor* vertices, uint32_t flags)
{
    tRenderVertexColor* to = ReserveColour(3, 3, RENDER_PRIM_TRILIST, flags);
    for (int i = 0; i < 3; ++i)
        to[i] = vertices[i];
    CommitColour(3, s_aTriangleIndices, 3, 1);
}

// The corners must run round the outline, since both index patterns split the quad along the
// diagonal from corner 0 to corner 2.
void cRender::QueueQuad(const tRenderVertexColor* vertices, uint32_t flags)
{
    tRenderVertexColor* to = ReserveColour(4, 6, RENDER_PRIM_TRILIST, flags);
    for (int i = 0; i < 4; ++i)
        to[i] = vertices[i];
    CommitColour(4, flags == FLAGS_2D ? s_aSpriteIndices : s_aFanIndices, 6, 2);
}

// The rectangle is left, top, right, bottom in pixels. Passing one also turns clipping on; it is
// copied, so the caller's array need not outlive the call.
void cRender::SetClippingRect(const float* rect)
{
    if (rect) {
        for (int i = 0; i < 4; ++i)
            m_afClipRect[i] = rect[i];
        m_bClipping = 1;
        return;
    }
    // A null rectangle resets the limits to the whole view of the default target and leaves
    // m_bClipping as it was.
    m_afClipRect[0] = 0.0f;
    m_afClipRect[1] = 0.0f;
    m_afClipRect[2] = m_DefaultTarget.GetViewWidth();
    m_afClipRect[3] = m_DefaultTarget.GetViewHeight();
}

// Both points are in world space. The end points carry the UVs (0, 0) and (1, 1), so a textured
// line shader runs along its texture's diagonal.
void cRender::DrawLine3D(const tVect3* p0, const tVect3* p1, uint32_t colour)
{
    const cRenderLock lock;
    SetShaderLocked(s_nLineShader);
    tRenderVertexColor v[2];
    SetVertex(&v[0], *p0, colour, 0.0f, 0.0f);
    SetVertex(&v[1], *p1, colour, 1.0f, 1.0f);
    QueueLines(v, FLAGS_3D);
}

void cRender::DrawLine3DWorld(const float* world, const tVect3* p0, const tVect3* p1, uint32_t colour)
{
    const cRenderLock lock;
    // The matrix is set before the vertices are queued because they stay in local space and rely
    // on it when the batch is drawn.
    SetWorld0(world);
    SetShaderLocked(s_nLineShader);
    tRenderVertexColor v[2];
    SetVertex(&v[0], *p0, colour, 0.0f, 0.0f);
    SetVertex(&v[1], *p1, colour, 1.0f, 1.0f);
    QueueLines(v, FLAGS_3D_WORLD);
}

void cRender::DrawLine2D(const float* p0, const float* p1, uint32_t colour)
{
    DrawLine2D(p0, p1, colour, colour);
}

// Takes end points in pixels and blends from one colour to the other. ClipLine2D keeps each end in
// its own array even when it works from the other side, so the colours stay with their ends.
void cRender::DrawLine2D(const float* p0, const float* p1, uint32_t colour0, uint32_t colour1)
{
    if (s_nLineShader == -1)
        return;
    // Working copies, because ClipLine2D moves the points in place and the caller's are const.
    float a[2] = { p0[0], p0[1] }, b[2] = { p1[0], p1[1] };
    const cRenderLock lock;
    // The tests run from cheap to costly: no clipping, both ends inside, then the full clipper. A
    // line that misses the rectangle leaves before the shader or the queue is touched.
    if (m_bClipping && !(InsideClip(m_afClipRect, a) && InsideClip(m_afClipRect, b)) && !ClipLine2D(a, b))
        return;
    if (s_nLineShader != m_nShader)
        SetShaderLocked(s_nLineShader);
    const tScreenMap map = ScreenMap2D();
    tRenderVertexColor* v = ReserveColour(2, 2, RENDER_PRIM_LINELIST, FLAGS_2D);
    Vertex2D(map, a[0], a[1], colour0, 0.0f, 0.0f, &v[0]);
    Vertex2D(map, b[0], b[1], colour1, 0.0f, 0.0f, &v[1]);
    CommitColour(2, s_aLineIndices, 2, 1);
}

// Passes through DrawSprite, so a bar is clipped like a sprite and an inverted one draws nothing.
void cRender::DrawBar(const float* rect, uint32_t colour)
{
    if (s_nTriangleShader == -1)
        return;
    static const float s_aBarUV[4] = { 0.0f, 0.0f, 0.5f, 0.5f };
    DrawSprite(rect, s_aBarUV, s_nTriangleShader, colour);
}

void cRender::DrawSprite(const float* rect, const float* uv, int shader, uint32_t colour)
{
    // An inverted rectangle (a bar of negative height, say) covers nothing.
    if (shader == -1 || rect[2] < rect[0] || rect[3] < rect[1])
        return;
    // Taken before m_nShader is read, so that the comparison and the queueing that follows see the
    // same state.
    const cRenderLock lock;
    if (shader != m_nShader)
        SetShaderLocked(shader);
    float l = rect[0], t = rect[1], r = rect[2], b = rect[3];
    float ua = uv[0], va = uv[1], ub = uv[2], vb = uv[3];
    if (m_bClipping) {
        const float L = m_afClipRect[0], T = m_afClipRect[1], R = m_afClipRect[2], B = m_afClipRect[3];
        // Rejects a sprite wholly beyond one side. One that just touches a side gets through and
        // ends up with no area.
        if (r < L || l > R || b < T || t > B)
            return;
        // Taken before a side moves, so that both ends are cut in proportion to the full sprite.
        // Neither divisor can be zero where it is used: past the test above, l < L means r is at
        // least L, and the other sides follow in the same way.
        const float w = r - l, h = b - t, du = ub - ua, dv = vb - va;
        // Each cut moves the texture coordinate by the same share as the edge, so the image is
        // trimmed and not squeezed. A sprite from x 0 to 200 with u 0 to 1, clipped to 50 to 150,
        // gets ua = 50 / 200 = 0.25 and ub = 1 - 50 / 200 = 0.75.
        if (l < L) {
            ua += (L - l) / w * du;
            l = L;
        }
        if (r > R) {
            ub -= (r - R) / w * du;
            r = R;
        }
        if (t < T) {
            va += (T - t) / h * dv;
            t = T;
        }
        if (b > B) {
            vb -= (b - B) / h * dv;
            b = B;
        }
    }
    const tScreenMap map = ScreenMap2D();
    tRenderVertexColor* v = ReserveColour(4, 6, RENDER_PRIM_TRILIST, FLAGS_2D);
    // This corner order is the one s_aSpriteIndices counts on.
    Vertex2D(map, l, t, colour, ua, va, &v[0]);
    Vertex2D(map, r, t, colour, ub, va, &v[1]);
    Vertex2D(map, r, b, colour, ub, vb, &v[2]);
    Vertex2D(map, l, b, colour, ua, vb, &v[3]);
    CommitColour(4, s_aSpriteIndices, 6, 2);
}

// Draws a quad in the world that faces the viewer. Size holds the full width and height, halved
// below because the corners are measured from the centre.
void cRender::DrawSprite(const tVect3* centre, const float* size, const float* uv, int shader, uint32_t colour,
                         eSpriteFacing facing)
{
    tVect3 right, up;
    // Builds the axes from the line between the eye and the centre, so the quad is perpendicular
    // to that line; otherwise it lies parallel to the view plane, whatever its place on the
    // screen.
    if (facing == SPRITE_FACING_POSITION) {
        tVect3 d;
        const tVect3 eye = m_Camera.GetPosition();
        VecSub(&d, centre, &eye);
        VecNormalize(&d);
        VecCross(&right, &d, &g_vAxisY);
        VecCross(&up, &d, &right);
    } else {
        right = m_Camera.GetRight();
        up = m_Camera.GetUp();
    }
    const float w = size[0] * 0.5f, h = size[1] * 0.5f;
    const tVect3 topLeft = Sum(Sum(*centre, up, h), right, -w);
    const tVect3 topRight = Sum(Sum(*centre, up, h), right, w);
    const tVect3 bottomLeft = Sum(Sum(*centre, up, -h), right, -w);
    const tVect3 bottomRight = Sum(Sum(*centre, up, -h), right, w);
    const float uvTL[2] = { uv[0], uv[1] }, uvTR[2] = { uv[2], uv[1] };
    const float uvBL[2] = { uv[0], uv[3] }, uvBR[2] = { uv[2], uv[3] };
    // DrawTriangle3D takes the lock again, so cRenderLock has to nest; holding it here keeps the
    // two halves of the quad together in the queue.
    const cRenderLock lock;
    // The halves share the edge from top right to bottom left and wind in opposite directions, so
    // both show only while neither winding is culled.
    DrawTriangle3D(&topLeft, uvTL, &topRight, uvTR, &bottomLeft, uvBL, shader, colour);
    DrawTriangle3D(&bottomRight, uvBR, &topRight, uvTR, &bottomLeft, uvBL, shader, colour);
}

// Queues the triangle whole: the clipping rectangle is not applied here, and a caller that needs
// it cuts the points with ClipPoly first.
void cRender::DrawTriangle2D(const float* p0, const float* p1, const float* p2, const float* uv0, const float* uv1,
                             const float* uv2, int shader, uint32_t colour)
{
    const cRenderLock lock;
    const tScreenMap map = ScreenMap2D();
    tRenderVertexColor v[3];
    Vertex2D(map, p0[0], p0[1], colour, uv0[0], uv0[1], &v[0]);
    Vertex2D(map, p1[0], p1[1], colour, uv1[0], uv1[1], &v[1]);
    Vertex2D(map, p2[0], p2[1], colour, uv2[0], uv2[1], &v[2]);
    SetShaderLocked(shader);
    QueueTriangle(v, FLAGS_2D);
}

void cRender::DrawTriangle2D(const float* p0, const float* p1, const float* p2, uint32_t colour)
{
    if (s_nTriangleShader == -1)
        return;
    static const float s_aUV[3][2] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f } };
    DrawTriangle2D(p0, p1, p2, s_aUV[0], s_aUV[1], s_aUV[2], s_nTriangleShader, colour);
}

void cRender::DrawTriangle3D(const tVect3* p0, const tVect3* p1, const tVect3* p2, uint32_t colour)
{
    if (s_nTriangleShader == -1)
        return;
    static const float s_aUV[3][2] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f } };
    DrawTriangle3D(p0, s_aUV[0], p1, s_aUV[1], p2, s_aUV[2], s_nTriangleShader, colour);
}

// The base of the other world-space triangle calls and of the filled debug shapes drawn without a
// matrix. A shader of -1 draws nothing.
void cRender::DrawTriangle3D(const tVect3* p0, const float* uv0, const tVect3* p1, const float* uv1,
                             const tVect3* p2, const float* uv2, int shader, uint32_t colour)
{
    if (shader == -1)
        return;
    const cRenderLock lock;
    SetShaderLocked(shader);
    tRenderVertexColor v[3];
    SetVertex(&v[0], *p0, colour, uv0[0], uv0[1]);
    SetVertex(&v[1], *p1, colour, uv1[0], uv1[1]);
    SetVertex(&v[2], *p2, colour, uv2[0], uv2[1]);
    QueueTriangle(v, FLAGS_3D);
}

void cRender::DrawTriangle3DWorld(const float* world, const tVect3* p0, const tVect3* p1, const tVect3* p2,
                                  uint32_t colour)
{
    if (s_nTriangleShader == -1)
        return;
    const cRenderLock lock;
    SetWorld0(world);
    SetShaderLocked(s_nTriangleShader);
    tRenderVertexColor v[3];
    SetVertex(&v[0], *p0, colour, 0.0f, 0.0f);
    SetVertex(&v[1], *p1, colour, 1.0f, 0.0f);
    SetVertex(&v[2], *p2, colour, 1.0f, 1.0f);
    QueueTriangle(v, FLAGS_3D_WORLD);
}

void cRender::DrawPointSprite(const tVect3* centre, float size, float angle, uint32_t colour, const float* uv,
                              int shader)
{
    guard(cRnder::DrawPointSprite);
    if (shader == -1)
        return;
    // The two zeros are the cosine and sine, filled in by PointSpriteTurn before the sprite is
    // handed on.
    tPointSprite sprite = { *centre, size, 0.0f, 0.0f, colour, { uv[0], uv[1], uv[2], uv[3] } };
    PointSpriteTurn(angle, &sprite.m_fCos, &sprite.m_fSin);
    DrawPointSprites(&sprite, 1, shader);
    unguard;
}

// Kept apart from the drawing so that a sprite carries its cosine and sine and the batch loop
// needs no trigonometry. A growing angle turns the sprite from the camera's right towards its up.
void cRender::PointSpriteTurn(float angle, float* cosine, float* sine)
{
    // The first corner sits at 135 degrees from the camera's right: the top left at angle 0.
    const float a = (angle + 135.0f) * DEG2RAD;
    *cosine = std::cos(a);
    *sine = std::sin(a);
}

// Writes as many quads as fit straight into the staging buffers and advances the queue's counters
// once per run, in place of a ReserveColour and CommitColour pair for each sprite.
void cRender::DrawPointSprites(const tPointSprite* sprites, int count, int shader)
{
    if (shader == -1 || count <= 0)
        return;
    const cRenderLock lock;
    SetShaderLocked(shader);
    // Copies, so that the stores into the staging need not reload the camera.
    float view[16], camera[16];
    std::memcpy(view, m_Camera.m_mView, sizeof view);
    std::memcpy(camera, m_Camera.m_mCamera, sizeof camera);
    constexpr int kQuadBytes = 4 * int(sizeof(tRenderVertexColor));
    for (int done = 0; done < count;) {
        // Flushes only where a single quad would not fit, then takes all the room there is.
        tRenderVertexColor* v = ReserveColour(4, 6, RENDER_PRIM_TRILIST, FLAGS_3D);
        // Room counted in whole quads, the smaller of what the two buffers offer; 12 is six
        // indices of two bytes. With room for 10 quads of vertices, 7 of indices and 20 sprites
        // left, this round takes 7 and the next ReserveColour flushes. The reservation has already
        // secured one quad, so each round makes progress.
        const int room = std::min((VERTEX_STAGING_BYTES - m_nQueueVertexBytes) / kQuadBytes,
                                  (INDEX_STAGING_BYTES - m_nQueueIndexBytes) / 12);
        const int n = std::min(count - done, room);
        uint16_t* index = m_pIndexStaging + m_nQueueIndices;
        for (int q = 0; q < n; ++q, v += 4, index += 6) {
            const tPointSprite& s = sprites[done + q];
            tVect3 c;
            // The offsets are added in camera space, where x and y are the camera's own right and
            // up; the corner then goes back to the world because FLAGS_3D vertices are queued
            // there.
            VecMulMat43(&s.m_vCentre, view, &c);
            const float x = s.m_fSize * s.m_fCos, y = s.m_fSize * s.m_fSin;
            // Each corner is the one before it turned by 90 degrees. At angle 0 and size 2, x is
            // -1.414 and y is 1.414, which gives top left, top right, bottom right, bottom left.
            // Size is thus the distance from the centre to a corner, and the side is size times
            // 1.414.
            const float offsets[4][2] = { { x, y }, { y, -x }, { -x, -y }, { -y, x } };
            const float* uv = s.m_afUV;
            const float texture[4][2] = { { uv[0], uv[1] }, { uv[2], uv[1] }, { uv[2], uv[3] }, { uv[0], uv[3] } };
            for (int i = 0; i < 4; ++i) {
                const tVect3 inCamera(c.x + offsets[i][0], c.y + offsets[i][1], c.z);
                tVect3 world;
                VecMulMat43(&inCamera, camera, &world);
                SetVertex(&v[i], world, s.m_dwColour, texture[i][0], texture[i][1]);
            }
            // The vertex counter still has its value from before this run, so the quad's place in
            // the run is added by hand.
            const int first = m_nQueueVertices + 4 * q;
            for (int k = 0; k < 6; ++k)
                index[k] = uint16_t(first + s_aFanIndices[k]);
        }
        // Keeps the five counters in step as CommitColour does; the next reservation and its
        // indices are worked out from them.
        m_nQueueVertices += 4 * n;
        m_nQueueVertexBytes += n * kQuadBytes;
        m_nQueueIndices += 6 * n;
        m_nQueueIndexBytes += 12 * n;
        m_nQueuePrims += 2 * n;
        done += n;
    }
}

// Draws a ribbon from p0 to p1 that turns about its own line to face the eye. The widths w0 and w1
// are measured from the line to each side, so the ribbon is twice as wide at each end.
void cRender::DrawLineSprite(const tVect3* p0, const tVect3* p1, float w0, float w1, uint32_t colour, const float* uv,
                             int shader)
{
    if (shader == -1)
        return;
    const cRenderLock lock;
    SetShaderLocked(shader);
    tVect3 a, b, along, side;
    VecMulMat43(p0, m_Camera.m_mView, &a);
    VecMulMat43(p1, m_Camera.m_mView, &b);
    VecSub(&along, &b, &a);
    // In camera space the eye is the origin, so a is also the view direction to p0, and the cross
    // product is perpendicular to both that and the line. For a = (0, 0, 5) and along = (2, 0, 0)
    // the side lies along y. A line that runs through the eye gives a zero product and has no
    // side.
    VecCross(&side, &a, &along);
    VecNormalize(&side);
    // The corners go round the outline, as QueueQuad needs: u runs along the line and v across it.
    const tVect3 corners[4] = { Sum(a, side, w0), Sum(b, side, w1), Sum(b, side, -w1), Sum(a, side, -w0) };
    const float texture[4][2] = { { uv[0], uv[1] }, { uv[2], uv[1] }, { uv[2], uv[3] }, { uv[0], uv[3] } };
    tRenderVertexColor v[4];
    for (int i = 0; i < 4; ++i) {
        tVect3 world;
        VecMulMat43(&corners[i], m_Camera.m_mCamera, &world);
        SetVertex(&v[i], world, colour, texture[i][0], texture[i][1]);
    }
    QueueQuad(v, FLAGS_3D);
}

// Cohen and Sutherland on the half-open rectangle, the left point first.
int cRender::ClipLine2D(float* p0, float* p1) const
{
    const float L = m_afClipRect[0], T = m_afClipRect[1], R = m_afClipRect[2], B = m_afClipRect[3];
    // Bits 1 and 2 mean left and right of the rectangle, 4 and 8 above and below. A point exactly
    // on R or B counts as outside.
    const auto code = [&](const float* p) {
        int c = p[0] < L ? 1 : (p[0] >= R ? 2 : 0);
        c |= p[1] < T ? 4 : (p[1] >= B ? 8 : 0);
        return c;
    };
    const int code0 = code(p0), code1 = code(p1);
    if ((code0 | code1) == 0)
        return 1;
    // A shared bit puts both ends beyond the same side, so the line cannot enter.
    if (code0 & code1)
        return 0;
    float* a = p0;
    float* b = p1;
    // Only the pointers change places. Each result is still written to the array its end came
    // from, while the codes below are put in the same order as the pointers.
    const bool swapped = a[0] > b[0];
    if (swapped)
        std::swap(a, b);
    const int codes[2] = { swapped ? code1 : code0, swapped ? code0 : code1 };
    const float dx = b[0] - a[0];
    const bool vertical = std::fabs(dx) < VERTICAL_DX;
    const float m = vertical ? 0.0f : (b[1] - a[1]) / dx;
    float* const points[2] = { a, b };
    for (int i = 0; i < 2; ++i) {
        float* p = points[i];
        const int c = codes[i];
        // The move along x comes first and takes y with it along the slope. A moved end may land
        // on R or B itself.
        if (c & 1) {
            p[1] += (L - p[0]) * m;
            p[0] = L;
        } else if (c & 2) {
            p[1] += (R - p[0]) * m;
            p[0] = R;
        }
        // The height is tested again because the move along x may already have brought it inside.
        // In a rectangle from 0 to 100, the line (-50, -20) to (50, 80) has slope 1: its first end
        // moves to (0, 30) and must stay there, though its code still has bit 4.
        if ((c & 4) && p[1] < T) {
            // The slope is not zero at this division: a level line above or below the rectangle
            // has the same bit in both codes and has already been rejected.
            if (!vertical)
                p[0] += (T - p[1]) / m;
            p[1] = T;
        } else if ((c & 8) && p[1] >= B) {
            if (!vertical)
                p[0] += (B - p[1]) / m;
            p[1] = B;
        }
    }
    // A line that passes a corner outside ends up with its points reversed. In a rectangle from 0
    // to 100, (-50, 50) to (50, 250) gives x = 0 for the left end and 50 - 150 / 2 = -25 for the
    // right, hence 0. The points have been moved by then, so a caller must not use them after a 0.
    return a[0] > b[0] ? 0 : 1;
}

// Cuts a closed polygon of x, y pairs against one side, after Sutherland and Hodgman. The output
// must not overlap the input, as one input point can produce two. Returns 0 with a count of 0 when
// the output is too small; an empty polygon is a success with no points.
int cRender::ClipPolyEdge(int edge, const float* in, int inCount, float* out, int* outCount, int outCapacity) const
{
    const float L = m_afClipRect[0], T = m_afClipRect[1], R = m_afClipRect[2], B = m_afClipRect[3];
    // Both limits belong to the inside here, unlike in ClipLine2D, so a point on R or B is kept.
    const auto inside = [&](const float* p) {
        switch (edge) {
        case 0: return p[0] >= L;
        case 1: return p[0] <= R;
        case 2: return p[1] >= T;
        default: return p[1] <= B;
        }
    };
    int n = 0;
    const auto emit = [&](float x, float y) {
        if (n >= outCapacity)
            return false;
        out[2 * n] = x;
        out[2 * n + 1] = y;
        ++n;
        return true;
    };
    // On the edge's line between the previous point (outside or inside) and the current one.
    const auto cut = [&](const float* p0, const float* p1) {
        // One of the two points is inside and the other is not, so they differ in the coordinate
        // divided by. With L = 0, the edge from (-10, 0) to (30, 40) is cut at y = 40 + 40 * (0 -
        // 30) / 40 = 10.
        if (edge < 2) {
            const float x = edge == 0 ? L : R;
            return emit(x, p1[1] + (p1[1] - p0[1]) * (x - p1[0]) / (p1[0] - p0[0]));
        }
        const float y = edge == 2 ? T : B;
        return emit(p1[0] + (p1[0] - p0[0]) * (y - p1[1]) / (p1[1] - p0[1]), y);
    };
    *outCount = 0;
    if (inCount <= 0)
        return 1;
    // Starting from the last point handles the closing edge first, with no special case after the
    // loop.
    const float* previous = in + 2 * (inCount - 1);
    bool previousIn = inside(previous);
    for (int i = 0; i < inCount; ++i) {
        const float* current = in + 2 * i;
        const bool currentIn = inside(current);
        bool fits = true;
        // Coming in yields the cut and then the point, going out yields the cut alone, and staying
        // outside yields nothing. The cut has to go first to keep the outline in order.
        if (currentIn) {
            if (!previousIn)
                fits = cut(previous, current);
            fits = fits && emit(current[0], current[1]);
        } else if (previousIn) {
            fits = cut(previous, current);
        }
        if (!fits)
            return 0;
        previous = current;
        previousIn = currentIn;
    }
    *outCount = n;
    return 1;
}

int cRender::ClipPolyLeft(const float* in, int inCount, float* out, int* outCount, int outCapacity) const
{
    return ClipPolyEdge(0, in, inCount, out, outCount, outCapacity);
}

int cRender::ClipPolyRight(const float* in, int inCount, float* out, int* outCount, int outCapacity) const
{
    return ClipPolyEdge(1, in, inCount, out, outCount, outCapacity);
}

int cRender::ClipPolyTop(const float* in, int inCount, float* out, int* outCount, int outCapacity) const
{
    return ClipPolyEdge(2, in, inCount, out, outCount, outCapacity);
}

int cRender::ClipPolyBottom(const float* in, int inCount, float* out, int* outCount, int outCapacity) const
{
    return ClipPolyEdge(3, in, inCount, out, outCount, outCapacity);
}

// Left into the working array, right back, top into it again, bottom back.
int cRender::ClipPoly(float* points, int* count, int capacity) const
{
    // Without a count there is nowhere to report a result; the other bad inputs set it to zero as
    // well.
    if (!count)
        return 0;
    if (!points || *count <= 0 || *count > capacity) {
        *count = 0;
        return 0;
    }
    float work[2 * CLIP_WORK_POINTS];
    int inWork = 0, inPoints = 0;
    // The passes alternate between two arrays because a pass cannot work in place, and an even
    // number of them leaves the result in the caller's. The first that overflows stops the chain.
    // A triangle can grow to 3 + 4 = 7 points, so that is the capacity it needs.
    const bool fits = ClipPolyLeft(points, *count, work, &inWork, CLIP_WORK_POINTS)
                      && ClipPolyRight(work, inWork, points, &inPoints, capacity)
                      && ClipPolyTop(points, inPoints, work, &inWork, CLIP_WORK_POINTS)
                      && ClipPolyBottom(work, inWork, points, &inPoints, capacity);
    *count = fits ? inPoints : 0;
    // A result of 0 covers both a polygon wholly outside and one that did not fit; the points may
    // have been overwritten in either case.
    return *count > 0 ? 1 : 0;
}
