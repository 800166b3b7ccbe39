#pragma once
// The fourteen shapes of shader functions and their parameter variants, which
// differ only in kind, inputs and name. In the formulas p0, p1, ... are the
// parameters and 2pi the single-precision 6.2831855; periods are in the input's
// units and phases in whole periods unless said otherwise.

#include "engine/shader/function/ShaderFunction.h"

// p0, fixed at creation.
class cShaderFunctionConstant : public cShaderFunction {};

// x * p0 + p1.
class cShaderFunctionTime : public cShaderFunction
{
public:
    void Evaluate(float input) override;
};

// p0 + p1 * sin(2pi x / p2 + 2pi p3).
class cShaderFunctionSin : public cShaderFunction
{
public:
    void Evaluate(float input) override;
};

// From -1 at the start of the period p2 to +1 at its half and back, scaled by p1 about p0;
// the phase p3 is in the input's units.
class cShaderFunctionTriangle : public cShaderFunction
{
public:
    void Evaluate(float input) override;
};

// p0 + p1 for the first half of the period p2, p0 - p1 from its half on; phase p3 in units.
class cShaderFunctionSquare : public cShaderFunction
{
public:
    void Evaluate(float input) override;
};

// p0 + p1 * (r / p2) with r = fmod(x + p3, p2): a rising ramp.
class cShaderFunctionSawTooth : public cShaderFunction
{
public:
    void Evaluate(float input) override;
};

// The same rising ramp as the saw tooth: scripts rely on it.
class cShaderFunctionInvSawTooth : public cShaderFunctionSawTooth {};

// p0 + p1 * sin(2pi x / p2 + 2pi p4) * sin(2pi x / p3 + 2pi p5).
class cShaderFunctionDoubleSin : public cShaderFunction
{
public:
    void Evaluate(float input) override;
};

// Keys (time p[2k], value p[2k+1]), the first at time 0 and the times rising; the last
// key's time is the period. A cursor kept between evaluations finds the key after the
// input without a scan from the start while the input grows.
class cShaderFunctionKeyed : public cShaderFunction
{
protected:
    // The cursor on the time of the first key later than r; false for an input without a place.
    bool Find(float input, float* r);

    int32_t m_nCursor = 0;
};

// The straight line between the keys around the input.
class cShaderFunctionKeyFrame : public cShaderFunctionKeyed
{
public:
    void Evaluate(float input) override;
};

// The value of the last key not later than the input.
class cShaderFunctionTable : public cShaderFunctionKeyed
{
public:
    void Evaluate(float input) override;
};

// Per vertex: p0 * sin((t - p2 X - p3 Y - p4 Z) * 2pi / p1 + 2pi p5), t the stored input.
class cShaderFunctionWave : public cShaderFunction
{
public:
    void Evaluate(float input) override { m_fLastInput = input; }
    void EvaluateVertex(const float* position) override;
};

// Per vertex: by the lowest of the bits 1, 2, 4 of int(p0), |X - p1| p4, |Y - p2| p5 or
// |Z - p3| p6; 0 without them.
class cShaderFunctionDist : public cShaderFunction
{
public:
    void Evaluate(float input) override { m_fLastInput = input; }
    void EvaluateVertex(const float* position) override;
};

// Per vertex: p0 * sin((t - p2 U - p3 V) * 2pi / p1 + 2pi p4).
class cShaderFunctionWaveUV : public cShaderFunction
{
public:
    void Evaluate(float input) override { m_fLastInput = input; }
    void EvaluateUV(const float* uv) override;
};

// Per vertex: by the lowest of the bits 1, 2 of int(p0), |U - p1| p3 or |V - p2| p4; else 0.
class cShaderFunctionDistUV : public cShaderFunction
{
public:
    void Evaluate(float input) override { m_fLastInput = input; }
    void EvaluateUV(const float* uv) override;
};

// The variants that read a shader parameter value.
class cShaderFunctionParam : public cShaderFunctionTime {};
class cShaderFunctionSinParam : public cShaderFunctionSin {};
class cShaderFunctionTriangleParam : public cShaderFunctionTriangle {};
class cShaderFunctionSquareParam : public cShaderFunctionSquare {};
class cShaderFunctionSawToothParam : public cShaderFunctionSawTooth {};
class cShaderFunctionInvSawToothParam : public cShaderFunctionInvSawTooth {};
class cShaderFunctionDoubleSinParam : public cShaderFunctionDoubleSin {};
class cShaderFunctionKeyFrameParam : public cShaderFunctionKeyFrame {};
class cShaderFunctionTableParam : public cShaderFunctionTable {};
class cShaderFunctionWaveParam : public cShaderFunctionWave {};
class cShaderFunctionDistParam : public cShaderFunctionDist {};
class cShaderFunctionWaveUVParam : public cShaderFunctionWaveUV {};
class cShaderFunctionDistUVParam : public cShaderFunctionDistUV {};
