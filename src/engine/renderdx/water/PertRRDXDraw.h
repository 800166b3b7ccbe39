#pragma once
// What the water pipeline's layer set-ups, shader variants and fixed-function
// path share: the shader's script values read safely, the visible meshes drawn
// from the stream's buffers, the base layer, and the packed and clamped values.
// - A script slot the shader does not give reads the pipeline's default (a
//   texture: none), so a water shader of two textures never reads a third.
// - A mesh is drawn only when its bone's bit is set and the bone has a matrix.
// Internal to the water pipeline; every call goes through the device caches.

#include <cstdint>
#include <vector>

#include "platform/gfx/GfxDevice.h"

class cRenderPipelineScriptParam;
class cRSDPertRRDX;
struct tPertRRMesh;
struct tPipelineDrawData;

namespace pertrr {

// Depth-buffer switch values and colour-write masks of the device.
constexpr uint32_t kDepthOff = 0;
constexpr uint32_t kDepthOn = 1;
constexpr uint32_t kWriteAlpha = 0x8;
constexpr uint32_t kWriteAll = 0xF;
// The stream's vertex: position, normal, one coordinate pair (32 bytes).
constexpr uint32_t kStreamFvf = platform::gfx::D3DFVF_XYZ | platform::gfx::D3DFVF_NORMAL | platform::gfx::D3DFVF_TEX1;
constexpr uint32_t kStreamStride = 32;

// The current value of script function i, or the pipeline's default when the shader gives none.
float Function(const cRenderPipelineScriptParam* script, int index);
uint32_t State(const cRenderPipelineScriptParam* script, int index);
// The device texture of script texture i's current frame; null when there is none.
platform::gfx::BaseTexture* ScriptTexture(const cRenderPipelineScriptParam* script, int index);
// The shader gives the normal map (script texture 2) that the shader layers read.
bool HasNormalMap(const cRenderPipelineScriptParam* script);

bool IsVisible(const tPipelineDrawData& draw, int bone);
// The bone's world matrix; null when the bone has none.
const float* BoneMatrix(const tPipelineDrawData& draw, int bone);
// Visible and with a matrix.
bool IsDrawn(const tPipelineDrawData& draw, const tPertRRMesh& mesh);

// The device blend of a shader blend value; a value past the table blends as SHADER_ZERO.
uint32_t BlendOf(uint32_t shaderBlend);
// Depth from a write state and a test state: both 0 turns depth off and leaves
// the compare and the writes as they are.
void SetDepth(uint32_t write, uint32_t test);
// Blending from two shader blend values: only (ONE, ZERO) turns it off.
void SetBlend(uint32_t source, uint32_t dest);
// The scene fog, when it is on, in the colour (255 for the scene's own), with its start and end.
void SetSceneFog(uint32_t colourState);
// A stage's sampling: the address mode on all three axes, point mips, linear min and mag.
void SetSampling(uint32_t stage, uint32_t address);
// Stage 0 combining colour and alpha alike from the same two arguments.
void SetStage0Ops(uint32_t colourOp, uint32_t alphaOp, uint32_t arg1, uint32_t arg2);
// Stage 1 off and without a texture, so that stage 0 alone colours the layer.
void EndAfterStage0();

// Four colour functions as a device colour word, each held to 0..255.
uint32_t ColourOf(float alpha, float red, float green, float blue);
// w of the reflection tint held so that w and 1 - w lie within [-m, m].
float TintAlpha(float w, float maxValue);
// 1 / (start - end), -end / (start - end), 0, 1; a span of 0 counts as one unit.
void FogVector(float start, float end, float* out);

// Stream 0 and the indices set to the stream's buffers.
void BindStream(const cRSDPertRRDX& rsd);
// The mesh's triangles, in their order, that may hold a pixel centre of the current view
// when clip (model to clip space, rows of four) takes them there; the others lie between
// the rows or the columns of centres and draw nothing. False, nothing kept, when the mesh
// is no triangle list or clip takes a vertex to or behind the eye.
bool CoveringTriangles(const cRSDPertRRDX& rsd, const tPertRRMesh& mesh, const float* clip,
                       std::vector<uint16_t>* kept);
// The mesh drawn under clip (null: whole): its covering triangles from memory when it has
// others, else from the buffers (the stream bound again after a draw from memory). Far off,
// half a water grid's triangles lie between two rows of centres.
void DrawMesh(const cRSDPertRRDX& rsd, const tPertRRMesh& mesh, const float* clip);
// World and world 1 of each visible mesh, then its draw.
void DrawVisibleMeshes(const tPipelineDrawData& draw, const cRSDPertRRDX& rsd);
// The layer under the reflection when there is no refraction: script texture 0
// scaled, scrolled and tinted, blended and depth-tested by script states 2 to 5.
void BasePass(const tPipelineDrawData& draw, const cRSDPertRRDX& rsd, const cRenderPipelineScriptParam* script);

} // namespace pertrr
