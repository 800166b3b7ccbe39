#pragma once
// The physics world's constants, shared by every body. Stand-in until the physics
// subsystem lands: the constants are kept, named and set; nothing reads them yet.

struct tPhysWorldParams
{
    float m_fGravity;        // stored negated: "gravity" 9.81 keeps -9.81
    float m_fAirFriction;
    float m_fGroundFriction;
    float m_fBodyRestitCoef;
};

extern tPhysWorldParams g_PhysWorld;

// Sets the four constants to their defaults; 1 when every one was set.
int PhysWorldInit();
// One constant by name, ignoring case; the value text's leading number counts ("9.81f" is 9.81).
// 1 when the name is known, else 0 and nothing changes.
int PhysWorldSetParam(const char* name, const char* value);
// The world's release hook: the constants keep their values.
void WorldRelease();
