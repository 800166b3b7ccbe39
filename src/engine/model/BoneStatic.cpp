#include "engine/model/BoneStatic.h"

#include <strings.h>

cBoneStatic* cBoneStatic::FindBone(const char* name)
{
    const char* own = GetName();
    return own && name && strcasecmp(own, name) == 0 ? this : nullptr;
}
