/*
 * Holds the shared physics constants and fills them from text. PhysWorldInit passes its defaults
 * through PhysWorldSetParam, so both take the same parsing and sign rules. It has to run before
 * bodies are built: cPhysCilinder::Init turns gravity into a weight at the moment it runs.
 */
#include "engine/physics/WorldConstants.h"

#include <locale.h>
#include <stdlib.h>
#include <strings.h>

tWorldConstants g_WorldConstants = {};

namespace {

// The C locale, made once: a process locale with a decimal comma must not turn "9.81" into 9.
locale_t CLocale()
{
    static const locale_t s_Locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_Locale;
}

} // namespace

int PhysWorldInit()
{
    return PhysWorldSetParam("gravity", "9.81") && PhysWorldSetParam("airFriction", "0.12")
           && PhysWorldSetParam("groundFriction", "0.5") && PhysWorldSetParam("BODYRESTITCOEF", "0.3");
}

int PhysWorldSetParam(const char* name, const char* value)
{
    if (!name || !value)
        return 0;
    const locale_t c = CLocale();
    // If the C locale could not be made, strtod reads the text by the process locale instead.
    const float number = static_cast<float>(c ? strtod_l(value, nullptr, c) : strtod(value, nullptr));
    if (strcasecmp(name, "gravity") == 0)
        g_WorldConstants.m_fGravity = -number;
    else if (strcasecmp(name, "airFriction") == 0)
        g_WorldConstants.m_fAirFriction = number;
    else if (strcasecmp(name, "groundFriction") == 0)
        g_WorldConstants.m_fGroundFriction = number;
    else if (strcasecmp(name, "bodyRestitCoef") == 0)
        g_WorldConstants.m_fBodyRestitCoef = number;
    else
        return 0;
    return 1;
}

void WorldRelease() {}
