#pragma once
// The one manager of the program's shader functions.
// - CreateFunction makes a function from a kind name (any letter case) and its
//   values, or hands out an equal one (same kind, count and values) with one more
//   reference; it never answers null: an unknown kind, and a key list that is not
//   an even count of at least 4 values with key times from 0 strictly rising, get
//   a constant 0 in their place, logged on "SHADERMAN";
// - DeleteFunction takes one reference off and destroys the function at the last;
//   a function it does not hold is ignored;
// - EvaluateTimeFunction feeds the shader time to every time-driven function, once
//   a frame; parameter-driven and per-vertex functions are evaluated by their holders.

#include <cstdint>

#include "engine/core/containers/List.h"

class cShaderFunction;

class cShaderFunctionManager
{
public:
    static constexpr int kNumKinds = 40;
    static constexpr int kNotFound = -1;
    static constexpr int kCallerCount = -1; // the count table's entry for the key lists

    cShaderFunctionManager();
    virtual ~cShaderFunctionManager();
    cShaderFunctionManager(const cShaderFunctionManager&) = delete;
    cShaderFunctionManager& operator=(const cShaderFunctionManager&) = delete;

    // The kind id of a script name, kNotFound when none.
    static int GetFunctionType(const char* name);
    // The number of values a kind takes, kCallerCount for the key lists; 0 for no kind.
    static int GetFunctionParamCount(int kind);
    static const char* GetFunctionScriptName(int kind);
    // A new function of the kind with count parameters, not filled.
    static cShaderFunction* InstanceNewFunction(int kind, int count);

    // The caller holds one reference of the answer.
    cShaderFunction* CreateFunction(const char* name, const float* values, int count);
    void DeleteFunction(cShaderFunction* function);
    void EvaluateTimeFunction(float time);

    void AllocFunctionsList();
    // Forgets the list without destroying the functions in it.
    void DeleteFunctionsList();

    int GetNumFunctions() const { return m_pFunctions ? m_pFunctions->GetCount() : 0; }
    cShaderFunction* GetFunction(int index) const { return *m_pFunctions->GetAt(index); }
    float GetTime() const { return m_fTime; }

private:
    cShaderFunction* Substitute(const char* name, const char* why);

    cList<cShaderFunction*>* m_pFunctions = nullptr;
    float m_fTime = 0.0f;
};

// Made by the shader manager when missing; render pipelines make their functions here too.
extern cShaderFunctionManager* g_pShaderFunctionManager;
