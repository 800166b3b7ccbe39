/*
 * Makes null textures on the heap, answering null when memory runs out.
 */
#include "engine/render/null/TextureNULL.h"

#include <new>

cTexture* cTextureNULL::InstanceTextureNULL()
{
    return new (std::nothrow) cTextureNULL;
}
