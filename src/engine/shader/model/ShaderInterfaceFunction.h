#pragma once
// The description of one shader function: a kind name as the script spells it and
// its parameters, read from the script's arguments. The runtime function is made
// from it by the function manager, shared with every equal one.
// - A number (or a text Lua reads as one) is the constant of that value.
// - A kind of fixed count takes that many numbers; a key-list kind, and a name of
//   no kind, first take a pair count p, then 2p numbers. Reading stops at the first
//   argument that is not a number.
// - Validation fails a function that is short of parameters, one of no kind, and a
//   key list that is not an even count of at least 4 values with key times from 0
//   strictly rising: its holder then resets or drops it.

#include <cstdint>

#include "engine/core/containers/List.h"

class cShaderFunction;
struct lua_State;

// A script number as a 32-bit float, and as a 32-bit integer truncated toward zero;
// values past the range saturate, and a value that is no number gives 0.
float ScriptFloat(double value);
int32_t ScriptInt(double value);

class cShaderInterfaceFunction
{
public:
    cShaderInterfaceFunction() = default;
    // The constant of that value.
    explicit cShaderInterfaceFunction(float value) { Load(value); }
    virtual ~cShaderInterfaceFunction();
    cShaderInterfaceFunction(const cShaderInterfaceFunction&) = delete;
    cShaderInterfaceFunction& operator=(const cShaderInterfaceFunction&) = delete;

    // Reads one function from Lua argument index on; the index of the first argument
    // it did not read. An argument that is neither a number nor a text is not read:
    // the function is left empty and the index is answered unchanged.
    int Load(lua_State* L, int index);
    void Load(float value);
    void SetName(const char* name);
    void ClearName();
    // Zeros are appended until the list has the element.
    void SetParam(int index, float value);

    // The parameter count of the kind, any letter case; -1 for the key lists and no kind.
    static int GetNumParams(const char* name);
    bool CheckValidation() const;
    // A shared runtime function; the caller holds one reference.
    cShaderFunction* GetShaderFunction() const;

    const char* GetName() const { return m_szName; }
    int GetNumValues() const { return m_Params.GetCount(); }
    float GetValue(int index) const { return *m_Params.GetAt(index); }

private:
    char* m_szName = nullptr;   // owned
    cList<float> m_Params{ 1, 1 };
};
