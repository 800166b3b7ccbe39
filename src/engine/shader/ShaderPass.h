#pragma once
// A runtime pass of a shader: its texture stages in order (stage i draws on texture
// stage i), the colour its first stage brought and its frame-buffer blend. The back
// ends derive their own pass and realise these on the device; the base draws nothing.
// - AddInterfaceStage fits a described stage into the pass within the device's
//   limits (the capability record's stage count and operation words) or refuses
//   it, leaving the pass as it was;
// - the first stage's operation, when it is one the frame buffer can do, becomes
//   the pass's blend, and the stage itself keeps operation 0.

#include <cstdint>

#include "engine/core/containers/List.h"

class cShaderBlend;
class cShaderColorGen;
class cShaderInterfaceBlend;
class cShaderInterfaceColorGen;
class cShaderInterfaceStage;
class cShaderStage;
struct tRenderCaps;

// Pass flags.
enum : uint32_t
{
    SHADER_PASSFLAG_NOZWRITE = 0x1,
    SHADER_PASSFLAG_NOFOG = 0x2,
    SHADER_PASSFLAG_NOMIPMAP = 0x4,
};

class cShaderPass
{
public:
    cShaderPass();
    // Deletes the stages, the colour generator and the blend.
    virtual ~cShaderPass();
    cShaderPass(const cShaderPass&) = delete;
    cShaderPass& operator=(const cShaderPass&) = delete;

    // Makes the pass current on the device; nothing in the base.
    virtual void SetStates() {}
    // Builds the device states of the pass; nothing in the base.
    virtual void Compile() {}

    // The default pass instancing hook.
    static cShaderPass* InstancePass();

    // 1 when the stage was added, 0 when this pass cannot take it.
    int AddInterfaceStage(const cShaderInterfaceStage* stage);
    void SetBlend(int operation);
    void SetInterfaceBlend(const cShaderInterfaceBlend* blend);
    void SetInterfaceColorGen(const cShaderInterfaceColorGen* colorGen);

    int GetNumStages() const { return m_pStages->GetCount(); }
    cShaderStage* GetStage(int index) const { return *m_pStages->GetAt(index); }

    int32_t m_nCull = 2;   // SHADER_NONE 0, SHADER_CW 1, SHADER_CCW 2
    int32_t m_nZFunc = 3;  // SHADER_NEVER 0 .. SHADER_ALWAYS 7
    uint32_t m_dwFlags = 0;
    cList<cShaderStage*>* m_pStages;
    cShaderColorGen* m_pColorGen = nullptr;
    cShaderBlend* m_pBlend = nullptr;
};

using tInstanceShaderPassProc = cShaderPass* (*)();
// The active back end's pass class; every pass is made through it.
extern tInstanceShaderPassProc InstanceShaderPassProc;

// The device limits the passes are fitted to: the renderer's capability record, or
// without a renderer the null back end's (two stages, operations 0 and 3).
const tRenderCaps& ShaderCaps();
