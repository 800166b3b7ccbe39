#pragma once
// The shader manager, the one place shaders come into being:
// - a shader is the global Lua function of its name in the "ShaderManager" state,
//   which runs from BeginShader to EndShader into the shader's description; the
//   shader scripts (the pack "shaders.mtp", loose ".script" files or generated
//   text) must have run first, and the last definition of a name wins;
// - shaders are shared by name (compared exactly) with a reference count; a freed
//   slot goes to the next shader; -1 stands for no shader, and indices of no shader
//   change nothing and give nothing;
// - compiles wait for the end of the outermost load batch;
// - a shader whose function is missing, fails or does not reach EndShader is not
//   loaded: "Couldn't load shader '%s'" on SYSTEM and index -1;
// - BSP brush models draw with an alpha-blended, vertex-lit duplicate of their
//   shader, made once and removed with it;
// - across a device reset every compiled shader keeps its slot, name, references,
//   duplicate, parameters, pass mask and its own state (Precache, DeleteAll, Restore);
// - names and lines longer than the fixed buffers (a duplicated name, 245
//   characters; a reloaded name, 1,287; a script file name, 1,022) are refused with
//   a log line; only log text is ever cut.

#include <cstdint>

#include "engine/core/containers/List.h"

class cFile;
class cShader;
class cShaderFunctionManager;
struct lua_State;

class cShaderManager
{
public:
    static constexpr int kMaxDuplicateSource = 245;
    static constexpr int kMaxReloadName = 1287;
    static constexpr int kMaxScriptName = 1022;
    static constexpr int kTraceLine = 1280;

    cShaderManager();
    virtual ~cShaderManager();
    cShaderManager(const cShaderManager&) = delete;
    cShaderManager& operator=(const cShaderManager&) = delete;

    // The script state.
    void CreateScriptLua();
    // Closes the state and forgets the script files run.
    void DeleteScriptLua();
    // Closes and opens the state again, with the renderer's capabilities.
    void ResetScripts();
    // Registers LoadHeader and ShaderTrace in the state.
    static void ExportFunction(lua_State* L);

    // True when the file ran now or before; false when it cannot be opened.
    int ExecuteScript(const char* name);
    // The same for a file opened and placed at its data by the caller, who closes it.
    int ExecuteScript(const char* name, cFile* file);
    // True when the text ran; false without a state.
    int ExecuteBuffer(const char* text);
    // True when the file ran before; otherwise records it and answers false.
    int IsScriptLoaded(const char* name);
    // Adds the names of the parameterless functions the text declares.
    void UpdateShaderNameList(const char* text);
    // Calls the global function with the numbers (doubles, as passed through ...); true when the call succeeded.
    int CallScriptFunction(const char* name, int count, ...);
    // The same with numbers read through pointers ending with a null pointer.
    int CallScriptFunction(const char* name, const float* first, ...);
    // The same with strings ending with a null pointer.
    int CallScriptFunction(const char* name, const char* first, ...);

    // The index of the shader, loading it when needed; -1 when it cannot be loaded.
    virtual int LoadShader(const char* name);
    // Releases one reference; the last removes the shader and its duplicate.
    virtual void DeleteShader(int index);
    // Deletes every shader, whatever its references.
    void DeleteAll();
    int GetShaderIndex(const char* name) const;
    // Null for an empty slot and for an index outside the table.
    virtual cShader* GetShader(int index);
    void BeginShadersLoad();
    void EndShadersLoad();
    // The shader's BSP duplicate, made on the first request; -1 when it cannot be made.
    int DuplicateBspShader(int index);
    // Builds the duplicate of shader index into the shader of slot duplicate; true on success.
    int DuplicateBspShader(int index, int duplicate);
    // Builds a loaded shader again from its script.
    void ReloadShader(int index);
    // Runs the function of the name into the shader's description; true when it reached EndShader.
    virtual int LoadShaderScriptInterface(cShader* shader, const char* name);
    int AddShader(cShader* shader);
    void RemoveShader(int index);
    // A new shader in the empty slot index (the table grows to it); null when the slot is taken.
    cShader* CreateShader(int index);

    int GetPrecacheSize() const;
    void Precache(void* block) const;
    void Restore(const void* block);

    // Advances the clock by the frame time and evaluates the time-driven functions.
    void Animate(float frameTime);
    // Sets the clock and evaluates the same way.
    void SetTime(float time);
    void FastReport();

    // Evaluates the shader's parameter functions whose last input differs from its
    // two parameters; nothing for an empty slot.
    void RefreshParams(int index);
    void SetDiffuse(int shader, int pass, float a, float r, float g, float b);
    void GetDiffuse(int shader, int pass, float* a, float* r, float* g, float* b);
    void SetAlpha(int shader, float alpha, int pass);
    float GetAlpha(int shader, int pass);

    lua_State* GetScriptState() const { return m_pLua; }
    int GetShaderCount() const { return m_nShaders; }
    int GetBatchDepth() const { return m_nLoadNesting; }
    float GetClock() const { return m_fTime; }
    int GetNumShaderNames() const { return m_pShaderNames->GetCount(); }
    const char* GetShaderName(int index) const { return *m_pShaderNames->GetAt(index); }

    cList<char*>* m_pShaderNames;
    cList<char*>* m_pLoadedScripts;
    float m_fTime = 0.0f;
    int32_t m_bNamesLocked = 0;
    lua_State* m_pLua = nullptr;
    cList<cShader*>* m_pShaders;
    int32_t m_nShaders = 0;
    int32_t m_nLoadNesting = 0;
    int32_t m_bLoadTextures = 1;
    cShaderFunctionManager* m_pFunctionManager = nullptr;
    int32_t m_bSharedFunctionManager = 0;

private:
    void CompileNow(cShader* shader) const;
    int RunScript(const char* name, char* text, size_t length);
    // What an execute of the named script answers without running it: 0 for a name too
    // long, 1 for a script run before; -1 when it is to run.
    int ScriptAnswer(const char* name);
};

// The one shader manager; null until the render interface creates it.
extern cShaderManager* g_pShaderManager;

// Switches of the water pipeline that console variables link to.
extern int32_t rWaterReflect;
extern int32_t rWaterRefract;
