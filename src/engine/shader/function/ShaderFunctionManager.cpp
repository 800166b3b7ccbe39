/*
 * Turns script names and value lists into shared, reference-counted shader functions and feeds the
 * time to those that use it. A constant table fixes each kind's id, inputs, value count and class.
 * Creation looks the name up there, fills a fresh function, then either lists it or drops it for
 * an equal one already listed. The list owns the functions: releasing the last reference or
 * destroying the manager deletes them. Pipelines reach the inputs and the release through
 * callbacks installed during static initialisation.
 */
#include "engine/shader/function/ShaderFunctionManager.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/pipeline/RenderPipelineScriptParam.h"
#include "engine/shader/function/ShaderFunctionKinds.h"

cShaderFunctionManager* g_pShaderFunctionManager = nullptr;

namespace {

// Gives each class a plain function pointer for the table, since a constructor has no address. The
// object comes back as its base and is deleted through it, which the virtual destructor allows.
template <class T>
cShaderFunction* Make()
{
    return new T;
}

// One row of the kind table; the row's position is the kind id stored in m_nKind.
struct tKind
{
    // Compared without regard to case when a function is created.
    const char* m_szScript;
    // Copied into the function's own name; rows of different kinds may carry the same one.
    const char* m_szName;
    // The FUNCTION_INPUT bits copied to the function; the time bit decides whether
    // EvaluateTimeFunction feeds it.
    uint32_t m_dwInputs;
    // The number of parameters, or kCallerCount when the length of the caller's key list decides.
    int m_nCount;
    cShaderFunction* (*m_pfnMake)();
};

constexpr int kCaller = cShaderFunctionManager::kCallerCount;
constexpr uint32_t T = FUNCTION_INPUT_TIME, P = FUNCTION_INPUT_PARAM, P2 = FUNCTION_INPUT_PARAM2,
                   V = FUNCTION_INPUT_VERTEX, UV = FUNCTION_INPUT_UV;

// Order matters: CONSTANT must stay first because kConstant is 0. The row count must equal
// kNumKinds, as missing rows would be zero-filled and GetFunctionType would pass a null name to
// strcasecmp. The PARAM2 rows reuse the classes of the PARAM rows and differ in script name and
// input bit.
const tKind kKinds[cShaderFunctionManager::kNumKinds] = {
    { "CONSTANT", "Constant", 0, 1, Make<cShaderFunctionConstant> },
    { "TIME", "Time", T, 2, Make<cShaderFunctionTime> },
    { "SIN", "Sin", T, 4, Make<cShaderFunctionSin> },
    { "TRIANGLE", "Triangle", T, 4, Make<cShaderFunctionTriangle> },
    { "SQUARE", "Square", T, 4, Make<cShaderFunctionSquare> },
    { "SAWTOOTH", "SawTooth", T, 4, Make<cShaderFunctionSawTooth> },
    { "INVSAWTOOTH", "InvSawTooth", T, 4, Make<cShaderFunctionInvSawTooth> },
    { "DOUBLESIN", "DoubleSin", T, 6, Make<cShaderFunctionDoubleSin> },
    { "KEYFRAME", "KeyFrame", T, kCaller, Make<cShaderFunctionKeyFrame> },
    { "TABLE", "Table", T, kCaller, Make<cShaderFunctionTable> },
    { "WAVE", "Wave", T | V, 6, Make<cShaderFunctionWave> },
    { "DIST", "Dist", T | V, 7, Make<cShaderFunctionDist> },
    { "WAVEUV", "WaveUV", T | UV, 5, Make<cShaderFunctionWaveUV> },
    { "DISTUV", "DistUV", T | UV, 5, Make<cShaderFunctionDistUV> },
    { "PARAM", "Param", P, 2, Make<cShaderFunctionParam> },
    { "SINPARAM", "SinParam", P, 4, Make<cShaderFunctionSinParam> },
    { "TRIANGLEPARAM", "TriangleParam", P, 4, Make<cShaderFunctionTriangleParam> },
    { "SQUAREPARAM", "SquareParam", P, 4, Make<cShaderFunctionSquareParam> },
    { "SAWTOOTHPARAM", "SawToothParam", P, 4, Make<cShaderFunctionSawToothParam> },
    { "INVSAWTOOTHPARAM", "InvSawToothParam", P, 4, Make<cShaderFunctionInvSawToothParam> },
    { "DOUBLESINPARAM", "DoubleSinParam", P, 6, Make<cShaderFunctionDoubleSinParam> },
    { "KEYFRAMEPARAM", "KeyFrame", P, kCaller, Make<cShaderFunctionKeyFrameParam> },
    { "TABLEPARAM", "TableParam", P, kCaller, Make<cShaderFunctionTableParam> },
    { "WAVEPARAM", "WaveParam", P | V, 6, Make<cShaderFunctionWaveParam> },
    { "DISTPARAM", "DistParam", P | V, 7, Make<cShaderFunctionDistParam> },
    { "WAVEUVPARAM", "WaveUVParam", P | UV, 5, Make<cShaderFunctionWaveUVParam> },
    { "DISTUVPARAM", "DistUVParam", P | UV, 5, Make<cShaderFunctionDistUVParam> },
    { "PARAM2", "Param", P2, 2, Make<cShaderFunctionParam> },
    { "SINPARAM2", "SinParam", P2, 4, Make<cShaderFunctionSinParam> },
    { "TRIANGLEPARAM2", "TriangleParam", P2, 4, Make<cShaderFunctionTriangleParam> },
    { "SQUAREPARAM2", "SquareParam", P2, 4, Make<cShaderFunctionSquareParam> },
    { "SAWTOOTHPARAM2", "SawToothParam", P2, 4, Make<cShaderFunctionSawToothParam> },
    { "INVSAWTOOTHPARAM2", "InvSawToothParam", P2, 4, Make<cShaderFunctionInvSawToothParam> },
    { "DOUBLESINPARAM2", "DoubleSinParam", P2, 6, Make<cShaderFunctionDoubleSinParam> },
    { "KEYFRAMEPARAM2", "KeyFrame", P2, kCaller, Make<cShaderFunctionKeyFrameParam> },
    { "TABLEPARAM2", "TableParam", P2, kCaller, Make<cShaderFunctionTableParam> },
    { "WAVEPARAM2", "WaveParam", P2 | V, 6, Make<cShaderFunctionWaveParam> },
    { "DISTPARAM2", "DistParam", P2 | V, 7, Make<cShaderFunctionDistParam> },
    { "WAVEUVPARAM2", "WaveUVParam", P2 | UV, 5, Make<cShaderFunctionWaveUVParam> },
    { "DISTUVPARAM2", "DistUVParam", P2 | UV, 5, Make<cShaderFunctionDistUVParam> },
};

constexpr int kConstant = 0;

// Keys the evaluation can walk: pairs, at least two, the first at time 0, the times rising.
bool KeysHold(const float* values, int count)
{
    // The size and null tests come before the first read of the array.
    if (count < 4 || count % 2 || !values || values[0] != 0.0f)
        return false;
    // Compares times only, at the even places: 0, 5, 1, 7 has times 0 and 1 and passes, while 0,
    // 5, 0, 7 repeats a time and fails. The negated test also refuses a NaN time.
    for (int i = 2; i < count; i += 2)
        if (!(values[i] > values[i - 2]))
            return false;
    return true;
}

// The script parameters of pipelines read the inputs and give references back here.
[[maybe_unused]] const bool s_bLinked = [] {
    tScriptParamLinks& links = ScriptParamLinks();
    links.m_pfnFunctionInputs = [](const cShaderFunction* function) { return function->m_dwInputs; };
    links.m_pfnReleaseFunction = [](cShaderFunction* function) {
        // The manager's destructor destroys its functions whatever their counts, so a reference
        // given back once the global is null needs no more work.
        if (g_pShaderFunctionManager)
            g_pShaderFunctionManager->DeleteFunction(function);
    };
    return true;
}();

} // namespace

