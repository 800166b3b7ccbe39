/*
 * Turns a start and an end point, their tangents and speeds into a table of timed legs, then reads
 * position and heading back as time passes. GeneratePath fills the table and rewinds the clock;
 * Update adds each step to the clock, finds the leg and blends along it, and Heading turns the
 * blended direction into smoothed angles. A save holds the arguments instead of the table, so a
 * load runs GeneratePath again before it puts clock and index back.
 */
#include "common/ai/tasks/AIFlyPath.h"

#include <cmath>

#include "common/ai/AITask.h"

namespace {

constexpr float kDegrees = 57.29578f;

tVect3 Add(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x + b.x, a.y + b.y, a.z + b.z);
}
tVect3 Scaled(const tVect3& a, float f)
{
    return tVect3(a.x * f, a.y * f, a.z * f);
}
float Length(const tVect3& a)
{
    return std::sqrt(AILengthSq(a));
}
// Between two points: (1 - u) a + u b.
tVect3 Mix(const tVect3& a, const tVect3& b, float u)
{
    return Add(Scaled(a, 1.0f - u), Scaled(b, u));
}

// The rotation of a row-major 3 x 3 matrix.
tQuaternion FromMatrix(const float m[3][3])
{
    tQuaternion q;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // A positive trace makes r greater than 1, so the division below is well conditioned.
    if (trace > 0.0f) {
        const float r = std::sqrt(trace + 1.0f);
        const float f = 0.5f / r;
        q = { (m[1][2] - m[2][1]) * f, (m[2][0] - m[0][2]) * f, (m[0][1] - m[1][0]) * f, r * 0.5f };
        return q;
    }
    // Otherwise the largest diagonal entry picks the component taken from the root, which keeps r
    // away from 0. A half turn about y has the diagonal (-1, 1, -1): i = 1, r = 2 and y = 1.
    int i = 0;
    if (m[1][1] > m[0][0])
        i = 1;
    if (m[2][2] > m[i][i])
        i = 2;
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    const float r = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    const float f = 0.5f / r;
    float c[3];
    c[i] = r * 0.5f;
    c[j] = (m[i][j] + m[j][i]) * f;
    c[k] = (m[i][k] + m[k][i]) * f;
    q = { c[0], c[1], c[2], (m[j][k] - m[k][j]) * f };
    return q;
}

float Dot(const tQuaternion& a, const tQuaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// A leg's time at its speed; a flyer without any speed passes it at once.
float LegTime(float distance, float speed)
{
    return speed > 0.0f ? distance / speed : 0.0f;
}

}  // namespace

// With neither samples nor a pause left, the next Update returns 0 and leaves *dt as it was, so
// the caller can spend the whole step elsewhere.
void cAIFlyPath::Reset()
{
    m_fPause = 0.0f;
    m_fElapsed = 0.0f;
    m_nCurrent = 0;
    m_nCount = 0;
}

// The automatic start tangent points from the node before to the end point, with the chord's
// length. The end tangent runs from the start point to the node after at full length; if those two
// coincide it would be zero, and the start tangent stands in.
void cAIFlyPath::GenerateTangents(int kind, const tVect3* p0, tVect3* t0, const tVect3* p1, tVect3* t1,
                                  const tVect3* after, const tVect3* before)
{
    if (kind == KIND_LINEAR) {
        *t0 = *t1 = AISub(*p1, *p0);
    } else if (kind == KIND_HERMITE_AUTO) {
        *t0 = Scaled(AINormalised(AISub(*p1, *before)), Length(AISub(*p1, *p0)));
        const tVect3 end = AISub(*after, *p0);
        *t1 = AILengthSq(end) == 0.0f ? *t0 : end;
    }
}

