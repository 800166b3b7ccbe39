#pragma once
// The shader manager. Stand-in until the shader system lands:
// - a shader is the global script function of its name in the shader scripts'
//   state ("ShaderManager"): LoadShader runs it, and a shader whose function is
//   missing or fails is not loaded ("Couldn't load shader '%s'", index -1); no
//   passes are compiled yet, and the scripts themselves are not run yet;
// - shaders are shared by name (compared exactly) with a reference count; the
//   last release frees the slot, which the next shader takes;
// - a device reset keeps each shader's name, slot and references in the precache
//   block and runs its function again on restore;
// - the script state carries the renderer's capabilities for the scripts;
// - with m_bAnswerEveryName on (the render interface's manager has it on), a name without a working
//   function still loads, as a record of zero words, so that levels load their
//   shaders without falling back.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class cFile;
class cRenderTarget;
struct lua_State;

// A pass of a shader, as far as its blend state goes.
struct tShaderPass
{
    int32_t m_bBlend = 0;      // the pass has a blend state
    int32_t m_nBlendMode = 0;  // its mode value
};

// A loaded shader: its name, its flags (bit 0: it blends), its alpha, its passes and,
// for shaders that draw into a texture, their render target.
class cShader
{
public:
    cShader() = default;
    explicit cShader(const char* name) : m_Name(name ? name : "") {}
    virtual ~cShader() = default;

    const char* GetName() const { return m_Name.c_str(); }
    void SetName(const char* name) { m_Name = name ? name : ""; }

    int32_t m_nRefCount = 1;
    int32_t m_nBspDuplicate = -1;
    float m_fParam1 = 0.0f;
    float m_fParam2 = 0.0f;
    uint16_t m_wPassMask = 0;
    cRenderTarget* m_pRenderTarget = nullptr;
    uint32_t m_dwFlags = 0;
    float m_fAlpha = 1.0f;
    std::vector<tShaderPass> m_Passes;
    // The state words the level tests, and the index of the shader's material.
    uint32_t m_dwState1 = 0;
    uint32_t m_dwState2 = 0;
    uint32_t m_dwState3 = 0;
    uint32_t m_dwMaterial = 0;
    std::string m_PipelineName;

private:
    std::string m_Name;
};

class cShaderManager
{
public:
    // Opens the script state.
    cShaderManager();
    virtual ~cShaderManager();
    cShaderManager(const cShaderManager&) = delete;
    cShaderManager& operator=(const cShaderManager&) = delete;

    // Open and close a batch of shader loads; batches nest.
    void BeginShadersLoad() { ++m_nBatchDepth; }
    void EndShadersLoad()
    {
        if (m_nBatchDepth > 0)
            --m_nBatchDepth;
    }
    // The index of the shader, loading it when needed; -1 when it cannot be loaded.
    virtual int LoadShader(const char* name);
    // Releases one reference of the shader; indices of no shader change nothing.
    virtual void DeleteShader(int index);
    // The loaded shader of an index; null for an empty slot or an index outside the table.
    virtual cShader* GetShader(int index);
    // Sets the shader's alpha; indices of no shader change nothing.
    void SetAlpha(int index, float alpha, int flags);
    // The index of the loaded shader of that name, -1 when none.
    int GetShaderIndex(const char* name) const;
    // Live shaders.
    virtual int GetShaderCount() const { return m_nShaders; }
    // Deletes every shader, whatever its references.
    void DeleteAll();

    int GetPrecacheSize() const;
    void Precache(void* block) const;
    void Restore(const void* block);

    // Opens and fills the script state; closes it; closes and opens it again.
    void CreateScriptLua();
    void DeleteScriptLua();
    void ResetScripts();
    lua_State* GetScriptState() const { return m_pScriptState; }

    // Run one shader script file, or a script read from an open file; nothing runs here.
    void ExecuteScript(const char* name) {}
    void ExecuteScript(const char* name, cFile* file) {}
    // Calls the shader scripts' global function of that name with number or text arguments:
    // 1 when it ran, 0 when the scripts have no such function or it failed (logged).
    virtual int CallScriptFunction(const char* name, std::initializer_list<float> numbers);
    virtual int CallScriptFunction(const char* name, std::initializer_list<const char*> texts);
    // Advances the shader clock by the step, in seconds, and feeds it to the time-driven functions.
    void Animate(float step);
    // A log report of the shaders.
    void FastReport();

    // Set: running a script does not collect the names of its shader functions.
    int32_t m_bNoFunctionNames = 0;
    // Set: a name without a working function loads as a record of zero words.
    int32_t m_bAnswerEveryName = 0;

    int GetBatchDepth() const { return m_nBatchDepth; }
    float GetClock() const { return m_fClock; }

protected:
    // Runs the shader's function into it; 1 when it ran.
    virtual int LoadShaderScriptInterface(cShader* shader, const char* name);

private:
    int AddShader(cShader* shader);
    void RemoveShader(int index);

    std::vector<cShader*> m_Shaders;
    int32_t m_nShaders = 0;
    lua_State* m_pScriptState = nullptr;
    int m_nBatchDepth = 0;
    float m_fClock = 0.0f;
    // Set when this manager made the function manager, which it then deletes.
    bool m_bOwnsFunctions = false;
};

// The one shader manager; null until the render interface creates it.
extern cShaderManager* g_pShaderManager;

// Switches of the water pipeline that console variables link to.
extern int32_t rWaterReflect;
extern int32_t rWaterRefract;
