/*
 * Builds texture and vertex deformations from shader functions and compares the resulting matrices
 * and vertices with values worked out by hand. Every parameter is a function made by the global
 * function manager, which the fixture creates before a test and removes afterwards. A deformation
 * reads the current values of its functions, so a time function must be evaluated before the
 * deformation is applied.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>

#include "engine/core/math/Matrix.h"
#include "engine/shader/deform/ShaderTextureDeformation.h"
#include "engine/shader/deform/ShaderVertexDeformation.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfaceScript.h"

namespace {

// The locals of a test body are destroyed before the fixture, so the manager outlives the
// deformations that hold its functions.
class ShaderDeformation : public ::testing::Test
{
protected:
    ShaderDeformation() { g_pShaderFunctionManager = new cShaderFunctionManager; }
    ~ShaderDeformation() override
    {
        delete g_pShaderFunctionManager;
        g_pShaderFunctionManager = nullptr;
    }

    static cShaderFunction* Constant(float value)
    {
        return g_pShaderFunctionManager->CreateFunction("CONSTANT", &value, 1);
    }
    static void SetConstants(cShaderTextureDeformation& deformation, std::initializer_list<float> values)
    {
        // Fills the parameters from index 0 in the order given; the list may not be longer than
        // the deformation's parameter array. Whatever pointer was there is overwritten, not
        // released.
        int i = 0;
        for (float value : values)
            deformation.m_pParams[i++] = Constant(value);
    }
    // (u, v) through the two-component part of the matrix.
    static void Map(const float* m, float u, float v, float* out)
    {
        // The coordinates act as the row vector (u, v, 1), so the translation sits in elements 8
        // and 9. The texture matrix and projection tests below read a translation from the fourth
        // row instead, elements 12 to 14.
        out[0] = u * m[0] + v * m[4] + m[8];
        out[1] = u * m[1] + v * m[5] + m[9];
    }
    static void Identity(float* m) { std::copy(g_mIdentity44, g_mIdentity44 + 16, m); }
};

} // namespace

TEST_F(ShaderDeformation, RotateScaleAndTranslateMoveTheCoordinates)
{
    float m[16];
    Identity(m);
    cShaderTextureDeformationRotate rotate;
    // The centre is (0.5, 0.5) and the angle is in degrees. The point (1, 0.5) lies half a unit to
    // the right of the centre, and a quarter turn takes it to (0.5, 1).
    SetConstants(rotate, { 0.5f, 0.5f, 90.0f });
    rotate.Apply(m);
    float uv[2];
    Map(m, 1.0f, 0.5f, uv);
    EXPECT_NEAR(uv[0], 0.5f, 1e-6f);
    EXPECT_NEAR(uv[1], 1.0f, 1e-6f);

    Identity(m);
    cShaderTextureDeformationScale scale;
    // Scaling by 2 about the centre 0.5 needs a translation of 0.5 - 0.5 * 2 = -0.5, so that 0.5
    // maps to itself.
    SetConstants(scale, { 0.5f, 0.5f, 2.0f, 2.0f });
    scale.Apply(m);
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[5], 2.0f);
    EXPECT_EQ(m[8], -0.5f);
    EXPECT_EQ(m[9], -0.5f);

    // A scroll of 0.25 a second after 1,000 seconds keeps its translation below 128.
    for (const float offset : { 250.0f, -250.0f }) {
        Identity(m);
        cShaderTextureDeformationTranslate translate;
        SetConstants(translate, { offset, 0.0f });
        translate.Apply(m);
        // 250 - 128 = 122, and the sign is kept. Taking off whole units does not move a repeating
        // texture, and a smaller number leaves more float precision for the fraction.
        EXPECT_EQ(m[8], offset > 0 ? 122.0f : -122.0f);
        EXPECT_EQ(m[9], 0.0f);
    }
}

TEST_F(ShaderDeformation, TheTextureMatrixFollowsOnlyTranslationsThatHaveAnInput)
{
    cShaderTextureDeformationTextureMatrix fixed;
    // Nine values in groups of three: rotation, scale and translation. Scales 2 and 4 become 0.5
    // and 0.25 in the matrix.
    SetConstants(fixed, { 0, 0, 0, 2, 4, 1, 0.25f, 0.5f, 0 });
    fixed.Compile();
    // Constants have no input, so Compile finds nothing that could move.
    EXPECT_EQ(fixed.m_bAnimated, 0);
    float m[16];
    Identity(m);
    fixed.Apply(m);
    EXPECT_FLOAT_EQ(m[0], 0.5f);  // the scales are inverted
    EXPECT_FLOAT_EQ(m[5], 0.25f);
    EXPECT_FLOAT_EQ(m[12], 0.25f);
    EXPECT_FLOAT_EQ(m[13], 0.5f);
    EXPECT_EQ(m[15], 1.0f);

    cShaderTextureDeformationTextureMatrix moving;
    SetConstants(moving, { 0, 0, 0, 1, 1, 1, 0, 0, 0 });
    const float time[] = { 1.0f, 0.0f };
    // SetConstants has already put a constant here. It is released before the pointer is replaced,
    // or its reference would stay in the manager.
    g_pShaderFunctionManager->DeleteFunction(moving.m_pParams[6]);
    moving.m_pParams[6] = g_pShaderFunctionManager->CreateFunction("TIME", time, 2);
    moving.Compile();
    EXPECT_EQ(moving.m_bAnimated, 1);
    // With slope 1 and offset 0 the function returns the time itself, so the translation must be
    // 3. Apply takes the value from here, so the clock has to run first.
    g_pShaderFunctionManager->EvaluateTimeFunction(3.0f);
    Identity(m);
    moving.Apply(m);
    EXPECT_FLOAT_EQ(m[12], 3.0f);
}

TEST_F(ShaderDeformation, ProjectionsMapTheFrustumIntoTextureSpace)
{
    cShaderTextureDefTexProjMat projection;
    // The angles are 90 degrees and the depth runs from 1 to 3. The cotangent of 45 degrees is 1,
    // halved by the bias, with v turned upside down. The depth factor is 3 / (3 - 1) = 1.5, which
    // gives 1.25 and -0.75 after the bias: depth 1 maps to 0.5 and depth 3 to 1 once divided by w.
    SetConstants(projection, { 90.0f, 90.0f, 1.0f, 3.0f });
    projection.Compile();
    const float* p = projection.m_mMatrix;
    // 1 and -1 before the bias into 0..1.
    EXPECT_NEAR(p[0], 0.5f, 1e-6f);
    EXPECT_NEAR(p[5], -0.5f, 1e-6f);
    EXPECT_NEAR(p[8], 0.5f, 1e-6f);
    EXPECT_NEAR(p[10], (1.5f + 1.0f) * 0.5f, 1e-6f);
    EXPECT_NEAR(p[14], -1.5f * 0.5f, 1e-6f);
    // Copies z into w, which makes the later division a perspective one.
    EXPECT_EQ(p[11], 1.0f);
    EXPECT_EQ(projection.m_fKey[0], 90.0f);

    // Frustums that would divide by zero keep the matrix there was.
    const struct
    {
        // An angle of 0 has no finite cotangent, and equal near and far planes make the depth
        // factor's divisor 0.
        float horizontal, vertical, zNear, zFar;
    } cases[] = { { 0, 90, 1, 3 }, { 90, 0, 1, 3 }, { 90, 90, 2, 2 } };
    for (const auto& c : cases) {
        cShaderTextureDefTexProjMat broken;
        SetConstants(broken, { c.horizontal, c.vertical, c.zNear, c.zFar });
        float m[16];
        Identity(m);
        broken.Apply(m);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m[i], g_mIdentity44[i]) << c.horizontal << " " << c.vertical << " " << i;
    }

    cShaderTextureDefTexProjMatCurCam camera;
    SetConstants(camera, { 1.0f, 1.0f });
    float m[16];
    Identity(m);
    camera.Apply(m);
    // No camera is set up here, so there are no values to compare with; the matrix must merely
    // hold no infinity or NaN.
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m[i])) << i;
}

TEST_F(ShaderDeformation, ComponentsJoinTheirFunctionsAndMoveVerticesAlongNormals)
{
    // Components 0 to 2 offset X, Y and Z, 3 pushes along the normal, and 5 offsets the normal's
    // Y. Operations join the functions strictly from left to right: 1, 2 and 4 with add and
    // multiply give 12, where the usual precedence would give 9.
    cShaderInterfaceVertexDeformation description;
    const struct
    {
        int component;
        std::initializer_list<float> values;
        std::initializer_list<int> ops;
    } components[] = {
        { 0, { 2, 3 }, { 3 } },     // multiplied: 6
        { 1, { 2, 3 }, { 2 } },     // added: 5
        { 2, { 0.5f }, {} },
        { 3, { 0.1f }, {} },        // along the normal
        { 5, { 1, 2, 4 }, { 2, 3 } },  // (1 + 2) * 4
    };
    for (const auto& c : components) {
        for (float value : c.values)
            description.m_Functions[c.component].Insert(new cShaderInterfaceFunction(value));
        for (int op : c.ops)
            description.m_Ops[c.component].Insert(op);
    }
    cShaderVertexDeformation deformation;
    deformation.SetInterfaceVertexDeformation(&description);

    struct tVertex
    {
        float position[3];
        float normal[3];
        float uv[2];
    };
    const tVertex source[2] = { { { 0, 0, 0 }, { 0, 1, 0 }, { 0, 0 } }, { { 1, 1, 1 }, { 1, 0, 0 }, { 0, 0 } } };
    tVertex target[2] = { source[0], source[1] };
    // The offsets are added to the source values, and one stride serves both vertex arrays.
    deformation.Deform(source[0].position, source[0].normal, source[0].uv, target[0].position, target[0].normal,
                       int(sizeof(tVertex)), 2);
    // The first vertex gets Y = 5 + 0.1, the second X = 1 + 6 + 0.1. The push uses the source
    // normal: with the deformed one, of length 13, the first Y would be 6.3. Normals are not
    // brought back to unit length.
    const float positions[2][3] = { { 6, 5.1f, 0.5f }, { 7.1f, 6, 1.5f } };
    const float normals[2][3] = { { 0, 13, 0 }, { 1, 12, 0 } };
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(target[v].position[i], positions[v][i]) << v << " " << i;
            EXPECT_FLOAT_EQ(target[v].normal[i], normals[v][i]) << v << " " << i;
        }
}

TEST_F(ShaderDeformation, PerVertexFunctionsReadTheSourcePosition)
{
    cShaderInterfaceVertexDeformation description;
    auto* dist = new cShaderInterfaceFunction;
    dist->SetName("DIST");
    // The first value selects the axis, the next three are the centre and the last three the scale
    // per axis.
    const float params[] = { 1, 0, 0, 0, 2, 0, 0 };  // |X| * 2
    for (int i = 0; i < 7; ++i)
        dist->SetParam(i, params[i]);
    description.m_Functions[1].Insert(dist);
    cShaderVertexDeformation deformation;
    deformation.SetInterfaceVertexDeformation(&description);
    const float source[2][3] = { { 1, 0, 0 }, { -3, 0, 0 } };
    float target[2][3] = { { 1, 0, 0 }, { -3, 0, 0 } };
    // Normals and coordinates may be null here because no component of this description uses them.
    deformation.Deform(source, nullptr, nullptr, target, nullptr, int(sizeof(source[0])), 2);
    EXPECT_FLOAT_EQ(target[0][1], 2.0f);
    EXPECT_FLOAT_EQ(target[1][1], 6.0f);
}
