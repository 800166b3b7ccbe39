// The shader-script vocabulary: the commands that fill the description of the load
// under way, the constants they take, and the error hook. Every command checks the
// items of the load context it needs and its argument count, logs what is wrong on
// SHADERMAN with its own name and the shader's, and then does nothing; no command
// raises a Lua error or returns a value, so a script always goes on.

#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/lua/LuaApi.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfacePass.h"
#include "engine/shader/model/ShaderInterfacePipeline.h"
#include "engine/shader/model/ShaderInterfaceScript.h"
#include "engine/shader/model/ShaderInterfaceStage.h"
#include "engine/shader/model/ShaderInterfaceTexture.h"

namespace {

// The items a command needs, as bits of its mask.
enum : int
{
    // Bit i of a mask stands for entry i of kMissing and entry i of the items in
    // ShaderInterfaceCheckInstanceFunction, so a new item goes at the same place in all three and
    // raises that loop's 9. NEED_STAGE is 8, bit 3, which picks kMissing[3] and m_pStage.
    NEED_INSTANCE = 1,
    NEED_STATE = 2,
    NEED_PASS = 4,
    NEED_STAGE = 8,
    NEED_COLORGEN = 16,
    NEED_TEXTURE = 32,
    NEED_VERTEXDEF = 64,
    NEED_BLEND = 128,
    NEED_PIPELINE = 256,
};

const char* const kMissing[] = {
    "Internal error creation instance not found",
    "Internal error creation instance state not found",
    "Internal error creation instance pass not found",
    "Function was called outside a BeginStage()..EndStage()",
    "Internal error creation instance state colorgen not found",
    "Internal error creation instance state texture not found",
    "Function was not called inside BeginVertexDef()...EndVertexDef()",
    "Function was not called inside BeginBlend()...EndBlend()",
    "Function was not called inside BeginPipeline()...EndPipeline()",
};

// The one load under way, shared by all commands. The pointers only mark what is current: clearing
// them deletes nothing, because each pass, stage and pipeline is handed to its holder when it is
// made.
struct tLoadContext
{
    cShaderInterfaceScript* m_pInstance = nullptr;
    cShaderInterfaceState* m_pState = nullptr;
    cShaderInterfacePass* m_pPass = nullptr;
    cShaderInterfaceStage* m_pStage = nullptr;
    cShaderInterfaceColorGen* m_pColorGen = nullptr;
    cShaderInterfaceTexture* m_pTexture = nullptr;
    cShaderInterfaceVertexDeformation* m_pVertexDef = nullptr;
    cShaderInterfaceBlend* m_pBlend = nullptr;
    cShaderInterfacePipeline* m_pPipeline = nullptr;
    // Kept as the caller's pointer, so the name has to live until the load ends.
    const char* m_szShader = nullptr;
    char m_szCommand[128] = "";
    int32_t m_nVoidTextures = 0;  // never reset: every void texture of the run has a name of its own
};

tLoadContext s_Load;

// The messages print the name with %s and need a valid pointer, so an empty string is used when no
// load is set.
const char* ShaderName()
{
    return s_Load.m_szShader ? s_Load.m_szShader : "";
}

// Prints with the name Enter stored last, so a command calls Enter before anything that may log.
void Say(const char* what)
{
    Printf(CH_SHADERMAN, "'%s' in function '%s'() from shader '%s'\n", what, s_Load.m_szCommand, ShaderName());
}

// Names the command for every later message and checks its items.
bool Enter(const char* command, int mask)
{
    // The name goes in first because the check below already logs with it. Mask 0 asks for nothing
    // and so succeeds.
    snprintf(s_Load.m_szCommand, sizeof(s_Load.m_szCommand), "%s", command);
    return cShaderInterfaceScript::ShaderInterfaceCheckInstanceFunction(mask) != 0;
}

bool Count(lua_State* L, int expected, bool exact)
{
    const int received = lua_gettop(L);
    if (exact ? received == expected : received >= expected)
        return true;
    Printf(CH_SHADERMAN, "Invalid parameters in function '%s' (%d(expected) '%s' %d(recived)) from shader '%s'\n",
           s_Load.m_szCommand, expected, exact ? "==" : ">=", received, ShaderName());
    return false;
}

bool Exactly(lua_State* L, int expected)
{
    return Count(L, expected, true);
}

bool AtLeast(lua_State* L, int expected)
{
    return Count(L, expected, false);
}

// lua_tonumber gives 0 for an argument that is absent or not a number, so a wrong type reaches
// ScriptInt as 0 and is not logged here.
int32_t Int(lua_State* L, int index)
{
    return ScriptInt(lua_tonumber(L, index));
}

float Float(lua_State* L, int index)
{
    return ScriptFloat(lua_tonumber(L, index));
}

// Reads n functions in turn from argument 1 on; false, with "Less parameters", when
// the arguments end first. The functions read stay as read.
bool LoadFunctions(lua_State* L, cShaderInterfaceFunction* const* functions, int n)
{
    // Load answers the index of the next argument to read, so one function may use several. With n
    // = 3 and three arguments, a first Load that answers 3 leaves one argument for the second;
    // that answers 4, past the top, and the result is false. Arguments left over after the nth
    // function are ignored.
    const int top = lua_gettop(L);
    int index = 1;
    int read = 0;
    while (read < n && index <= top)
        index = functions[read++]->Load(L, index);
    if (read == n)
        return true;
    Say("Less parameters");
    return false;
}

// Quiet without a state, since AddressMode does not ask for one in its mask: a script can reach it
// through BeginPass and BeginStage without BeginShader.
void SetStateFlag(uint32_t flag)
{
    if (s_Load.m_pState)
        s_Load.m_pState->m_dwFlags |= flag;
}

// The pass joins the instance at once, so EndPass has only pointers to drop. Its blend becomes
// current with it, which is why SrcBlend works without a BeginBlend.
void NewPass()
{
    cShaderInterfacePass* pass = new cShaderInterfacePass;
    s_Load.m_pInstance->m_Passes.Insert(pass);
    s_Load.m_pPass = pass;
    s_Load.m_pBlend = pass->m_pBlend;
}

// The texture and the colour generator belong to the stage, so the three are set and cleared
// together; one left behind would let a command write into a closed stage.
void ClearStage()
{
    s_Load.m_pStage = nullptr;
    s_Load.m_pTexture = nullptr;
    s_Load.m_pColorGen = nullptr;
}

// A texture deformation of the type with its starting constants, loaded from the
// arguments and kept only when every function was read.
void TextureDeformation(lua_State* L, int type, const float* start)
{
    // The number of functions for the type must not exceed 9, the size of the array below, nor the
    // length of start, which is read once for each function.
    const int n = cShaderInterfaceTextureDeformation::GetNumFunctions(type);
    auto* deformation = new cShaderInterfaceTextureDeformation(type);
    cShaderInterfaceFunction* functions[9];
    for (int i = 0; i < n; ++i) {
        functions[i] = new cShaderInterfaceFunction(start[i]);
        deformation->m_Functions.Insert(functions[i]);
    }
    if (!LoadFunctions(L, functions, n)) {
        delete deformation;
        return;
    }
    s_Load.m_pStage->m_Deformations.Insert(deformation);
}

// lua_isstring also accepts numbers, so a number becomes a texture name in its text form; nil,
// tables and other values are passed over without a message.
void AddTextureNames(lua_State* L, int from)
{
    const int top = lua_gettop(L);
    for (int i = from; i <= top; ++i)
        if (lua_isstring(L, i))
            s_Load.m_pTexture->AddTexture(lua_tostring(L, i));
}

// Argument 1 becomes parameter 2 of the texture's animation function and the strings after it
// become textures. TextureAnim(0.5, "a", "b") adds two textures and names the function SawTooth
// with parameters 1, 0.5 and 0.
void Animate(lua_State* L, const char* kind)
{
    const float period = Float(L, 1);
    AddTextureNames(L, 2);
    cShaderInterfaceFunction* animation = s_Load.m_pTexture->GetAnimation();
    animation->Load(0.0f);
    animation->SetName(kind);
    animation->SetParam(1, 1.0f);
    animation->SetParam(2, period);
    animation->SetParam(3, 0.0f);
}

// The pass is asked for beside the stage, so a stage of a pipeline takes these commands only while
// a pass is open as well.
constexpr int kStagePass = NEED_INSTANCE | NEED_PASS | NEED_STAGE;
constexpr int kColorGen = kStagePass | NEED_COLORGEN;
// No pass in this mask: a stage opened inside a pipeline can take its textures without one.
constexpr int kTexture = NEED_INSTANCE | NEED_STAGE | NEED_TEXTURE;
constexpr int kBlend = NEED_INSTANCE | NEED_PASS | NEED_BLEND;
constexpr int kVertexDef = NEED_INSTANCE | NEED_VERTEXDEF;
constexpr int kPipeline = NEED_INSTANCE | NEED_PIPELINE;
constexpr int kShaderState = NEED_INSTANCE | NEED_STATE;

// Shader-wide commands.

int BeginShader(lua_State*)
{
    // Needs SetLoadInstance to have named an instance. The state and the vertex deformation are
    // taken from it here, so commands that need them fail before this call. The first pass opens
    // too, which lets a script with a single pass leave out BeginPass.
    if (!Enter("BeginShader", NEED_INSTANCE))
        return 0;
    s_Load.m_pState = s_Load.m_pInstance->m_pState;
    s_Load.m_pVertexDef = s_Load.m_pInstance->m_pVertexDeformation;
    NewPass();
    return 0;
}

// The field is a template argument, so each command below writes its own member. Enter has to come
// first in the condition: it names the command for Exactly's message and proves the state is
// there.
template <int32_t cShaderInterfaceState::*Field>
int StateInt(lua_State* L, const char* command)
{
    if (Enter(command, kShaderState) && Exactly(L, 1))
        s_Load.m_pState->*Field = Int(L, 1);
    return 0;
}

int UserFlags(lua_State* L)
{
    return StateInt<&cShaderInterfaceState::m_nUserFlags>(L, "UserFlags");
}

int BufferType(lua_State* L)
{
    return StateInt<&cShaderInterfaceState::m_nBufferType>(L, "BufferType");
}

int Material(lua_State* L)
{
    return StateInt<&cShaderInterfaceState::m_nMaterial>(L, "Material");
}

int GeometryCompileMethod(lua_State* L)
{
    return StateInt<&cShaderInterfaceState::m_nCompileMethod>(L, "GeometryCompileMethod");
}

// Mask 0 checks nothing: this command and the three after it just record their name. Their table
// entries keep the names defined, since calling an undefined global is a Lua error.
int Line(lua_State*)
{
    Enter("Line", 0);
    return 0;
}

int PolygonOffset(lua_State*)
{
    Enter("PolygonOffset", 0);
    return 0;
}

int BackShader(lua_State*)
{
    Enter("BackShader", 0);
    return 0;
}

int Mirror(lua_State*)
{
    Enter("Mirror", 0);
    return 0;
}

int LightMap(lua_State*)
{
    if (Enter("LightMap", kShaderState))
        s_Load.m_pState->m_dwFlags |= SHADER_FLAG_LIGHTMAP;
    return 0;
}

int TessSize(lua_State* L)
{
    if (Enter("TessSize", kShaderState) && Exactly(L, 1))
        s_Load.m_pState->m_fTessSize = Float(L, 1);
    return 0;
}

int DontCastShadows(lua_State*)
{
    if (Enter("DontCastShadows", kShaderState))
        s_Load.m_pState->m_dwFlags |= SHADER_FLAG_NOSHADOWS;
    return 0;
}

int SkyShader(lua_State* L)
{
    if (Enter("SkyShader", kShaderState))
        Exactly(L, 1);
    return 0;
}

// Passes.

int BeginPass(lua_State* L)
{
    // BeginShader, BeginPass, EndPass, BeginPass makes two passes: the first BeginPass takes over
    // the one BeginShader opened, the second finds no open pass and makes its own.
    if (!Enter("BeginPass", NEED_INSTANCE))
        return 0;
    // The pass BeginShader opened goes on while it is the only one and still open.
    if (!(s_Load.m_pInstance->m_Passes.GetCount() == 1 && s_Load.m_pPass))
        NewPass();
    if (lua_gettop(L) >= 1)
        s_Load.m_pPass->m_nPassNumber = Int(L, 1);
    return 0;
}

int Cull(lua_State* L)
{
    if (Enter("Cull", NEED_INSTANCE | NEED_PASS) && Exactly(L, 1))
        s_Load.m_pPass->m_nCull = Int(L, 1);
    return 0;
}

int ZFunc(lua_State* L)
{
    if (Enter("ZFunc", NEED_INSTANCE | NEED_PASS) && Exactly(L, 1))
        s_Load.m_pPass->m_nZFunc = Int(L, 1);
    return 0;
}

int ZWriteDisable(lua_State*)
{
    if (Enter("ZWriteDisable", NEED_INSTANCE | NEED_PASS))
        s_Load.m_pPass->m_dwFlags |= SHADER_PASS_NOZWRITE;
    return 0;
}

int FogDisable(lua_State*)
{
    if (Enter("FogDisable", NEED_INSTANCE | NEED_PASS))
        s_Load.m_pPass->m_dwFlags |= SHADER_PASS_NOFOG;
    return 0;
}

// Stages.

int BeginStage(lua_State*)
{
    if (!Enter("BeginStage", NEED_INSTANCE))
        return 0;
    // A stage belongs to the pipeline being described, else to the current pass;
    // with neither there is nothing to hold it.
    if (!s_Load.m_pPipeline && !s_Load.m_pPass) {
        Say(kMissing[2]);
        return 0;
    }
    // An earlier stage still open stays with its holder but is no longer current, and the flag
    // work of EndStage is not done for it.
    auto* stage = new cShaderInterfaceStage;
    if (s_Load.m_pPipeline)
        s_Load.m_pPipeline->AddStage(stage);
    else
        s_Load.m_pPass->m_Stages.Insert(stage);
    s_Load.m_pStage = stage;
    s_Load.m_pTexture = stage->m_pTexture;
    s_Load.m_pColorGen = stage->m_pColorGen;
    return 0;
}

int ColorGen(lua_State* L)
{
    if (Enter("ColorGen", kColorGen) && Exactly(L, 1))
        s_Load.m_pColorGen->m_nMode = Int(L, 1);
    return 0;
}

// Four functions, where specular and emissive take three. The count is a lower bound, as a
// function may take several arguments; when they run short, the functions already read keep their
// new values.
int MaterialDiffuse(lua_State* L)
{
    if (Enter("MaterialDiffuse", kColorGen) && AtLeast(L, 4))
        LoadFunctions(L, s_Load.m_pColorGen->m_pDiffuse, 4);
    return 0;
}

int MaterialSpecular(lua_State* L)
{
    if (Enter("MaterialSpecular", kColorGen) && AtLeast(L, 3))
        LoadFunctions(L, s_Load.m_pColorGen->m_pSpecular, 3);
    return 0;
}

int MaterialEmissive(lua_State* L)
{
    if (Enter("MaterialEmissive", kColorGen) && AtLeast(L, 3))
        LoadFunctions(L, s_Load.m_pColorGen->m_pEmissive, 3);
    return 0;
}

int MaterialShines(lua_State* L)
{
    if (Enter("MaterialShines", kColorGen) && AtLeast(L, 1))
        s_Load.m_pColorGen->m_pShines->Load(L, 1);
    return 0;
}

int Texture(lua_State* L)
{
    if (Enter("Texture", kTexture) && AtLeast(L, 1))
        AddTextureNames(L, 1);
    return 0;
}

int TextureAnimationIndex(lua_State* L)
{
    if (Enter("TextureAnimationIndex", kTexture) && AtLeast(L, 1))
        s_Load.m_pTexture->GetAnimation()->Load(L, 1);
    return 0;
}

int VoidTexture(lua_State* L)
{
    if (!Enter("VoidTexture", kTexture) || !Exactly(L, 2))
        return 0;
    // The fixed text is 77 characters and three 32-bit numbers add at most 11 each, 110 in all, so
    // 160 bytes hold any size. The first VoidTexture(64, 32) of a run is named
    // DefaultVoidTexture0, with Width: 64 and Height: 32.
    char descriptor[160];
    snprintf(descriptor, sizeof(descriptor),
             "* Name: DefaultVoidTexture%d Type: VoidTexture Format: Texture Width: %d Height: %d",
             int(s_Load.m_nVoidTextures), int(Int(L, 1)), int(Int(L, 2)));
    s_Load.m_pTexture->AddTexture(descriptor);
    ++s_Load.m_nVoidTextures;
    return 0;
}

int TextureAnim(lua_State* L)
{
    if (Enter("TextureAnim", kTexture) && AtLeast(L, 3))
        Animate(L, "SawTooth");
    return 0;
}

int TextureAnimMirror(lua_State* L)
{
    if (Enter("TextureAnimMirror", kTexture) && AtLeast(L, 2))
        Animate(L, "Triangle");
    return 0;
}

int PS2MipMapValues(lua_State* L)
{
    if (!Enter("PS2MipMapValues", NEED_INSTANCE | NEED_STATE | NEED_STAGE) || !Exactly(L, 2))
        return 0;
    s_Load.m_pStage->m_fPS2MipMapK = Float(L, 1);
    s_Load.m_pStage->m_nPS2MipMapL = Int(L, 2);
    return 0;
}

int MappingSource(lua_State* L)
{
    if (!Enter("MappingSource", kStagePass | NEED_TEXTURE) || !Exactly(L, 1))
        return 0;
    const int32_t source = Int(L, 1);
    s_Load.m_pStage->m_nMappingSource = source;
    // The values of SHADER_ENV, SHADER_PLANAR_ENV, SHADER_WORLD_ENV and SHADER_WORLD_PLANAR_ENV in
    // kConstants. The flag is only added, so a second call with another source on the same stage
    // leaves it set.
    if (source == 2 || source == 3 || source == 10 || source == 11)
        s_Load.m_pStage->m_dwFlags |= SHADER_STAGE_ENVMAP;
    return 0;
}

int NoMipMap(lua_State*)
{
    if (!Enter("NoMipMap", NEED_INSTANCE))
        return 0;
    // An open stage takes the flag before the pass does. On a stage it makes EndStage leave out
    // texture flag 0x40.
    if (s_Load.m_pStage)
        s_Load.m_pStage->m_dwFlags |= SHADER_STAGE_NOMIPMAP;
    else if (s_Load.m_pPass)
        s_Load.m_pPass->m_dwFlags |= SHADER_PASS_NOMIPMAP;
    else
        Say(kMissing[2]);
    return 0;
}

int Noresize(lua_State*)
{
    if (Enter("Noresize", NEED_INSTANCE | NEED_STAGE))
        s_Load.m_pStage->m_dwFlags |= SHADER_STAGE_NORESIZE;
    return 0;
}

int AlphaSource(lua_State*)
{
    if (Enter("AlphaSource", NEED_INSTANCE | NEED_STAGE))
        s_Load.m_pStage->m_dwFlags |= SHADER_STAGE_ALPHASOURCE;
    return 0;
}

// Texture deformations.

int Rotate(lua_State* L)
{
    static const float start[] = { 0, 0, 0 };
    if (!Enter("Rotate", kStagePass | NEED_STATE) || !AtLeast(L, 3))
        return 0;
    SetStateFlag(SHADER_FLAG_TEXTUREMATRIX);
    TextureDeformation(L, 0, start);
    return 0;
}

int Scale(lua_State* L)
{
    static const float start[] = { 0, 0, 1, 1 };
    if (!Enter("Scale", kStagePass | NEED_STATE) || !AtLeast(L, 4))
        return 0;
    SetStateFlag(SHADER_FLAG_TEXTUREMATRIX);
    TextureDeformation(L, 1, start);
    return 0;
}

int Translate(lua_State* L)
{
    static const float start[] = { 0, 0 };
    if (Enter("Translate", kStagePass) && AtLeast(L, 2))
        TextureDeformation(L, 2, start);
    return 0;
}

int TextureMatrix(lua_State* L)
{
    static const float start[9] = {};
    if (Enter("TextureMatrix", kStagePass) && AtLeast(L, 9))
        TextureDeformation(L, 3, start);
    return 0;
}

int TextureProjMatrix(lua_State* L)
{
    static const float start[4] = {};
    if (Enter("TextureProjMatrix", kStagePass) && AtLeast(L, 4))
        TextureDeformation(L, 4, start);
    return 0;
}

int TextureProjMatrixCurrentCamera(lua_State* L)
{
    static const float start[2] = {};
    if (Enter("TextureProjMatrixCurrentCamera", kStagePass) && Exactly(L, 2))
        TextureDeformation(L, 5, start);
    return 0;
}

int AddressMode(lua_State* L)
{
    if (!Enter("AddressMode", kStagePass) || !Exactly(L, 1))
        return 0;
    const int32_t mode = Int(L, 1);
    s_Load.m_pStage->m_nAddressMode = mode;
    // 0 is SHADER_WRAP; SHADER_MIRROR (1) and SHADER_CLAMP (2) both set the flag, which no command
    // here takes off again.
    if (mode != 0)
        SetStateFlag(SHADER_FLAG_TEXTUREMATRIX);
    return 0;
}

int StageOp(lua_State* L)
{
    if (!Enter("StageOp", kStagePass) || !Exactly(L, 1))
        return 0;
    const int32_t operation = Int(L, 1);
    s_Load.m_pStage->m_nOperation = operation;
    if (operation == 4)
        s_Load.m_pStage->m_dwFlags |= SHADER_STAGE_DETAIL;
    return 0;
}

int EndStage(lua_State*)
{
    if (!Enter("EndStage", NEED_INSTANCE | NEED_STAGE))
        return 0;
    cShaderInterfaceStage* stage = s_Load.m_pStage;
    // The stage's flags reach its texture here; EndPass drops an open stage without this step. The
    // mipmap test is reversed, so 0x40 goes on unless NoMipMap was called in the stage: one with
    // just Noresize adds 0x20 and 0x40, one with AlphaSource and NoMipMap adds 0x1 alone.
    if (stage->m_pTexture) {
        if (stage->m_dwFlags & SHADER_STAGE_ALPHASOURCE)
            stage->m_pTexture->AddFlags(0x1);
        if (stage->m_dwFlags & SHADER_STAGE_NORESIZE)
            stage->m_pTexture->AddFlags(0x20);
        if (!(stage->m_dwFlags & SHADER_STAGE_NOMIPMAP))
            stage->m_pTexture->AddFlags(0x40);
    }
    ClearStage();
    return 0;
}

// Blends.

int BeginBlend(lua_State* L)
{
    if (!Enter("BeginBlend", kBlend) || !Exactly(L, 1))
        return 0;
    // The blend is already current from NewPass. This call sets both factors back to 4 and 5,
    // SHADER_SRCALPHA and SHADER_INVSRCALPHA, so SrcBlend and DestBlend have to come after it to
    // count.
    s_Load.m_pBlend->m_nType = Int(L, 1);
    s_Load.m_pBlend->m_nSource = 4;
    s_Load.m_pBlend->m_nDestination = 5;
    return 0;
}

int SrcBlend(lua_State* L)
{
    if (Enter("SrcBlend", kBlend) && Exactly(L, 1))
        s_Load.m_pBlend->m_nSource = Int(L, 1);
    return 0;
}

int DestBlend(lua_State* L)
{
    if (Enter("DestBlend", kBlend) && Exactly(L, 1))
        s_Load.m_pBlend->m_nDestination = Int(L, 1);
    return 0;
}

int AlphaCompare(lua_State* L)
{
    if (Enter("AlphaCompare", kBlend) && Exactly(L, 1))
        s_Load.m_pBlend->m_pAlphaCompare->Load(L, 1);
    return 0;
}

// After this the blend commands of the pass, BeginBlend included, are refused until a new pass
// brings its own blend.
int EndBlend(lua_State* L)
{
    if (Enter("EndBlend", kBlend) && Exactly(L, 0))
        s_Load.m_pBlend = nullptr;
    return 0;
}

int EndPass(lua_State*)
{
    if (!Enter("EndPass", NEED_INSTANCE | NEED_PASS))
        return 0;
    // The blend and the stage go with the pass, so later commands cannot write into it. A pipeline
    // being described stays current, since the instance holds it and not the pass.
    s_Load.m_pPass = nullptr;
    s_Load.m_pBlend = nullptr;
    ClearStage();
    return 0;
}

// Custom pipelines.

int BeginPipeline(lua_State* L)
{
    if (!Enter("BeginPipeline", NEED_INSTANCE) || !Exactly(L, 1))
        return 0;
    // The stage items must not point into the pipeline that goes.
    if (const cShaderInterfacePipeline* old = s_Load.m_pInstance->m_pPipeline)
        for (int i = 0; i < old->GetNumStages(); ++i)
            if (old->GetStage(i) == s_Load.m_pStage)
                ClearStage();
    // The search above runs before SetPipeline, while the old stages can still be compared. A
    // current stage that belongs to a pass is left alone.
    auto* pipeline = new cShaderInterfacePipeline;
    pipeline->SetName(lua_tostring(L, 1));
    s_Load.m_pInstance->SetPipeline(pipeline);
    s_Load.m_pPipeline = pipeline;
    return 0;
}

int DrawingState(lua_State* L)
{
    if (!Enter("DrawingState", kPipeline) || !Exactly(L, 2))
        return 0;
    const int32_t index = Int(L, 1);
    if (index < 0) {
        Say("Drawing state index out of range");
        return 0;
    }
    s_Load.m_pPipeline->AddState(index, Int(L, 2));
    return 0;
}

int SetParam(lua_State* L)
{
    if (!Enter("SetParam", kPipeline) || !AtLeast(L, 2))
        return 0;
    // The index is checked before the function is made, so a refused call has nothing to free. The
    // function's own arguments start at 2.
    const int32_t index = Int(L, 1);
    if (index < 0) {
        Say("Parameter index out of range");
        return 0;
    }
    auto* function = new cShaderInterfaceFunction;
    function->Load(L, 2);
    s_Load.m_pPipeline->AddFunction(index, function);
    return 0;
}

int EndPipeline(lua_State*)
{
    if (Enter("EndPipeline", kPipeline))
        s_Load.m_pPipeline = nullptr;
    return 0;
}

// The vertex deformation.

bool Component(int32_t component)
{
    // Guards the arrays m_Functions and m_Ops, which DefFunc and DefOp index with this value.
    // SHADER_COMPONENT_X, 0, is the lowest; -1 is logged and refused.
    if (component >= 0 && component < cShaderInterfaceVertexDeformation::kNumComponents)
        return true;
    Say("Component out of range");
    return false;
}

// The deformation is current from BeginShader on, so this call only sets the flag. Once
// EndVertexDef closes it, DefFunc, DefOp and another BeginVertexDef are refused until BeginShader
// runs again.
int BeginVertexDef(lua_State*)
{
    if (Enter("BeginVertexDef", kVertexDef))
        SetStateFlag(SHADER_FLAG_TEXTUREMATRIX);
    return 0;
}

int DefFunc(lua_State* L)
{
    if (!Enter("DefFunc", kVertexDef) || !AtLeast(L, 2))
        return 0;
    const int32_t component = Int(L, 1);
    if (!Component(component))
        return 0;
    // Each call adds to the component's list and replaces nothing: two calls for
    // SHADER_COMPONENT_X put two functions in list 0.
    auto* function = new cShaderInterfaceFunction;
    function->Load(L, 2);
    s_Load.m_pVertexDef->m_Functions[component].Insert(function);
    return 0;
}

int DefOp(lua_State* L)
{
    if (!Enter("DefOp", kVertexDef) || !Exactly(L, 2))
        return 0;
    const int32_t component = Int(L, 1);
    if (Component(component))
        s_Load.m_pVertexDef->m_Ops[component].Insert(Int(L, 2));
    return 0;
}

int EndVertexDef(lua_State*)
{
    if (Enter("EndVertexDef", kVertexDef))
        s_Load.m_pVertexDef = nullptr;
    return 0;
}

int EndShader(lua_State*)
{
    if (!Enter("EndShader", NEED_INSTANCE))
        return 0;
    // Ends the load by clearing the context, the shader's name included. Commands that need an
    // instance are refused from then on; the filled instance itself is not deleted.
    cShaderInterfaceScript::SetLoadInstance(nullptr, nullptr);
    return 0;
}

struct tCommand
{
    const char* m_szName;
    lua_CFunction m_pfn;
};

// Scripts find the commands by these names as globals, so an entry left out or respelt gives a
// calling script nil. The order has no effect.
const tCommand kCommands[] = {
    { "BeginShader", BeginShader },
    { "UserFlags", UserFlags },
    { "BufferType", BufferType },
    { "Line", Line },
    { "PolygonOffset", PolygonOffset },
    { "BackShader", BackShader },
    { "Mirror", Mirror },
    { "LightMap", LightMap },
    { "Material", Material },
    { "TessSize", TessSize },
    { "DontCastShadows", DontCastShadows },
    { "GeometryCompileMethod", GeometryCompileMethod },
    { "SkyShader", SkyShader },
    { "BeginPass", BeginPass },
    { "Cull", Cull },
    { "ZFunc", ZFunc },
    { "ZWriteDisable", ZWriteDisable },
    { "FogDisable", FogDisable },
    { "BeginStage", BeginStage },
    { "ColorGen", ColorGen },
    { "MaterialDiffuse", MaterialDiffuse },
    { "MaterialSpecular", MaterialSpecular },
    { "MaterialEmissive", MaterialEmissive },
    { "MaterialShines", MaterialShines },
    { "Texture", Texture },
    { "TextureAnimationIndex", TextureAnimationIndex },
    { "VoidTexture", VoidTexture },
    { "TextureAnim", TextureAnim },
    { "TextureAnimMirror", TextureAnimMirror },
    { "PS2MipMapValues", PS2MipMapValues },
    { "MappingSource", MappingSource },
    { "NoMipMap", NoMipMap },
    { "Noresize", Noresize },
    { "AlphaSource", AlphaSource },
    { "Rotate", Rotate },
    { "Scale", Scale },
    { "Translate", Translate },
    { "TextureMatrix", TextureMatrix },
    { "TextureProjMatrix", TextureProjMatrix },
    { "TextureProjMatrixCurrentCamera", TextureProjMatrixCurrentCamera },
    { "AddressMode", AddressMode },
    { "StageOp", StageOp },
    { "EndStage", EndStage },
    { "BeginBlend", BeginBlend },
    { "SrcBlend", SrcBlend },
    { "DestBlend", DestBlend },
    { "AlphaCompare", AlphaCompare },
    { "EndBlend", EndBlend },
    { "EndPass", EndPass },
    { "BeginPipeline", BeginPipeline },
    { "DrawingState", DrawingState },
    { "SetParam", SetParam },
    { "EndPipeline", EndPipeline },
    { "BeginVertexDef", BeginVertexDef },
    { "DefFunc", DefFunc },
    { "DefOp", DefOp },
    { "EndVertexDef", EndVertexDef },
    { "EndShader", EndShader },
};
static_assert(sizeof(kCommands) / sizeof(kCommands[0]) == 58, "the vocabulary has 58 commands");

struct tConstant
{
    const char* m_szName;
    double m_dValue;
};

// Names share numbers because each group is meant for its own command: SHADER_ONE and SHADER_BLEND
// are both 1. Some values are repeated as plain numbers in the code above and have to change
// together with it: 2, 3, 10 and 11 in MappingSource, 4 in StageOp, 0 in AddressMode, 4 and 5 in
// BeginBlend.
const tConstant kConstants[] = {
    { "SHADER_BSP", 0 },
    { "SHADER_MESH", 2 },
    { "SHADER_FX", 1 },
    { "SHADER_TMESH", 3 },
    { "SHADER_BMESH", 4 },
    // The single-precision pi the shader functions use.
    { "PI", double(3.14159265358979f) },
    { "SHADER_NONE", 0 },
    { "SHADER_CW", 1 },
    { "SHADER_CCW", 2 },
    { "SHADER_NEVER", 0 },
    { "SHADER_LESS", 1 },
    { "SHADER_EQUAL", 2 },
    { "SHADER_LESSEQUAL", 3 },
    { "SHADER_GREATER", 4 },
    { "SHADER_NOTEQUAL", 5 },
    { "SHADER_GREATEREQUAL", 6 },
    { "SHADER_ALWAYS", 7 },
    { "SHADER_DISABLE", 0 },
    { "SHADER_VERTEX_LIGHT", 1 },
    { "SHADER_CUSTOM", 4 },
    { "SHADER_VERTEX_COLOR", 8 },
    { "SHADER_DEFAULT", 0 },
    { "SHADER_LIGHTMAP", 1 },
    { "SHADER_ENV", 2 },
    { "SHADER_PLANAR_ENV", 3 },
    { "SHADER_CAMERA_POS", 4 },
    { "SHADER_WORLD_POS", 12 },
    { "SHADER_PROJECTIVE", 5 },
    { "SHADER_WORLD_PROJECTIVE", 13 },
    { "SHADER_WORLD_ENV", 10 },
    { "SHADER_WORLD_PLANAR_ENV", 11 },
    { "SHADER_ALPHATEST", 2 },
    { "SHADER_BLEND", 1 },
    { "SHADER_ZERO", 0 },
    { "SHADER_ONE", 1 },
    { "SHADER_SRCCOLOR", 2 },
    { "SHADER_DESTCOLOR", 6 },
    { "SHADER_INVSRCCOLOR", 3 },
    { "SHADER_INVDESTCOLOR", 7 },
    { "SHADER_SRCALPHA", 4 },
    { "SHADER_INVSRCALPHA", 5 },
    { "SHADER_DESTALPHA", 8 },
    { "SHADER_INVDESTALPHA", 9 },
    { "SHADER_WRAP", 0 },
    { "SHADER_CLAMP", 2 },
    { "SHADER_MIRROR", 1 },
    { "SHADER_ADD", 2 },
    { "SHADER_MODULATE", 3 },
    { "SHADER_DETAILOP", 4 },
    { "SHADER_ALPHABLEND", 5 },
    { "SHADER_ENVBUMP", 6 },
    { "SHADER_LUMENVBUMP", 7 },
    { "SHADER_COMPONENT_X", 0 },
    { "SHADER_COMPONENT_Y", 1 },
    { "SHADER_COMPONENT_Z", 2 },
    { "SHADER_COMPONENT_NORMAL", 3 },
    { "SHADER_COMPONENT_NORMAL_X", 4 },
    { "SHADER_COMPONENT_NORMAL_Y", 5 },
    { "SHADER_COMPONENT_NORMAL_Z", 6 },
    { "SHADER_AXISX", 1 },
    { "SHADER_AXISY", 2 },
    { "SHADER_AXISZ", 4 },
    { "SHADER_AXISU", 1 },
    { "SHADER_AXISV", 2 },
    { "RW_METHOD_DEFAULT_TRISTRIP", 0 },
    { "RW_METHOD_DEFALUT_IGNORE_WINDING_TRISTRIP", 1 },
    { "RW_METHOD_TRIVIAL_TRISTRIP", 2 },
    { "RW_METHOD_PREPROCESS_TRISTRIP", 3 },
    { "RW_METHOD_PREPROCESS_IGNORE_WINDING_TRISTRIP", 4 },
    { "RW_METHOD_EXHAUSTIVE_TRISTRIP", 5 },
    { "RW_METHOD_EXHAUSTIVE_IGNORE_WINDING_TRISTRIP", 6 },
    { "RW_METHOD_TUNNELING_TRISTRIP", 7 },
    { "RW_METHOD_TUNNELING_INGNORE_WINDING_TRISTRIP", 8 },
    { "RW_METHOD_TRILIST", 9 },
    { "SHADER_PIPELINE_FIXED", 0 },
    { "SHADER_PIPELINE_PERT_REFL_VECTOR", 1 },
    { "SHADER_PIPELINE_OPTIMIZED", 2 },
};
static_assert(sizeof(kConstants) / sizeof(kConstants[0]) == 77, "the vocabulary has 77 constants");

} // namespace

