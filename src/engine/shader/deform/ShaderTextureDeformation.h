#pragma once
// Deformations of the texture coordinates of one stage. Each multiplies the stage's
// texture matrix (row vectors, row-major; the translation of two-component
// coordinates in elements 8 and 9, of three-component ones in 12 to 14) by its own,
// computed from the current values of its parameter functions.
// - Rotate, scale and translate keep their translation below 128 in size: on a
//   wrapping texture, which repeats every unit, that changes nothing.
// - The texture matrix fixes its angles and scales when compiled; only its
//   translation follows its functions, and only when one of them has an input.
// - The projections compute their matrix again only when their two angles, or the
//   current camera's two tangents, change. A frustum that would divide by zero (a
//   zero angle, equal near and far) keeps the matrix they had.

#include <cstdint>

class cShaderFunction;

class cShaderTextureDeformation
{
public:
    static constexpr int kMaxParams = 9;

    explicit cShaderTextureDeformation(int type = 2) : m_nType(type) {}
    // Releases the parameter functions the type uses.
    virtual ~cShaderTextureDeformation();
    cShaderTextureDeformation(const cShaderTextureDeformation&) = delete;
    cShaderTextureDeformation& operator=(const cShaderTextureDeformation&) = delete;

    virtual void Apply(float matrix[16]) {}
    // Once, after the parameters are set.
    virtual void Compile() {}

    int32_t m_nType;
    cShaderFunction* m_pParams[kMaxParams] = {};  // one reference held on each that is set

protected:
    float Param(int i) const;
};

// Centre u, centre v, angle in degrees.
class cShaderTextureDeformationRotate : public cShaderTextureDeformation
{
public:
    cShaderTextureDeformationRotate() : cShaderTextureDeformation(0) {}
    void Apply(float matrix[16]) override;
};

// Centre u, centre v, scale u, scale v.
class cShaderTextureDeformationScale : public cShaderTextureDeformation
{
public:
    cShaderTextureDeformationScale() : cShaderTextureDeformation(1) {}
    void Apply(float matrix[16]) override;
};

// Offset u, offset v.
class cShaderTextureDeformationTranslate : public cShaderTextureDeformation
{
public:
    cShaderTextureDeformationTranslate() : cShaderTextureDeformation(2) {}
    void Apply(float matrix[16]) override;
};

// Three angles in degrees, three row scales, a translation.
class cShaderTextureDeformationTextureMatrix : public cShaderTextureDeformation
{
public:
    cShaderTextureDeformationTextureMatrix() : cShaderTextureDeformation(3) {}
    void Apply(float matrix[16]) override;
    void Compile() override;

    int32_t m_bAnimated = 0;
    float m_mMatrix[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

protected:
    explicit cShaderTextureDeformationTextureMatrix(int type) : cShaderTextureDeformation(type) {}
    // Maps the clip cube of a projection into texture space, 0 to 1.
    void Bias();
};

// Horizontal and vertical angle in degrees, near and far distance.
class cShaderTextureDefTexProjMat : public cShaderTextureDeformationTextureMatrix
{
public:
    cShaderTextureDefTexProjMat() : cShaderTextureDeformationTextureMatrix(4) {}
    void Apply(float matrix[16]) override;
    void Compile() override;

    float m_fKey[2] = { 0.0f, 0.0f };
};

// Near and far distance, with the frustum of the current render camera.
class cShaderTextureDefTexProjMatCurCam : public cShaderTextureDeformationTextureMatrix
{
public:
    cShaderTextureDefTexProjMatCurCam() : cShaderTextureDeformationTextureMatrix(5) {}
    void Apply(float matrix[16]) override;
    void Compile() override;

    float m_fKey[2] = { 0.0f, 0.0f };
};