void cAIFlyPath::GeneratePath(int kind, const tVect3* p0, const tVect3* t0, float speed0, const tVect3* p1,
                              const tVect3* t1, float speed1, const tVect3* after, const tVect3* before,
                              float fallbackSpeed, float startTime, int count)
{
    // Stored before zero speeds and tangents are replaced, so RegeneratePath goes through the same
    // replacements again.
    m_Params = { kind, count, *p0, *t0, *p1, *t1, *after, *before, speed0, speed1, fallbackSpeed, startTime };
    // The order matters: a zero end speed takes the start speed after that one has had its
    // fallback.
    if (speed0 == 0.0f)
        speed0 = fallbackSpeed;
    if (speed1 == 0.0f)
        speed1 = speed0;
    tVect3 a = *t0, b = *t1;
    GenerateTangents(kind, p0, &a, p1, &b, after, before);
    if (kind == KIND_LINEAR || kind == KIND_HERMITE_AUTO || kind == KIND_HERMITE_MANUAL) {
        const int n = count < 2 ? 2 : count > MAX_SAMPLES ? MAX_SAMPLES : count;
        const tVect3 chord = AISub(*p1, *p0);
        // The cubic is p0 + a t + c2 t^2 + c3 t^3; at t = 1 the tangents cancel and p0 + chord,
        // the end point, is left.
        const tVect3 c2 = AISub(AISub(Scaled(chord, 3.0f), Scaled(a, 2.0f)), b);
        const tVect3 c3 = Add(Add(Scaled(chord, -2.0f), a), b);
        auto curve = [&](float t) {
            if (kind == KIND_LINEAR)
                return Add(*p0, Scaled(chord, t));
            return Add(Add(Add(*p0, Scaled(a, t)), Scaled(c2, t * t)), Scaled(c3, t * t * t));
        };
        m_nCount = n;
        m_aSamples[0] = { 0.0f, speed0, *p0 };
        // Each new sample carries the time its leg starts until the next pass adds the leg. Ten
        // units at speed 5 with n = 2 give points at 0 and 5: the first leg ends at 1 s, the last
        // at 2 s.
        for (int i = 1; i < n; i++) {
            const float t = float(i) / float(n);
            tSample& s = m_aSamples[i];
            tSample& prev = m_aSamples[i - 1];
            s.m_fSpeed = speed0 + (speed1 - speed0) * t;
            s.m_vPoint = curve(t);
            const float end = prev.m_fEndTime + LegTime(Length(AISub(s.m_vPoint, prev.m_vPoint)), prev.m_fSpeed);
            prev.m_fEndTime = s.m_fEndTime = end;
        }
        // The samples stop at t = (n - 1) / n, so the leg from the last one to the end point is
        // timed here.
        tSample& last = m_aSamples[n - 1];
        last.m_fEndTime += LegTime(Length(AISub(*p1, last.m_vPoint)), last.m_fSpeed);
    }
    m_nCurrent = 0;
    m_fElapsed = startTime;
}

void cAIFlyPath::RegeneratePath()
{
    // A copy, because GeneratePath assigns m_Params while it still reads through these pointers.
    const tParams p = m_Params;
    GeneratePath(p.m_nKind, &p.m_vP0, &p.m_vT0, p.m_fSpeed0, &p.m_vP1, &p.m_vT1, p.m_fSpeed1, &p.m_vAfter,
                 &p.m_vBefore, p.m_fFallback, p.m_fStartTime, p.m_nCount);
}

tVect3 cAIFlyPath::Heading(const tVect3& dir)
{
    float m[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
    const float h = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    const float l = std::sqrt(h * h + dir.y * dir.y);
    if (l != 0.0f) {
        // A vertical direction has no yaw of its own and gets 0; a zero direction keeps the
        // identity matrix.
        const float sy = h != 0.0f ? dir.x / h : 0.0f;
        const float cy = h != 0.0f ? dir.z / h : 1.0f;
        const float sp = -dir.y / l, cp = h / l;
        const float rows[3][3] = { { cy, 0.0f, -sy }, { sp * sy, cp, sp * cy }, { cp * sy, -sp, cp * cy } };
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                m[r][c] = rows[r][c];
    }
    const tQuaternion q = FromMatrix(m);
    // Oldest first: once the window is full, each call pushes out the entry at index 0.
    for (int i = 0; i + 1 < m_nWindow; i++)
        m_aWindow[i] = m_aWindow[i + 1];
    if (m_nWindow < WINDOW)
        m_nWindow++;
    m_aWindow[m_nWindow - 1] = q;
    // q and -q are one rotation: each entry joins the mean on the newest one's side,
    // or a turn through a yaw near +-120 degrees swings the mean through 0.
    tQuaternion mean = { 0, 0, 0, 0 };
    for (int i = 0; i < m_nWindow; i++) {
        const tQuaternion& e = m_aWindow[i];
        const float s = Dot(e, q) < 0.0f ? -1.0f : 1.0f;
        mean = { mean.x + s * e.x, mean.y + s * e.y, mean.z + s * e.z, mean.w + s * e.w };
    }
    const float inv = 1.0f / float(m_nWindow);
    const float x = mean.x * inv, y = mean.y * inv, z = mean.z * inv, w = mean.w * inv;
    // The mean's forward axis. Climbing gives a negative pitch; yaw is 0 along +z and 90 along +x.
    const tVect3 f(2.0f * (w * y + x * z), 2.0f * (z * y - w * x), 1.0f - 2.0f * (x * x + y * y));
    return tVect3(std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z)) * kDegrees, std::atan2(f.x, f.z) * kDegrees, 0.0f);
}

