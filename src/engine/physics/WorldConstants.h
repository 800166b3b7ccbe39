#pragma once
// The constants of the body layer, shared by every physics manager and body:
// - four process-wide floats, zero until PhysWorldInit sets them;
// - set by name from text values, the name matched without regard to case;
// - the value texts read as the C library reads numbers on the C locale,
//   whatever locale the process runs in ("9.81f" is 9.81, a text without a number 0).

struct tWorldConstants
{
    float m_fGravity;        // m/s², stored negated: "gravity" 9.81 keeps -9.81 (y points up)
    float m_fAirFriction;    // the linear friction every new body starts with
    float m_fGroundFriction; // kept; no body reads it
    float m_fBodyRestitCoef; // restitution of body-to-body impacts
};

extern tWorldConstants g_WorldConstants;

// Sets the four constants to their defaults, in order; 1 when every one was set,
// otherwise 0 at the first that was not.
int PhysWorldInit();
// One constant by name ("gravity", "airFriction", "groundFriction", "bodyRestitCoef").
// 1 when the name is known, else 0 and nothing changes.
int PhysWorldSetParam(const char* name, const char* value);
// The world's release hook: the constants keep their values.
void WorldRelease();
