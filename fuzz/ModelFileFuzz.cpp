// The model file container: header, nested chunks, strings and a data pool,
// from a memory block; then every offset the pool's bytes name is resolved and
// the pool is written back.

#include <cstring>

#include "FuzzTarget.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"

namespace {

// Reads chunks until the bytes run out or an MCT_END closes the level, folding ids and contents
// into a sum that the caller keeps. Unknown chunks are taken as containers and walked recursively
// from depth 0 to 3; one met at depth 3 is closed without looking inside.
uint32_t Walk(cModelFileLoad& file, cModelDef& def, int depth)
{
    uint32_t sum = 0;
    while (file.GetRemaining() > 0) {
        const uint16_t id = file.BeginChunk();
        sum += id;
        switch (id) {
        case MCT_CLASS: {
            char* name = nullptr;
            file.ReadString(&name);
            sum += name ? static_cast<uint8_t>(name[0]) : 0;
            // The name read above belongs to this caller, so it is freed once its first character
            // is taken.
            cDebugSystem::SafeFree(name);
            break;
        }
        case MCT_BONE: {
            char name[256];
            file.ReadStaticString(name);
            const uint32_t count = file.ReadU32();
            // The file's count is checked at 4 bytes a key before the loop, which reads at most 64
            // of them.
            file.CheckCount(count, 4, "Bone key");
            for (uint32_t i = 0; i < count && i < 64; i++)
                sum += file.ReadU32();
            break;
        }
        case MCT_DATAPOOL: {
            cDataPool::Read(&file, &def.m_DataPool.m_Pool);
            SetCurrentModelDef(&def);
            const cDataPool& pool = def.m_DataPool.m_Pool;
            // Each pair is two 32-bit words, but the step is one word, so a word serves as a count
            // and then as an offset. With 12 bytes used, pairs start at 0 and 4.
            for (uint32_t at = 0; at + 8 <= pool.m_nUsed && at < 256; at += 4) {
                uint32_t offset = 0, count = 0;
                memcpy(&offset, pool.m_pData + at, 4);
                memcpy(&count, pool.m_pData + at + 4, 4);
                if (const uint8_t* data = def.m_DataPool.Resolve(offset, count, 2, 2))
                    sum += count ? data[0] : 0;
            }
            ResetCurrentDataPool();
            break;
        }
        case MCT_END:
            // This return bypasses the EndChunk below the switch, so the end chunk is closed here.
            file.EndChunk();
            return sum;
        default:
            if (depth < 3)
                sum += Walk(file, def, depth + 1);
            break;
        }
        file.EndChunk();
    }
    return sum;
}

} // namespace

void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    cModelFileLoadMem file(data, static_cast<uint32_t>(size));
    if (!file.CheckHeader(ModelSignature("QVMF"), 0x310, "./fuzz.model", "model"))
        return;
    cModelDef def;
    const uint32_t sum = Walk(file, def, 0);
    cModelFileSaveMem out;
    out.BeginChunk(MCT_DATAPOOL);
    WriteDataPool(&out, &def.m_DataPool.m_Pool);
    out.EndChunk();
    fuzz::Keep(sum + out.GetSize());
}
