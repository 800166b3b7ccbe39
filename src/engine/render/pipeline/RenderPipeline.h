#pragma once
// The render pipeline: a drawing strategy a shader script names in place of the
// fixed passes. One shared, counted instance exists per class (the pipeline manager
// hands it out); each shader that uses it owns its script parameters and parameter
// block, which the class sizes and pre-fills through the queries below. The base,
// class "GenericPipeline", answers 0 to every query and draws nothing.

#include <cstdint>

class cRSD;
class cRenderPipelineParam;
class cRenderPipelineScriptParam;
struct lua_State;

class cRenderPipeline
{
public:
    cRenderPipeline() = default;
    cRenderPipeline(const cRenderPipeline&) = delete;
    cRenderPipeline& operator=(const cRenderPipeline&) = delete;

    virtual const char* GetClassName() const { return "GenericPipeline"; }
    virtual ~cRenderPipeline();
    // The only way the system destroys an instance: the manager calls it at the last release.
    virtual void DeleteFunction();
    // Draws the geometry with the shader's two parameter values, script parameters and block.
    virtual void Process(cRSD* geometry, const float* shaderParams, cRenderPipelineScriptParam* scriptParams,
                         cRenderPipelineParam* param, const float* world) {}
    virtual int GetParamSize() const { return 0; }
    virtual int GetNumMinScriptTextures() const { return 0; }
    virtual int GetNumMaxScriptTextures() const { return 0; }
    virtual int GetNumScriptStates() const { return 0; }
    virtual int GetNumScriptFunctions() const { return 0; }
    virtual void SetDefaultScriptStates(cRenderPipelineScriptParam* scriptParams) {}
    virtual void SetDefaultScriptFunctions(cRenderPipelineScriptParam* scriptParams) {}
    virtual void SetDefaultPipelineParam(cRenderPipelineParam* param) {}
    // Bytes this instance keeps across a device reset, written by Precache and read by Restore.
    virtual int GetPrecacheSize() const { return 0; }
    virtual void Precache(void* block) {}
    virtual void DestroyPlatformData() {}
    virtual void Restore(const void* block) {}

    static void* InstanceFunction();
    static void RegisterLuaInterface(lua_State* state) {}

    int32_t m_nRefCount = 1;
    // The stream-data class names that go with the class: the array is the pipeline's
    // (from the counted allocator), the names are constants.
    const char** m_ppStreamClasses = nullptr;
    int32_t m_nStreamClasses = 0;
};

// The base of the geometry pipelines, class "GenericGeometryPipeline"; not registered,
// so no shader names it.
class cRenderGeometryPipeline : public cRenderPipeline
{
public:
    const char* GetClassName() const override { return "GenericGeometryPipeline"; }
    ~cRenderGeometryPipeline() override = default;

    static void RegisterLuaInterface(lua_State* state) {}
};
