/*
 * Checks two containers for pipeline parameters. The script container holds shader functions and
 * states by slot, and keeps lists of the slots whose functions read the first or second parameter
 * value. Its functions are shared, counted objects of the function manager, so replacing, deleting
 * and destroying must each give a reference back. The other container is a block of bytes in which
 * values are placed by offset.
 */
#include "engine/render/pipeline/RenderPipelineScriptParam.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/function/ShaderFunctionManager.h"

namespace {

// Copies a list of slot numbers for comparison; a null list counts as empty.
std::vector<int> Slots(const cList<uint8_t>* list)
{
    std::vector<int> slots;
    for (int i = 0; list && i < list->GetCount(); ++i)
        slots.push_back(*list->GetAt(i));
    return slots;
}

// The program's function manager for the scope.
class cFunctionsInPlace
{
public:
    // The global pointer must stay set until the parameter container is gone, so the test declares
    // this object outside the container's scope.
    cFunctionsInPlace() { g_pShaderFunctionManager = &m_Functions; }
    ~cFunctionsInPlace() { g_pShaderFunctionManager = nullptr; }
    cFunctionsInPlace(const cFunctionsInPlace&) = delete;
    cFunctionsInPlace& operator=(const cFunctionsInPlace&) = delete;

    // The second value is fixed at 0, so two calls with the same kind and first value ask for the
    // same function and share it.
    cShaderFunction* Make(const char* kind, float first)
    {
        const float values[2] = { first, 0 };
        return m_Functions.CreateFunction(kind, values, 2);
    }

    cShaderFunctionManager m_Functions;
};

} // namespace

TEST(RenderPipelineScriptParam, ParameterFunctionsAreListedOncePerSlot)
{
    cFunctionsInPlace functions;
    {
        cRenderPipelineScriptParam params;
        params.AllocFunctions(5);
        EXPECT_EQ(params.GetFunction(4), nullptr);
        params.SetFunction(0, functions.Make("CONSTANT", 1));
        for (int i = 1; i <= 3; ++i)
            params.SetFunction(i, functions.Make("PARAM", float(i)));
        params.SetFunction(4, functions.Make("PARAM2", 9));
        EXPECT_EQ(Slots(params.m_pParamFunctions), (std::vector<int>{ 1, 2, 3 }));
        EXPECT_EQ(Slots(params.m_pParam2Functions), (std::vector<int>{ 4 }));

        // The last one moves into the hole.
        params.DeleteFunction(1);
        // Removal does not keep the order: slot 1 leaves the list 1, 2, 3 and slot 3 takes its
        // place, giving 3, 2.
        EXPECT_EQ(Slots(params.m_pParamFunctions), (std::vector<int>{ 3, 2 }));
        EXPECT_EQ(params.m_nParamFunctions, 2);
        params.DeleteFunction(1); // an empty slot

        // A function replaced in its slot gives its reference back and leaves the list.
        cShaderFunction* shared = functions.Make("PARAM", 2);
        // One reference belongs to slot 2 and the other to this test.
        EXPECT_EQ(shared->m_nRefCount, 2);
        params.SetFunction(2, functions.Make("CONSTANT", 5));
        EXPECT_EQ(shared->m_nRefCount, 1);
        EXPECT_EQ(Slots(params.m_pParamFunctions), (std::vector<int>{ 3 }));
        // Gives back the test's own reference; without this the count of functions at the end
        // would not be 0.
        functions.m_Functions.DeleteFunction(shared);

        // One reading both parameter values is in both lists, and leaves both.
        cShaderFunction* both = functions.Make("PARAM", 7);
        // Set before the function goes into its slot, so that SetFunction sees both inputs.
        both->m_dwInputs = FUNCTION_INPUT_PARAM | FUNCTION_INPUT_PARAM2;
        params.SetFunction(1, both);
        EXPECT_EQ(Slots(params.m_pParamFunctions), (std::vector<int>{ 3, 1 }));
        EXPECT_EQ(Slots(params.m_pParam2Functions), (std::vector<int>{ 4, 1 }));
        params.DeleteFunction(1);
        EXPECT_EQ(Slots(params.m_pParam2Functions), (std::vector<int>{ 4 }));

        params.AllocStates(3);
        params.SetState(2, 0xFFu);
        // States that were allocated but not set read as 0.
        EXPECT_EQ(params.GetState(0), 0u);
        EXPECT_EQ(params.GetState(2), 0xFFu);
    }
    // The container gave every reference back.
    EXPECT_EQ(functions.m_Functions.GetNumFunctions(), 0);
}

TEST(RenderPipelineParam, ValuesLandAtTheirOffsets)
{
    cRenderPipelineParam param;
    EXPECT_EQ(param.GetData(), nullptr);
    param.Init(16);
    // A second Init replaces the first size, 16 bytes here, with the new one.
    param.Init(128);
    EXPECT_EQ(param.GetSize(), 128u);
    param.SetFloat(4, 5.5f);
    param.SetInt(8, -3);
    EXPECT_EQ(param.GetFloat(4), 5.5f);
    EXPECT_EQ(param.GetInt(8), -3);
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i) + 0.5f;
    // Offsets are in bytes. Sixteen floats from 64 on fill the block exactly to its end at 128,
    // the last one at 64 + 15 * 4 = 124.
    param.SetPipelineMatrixParam(64, matrix);
    EXPECT_EQ(param.GetFloat(64), 0.5f);
    EXPECT_EQ(param.GetFloat(124), 15.5f);
    EXPECT_EQ(param.GetFloat(4), 5.5f);
}