cShaderFunctionManager::cShaderFunctionManager()
{
    AllocFunctionsList();
}

cShaderFunctionManager::~cShaderFunctionManager()
{
    if (!m_pFunctions)
        return;
    // Outstanding references do not delay this; pointers still held elsewhere are dead afterwards.
    for (int i = 0; i < m_pFunctions->GetCount(); ++i)
        delete *m_pFunctions->GetAt(i);
    DeleteFunctionsList();
}

int cShaderFunctionManager::GetFunctionType(const char* name)
{
    if (!name)
        return kNotFound;
    // Whole names are compared, so "sin" gives 2 and does not match SINPARAM.
    for (int kind = 0; kind < kNumKinds; ++kind)
        if (strcasecmp(kKinds[kind].m_szScript, name) == 0)
            return kind;
    return kNotFound;
}

int cShaderFunctionManager::GetFunctionParamCount(int kind)
{
    return kind >= 0 && kind < kNumKinds ? kKinds[kind].m_nCount : 0;
}

const char* cShaderFunctionManager::GetFunctionScriptName(int kind)
{
    return kind >= 0 && kind < kNumKinds ? kKinds[kind].m_szScript : "";
}

// The result is not in the list, so it belongs to the caller. For a key list the real count must
// be passed, not the table's -1.
cShaderFunction* cShaderFunctionManager::InstanceNewFunction(int kind, int count)
{
    if (kind < 0 || kind >= kNumKinds)
        return nullptr;
    const tKind& k = kKinds[kind];
    cShaderFunction* function = k.m_pfnMake();
    function->m_nKind = kind;
    function->m_dwInputs = k.m_dwInputs;
    snprintf(function->m_szName, sizeof(function->m_szName), "%s", k.m_szName);
    function->Allocate(count);
    return function;
}

