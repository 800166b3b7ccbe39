/*
 * Lays pairs of points across a moving path, ages them and draws them as a strip of quads.
 * cFXTrail does this through tTrailRibbon with one ribbon of its own, while cFXPST calls the same
 * free functions for a ribbon hung on each particle. Segments are appended at the end and removed
 * without reordering, so they run from oldest to newest, and drawing relies on that. The segment
 * array has to be allocated before the first step, with at least as much room as the maxSegments
 * passed in.
 */
#include "engine/fx/classes/FXTrail.h"

#include <cmath>
#include <cstring>

#include "engine/fx/classes/FXVecOps.h"
#include "engine/fx/mods/ModHelpers.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderRecords.h"

namespace {

using fxops::Add;
using fxops::Byte;
using fxops::Mul;
using fxops::Sub;

constexpr int kTriangleList = 4;

tRenderVertexColor Vertex(const tVect3& p, uint32_t colour, float u, float v)
{
    return { { p.x, p.y, p.z }, colour, { u, v } };
}

void GrowPoint(tVect3& lo, tVect3& hi, const tVect3& p)
{
    for (int axis = 0; axis < 3; ++axis) {
        lo[axis] = std::fmin(lo[axis], p[axis]);
        hi[axis] = std::fmax(hi[axis], p[axis]);
    }
}

} // namespace

int32_t FXClampSegments(int32_t n, int32_t most)
{
    // At least 1, so a zero or negative number in a definition still gives an array with room for
    // a segment.
    return n < 1 ? 1 : (n > most ? most : n);
}

template <typename tCount>
void FXRibbonUpdate(tTrailSegment* segments, tCount& count, float& timer, float dt, const float* m,
                    const tRibbonParams& p)
{
    timer += dt;
    if (timer > p.interval) {
        // Keeps the remainder, so the rhythm does not drift. With interval 0.02 and dt 0.05 the
        // timer ends near 0.01 and one segment is laid, not two. The timer wraps even when the
        // ribbon is full; laying then resumes once an old segment has gone.
        timer = std::fmod(timer, p.interval);
        if (int32_t(count) < p.maxSegments) {
            tTrailSegment& s = segments[count];
            s.left = FXTransform(tVect3(-p.width * 0.5f, 0.0f, 0.0f), m);
            s.right = FXTransform(tVect3(p.width * 0.5f, 0.0f, 0.0f), m);
            s.age = 0.0f;
            ++count;
        }
    }
    // The segment just laid is aged in this same step. After a removal i stays put, because the
    // next segment has moved into its place.
    for (int32_t i = 0; i < int32_t(count);) {
        segments[i].age += dt;
        if (segments[i].age < p.life) {
            ++i;
            continue;
        }
        std::memmove(segments + i, segments + i + 1, sizeof(tTrailSegment) * size_t(int32_t(count) - i - 1));
        --count;
    }
}

// The template's body is in this source file, so the count types in use are instantiated here: 32
// bits for tTrailRibbon, 8 bits for cPSTOther. Another count type needs its own line.
template void FXRibbonUpdate<int32_t>(tTrailSegment*, int32_t&, float&, float, const float*, const tRibbonParams&);
template void FXRibbonUpdate<uint8_t>(tTrailSegment*, uint8_t&, float&, float, const float*, const tRibbonParams&);

int32_t FXRibbonDraw(const tTrailSegment* segments, int32_t count, int32_t shader, const float* rgb, float divisor)
{
    if (count <= 0)
        return 0;
    if (shader == -1)
        return -1;
    if (!g_pRender)
        return 0;
    g_pRender->SetShader(shader);
    static const uint16_t kIndices[6] = { 2, 1, 0, 2, 3, 1 };
    const uint32_t rgbBytes = Byte(rgb[0]) << 16 | Byte(rgb[1]) << 8 | Byte(rgb[2]);
    tRenderVertexColor quad[4];
    // The oldest edge has colour 0, alpha included, so the tail runs out to nothing.
    quad[0] = Vertex(segments[0].left, 0u, 0.0f, 1.0f);
    quad[1] = Vertex(segments[0].right, 0u, 0.0f, 0.0f);
    // A single segment draws nothing, which also keeps count - 1 from being zero below. Alpha
    // falls with age: age 0.25 with divisor 0.5 gives 0.5, byte 127; past the divisor it stays 0.
    for (int32_t k = 1; k < count; ++k) {
        const uint32_t colour = Byte(1.0f - segments[k].age / divisor) << 24 | rgbBytes;
        const float u = float(k) / float(count - 1);
        quad[2] = Vertex(segments[k].left, colour, u, 1.0f);
        quad[3] = Vertex(segments[k].right, colour, u, 0.0f);
        g_pRender->PushDynamicElements(quad, 4, kIndices, 6, RENDER_VERTEX_COLOR, kTriangleList, 2,
                                       RENDER_FLAG_WORLD_SPACE);
        // The newer edge becomes the older edge of the next quad, so the strip has no seams.
        quad[0] = quad[2];
        quad[1] = quad[3];
    }
    return 0;
}

