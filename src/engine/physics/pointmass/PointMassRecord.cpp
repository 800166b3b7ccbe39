/*
 * Moves whole records between a buffer and a stream, and raises an error when a read cannot be
 * filled.
 */
#include "engine/physics/pointmass/PointMassRecord.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"

void PutRecord(cStream* stream, const uint8_t* bytes, int size)
{
    if (stream)
        StreamWrite(stream, bytes, size);
}

void GetRecord(cStream* stream, uint8_t* bytes, int size, const char* function)
{
    // A null stream counts as zero bytes left, so it fails the size test before StreamRead is
    // reached.
    const long long left = stream ? static_cast<long long>(StreamBytesLeft(stream)) : 0;
    if (left < size || !StreamRead(stream, bytes, size)) {
        Printf(CH_PHYS, "%s: a record of %d bytes, %lld bytes left\n", function, size, left);
        error_exit_in(function, CH_PHYS, "There was an error reading a point-mass record\n");
    }
}
