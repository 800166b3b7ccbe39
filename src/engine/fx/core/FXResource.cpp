#include "engine/fx/core/FXResource.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

struct tResource
{
    std::string m_Type;
    int32_t m_nId;
    const char* m_pszText;
};

std::vector<tResource>& Resources()
{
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
            resource.m_pszText = text;
            return;
        }
    Resources().push_back({ type, id, text });
}
