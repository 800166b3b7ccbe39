/*
 * Finds a client's record inside its engine data block and converts floats for storing there.
 */
#include "game/play/host/GameRecord.h"

#include <climits>
#include <cmath>

#include "engine/modules/ModuleTables.h"
#include "engine/server/ClientRecord.h"

static_assert(REC_WORD_COUNT <= int(sizeof(tClientData::m_anModuleMore) / sizeof(int32_t)));

int32_t* GameRecord(tClientData* data)
{
    return data ? data->m_anModuleMore : nullptr;
}

int32_t* GameRecord(int client)
{
    return GameRecord(g_EngineTable.EngSvGetClientData ? g_EngineTable.EngSvGetClientData(client) : nullptr);
}

int32_t RecordInt(float value)
{
    // 2^31 is the first float past the range; INT_MIN itself is representable.
    if (std::isnan(value) || value >= 2147483648.0f || value < -2147483648.0f)
        return INT_MIN;
    // The cast drops the fraction: 2.9 gives 2, -2.9 gives -2. Without the test above,
    // out-of-range values would be undefined behaviour.
    return int32_t(value);
}
