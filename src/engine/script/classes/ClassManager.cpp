#include "engine/script/classes/ClassManager.h"

#include <cstdint>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"

cClassManager* g_pClassManager = nullptr;

namespace {

// Project count, saved-object count, object-table count.
constexpr int BLOCK_WORDS = 3;

} // namespace

int cClassManager::Save(cStream* stream)
{
    guard(cClassManager::Save);
    for (int i = 0; i < BLOCK_WORDS; ++i)
        if (!StreamWriteI32(stream, 0))
            return 0;
    return 1;
    unguard;
}

int cClassManager::Load(cStream* stream)
{
    guard(cClassManager::Load);
    for (int i = 0; i < BLOCK_WORDS; ++i) {
        int32_t count = 0;
        if (!StreamReadI32(stream, count))
            return 0;
        if (count != 0) {
            Printf(CH_SCRIPT, "saved script classes: count %d where no script object can be made again\n", count);
            return 0;
        }
    }
    return 1;
    unguard;
}
