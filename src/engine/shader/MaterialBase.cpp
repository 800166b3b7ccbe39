/*
 * Deletes a material and sets its two text parameters, cutting a name to its fixed buffer.
 */
#include "engine/shader/MaterialBase.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"

void cMaterialBase::Destroy()
{
    delete this;
}

void cMaterialBase::Set(const char* parameter, const char* value)
{
    if (!parameter)
        return;
    const char* text = value ? value : "";
    if (strcmp(parameter, "name") == 0) {
        const size_t length = strlen(text);
        if (length >= size_t(kNameSize))
            Printf(CH_SYSTEM, "Material name '%s' is longer than %d characters: its first %d are kept\n", text,
                   kNameSize - 1, kNameSize - 1);
        // The terminator needs a byte: 31 characters are kept whole, 32 are cut to 31.
        const size_t kept = length < size_t(kNameSize) ? length : size_t(kNameSize - 1);
        memcpy(m_szName, text, kept);
        m_szName[kept] = '\0';
    } else if (strcmp(parameter, "ray_hit") == 0) {
        // Text without a leading number counts as 0, so "true" clears the flag.
        if (strtol(text, nullptr, 10) != 0)
            m_nFlags |= MATERIAL_RAY_HIT;
        else
            m_nFlags &= ~MATERIAL_RAY_HIT;
    }
}
