#pragma once
// A level brush model as a body's collision model: its box and its brushes, each a box in
// the model's own frame with its current world bounds. The area that owns the models
// fills the two hooks; without them no model gives a shape.

#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/core/math/OOBB.h"

class cModel;

// A brush that takes no part in collisions.
inline constexpr uint8_t BRUSHBOX_NO_COLLISION = 0x2;

struct tBrushBox
{
    uint8_t m_bFlags = 0;
    tVect3 m_vCentre;
    tVect3 m_avAxes[3];
    tVect3 m_vHalf;
    tAABB m_Bounds;  // world, as of the model's last move
};

struct tPhysColModel
{
    tVect3 m_avAxes[3];  // unit, model frame
    tVect3 m_vHalf;
    tAABB m_Bounds;      // world
    int32_t m_nBrushes = 0;
};

struct tPhysColModels
{
    // 0 when the model is no level brush model.
    int (*Shape)(cModel* model, tPhysColModel* out);
    // 0 outside 0 .. brush count - 1.
    int (*Brush)(cModel* model, int index, tBrushBox* out);
};

// The table must live as long as the program; null takes it away.
void RegisterPhysColModels(const tPhysColModels* table);
const tPhysColModels* GetPhysColModels();
// 1 with the model's shape; 0 for a null model, no table, or no brush model.
int GetColModelShape(cModel* model, tPhysColModel* out);
int GetColModelBrush(cModel* model, int index, tBrushBox* out);

// v * M for the row vector and the row-major 3x3.
inline tVect3 TurnByMatrix(const tVect3& v, const float* m)
{
    return tVect3(v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
                  v.x * m[2] + v.y * m[5] + v.z * m[8]);
}

// The brush placed by the body's position and rotation; negative half extents become 0.
// Corners and planes refreshed.
void PlaceBrushBox(const tBrushBox& brush, const tVect3& position, const float* rotation, tOOBB* box);
