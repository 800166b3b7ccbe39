#pragma once
// The description of one shader, as its script fills it: shader-wide settings, the
// passes, an optional custom pipeline and the vertex deformation. Plain records of
// numbers and names; nothing here touches the device or loads a texture.
// - CheckValidation runs once, before the build reads the records: it destroys what
//   cannot be drawn and resets what can be repaired, and logs nothing. True when a
//   pass survives or there is a pipeline.
// - The script commands write into the description of the one load under way (the
//   load context); SetLoadInstance starts a load, EndShader ends it. One script runs
//   at a time.

#include <cstdint>

#include "engine/core/containers/List.h"

class cShaderInterfaceFunction;
class cShaderInterfacePass;
class cShaderInterfacePipeline;
struct lua_State;

// Shader flags.
enum : uint32_t
{
    SHADER_FLAG_LIGHTMAP = 0x1,
    SHADER_FLAG_NOSHADOWS = 0x2,
    SHADER_FLAG_TEXTUREMATRIX = 0x40,
};

class cShaderInterfaceState
{
public:
    cShaderInterfaceState() = default;
    virtual ~cShaderInterfaceState() = default;

    int32_t m_nUserFlags = 0;
    uint32_t m_dwFlags = 0;
    int32_t m_nBufferType = 0;
    int32_t m_nMaterial = 0;
    float m_fTessSize = 0.0f;
    int32_t m_nCompileMethod = 0;
};

class cShaderInterfaceVertexDeformation
{
public:
    // X, Y, Z, the displacement along the normal, then the normal's X, Y, Z.
    static constexpr int kNumComponents = 7;

    cShaderInterfaceVertexDeformation() = default;
    virtual ~cShaderInterfaceVertexDeformation();
    cShaderInterfaceVertexDeformation(const cShaderInterfaceVertexDeformation&) = delete;
    cShaderInterfaceVertexDeformation& operator=(const cShaderInterfaceVertexDeformation&) = delete;

    // A component keeps its valid functions up to one more than its operations, then
    // at most one operation fewer than its functions; true when a function is left.
    bool CheckValidation();

    cList<cShaderInterfaceFunction*> m_Functions[kNumComponents]{ { 1, 1 }, { 1, 1 }, { 1, 1 }, { 1, 1 },
                                                                   { 1, 1 }, { 1, 1 }, { 1, 1 } };  // owned
    cList<int32_t> m_Ops[kNumComponents]{ { 1, 1 }, { 1, 1 }, { 1, 1 }, { 1, 1 }, { 1, 1 }, { 1, 1 }, { 1, 1 } };
};

class cShaderInterfaceScript
{
public:
    cShaderInterfaceScript();
    virtual ~cShaderInterfaceScript();
    cShaderInterfaceScript(const cShaderInterfaceScript&) = delete;
    cShaderInterfaceScript& operator=(const cShaderInterfaceScript&) = delete;

    bool CheckValidation();

    // A new pipeline description; an earlier one is destroyed.
    void SetPipeline(cShaderInterfacePipeline* pipeline);

    cShaderInterfaceState* m_pState;                  // owned
    cList<cShaderInterfacePass*> m_Passes{ 1, 1 };    // owned, in script order
    cShaderInterfacePipeline* m_pPipeline = nullptr;  // owned
    cShaderInterfaceVertexDeformation* m_pVertexDeformation;  // owned; null after a failed validation

    // The script vocabulary: the error hook, the commands and the constants as globals.
    static void ExportLoadingFuctions(lua_State* L);
    // Starts the load of the instance; the name is kept, not copied, until the load ends.
    static void SetLoadInstance(cShaderInterfaceScript* instance, const char* shaderName);
    // The instance of the load under way; null once EndShader has run.
    static cShaderInterfaceScript* GetLoadInstance();
    // 1 when every item of the mask is there; one line on SHADERMAN for each missing one.
    static int ShaderInterfaceCheckInstanceFunction(int mask);
    // The error hook: logs the run-time error of a script with the shader's name.
    static int LuaErrorMessage(lua_State* L);
};