// Goes back through CreateFunction, which cannot recurse further because CONSTANT is in the table
// and takes a fixed count. Repeated failures share one listed constant 0.
cShaderFunction* cShaderFunctionManager::Substitute(const char* name, const char* why)
{
    Printf(CH_SHADERMAN, "Shader function '%s': %s; a constant 0 stands in\n", name ? name : "", why);
    const float zero = 0.0f;
    return CreateFunction("CONSTANT", &zero, 1);
}

cShaderFunction* cShaderFunctionManager::CreateFunction(const char* name, const float* values, int count)
{
    guard(cShaderFunctionManager::CreateFunction);
    // A null array counts as no values, so a kind with a fixed count gets all zeros.
    if (count < 0 || !values)
        count = 0;
    const int kind = GetFunctionType(name);
    if (kind == kNotFound)
        return Substitute(name, "unknown kind");
    int n = kKinds[kind].m_nCount;
    if (n == kCallerCount) {
        if (!KeysHold(values, count))
            return Substitute(name, "keys need an even count of at least 4 values, the first time 0 and the times rising");
        n = count;
    }
    // Values beyond the kind's count are ignored. TIME takes two, so a caller giving just 3 gets 3
    // and 0.
    cShaderFunction* function = InstanceNewFunction(kind, n);
    // Values the caller did not give are 0 rather than read past its array.
    for (int i = 0; i < n; ++i)
        function->m_pParams[i] = i < count ? values[i] : 0.0f;
    // A constant has no input bits, so no time feed reaches it and its value must be set here.
    if (kind == kConstant)
        function->m_fValue = function->m_pParams[0];

    if (!m_pFunctions)
        AllocFunctionsList();
    // Kind ids are compared, not classes, so PARAM and PARAM2 with equal values stay apart, as
    // their inputs differ. Holders of a shared function also share its value and last input.
    for (int i = 0; i < m_pFunctions->GetCount(); ++i) {
        cShaderFunction* other = *m_pFunctions->GetAt(i);
        if (other->m_nKind != kind || other->m_nParams != n)
            continue;
        int same = 0;
        while (same < n && other->m_pParams[same] == function->m_pParams[same])
            ++same;
        if (same == n) {
            delete function;
            ++other->m_nRefCount;
            return other;
        }
    }
    // A new function starts with a count of 1, which is already the caller's reference.
    m_pFunctions->Insert(function);
    return function;
    unguard;
}

void cShaderFunctionManager::DeleteFunction(cShaderFunction* function)
{
    guard(cShaderFunctionManager::DeleteFunction);
    if (!m_pFunctions || !function)
        return;
    // Searching by address first means a pointer that is not listed is never dereferenced.
    for (int i = 0; i < m_pFunctions->GetCount(); ++i) {
        if (*m_pFunctions->GetAt(i) != function)
            continue;
        if (--function->m_nRefCount <= 0) {
            delete function;
            m_pFunctions->RemoveFast(i);
        }
        return;
    }
    unguard;
}

void cShaderFunctionManager::EvaluateTimeFunction(float time)
{
    guard(cShaderFunctionManager::EvaluateTimeFunction);
    m_fTime = time;
    if (!m_pFunctions)
        return;
    const int count = m_pFunctions->GetCount();
    for (int i = 0; i < count; ++i) {
        cShaderFunction* function = *m_pFunctions->GetAt(i);
        // Waves and distances with the time bit only store the time here; their value comes later,
        // from the per-vertex call.
        if (function->m_dwInputs & FUNCTION_INPUT_TIME)
            function->Evaluate(time);
    }
    unguard;
}

void cShaderFunctionManager::AllocFunctionsList()
{
    if (!m_pFunctions)
        m_pFunctions = new cList<cShaderFunction*>(64, 16);
}

void cShaderFunctionManager::DeleteFunctionsList()
{
    if (!m_pFunctions)
        return;
    m_pFunctions->Reset();
    delete m_pFunctions;
    // Null lets CreateFunction allocate a new list and makes the other methods see an empty
    // manager.
    m_pFunctions = nullptr;
}
