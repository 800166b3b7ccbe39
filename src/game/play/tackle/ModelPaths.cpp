/*
 * Builds skin paths for lure and rod items into a buffer that the caller owns. Both item functions
 * go through ItemPath, which takes the folder from the item name, and then FormatModelPath, which
 * either writes the whole path or leaves an empty string and returns 0.
 */
#include "game/play/tackle/ModelPaths.h"

#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"

namespace {

constexpr const char* kLureFolder = "Objects/Items/Lure/";
constexpr const char* kRodFolder = "Objects/Items/Rod/";
constexpr int kPrefixMax = 31;

// The part of the item name before its first "_"; the whole name when it has none or begins with one.
void ItemPrefix(const char* name, char prefix[kPrefixMax + 1])
{
    const char* underscore = strchr(name, '_');
    size_t length = underscore && underscore != name ? size_t(underscore - name) : strlen(name);
    // A longer prefix is cut to 31 characters, not refused.
    if (length > size_t(kPrefixMax))
        length = kPrefixMax;
    memcpy(prefix, name, length);
    prefix[length] = 0;
}

int ItemPath(const char* folder, const char* what, const char* name, char* out, int capacity)
{
    if (!name)
        name = "";
    char prefix[kPrefixMax + 1];
    ItemPrefix(name, prefix);
    // The lure "perch_01" gives "Objects/Items/Lure/perch/perch_01.skin".
    return FormatModelPath(out, capacity, what, "%s%s/%s.skin", folder, prefix, name);
}

} // namespace

int FormatModelPath(char* out, int capacity, const char* what, const char* format, const char* a, const char* b,
                    const char* c)
{
    if (!out || capacity < 1)
        return 0;
    const int length = snprintf(out, size_t(capacity), format, a, b, c);
    // snprintf returns the length without the terminator, so a length equal to capacity is already
    // too long: 32 characters need 33 bytes.
    if (length < 0 || length >= capacity) {
        Printf(CH_MOD_GAME, "%s path of '%s' skipped: it needs %d bytes where %d are given\n", what, b, length + 1,
               capacity);
        out[0] = 0;
        return 0;
    }
    return 1;
}

int GetLurePath(const char* name, char* out, int capacity)
{
    return ItemPath(kLureFolder, "lure", name, out, capacity);
}

int GetRodsPath(const char* name, char* out, int capacity)
{
    return ItemPath(kRodFolder, "rod", name, out, capacity);
}
