/*
 * Pins down the arithmetic of the shader functions and the bookkeeping of their manager. A
 * function is created from a kind name and a list of values, evaluated with an input such as the
 * time, and read through its value field. Kinds that depend on a vertex take a second call with
 * the position or the coordinates. Equal functions are one shared object with a reference count,
 * and a request that cannot be met yields a constant 0 rather than null.
 */
#include "engine/shader/function/ShaderFunctionManager.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/shader/ShaderManager.h"
#include "engine/shader/function/ShaderFunction.h"
#include "support/LogFile.h"

TEST(ShaderFunction, ShapesFollowTheirInputs)
{
    // The inputs of a row go to one function in order, so that the key cursor walks on.
    const struct
    {
        const char* kind;
        std::vector<float> params;
        std::vector<float> inputs;
        std::vector<float> values;
    } cases[] = {
        { "TIME", { 2, 1 }, { 3 }, { 7 } },
        { "PARAM", { 2, 1 }, { 3 }, { 7 } },
        { "SIN", { 0, 1, 4, 0 }, { 1, 2 }, { 1, 0 } },
        { "SINPARAM2", { 1, 2, 4, 0.25f }, { 0 }, { 3 } }, // the phase in whole periods
        { "TRIANGLE", { 0, 1, 2, 0 }, { 0, 0.5f, 1, 1.5f }, { -1, 0, 1, 0 } },
        { "TRIANGLE", { 0, 1, 2, 0.5f }, { 0 }, { 0 } },     // the phase in the input's units
        { "SQUARE", { 2, 1, 2, 0 }, { 0.5f, 1, 1.5f }, { 3, 1, 1 } },
        { "SAWTOOTH", { 0, 1, 2, 0 }, { 0.5f, 2.5f }, { 0.25f, 0.25f } },
        { "INVSAWTOOTH", { 0, 1, 2, 0 }, { 0.5f, 1.5f }, { 0.25f, 0.75f } }, // rises as the saw tooth does
        { "DOUBLESIN", { 1, 2, 4, 4, 0, 0 }, { 1 }, { 3 } },
        { "KEYFRAME", { 0, 0, 1, 10, 2, 0 }, { 0.5f, 1.5f, 2.5f, -0.5f }, { 5, 5, 5, 5 } },
        { "TABLE", { 0, 0, 1, 10, 2, 0 }, { 0.5f, 1.5f, 2.5f, -0.5f }, { 0, 10, 0, 10 } },
        { "KEYFRAMEPARAM", { 0, 0, 1, 10, 3, 40 }, { 2, 0.5f, 2.5f }, { 25, 5, 32.5f } },
    };
    cShaderFunctionManager functions;
    // Keys are pairs of time and value, and inputs outside the list wrap: with a length of 2, 2.5
    // acts as 0.5 and -0.5 as 1.5. KEYFRAME interpolates and TABLE holds the last key passed. The
    // KEYFRAMEPARAM row goes from 2 back to 0.5, so the cursor must also find earlier keys; 2.5
    // then gives 10 + 30 * 0.75 = 32.5.
    for (const auto& c : cases) {
        cShaderFunction* function = functions.CreateFunction(c.kind, c.params.data(), int(c.params.size()));
        for (size_t i = 0; i < c.inputs.size(); ++i) {
            function->Evaluate(c.inputs[i]);
            EXPECT_NEAR(function->m_fValue, c.values[i], 1e-5f) << c.kind << " at " << c.inputs[i];
            EXPECT_EQ(function->m_fLastInput, c.inputs[i]) << c.kind;
        }
        // Each function is released before the next row, so the count at the end also proves that
        // none was left behind.
        functions.DeleteFunction(function);
    }
    EXPECT_EQ(functions.GetNumFunctions(), 0);
}

