#pragma once
// The water pipeline's eight programs, in the order they are made: refraction
// pixel, refraction vertex, clipped refraction vertex, environment vertex,
// environment (alpha-raising) pixel, reflection pixel, reflection vertex,
// clipped reflection vertex. Their sources follow the contract of
// platform/gfx/GfxProgram.h.
// Vertex registers: c0-c3 the rows of the matrix applied to the position (model
// to clip; for a clipped reflection clip back to model), c4 the eye in model
// space, c5/c6 and c7/c8 the normal-map transform and perturbation rows of the
// refraction and of the reflection, c9 the screen mapping (in the environment
// program c9-c12 the reflection-vector matrix), c13 fog (w * x + y).
// Pixel register c0: the tint in rgb and the smallest opacity in a.

#include <cstdint>

#include "platform/gfx/GfxProgram.h"

// Declaration A: position float3 (w reads 1), normal float3, coordinates float2;
// B the same with a float4 clip-space position.
extern const uint32_t kPertRRDeclarationA[5];
extern const uint32_t kPertRRDeclarationB[5];

extern const platform::gfx::tGfxBuiltinProgram kPertRRPrograms[8];
