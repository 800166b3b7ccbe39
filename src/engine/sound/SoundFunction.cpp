#include "engine/sound/SoundFunction.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/sound/SndManager.h"

namespace {

// A draw of the manager's generator as a fraction, 0 to 1.
float Fraction(int draw)
{
    return float(draw) * 3.0518509e-05f;
}

} // namespace

cSoundFunctionKey::~cSoundFunctionKey()
{
    Free();
}

void cSoundFunctionKey::Free()
{
    if (m_pInputs)
        cDebugSystem::SafeFree(m_pInputs);
    if (m_pValues)
        cDebugSystem::SafeFree(m_pValues);
    m_pInputs = m_pValues = nullptr;
}

void cSoundFunctionKey::SetDim(int n)
{
    guard(cSoundFunctionKey::SetDim);
    Free();
    m_nDim = n > 0 ? n : 0;
    if (m_nDim) {
        m_pInputs = static_cast<float*>(cDebugSystem::SafeMalloc(sizeof(float) * size_t(m_nDim)));
        m_pValues = static_cast<float*>(cDebugSystem::SafeMalloc(sizeof(float) * size_t(m_nDim)));
    }
    m_nKeys = 0;
    unguard;
}

void cSoundFunctionKey::AddKey(float input, float value)
{
    // A key before SetDim or beyond its dimension has no room.
    if (m_nKeys < 0 || m_nKeys >= m_nDim)
        return;
    m_pInputs[m_nKeys] = input;
    m_pValues[m_nKeys] = value;
    ++m_nKeys;
}

float cSoundFunctionKey::GetValue(float input)
{
    const int n = m_nKeys;
    if (n <= 0)
        return 0.0f;
    const float* x = m_pInputs;
    const float* y = m_pValues;
    if (n == 1 || input <= x[0])
        return y[0];
    if (input >= x[n - 1])
        return y[n - 1];
    // Keys out of order may leave no later key above the input: the last one
    // bounds the search (a NaN input gets that far too).
    int i = 1;
    while (i < n - 1 && !(input < x[i]))
        ++i;
    return y[i - 1] + (y[i] - y[i - 1]) * (input - x[i - 1]) / (x[i] - x[i - 1]);
}

void cSoundFunctionRandom::Set(float minimum, float maximum, float minInterval, float maxInterval, float maxRate)
{
    m_fMin = minimum;
    m_fMax = maximum;
    m_fMinInterval = minInterval;
    m_fMaxInterval = maxInterval;
    m_fMaxRate = maxRate;
}

float cSoundFunctionRandom::Refresh(cSource::cSample* sample, cSndManager* manager)
{
    guard(cSoundFunctionRandom::Refresh);
    tSoundRandomState* state = sample ? sample->m_pRandom : nullptr;
    if (!state || !manager)
        return 0.0f;
    const float now = manager->GetTime();
    if (now >= state->m_fNextChange) {
        // The intervals may come the wrong way round: the change falls between them all the same.
        const float shorter = m_fMinInterval < m_fMaxInterval ? m_fMinInterval : m_fMaxInterval;
        state->m_fNextChange = now + shorter + Fraction(manager->Random()) * fabsf(m_fMaxInterval - m_fMinInterval);
        if (manager->Random() % 5 == 0) {
            state->m_fRate = 0.0f;
        } else {
            state->m_fRate = -m_fMaxRate + Fraction(manager->Random()) * fabsf(2.0f * m_fMaxRate);
            const float next = state->m_fValue + state->m_fRate;
            if (next < m_fMin || next > m_fMax)
                state->m_fRate = -state->m_fRate;
        }
    }
    state->m_fValue += state->m_fRate * (manager->m_now - manager->m_lastRefresh);
    if (state->m_fValue < m_fMin)
        state->m_fValue = m_fMin;
    if (state->m_fValue > m_fMax)
        state->m_fValue = m_fMax;
    return state->m_fValue;
    unguard;
}

tSoundRandomState* cSoundFunctionRandom::CreateParam()
{
    return new tSoundRandomState{ 0.0f, 0.0f, 0.0f, 0 };
}

void cSoundFunctionRandom::DeleteParam(tSoundRandomState* param)
{
    delete param;
}
