// Multi-file packs (.mtp): the directory and name table, then every packed
// file presented in turn and read through.

#include "FuzzTarget.h"
#include "engine/core/io/MultiFile.h"

void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    cMultiFile pack;
    if (!pack.Open(reinterpret_cast<const char*>(data), static_cast<int64_t>(size)))
        return;
    // Every other file is left unread: the next one must still start in its place.
    for (int i = 0; pack.LoadNext(); ++i) {
        if (i % 2)
            fuzz::Exercise(&pack);
    }
}
