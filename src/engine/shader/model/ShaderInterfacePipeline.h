#pragma once
// The description of a custom pipeline: the registered class name, the stages
// described inside its block, its drawing states (-1 where none was set) and its
// parameter functions (null where none was set), each by index.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "engine/shader/model/ShaderInterfaceTexture.h"

class cShaderInterfaceFunction;
class cShaderInterfaceStage;

class cShaderInterfacePipeline
{
public:
    cShaderInterfacePipeline() = default;
    virtual ~cShaderInterfacePipeline();
    cShaderInterfacePipeline(const cShaderInterfacePipeline&) = delete;
    cShaderInterfacePipeline& operator=(const cShaderInterfacePipeline&) = delete;

    void SetName(const char* name);
    void AddStage(cShaderInterfaceStage* stage);
    // Negative indexes lie outside the lists and are not stored.
    void AddState(int index, int value);
    // Takes the function; one already at the index is destroyed.
    void AddFunction(int index, cShaderInterfaceFunction* function);

    // No range checks: callers keep i below the counts.
    cShaderInterfaceStage* GetStage(int i) const { return *m_Stages.GetAt(i); }
    int GetState(int i) const { return *m_States.GetAt(i); }
    cShaderInterfaceFunction* GetFunction(int i) const { return *m_Functions.GetAt(i); }
    int GetNumStages() const { return m_Stages.GetCount(); }
    int GetNumStates() const { return m_States.GetCount(); }
    int GetNumFunctions() const { return m_Functions.GetCount(); }
    int GetNumTextures(int stage) const;
    // The name pointer is shared, not copied.
    tShaderTextureEntry GetTexture(int stage, int entry) const;
    const char* GetName() const { return m_szName; }

    // Drops the invalid stages and empties the slots of invalid functions; always true.
    bool CheckValidation();

private:
    char* m_szName = nullptr;  // owned
    cList<cShaderInterfaceStage*> m_Stages{ 2, 4 };
    cList<int32_t> m_States{ 6, 16 };
    cList<cShaderInterfaceFunction*> m_Functions{ 4, 4 };
};
