// The entity field serialiser's load: a saved world read into a fresh one,
// its references relinked when every entity loaded.

#include "FuzzTarget.h"
#include "SaveWorld.h"
#include "engine/core/io/ByteStream.h"

void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    cByteStream stream;
    stream.SetBuf(const_cast<uint8_t*>(data), static_cast<int>(size), -1);
    fuzz::LoadWorld(&stream);
}
