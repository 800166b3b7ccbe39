// The save container: the bytes of a save file parsed, every chunk verified and
// its body read, then serialised and parsed again.

#include "FuzzTarget.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveChuncks.h"

void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    cByteStream source(int(size) + 1);
    if (size)
        source.InternalWrite(int(size), data);
    cSaveChuncks chunks;
    chunks.LoadChuncks(source);
    uint32_t sum = 0;
    for (int i = 0; i < chunks.GetCount(); ++i) {
        const tSaveChunck* record = chunks.GetAt(i);
        sum += chunks.VerifyChunck(record->m_byId, record->m_byVersion) ? 1 : 0;
        if (cByteStream* body = chunks.GetChunckStream(record->m_byId, record->m_byVersion)) {
            uint8_t first = 0;
            body->InternalRead(1, &first);
            sum += first;
        }
    }
    cByteStream again(8192);
    chunks.SaveChuncks(again);
    chunks.LoadChuncks(again);
    sum += uint32_t(chunks.GetCount());
    fuzz::Keep(sum);
}