void FXRibbonBox(const tTrailSegment* segments, int32_t count, tVect3& lo, tVect3& hi)
{
    for (int32_t i = 0; i < count; ++i) {
        GrowPoint(lo, hi, segments[i].left);
        GrowPoint(lo, hi, segments[i].right);
    }
}

void tTrailRibbon::StartRibbon()
{
    // The clamped number is stored back, because StepRibbon passes maxSegments as the limit for
    // writing into this array.
    maxSegments = FXClampSegments(maxSegments, kTrailMaxSegments);
    delete[] segments;
    segments = new tTrailSegment[size_t(maxSegments)]();
    count = 0;
    timer = 0.0f;
}

void tTrailRibbon::FreeRibbon()
{
    delete[] segments;
    // Nulled so that the struct's destructor does not free it again and cFXTrail::Update sees
    // there is no ribbon.
    segments = nullptr;
    count = 0;
}

void tTrailRibbon::StepRibbon(float dt, const float* m, tVect3& lo, tVect3& hi)
{
    FXRibbonUpdate(segments, count, timer, dt, m, { segmentLife, interval, width, maxSegments });
    FXRibbonBox(segments, count, lo, hi);
}

int32_t tTrailRibbon::DrawRibbon() const
{
    return FXRibbonDraw(segments, segments ? count : 0, shader, color, segmentLife);
}

cFXTrail::~cFXTrail()
{
    cFXTrail::Destroy();
}

int32_t cFXTrail::Init()
{
    StartRibbon();
    SendCmd(FXCMD_PLAY);
    return 0;
}

void cFXTrail::Destroy()
{
    FreeRibbon();
    cFXBase::Destroy();
}

void cFXTrail::SendCmd(int32_t command)
{
    // A trail has no life: it plays until its holder destroys it.
    if (command == FXCMD_PLAY)
        state = FXSTATE_PLAYING;
    else if (command == FXCMD_PAUSE)
        state = FXSTATE_PAUSED;
    else if (command == FXCMD_FREEZE)
        state = FXSTATE_FREEZED;
}

int32_t cFXTrail::Update(float dt)
{
    // While paused or frozen the segments do not age, yet Draw does not look at the state, so the
    // ribbon stays visible.
    if (state != FXSTATE_PLAYING || !segments)
        return 0;
    const tVect3 margin(0.01f, 0.01f, 0.01f);
    // The box is rebuilt around the position on each step, since StepRibbon only grows it; this
    // way it shrinks again as segments expire.
    boxMin = Sub(pos, margin);
    boxMax = Add(pos, margin);
    float m[16];
    FXPlacementMatrix(this, m);
    StepRibbon(dt, m, boxMin, boxMax);
    return 0;
}

int32_t cFXTrail::Draw()
{
    return DrawRibbon();
}

cFXPST::~cFXPST()
{
    // Runs while the object is still a cFXPST, so a virtual call made from Destroy can still reach
    // DeleteOneParticle here; from the base destructor it could not.
    cFXPST::Destroy();
}

void cFXPST::GenerateOneParticle(int32_t i, float frac)
{
    cFXPS::GenerateOneParticle(i, frac);
    auto* trail = new cPSTOther;
    // The clamp is the same as in UpdateOneParticle, so the array always has room for the limit
    // used there. 255 is the most an 8-bit count can hold.
    trail->segments = new tTrailSegment[size_t(FXClampSegments(maxSegments, kPSTMaxSegments))]();
    particles[i].extra = trail;
}

void cFXPST::UpdateOneParticle(int32_t i, float dt)
{
    cFXPS::UpdateOneParticle(i, dt);
    cPSTOther* trail = Trail(i);
    if (!trail)
        return;
    float m[16];
    FXRotationMatrix(g_vZero, particles[i].pos, m);
    // The timer belongs to the system: each particle's step advances it, and the particle whose
    // step takes it past the interval gets the segment.
    FXRibbonUpdate(trail->segments, trail->count, timer, dt, m,
                   { segmentLife, interval, width, FXClampSegments(maxSegments, kPSTMaxSegments) });
}

void cFXPST::DeleteOneParticle(int32_t i)
{
    // extra owns the ribbon. It is nulled so that Trail answers null afterwards and a second call
    // deletes nothing.
    delete Trail(i);
    particles[i].extra = nullptr;
}

int32_t cFXPST::Draw()
{
    // The ribbons are drawn whatever the particles' drawing answered.
    cFXPS::Draw();
    if (!particles || shader == -1)
        return -1;
    if (!g_pRender)
        return 0;
    const float white[3] = { 1.0f, 1.0f, 1.0f };
    g_pRender->SetShader(shader);
    for (int32_t i = 0; i < count; ++i)
        if (const cPSTOther* trail = Trail(i); trail && trail->count > 0)
            FXRibbonDraw(trail->segments, trail->count, shader, white, life);
    g_pRender->Flush();
    return 0;
}
