/*
 * Changes a stage's texture matrix in place from the values of parameter functions. Rotate, scale
 * and translate read their parameters on each Apply. The matrix kinds keep a matrix of their own
 * that Compile builds and Apply multiplies in, and the projections call Compile again from Apply
 * when their stored keys differ.
 */
#include "engine/shader/deform/ShaderTextureDeformation.h"

#include <cmath>
#include <cstring>

#include "engine/core/math/Matrix.h"
#include "engine/render/front/Render.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/function/ShaderFunctionManager.h"

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr float kHalfDegrees = 0.008726646f;
// Parameters in use for m_nType 0 to 5; the destructor releases that many. A new type needs an
// entry here and a higher bound there.
constexpr int kCounts[] = { 3, 4, 2, 9, 4, 2 };

// The remainder keeps the sign of the value: 130.5 becomes 2.5 and -130.5 becomes -2.5.
float Wrap(float value)
{
    return std::fmod(value, 128.0f);
}

// Comparing bits lets a NaN key equal itself, so it does not force a rebuild on each Apply; 0 and
// -0 count as different.
bool SameBits(float a, float b)
{
    return memcmp(&a, &b, sizeof(float)) == 0;
}

// The current render camera's tangents; without a renderer, those of its default camera.
void CameraTangents(float* tx, float* ty)
{
    if (g_pRender) {
        *tx = g_pRender->GetCamera().m_fTanX;
        *ty = g_pRender->GetCamera().m_fTanY;
    } else {
        *tx = 1.0f;
        *ty = 1.0f;
    }
}

} // namespace

cShaderTextureDeformation::~cShaderTextureDeformation()
{
    const int count = m_nType >= 0 && m_nType < 6 ? kCounts[m_nType] : 0;
    for (int i = 0; i < count; ++i)
        if (m_pParams[i] && g_pShaderFunctionManager)
            g_pShaderFunctionManager->DeleteFunction(m_pParams[i]);
}

float cShaderTextureDeformation::Param(int i) const
{
    // An unset parameter reads as 0, so an unset scale flattens its axis.
    return m_pParams[i] ? m_pParams[i]->m_fValue : 0.0f;
}

void cShaderTextureDeformationRotate::Apply(float m[16])
{
    const float u = Param(0), v = Param(1);
    const float k = std::cos(Param(2) * kDegrees), q = std::sin(Param(2) * kDegrees);
    // Each result mixes two old elements, so the old matrix is copied before the first one is
    // overwritten.
    float t[16];
    memcpy(t, m, sizeof(t));
    m[0] = t[0] * k - t[1] * q;
    m[1] = t[1] * k + t[0] * q;
    m[4] = t[4] * k - t[5] * q;
    m[5] = t[5] * k + t[4] * q;
    // The bracketed terms keep the centre in place. For centre (0.5, 0.5) and 90 degrees, k is 0
    // and q is 1, giving 1 - t[9] and t[8], so (0.5, 0.5) maps to itself.
    m[8] = Wrap(t[8] * k - t[9] * q + (u - u * k + v * q));
    m[9] = Wrap(t[9] * k + t[8] * q + (v - u * q - v * k));
}

void cShaderTextureDeformationScale::Apply(float m[16])
{
    const float u = Param(0), v = Param(1), su = Param(2), sv = Param(3);
    m[0] *= su;
    m[1] *= sv;
    m[4] *= su;
    m[5] *= sv;
    // u - su * u keeps the centre fixed: with centre 0.5 and scale 2 it is -0.5, and 0.5 * 2 - 0.5
    // is 0.5 again.
    m[8] = Wrap(m[8] * su + (u - su * u));
    m[9] = Wrap(m[9] * sv + (v - sv * v));
}

void cShaderTextureDeformationTranslate::Apply(float m[16])
{
    m[8] = Wrap(m[8] + Param(0));
    m[9] = Wrap(m[9] + Param(1));
}

