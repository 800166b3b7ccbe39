#pragma once
// The game module's geometry: 2D points (x, z of the water plane for the fish's
// way around repulsors), the interpolation of directions and rectangles, and the
// framing of a model for a 3D view in a menu or on the HUD.
// - LineInCircle tests the whole line through the two points once both lie outside.
// - GetIntersect takes a vertical line as it is; only parallel lines give 0.

struct tVect3;
class cModel;
class cRenderCamera;

float Vec2Length(const float* v);
// 1 when the line through p0 and p1 comes closer to the centre than the radius.
int LineInCircle(const float* p0, const float* p1, const float* centre, float radius);
// The two points where the tangents from the point touch the circle; 0 for a point inside
// the circle or at its centre.
int GetTangent(const float* point, const float* centre, float radius, float* out0, float* out1);
// The intersection of the line through p0 and p1 with the line through q0 and q1; 0 when
// they are parallel.
int GetIntersect(const float* p0, const float* p1, const float* q0, const float* q1, float* out);
// The unit direction a fraction t of the angle from one unit direction to the other.
void LerpDirs(tVect3 from, const tVect3* to, float t, tVect3* out);
// out = a + (b - a) t / T, for four floats.
void LerpRet(const float* a, const float* b, float* out, float t, float T);

// The scale that makes the model's depth (its box's z extent, unturned and unscaled) the
// size; out is left alone for a flat or missing model.
void SetModelBound(cModel* model, float size, float* out);
// A point of the default viewport (pixels, z the depth) in the camera's space; nothing
// without a renderer.
void ScreenToRenderCamera(const tVect3* point, tVect3* out, const cRenderCamera* camera);
// Turns the camera by the view angles after the model's angles and moves it so that the
// model's origin is seen at the screen point at the depth.
void GetCameraForRenderedModel(float x, float y, const tVect3* modelPosition, const tVect3* modelAngles,
                               const tVect3* viewAngles, float depth, cRenderCamera* camera);