TEST(ShaderFunction, PerVertexShapesReadThePositionOrTheCoordinates)
{
    const float position[3] = { 1, 3, 7 };
    const float uv[2] = { 0.25f, 0.75f };
    // For the waves the delay is subtracted from the input: with X = 1 and period 4 the wave
    // stands a quarter period back, at -2. For the distances the first value picks the axis, and
    // when Y and Z are both set Y wins; with no axis set the result is 0.
    const struct
    {
        const char* kind;
        std::vector<float> params;
        float value;
    } cases[] = {
        { "WAVE", { 2, 4, 0, 0, 0, 0.25f }, 2 },        // the phase alone: a quarter period
        { "WAVE", { 2, 4, 1, 0, 0, 0 }, -2 },            // one unit of delay along X
        { "DIST", { 6, 10, 1, 20, 2, 3, 4 }, 6 },        // bits 2 and 4: only Y counts, |3 - 1| * 3
        { "DIST", { 0, 10, 1, 20, 2, 3, 4 }, 0 },
        { "DIST", { 4, 10, 1, 20, 2, 3, 4 }, 52 },       // |7 - 20| * 4
        { "WAVEUV", { 2, 4, 0, 0, 0.25f }, 2 },
        { "DISTUV", { 1, 1, 0, 4, 8 }, 3 },              // |0.25 - 1| * 4
        { "DISTUVPARAM2", { 2, 1, 0, 4, 8 }, 6 },        // |0.75 - 0| * 8
    };
    cShaderFunctionManager functions;
    for (const auto& c : cases) {
        cShaderFunction* function = functions.CreateFunction(c.kind, c.params.data(), int(c.params.size()));
        // The input common to all vertices goes in first; the call per vertex then combines it
        // with the position or the coordinates.
        function->Evaluate(0);
        // The input flags tell which call a function needs. They must agree with the kind, as the
        // coordinates hold two floats and a position three.
        if (function->m_dwInputs & FUNCTION_INPUT_VERTEX)
            function->EvaluateVertex(position);
        else
            function->EvaluateUV(uv);
        EXPECT_NEAR(function->m_fValue, c.value, 1e-5f) << c.kind << " " << c.params[0];
    }
}

TEST(ShaderFunction, EqualFunctionsAreSharedAndTheClockDrivesOnlyTimeFunctions)
{
    cShaderFunctionManager functions;
    const float sine[4] = { 0, 1, 4, 0 };
    // Kind names match in any case and are stored in the manager's own spelling, so both requests
    // give the same object.
    cShaderFunction* first = functions.CreateFunction("sin", sine, 4);
    cShaderFunction* second = functions.CreateFunction("SIN", sine, 4);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->m_nRefCount, 2);
    EXPECT_STREQ(first->m_szName, "Sin");
    cShaderFunction* param = functions.CreateFunction("SINPARAM", sine, 4);
    // Same shape and values, but driven by a parameter instead of the clock, so sharing it with
    // the time function would be wrong.
    EXPECT_NE(param, first);
    const float other[4] = { 0, 1, 4, 0.5f };
    EXPECT_NE(functions.CreateFunction("SIN", other, 4), first);
    const float seven = 7;
    cShaderFunction* constant = functions.CreateFunction("Constant", &seven, 1);
    // A constant has its value from creation on, without being evaluated.
    EXPECT_EQ(constant->m_fValue, 7);
    EXPECT_EQ(functions.GetNumFunctions(), 4);

    functions.EvaluateTimeFunction(1);
    EXPECT_NEAR(first->m_fValue, 1, 1e-6f);
    EXPECT_EQ(param->m_fValue, 0);    // its holder evaluates it
    EXPECT_EQ(constant->m_fValue, 7);
    EXPECT_EQ(functions.GetTime(), 1);

    // The first release only drops the second reference. The next one removes the function, and
    // the pointer must not be used after that.
    functions.DeleteFunction(first);
    EXPECT_EQ(functions.GetNumFunctions(), 4);
    functions.DeleteFunction(first);
    EXPECT_EQ(functions.GetNumFunctions(), 3);
    // This object lives on the stack, so the manager must recognise it as foreign and not free it.
    cShaderFunction stranger;
    functions.DeleteFunction(&stranger); // not held: ignored
    EXPECT_EQ(functions.GetNumFunctions(), 3);
}

