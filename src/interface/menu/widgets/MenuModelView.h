#pragma once
// The little 3D scene the menu widgets draw their models in: one white light
// along the view over a grey ambient, and a camera at the origin looking straight
// ahead through a 10-degree field, so that a model placed at a menu point in
// camera space shows there, small and nearly without perspective.
//
// - Each set-up replaces the renderer's camera and lights; nothing restores them.
// - Without a renderer nothing happens and points come out at the origin.

#include <cstdint>

#include "engine/core/math/Vector.h"

namespace menu_model {

constexpr float kFov = 10.0f;
constexpr uint32_t kAmbient = 0x808080;

// Light 0 directional along +z, diffuse white; the grey ambient; one light applied.
void SetModelLight();
// The current camera at the origin, unturned, with the narrow field.
void SetModelCamera();
// Only the narrow field on the current camera.
void SetNarrowField();
// The centre of the menu rectangle (640 x 480 units) at that depth, in camera space.
tVect3 RectCentre(const float* rect, float depth);
// The viewport's size in pixels, 640 x 480 without a renderer.
float ViewWidth();
float ViewHeight();

} // namespace menu_model
