/*
 * Computes the values of shader functions from an input and the parameters in m_pParams, leaving
 * the result in m_fValue. The time-driven kinds do this in Evaluate; the wave kinds combine the
 * input kept in m_fLastInput with a position or texture coordinates. Parameter counts are not
 * checked here, so the array must be allocated and filled before the first evaluation.
 */
#include "engine/shader/function/ShaderFunction.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/function/ShaderFunctionKinds.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

float Sine(float angle)
{
    return std::sin(angle);
}

// p0 truncated towards zero; a value no int holds selects nothing.
int Mask(float value)
{
    // Converting a float outside the range of int is undefined, so the size is tested first; NaN
    // fails the test too.
    return std::fabs(value) < 2147483648.0f ? int(value) : 0;
}

} // namespace

cShaderFunction::~cShaderFunction()
{
    if (m_pParams)
        cDebugSystem::SafeFree(m_pParams);
}

// Old parameters are not carried over, and a negative count is taken as 0.
void cShaderFunction::Allocate(int count)
{
    if (m_pParams)
        cDebugSystem::SafeFree(m_pParams);
    m_nParams = count > 0 ? count : 0;
    m_pParams = static_cast<float*>(cDebugSystem::SafeMalloc(size_t(m_nParams) * sizeof(float)));
}

void cShaderFunctionTime::Evaluate(float input)
{
    m_fLastInput = input;
    m_fValue = input * m_pParams[0] + m_pParams[1];
}

void cShaderFunctionSin::Evaluate(float input)
{
    m_fLastInput = input;
    const float* p = m_pParams;
    // p[2] is the period and p[3] a phase in whole turns: with period 4 and phase 0, input 1 is a
    // quarter turn and gives p[0] + p[1].
    m_fValue = p[0] + p[1] * Sine(kTwoPi * input / p[2] + kTwoPi * p[3]);
}

void cShaderFunctionTriangle::Evaluate(float input)
{
    m_fLastInput = input;
    const float* p = m_pParams;
    const float r = std::fmod(input + p[3], p[2]);
    // The phase here is in input units, not turns. With period 4, w is -1 at r = 0, 0 at 1, 1 at 2
    // and 0 again at 3.
    const float w = r < p[2] / 2 ? 4 * r / p[2] - 1 : 3 - 4 * r / p[2];
    m_fValue = p[0] + p[1] * w;
}

void cShaderFunctionSquare::Evaluate(float input)
{
    m_fLastInput = input;
    const float* p = m_pParams;
    const float r = std::fmod(input + p[3], p[2]);
    m_fValue = p[0] + p[1] * (r < p[2] / 2 ? 1.0f : -1.0f);
}

void cShaderFunctionSawTooth::Evaluate(float input)
{
    m_fLastInput = input;
    const float* p = m_pParams;
    const float r = std::fmod(input + p[3], p[2]);
    // The ramp runs from 0 up to 1, not from -1: r = 3 in a period of 4 gives 0.75.
    m_fValue = p[0] + p[1] * (r / p[2]);
}

void cShaderFunctionDoubleSin::Evaluate(float input)
{
    m_fLastInput = input;
    const float* p = m_pParams;
    m_fValue = p[0] + p[1] * Sine(kTwoPi * input / p[2] + kTwoPi * p[4]) * Sine(kTwoPi * input / p[3] + kTwoPi * p[5]);
}

// Parameters are key and value pairs in rising key order, and the last key is the period. The
// cursor ends on the first key above the wrapped input, starting from its previous place. Callers
// read the pair before it, so the first key has to be 0. With pairs (0, 10), (2, 20), (4, 30),
// input 7 wraps to 3 and the cursor stops at 4.
bool cShaderFunctionKeyed::Find(float input, float* r)
{
    const int n = m_nParams;
    const float* p = m_pParams;
    const float period = p[n - 2];
    float at = std::fmod(input, period);
    if (at < 0)
        at += period;
    // An input without a place among the keys (not a number) would leave the cursor before them.
    if (std::isnan(at))
        return false;
    // A negative input just below a period can round up to the period itself, which puts
    // the cursor past the last key: it starts again there too.
    if (m_nCursor >= n || at < p[m_nCursor])
        m_nCursor = 0;
    while (m_nCursor < n && at >= p[m_nCursor])
        m_nCursor += 2;
    *r = at;
    return true;
}

void cShaderFunctionKeyFrame::Evaluate(float input)
{
    m_fLastInput = input;
    float r;
    if (!Find(input, &r)) {
        m_fValue = std::nanf("");
        return;
    }
    const int n = m_nParams;
    // An input rounded up to the period leaves the cursor at n; stepping back to the last key
    // yields the last value.
    if (m_nCursor > n - 2)
        m_nCursor = n - 2;
    const float* p = m_pParams;
    const int c = m_nCursor;
    // In the example of Find this is 20 + 10 * (3 - 2) / (4 - 2) = 25.
    m_fValue = p[c - 1] + (p[c + 1] - p[c - 1]) * (r - p[c - 2]) / (p[c] - p[c - 2]);
}

void cShaderFunctionTable::Evaluate(float input)
{
    m_fLastInput = input;
    float r;
    if (!Find(input, &r)) {
        m_fValue = std::nanf("");
        return;
    }
    // The value of the last key reached holds without blending, 20 in the same example.
    m_fValue = m_pParams[m_nCursor - 1];
}

void cShaderFunctionWave::EvaluateVertex(const float* position)
{
    const float* p = m_pParams;
    // Each coordinate delays the input: with p[2] = 0.5, a vertex at x = 2 runs 1 behind one at x
    // = 0.
    const float t = m_fLastInput - p[2] * position[0] - p[3] * position[1] - p[4] * position[2];
    m_fValue = p[0] * Sine(t * kTwoPi / p[1] + kTwoPi * p[5]);
}

void cShaderFunctionDist::EvaluateVertex(const float* position)
{
    const float* p = m_pParams;
    const int mask = Mask(p[0]);
    // The lowest set bit decides alone, so a mask of 6 measures along Y and ignores Z.
    if (mask & 1)
        m_fValue = std::fabs(position[0] - p[1]) * p[4];
    else if (mask & 2)
        m_fValue = std::fabs(position[1] - p[2]) * p[5];
    else if (mask & 4)
        m_fValue = std::fabs(position[2] - p[3]) * p[6];
    else
        m_fValue = 0.0f;
}

void cShaderFunctionWaveUV::EvaluateUV(const float* uv)
{
    const float* p = m_pParams;
    // The wave over a position, with two delays and the phase in p[4].
    const float t = m_fLastInput - p[2] * uv[0] - p[3] * uv[1];
    m_fValue = p[0] * Sine(t * kTwoPi / p[1] + kTwoPi * p[4]);
}

void cShaderFunctionDistUV::EvaluateUV(const float* uv)
{
    const float* p = m_pParams;
    const int mask = Mask(p[0]);
    if (mask & 1)
        m_fValue = std::fabs(uv[0] - p[1]) * p[3];
    else if (mask & 2)
        m_fValue = std::fabs(uv[1] - p[2]) * p[4];
    else
        m_fValue = 0.0f;
}