void cShaderInterfaceScript::ExportLoadingFuctions(lua_State* L)
{
    guard(cShaderInterfaceScript::ExportLoadingFuctions);
    if (!L)
        return;
    // lua_setglobal pops the closure or number pushed before it, so the Lua stack ends at the
    // height it had.
    lua_pushcclosure(L, LuaErrorMessage, 0);
    lua_setglobal(L, "_ERRORMESSAGE");
    for (const tCommand& command : kCommands) {
        lua_pushcclosure(L, command.m_pfn, 0);
        lua_setglobal(L, command.m_szName);
    }
    for (const tConstant& constant : kConstants) {
        lua_pushnumber(L, constant.m_dValue);
        lua_setglobal(L, constant.m_szName);
    }
    unguard;
}

// Starts a load with an instance, or ends one with nulls. The other items stay null until
// BeginShader, BeginPass, BeginStage or BeginPipeline provides them. There is one context, so a
// load started inside another would replace it.
void cShaderInterfaceScript::SetLoadInstance(cShaderInterfaceScript* instance, const char* shaderName)
{
    s_Load.m_pInstance = instance;
    s_Load.m_szShader = shaderName;
    s_Load.m_pState = nullptr;
    s_Load.m_pPass = nullptr;
    s_Load.m_pStage = nullptr;
    s_Load.m_pColorGen = nullptr;
    s_Load.m_pTexture = nullptr;
    s_Load.m_pVertexDef = nullptr;
    s_Load.m_pBlend = nullptr;
    s_Load.m_pPipeline = nullptr;
}