void cShaderTextureDeformationTextureMatrix::Compile()
{
    const float a = Param(0) * kDegrees, b = Param(1) * kDegrees, c = Param(2) * kDegrees;
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c),
                cc = std::cos(c);
    float* m = m_mMatrix;
    const float rows[16] = { sa * sc * sb + ca * cc, sa * cb, sa * cc * sb - ca * sc, 0,
                             ca * sc * sb - sa * cc, ca * cb, ca * cc * sb + sa * sc, 0,
                             sc * cb,                -sb,     cc * cb,                0,
                             0,                      0,       0,                      1 };
    memcpy(m, rows, sizeof(rows));
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 3; ++j)
            m[4 * r + j] *= Param(3 + r);
    // Inverting makes a scale of 2 halve the coordinates. The translation is written afterwards so
    // that it is not inverted with the rest.
    MatInverse(m, m);
    m[12] = Param(6);
    m[13] = Param(7);
    m[14] = Param(8);
    m_bAnimated = 0;
    for (int i = 6; i < 9; ++i)
        if (m_pParams[i] && m_pParams[i]->m_dwInputs)
            m_bAnimated = 1;
}

void cShaderTextureDeformationTextureMatrix::Apply(float m[16])
{
    if (m_bAnimated) {
        m_mMatrix[12] = Param(6);
        m_mMatrix[13] = Param(7);
        m_mMatrix[14] = Param(8);
    }
    MatMulMat43(m, m_mMatrix, m);
}

void cShaderTextureDeformationTextureMatrix::Bias()
{
    // Adding the w column and halving turns -w to w into 0 to w, which the division by w makes 0
    // to 1. For w = 2, x = -2 gives 0 and x = 2 gives 1.
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 3; ++j)
            m_mMatrix[4 * r + j] = (m_mMatrix[4 * r + j] + m_mMatrix[4 * r + 3]) * 0.5f;
}

void cShaderTextureDefTexProjMat::Compile()
{
    const float a = Param(0) * kHalfDegrees, b = Param(1) * -kHalfDegrees, n = Param(2), f = Param(3);
    // The keys are stored before the early return, so a frustum without a matrix is not tried
    // again until an angle changes.
    m_fKey[0] = Param(0);
    m_fKey[1] = Param(1);
    const float sa = std::sin(a), sb = std::sin(b);
    if (sa == 0.0f || sb == 0.0f || f == n)
        return;
    float* m = m_mMatrix;
    memset(m, 0, 16 * sizeof(float));
    // The angles are halved, so 90 degrees gives a factor of 1 here. The minus on b makes m[5]
    // negative for a positive angle: v falls as y rises.
    m[0] = std::cos(a) / sa;
    m[5] = std::cos(b) / sb;
    m[10] = f / (f - n);
    m[11] = 1.0f;
    m[14] = -n * f / (f - n);
    Bias();
}

void cShaderTextureDefTexProjMat::Apply(float m[16])
{
    if (!SameBits(Param(0), m_fKey[0]) || !SameBits(Param(1), m_fKey[1]))
        Compile();
    MatMulMat44(m, m_mMatrix, m);
}

void cShaderTextureDefTexProjMatCurCam::Compile()
{
    float tx = 0.0f, ty = 0.0f;
    CameraTangents(&tx, &ty);
    m_fKey[0] = tx;
    m_fKey[1] = ty;
    const float n = Param(0), f = Param(1);
    // The frustum is symmetric, so m[0] comes to 1 / tx and both m[8] and m[9] to 0. A near
    // distance of 0 makes r equal l and ends here.
    const float l = -tx * n, r = tx * n, b = -ty * n, t = ty * n;
    if (r == l || t == b || f == n)
        return;
    float* m = m_mMatrix;
    memset(m, 0, 16 * sizeof(float));
    m[0] = 2.0f * n / (r - l);
    m[5] = -2.0f * n / (t - b);
    m[8] = (r + l) / (l - r);
    m[9] = (t + b) / (b - t);
    m[10] = f / (f - n);
    m[11] = 1.0f;
    m[14] = f * n / (n - f);
    Bias();
}

void cShaderTextureDefTexProjMatCurCam::Apply(float m[16])
{
    float tx = 0.0f, ty = 0.0f;
    CameraTangents(&tx, &ty);
    if (!SameBits(tx, m_fKey[0]) || !SameBits(ty, m_fKey[1]))
        Compile();
    MatMulMat44(m, m_mMatrix, m);
}
