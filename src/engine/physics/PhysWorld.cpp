/*
 * Holds the world's constants in one global, zero until PhysWorldInit sets the defaults through
 * PhysWorldSetParam, the same path as any later change by name.
 */
#include "engine/physics/PhysWorld.h"

#include <strings.h>

#include <cstdlib>

tPhysWorldParams g_PhysWorld = {};

int PhysWorldInit()
{
    return PhysWorldSetParam("gravity", "9.81") && PhysWorldSetParam("airFriction", "0.12")
           && PhysWorldSetParam("groundFriction", "0.5") && PhysWorldSetParam("BODYRESTITCOEF", "0.3");
}

int PhysWorldSetParam(const char* name, const char* value)
{
    if (!name || !value)
        return 0;
    // strtod gives 0 for text without a leading number, so a known name with such a value is set
    // to zero and still answers 1.
    const float number = static_cast<float>(strtod(value, nullptr));
    if (strcasecmp(name, "gravity") == 0)
        g_PhysWorld.m_fGravity = -number;
    else if (strcasecmp(name, "airFriction") == 0)
        g_PhysWorld.m_fAirFriction = number;
    else if (strcasecmp(name, "groundFriction") == 0)
        g_PhysWorld.m_fGroundFriction = number;
    else if (strcasecmp(name, "bodyRestitCoef") == 0)
        g_PhysWorld.m_fBodyRestitCoef = number;
    else
        return 0;
    return 1;
}

void WorldRelease() {}