TEST(ShaderFunction, WhatNoKindCanEvaluateBecomesALoggedConstantZero)
{
    // Opened before any function is created, so that the messages are caught.
    const test::cLogFile log;
    const struct
    {
        const char* kind;
        std::vector<float> params;
    } cases[] = {
        { "SINE", { 0, 1, 4, 0 } },
        { "KEYFRAME", {} },
        { "KEYFRAME", { 0, 1 } },                 // one key
        { "TABLE", { 0, 1, 2, 3, 4 } },           // an odd count
        { "KEYFRAME", { 1, 0, 2, 10 } },          // the first key after 0
        { "TABLEPARAM", { 0, 0, 1, 5, 1, 10 } },  // equal times
        { "KEYFRAMEPARAM2", { 0, 0, 2, 5, 1, 10 } },
    };
    cShaderFunctionManager functions;
    for (const auto& c : cases) {
        cShaderFunction* function = functions.CreateFunction(c.kind, c.params.data(), int(c.params.size()));
        // The result is usable even after a bad request, so callers can evaluate it without a null
        // check.
        ASSERT_NE(function, nullptr) << c.kind;
        EXPECT_EQ(function->m_nKind, 0) << c.kind;
        EXPECT_EQ(function->m_fValue, 0) << c.kind;
        EXPECT_EQ(function->m_dwInputs, 0u) << c.kind;
    }
    // The replacements go through the same sharing as other functions, so seven bad requests end
    // in one object.
    EXPECT_EQ(functions.GetNumFunctions(), 1); // all of them the one constant 0
    EXPECT_TRUE(log.Has("[SHADERMAN] Shader function 'SINE': unknown kind"));
    EXPECT_TRUE(log.Has("[SHADERMAN] Shader function 'TABLEPARAM': keys"));
}

TEST(ShaderFunction, KeyListsStayInsideTheirValues)
{
    // Inputs that put the key search at its ends or nowhere; the checker watches the reads.
    const float keys[6] = { 0, 0, 1, 10, 2, 0 };
    // In float, -1e-9 wrapped into a length of 2 rounds to 2 itself, just past the last key. It
    // comes twice so that the second search starts from where the first one left the cursor. NaN
    // fails every ordering comparison. The closing 0.5 shows that the function still works
    // afterwards.
    const float inputs[] = { -1e-9f, -1e-9f, 1.999999f, 0.0f, NAN, INFINITY, 0.5f };
    cShaderFunctionManager functions;
    for (const char* kind : { "KEYFRAME", "TABLE" }) {
        cShaderFunction* function = functions.CreateFunction(kind, keys, 6);
        for (const float input : inputs)
            function->Evaluate(input);
        // Halfway between the values 0 and 10 KEYFRAME gives 5, while TABLE still holds 0.
        EXPECT_FLOAT_EQ(function->m_fValue, kind[0] == 'K' ? 5.0f : 0.0f) << kind;
    }
    // Fewer values than the kind takes: the rest are 0.
    const float two[2] = { 3, 4 };
    cShaderFunction* sine = functions.CreateFunction("SIN", two, 2);
    // The count is that of the kind, not of the caller, so the evaluation can read all four
    // values.
    EXPECT_EQ(sine->m_nParams, 4);
    EXPECT_EQ(sine->m_pParams[2], 0);
}

TEST(ShaderFunction, TheShaderClockDrivesTheFunctionsOnceAFrame)
{
    // The shader manager creates the function manager and takes it away again, so none may exist
    // before or after the inner scope.
    ASSERT_EQ(g_pShaderFunctionManager, nullptr);
    {
        cShaderManager shaders;
        ASSERT_NE(g_pShaderFunctionManager, nullptr);
        const float slope[2] = { 2, 1 };
        cShaderFunction* time = g_pShaderFunctionManager->CreateFunction("TIME", slope, 2);
        shaders.Animate(0.25f);
        shaders.Animate(0.25f);
        // Animate takes the time passed since the last call: two steps of 0.25 make 0.5, and 2 *
        // 0.5 + 1 = 2. Read as an absolute time, 0.25 would give 1.5.
        EXPECT_FLOAT_EQ(time->m_fValue, 2.0f);
    }
    EXPECT_EQ(g_pShaderFunctionManager, nullptr);
}
