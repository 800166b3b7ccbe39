// The engine's globals the benchmarks of this executable point at their own objects,
// watched: each benchmark must leave them as it found them (BenchMain checks).

#include <cstdlib>

#include "Globals.h"
#include "engine/anim/bones/BoneLightVisualKinds.h"
#include "engine/core/io/FileManager.h"
#include "engine/dynamics/PhysBridge.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelManager.h"
#include "engine/physics/WorldConstants.h"
#include "engine/render/front/Render.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/pipeline/RSDManager.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/render/texture/Texture.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/DXTerrainBuffers.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/script/ScriptSystem.h"
#include "engine/shader/MaterialManager.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/terrain/DecalManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGrass.h"
#include "engine/world/bsp/BspModel.h"
#include "engine/world/bsp/BspTree.h"

namespace {

using bench::GlobalText;

// For values that GlobalText would distort: it takes a long long, so 0.5 and 0.75 would both read
// as 0. Taking a reference lets a getter's temporary bind for the call and keeps an array at its
// full size instead of decaying to a pointer.
template <class T>
std::string Value(const T& value)
{
    // Equality is therefore bitwise: 0.0f and -0.0f count as different, and a report shows hex
    // bytes in memory order, not a number.
    return bench::GlobalBytes(&value, sizeof value);
}

// Runs during static initialisation and only registers: WatchGlobal stores each reader without
// calling it, so the order in which the engine's globals are themselves initialised does not
// matter. The readers first run in main's SnapshotGlobals, then after each benchmark's report.
// They capture nothing, which is what lets them convert to the plain function pointer tReadGlobal.
const bool s_bWatched = [] {
    // A pointer is compared by address: pointing it elsewhere counts as a change, altering the
    // object behind it does not.
    bench::WatchGlobal("g_pRender", [] { return GlobalText(g_pRender); });
    bench::WatchGlobal("g_pDXDevice", [] { return GlobalText(g_pDXDevice); });
    // A function pointer does not convert to const void* implicitly, hence the casts here and on
    // the next three. These four are the hooks that tBackEndHooks::Install writes together.
    bench::WatchGlobal("g_pfnDXFindShader", [] { return GlobalText(reinterpret_cast<const void*>(g_pfnDXFindShader)); });
    bench::WatchGlobal("InstanceTextureProc", [] { return GlobalText(reinterpret_cast<const void*>(InstanceTextureProc)); });
    bench::WatchGlobal("InstanceShaderProc", [] { return GlobalText(reinterpret_cast<const void*>(InstanceShaderProc)); });
    bench::WatchGlobal("InstanceShaderPassProc", [] { return GlobalText(reinterpret_cast<const void*>(InstanceShaderPassProc)); });
    bench::WatchGlobal("g_pRenderInterface", [] { return GlobalText(g_pRenderInterface); });
    bench::WatchGlobal("g_pTextureManager", [] { return GlobalText(g_pTextureManager); });
    bench::WatchGlobal("g_pRenderPipelineManager", [] { return GlobalText(g_pRenderPipelineManager); });
    bench::WatchGlobal("g_pRSDManager", [] { return GlobalText(g_pRSDManager); });
    bench::WatchGlobal("g_pShaderManager", [] { return GlobalText(g_pShaderManager); });
    bench::WatchGlobal("g_pShaderFunctionManager", [] { return GlobalText(g_pShaderFunctionManager); });
    bench::WatchGlobal("g_pLightEngine", [] { return GlobalText(g_pLightEngine); });
    bench::WatchGlobal("g_pModelManager", [] { return GlobalText(g_pModelManager); });
    bench::WatchGlobal("g_pMaterialManager", [] { return GlobalText(g_pMaterialManager); });
    bench::WatchGlobal("g_pDecalManager", [] { return GlobalText(g_pDecalManager); });
    bench::WatchGlobal("g_pDXTerrainVB", [] { return GlobalText(g_pDXTerrainVB); });
    bench::WatchGlobal("g_pDXTerrainIB", [] { return GlobalText(g_pDXTerrainIB); });
    bench::WatchGlobal("g_pPhysBridge", [] { return GlobalText(g_pPhysBridge); });
    bench::WatchGlobal("g_pClassManager", [] { return GlobalText(g_pClassManager); });
    bench::WatchGlobal("g_pVMachine", [] { return GlobalText(g_pVMachine); });
    bench::WatchGlobal("g_pFileManager", [] { return GlobalText(g_pFileManager); });
    bench::WatchGlobal("g_pLevel", [] { return GlobalText(g_pLevel); });
    // Read through a getter; the name is just the label a report prints and the key by which a
    // second registration is ignored.
    bench::WatchGlobal("BspSide", [] { return GlobalText(GetBspSide()); });
    bench::WatchGlobal("g_pPhysWorld", [] { return GlobalText(g_pPhysWorld); });
    bench::WatchGlobal("g_pCollMan", [] { return GlobalText(g_pCollMan); });
    // By content, since the struct's own address never changes: a difference in any one field
    // shows.
    bench::WatchGlobal("g_WorldConstants", [] { return bench::GlobalBytes(&g_WorldConstants, sizeof g_WorldConstants); });
    bench::WatchGlobal("CurrentModelDef", [] { return GlobalText(GetCurrentModelDef()); });
    bench::WatchGlobal("CurrentAnimPak", [] { return GlobalText(GetCurrentAnimPak()); });
    bench::WatchGlobal("LineShader", [] { return GlobalText(cRender::GetLineShader()); });
    // What the level and the terrain draw and at which detail.
    bench::WatchGlobal("TerrainLodFactor", [] { return Value(cTerrain::GetLodFactor()); });
    bench::WatchGlobal("TerrainMipMapKBias", [] { return Value(cTerrain::GetMipMapKBias()); });
    bench::WatchGlobal("g_nTerrainQuality", [] { return GlobalText(g_nTerrainQuality); });
    bench::WatchGlobal("g_fBlendTerrainLod", [] { return Value(g_fBlendTerrainLod); });
    bench::WatchGlobal("g_nDrawCaustics", [] { return GlobalText(g_nDrawCaustics); });
    bench::WatchGlobal("g_bDrawTerrainGrass", [] { return GlobalText(g_bDrawTerrainGrass); });
    bench::WatchGlobal("g_fPatchLodFactor", [] { return Value(g_fPatchLodFactor); });
    bench::WatchGlobal("g_nPatchQuality", [] { return GlobalText(g_nPatchQuality); });
    bench::WatchGlobal("g_nBspDrawMode", [] { return GlobalText(g_nBspDrawMode); });
    bench::WatchGlobal("g_fBspInvisibleDistance", [] { return Value(g_fBspInvisibleDistance); });
    bench::WatchGlobal("g_bLevelDrawSky", [] { return GlobalText(g_bLevelDrawSky); });
    bench::WatchGlobal("g_bBspDrawEntities", [] { return GlobalText(g_bBspDrawEntities); });
    bench::WatchGlobal("g_bBspMarking", [] { return GlobalText(g_bBspMarking); });
    bench::WatchGlobal("g_bBspModelBuffers", [] { return GlobalText(g_bBspModelBuffers); });
    // One entry for three counts. The comma keeps them apart, so 1 and 23 cannot read the same as
    // 12 and 3.
    bench::WatchGlobal("g_nBspVisCounts", [] {
        return GlobalText(g_nBspVisCountLow) + "," + GlobalText(g_nBspVisCountMiddle) + "," + GlobalText(g_nBspVisCountHigh);
    });
    bench::WatchGlobal("g_bMirrorCull", [] { return GlobalText(g_bMirrorCull); });
    bench::WatchGlobal("g_adwDXFilter", [] { return Value(g_adwDXFilter); });
    // The one table of the device's states as last set: a benchmark with a device of its own
    // leaves it not known, or the next device skips a state it lacks.
    bench::WatchGlobal("DeviceStates", [] {
        // Counts what is known across shaders, render states and stages, not the values held. One
        // shader set, three render states known and one texture bound give 1 + 3 + 1 = 5; a table
        // wholly reset gives 0.
        long long known = (g_dwDXVertexShader != DX_SHADER_UNSET) + (g_dwDXPixelShader != DX_SHADER_UNSET);
        for (const tRenderStateEntry& entry : g_DXRenderState)
            known += entry.m_dwValue != RENDER_STATE_UNKNOWN;
        // The stage tables are indexed only below the stage count, so with a count of zero neither
        // is touched.
        for (uint32_t stage = 0; stage < g_dwDXStageCount; ++stage) {
            // A stage without a texture counts as not known, so unbinding it is enough to bring
            // the count back.
            known += g_ppDXStageTextures[stage] != nullptr;
            for (const tStageStateEntry& entry : g_pDXStageStates[stage])
                known += entry.m_dwValue != RENDER_STATE_UNKNOWN;
        }
        // The suffix is for the report, which then reads like "DeviceStates changed to 5 known".
        return GlobalText(known) + " known";
    });
    bench::WatchGlobal("g_dwLightEffectFlags", [] { return GlobalText(g_dwLightEffectFlags); });
    // Mesa takes its software rendering and driver choices from these three variables, so a value
    // left behind could make a later benchmark render differently. EnvText quotes a set value,
    // which keeps an empty one distinct from "(unset)"; cScopedEnv restores either case.
    bench::WatchGlobal("LP_NUM_THREADS", [] { return bench::EnvText("LP_NUM_THREADS"); });
    bench::WatchGlobal("LIBGL_ALWAYS_SOFTWARE", [] { return bench::EnvText("LIBGL_ALWAYS_SOFTWARE"); });
    bench::WatchGlobal("GALLIUM_DRIVER", [] { return bench::EnvText("GALLIUM_DRIVER"); });
    // The result only gives the constant its initialiser; the registrations above are the purpose.
    return true;
}();

} // namespace
