#pragma once
// What the model part's two source files share: its arrays, the family checks
// of the bones and animations it holds, and raw fields on a stream.

#include <cstdint>
#include <cstring>

#include "engine/anim/Bone.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"

namespace modelpart {

inline const tAABB kEmptyBound(cModelPart::EMPTY_BOUND, cModelPart::EMPTY_BOUND, cModelPart::EMPTY_BOUND,
                               -cModelPart::EMPTY_BOUND, -cModelPart::EMPTY_BOUND, -cModelPart::EMPTY_BOUND);

// Zeroed; null for a count of 0.
template <class T>
inline T** NewPointers(uint32_t count)
{
    if (count == 0)
        return nullptr;
    auto** block = static_cast<T**>(cDebugSystem::SafeMalloc(uint32_t(sizeof(T*) * count)));
    memset(block, 0, sizeof(T*) * count);
    return block;
}

inline void FreeBlock(void* block)
{
    if (block)
        cDebugSystem::SafeFree(block);
}

inline cBone* AsBone(cBoneStatic* bone)
{
    return bone && bone->IsKindOf(&cBone::s_Replicator) ? static_cast<cBone*>(bone) : nullptr;
}

inline cModelAnimBone* AsBoneAnim(cModelAnim* anim)
{
    return anim ? anim->AsBone() : nullptr;
}

inline bool WriteBytes(cStream* stream, int size, const void* data)
{
    return stream->InternalWrite(size, data) != 0;
}

inline bool ReadBytes(cStream* stream, int size, void* data)
{
    return stream->InternalRead(size, data) != 0;
}

} // namespace modelpart