cShaderInterfaceScript* cShaderInterfaceScript::GetLoadInstance()
{
    return s_Load.m_pInstance;
}

int cShaderInterfaceScript::ShaderInterfaceCheckInstanceFunction(int mask)
{
    const void* const items[] = { s_Load.m_pInstance, s_Load.m_pState,     s_Load.m_pPass,
                                  s_Load.m_pStage,    s_Load.m_pColorGen,  s_Load.m_pTexture,
                                  s_Load.m_pVertexDef, s_Load.m_pBlend,    s_Load.m_pPipeline };
    // The loop does not stop at the first gap, so every missing item is logged. Texture asks for 1
    // + 8 + 32 = 41, bits 0, 3 and 5; called outside a stage it logs kMissing[3] and kMissing[5]
    // and gets 0.
    int ok = 1;
    for (int bit = 0; bit < 9; ++bit)
        if ((mask & (1 << bit)) && !items[bit]) {
            Say(kMissing[bit]);
            ok = 0;
        }
    return ok;
}

int cShaderInterfaceScript::LuaErrorMessage(lua_State* L)
{
    // Writes the name itself and checks no item, so an error is reported even when no load is
    // open.
    snprintf(s_Load.m_szCommand, sizeof(s_Load.m_szCommand), "%s", "LuaErrorMessage");
    // lua_tostring gives null for a value that is neither string nor number, and the message then
    // shows an empty text. Longer texts are cut at 511 characters.
    const char* text = lua_tostring(L, 1);
    Printf(CH_SHADERMAN, "Shader error '%.511s' from shader '%s'\n", text ? text : "", ShaderName());
    return 0;
}
