/*
 * Keeps a small list of texts under a type and a number, starting with the class definitions. Both
 * functions compare types without regard to case, and the list holds the callers' text pointers,
 * not copies, so a text must outlive its entry.
 */
#include "engine/fx/core/FXResource.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/system/UncountedScope.h"

namespace {

struct tResource
{
    std::string m_Type;
    int32_t m_nId;
    const char* m_pszText;
};

// A table for the whole run: its blocks are not counted as the program's.
std::vector<tResource>& Resources()
{
    const platform::UncountedScope processTable;
    static std::vector<tResource> resources = { { kFXClassesType, kFXClassesId, FXClassesIniText() } };
    return resources;
}

} // namespace

const char* FXFindResource(const char* type, int32_t id, size_t* size)
{
    if (!type)
        return nullptr;
    for (const tResource& resource : Resources())
        if (resource.m_nId == id && !strcasecmp(resource.m_Type.c_str(), type) && resource.m_pszText) {
            if (size)
                *size = std::strlen(resource.m_pszText);
            return resource.m_pszText;
        }
    return nullptr;
}

void FXSetResource(const char* type, int32_t id, const char* text)
{
    if (!type)
        return;
    for (tResource& resource : Resources())
        if (resource.m_nId == id && !strcasecmp(resource.m_Type.c_str(), type)) {
            // A null text keeps the entry but makes FXFindResource pass over it, so a later call
            // with a text brings the resource back.
            resource.m_pszText = text;
            return;
        }
    const platform::UncountedScope processTable;
    Resources().push_back({ type, id, text });
}
