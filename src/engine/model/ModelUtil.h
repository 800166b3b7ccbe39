#pragma once
// Free functions the model code shares: boxes and their corners, debug boxes,
// model file names, a segment against a triangle, polygon clipping, frame
// coordinates and matrix inverses. Every name function is given the size of
// the buffer it writes and refuses (false, 0) a name that does not fit.

#include <cstddef>
#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

// A box as its eight corners: 0-3 round the face at maximum y, 4-7 below them. Not
// core's oriented box (OOBB.h), which keeps its axes and planes in another corner order.
struct tBoxCorners
{
    tVect3 p[8];
};

struct tClipVertex
{
    tVect3 pos;
    float carried[3];
    float interp[2];
};

// The longest model file name with its terminator.
constexpr size_t MODEL_PATH_SIZE = 260;
// The clippers' buffers hold this many vertices.
constexpr uint16_t MODEL_CLIP_MAX = 32;

extern const tQuaternion g_qModelIdentity;
extern const uint32_t g_aModelAllBones[2];

void NormalizeAABB(tAABB* box);
void AABB2OOBB(const tAABB* box, tBoxCorners* oobb);
void AABB2OOBB(const tAABB* box, tBoxCorners* oobb, const float* matrix);
void OOBB2AABB(const tBoxCorners* oobb, tAABB* box);

// The line drawer of the debug boxes, which the render interface registers.
using tModelLineDrawer = void (*)(const tVect3* from, const tVect3* to, uint32_t colour);
void SetModelLineDrawer(tModelLineDrawer drawer);
void DrawBox(const tBoxCorners* oobb, uint32_t colour);
void DrawBox(const tAABB* box, uint32_t colour);
void DrawBox(const tAABB* box, const float* matrix, uint32_t colour);

// In place; false (the name unchanged) when the normal form does not fit.
bool NormalizeModelPath(char* path, size_t size);
// out may be base; false (out emptied) when a name does not fit.
bool GetAbsoluteModelPath(char* out, size_t outSize, const char* base, const char* name);
bool SplitModelName(const char* name, char* model, size_t modelSize, char* skin, size_t skinSize);
int SplitModelAnimPak(const char* name, int index, char* out, size_t outSize);
// "QVMF" or "QVSF" as their little-endian words; an error for any other name.
uint32_t GetModelFileType(const char* name);

int RayHitTriangle(const tVect3* p0, const tVect3* p1, const tVect3* k0, const tVect3* k1, const tVect3* k2,
                   tVect3* hit, tVect3* normal);
int RayHitTriangle(const tVect3* p0, const tVect3* p1, const tVect3* k0, const tVect3* k1, const tVect3* k2);
// 1 when part of the segment p0 to p1 lies in the box, out then the clipped start;
// 0 when it misses. A segment that only ends on a face it does not cross misses.
int ClipSegmentToAABB(tVect3 p0, tVect3 p1, const tAABB* box, tVect3* out);
// Clips the convex polygon in against the prism over the convex polygon clip: 1 with the
// clipped polygon in out (MODEL_CLIP_MAX records), 0 when it vanishes. A call whose
// inCount + clipCount passes MODEL_CLIP_MAX, or with fewer than three clip vertices, is
// refused with 0 before the first pass.
int ModelClipPoly2(uint16_t clipCount, const tVect3* clip, uint16_t inCount, const tClipVertex* in,
                   uint16_t* outCount, tClipVertex* out);
// The same with the clipping positions taken from inPositions, which runs beside the
// records; a cut record's first three floats are interpolated like the positions.
int ModelClipPoly1(uint16_t clipCount, const tVect3* clip, uint16_t inCount, const tClipVertex* in,
                   const tVect3* inPositions, uint16_t* outCount, tClipVertex* out);
int ModelComputeBarycentric(const float* frame, float det, const tVect3* p, tVect3* out);
int ModelMorphPoint(const float* from, const float* to, const tVect3* p, tVect3* out);
void ModelMatInv(float* out, const float* in);    // 4x4
void ModelMatInv33(float* out, const float* in);  // 3x3