int cAIFlyPath::Update(float* dt, tVect3* position, tVect3* angles)
{
    m_fElapsed += *dt;
    // Without samples the segment is a plain pause: while it lasts the result is 1 and neither
    // output is written, so the caller must have filled them.
    if (m_nCount == 0) {
        if (!(m_fPause > 0.0f))
            return 0;
        if (m_fElapsed >= m_fPause) {
            *dt = m_fElapsed - m_fPause;
            return 0;
        }
        return 1;
    }
    const float total = m_aSamples[m_nCount - 1].m_fEndTime;
    if (m_fElapsed > total) {
        *dt = m_fElapsed - total;
        return 0;
    }
    // Loading a pause record leaves -1 here, which must not index the table.
    if (m_nCurrent < 0)
        m_nCurrent = 0;
    // The search goes on from the last index, which works because the clock moves forward between
    // rewinds.
    while (m_nCurrent < m_nCount - 1 && m_aSamples[m_nCurrent].m_fEndTime < m_fElapsed)
        m_nCurrent++;
    // The leg before the first that has not ended: the position runs on along its line.
    if (m_nCurrent > 0)
        m_nCurrent--;
    const int i = m_nCurrent;
    const float start = i > 0 ? m_aSamples[i - 1].m_fEndTime : 0.0f;
    const float span = m_aSamples[i].m_fEndTime - start;
    // May exceed 1, as the leg chosen can be one that has ended. With legs ending at 1 and 2 s and
    // points at 0 and 5, 1.5 s gives leg 0, u = 1.5 and position 7.5. A leg without duration gives
    // its end point.
    const float u = span > 0.0f ? (m_fElapsed - start) / span : 1.0f;
    const tVect3& here = m_aSamples[i].m_vPoint;
    auto point = [&](int k) { return k < m_nCount ? m_aSamples[k].m_vPoint : m_Params.m_vP1; };
    const tVect3 next = point(i + 1);
    *position = Mix(here, next, u);
    // Blending this leg's direction into the next one's spreads the turn over the leg.
    const tVect3 d1 = i < m_nCount - 1 ? AISub(next, here) : AISub(here, m_aSamples[i > 0 ? i - 1 : 0].m_vPoint);
    const tVect3 d2 = i < m_nCount - 2 ? AISub(point(i + 2), next) : d1;
    *angles = Heading(AINormalised(Mix(d1, d2, u)));
    return 1;
}

int cAIFlyPath::GameSave(cStream* stream)
{
    if (m_nCount == 0) {
        // An index of -1 marks a pause record; GameLoad tells the two layouts apart by it.
        const int32_t none = -1;
        return AIWrite(stream, &none, 4) && AIWrite(stream, &m_fPause, 4) ? 1 : 0;
    }
    return AIWrite(stream, &m_nCurrent, 4) && AIWrite(stream, &m_fElapsed, 4) &&
                   AIWrite(stream, &m_Params, sizeof m_Params)
               ? 1
               : 0;
}

int cAIFlyPath::GameLoad(cStream* stream)
{
    int32_t current = 0;
    if (!AIRead(stream, &current, 4))
        return 0;
    if (current == -1) {
        m_nCurrent = -1;
        return AIRead(stream, &m_fPause, 4) ? 1 : 0;
    }
    float elapsed = 0.0f;
    tParams params;
    if (!AIRead(stream, &elapsed, 4) || !AIRead(stream, &params, sizeof params))
        return 0;
    // The count sizes the table and the index reads it: both come from outside.
    if (params.m_nCount < 2 || params.m_nCount > MAX_SAMPLES || current < 0 || current >= params.m_nCount)
        return 0;
    m_Params = params;
    RegeneratePath();
    // Set after RegeneratePath, which rewinds both to the segment's start.
    m_nCurrent = current;
    m_fElapsed = elapsed;
    return 1;
}
