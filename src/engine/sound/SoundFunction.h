#pragma once
// The functions a sound script puts in place of a sample's gain or pitch: a
// constant, a curve through keys over an input, and a bounded random walk over
// the sound clock. The sound manager multiplies their values into the sample
// at every refresh.
// - A key curve holds at most the keys it was dimensioned for; a key beyond
//   them, or one added before SetDim, is dropped, and a curve without keys
//   answers 0.
// - A random walk keeps no state of its own: each playing sample holds a state
//   block made by CreateParam, and Refresh advances that block.

#include <cstdint>

#include "engine/sound/Source.h"

class cSndManager;

// Kinds of function a script chooses (SF_ in the scripts).
enum eSoundFunctionKind : int
{
    SF_CONSTANT = 0,
    SF_KEY = 1,
    SF_RANDOM = 2,
};

// What a function reads as its input (FP_ in the scripts).
enum eSoundFunctionInput : int
{
    FP_NONE = 0,    // always 0
    FP_TIME = 1,    // the source's play time
    FP_PARAM1 = 2,  // the source's first free parameter
    FP_PARAM2 = 3,  // its second
    FP_RANDOM = 4,  // a random walk, refreshed rather than read
};

class cSoundFunction
{
public:
    cSoundFunction() = default;
    cSoundFunction(const cSoundFunction&) = delete;
    cSoundFunction& operator=(const cSoundFunction&) = delete;

    virtual ~cSoundFunction() = default;
    virtual float GetValue(float input) { return 0.0f; }

    int32_t m_nInput = FP_NONE;
};

class cSoundFunctionConstant : public cSoundFunction
{
public:
    float GetValue(float input) override { return m_fValue; }
    virtual void Set(float value) { m_fValue = value; }

    float m_fValue = 0.0f;
};

class cSoundFunctionKey : public cSoundFunction
{
public:
    ~cSoundFunctionKey() override;

    // The piecewise-linear curve, held at the first and the last key.
    float GetValue(float input) override;
    // Room for n keys; the keys added so far are forgotten.
    virtual void SetDim(int n);
    virtual void AddKey(float input, float value);

    float* m_pInputs = nullptr;
    float* m_pValues = nullptr;
    int32_t m_nDim = 0;
    int32_t m_nKeys = -1;  // keys added; -1 until SetDim

private:
    void Free();
};

// The walk of one playing sample.
struct tSoundRandomState
{
    float m_fNextChange;  // sound-clock time of the next change of rate
    float m_fRate;        // value units per second
    float m_fValue;
    int32_t m_nUnused;
};

class cSoundFunctionRandom : public cSoundFunction
{
public:
    cSoundFunctionRandom() { m_nInput = FP_RANDOM; }

    virtual void Set(float minimum, float maximum, float minInterval, float maxInterval, float maxRate);
    // Advances the walk of the sample's state block over the manager's refresh
    // step and answers its value; a sample without a block answers 0.
    virtual float Refresh(cSource::cSample* sample, cSndManager* manager);
    // A new block: no change due before time 0, no rate, value 0 (the first
    // refresh draws a rate and clamps the value into the range).
    virtual tSoundRandomState* CreateParam();
    virtual void DeleteParam(tSoundRandomState* param);

    float m_fMin = 0.0f;
    float m_fMax = 0.0f;
    float m_fMinInterval = 0.0f;
    float m_fMaxInterval = 0.0f;
    float m_fMaxRate = 0.0f;
};
