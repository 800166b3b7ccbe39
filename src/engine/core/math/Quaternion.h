#pragma once
// The engine's rotation: four floats in the order x, y, z, w.

struct tQuaternion
{
    float x, y, z, w;
};

// No rotation.
inline constexpr tQuaternion g_qIdentity = { 0.0f, 0.0f, 0.0f, 1.0f };
